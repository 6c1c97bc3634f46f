// The clearing windows through their named controls: the condition dialogs with their checks,
// rights and saved conditions, ticking in the grid, the automatic run with its result list and
// stop, reversal, the check with its print, the drills, print to PDF and output.
#include "ClearingFixture.h"
#include "ModalOfKey.h"
#include "PdfFileChoice.h"
#include "PdfText.h"
#include "WindowShot.h"
#include "books/clearing/ClearWindow.h"
#include "books/current/CurrentArea.h"
#include "books/current/WlWindows.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/personal/GrBooks.h"
#include "books/personal/GrEngine.h"
#include "books/personal/PersonalArea.h"
#include "common/core/Launchers.h"
#include "ProgFolder.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintLocalDb.h"
#include "books/frame/BookPrintOut.h"
#include "platform/login/LoginObject.h"
#include "platform/print/RTPrn.h"
#include "platform/schema/Operators.h"
#include "platform/suite/ReferDialog.h"
#include "platform/ui/ToolTable.h"

#include <QAction>
#include <array>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QToolBar>
#include <QTreeWidget>

using namespace gl;
using namespace gl::books::clearing;

namespace {

class ClearingWindowEnv : public test::ClearingEnv {
protected:
    QStringList tasks;
    QList<books::DrillRequest> vouchers, drills;
    QTemporaryDir tmp;

    void SetUp() override
    {
        ClearingEnv::SetUp();
        initBookPrintEnv(*sys, test::progFolder());
        books::bookServices().session = [this] { return sys; };
        books::bookServices().taskCheck = [this](const QString& id, int op) {
            tasks << (op == -1 ? QStringLiteral("+") : QStringLiteral("-")) + id;
            return true;
        };
        books::bookServices().showWindow = [](QWidget* w) { w->show(); };
        RegisterClearingArea(&setLauncher);
        books::registerDrillTarget(books::drillVoucher(), [this](const books::DrillRequest& r) { vouchers << r; });
        books::registerDrillTarget(QStringLiteral("客户余额表"), [this](const books::DrillRequest& r) { drills << r; });
        ui::clearShownMessages();
    }
    void TearDown() override
    {
        for (ClearKind k : {ClearKind::Customer, ClearKind::Supplier, ClearKind::Person})
            if (ClearWindow* w = ClearWindow::openWindow(k)) delete w;
        for (const char* id : {"GL1603", "GL1703"}) setLauncher(QLatin1String(id), {});
        books::registerDrillTarget(books::personal::GrClearingTarget(), {});
        books::registerDrillTarget(books::drillVoucher(), {});
        books::registerDrillTarget(QStringLiteral("客户余额表"), {});
        books::bookServices() = {};
        books::CondDialog::setNameAsker({});
        ClearingEnv::TearDown();
    }
    // Runs fn on the modal dialog the next call opens.
    template <class D>
    static void onModal(std::function<void(D*)> fn)
    {
        QTimer::singleShot(0, [fn] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            fn(d);
            if (d->isVisible()) d->reject();
        });
    }
    static void chooseAccount(QComboBox* box, const char* code)
    {
        box->setCurrentIndex(box->findText(QLatin1String(code), Qt::MatchStartsWith));
    }
    static QString cell(ClearWindow* w, int row, const char* column)
    {
        return w->grid()->bookRows().value(row).cell(w->grid()->bookLayout().indexOf(QLatin1String(column)));
    }
    QString lastMessage() const { return ui::shownMessages().isEmpty() ? QString() : ui::shownMessages().last().text; }
    // A clearing window shown on an account and its unit, or a department and person, up to a month.
    std::unique_ptr<ClearWindow> shownWindow(ClearKind kind, const QString& account, const QString& partner,
                                             const QString& dept = {}, int period = 12)
    {
        auto w = std::make_unique<ClearWindow>(sys, kind);
        ClearCond cond;
        cond.kind = kind;
        cond.account = account;
        (kind == ClearKind::Person ? cond.person : cond.unit) = partner;
        cond.dept = dept;
        cond.period = period;
        w->setCond(cond);
        w->resize(1200, 500);
        w->show();
        return w;
    }
};

TEST_F(ClearingWindowEnv, CustomerClearingFromItsDialogToPrintAndTheAutomaticRun)
{
    const qint64 d = line({QStringLiteral("8801"), QStringLiteral("001"), 1, 5, 12345678.9, 0});
    line({QStringLiteral("8801"), QStringLiteral("001"), 2, 5, 0, 12345678.9});
    line({QStringLiteral("8801"), QStringLiteral("002"), 2, 6, 40, 0});
    c->Execute(QStringLiteral("UPDATE GL_accvouch SET csettle = '202', dt_date = ? WHERE i_id = ?"), {QDate(2026, 1, 9), d});
    onModal<FrmYeKHQL1>([](FrmYeKHQL1* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("客户往来两清"));
        chooseAccount(dlg->Combkm, "8801");
        dlg->Txtkh->setText(QStringLiteral("华兴商贸"));
        test::shootWindow(dlg, "clearing-cond.png", "GL_SHOT_DIR");
        dlg->CmdOK->click();
    });
    launcherFor(QStringLiteral("GL1603"))(QStringLiteral("GL1603"));
    ClearWindow* w = ClearWindow::openWindow(ClearKind::Customer);
    ASSERT_TRUE(w);
    EXPECT_EQ(tasks, QStringList{QStringLiteral("+GL1603")});
    EXPECT_EQ(w->objectName(), QStringLiteral("FrmYeKHQL2"));
    EXPECT_EQ(w->cond().unit, QStringLiteral("001"));
    ASSERT_EQ(w->grid()->bookRows().size(), 3);
    EXPECT_EQ(cell(w, 0, "md"), QStringLiteral("12,345,678.90"));
    EXPECT_EQ(cell(w, 0, "voucher"), QStringLiteral("记-0001"));
    EXPECT_EQ(cell(w, 0, "digest"), QStringLiteral("往来_202_2026.01.09")); // settlement method and date in the tail
    EXPECT_EQ(cell(w, 2, "digest"), QStringLiteral("合计"));
    EXPECT_EQ(w->lblYe1->text(), QStringLiteral("平"));
    EXPECT_EQ(w->CombItem1->count(), 2);
    EXPECT_EQ(w->CombItem1->currentText(), QStringLiteral("001  华兴商贸"));
    auto* labPeriod = w->findChild<QLabel*>(QStringLiteral("LabPeriod"));
    ASSERT_TRUE(labPeriod);
    EXPECT_EQ(labPeriod->text(), QStringLiteral("截止日期:"));
    if (!qEnvironmentVariableIsEmpty("GL_SHOT_DIR")) w->resize(1200, 500);
    test::shootWindow(w, "clearing-customer.png", "GL_SHOT_DIR");

    // The space bar in the 两清 column ticks: written, then shown.
    w->grid()->setCurrentIndex(w->grid()->model()->index(0, w->markColumn()));
    QTest::keyClick(w->grid(), Qt::Key_Space);
    EXPECT_EQ(mark(d), 15);
    EXPECT_EQ(cell(w, 0, "mark"), QStringLiteral("Y"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_mccontrol")).toInt(), 0);

    // One side ticked: the check window with its sums, printed to PDF.
    EXPECT_TRUE(w->runCommand(QStringLiteral("rCheck")));
    auto* chk = w->findChild<ClearCheckDialog*>(QStringLiteral("frmYEKHQL4"));
    ASSERT_TRUE(chk);
    EXPECT_EQ(chk->MSGrid1->item(0, 0)->text(), QStringLiteral("金额不平"));
    EXPECT_EQ(chk->MSGrid1->item(0, 1)->text(), QStringLiteral("12,345,678.90"));
    EXPECT_EQ(chk->MSGrid1->item(0, 2)->text(), QString());
    const QString chkPdf = tmp.filePath(QStringLiteral("check.pdf"));
    ASSERT_EQ(chk->PrintCheck(4, chkPdf), 0);
    const QString chkText = test::pdfText(chkPdf);
    EXPECT_TRUE(chkText.contains(QStringLiteral("金额不平")) && chkText.contains(QStringLiteral("12,345,678.90"))) << chkText.toStdString();
    chk->close();

    // The list printed and put out as a file: what the grid shows, amounts whole.
    const QString pdf = tmp.filePath(QStringLiteral("list.pdf"));
    ASSERT_EQ(w->printToPdf(pdf), 0);
    const QString text = test::pdfText(pdf);
    for (const char* s : {"客户往来两清", "华兴商贸", "合计", "12,345,678.90", "记-0001"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    const QString csv = tmp.filePath(QStringLiteral("list.csv"));
    ASSERT_EQ(w->exportTo(csv), 0);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString csvText = QString::fromUtf8(f.readAll()).remove(QLatin1Char('\r'));
    const QStringList lines = csvText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Three head lines, the captions, two entries and the total.
    ASSERT_EQ(lines.size(), 7) << csvText.toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("华兴商贸")));
    EXPECT_EQ(lines[3], QStringLiteral("日期,凭证号,摘要,业务号,借方本币,贷方本币,两清"));
    EXPECT_EQ(lines[4], QStringLiteral("2026.01.05,记-0001,往来_202_2026.01.09,,12345678.90,,Y"));

    // The voucher of a line; the balance table of the account up to the cut-off month.
    w->grid()->setCurrentRowIndex(1);
    EXPECT_TRUE(w->runCommand(QStringLiteral("rDrillPZ")));
    ASSERT_EQ(vouchers.size(), 1);
    EXPECT_EQ(vouchers[0].voucher.month, 2);
    EXPECT_EQ(vouchers[0].voucher.number, 2);
    w->grid()->setCurrentRowIndex(2); // the total row has no voucher
    w->runCommand(QStringLiteral("rDrillPZ"));
    EXPECT_EQ(vouchers.size(), 1);
    EXPECT_TRUE(w->runCommand(QStringLiteral("rDrillZZ")));
    ASSERT_EQ(drills.size(), 1);
    EXPECT_EQ(std::tuple(drills[0].account, drills[0].monthFrom, drills[0].monthTo), std::tuple(QStringLiteral("8801"), 1, 12));

    // Unticked again, then 自动 answered 否: every unit of the window's account; the result list.
    w->tickRow(0);
    EXPECT_EQ(mark(d), 0);
    ui::setMessageScript([](const ui::ShownMessage& m) { return m.text.startsWith(QStringLiteral("是否对全部科目")) ? int(ui::vbNo) : int(ui::vbOK); });
    EXPECT_TRUE(w->runCommand(QStringLiteral("rAutoCheck")));
    EXPECT_EQ(mark(d), 2);
    auto* res = w->findChild<ClearResultDialog*>(QStringLiteral("frmYEKHGDRst"));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->windowTitle(), QStringLiteral("客户往来勾对结果"));
    ASSERT_EQ(res->MSGrid1->rowCount(), 1);
    EXPECT_EQ(res->MSGrid1->item(0, 0)->text(), QStringLiteral("8801(往来8801)"));
    EXPECT_EQ(res->MSGrid1->item(0, 1)->text(), QStringLiteral("华兴商贸"));
    EXPECT_EQ(res->MSGrid1->item(0, 2)->text(), QString());
    EXPECT_EQ(res->MSGrid1->item(0, 3)->text(), QStringLiteral("2"));
    test::shootWindow(res, "clearing-result.png", "GL_SHOT_DIR");
    res->Command1->click();
    EXPECT_TRUE(w->grid()->bookRows().isEmpty()); // both cleared, cleared ones not listed

    // Reversal of the current account from month 1: open again.
    w->runUndo(1, 0, false);
    EXPECT_EQ(mark(d), 0);
    EXPECT_EQ(w->grid()->bookRows().size(), 3);

    // Esc closes the window and ends its task.
    QTest::keyClick(w->grid(), Qt::Key_Escape);
    EXPECT_EQ(tasks.last(), QStringLiteral("-GL1603"));
}

