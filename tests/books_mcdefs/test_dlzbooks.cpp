// Formal multi-column books computed by the engine from posted vouchers and printed to PDF:
// two accounts with twenty analysis columns each (sheets across), carry rows at every page
// break, a year total above ten million read back whole.
#include "../multicol/DlzFixture.h"
#include "PdfFileChoice.h"
#include "PdfText.h"
#include "ProgFolder.h"

#include "books/frame/BookPaging.h"
#include "books/multicol/DlzDef.h"
#include "books/multicol/DlzPrint.h"
#include "books/multicol/frmdlzcx.h"
#include "books/multicol/frmDlPrn.h"
#include "books/frame/BookServices.h"
#include "platform/schema/BookTypeLayouts.h"
#include "glshared/BookPrint.h"
#include "platform/print/RTPrn.h"

#include <QComboBox>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace gl;
using namespace gl::books;
using namespace gl::books::multicol;
using gl::test::Y;

namespace {

// 7701 and 7702 with twenty last-grade sub-accounts each. Months 1..3: one voucher per
// sub-account (debit m*1000 + i + 0.25 on 7701's, m*100 + i on 7702's, counter 8899);
// month 2 adds 12,345,678.90 on 770120. All posted.
struct DlzBooksEnv : gl::test::DlzEnv {
    QTemporaryDir printDir;
    DlzBooksEnv() : gl::test::DlzEnv(false)
    {
        for (const char* parent : {"7701", "7702"}) {
            code(QString::fromLatin1(parent), 1, false);
            for (int i = 1; i <= 20; ++i) code(QString::fromLatin1(parent) + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), 2, true);
        }
        for (int m = 1; m <= 3; ++m) {
            int no = 0;
            for (int a = 0; a < 2; ++a)
                for (int i = 1; i <= 20; ++i) {
                    const QString sub = QStringLiteral("%1%2").arg(a == 0 ? "7701" : "7702").arg(i, 2, 10, QLatin1Char('0'));
                    const double amt = a == 0 ? m * 1000 + i + 0.25 : m * 100 + i;
                    voucher(m, ++no, sub, Y(amt));
                }
            if (m == 2) voucher(m, ++no, QStringLiteral("770120"), Y(12345678.90));
            EXPECT_TRUE(post(m));
        }
        login();
        BookPrintEnv& e = bookPrintEnv();
        e = BookPrintEnv{};
        e.progPath = gl::test::progFolder();
        e.prnTempBase = printDir.filePath(QStringLiteral("print.db"));
    }
    ~DlzBooksEnv() { bookPrintEnv() = BookPrintEnv{}; }

    void voucher(int period, int no, const QString& debit, Money amt)
    {
        gl::test::Line l;
        l.period = period; l.ino = no; l.inid = 1; l.ccode = debit; l.md = amt;
        line(l);
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET cdigest = ? WHERE iperiod = ? AND ino_id = ? AND inid = 1"),
                   {QStringLiteral("摘要%1").arg(no), period, no});
        l.inid = 2; l.ccode = QStringLiteral("8899"); l.md = {}; l.mc = amt;
        line(l);
    }
    // A behind-layout definition of an account over its sub-accounts (自动编制).
    void define(const QString& name, const QString& account, int keep = 20)
    {
        DlzDefinition d;
        d.name = name;
        d.account = account;
        d.debitAnalysis = true;
        d.columns = autoDlzColumns(sys, d);
        ASSERT_EQ(d.columns.size(), 20);
        d.columns.resize(keep);
        saveDlzDefinition(*c, d, QString(), {});
    }
};

// A front-layout column of 7701's sub-account n (balance kind with 方向 and 余额).
DlzCol balanceCol(int n, bool debit, int isF = 0)
{
    DlzCol c;
    c.sCode = QStringLiteral("77010%1").arg(n);
    c.sName = QStringLiteral("栏%1").arg(n);
    c.bFront = true;
    c.bDebit = debit;
    c.bytKind = 3;
    c.bytIsF = isF;
    return c;
}

