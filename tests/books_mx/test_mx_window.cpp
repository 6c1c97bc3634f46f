// The detail ledger window on the frame: its condition dialog (checks, saved conditions)
// opens the book; Enter and a double click open the line's voucher in the voucher window;
// the drills to and from the general ledger keep the account and the month; the menu
// function is registered.
#include "MxFixture.h"
#include "BookKeys.h"
#include "BookWindowScope.h"
#include "ClerkRights.h"
#include "OnDialog.h"
#include "PageButtons.h"
#include "Typing.h"
#include "ProgFolder.h"
#include "PdfText.h"

#include "books/frame/BookCommands.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/frame/MxzLayout.h"
#include "books/detail/DetailArea.h"
#include "books/detail/MxSource.h"
#include "books/detail/mxz.h"
#include "books/detail/mxzCond.h"
#include "books/ledger/LedgerArea.h"
#include "books/ledger/zzmain.h"
#include "books/ledger/zzCond.h"
#include "common/BookLaunchers.h"
#include "common/core/Globals.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintLocalDb.h"
#include "platform/print/RTPrn.h"
#include "platform/ui/MsgBox.h"
#include "voucher/window/frmPz.h"
#include "voucher/PzWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace gl;
using namespace gl::books;
using namespace gl::books::detail;
using namespace gl::test;

namespace {

struct WindowEnv : MxEnv {
    QTemporaryDir tmp;
    BookWindowScope scope{tmp, sys, lo};
    std::shared_ptr<SysObject> sp = scope.sp;
    WindowEnv()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tmp.path());
    }
    ~WindowEnv()
    {
        if (mxz* w = openMxzWindow()) delete w;
        if (ledger::zzmain* w = ledger::openZzWindow()) delete w;
        for (const QString& t : {drillVoucher(), drillGeneralLedger(), drillDetailLedger()}) registerDrillTarget(t, {});
    }
    // The dialog's OK with an account range and months; the window it opened.
    mxz* query(const QString& from, const QString& to, int m1, int m2, bool unposted = false)
    {
        mxzCond d(sp);
        d.txtKm1->setText(from);
        d.txtKm2->setText(to);
        d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(m1));
        d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(m2));
        d.chkInclude->setChecked(unposted);
        d.cmdOK->click();
        return openMxzWindow();
    }
};

} // namespace

TEST(MxWindow, ConditionDialogChecksAndOpensTheBook)
{
    WindowEnv e;
    {
        // Rows per screen out of 1..129999, and a start account after the end: refused.
        mxzCond d(e.sp);
        for (const char* n : {"0", "130000", ""}) {
            ui::clearShownMessages();
            d.txtOnePageNum->setText(QLatin1String(n));
            d.cmdOK->click();
            ASSERT_EQ(ui::shownMessages().size(), 1) << n;
            EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("超出范围！"));
        }
        d.txtOnePageNum->setText(QStringLiteral("129999"));
        d.txtKm1->setText(QStringLiteral("8802"));
        d.txtKm2->setText(QStringLiteral("8801"));
        ui::clearShownMessages();
        d.cmdOK->click();
        ASSERT_EQ(ui::shownMessages().size(), 1);
        EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("起始科目不能大于终止科目！"));
        d.txtKm1->setText(QStringLiteral("不存在的科目"));
        ui::clearShownMessages();
        d.cmdOK->click();
        EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("科目输入非法！"));
        EXPECT_EQ(openMxzWindow(), nullptr);
    }
    mxz* w = e.query(QStringLiteral("8801"), QStringLiteral("8801"), 1, 12, true);
    ASSERT_NE(w, nullptr);
    // The range lists the account and its sub-accounts; the first is shown.
    ASSERT_EQ(w->pageCount(), 4);
    EXPECT_EQ(w->pageCombo()->currentText(), QStringLiteral("8801 科目8801"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("明细账"));
    const QVector<BookRow> want = e.rows("8801", 1, 12, true, 0);
    ASSERT_EQ(w->grid()->Rows(), want.size());
    for (int r = 0; r < want.size(); ++r)
        for (int c : {int(mxYue), int(mxPzh), int(mxDigest), int(mxMd), int(mxMc), int(mxDir), int(mxMe)})
            EXPECT_EQ(w->grid()->TextMatrix(r, c), want[r].cell(c)) << r << "," << c;
    EXPECT_EQ(w->grid()->TextMatrix(9, mxDigest), QStringLiteral("*摘要"));
    // 金额式 hides quantity, foreign and rate columns; the account columns are hidden too.
    for (int c : {int(mxNdS), int(mxMdF), int(mxRate), int(mxCode), int(mxName), int(mxEqual)})
        EXPECT_EQ(w->grid()->colWidthTwips(c), 0) << c;
    EXPECT_GT(w->grid()->colWidthTwips(mxDigest), 0);
    // Another account of the combo.
    ASSERT_TRUE(w->showPageKey(QStringLiteral("880102")));
    EXPECT_EQ(w->grid()->TextMatrix(1, mxRate), QStringLiteral("美元:7.1000"));
    // 过滤 is the frame's filter command: a button with its picture and an entry of the right menu.
    const QAction* tb = w->findChild<QAction*>(QStringLiteral("tbFilt"));
    ASSERT_NE(tb, nullptr);
    EXPECT_FALSE(tb->icon().isNull());
    // 摘要 has its picture too (the frame draws it for every book window).
    const QAction* digest = w->findChild<QAction*>(QStringLiteral("tbDigestOpt"));
    ASSERT_NE(digest, nullptr);
    EXPECT_FALSE(digest->icon().isNull());
    std::unique_ptr<QMenu> menu(buildRightMenu(w, w->menuKeywords()));
    ASSERT_TRUE(menu);
    QStringList entries;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator()) entries << a->text();
    EXPECT_TRUE(entries.contains(QStringLiteral("过滤"))) << entries.join(QLatin1Char(' ')).toStdString();
}

