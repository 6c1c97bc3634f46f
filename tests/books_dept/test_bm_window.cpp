// The department book windows: department rights hide what the operator may not read, the
// balance table's drill on a department account opens 部门科目总账, drills between the books,
// and the three-column batch print to PDF read back.
#include "DeptFixture.h"
#include "BmQueries.h"
#include "CommandChecks.h"
#include "ClerkRights.h"
#include "PrintChecks.h"
#include "ProgFolder.h"
#include "WindowShot.h"

#include "books/balance/YeCond.h"
#include "books/balance/Yeb.h"
#include "books/balance/yemain.h"
#include "books/dept/BmCond.h"
#include "books/dept/BmSources.h"
#include "books/dept/BmWindows.h"
#include "books/frame/BookPrintDispatch.h"
#include "books/dept/DeptArea.h"
#include "books/dept/frmBmSLMxzPrn.h"
#include "books/deptproj/mdlXmZ.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookCommands.h"
#include "books/frame/DigestDisp.h"
#include "books/ledger/ZzEngine.h"
#include "glshared/BookPrint.h"
#include "platform/schema/Operators.h"

#include <QAction>
#include <QColor>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>

#include <functional>

using namespace gl;
using namespace gl::books;
using namespace gl::books::dept;

namespace {

struct BmWindowEnv : test::DeptEnv {
    QTemporaryDir tmp;
    std::shared_ptr<SysObject> sp;
    BmWindowEnv()
    {
        login();
        sp = std::shared_ptr<SysObject>(&sys, [](SysObject*) {});
        useSession(sp);
        BookPrintEnv& e = bookPrintEnv();
        e = BookPrintEnv{};
        e.progPath = test::progFolder();
        e.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
        RegisterDeptArea(nullptr);
    }
    ~BmWindowEnv()
    {
        for (BmKind k : {BmKind::KmZZ, BmKind::BmZZ, BmKind::SLZZ, BmKind::KmMXZ, BmKind::Mxz, BmKind::SLMxz})
            delete openBmWindow(k);
        if (balance::yemain* w = balance::openYeWindow()) delete w;
        bookServices() = BookServices{};
        bookPrintEnv() = BookPrintEnv{};
    }
    void useSession(std::shared_ptr<SysObject> s)
    {
        bookServices() = BookServices{};
        bookServices().session = [s] { return s; };
    }
    QString lastMessage() const { return ui::shownMessages().isEmpty() ? QString() : ui::shownMessages().last().text; }
};

QStringList firstCells(const BmWindow* w)
{
    QStringList out;
    for (const BookRow& r : w->currentPage().rows) out << r.cell(0);
    return out;
}

} // namespace

// An operator with a right on department 01 only: 02 is in no list, no row and no total of
// the department books, and the dialogs refuse it by name.
TEST(BmWindow, RightsHideADepartmentTheOperatorLacks)
{
    BmWindowEnv e;
    ASSERT_TRUE(e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ"), QStringLiteral("True")));
    test::controlRights(*e.c, {"department"});
    test::grantRead(*e.c, QStringLiteral("department"), QStringLiteral("u2"), QStringLiteral("01"));
    test::Clerk u2(e.db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
    ASSERT_TRUE(u2.sys);
    auto clerk = u2.sys;
    ASSERT_TRUE(clerk->AccInfo().AssRight);
    EXPECT_EQ(BmDepartments(*clerk), QStringList{QStringLiteral("01 办公室")});
    EXPECT_GE(BmDepartments(e.sys).size(), 5);
    e.useSession(clerk);

    BmQuery q;
    q.code = QStringLiteral("8810");
    BmWindow* km = showBmBook(BmKind::KmZZ, q);
    ASSERT_NE(km, nullptr);
    EXPECT_EQ(firstCells(km), (QStringList{QStringLiteral("01"), QString()}));
    EXPECT_EQ(km->currentPage().rows.last().cell(FzYeKeyCount(fzDept) + 19), QStringLiteral("1,150.00"));

    // The detail ledger by subject lists department 01 only; its 科目合计 is 01's.
    BmWindow* mx = showBmBook(BmKind::KmMXZ, q);
    ASSERT_NE(mx, nullptr);
    for (const BookRow& r : mx->currentPage().rows) EXPECT_NE(r.cell(bmDept), QStringLiteral("02"));
    EXPECT_EQ(mx->currentPage().rows.last().cell(bmBalAmt), QStringLiteral("1,150.00"));

    // Windows choosing a department offer 01 only.
    q.dept = QStringLiteral("01");
    BmWindow* bm = showBmBook(BmKind::BmZZ, q);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->pageCombo()->count(), 1);
    BmWindow* sl = showBmBook(BmKind::SLMxz, q);
    ASSERT_NE(sl, nullptr);
    ASSERT_NE(sl->RefGridBm, nullptr);
    EXPECT_EQ(sl->RefGridBm->count(), 1);

    // The dialog refuses department 02 by name.
    BmCondDialog d(BmKind::Mxz, clerk);
    d.txtBm->setText(QStringLiteral("02"));
    BmQuery got;
    ui::clearShownMessages();
    EXPECT_FALSE(d.check(got));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("此操作员无部门：财务部的权限"));
    d.txtBm->setText(QStringLiteral("01"));
    EXPECT_TRUE(d.check(got)) << e.lastMessage().toStdString();
    EXPECT_EQ(got.dept, QStringLiteral("01"));

    // The range dialogs refuse a range holding a department the operator lacks: open ends
    // take every department, and 部门科目明细账 checks department 2 by itself first.
    struct Range {
        BmKind kind;
        const char* from;
        const char* to;
        const char* refused; // empty: accepted
    };
    for (const Range& r : {Range{BmKind::KmZZ, "", "", "此操作员无部门：财务部的权限"}, Range{BmKind::KmMXZ, "", "", "此操作员无部门：财务部的权限"},
                           Range{BmKind::KmZZ, "01", "", "此操作员无部门：财务部的权限"}, Range{BmKind::KmMXZ, "01", "02", "此操作员无部门：财务部的权限"},
                           Range{BmKind::KmZZ, "01", "01", ""}, Range{BmKind::KmMXZ, "", "01", ""}}) {
        BmCondDialog rd(r.kind, clerk);
        rd.cboKM->setCurrentIndex(rd.cboKM->findText(QStringLiteral("8810 "), Qt::MatchStartsWith));
        rd.txtBm1->setText(QString::fromUtf8(r.from));
        rd.txtBm2->setText(QString::fromUtf8(r.to));
        ui::clearShownMessages();
        const bool ok = rd.check(got);
        const std::string what = bmCondName(r.kind).toStdString() + " " + r.from + "-" + r.to;
        EXPECT_EQ(ok, !*r.refused) << what << " " << e.lastMessage().toStdString();
        if (*r.refused) { EXPECT_EQ(e.lastMessage(), QString::fromUtf8(r.refused)) << what; }
    }
    u2.lo->ShutDown();
}

// An operator without the right on account 8811: its page in the general ledgers by account
// and the three-column general ledger says so and keeps the header rows only, and no drill
// opens from it; the allowed account 8810 fills as before.
TEST(BmWindow, AnAccountWithoutRightKeepsTheHeaderRowsOnly)
{
    BmWindowEnv e;
    ASSERT_TRUE(e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
    test::controlRights(*e.c, {"code"});
    test::grantRead(*e.c, QStringLiteral("code"), QStringLiteral("u2"), QStringLiteral("8810"));
    test::Clerk u2(e.db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
    ASSERT_TRUE(u2.sys);
    auto clerk = u2.sys;
    ASSERT_TRUE(clerk->AccInfo().QryByKm);
    e.useSession(clerk);

    for (BmKind k : {BmKind::KmZZ, BmKind::SLZZ}) {
        BmQuery q;
        q.code = QStringLiteral("8811");
        q.dept = QStringLiteral("02");
        q.m1 = 1;
        q.m2 = 12;
        ui::clearShownMessages();
        BmWindow* w = showBmBook(k, q);
        ASSERT_NE(w, nullptr);
        const std::string what = bmCaption(k).toStdString();
        EXPECT_EQ(w->SelKmCode(), QStringLiteral("8811")) << what;
        EXPECT_EQ(e.lastMessage(), QStringLiteral("此操作员无科目编码8811的权限")) << what;
        EXPECT_TRUE(w->currentPage().rows.isEmpty()) << what;
        w->rDrillMXZ();
        EXPECT_EQ(openBmWindow(k == BmKind::KmZZ ? BmKind::KmMXZ : BmKind::SLMxz), nullptr) << what;
        q.code = QStringLiteral("8810");
        ui::clearShownMessages();
        w->setQuery(q);
        EXPECT_EQ(w->SelKmCode(), QStringLiteral("8810")) << what;
        EXPECT_TRUE(ui::shownMessages().isEmpty()) << what << " " << e.lastMessage().toStdString();
        EXPECT_FALSE(w->currentPage().rows.isEmpty()) << what;
    }
    u2.lo->ShutDown();
}

// Department boxes: blanks are no department, a name or code that names none is refused,
// and the months must run forward.
TEST(BmWindow, ConditionDialogsRefuseBadEntries)
{
    BmWindowEnv e;
    struct Case {
        BmKind kind;
        const char* dept;
        const char* message;
    };
    for (const Case& k : {Case{BmKind::BmZZ, "   ", "所选部门为空,请重输!"}, Case{BmKind::Mxz, "  ", "部门非法!"},
                          Case{BmKind::SLZZ, "无此部门", "输入有误，请重输!"}, Case{BmKind::SLMxz, "无此部门", "输入有误,请重输!"}}) {
        BmCondDialog d(k.kind, e.sp);
        d.txtBm->setText(QString::fromUtf8(k.dept));
        BmQuery q;
        ui::clearShownMessages();
        EXPECT_FALSE(d.check(q));
        EXPECT_EQ(e.lastMessage(), QString::fromUtf8(k.message)) << bmCondName(k.kind).toStdString();
    }
    // No account chosen: each dialog says so in its own words.
    for (const Case& k : {Case{BmKind::KmZZ, "", "所选科目为空,请重输!"}, Case{BmKind::KmMXZ, "", "没有所选科目!"},
                          Case{BmKind::SLZZ, "", "所选科目为空,请重输!"}, Case{BmKind::SLMxz, "", "科目为空!"}}) {
        BmCondDialog d(k.kind, e.sp);
        d.cboKM->setCurrentIndex(-1);
        BmQuery q;
        ui::clearShownMessages();
        EXPECT_FALSE(d.check(q));
        EXPECT_EQ(e.lastMessage(), QString::fromUtf8(k.message)) << bmCondName(k.kind).toStdString();
    }
    BmCondDialog r(BmKind::KmMXZ, e.sp);
    r.txtBm1->setText(QStringLiteral("02"));
    r.txtBm2->setText(QStringLiteral("01"));
    BmQuery q;
    ui::clearShownMessages();
    EXPECT_FALSE(r.check(q));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("部门2编码不应小于部门1编码,请重输!"));
    // A department typed by its name, or its code in full-width digits, resolves; the box
    // shows code and name.
    r.cboKM->setCurrentIndex(r.cboKM->findText(QStringLiteral("8810 "), Qt::MatchStartsWith));
    r.txtBm1->setText(QStringLiteral("办公室"));
    r.txtBm2->setText(QStringLiteral("０２"));
    r.cboMonth1->setCurrentIndex(r.cboMonth1->findData(2));
    r.cboMonth2->setCurrentIndex(r.cboMonth2->findData(3));
    ASSERT_TRUE(r.check(q)) << e.lastMessage().toStdString();
    EXPECT_EQ(q.deptFrom, QStringLiteral("01"));
    EXPECT_EQ(q.deptTo, QStringLiteral("02"));
    EXPECT_EQ(r.txtBm1->text(), QStringLiteral("01 办公室"));
    EXPECT_EQ(q.m1, 2);
    EXPECT_EQ(q.m2, 3);
    // 确定 opens the book with the condition; saved-condition items restore the boxes.
    r.cmdOK_Click();
    BmWindow* w = openBmWindow(BmKind::KmMXZ);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->query().deptFrom, QStringLiteral("01"));
    BmCondDialog again(BmKind::KmMXZ, e.sp);
    again.applyItems(r.items());
    EXPECT_EQ(again.txtBm1->text(), QStringLiteral("01 办公室"));
    EXPECT_EQ(again.cboKM->currentText(), r.cboKM->currentText());
}