// A set without supplier accounts: the warning, then the dialog with 确定 greyed; 取消 ends the
// task and no window opens.
TEST_F(ClearingWindowEnv, NoSupplierAccountWarnsAndTheDialogCannotConfirm)
{
    c->Execute(QStringLiteral("UPDATE code SET bsup = 0"));
    bool shown = false, okEnabled = true;
    onModal<FrmYeKHQL1>([&](FrmYeKHQL1* dlg) {
        shown = true;
        okEnabled = dlg->CmdOK->isEnabled();
        EXPECT_EQ(dlg->Combkm->count(), 0);
        dlg->CmdCancel->click();
    });
    launcherFor(QStringLiteral("GL1703"))(QStringLiteral("GL1703"));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(okEnabled);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    const ui::ShownMessage& m = ui::shownMessages().first();
    EXPECT_EQ(std::tuple(m.text, m.title, m.style & 0x70), std::tuple(QStringLiteral("未设置往来科目，不能进行往来两清！"), QStringLiteral("提示信息"), int(ui::vbExclamation)));
    EXPECT_EQ(tasks, (QStringList{QStringLiteral("+GL1703"), QStringLiteral("-GL1703")}));
    EXPECT_FALSE(ClearWindow::openWindow(ClearKind::Supplier));
}

TEST_F(ClearingWindowEnv, CustomerDialogRefusesAndKeepsItsSavedConditions)
{
    line({QStringLiteral("8801"), QStringLiteral("002"), 1, 5, 10, 0});
    line({QStringLiteral("8801"), QStringLiteral("001"), 1, 6, 20, 0});
    struct Case {
        const char* unit;
        const char* message;
    };
    const Case cases[] = {
        {"", "请输入要两清的单位名称！"},
        {"无此单位", "所输入的单位名称未找到，请输入其他名称！"},
    };
    for (const Case& k : cases) {
        FrmYeKHQL1 dlg(sys, ClearKind::Customer);
        dlg.show();
        chooseAccount(dlg.Combkm, "8801");
        dlg.Txtkh->setText(QString::fromUtf8(k.unit));
        dlg.CmdOK->click();
        EXPECT_EQ(lastMessage(), QString::fromUtf8(k.message)) << k.unit;
        // A warning, and the unit box is the one to mend.
        EXPECT_EQ(ui::shownMessages().last().style & 0x70, int(ui::vbExclamation)) << k.unit;
        EXPECT_EQ(dlg.focusWidget(), dlg.Txtkh) << k.unit;
        EXPECT_FALSE(ClearWindow::openWindow(ClearKind::Customer));
    }
    // An apostrophe typed has no effect.
    {
        FrmYeKHQL1 dlg(sys, ClearKind::Customer);
        QTest::keyClicks(dlg.Txtkh, QStringLiteral("a'b"));
        EXPECT_EQ(dlg.Txtkh->text(), QStringLiteral("ab"));
        // By bill number stands alone.
        dlg.chkPH->click();
        EXPECT_FALSE(dlg.chkBM->isEnabled());
        EXPECT_FALSE(dlg.cboType->isEnabled());
        dlg.chkLQ->click();
        EXPECT_TRUE(dlg.cboType->isEnabled());
    }

    // A unit the operator may not read is refused by name.
    ASSERT_TRUE(sys->SetOption(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ"), QStringLiteral("True")));
    c->Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = 1 WHERE cBusObId = 'customer'"));
    schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u3"), QStringLiteral("赵三"), false}, QString());
    c->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId) VALUES ('customer', 0, 'u3', '001', 'R')"));
    LoginObject lo(db.settings());
    QString sysId = QStringLiteral("GL");
    ASSERT_TRUE(lo.Login(sysId, QStringLiteral("001"), QStringLiteral("2026"), QStringLiteral("u3"), QString(), QStringLiteral("2026-03-15"),
                         QStringLiteral("local")));
    auto clerk = std::make_shared<SysObject>();
    clerk->Init(lo);
    {
        // The clerk's login is the program's: the window he opens is the one its commands find.
        books::BookSessionScope asClerk(clerk);
        FrmYeKHQL1 dlg(clerk, ClearKind::Customer);
        chooseAccount(dlg.Combkm, "8801");
        dlg.Txtkh->setText(QStringLiteral("东方百货"));
        dlg.CmdOK->click();
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("东方百货")) && lastMessage().startsWith(QStringLiteral("此操作员无")))
            << lastMessage().toStdString();
        EXPECT_FALSE(ClearWindow::openWindow(ClearKind::Customer));
        // A readable unit opens; the window offers only the units the operator may read.
        dlg.Txtkh->setText(QStringLiteral("华兴商贸"));
        dlg.CmdOK->click();
        ClearWindow* w = ClearWindow::openWindow(ClearKind::Customer);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->CombItem1->count(), 1);
        delete w;
    }

    // Cancelled from the menu without a window: the task ends.
    onModal<FrmYeKHQL1>([](FrmYeKHQL1* d) { d->CmdCancel->click(); });
    launcherFor(QStringLiteral("GL1603"))(QStringLiteral("GL1603"));
    EXPECT_EQ(tasks, (QStringList{QStringLiteral("+GL1603"), QStringLiteral("-GL1603")}));

    // A saved condition comes back into a new dialog.
    books::CondDialog::setNameAsker([](QWidget*) { return QStringLiteral("常用"); });
    {
        FrmYeKHQL1 dlg(sys, ClearKind::Customer);
        chooseAccount(dlg.Combkm, "8801");
        dlg.Txtkh->setText(QStringLiteral("东方百货"));
        dlg.chkLQ->setChecked(true);
        dlg.cboType->setCurrentIndex(2);
        dlg.chkQE->setChecked(false);
        EXPECT_FALSE(dlg.Command1[2]->isEnabled());
        dlg.Command1_Click(0);
        // The new condition is the one selected, with 保存 and 删除 on.
        ASSERT_TRUE(dlg.TreeView1->currentItem());
        EXPECT_EQ(dlg.TreeView1->currentItem()->text(0), QStringLiteral("常用"));
        EXPECT_TRUE(dlg.Command1[1]->isEnabled());
        EXPECT_TRUE(dlg.Command1[2]->isEnabled());
    }
    // The personal dialog the same; its 删除 then takes the new condition away.
    {
        frmGRWLLQTJ dlg(sys);
        dlg.txtPerson->setText(QStringLiteral("张伟"));
        dlg.Command1_Click(0);
        ASSERT_TRUE(dlg.TreeView1->currentItem());
        EXPECT_EQ(dlg.TreeView1->currentItem()->text(0), QStringLiteral("常用"));
        ASSERT_TRUE(dlg.Command1[2]->isEnabled());
        dlg.Command1[2]->click();
        EXPECT_TRUE(dlg.TreeView1->findItems(QStringLiteral("常用"), Qt::MatchRecursive).isEmpty());
    }
    FrmYeKHQL1 dlg(sys, ClearKind::Customer);
    const auto found = dlg.TreeView1->findItems(QStringLiteral("常用"), Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    dlg.nodeClicked(found[0]);
    EXPECT_EQ(dlg.Txtkh->text(), QStringLiteral("东方百货"));
    EXPECT_TRUE(dlg.chkLQ->isChecked());
    EXPECT_EQ(dlg.cboType->currentIndex(), 2);
    EXPECT_FALSE(dlg.chkQE->isChecked());
    dlg.CmdOK->click();
    ClearWindow* w = ClearWindow::openWindow(ClearKind::Customer);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cond().unit, QStringLiteral("002"));
    EXPECT_FALSE(w->cond().rules.qe);
    EXPECT_TRUE(w->cond().list.showCleared);
}

