// The journal windows on the frame: the condition dialog checks and opens the window of its
// kind; the grid shows the engine's rows; Enter opens the line's voucher, 总账 drills to the
// general ledger of the account; the page prints to PDF; the menu functions are registered.
#include "CashFixture.h"
#include "MarkedTail.h"
#include "BookWindowScope.h"
#include "ClerkBooksScope.h"
#include "PageButtons.h"
#include "Typing.h"
#include "HeaderDrag.h"
#include "FilterTotal.h"
#include "PdfText.h"
#include "ProgFolder.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/cashier/CashierArea.h"
#include "books/cashier/RjzSource.h"
#include "books/cashier/frmRjzCond.h"
#include "books/cashier/frmrjz.h"
#include "books/cashier/rjzFilter.h"
#include "books/detail/mxfind.h"
#include "books/frame/frmZYX_Yj.h"
#include "glshared/BookPrint.h"
#include "platform/suite/ReferDialog.h"
#include "platform/ui/MsgBox.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace gl;
using namespace gl::books;
using namespace gl::books::cashier;
using namespace gl::test;

namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct WindowEnv : CashEnv {
    QTemporaryDir tmp;
    BookWindowScope scope{tmp, sys, lo};
    std::shared_ptr<SysObject> sp = scope.sp;
    WindowEnv()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tmp.path());
        frmRjzCond::forgetLastCondition();
    }
    ~WindowEnv()
    {
        for (int k = 0; k < 3; ++k)
            if (frmrjz* w = openRjzWindow(k)) delete w;
        for (const QString& t : {drillVoucher(), drillGeneralLedger()}) registerDrillTarget(t, {});
    }
    frmrjz* queryDays(int kind, const QString& account, const QString& from, const QString& to, bool unposted = false)
    {
        frmRjzCond d(sp, rjzAny);
        d.setProperty("iRjzType", kind);
        d.cbokm->setCurrentText(account);
        d.optDay->setChecked(true);
        d.txtDay[0]->setText(from);
        d.txtDay[1]->setText(to);
        d.chkinclude->setChecked(unposted);
        d.optName->setChecked(true);
        d.cmdOK->click();
        return openRjzWindow(kind);
    }
};

} // namespace

TEST(RjzWindow, ConditionDialogChecksAndOpensTheJournal)
{
    WindowEnv e;
    {
        frmRjzCond d(e.sp, rjzAny);
        d.setProperty("iRjzType", int(rjzCash));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("现金日记账查询条件"));
        // The cash journal offers the cash accounts only.
        ASSERT_EQ(d.cbokm->count(), 1);
        EXPECT_EQ(d.cbokm->itemText(0), QStringLiteral("1001 库存现金"));
        EXPECT_TRUE(d.optCode->isChecked());
        const struct { const char* account; const char* from; const char* to; const char* message; } bad[] = {
            {"", "2026.01.01", "2026.01.31", "科目不能为空！"},
            {"6001", "2026.01.01", "2026.01.31", "科目不存在！"},
            {"1001", "2026.13.01", "2026.01.31", "非法日期！"},
            {"1001", "2025.12.31", "2026.01.31", "查询日期应在本会计年度内！"},
            {"1001", "2026.02.01", "2026.01.31", "起始日期必须小于终止日期"},
        };
        d.optDay->setChecked(true);
        for (const auto& b : bad) {
            d.cbokm->setCurrentText(QString::fromUtf8(b.account));
            d.txtDay[0]->setText(QString::fromUtf8(b.from));
            d.txtDay[1]->setText(QString::fromUtf8(b.to));
            ui::clearShownMessages();
            d.cmdOK->click();
            ASSERT_EQ(ui::shownMessages().size(), 1) << b.message;
            EXPECT_EQ(ui::shownMessages().first().text, QString::fromUtf8(b.message));
        }
        EXPECT_EQ(openRjzWindow(rjzCash), nullptr);
    }
    // By code; empty dates cover the year.
    frmrjz* w = e.queryDays(rjzCash, QStringLiteral("1001"), QString(), QString(), true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("现金日记账"));
    EXPECT_EQ(w->pageCombo()->currentText(), QStringLiteral("1001 库存现金"));
    RjzQuery q = e.query("1001", e.d(1, 1), e.d(12, 31));
    q.includeUnposted = true;
    const QVector<BookRow> want = RjzRows(e.sys, q);
    ASSERT_EQ(w->grid()->Rows(), want.size());
    for (int r = 0; r < want.size(); ++r)
        for (int c : {int(rjYue), int(rjRi), int(rjPzId), int(rjDigest), int(rjKmOther), int(rjMd), int(rjMc), int(rjMe)})
            EXPECT_EQ(w->grid()->TextMatrix(r, c), want[r].cell(c)) << r << "," << c;
    EXPECT_EQ(w->grid()->TextMatrix(1, rjKmOther), QStringLiteral("主营业务收入(6001)"));
    // The cash journal hides 结算号; 金额式 the quantity and foreign columns.
    for (int c : {int(rjSettle), int(rjNdS), int(rjMdF), int(rjFrate), int(rjNian)}) EXPECT_EQ(w->grid()->colWidthTwips(c), 0) << c;
}