// The formal book of a definition over months 1-3.
DlzBookPrint firstQuarter(const QString& name)
{
    DlzBookPrint p;
    p.name = name;
    p.fromMonth = 1;
    p.toMonth = 3;
    p.fromText = QStringLiteral("01");
    p.toText = QStringLiteral("03");
    return p;
}

int pdfPages(const QString& pdf)
{
    const QString info = gl::test::programOutput(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString printBook(DlzBooksEnv& env, const QString& name, int lines, long& pages)
{
    print::RTPrn ctl;
    static QTemporaryDir out;
    const QString pdf = out.filePath(name + QStringLiteral(".pdf"));
    DlzBookPrint p = firstQuarter(name);
    p.linesPerPage = lines;
    EXPECT_EQ(PrintDlBook(env.sys, ctl, p, 5, pdf), -1);
    pages = ctl.lastPageCount();
    if (!qEnvironmentVariable("GL_SHOTS").isEmpty()) QFile::copy(pdf, qEnvironmentVariable("GL_SHOTS") + QLatin1Char('/') + name + QStringLiteral(".pdf"));
    return gl::test::pdfText(pdf);
}

} // namespace

TEST(DlzFormalBooks, TwoAccountsOfTwentyColumnsPrintOnSheetsAcrossWithCarryRows)
{
    DlzBooksEnv env;
    env.define(QStringLiteral("甲费用多栏账"), QStringLiteral("7701"));
    env.define(QStringLiteral("乙费用多栏账"), QStringLiteral("7702"));

    // 7701 (no opening): 3 x (20 lines + 本月合计 + 本年累计) + the large line = 67 rows; at 30 lines
    // a page with the carry rows that is three pages down, each on sheets across.
    long pages = 0;
    const QString text = printBook(env, QStringLiteral("甲费用多栏账"), 30, pages);
    EXPECT_GE(pages, 6);
    EXPECT_EQ(pages % 3, 0);
    const QStringList sheets = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(sheets.size(), pages);
    for (const QString& sheet : sheets) {
        for (const char* s : {"甲费用多栏账", "[正式账簿]", "科目：科目7701(7701)", "月份：01-03", "凭证号数", "摘要"})
            EXPECT_TRUE(sheet.contains(QString::fromUtf8(s))) << s << "\n" << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(QStringLiteral("共%1页").arg(pages))) << sheet.toStdString();
    }
    for (int i = 1; i <= 20; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("科目7701%1").arg(i, 2, 10, QLatin1Char('0')))) << i;
    for (int pg = 1; pg <= 3; ++pg) EXPECT_TRUE(text.contains(QStringLiteral("第%1页").arg(pg))) << pg;
    EXPECT_FALSE(text.contains(QStringLiteral("…")));
    // Year totals: 借方 and the balance 12,466,323.90, column 20 12,351,739.65, column 1 6,003.75.
    EXPECT_GE(text.count(QStringLiteral("12,466,323.90")), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("12,351,739.65")));
    EXPECT_TRUE(text.contains(QStringLiteral("6,003.75")));
    // Page 1 (the opening row first) ends with 过次页 after six lines of month 2 (2,001.25 ..
    // 2,006.25 = 12,022.50), page 2 starts with 承前页 carrying the same.
    EXPECT_EQ(text.count(QStringLiteral("过次页")), 2 * (pages / 3));
    EXPECT_EQ(text.count(QStringLiteral("承前页")), 2 * (pages / 3));
    EXPECT_GE(text.count(QStringLiteral("12,022.50")), 2);

    // The second account's book: its own title, account and captions.
    const QString second = printBook(env, QStringLiteral("乙费用多栏账"), 30, pages);
    EXPECT_GE(pages, 4);
    EXPECT_TRUE(second.contains(QStringLiteral("科目：科目7702(7702)")));
    EXPECT_TRUE(second.contains(QStringLiteral("科目770220")));
    // Year total: 20 x 600 + 3 x 210 = 12,630.00.
    EXPECT_TRUE(second.contains(QStringLiteral("12,630.00"))) << second.toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("科目770101")));
}