TEST_F(ClearingWindowEnv, PersonalClearingFromItsDialogWithStopAndResult)
{
    ASSERT_TRUE(books::hasDrillTarget(books::personal::GrClearingTarget()));
    const qint64 a = line({QStringLiteral("8804"), QStringLiteral("001"), 1, 5, 30, 0, {}, 0, 0, QStringLiteral("01")});
    const qint64 b = line({QStringLiteral("8804"), QStringLiteral("001"), 2, 6, 0, 30, {}, 0, 0, QStringLiteral("01")});

    // The dialog's refusals, then a person typed without a department.
    onModal<frmGRWLLQTJ>([this](frmGRWLLQTJ* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("个人往来两清条件"));
        chooseAccount(dlg->cboKM, "8804");
        dlg->cmdOK->click();
        EXPECT_EQ(lastMessage(), QStringLiteral("个人不能为空！"));
        dlg->txtBm->setText(QStringLiteral("无此部门"));
        dlg->txtPerson->setText(QStringLiteral("张伟"));
        dlg->cmdOK->click();
        EXPECT_EQ(lastMessage(), QStringLiteral("部门非法！"));
        dlg->txtBm->setText(QStringLiteral("财务部"));
        dlg->cmdOK->click();
        EXPECT_EQ(lastMessage(), QStringLiteral("个人不属于该部门！"));
        dlg->txtBm->clear();
        dlg->cmdOK->click();
        EXPECT_EQ(dlg->txtBm->text(), QStringLiteral("办公室"));
    });
    books::drillTo(books::personal::GrClearingTarget(), {});
    ClearWindow* w = ClearWindow::openWindow(ClearKind::Person);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("个人往来两清"));
    // The head names account and department as 科目： and 部门：.
    auto* lblKm0 = w->findChild<QLabel*>(QStringLiteral("lblKm0"));
    ASSERT_TRUE(lblKm0);
    EXPECT_EQ(std::pair(lblKm0->text(), w->lblDept0->text()), std::pair(QStringLiteral("科目："), QStringLiteral("部门：")));
    EXPECT_EQ(std::pair(w->cond().dept, w->cond().person), std::pair(QStringLiteral("01"), QStringLiteral("001")));
    ASSERT_EQ(w->grid()->bookRows().size(), 3);
    EXPECT_EQ(w->lblYe1->text(), QStringLiteral("平"));
    // 锁定 twice: the digest kept in view, then not.
    EXPECT_EQ(w->grid()->fixedCols(), 3);
    EXPECT_TRUE(w->runCommand(QStringLiteral("rLock")));
    EXPECT_EQ(w->grid()->fixedCols(), 4);
    w->rLock();
    EXPECT_EQ(w->grid()->fixedCols(), 3);
    // F3: the dialog again with the window's choice; 取消 leaves the window as it is.
    onModal<frmGRWLLQTJ>([](frmGRWLLQTJ* dlg) {
        EXPECT_EQ(dlg->txtPerson->text(), QStringLiteral("张伟"));
        EXPECT_EQ(dlg->txtBm->text(), QStringLiteral("办公室"));
        EXPECT_TRUE(dlg->cboKM->currentText().startsWith(QStringLiteral("8804")));
        dlg->cmdCancel->click();
    });
    QTest::keyClick(w, Qt::Key_F3);
    EXPECT_EQ(w->grid()->bookRows().size(), 3);

    // Output of an account without currency: date, voucher, digest, debit, credit, mark.
    const QString csv = tmp.filePath(QStringLiteral("gr.csv"));
    ASSERT_EQ(w->exportTo(csv), 0);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString grCsv = QString::fromUtf8(f.readAll()).remove(QLatin1Char(0x0d));
    EXPECT_TRUE(grCsv.split(QLatin1Char(0x0a)).contains(QStringLiteral("日期,凭证号数,摘要,借方,贷方,两清"))) << grCsv.toStdString();

    // 停止 during the run: nothing marked. The labels name the account and person in work and
    // the stage.
    QStringList working;
    QTimer::singleShot(0, [w, &working] {
        auto* p = w->findChild<ClearProgressDialog*>(QStringLiteral("frmZDGD"));
        ASSERT_TRUE(p);
        working << p->Label3->text() << p->Label4->text() << p->Label5->text();
        p->cmdStop->click();
    });
    w->runAuto(false);
    EXPECT_EQ(working, (QStringList{QStringLiteral("8804 往来8804"), QStringLiteral("办公室 张伟"), QStringLiteral("正在进行全额勾对...")}));
    EXPECT_EQ(lastMessage(), QStringLiteral("自动勾对已停止，未做任何勾对！"));
    EXPECT_EQ(std::pair(mark(a), mark(b)), std::pair(0, 0));

    // The run to its end: names in the result list.
    EXPECT_TRUE(w->runCommand(QStringLiteral("rAutoCheck")));
    EXPECT_EQ(std::pair(mark(a), mark(b)), std::pair(2, 2));
    auto* res = w->findChild<ClearResultDialog*>(QStringLiteral("frmZDGDResult"));
    ASSERT_TRUE(res);
    ASSERT_EQ(res->MSGrid1->rowCount(), 1);
    QStringList cells;
    for (int i = 0; i < res->MSGrid1->columnCount(); ++i) cells << res->MSGrid1->item(0, i)->text();
    EXPECT_EQ(cells, (QStringList{QStringLiteral("8804(往来8804)"), QStringLiteral("办公室"), QStringLiteral("张伟"), QString(),
                                  QStringLiteral("1"), QString()}));
    EXPECT_TRUE(res->lblNote->text().contains(QStringLiteral("表示该科目在被其他用户使用")));
    res->close();

    // The reversal dialog: from the first month of the books; 取消 changes nothing.
    {
        ClearUndoDialog u(*sys, ClearKind::Person, w);
        EXPECT_EQ(u.Combo1->count(), 12);
        EXPECT_EQ(u.month(), 1);
        EXPECT_TRUE(u.allAccounts());
    }
    w->runUndo(2, 0, true);
    EXPECT_EQ(std::pair(mark(a), mark(b)), std::pair(0, 0));
    // 总账: the department balance table of the account, under its own task.
    EXPECT_TRUE(w->runCommand(QStringLiteral("rDrillZZ")));
    EXPECT_TRUE(tasks.contains(QStringLiteral("+GL100102")));
    books::personal::frmGrBook* bal = books::personal::frmGrBook::openWindow(false, books::personal::grBm);
    ASSERT_TRUE(bal);
    delete bal;
    w->close();
    EXPECT_EQ(tasks.last(), QStringLiteral("-GL1004"));
}

// The personal reversal names its work under the grid while it runs; an account another
// station holds opens nothing and reports a sharing conflict, and once it is free the marks open.
TEST_F(ClearingWindowEnv, PersonalReversalShowsItsWorkAndAConflictWhileAnotherStationHoldsTheAccount)
{
    const qint64 a = line({QStringLiteral("8804"), QStringLiteral("001"), 2, 5, 30, 0, {}, 0, 0, QStringLiteral("01")});
    const qint64 b = line({QStringLiteral("8804"), QStringLiteral("001"), 2, 6, 0, 30, {}, 0, 0, QStringLiteral("01")});
    c->Execute(QStringLiteral("UPDATE GL_accvouch SET iflagperson = 2"));
    auto* w = new ClearWindow(sys, ClearKind::Person);
    ClearCond cond;
    cond.kind = ClearKind::Person;
    cond.account = QStringLiteral("8804");
    cond.dept = QStringLiteral("01");
    cond.person = QStringLiteral("001");
    cond.list.showCleared = true;
    w->setCond(cond);
    w->show();
    ASSERT_TRUE(w->lblInfo);
    EXPECT_TRUE(w->lblInfo->isHidden());

    SysObject other;
    other.Init(db.company(), {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 3, 1));
    ASSERT_TRUE(other.LockCode(QStringLiteral("8804"), -1, QStringLiteral("GL1004")));
    for (bool held : {true, false}) {
        SCOPED_TRACE(held);
        if (!held) other.LockCode(QStringLiteral("8804"), 0);
        QString working;
        QTimer::singleShot(0, w, [w, &working] { working = w->lblInfo->isVisible() ? w->lblInfo->text() : QString(); });
        ui::clearShownMessages();
        w->runUndo(1, 0, true);
        EXPECT_EQ(working, QStringLiteral("正在进行反两清，请稍候..."));
        EXPECT_TRUE(w->lblInfo->isHidden());
        if (held) {
            ASSERT_EQ(ui::shownMessages().size(), 1);
            const ui::ShownMessage& m = ui::shownMessages()[0];
            EXPECT_EQ(std::tuple(m.text, m.title, m.style & 0x70),
                      std::tuple(QStringLiteral("网络共享冲突，请稍候再试！"), QStringLiteral("网络信息"), int(ui::vbCritical)));
            EXPECT_EQ(std::pair(mark(a), mark(b)), std::pair(2, 2));
        } else {
            EXPECT_TRUE(ui::shownMessages().isEmpty());
            EXPECT_EQ(std::pair(mark(a), mark(b)), std::pair(0, 0));
        }
    }
    delete w;
}

// A currency account's list shows the foreign and the local amounts of each line and totals
// all four, for units and for persons; the totals are the sums of the lines read straight from
// GL_accvouch, and the balance is in the foreign currency.
TEST_F(ClearingWindowEnv, CurrencyAccountsListForeignAndLocalAmounts)
{
    c->Execute(QStringLiteral("UPDATE code SET cexch_name = 'USD' WHERE ccode = '8804'"));
    line({QStringLiteral("8802"), QStringLiteral("001"), 1, 5, 712.34, 0, {}, 100, 0});
    line({QStringLiteral("8802"), QStringLiteral("001"), 2, 6, 0, 360.5, {}, 0, 50});
    line({QStringLiteral("8804"), QStringLiteral("001"), 1, 5, 1424.68, 0, {}, 200, 0, QStringLiteral("01")});
    line({QStringLiteral("8804"), QStringLiteral("001"), 2, 6, 0, 7.12, {}, 0, 1, QStringLiteral("01")});
    for (ClearKind kind : {ClearKind::Customer, ClearKind::Person}) {
        const bool person = kind == ClearKind::Person;
        const QString account = person ? QStringLiteral("8804") : QStringLiteral("8802");
        SCOPED_TRACE(account.toStdString());
        auto w = shownWindow(kind, account, QStringLiteral("001"), person ? QStringLiteral("01") : QString());
        auto q = c->query(QStringLiteral("SELECT md_f, md, mc_f, mc FROM GL_accvouch WHERE ccode = ? ORDER BY dbill_date, i_id"), {account});
        std::array<Money, 4> sums{};
        int row = 0;
        const char* cols[] = {"mdf", "md", "mcf", "mc"};
        while (q.next()) {
            for (int i = 0; i < 4; ++i) {
                const Money m = Money::fromDb(q.value(i));
                sums[size_t(i)] += m;
                EXPECT_EQ(cell(w.get(), row, cols[i]), m == Money() ? QString() : m.toString(2, true)) << row << cols[i];
            }
            ++row;
        }
        ASSERT_EQ(row, 2);
        ASSERT_EQ(w->grid()->bookRows().size(), 3);
        EXPECT_EQ(cell(w.get(), 2, "digest"), QStringLiteral("合计"));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(cell(w.get(), 2, cols[i]), sums[size_t(i)].toString(2, true)) << cols[i];
        EXPECT_EQ(w->lblYe1->text(), QStringLiteral("借") + (sums[0] - sums[2]).toString(2, true));
    }
}

