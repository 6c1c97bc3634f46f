// The detail ledger's filter over the rows of a page: which rows stay, the total block that
// follows them (per-currency rows in the foreign styles), a second filter replacing the first,
// and the dialog on the window.
#include "MxFixture.h"
#include "BookWindowScope.h"
#include "FilterTotal.h"
#include "ProgFolder.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/detail/MxFilterRows.h"
#include "books/detail/mxfind.h"
#include "books/detail/mxz.h"
#include "books/detail/mxzCond.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace gl;
using namespace gl::books;
using namespace gl::books::detail;
using namespace gl::test;

namespace {
// Rows keep only the cells they use: a cell given here grows the row.
void set(BookRow& r, int col, const QString& text)
{
    while (r.cells.size() <= col) r.cells << QString();
    r.cells[col] = text;
}

QVector<int> keptOf(const MxFilterResult& r, int lines)
{
    QVector<int> kept;
    for (int i = 0; i < lines; ++i)
        if (r.keep[i]) kept << i;
    return kept;
}
// The detail ledger of 880101 over the whole year, opened through its condition dialog.
struct YearWindow {
    MxEnv e;
    QTemporaryDir tmp;
    std::shared_ptr<SysObject> sp{&e.sys, [](SysObject*) {}};
    YearWindow()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tmp.path());
        bookServices() = BookServices{};
        bookServices().session = [s = sp] { return s; };
        bookServices().login = [this] { return e.lo; };
    }
    ~YearWindow() { bookServices() = BookServices{}; }
    mxz* open()
    {
        mxzCond d(sp);
        d.txtKm1->setText(QStringLiteral("880101"));
        d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
        d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(12));
        d.cmdOK->click();
        return openMxzWindow();
    }
};
} // namespace

TEST(MxFilter, KeepsTheLinesThatMeetTheConditionsWithTheTotalsThatFollow)
{
    MxEnv e;
    QVector<BookRow> rows = e.rows("8801", 1, 12, true, 3);
    // Lines: 2 (200 debit), 3 (美元 71), 8 (300 credit), 9 (港币 92), 15 (50), 20 (A 10), 21 (A 20), 22 (B 5 credit).
    set(rows[2], mxEqual, QStringLiteral("6001"));
    set(rows[3], mxEqual, QStringLiteral("科目1002(1002),科目1001(1001)"));
    set(rows[8], mxEqual, QStringLiteral("1001"));
    set(rows[9], mxEqual, QStringLiteral("21001"));
    set(rows[22], mxOutSys, QStringLiteral("AR"));
    MxFilterPage page;
    page.code = QStringLiteral("8801");
    page.foreignStyle = true;
    const struct { const char* what; LineFilterCond c; QVector<int> kept; const char* md; const char* mc; } cases[] = {
        {"none", {}, {2, 3, 8, 9, 15, 20, 21, 22}, "443.00", "305.00"},
        {"digest", {.digest = QStringLiteral("A")}, {20, 21}, "30.00", ""},
        {"amounts 10..20, either side", {.amountFrom = QStringLiteral("10"), .amountTo = QStringLiteral("20.00")}, {20, 21}, "30.00", ""},
        {"lower bound on a credit line", {.amountFrom = QStringLiteral("6")}, {2, 3, 8, 9, 15, 20, 21}, "443.00", "300.00"},
        {"counter account", {.counter = QStringLiteral("1001")}, {3, 8}, "71.00", "300.00"},
        {"numbers 2..2", {.noFrom = 2, .noTo = 2}, {3, 9}, "163.00", ""},
        {"dates", {.from = QDate(2026, 3, 1), .to = QDate(2026, 4, 30)}, {8, 9, 15}, "142.00", "300.00"},
        {"source: the ledger's own", {.source = QStringLiteral("GL")}, {2, 3, 8, 9, 15, 20, 21}, "443.00", "300.00"},
        {"source: another system", {.source = QStringLiteral("AR")}, {22}, "", "5.00"},
    };
    for (const auto& k : cases) {
        const MxFilterResult r = MxFilter(e.sys, rows, k.c, page);
        EXPECT_EQ(keptOf(r, int(rows.size())), k.kept) << k.what;
        ASSERT_GT(r.rows.size(), rows.size()) << k.what;
        const BookRow& total = r.rows[rows.size()];
        EXPECT_EQ(total.cell(mxDigest), QStringLiteral("合计")) << k.what;
        EXPECT_EQ(total.cell(mxMd).toStdString(), std::string(k.md)) << k.what;
        EXPECT_EQ(total.cell(mxMc).toStdString(), std::string(k.mc)) << k.what;
    }
    // Every line: one row per foreign currency after "合计" on the superior account.
    const MxFilterResult all = MxFilter(e.sys, rows, {}, page);
    ASSERT_EQ(all.rows.size(), rows.size() + 3);
    EXPECT_EQ(all.rows[rows.size() + 1].cell(mxDigest), QStringLiteral("美元  "));
    EXPECT_EQ(all.rows[rows.size() + 1].cell(mxMdF), QStringLiteral("10.00"));
    EXPECT_EQ(all.rows[rows.size() + 2].cell(mxDigest), QStringLiteral("港币  "));
    EXPECT_EQ(all.rows[rows.size() + 2].cell(mxMdF), QStringLiteral("100.00"));
    // A second filter on the filtered page replaces the whole block.
    const MxFilterResult again = MxFilter(e.sys, all.rows, {.digest = QStringLiteral("B")}, page);
    ASSERT_EQ(again.rows.size(), rows.size() + 1);
    EXPECT_EQ(again.rows.last().cell(mxMc), QStringLiteral("5.00"));
    // Nothing left: the total row is hidden too; the amount style shows no currency rows.
    page.foreignStyle = false;
    const MxFilterResult none = MxFilter(e.sys, rows, {.digest = QStringLiteral("无此摘要")}, page);
    ASSERT_EQ(none.rows.size(), rows.size() + 1);
    EXPECT_FALSE(none.keep.last());
    EXPECT_EQ(WithoutFilterTotal(none.rows).size(), rows.size());
}