// With merged display set, a query starts with "合并显示" ticked and 过滤 and 摘要 of the
// toolbar off; the check box cleared brings them back; a query expanding by counter account
// shows the box unticked and disabled.
TEST(MxWindow, MergedDisplayTurnsFilterAndDigestOff)
{
    WindowEnv e;
    e.sys.AccInfo().MergeDisplay = 1;
    mxz* w = e.query(QStringLiteral("880101"), QStringLiteral("880101"), 1, 12);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->mergedActive());
    const QAction* filt = w->findChild<QAction*>(QStringLiteral("tbFilt"));
    const QAction* digest = w->findChild<QAction*>(QStringLiteral("tbDigestOpt"));
    ASSERT_TRUE(filt && digest);
    EXPECT_FALSE(filt->isEnabled());
    EXPECT_FALSE(digest->isEnabled());
    w->chkUnit->click();
    ASSERT_FALSE(w->mergedActive());
    EXPECT_TRUE(filt->isEnabled());
    EXPECT_TRUE(digest->isEnabled());
    // The next query ticks it again.
    w = e.query(QStringLiteral("880101"), QStringLiteral("880101"), 1, 12);
    EXPECT_TRUE(w->chkUnit->isChecked());
    EXPECT_TRUE(w->mergedActive());
    {
        mxzCond d(e.sp);
        d.txtKm1->setText(QStringLiteral("880101"));
        d.chkOpen->setChecked(true);
        d.cmdOK->click();
    }
    EXPECT_FALSE(w->chkUnit->isChecked());
    EXPECT_FALSE(w->chkUnit->isEnabled());
}

// Widths kept from an earlier query come back, but the counter-account column is as wide as the
// condition makes it: 1440 twips when the query expands by counter account, hidden when not.
TEST(MxWindow, KeptWidthsComeBackButTheCounterColumnFollowsTheCondition)
{
    WindowEnv e;
    QList<int> kept(49, 0);
    kept[mxYue] = kept[mxRi] = 450;
    kept[mxPzh] = 1500;
    kept[mxDigest] = 3000;
    kept[mxEqual] = 2400;
    kept[mxDir] = 405;
    for (int c : {int(mxMd), int(mxMc), int(mxMe)}) kept[c] = 1800;
    for (int style = 0; style < 4; ++style) e.sys.SaveColWidths(MxzWidthKey(false, false), style, kept);
    for (const bool expand : {true, false}) {
        SCOPED_TRACE(expand ? "expanded" : "not expanded");
        {
            mxzCond d(e.sp);
            d.txtKm1->setText(QStringLiteral("880101"));
            d.txtKm2->setText(QStringLiteral("880101"));
            d.chkOpen->setChecked(expand);
            d.cmdOK->click();
        }
        mxz* w = openMxzWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->grid()->colWidthTwips(mxDigest), 3000);
        EXPECT_EQ(w->grid()->colWidthTwips(mxEqual), expand ? 1440 : 0);
    }
}

// The page print's tail names the company as "核算单位：", the print date, the operator and the
// program's mark, in the tail table and on the paper.
TEST(MxWindow, PagePrintTailNamesTheCompanyAndTheProgram)
{
    WindowEnv e;
    mxz* w = e.query(QStringLiteral("880101"), QStringLiteral("880101"), 1, 12);
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->grid()->Rows(), 0);
    const QString pdf = e.tmp.filePath(QStringLiteral("mx.pdf"));
    ui::clearShownMessages();
    ASSERT_EQ(w->printToPdf(pdf), 0);
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    const QString unit = QStringLiteral("核算单位：") + e.sys.AccInfo().UnitName.trimmed();
    const QString date = QStringLiteral("打印日期：") + QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
    const QString maker = QStringLiteral("制表：") + e.sys.CurUser().Name.trimmed();
    {
        PrintLocalDb db(bookPrintEnv().prnTempBase);
        const auto rows = db.rows(QStringLiteral("SELECT t1, t2, t3, t4 FROM mxzprnTail"));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].value(QStringLiteral("t1")).toString(), unit);
        EXPECT_EQ(rows[0].value(QStringLiteral("t2")).toString(), date);
        EXPECT_EQ(rows[0].value(QStringLiteral("t3")).toString(), maker);
        EXPECT_EQ(rows[0].value(QStringLiteral("t4")).toString(), QStringLiteral("[Norvale软件]"));
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& t : {unit, date, maker, QStringLiteral("[Norvale软件]")}) EXPECT_TRUE(text.contains(t)) << t.toStdString();
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("(^|[^算量])单位："))));
    delete w;
}

// A new condition dialog offers the counter accounts at the first grade and keeps the rows per
// screen out of sight until "月份" is double-clicked; "明细账一屏记录数" double-clicked hides them.
TEST(MxWindow, ConditionDialogDefaultsAndHiddenRowsPerScreen)
{
    WindowEnv e;
    mxzCond d(e.sp);
    d.show();
    EXPECT_TRUE(d.optFirst->isChecked());
    EXPECT_FALSE(d.optLast->isChecked());
    auto* label2 = d.findChild<QLabel*>(QStringLiteral("Label2"));
    auto* label22 = d.findChild<QLabel*>(QStringLiteral("Label22"));
    ASSERT_TRUE(label2 && label22);
    EXPECT_EQ(label2->text(), QStringLiteral("月份"));
    EXPECT_FALSE(d.txtOnePageNum->isVisible());
    EXPECT_FALSE(label22->isVisible());
    QTest::mouseDClick(label2, Qt::LeftButton);
    EXPECT_TRUE(d.txtOnePageNum->isVisible());
    EXPECT_TRUE(label22->isVisible());
    EXPECT_EQ(d.txtOnePageNum->text(), QStringLiteral("12000"));
    QTest::mouseDClick(label22, Qt::LeftButton);
    EXPECT_FALSE(d.txtOnePageNum->isVisible());
}