// The balance table drills on a department account into 部门科目总账 of that account and
// months; from there the detail ledger by subject, and back.
TEST(BmWindow, BalanceTableDrillOpensTheDepartmentLedgerByAccount)
{
    BmWindowEnv e;
    balance::YeCond d(e.sp);
    d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
    d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(3));
    d.txtKmStart->setText(QStringLiteral("8810"));
    d.txtKmEnd->setText(QStringLiteral("8820"));
    d.txtGradeStart->setText(QStringLiteral("1"));
    d.txtGradeEnd->setText(QStringLiteral("1"));
    d.cmdOK->click();
    balance::yemain* ye = balance::openYeWindow();
    ASSERT_NE(ye, nullptr);
    int row = -1;
    for (int r = 0; r < ye->grid()->Rows(); ++r)
        if (ye->grid()->TextMatrix(r, balance::colCode) == QStringLiteral("8810")) row = r;
    ASSERT_GE(row, 0);
    ye->grid()->setCurrentRowIndex(row);
    ui::clearShownMessages();
    ye->runCommand(QStringLiteral("rView1"));
    EXPECT_TRUE(ui::shownMessages().isEmpty()) << e.lastMessage().toStdString();
    BmWindow* km = openBmWindow(BmKind::KmZZ);
    ASSERT_NE(km, nullptr);
    EXPECT_EQ(km->objectName(), QStringLiteral("frmBmKmZZ"));
    EXPECT_EQ(km->windowTitle(), QStringLiteral("部门科目总账"));
    EXPECT_EQ(km->SelKmCode(), QStringLiteral("8810"));
    EXPECT_EQ(km->query().m2, 3);
    EXPECT_EQ(firstCells(km), (QStringList{QStringLiteral("01"), QStringLiteral("02"), QString()}));
    EXPECT_EQ(km->currentPage().rows.last().cell(1), QStringLiteral("合  计"));

    // 联查明细账 opens 部门科目明细账 of the account; 联查总账 comes back.
    km->runCommand(QStringLiteral("rDrillMXZ"));
    BmWindow* mx = openBmWindow(BmKind::KmMXZ);
    ASSERT_NE(mx, nullptr);
    EXPECT_EQ(mx->SelKmCode(), QStringLiteral("8810"));
    EXPECT_EQ(mx->currentPage().rows.last().cell(bmBalAmt), QStringLiteral("1,230.00"));
    mx->resize(1280, 760);
    test::shootWindow(mx, "bm_kmmxz.png", "GL_BM_SHOTS");
    km->resize(1280, 760);
    test::shootWindow(km, "bm_kmzz.png", "GL_BM_SHOTS");
    // Both print as shown.
    for (BmWindow* w : {km, mx}) {
        const QString pdf = e.tmp.filePath(w->objectName() + QStringLiteral(".pdf"));
        ASSERT_EQ(w->printToPdf(pdf), 0) << w->objectName().toStdString();
        test::expectPdfShows(pdf, {QStringLiteral("月份：2026.01-2026.03"), QStringLiteral("科目：科目8810(8810)"), QStringLiteral("办公室"),
                                   QStringLiteral("1,230.00")});
    }
    // A voucher drill on an opening row is refused with the row rule.
    mx->grid()->setCurrentRowIndex(0);
    ui::clearShownMessages();
    mx->runCommand(QStringLiteral("rDrillPZ"));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("请把光标定位到有发生的行."));
    // On a line it asks the voucher target for that voucher.
    DrillRequest voucher;
    registerDrillTarget(drillVoucher(), [&](const DrillRequest& r) { voucher = r; });
    mx->grid()->setCurrentRowIndex(1);
    mx->runCommand(QStringLiteral("rDrillPZ"));
    EXPECT_EQ(voucher.voucher.number, 1);
    EXPECT_EQ(voucher.voucher.month, 1);
    registerDrillTarget(drillVoucher(), {});

    // 部门三栏总账: a row without a month is refused; a month row opens that month's detail.
    BmQuery q;
    q.code = QStringLiteral("8810");
    q.dept = QStringLiteral("01");
    BmWindow* slzz = showBmBook(BmKind::SLZZ, q);
    ASSERT_NE(slzz, nullptr);
    // The window names the year; its print leaves the month empty and names the rest as shown.
    EXPECT_TRUE(slzz->currentPage().head.value(QStringLiteral("Month")).endsWith(QStringLiteral("年")));
    const QMap<QString, QString> printed = slzz->printHead();
    EXPECT_TRUE(printed.contains(QStringLiteral("Month")));
    EXPECT_TRUE(printed.value(QStringLiteral("Month")).isEmpty());
    EXPECT_EQ(printed.value(QStringLiteral("Header")), slzz->currentPage().head.value(QStringLiteral("Header")));
    EXPECT_EQ(printed.value(QStringLiteral("Km")), QStringLiteral("科目：科目8810(8810)"));
    EXPECT_EQ(printed.value(QStringLiteral("Bm")), QStringLiteral("部门：办公室"));
    slzz->grid()->setCurrentRowIndex(0);
    ui::clearShownMessages();
    slzz->runCommand(QStringLiteral("rDrillMXZ"));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("请把光标指向要联查的月份."));
    slzz->grid()->setCurrentRowIndex(3); // 本月合计 of March
    slzz->runCommand(QStringLiteral("rDrillMXZ"));
    BmWindow* slmx = openBmWindow(BmKind::SLMxz);
    ASSERT_NE(slmx, nullptr);
    EXPECT_EQ(slmx->query().m1, 3);
    EXPECT_EQ(slmx->query().m2, 3);
    EXPECT_EQ(slmx->SelBmCode(), QStringLiteral("01"));
    EXPECT_EQ(slmx->currentPage().rows.first().cell(bmDigest), QStringLiteral("期初余额"));
}

// The batch print: the ledgers it takes, its options, and the PDF of a run read back.
TEST(BmWindow, BatchPrintToPdfReadBack)
{
    BmWindowEnv e;
    bool mismatch = false;
    auto pairs = [&](const BmSlPrintCond& c) {
        QStringList out;
        for (const BmSlLedger& l : BmSlPrintLedgers(e.sys, c, mismatch)) out << l.code + QLatin1Char('/') + l.dept;
        return out;
    };
    BmSlPrintCond c;
    EXPECT_EQ(pairs(c), (QStringList{"8810/01", "8810/02", "8811/02", "8820/02"}));
    // From April nothing moves: only an opening prints, on request.
    c.m1 = 4;
    EXPECT_TRUE(pairs(c).isEmpty());
    c.haveQc = true;
    EXPECT_EQ(pairs(c), (QStringList{"8810/01", "8810/02", "8811/02", "8820/02"}));
    // Empty ledgers too: every account with every last-grade department.
    c.allNone = true;
    EXPECT_EQ(pairs(c).size(), BmAccounts(e.sys).size() * 5);
    // Styles: only accounts of the chosen style.
    c = BmSlPrintCond();
    c.styleMode = 3;
    c.style = PageStyle::SlJe;
    EXPECT_TRUE(pairs(c).isEmpty());
    EXPECT_TRUE(mismatch);

    // Pages of four lines: the partial last page is left out unless asked for.
    e.sys.AccInfo().LinesMoney = 4;
    c = BmSlPrintCond();
    c.code = QStringLiteral("8810");
    c.dept = QStringLiteral("01");
    const QVector<BmSlLedger> full = BmSlPrintLedgers(e.sys, c, mismatch);
    ASSERT_EQ(full.size(), 1);
    c.lastPage = false;
    const QVector<BmSlLedger> cut = BmSlPrintLedgers(e.sys, c, mismatch);
    ASSERT_EQ(cut.size(), 1);
    EXPECT_EQ(cut[0].rows.size() % 4, 0);
    EXPECT_LT(cut[0].rows.size(), full[0].rows.size());
    // Paged by year: March's ledger starts on the page holding March, numbered as in the year.
    e.sys.AccInfo().PageByYear = true;
    c.lastPage = true;
    c.m1 = 3;
    const QVector<BmSlLedger> year = BmSlPrintLedgers(e.sys, c, mismatch);
    ASSERT_EQ(year.size(), 1);
    EXPECT_GT(year[0].firstPage, 1);
    EXPECT_LT(year[0].rows.size(), full[0].rows.size());
    e.sys.AccInfo().PageByYear = false;
    e.sys.AccInfo().LinesMoney = 30;

    // The dialog's run to one PDF file.
    frmBmSLMxzPrn d(e.sp);
    d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8810"), Qt::MatchStartsWith));
    d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
    d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(12));
    const QString pdf = e.tmp.filePath(QStringLiteral("bm.pdf"));
    ASSERT_EQ(test::runBatchToPdf(d, pdf), 2);
    ASSERT_EQ(d.lastBooks().size(), 2);
    // The account named as in the other ledger prints: its name and its code; the department
    // by its name.
    test::expectPdfShows(pdf, {QStringLiteral("部门明细账"), QStringLiteral("月份:2026.01-2026.12"), QStringLiteral("科目：科目8810(8810)"),
                               QStringLiteral("部门：办公室"),
                               QStringLiteral("部门：财务部"), QStringLiteral("上年结转"), QStringLiteral("1,150.00"),
                               QStringLiteral("本年累计"), QStringLiteral("80.00"), QStringLiteral("[正式账簿]")});
    EXPECT_FALSE(test::pdfText(pdf).contains(QStringLiteral("部门：01")));
    // The pages of the batch are numbered on from book to book.
    EXPECT_EQ(d.lastBooks()[0].firstPageNo, 1);
    EXPECT_EQ(d.lastBooks()[1].firstPageNo, 1 + d.lastBooks()[0].pageCount);
    EXPECT_TRUE(test::pdfText(pdf).contains(QStringLiteral("第%1页").arg(1 + d.lastBooks()[0].pageCount)));
    // Nothing to print from April on: said so when 打印 is pressed.
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(4));
    ui::clearShownMessages();
    d.cmdCommit->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(e.lastMessage(), QStringLiteral("没有可打印的数据！"));
    d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
    // An unknown department is refused before anything runs.
    d.txtBm->setText(QStringLiteral("没有的部门"));
    ui::clearShownMessages();
    EXPECT_EQ(d.run(BookPdf, pdf), 0);
    EXPECT_EQ(e.lastMessage(), QStringLiteral("输入有误,请重输!"));
}