TEST(DlzFormalBooks, PrintToAFileProposesTheBooksName)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    DlzBooksEnv env;
    env.define(QStringLiteral("甲费用多栏账"), QStringLiteral("7701"));
    // No printer here: the print asks for the PDF file, proposing the book's name.
    const QString pdf = env.printDir.filePath(QStringLiteral("chosen.pdf"));
    gl::test::PdfFileChoice choice(pdf);
    print::RTPrn ctl;
    ASSERT_EQ(PrintDlBook(env.sys, ctl, firstQuarter(QStringLiteral("甲费用多栏账")), 1), -1);
    EXPECT_EQ(choice.proposed(), QStringLiteral("甲费用多栏账.pdf"));
    EXPECT_TRUE(gl::test::pdfText(pdf).contains(QStringLiteral("[正式账簿]")));
}

TEST(DlzFormalBooks, CarryRowsCarryTheMonthsMovementsAndTheBalance)
{
    DlzBooksEnv env;
    env.define(QStringLiteral("甲费用多栏账"), QStringLiteral("7701"));
    DlzDef def;
    def.kind = dlzUser;
    def.name = QStringLiteral("甲费用多栏账");
    def.account = QStringLiteral("7701");
    ASSERT_TRUE(LoadDlzCols(env.sys, dlzUser, def.account, def.cols, true, def.name));
    const DlzGridHead head = SetDlzGridHead(env.sys, dlzUser, def.cols, def.account);
    DlzCond cond;
    cond.fromPeriod = 1;
    cond.toPeriod = 3;
    cond.screen = false;
    BookStop stop;
    const BookPage page = ShowDlzData(env.sys, def, head, cond, stop);
    const DlzPrnLayout prn = SetDlPrnCols(env.sys, def.cols, 1);
    const QVector<BookRow> rows = DlPrnRows(prn, head, def.cols, page.rows);
    // The opening row (zero), then the lines and totals.
    ASSERT_EQ(rows.size(), 68);
    EXPECT_EQ(rows[0].cell(3), QStringLiteral("上年结转"));
    const QVector<BookRow> paged = DlPrnCarryRows(prn, rows, 30);
    ASSERT_EQ(paged.size(), 68 + 4);
    // Line 30 of pages 1 and 2 is 过次页, line 1 of pages 2 and 3 承前页.
    EXPECT_EQ(paged[29].cell(3), QStringLiteral("过次页"));
    EXPECT_EQ(paged[30].cell(3), QStringLiteral("承前页"));
    EXPECT_EQ(paged[59].cell(3), QStringLiteral("过次页"));
    EXPECT_EQ(paged[60].cell(3), QStringLiteral("承前页"));
    for (int r : {29, 30}) {
        EXPECT_EQ(paged[r].cell(prn.debitCol), QStringLiteral("12,022.50")) << r;
        EXPECT_EQ(paged[r].cell(prn.amtCol[0]), QStringLiteral("2,001.25")) << r;
        EXPECT_EQ(paged[r].cell(prn.amtCol[5]), QStringLiteral("2,006.25")) << r;
        EXPECT_EQ(paged[r].cell(prn.amtCol[6]), QString()) << r; // no line of column 7 yet this month
        EXPECT_EQ(paged[r].cell(prn.dirCol), QStringLiteral("借"));
        // The balance of the last row above: 20 lines of month 1 and six of month 2.
        EXPECT_EQ(paged[r].cell(prn.balCol), paged[28].cell(prn.balCol));
        EXPECT_TRUE(IsPageCarryRow(paged[r]));
    }
    EXPECT_EQ(paged[28].cell(prn.balCol), QStringLiteral("32,237.50"));
    // Every engine row is printed once, in order.
    QStringList engine, printed;
    for (const BookRow& r : rows) engine << r.cells.toList().join(QLatin1Char('|'));
    for (const BookRow& r : paged)
        if (!IsPageCarryRow(r)) printed << r.cells.toList().join(QLatin1Char('|'));
    EXPECT_EQ(printed, engine);
}

