/*
 * Reads, copies and stores the paper, margins, spacing and size of the four voucher print layouts.
 * Kinds 0 and 1 are pre-printed forms kept in the book-type table, kinds 2 and 3 plain ones kept
 * in the print templates. A row is looked up in the account set or in the workstation's local
 * copy, turned into a PzLayout and then applied to a print control or print job. Saving goes the
 * other way and writes only over a row that still holds what was read. With settings kept on the
 * workstation, ensurePlainPzLayouts has to run first, because reading does not fall back to the
 * account set.
 */
#include "PzLayout.h"

#include "voucher/PzSession.h"
#include "voucher/PzState.h"
#include "voucher/PzUtil.h"

#include "glshared/BookPrint.h"
#include "glshared/PrintLocalDb.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/Ddl.h"
#include "platform/schema/BookTypeLayouts.h"
#include "platform/schema/PrintTemplateRows.h"
#include "platform/print/PrintData.h"
#include "platform/print/PrintTemplate.h"
#include "platform/print/RTPrn.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShellUtil.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cmath>

namespace gl::pz {

namespace {

// Indexed by kind - 2, so the amount layout must stay first and the quantity and currency layout
// second, as pzLayoutKind numbers them.
const QString kPlainCode[2] = {QStringLiteral("GLPzJe"), QStringLiteral("GLPzSlWb")};
const QString kPlainTitle[2] = {QStringLiteral("金额式凭证"), QStringLiteral("数量外币式凭证")};

// Asked again at each read and write, so a layout must be saved under the same setting it was read
// with, or the update goes to the other store.
bool onClient() { return optionTrue(QStringLiteral("GL"), QStringLiteral("bPrnSaveInClient")); }

// Uses the name set by CurPrint, or builds the same one when that has not run. A table name cannot
// be bound as a parameter and goes into the SQL text, hence checkedIdentifier.
QString clientTable(bool bookType)
{
    const PzGlobals& g = pzg();
    QString t = bookType ? g.bookTypeTable : g.printExTable;
    if (t.isEmpty()) t = (bookType ? QStringLiteral("GL_mybooktype_") : QStringLiteral("PrintEx_")) + pzsys().accId();
    return DbConnection::checkedIdentifier(t);
}

// The layout row of a kind, keys in lower case; empty when there is none.
QVariantMap layoutRow(int kind)
{
    // Kind 1 looks for itable_id 17 with ifield_id 0 in the book types; kind 3 looks for code
    // GLPzSlWb in the print templates.
    const bool book = kind < 2;
    const QString where = book ? QStringLiteral("itable_id = ? AND ifield_id = 0") : QStringLiteral("cSystemName = 'GL' AND cTableCode = ?");
    const QVariant key = book ? QVariant(16 + kind) : QVariant(kPlainCode[kind - 2]);
    QVariantMap row;
    if (onClient()) {
        PrintLocalDb db(PrintLocalDb::defaultClientPath());
        const QString t = clientTable(book);
        // A copy that was never created counts as no layout, not as an error.
        if (!db.tableExists(t)) return {};
        const auto rows = db.rows(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(t, where), {key});
        if (rows.isEmpty()) return {};
        for (auto it = rows.first().begin(); it != rows.first().end(); ++it) row.insert(it.key().toLower(), it.value());
        return row;
    }
    DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(book ? QStringLiteral("GL_mybooktype") : QStringLiteral("PrintEx"), where),
                                         {key});
    if (rs.Eof()) return {};
    // Lower-case keys let layoutOf and layoutColumns use one spelling, whichever database the row
    // came from.
    for (const QString& c : rs.columnNames()) row.insert(c.toLower(), rs.value(c));
    return row;
}

// The columns of a layout row the layout is read from, as stored.
QVariantMap layoutColumns(int kind, const QVariantMap& row)
{
    // These columns are compared before a save, so each column savePzLayout writes must be listed.
    // The title is left out: a changed title alone does not block a save.
    static const QStringList bookCols = {QStringLiteral("cfield_name"), QStringLiteral("ctable_down"), QStringLiteral("ifieldwidth"),
                                         QStringLiteral("itable_left"), QStringLiteral("itable_top")};
    static const QStringList plainCols = {QStringLiteral("cpapertype"), QStringLiteral("borientation"), QStringLiteral("crespathtail"),
                                          QStringLiteral("iselfdefwidth"), QStringLiteral("iselfdefheight")};
    QVariantMap out;
    for (const QString& c : kind < 2 ? bookCols : plainCols)
        if (row.contains(c)) out.insert(c, row.value(c));
    return out;
}

// Writes the columns only where the layout's columns still hold asRead; the rows written.
qint64 updateRow(int kind, const QStringList& cols, const QVariantList& values, const QVariantMap& asRead)
{
    const bool book = kind < 2;
    // Names in cols and entries in values must match one to one.
    QStringList sets;
    for (const QString& c : cols) sets << c + QStringLiteral(" = ?");
    // Parameters follow the order of the placeholders: new values, then the row's key, then the
    // values read earlier.
    QVariantList p = values;
    QString where = book ? QStringLiteral("itable_id = ? AND ifield_id = 0") : QStringLiteral("cSystemName = 'GL' AND cTableCode = ?");
    p << (book ? QVariant(16 + kind) : QVariant(kPlainCode[kind - 2]));
    for (auto it = asRead.begin(); it != asRead.end(); ++it) {
        // In SQL a comparison with NULL is never true, so an empty column needs IS NULL; with "=
        // ?" such a row could not be updated at all.
        if (it.value().isNull()) {
            where += QStringLiteral(" AND %1 IS NULL").arg(it.key());
        } else {
            where += QStringLiteral(" AND %1 = ?").arg(it.key());
            p << it.value();
        }
    }
    if (onClient()) {
        PrintLocalDb db(PrintLocalDb::defaultClientPath());
        return db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(clientTable(book), sets.join(QStringLiteral(", ")), where), p);
    }
    return acc().Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                             .arg(book ? QStringLiteral("GL_mybooktype") : QStringLiteral("PrintEx"), sets.join(QStringLiteral(", ")), where),
                         p);
}