namespace {

// A continuous form of the department ledger: its page row and the printed columns.
void bmLayout(test::DeptEnv& e, int id, int lines, const QStringList& fields, int width)
{
    e.c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, ctable_name, itable_left, itable_top, itable_line,"
                                " cfield_name, ifieldwidth) VALUES (?, 0, '部门明细账', 120, 150, ?, '9,0', 50)"),
                 {id, lines});
    for (int i = 0; i < fields.size(); ++i)
        e.c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, cfield_name, ifieldwidth) VALUES (?, ?, ?, ?)"),
                     {id, i + 1, fields[i], width});
}

} // namespace

// On continuous paper each ledger goes onto the style's form: the form's columns from its left
// edge, its lines a page with the carry rows, the cells under the form's captions.
TEST(BmWindow, BatchPrintOnTheContinuousForm)
{
    BmWindowEnv e;
    bookPrintEnv().accConn = e.c;
    e.sys.AccInfo().FitPrint = true;
    bmLayout(e, 21, 4, {"月", "日", "凭证号数", "摘要", "借方金额", "贷方金额", "余额方向", "金额余额"}, 100);
    frmBmSLMxzPrn d(e.sp);
    d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8810"), Qt::MatchStartsWith));
    d.txtBm->setText(QStringLiteral("01"));
    d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
    d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(12));
    ui::clearShownMessages();
    ASSERT_EQ(d.run(BookPdf, e.tmp.filePath(QStringLiteral("td.pdf"))), 1);
    for (const auto& m : ui::shownMessages()) ADD_FAILURE() << m.text.toStdString();
    const PrintedBook& b = d.lastBooks().at(0);
    ASSERT_TRUE(b.job->fitMode);
    EXPECT_EQ(b.job->fitRows, 4);
    EXPECT_EQ(b.columnX, QVector<double>({120, 220, 320, 420, 520, 620, 720, 820}));
    // 上年结转, the January line and its two totals, then the carry to the next page.
    ASSERT_GE(b.job->rows.size(), 5);
    EXPECT_EQ(b.job->rows[0], QStringList({"", "", "", "上年结转", "", "", "借", "1,000.00"}));
    EXPECT_EQ(b.job->rows[1], QStringList({"01", "01", "记-0001", "摘要", "200.00", "", "借", "1,200.00"}));
    EXPECT_EQ(b.job->rows[3].value(3), QStringLiteral("过次页"));
    EXPECT_EQ(b.job->rows[4].value(3), QStringLiteral("承前页"));

    // 数量外币式 has no form: said once, printed plain.
    d.optStyle2->setChecked(true);
    d.cboStyle->setCurrentText(QStringLiteral("数量外币式"));
    ui::clearShownMessages();
    ASSERT_EQ(d.run(BookPdf, e.tmp.filePath(QStringLiteral("plain.pdf"))), 1);
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("没有此类套打纸,只能按非套打格式打印！"));
    EXPECT_FALSE(d.lastBooks().at(0).job->fitMode);
}

// The quantity form of a paper kind other than 0: each side's unit price under its own
// caption, the carry rows add up quantities and amounts but never prices.
TEST(BmWindow, QuantityFormCarriesPricesPerSide)
{
    BmWindowEnv e;
    e.code(QStringLiteral("8830"), 1, true, {}, QStringLiteral("件"));
    e.c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode = '8830'"));
    for (int i = 1; i <= 3; ++i) {
        test::Line l;
        l.period = 5;
        l.ino = i;
        l.ccode = QStringLiteral("8830");
        l.cdept = QStringLiteral("01");
        l.md = test::Y(100 * i);
        l.nd_s = 10 * i;
        e.line(l);
        l.inid = 2;
        l.ccode = QStringLiteral("8899");
        l.cdept = QVariant();
        l.md = Money();
        l.nd_s = 0;
        l.mc = test::Y(100 * i);
        e.line(l);
    }
    ASSERT_TRUE(e.post(4));
    ASSERT_TRUE(e.post(5));
    e.sys.AccInfo().FitPrint = true;
    bookPrintEnv().accConn = e.c;
    bookPrintEnv().tdPaperKind = 2;
    bmLayout(e, 23, 4, {"月", "日", "摘要", "借方数量", "借方单价", "借方金额", "余额方向", "数量余额", "金额余额"}, 90);
    frmBmSLMxzPrn d(e.sp);
    d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8830"), Qt::MatchStartsWith));
    d.txtBm->setText(QStringLiteral("01"));
    d.cboStyle->setCurrentText(QStringLiteral("数量金额式"));
    d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(5));
    d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(5));
    ui::clearShownMessages();
    ASSERT_EQ(d.run(BookPdf, e.tmp.filePath(QStringLiteral("sl.pdf"))), 1);
    for (const auto& m : ui::shownMessages()) ADD_FAILURE() << m.text.toStdString();
    const PrintedBook& b = d.lastBooks().at(0);
    ASSERT_TRUE(b.job->fitMode);
    const QVector<QStringList>& rows = b.job->rows;
    ASSERT_GE(rows.size(), 6);
    // No opening: three lines, then the carry of their sums (never of their prices).
    EXPECT_EQ(rows[0].mid(2), QStringList({"摘要", "10.00", "10.00", "100.00", "借", "10.00", "100.00"}));
    EXPECT_EQ(rows[1].mid(2), QStringList({"摘要", "20.00", "10.00", "200.00", "借", "30.00", "300.00"}));
    EXPECT_EQ(rows[3].mid(2), QStringList({"过次页", "60.00", "", "600.00", "借", "60.00", "600.00"}));
    EXPECT_EQ(rows[4].mid(2), QStringList({"承前页", "60.00", "", "600.00", "借", "60.00", "600.00"}));
}

// A ledger whose figures pass ten million prints every digit: nothing is cut to "…".
TEST(BmWindow, TwelveDigitTotalsPrintWhole)
{
    BmWindowEnv e;
    e.deptVoucher(5, 9, QStringLiteral("8811"), QStringLiteral("02"), test::Y(1234567890.12), QStringLiteral("8899"), {});
    ASSERT_TRUE(e.post(4));
    ASSERT_TRUE(e.post(5));
    frmBmSLMxzPrn d(e.sp);
    d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8811"), Qt::MatchStartsWith));
    d.txtBm->setText(QStringLiteral("02"));
    d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
    d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(12));
    const QString pdf = e.tmp.filePath(QStringLiteral("big.pdf"));
    // 300 in March, then the 1,234,567,890.12 of May: balance and year total.
    ASSERT_EQ(test::runBatchToPdf(d, pdf), 1);
    test::expectPdfShows(pdf, {QStringLiteral("1,234,567,890.12"), QStringLiteral("1,234,568,190.12")});
}

namespace {

void bmPickAccount(QComboBox* cbo, const QString& code)
{
    for (int i = 0; i < cbo->count(); ++i)
        if (cbo->itemText(i).section(QLatin1Char(' '), 0, 0) == code) cbo->setCurrentIndex(i);
}

void bmCloseNow(BmKind k)
{
    if (BmWindow* w = openBmWindow(k)) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete openBmWindow(k);
}

} // namespace

// The three detail-ledger dialogs refuse a condition that has nothing in the year, each in its
// own words, and open no window; unposted lines count only with 包含未记账凭证.
TEST(BmWindow, DetailDialogsRefuseAConditionWithoutEntries)
{
    BmWindowEnv e;
    e.code(QStringLiteral("8812"), 1, true);
    e.c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode = '8812'"));
    e.deptVoucher(4, 2, QStringLiteral("8811"), QStringLiteral("03"), test::Y(40), QStringLiteral("8899"), {}); // unposted
    struct Case {
        BmKind kind;
        const char* code;
        const char* dept;
        bool include;
        const char* message; // "" opens the book
        int icon;
    };
    for (const Case& k : {Case{BmKind::KmMXZ, "8812", "", true, "没有数据!请重选科目.", ui::vbInformation},
                          Case{BmKind::KmMXZ, "8811", "", false, "", 0},
                          Case{BmKind::Mxz, "", "04", true, "没有数据!请重输部门编码.", ui::vbNoIcon},
                          Case{BmKind::Mxz, "", "03", false, "没有数据!请重输部门编码.", ui::vbNoIcon},
                          Case{BmKind::Mxz, "", "03", true, "", 0},
                          Case{BmKind::SLMxz, "8811", "01", true, "没有数据!请重输科目或部门.", ui::vbNoIcon},
                          Case{BmKind::SLMxz, "8820", "01", false, "没有数据!请重输科目或部门.", ui::vbNoIcon},
                          Case{BmKind::SLMxz, "8811", "02", false, "", 0}}) {
        SCOPED_TRACE(bmCondName(k.kind).toStdString() + " " + k.code + "/" + k.dept);
        BmCondDialog d(k.kind, e.sp);
        if (d.cboKM) bmPickAccount(d.cboKM, QLatin1String(k.code));
        if (d.txtBm) d.txtBm->setText(QLatin1String(k.dept));
        d.chkInclude->setChecked(k.include);
        d.cboMonth1->setCurrentIndex(d.cboMonth1->findData(1));
        d.cboMonth2->setCurrentIndex(d.cboMonth2->findData(12));
        ui::clearShownMessages();
        d.cmdOK_Click();
        if (*k.message) {
            EXPECT_EQ(e.lastMessage(), QString::fromUtf8(k.message));
            ASSERT_FALSE(ui::shownMessages().isEmpty());
            EXPECT_EQ(ui::shownMessages().last().style & 0x70, k.icon);
            EXPECT_EQ(openBmWindow(k.kind), nullptr);
        } else {
            EXPECT_TRUE(ui::shownMessages().isEmpty()) << e.lastMessage().toStdString();
            ASSERT_NE(openBmWindow(k.kind), nullptr);
            EXPECT_FALSE(openBmWindow(k.kind)->currentPage().rows.isEmpty());
            bmCloseNow(k.kind);
        }
    }
}