// Print, preview and output of a page without rows do nothing: no dialog, no message.
TEST(MxWindow, EmptyPagePrintsNothing)
{
    WindowEnv e;
    mxz* w = e.query(QStringLiteral("880101"), QStringLiteral("880101"), 1, 12);
    ASSERT_NE(w, nullptr);
    w->grid()->setRows({});
    int dialogs = 0;
    print::RTPrn::setDialogScript([&dialogs](QDialog*) {
        ++dialogs;
        return int(QDialog::Rejected);
    });
    ui::setMessageScript([](const ui::ShownMessage&) { return ui::vbOK; });
    ui::clearShownMessages();
    for (const char* c : {"rPrint", "rPreview", "rDataOut"}) w->runCommand(QLatin1String(c));
    print::RTPrn::setDialogScript({});
    ui::clearMessageScript();
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(ui::shownMessages().isEmpty()) << ui::shownMessages().first().text.toStdString();
}

TEST(MxWindow, SavedConditionsComeBack)
{
    WindowEnv e;
    mxzCond::setNameAsker([](QWidget*) { return QStringLiteral("往来"); });
    {
        mxzCond d(e.sp);
        d.txtKm1->setText(QStringLiteral("8802"));
        d.chkOrder->setChecked(true);
        d.chkOpen->setChecked(true);
        d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(3));
        d.Command1_Click(0);
        ASSERT_EQ(d.TreeView1->topLevelItem(0)->childCount(), 1);
    }
    mxzCond d(e.sp);
    d.txtKm1->clear();
    d.chkOrder->setChecked(false);
    d.chkOpen->setChecked(false);
    d.nodeClicked(d.TreeView1->topLevelItem(0)->child(0));
    EXPECT_EQ(d.txtKm1->text(), QStringLiteral("8802"));
    EXPECT_TRUE(d.chkOrder->isChecked());
    EXPECT_TRUE(d.chkOpen->isChecked());
    EXPECT_TRUE(d.optFirst->isEnabled());
    EXPECT_EQ(d.cboMonthStart->currentData().toInt(), 3);
    d.TreeView1->setCurrentItem(d.TreeView1->topLevelItem(0)->child(0));
    d.Command1_Click(2);
    EXPECT_EQ(d.TreeView1->topLevelItem(0)->childCount(), 0);
    mxzCond::setNameAsker({});
}

TEST(MxWindow, EnterAndDoubleClickOpenTheVoucherOfTheLine)
{
    WindowEnv e;
    registerDrillTarget(drillVoucher(), [](const DrillRequest& r) { OpenVoucherOfRow(r); });
    pz::registerVoucherWindow();
    mxz* w = e.query(QStringLiteral("880101"), QStringLiteral("880101"), 1, 12);
    ASSERT_NE(w, nullptr);
    QStringList seen;
    auto watch = [&seen] {
        QTimer::singleShot(0, [&seen] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<pz::frmPz*>(top); f && f->isVisible()) {
                    seen << f->headCell(1) + QLatin1Char('-') + f->headCell(2);
                    f->close();
                }
        });
    };
    // Row 4: month 3, voucher 记-0001; the opening and total rows name no voucher.
    ASSERT_EQ(w->grid()->TextMatrix(4, mxPzh), QStringLiteral("记-0001"));
    w->grid()->setCurrentRowIndex(4);
    watch();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w->grid(), &enter);
    EXPECT_EQ(seen, QStringList{QStringLiteral("记-0001")});
    w->grid()->setCurrentRowIndex(1);
    watch();
    w->mxzgrid2_DblClick();
    EXPECT_EQ(seen.size(), 2);
    w->grid()->setCurrentRowIndex(0);
    w->mxzgrid2_DblClick();
    w->grid()->setCurrentRowIndex(2);
    w->mxzgrid2_DblClick();
    EXPECT_EQ(seen.size(), 2);
    pz::setPzWindowFactory({});
}

TEST(MxWindow, DrillsToAndFromTheGeneralLedgerKeepTheAccount)
{
    WindowEnv e;
    ledger::RegisterLedgerArea({});
    QStringList ids;
    RegisterDetailArea([&ids](const QString& id, std::function<void(const QString&)>) { ids << id; });
    EXPECT_TRUE(ids.contains(QStringLiteral("GL030501")));
    ASSERT_TRUE(hasDrillTarget(drillDetailLedger()));

    // From the general ledger's month-3 total of 8801 to the detail ledger of 8801, month 3.
    ledger::zzCond zc(e.sp);
    zc.txtKmStart->setText(QStringLiteral("8801"));
    zc.txtKmEnd->setText(QStringLiteral("8801"));
    zc.txtGradeStart->setText(QStringLiteral("1"));
    zc.txtGradeEnd->setText(QStringLiteral("1"));
    zc.cmdOk->click();
    ledger::zzmain* zz = ledger::openZzWindow();
    ASSERT_NE(zz, nullptr);
    zz->grid()->setCurrentRowIndex(3);
    zz->DrillMxz();
    mxz* w = openMxzWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cCode(), QStringLiteral("8801"));
    EXPECT_EQ(w->conditions().m1, 3);
    EXPECT_EQ(w->conditions().m2, 3);
    EXPECT_EQ(w->grid()->TextMatrix(0, mxDigest), QStringLiteral("期初余额"));
    EXPECT_EQ(w->grid()->TextMatrix(1, mxPzh), QStringLiteral("记-0001"));
    delete zz;

    // Back: the detail ledger of 880102 opens the general ledger on 880102.
    ASSERT_TRUE(w->showPageKey(QStringLiteral("8801")));
    w->setQuery({QStringLiteral("880102 科目880102")}, w->conditions());
    w->mnuzz_Click();
    zz = ledger::openZzWindow();
    ASSERT_NE(zz, nullptr);
    EXPECT_EQ(zz->SeparateCode(), QStringLiteral("880102"));
    EXPECT_TRUE(w->toolBar()->isEnabled());
}