TEST(MxFilter, VoucherNumbersOfFourAndFiveDigits)
{
    MxEnv e;
    QVector<BookRow> rows = e.rows("880101", 6, 6);
    ASSERT_GE(rows.size(), 3);
    int line = -1;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].kind == BookRowKind::Line && line < 0) line = i;
    ASSERT_GE(line, 0);
    QVector<BookRow> two{rows[line], rows[line]};
    set(two[0], mxPzh, QStringLiteral("记-0012"));
    set(two[1], mxPzh, QStringLiteral("记-12345"));
    MxFilterPage page;
    page.code = QStringLiteral("880101");
    EXPECT_EQ(keptOf(MxFilter(e.sys, two, {.noFrom = 12, .noTo = 12}, page), 2), QVector<int>{0});
    EXPECT_EQ(keptOf(MxFilter(e.sys, two, {.noFrom = 13}, page), 2), QVector<int>{1});
}

TEST(MxFilter, DialogFiltersThePageShownAndUndoes)
{
    YearWindow y;
    MxEnv& e = y.e;
    auto sp = y.sp;
    mxz* w = y.open();
    ASSERT_NE(w, nullptr);
    const int n = w->grid()->Rows();
    {
        mxfind f(sp, w);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("明细账过滤条件"));
        EXPECT_EQ(f.txtJsh->maxLength(), 30);
        KmPro km;
        e.sys.GetKmPro(QStringLiteral("880101"), km);
        f.prepare(QDate(2026, 1, 1), QDate(2026, 12, 31), km);
        f.txtDigest->setText(QStringLiteral("A"));
        ui::clearShownMessages();
        f.cmdCommit->click();
        EXPECT_TRUE(ui::shownMessages().isEmpty());
        ASSERT_EQ(w->grid()->Rows(), n + 1);
        EXPECT_EQ(w->grid()->TextMatrix(n, mxDigest), QStringLiteral("合计"));
        EXPECT_EQ(w->grid()->TextMatrix(n, mxMd), QStringLiteral("30.00"));
        int shown = 0;
        for (int r = 0; r < w->grid()->Rows(); ++r) shown += w->grid()->isRowHidden(r) ? 0 : 1;
        EXPECT_EQ(shown, 3);
        // A counter account that names nothing: the message, no filter.
        f.txtKm2->setText(QStringLiteral("无此科目"));
        ui::clearShownMessages();
        f.cmdCommit->click();
        ASSERT_EQ(ui::shownMessages().size(), 1);
        EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("科目输入非法！"));
        f.cmdUndo->click();
        EXPECT_EQ(w->grid()->Rows(), n);
        for (int r = 0; r < n; ++r) EXPECT_FALSE(w->grid()->isRowHidden(r)) << r;
    }
    delete w;
}