// 部门明细账 and 部门三栏明细账 offer a parent department and show it with its sub-departments'
// lines (not the first department of the list).
TEST(BmWindow, ParentDepartmentOpensWithItsSubDepartments)
{
    BmWindowEnv e;
    e.dept(QStringLiteral("06"), QStringLiteral("生产车间"), 1, false);
    e.dept(QStringLiteral("0601"), QStringLiteral("一车间"), 2, true);
    e.dept(QStringLiteral("0602"), QStringLiteral("二车间"), 2, true);
    e.deptVoucher(6, 1, QStringLiteral("8810"), QStringLiteral("0601"), test::Y(70), QStringLiteral("8899"), {});
    e.deptVoucher(6, 2, QStringLiteral("8810"), QStringLiteral("0602"), test::Y(30), QStringLiteral("8899"), {});
    ASSERT_TRUE(e.post(6));
    BmCondDialog d(BmKind::Mxz, e.sp);
    d.txtBm->setText(QStringLiteral("生产车间"));
    d.cboMonth1->setCurrentIndex(d.cboMonth1->findData(1));
    d.cboMonth2->setCurrentIndex(d.cboMonth2->findData(12));
    d.cmdOK_Click();
    BmWindow* w = openBmWindow(BmKind::Mxz);
    ASSERT_NE(w, nullptr) << e.lastMessage().toStdString();
    EXPECT_EQ(w->SelBmCode(), QStringLiteral("06"));
    QStringList debits;
    for (const BookRow& r : w->currentPage().rows)
        if (r.kind == BookRowKind::Line) debits << r.cell(bmDebitAmt);
    EXPECT_EQ(debits, (QStringList{QStringLiteral("70.00"), QStringLiteral("30.00")}));
    EXPECT_EQ(w->currentPage().rows.last().cell(bmBalAmt), QStringLiteral("100.00"));
    w->resize(1200, 600);
    test::shootWindow(w, "bmparent.png", "GL_SHOT_DEPT");

    BmCondDialog s(BmKind::SLMxz, e.sp);
    bmPickAccount(s.cboKM, QStringLiteral("8810"));
    s.txtBm->setText(QStringLiteral("06"));
    s.cboMonth1->setCurrentIndex(s.cboMonth1->findData(1));
    s.cboMonth2->setCurrentIndex(s.cboMonth2->findData(12));
    s.cmdOK_Click();
    BmWindow* sl = openBmWindow(BmKind::SLMxz);
    ASSERT_NE(sl, nullptr) << e.lastMessage().toStdString();
    EXPECT_EQ(sl->RefGridBm->currentText(), QStringLiteral("06 生产车间"));
    EXPECT_EQ(sl->currentPage().rows.last().cell(bmBalAmt), QStringLiteral("100.00"));
}

// 部门科目明细账 compares its department range without regard to letter case; 部门科目总账 by
// character code.
TEST(BmWindow, RangeDialogsCompareDepartmentCodesAsTheirBooksDo)
{
    BmWindowEnv e;
    e.dept(QStringLiteral("a"), QStringLiteral("甲部"), 1, true);
    e.dept(QStringLiteral("B"), QStringLiteral("乙部"), 1, true);
    e.deptVoucher(2, 1, QStringLiteral("8810"), QStringLiteral("a"), test::Y(10), QStringLiteral("8899"), {});
    e.deptVoucher(2, 2, QStringLiteral("8810"), QStringLiteral("B"), test::Y(20), QStringLiteral("8899"), {});
    ASSERT_TRUE(e.post(2));
    const struct {
        BmKind kind;
        const char *from, *to;
        bool accepted;
    } cases[] = {{BmKind::KmMXZ, "a", "B", true}, {BmKind::KmMXZ, "B", "a", false}, {BmKind::KmZZ, "a", "B", false}, {BmKind::KmZZ, "B", "a", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(bmCondName(k.kind).toStdString() + " " + k.from + ".." + k.to);
        BmCondDialog d(k.kind, e.sp);
        bmPickAccount(d.cboKM, QStringLiteral("8810"));
        d.txtBm1->setText(QLatin1String(k.from));
        d.txtBm2->setText(QLatin1String(k.to));
        BmQuery q;
        ui::clearShownMessages();
        EXPECT_EQ(d.check(q), k.accepted);
        EXPECT_EQ(e.lastMessage(), k.accepted ? QString() : QStringLiteral("部门2编码不应小于部门1编码,请重输!"));
    }
    BmCondDialog d(BmKind::KmMXZ, e.sp);
    bmPickAccount(d.cboKM, QStringLiteral("8810"));
    d.txtBm1->setText(QStringLiteral("a"));
    d.txtBm2->setText(QStringLiteral("B"));
    d.cboMonth1->setCurrentIndex(d.cboMonth1->findData(1));
    d.cboMonth2->setCurrentIndex(d.cboMonth2->findData(12));
    d.cmdOK_Click();
    BmWindow* w = openBmWindow(BmKind::KmMXZ);
    ASSERT_NE(w, nullptr);
    QStringList depts;
    for (const BookRow& r : w->currentPage().rows)
        if (r.kind == BookRowKind::Line) depts << r.cell(bmDept);
    EXPECT_EQ(depts, (QStringList{QStringLiteral("B"), QStringLiteral("a")}));
}

// Saved conditions: the root disables 保存 and 删除; 保存 on a selected condition saves a new
// one beside it in 部门科目明细账 and replaces it in the other dialogs.
TEST(BmWindow, SavedConditionsSaveAsEachDialogDoes)
{
    BmWindowEnv e;
    for (BmKind kind : {BmKind::KmMXZ, BmKind::SLMxz}) {
        SCOPED_TRACE(bmCondName(kind).toStdString());
        int n = 0;
        BmCondDialog::setNameAsker([&n](QWidget*) { return QStringLiteral("条件%1").arg(++n); });
        BmCondDialog d(kind, e.sp);
        QTreeWidgetItem* root = d.TreeView1->topLevelItem(0);
        EXPECT_FALSE(d.Command1[1]->isEnabled());
        EXPECT_FALSE(d.Command1[2]->isEnabled());
        d.chkInclude->setChecked(true);
        d.Command1[0]->click();
        root = d.TreeView1->topLevelItem(0);
        ASSERT_EQ(root->childCount(), 1);
        d.TreeView1->setCurrentItem(root->child(0));
        d.nodeClicked(root->child(0));
        ASSERT_TRUE(d.Command1[1]->isEnabled());
        EXPECT_TRUE(d.Command1[2]->isEnabled());
        d.chkInclude->setChecked(false);
        d.Command1[1]->click();
        root = d.TreeView1->topLevelItem(0);
        const bool beside = kind == BmKind::KmMXZ;
        ASSERT_EQ(root->childCount(), beside ? 2 : 1);
        // 条件1 keeps its box beside the new one, or was replaced.
        BmCondDialog again(kind, e.sp);
        QTreeWidgetItem* first = again.TreeView1->topLevelItem(0)->child(0);
        ASSERT_EQ(first->text(0), QStringLiteral("条件1"));
        again.chkInclude->setChecked(!beside);
        again.nodeClicked(first);
        EXPECT_EQ(again.chkInclude->isChecked(), beside);
        // Back on the root both buttons are off again.
        again.TreeView1->setCurrentItem(again.TreeView1->topLevelItem(0));
        again.nodeClicked(again.TreeView1->topLevelItem(0));
        EXPECT_FALSE(again.Command1[1]->isEnabled());
        EXPECT_FALSE(again.Command1[2]->isEnabled());
        BmCondDialog::setNameAsker({});
    }
}

// 部门科目总账 and 部门总账 open with the cumulative columns as the saved output layout of the book
// and style has them; the layout a window leaves is kept for the next opening.
TEST(BmWindow, GeneralLedgersKeepTheirOutputLayout)
{
    BmWindowEnv e;
    for (BmKind kind : {BmKind::KmZZ, BmKind::BmZZ}) {
        SCOPED_TRACE(bmCondName(kind).toStdString());
        const QString fid = bmFunctionId(kind);
        const int first = kind == BmKind::KmZZ ? 12 : 13;
        BmQuery q;
        q.code = QStringLiteral("8810");
        q.dept = QStringLiteral("01");
        auto cumulativeWidth = [&](BmWindow* w) {
            int sum = 0;
            for (int c = first; c < first + 6; ++c) sum += w->grid()->colWidthTwips(c);
            return sum;
        };
        // No layout: hidden.
        BmWindow* w = showBmBook(kind, q);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->cumulativeShown());
        EXPECT_EQ(cumulativeWidth(w), 0);
        // A layout written for the style with one cumulative field: shown at the next opening.
        bmCloseNow(kind);
        e.c->Execute(QStringLiteral("INSERT INTO GL_myoutput (cauth, csqrmode, cFieldNum, ilength) VALUES (?, '0', ?, 900)"),
                     {fid, QString::number(first + 2)});
        w = showBmBook(kind, q);
        EXPECT_TRUE(w->cumulativeShown());
        EXPECT_GT(cumulativeWidth(w), 0);
        // Hidden by 累计 and closed: the kept layout has no cumulative field, the next opening hides them.
        w->runCommand(QStringLiteral("rView2"));
        EXPECT_FALSE(w->cumulativeShown());
        bmCloseNow(kind);
        EXPECT_FALSE(deptproj::HasMyOutput(e.sys, fid, QStringLiteral("金额式"), first, first + 5));
        EXPECT_TRUE(deptproj::HasMyOutput(e.sys, fid, QStringLiteral("金额式"), 0, first - 1)); // the other columns kept with their widths
        w = showBmBook(kind, q);
        EXPECT_FALSE(w->cumulativeShown());
        // Shown and closed: kept, shown again.
        w->runCommand(QStringLiteral("rView2"));
        bmCloseNow(kind);
        w = showBmBook(kind, q);
        EXPECT_TRUE(w->cumulativeShown());
        EXPECT_GT(cumulativeWidth(w), 0);
        bmCloseNow(kind);
    }
}