// The personal 勾对 works on every personal account, department and person with open posted
// entries up to the window's month, not only on the one the window shows; the list shown is
// read again.
TEST_F(ClearingWindowEnv, PersonalAutomaticRunCoversEveryPersonalAccountDepartmentAndPerson)
{
    c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, bdept, bitem, bperson)"
                              " VALUES ('资产', '8805', '往来8805', 1, 1, 1, 0, 0, 0, 0, 1)"));
    const qint64 shown1 = line({QStringLiteral("8804"), QStringLiteral("001"), 1, 5, 30, 0, {}, 0, 0, QStringLiteral("01")});
    const qint64 shown2 = line({QStringLiteral("8804"), QStringLiteral("001"), 2, 6, 0, 30, {}, 0, 0, QStringLiteral("01")});
    const qint64 other1 = line({QStringLiteral("8804"), QStringLiteral("002"), 1, 7, 50, 0, {}, 0, 0, QStringLiteral("02")});
    const qint64 other2 = line({QStringLiteral("8804"), QStringLiteral("002"), 3, 8, 0, 50, {}, 0, 0, QStringLiteral("02")});
    const qint64 late1 = line({QStringLiteral("8804"), QStringLiteral("002"), 4, 8, 60, 0, {}, 0, 0, QStringLiteral("02")});
    const qint64 late2 = line({QStringLiteral("8804"), QStringLiteral("002"), 4, 9, 0, 60, {}, 0, 0, QStringLiteral("02")});
    const qint64 acc1 = line({QStringLiteral("8801"), QStringLiteral("001"), 1, 5, 70, 0});
    c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cdigest, ccode, md, mc,"
                              " md_f, mc_f, cdept_id, cperson_id) VALUES (2, '记', 1, 99, 1, ?, 1, '往来', '8805', ?, 0, 0, 0, '01', '003'),"
                              " (2, '记', 1, 100, 1, ?, 1, '往来', '8805', 0, ?, 0, 0, '01', '003')"),
               {QDate(2026, 2, 3), Money::fromDouble(80).toDb(), QDate(2026, 2, 4), Money::fromDouble(80).toDb()});
    const qint64 last = c->scalar(QStringLiteral("SELECT max(i_id) FROM GL_accvouch")).toLongLong();
    auto w = shownWindow(ClearKind::Person, QStringLiteral("8804"), QStringLiteral("001"), QStringLiteral("01"), 3);
    ASSERT_EQ(w->grid()->bookRows().size(), 3);
    QAction* act = w->findChild<QAction*>(QStringLiteral("tbAutoCheck"));
    ASSERT_TRUE(act);
    QWidget* button = w->toolBar()->widgetForAction(act);
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(std::pair(mark(shown1), mark(shown2)), std::pair(2, 2));
    EXPECT_EQ(std::pair(mark(other1), mark(other2)), std::pair(3, 3));
    EXPECT_EQ(std::pair(mark(last - 1), mark(last)), std::pair(2, 2));
    // After the window's month, and other kinds of account: open.
    EXPECT_EQ(std::tuple(mark(late1), mark(late2), mark(acc1)), std::tuple(0, 0, 0));
    auto* res = w->findChild<ClearResultDialog*>(QStringLiteral("frmZDGDResult"));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->MSGrid1->rowCount(), 3);
    // The list shows open entries only: the window's are gone.
    EXPECT_TRUE(w->grid()->bookRows().isEmpty());
}

} // namespace

// A click in the personal list: in 两清 it ticks or unticks the line; anywhere else, or on the
// total row, it opens the line's voucher and marks nothing. The customer list only ticks.
// 锁定 only changes the columns kept in view: an entry ticked by hand stays listed with its mark
// (a new query would drop it, as cleared entries are not listed), and the widths stay.
TEST_F(ClearingWindowEnv, PersonalLockKeepsTheListAsItIs)
{
    const qint64 a = line({QStringLiteral("8804"), QStringLiteral("001"), 1, 5, 30, 0, {}, 0, 0, QStringLiteral("01")});
    line({QStringLiteral("8804"), QStringLiteral("001"), 2, 6, 0, 30, {}, 0, 0, QStringLiteral("01")});
    auto w = shownWindow(ClearKind::Person, QStringLiteral("8804"), QStringLiteral("001"), QStringLiteral("01"));
    QApplication::processEvents();
    ASSERT_EQ(w->grid()->Rows(), 3);
    w->tickRow(0);
    ASSERT_EQ(mark(a), 15);
    w->grid()->setCurrentRowIndex(1);
    const QList<int> widths = w->grid()->colWidthsTwips();
    for (int fixed : {4, 3}) {
        SCOPED_TRACE(fixed);
        EXPECT_TRUE(w->runCommand(QStringLiteral("rLock")));
        EXPECT_EQ(w->grid()->fixedCols(), fixed);
        EXPECT_EQ(w->grid()->bookLayout().fixedCols, fixed);
        ASSERT_EQ(w->grid()->Rows(), 3);
        EXPECT_EQ(w->grid()->bookRows()[0].cells[w->markColumn()], QStringLiteral("Y"));
        EXPECT_EQ(w->grid()->currentRowIndex(), 1);
        EXPECT_EQ(w->grid()->colWidthsTwips(), widths);
    }
}

TEST_F(ClearingWindowEnv, PersonalClickOutsideTheMarkOpensTheVoucher)
{
    const qint64 a = line({QStringLiteral("8804"), QStringLiteral("001"), 1, 5, 30, 0, {}, 0, 0, QStringLiteral("01")});
    line({QStringLiteral("8804"), QStringLiteral("001"), 2, 6, 0, 30, {}, 0, 0, QStringLiteral("01")});
    const qint64 u = line({QStringLiteral("8801"), QStringLiteral("001"), 1, 5, 40, 0});
    struct Case {
        ClearKind kind;
        QString account, dept, unit;
        qint64 id;
        int mark;
        bool drills;
    };
    for (const Case& k : {Case{ClearKind::Person, QStringLiteral("8804"), QStringLiteral("01"), QStringLiteral("001"), a, 8, true},
                          Case{ClearKind::Customer, QStringLiteral("8801"), {}, QStringLiteral("001"), u, 12, false}}) {
        SCOPED_TRACE(k.account.toStdString());
        vouchers.clear();
        auto* w = new ClearWindow(sys, k.kind);
        ClearCond cond;
        cond.kind = k.kind;
        cond.account = k.account;
        (k.kind == ClearKind::Person ? cond.person : cond.unit) = k.unit;
        cond.dept = k.dept;
        cond.period = 12;
        w->setCond(cond);
        w->resize(1200, 500);
        w->show();
        QApplication::processEvents();
        ASSERT_EQ(w->markColumn(), k.mark);
        const int total = w->grid()->Rows() - 1;
        ASSERT_GE(total, 1);
        auto click = [w](int row, int col) {
            const QModelIndex i = w->grid()->model()->index(row, col);
            w->grid()->scrollTo(i);
            QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, w->grid()->visualRect(i).center());
        };
        const int digest = w->grid()->bookLayout().indexOf(QStringLiteral("digest"));
        ASSERT_GE(digest, 0);
        click(0, digest);
        EXPECT_EQ(mark(k.id), 0);
        ASSERT_EQ(vouchers.size(), k.drills ? 1 : 0);
        if (k.drills) {
            EXPECT_EQ(std::pair(vouchers[0].voucher.month, vouchers[0].voucher.number), std::pair(1, int(voucherNo) - 2));
        }
        click(total, k.mark); // the total row: no voucher, nothing marked
        EXPECT_EQ(vouchers.size(), k.drills ? 1 : 0);
        EXPECT_EQ(cell(w, total, "digest"), QStringLiteral("合计"));
        click(0, k.mark);
        EXPECT_EQ(mark(k.id), 15);
        EXPECT_EQ(vouchers.size(), k.drills ? 1 : 0);
        click(0, k.mark);
        EXPECT_EQ(mark(k.id), 0);
        delete w;
    }
}

TEST_F(ClearingWindowEnv, CustomerWindowOutputHelpAndTheCheckWindowsOwnPrint)
{
    const qint64 d = line({QStringLiteral("8801"), QStringLiteral("001"), 1, 5, 12345678.9, 0});
    QStringList topics;
    books::bookServices().help = [&topics](const QString& t) { topics << t; };
    {
        FrmYeKHQL1 dlg(sys, ClearKind::Customer);
        QTest::keyClick(&dlg, Qt::Key_F1);
        chooseAccount(dlg.Combkm, "8801");
        dlg.Txtkh->setText(QStringLiteral("华兴商贸"));
        dlg.CmdOK->click();
    }
    {
        FrmYeKHQL1 dlg(sys, ClearKind::Supplier);
        QTest::keyClick(&dlg, Qt::Key_F1);
    }
    ClearWindow* w = ClearWindow::openWindow(ClearKind::Customer);
    ASSERT_TRUE(w);
    QTest::keyClick(w->grid(), Qt::Key_F1);
    EXPECT_TRUE(w->runCommand(QStringLiteral("rHelp")));
    EXPECT_EQ(topics, (QStringList{QStringLiteral("34011003"), QStringLiteral("35011003"), QStringLiteral("90200101"), QStringLiteral("90200101")}));

    // Output of a window that has printed nothing yet starts with its head lines.
    const QString csv = tmp.filePath(QStringLiteral("fresh.csv"));
    ASSERT_EQ(w->dataOut(csv), 0);
    auto readLines = [](const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    QStringList lines = readLines(csv);
    ASSERT_EQ(lines.size(), 6) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("客户往来两清"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("华兴商贸"))) << lines[2].toStdString();
    EXPECT_EQ(lines[3], QStringLiteral("日期,凭证号,摘要,业务号,借方本币,贷方本币,两清"));

    // The check window: its head is the customer reports' row of table "print".
    w->tickRow(0);
    ASSERT_EQ(mark(d), 15);
    EXPECT_TRUE(w->runCommand(QStringLiteral("rCheck")));
    auto* chk = w->findChild<ClearCheckDialog*>(QStringLiteral("frmYEKHQL4"));
    ASSERT_TRUE(chk);
    QTest::keyClick(chk, Qt::Key_F1);
    ui::toolButton(chk->Toolbar1, QStringLiteral("help"))->trigger();
    EXPECT_EQ(topics.mid(4), (QStringList{QStringLiteral("90200101"), QStringLiteral("90200101")}));
    const QString pdf = tmp.filePath(QStringLiteral("check.pdf"));
    ASSERT_EQ(chk->PrintCheck(4, pdf), 0);
    const auto head = PrintLocalDb(bookPrintEnv().prnTempBase).rows(QStringLiteral("SELECT * FROM print"));
    ASSERT_EQ(head.size(), 1);
    auto col = [&head](const char* name) {
        for (auto it = head[0].begin(); it != head[0].end(); ++it)
            if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return it.value().toString();
        return QString();
    };
    EXPECT_EQ(col("Caption"), QStringLiteral("客户往来两清检查"));
    EXPECT_EQ(col("ItemName1") + col("ItemStr1"), QStringLiteral("科目：8801 往来8801"));
    EXPECT_EQ(col("ItemName2") + col("ItemStr2"), QStringLiteral("客户：华兴商贸"));
    EXPECT_EQ(col("p_n"), sys->CurUser().Name);
    const QString text = test::pdfText(pdf);
    for (const char* t : {"客户往来两清检查", "客户：华兴商贸", "金额不平", "12,345,678.90"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    // Its output: the head lines, then 说明 and the two sums as numbers.
    const QString out = tmp.filePath(QStringLiteral("check.csv"));
    ASSERT_EQ(chk->PrintCheck(3, out), 0);
    lines = readLines(out);
    ASSERT_GE(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("客户往来两清检查"))) << lines[0].toStdString();
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("说明,借方勾对金额,贷方勾对金额"));
    EXPECT_EQ(lines.last(), QStringLiteral("金额不平,12345678.90,"));
    chk->close();
}

