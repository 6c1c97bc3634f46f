/*
 * Turns loaded dunning letters into jobs for the print control. Each print function builds a body
 * grid per letter, writes the heading and tail texts as a one-row table in the print database,
 * binds both to the control together with a template, and then prints, previews, makes a PDF or
 * exports. Jobs of several letters add them one by one to a single document before the action
 * runs. The control is given pointers to grids owned here and the names of the head tables, so
 * both have to last until the action is over; then the body pointer is reset and the tables are
 * dropped.
 */
#include "books/dunning/DunPrint.h"

#include "glshared/BookPrint.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/print/GridExport.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"

#include <QDate>
#include <QFile>
#include <algorithm>
#include <unordered_map>

namespace gl::books::dunning {

namespace {

// Widths in twips of the letter grid (local layout; the foreign one splits the amounts).
int dunColWidth(int col, bool foreign, bool unitCols)
{
    // Width 0 marks a column as left out, and exportGrid skips it by the same mark. With a
    // currency the four amount columns take 2 x (1300 + 1400) = 5400; without one the two local
    // columns take 2 x 1700 = 3400, so the digest and the rest keep their widths in both layouts.
    switch (col) {
    case dcKey0:
    case dcKey1: return 0;
    case dcDate: return 1200;
    case dcUnitCode: return unitCols ? 1100 : 0;
    case dcUnitName: return unitCols ? 1700 : 0;
    case dcVoucher: return 1100;
    case dcDigest: return 2500;
    case dcDebitFc:
    case dcCreditFc: return foreign ? 1300 : 0;
    case dcDebit:
    case dcCredit: return foreign ? 1400 : 1700;
    case dcClear: return 600;
    case dcInterval: return 1100;
    }
    return 0;
}

// Head table of one print in the print database, columns given; one row.
QString writeHeadTable(SysObject& sys, const QString& base, const QStringList& cols, const QStringList& values)
{
    DbConnectionPtr db = sys.PrintDatabase();
    // The table name goes into the SQL text itself, where no parameter can stand, so it passes
    // through checkedIdentifier first. The values below are bound to question marks instead and
    // may hold quotes or other characters.
    const QString table = DbConnection::checkedIdentifier(sys.TempTableName(base));
    // A table of this name may remain from an earlier print; CREATE TABLE would fail on it.
    db->dropTable(table);
    QStringList defs, marks;
    QVariantList vals;
    for (int i = 0; i < cols.size(); ++i) {
        defs << cols[i] + QStringLiteral(" TEXT");
        marks << QStringLiteral("?");
        // QStringList::value gives an empty string past the end, so a short value list leaves the
        // last columns blank. The order of values has to match cols, since the INSERT names no
        // columns.
        vals << values.value(i);
    }
    db->Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, defs.join(QLatin1Char(','))));
    db->Execute(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(QLatin1Char(','))), vals);
    return table;
}

void dropHeadTable(SysObject& sys, const QString& table)
{
    // Dropping is clean-up after the action has its result. A failure here is swallowed so that it
    // neither replaces that result nor keeps the caller from dropping the remaining tables.
    try {
        sys.PrintDatabase()->dropTable(table);
    } catch (const std::exception&) {
    }
}