// Null becomes 0, which is why layoutOf keeps widthSet and heightSet beside the sizes. Halves
// round away from zero: 12.5 gives 13.
long num(const QVariant& v) { return v.isNull() ? 0 : std::lround(v.toDouble()); }

// Turns tenths of a millimetre into millimetres for the messages: 105 gives "10.5".
QString tenths(long v) { return QString::number(double(v) / 10.0); }

} // namespace

// Bit 0 is the style and bit 1 marks a plain layout: a pre-printed quantity form is 1, its plain
// counterpart 3. The tests for kind < 2 and the step kind + 2 rest on this numbering.
int pzLayoutKind(bool fitPrint, PzPrintStyle style) { return (fitPrint ? 0 : 2) + (style == StyleQtyFc ? 1 : 0); }

namespace {
PzLayout layoutOf(int kind, const QVariantMap& r)
{
    PzLayout l;
    l.kind = kind;
    // Returns before found is set, so callers can tell a missing row from one holding zeros.
    if (r.isEmpty()) return l;
    l.found = true;
    if (kind < 2) {
        // The field holds paper and orientation, with a negative second number for landscape:
        // "256,-1" is paper 256 turned sideways.
        const QVector<long> pf = SplitNumberList(2, r.value(QStringLiteral("cfield_name")).toString());
        l.paper = int(pf[0]);
        l.landscape = pf[1] < 0;
        // Margins are held as left, top, right, bottom, the order in which both applyPzLayout
        // functions hand them on.
        const QVector<long> m = SplitNumberList(4, r.value(QStringLiteral("ctable_down")).toString());
        for (int i = 0; i < 4; ++i) l.margins[i] = m[i];
        l.spacing = num(r.value(QStringLiteral("ifieldwidth")));
        l.width = num(r.value(QStringLiteral("itable_left")));
        l.height = num(r.value(QStringLiteral("itable_top")));
        l.widthSet = !r.value(QStringLiteral("itable_left")).isNull();
        l.heightSet = !r.value(QStringLiteral("itable_top")).isNull();
        l.title = r.value(QStringLiteral("ctable_up")).toString().trimmed();
    } else {
        l.paper = int(num(r.value(QStringLiteral("cpapertype"))));
        l.landscape = num(r.value(QStringLiteral("borientation"))) != 0;
        // Plain layouts keep the spacing as a fifth number after the margins; "100,100,100,100,0"
        // means four margins of 10 mm and no spacing.
        const QVector<long> m = SplitNumberList(5, r.value(QStringLiteral("crespathtail")).toString());
        for (int i = 0; i < 4; ++i) l.margins[i] = m[i];
        l.spacing = m[4];
        l.width = num(r.value(QStringLiteral("iselfdefwidth")));
        l.height = num(r.value(QStringLiteral("iselfdefheight")));
        l.widthSet = !r.value(QStringLiteral("iselfdefwidth")).isNull();
        l.heightSet = !r.value(QStringLiteral("iselfdefheight")).isNull();
        l.title = r.value(QStringLiteral("crespathhead")).toString().trimmed();
    }
    // A row without a usable paper number falls back to paper 9.
    if (l.paper <= 0) l.paper = 9;
    return l;
}
} // namespace