// The drills into the detail ledger and the general ledger ask what their condition dialogs
// ask: a clerk who may read 8801 and 880101 opens the general ledger of both (grades 1 and 2
// of that range), but its drill into the detail ledger of 8801 would show the lines of 880102
// and is refused; the drill from 880101 offers that page alone. 880101 drills both ways,
// 880102 into neither.
TEST(MxWindow, DrillsIntoTheLedgersAskTheAccountRights)
{
    WindowEnv e;
    ledger::RegisterLedgerArea({});
    RegisterDetailArea({});
    ASSERT_TRUE(e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
    controlRights(*e.c, {QStringLiteral("code")});
    for (const char* a : {"8801", "880101"}) grantRead(*e.c, QStringLiteral("code"), QStringLiteral("u2"), QLatin1String(a));
    Clerk u2(e.db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
    ASSERT_TRUE(u2.sys);
    bookServices().session = [&u2] { return u2.sys; };
    bookServices().login = [&u2] { return u2.lo; };

    ledger::zzCond zc(u2.sys);
    zc.txtKmStart->setText(QStringLiteral("8801"));
    zc.txtKmEnd->setText(QStringLiteral("880101"));
    zc.txtGradeStart->setText(QStringLiteral("1"));
    zc.txtGradeEnd->setText(QStringLiteral("2"));
    ui::clearShownMessages();
    zc.cmdOk->click();
    ledger::zzmain* zz = ledger::openZzWindow();
    ASSERT_NE(zz, nullptr) << ui::shownMessages().size();
    ASSERT_EQ(zz->pageCount(), 2);
    // The month-3 total of the page shown.
    auto drillMonth3 = [zz] {
        for (int i = 0; i < zz->grid()->Rows(); ++i) {
            zz->grid()->setCurrentRowIndex(i);
            const BookRow* row = zz->currentRow();
            if (row && row->kind != BookRowKind::Opening && row->key.value(QStringLiteral("iperiod")).toInt() == 3) {
                zz->DrillMxz();
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(zz->showPageKey(QStringLiteral("8801")));
    ui::clearShownMessages();
    ASSERT_TRUE(drillMonth3());
    EXPECT_EQ(openMxzWindow(), nullptr);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("此操作员无科目编码880102的权限"));
    ASSERT_TRUE(zz->showPageKey(QStringLiteral("880101")));
    ui::clearShownMessages();
    ASSERT_TRUE(drillMonth3());
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    ASSERT_NE(openMxzWindow(), nullptr);
    EXPECT_EQ(openMxzWindow()->cCode(), QStringLiteral("880101"));
    EXPECT_EQ(openMxzWindow()->pageCount(), 1);
    delete openMxzWindow();
    delete zz;

    struct Case {
        const char* target;
        const char* account;
        const char* refusal; // null: the book opens on the account
    };
    for (const Case& k : {Case{"明细账", "880101", nullptr}, Case{"总账", "880101", nullptr},
                          Case{"明细账", "880102", "此操作员无科目编码880102的权限"}, Case{"总账", "880102", "此操作员无科目编码880102的权限"}}) {
        SCOPED_TRACE(std::string(k.account) + " " + QString::fromUtf8(k.target).toStdString());
        DrillRequest r;
        r.account = QLatin1String(k.account);
        r.monthFrom = r.monthTo = 3;
        ui::clearShownMessages();
        drillTo(QString::fromUtf8(k.target), r);
        const bool detail = QString::fromUtf8(k.target) == drillDetailLedger();
        QWidget* opened = detail ? static_cast<QWidget*>(openMxzWindow()) : static_cast<QWidget*>(ledger::openZzWindow());
        if (k.refusal) {
            EXPECT_EQ(opened, nullptr);
            ASSERT_EQ(ui::shownMessages().size(), 1);
            EXPECT_EQ(ui::shownMessages().first().text, QString::fromUtf8(k.refusal));
        } else {
            ASSERT_NE(opened, nullptr);
            EXPECT_EQ(detail ? openMxzWindow()->cCode() : ledger::openZzWindow()->SeparateCode(), QLatin1String(k.account));
            EXPECT_TRUE(ui::shownMessages().isEmpty());
        }
        delete opened;
    }
    u2.lo->ShutDown();
}

// 月份综合明细账 offers the first-grade accounts the clerk may query: u2, who may read 8801 and
// 880101, finds 8801 alone in the list where the supervisor finds 8802 too. 8801 with empty
// boxes would show 880102 and is refused; 880101 in the start box opens the ledger.
TEST(MxWindow, MonthlyFirstGradeListKeepsToTheAccountRights)
{
    WindowEnv e;
    ASSERT_TRUE(e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
    controlRights(*e.c, {QStringLiteral("code")});
    for (const char* a : {"8801", "880101"}) grantRead(*e.c, QStringLiteral("code"), QStringLiteral("u2"), QLatin1String(a));
    const auto listed = [](mxzCond& d) {
        QStringList codes;
        for (int i = 0; i < d.CboYjKm->count(); ++i) codes << d.CboYjKm->itemText(i).section(QLatin1Char(' '), 0, 0);
        return codes;
    };
    {
        mxzCond boss(e.sp);
        EXPECT_TRUE(listed(boss).contains(QStringLiteral("8801")));
        EXPECT_TRUE(listed(boss).contains(QStringLiteral("8802")));
    }
    Clerk u2(e.db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
    ASSERT_TRUE(u2.sys);
    bookServices().session = [&u2] { return u2.sys; };
    bookServices().login = [&u2] { return u2.lo; };
    auto* d = new mxzCond(u2.sys);
    d->show();
    QTest::mouseClick(d->Option1[1], Qt::LeftButton, {}, QPoint(4, d->Option1[1]->height() / 2));
    ASSERT_TRUE(d->CboYjKm->isEnabled());
    EXPECT_EQ(listed(*d), QStringList{QStringLiteral("8801")});
    ui::clearShownMessages();
    d->cmdOK->click();
    EXPECT_EQ(openMxzWindow(), nullptr);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("此操作员无科目编码880102的权限"));
    // A start account he may read does not open the rest of the range: an end account of
    // 880102, or an empty end box (the ledger runs to the last account under 8801), is refused
    // with the text of 按科目范围查询 over the same range; 880101 to 880101 opens it.
    const auto typeInto = [](QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    };
    struct Case {
        int mode; // 1 月份综合明细账, 0 按科目范围查询
        const char* k1;
        const char* k2;
    };
    for (const Case& k : {Case{1, "880101", "880102"}, Case{1, "880101", ""}, Case{1, "", "880102"}, Case{0, "880101", "880102"}}) {
        SCOPED_TRACE(std::to_string(k.mode) + " " + k.k1 + "-" + k.k2);
        QRadioButton* mode = d->Option1[k.mode];
        QTest::mouseClick(mode, Qt::LeftButton, {}, QPoint(4, mode->height() / 2));
        typeInto(d->txtKm1, QLatin1String(k.k1));
        typeInto(d->txtKm2, QLatin1String(k.k2));
        ui::clearShownMessages();
        d->cmdOK->click();
        EXPECT_EQ(openMxzWindow(), nullptr);
        ASSERT_EQ(ui::shownMessages().size(), 1);
        EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("此操作员无科目编码880102的权限"));
    }
    QTest::mouseClick(d->Option1[1], Qt::LeftButton, {}, QPoint(4, d->Option1[1]->height() / 2));
    typeInto(d->txtKm1, QStringLiteral("880101"));
    typeInto(d->txtKm2, QStringLiteral("880101"));
    d->cboMonthStart->setCurrentIndex(d->cboMonthStart->findData(1));
    d->cboMonthEnd->setCurrentIndex(d->cboMonthEnd->findData(12));
    if (!d->chkInclude->isChecked()) QTest::mouseClick(d->chkInclude, Qt::LeftButton, {}, QPoint(4, d->chkInclude->height() / 2));
    ui::clearShownMessages();
    d->cmdOK->click();
    EXPECT_TRUE(ui::shownMessages().isEmpty()) << ui::shownMessages().value(0).text.toStdString();
    mxz* w = openMxzWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->condDialog(), d);
    // Every line of the ledger is one of 880101 (or of its first-grade account's totals).
    ASSERT_GT(w->grid()->Rows(), 1);
    for (int r = 0; r < w->grid()->Rows(); ++r) EXPECT_NE(w->grid()->TextMatrix(r, mxCode), QStringLiteral("880102")) << r;
    delete w;
    u2.lo->ShutDown();

    // A clerk without any account right finds the list empty and is told so at 确认.
    Clerk u3(e.db.settings(), QStringLiteral("u3"), QStringLiteral("张三"));
    ASSERT_TRUE(u3.sys);
    bookServices().session = [&u3] { return u3.sys; };
    bookServices().login = [&u3] { return u3.lo; };
    mxzCond none(u3.sys);
    QTest::mouseClick(none.Option1[1], Qt::LeftButton, {}, QPoint(4, none.Option1[1]->height() / 2));
    EXPECT_EQ(none.CboYjKm->count(), 0);
    ui::clearShownMessages();
    none.cmdOK->click();
    EXPECT_EQ(openMxzWindow(), nullptr);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("此操作员无任何科目权限！"));
    u3.lo->ShutDown();
}

// A drill that names its account by code alone (the voucher window's 联查明细账) still heads the
// page with the account's code and name, as every other way into the ledger does.
TEST(MxWindow, DrillByCodeAloneNamesTheAccountInTheCombo)
{
    WindowEnv e;
    RegisterDetailArea({});
    DrillRequest r;
    r.account = QStringLiteral("880102");
    r.monthFrom = r.monthTo = 3;
    ASSERT_TRUE(drillTo(drillDetailLedger(), r));
    mxz* w = openMxzWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cCode(), QStringLiteral("880102"));
    EXPECT_EQ(w->pageCombo()->currentText(), QStringLiteral("880102 ") + e.sys.KmName(QStringLiteral("880102")));
    EXPECT_FALSE(e.sys.KmName(QStringLiteral("880102")).isEmpty());
}

// The page output writes the shown columns with their captions: the debit, credit and balance
// groups go before the quantity, foreign and amount captions, the amount style names its three
// money columns alone; hidden columns are not written.
TEST(MxWindow, OutputCaptionsByPageStyle)
{
    WindowEnv e;
    mxz* w = e.query(QStringLiteral("880101"), QStringLiteral("880101"), 1, 12);
    ASSERT_NE(w, nullptr);
    auto captions = [&](const QString& style) {
        w->styleCombo()->setCurrentIndex(w->styleCombo()->findText(style));
        const QString csv = e.tmp.filePath(QStringLiteral("mx.csv"));
        EXPECT_EQ(w->exportTo(csv), 0);
        QFile f(csv);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
        for (const QString& l : lines)
            if (l.contains(QStringLiteral("摘要"))) return l.split(QLatin1Char(','));
        return QStringList();
    };
    const QStringList sl = captions(QStringLiteral("数量金额式"));
    EXPECT_EQ(sl.mid(sl.indexOf(QStringLiteral("摘要"))),
              (QStringList{"摘要", "单价", "借方数量", "借方金额", "贷方数量", "贷方金额", "方向", "余额数量", "余额单价", "余额金额"}));
    EXPECT_EQ(sl.mid(0, 2), (QStringList{"月", "日"}));
    const QStringList je = captions(QStringLiteral("金额式"));
    EXPECT_EQ(je.mid(je.indexOf(QStringLiteral("摘要"))), (QStringList{"摘要", "借方", "贷方", "方向", "余额"}));
}

// A heading dragged onto another exchanges just those two columns, in the grid, its print and
// its export; the fixed columns and a column of another caption group stay where they are; a
// new page style lays the columns out in their own order again.
TEST(MxWindow, DraggedHeadingExchangesTwoColumns)
{
    WindowEnv e;
    mxz* w = e.query(QStringLiteral("880101"), QStringLiteral("880101"), 1, 12);
    ASSERT_NE(w, nullptr);
    auto* grid = w->findChild<BookGrid*>(QStringLiteral("KvgridSP1"));
    ASSERT_NE(grid, nullptr);
    QHeaderView* header = w->findChild<QHeaderView*>(QStringLiteral("Header2"));
    ASSERT_EQ(header, grid->horizontalHeader());
    EXPECT_TRUE(header->sectionsMovable());
    w->styleCombo()->setCurrentIndex(w->styleCombo()->findText(QStringLiteral("金额式")));
    const BookLayout& l = grid->bookLayout();
    const int month = l.indexOf(QStringLiteral("month")), digest = l.indexOf(QStringLiteral("digest"));
    const int md = l.indexOf(QStringLiteral("md")), mc = l.indexOf(QStringLiteral("mc")), dir = l.indexOf(QStringLiteral("dir")),
              me = l.indexOf(QStringLiteral("me"));
    ASSERT_LT(month, grid->fixedCols());
    int opening = -1;
    for (int r = 0; r < grid->Rows() && opening < 0; ++r)
        if (grid->bookRows()[r].cell(digest) == QStringLiteral("上年结转")) opening = r;
    ASSERT_GE(opening, 0);
    const QString openingBalance = grid->bookRows()[opening].cell(me);
    ASSERT_FALSE(openingBalance.isEmpty());
    auto order = [&] {
        QVector<int> o;
        for (int v = 0; v < header->count(); ++v) o << grid->columnAt(v);
        return o;
    };
    auto exportHeading = [&] {
        const QString csv = e.tmp.filePath(QStringLiteral("x.csv"));
        EXPECT_EQ(w->exportTo(csv), 0);
        QFile f(csv);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QString& line : QString::fromUtf8(f.readAll()).remove(QLatin1Char('\r')).split(QLatin1Char('\n')))
            if (line.contains(QStringLiteral("摘要"))) {
                const QStringList c = line.split(QLatin1Char(','));
                return c.mid(c.indexOf(QStringLiteral("摘要")));
            }
        return QStringList();
    };

    // 借方 dropped on the distant 余额: the two change places, 贷方 and 方向 stay.
    QVector<int> want = order();
    header->moveSection(md, me);
    std::swap(want[md], want[me]);
    EXPECT_EQ(order(), want);
    EXPECT_EQ(grid->ColText(md), QStringLiteral("余额"));
    EXPECT_EQ(grid->ColText(me), QStringLiteral("借方"));
    EXPECT_EQ(grid->TextMatrix(opening, md), openingBalance);
    EXPECT_TRUE(grid->TextMatrix(opening, me).isEmpty());
    QStringList cells;
    grid->RowTexts(opening, cells);
    EXPECT_EQ(cells.value(md), openingBalance);
    EXPECT_EQ(exportHeading(), (QStringList{"摘要", "余额", "贷方", "方向", "借方"}));
    // 贷方 dragged with the mouse onto its neighbour 方向.
    w->resize(1200, 600);
    w->show();
    QApplication::processEvents();
    auto centre = [&](int pos) {
        return QPoint(header->sectionViewportPosition(grid->columnAt(pos)) + header->sectionSize(grid->columnAt(pos)) / 2,
                      header->height() * 3 / 4);
    };
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, centre(mc));
    QTest::mouseMove(header->viewport(), centre(mc) + QPoint(6, 0));
    // Past the middle of 方向, where the header takes it as the drop place.
    QTest::mouseMove(header->viewport(), centre(dir) + QPoint(4, 0));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, centre(dir) + QPoint(4, 0));
    std::swap(want[mc], want[dir]);
    EXPECT_EQ(order(), want);
    EXPECT_EQ(exportHeading(), (QStringList{"摘要", "余额", "方向", "贷方", "借方"}));
    // The fixed month column stays, and nothing else moves with it.
    header->moveSection(month, md);
    header->moveSection(md, month);
    EXPECT_EQ(order(), want);

    // Another style: the columns in their own order; within 数量金额式 a column changes places
    // only under its own upper caption.
    w->styleCombo()->setCurrentIndex(w->styleCombo()->findText(QStringLiteral("数量金额式")));
    QVector<int> own;
    for (int v = 0; v < header->count(); ++v) own << v;
    EXPECT_EQ(order(), own);
    const int nd = grid->bookLayout().indexOf(QStringLiteral("nd_s")), nc = grid->bookLayout().indexOf(QStringLiteral("nc_s")),
              ne = grid->bookLayout().indexOf(QStringLiteral("ne_s"));
    header->moveSection(digest, nd);
    header->moveSection(nc, ne);
    EXPECT_EQ(order(), own);
    header->moveSection(nd, md);
    std::swap(own[nd], own[md]);
    EXPECT_EQ(order(), own);
}