// Binds the control to a grid and a template of our own (unless the key names another).
void bindDunControl(SysObject& sys, print::RTPrn& ctl, const QString& table, const print::PrintGridSource* grid,
                    const QString& key, const QString& own, const DunMargins* keep = nullptr)
{
    InitBookPrn(ctl, table, grid, key, nullptr, 0, 0);
    // This has to follow InitBookPrn, which sets up the control for the key. Only left and right
    // are replaced; top and bottom are read back and written unchanged, because rtpSetMargin takes
    // the four together.
    if (keep) {
        long l, t, r, b;
        ctl.rtpGetMargin(l, t, r, b);
        ctl.rtpSetMargin(keep->left, t, keep->right, b);
    }
    const QString file = BookTemplatePath(bookPrintEnv().progPath, own);
    // A template already set on the control wins as long as its file exists; an empty name or a
    // missing file falls back to our own. Title and tail are tested separately but fall back to
    // the same file.
    if (ctl.strrtpTitleTempletFile.isEmpty() || !QFile::exists(ctl.strrtpTitleTempletFile)) ctl.strrtpTitleTempletFile = file;
    if (ctl.strrtpTailTempletFile.isEmpty() || !QFile::exists(ctl.strrtpTailTempletFile)) ctl.strrtpTailTempletFile = file;
    // The head tables were written to the print database, so the control is pointed at that
    // database to find them by name.
    ctl.strrtpTempBase = sys.PrintDatabase()->database().databaseName();
    ctl.brtpDelRowHeightIs0 = true;
    ctl.lngrtpStressOrPagedFlag = 0; // a letter is narrowed to its paper
    ctl.strrtpDocName = key;
    ctl.Font = QFont(QStringLiteral("宋体"));
    // The second family serves systems where the first is not installed; the point size is set
    // after the families and applies to whichever is used.
    ctl.Font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")});
    ctl.Font.setPointSize(10);
}

long runAction(print::RTPrn& ctl, int action, const QString& path)
{
    switch (action) {
    case dunPrint: return ctl.rtpPrinting();
    case dunPreview: return ctl.rtpPrintPreview();
    case dunPdf: return ctl.rtpPrintToPdf(path);
    default: return 0;
    }
}

// Export: the given columns (the grid's columns with a width, in order).
long exportColumns(print::RTPrn& ctl, const QVector<print::ExportColumn>& cols, const QString& path)
{
    // The control takes an export as a sequence: index -1 announces the number of columns, indexes
    // 0 to n-1 describe them, and -2 ends the list. The first code other than 0 stops the
    // sequence, so -2 is not sent after a failed column, and that code is returned.
    ctl.strrtpExportFile = path;
    long rc = ctl.rtpPrintToFile(-1, QString(), 0, cols.size());
    for (int k = 0; rc == 0 && k < cols.size(); ++k) rc = ctl.rtpPrintToFile(k, cols[k].caption, cols[k].kind, cols[k].width);
    if (rc == 0) rc = ctl.rtpPrintToFile(-2, QString(), 0, 0);
    return rc;
}

// Export: every column with a width, amounts as currency.
long exportGrid(print::RTPrn& ctl, const print::PrintGridSource& g, const QString& path)
{
    QVector<print::ExportColumn> cols;
    for (int c = 0; c < g.Cols(); ++c) {
        if (g.ColWidth(c) == 0) continue;
        // Right alignment is the test for an amount here, so a change of alignment in the grid
        // functions also changes the export kind and the width of 17 or 12.
        const bool amount = (g.ColAlignment(c) & Qt::AlignRight) != 0;
        QString caption = g.TextMatrix(0, c);
        const QString sub = g.FixedRows() > 1 ? g.TextMatrix(1, c) : QString();
        // Two caption rows become one: 借方 over 外币 gives 借方外币, while 日期 over 日期 stays 日期.
        if (!sub.isEmpty() && sub != caption) caption += sub;
        cols << print::ExportColumn{caption, amount ? print::kindCurrency : print::kindText, amount ? 17 : 12};
    }
    return exportColumns(ctl, cols, path);
}

// Export of a personal letter: without a currency the amounts are headed by their side alone.
QVector<print::ExportColumn> grDunExportColumns(bool foreign)
{
    const auto text = [](const QString& c, int w) { return print::ExportColumn{c, print::kindText, w}; };
    const auto amount = [](const QString& c) { return print::ExportColumn{c, print::kindDouble, 17}; };
    QVector<print::ExportColumn> cols{text(QStringLiteral("日期"), 10), text(QStringLiteral("凭证号数"), 10), text(QStringLiteral("摘要"), 60)};
    if (foreign)
        cols << amount(QStringLiteral("借方外币")) << amount(QStringLiteral("借方金额")) << amount(QStringLiteral("贷方外币"))
             << amount(QStringLiteral("贷方金额"));
    else
        cols << amount(QStringLiteral("借方")) << amount(QStringLiteral("贷方"));
    cols << text(QStringLiteral("两清"), 2);
    return cols;
}

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")); }

} // namespace