PzLayout readPzLayout(int kind) { return layoutOf(kind, layoutRow(kind)); }

namespace {

// Print settings kept on the workstation: the client copies get the set's voucher layouts they
// lack, the plain ones in the copy of the print templates and the pre-printed ones in the copy
// of the print formats (all of the set's formats when the copy is not there yet). Rows the copy
// holds stay as they are.
void ensureClientPzLayouts()
{
    PrintLocalDb db(PrintLocalDb::defaultClientPath());
    const QString pe = clientTable(false);
    // Both tables are filled in one transaction, so a failure part way leaves the copies as they
    // were and the error goes on to the caller.
    db.begin();
    try {
        if (!db.tableExists(pe))
            for (const QString& sql : schema::clientPrintExLayout(pe).createSql(Backend::SQLite)) db.exec(sql);
        for (int i = 0; i < 2; ++i) {
            if (!db.rows(QStringLiteral("SELECT 1 FROM %1 WHERE cSystemName = 'GL' AND cTableCode = ?").arg(pe), {kPlainCode[i]}).isEmpty())
                continue;
            DbRecordset rs = acc().OpenRecordset(
                QStringLiteral("SELECT cSystemName, ntablenum, ititleres, cTitle, cTableCode, cPaperType, bOrientation, iPrintKind, "
                               "cResPathHead, cResPathtail, iLeftMargin, iTopMargin, iRightMargin, iBottomMargin, iSelfDefWidth, "
                               "iSelfDefHeight FROM PrintEx WHERE cSystemName = 'GL' AND cTableCode = ?"),
                {kPlainCode[i]});
            // With no row in the account set there is nothing to copy, and the layout stays
            // missing on the workstation too.
            if (rs.Eof()) continue;
            QVariantList v;
            // Values are taken by position, so the 16 selected columns and the insert list must
            // keep the same order.
            for (int c = 0; c < 16; ++c) v << rs.value(c);
            db.exec(QStringLiteral("INSERT INTO %1 (cSystemName, ntablenum, ititleres, cTitle, cTableCode, cPaperType, bOrientation, "
                                   "iPrintKind, cResPathHead, cResPathtail, iLeftMargin, iTopMargin, iRightMargin, iBottomMargin, "
                                   "iSelfDefWidth, iSelfDefHeight) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                        .arg(pe),
                    v);
        }
        const QString bt = clientTable(true);
        // Must be asked before the table is created, as it decides whether the other formats are
        // copied as well.
        bool fresh = !db.tableExists(bt);
        if (fresh)
            for (const QString& sql : schema::bookTypeTableLayout(bt).createSql(Backend::SQLite)) db.exec(sql);
        const QString cols = schema::bookTypeColumnList();
        for (int id : {16, 17}) {
            if (!fresh && !db.rows(QStringLiteral("SELECT 1 FROM %1 WHERE itable_id = ?").arg(bt), {id}).isEmpty()) continue;
            // With a new table the pass for 16 brings that format and all others except 17, and
            // the pass for 17 adds the last one. With an existing table each pass fetches only its
            // own id, so formats already there are not duplicated.
            DbRecordset rs = acc().OpenRecordset(
                QStringLiteral("SELECT %1 FROM GL_mybooktype WHERE %2 ORDER BY itable_id, ifield_id")
                    .arg(cols, fresh ? QStringLiteral("itable_id = ? OR itable_id NOT IN (16, 17)") : QStringLiteral("itable_id = ?")),
                {id});
            for (; !rs.Eof(); rs.MoveNext()) {
                QVariantList v;
                for (int c = 0; c < 10; ++c) v << rs.value(c);
                db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?,?,?,?,?,?,?,?,?,?)").arg(bt, cols), v);
            }
            // Ends the full copy after the first pass; otherwise the pass for 17 would insert the
            // other formats a second time.
            fresh = false;
        }
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
}

} // namespace

// Completes the account set's rows first and copies to the workstation afterwards, so that the
// copy receives the finished rows. The update touches only a print kind that is still NULL and
// leaves a chosen one alone.
void ensurePlainPzLayouts()
{
    for (int i = 0; i < 2; ++i) {
        EnsurePzPrintTemplate(kPlainCode[i], 0, kPlainTitle[i], kPlainCode[i], QStringLiteral("100,100,100,100,0"));
        acc().Execute(QStringLiteral("UPDATE PrintEx SET iPrintKind = 2 WHERE cSystemName = 'GL' AND cTableCode = ? AND iPrintKind IS NULL"),
                      {kPlainCode[i]});
    }
    if (onClient()) ensureClientPzLayouts();
}

PzLayout pzLayoutFor(int kind, bool quiet, bool* noFit)
{
    PzLayout l = readPzLayout(kind);
    if (kind < 2 && !l.found) {
        if (!quiet)
            ui::MsgBox(kind == 0 ? QStringLiteral("金额式凭证没有套打纸型") : QStringLiteral("数量外币式凭证没有套打纸型"),
                       ui::vbExclamation, QStringLiteral("凭证"));
        // Set only to true, so the caller must start it at false. The message can be silenced by
        // quiet, but this flag is raised either way.
        if (noFit) *noFit = true;
        // Adding 2 keeps the style: a missing form 1 is replaced by plain layout 3. The kind in
        // the result then tells which one is used.
        l = readPzLayout(kind + 2);
    }
    // A plain layout without a row still prints: on A4 with its built-in template.
    if (kind >= 2 || l.kind >= 2) {
        // The title later names the template file, so an empty one is replaced by the layout's
        // code, such as GLPzJe for kind 2.
        if (l.title.isEmpty()) l.title = kPlainCode[l.kind - 2];
    }
    return l;
}

void applyPzLayout(const PzLayout& l, print::RTPrn& ctl)
{
    ctl.lngrtpPaperSize = l.paper;
    ctl.lngrtpPaperOrient = l.landscape ? 1 : 0;
    // The order must match rtpGetMargin in savePzLayout, or unchanged margins would be reported as
    // changed.
    ctl.rtpSetMargin(l.margins[0], l.margins[1], l.margins[2], l.margins[3]);
    // A user-defined paper is as wide and as high as stored: a voucher form is often wider than high.
    if (l.paper == 256) ctl.rtpSetSelfDefPaper2(l.height, l.width);
}

void applyPzLayout(const PzLayout& l, print::PrintJob& job)
{
    job.paper = l.paper;
    job.landscape = l.landscape;
    job.marginLeft = int(l.margins[0]);
    job.marginTop = int(l.margins[1]);
    job.marginRight = int(l.margins[2]);
    job.marginBottom = int(l.margins[3]);
    // For other papers the job's custom size is not touched. Length takes the stored height, not
    // the width.
    if (l.paper == 256) {
        job.customLength = int(l.height);
        job.customWidth = int(l.width);
    }
}

QString pzRepFolder()
{
    const QString prog = bookPrintEnv().progPath.isEmpty() ? QCoreApplication::applicationDirPath() : bookPrintEnv().progPath;
    // Asks for the path of a made-up template "x" and keeps only its folder. The file need not
    // exist, and the trailing slash is added because absolutePath gives none.
    return QFileInfo(BookTemplatePath(prog, QStringLiteral("x"))).absolutePath() + QLatin1Char('/');
}

QString pzTitleFile(const PzLayout& l, int linesPerSheet, const QString& repFolder)
{
    // A plain layout may have a template for one line count, which goes before the general one:
    // title GLPzJe with 8 lines tries GLPzJe8 first. The general path is returned without checking
    // that it exists.
    if (l.kind >= 2) {
        const QString perLines = print::templateFile(repFolder, l.title + QString::number(linesPerSheet));
        if (QFileInfo::exists(perLines)) return perLines;
    }
    return print::templateFile(repFolder, l.title);
}

int GetGLPageType()
{
    try {
        const int k = int(tdPaperKindTexts().indexOf(pzsys().option(QStringLiteral("GL"), QStringLiteral("sTDBM"))));
        // The paper kind is the position of the option's text in the list, counted from 0. An
        // unknown text gives 7, while a failed lookup gives 5.
        return k < 0 ? 7 : k;
    } catch (...) {
        return 5;
    }
}

long pzControlSetup(const print::RTPrn& ctl)
{
    // Packs both settings into one number, orientation above the lower 16 bits: landscape on paper
    // 9 gives 65545. savePzLayout takes its paperResult apart in the same way.
    return (ctl.lngrtpPaperOrient == 1 ? 65536L : 0L) + ctl.lngrtpPaperSize;
}

PzLayout savePzLayout(const PzLayout& stored, print::RTPrn& ctl, long paperResult, long width, long height, int paperKind)
{
    // The row is read afresh and not taken from stored, as dialogs may have been open for a while
    // since the first read.
    const QVariantMap row = layoutRow(stored.kind);
    const QVariantMap asRead = layoutColumns(stored.kind, row);
    PzLayout now = layoutOf(stored.kind, row);
    if (!now.found) return stored;
    const QString changedText = QStringLiteral("凭证的纸型设置已被其他操作员修改，本次未保存！");
    // Another workstation changed the row since it was read here: its layout stays.
    bool moved = now.paper != stored.paper || now.landscape != stored.landscape || now.spacing != stored.spacing
        || now.width != stored.width || now.height != stored.height;
    for (int i = 0; i < 4; ++i) moved = moved || now.margins[i] != stored.margins[i];
    // Skipped when stored came from no row, since its values then say nothing about another
    // workstation's change.
    if (stored.found && moved) {
        ui::MsgBox(changedText, ui::vbInformation, QStringLiteral("凭证打印"));
        return now;
    }
    const bool book = stored.kind < 2;
    QStringList cols;
    QVariantList vals;
    // Undoes the packing: 65545 % 65536 gives paper 9, and 65545 / 65536 rounds to 1, so
    // landscape.
    const long paper = paperResult < 0 ? -1 : paperResult % 65536;
    const bool landscape = paperResult >= 0 && std::lround(double(paperResult) / 65536.0) == 1;
    // A result of -1 leaves paper and orientation as stored, and so does a paper number of 1000 or
    // more. Otherwise both are written without a question, even when the operator later declines
    // the margins or the size.
    if (paperResult != -1 && paper < 1000) {
        if (book) {
            cols << QStringLiteral("cfield_name");
            vals << QStringLiteral("%1,%2").arg(paper).arg(landscape ? -1 : 0);
        } else {
            cols << QStringLiteral("cPaperType") << QStringLiteral("bOrientation");
            vals << QString::number(paper) << (landscape ? 1 : 0);
        }
        now.paper = int(paper);
        now.landscape = landscape;
    }
    long m[4];
    ctl.rtpGetMargin(m[0], m[1], m[2], m[3]);
    const long spacing = stored.spacing; // the control keeps no spacing of its own
    bool changed = spacing != now.spacing;
    for (int i = 0; i < 4; ++i) changed = changed || m[i] != now.margins[i];
    if (changed) {
        const QString title = book ? QStringLiteral("凭证打印") : QString();
        // The text lists left, right, top, bottom while the arrays hold left, top, right, bottom,
        // hence the index order 0, 2, 1, 3.
        const QString text = QStringLiteral("页面设置已改变(长度单位为1毫米)\n  左：[%1] => [%2]\n  右：[%3] => [%4]\n  上：[%5] => [%6]\n"
                                            "  下：[%7] => [%8]\n  凭证间距：[%9] => [%10]\n是否保存？")
                                 .arg(tenths(now.margins[0]), tenths(m[0]), tenths(now.margins[2]), tenths(m[2]),
                                      tenths(now.margins[1]), tenths(m[1]), tenths(now.margins[3]), tenths(m[3]),
                                      QString::number(double(now.spacing) / 100.0))
                                 .arg(QString::number(double(spacing) / 100.0));
        if (ui::MsgBox(text, ui::vbYesNo | ui::vbQuestion, title) == ui::vbYes) {
            const QString list = QStringLiteral("%1,%2,%3,%4").arg(m[0]).arg(m[1]).arg(m[2]).arg(m[3]);
            // Pre-printed forms have a column of their own for the spacing; plain layouts append
            // it to the margins, where layoutOf expects the fifth number.
            if (book) {
                cols << QStringLiteral("ctable_down") << QStringLiteral("ifieldwidth");
                vals << list << qlonglong(spacing);
            } else {
                cols << QStringLiteral("cResPathtail");
                vals << list + QStringLiteral(",%1").arg(spacing);
            }
            // Updated only after a yes, so a declined change is missing from the returned layout
            // as well.
            for (int i = 0; i < 4; ++i) now.margins[i] = m[i];
            now.spacing = spacing;
        }
    }
    // Pre-printed layouts keep their size here unless the paper kind sets it; plain ones
    // only under paper kind 5.
    const bool sizeKept = book ? paperKind != 5 : paperKind == 5;
    if (sizeKept && now.paper == 256 && paper == 256) {
        // Sizes are 0.1 mm on both sides; more than 10 mm off is no longer the form's paper.
        if (!book && now.widthSet && now.heightSet && (std::abs(now.width - width) > 100 || std::abs(now.height - height) > 100))
            ui::MsgBox(QStringLiteral("纸张大小超出范围，请用套打工具设置！"), ui::vbOKOnly, QString());
        // A size that was never stored counts as changed even if the control reports 0, because
        // NULL also reads as 0.
        const bool sizeChanged = !now.widthSet || !now.heightSet || now.width != width || now.height != height;
        if (sizeChanged) {
            const QString text = QStringLiteral("自定义纸张已改变(长度单位为1毫米)\n  宽：[%1] => [%2]\n  高：[%3] => [%4]\n是否保存？")
                                     .arg(tenths(now.widthSet ? now.width : 0), tenths(width), tenths(now.heightSet ? now.height : 0),
                                          tenths(height));
            if (ui::MsgBox(text, ui::vbYesNo | ui::vbQuestion, QStringLiteral("凭证打印")) == ui::vbYes) {
                cols << (book ? QStringLiteral("itable_left") : QStringLiteral("iSelfDefWidth"))
                     << (book ? QStringLiteral("itable_top") : QStringLiteral("iSelfDefHeight"));
                vals << qlonglong(width) << qlonglong(height);
                now.width = width;
                now.height = height;
                now.widthSet = now.heightSet = true;
            }
        }
    }
    // One try: a row that cannot be stored is reported, not retried behind the operator's back.
    // Written only over the row as read here: one changed while the questions were open keeps
    // the other workstation's layout.
    if (!cols.isEmpty() && updateRow(stored.kind, cols, vals, asRead) == 0) {
        ui::MsgBox(changedText, ui::vbInformation, QStringLiteral("凭证打印"));
        // Read again, because now already carries values that were not stored.
        return readPzLayout(stored.kind);
    }
    return now;
}

} // namespace gl::pz