// The keys of the window and of its query dialog's account boxes, pressed as real keys.
TEST(MxzWindow, EachKeyOfTheWindowAndItsQueryDialogDoesWhatItsNamed)
{
    WindowEnv e;
    mxz* w = e.query(QStringLiteral("880101"), QStringLiteral("880101"), 1, 6);
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->grid()->Rows(), 0);
    expectWindowKeys(w, {{Qt::Key_F7, Qt::NoModifier, "frmKJYL"},
                         {Qt::Key_F9, Qt::NoModifier, "CalculatorPopup"},
                         {Qt::Key_F3, Qt::NoModifier, "mxzCond"},
                         {Qt::Key_P, Qt::ControlModifier, "print"},
                         {Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier, ""},
                         {Qt::Key_F2, Qt::NoModifier, ""}});
    EXPECT_EQ(helpTopicsOfF1(w).size(), 1); // the window's help
    // While a new query fills the window, F3 and Ctrl+P do nothing.
    QString whileFilling;
    bool pressed = false;
    const QMetaObject::Connection c = QObject::connect(w, &BookWindow::progressText, w, [&] {
        if (pressed || !w->isFilling()) return;
        pressed = true;
        whileFilling = effectOfKey(w, Qt::Key_F3) + QLatin1Char('|') + effectOfKey(w, Qt::Key_P, Qt::ControlModifier);
    });
    ASSERT_EQ(e.query(QStringLiteral("880101"), QStringLiteral("880101"), 1, 6), w);
    QObject::disconnect(c);
    ASSERT_TRUE(pressed);
    EXPECT_EQ(whileFilling, QStringLiteral("|"));
    mxzCond d(e.sp);
    expectAccountBoxKeys(d, {d.txtKm1, d.txtKm2});
}