TEST(DlzFormalBooks, ContinuousFormsPrintTheMainFormAndTheContinuationForms)
{
    DlzBooksEnv env;
    env.define(QStringLiteral("甲费用多栏账"), QStringLiteral("7701"));
    bookPrintEnv().accConn = env.c;
    env.sys.AccInfo().FitPrint = true;
    // Main form (layout 18): 20 lines, the eight fixed columns and six analysis columns;
    // continuation form (layout 19): thirteen analysis columns.
    auto layout = [&env](int id, const QVector<int>& widths) {
        env.c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, ctable_name, itable_left, itable_top, itable_line,"
                                      " cfield_name, ifieldwidth) VALUES (?, 0, '多栏账', 100, 100, 20, '9,2', 0)"),
                       {id});
        for (int f = 1; f <= widths.size(); ++f)
            env.c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, cfield_name, ifieldwidth) VALUES (?, ?, 'x', ?)"),
                           {id, f, widths[f - 1]});
    };
    const QVector<int> main{60, 60, 150, 200, 260, 260, 60, 260, 200, 200, 200, 200, 200, 200};
    layout(18, main);
    layout(19, QVector<int>(13, 210));

    const DlzCols cols = [&] {
        DlzCols c;
        EXPECT_TRUE(LoadDlzCols(env.sys, dlzUser, QStringLiteral("7701"), c, true, QStringLiteral("甲费用多栏账")));
        return c;
    }();
    ASSERT_TRUE(DlzContinuousWanted(env.sys));
    const DlzPrnLayout prn = SetDlPrnCols(env.sys, cols, 1, true);
    ASSERT_TRUE(prn.continuous);
    ASSERT_EQ(prn.sheets.size(), 3);
    EXPECT_EQ(prn.header.bottom.value(8), QStringLiteral("@科目770101"));
    // Sheet 0: columns 0..13; sheet 1: 14..26; sheet 2: 27 alone.
    for (int c = 0; c < prn.grid.Cols(); ++c) {
        EXPECT_EQ(prn.sheets[0][c], c <= 13 ? main[c] : 0) << c;
        EXPECT_EQ(prn.sheets[1][c], c >= 14 && c <= 26 ? 210 : 0) << c;
        EXPECT_EQ(prn.sheets[2][c], c == 27 ? 210 : 0) << c;
    }

    QStringList asked;
    int answer = ui::vbYes;
    ui::setMessageScript([&](const ui::ShownMessage& m) {
        asked << m.text;
        return (m.style & 7) == ui::vbYesNo ? answer : int(ui::vbOK);
    });
    print::RTPrn ctl;
    QTemporaryDir out;
    const DlzBookPrint p = firstQuarter(QStringLiteral("甲费用多栏账"));
    const QString all = out.filePath(QStringLiteral("all.pdf"));
    ASSERT_EQ(PrintDlBook(env.sys, ctl, p, 5, all), -1);
    EXPECT_EQ(asked.value(0), QStringLiteral("是否从套打主页开始打？\t\r若是想只打副页,请选择否！"));
    const QString text = gl::test::pdfText(all);
    if (!qEnvironmentVariable("GL_SHOTS").isEmpty()) QFile::copy(all, qEnvironmentVariable("GL_SHOTS") + QStringLiteral("/forms.pdf"));
    // 67 rows at 20 lines with the carry rows: four pages on each of the three forms.
    EXPECT_EQ(pdfPages(all), 12);
    EXPECT_EQ(text.count(QStringLiteral("过次页")), 3) << "the digest is on the main form only";
    EXPECT_TRUE(text.contains(QStringLiteral("6,003.75")));      // column 1: main form
    EXPECT_TRUE(text.contains(QStringLiteral("6,021.75")));      // column 7: first continuation form
    EXPECT_TRUE(text.contains(QStringLiteral("12,351,739.65"))); // column 20: second continuation form
    EXPECT_FALSE(text.contains(QStringLiteral("…")));

    // No: the continuation forms only.
    answer = ui::vbNo;
    const QString rest = out.filePath(QStringLiteral("rest.pdf"));
    ASSERT_EQ(PrintDlBook(env.sys, ctl, p, 5, rest), -1);
    const QString cont = gl::test::pdfText(rest);
    EXPECT_EQ(pdfPages(rest), 8);
    EXPECT_FALSE(cont.contains(QStringLiteral("过次页")));
    EXPECT_FALSE(cont.contains(QStringLiteral("6,003.75")));
    EXPECT_TRUE(cont.contains(QStringLiteral("12,351,739.65")));
}