TEST(RjzWindow, NextDialogOffersTheLastConditionOfItsKind)
{
    WindowEnv e;
    // The launcher's dialog goes once OK has run; the next one offers what was chosen.
    {
        frmRjzCond d(e.sp, rjzAny);
        d.setProperty("iRjzType", int(rjzBank));
        d.cbokm->setCurrentText(QStringLiteral("1002 银行存款"));
        d.optDay->setChecked(true);
        d.txtDay[0]->setText(QStringLiteral("2026.01.05"));
        d.txtDay[1]->setText(QStringLiteral("2026.01.09"));
        d.chkOpen->setChecked(true);
        d.cmdOK->click();
        ASSERT_NE(openRjzWindow(rjzBank), nullptr);
    }
    frmRjzCond again(e.sp, rjzAny);
    again.setProperty("iRjzType", int(rjzBank));
    EXPECT_TRUE(again.chkOpen->isChecked());
    EXPECT_TRUE(again.optName->isChecked());
    EXPECT_FALSE(again.optCode->isEnabled());
    EXPECT_TRUE(again.optDay->isChecked());
    EXPECT_EQ(again.txtDay[0]->text(), QStringLiteral("2026.01.05"));
    // Another kind keeps its own.
    frmRjzCond cash(e.sp, rjzAny);
    cash.setProperty("iRjzType", int(rjzCash));
    EXPECT_FALSE(cash.chkOpen->isChecked());
    EXPECT_TRUE(cash.optMonth->isChecked());
}

TEST(RjzWindow, DateBeforeTheStartOfUseIsRefused)
{
    WindowEnv e;
    // The books start in March: a February date is in the year but before the start.
    e.db.system()->Execute(QStringLiteral("UPDATE ua_account SET imonth = 3 WHERE cacc_id = '001'"));
    e.sys.Init(*e.lo);
    ASSERT_EQ(e.sys.StartInfo().Date, QDate(2026, 3, 1));
    frmRjzCond d(e.sp, rjzCash);
    d.cbokm->setCurrentText(QStringLiteral("1001"));
    d.optDay->setChecked(true);
    d.txtDay[0]->setText(QStringLiteral("2026.02.10"));
    d.txtDay[1]->setText(QStringLiteral("2026.03.31"));
    ui::clearShownMessages();
    d.cmdOK->click();
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("查询日期不能小于启用日期！"));
    EXPECT_EQ(openRjzWindow(rjzCash), nullptr);
}

TEST(RjzWindow, DrillsToTheVoucherAndTheGeneralLedger)
{
    WindowEnv e;
    frmrjz* w = e.queryDays(rjzBank, QStringLiteral("1002 银行存款"), QStringLiteral("2026.01.01"), QStringLiteral("2026.01.31"));
    ASSERT_NE(w, nullptr);
    EXPECT_GT(w->grid()->colWidthTwips(rjSettle), 0);
    EXPECT_EQ(w->grid()->TextMatrix(1, rjSettle), QStringLiteral("转账支票-ZP001"));
    DrillRequest got;
    int vouchers = 0, ledgers = 0;
    registerDrillTarget(drillVoucher(), [&](const DrillRequest& r) { got = r; ++vouchers; });
    registerDrillTarget(drillGeneralLedger(), [&](const DrillRequest& r) { got = r; ++ledgers; });
    // A total row opens nothing; a line opens its voucher.
    w->grid()->setCurrentRowIndex(3);
    w->runCommand(QStringLiteral("rDrillPZ"));
    EXPECT_EQ(vouchers, 0);
    w->grid()->setCurrentRowIndex(2);
    w->runCommand(QStringLiteral("rDrillPZ"));
    ASSERT_EQ(vouchers, 1);
    EXPECT_EQ(got.voucher.month, 1);
    EXPECT_EQ(got.voucher.type, QStringLiteral("记"));
    EXPECT_EQ(got.voucher.number, 5);
    EXPECT_TRUE(got.voucher.posted);
    w->runCommand(QStringLiteral("rDrillZZ"));
    ASSERT_EQ(ledgers, 1);
    EXPECT_EQ(got.account, QStringLiteral("1002"));
    EXPECT_EQ(got.monthFrom, 1);
    EXPECT_EQ(got.monthTo, 1);
}