namespace {

// The dialog's OK over 8801 for the whole year with unposted vouchers, the rows per screen typed
// into "明细账一屏记录数" (shown by a double click on "月份"); the window it opened.
mxz* queryRowsPerScreen(WindowEnv& e, const QString& typed)
{
    mxzCond d(e.sp);
    d.show();
    QTest::mouseDClick(d.Label2, Qt::LeftButton);
    d.txtOnePageNum->selectAll();
    typeText(d.txtOnePageNum, typed);
    d.txtKm1->setText(QStringLiteral("8801"));
    d.txtKm2->setText(QStringLiteral("8801"));
    d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
    d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(12));
    d.chkInclude->setChecked(true);
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    return openMxzWindow();
}

Money moneyCell(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char(','));
    return t.trimmed().isEmpty() ? Money() : Money::parse(t);
}

QColor cellBack(BookGrid* g, int row, int col)
{
    return g->model()->index(row, col).data(Qt::BackgroundRole).value<QColor>();
}

// Debit amounts of the valid voucher lines of the accounts under code (unposted ones too).
Money lineDebits(MxEnv& e, const QString& code, int period = 0)
{
    return Money::fromDb(e.c->scalar(QStringLiteral("SELECT SUM(md) FROM GL_accvouch WHERE ccode LIKE ? AND (iflag IS NULL OR iflag = 2)"
                                                    " AND (? = 0 OR iperiod = ?)"),
                                     {code + QLatin1Char('%'), period, period}));
}

} // namespace