TEST(DlzFormalBooks, SevenColumnsOnFormsPrintEveryColumn)
{
    // The program's own forms (six analysis columns on the main page, thirteen on the
    // continuation page) and an account set that still keeps older ones of four and twelve.
    struct Case {
        const char* name;
        bool shipped;
    };
    for (const Case& k : {Case{"shipped", true}, Case{"four and twelve", false}}) {
        SCOPED_TRACE(k.name);
        DlzBooksEnv env;
        env.define(QStringLiteral("甲费用多栏账"), QStringLiteral("7701"), 7);
        bookPrintEnv().accConn = env.c;
        env.sys.AccInfo().FitPrint = true;
        const QString insert = QStringLiteral("INSERT INTO GL_mybooktype (%1) VALUES (?,?,?,?,?,?,?,?,?,?)").arg(schema::bookTypeColumnList());
        for (const schema::BookTypeValues& r : schema::builtinBookTypeRows(0)) {
            const int id = r.value(0).toInt(), field = r.value(1).toInt();
            if (id != 18 && id != 19) continue;
            if (!k.shipped && field > 12) continue; // 18: the fixed columns and four; 19: twelve
            env.c->Execute(insert, r);
        }
        const DlzCols cols = [&] {
            DlzCols c;
            EXPECT_TRUE(LoadDlzCols(env.sys, dlzUser, QStringLiteral("7701"), c, true, QStringLiteral("甲费用多栏账")));
            return c;
        }();
        ASSERT_EQ(cols.size(), 7);
        const DlzPrnLayout prn = SetDlPrnCols(env.sys, cols, 1, true);
        ASSERT_TRUE(prn.continuous);
        ASSERT_EQ(prn.sheets.size(), 2);
        // Every column on exactly one sheet: 0..13 on the main form, 14 on the continuation form.
        for (int c = 0; c < prn.grid.Cols(); ++c) {
            EXPECT_EQ(prn.sheets[0][c] > 0, c <= 13) << c;
            EXPECT_EQ(prn.sheets[1][c] > 0, c == 14) << c;
        }

        ui::setMessageScript([](const ui::ShownMessage& m) { return (m.style & 7) == ui::vbYesNo ? int(ui::vbYes) : int(ui::vbOK); });
        print::RTPrn ctl;
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("seven.pdf"));
        ASSERT_EQ(PrintDlBook(env.sys, ctl, firstQuarter(QStringLiteral("甲费用多栏账")), 5, pdf), -1);
        const QStringList pages = gl::test::pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        ASSERT_FALSE(pages.isEmpty());
        const QString main = pages.mid(0, pages.size() / 2).join(QLatin1Char('\f'));
        const QString cont = pages.mid(pages.size() / 2).join(QLatin1Char('\f'));
        // The year total of column i is 6,000 + 3i + 0.75 and its month-3 line 3,000 + i + 0.25.
        for (int i = 1; i <= 6; ++i) {
            EXPECT_TRUE(main.contains(QStringLiteral("6,0%1.75").arg(3 * i, 2, 10, QLatin1Char('0')))) << i << main.toStdString();
            EXPECT_TRUE(main.contains(QStringLiteral("3,00%1.25").arg(i))) << i;
        }
        EXPECT_TRUE(cont.contains(QStringLiteral("6,021.75"))) << cont.toStdString();
        EXPECT_TRUE(cont.contains(QStringLiteral("3,007.25")));
        EXPECT_FALSE(main.contains(QStringLiteral("6,021.75")));
        EXPECT_FALSE((main + cont).contains(QStringLiteral("…")));
        ui::setMessageScript({});
    }
}