// A style of the same group (金额式, 数量金额式) only lays the header out again: the filtered rows
// and their total stay. Crossing into the foreign styles reads the ledger anew, every row shown.
TEST(MxFilter, StyleOfTheSameGroupKeepsTheFilter)
{
    YearWindow y;
    mxz* w = y.open();
    ASSERT_NE(w, nullptr);
    QComboBox* style = w->styleCombo();
    ASSERT_EQ(style->currentText(), QStringLiteral("金额式"));
    const int n = w->grid()->Rows();
    auto shownRows = [w] {
        int shown = 0;
        for (int r = 0; r < w->grid()->Rows(); ++r) shown += w->grid()->isRowHidden(r) ? 0 : 1;
        return shown;
    };
    {
        mxfind f(y.sp, w);
        KmPro km;
        y.e.sys.GetKmPro(QStringLiteral("880101"), km);
        f.prepare(QDate(2026, 1, 1), QDate(2026, 12, 31), km);
        f.txtDigest->setText(QStringLiteral("A"));
        f.cmdCommit->click();
    }
    ASSERT_EQ(w->grid()->Rows(), n + 1);
    ASSERT_EQ(shownRows(), 3);
    style->setFocus();
    QTest::keyClick(style, Qt::Key_Down);
    ASSERT_EQ(style->currentText(), QStringLiteral("数量金额式"));
    ASSERT_EQ(w->grid()->Rows(), n + 1);
    EXPECT_EQ(shownRows(), 3);
    EXPECT_EQ(w->grid()->TextMatrix(n, mxDigest), QStringLiteral("合计"));
    EXPECT_EQ(w->grid()->TextMatrix(n, mxMd), QStringLiteral("30.00"));
    EXPECT_FALSE(w->grid()->isColumnHidden(mxNdS)); // the quantity columns are laid out
    QTest::keyClick(style, Qt::Key_Down);
    ASSERT_EQ(style->currentText(), QStringLiteral("外币金额式"));
    EXPECT_EQ(shownRows(), w->grid()->Rows());
    EXPECT_NE(w->grid()->TextMatrix(w->grid()->Rows() - 1, mxDigest), QStringLiteral("合计"));
    delete w;
}

// The maker and auditor lists name the operators who may work in the set and year, directly or
// through a role; administrators and operators of another year stay out. Enter in the source
// list moves on instead of filtering.
TEST(MxFilter, DialogListsTheOperatorsOfTheSetAndYear)
{
    MxEnv e;
    DbConnectionPtr s = e.db.system();
    const struct { const char* id; const char* name; int admin; } users[] = {
        {"op1", "李会计", 0}, {"op2", "王审核", 0}, {"adm", "管理员甲", 1}, {"old", "去年人", 0}, {"none", "无权人", 0}};
    for (const auto& u : users)
        s->Execute(QStringLiteral("INSERT INTO UA_User (cUser_Id, cUser_Name, iAdmin) VALUES (?, ?, ?)"),
                   {QString::fromUtf8(u.id), QString::fromUtf8(u.name), u.admin});
    s->Execute(QStringLiteral("INSERT INTO UA_Role (cGroup_Id, cUser_Id) VALUES ('R9', 'op2')"));
    const struct { const char* holder; int year; int isUser; } holds[] = {
        {"op1", 2026, 1}, {"R9", 2026, 0}, {"adm", 2026, 1}, {"old", 2025, 1}};
    for (const auto& h : holds)
        s->Execute(QStringLiteral("INSERT INTO UA_Holdauth (cUser_Id, cAcc_Id, iYear, cAuth_Id, iIsUser) VALUES (?, '001', ?, 'GL0305', ?)"),
                   {QString::fromUtf8(h.holder), h.year, h.isUser});
    auto sp = std::shared_ptr<SysObject>(&e.sys, [](SysObject*) {});
    mxfind f(sp, nullptr);
    KmPro km;
    e.sys.GetKmPro(QStringLiteral("1001"), km);
    f.prepare(e.sys.Periods().MonthDate(0, 0), e.sys.Periods().MonthDate(0, 1), km);
    for (QComboBox* c : {f.cboZD, f.cboCheck}) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
        ASSERT_FALSE(items.isEmpty());
        EXPECT_EQ(items.first(), QString()) << c->objectName().toStdString();
        EXPECT_TRUE(items.contains(QStringLiteral("李会计"))) << c->objectName().toStdString();
        EXPECT_TRUE(items.contains(QStringLiteral("王审核"))) << c->objectName().toStdString();
        for (const char* out : {"管理员甲", "去年人", "无权人"})
            EXPECT_FALSE(items.contains(QString::fromUtf8(out))) << out;
    }
    EXPECT_TRUE(f.lblHint->text().isEmpty());
    bool committed = false;
    f.onFilter = [&](const LineFilterCond&) { committed = true; };
    f.show();
    f.activateWindow();
    f.Combo5->setFocus();
    QTest::keyClick(f.Combo5, Qt::Key_Return);
    EXPECT_FALSE(committed);
    EXPECT_TRUE(f.isVisible());
    EXPECT_NE(QApplication::focusWidget(), f.Combo5);
}