TEST_F(ClearingWindowEnv, EnterInTheDepartmentAndProjectBoxesResolvesAtOnce)
{
    c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode = '8801'"));
    c->Execute(QStringLiteral("UPDATE code SET bitem = 1, cass_item = '98' WHERE ccode = '8802'"));
    FrmYeKHQL1 dlg(sys, ClearKind::Customer);
    dlg.show();
    chooseAccount(dlg.Combkm, "8801");
    ASSERT_TRUE(dlg.txtBM->isEnabled());
    dlg.txtBM->setText(QStringLiteral("财务部"));
    QTest::keyClick(dlg.txtBM, Qt::Key_Return);
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    EXPECT_TRUE(dlg.isVisible()); // Enter resolved the box, it did not press 确定
    EXPECT_EQ(std::tuple(dlg.txtBM->text(), dlg.Bm_Code, dlg.Bm_Name), std::tuple(QStringLiteral("02"), QStringLiteral("02"), QStringLiteral("财务部")));
    dlg.txtBM->setText(QStringLiteral("无此部门"));
    QTest::keyClick(dlg.txtBM, Qt::Key_Return);
    EXPECT_EQ(lastMessage(), QStringLiteral("输入有误,请重输!"));
    EXPECT_EQ(dlg.Bm_Code, QStringLiteral("02")); // a wrong text is not taken
    dlg.txtBM->clear();
    QTest::keyClick(dlg.txtBM, Qt::Key_Enter);
    EXPECT_TRUE(dlg.Bm_Code.isEmpty() && dlg.Bm_Name.isEmpty());

    // A project item of the account's class, typed by name: its code at once.
    chooseAccount(dlg.Combkm, "8802");
    ASSERT_EQ(dlg.cItemClass, QStringLiteral("98"));
    ASSERT_TRUE(dlg.txtXm->isEnabled());
    auto q = c->query(QStringLiteral("SELECT citemcode, citemname FROM fitemss98 ORDER BY citemcode"));
    ASSERT_TRUE(q.next());
    const QString code = q.value(0).toString(), name = q.value(1).toString();
    dlg.txtXm->setText(name);
    ui::clearShownMessages();
    QTest::keyClick(dlg.txtXm, Qt::Key_Return);
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    EXPECT_EQ(std::tuple(dlg.txtXm->text(), dlg.Xm_code, dlg.Xm_Name), std::tuple(code, code, name));
    dlg.txtXm->setText(QStringLiteral("无此项目"));
    QTest::keyClick(dlg.txtXm, Qt::Key_Return);
    EXPECT_EQ(lastMessage(), QStringLiteral("输入有误,请重输!"));
    EXPECT_EQ(dlg.Xm_code, code);
}

// 确定 leaves the department's code in its box, as Enter does.
TEST_F(ClearingWindowEnv, OkLeavesTheDepartmentsCodeInItsBox)
{
    c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode = '8801'"));
    line({QStringLiteral("8801"), QStringLiteral("001"), 1, 5, 10, 0});
    FrmYeKHQL1 dlg(sys, ClearKind::Customer);
    chooseAccount(dlg.Combkm, "8801");
    dlg.txtBM->setText(QStringLiteral("财务部"));
    dlg.Txtkh->setText(QStringLiteral("华兴商贸"));
    dlg.CmdOK->click();
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    ASSERT_TRUE(ClearWindow::openWindow(ClearKind::Customer));
    EXPECT_EQ(dlg.txtBM->text(), QStringLiteral("02"));
}

// A unit without entries up to the month still opens its balance table from 总账.
TEST_F(ClearingWindowEnv, AUnitWithoutEntriesDrillsToItsBalance)
{
    line({QStringLiteral("8801"), QStringLiteral("002"), 1, 5, 10, 0});
    FrmYeKHQL1 dlg(sys, ClearKind::Customer);
    chooseAccount(dlg.Combkm, "8801");
    dlg.Txtkh->setText(QStringLiteral("华兴商贸"));
    dlg.CmdOK->click();
    ClearWindow* w = ClearWindow::openWindow(ClearKind::Customer);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->cond().unit, QStringLiteral("001"));
    EXPECT_TRUE(w->grid()->bookRows().isEmpty());
    EXPECT_TRUE(w->runCommand(QStringLiteral("rDrillZZ")));
    ASSERT_EQ(drills.size(), 1);
    EXPECT_EQ(std::tuple(drills[0].account, drills[0].unit, drills[0].monthFrom, drills[0].monthTo),
              std::tuple(QStringLiteral("8801"), QStringLiteral("001"), 1, 12));
}

// 总账 and the unit list of the supplier window refuse a unit the operator may not read, under
// the title 提示.
TEST_F(ClearingWindowEnv, SupplierBalanceDrillRefusesAnUnreadableUnit)
{
    c->Execute(QStringLiteral("INSERT INTO vendor (cVenCode, cVenName, cVenAbbName) VALUES ('V1', '丁贸易公司', '丁贸易')"));
    line({QStringLiteral("8803"), QStringLiteral("V1"), 1, 5, 0, 100});
    ASSERT_TRUE(sys->SetOption(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ"), QStringLiteral("True")));
    c->Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = 1 WHERE cBusObId = 'vendor'"));
    schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u3"), QStringLiteral("赵三"), false}, QString());
    LoginObject lo(db.settings());
    QString sysId = QStringLiteral("GL");
    ASSERT_TRUE(lo.Login(sysId, QStringLiteral("001"), QStringLiteral("2026"), QStringLiteral("u3"), QString(), QStringLiteral("2026-03-15"),
                         QStringLiteral("local")));
    auto clerk = std::make_shared<SysObject>();
    clerk->Init(lo);
    auto* w = new ClearWindow(clerk, ClearKind::Supplier); // deleted by TearDown
    ClearCond cond;
    cond.kind = ClearKind::Supplier;
    cond.account = QStringLiteral("8803");
    cond.unit = QStringLiteral("V1");
    cond.period = 12;
    w->setCond(cond);
    ui::clearShownMessages();
    EXPECT_TRUE(w->runCommand(QStringLiteral("rDrillZZ")));
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("此操作员无"))) << lastMessage().toStdString();
    EXPECT_EQ(ui::shownMessages().last().title, QStringLiteral("提示"));
    EXPECT_TRUE(drills.isEmpty());
    // Choosing the unit in the list refuses under the same title and reads nothing.
    const int rows = w->grid()->bookRows().size();
    ui::clearShownMessages();
    Q_EMIT w->CombItem1->activated(w->CombItem1->findData(QStringLiteral("V1")));
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("此操作员无"))) << lastMessage().toStdString();
    EXPECT_EQ(ui::shownMessages().last().title, QStringLiteral("提示"));
    EXPECT_EQ(w->grid()->bookRows().size(), rows);
}

// 总账 hands the window's units over: the balance table offers exactly the clearing window's
// units, opens on its unit alone and shows another unit's rows when it is chosen (by keyboard).
TEST_F(ClearingWindowEnv, BalanceDrillOffersTheWindowsUnitsAndOpensOnItsUnit)
{
    // 003 keeps its entry on another account: in the archive, not in the clearing list.
    for (auto [account, unit, amount] : {std::tuple{"8801", "001", 700.0}, std::tuple{"8801", "002", 250.0}, std::tuple{"8802", "003", 90.0}}) {
        line({QString::fromLatin1(account), QString::fromLatin1(unit), 1, 5, amount, 0});
        for (int p = 1; p <= 12; ++p)
            c->Execute(QStringLiteral("INSERT INTO GL_accass (ccode, ccus_id, iperiod, cbegind_c, mb, md, mc, cendd_c, me)"
                                      " VALUES (?, ?, ?, '借', ?, ?, 0, '借', ?)"),
                       {QString::fromLatin1(account), QString::fromLatin1(unit), p, Money::fromDouble(p == 1 ? 0 : amount).toDb(),
                        Money::fromDouble(p == 1 ? amount : 0).toDb(), Money::fromDouble(amount).toDb()});
    }
    books::current::RegisterCurrentArea({});
    struct Unregister {
        ~Unregister()
        {
            for (int kind : books::current::wlMenuKinds()) {
                if (auto* w = books::current::openWlWindow(kind)) {
                    w->close();
                    delete w;
                }
                books::registerDrillTarget(books::current::wlTitle(kind), {});
            }
        }
    } unregister;
    onModal<FrmYeKHQL1>([](FrmYeKHQL1* dlg) {
        chooseAccount(dlg->Combkm, "8801");
        dlg->Txtkh->setText(QStringLiteral("002"));
        dlg->CmdOK->click();
    });
    launcherFor(QStringLiteral("GL1603"))(QStringLiteral("GL1603"));
    ClearWindow* w = ClearWindow::openWindow(ClearKind::Customer);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->cond().unit, QStringLiteral("002"));
    QStringList clearingUnits;
    for (int i = 0; i < w->CombItem1->count(); ++i) clearingUnits << w->CombItem1->itemText(i);
    ASSERT_EQ(clearingUnits, (QStringList{QStringLiteral("001  华兴商贸"), QStringLiteral("002  东方百货")}));
    EXPECT_TRUE(w->runCommand(QStringLiteral("rDrillZZ")));
    for (const auto& m : ui::shownMessages()) ADD_FAILURE() << m.text.toStdString();
    auto* ye = books::current::openWlWindow(2);
    ASSERT_TRUE(ye);
    EXPECT_EQ(std::tuple(ye->cond().account, ye->cond().unit, ye->cond().monthFrom, ye->cond().monthTo),
              std::tuple(QStringLiteral("8801"), QStringLiteral("002"), 1, 12));
    // The combo: the clearing window's units, on its unit; the account is the drill's.
    ASSERT_TRUE(ye->CombItem1);
    EXPECT_TRUE(ye->CombItem1->isVisibleTo(ye));
    EXPECT_EQ(ye->LabItem1->text(), QStringLiteral("客户"));
    QStringList offered;
    for (int i = 0; i < ye->CombItem1->count(); ++i) offered << ye->CombItem1->itemText(i);
    EXPECT_EQ(offered, clearingUnits);
    EXPECT_EQ(ye->CombItem1->currentText(), QStringLiteral("002  东方百货"));
    EXPECT_FALSE(ye->cboAccount->isVisibleTo(ye));
    auto shown = [ye] {
        QString all;
        for (const books::BookRow& r : ye->currentPage().rows) all += r.cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        return all;
    };
    // Every row names 002 (东方百货) and its 250.00; no other unit shows.
    QString all = shown();
    EXPECT_TRUE(all.contains(QStringLiteral("002")) && all.contains(QStringLiteral("250.00"))) << all.toStdString();
    for (const char* other : {"001", "华兴商贸", "700.00", "003", "南方贸易", "90.00"})
        EXPECT_FALSE(all.contains(QString::fromUtf8(other))) << other << "\n" << all.toStdString();

    // Up arrow in the combo: 001 and its 700.00 in place, still on the drill's account.
    ye->CombItem1->setFocus();
    QTest::keyClick(ye->CombItem1, Qt::Key_Up);
    EXPECT_EQ(ye->cond().unit, QStringLiteral("001"));
    EXPECT_EQ(ye->cond().account, QStringLiteral("8801"));
    all = shown();
    EXPECT_TRUE(all.contains(QStringLiteral("华兴商贸")) && all.contains(QStringLiteral("700.00"))) << all.toStdString();
    for (const char* other : {"东方百货", "250.00", "南方贸易", "90.00"})
        EXPECT_FALSE(all.contains(QString::fromUtf8(other))) << other << "\n" << all.toStdString();
    EXPECT_LE(ye->minimumSizeHint().width(), 1280);

    // Back in the clearing window on 001, a second drill reuses the window on 001; then 002.
    QTest::keyClick(w->CombItem1, Qt::Key_Up);
    ASSERT_EQ(w->cond().unit, QStringLiteral("001"));
    QTest::keyClick(ye->CombItem1, Qt::Key_Down);
    ASSERT_EQ(ye->cond().unit, QStringLiteral("002"));
    EXPECT_TRUE(w->runCommand(QStringLiteral("rDrillZZ")));
    EXPECT_EQ(books::current::openWlWindow(2), ye);
    EXPECT_EQ(ye->CombItem1->currentText(), QStringLiteral("001  华兴商贸"));
    EXPECT_EQ(ye->CombItem1->count(), 2);
    EXPECT_TRUE(shown().contains(QStringLiteral("700.00")));
    // The print names the unit shown.
    const QString pdf = tmp.filePath(QStringLiteral("ye.pdf"));
    ASSERT_EQ(ye->printToPdf(pdf), 0);
    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("客户：001 华兴商贸")) && text.contains(QStringLiteral("700.00"))) << text.toStdString();
}