// "明细账一屏记录数" cuts an account's ledger into page grids of that many rows, ten at most, the
// tenth taking every further row; the page buttons under the grid show one grid each (a click,
// Enter on the focused button), in bold the one shown; a ledger of one grid shows no buttons.
// The grids together hold the ledger's rows, their debits those of the voucher lines.
TEST(MxWindow, RowsPerScreenCutTheLedgerIntoPageGrids)
{
    WindowEnv e;
    const QVector<BookRow> want = e.rows("8801", 1, 12, true, 0);
    ASSERT_GE(want.size(), 12);
    const Money debits = lineDebits(e, QStringLiteral("8801"));
    ASSERT_FALSE(debits.isZero());
    struct Case {
        QString typed;
        int perScreen, screens;
    };
    const int n = int(want.size());
    const Case cases[] = {{QStringLiteral("12000"), 12000, 1}, {QStringLiteral("４"), 4, (n + 3) / 4}, {QStringLiteral("1"), 1, 10}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed.toStdString());
        mxz* w = queryRowsPerScreen(e, k.typed);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->pageCombo()->currentText(), QStringLiteral("8801 科目8801"));
        ASSERT_EQ(pagesOffered(w), k.screens);
        auto* strip = w->findChild<QWidget*>(QStringLiteral("Picture3"));
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->isVisible(), k.screens > 1);
        const QVector<QPushButton*> page = pageButtons(w);
        for (int i = 0; i < 10; ++i) {
            ASSERT_NE(page[i], nullptr);
            EXPECT_EQ(page[i]->isVisible(), k.screens > 1 && i < k.screens) << i;
        }
        Money shownDebits;
        int next = 0;
        for (int i = 0; i < k.screens; ++i) {
            if (i > 0) QTest::mouseClick(page[i], Qt::LeftButton);
            EXPECT_EQ(pageInBold(w), i);
            if (k.screens > 1) {
                for (int b = 0; b < k.screens; ++b) EXPECT_EQ(page[b]->font().bold(), b == i) << b;
            }
            const int count = i + 1 == k.screens ? n - next : k.perScreen;
            ASSERT_EQ(w->grid()->Rows(), count) << "grid " << i;
            for (int r = 0; r < count; ++r) {
                for (int c : {int(mxPzh), int(mxDigest), int(mxMd), int(mxMe)})
                    EXPECT_EQ(w->grid()->TextMatrix(r, c), want[next + r].cell(c)) << i << ":" << r << "," << c;
                if (want[next + r].kind == BookRowKind::Line) shownDebits += moneyCell(w->grid()->TextMatrix(r, mxMd));
            }
            next += count;
        }
        EXPECT_EQ(next, n);
        EXPECT_EQ(shownDebits, debits);
        if (k.screens < 3) continue;
        // Enter on the focused button of grid 2; a row clicked there is that grid's own.
        page[1]->setFocus();
        QTest::keyClick(page[1], Qt::Key_Return);
        ASSERT_EQ(pageInBold(w), 1);
        EXPECT_EQ(w->grid()->TextMatrix(0, mxDigest), want[k.perScreen].cell(mxDigest));
        w->grid()->setFocus();
        QTest::keyClick(w->grid(), Qt::Key_Down);
        ASSERT_NE(w->currentRow(), nullptr);
        EXPECT_EQ(w->currentRow()->cell(mxDigest), want[k.perScreen + w->grid()->currentRowIndex()].cell(mxDigest));
        // The last grid shown: the next query starts on grid 1 of its own (below).
        QTest::mouseClick(page[k.screens - 1], Qt::LeftButton);
        ASSERT_EQ(pageInBold(w), k.screens - 1);
    }
    // The last query (one row a grid) started on grid 1 of its own.
    mxz* w = queryRowsPerScreen(e, QStringLiteral("1"));
    EXPECT_EQ(pageInBold(w), 0);
    EXPECT_EQ(w->grid()->Rows(), 1);
}