TEST(RjzWindow, PrintedToPdfAndMenuFunctionsRegistered)
{
    WindowEnv e;
    frmrjz* w = e.queryDays(rjzCash, QStringLiteral("1001"), QStringLiteral("2026.01.01"), QStringLiteral("2026.02.28"));
    ASSERT_NE(w, nullptr);
    const QString pdf = e.tmp.filePath(QStringLiteral("rjz.pdf"));
    ASSERT_EQ(w->printToPdf(pdf), 0);
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char* s : {"现金日记账", "科目：库存现金(1001)", "本币名称：人民币", "上年结转", "本日合计", "本月合计", "本年累计", "记-0002",
                          "570.00", "620.00", "600.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    for (const char* s : {"科目:", "1001 库存现金"}) EXPECT_FALSE(text.contains(QString::fromUtf8(s))) << s;
    expectMarkedTail(text, e.sys);

    // Output to .xlsx: the visible columns with their captions.
    const QString xlsx = e.tmp.filePath(QStringLiteral("rjz.xlsx"));
    ASSERT_EQ(w->exportTo(xlsx), 0);
    const QString strings = run(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml")});
    // The date columns keep their own captions (the year over them is not written).
    EXPECT_EQ(w->exportCaptions(), (QStringList{"月", "日", "凭证号数", "摘要", "对方科目", "借方", "贷方", "方向", "余额"}));
    EXPECT_FALSE(strings.contains(QStringLiteral("年月")));
    for (const char* s : {"凭证号数", "摘要", "对方科目", "借方", "贷方", "余额", "本日合计", "记-0003"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(strings.contains(QStringLiteral("结算号")));

    QStringList ids;
    RegisterCashierArea([&](const QString& id, std::function<void(const QString&)> fn) {
        if (fn) ids << id;
    });
    EXPECT_EQ(ids, (QStringList{QStringLiteral("GL0312"), QStringLiteral("GL0401"), QStringLiteral("GL0403")}));
}

TEST(RjzWindow, AccountRefusedByDataRightsShowsNoRows)
{
    WindowEnv e;
    frmrjz* w = e.queryDays(rjzAny, QStringLiteral("1001"), QStringLiteral("2026.01.01"), QStringLiteral("2026.01.31"));
    ASSERT_NE(w, nullptr);
    EXPECT_GT(w->grid()->Rows(), 0);
    w->rjzSource()->mayRead = [](const QString& code, QString& prompt) {
        prompt = QStringLiteral("此操作员无科目编码") + code + QStringLiteral("的权限");
        return code != QLatin1String("1002");
    };
    const QString range = QStringLiteral("日期:2026.01.01-2026.01.31");
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblPageInfo"))->text(), range);
    ui::clearShownMessages();
    // The operator picks the account in the window's account combo.
    const int refused = w->pageCombo()->findText(QStringLiteral("1002"), Qt::MatchStartsWith);
    ASSERT_GE(refused, 0);
    w->pageCombo()->setCurrentIndex(refused);
    EXPECT_EQ(w->grid()->Rows(), 0);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("此操作员无科目编码1002的权限"));
    // The range of the query stays above the empty grid.
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblPageInfo"))->text(), range);
    // The journal of any account lists the whole chart; 1001 shows again.
    ASSERT_TRUE(w->showPageKey(QStringLiteral("1001")));
    EXPECT_GT(w->grid()->Rows(), 0);
}

TEST(RjzWindow, FilterHidesRowsAddsTheTotalAndUndoes)
{
    WindowEnv e;
    frmrjz* w = e.queryDays(rjzBank, QStringLiteral("1002"), QStringLiteral("2026.01.01"), QStringLiteral("2026.01.31"));
    ASSERT_NE(w, nullptr);
    const int n = w->grid()->Rows();
    w->applyFilter({.digest = QStringLiteral("货款")});
    ASSERT_EQ(w->grid()->Rows(), n + 1);
    EXPECT_EQ(w->grid()->TextMatrix(n, rjDigest), QStringLiteral("合计"));
    EXPECT_EQ(w->grid()->TextMatrix(n, rjMd), QStringLiteral("300.00"));
    EXPECT_EQ(w->grid()->TextMatrix(n, rjMc), QStringLiteral("120.00"));
    int shown = 0;
    for (int r = 0; r < w->grid()->Rows(); ++r) shown += w->grid()->isRowHidden(r) ? 0 : 1;
    EXPECT_EQ(shown, 3);
    // Again: still one row "合计".
    w->applyFilter({});
    EXPECT_EQ(w->grid()->Rows(), n + 1);
    w->undoFilter();
    for (int r = 0; r < n; ++r) EXPECT_FALSE(w->grid()->isRowHidden(r)) << r;
    EXPECT_TRUE(w->grid()->isRowHidden(n));
    // 还原 takes the row away.
    w->runCommand(QStringLiteral("rRestore"));
    EXPECT_EQ(w->grid()->Rows(), n);
}

TEST(RjzWindow, QuerySchemesAreKeptPerKind)
{
    WindowEnv e;
    frmRjzCond::setNameAsker([](QWidget*) { return QStringLiteral("一月银行"); });
    {
        frmRjzCond d(e.sp, rjzBank);
        d.cbokm->setCurrentText(QStringLiteral("1002 银行存款"));
        d.optDay->setChecked(true);
        d.txtDay[0]->setText(QStringLiteral("2026.01.05"));
        d.txtDay[1]->setText(QStringLiteral("2026.01.09"));
        d.chkinclude->setChecked(true);
        d.chkOpen->setChecked(true);
        d.Command1[0]->click();
        ASSERT_EQ(d.TreeView1->topLevelItem(0)->childCount(), 1);
    }
    frmRjzCond d(e.sp, rjzBank);
    EXPECT_TRUE(d.optMonth->isChecked());
    EXPECT_FALSE(d.Command1[2]->isEnabled());
    QTreeWidgetItem* node = d.TreeView1->topLevelItem(0)->child(0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(0), QStringLiteral("一月银行"));
    d.TreeView1->setCurrentItem(node);
    emit d.TreeView1->itemClicked(node, 0);
    EXPECT_TRUE(d.optDay->isChecked());
    EXPECT_TRUE(d.txtDay[0]->isEnabled());
    EXPECT_TRUE(d.cmdDayRef[0]->isEnabled());
    EXPECT_EQ(d.txtDay[0]->text(), QStringLiteral("2026.01.05"));
    EXPECT_EQ(d.txtDay[1]->text(), QStringLiteral("2026.01.09"));
    EXPECT_TRUE(d.chkinclude->isChecked());
    EXPECT_TRUE(d.chkOpen->isChecked());
    EXPECT_TRUE(d.optName->isChecked());
    EXPECT_TRUE(d.Command1[2]->isEnabled());
    // The cash journal keeps its own schemes.
    frmRjzCond cash(e.sp, rjzCash);
    EXPECT_EQ(cash.TreeView1->topLevelItem(0)->childCount(), 0);
    // 删除 takes the scheme away.
    d.Command1[2]->click();
    EXPECT_EQ(d.TreeView1->topLevelItem(0)->childCount(), 0);
    frmRjzCond::setNameAsker({});

    // The rows-per-page box shows on a double click of 科目： and is checked by OK.
    d.show();
    EXPECT_FALSE(d.txtOnePageNum->isVisible());
    QTest::mouseDClick(d.Label3, Qt::LeftButton);
    EXPECT_TRUE(d.txtOnePageNum->isVisible());
    EXPECT_EQ(d.txtOnePageNum->text(), QStringLiteral("12000"));
    QTest::mouseClick(d.Label22, Qt::LeftButton);
    EXPECT_FALSE(d.txtOnePageNum->isVisible());
}

TEST(RjzWindow, FilterDialogFollowsTheAccountAndResolvesItsBoxes)
{
    WindowEnv e;
    // The bank account keeps customers; the cash account keeps nothing.
    e.c->Execute(QStringLiteral("UPDATE code SET bcus = 1 WHERE ccode = '1002'"));
    e.c->Execute(QStringLiteral("DELETE FROM customer WHERE ccuscode = 'K01'"));
    e.c->Execute(QStringLiteral("INSERT INTO customer (ccuscode, ccusname, ccusabbname) VALUES ('K01', '北方贸易有限公司', '北方贸易')"));
    frmrjz* w = e.queryDays(rjzBank, QStringLiteral("1002"), QStringLiteral("2026.01.01"), QStringLiteral("2026.01.31"));
    ASSERT_NE(w, nullptr);
    rjzFilter f(e.sp, w);
    KmPro km;
    e.sys.GetKmPro(QStringLiteral("1002"), km);
    f.txtDept->setText(QStringLiteral("x"));
    f.prepare(e.d(1, 1), e.d(1, 31), km);
    EXPECT_TRUE(f.txtKh->isEnabled());
    EXPECT_TRUE(f.cmdKh->isEnabled());
    EXPECT_FALSE(f.txtDept->isEnabled());
    EXPECT_TRUE(f.txtDept->text().isEmpty());
    EXPECT_FALSE(f.txtItem->isEnabled());
    // Sources: 所有, 总账, then the systems of GL_msysname.
    ASSERT_GE(f.Combo5->count(), 2);
    EXPECT_EQ(f.Combo5->itemText(1), QStringLiteral("总账"));
    // A customer that names nothing: the message, the focus, no filter.
    const int n = w->grid()->Rows();
    f.txtKh->setText(QStringLiteral("无此客户"));
    ui::clearShownMessages();
    f.cmdCommit->click();
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("客户输入非法！"));
    EXPECT_EQ(w->grid()->Rows(), n);
    // By code: the name is shown and the lines of that customer kept (none here).
    f.txtKh->setText(QStringLiteral("K01"));
    ui::clearShownMessages();
    f.cmdCommit->click();
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    EXPECT_EQ(f.cKh_id, QStringLiteral("K01"));
    EXPECT_EQ(f.txtKh->text(), QStringLiteral("北方贸易"));
    ASSERT_EQ(w->grid()->Rows(), n + 1);
    for (int r = 0; r < w->grid()->Rows(); ++r) EXPECT_TRUE(w->grid()->isRowHidden(r)) << r;
    // A typed apostrophe is dropped.
    f.txtKh->clear();
    QTest::keyClicks(f.txtKh, QStringLiteral("a'b"));
    EXPECT_EQ(f.txtKh->text(), QStringLiteral("ab"));
}

// The day boxes of the journal condition take digits and "-", "." and "/" only, ten at most.
// A clerk who may read 1002 only opens its journal from the dialog: the window goes straight
// to 1002, with no refusal for the account combo's first entry on the way.
TEST(RjzWindow, ClerkOpeningAnAccountHeMayReadIsNotRefusedAnother)
{
    WindowEnv e;
    ASSERT_TRUE(e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
    controlRights(*e.c, {QStringLiteral("code")});
    grantRead(*e.c, QStringLiteral("code"), QStringLiteral("u2"), QStringLiteral("1002"));
    Clerk u2(e.db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
    ASSERT_TRUE(u2.sys);
    ASSERT_TRUE(u2.sys->AccInfo().QryByKm);
    const ClerkBooksScope asClerk(u2);
    frmRjzCond d(u2.sys, rjzAny);
    d.setProperty("iRjzType", int(rjzAny));
    d.cbokm->setCurrentText(QStringLiteral("1002"));
    d.optDay->setChecked(true);
    d.txtDay[0]->setText(QStringLiteral("2026.01.01"));
    d.txtDay[1]->setText(QStringLiteral("2026.01.31"));
    ui::clearShownMessages();
    d.cmdOK->click();
    frmrjz* w = openRjzWindow(rjzAny);
    ASSERT_NE(w, nullptr);
    QStringList told;
    for (const ui::ShownMessage& m : ui::shownMessages()) told << m.text;
    EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join(QLatin1Char('|')));
    ASSERT_GT(w->pageCombo()->count(), 1);
    EXPECT_NE(w->pageCombo()->itemText(0), QStringLiteral("1002 银行存款"));
    EXPECT_EQ(w->pageCombo()->currentText(), QStringLiteral("1002 银行存款"));
    RjzQuery q = e.query("1002", e.d(1, 1), e.d(1, 31), rjzAny);
    const QVector<BookRow> want = RjzRows(e.sys, q);
    ASSERT_GT(want.size(), 1);
    ASSERT_EQ(w->grid()->Rows(), want.size());
    for (int r = 0; r < want.size(); ++r)
        for (int c : {int(rjPzId), int(rjMd), int(rjMc), int(rjMe)}) EXPECT_EQ(w->grid()->TextMatrix(r, c), want[r].cell(c)) << r << "," << c;
    delete w;
    u2.lo->ShutDown();
}

TEST(RjzWindow, DayBoxesTakeDateKeysOnly)
{
    WindowEnv e;
    frmRjzCond d(e.sp, rjzAny);
    d.show();
    for (QLineEdit* b : d.txtDay) {
        b->setEnabled(true);
        b->clear();
        QTest::keyClicks(b, QStringLiteral("2026a-03-3 1x"));
        EXPECT_EQ(b->text(), QStringLiteral("2026-03-31")) << qPrintable(b->objectName());
        QTest::keyClicks(b, QStringLiteral("1"));
        EXPECT_EQ(b->text(), QStringLiteral("2026-03-31")) << qPrintable(b->objectName());
    }
}

// The date boxes of 日记账过滤条件 and of the detail ledger's 查找 (the same dialog) take a date's
// keys only: digits, "-", "." and "/", ten at most; a full box takes Backspace, and a typed
// key over its whole text.
TEST(RjzWindow, FilterDateBoxesTakeDateKeysOnly)
{
    WindowEnv e;
    frmrjz* w = e.queryDays(rjzBank, QStringLiteral("1002"), QStringLiteral("2026.01.01"), QStringLiteral("2026.01.31"));
    ASSERT_NE(w, nullptr);
    rjzFilter journal(e.sp, w);
    detail::mxfind find(e.sp, nullptr);
    for (LineFilterDialog* f : {static_cast<LineFilterDialog*>(&journal), static_cast<LineFilterDialog*>(&find)}) {
        f->show();
        for (QLineEdit* b : {f->txtBeginDate, f->txtEndDate}) {
            SCOPED_TRACE(b->objectName().toStdString());
            b->setFocus();
            b->clear();
            QTest::keyClicks(b, QStringLiteral("2026a.12.0x"));
            EXPECT_EQ(b->text(), QStringLiteral("2026.12.0"));
            QTest::keyClicks(b, QStringLiteral("5"));
            EXPECT_EQ(b->text(), QStringLiteral("2026.12.05"));
            QTest::keyClicks(b, QStringLiteral("1"));
            EXPECT_EQ(b->text(), QStringLiteral("2026.12.05"));
            QTest::keyClick(b, Qt::Key_Backspace);
            EXPECT_EQ(b->text(), QStringLiteral("2026.12.0"));
            b->selectAll();
            QTest::keyClicks(b, QStringLiteral("2"));
            EXPECT_EQ(b->text(), QStringLiteral("2"));
        }
        f->hide();
    }
}

// While the dialog lists the makers and then the auditors its hint says so; then it is empty.
TEST(RjzWindow, FilterDialogHintsWhileListingMakersAndAuditors)
{
    WindowEnv e;
    frmrjz* w = e.queryDays(rjzBank, QStringLiteral("1002"), QStringLiteral("2026.01.01"), QStringLiteral("2026.01.31"));
    ASSERT_NE(w, nullptr);
    rjzFilter f(e.sp, w);
    QStringList hints;
    for (QComboBox* list : {f.cboZD, f.cboCheck})
        QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, &f, [&hints, &f] {
            if (hints.isEmpty() || hints.last() != f.lblHint->text()) hints << f.lblHint->text();
        });
    KmPro km;
    e.sys.GetKmPro(QStringLiteral("1002"), km);
    f.prepare(e.d(1, 1), e.d(1, 31), km);
    EXPECT_EQ(hints, (QStringList{QStringLiteral("正在列出所有制单人..."), QStringLiteral("正在列出所有审核人...")}));
    EXPECT_TRUE(f.lblHint->text().isEmpty());
    EXPECT_GE(f.cboZD->count(), 1);
    EXPECT_EQ(f.cboZD->itemText(0), QString());
    // Listed once: the next showing keeps the lists.
    const int makers = f.cboZD->count();
    f.prepare(e.d(1, 1), e.d(1, 31), km);
    EXPECT_EQ(f.cboZD->count(), makers);
}

TEST(RjzWindow, UserDefinedItemsDialogChecksValuesByType)
{
    WindowEnv e;
    e.c->Execute(QStringLiteral("DELETE FROM userdef WHERE cid IN ('cDefine1', 'cDefine2', 'cDefine3')"));
    e.c->Execute(QStringLiteral("INSERT INTO userdef (cClass, cItem, cId, cType) VALUES ('单据头', '合同号', 'cDefine1', '文本'), "
                                "('单据头', '件数', 'cDefine2', '整型'), ('单据头', '到期日', 'cDefine3', '日期')"));
    std::array<QString, 16> values;
    values[0] = QStringLiteral("旧");
    books::frmZYX_Yj d(e.sys, values);
    EXPECT_EQ(d.Label1[0]->text(), QStringLiteral("合同号"));
    EXPECT_EQ(d.Text1[0]->text(), QStringLiteral("旧"));
    const struct { int row; const char* text; const char* message; } bad[] = {
        {1, "abc", "整型自由项必须为数值"},
        {2, "2026.13.40", "日期型自由项日期值不合法"},
    };
    for (const auto& b : bad) {
        for (QLineEdit* t : d.Text1) t->clear();
        d.Text1[0]->setText(QStringLiteral("新"));
        d.Text1[size_t(b.row)]->setText(QString::fromUtf8(b.text));
        ui::clearShownMessages();
        d.Command1->click();
        ASSERT_EQ(ui::shownMessages().size(), 1) << b.message;
        EXPECT_EQ(ui::shownMessages().first().text, QString::fromUtf8(b.message));
        // Nothing is handed back while a value is refused.
        EXPECT_EQ(d.values()[0], QStringLiteral("旧"));
    }
    d.Text1[1]->setText(QStringLiteral("12"));
    d.Text1[2]->setText(QStringLiteral("2026.03.31"));
    ui::clearShownMessages();
    d.Command1->click();
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    EXPECT_EQ(d.values()[0], QStringLiteral("新"));
    EXPECT_EQ(d.values()[1], QStringLiteral("12"));
    EXPECT_EQ(d.values()[3], QString());
}

// A quote or "|" never reaches a value; an item whose values come from an archive picks them
// there (F2), also when it holds numbers, and an item without one picks from its value list.
TEST(RjzWindow, UserDefinedItemsDialogKeysAndArchivePicks)
{
    WindowEnv e;
    e.c->Execute(QStringLiteral("DELETE FROM userdef"));
    e.c->Execute(QStringLiteral("INSERT INTO userdef (cClass, cItem, cId, cType, iDataSource, cRelArchive, cRelField) VALUES "
                                "('单据头', '自定义项1', 'cDefine1', '文本', 1, 'department', 'cDepCode'), "
                                "('单据头', '自定义项2', 'cDefine2', '整型', 1, 'department', 'cDepCode'), "
                                "('单据头', '自定义项3', 'cDefine3', '文本', 0, '', '')"));
    e.c->Execute(QStringLiteral("DELETE FROM department"));
    e.c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES ('07', '销售部', 1, 1)"));
    e.c->Execute(QStringLiteral("DELETE FROM userdefine"));
    e.c->Execute(QStringLiteral("INSERT INTO userdefine (cid, cValue) VALUES ('cDefine1', '清单一'), ('cDefine3', '清单三')"));
    books::frmZYX_Yj d(e.sys, {});
    d.show();
    QTest::keyClicks(d.Text1[0], QStringLiteral("a'b\"c|d"));
    EXPECT_EQ(d.Text1[0]->text(), QStringLiteral("abcd"));

    QStringList listed;
    suite::setReferHook([&](suite::ReferDialog& r) {
        listed.clear();
        for (int i = 0; i < r.rowCount(); ++i) listed << r.grdRefer->item(i, 0)->text();
        if (r.rowCount() > 0) r.chooseRow(0);
    });
    struct Unhook {
        ~Unhook() { suite::clearReferHook(); }
    } unhook;
    // A pop-up that is not the pick list must not hold the test.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
    closer.start(50);
    const struct { int row; const char* shown; } picks[] = {{0, "07"}, {1, "07"}, {2, "清单三"}};
    for (const auto& p : picks) {
        d.Text1[size_t(p.row)]->clear();
        listed.clear();
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(d.Text1[size_t(p.row)], &f2);
        EXPECT_EQ(listed, QStringList{QString::fromUtf8(p.shown)}) << p.row;
        EXPECT_EQ(d.Text1[size_t(p.row)]->text(), QString::fromUtf8(p.shown)) << p.row;
    }
}

// A date or number item's calendar or calculator opens below its box, above it in the lower
// half of the dialog, so that it never covers the row it fills.
TEST(RjzWindow, UserDefinedItemsPopUpsStandClearOfTheirRow)
{
    WindowEnv e;
    e.c->Execute(QStringLiteral("DELETE FROM userdef"));
    e.c->Execute(QStringLiteral("INSERT INTO userdef (cClass, cItem, cId, cType) VALUES "
                                "('单据头', '起始日', 'cDefine1', '日期'), ('单据头', '截止日', 'cDefine16', '日期'), "
                                "('单据头', '件数', 'cDefine2', '整型'), ('单据头', '金额', 'cDefine15', '数字')"));
    books::frmZYX_Yj d(e.sys, {});
    d.show();
    QCoreApplication::processEvents();
    const struct { int row; bool above; } rows[] = {{0, false}, {1, false}, {14, true}, {15, true}};
    for (const auto& r : rows) {
        QLineEdit* box = d.Text1[size_t(r.row)];
        const QRect boxAt(box->mapToGlobal(QPoint(0, 0)), box->size());
        QRect popAt;
        QTimer::singleShot(100, [&] {
            if (QWidget* m = QApplication::activeModalWidget(); m && m != &d) {
                popAt = m->frameGeometry();
                m->close();
            }
        });
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(box, &f2);
        ASSERT_TRUE(popAt.isValid()) << r.row;
        if (r.above) EXPECT_LE(popAt.bottom(), boxAt.top()) << r.row;
        else EXPECT_GE(popAt.top(), boxAt.bottom()) << r.row;
    }
}

// The bank journal's 币种/汇率 cell is a rate: kept whole as amounts are, never cut to "…".
TEST(RjzWindow, RateWithItsCurrencyIsShownWhole)
{
    BookGrid g;
    g.resize(1200, 400);
    g.show();
    const BookLayout L = rjzLayout(rjzBank, 2, 2026);
    BookRow r;
    r.cells.resize(L.count());
    r.cells[rjFrate] = QStringLiteral("美元:7.123456");
    r.cells[rjMd] = QStringLiteral("7,123.46");
    g.setBook(L, {r});
    ASSERT_GT(g.colWidthTwips(rjFrate), 0);
    EXPECT_GE(g.columnWidth(rjFrate), g.fontMetrics().horizontalAdvance(r.cells[rjFrate]));
}

// The keys of the journal window, sent as the cashier presses them: F7 and F9 open the
// calendar and the calculator, F3 (not a key of the journal) does nothing, Enter and a double
// click on a line open its voucher and on a total row nothing, Esc closes the window.
TEST(RjzWindow, EachKeyDoesWhatTheWindowNames)
{
    WindowEnv e;
    int vouchers = 0;
    registerDrillTarget(drillVoucher(), [&vouchers](const DrillRequest&) { ++vouchers; });
    enum class At { Line, Total };
    const struct {
        Qt::Key key; // Qt::Key_unknown: a double click
        At at;
        const char* effect; // the modal window named, "voucher", "closed" or "" (nothing)
    } cases[] = {
        {Qt::Key_F7, At::Line, "frmKJYL"},
        {Qt::Key_F9, At::Line, "CalculatorPopup"},
        {Qt::Key_F3, At::Line, ""},
        {Qt::Key_Return, At::Line, "voucher"},
        {Qt::Key_Return, At::Total, ""},
        {Qt::Key_unknown, At::Line, "voucher"},
        {Qt::Key_unknown, At::Total, ""},
        {Qt::Key_Escape, At::Line, "closed"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE((k.key == Qt::Key_unknown ? std::string("double click") : QKeySequence(k.key).toString().toStdString())
                     + (k.at == At::Total ? " on a total row" : " on a line"));
        QPointer<frmrjz> w = e.queryDays(rjzCash, QStringLiteral("1001"), QStringLiteral("2026.01.01"), QStringLiteral("2026.01.31"));
        ASSERT_TRUE(w);
        w->show();
        QApplication::setActiveWindow(w);
        BookGrid* g = w->grid();
        const QVector<BookRow>& rows = g->bookRows();
        int row = -1;
        for (int r = 0; r < rows.size() && row < 0; ++r)
            if ((k.at == At::Line) == (rows[r].kind == BookRowKind::Line)) row = r;
        ASSERT_GE(row, 0);
        g->setCurrentRowIndex(row);
        g->setFocus();
        vouchers = 0;
        QString modal;
        QTimer::singleShot(0, [&modal] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                modal = m->objectName();
                m->close();
            }
        });
        if (k.key == Qt::Key_unknown) {
            // A cell of the row that the grid shows in its viewport.
            QRect cell;
            for (int c = 0; c < g->model()->columnCount() && cell.isEmpty(); ++c) {
                const QRect r = g->visualRect(g->model()->index(row, c));
                if (r.width() > 0 && r.height() > 0 && g->viewport()->rect().contains(r.center())) cell = r;
            }
            ASSERT_FALSE(cell.isEmpty());
            QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        } else {
            QTest::keyClick(g, k.key);
        }
        QTest::qWait(20);
        const QString effect = QString::fromUtf8(k.effect);
        if (effect == QLatin1String("voucher")) {
            EXPECT_EQ(vouchers, 1);
        } else if (effect == QLatin1String("closed")) {
            EXPECT_TRUE(!w || !w->isVisible());
        } else {
            EXPECT_EQ(modal, effect);
            EXPECT_EQ(vouchers, 0);
        }
        delete w.data();
    }
}

// The journal's "明细账一屏记录数" (shown by a double click on "科目：") cuts the journal into page
// grids of that many rows, ten at most, the tenth taking the rest; the page buttons show one
// grid each and a journal of one grid shows none. The grids together hold the journal's rows,
// their debits those of the account's voucher lines.
TEST(RjzWindow, RowsPerScreenCutTheJournalIntoPageGrids)
{
    WindowEnv e;
    RjzQuery q = e.query("1001", e.d(1, 1), e.d(12, 31));
    q.includeUnposted = true;
    const QVector<BookRow> want = RjzRows(e.sys, q);
    const int n = int(want.size());
    ASSERT_GE(n, 6);
    const Money debits = Money::fromDb(e.c->scalar(QStringLiteral(
        "SELECT SUM(md) FROM GL_accvouch WHERE ccode = '1001' AND (iflag IS NULL OR iflag = 2)")));
    for (const auto& [typed, per] : {std::pair{"12000", 12000}, std::pair{"２", 2}, std::pair{"1", 1}}) {
        SCOPED_TRACE(typed);
        {
            frmRjzCond d(e.sp, rjzAny);
            d.setProperty("iRjzType", int(rjzCash));
            d.show();
            QTest::mouseDClick(d.Label3, Qt::LeftButton);
            ASSERT_TRUE(d.txtOnePageNum->isVisible());
            d.txtOnePageNum->selectAll();
            typeText(d.txtOnePageNum, QString::fromUtf8(typed));
            d.cbokm->setCurrentText(QStringLiteral("1001"));
            d.optDay->setChecked(true);
            d.txtDay[0]->clear();
            d.txtDay[1]->clear();
            d.chkinclude->setChecked(true);
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        }
        frmrjz* w = openRjzWindow(rjzCash);
        ASSERT_NE(w, nullptr);
        const int screens = std::min(10, (n + per - 1) / per);
        ASSERT_EQ(pagesOffered(w), screens);
        auto* strip = w->findChild<QWidget*>(QStringLiteral("Picture3"));
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->isVisible(), screens > 1);
        Money shown;
        int next = 0;
        for (int i = 0; i < screens; ++i) {
            auto* b = w->findChild<QPushButton*>(QStringLiteral("Page%1").arg(i + 1));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->isVisible(), screens > 1);
            if (screens > 1) QTest::mouseClick(b, Qt::LeftButton);
            const int count = i + 1 < screens ? per : n - next;
            ASSERT_EQ(w->grid()->Rows(), count) << i;
            for (int r = 0; r < count; ++r) {
                for (int c : {int(rjPzId), int(rjDigest), int(rjMd), int(rjMe)})
                    EXPECT_EQ(w->grid()->TextMatrix(r, c), want[next + r].cell(c)) << i << ":" << r << "," << c;
                QString md = w->grid()->TextMatrix(r, rjMd);
                md.remove(QLatin1Char(','));
                if (want[next + r].kind == BookRowKind::Line && !md.trimmed().isEmpty()) shown += Money::parse(md);
            }
            next += count;
        }
        EXPECT_EQ(next, n);
        EXPECT_EQ(shown, debits);
    }
}