// A front-layout book on the program's own balance-kind form, printed from the print dialog:
// each column on its own place of the form (a side's hidden total keeps its place), every
// value and the balance whole, and the book's head and tail.
TEST(DlzFormalBooks, BalanceKindPrintsOnTheProgramsOwnForm)
{
    DlzBooksEnv env;
    {
        DlzDefinition d;
        d.name = QStringLiteral("前置多栏账");
        d.account = QStringLiteral("7701");
        d.front = true;
        d.outputBalance = true;
        for (const auto& [code, debit] : {std::pair{"770101", true}, std::pair{"770102", true}, std::pair{"770103", false}}) {
            DlzDefColumn c;
            c.debit = debit;
            c.code = QString::fromLatin1(code);
            c.caption = QStringLiteral("科目") + c.code;
            d.columns << c;
        }
        saveDlzDefinition(*env.c, d, QString(), {});
    }
    bookPrintEnv().accConn = env.c;
    env.sys.AccInfo().FitPrint = true;
    env.sys.AccInfo().UnitName = QStringLiteral("华东机械厂");
    const QString insert = QStringLiteral("INSERT INTO GL_mybooktype (%1) VALUES (?,?,?,?,?,?,?,?,?,?)").arg(schema::bookTypeColumnList());
    // The account set holds the program's multi-column forms (18, 19 and 20).
    QMap<QString, long> form;
    for (const schema::BookTypeValues& r : schema::builtinBookTypeRows(0)) {
        const int id = r.value(0).toInt();
        if (id < 18 || id > 20) continue;
        env.c->Execute(insert, r);
        if (id == 20 && r.value(1).toInt() > 0) form.insert(r.value(6).toString(), r.value(7).toLongLong());
    }

    const DlzCols cols = [&] {
        DlzCols c;
        EXPECT_TRUE(LoadDlzCols(env.sys, dlzUser, QStringLiteral("7701"), c, true, QStringLiteral("前置多栏账")));
        return c;
    }();
    ASSERT_EQ(cols.size(), 3);
    const DlzPrnLayout prn = SetDlPrnCols(env.sys, cols, 1, DlzContinuousWanted(env.sys));
    ASSERT_TRUE(prn.continuous);
    // Places: 月 日 凭证号数 摘要, 借方合计 and three, 贷方合计 (hidden: one column) and three, 方向, 余额.
    const QVector<long>& w = prn.sheets.value(0);
    const struct {
        int col;
        const char* place;
    } places[] = {{0, "月"}, {3, "摘要"}, {prn.debitTotalCol, "借方合计"}, {prn.amtCol[0], "借方栏目1"}, {prn.amtCol[1], "借方栏目2"},
                  {prn.amtCol[2], "贷方栏目1"}, {prn.dirCol, "余额方向"}, {prn.balCol, "金额余额"}};
    for (const auto& p : places) {
        ASSERT_TRUE(form.contains(QString::fromUtf8(p.place))) << p.place;
        EXPECT_EQ(w.value(p.col), form.value(QString::fromUtf8(p.place))) << p.place;
    }
    EXPECT_EQ(w.value(prn.creditTotalCol), 0);

    std::shared_ptr<SysObject> shared(&env.sys, [](SysObject*) {});
    books::bookServices().session = [shared] { return shared; };
    frmDlPrn dlg(shared);
    dlg.cbodlz->setCurrentIndex(dlg.cbodlz->findText(QStringLiteral("前置多栏账")));
    ASSERT_EQ(dlg.cbodlz->currentText(), QStringLiteral("前置多栏账"));
    dlg.cboMonthStart->setCurrentIndex(dlg.cboMonthStart->findData(1));
    dlg.cboMonthEnd->setCurrentIndex(dlg.cboMonthEnd->findData(3));
    ui::clearShownMessages();
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("front.pdf"));
    EXPECT_EQ(dlg.run(5, pdf), -1);
    const QString text = gl::test::pdfText(pdf);
    if (!qEnvironmentVariable("GL_SHOTS").isEmpty()) QFile::copy(pdf, qEnvironmentVariable("GL_SHOTS") + QStringLiteral("/front.pdf"));
    ASSERT_TRUE(ui::shownMessages().isEmpty()) << ui::shownMessages().last().text.toStdString();
    // A line of each debit column, and the year total of every column with the balance.
    for (const char* re : {"03 01 记-0001 摘要1\\s+3,001\\.25\\s+3,001\\.25\\s+借\\s+12,014\\.75",
                           "03 01 记-0002 摘要2\\s+3,002\\.25\\s+3,002\\.25\\s+借\\s+15,017\\.00",
                           "03\\s+本年累计\\s+12,010\\.50\\s+6,003\\.75\\s+6,006\\.75\\s+借\\s+18,020\\.25"})
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(re)))) << re << "\n" << text.toStdString();
    for (const QString& s : {QStringLiteral("前置多栏账"), QStringLiteral("[正式账簿]"), QStringLiteral("科目：科目7701(7701)"),
                             QStringLiteral("月份：01-03"), QStringLiteral("本币名称：人民币"), QStringLiteral("单位：华东机械厂"),
                             QStringLiteral("制表：") + env.sys.CurUser().Name.trimmed(), QStringLiteral("打印日期：")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("…")));
    // A form stored naming the list of definitions' template prints the book's head and tail too.
    env.c->Execute(QStringLiteral("UPDATE GL_mybooktype SET ctable_up = 'GLDlSz', ctable_down = 'GLDlSz' WHERE itable_id = 20 AND ifield_id = 0"));
    EXPECT_EQ(dlg.run(5, pdf), -1);
    const QString earlier = gl::test::pdfText(pdf);
    for (const char* s : {"前置多栏账", "科目：科目7701(7701)", "单位：华东机械厂", "18,020.25"})
        EXPECT_TRUE(earlier.contains(QString::fromUtf8(s))) << s << "\n" << earlier.toStdString();
    books::bookServices() = books::BookServices{};
}