// 打印 and 预览 take the page grid on screen, and a ledger cut into several grids says in the
// head which grid the rows are: the last grid of four rows a grid prints its rows alone under
// "第n屏，共n屏", the first its own under "第1屏"; a ledger on one grid names no grid.
TEST(MxWindow, PagePrintNamesThePageGridItPrints)
{
    WindowEnv e;
    const QVector<BookRow> want = e.rows("8801", 1, 12, true, 0);
    const int n = int(want.size());
    ASSERT_GE(n, 9);
    const int screens = (n + 3) / 4;
    QTemporaryDir tmp;
    mxz* w = queryRowsPerScreen(e, QStringLiteral("4"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(pagesOffered(w), screens);
    const QVector<QPushButton*> page = pageButtons(w);
    const auto printed = [&](const char* name) {
        const QString pdf = tmp.filePath(QLatin1String(name));
        EXPECT_EQ(w->printToPdf(pdf), 0);
        return test::pdfText(pdf);
    };
    QTest::mouseClick(page[screens - 1], Qt::LeftButton);
    ASSERT_EQ(pageInBold(w), screens - 1);
    const QString last = printed("last.pdf");
    EXPECT_TRUE(last.contains(QStringLiteral("第%1屏，共%1屏").arg(screens))) << last.toStdString();
    EXPECT_TRUE(last.contains(want[n - 1].cell(mxDigest))) << last.toStdString();
    EXPECT_FALSE(last.contains(want[0].cell(mxDigest))) << last.toStdString();
    QTest::mouseClick(page[0], Qt::LeftButton);
    const QString first = printed("first.pdf");
    EXPECT_TRUE(first.contains(QStringLiteral("第1屏，共%1屏").arg(screens))) << first.toStdString();
    EXPECT_TRUE(first.contains(want[0].cell(mxDigest))) << first.toStdString();
    mxz* whole = queryRowsPerScreen(e, QStringLiteral("12000"));
    ASSERT_EQ(whole, w);
    const QString one = printed("whole.pdf");
    EXPECT_FALSE(one.contains(QStringLiteral("屏"))) << one.toStdString();
    EXPECT_TRUE(one.contains(want[n - 1].cell(mxDigest)));
}

// Unposted lines of the detail ledger are painted in the mark colour RGB(238,238,214), every
// cell of them; posted lines and the total rows keep the grid's colour.
TEST(MxWindow, UnpostedLinesInTheMarkColour)
{
    WindowEnv e;
    mxz* w = e.query(QStringLiteral("880101"), QStringLiteral("880101"), 1, 12, true);
    ASSERT_NE(w, nullptr);
    const QColor mark(238, 238, 214);
    int unposted = 0, others = 0;
    for (int r = 0; r < w->grid()->Rows(); ++r) {
        const bool star = w->grid()->TextMatrix(r, mxDigest).startsWith(QLatin1Char('*'));
        for (int c : {int(mxYue), int(mxPzh), int(mxDigest), int(mxMd), int(mxMe)})
            EXPECT_EQ(cellBack(w->grid(), r, c) == mark, star) << r << "," << c;
        ++(star ? unposted : others);
    }
    EXPECT_EQ(unposted, 1);
    EXPECT_GT(others, 0);
}

// The monthly comprehensive ledger of 8801: its opening, month-total and year rows name their
// month in 月; its unposted line is in the mark colour, no total row is; each month total holds
// the debits of its account's voucher lines of that month.
TEST(MxWindow, MonthlyLedgerRowsCarryTheirMonth)
{
    WindowEnv e;
    {
        mxzCond d(e.sp);
        d.show();
        QTest::mouseClick(d.Option1[1], Qt::LeftButton);
        d.CboYjKm->setCurrentIndex(d.CboYjKm->findText(QStringLiteral("8801 "), Qt::MatchStartsWith));
        d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
        d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(12));
        d.chkInclude->setChecked(true);
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    }
    mxz* w = openMxzWindow();
    ASSERT_NE(w, nullptr);
    const QColor mark(238, 238, 214);
    const QVector<BookRow>& rows = w->grid()->bookRows();
    int totals = 0, unposted = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const BookRow& b = rows[r];
        if (b.kind == BookRowKind::Line) {
            const bool star = b.cell(mxDigest).startsWith(QLatin1Char('*'));
            unposted += star;
            EXPECT_EQ(cellBack(w->grid(), r, mxDigest) == mark, star) << r;
            continue;
        }
        const int month = b.key.value(QStringLiteral("iperiod")).toInt();
        ASSERT_GE(month, 1) << r;
        EXPECT_EQ(w->grid()->TextMatrix(r, mxYue), QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'))) << r;
        EXPECT_NE(cellBack(w->grid(), r, mxDigest), mark) << r;
        if (b.kind == BookRowKind::MonthTotal) {
            ++totals;
            const QString code = b.key.value(QStringLiteral("ccode")).toString();
            EXPECT_EQ(moneyCell(w->grid()->TextMatrix(r, mxMd)), lineDebits(e, code, month)) << code.toStdString() << " " << month;
        }
    }
    EXPECT_EQ(unposted, 1);
    EXPECT_GT(totals, 0);
}

// Closing the detail ledger unloads its condition dialog: the next 明细账 of the menu starts from
// the login period with empty boxes; while the ledger is open the menu asks with the last choice.
TEST(MxWindow, ClosingTheLedgerForgetsItsCondition)
{
    WindowEnv e;
    RegisterDetailArea({});
    gLoginObj = e.lo;
    const int login = e.sys.LoginInfo().Period;
    onDialog<mxzCond>([](mxzCond* d) {
        d->txtKm1->setText(QStringLiteral("880101"));
        d->cboMonthStart->setCurrentIndex(d->cboMonthStart->findData(2));
        d->cboMonthEnd->setCurrentIndex(d->cboMonthEnd->findData(3));
        QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    });
    common::OpenDetailLedgerBook();
    QPointer<mxz> w = openMxzWindow();
    ASSERT_NE(w, nullptr);
    QString again;
    onDialog<mxzCond>([&again](mxzCond* d) {
        again = d->txtKm1->text() + QLatin1Char(' ') + d->cboMonthStart->currentData().toString() + QLatin1Char('-') +
                d->cboMonthEnd->currentData().toString();
        QTest::mouseClick(d->cmdExit, Qt::LeftButton);
    });
    common::OpenDetailLedgerBook();
    EXPECT_EQ(again, QStringLiteral("880101 2-3"));
    ASSERT_TRUE(w);
    QTest::keyClick(w->grid(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(w);
    QString fresh = QStringLiteral("not asked");
    onDialog<mxzCond>([&fresh](mxzCond* d) {
        fresh = d->txtKm1->text() + QLatin1Char('|') + d->txtKm2->text() + QLatin1Char(' ') + d->cboMonthStart->currentData().toString() +
                QLatin1Char('-') + d->cboMonthEnd->currentData().toString();
        QTest::mouseClick(d->cmdExit, Qt::LeftButton);
    });
    common::OpenDetailLedgerBook();
    EXPECT_EQ(fresh, QStringLiteral("| %1-%1").arg(login));
    gLoginObj.reset();
}