// A parent department (03 over 0301 and 0302) of account 8811 in 部门三栏总账, 部门总账 and the batch print of
// 部门三栏明细账: each shows 03 and takes the lines of both sub-departments; every figure equals
// the sums taken straight from the voucher lines (closing = opening + debits - credits).
TEST(BmWindow, ParentDepartmentInTheGeneralLedgersAndThePrint)
{
    BmWindowEnv e;
    e.dept(QStringLiteral("03"), QStringLiteral("市场部"), 1, false);
    e.dept(QStringLiteral("0301"), QStringLiteral("市场一部"), 2, true);
    e.dept(QStringLiteral("0302"), QStringLiteral("市场二部"), 2, true);
    // The opening of 8811 in 0301: debit 400, carried in every month.
    const Money open = test::Y(400);
    for (int p = 1; p <= 12; ++p)
        e.c->Execute(QStringLiteral("INSERT INTO GL_accass (ccode, cdept_id, iperiod, cbegind_c, mb, md, mc, cendd_c, me, mb_f, md_f, mc_f,"
                                    " me_f, nb_s, nd_s, nc_s, ne_s) VALUES ('8811', '0301', ?, '借', ?, 0, 0, '借', ?, 0, 0, 0, 0, 0, 0, 0, 0)"),
                     {p, open.toDb(), open.toDb()});
    int no = 10;
    const struct {
        int month;
        const char* dept;
        qint64 debit, credit;
    } moves[] = {{2, "0301", 120, 0}, {2, "0302", 75, 0}, {5, "0302", 0, 60}, {5, "0301", 33, 0}, {9, "0301", 0, 500}, {9, "01", 999, 0}};
    for (const auto& m : moves) {
        if (m.debit)
            e.deptVoucher(m.month, ++no, QStringLiteral("8811"), QLatin1String(m.dept), test::Y(m.debit), QStringLiteral("8899"), {});
        else
            e.deptVoucher(m.month, ++no, QStringLiteral("8899"), {}, test::Y(m.credit), QStringLiteral("8811"), QLatin1String(m.dept));
    }
    for (int m : {2, 5, 9}) ASSERT_TRUE(e.post(m));
    // Sums of the voucher lines of 0301 and 0302: month m alone, or months 1 to m.
    auto lines = [&](int m, bool upTo) {
        DbRecordset rs = e.c->OpenRecordset(
            QStringLiteral("SELECT SUM(md) AS d, SUM(mc) AS c FROM GL_accvouch WHERE ccode = '8811' AND cdept_id IN ('0301', '0302')"
                           " AND ibook = 1 AND iperiod %1 ?")
                .arg(upTo ? QStringLiteral("<=") : QStringLiteral("=")),
            {m});
        return std::make_pair(rs.money(QStringLiteral("d")), rs.money(QStringLiteral("c")));
    };
    auto signedBal = [](const QString& dir, const QString& amt) {
        const Money v = amt.isEmpty() ? Money() : Money::parse(QString(amt).remove(QLatin1Char(',')));
        return dir == QStringLiteral("贷") ? -v : v;
    };
    auto amount = [](const QString& cell) { return cell.isEmpty() ? Money() : Money::parse(QString(cell).remove(QLatin1Char(','))); };
    const auto [yearD, yearC] = lines(12, true);
    ASSERT_EQ(yearD, test::Y(228));

    // 部门三栏总账: the box shows 03; opening, then each month's and the year's figures.
    BmCondDialog s(BmKind::SLZZ, e.sp);
    bmPickAccount(s.cboKM, QStringLiteral("8811"));
    s.txtBm->setText(QStringLiteral("03"));
    ui::clearShownMessages();
    s.cmdOK_Click();
    BmWindow* sl = openBmWindow(BmKind::SLZZ);
    ASSERT_NE(sl, nullptr) << e.lastMessage().toStdString();
    EXPECT_EQ(sl->RefGridBm->currentText(), QStringLiteral("03 市场部"));
    EXPECT_EQ(sl->SelBmCode(), QStringLiteral("03"));
    const QVector<BookRow>& rows = sl->currentPage().rows;
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first().cell(ledger::colDigest), QStringLiteral("上年结转"));
    EXPECT_EQ(signedBal(rows.first().cell(ledger::colDir), rows.first().cell(ledger::colBalAmt)), open);
    QList<int> months;
    for (const BookRow& r : rows) {
        if (r.kind != BookRowKind::MonthTotal && r.kind != BookRowKind::YearTotal) continue;
        const int m = r.cell(ledger::colPeriod).toInt();
        const auto [d, c] = lines(m, r.kind == BookRowKind::YearTotal);
        SCOPED_TRACE(m);
        if (r.kind == BookRowKind::MonthTotal) months << m;
        EXPECT_EQ(amount(r.cell(ledger::colDebitAmt)), d);
        EXPECT_EQ(amount(r.cell(ledger::colCreditAmt)), c);
        const auto [cd, cc] = lines(m, true);
        EXPECT_EQ(signedBal(r.cell(ledger::colDir), r.cell(ledger::colBalAmt)), open + cd - cc);
    }
    EXPECT_EQ(months, (QList<int>{2, 5, 9}));
    sl->resize(1200, 500);
    test::shootWindow(sl, "bmslzz_parent.png", "GL_SHOT_DEPT");

    // 部门总账 of 03: opened (not refused), the row of 8810 over the year.
    BmCondDialog b(BmKind::BmZZ, e.sp);
    b.txtBm->setText(QStringLiteral("03"));
    b.cboMonth1->setCurrentIndex(b.cboMonth1->findData(1));
    b.cboMonth2->setCurrentIndex(b.cboMonth2->findData(12));
    ui::clearShownMessages();
    b.cmdOK_Click();
    BmWindow* bz = openBmWindow(BmKind::BmZZ);
    ASSERT_NE(bz, nullptr) << e.lastMessage().toStdString();
    EXPECT_EQ(bz->SelBmCode(), QStringLiteral("03"));
    EXPECT_EQ(bz->pageCombo()->currentText(), QStringLiteral("03 市场部"));
    const BookLayout l = bz->source()->layout(bz->pageStyle());
    const BookRow* row = nullptr;
    for (const BookRow& r : bz->currentPage().rows)
        if (r.cell(0) == QStringLiteral("8811")) row = &r;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(amount(row->cell(l.indexOf(QStringLiteral("mb")))), open);
    EXPECT_EQ(amount(row->cell(l.indexOf(QStringLiteral("md")))), yearD);
    EXPECT_EQ(amount(row->cell(l.indexOf(QStringLiteral("mc")))), yearC);
    EXPECT_EQ(signedBal(row->cell(l.indexOf(QStringLiteral("edir"))), row->cell(l.indexOf(QStringLiteral("me")))), open + yearD - yearC);

    // 部门三栏明细账打印 of 03: one ledger under 03, closing where the lines do.
    BmSlPrintCond c;
    c.code = QStringLiteral("8811");
    c.dept = QStringLiteral("03");
    bool mismatch = false;
    const QVector<BmSlLedger> ledgers = BmSlPrintLedgers(e.sys, c, mismatch);
    ASSERT_EQ(ledgers.size(), 1);
    EXPECT_EQ(ledgers[0].dept, QStringLiteral("03"));
    Money debits;
    for (const BookRow& r : ledgers[0].rows)
        if (r.kind == BookRowKind::Line) debits += amount(r.cell(bmDebitAmt));
    EXPECT_EQ(debits, yearD);
    const BookRow* last = nullptr;
    for (const BookRow& r : ledgers[0].rows)
        if (r.kind == BookRowKind::YearTotal) last = &r;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(amount(last->cell(bmCreditAmt)), yearC);
    EXPECT_EQ(signedBal(last->cell(bmDir), last->cell(bmBalAmt)), open + yearD - yearC);
    frmBmSLMxzPrn d(e.sp);
    bmPickAccount(d.cboKM, QStringLiteral("8811"));
    d.txtBm->setText(QStringLiteral("03"));
    d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
    d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(12));
    const QString pdf = e.tmp.filePath(QStringLiteral("bm03.pdf"));
    ASSERT_EQ(test::runBatchToPdf(d, pdf), 1);
    test::expectPdfShows(pdf, {QStringLiteral("部门：市场部"), QStringLiteral("上年结转")});
}

// Every department window has its commands on the toolbar and in the right-click menu:
// 还原 everywhere, 摘要 in the detail ledgers, 锁定 in 部门三栏明细账, 转换 where names switch.
TEST(BmWindow, EachWindowHasItsCommands)
{
    BmWindowEnv e;
    const struct {
        BmKind kind;
        QStringList tools; // besides 设置 打印 预览 输出 查询 帮助 退出
        QStringList menu;
    } cases[] = {
        {BmKind::KmZZ, {"定位", "还原", "明细", "累计"}, {"-", "查询", "定位", "-", "还原", "-", "联查明细账", "查累计发生", "-"}},
        {BmKind::BmZZ, {"定位", "转换", "还原", "明细", "累计"}, {"-", "查询", "定位", "-", "科目名称切换", "还原", "-", "联查明细账", "查累计发生", "-"}},
        {BmKind::SLZZ, {"还原", "明细"}, {"-", "查询", "-", "还原", "-", "联查明细账", "-"}},
        {BmKind::KmMXZ, {"定位", "还原", "总账", "凭证", "摘要"}, {"-", "查询", "定位", "-", "还原", "-", "联查总账", "联查凭证", "-"}},
        {BmKind::Mxz, {"定位", "转换", "还原", "总账", "凭证", "摘要"}, {"-", "查询", "定位", "-", "科目名称切换", "还原", "-", "联查总账", "联查凭证", "-"}},
        {BmKind::SLMxz, {"锁定", "还原", "总账", "凭证", "摘要"}, {"-", "查询", "-", "锁定摘要", "还原", "-", "联查总账", "联查凭证", "-"}},
    };
    const QStringList frame = {"设置", "打印", "预览", "输出", "查询", "帮助", "退出"};
    for (const auto& k : cases) {
        SCOPED_TRACE(bmCondName(k.kind).toStdString());
        BmQuery q;
        q.code = QStringLiteral("8810");
        q.dept = QStringLiteral("01");
        BmWindow* w = showBmBook(k.kind, q);
        ASSERT_NE(w, nullptr);
        test::expectCommands(w, k.tools, frame, k.menu);
        bmCloseNow(k.kind);
    }
}