// The page print of a journal too wide for its paper goes on pages across, every one of them
// repeating the columns up to 摘要 (the formal print's rule), whether 锁定 is down or not.
TEST(RjzWindow, PagePrintRepeatsTheDigestOnPagesAcross)
{
    WindowEnv e;
    frmrjz* w = e.queryDays(rjzCash, QStringLiteral("1001"), QStringLiteral("2026.01.01"), QStringLiteral("2026.02.28"));
    ASSERT_NE(w, nullptr);
    w->styleCombo()->setCurrentIndex(w->styleCombo()->findText(QStringLiteral("数量外币式")));
    // Wide digests and counter accounts make the page wider than the paper.
    for (int c : {int(rjDigest), int(rjKmOther)}) w->grid()->setColWidthTwips(c, 5000);
    const QString pdf = e.tmp.filePath(QStringLiteral("across.pdf"));
    ASSERT_EQ(w->printToPdf(pdf), 0);
    const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2) << pdfText(pdf).toStdString();
    for (int i = 0; i < pages.size(); ++i) {
        if (pages[i].trimmed().isEmpty()) continue;
        EXPECT_TRUE(pages[i].contains(QStringLiteral("摘要"))) << "page " << i + 1 << "\n" << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(QStringLiteral("上年结转"))) << "page " << i + 1;
    }
}