TEST(DlzFormalBooks, BalanceKindThatDoesNotFitItsFormPrintsOnPlainPaper)
{
    DlzBooksEnv env;
    const DlzCols cols{balanceCol(1, true), balanceCol(2, true, 1)}; // the second with quantities
    ui::clearShownMessages();
    const DlzPrnLayout p = SetDlPrnCols(env.sys, cols, 1, true);
    EXPECT_FALSE(p.continuous);
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("不符合套打格式,只能按照非套打格式打印!"));
    EXPECT_EQ(p.header.bottom.value(p.amtCol[0]), QStringLiteral("科目770101")) << "no form marks on plain paper";
}

TEST(DlzFormalBooks, LedgerWindowPrintsTotalsAboveTenMillionWhole)
{
    DlzBooksEnv env;
    env.define(QStringLiteral("甲费用多栏账"), QStringLiteral("7701"));
    std::shared_ptr<SysObject> shared(&env.sys, [](SysObject*) {});
    books::bookServices().session = [shared] { return shared; };
    std::unique_ptr<frmdlzcx> w(test::openDlzLedger(shared, QStringLiteral("甲费用多栏账"), 0, 2));
    ASSERT_TRUE(w);
    w->resize(1280, 800);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("window.pdf"));
    ASSERT_EQ(w->printToPdf(pdf), 0);
    const QString text = gl::test::pdfText(pdf);
    for (const char* want : {"12,466,323.90", "12,351,739.65", "12,406,108.90", "12,385,893.90", "科目770120"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("…")));
    w.reset();
    books::bookServices() = books::BookServices{};
}