// The customer list keeps its print margins: a margin set before closing is the next window's,
// and the next print's columns move by it.
TEST_F(ClearingWindowEnv, CustomerWindowKeepsItsPrintMargins)
{
    line({QStringLiteral("8801"), QStringLiteral("001"), 1, 5, 321.5, 0});
    auto open = [&] {
        onModal<FrmYeKHQL1>([](FrmYeKHQL1* dlg) {
            chooseAccount(dlg->Combkm, "8801");
            dlg->Txtkh->setText(QStringLiteral("001"));
            dlg->CmdOK->click();
        });
        launcherFor(QStringLiteral("GL1603"))(QStringLiteral("GL1603"));
        return ClearWindow::openWindow(ClearKind::Customer);
    };
    // x of the amount's word in the printed page.
    auto amountX = [&](ClearWindow* w, const char* name) {
        const QString pdf = tmp.filePath(QLatin1String(name));
        EXPECT_EQ(w->printToPdf(pdf), 0);
        const QString html = test::programOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        const qsizetype at = html.indexOf(QStringLiteral(">321.50<"));
        if (at < 0) return -1.0;
        const qsizetype x = html.lastIndexOf(QStringLiteral("xMin=\""), at);
        return html.mid(x + 6, html.indexOf(QLatin1Char('"'), x + 6) - x - 6).toDouble();
    };
    ClearWindow* w = open();
    ASSERT_TRUE(w);
    const double before = amountX(w, "before.pdf");
    ASSERT_GT(before, 0);
    long l, t, r, b;
    w->printControl()->rtpGetMargin(l, t, r, b);
    w->printControl()->rtpSetMargin(l + 100, t, r, b); // one centimetre more on the left (0.1 mm units)
    w->close();
    delete w;
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT iLeftMargin FROM PrintEx WHERE cSystemName = 'AR' AND ntablenum = 22")).toLongLong(), l + 100);

    w = open();
    ASSERT_TRUE(w);
    long l2, t2, r2, b2;
    w->printControl()->rtpGetMargin(l2, t2, r2, b2);
    EXPECT_EQ(std::tuple(l2, r2), std::tuple(l + 100, r));
    const double after = amountX(w, "after.pdf");
    EXPECT_NEAR(after - before, 28.35, 1.5); // 1 cm in points
}

// 按部门相同两清, 按项目相同两清 and 按票号相同两清 with a department, project item or bill number
// keep the list and its balance to that one: the rows and the balance are those of the entries
// the restriction names (a parent department takes its children's), counted straight from the
// table; the box ticked without a department restricts nothing.
TEST_F(ClearingWindowEnv, ListAndBalanceKeepToTheConditionsDepartmentProjectOrBill)
{
    // 8801 keeps departments, 8805 project items of class 98.
    c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode = '8801'"));
    c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, bdept, bitem, bperson,"
                              " cass_item) VALUES ('资产', '8805', '往来8805', 1, 1, 1, 1, 0, 0, 1, 0, '98')"));
    for (auto [code, name, grade, end] : {std::tuple{"06", "六部", 1, 0}, std::tuple{"0601", "六部一组", 2, 1}, std::tuple{"0602", "六部二组", 2, 1}})
        c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES (?, ?, ?, ?)"),
                   {QString::fromUtf8(code), QString::fromUtf8(name), grade, end});
    auto q = c->query(QStringLiteral("SELECT citemcode, citemname FROM fitemss98 ORDER BY citemcode"));
    ASSERT_TRUE(q.next());
    const QString item = q.value(0).toString(), itemName = q.value(1).toString();
    const QString u = QStringLiteral("001"), a = QStringLiteral("8801"), x = QStringLiteral("8805");
    const QVariant none = ClearingEnv::none();
    // Five departments and none; two bill numbers.
    line({a, u, 1, 3, 100, 0, QStringLiteral("B7"), 0, 0, QStringLiteral("01")});
    line({a, u, 1, 4, 0, 40, none, 0, 0, QStringLiteral("02")});
    line({a, u, 2, 5, 300, 0, QStringLiteral("B7"), 0, 0, QStringLiteral("0601")});
    line({a, u, 2, 6, 0, 120.5, none, 0, 0, QStringLiteral("0601")});
    line({a, u, 3, 7, 55, 0, QStringLiteral("B8"), 0, 0, QStringLiteral("0602")});
    line({a, u, 3, 8, 7, 0, none, 0, 0, QStringLiteral("03")});
    line({a, u, 3, 9, 0, 900, none});
    line({a, QStringLiteral("002"), 2, 5, 999, 0, QStringLiteral("B7"), 0, 0, QStringLiteral("0601")}); // another unit
    // The item and others.
    line({x, u, 1, 3, 80, 0, none, 0, 0, {}, {}, item});
    line({x, u, 2, 3, 0, 30.25, none, 0, 0, {}, {}, item});
    line({x, u, 2, 4, 0, 500, none, 0, 0, {}, {}, QStringLiteral("zz")});
    line({x, u, 2, 5, 0, 60});
    c->Execute(QStringLiteral("UPDATE GL_accvouch SET citem_class = '98' WHERE citem_id IS NOT NULL"));

    struct Case {
        const char* name;
        const char* account;
        const char* dept;  // ticks 按部门相同两清 with this text
        bool byItem;       // ticks 按项目相同两清 with the item
        const char* bill;  // ticks 按票号相同两清 with this text
        const char* where; // the entries the list must show
    };
    const Case cases[] = {
        {"own department", "8801", "0601", false, nullptr, "cdept_id = '0601'"},
        {"by name", "8801", "六部一组", false, nullptr, "cdept_id = '0601'"},
        {"parent", "8801", "06", false, nullptr, "cdept_id LIKE '06%'"},
        {"department ticked alone", "8801", "", false, nullptr, "1 = 1"},
        {"bill", "8801", nullptr, false, "B7", "cn_id = 'B7'"},
        {"item", "8805", nullptr, true, nullptr, "citem_id = ?"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FrmYeKHQL1 dlg(sys, ClearKind::Customer);
        chooseAccount(dlg.Combkm, k.account);
        dlg.Txtkh->setText(QStringLiteral("华兴商贸"));
        if (k.dept) {
            ASSERT_TRUE(dlg.chkBM->isEnabled());
            dlg.chkBM->click();
            dlg.txtBM->setText(QString::fromUtf8(k.dept));
        }
        if (k.byItem) {
            ASSERT_TRUE(dlg.chkXm->isEnabled());
            dlg.chkXm->click();
            dlg.txtXm->setText(itemName);
        }
        if (k.bill) {
            dlg.chkPH->click();
            dlg.txtPH->setText(QString::fromUtf8(k.bill));
        }
        ui::clearShownMessages();
        dlg.CmdOK->click();
        for (const auto& m : ui::shownMessages()) ADD_FAILURE() << m.text.toStdString();
        ClearWindow* w = ClearWindow::openWindow(ClearKind::Customer);
        ASSERT_TRUE(w);
        // What the table holds for the restriction.
        QSet<QString> ids;
        Money debit, credit;
        const QString where = QString::fromUtf8(k.where);
        auto e = c->query(QStringLiteral("SELECT i_id, md, mc FROM GL_accvouch WHERE ccode = ? AND ccus_id = '001' AND ") + where,
                          where.contains(QLatin1Char('?')) ? QVariantList{QString::fromUtf8(k.account), item}
                                                           : QVariantList{QString::fromUtf8(k.account)});
        while (e.next()) {
            ids << e.value(0).toString();
            debit += Money::fromDb(e.value(1));
            credit += Money::fromDb(e.value(2));
        }
        ASSERT_FALSE(ids.isEmpty());
        const QVector<books::BookRow> rows = w->grid()->bookRows();
        ASSERT_EQ(rows.size(), ids.size() + 1);
        QSet<QString> listed;
        for (int i = 0; i + 1 < rows.size(); ++i) listed << cell(w, i, "id");
        EXPECT_EQ(listed, ids);
        EXPECT_EQ(cell(w, int(rows.size()) - 1, "md"), debit == Money() ? QString() : debit.toString(2, true));
        EXPECT_EQ(cell(w, int(rows.size()) - 1, "mc"), credit == Money() ? QString() : credit.toString(2, true));
        const Money diff = debit - credit;
        EXPECT_EQ(w->lblYe1->text(), diff > Money()   ? QStringLiteral("借") + diff.toString(2, true)
                                     : diff < Money() ? QStringLiteral("贷") + (Money() - diff).toString(2, true)
                                                      : QStringLiteral("平"));
        delete w;
    }
}