// 过滤 by digest on a bank journal in 数量金额式: the row "合计" holds the quantities and amounts
// of the lines kept as the vouchers hold them, with three quantity decimals and with two, and
// amounts above ten million. The filter goes through the window's 过滤 and its dialog.
TEST(RjzWindow, FilterTotalHoldsTheQuantitiesAndAmountsOfTheKeptLines)
{
    WindowEnv e;
    e.c->Execute(QStringLiteral("UPDATE code SET cmeasure = '吨' WHERE ccode = '1002'"));
    // Unposted May lines of 1002: three "收到" debits of 1.5 t, a "收到" credit of 2.25 t, and a
    // line of another digest that stays out.
    const struct { int no, day; bool debit; double amount, qty; const char* digest; } lines[] = {
        {1, 3, true, 12345678.91, 1.5, "收到甲货"},
        {2, 8, true, 98765432.10, 1.5, "收到乙货"},
        {3, 8, true, 3.33, 1.5, "收到丙货"},
        {4, 20, false, 50000000.00, 2.25, "收到退回"},
        {5, 21, false, 1000.00, 9.875, "发出"},
    };
    for (const auto& x : lines) {
        e.voucher(5, x.no, x.day, QString::fromLatin1(x.debit ? "1002" : "6001"), Y(x.amount), QString::fromLatin1(x.debit ? "6001" : "1002"),
                  x.digest);
        e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET %1 = ? WHERE iperiod = 5 AND ino_id = ? AND ccode = '1002'")
                         .arg(x.debit ? QStringLiteral("nd_s") : QStringLiteral("nc_s")),
                     {x.qty, x.no});
    }
    const LineSums sums = digestLineSums(*e.c, QStringLiteral("1002"), QStringLiteral("收到"), QStringLiteral(" AND iperiod = 5"));
    ASSERT_EQ(QStringList({FormatSl(sums.nd, 3), FormatSl(sums.nc, 3), FormatJe(sums.md), FormatJe(sums.mc)}),
              QStringList({"4.500", "2.250", "111,111,114.34", "50,000,000.00"}));
    for (int decimals : {3, 2}) {
        e.sys.AccInfo().QtyDecimals = decimals;
        frmrjz* w = e.queryDays(rjzBank, QStringLiteral("1002"), QStringLiteral("2026.05.01"), QStringLiteral("2026.05.31"), true);
        ASSERT_NE(w, nullptr);
        expectDigestFilterTotal<rjzFilter>(w, QStringLiteral("收到"), {rjDigest, rjNdS, rjNcS, rjMd, rjMc}, sums, decimals, 4, decimals == 3 ? "4.500" : "4.50",
                                    decimals == 3 ? "2.250" : "2.25");
        delete w;
    }
}

// The operator drags the border of 借方 far to the left: the column stops where its widest
// amount still shows whole; a text column narrows as far as it is dragged.
TEST(RjzWindow, DraggedMoneyColumnKeepsItsAmountsWhole)
{
    WindowEnv e;
    frmrjz* w = e.queryDays(rjzCash, QStringLiteral("1001"), QStringLiteral("2026.01.01"), QStringLiteral("2026.12.31"));
    ASSERT_NE(w, nullptr);
    w->resize(1200, 600);
    w->show();
    QApplication::processEvents();
    BookGrid* g = w->grid();
    ASSERT_GT(g->Rows(), 0);
    for (int col : {int(rjMd), int(rjMe)}) EXPECT_EQ(cutCellsWhenNarrowed(g, col), QStringList()) << col;
    QHeaderView* h = g->horizontalHeader();
    const int digest = h->sectionSize(rjDigest);
    dragColumnBorder(h, rjDigest, 20 - digest);
    EXPECT_LT(h->sectionSize(rjDigest), digest);
}