void DunLetterGrid(const DunLetter& letter, int cusOrSup, bool foreign, bool unitCols, print::PrintTableData& out)
{
    // The second argument counts the caption rows. exportGrid and the merging of letters in
    // PrintUnitLetters rely on it through FixedRows() to tell captions from letter rows.
    out = print::PrintTableData(dcCount, 2);
    const QString unit = cusOrSup == 0 ? QStringLiteral("客户") : QStringLiteral("供应商");
    out.addRow({QString(), QString(), QStringLiteral("日期"), unit, unit, QStringLiteral("凭证号"), QStringLiteral("摘    要"),
                QStringLiteral("借方"), QStringLiteral("借方"), QStringLiteral("贷方"), QStringLiteral("贷方"), QStringLiteral("两清"),
                QStringLiteral("账龄区间")});
    out.addRow({QString(), QString(), QStringLiteral("日期"), QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("凭证号"),
                QStringLiteral("摘    要"), QStringLiteral("外币"), QStringLiteral("本币"), QStringLiteral("外币"), QStringLiteral("本币"),
                QStringLiteral("两清"), QStringLiteral("账龄区间")});
    for (int c = 0; c < dcCount; ++c) {
        out.setColWidth(c, dunColWidth(c, foreign, unitCols));
        // The range test needs the four amount columns to stay neighbours in the column
        // enumeration, from dcDebitFc to dcCredit.
        const bool right = (c >= dcDebitFc && c <= dcCredit) || c == dcInterval;
        out.setColAlignment(c, c == dcClear ? int(Qt::AlignHCenter) : right ? int(Qt::AlignRight) : int(Qt::AlignLeft));
    }
    // Cells are taken over by position, so the loader must fill them in the order of the dc
    // columns used for the captions above.
    for (const DunRow& r : letter.rows) out.addRow(r.cells);
}

void GrDunLetterGrid(const GrDunLetter& letter, bool foreign, print::PrintTableData& out)
{
    out = print::PrintTableData(gcCount, 2);
    out.addRow({QString(), QStringLiteral("日期"), QStringLiteral("凭证号数"), QStringLiteral("摘要"), QStringLiteral("借方"),
                QStringLiteral("借方"), QStringLiteral("贷方"), QStringLiteral("贷方"), QStringLiteral("两清")});
    out.addRow({QString(), QStringLiteral("日期"), QStringLiteral("凭证号数"), QStringLiteral("摘要"), QStringLiteral("外币"),
                QStringLiteral("金额"), QStringLiteral("外币"), QStringLiteral("金额"), QStringLiteral("两清")});
    // One width per gc column, in the order of the enumeration. The currency columns fall to 0
    // without a currency; the local amounts keep 1800 either way.
    const int widths[gcCount] = {0, 1200, 1100, 3600, foreign ? 1400 : 0, 1800, foreign ? 1400 : 0, 1800, 600};
    for (int c = 0; c < gcCount; ++c) {
        out.setColWidth(c, widths[c]);
        const bool right = c >= gcDebitFc && c <= gcCredit;
        out.setColAlignment(c, c == gcClear ? int(Qt::AlignHCenter) : right ? int(Qt::AlignRight) : int(Qt::AlignLeft));
    }
    for (const DunRow& r : letter.rows) out.addRow(r.cells);
}