// The personal condition's person lookup (button and F2) offers the persons of the department
// typed, every person without one; the window's heading and its print name the department.
TEST_F(ClearingWindowEnv, PersonalLookupKeepsToTheDepartmentAndTheWindowNamesIt)
{
    c->Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName, cDepCode) VALUES ('006', '赵敏', '01')"));
    line({QStringLiteral("8804"), QStringLiteral("006"), 1, 5, 30, 0, {}, 0, 0, QStringLiteral("01")});
    QStringList listed;
    QString choose;
    suite::setReferHook([&](suite::ReferDialog& r) {
        listed.clear();
        for (int i = 0; i < r.rowCount(); ++i) listed << r.grdRefer->item(i, 0)->text();
        for (int i = 0; i < r.rowCount(); ++i)
            if (r.grdRefer->item(i, 0)->text() == choose) r.chooseRow(i);
    });
    struct Unhook {
        ~Unhook() { suite::clearReferHook(); }
    } unhook;
    frmGRWLLQTJ dlg(sys);
    dlg.show();
    chooseAccount(dlg.cboKM, "8804");
    dlg.txtBm->setText(QStringLiteral("办公室"));
    choose = QStringLiteral("006");
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(dlg.txtPerson, &f2);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("001"), QStringLiteral("006")}));
    EXPECT_EQ(dlg.txtPerson->text(), QStringLiteral("赵敏"));
    EXPECT_EQ(dlg.txtBm->text(), QStringLiteral("办公室"));
    // The department as its code: shown by name, its persons.
    dlg.txtBm->setText(QStringLiteral("02"));
    dlg.txtPerson->clear();
    choose.clear();
    dlg.cmdPerson->click();
    EXPECT_EQ(listed, QStringList{QStringLiteral("002")});
    EXPECT_EQ(dlg.txtBm->text(), QStringLiteral("财务部"));
    EXPECT_TRUE(dlg.txtPerson->text().isEmpty()); // nothing chosen
    // No department: every person; the chosen one brings the department.
    dlg.txtBm->clear();
    choose = QStringLiteral("006");
    dlg.cmdPerson->click();
    EXPECT_EQ(listed.size(), 6);
    EXPECT_EQ(dlg.txtBm->text(), QStringLiteral("办公室"));
    // F2 on either lookup button runs it; the focus goes back to its box.
    for (auto [button, box, pick] : {std::tuple{dlg.cmdBm, dlg.txtBm, "01"}, std::tuple{dlg.cmdPerson, dlg.txtPerson, "006"}}) {
        SCOPED_TRACE(button->objectName().toStdString());
        listed.clear();
        choose = QString::fromLatin1(pick);
        box->clear();
        button->setFocus();
        QKeyEvent onButton(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(button, &onButton);
        EXPECT_FALSE(listed.isEmpty());
        EXPECT_EQ(dlg.focusWidget(), box);
    }
    EXPECT_EQ(dlg.txtBm->text() + dlg.txtPerson->text(), QStringLiteral("办公室赵敏"));

    dlg.cmdOK->click();
    ClearWindow* w = ClearWindow::openWindow(ClearKind::Person);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->cond().dept, QStringLiteral("01"));
    auto* dept0 = w->findChild<QLabel*>(QStringLiteral("lblDept0"));
    auto* dept1 = w->findChild<QLabel*>(QStringLiteral("lblDept1"));
    ASSERT_TRUE(dept0 && dept1);
    EXPECT_EQ(dept0->text() + dept1->text(), QStringLiteral("部门：办公室"));
    EXPECT_TRUE(dept1->isVisible());
    const QString pdf = tmp.filePath(QStringLiteral("gr.pdf"));
    ASSERT_EQ(w->printToPdf(pdf), 0);
    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("部门：办公室")) && text.contains(QStringLiteral("赵敏"))) << text.toStdString();
    // A customer's list has no department heading.
    ClearWindow cus(sys, ClearKind::Customer);
    EXPECT_FALSE(cus.findChild<QLabel*>(QStringLiteral("lblDept1")));
}

// The customer list (report 22) and its check (report 4) print through their report rows:
// without the row 打印 says so and prints nothing; with it the print takes the row's
// orientation and the print table the list's heading.
TEST_F(ClearingWindowEnv, CustomerListAndItsCheckPrintThroughTheirReportRows)
{
    line({QStringLiteral("8801"), QStringLiteral("001"), 1, 5, 12345678.9, 0});
    {
        FrmYeKHQL1 dlg(sys, ClearKind::Customer);
        chooseAccount(dlg.Combkm, "8801");
        dlg.Txtkh->setText(QStringLiteral("华兴商贸"));
        dlg.CmdOK->click();
    }
    ClearWindow* w = ClearWindow::openWindow(ClearKind::Customer);
    ASSERT_TRUE(w);
    w->tickRow(0);
    EXPECT_TRUE(w->runCommand(QStringLiteral("rCheck")));
    auto* chk = w->findChild<ClearCheckDialog*>(QStringLiteral("frmYEKHQL4"));
    ASSERT_TRUE(chk);
    auto landscape = [](const QString& pdf) {
        const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"))
                           .match(test::programOutput(QStringLiteral("pdfinfo"), {pdf}));
        return m.hasMatch() && m.captured(1).toDouble() > m.captured(2).toDouble();
    };
    struct Case {
        int report;
        std::function<void()> print;
        const char* heading;
    };
    const Case cases[] = {{22, [w] { w->runCommand(QStringLiteral("rPrint")); }, "客户往来两清"},
                          {4, [chk] { ui::toolButton(chk->Toolbar1, QStringLiteral("print"))->trigger(); }, "客户往来两清"}};
    int n = 0;
    for (const Case& k : cases) {
        const QString pdf = tmp.filePath(QStringLiteral("r%1.pdf").arg(n++));
        test::PdfFileChoice choice(pdf);
        c->Execute(QStringLiteral("DELETE FROM PrintEx WHERE cSystemName = 'AR' AND ntablenum = ?"), {k.report});
        ui::clearShownMessages();
        k.print();
        EXPECT_EQ(lastMessage(), QStringLiteral("未找到打印模版，请检查！")) << k.report;
        EXPECT_EQ(ui::shownMessages().size(), 1) << k.report;
        EXPECT_FALSE(QFile::exists(pdf)) << k.report;

        c->Execute(QStringLiteral("INSERT INTO PrintEx (cSystemName, ntablenum, ititleres, cResPathHead, cResPathtail, bOrientation) "
                                     "VALUES ('AR', ?, 2, '', '', 1)"),
                      {k.report});
        ui::clearShownMessages();
        k.print();
        EXPECT_TRUE(ui::shownMessages().isEmpty()) << lastMessage().toStdString();
        ASSERT_TRUE(QFile::exists(pdf)) << k.report;
        EXPECT_TRUE(landscape(pdf)) << k.report;
        EXPECT_TRUE(test::pdfText(pdf).contains(QStringLiteral("华兴商贸"))) << k.report;
        const auto head = PrintLocalDb(bookPrintEnv().prnTempBase).rows(QStringLiteral("SELECT caption, itemstr2, str1 FROM print"));
        ASSERT_EQ(head.size(), 1);
        EXPECT_TRUE(head[0].value(QStringLiteral("caption")).toString().contains(QString::fromUtf8(k.heading)))
            << head[0].value(QStringLiteral("caption")).toString().toStdString();
        EXPECT_TRUE(head[0].value(QStringLiteral("itemstr2")).toString().contains(QStringLiteral("华兴商贸")));
    }
}