// 还原 gives the default widths back, the kept ones ignored; 锁定 holds the columns up to the
// digest (10) and a style change keeps it; 摘要 changes the digests the ledger shows.
TEST(BmWindow, RestoreLockAndDigestOptions)
{
    BmWindowEnv e;
    BmQuery q;
    q.code = QStringLiteral("8810");
    q.dept = QStringLiteral("01");
    // 部门总账: 还原 lays the defaults (names of the login's language); a width set is kept for
    // the next opening, 还原 brings the default back and the English names (转换) stay shown.
    BmWindow* w = showBmBook(BmKind::BmZZ, q);
    ASSERT_NE(w, nullptr);
    w->runCommand(QStringLiteral("rRestore"));
    const int debit = w->source()->layout(w->pageStyle()).indexOf(QStringLiteral("md"));
    const int defName = w->grid()->colWidthTwips(1), defDebit = w->grid()->colWidthTwips(debit);
    EXPECT_GT(defName, 0);
    EXPECT_TRUE(w->grid()->isColumnHidden(2));
    w->grid()->setColWidthTwips(debit, defDebit + 900);
    bmCloseNow(BmKind::BmZZ);
    w = showBmBook(BmKind::BmZZ, q);
    EXPECT_EQ(w->grid()->colWidthTwips(debit), defDebit + 900);
    w->rCode();
    ASSERT_TRUE(w->grid()->isColumnHidden(1));
    EXPECT_TRUE(w->toolBar()->findChild<QAction*>(QStringLiteral("tbCode"))->isChecked());
    w->runCommand(QStringLiteral("rRestore"));
    EXPECT_EQ(w->grid()->colWidthTwips(debit), defDebit);
    EXPECT_TRUE(w->grid()->isColumnHidden(1));
    EXPECT_EQ(w->grid()->colWidthTwips(2), defName);
    // A style change keeps them; the next opening shows the Chinese names again.
    w->setPageStyle(PageStyle::SlJe);
    EXPECT_TRUE(w->grid()->isColumnHidden(1));
    EXPECT_FALSE(w->grid()->isColumnHidden(2));
    bmCloseNow(BmKind::BmZZ);
    w = showBmBook(BmKind::BmZZ, q);
    EXPECT_FALSE(w->grid()->isColumnHidden(1));
    EXPECT_TRUE(w->grid()->isColumnHidden(2));
    bmCloseNow(BmKind::BmZZ);

    // 部门三栏明细账: 锁定 and 还原.
    e.c->Execute(QStringLiteral("DELETE FROM GL_DigestDisp WHERE cAccbook = '部门三栏式明细账' AND cDigest = '部门'"));
    e.c->Execute(QStringLiteral("INSERT INTO GL_DigestDisp (cAccbook, cDigest, bDisplay) VALUES ('部门三栏式明细账', '部门', 1)"));
    BmWindow* s = showBmBook(BmKind::SLMxz, q);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->grid()->bookLayout().fixedCols, 4);
    s->runCommand(QStringLiteral("rLock"));
    EXPECT_TRUE(s->digestLocked());
    EXPECT_EQ(s->grid()->bookLayout().fixedCols, 10);
    EXPECT_TRUE(s->toolBar()->findChild<QAction*>(QStringLiteral("tbLock"))->isChecked());
    s->setPageStyle(PageStyle::SlJe);
    EXPECT_EQ(s->grid()->bookLayout().fixedCols, 10);
    const int defDigest = s->grid()->colWidthTwips(bmDigest);
    s->grid()->setColWidthTwips(bmDigest, defDigest + 600);
    s->runCommand(QStringLiteral("rRestore"));
    EXPECT_EQ(s->grid()->colWidthTwips(bmDigest), defDigest);
    EXPECT_EQ(s->grid()->bookLayout().fixedCols, 10);
    s->runCommand(QStringLiteral("rLock"));
    EXPECT_EQ(s->grid()->bookLayout().fixedCols, 4);

    // 摘要: the department tail is taken off the digests.
    auto digests = [&] {
        QStringList out;
        for (const BookRow& r : s->currentPage().rows)
            if (r.kind == BookRowKind::Line) out << r.cell(bmDigest);
        return out.join(QLatin1Char('|'));
    };
    ASSERT_TRUE(digests().contains(QStringLiteral("办公室"))) << digests().toStdString();
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<frmDigestOpt*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        d->chkDept->setChecked(false);
        d->cmdOK->click();
    });
    s->runCommand(QStringLiteral("rDigestOpt"));
    EXPECT_TRUE(seen);
    EXPECT_FALSE(digests().contains(QStringLiteral("办公室"))) << digests().toStdString();
}

// The toolbars in each window's own order, with their tips and pictures; no 退出 in the
// right-click menus.
TEST(BmWindow, ToolbarsInTheirOrderWithTipsAndPictures)
{
    BmWindowEnv e;
    const QMap<QString, QString> tips{{"设置", "打印设置"},      {"预览", "打印预览"},       {"输出", "数据输出"},
                                      {"摘要", "摘要选择"},      {"转换", "中英文科目转换"}, {"锁定", "锁定摘要列"},
                                      {"还原", "还原默认列宽"},  {"明细", "联查明细帐"},     {"凭证", "联查凭证"},
                                      {"总账", "联查总账"}};
    const struct {
        BmKind kind;
        const char* row;
    } cases[] = {
        {BmKind::KmZZ, "设置 打印 预览 输出 | 查询 定位 | 还原 | 明细 | 累计 | 帮助 退出"},
        {BmKind::BmZZ, "设置 打印 预览 输出 | 查询 定位 | 转换 还原 | 明细 | 累计 | 帮助 退出"},
        {BmKind::SLZZ, "设置 打印 预览 输出 | 查询 | 还原 | 明细 | 帮助 退出"},
        {BmKind::KmMXZ, "设置 打印 预览 输出 | 查询 定位 摘要 | 还原 | 凭证 总账 | 帮助 退出"},
        {BmKind::Mxz, "设置 打印 预览 输出 | 查询 定位 摘要 | 转换 还原 | 凭证 总账 | 帮助 退出"},
        {BmKind::SLMxz, "设置 打印 预览 输出 | 查询 摘要 | 锁定 还原 | 凭证 总账 | 帮助 退出"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(bmCondName(k.kind).toStdString());
        BmQuery q;
        q.code = QStringLiteral("8810");
        q.dept = QStringLiteral("01");
        BmWindow* w = showBmBook(k.kind, q);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(test::toolRow(w), QString::fromUtf8(k.row));
        QMap<QString, QString> t = tips;
        if (k.kind == BmKind::KmZZ) t.insert(QStringLiteral("累计"), QStringLiteral("累计发生额"));
        test::expectToolTipsAndPictures(w, t);
        {
            std::unique_ptr<QMenu> m(buildRightMenu(w, w->menuKeywords()));
            for (QAction* a : m->actions()) EXPECT_NE(a->text(), QStringLiteral("退出"));
        }
        bmCloseNow(k.kind);
    }
}

// A right click on the title, the page box's label, the information line or the stop button
// opens the same menu as one on the grid, in every department window.
TEST(BmWindow, RightClickOnTheStripsOpensTheWindowsMenu)
{
    BmWindowEnv e;
    BmQuery q;
    q.code = QStringLiteral("8810");
    q.dept = QStringLiteral("01");
    for (BmKind k : {BmKind::KmZZ, BmKind::BmZZ, BmKind::SLZZ, BmKind::KmMXZ, BmKind::Mxz, BmKind::SLMxz}) {
        SCOPED_TRACE(bmCondName(k).toStdString());
        BmWindow* w = showBmBook(k, q);
        ASSERT_NE(w, nullptr);
        test::expectMenuOverStrips(w, {"KvgridSP1", "lblHead", "lblKm", "lblPageInfo", "cmdStop"});
        bmCloseNow(k);
    }
}

// 转换 in 部门总账 and 部门明细账 shows each account's English name on its rows, and each page
// style keeps the width the user gives it.
TEST(BmWindow, EnglishAccountNamesFillTheirColumnAndKeepTheirWidths)
{
    BmWindowEnv e;
    e.c->Execute(QStringLiteral("UPDATE code SET ccode_engl = 'Office expenses' WHERE ccode = '8810'"));
    BmQuery q;
    q.dept = QStringLiteral("01");
    for (BmKind k : {BmKind::BmZZ, BmKind::Mxz}) {
        SCOPED_TRACE(bmCondName(k).toStdString());
        BmWindow* w = showBmBook(k, q);
        ASSERT_NE(w, nullptr);
        w->runCommand(QStringLiteral("rCode"));
        BookGrid* g = w->grid();
        const int code = g->bookLayout().indexOf(QStringLiteral("ccode")), cn = g->bookLayout().indexOf(QStringLiteral("ccode_name")),
                  en = g->bookLayout().indexOf(QStringLiteral("ccode_engl"));
        ASSERT_TRUE(code >= 0 && cn >= 0 && en >= 0);
        EXPECT_TRUE(g->isColumnHidden(cn));
        EXPECT_FALSE(g->isColumnHidden(en));
        int rows = 0;
        for (int r = 0; r < g->Rows(); ++r) {
            if (g->TextMatrix(r, code) != QStringLiteral("8810")) continue;
            EXPECT_EQ(g->TextMatrix(r, en), QStringLiteral("Office expenses")) << r;
            ++rows;
        }
        // 部门明细账: the opening and the two posted lines.
        EXPECT_GE(rows, k == BmKind::Mxz ? 3 : 1);
        // Each page style keeps the widths the user set in it, the English names' too: away
        // to another style and back, each comes back as it was (widths on whole pixels, 15
        // twips each, none of them a default).
        g->setColWidthTwips(en, 2250);
        w->setPageStyle(PageStyle::SlJe);
        ASSERT_FALSE(g->isColumnHidden(en));
        g->setColWidthTwips(en, 1950);
        w->setPageStyle(PageStyle::Je);
        EXPECT_EQ(g->colWidthTwips(en), 2250);
        EXPECT_TRUE(g->isColumnHidden(cn));
        w->setPageStyle(PageStyle::SlJe);
        EXPECT_EQ(g->colWidthTwips(en), 1950);
        // The Chinese names shown again take the width the English ones had.
        w->runCommand(QStringLiteral("rCode"));
        EXPECT_EQ(g->colWidthTwips(cn), 1950);
        EXPECT_TRUE(g->isColumnHidden(en));
        bmCloseNow(k);
    }
}

// 部门总账's total row: an empty code, "合  计" under the name and "Sum" under the English
// name, which 转换 shows.
TEST(BmWindow, DepartmentLedgerTotalRow)
{
    BmWindowEnv e;
    BmQuery q;
    q.dept = QStringLiteral("01");
    BmWindow* w = showBmBook(BmKind::BmZZ, q);
    ASSERT_NE(w, nullptr);
    const QVector<BookRow>& rows = w->currentPage().rows;
    ASSERT_GE(rows.size(), 2);
    EXPECT_FALSE(rows.first().cell(0).isEmpty());
    const BookRow& total = rows.last();
    EXPECT_EQ(total.kind, BookRowKind::Total);
    EXPECT_EQ(total.cell(0), QString());
    EXPECT_EQ(total.cell(1), QStringLiteral("合  计"));
    EXPECT_EQ(total.cell(2), QStringLiteral("Sum"));
    w->rCode();
    EXPECT_EQ(w->grid()->TextMatrix(w->grid()->Rows() - 1, 2), QStringLiteral("Sum"));
    EXPECT_FALSE(w->grid()->isColumnHidden(2));
}

// A window a drill opened shows its condition dialog on 查询 and F3, set to the window's
// condition; 确定 there queries the window again.
TEST(BmWindow, DrilledWindowsShowTheirConditionDialog)
{
    BmWindowEnv e;
    BmQuery q;
    q.code = QStringLiteral("8810");
    q.m1 = 1;
    q.m2 = 3;
    BmWindow* km = showBmBook(BmKind::KmZZ, q);
    ASSERT_NE(km, nullptr);
    km->rDrillMXZ();
    BmWindow* mx = openBmWindow(BmKind::KmMXZ);
    ASSERT_NE(mx, nullptr);
    EXPECT_TRUE(test::f3ShowsDialog<BmCondDialog>(mx, [](BmCondDialog* d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("frmBmKmMXZCon"));
        EXPECT_EQ(d->cboKM->currentText().section(QLatin1Char(' '), 0, 0), QStringLiteral("8810"));
        EXPECT_EQ(d->cboMonth1->currentData().toInt(), 1);
        EXPECT_EQ(d->cboMonth2->currentData().toInt(), 3);
        d->cboMonth2->setCurrentIndex(d->cboMonth2->findData(4));
        d->chkInclude->setChecked(true);
        d->cmdOK_Click();
    }));
    EXPECT_EQ(mx->query().m2, 4);
    EXPECT_TRUE(mx->query().include);
    EXPECT_EQ(mx->currentPage().rows.last().cell(bmBalAmt), QStringLiteral("1,240.00"));
    // 查询 again shows the same dialog with what was last asked.
    bool again = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<BmCondDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        again = d->cboMonth2->currentData().toInt() == 4 && d->chkInclude->isChecked();
        d->reject();
    });
    mx->runCommand(QStringLiteral("rSearch"));
    EXPECT_TRUE(again);
    EXPECT_NE(openBmWindow(BmKind::KmMXZ), nullptr); // a cancel leaves the window open

    // 部门总账 to 部门明细账: the department; 部门三栏总账 to 部门三栏明细账: the account, the
    // department and the month of the row.
    q.dept = QStringLiteral("02");
    BmWindow* bm = showBmBook(BmKind::BmZZ, q);
    ASSERT_NE(bm, nullptr);
    bm->rDrillMXZ();
    BmWindow* bmx = openBmWindow(BmKind::Mxz);
    ASSERT_NE(bmx, nullptr);
    EXPECT_TRUE(test::f3ShowsDialog<BmCondDialog>(bmx, [](BmCondDialog* d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("frmBmMxzCon"));
        EXPECT_EQ(d->txtBm->text(), QStringLiteral("02 财务部"));
    }));
    q.dept = QStringLiteral("01");
    BmWindow* slzz = showBmBook(BmKind::SLZZ, q);
    ASSERT_NE(slzz, nullptr);
    slzz->grid()->setCurrentRowIndex(3); // 本月合计 of March
    slzz->rDrillMXZ();
    BmWindow* slmx = openBmWindow(BmKind::SLMxz);
    ASSERT_NE(slmx, nullptr);
    EXPECT_TRUE(test::f3ShowsDialog<BmCondDialog>(slmx, [](BmCondDialog* d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("frmBmSLMxzCon"));
        EXPECT_EQ(d->cboKM->currentText().section(QLatin1Char(' '), 0, 0), QStringLiteral("8810"));
        EXPECT_EQ(d->txtBm->text(), QStringLiteral("01 办公室"));
        EXPECT_EQ(d->cboMonth1->currentData().toInt(), 3);
        EXPECT_EQ(d->cboMonth2->currentData().toInt(), 3);
    }));
}