long PrintUnitLetters(SysObject& sys, print::RTPrn& ctl, const DunCond& cond, const std::vector<DunInterval>& intervals,
                      const QStringList& units, bool foreign, int action, const QString& path, int* letters,
                      const DunMargins* keep)
{
    // Set before the first return, so a caller that passes letters reads 0 when the settings or
    // the addressees are missing.
    if (letters) *letters = 0;
    CVPrintSettings s;
    if (!LoadLetterSettings(sys, cond.cusOrSup, s, false)) return kDunNoSettings;
    const std::vector<LetterUnit> addressees = LoadLetterUnits(sys, cond.cusOrSup, units, s);
    if (addressees.empty()) return kDunNoSettings;
    const bool cus = cond.cusOrSup == 0;
    const QString key = cus ? QStringLiteral("GLCkdKh") : QStringLiteral("GLCkdGys");
    const QStringList cols{QStringLiteral("a0"), QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3"),
                           QStringLiteral("l1"), QStringLiteral("l2"), QStringLiteral("l3"), QStringLiteral("l4"),
                           QStringLiteral("l5"), QStringLiteral("l6"), QStringLiteral("t1"), QStringLiteral("t2"),
                           QStringLiteral("t3"), QStringLiteral("t4")};
    // The tail: the collection note, then one line per bank that has a name or an account.
    QStringList tail{s.inMoneyInf};
    // A bank is numbered by its place in the settings, not by its line: with only the second one
    // filled in, the line still reads 银行名称2. The number is put in first, then name and account
    // together, so a percent sign inside a name is not taken for a placeholder.
    for (int k = 0; k < 3; ++k)
        if (!s.bankName[k].isEmpty() || !s.accounts[k].isEmpty())
            tail << QStringLiteral("银行名称%1：%2    银行账号%1：%3").arg(k + 1).arg(s.bankName[k], s.accounts[k]);
    while (tail.size() < 4) tail << QString();
    // The company's name heads a letter once: the small line over the sender is left out when
    // the sender is the company itself.
    const QString company = sys.AccInfo().UnitName;
    const QString pageHead = company.trimmed() == s.unitName.trimmed() ? QString() : company;
    std::vector<print::PrintTableData> grids;
    // The control is handed the address of each grid. Room for one grid per addressee means
    // emplace_back never moves the earlier ones, which would leave those addresses dangling.
    grids.reserve(addressees.size());
    QStringList tables;
    long rc = 0;
    ctl.rtpClearDocument();
    for (const LetterUnit& u : addressees) {
        const DunLetter letter = LoadUnitLetter(sys, cond, u.Code, intervals);
        // A unit without lines gets no letter and uses up no table number, so grids and tables
        // grow together.
        if (letter.rows.empty()) continue;
        grids.emplace_back();
        // The output keeps the unit's code and name on its rows: one file holds every letter.
        DunLetterGrid(letter, cond.cusOrSup, foreign, action == dunExport, grids.back());
        QStringList lines;
        if (s.bAddress) lines << QStringLiteral("地址：") + u.Address;
        if (s.bPostCode) lines << QStringLiteral("邮政编码：") + u.PostCode;
        if (s.bPerson) lines << QStringLiteral("联系人：") + u.Person;
        if (s.bPhone) lines << QStringLiteral("电话：") + u.Phone;
        lines << QStringLiteral("日期：") + (cond.cutoff.isValid() ? cond.cutoff.toString(QStringLiteral("yyyy-MM-dd")) : QString());
        lines << QStringLiteral("函证内容：") + s.letteInf;
        while (lines.size() < 6) lines << QString();
        QStringList values{pageHead, s.unitName, s.billName,
                           (cus ? QStringLiteral("客户名称：") : QStringLiteral("供应商名称：")) + u.Name};
        values += lines;
        values += tail;
        // The running number keeps the head tables of one document apart (DunL0, DunL1 and so on);
        // a shared name would drop the previous letter's heading.
        const QString table = writeHeadTable(sys, QStringLiteral("DunL%1").arg(tables.size()), cols, values);
        tables << table;
        bindDunControl(sys, ctl, table, &grids.back(), key, QStringLiteral("GLCkd"), keep);
        rc = ctl.rtpAddToDocument();
        if (rc != 0) break;
    }
    if (letters) *letters = int(grids.size());
    if (rc == 0 && !grids.empty()) {
        if (action == dunExport) {
            // One file of every letter's rows, one letter after another.
            print::PrintTableData all = grids.front();
            for (size_t i = 1; i < grids.size(); ++i)
                for (int r = grids[i].FixedRows(); r < grids[i].Rows(); ++r) {
                    QStringList cells;
                    for (int c = 0; c < grids[i].Cols(); ++c) cells << grids[i].TextMatrix(r, c);
                    all.addRow(cells);
                }
            ctl.rtpClearDocument();
            if (grids.size() > 1) {
                // Several letters: the head names no addressee, the rows name their units.
                QStringList values{pageHead, s.unitName, s.billName, QString(),
                                   QStringLiteral("日期：") + (cond.cutoff.isValid() ? cond.cutoff.toString(QStringLiteral("yyyy-MM-dd")) : QString()),
                                   QStringLiteral("函证内容：") + s.letteInf, QString(), QString(), QString(), QString()};
                values += tail;
                const QString table = writeHeadTable(sys, QStringLiteral("DunLAll"), cols, values);
                tables << table;
                bindDunControl(sys, ctl, table, &all, key, QStringLiteral("GLCkd"), keep);
            }
            // With a single letter the control is still bound to that letter's own head table, so
            // only the body needs to be set here.
            ctl.objrtpBodyGrid = &all;
            rc = exportGrid(ctl, all, path);
        } else {
            rc = runAction(ctl, action, path);
        }
    }
    ctl.rtpClearDocument();
    // The grids end with this call while the control belongs to the caller, so it must not keep a
    // pointer to them. The tables go last, after the action that uses them.
    ctl.objrtpBodyGrid = nullptr;
    for (const QString& t : tables) dropHeadTable(sys, t);
    return rc;
}