// The check windows of an unbalanced check: their labels and their toolbars as the user sees
// them (captions, the separator, each button's picture), and every button pressed: 设置 (the
// persons' only) keeps its page under "GLQcJz", 打印 writes the check, 预览 shows it, 输出
// writes its file, 帮助 opens the window's topic and 退出 closes it.
TEST_F(ClearingWindowEnv, CheckWindowsHaveTheirLabelsAndToolbars)
{
    c->Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName, cDepCode) VALUES ('006', '赵敏', '01')"));
    line({QStringLiteral("8801"), QStringLiteral("001"), 1, 5, 40, 0});
    line({QStringLiteral("8804"), QStringLiteral("006"), 1, 5, 30, 0, {}, 0, 0, QStringLiteral("01")});
    QStringList topics, setups;
    books::bookServices().help = [&topics](const QString& t) { topics << t; };
    bookPrintEnv().savePrnSetup = [&setups](const QString& key, const QStringList&) { setups << key; };
    // Each print dialog answered: the file asked for goes to tmp, the preview is closed.
    QStringList dialogs;
    print::RTPrn::setDialogScript([&](QDialog* d) {
        dialogs << d->metaObject()->className();
        if (auto* f = qobject_cast<QFileDialog*>(d)) {
            f->selectFile(tmp.filePath(f->windowTitle() == QStringLiteral("输出") ? QStringLiteral("check.csv") : QStringLiteral("check.pdf")));
            return int(QDialog::Accepted);
        }
        return int(qobject_cast<QPageSetupDialog*>(d) ? QDialog::Accepted : QDialog::Rejected);
    });
    struct Unscript {
        ~Unscript() { print::RTPrn::setDialogScript({}); }
    } unscript;
    const auto samePicture = [](const QAction* a, int number) {
        return a->icon().pixmap(24).toImage() == ui::programPicture(number).pixmap(24).toImage();
    };
    struct Case {
        ClearKind kind;
        const char *account, *partner, *dept;
        const char* name;
        const char* tools;
        QList<int> pictures;
        const char* labels; // the captions and what stands beside them
        const char* topic;
    };
    const Case cases[] = {
        {ClearKind::Customer, "8801", "001", "", "frmYEKHQL4", "打印 预览 输出 | 帮助 退出", {141, 140, 235, 125, 118},
         "科目：8801 往来8801|客户：华兴商贸", "90200101"},
        {ClearKind::Person, "8804", "006", "01", "frmGRWLLQCheck", "设置 打印 预览 输出 | 帮助 退出", {263, 141, 140, 235, 125, 118},
         "科目：8804 往来8804|部门：办公室|姓名：赵敏", "个人往来两清"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto* w = new ClearWindow(sys, k.kind);
        ClearCond cond;
        cond.kind = k.kind;
        cond.account = QLatin1String(k.account);
        (k.kind == ClearKind::Person ? cond.person : cond.unit) = QLatin1String(k.partner);
        cond.dept = QLatin1String(k.dept);
        cond.period = 12;
        w->setCond(cond);
        w->show();
        w->tickRow(0);
        EXPECT_TRUE(w->runCommand(QStringLiteral("rCheck")));
        auto* chk = w->findChild<ClearCheckDialog*>(QLatin1String(k.name));
        ASSERT_TRUE(chk);
        QStringList labels;
        for (auto [caption, text] : {std::pair{"Label1", "Label3"}, std::pair{"Label2", "Label4"}, std::pair{"Label5", "Label6"}}) {
            auto* l = chk->findChild<QLabel*>(QLatin1String(caption));
            auto* t = chk->findChild<QLabel*>(QLatin1String(text));
            if (l && t) labels << l->text() + t->text();
        }
        EXPECT_EQ(labels.join(QLatin1Char('|')), QString::fromUtf8(k.labels));
        QStringList row;
        QList<QAction*> buttons;
        for (QAction* a : chk->Toolbar1->actions()) {
            row << (a->isSeparator() ? QStringLiteral("|") : a->text());
            if (!a->isSeparator()) buttons << a;
        }
        EXPECT_EQ(row.join(QLatin1Char(' ')), QString::fromUtf8(k.tools));
        ASSERT_EQ(buttons.size(), k.pictures.size());
        for (int i = 0; i < buttons.size(); ++i) EXPECT_TRUE(samePicture(buttons[i], k.pictures[i])) << buttons[i]->text().toStdString();

        auto press = [chk](const char* key) {
            QAction* a = ui::toolButton(chk->Toolbar1, QLatin1String(key));
            ASSERT_TRUE(a) << key;
            a->trigger();
        };
        ui::clearShownMessages();
        setups.clear();
        dialogs.clear();
        if (k.kind == ClearKind::Person) {
            press("setup");
            EXPECT_EQ(dialogs, QStringList{QStringLiteral("QPageSetupDialog")});
            EXPECT_EQ(setups, QStringList{QStringLiteral("GLQcJz")});
        }
        dialogs.clear();
        QFile::remove(tmp.filePath(QStringLiteral("check.pdf")));
        press("print");
        EXPECT_TRUE(chk->isEnabled());
        ASSERT_TRUE(QFile::exists(tmp.filePath(QStringLiteral("check.pdf")))) << dialogs.join(QLatin1Char(' ')).toStdString();
        const QString printed = test::pdfText(tmp.filePath(QStringLiteral("check.pdf")));
        EXPECT_TRUE(printed.contains(QStringLiteral("金额不平")));
        // The head names what the window names.
        for (const QString& l : QString::fromUtf8(k.labels).split(QLatin1Char('|')))
            EXPECT_TRUE(printed.contains(l)) << l.toStdString() << "\n" << printed.toStdString();
        dialogs.clear();
        press("preview");
        EXPECT_EQ(dialogs, QStringList{QStringLiteral("QPrintPreviewDialog")});
        QFile::remove(tmp.filePath(QStringLiteral("check.csv")));
        press("dout");
        QFile out(tmp.filePath(QStringLiteral("check.csv")));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(out.readAll()).contains(QStringLiteral("说明,借方勾对金额,贷方勾对金额")));
        EXPECT_TRUE(ui::shownMessages().isEmpty()) << ui::shownMessages().last().text.toStdString();
        topics.clear();
        press("help");
        EXPECT_EQ(topics, QStringList{QString::fromUtf8(k.topic)});
        QPointer<ClearCheckDialog> alive(chk);
        chk->show();
        press("exit");
        EXPECT_TRUE(!alive || !alive->isVisible());
        delete w;
    }
}

// The keys of the two clearing windows, pressed in the grid: F3 asks the condition again and
// Ctrl+P prints while their buttons are on, F7 opens the accounting calendar and F9 the
// calculator; the space bar on a line's 两清 cell ticks it, anywhere else it changes nothing.
TEST_F(ClearingWindowEnv, KeysOfTheCustomerAndThePersonalClearingWindows)
{
    const qint64 cus = line({QStringLiteral("8801"), QStringLiteral("001"), 1, 5, 40, 0});
    const qint64 per = line({QStringLiteral("8804"), QStringLiteral("001"), 1, 5, 30, 0, {}, 0, 0, QStringLiteral("01")});
    onModal<FrmYeKHQL1>([](FrmYeKHQL1* dlg) {
        chooseAccount(dlg->Combkm, "8801");
        dlg->Txtkh->setText(QStringLiteral("华兴商贸"));
        dlg->CmdOK->click();
    });
    launcherFor(QStringLiteral("GL1603"))(QStringLiteral("GL1603"));
    onModal<frmGRWLLQTJ>([](frmGRWLLQTJ* dlg) {
        chooseAccount(dlg->cboKM, "8804");
        dlg->txtPerson->setText(QStringLiteral("张伟"));
        dlg->cmdOK->click();
    });
    books::drillTo(books::personal::GrClearingTarget(), {});
    const std::tuple<ClearKind, qint64, const char*> windows[] = {{ClearKind::Customer, cus, "FrmYeKHQL1"},
                                                                  {ClearKind::Person, per, "frmGRWLLQTJ"}};
    for (const auto& [kind, id, dialog] : windows) {
        ClearWindow* w = ClearWindow::openWindow(kind);
        ASSERT_TRUE(w);
        SCOPED_TRACE(w->objectName().toStdString());
        ASSERT_EQ(w->grid()->bookRows().size(), 2); // the line and the total
        expectKeyEffects({{w, w->grid(), nullptr, Qt::Key_F3, {}, dialog},
                          {w, w->grid(), "tbSearch", Qt::Key_F3, {}, ""},
                          {w, w->grid(), nullptr, Qt::Key_P, Qt::ControlModifier, "print"},
                          {w, w->grid(), "tbPrint", Qt::Key_P, Qt::ControlModifier, ""},
                          {w, w->grid(), nullptr, Qt::Key_F7, {}, "frmKJYL"},
                          {w, w->grid(), nullptr, Qt::Key_F9, {}, "CalculatorPopup"}});
        struct Space {
            int row, column; // column -1: the 两清 column
            int mark;        // the line's mark after the key
        };
        for (const Space& k : {Space{0, 0, 0}, Space{1, -1, 0}, Space{0, -1, 15}, Space{0, -1, 0}}) {
            SCOPED_TRACE(std::to_string(k.row) + "/" + std::to_string(k.column));
            w->grid()->setCurrentIndex(w->grid()->model()->index(k.row, k.column < 0 ? w->markColumn() : k.column));
            QTest::keyClick(w->grid(), Qt::Key_Space);
            EXPECT_EQ(mark(id), k.mark);
        }
    }
}

// The space bar pressed as the user presses it, on the window, after the arrow keys have moved
// to the 两清 column of the first line: the line is ticked, then opened again; the cursor stays
// in the column after a tick by key or by click.
TEST_F(ClearingWindowEnv, SpaceBarFromTheKeyboardTicksInTheMarkColumn)
{
    const qint64 cus = line({QStringLiteral("8801"), QStringLiteral("001"), 1, 5, 40, 0});
    const qint64 per = line({QStringLiteral("8804"), QStringLiteral("001"), 1, 5, 30, 0, {}, 0, 0, QStringLiteral("01")});
    for (auto [kind, id] : {std::pair{ClearKind::Customer, cus}, std::pair{ClearKind::Person, per}}) {
        const bool person = kind == ClearKind::Person;
        SCOPED_TRACE(person);
        auto w = shownWindow(kind, person ? QStringLiteral("8804") : QStringLiteral("8801"), QStringLiteral("001"),
                             person ? QStringLiteral("01") : QString());
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->grid()->setFocus();
        QWindow* win = w->windowHandle();
        ASSERT_TRUE(win);
        QTest::keyClick(win, Qt::Key_Home);
        for (int i = 0; i < 20 && w->grid()->currentIndex().column() != w->markColumn(); ++i) QTest::keyClick(win, Qt::Key_Right);
        ASSERT_EQ(w->grid()->currentIndex().column(), w->markColumn());
        ASSERT_EQ(w->grid()->currentRowIndex(), 0);
        QTest::keyClick(win, Qt::Key_Space);
        EXPECT_EQ(mark(id), 15);
        EXPECT_EQ(cell(w.get(), 0, "mark"), QStringLiteral("Y"));
        QTest::keyClick(win, Qt::Key_Space);
        EXPECT_EQ(mark(id), 0);
        EXPECT_EQ(cell(w.get(), 0, "mark"), QString());
        // A click in 两清 ticks; the space bar then opens the line again.
        const QRect at = w->grid()->visualRect(w->grid()->model()->index(0, w->markColumn()));
        QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
        EXPECT_EQ(mark(id), 15);
        QTest::keyClick(win, Qt::Key_Space);
        EXPECT_EQ(mark(id), 0);
    }
}

// Another station ticks an entry while this window shows it open: the space bar here is refused
// with the reason, the entry keeps the other station's mark, and the window reads the list
// again.
TEST_F(ClearingWindowEnv, ATickOverAnotherStationsChangeIsRefusedAndTheListReadAgain)
{
    const qint64 id = line({QStringLiteral("8801"), QStringLiteral("001"), 1, 5, 40, 0});
    onModal<FrmYeKHQL1>([](FrmYeKHQL1* dlg) {
        chooseAccount(dlg->Combkm, "8801");
        dlg->Txtkh->setText(QStringLiteral("华兴商贸"));
        dlg->CmdOK->click();
    });
    launcherFor(QStringLiteral("GL1603"))(QStringLiteral("GL1603"));
    ClearWindow* w = ClearWindow::openWindow(ClearKind::Customer);
    ASSERT_TRUE(w);
    ASSERT_EQ(cell(w, 0, "mark"), QString());
    SysObject other;
    other.Init(db.company(), {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 3, 1));
    ASSERT_EQ(toggleClear(other, ClearKind::Customer, id, 0).outcome, TickOutcome::Done);

    w->grid()->setCurrentIndex(w->grid()->model()->index(0, w->markColumn()));
    ui::clearShownMessages();
    QTest::keyClick(w->grid(), Qt::Key_Space);
    EXPECT_EQ(lastMessage(), QStringLiteral("该分录已被其他站点修改，请刷新后再试！"));
    EXPECT_EQ(mark(id), 15);
    // Read again: a cleared entry is not listed while cleared lines are not asked for.
    EXPECT_TRUE(w->grid()->bookRows().isEmpty());
}