// The counter-account box of the detail ledger's filter refuses typed quotes and bars.
TEST(MxFilter, CounterAccountBoxRefusesQuotesAndBars)
{
    MxEnv e;
    auto sp = std::shared_ptr<SysObject>(&e.sys, [](SysObject*) {});
    mxfind f(sp, nullptr);
    QTest::keyClicks(f.txtKm2, QStringLiteral("8'8|0\"101"));
    EXPECT_EQ(f.txtKm2->text(), QStringLiteral("880101"));
}

// 过滤 by digest on a ledger in 数量金额式: the row "合计" holds the quantities and amounts of the
// lines kept, as the vouchers hold them, with three quantity decimals and with two, and amounts
// above ten million. The filter goes through the window's 过滤 and its dialog.
TEST(MxFilter, TotalOfTheKeptLinesHoldsTheirQuantitiesAndAmounts)
{
    MxEnv e;
    QTemporaryDir tmp;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tmp.path());
    BookWindowScope scope{tmp, e.sys, e.lo};
    e.code(QStringLiteral("8804"), 1, true, {}, QStringLiteral("吨"));
    // Unposted lines of 8804: three "收到" debits of 1.5 t, a "收到" credit of 2.25 t, and a
    // line of another digest that stays out.
    const struct { int period; double md, mc, nd, nc; const char* digest; } lines[] = {
        {2, 12345678.91, 0, 1.5, 0, "收到甲货"},
        {5, 98765432.10, 0, 1.5, 0, "收到乙货"},
        {7, 3.33, 0, 1.5, 0, "收到丙货"},
        {9, 0, 50000000.00, 0, 2.25, "收到退回"},
        {10, 0, 1000.00, 0, 9.875, "发出"},
    };
    for (const auto& x : lines) {
        Line l;
        l.period = x.period; l.ino = 7; l.inid = 1; l.ccode = QStringLiteral("8804");
        l.md = Y(x.md); l.mc = Y(x.mc); l.nd_s = x.nd; l.nc_s = x.nc;
        e.line(l);
        l.inid = 2; l.ccode = QStringLiteral("880201");
        l.md = Y(x.mc); l.mc = Y(x.md); l.nd_s = 0; l.nc_s = 0;
        e.line(l);
        e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET cdigest = ? WHERE iperiod = ? AND ino_id = 7"),
                     {QString::fromUtf8(x.digest), x.period});
    }
    const LineSums sums = digestLineSums(*e.c, QStringLiteral("8804"), QStringLiteral("收到"));
    ASSERT_EQ(QStringList({FormatSl(sums.nd, 3), FormatSl(sums.nc, 3), FormatJe(sums.md), FormatJe(sums.mc)}),
              QStringList({"4.500", "2.250", "111,111,114.34", "50,000,000.00"}));
    for (int decimals : {3, 2}) {
        e.sys.AccInfo().QtyDecimals = decimals;
        {
            mxzCond d(scope.sp);
            d.txtKm1->setText(QStringLiteral("8804"));
            d.txtKm2->setText(QStringLiteral("8804"));
            d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
            d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(12));
            d.chkInclude->setChecked(true);
            d.cmdOK->click();
        }
        mxz* w = openMxzWindow();
        ASSERT_NE(w, nullptr);
        expectDigestFilterTotal<mxfind>(w, QStringLiteral("收到"), {mxDigest, mxNdS, mxNcS, mxMd, mxMc}, sums, decimals, 4, decimals == 3 ? "4.500" : "4.50",
                                    decimals == 3 ? "2.250" : "2.25");
        delete w;
    }
}