long PrintDunGrid(SysObject& sys, print::RTPrn& ctl, const DunLetter& letter, int cusOrSup, const DunGridHead& head,
                  bool foreign, int action, const QString& path, const DunMargins* keep)
{
    if (letter.rows.empty()) return 0;
    print::PrintTableData grid;
    // These rows can belong to different units under one heading, so the unit's code and name are
    // printed on them.
    DunLetterGrid(letter, cusOrSup, foreign, true, grid);
    const QStringList cols{QStringLiteral("a0"), QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3"),
                           QStringLiteral("a4"), QStringLiteral("a5"), QStringLiteral("a6"), QStringLiteral("a7")};
    const QStringList values{sys.AccInfo().UnitName,
                             cusOrSup == 0 ? QStringLiteral("客户催款单") : QStringLiteral("供应商对账单"),
                             QStringLiteral("科目：") + head.accountName,
                             head.objectLabel + head.objectText,
                             QStringLiteral("截止日期：") + head.cutoff,
                             QStringLiteral("单位：") + sys.AccInfo().UnitName,
                             QStringLiteral("制表：") + sys.CurUser().Name,
                             QStringLiteral("打印日期：") + today()};
    const QString table = writeHeadTable(sys, QStringLiteral("DunQt"), cols, values);
    ctl.rtpClearDocument();
    bindDunControl(sys, ctl, table, &grid, cusOrSup == 0 ? QStringLiteral("GLCkdKhQt") : QStringLiteral("GLCkdGysQt"),
                   QStringLiteral("GLCkdQt"), keep);
    const long rc = action == dunExport ? exportGrid(ctl, grid, path) : runAction(ctl, action, path);
    ctl.objrtpBodyGrid = nullptr;
    dropHeadTable(sys, table);
    return rc;
}