// What the department books say in their own cases: 部门三栏明细账条件 without an account, a
// task of 部门三栏明细账 that cannot be ended (on cancel and on closing; the other books say
// nothing), and the wait text of a detail ledger's fill, hidden again once the page shows.
TEST(BmWindow, TextsOfTheirCases)
{
    BmWindowEnv e;
    bookServices().taskCheck = [](const QString&, int op) { return op != 0; };
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* message; // "" none
        int icon;
    };
    const Case cases[] = {
        {"no account", [&] {
             BmCondDialog d(BmKind::SLMxz, e.sp);
             d.cboKM->setCurrentIndex(-1);
             BmQuery q;
             EXPECT_FALSE(d.check(q));
         }, "科目为空!", ui::vbCritical},
        {"cancel 部门三栏明细账", [&] { BmCondDialog(BmKind::SLMxz, e.sp).reject(); }, "功能释放失败", ui::vbInformation},
        {"cancel 部门科目明细账", [&] { BmCondDialog(BmKind::KmMXZ, e.sp).reject(); }, "", 0},
        {"close 部门三栏明细账", [&] {
             BmQuery q;
             q.code = QStringLiteral("8810");
             q.dept = QStringLiteral("01");
             BmWindow* w = showBmBook(BmKind::SLMxz, q, true);
             ASSERT_NE(w, nullptr);
             w->close();
         }, "功能释放失败", ui::vbInformation},
        {"close 部门明细账", [&] {
             BmQuery q;
             q.dept = QStringLiteral("01");
             BmWindow* w = showBmBook(BmKind::Mxz, q, true);
             ASSERT_NE(w, nullptr);
             w->close();
         }, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::clearShownMessages();
        c.act();
        if (!*c.message) {
            EXPECT_TRUE(ui::shownMessages().isEmpty()) << e.lastMessage().toStdString();
            continue;
        }
        ASSERT_EQ(ui::shownMessages().size(), 1);
        EXPECT_EQ(e.lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(ui::shownMessages().last().style & 0x70, c.icon);
    }
    bookServices().taskCheck = nullptr;

    BmQuery q;
    q.code = QStringLiteral("8810");
    BmWindow* w = showBmBook(BmKind::KmMXZ, q, true);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->lblMsg, nullptr);
    QStringList said;
    auto shown = w->stopFlag().message;
    w->stopFlag().message = [&](const QString& t) {
        said << t;
        shown(t);
        EXPECT_TRUE(w->lblMsg->isVisibleTo(w));
    };
    w->setQuery(q);
    said.removeDuplicates(); // a query may read its page twice
    EXPECT_EQ(said, QStringList{QStringLiteral("正在准备相关数据,请稍候...")});
    EXPECT_FALSE(w->lblMsg->isVisibleTo(w));
}

// A detail ledger's head names a department or an account only when its lines keep to it:
// 部门科目明细账 lists its range of departments and 部门明细账 every account of its department,
// whatever a drill carried.
// A page set-up made in a window is the one its batch print and the dispatcher read: the
// window saves it under the book's format key of the chosen style.
TEST(BmWindow, PageSetUpKeysAreTheBooksFormatKeys)
{
    BmWindowEnv e;
    const struct {
        BmKind kind;
        const char* key;
    } cases[] = {{BmKind::KmZZ, "BmKmZZ"}, {BmKind::BmZZ, "BmBmZZ"}, {BmKind::SLZZ, "BmSLZZ"},
                 {BmKind::KmMXZ, "BmKmMxz"}, {BmKind::Mxz, "BmBmMxz"}, {BmKind::SLMxz, "BmSLMxz"}};
    for (const auto& c : cases) {
        BmWindow w(c.kind, e.sp);
        test::expectFormatKeys(w, c.key);
    }
    EXPECT_EQ(ZzFormatKey(QStringLiteral("BmSLMxz"), QStringLiteral("外币金额式")), QStringLiteral("GLBmMxzWb"));
}