TEST(DlzFormalBooks, BalanceKindOnItsFormKeepsThreePlacesASide)
{
    DlzBooksEnv env;
    bookPrintEnv().accConn = env.c;
    env.c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, ctable_name, itable_line, cfield_name) VALUES (20, 0, '多栏账', 20, '9,2')"));
    for (int f = 1; f <= 13; ++f)
        env.c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, cfield_name, ifieldwidth) VALUES (20, ?, 'x', ?)"),
                       {f, 100 + f});
    const DlzCols cols{balanceCol(1, true), balanceCol(2, false), balanceCol(3, false)};
    ui::clearShownMessages();
    const DlzPrnLayout p = SetDlPrnCols(env.sys, cols, 1, true);
    ASSERT_TRUE(p.continuous);
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    // 6 fixed, each side a total and three triples (filled or empty), 方向 and 余额.
    ASSERT_EQ(p.grid.Cols(), 6 + 10 + 10 + 2);
    EXPECT_EQ(p.debitTotalCol, 6);
    EXPECT_EQ(p.creditTotalCol, 16);
    EXPECT_EQ(p.amtCol, (QVector<int>{9, 19, 22}));
    EXPECT_EQ(p.header.bottom.value(9), QStringLiteral("@科目770101"));
    EXPECT_EQ(p.header.bottom.value(16), QStringLiteral("@合计"));
    EXPECT_EQ(p.dirCol, 26);
    // The form's thirteen places: 月 日 凭证号数 摘要, 栏1, two empty debit places, the credit
    // total, 栏2, 栏3, one empty credit place, 方向, 余额.
    const QVector<int> placed{0, 1, 2, 3, 9, 12, 15, 16, 19, 22, 25, 26, 27};
    ASSERT_EQ(p.sheets.size(), 1);
    int row = 0;
    for (int c = 0; c < p.grid.Cols(); ++c)
        EXPECT_EQ(p.sheets[0][c], placed.contains(c) ? 100 + ++row : 0) << c;
}

// A formal book is printed when it has valid posted lines from its first month on, or, when
// asked, an opening in that month; else "没有可打印的数据！". Lines of vouchers marked in error
// count, voided and unposted ones do not.
TEST(DlzFormalBooks, EmptyBooksAreLeftOutUnlessPostedLinesOrAnAskedOpeningFollow)
{
    struct Case {
        const char* what;
        bool haveQc;
        int ibook;       // -1: no extra line in month 5
        QVariant iflag;
        long rc;
    };
    const Case cases[] = {
        {"nothing from month 4 on", false, -1, {}, 0},
        {"the carried opening, asked for", true, -1, {}, -1},
        {"a posted line of a voucher in error", false, 1, 2, -1},
        {"a posted line of a voided voucher", false, 1, 1, 0},
        {"an unposted line", false, 0, {}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DlzBooksEnv env;
        env.define(QStringLiteral("甲费用多栏账"), QStringLiteral("7701"));
        if (k.ibook >= 0) {
            env.voucher(5, 1, QStringLiteral("770103"), Y(77.70));
            env.c->Execute(QStringLiteral("UPDATE GL_accvouch SET ibook = ?, iflag = ? WHERE iperiod = 5"),
                           {k.ibook, k.iflag.isValid() ? k.iflag : QVariant(QMetaType(QMetaType::Int))});
        }
        ui::clearShownMessages();
        print::RTPrn ctl;
        DlzBookPrint p;
        p.name = QStringLiteral("甲费用多栏账");
        p.fromMonth = 4;
        p.toMonth = 6;
        p.fromText = QStringLiteral("04");
        p.toText = QStringLiteral("06");
        p.haveQc = k.haveQc;
        const QString pdf = env.printDir.filePath(QStringLiteral("empty.pdf"));
        EXPECT_EQ(PrintDlBook(env.sys, ctl, p, 5, pdf), k.rc);
        const bool told = !ui::shownMessages().isEmpty() && ui::shownMessages().last().text == QStringLiteral("没有可打印的数据！");
        EXPECT_EQ(told, k.rc == 0);
        if (k.rc == -1) {
            EXPECT_TRUE(gl::test::pdfText(pdf).contains(QStringLiteral("科目：科目7701(7701)")));
        }
    }
}