long PrintGrDunLetters(SysObject& sys, print::RTPrn& ctl, const GrDunCond& cond, const GrDunHead& head, bool all,
                       bool foreign, int action, const QString& path, int* letters)
{
    if (letters) *letters = 0;
    const QStringList persons = all ? GrDunPersons(sys, cond.account, cond.dept) : QStringList{cond.person};
    if (persons.isEmpty()) return 0;
    // The window shows "code name": "1133 Advances" becomes "Advances(1133)". Text without a blank
    // is used as it stands.
    const int blank = head.accountText.indexOf(QLatin1Char(' '));
    const QString accountLine = blank < 0 ? head.accountText
                                          : QStringLiteral("%1(%2)").arg(head.accountText.mid(blank + 1).trimmed(),
                                                                         head.accountText.left(blank));
    const QString text = ReadDunningText(*sys.AccConn());
    const QStringList cols{QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3"), QStringLiteral("a4"),
                           QStringLiteral("a5"), QStringLiteral("a6"), QStringLiteral("a7"), QStringLiteral("a8"),
                           QStringLiteral("a9")};
    // The persons' names in one read; the department is the head's, not read again per letter.
    std::unordered_map<QString, QString> personNames;
    // At most 500 codes go into one statement, which bounds its number of parameters. 1200 persons
    // take three reads, of 500, 500 and 200.
    for (qsizetype from = 0; from < persons.size(); from += 500) {
        QStringList marks;
        QVariantList p;
        for (qsizetype i = from; i < std::min(persons.size(), from + 500); ++i) {
            marks << QStringLiteral("?");
            p << persons[i].trimmed();
        }
        for (DbRecordset rs = sys.AccConn()->OpenRecordset(
                 QStringLiteral("SELECT cPersonCode, cPersonName FROM person WHERE cPersonCode IN (%1)").arg(marks.join(QLatin1Char(','))), p);
             !rs.Eof(); rs.MoveNext())
            personNames.emplace(rs.str(QStringLiteral("cPersonCode")).trimmed(), rs.str(QStringLiteral("cPersonName")));
    }
    std::vector<print::PrintTableData> grids;
    grids.reserve(size_t(persons.size()));
    QStringList tables;
    long rc = 0;
    ctl.rtpClearDocument();
    for (const QString& person : persons) {
        GrDunCond c = cond;
        c.person = person;
        const GrDunLetter letter = LoadGrDunLetter(sys, c);
        grids.emplace_back();
        GrDunLetterGrid(letter, foreign, grids.back());
        const auto name = personNames.find(person.trimmed());
        const QStringList values{letter.title,
                                 QStringLiteral("科目：") + accountLine,
                                 QStringLiteral("部门：") + head.deptName,
                                 QStringLiteral("个人：") + (name != personNames.end() ? name->second : person),
                                 QStringLiteral("截止日期：") + head.cutoffText,
                                 QStringLiteral("单位：") + sys.AccInfo().UnitName,
                                 QStringLiteral("制表：") + sys.CurUser().Name,
                                 QStringLiteral("打印日期：") + today(),
                                 QStringLiteral("函证信息：") + text};
        const QString table = writeHeadTable(sys, QStringLiteral("GrDzd%1").arg(tables.size()), cols, values);
        tables << table;
        bindDunControl(sys, ctl, table, &grids.back(), QStringLiteral("GLGrCkd"), QStringLiteral("GLGrCkd"));
        // The letter is bound but not added to the document, as exportColumns works on the
        // control's current binding. The count of letters is then 1.
        if (action == dunExport) break; // the output is the shown person's letter
        rc = ctl.rtpAddToDocument();
        if (rc != 0) break;
    }
    if (letters) *letters = int(grids.size());
    if (rc == 0 && !grids.empty())
        rc = action == dunExport ? exportColumns(ctl, grDunExportColumns(foreign), path) : runAction(ctl, action, path);
    ctl.rtpClearDocument();
    ctl.objrtpBodyGrid = nullptr;
    for (const QString& t : tables) dropHeadTable(sys, t);
    return rc;
}

} // namespace gl::books::dunning