// The window prints head the account by its grades' names and its code, the department by its
// name: the books by account "科目：", the books by department "部门：" in its place.
TEST(BmWindow, PrintHeadsNameTheAccountByItsGradesAndTheDepartmentByName)
{
    BmWindowEnv e;
    e.code(QStringLiteral("8830"), 1, false);
    e.code(QStringLiteral("883001"), 2, true);
    e.c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode = '883001'"));
    e.deptVoucher(3, 9, QStringLiteral("883001"), QStringLiteral("01"), test::Y(45), QStringLiteral("8899"), {});
    ASSERT_TRUE(e.post(3));
    BmQuery q;
    q.code = QStringLiteral("883001");
    q.dept = QStringLiteral("01");
    q.m1 = 1;
    q.m2 = 3;
    const QString account = QStringLiteral("科目：科目8830/科目883001(883001)");
    const struct {
        BmKind kind;
        QString km, bm;
    } cases[] = {{BmKind::SLMxz, account, QStringLiteral("部门：办公室")},
                 {BmKind::SLZZ, account, QStringLiteral("部门：办公室")},
                 {BmKind::KmMXZ, account, QString()},
                 {BmKind::KmZZ, account, QString()},
                 {BmKind::Mxz, QStringLiteral("部门：办公室"), QString()},
                 {BmKind::BmZZ, QStringLiteral("部门：办公室"), QString()}};
    for (const auto& c : cases) {
        BmWindow* w = showBmBook(c.kind, q);
        ASSERT_NE(w, nullptr) << int(c.kind) << e.lastMessage().toStdString();
        SCOPED_TRACE(w->objectName().toStdString());
        const QMap<QString, QString> h = w->printHead();
        EXPECT_EQ(h.value(QStringLiteral("Km")), c.km);
        if (c.kind != BmKind::KmMXZ && c.kind != BmKind::KmZZ) {
            EXPECT_EQ(h.value(QStringLiteral("Bm")), c.bm);
        }
        const QString pdf = e.tmp.filePath(w->objectName() + QStringLiteral("-head.pdf"));
        ASSERT_EQ(w->printToPdf(pdf), 0);
        const QString text = test::expectPdfShows(pdf, {c.km, QStringLiteral("45.00")});
        if (!c.bm.isEmpty()) {
            EXPECT_TRUE(text.contains(c.bm)) << text.toStdString();
        }
        EXPECT_FALSE(text.contains(QStringLiteral("科目：883001"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("部门：01"))) << text.toStdString();
    }
}

TEST(BmWindow, DetailHeadsNameADepartmentOnlyWhenTheyKeepToIt)
{
    BmWindowEnv e;
    BmCond c;
    c.code = QStringLiteral("8810");
    c.dept = QStringLiteral("01");
    for (BmBook b : {BmBook::KmMxz, BmBook::BmMxz, BmBook::SlMxz}) {
        const QMap<QString, QString> h = BmMxzHead(e.sys, b, c);
        EXPECT_EQ(h.value(QStringLiteral("Bm")), b == BmBook::KmMxz ? QString() : QStringLiteral("部门：01 办公室")) << int(b);
        EXPECT_EQ(h.value(QStringLiteral("Km")).section(QLatin1Char(' '), 0, 0), b == BmBook::BmMxz ? QString() : QStringLiteral("科目：8810")) << int(b);
        EXPECT_FALSE(h.value(QStringLiteral("BB")).isEmpty());
    }
}

// The books by account kept to a range of departments name the range in their head, on screen
// and in print; without a range they name none.
TEST(BmWindow, BooksByAccountNameTheirDepartmentRange)
{
    BmWindowEnv e;
    struct Case {
        const char* from;
        const char* to;
        const char* head;
    };
    for (BmKind k : {BmKind::KmZZ, BmKind::KmMXZ})
        for (const Case& c : {Case{"01", "02", "部门: 01 办公室 - 02 财务部"}, Case{"", "01", "部门:  - 01 办公室"}, Case{"", "", ""}}) {
            BmQuery q;
            q.code = QStringLiteral("8810");
            q.deptFrom = QString::fromLatin1(c.from);
            q.deptTo = QString::fromLatin1(c.to);
            BmWindow* w = showBmBook(k, q);
            ASSERT_NE(w, nullptr);
            const std::string what = bmCaption(k).toStdString() + " " + c.from + "-" + c.to;
            EXPECT_EQ(w->printHead().value(QStringLiteral("Bm")), QString::fromUtf8(c.head)) << what;
            EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblPageInfo"))->text().contains(QStringLiteral("部门:")), *c.head != 0) << what;
        }
}

// The condition dialogs bear their book's name.
TEST(BmWindow, ConditionDialogCaptions)
{
    BmWindowEnv e;
    const std::pair<BmKind, const char*> cases[] = {{BmKind::KmZZ, "部门科目总账条件"}, {BmKind::BmZZ, "部门总账条件"},
                                                    {BmKind::SLZZ, "部门三栏总账条件"},  {BmKind::KmMXZ, "部门科目明细账条件"},
                                                    {BmKind::Mxz, "部门明细账条件"},     {BmKind::SLMxz, "部门三栏明细账条件"}};
    for (const auto& [k, caption] : cases) EXPECT_EQ(BmCondDialog(k, e.sp).windowTitle(), QString::fromUtf8(caption));
}

// 定位 takes a department in the by-account windows and an account in the by-department ones,
// and moves to the first row whose code column holds it.
TEST(BmWindow, LocateFindsTheRowOfTheChosenCode)
{
    BmWindowEnv e;
    const struct {
        BmKind kind;
        const char* typed;
        const char* caption;
        int column;
    } cases[] = {
        {BmKind::KmZZ, "02", "部门", 0},
        {BmKind::BmZZ, "8820", "科目", 0},
        {BmKind::KmMXZ, "02", "部门", 7},
        {BmKind::Mxz, "8820", "科目", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(bmCaption(c.kind).toStdString());
        BmQuery q;
        q.code = QStringLiteral("8810");
        q.dept = QStringLiteral("02");
        BmWindow* w = showBmBook(c.kind, q);
        ASSERT_NE(w, nullptr);
        w->grid()->setCurrentRowIndex(0);
        EXPECT_EQ(test::locateRow(w, QLatin1String(c.typed)), QString::fromUtf8(c.caption));
        const int r = w->grid()->currentRowIndex();
        ASSERT_GT(r, 0);
        EXPECT_EQ(w->grid()->TextMatrix(r, c.column), QLatin1String(c.typed));
        for (int i = 0; i < r; ++i) EXPECT_NE(w->grid()->TextMatrix(i, c.column), QLatin1String(c.typed)) << i;
        bmCloseNow(c.kind);
    }
}

// The two caption rows of every department book take their grey, 部门科目总账 its own, in every
// page style: the grid gives it as the background of each caption cell.
TEST(BmWindow, CaptionRowsTakeTheirGrey)
{
    BmWindowEnv e;
    for (BmKind k : {BmKind::KmZZ, BmKind::BmZZ, BmKind::SLZZ, BmKind::KmMXZ, BmKind::Mxz, BmKind::SLMxz}) {
        SCOPED_TRACE(bmCondName(k).toStdString());
        BmQuery q;
        q.code = QStringLiteral("8810");
        q.dept = QStringLiteral("01");
        BmWindow* w = showBmBook(k, q);
        ASSERT_NE(w, nullptr);
        const QColor grey = k == BmKind::KmZZ ? QColor(212, 208, 200) : QColor(224, 224, 224);
        for (int s = 0; s < w->styleCombo()->count(); ++s) {
            w->styleCombo()->setCurrentIndex(s);
            ASSERT_GT(w->grid()->Cols(), 0);
            for (int c = 0; c < w->grid()->Cols(); ++c)
                EXPECT_EQ(w->grid()->model()->headerData(c, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), grey) << c;
        }
        // The rows keep the grid's own background.
        if (w->grid()->Rows() > 0) { EXPECT_FALSE(w->grid()->model()->index(0, 1).data(Qt::BackgroundRole).isValid()); }
        bmCloseNow(k);
    }
}

// Which columns each department book shows in every page style it offers, with its switches
// (累计, 转换, 锁定), and the default widths they take: quantities (with unit prices) in the
// quantity styles, foreign amounts (with rates) in the foreign styles, amounts and directions
// always, the cumulative columns only while 累计 is down, the English account names in place
// of the Chinese ones while 转换 is down, the book's own key columns and the period never.
TEST(BmWindow, EachStyleShowsItsColumns)
{
    BmWindowEnv e;
    QSettings().remove(QStringLiteral("ColWidths"));
    const BookColWidths w = BookColWidths::fromSession(e.sys);
    constexpr int any = -1; // shown, the width not the book's own to say
    for (BmKind k : {BmKind::KmZZ, BmKind::BmZZ, BmKind::SLZZ, BmKind::KmMXZ, BmKind::Mxz, BmKind::SLMxz}) {
        BmWindow* win = showBmBook(k, test::query8810Dept01());
        ASSERT_NE(win, nullptr);
        QStringList offered;
        for (int s = 0; s < win->styleCombo()->count(); ++s) offered << win->styleCombo()->itemText(s);
        const QStringList styles = k == BmKind::Mxz ? QStringList{"金额式", "外币金额式", "数量金额式", "数量外币式"}
                                                    : QStringList{"金额式", "数量金额式", "外币金额式", "数量外币式"};
        EXPECT_EQ(offered, styles) << bmCaption(k).toStdString();
        const bool general = k == BmKind::KmZZ || k == BmKind::BmZZ;
        const int switches = k == BmKind::BmZZ ? 4 : k == BmKind::SLZZ || k == BmKind::KmMXZ ? 1 : 2;
        for (int s = 0; s < win->styleCombo()->count(); ++s) {
            win->styleCombo()->setCurrentIndex(s);
            const QString style = win->styleCombo()->currentText();
            const bool qty = style.startsWith(QStringLiteral("数量")), fc = style.contains(QStringLiteral("外币"));
            for (int sw = 0; sw < switches; ++sw) {
                const bool cum = general && (sw & 1), english = (k == BmKind::BmZZ && (sw & 2)) || (k == BmKind::Mxz && sw == 1);
                const bool locked = k == BmKind::SLMxz && sw == 1;
                if (general && win->cumulativeShown() != cum) win->rView2();
                if ((k == BmKind::BmZZ || k == BmKind::Mxz) && (win->toolBar()->findChild<QAction*>(QStringLiteral("tbCode"))->isChecked() != english))
                    win->rCode();
                if (win->digestLocked() != locked) win->rLock();
                SCOPED_TRACE(bmCaption(k).toStdString() + " " + style.toStdString() + (cum ? " 累计" : "") + (english ? " 转换" : "") + (locked ? " 锁定" : ""));
                QList<int> want;
                int fixed = 0;
                if (general) {
                    // Keys, opening direction, five groups of three, closing direction, closing.
                    const int keys = k == BmKind::KmZZ ? 2 : 3;
                    fixed = keys;
                    want = {any, any};
                    if (k == BmKind::BmZZ) want = {any, english ? 0 : any, english ? any : 0};
                    for (int v = 0; v < 20; ++v) {
                        if (v == 0 || v == 16) {
                            want << 300;
                            continue;
                        }
                        const int g = v < 16 ? (v - 1) / 3 : 5, m = v < 16 ? (v - 1) % 3 : v - 17;
                        int width = m == 0 ? (qty ? w.sl : 0) : m == 1 ? (fc ? w.wb : 0) : w.je;
                        if ((g == 3 || g == 4) && !cum) width = 0;
                        want << width;
                    }
                } else if (k == BmKind::SLZZ) {
                    fixed = 3;
                    want = {340, 340, 1400, w.zy};
                    for (int g = 0; g < 3; ++g) {
                        if (g == 2) want << 300;
                        want << (qty ? w.sl : 0) << (fc ? w.wb : 0) << w.je;
                    }
                    want << 0; // the month a row drills into
                } else {
                    fixed = locked ? 10 : 4;
                    want = {0, 340, 340, 1400, 1100, english ? 0 : 2200, english ? 2200 : 0, 1100, 2200, w.zy, qty ? w.dj : 0, fc ? w.hl : 0};
                    for (int side = 0; side < 2; ++side) want << (qty ? w.sl : 0) << (fc ? w.wb : 0) << w.je;
                    want << 300 << (qty ? w.sl : 0) << (qty ? w.dj : 0) << (fc ? w.wb : 0) << (fc ? w.hl : 0) << w.je;
                    if (k != BmKind::Mxz) want[4] = want[5] = want[6] = 0; // one account: no account columns
                    if (k != BmKind::KmMXZ) want[7] = want[8] = 0;         // one department: no department columns
                }
                ASSERT_EQ(win->grid()->Cols(), want.size());
                QString seen, wanted;
                for (int c = 0; c < want.size(); ++c) {
                    const int width = win->grid()->colWidthTwips(c);
                    seen += width > 0 ? QLatin1Char('x') : QLatin1Char('.');
                    wanted += want[c] != 0 ? QLatin1Char('x') : QLatin1Char('.');
                    if (want[c] > 0 && width > 0) { EXPECT_NEAR(width, want[c], 15) << "column " << c; }
                }
                EXPECT_EQ(seen, wanted);
                EXPECT_EQ(win->grid()->bookLayout().fixedCols, fixed);
            }
        }
        // 还原 lays the same defaults back.
        win->styleCombo()->setCurrentIndex(win->styleCombo()->count() - 1);
        QList<int> before;
        for (int c = 0; c < win->grid()->Cols(); ++c) before << win->grid()->colWidthTwips(c);
        for (int c = 0; c < win->grid()->Cols(); ++c)
            if (before[c] > 0) win->grid()->setColWidthTwips(c, before[c] + 300);
        win->rRestore();
        for (int c = 0; c < win->grid()->Cols(); ++c) EXPECT_NEAR(win->grid()->colWidthTwips(c), before[c], 15) << bmCaption(k).toStdString() << " column " << c;
        bmCloseNow(k);
    }
}
