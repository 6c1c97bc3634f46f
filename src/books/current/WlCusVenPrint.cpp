#include "books/current/WlCusVenPrint.h"

#include "common/StartupUpgrades.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintError.h"
#include "glshared/PrintLocalDb.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QDate>
#include <QWidget>
#include <cmath>

namespace gl::books::current {

PrnCaption gPrnCaption;

void ClearPrnCaption() { gPrnCaption = PrnCaption(); }

namespace {

const QString kPrintTable = QStringLiteral("print");

const QString kRowColumns =
    QStringLiteral("ititleres, cResPathHead, cResPathtail, cPaperType, iSelfDefWidth, iSelfDefHeight, bOrientation");

bool blank(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty(); }

// Orientation of a row: 1 landscape, 0 portrait, -1 none stored.
int rowOrientation(const QVariant& v)
{
    if (blank(v)) return -1;
    const QString t = v.toString().trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return 1;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return 0;
    return t.toInt() != 0 ? 1 : 0;
}

// Writes one column of the report row (the column is one of this file's names).
void updateRow(SysObject& sys, int reportNo, const QString& sets, const QVariantList& values)
{
    QVariantList p = values;
    p << reportNo;
    const QString client = CusVenClientTable(sys);
    if (!client.isEmpty()) {
        common::clientPrintDb().gPrnDb->exec(
            QStringLiteral("UPDATE %1 SET %2 WHERE cSystemName = 'AR' AND ntablenum = ?").arg(client, sets), p);
        return;
    }
    sys.AccConn()->Execute(QStringLiteral("UPDATE PrintEx SET %1 WHERE cSystemName = 'AR' AND ntablenum = ?").arg(sets), p);
}

// Keeps paper and orientation in the report row, each only when it changed.
void storeSetup(SysObject& sys, int reportNo, const CusVenTemplate& row, long paper, int orientation, long width, long height)
{
    const QString number = QString::number(paper);
    if (blank(row.paper) || row.paper.toString().trimmed() != number) {
        const QVariant none(QMetaType::fromType<qlonglong>());
        updateRow(sys, reportNo, QStringLiteral("cPaperType = ?, iSelfDefWidth = ?, iSelfDefHeight = ?"),
                  {number, paper == 256 ? QVariant(qlonglong(width)) : none, paper == 256 ? QVariant(qlonglong(height)) : none});
    }
    if (rowOrientation(row.orientation) != orientation)
        updateRow(sys, reportNo, QStringLiteral("bOrientation = ?"), {orientation});
}

// Paper and orientation of the row onto the control; what the row leaves empty stays the
// control's (its page set-up).
void applyRowSetup(print::RTPrn& ctl, const CusVenTemplate& row)
{
    bool ok = false;
    const long paper = blank(row.paper) ? 0 : row.paper.toString().trimmed().toLong(&ok);
    if (ok && paper > 0) {
        ctl.lngrtpPaperSize = paper;
        if (paper == 256 && !blank(row.width) && !blank(row.height) && row.width.toLongLong() > 0 && row.height.toLongLong() > 0)
            ctl.rtpSetSelfDefPaper2(long(row.height.toLongLong()), long(row.width.toLongLong()));
    }
    const int o = rowOrientation(row.orientation);
    if (o >= 0) ctl.lngrtpPaperOrient = o;
}

// A period text that is a date is printed "yyyy.mm.dd"; a year or any other text as it is.
QString printedDate(const QString& text)
{
    if (text.size() <= 4) return text;
    const QString t = text.trimmed();
    for (const char* f : {"yyyy-MM-dd", "yyyy.MM.dd", "yyyy/MM/dd", "yyyy-M-d", "yyyy.M.d", "yyyy/M/d", "yyyyMMdd",
                          "yyyy年M月d日"}) {
        const QDate d = QDate::fromString(t, QString::fromUtf8(f));
        if (d.isValid()) return d.toString(QStringLiteral("yyyy.MM.dd"));
    }
    const QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    if (dt.isValid()) return dt.date().toString(QStringLiteral("yyyy.MM.dd"));
    return text;
}

bool numericCaption(const QString& bottom, const QString& top)
{
    static const QStringList kNumbers = {QStringLiteral("单价"), QStringLiteral("汇率"), QStringLiteral("数量"),
                                         QStringLiteral("外币"), QStringLiteral("本币"), QStringLiteral("借方"),
                                         QStringLiteral("贷方"), QStringLiteral("余额"), QStringLiteral("金额"),
                                         QStringLiteral("信用额度"), QStringLiteral("％")};
    return kNumbers.contains(bottom.trimmed()) || top.trimmed() == QStringLiteral("借方勾对金额")
           || top.trimmed() == QStringLiteral("贷方勾对金额");
}

// Writes the grid's columns to a file; errors are shown.
void dataOut(print::RTPrn& ctl, const CusVenPrintJob& job)
{
    const print::PrintGridSource* grid = job.book.grid;
    if (!grid) return;
    const QVector<CusVenExportCol> cols = CusVenExportColumns(*grid, job.book.header, job);
    QStringList captions;
    QVector<long> kinds, widths;
    for (const CusVenExportCol& c : cols) {
        captions << c.caption;
        kinds << c.kind;
        widths << c.width;
    }
    ctl.objrtpHeader = nullptr;
    ctl.objrtpBodyGrid = grid;
    ctl.strrtpExportFile = job.exportFile;
    ExportGridCols(ctl, captions, kinds, widths);
    ctl.strrtpExportFile.clear();
}

// The columns of a template row, by their names in lower case (the client table's rows and
// the server's recordsets both answer to them).
template <class Get> void takeTemplateRow(CusVenTemplate& t, Get get)
{
    t.titleRes = get(QStringLiteral("ititleres"));
    t.head = get(QStringLiteral("crespathhead"));
    t.tail = get(QStringLiteral("crespathtail"));
    t.paper = get(QStringLiteral("cpapertype"));
    t.width = get(QStringLiteral("iselfdefwidth"));
    t.height = get(QStringLiteral("iselfdefheight"));
    t.orientation = get(QStringLiteral("borientation"));
}

} // namespace

QString CusVenClientTable(SysObject& sys)
{
    if (!sys.AccInfo().PrnOnClient) return {};
    common::ClientPrintDb& d = common::clientPrintDb();
    if (!d.gPrnDb || !DbConnection::isSafeIdentifier(d.gstrPrintExTable)) return {};
    return d.gstrPrintExTable;
}

std::optional<CusVenTemplate> ReadCusVenTemplate(SysObject& sys, int reportNo)
{
    CusVenTemplate t;
    const QString client = CusVenClientTable(sys);
    if (!client.isEmpty()) {
        PrintLocalDb& db = *common::clientPrintDb().gPrnDb;
        if (!db.tableExists(client)) return std::nullopt;
        const auto rows = db.rows(
            QStringLiteral("SELECT %1 FROM %2 WHERE cSystemName = 'AR' AND ntablenum = ?").arg(kRowColumns, client), {reportNo});
        if (rows.isEmpty()) return std::nullopt;
        const QVariantMap& r = rows.first();
        takeTemplateRow(t, [&r](const QString& column) { return r.value(column); });
        return t;
    }
    DbRecordset rs = sys.AccConn()->OpenRecordset(
        QStringLiteral("SELECT %1 FROM PrintEx WHERE cSystemName = 'AR' AND ntablenum = ?").arg(kRowColumns), {reportNo});
    if (rs.Eof()) return std::nullopt;
    takeTemplateRow(t, [&rs](const QString& column) { return rs.value(column); });
    return t;
}

QMap<QString, QString> CusVenPrintRow(SysObject& sys, const PrnCaption& cap)
{
    QMap<QString, QString> r;
    r.insert(QStringLiteral("Caption"), cap.Caption);
    r.insert(QStringLiteral("ItemName1"), cap.ItemName1);
    r.insert(QStringLiteral("ItemStr1"), cap.ItemStr1);
    r.insert(QStringLiteral("ItemName2"), cap.ItemName2);
    r.insert(QStringLiteral("ItemStr2"), cap.ItemStr2);
    r.insert(QStringLiteral("Exch"), cap.Exch);
    r.insert(QStringLiteral("sdate"), printedDate(cap.sDate));
    r.insert(QStringLiteral("Yyy"), QString());
    r.insert(QStringLiteral("dw"), sys.AccInfo().UnitName);
    r.insert(QStringLiteral("p_n"), sys.CurUser().Name);
    r.insert(QStringLiteral("p_date"), QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
    r.insert(QStringLiteral("str1"), cap.str1.left(70));
    r.insert(QStringLiteral("str2"), cap.str2);
    r.insert(QStringLiteral("str3"), cap.str3);
    r.insert(QStringLiteral("strtop"), cap.strtop);
    return r;
}

void WriteCusVenPrintTable(const QString& printDb, const QMap<QString, QString>& row)
{
    static const QStringList kColumns = {QStringLiteral("Caption"), QStringLiteral("ItemName1"), QStringLiteral("ItemStr1"),
                                         QStringLiteral("ItemName2"), QStringLiteral("ItemStr2"), QStringLiteral("Exch"),
                                         QStringLiteral("sdate"), QStringLiteral("Yyy"), QStringLiteral("dw"),
                                         QStringLiteral("p_n"), QStringLiteral("p_date"), QStringLiteral("str1"),
                                         QStringLiteral("str2"), QStringLiteral("str3"), QStringLiteral("strtop")};
    PrintLocalDb db(printDb);
    db.exec(QStringLiteral("DROP TABLE IF EXISTS print"));
    db.exec(QStringLiteral("create table print (Caption text(100), ItemName1 text(100),ItemStr1 text(100),ItemName2 text(100),"
                           "ItemStr2 text(200),Exch text(100),sdate text(100),Yyy text(100),dw text(100),p_n text(100),"
                           "p_date text(100),str1 text(100),str2  text(100),str3 text(100),strtop text(100))"));
    QVariantList values;
    QStringList marks;
    for (const QString& c : kColumns) {
        values << row.value(c);
        marks << QStringLiteral("?");
    }
    db.exec(QStringLiteral("INSERT INTO print (%1) VALUES (%2)").arg(kColumns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values);
}

QVector<CusVenExportCol> CusVenExportColumns(const print::PrintGridSource& grid, const print::PrintHeaderSource* header,
                                             const CusVenPrintJob& job)
{
    QVector<CusVenExportCol> out;
    bool direction = false;
    for (int c = 0; c < grid.Cols(); ++c) {
        const int w = grid.ColWidth(c);
        if (w == 0) continue;
        // Row 0 and row 1 of the caption: a header's top item over the column (else its own
        // caption) and its caption; a grid's first two rows.
        QString top, bottom;
        if (header) {
            bottom = header->ColText(c);
            top = bottom;
            for (int i = 0; i < header->ItemCount(); ++i)
                if (header->ItemFirstCol(i) <= c && c <= header->ItemLastCol(i)) {
                    top = header->ColTextEx(i);
                    break;
                }
        } else {
            top = grid.FixedRows() > 0 ? grid.TextMatrix(0, c) : QString();
            bottom = grid.FixedRows() > 1 ? grid.TextMatrix(1, c) : top;
        }
        CusVenExportCol col;
        col.gridCol = c;
        col.caption = top == bottom || job.topCaptionOnly ? top : top + bottom;
        if (col.caption == QStringLiteral("方向")) {
            if (direction) col.caption += QString::number(c);
            direction = true;
        }
        col.kind = job.numericCols.contains(c) || numericCaption(bottom, top) ? 5 : 10;
        col.width = w / 90;
        out << col;
    }
    return out;
}

void KeepCusVenSetup(SysObject& sys, int reportNo, const print::RTPrn& ctl)
{
    if (const std::optional<CusVenTemplate> row = ReadCusVenTemplate(sys, reportNo))
        storeSetup(sys, reportNo, *row, ctl.lngrtpPaperSize, int(ctl.lngrtpPaperOrient), 0, 0);
}

int PrintCusVenBook(SysObject& sys, QWidget* window, print::RTPrn& ctl, const CusVenPrintJob& job, int reportNo, int action,
                    std::optional<int> flag, const QString& pageStyle)
{
    // The control's dialogs open over the window that holds it.
    Q_UNUSED(window);
    const std::optional<CusVenTemplate> row = ReadCusVenTemplate(sys, reportNo);
    if (!row) {
        ui::MsgBox(QStringLiteral("未找到打印模版，请检查！"), ui::vbExclamation, QStringLiteral("提示信息"));
        // A print that did not go out is no print: a run of books ends here.
        return action == CusVenPrint ? int(print::rtpSilentFailure) : 0;
    }
    // The heading is spent whatever the end of the run.
    struct Spent {
        ~Spent()
        {
            gPrnCaption.strtop.clear();
            ClearPrnCaption();
        }
    } spent;
    const BookPrintEnv& env = bookPrintEnv();
    const bool batch = gPrnCaption.strtop == kCusVenBatchTop;
    WriteCusVenPrintTable(env.prnTempBase, CusVenPrintRow(sys, gPrnCaption));

    if (action == CusVenDataOut) {
        gPrnCaption.strtop.clear();
        dataOut(ctl, job);
        return 0;
    }

    long rc = job.prepare ? job.prepare() : RunBookPrint(ctl, job.book, BookPrepareOnly);
    if (rc != 0) {
        if (!job.send) ShowPrintError(rc, action == CusVenPreview ? 2 : 1);
        return action == CusVenPrint || job.send ? int(rc) : 0;
    }
    // The row's own head and tail templates, filled from table "print"; without them the
    // window's own head.
    ctl.strrtpTempBase = env.prnTempBase;
    if (!blank(row->head)) {
        ctl.strrtpTitleTempletFile = BookTemplatePath(env.progPath, row->head.toString().trimmed());
        ctl.strrtpTitleTempTable = kPrintTable;
    }
    if (!blank(row->tail)) {
        ctl.strrtpTailTempletFile = BookTemplatePath(env.progPath, row->tail.toString().trimmed());
        ctl.strrtpTailTempTable = kPrintTable;
    }
    // A continuous form of the books' batch print brings its own paper.
    const bool form = batch && flag.has_value() && !pageStyle.isEmpty() && pageStyle != QStringLiteral("数量外币式") && job.prepare;
    if (!form) applyRowSetup(ctl, *row);
    if (batch) {
        ctl.brtpDelRowHeightIs0 = true;
        if (!form) ctl.objrtpHeader = job.book.header;
    }

    if (action == CusVenPageSetup) {
        long width = 2, height = 2;
        if (!blank(row->paper) && row->paper.toString().trimmed() == QLatin1String("256")) {
            width = long(row->width.toLongLong());
            height = long(row->height.toLongLong());
        }
        QString text;
        const long w = ctl.rtpPageSetup(width, height, text);
        // The set-up was cancelled: nothing is kept.
        if (w == -1 || w % 65536 >= 1000) return 0;
        const long paper = w % 65536;
        const int orientation = int(std::lround(double(w) / 65536.0));
        storeSetup(sys, reportNo, *row, paper, orientation, width, height);
        // The margins of the set-up stay with the window's print key, as its own set-up keeps them.
        if (env.savePrnSetup && !job.book.formatKey.isEmpty()) {
            long m1, m2, m3, m4;
            ctl.rtpGetMargin(m1, m2, m3, m4);
            env.savePrnSetup(job.book.formatKey,
                             {QString::number(paper), orientation == 1 ? QStringLiteral("True") : QStringLiteral("False"),
                              QString::number(m1), QString::number(m2), QString::number(m3), QString::number(m4)});
        }
        return 0;
    }

    if (action == CusVenPreview) {
        rc = job.send ? job.send() : ctl.rtpPrintPreview();
        if (!job.send) ShowPrintError(rc, 2);
        return job.send ? int(rc) : 0;
    }

    ctl.brtpUseSetupDialog = !batch;
    rc = job.send ? job.send() : ctl.rtpPrinting();
    if (!job.send) ShowPrintError(rc, 1);
    // What went out is kept as the report's paper and orientation (a form's paper is the form's).
    if (rc == 0 && !form) storeSetup(sys, reportNo, *row, ctl.lngrtpPaperSize, int(ctl.lngrtpPaperOrient), 0, 0);
    return int(rc);
}

} // namespace gl::books::current
