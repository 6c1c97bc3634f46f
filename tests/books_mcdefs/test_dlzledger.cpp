// A definition made through the dialog shows the engine's ledger in the display window;
// the selector, rights and the formal print of the same rows.
#include "../multicol/DlzFixture.h"
#include "PdfText.h"
#include "ProgFolder.h"
#include "WindowShot.h"
#include "ClerkRights.h"
#include "ModalOfKey.h"
#include "BookKeys.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/multicol/DlzDef.h"
#include "books/multicol/DlzPrint.h"
#include "books/multicol/frmAuxDl.h"
#include "books/frame/DigestDisp.h"
#include "books/multicol/frmDlPrn.h"
#include "books/multicol/frmDlzDY.h"
#include "books/multicol/frmdlz.h"
#include "books/multicol/frmdlzcx.h"
#include "common/core/Globals.h"
#include "common/StartupUpgrades.h"
#include "glshared/BookPrint.h"
#include "platform/print/RTPrn.h"
#include "platform/schema/Operators.h"

#include "platform/suite/ReferDialog.h"
#include "voucher/window/frmPz.h"

#include <QApplication>
#include <QInputDialog>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include "books/multicol/DlzArea.h"
#include "common/core/Launchers.h"

using namespace gl;
using namespace gl::books::multicol;

namespace {

struct DlzWindowEnv : gl::test::DlzEnv {
    std::shared_ptr<SysObject> shared{&sys, [](SysObject*) {}};
    QTemporaryDir printDir;
    DlzWindowEnv()
    {
        BookPrintEnv& e = bookPrintEnv();
        e = BookPrintEnv{};
        e.progPath = gl::test::progFolder();
        e.prnTempBase = printDir.filePath(QStringLiteral("print.db"));
        books::bookServices().session = [this] { return shared; };
        // Column widths as the program sets them at login.
        const gl::AccInfo& a = sys.AccInfo();
        glJeColWidth = long(a.MoneyWidth) * 90;
        glZyColWidth = long(a.DigestWidth) * 180;
        glHlColWidth = long(a.RateWidth) * 90;
        glWbColWidth = long(a.FcWidth) * 90;
        glSlColWidth = long(a.QtyWidth) * 90;
        glDjColWidth = long(a.PriceWidth) * 90;
    }
    ~DlzWindowEnv()
    {
        books::bookServices() = books::BookServices{};
        bookPrintEnv() = BookPrintEnv{};
        glJeColWidth = glZyColWidth = glHlColWidth = glWbColWidth = glSlColWidth = glDjColWidth = 0;
    }
    // 自动编制 of 8866 through the dialog.
    void defineThroughDialog(const QString& name)
    {
        frmDlzDY dlg(shared, QString());
        const int i = dlg.cboKm->findText(QStringLiteral("8866 "), Qt::MatchStartsWith);
        ASSERT_GE(i, 0);
        dlg.cboKm->setCurrentIndex(i);
        emit dlg.cboKm->activated(i);
        dlg.cmdAuto->click();
        ASSERT_EQ(dlg.grdItem->rowCount(), 3);
        dlg.txtName->setText(name);
        dlg.cmdOK->setFocus();
        dlg.cmdOK->click();
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
    }
};

QStringList messageTexts()
{
    QStringList out;
    for (const ui::ShownMessage& m : ui::shownMessages()) out << m.text;
    return out;
}

QStringList texts(const QVector<books::BookRow>& rows)
{
    QStringList out;
    // Cells up to the last filled one: rows may or may not carry their empty tail.
    for (const books::BookRow& r : rows) {
        QStringList cells = r.cells;
        while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

namespace {

// The window's own commands sit in the toolbar under the frame's names, with their pictures
// and tooltips.
void expectFrameCommands(QWidget* w, const QList<std::pair<const char*, const char*>>& commands)
{
    for (const auto& [name, tip] : commands) {
        const auto* a = w->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_TRUE(a) << name;
        EXPECT_FALSE(a->icon().isNull()) << name;
        EXPECT_EQ(a->toolTip(), QString::fromUtf8(tip)) << name;
    }
}

// The header names the ledger's account once: one label is named lblKm (the page box's own,
// starting with kmLabel), and of the labels and boxes shown only one holds the account code.
void expectAccountShownOnce(QWidget* w, const QString& code, const QString& kmLabel)
{
    const auto named = w->findChildren<QLabel*>(QStringLiteral("lblKm"));
    ASSERT_EQ(named.size(), 1);
    EXPECT_TRUE(named[0]->text().startsWith(kmLabel)) << named[0]->text().toStdString();
    EXPECT_EQ(named[0]->buddy(), w->findChild<QComboBox*>(QStringLiteral("cboKM")));
    QStringList showing;
    for (const QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisibleTo(w) && l->text().contains(code)) showing << l->text();
    for (const QComboBox* b : w->findChildren<QComboBox*>())
        if (b->isVisibleTo(w) && b->currentText().contains(code)) showing << b->currentText();
    EXPECT_EQ(showing.size(), 1) << showing.join(QStringLiteral(" / ")).toStdString();
}

} // namespace

TEST(DlzLedgerWindow, DialogDefinitionShowsTheEngineRowsAndSwitchesInPlace)
{
    DlzWindowEnv env;
    env.defineThroughDialog(QStringLiteral("费用多栏账"));
    env.define(QStringLiteral("另一多栏账"), false);

    frmdlzcxcond cond(env.shared);
    cond.cbodlz->setCurrentIndex(cond.cbodlz->findText(QStringLiteral("费用多栏账")));
    cond.cboMonthStart->setCurrentIndex(0);
    cond.cboMonthEnd->setCurrentIndex(1);
    cond.chkUnit->setChecked(false);
    ASSERT_TRUE(cond.commit());
    std::unique_ptr<frmdlzcx> w(cond.window());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CurrentDlz(), QStringLiteral("费用多栏账"));
    EXPECT_EQ(w->lblMonth->text(), QStringLiteral("月份：01-02"));
    expectFrameCommands(w.get(), {{"tbSearch", "查询"}, {"tbDrillPZ", "联查凭证"}, {"tbChange", "科目编码名称转换"}});
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblDLZ"))->text(), QStringLiteral("多栏："));
    // The page box holds the account, labelled 科目.
    expectAccountShownOnce(w.get(), QStringLiteral("8866"), QStringLiteral("科目"));
    EXPECT_TRUE(w->findChild<QComboBox*>(QStringLiteral("cboKM"))->currentText().startsWith(QStringLiteral("8866 ")));

    DlzCond c;
    c.fromPeriod = 1;
    c.toPeriod = 2;
    const auto expected = env.run(dlzUser, QStringLiteral("8866"), c, true, QStringLiteral("费用多栏账"));
    ASSERT_FALSE(expected.rows.isEmpty());
    EXPECT_EQ(texts(w->currentPage().rows), texts(expected.rows));
    // The posted lines are there: 差旅 50 on 886601 in month 1.
    EXPECT_TRUE(texts(w->currentPage().rows).join(QLatin1Char('\n')).contains(QStringLiteral("差旅")));

    // The selector switches the ledger in place.
    const int other = w->cbodlz->findText(QStringLiteral("另一多栏账"));
    ASSERT_GE(other, 0);
    w->cbodlz->setCurrentIndex(other);
    emit w->cbodlz->activated(other);
    EXPECT_EQ(w->CurrentDlz(), QStringLiteral("另一多栏账"));
    const auto second = env.run(dlzUser, QStringLiteral("8866"), c, true, QStringLiteral("另一多栏账"));
    EXPECT_EQ(texts(w->currentPage().rows), texts(second.rows));

    // A definition deleted meanwhile is refused and the window keeps its ledger.
    deleteDlzDefinition(*env.c, QStringLiteral("费用多栏账"));
    const int gone = w->cbodlz->findText(QStringLiteral("费用多栏账"));
    w->cbodlz->setCurrentIndex(gone);
    emit w->cbodlz->activated(gone);
    EXPECT_EQ(w->CurrentDlz(), QStringLiteral("另一多栏账"));
    EXPECT_EQ(w->cbodlz->currentText(), QStringLiteral("另一多栏账"));
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("该记录可能已被修改或删除！"));
}

TEST(DlzLedgerWindow, AccountWithoutTheOperatorsRightIsNotShown)
{
    DlzWindowEnv env;
    env.define(QStringLiteral("费用多栏账"), true);
    ASSERT_TRUE(env.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
    test::controlRights(*env.c, {"code"});
    // A clerk granted another account only.
    test::grantRead(*env.c, QStringLiteral("code"), QStringLiteral("u2"), QStringLiteral("1001"));
    test::Clerk u2(env.db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
    ASSERT_TRUE(u2.sys);
    auto clerk = u2.sys;
    ASSERT_TRUE(clerk->AccInfo().QryByKm);
    env.shared = clerk;
    frmdlzcxcond cond(env.shared);
    EXPECT_FALSE(cond.commit());
    EXPECT_EQ(frmdlzcx::openWindow(), nullptr);
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("此操作员无科目编码8866的权限"));

    // A clerk granted the account but not its sub-accounts, which are the ledger's columns.
    test::grantRead(*env.c, QStringLiteral("code"), QStringLiteral("u3"), QStringLiteral("8866"));
    test::Clerk u3(env.db.settings(), QStringLiteral("u3"), QStringLiteral("张三"));
    ASSERT_TRUE(u3.sys);
    env.shared = u3.sys;
    frmdlzcxcond cond3(env.shared);
    EXPECT_FALSE(cond3.commit());
    EXPECT_EQ(frmdlzcx::openWindow(), nullptr);
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("此操作员无科目编码886601的权限"));
}

// The set as made carries the multi-column books' template rows: the formal print looks its
// key up in the set and prints without a word about templates.
TEST(DlzLedgerWindow, FormalBookPrintsTheEngineRows)
{
    DlzWindowEnv env;
    env.define(QStringLiteral("费用多栏账"), true);
    QStringList asked;
    bookPrintEnv().getPrintTemplate = [&](const QString& key, QStringList& t) {
        asked << key;
        common::GetPrintTemplate(*env.c, key, t);
    };
    ui::clearShownMessages();
    print::RTPrn ctl;
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("book.pdf"));
    DlzBookPrint p;
    p.name = QStringLiteral("费用多栏账");
    p.fromMonth = 1;
    p.toMonth = 2;
    p.fromText = QStringLiteral("01");
    p.toText = QStringLiteral("02");
    EXPECT_EQ(PrintDlBook(env.sys, ctl, p, 5, pdf), -1);
    EXPECT_TRUE(asked.contains(QStringLiteral("GLDl")));
    EXPECT_EQ(messageTexts(), QStringList{});
    const QString text = gl::test::pdfText(pdf);
    for (const char* s : {"费用多栏账", "[正式账簿]", "科目：科目8866(8866)", "月份：01-02", "差旅费", "办公费", "其他", "差旅", "第1页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();

    // Nothing from month 3 on: the book is not printed.
    p.fromMonth = p.toMonth = 3;
    EXPECT_EQ(PrintDlBook(env.sys, ctl, p, 5, pdf), 0);
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("没有可打印的数据！"));
}

TEST(DlzLedgerWindow, PrintDialogPrintsTheChosenDefinition)
{
    DlzWindowEnv env;
    // Without any definition the dialog does not open.
    OpenDlPrint();
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("没有定义多栏账，不能打印多栏账！"));

    env.define(QStringLiteral("费用多栏账"), true);
    frmDlPrn dlg(env.shared);
    EXPECT_EQ(dlg.cbodlz->currentText(), QStringLiteral("费用多栏账"));
    dlg.chkLastPage->setChecked(false);
    dlg.chkHaveQc->click();
    EXPECT_TRUE(dlg.chkLastPage->isChecked());
    dlg.cboMonthEnd->setCurrentIndex(0);
    dlg.cboMonthStart->setCurrentIndex(1);
    emit dlg.cboMonthStart->activated(1);
    EXPECT_EQ(dlg.cboMonthEnd->currentIndex(), 1);
    dlg.cboMonthStart->setCurrentIndex(0);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("p.pdf"));
    EXPECT_EQ(dlg.run(5, pdf), -1);
    EXPECT_TRUE(dlg.bYouCanDo);
    EXPECT_TRUE(dlg.cbodlz->isEnabled());
    EXPECT_TRUE(gl::test::pdfText(pdf).contains(QStringLiteral("费用多栏账")));
}

// With continuous paper on, 设置 asks which paper to set up; each answer sets up its own paper
// and the dialog is usable again afterwards.
TEST(DlzLedgerWindow, PageSetupOfContinuousPaperAsksWhichPaper)
{
    DlzWindowEnv env;
    env.define(QStringLiteral("费用多栏账"), true);
    frmDlPrn dlg(env.shared);
    env.sys.AccInfo().FitPrint = true;
    // Only the secondary page of the behind layout (19) has a paper here.
    bookPrintEnv().accConn = env.c;
    env.c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, ctable_name, itable_left, itable_top, itable_line,"
                                  " cfield_name, ifieldwidth) VALUES (19, 0, '多栏账', 100, 100, 20, '9,2', 0)"));
    const struct {
        int answer;
        int setups; // page set-up dialogs opened
    } cases[] = {{ui::vbYes, 0}, {ui::vbNo, 1}, {ui::vbCancel, 0}};
    for (const auto& c : cases) {
        const int answer = c.answer;
        SCOPED_TRACE(answer);
        ui::clearShownMessages();
        ui::setMessageScript([answer](const ui::ShownMessage&) { return answer; });
        // The page set-up dialog that opens is cancelled.
        int setups = 0;
        print::RTPrn::setDialogScript([&setups](QDialog*) {
            ++setups;
            return int(QDialog::Rejected);
        });
        dlg.cmdSetup->click();
        print::RTPrn::setDialogScript({});
        EXPECT_EQ(setups, c.setups);
        ASSERT_EQ(ui::shownMessages().size(), 1);
        const ui::ShownMessage& m = ui::shownMessages().first();
        EXPECT_EQ(m.text, QStringLiteral("请选择保存纸型，后置式主页请按\"是\"，\t\n后置式副页请按\"否\"，若是前置式请按\"取消\"！"));
        EXPECT_EQ(m.style & 7, ui::vbYesNoCancel);
        EXPECT_EQ(m.style & 0x70, ui::vbInformation);
        EXPECT_TRUE(dlg.isEnabled());
    }
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
}

namespace {

// Clerk u2 with the read right on one department (department rights in force).
test::Clerk clerkWithDepartment(DlzWindowEnv& env, const QString& dept)
{
    EXPECT_TRUE(env.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ"), QStringLiteral("True")));
    test::controlRights(*env.c, {"department"});
    test::grantRead(*env.c, QStringLiteral("department"), QStringLiteral("u2"), dept);
    test::Clerk u2(env.db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
    EXPECT_TRUE(u2.sys && u2.sys->AccInfo().AssRight);
    return u2;
}

} // namespace

namespace {

// The ledger of department 01 from month 1 to the month at index last (month 2 unless given)
// through the dialog (its account chosen).
frmAuxDlmx* deptLedgerOf01(frmAuxDlCond& dlg, int last = 1)
{
    dlg.txtDept->setText(QStringLiteral("01"));
    dlg.cboMonthStart->setCurrentIndex(0);
    dlg.cboMonthEnd->setCurrentIndex(last);
    return dlg.commit() ? dlg.window() : nullptr;
}

} // namespace

TEST(DlzAuxWindows, DepartmentLedgerOpensWithTheEngineRowsAndKeepsToTheOperatorsDepartments)
{
    DlzWindowEnv env;
    frmBmDlCond dlg(env.shared);
    const int km = dlg.cboKM->findText(QStringLiteral("8866 "), Qt::MatchStartsWith);
    ASSERT_GE(km, 0);
    dlg.cboKM->setCurrentIndex(km);
    // A department is required and must exist.
    EXPECT_FALSE(dlg.commit());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("部门不能为空！"));
    dlg.txtDept->setText(QStringLiteral("99"));
    EXPECT_FALSE(dlg.commit());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("非法部门！"));
    std::unique_ptr<frmAuxDlmx> w(deptLedgerOf01(dlg));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->objectName(), QStringLiteral("frmBmDlmx"));
    DlzCond c;
    c.fromPeriod = 1;
    c.toPeriod = 2;
    c.deptCode = QStringLiteral("01");
    const auto expected = env.run(dlzDept, QStringLiteral("8866"), c, false);
    ASSERT_FALSE(expected.rows.isEmpty());
    EXPECT_EQ(texts(w->currentPage().rows), texts(expected.rows));
    EXPECT_TRUE(texts(w->currentPage().rows).join(QLatin1Char('\n')).contains(QStringLiteral("差旅")));

    // The selector switches the department in place.
    const int d2 = w->cboObject->findText(QStringLiteral("02 "), Qt::MatchStartsWith);
    ASSERT_GE(d2, 0);
    w->cboObject->setCurrentIndex(d2);
    emit w->cboObject->activated(d2);
    EXPECT_EQ(w->condition().deptCode, QStringLiteral("02"));
    w.reset();

    // A clerk with the right on 02 only: 01 is refused in the dialog and in the selector.
    // Department 02 has an unposted line on the account, counted with 包含未记账凭证.
    env.exp(3, 1, 1, "886602", 6, 0, QStringLiteral("二部门"), "02");
    env.exp(3, 1, 2, "8899", 0, 6, QStringLiteral("二部门"));
    const test::Clerk u2 = clerkWithDepartment(env, QStringLiteral("02"));
    ASSERT_TRUE(u2.sys);
    auto clerk = u2.sys;
    frmBmDlCond c2(clerk);
    c2.cboKM->setCurrentIndex(c2.cboKM->findText(QStringLiteral("8866 "), Qt::MatchStartsWith));
    c2.txtDept->setText(QStringLiteral("01"));
    EXPECT_FALSE(c2.commit());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("此操作员无部门：办公室的权限"));
    EXPECT_EQ(frmAuxDlmx::openWindow(dlzDept), nullptr);
    c2.txtDept->setText(QStringLiteral("02"));
    c2.chkInclude->setChecked(true);
    ASSERT_TRUE(c2.commit());
    std::unique_ptr<frmAuxDlmx> w2(c2.window());
    const int d1 = w2->cboObject->findText(QStringLiteral("01 "), Qt::MatchStartsWith);
    w2->cboObject->setCurrentIndex(d1);
    emit w2->cboObject->activated(d1);
    EXPECT_EQ(w2->condition().deptCode, QStringLiteral("02"));
    EXPECT_TRUE(w2->cboObject->currentText().startsWith(QStringLiteral("01 ")));
    EXPECT_TRUE(w2->grid()->bookRows().isEmpty());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("此操作员无部门：办公室的权限"));
}

TEST(DlzAuxWindows, ObjectBoxesLookTheirArchivesUpOnF2)
{
    DlzWindowEnv env;
    frmBmDlCond dlg(env.shared);
    auto* cmdDept = dlg.findChild<QPushButton*>(QStringLiteral("cmdDept"));
    ASSERT_TRUE(cmdDept);
    EXPECT_EQ(cmdDept->isEnabled(), dlg.txtDept->isEnabled());
    QString filter;
    gl::suite::setReferHook([&](gl::suite::ReferDialog& d) {
        filter = d.txtFilter->text();
        for (int r = 0; r < d.rowCount(); ++r)
            if (d.grdRefer->item(r, 0)->text() == QStringLiteral("01")) d.chooseRow(r);
    });
    dlg.show();
    QApplication::processEvents();
    dlg.txtDept->setFocus();
    dlg.txtDept->setText(QStringLiteral("办"));
    QTest::keyClick(dlg.txtDept, Qt::Key_F2);
    EXPECT_EQ(filter, QStringLiteral("办"));
    EXPECT_EQ(dlg.txtDept->text(), QStringLiteral("办公室"));
    // The department books leave the keyboard on the lookup button, the project books on the box.
    EXPECT_EQ(QApplication::focusWidget(), cmdDept);
    {
        frmAuxDlCond xm(env.shared, dlzItem);
        xm.show();
        QApplication::processEvents();
        xm.txtDept->setEnabled(true);
        xm.txtDept->setFocus();
        xm.txtDept->setText(QStringLiteral("办"));
        xm.findChild<QPushButton*>(QStringLiteral("cmdDept"))->click();
        EXPECT_EQ(xm.txtDept->text(), QStringLiteral("办公室"));
        EXPECT_EQ(QApplication::focusWidget(), xm.txtDept);
    }
    dlg.activateWindow();
    // Nothing chosen: the typed text stays.
    gl::suite::setReferHook([](gl::suite::ReferDialog&) {});
    dlg.txtDept->setText(QStringLiteral("销"));
    cmdDept->click();
    EXPECT_EQ(dlg.txtDept->text(), QStringLiteral("销"));
    // The button follows its box.
    dlg.txtDept->setEnabled(false);
    EXPECT_FALSE(cmdDept->isEnabled());
    dlg.txtDept->setEnabled(true);
    EXPECT_TRUE(cmdDept->isEnabled());

    gl::suite::clearReferHook();
}

TEST(DlzAuxWindows, SavedConditionsComeBack)
{
    DlzWindowEnv env;
    {
        frmBmDlCond dlg(env.shared);
        dlg.cboKM->setCurrentIndex(dlg.cboKM->findText(QStringLiteral("8866 "), Qt::MatchStartsWith));
        dlg.txtDept->setText(QStringLiteral("01"));
        dlg.cboMonthStart->setCurrentIndex(1);
        dlg.cboMonthEnd->setCurrentIndex(2);
        dlg.opt2->setChecked(true);
        dlg.chkInclude->setChecked(true);
        const QList<CondItem> items = dlg.items();
        ASSERT_EQ(items.size(), 6);
        EXPECT_EQ(items[0].Value, QStringLiteral("8866*"));
        EXPECT_EQ(items[0].Operator, QStringLiteral("like"));
        EXPECT_EQ(items[1].Value, QStringLiteral("01"));
        EXPECT_EQ(items[2].Value, QStringLiteral("2"));
        EXPECT_EQ(items[4].Value, QStringLiteral("金额"));
        EXPECT_EQ(items[5].Value, QStringLiteral("1"));
        dlg.saved().asker = [](QWidget*) { return QStringLiteral("办公室费用"); };
        dlg.cmdButton[0]->click();
    }
    frmBmDlCond again(env.shared);
    QTreeWidgetItem* root = again.trvMyAcc->topLevelItem(0);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("办公室费用"));
    again.saved().clicked(root->child(0));
    EXPECT_TRUE(again.cboKM->currentText().startsWith(QStringLiteral("8866 ")));
    EXPECT_EQ(again.txtDept->text(), QStringLiteral("办公室"));
    EXPECT_EQ(again.cboMonthStart->currentData().toInt(), 2);
    EXPECT_EQ(again.cboMonthEnd->currentData().toInt(), 3);
    EXPECT_TRUE(again.opt2->isChecked());
    EXPECT_TRUE(again.chkInclude->isChecked());
}

// The saved conditions of the three dialogs: 增加 asks a name, 保存 on a condition overwrites it
// and on the root adds one, 删除 needs a condition; each comes back into its boxes in a dialog
// opened later. An account no longer listed leaves the last one chosen; a condition that
// cannot be read leaves the dialog alone.
TEST(DlzAuxWindows, SavedConditionsOfEachDialogKeepTheirBoxes)
{
    DlzWindowEnv env;
    env.code(QStringLiteral("8855"), 1, false);
    env.code(QStringLiteral("8856"), 1, false);
    for (const char* code : {"885501", "885502", "885601"}) {
        env.code(QString::fromLatin1(code), 2, true);
        env.c->Execute(QStringLiteral("UPDATE code SET bitem = 1, cass_item = '01' WHERE ccode = ?"), {QString::fromLatin1(code)});
    }
    for (const auto& [code, name] : {std::pair{"01", "基建"}, std::pair{"02", "技改"}})
        env.c->Execute(QStringLiteral("INSERT INTO fitemss01class (cItemCcode, cItemCname, iItemCgrade, bItemCend) VALUES (?, ?, 1, 1)"),
                       {QString::fromLatin1(code), QString::fromUtf8(name)});
    for (const auto& [code, name, cat] : {std::tuple{"P01", "厂房一", "01"}, std::tuple{"P02", "厂房二", "02"}})
        env.c->Execute(QStringLiteral("INSERT INTO fitemss01 (citemcode, citemname, citemccode, bclose) VALUES (?, ?, ?, 0)"),
                       {QString::fromLatin1(code), QString::fromUtf8(name), QString::fromLatin1(cat)});
    struct Fill {
        const char* account;
        const char* object; // department, project or category typed
        int from, to;
        bool byBalance, include;
    };
    struct Case {
        int kind;
        const char* key;
        Fill first, second;
        const char* objectShown[2]; // the object box after a load of first and second
    };
    const Case cases[] = {
        {dlzDept, "BMD", {"8866", "01", 2, 3, false, true}, {"8866", "财务部", 1, 1, true, false}, {"办公室", "财务部"}},
        {dlzItem, "XMD", {"8855", "P01", 1, 2, false, true}, {"8856", "厂房二", 2, 2, true, false}, {"厂房一", "厂房二"}},
        {dlzItemCategory, "XMFLD", {"8856", "01", 3, 3, true, true}, {"8855", "技改", 1, 2, false, false}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto fill = [](frmAuxDlCond& d, const Fill& f) {
            d.cboKM->setCurrentIndex(d.cboKM->findText(QString::fromLatin1(f.account) + QLatin1Char(' '), Qt::MatchStartsWith));
            ASSERT_GE(d.cboKM->currentIndex(), 0);
            (d.kind() == dlzDept ? d.txtDept : d.txtItem)->setText(QString::fromUtf8(f.object));
            d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(f.from));
            d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(f.to));
            (f.byBalance ? d.opt1 : d.opt2)->setChecked(true);
            d.chkInclude->setChecked(f.include);
        };
        auto same = [](frmAuxDlCond& d, const Fill& f, const QString& shown) {
            EXPECT_TRUE(d.cboKM->currentText().startsWith(QString::fromLatin1(f.account) + QLatin1Char(' '))) << d.cboKM->currentText().toStdString();
            if (!shown.isEmpty()) { EXPECT_EQ((d.kind() == dlzDept ? d.txtDept : d.txtItem)->text(), shown); }
            EXPECT_EQ(d.cboMonthStart->currentData().toInt(), f.from);
            EXPECT_EQ(d.cboMonthEnd->currentData().toInt(), f.to);
            EXPECT_EQ(d.opt1->isChecked(), f.byBalance);
            EXPECT_EQ(d.opt2->isChecked(), !f.byBalance);
            EXPECT_EQ(d.chkInclude->isChecked(), f.include);
        };
        auto node = [](frmAuxDlCond& d, const QString& name) -> QTreeWidgetItem* {
            QTreeWidgetItem* root = d.trvMyAcc->topLevelItem(0);
            for (int i = 0; root && i < root->childCount(); ++i)
                if (root->child(i)->text(0) == name) return root->child(i);
            return nullptr;
        };
        QString category[2];
        {
            frmAuxDlCond d(env.shared, c.kind);
            QStringList asked;
            QString answer;
            d.saved().asker = [&](QWidget*) {
                asked << answer;
                return answer;
            };
            // 删除 with the root alone does nothing.
            d.cmdButton[2]->click();
            EXPECT_EQ(d.trvMyAcc->topLevelItem(0)->childCount(), 0);
            fill(d, c.first);
            answer = QStringLiteral("甲");
            d.cmdButton[0]->click();
            ASSERT_TRUE(node(d, QStringLiteral("甲")));
            // 保存 on 甲 overwrites it without asking.
            d.trvMyAcc->setCurrentItem(node(d, QStringLiteral("甲")));
            fill(d, c.second);
            if (c.kind == dlzItemCategory) category[1] = d.txtItem->text();
            answer = QStringLiteral("不该");
            d.cmdButton[1]->click();
            EXPECT_EQ(asked, QStringList{QStringLiteral("甲")});
            EXPECT_EQ(d.trvMyAcc->topLevelItem(0)->childCount(), 1);
            // 保存 on the root adds a new one.
            d.trvMyAcc->setCurrentItem(d.trvMyAcc->topLevelItem(0));
            fill(d, c.first);
            if (c.kind == dlzItemCategory) category[0] = d.txtItem->text();
            answer = QStringLiteral("乙");
            d.cmdButton[1]->click();
            EXPECT_EQ(asked.size(), 2);
            EXPECT_EQ(d.trvMyAcc->topLevelItem(0)->childCount(), 2);
        }
        frmAuxDlCond again(env.shared, c.kind);
        ASSERT_TRUE(node(again, QStringLiteral("甲")));
        ASSERT_TRUE(node(again, QStringLiteral("乙")));
        const QString shown0 = c.objectShown[0] ? QString::fromUtf8(c.objectShown[0]) : QString();
        const QString shown1 = c.objectShown[1] ? QString::fromUtf8(c.objectShown[1]) : QString();
        again.saved().clicked(node(again, QStringLiteral("甲")));
        same(again, c.second, shown1);
        again.saved().clicked(node(again, QStringLiteral("乙")));
        same(again, c.first, shown0);

        // An account gone from the list: the last account stays chosen, the rest comes back.
        QList<CondItem> items = again.items();
        const int accountRow = c.kind == dlzDept ? 0 : 1;
        items[accountRow].Value = QStringLiteral("9999*");
        items[items.size() - 1].Value = QStringLiteral("2"); // any value other than 0 ticks
        ASSERT_TRUE(SaveQuery(*env.c, QString::fromLatin1(c.key), env.sys.CurUser().Id, QStringLiteral("丙"), items));
        // A condition cut short cannot be read.
        ASSERT_TRUE(SaveQuery(*env.c, QString::fromLatin1(c.key), env.sys.CurUser().Id, QStringLiteral("丁"), items.mid(0, 2)));
        frmAuxDlCond third(env.shared, c.kind);
        fill(third, c.second);
        third.chkInclude->setChecked(false);
        third.saved().clicked(node(third, QStringLiteral("丙")));
        EXPECT_EQ(third.cboKM->currentIndex(), third.cboKM->count() - 1);
        EXPECT_TRUE(third.chkInclude->isChecked());
        EXPECT_EQ(third.cboMonthStart->currentData().toInt(), c.first.from);
        const int before = third.cboKM->currentIndex();
        const QString object = (c.kind == dlzDept ? third.txtDept : third.txtItem)->text();
        third.cboMonthEnd->setCurrentIndex(third.cboMonthEnd->findData(12));
        third.saved().clicked(node(third, QStringLiteral("丁")));
        EXPECT_EQ(third.cboKM->currentIndex(), before);
        EXPECT_EQ((c.kind == dlzDept ? third.txtDept : third.txtItem)->text(), object);
        EXPECT_EQ(third.cboMonthEnd->currentData().toInt(), 12);
        EXPECT_TRUE(third.chkInclude->isChecked());

        // 删除 takes the chosen condition away, and only that one.
        third.trvMyAcc->setCurrentItem(node(third, QStringLiteral("乙")));
        third.cmdButton[2]->click();
        EXPECT_FALSE(node(third, QStringLiteral("乙")));
        EXPECT_TRUE(node(third, QStringLiteral("甲")));
        EXPECT_EQ(QueryNames(*env.c, QString::fromLatin1(c.key), env.sys.CurUser().Id).size(), 3);
    }
}

// A project condition with a department comes back into the department box even where the
// box is disabled (no account of the class keeps departments), and OK then uses it; one saved
// with the box empty or disabled stores an empty department item.
TEST(DlzAuxWindows, ProjectConditionsCarryTheirDepartment)
{
    DlzWindowEnv env;
    env.code(QStringLiteral("8855"), 1, false);
    env.code(QStringLiteral("885501"), 2, true);
    env.c->Execute(QStringLiteral("UPDATE code SET bitem = 1, cass_item = '01' WHERE ccode = '885501'"));
    env.c->Execute(QStringLiteral("INSERT INTO fitemss01 (citemcode, citemname, citemccode, bclose) VALUES ('P01', '厂房一', '', 0)"));
    frmAuxDlCond d(env.shared, dlzItem);
    d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8855 "), Qt::MatchStartsWith));
    ASSERT_FALSE(d.txtDept->isEnabled());
    d.txtItem->setText(QStringLiteral("P01"));
    const QList<CondItem> items = d.items();
    ASSERT_EQ(items.size(), 8);
    EXPECT_EQ(items[3].Caption, QStringLiteral("部门"));
    EXPECT_TRUE(items[3].Operator.isEmpty());
    EXPECT_TRUE(items[3].Value.isEmpty());
    EXPECT_TRUE(items[3].Logic.isEmpty());
    QList<CondItem> withDept = items;
    withDept[3].Value = QStringLiteral("01");
    withDept[3].Operator = QStringLiteral("=");
    ASSERT_TRUE(SaveQuery(*env.c, QStringLiteral("XMD"), env.sys.CurUser().Id, QStringLiteral("带部门"), withDept));
    frmAuxDlCond again(env.shared, dlzItem);
    QTreeWidgetItem* root = again.trvMyAcc->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 1);
    again.saved().clicked(root->child(0));
    EXPECT_FALSE(again.txtDept->isEnabled());
    EXPECT_EQ(again.txtDept->text(), QStringLiteral("办公室"));
    EXPECT_EQ(again.txtItem->text(), QStringLiteral("厂房一"));
    DlzDef def;
    DlzCond cond;
    ASSERT_TRUE(again.check(def, cond)) << messageTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(cond.deptCode, QStringLiteral("01"));
    EXPECT_EQ(cond.itemCode, QStringLiteral("P01"));
}

// 增加 and 保存 refuse a condition whose department, project or category box is empty or names
// nothing; nothing is saved then.
TEST(DlzAuxWindows, SavingAConditionChecksItsBoxFirst)
{
    DlzWindowEnv env;
    env.code(QStringLiteral("8855"), 1, false);
    for (const char* code : {"885501", "885502"}) {
        env.code(QString::fromLatin1(code), 2, true);
        env.c->Execute(QStringLiteral("UPDATE code SET bitem = 1, cass_item = '01' WHERE ccode = ?"), {QString::fromLatin1(code)});
    }
    env.c->Execute(QStringLiteral("INSERT INTO fitemss01 (citemcode, citemname, citemccode, bclose) VALUES ('P01', '厂房一', '', 0)"));
    const struct {
        int kind;
        const char* dept;
        const char* item;
        int button; // 0 增加, 1 保存
        const char* message;
    } cases[] = {
        {dlzDept, "", "", 0, "部门为空，不能保存或增加！"},
        {dlzDept, "99", "", 1, "部门非法，不能保存或增加！"},
        {dlzItem, "", "", 0, "项目为空，不能保存或增加！"},
        {dlzItem, "", "X9", 1, "项目非法，不能保存或增加！"},
        {dlzItem, "99", "P01", 0, "部门非法，不能保存或增加！"},
        {dlzItemCategory, "", "", 0, "项目分类为空，不能保存或增加！"},
        {dlzItemCategory, "", "X9", 1, "项目分类非法，不能保存或增加！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        frmAuxDlCond dlg(env.shared, c.kind);
        const QString account = c.kind == dlzDept ? QStringLiteral("8866 ") : QStringLiteral("8855 ");
        dlg.cboKM->setCurrentIndex(dlg.cboKM->findText(account, Qt::MatchStartsWith));
        ASSERT_GE(dlg.cboKM->currentIndex(), 0);
        dlg.txtDept->setEnabled(true);
        dlg.txtDept->setText(QString::fromUtf8(c.dept));
        dlg.txtItem->setText(QString::fromUtf8(c.item));
        dlg.saved().asker = [](QWidget*) { return QStringLiteral("不该保存"); };
        ui::clearShownMessages();
        dlg.cmdButton[c.button]->click();
        ASSERT_EQ(ui::shownMessages().size(), 1);
        EXPECT_EQ(ui::shownMessages().first().text, QString::fromUtf8(c.message));
        EXPECT_EQ(ui::shownMessages().first().title, QStringLiteral("提示信息"));
        QTreeWidgetItem* root = dlg.trvMyAcc->topLevelItem(0);
        EXPECT_TRUE(!root || root->childCount() == 0);
    }
}

// The object boxes of the condition dialogs as typed into: the project dialog drops an
// apostrophe typed into its project or department box, and a box left for another control
// shows the name of what it names (left for its lookup button it keeps the text; a text that
// names nothing stays as typed).
TEST(DlzAuxWindows, ObjectBoxesAsTypedAndLeft)
{
    DlzWindowEnv env;
    env.code(QStringLiteral("8855"), 1, false);
    env.code(QStringLiteral("885501"), 2, true);
    env.c->Execute(QStringLiteral("UPDATE code SET bitem = 1, bdept = 1, cass_item = '01' WHERE ccode = '885501'"));
    env.c->Execute(QStringLiteral("INSERT INTO fitemss01class (cItemCcode, cItemCname, iItemCgrade, bItemCend) VALUES ('01', '基建', 1, 1)"));
    env.c->Execute(QStringLiteral("INSERT INTO fitemss01 (citemcode, citemname, citemccode, bclose) VALUES ('P01', '厂房一', '01', 0)"));
    {
        frmAuxDlCond d(env.shared, dlzItem);
        d.show();
        QApplication::processEvents();
        d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8855 "), Qt::MatchStartsWith));
        ASSERT_TRUE(d.txtDept->isEnabled());
        for (QLineEdit* box : {d.txtItem, d.txtDept}) {
            SCOPED_TRACE(box->objectName().toStdString());
            box->setFocus();
            QTest::keyClicks(box, box == d.txtItem ? QStringLiteral("P'01") : QStringLiteral("0'1"));
            EXPECT_EQ(box->text(), box == d.txtItem ? QStringLiteral("P01") : QStringLiteral("01"));
        }
        // Both typed without the apostrophe, OK takes them.
        DlzDef def;
        DlzCond cond;
        ASSERT_TRUE(d.check(def, cond)) << messageTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(cond.itemCode, QStringLiteral("P01"));
        EXPECT_EQ(cond.deptCode, QStringLiteral("01"));
    }
    struct Case {
        int kind;
        bool deptBox;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {dlzDept, true, "01", "办公室"},  {dlzItem, false, "P01", "厂房一"},      {dlzItem, true, "01", "办公室"},
        {dlzItemCategory, false, "01", "基建"}, {dlzItem, false, "X9", "X9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        frmAuxDlCond d(env.shared, c.kind);
        d.show();
        QApplication::processEvents();
        QLineEdit* box = c.deptBox ? d.txtDept : d.txtItem;
        auto* lookup = d.findChild<QPushButton*>(c.deptBox ? QStringLiteral("cmdDept") : QStringLiteral("cmdItem"));
        ASSERT_TRUE(lookup);
        box->setFocus();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        lookup->setFocus();
        EXPECT_EQ(box->text(), QString::fromLatin1(c.typed));
        box->setFocus();
        d.cboMonthStart->setFocus();
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
    }
}

TEST(DlzLedgerWindow, TwelveColumnLedgerOnScreen)
{
    DlzWindowEnv env;
    env.code(QStringLiteral("8877"), 1, false);
    for (int i = 1; i <= 12; ++i) env.code(QStringLiteral("8877%1").arg(i, 2, 10, QLatin1Char('0')), 2, true);
    for (int i = 1; i <= 12; ++i) {
        const QByteArray code = QStringLiteral("8877%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
        env.exp(3, i, 1, code.constData(), 1234567.89 * i, 0, QStringLiteral("第%1栏费用").arg(i));
        env.exp(3, i, 2, "8899", 0, 1234567.89 * i, QStringLiteral("第%1栏费用").arg(i));
    }
    ASSERT_TRUE(env.post(3));
    DlzDefinition d;
    d.name = QStringLiteral("十二栏费用多栏账");
    d.account = QStringLiteral("8877");
    d.debitAnalysis = true;
    d.columns = autoDlzColumns(env.sys, d);
    ASSERT_EQ(d.columns.size(), 12);
    saveDlzDefinition(*env.c, d, QString(), {});

    std::unique_ptr<frmdlzcx> w(test::openDlzLedger(env.shared, d.name, 2, 2));
    ASSERT_TRUE(w);
    int analysis = 0;
    for (const books::BookColumn& col : w->dlzSource()->head().layout.columns)
        if (col.width > 0 && col.caption.startsWith(QStringLiteral("科目8877"))) ++analysis;
    QStringList caps;
    for (const books::BookColumn& col : w->dlzSource()->head().layout.columns) caps << col.group + "/" + col.caption + "/" + QString::number(col.width);
    EXPECT_EQ(analysis, 12) << caps.join(" ").toStdString();
    // The month total carries the twelfth column's 14,814,814.68.
    EXPECT_TRUE(texts(w->currentPage().rows).join(QLatin1Char('\n')).contains(QStringLiteral("14,814,814.68")));
    w->resize(1280, 760);
    gl::test::shootWindow(w.get(), "dlz12.png", "GL_SHOTS");
}

namespace {

// The department print dialog on 8866 from January to the month at lastMonth, last pages too.
void setDeptBooks(frmAuxDlPrn& d, int lastMonth)
{
    d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8866 "), Qt::MatchStartsWith));
    d.cboMonthStart->setCurrentIndex(0);
    d.cboMonthEnd->setCurrentIndex(lastMonth);
    d.chkLastPage->setChecked(true);
}

} // namespace

TEST(DlzAuxWindows, DepartmentBooksPrintInABatchOfTheOperatorsDepartments)
{
    DlzWindowEnv env;
    env.exp(3, 1, 1, "886601", 66, 0, "培训", "02", "P1");
    env.exp(3, 1, 2, "8899", 0, 66, "培训");
    ASSERT_TRUE(env.post(3));
    frmAuxDlPrn dlg(env.shared, dlzDept);
    EXPECT_EQ(dlg.objectName(), QStringLiteral("frmBmDlPrn"));
    setDeptBooks(dlg, 2);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("bm.pdf"));
    EXPECT_EQ(dlg.run(5, pdf), -1);
    const QString text = gl::test::pdfText(pdf);
    for (const char* s : {"部门多栏明细账", "[正式账簿]", "部门：办公室", "部门：财务部", "上级科目：科目8866(8866)", "月份：01-03", "差旅", "培训"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    // Each department is a book of its own with its own page numbers.
    EXPECT_EQ(text.count(QStringLiteral("第1页")), 2);

    // A clerk with the right on 02 only gets the book of 02 alone; 01 named is refused.
    const test::Clerk u2 = clerkWithDepartment(env, QStringLiteral("02"));
    ASSERT_TRUE(u2.sys);
    auto clerk = u2.sys;
    frmAuxDlPrn mine(clerk, dlzDept);
    setDeptBooks(mine, 2);
    EXPECT_EQ(mine.run(5, pdf), -1);
    const QString own = gl::test::pdfText(pdf);
    EXPECT_TRUE(own.contains(QStringLiteral("部门：财务部")));
    EXPECT_FALSE(own.contains(QStringLiteral("部门：办公室")));
    mine.txtDept->setText(QStringLiteral("01"));
    EXPECT_EQ(mine.run(5, pdf), 0);
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("此操作员无部门：办公室的权限"));
}

// 无期初余额,本期无发生也打 in the batch print: ticked, it ticks and greys 有期初余额… and prints
// the department that has neither an opening nor lines in the months (01, brought to zero in
// February, its book the opening row alone) beside the one with lines (02 in March); unticked,
// only 02 prints.
TEST(DlzAuxWindows, DepartmentBatchPrintsBooksWithoutOpeningAndLinesWhenAsked)
{
    DlzWindowEnv env;
    env.exp(2, 3, 1, "886601", 0, 50, "冲回", "01", "P1");
    env.exp(2, 3, 2, "886602", 0, 20, "冲回", "01", "P1");
    env.exp(2, 3, 3, "8899", 70, 0, "冲回");
    ASSERT_TRUE(env.post(2));
    env.exp(3, 1, 1, "886601", 66, 0, "培训", "02", "P1");
    env.exp(3, 1, 2, "8899", 0, 66, "培训");
    ASSERT_TRUE(env.post(3));
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("bm.pdf"));
    for (bool allNone : {false, true}) {
        SCOPED_TRACE(allNone);
        frmAuxDlPrn dlg(env.shared, dlzDept);
        auto* box = dlg.findChild<QCheckBox*>(QStringLiteral("chkAllNone"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("无期初余额,本期无发生也打"));
        EXPECT_FALSE(box->isChecked());
        setDeptBooks(dlg, 2);
        dlg.cboMonthStart->setCurrentIndex(2);
        if (allNone) {
            dlg.chkLastPage->setChecked(false);
            box->click();
            EXPECT_TRUE(dlg.chkHaveQc->isChecked());
            EXPECT_FALSE(dlg.chkHaveQc->isEnabled());
            EXPECT_TRUE(dlg.chkLastPage->isChecked());
        }
        EXPECT_EQ(dlg.run(5, pdf), -1);
        const QString text = gl::test::pdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("部门：财务部"))) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("部门：办公室")), allNone) << text.toStdString();
        // Each book opens with its opening row, zero as it is: the one without lines shows no other.
        EXPECT_EQ(text.count(QStringLiteral("期初余额")), allNone ? 4 : 2) << text.toStdString();
        if (allNone) {
            box->click();
            EXPECT_FALSE(dlg.chkHaveQc->isChecked());
            EXPECT_TRUE(dlg.chkHaveQc->isEnabled());
        }
    }
}

// The batch print dialogs open with both options clear (有期初余额… locked when books are paged
// by year), and ticking 有期初余额… ticks 若最后一页… too. A run shows the department and project
// it printed by name; a class without project accounts is refused with the focus on the class,
// and a class whose accounts keep no departments takes no department.
TEST(DlzAuxWindows, PrintDialogsSetTheirOptionsAndCheckTheirRange)
{
    DlzWindowEnv env;
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("p.pdf"));
    for (bool byYear : {false, true}) {
        SCOPED_TRACE(byYear);
        env.sys.AccInfo().PageByYear = byYear;
        frmAuxDlPrn dlg(env.shared, dlzDept);
        EXPECT_FALSE(dlg.chkHaveQc->isChecked());
        EXPECT_FALSE(dlg.chkLastPage->isChecked());
        EXPECT_EQ(dlg.chkHaveQc->isEnabled(), !byYear);
    }
    env.sys.AccInfo().PageByYear = false;
    frmAuxDlPrn bm(env.shared, dlzDept);
    bm.chkHaveQc->click();
    EXPECT_TRUE(bm.chkLastPage->isChecked());
    bm.chkHaveQc->click();
    EXPECT_TRUE(bm.chkLastPage->isChecked()) << "clearing leaves the last-page option";
    setDeptBooks(bm, 1);
    bm.txtDept->setText(QStringLiteral("01"));
    bm.run(5, pdf);
    EXPECT_EQ(bm.txtDept->text(), QStringLiteral("办公室"));
    // Leaving the box shows what it names; leaving it for its lookup or 打印 does not.
    bm.show();
    QApplication::setActiveWindow(&bm);
    const QString shown = env.sys.ResolveDept(QStringLiteral("01"), 1);
    ASSERT_NE(shown, QStringLiteral("01"));
    for (QWidget* to : {static_cast<QWidget*>(bm.cboMonthStart), static_cast<QWidget*>(bm.cmdCommit)}) {
        bm.txtDept->setFocus();
        bm.txtDept->setText(QStringLiteral("01"));
        to->setFocus();
        EXPECT_EQ(bm.txtDept->text(), to == bm.cmdCommit ? QStringLiteral("01") : shown) << to->objectName().toStdString();
    }
    bm.txtDept->setFocus();
    bm.txtDept->setText(QStringLiteral("无此部门"));
    bm.cboMonthStart->setFocus();
    EXPECT_EQ(bm.txtDept->text(), QStringLiteral("无此部门")) << "a text naming nothing stays";
    bm.hide();

    env.code(QStringLiteral("8855"), 1, false);
    env.code(QStringLiteral("885501"), 2, true);
    env.c->Execute(QStringLiteral("UPDATE code SET bitem = 1, cass_item = '01' WHERE ccode = '885501'"));
    env.c->Execute(QStringLiteral("INSERT INTO fitemss01 (citemcode, citemname, citemccode, bclose) VALUES ('P01', '厂房一', '', 0)"));
    env.c->Execute(QStringLiteral("INSERT INTO fitem (cItem_Class, cItem_Name) VALUES ('09', '无科目类')"));
    frmAuxDlPrn xm(env.shared, dlzItem);
    xm.show();
    xm.activateWindow();
    QApplication::setActiveWindow(&xm);
    const int empty = xm.cboClass->findText(QStringLiteral("09"), Qt::MatchStartsWith);
    ASSERT_GE(empty, 0);
    xm.cboClass->setCurrentIndex(empty);
    emit xm.cboClass->activated(empty);
    ASSERT_FALSE(xm.cboKM->isEnabled());
    xm.txtItem->setFocus();
    ui::clearShownMessages();
    EXPECT_EQ(xm.run(5, pdf), 0);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("无对应的项目核算科目，请重新选择！")});
    EXPECT_EQ(QApplication::focusWidget(), xm.cboClass);
    const int classOne = xm.cboClass->findText(QStringLiteral("01"), Qt::MatchStartsWith);
    xm.cboClass->setCurrentIndex(classOne);
    // The class's accounts keep no departments: no department box; with one that does, the box.
    xm.txtDept->setText(QStringLiteral("01"));
    emit xm.cboClass->activated(classOne);
    ASSERT_TRUE(xm.cboKM->isEnabled());
    EXPECT_FALSE(xm.txtDept->isEnabled());
    EXPECT_TRUE(xm.txtDept->text().isEmpty());
    env.c->Execute(QStringLiteral("UPDATE code SET bdept = 1 WHERE ccode = '885501'"));
    emit xm.cboClass->activated(classOne);
    EXPECT_TRUE(xm.txtDept->isEnabled());
    xm.txtItem->setText(QStringLiteral("P01"));
    xm.run(5, pdf);
    EXPECT_EQ(xm.txtItem->text(), QStringLiteral("厂房一"));
}

TEST(DlzAuxWindows, PrintedDepartmentBooksFollowTheBooksDigestOptions)
{
    DlzWindowEnv env;
    auto print = [&env] {
        frmAuxDlPrn dlg(env.shared, dlzDept);
        setDeptBooks(dlg, 1);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("bm.pdf"));
        EXPECT_EQ(dlg.run(5, pdf), -1);
        return gl::test::pdfText(pdf);
    };
    EXPECT_FALSE(print().contains(QStringLiteral("差旅_办公室")));
    // 部门 chosen for the book: the printed digests carry the department's name.
    env.c->Execute(QStringLiteral("INSERT INTO GL_DigestDisp (cAccbook, cDigest, bDisplay) VALUES ('部门多栏式明细账', '部门', 1)"));
    const QString text = print();
    EXPECT_TRUE(text.contains(QStringLiteral("差旅_办公室"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("退回_办公室")));
}

TEST(DlzAuxWindows, DepartmentLedgerDigestsFollowTheWindowsDigestOptions)
{
    DlzWindowEnv env;
    env.c->Execute(QStringLiteral("INSERT INTO GL_DigestDisp (cAccbook, cDigest, bDisplay) VALUES ('部门多栏式明细账', '部门', 1)"));
    frmBmDlCond dlg(env.shared);
    dlg.cboKM->setCurrentIndex(dlg.cboKM->findText(QStringLiteral("8866 "), Qt::MatchStartsWith));
    std::unique_ptr<frmAuxDlmx> w(deptLedgerOf01(dlg));
    ASSERT_TRUE(w);
    const QString shown = texts(w->currentPage().rows).join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(QStringLiteral("差旅_办公室"))) << shown.toStdString();
    // 摘要: the department is taken off; the next query shows the plain digests.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<gl::books::frmDigestOpt*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->chkDept->setChecked(false);
        d->cmdOK->click();
    });
    w->rDigestOpt();
    EXPECT_FALSE(w->digestOptions().bDept);
    // 查询 again, confirmed as it stands.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<frmAuxDlCond*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->cmdCommit->click();
    });
    w->rQuery();
    EXPECT_EQ(w->condition().deptCode, QStringLiteral("01"));
    const QString again = texts(w->currentPage().rows).join(QLatin1Char('\n'));
    EXPECT_TRUE(again.contains(QStringLiteral("差旅"))) << again.toStdString();
    EXPECT_FALSE(again.contains(QStringLiteral("差旅_办公室")));
}

// The project window's department beside the project: a department picked narrows the ledger,
// a refused one stays the window's with no rows; under department rights a department typed
// that names none stops a change of project with "输入内容非法!".
TEST(DlzAuxWindows, ProjectWindowDepartmentBesideTheProject)
{
    DlzWindowEnv env;
    env.code(QStringLiteral("8855"), 1, false);
    for (const char* code : {"885501", "885502"}) {
        env.code(QString::fromLatin1(code), 2, true);
        env.c->Execute(QStringLiteral("UPDATE code SET bitem = 1, cass_item = '01' WHERE ccode = ?"), {QString::fromLatin1(code)});
    }
    env.c->Execute(QStringLiteral("INSERT INTO fitemss01 (citemcode, citemname, citemccode, bclose) VALUES ('P01', '厂房一', '', 0)"));
    const test::Clerk u2 = clerkWithDepartment(env, QStringLiteral("01"));
    ASSERT_TRUE(u2.sys);
    auto clerk = u2.sys;
    frmAuxDlCond d(clerk, dlzItem);
    d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8855 "), Qt::MatchStartsWith));
    d.txtItem->setText(QStringLiteral("P01"));
    d.cboMonthStart->setCurrentIndex(0);
    // Every department is more than the clerk may read; his own department opens the ledger.
    ASSERT_FALSE(d.commit());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("此操作员无部门：财务部的权限"));
    d.txtDept->setText(QStringLiteral("01"));
    ASSERT_TRUE(d.commit());
    std::unique_ptr<frmAuxDlmx> w(d.window());
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->cboDept);
    EXPECT_TRUE(w->cboDept->currentText().startsWith(QStringLiteral("01 ")));
    EXPECT_EQ(w->cboDept->findText(QString()), 0);
    EXPECT_EQ(w->condition().deptCode, QStringLiteral("01"));

    ui::clearShownMessages();
    EXPECT_FALSE(w->switchDept(QStringLiteral("02")));
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("此操作员无部门：财务部的权限"));
    EXPECT_EQ(w->condition().deptCode, QStringLiteral("02"));
    EXPECT_TRUE(w->grid()->bookRows().isEmpty());

    w->cboDept->setEditText(QStringLiteral("ZZ"));
    ui::clearShownMessages();
    EXPECT_FALSE(w->switchObject(QStringLiteral("P01")));
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("输入内容非法!"));
    EXPECT_EQ(ui::shownMessages().last().title, QStringLiteral("Norvale帐务"));
    EXPECT_EQ(ui::shownMessages().last().style & 0x70, ui::vbCritical);
    EXPECT_TRUE(w->grid()->bookRows().isEmpty());
}

TEST(DlzAuxWindows, MenuEntriesOpenTheDepartmentAndProjectLedgers)
{
    DlzWindowEnv env;
    // Project accounting: 8855 with 885501 and 885502 keeping projects of class 01.
    env.code(QStringLiteral("8855"), 1, false);
    for (const char* code : {"885501", "885502"}) {
        env.code(QString::fromLatin1(code), 2, true);
        env.c->Execute(QStringLiteral("UPDATE code SET bitem = 1, cass_item = '01' WHERE ccode = ?"), {QString::fromLatin1(code)});
    }
    env.c->Execute(QStringLiteral("INSERT INTO fitemss01 (citemcode, citemname, citemccode, bclose) VALUES ('P01', '厂房一', '', 0)"));
    gl::test::Line l;
    l.period = 3; l.ino = 1; l.inid = 1; l.ccode = QStringLiteral("885502"); l.md = gl::test::Y(40);
    l.citem = QStringLiteral("P01"); l.citemClass = QStringLiteral("01");
    env.line(l);
    l.inid = 2; l.ccode = QStringLiteral("8899"); l.md = {}; l.mc = gl::test::Y(40); l.citem = QVariant(); l.citemClass = QVariant();
    env.line(l);
    ASSERT_TRUE(env.post(3));

    QMap<QString, Launcher> launchers;
    RegisterDlzArea([&launchers](const QString& id, std::function<void(const QString&)> fn) { launchers[id] = fn; });
    for (const char* id : {"GL110204", "GL120406", "GL120407", "GL110302", "GL120502", "GL0311"})
        EXPECT_TRUE(launchers.contains(QLatin1String(id))) << id;

    // 部门多栏式明细账 from the menu: the modal dialog is filled and confirmed.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<frmAuxDlCond*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->objectName(), QStringLiteral("frmBmDlCond"));
        d->cboKM->setCurrentIndex(d->cboKM->findText(QStringLiteral("8866 "), Qt::MatchStartsWith));
        d->txtDept->setText(QStringLiteral("办公室"));
        d->cboMonthStart->setCurrentIndex(0);
        d->cmdCommit->click();
    });
    launchers[QStringLiteral("GL110204")](QStringLiteral("GL110204"));
    std::unique_ptr<frmAuxDlmx> bm(frmAuxDlmx::openWindow(dlzDept));
    ASSERT_TRUE(bm);
    EXPECT_EQ(bm->condition().deptCode, QStringLiteral("01"));
    EXPECT_FALSE(bm->currentPage().rows.isEmpty());

    // 项目多栏式明细账: the project is required, then the ledger of 8855's project columns.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<frmAuxDlCond*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->objectName(), QStringLiteral("frmXmDlCond"));
        d->cboKM->setCurrentIndex(d->cboKM->findText(QStringLiteral("8855 "), Qt::MatchStartsWith));
        d->cboMonthStart->setCurrentIndex(0);
        // The project is checked before the department beside it.
        d->txtDept->setText(QStringLiteral("99"));
        d->cmdCommit->click();
        EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("项目不能为空！"));
        d->txtItem->setText(QStringLiteral("P01"));
        d->cmdCommit->click();
        EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("部门非法！"));
        d->txtDept->clear();
        d->cmdCommit->click();
    });
    launchers[QStringLiteral("GL120406")](QStringLiteral("GL120406"));
    std::unique_ptr<frmAuxDlmx> xm(frmAuxDlmx::openWindow(dlzItem));
    ASSERT_TRUE(xm);
    EXPECT_EQ(xm->objectName(), QStringLiteral("frmXmDlmx"));
    EXPECT_EQ(xm->condition().itemCode, QStringLiteral("P01"));
    DlzCond c;
    c.fromPeriod = 1;
    c.toPeriod = 3;
    c.itemClass = QStringLiteral("01");
    c.itemCode = QStringLiteral("P01");
    const auto expected = env.run(dlzItem, QStringLiteral("8855"), c, false);
    EXPECT_EQ(texts(xm->currentPage().rows), texts(expected.rows));
    EXPECT_TRUE(texts(xm->currentPage().rows).join(QLatin1Char('\n')).contains(QStringLiteral("40.00")));
    // The print names the project as the formal print does.
    EXPECT_EQ(xm->printHead().value(QStringLiteral("Bm")), QStringLiteral("项目名称：厂房一"));
    // Kept to a department, the print names the department as the window does.
    const int d01 = xm->cboDept->findText(QStringLiteral("01 "), Qt::MatchStartsWith);
    ASSERT_GE(d01, 0);
    xm->cboDept->setCurrentIndex(d01);
    emit xm->cboDept->activated(d01);
    ASSERT_EQ(xm->condition().deptCode, QStringLiteral("01"));
    DeptRec dept;
    ASSERT_TRUE(env.sys.GetDept(QStringLiteral("01"), dept));
    EXPECT_EQ(xm->printHead().value(QStringLiteral("Bm")), QStringLiteral("部门：") + dept.Name + QStringLiteral("  项目名称：厂房一"));
}

// From the menu with the department ledger open, and from the ledger's 查询: the window comes
// first and keeps its task (no second begin, which could be refused), and the dialog shows
// what the window shows.
TEST(DlzAuxWindows, MenuWithTheLedgerOpenShowsItsDialogWithoutASecondTask)
{
    DlzWindowEnv env;
    using Calls = QList<std::pair<QString, int>>;
    Calls calls;
    bool refuseBegin = false;
    books::bookServices().taskCheck = [&](const QString& id, int op) {
        calls.append({id, op});
        return !(refuseBegin && op == -1);
    };
    const QString id = QStringLiteral("GL110204");
    // Cancels the next modal department dialog, noting what it shows ("" when none showed).
    QString shown;
    auto cancelTheDialog = [&shown] {
        shown.clear();
        QTimer::singleShot(0, [&shown] {
            auto* d = qobject_cast<frmAuxDlCond*>(QApplication::activeModalWidget());
            if (!d) return;
            if (d->objectName() == QStringLiteral("frmBmDlCond"))
                shown = QStringList{d->cboKM->currentText().section(QLatin1Char(' '), 0, 0), d->txtDept->text(),
                                    d->cboMonthStart->currentData().toString(), d->cboMonthEnd->currentData().toString(),
                                    d->chkInclude->isChecked() ? "1" : "0", d->opt1->isChecked() ? "余额" : "金额"}
                            .join(QLatin1Char('|'));
            d->cmdExit->click();
        });
    };

    // No window open: the menu begins the task and the cancel ends it.
    cancelTheDialog();
    OpenAuxDlCond(dlzDept);
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(calls, (Calls{{id, -1}, {id, 0}}));

    frmBmDlCond dlg(env.shared);
    dlg.cboKM->setCurrentIndex(dlg.cboKM->findText(QStringLiteral("8866 "), Qt::MatchStartsWith));
    dlg.chkInclude->setChecked(true);
    dlg.opt2->setChecked(true);
    std::unique_ptr<frmAuxDlmx> w(deptLedgerOf01(dlg));
    ASSERT_TRUE(w);
    expectFrameCommands(w.get(), {{"tbSearch", "查询"}, {"tbDrillPZ", "联查凭证"}});
    // The one account is the 上级科目 label's; no page box besides it.
    expectAccountShownOnce(w.get(), QStringLiteral("8866"), QStringLiteral("上级科目:8866 "));
    EXPECT_EQ(w->lblKm->text(), QStringLiteral("上级科目:8866 ") + env.sys.KmName(QStringLiteral("8866")));
    // The window offers no 定位.
    EXPECT_FALSE(w->implements(QStringLiteral("rFind")));
    const QString current = QStringLiteral("8866|") + env.sys.ResolveDept(QStringLiteral("01"), 1) + QStringLiteral("|1|2|1|金额");

    // The window holds its task: the menu shows the dialog at once, begins and ends nothing,
    // even where a begin would now be refused.
    calls.clear();
    refuseBegin = true;
    cancelTheDialog();
    OpenAuxDlCond(dlzDept);
    EXPECT_EQ(shown, current);
    EXPECT_EQ(calls, Calls{});
    EXPECT_EQ(frmAuxDlmx::openWindow(dlzDept), w.get());
    EXPECT_TRUE(w->isVisible());
    // The window's own 查询 starts from the same conditions.
    cancelTheDialog();
    w->rQuery();
    EXPECT_EQ(shown, current);
    // Closing the window ends its task once.
    w->close();
    EXPECT_EQ(calls, (Calls{{id, 0}}));
}

// Under the group-finance system the department entry begins and ends the group-finance task,
// and so does the window it opens; the project entries keep theirs.
TEST(DlzAuxWindows, GroupFinanceDepartmentEntryChecksItsOwnTask)
{
    DlzWindowEnv env;
    using Calls = QList<std::pair<QString, int>>;
    Calls calls;
    books::bookServices().taskCheck = [&](const QString& id, int op) {
        calls.append({id, op});
        return true;
    };
    books::bookServices().systemId = [] { return QStringLiteral("GF"); };
    auto cancelTheDialog = [] {
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<frmAuxDlCond*>(QApplication::activeModalWidget())) d->cmdExit->click();
        });
    };
    cancelTheDialog();
    OpenAuxDlCond(dlzDept);
    EXPECT_EQ(calls, (Calls{{QStringLiteral("GF110204"), -1}, {QStringLiteral("GF110204"), 0}}));
    calls.clear();
    cancelTheDialog();
    OpenAuxDlCond(dlzItem);
    EXPECT_EQ(calls, (Calls{{QStringLiteral("GL120406"), -1}, {QStringLiteral("GL120406"), 0}}));

    calls.clear();
    frmBmDlCond dlg(env.shared);
    dlg.cboKM->setCurrentIndex(dlg.cboKM->findText(QStringLiteral("8866 "), Qt::MatchStartsWith));
    std::unique_ptr<frmAuxDlmx> w(deptLedgerOf01(dlg));
    ASSERT_TRUE(w);
    w->close();
    EXPECT_EQ(calls, (Calls{{QStringLiteral("GF110204"), 0}}));
    books::bookServices().systemId = {};
}

TEST(DlzLedgerWindow, ListComesBackWhenTheLedgerItOpenedCloses)
{
    DlzWindowEnv env;
    env.define(QStringLiteral("费用多栏账"), true);
    int listShown = 0;
    const auto keep = frmdlzcx::listReopener();
    frmdlzcx::listReopener() = [&listShown] { ++listShown; };
    frmdlzcxcond cond(env.shared);
    ASSERT_TRUE(cond.commit());
    QPointer<frmdlzcx> w = cond.window();
    w->reopenList = true;
    EXPECT_TRUE(w->close());
    QCoreApplication::processEvents();
    EXPECT_EQ(listShown, 1);
    frmdlzcx::listReopener() = keep;
    delete w.data();
}

namespace {

// The voucher windows a drill opens: "type-number date" of each, closed at once.
struct VoucherWatch {
    QStringList seen;
    void arm()
    {
        QTimer::singleShot(0, [this] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<pz::frmPz*>(top); f && f->isVisible()) {
                    seen << f->headCell(1) + QLatin1Char('-') + f->headCell(2) + QLatin1Char(' ') + f->headCell(4);
                    f->close();
                }
        });
    }
};

// The first line row whose digest is (or is not) marked unposted.
int lineRow(const QVector<books::BookRow>& rows, bool unposted)
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].kind == books::BookRowKind::Line && rows[i].cell(3).startsWith(QLatin1Char('*')) == unposted) return i;
    return -1;
}

} // namespace

// From each multi-column window a line drills into its own voucher, posted or not.
// Each display window heads its ledger with its title label, and the department ledger prints
// by that title.
TEST(DlzAuxWindows, WindowsHeadTheirLedgersWithTheirTitles)
{
    DlzWindowEnv env;
    env.define(QStringLiteral("费用多栏账"), true);
    std::unique_ptr<frmdlzcx> user(
        test::openDlzLedger(env.shared, QStringLiteral("费用多栏账"), -1, -1, [](frmdlzcxcond& c) { c.chkUnit->setChecked(false); }));
    ASSERT_TRUE(user);
    auto title = [](QWidget* w) {
        auto* l = w->findChild<QLabel*>(QStringLiteral("lblheader"));
        return l ? l->text() : QStringLiteral("(none)");
    };
    EXPECT_EQ(title(user.get()), QStringLiteral("多栏账"));
    EXPECT_EQ(user->windowTitle(), QStringLiteral("多栏账查询"));
    const struct {
        int kind;
        const char *title, *caption;
    } cases[] = {{dlzDept, "部门多栏账", "部门多栏明细账"},
                 {dlzItem, "项目多栏账", "项目多栏明细账"},
                 {dlzItemCategory, "项目分类多栏账", "项目分类多栏明细账"}};
    for (const auto& c : cases) {
        frmAuxDlmx w(env.shared, c.kind);
        EXPECT_EQ(title(&w), QString::fromUtf8(c.title)) << c.caption;
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w.printHead().value(QStringLiteral("Header")), QString::fromUtf8(c.title)) << c.caption;
    }

    frmBmDlCond dept(env.shared);
    dept.cboKM->setCurrentIndex(dept.cboKM->findText(QStringLiteral("8866 "), Qt::MatchStartsWith));
    std::unique_ptr<frmAuxDlmx> aux(deptLedgerOf01(dept, 2));
    ASSERT_TRUE(aux);
    aux->resize(1280, 800);
    gl::test::shootWindow(aux.get(), "dlz_bm.png", "GL_SHOTS");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("bm.pdf"));
    ASSERT_EQ(aux->printToPdf(pdf), 0);
    const QString text = gl::test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("部门多栏账"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("部门多栏明细账"))) << text.toStdString();
}

TEST(DlzDrills, EachWindowOpensThePostedAndTheUnpostedVoucherOfALine)
{
    DlzWindowEnv env;
    // An unposted line of department 01 in month 3.
    env.exp(3, 1, 1, "886601", 4, 0, QStringLiteral("部门未记账"), "01");
    env.exp(3, 1, 2, "8899", 0, 4, QStringLiteral("部门未记账"));
    env.define(QStringLiteral("费用多栏账"), true);
    books::bookServices().login = [&env] { return env.lo; };
    books::registerDrillTarget(books::drillVoucher(), [](const books::DrillRequest& r) { books::OpenVoucherOfRow(r); });
    pz::registerVoucherWindow();

    std::unique_ptr<frmdlzcx> user(test::openDlzLedger(env.shared, QStringLiteral("费用多栏账"), 0, 2, [](frmdlzcxcond& c) {
        c.chkInclude->setChecked(true);
        c.chkUnit->setChecked(false);
    }));
    ASSERT_TRUE(user);

    frmBmDlCond dept(env.shared);
    dept.cboKM->setCurrentIndex(dept.cboKM->findText(QStringLiteral("8866 "), Qt::MatchStartsWith));
    dept.txtDept->setText(QStringLiteral("01"));
    dept.cboMonthStart->setCurrentIndex(0);
    dept.cboMonthEnd->setCurrentIndex(2);
    dept.chkInclude->setChecked(true);
    ASSERT_TRUE(dept.commit());
    std::unique_ptr<frmAuxDlmx> aux(dept.window());

    const QList<std::pair<books::BookWindow*, std::function<void()>>> windows{
        {user.get(), [&] { user->linkVoucher(); }}, {aux.get(), [&] { aux->linkVoucher(); }}};
    for (const auto& [w, drill] : windows) {
        for (const bool unposted : {false, true}) {
            SCOPED_TRACE(w->objectName().toStdString() + (unposted ? " unposted" : " posted"));
            const QVector<books::BookRow>& rows = w->currentPage().rows;
            const int r = lineRow(rows, unposted);
            ASSERT_GE(r, 0);
            w->grid()->setCurrentRowIndex(r);
            ui::clearShownMessages();
            VoucherWatch watch;
            watch.arm();
            drill();
            QStringList said;
            for (const ui::ShownMessage& m : ui::shownMessages()) said << m.text;
            ASSERT_EQ(watch.seen.size(), 1) << said.join(QLatin1Char(' ')).toStdString();
            // The voucher of the row: its number, and the row's month and day in its date.
            const QString v = rows[r].cell(2);
            EXPECT_TRUE(watch.seen[0].startsWith(v + QLatin1Char(' '))) << watch.seen[0].toStdString();
            EXPECT_TRUE(watch.seen[0].contains(rows[r].cell(0))) << watch.seen[0].toStdString();
            EXPECT_TRUE(watch.seen[0].endsWith(rows[r].cell(1))) << watch.seen[0].toStdString();
        }
    }
    pz::setPzWindowFactory({});
    books::registerDrillTarget(books::drillVoucher(), {});
}

// A stopped formal print keeps what it printed and says that it stopped and how far it got.
TEST(DlzLedgerWindow, StoppedFormalPrintSaysItStoppedAndHowFar)
{
    DlzWindowEnv env;
    env.define(QStringLiteral("费用多栏账"), true);
    print::RTPrn ctl;
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("stopped.pdf"));
    DlzBookPrint p;
    p.name = QStringLiteral("费用多栏账");
    p.fromMonth = 1;
    p.toMonth = 2;
    p.fromText = QStringLiteral("01");
    p.toText = QStringLiteral("02");
    books::BookStop stop;
    // The stop comes while the first line is spread, long before a batch of rows is done.
    auto info = [&stop](const QString& t) {
        if (t.startsWith(QStringLiteral("正在处理( 科目"))) stop.stop();
    };
    EXPECT_EQ(PrintDlBook(env.sys, ctl, p, 5, pdf, info, &stop), -1);
    const QString text = gl::test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("上年结转"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("退回"))) << text.toStdString();
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().last().text,
              QStringLiteral("打印已停止：只打印了前%1页；费用多栏账只算到期初余额。").arg(ctl.lastPageCount()));
    EXPECT_EQ(ctl.lastPageCount(), text.split(QLatin1Char('\f'), Qt::SkipEmptyParts).size());
}

// 转换 (toolbar and F8) shows the analysis columns' codes, then their names again, without a
// new query: a line stored meanwhile does not appear and the current row stays.
TEST(DlzLedgerWindow, ChangeSwitchesTheHeadingsBetweenCodesAndNames)
{
    DlzWindowEnv env;
    env.define(QStringLiteral("费用多栏账"), true);
    std::unique_ptr<frmdlzcx> w(test::openDlzLedger(env.shared, QStringLiteral("费用多栏账"), 0, 1));
    ASSERT_TRUE(w);
    expectFrameCommands(w.get(), {{"tbChange", "科目编码名称转换"}});
    const auto& cols = w->dlzSource()->def().cols;
    ASSERT_EQ(cols.size(), 3);
    auto headings = [&] {
        QStringList out;
        for (const DlzCol& d : cols) out << w->grid()->bookLayout().columns[d.lAmtCol].caption;
        return out;
    };
    auto printed = [&] {
        QStringList out;
        for (const DlzCol& d : cols) out << w->grid()->ColText(d.lAmtCol);
        return out;
    };
    const QStringList names{"差旅费", "办公费", "其他"}, codes{"886601", "886602", "886603"};
    ASSERT_EQ(headings(), names);
    const int rows = w->grid()->Rows();
    w->grid()->setCurrentRowIndex(2);
    env.exp(1, 9, 1, "886601", 1, 0, QStringLiteral("之后"));
    env.exp(1, 9, 2, "8899", 0, 1, QStringLiteral("之后"));

    QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &f8);
    EXPECT_EQ(headings(), codes);
    EXPECT_EQ(printed(), codes);
    w->findChild<QAction*>(QStringLiteral("tbChange"))->trigger();
    EXPECT_EQ(headings(), names);
    EXPECT_EQ(w->grid()->Rows(), rows);
    EXPECT_EQ(w->grid()->currentRowIndex(), 2);
}

// The department ledger is refused for a department without entries on the account; lines
// count as entries, unposted ones only with 包含未记账凭证.
TEST(DlzAuxWindows, DepartmentWithoutEntriesOnTheAccountIsRefused)
{
    DlzWindowEnv env;
    env.exp(3, 1, 1, "886602", 6, 0, QStringLiteral("二部门"), "02");
    env.exp(3, 1, 2, "8899", 0, 6, QStringLiteral("二部门"));
    struct Case {
        bool include;
        bool opens;
    };
    for (const Case& k : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(k.include);
        frmBmDlCond dlg(env.shared);
        dlg.cboKM->setCurrentIndex(dlg.cboKM->findText(QStringLiteral("8866 "), Qt::MatchStartsWith));
        dlg.txtDept->setText(QStringLiteral("02"));
        dlg.chkInclude->setChecked(k.include);
        ui::clearShownMessages();
        EXPECT_EQ(dlg.commit(), k.opens);
        std::unique_ptr<frmAuxDlmx> w(dlg.window());
        EXPECT_EQ(bool(frmAuxDlmx::openWindow(dlzDept)), k.opens);
        if (!k.opens) {
            EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("部门(02 ") + env.sys.ResolveDept(QStringLiteral("02"), 1)
                                                            + QStringLiteral(")下的科目(") + dlg.cboKM->currentText()
                                                            + QStringLiteral(")无发生，请重新选择！"));
        }
    }
}

// The display windows have no page style: their quantity and foreign columns come from the
// definition, so a style box would offer styles that change nothing.
TEST(DlzLedgerWindow, DisplayWindowsOfferNoPageStyle)
{
    DlzWindowEnv env;
    env.define(QStringLiteral("费用多栏账"), true);
    std::unique_ptr<frmdlzcx> user(test::openDlzLedger(env.shared, QStringLiteral("费用多栏账")));
    ASSERT_TRUE(user);

    frmBmDlCond dlg(env.shared);
    dlg.cboKM->setCurrentIndex(dlg.cboKM->findText(QStringLiteral("8866 "), Qt::MatchStartsWith));
    std::unique_ptr<frmAuxDlmx> dept(deptLedgerOf01(dlg));
    ASSERT_TRUE(dept);

    for (books::BookWindow* w : {static_cast<books::BookWindow*>(user.get()), static_cast<books::BookWindow*>(dept.get())}) {
        const auto* style = w->findChild<QComboBox*>(QStringLiteral("cboStyle"));
        ASSERT_TRUE(style) << w->objectName().toStdString();
        EXPECT_FALSE(style->isVisibleTo(w)) << w->objectName().toStdString();
        EXPECT_EQ(style->count(), 1) << w->objectName().toStdString();
        EXPECT_EQ(w->pageStyle(), books::PageStyle::Je) << w->objectName().toStdString();
    }
}

namespace {

// The cells of a row as shown, without the empty tail.
QStringList cellsOf(const books::BookRow& r) { return texts({r}).first().split(QLatin1Char('|')); }

// The text a window's head shows in the named label or selector.
QString headText(QWidget* w, const char* name)
{
    if (auto* l = w->findChild<QLabel*>(QLatin1String(name))) return l->text();
    if (auto* c = w->findChild<QComboBox*>(QLatin1String(name))) return c->currentText();
    return QStringLiteral("(none)");
}

} // namespace

// The category ledger is its projects' ledgers, one after the other, each row naming its
// project, and a 合计 row of their last rows; a project of another category stays out. Each
// window's head names its category or project, account and months, also after a pick.
TEST(DlzAuxWindows, CategoryLedgerIsItsProjectsLedgersAndEachHeadNamesWhatItShows)
{
    DlzWindowEnv env;
    env.projects();
    env.login();
    const QString account = QStringLiteral("上级科目:8855 科目8855"), months = QStringLiteral("月份：01-03");
    QVector<books::BookRow> want;
    QList<double> total;
    for (const auto& [code, name] : {std::pair{"001", "办公楼工程"}, std::pair{"002", "仓库扩建"}}) {
        SCOPED_TRACE(code);
        std::unique_ptr<frmAuxDlmx> xm(gl::test::projectLedger(env.shared, dlzItem, QString::fromLatin1(code)));
        ASSERT_TRUE(xm);
        EXPECT_EQ(headText(xm.get(), "lblheader"), QStringLiteral("项目多栏账"));
        EXPECT_EQ(headText(xm.get(), "cboItem"), QString::fromLatin1(code) + QLatin1Char(' ') + QString::fromUtf8(name));
        EXPECT_EQ(headText(xm.get(), "cboDept"), QString());
        // The accounts keep no departments beside the projects: there is no department to pick.
        EXPECT_FALSE(xm->cboDept->isEnabled());
        EXPECT_EQ(headText(xm.get(), "lblKm"), account);
        EXPECT_EQ(headText(xm.get(), "lblDate"), months);
        const QVector<books::BookRow>& rows = xm->currentPage().rows;
        ASSERT_FALSE(rows.isEmpty());
        for (books::BookRow r : rows) {
            QStringList c = cellsOf(r);
            while (c.size() < 2) c << QString();
            c.insert(2, QString::fromUtf8(name));
            c.insert(2, QString::fromLatin1(code));
            r.cells = c;
            want << r;
        }
        // The amounts of the project's last row (本年累计) add up in the category's 合计.
        const QStringList last = cellsOf(rows.last());
        EXPECT_EQ(last.value(3), QStringLiteral("本年累计"));
        for (int i = 4; i < last.size(); ++i) {
            if (total.size() <= i) total.resize(i + 1);
            total[i] += last[i].toDouble();
        }
    }
    std::unique_ptr<frmAuxDlmx> fl(gl::test::projectLedger(env.shared, dlzItemCategory, QStringLiteral("1")));
    ASSERT_TRUE(fl);
    const QVector<books::BookRow>& rows = fl->currentPage().rows;
    ASSERT_EQ(rows.size(), want.size() + 1);
    EXPECT_EQ(texts(rows.mid(0, want.size())), texts(want));
    const QStringList sum = cellsOf(rows.last());
    EXPECT_EQ(sum.value(5), QStringLiteral("合计"));
    for (int i = 4; i < total.size(); ++i)
        if (i != 6) { EXPECT_EQ(sum.value(i + 2).toDouble(), total[i]) << "column " << i + 2; }
    EXPECT_EQ(sum.value(8), QStringLiteral("借"));
    EXPECT_EQ(headText(fl.get(), "lblheader"), QStringLiteral("项目分类多栏账"));
    EXPECT_EQ(headText(fl.get(), "cboItem"), QStringLiteral("1 基建项目"));
    EXPECT_EQ(headText(fl.get(), "lblKm"), account);
    EXPECT_EQ(headText(fl.get(), "lblDate"), months);

    // Picking category 2 shows its one project and names it in the head.
    auto* box = fl->findChild<QComboBox*>(QStringLiteral("cboItem"));
    const int two = box->findText(QStringLiteral("2 "), Qt::MatchStartsWith);
    ASSERT_GE(two, 0);
    box->setCurrentIndex(two);
    emit box->activated(two);
    EXPECT_EQ(fl->condition().category, QStringLiteral("2"));
    EXPECT_EQ(headText(fl.get(), "cboItem"), QStringLiteral("2 技改项目"));
    QStringList projects;
    for (const books::BookRow& r : fl->currentPage().rows)
        if (!r.cell(2).isEmpty() && !projects.contains(r.cell(2))) projects << r.cell(2);
    EXPECT_EQ(projects, QStringList{QStringLiteral("003")});
    EXPECT_EQ(fl->printHead().value(QStringLiteral("Bm")), QStringLiteral("项目分类名称：技改项目"));
}

// 查询 confirmed as it stands recomputes the same ledger: the analysis the window was asked
// with (金额分析 here) stays, in every auxiliary window.
TEST(DlzAuxWindows, QueryConfirmedAsItStandsKeepsTheWindowsAnalysis)
{
    DlzWindowEnv env;
    env.projects();
    env.login();
    for (const int kind : {dlzItem, dlzItemCategory}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<frmAuxDlmx> w(gl::test::projectLedger(env.shared, kind, kind == dlzItem ? QStringLiteral("001") : QStringLiteral("1"), true));
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->definition().oneSided());
        const QStringList before = texts(w->currentPage().rows);
        bool amounts = false;
        QTimer::singleShot(0, [&amounts] {
            auto* d = qobject_cast<frmAuxDlCond*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            amounts = d->opt2->isChecked();
            d->cmdCommit->click();
        });
        w->rQuery();
        EXPECT_TRUE(amounts);
        EXPECT_TRUE(w->definition().oneSided());
        EXPECT_EQ(texts(w->currentPage().rows), before);
    }
}

// The project windows drill from a line into its voucher, posted or not; the category
// window reads the voucher number beside the project's code and name.
TEST(DlzDrills, ProjectWindowsOpenThePostedAndTheUnpostedVoucherOfALine)
{
    DlzWindowEnv env;
    env.projects();
    env.login();
    books::bookServices().login = [&env] { return env.lo; };
    books::registerDrillTarget(books::drillVoucher(), [](const books::DrillRequest& r) { books::OpenVoucherOfRow(r); });
    pz::registerVoucherWindow();
    for (const int kind : {dlzItem, dlzItemCategory}) {
        std::unique_ptr<frmAuxDlmx> w(gl::test::projectLedger(env.shared, kind, kind == dlzItem ? QStringLiteral("001") : QStringLiteral("1")));
        ASSERT_TRUE(w);
        const int lead = kind == dlzItem ? 0 : 2;
        const QVector<books::BookRow>& rows = w->currentPage().rows;
        for (const bool unposted : {false, true}) {
            SCOPED_TRACE(w->objectName().toStdString() + (unposted ? " unposted" : " posted"));
            int r = -1;
            for (int i = 0; i < rows.size() && r < 0; ++i)
                if (rows[i].kind == books::BookRowKind::Line && rows[i].cell(lead + 3).startsWith(QLatin1Char('*')) == unposted) r = i;
            ASSERT_GE(r, 0);
            w->grid()->setCurrentRowIndex(r);
            VoucherWatch watch;
            watch.arm();
            w->linkVoucher();
            ASSERT_EQ(watch.seen.size(), 1);
            EXPECT_TRUE(watch.seen[0].startsWith(rows[r].cell(lead + 2) + QLatin1Char(' '))) << watch.seen[0].toStdString();
            EXPECT_TRUE(watch.seen[0].endsWith(rows[r].cell(1))) << watch.seen[0].toStdString();
        }
        // The opening row has no voucher: nothing opens.
        ASSERT_TRUE(rows.first().cell(lead + 2).isEmpty());
        w->grid()->setCurrentRowIndex(0);
        VoucherWatch watch;
        watch.arm();
        w->linkVoucher();
        QTest::qWait(10);
        EXPECT_TRUE(watch.seen.isEmpty());
    }
    pz::setPzWindowFactory({});
    books::registerDrillTarget(books::drillVoucher(), {});
}

// The keys of the multi-column windows, pressed where the user works (the grid): F3 queries anew
// through the window's condition dialog and Ctrl+P prints, in the ledgers only while their
// buttons are on; F7 opens the accounting calendar and F9 the calculator; F1 asks the window's
// help; F8 turns the analysis headings of the user-defined ledger over between codes and names
// (with 转换 off too) and does nothing in the other ledgers.
TEST(DlzLedgerWindow, KeysOfTheListAndOfEveryLedgerWindow)
{
    DlzWindowEnv env;
    env.projects();
    env.login();
    env.define(QStringLiteral("费用多栏账"), true);
    frmdlz::queryHook() = [](const QString& name, QWidget* list) { ShowDlzQuery(name, list); };
    struct Reset {
        ~Reset() { frmdlz::queryHook() = {}; }
    } reset;
    std::unique_ptr<frmdlzcx> user(test::openDlzLedger(env.shared, QStringLiteral("费用多栏账"), 0, 1));
    frmBmDlCond deptDialog(env.shared);
    deptDialog.cboKM->setCurrentIndex(deptDialog.cboKM->findText(QStringLiteral("8866 "), Qt::MatchStartsWith));
    std::unique_ptr<frmAuxDlmx> dept(deptLedgerOf01(deptDialog));
    std::unique_ptr<frmAuxDlmx> item(gl::test::projectLedger(env.shared, dlzItem, QStringLiteral("001")));
    std::unique_ptr<frmAuxDlmx> category(gl::test::projectLedger(env.shared, dlzItemCategory, QStringLiteral("1")));
    ASSERT_TRUE(user && dept && item && category);
    frmdlz list(env.shared);
    ASSERT_GT(list.msGrid->rowCount(), 0);
    list.show();

    QList<KeyCase> cases{{&list, list.msGrid, nullptr, Qt::Key_F3, {}, "frmdlzcxcond"},
                         {&list, list.msGrid, nullptr, Qt::Key_P, Qt::ControlModifier, "print"},
                         {&list, list.msGrid, nullptr, Qt::Key_F7, {}, "frmKJYL"},
                         {&list, list.msGrid, nullptr, Qt::Key_F9, {}, "CalculatorPopup"}};
    const std::pair<books::BookWindow*, const char*> ledgers[] = {
        {user.get(), "frmdlzcxcond"}, {dept.get(), "frmBmDlCond"}, {item.get(), "frmXmDlCond"}, {category.get(), "frmXmFLDlCond"}};
    for (const auto& [w, dialog] : ledgers) {
        w->show(); // its toolbar is laid out
        cases << KeyCase{w, w->grid(), nullptr, Qt::Key_F3, {}, dialog} << KeyCase{w, w->grid(), "tbSearch", Qt::Key_F3, {}, ""}
              << KeyCase{w, w->grid(), nullptr, Qt::Key_P, Qt::ControlModifier, "print"}
              << KeyCase{w, w->grid(), "tbPrint", Qt::Key_P, Qt::ControlModifier, ""}
              << KeyCase{w, w->grid(), nullptr, Qt::Key_F7, {}, "frmKJYL"}
              << KeyCase{w, w->grid(), nullptr, Qt::Key_F9, {}, "CalculatorPopup"}
              << KeyCase{w, w->grid(), nullptr, Qt::Key_F8, {}, ""};
    }
    expectKeyEffects(cases);

    EXPECT_EQ(gl::test::helpTopicsOfF1(list.msGrid).size(), 1);
    for (const auto& [w, dialog] : ledgers) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_EQ(gl::test::helpTopicsOfF1(w->grid()).size(), 1);
    }
    // F8: the headings above the analysis amounts, in the user-defined ledger and in the others.
    auto headings = [](books::BookWindow* w, const QList<DlzCol>& cols) {
        QStringList out;
        for (const DlzCol& d : cols) out << w->grid()->bookLayout().columns[d.lAmtCol].caption;
        return out;
    };
    const QList<DlzCol>& userCols = user->dlzSource()->def().cols;
    const QStringList names{"差旅费", "办公费", "其他"}, codes{"886601", "886602", "886603"};
    // The table's F8 showed the codes.
    ASSERT_EQ(headings(user.get(), userCols), codes);
    QAction* change = user->findChild<QAction*>(QStringLiteral("tbChange"));
    ASSERT_TRUE(change);
    QTest::keyClick(user->grid(), Qt::Key_F8);
    EXPECT_EQ(headings(user.get(), userCols), names);
    change->setEnabled(false);
    QTest::keyClick(user->grid(), Qt::Key_F8);
    EXPECT_EQ(headings(user.get(), userCols), codes);
    change->setEnabled(true);
    for (frmAuxDlmx* w : {dept.get(), item.get(), category.get()}) {
        SCOPED_TRACE(w->objectName().toStdString());
        const QStringList before = headings(w, w->definition().cols);
        ASSERT_FALSE(before.isEmpty());
        QTest::keyClick(w->grid(), Qt::Key_F8);
        EXPECT_EQ(headings(w, w->definition().cols), before);
    }
}

// A ledger window closed while its re-query refills it (Esc, or its close box): the fill stops,
// the window closes with its task and stays closed (its dialog shows it no more), nothing is left
// to use it; the user-defined ledger brings its list back.
TEST(DlzLedgerWindow, ClosedWhileItRefillsStaysClosed)
{
    DlzWindowEnv env;
    env.projects();
    env.login();
    env.define(QStringLiteral("费用多栏账"), true);
    QStringList ended;
    books::bookServices().taskCheck = [&ended](const QString& id, int op) {
        if (op == 0) ended << id;
        return true;
    };
    int listShown = 0;
    const auto keep = frmdlzcx::listReopener();
    frmdlzcx::listReopener() = [&listShown] { ++listShown; };
    struct Reset {
        std::function<void()> keep;
        ~Reset() { frmdlzcx::listReopener() = keep; }
    } reset{keep};
    const struct {
        const char* window;
        const char* task;
        const char* ok; // the OK of its condition dialog
        std::function<books::BookWindow*()> open;
    } windows[] = {
        {"frmdlzcx", "GL0310", "cmdCommmit",
         [&env]() -> books::BookWindow* {
             frmdlzcx* w = test::openDlzLedger(env.shared, QStringLiteral("费用多栏账"), 0, 1);
             if (w) w->reopenList = true;
             return w;
         }},
        {"frmBmDlmx", "GL110204", "cmdCommit",
         [&env]() -> books::BookWindow* {
             frmBmDlCond d(env.shared);
             d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8866 "), Qt::MatchStartsWith));
             return deptLedgerOf01(d);
         }},
        {"frmXmDlmx", "GL120406", "cmdCommit", [&env]() -> books::BookWindow* { return gl::test::projectLedger(env.shared, dlzItem, QStringLiteral("001")); }},
        {"frmXmFLDlmx", "GL120407", "cmdCommit",
         [&env]() -> books::BookWindow* { return gl::test::projectLedger(env.shared, dlzItemCategory, QStringLiteral("1")); }},
    };
    const struct {
        const char* how;
        std::function<void(books::BookWindow*)> close;
    } closes[] = {
        {"Esc", [](books::BookWindow* w) { QTest::keyClick(w->grid(), Qt::Key_Escape); }},
        {"close box", [](books::BookWindow* w) { w->close(); }},
    };
    for (const auto& k : windows) {
        for (const auto& how : closes) {
            SCOPED_TRACE(std::string(k.window) + " closed by " + how.how);
            QPointer<books::BookWindow> w = k.open();
            ASSERT_TRUE(w);
            EXPECT_EQ(w->objectName(), QLatin1String(k.window));
            w->show();
            ended.clear();
            listShown = 0;
            gl::test::expectClosedDuringRefill(
                w, k.ok, [&w](std::function<void()> press) { QObject::connect(w, &books::BookWindow::progressText, w, press); },
                how.close);
            EXPECT_EQ(ended, QStringList{QLatin1String(k.task)});
            EXPECT_EQ(listShown, QLatin1String(k.window) == QLatin1String("frmdlzcx") ? 1 : 0);
            delete w.data();
        }
    }
}

// The keys of the formal-book print dialogs, each sent to the dialog while it is idle or while
// its books print (the key comes in while the print lets events through): Esc closes an idle
// dialog and does nothing while the books print; Space on 停止处理 stops the print, which says
// how far it came; Enter on a focused 退出 presses it.
TEST(DlzPrintDialogs, KeysWhileIdleAndWhileTheBooksPrint)
{
    DlzWindowEnv env;
    env.define(QStringLiteral("费用多栏账"), true);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("p.pdf"));
    struct Dialog {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
        std::function<long(QDialog&)> run;
        std::function<QPushButton*(QDialog&)> stop, exit;
    };
    const Dialog dialogs[] = {
        {"frmDlPrn",
         [&env] {
             auto* d = new frmDlPrn(env.shared);
             d->cboMonthStart->setCurrentIndex(0);
             d->cboMonthEnd->setCurrentIndex(1);
             return std::unique_ptr<QDialog>(d);
         },
         [&pdf](QDialog& d) { return static_cast<frmDlPrn&>(d).run(5, pdf); },
         [](QDialog& d) { return static_cast<frmDlPrn&>(d).cmdStop; }, [](QDialog& d) { return static_cast<frmDlPrn&>(d).cmdExit; }},
        {"frmBmDlPrn",
         [&env] {
             auto* d = new frmAuxDlPrn(env.shared, dlzDept);
             setDeptBooks(*d, 1);
             return std::unique_ptr<QDialog>(d);
         },
         [&pdf](QDialog& d) { return static_cast<frmAuxDlPrn&>(d).run(5, pdf); },
         [](QDialog& d) { return static_cast<frmAuxDlPrn&>(d).cmdStop; },
         [](QDialog& d) { return static_cast<frmAuxDlPrn&>(d).cmdExit; }},
    };
    enum State { Idle, Printing };
    struct Row {
        const char* key;
        State state;
        std::function<void(QDialog&, QPushButton* stop, QPushButton* exit)> press;
        std::function<void(QDialog&, long rc, bool pressable)> effect;
    };
    const Row rows[] = {
        {"Esc", Idle, [](QDialog& d, QPushButton*, QPushButton*) { QTest::keyClick(&d, Qt::Key_Escape); },
         [](QDialog& d, long, bool) {
             EXPECT_FALSE(d.isVisible());
             EXPECT_EQ(d.result(), int(QDialog::Rejected));
         }},
        {"Esc", Printing, [](QDialog& d, QPushButton*, QPushButton*) { QTest::keyClick(&d, Qt::Key_Escape); },
         [](QDialog& d, long rc, bool) {
             EXPECT_TRUE(d.isVisible());
             EXPECT_EQ(rc, -1);
             EXPECT_FALSE(messageTexts().join(QLatin1Char('|')).contains(QStringLiteral("打印已停止")));
         }},
        {"Space on 停止处理", Printing, [](QDialog&, QPushButton* stop, QPushButton*) { QTest::keyClick(stop, Qt::Key_Space); },
         [](QDialog& d, long, bool pressable) {
             EXPECT_TRUE(pressable) << "停止处理 cannot be pressed while the books print";
             EXPECT_TRUE(messageTexts().join(QLatin1Char('|')).contains(QStringLiteral("打印已停止"))) << messageTexts().join(QLatin1Char('|')).toStdString();
             EXPECT_TRUE(d.isVisible());
         }},
        {"Enter on 退出", Idle,
         [](QDialog&, QPushButton*, QPushButton* exit) {
             exit->setFocus();
             QTest::keyClick(exit, Qt::Key_Return);
         },
         [](QDialog& d, long, bool) {
             EXPECT_FALSE(d.isVisible());
             EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(QLatin1Char('|')).toStdString();
         }},
    };
    for (const Dialog& dl : dialogs) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(dl.name) + " / " + r.key + (r.state == Printing ? " while printing" : " idle"));
            std::unique_ptr<QDialog> d = dl.make();
            QPushButton* stop = dl.stop(*d);
            QPushButton* exit = dl.exit(*d);
            d->show();
            QApplication::setActiveWindow(d.get());
            QCoreApplication::processEvents();
            ui::clearShownMessages();
            long rc = 0;
            bool pressable = false, pressed = false;
            if (r.state == Printing) {
                QTimer::singleShot(0, d.get(), [&] {
                    pressable = stop->isVisible() && stop->isEnabled();
                    pressed = true;
                    r.press(*d, stop, exit);
                });
                rc = dl.run(*d);
                ASSERT_TRUE(pressed) << "the print let no events through; rc " << rc << " " << messageTexts().join(QLatin1Char('|')).toStdString();
            } else {
                r.press(*d, stop, exit);
                QCoreApplication::processEvents();
            }
            r.effect(*d, rc, pressable);
        }
    }
}

// What the category ledger keeps when another category is picked in its head: the analysis it
// was asked with (金额分析 here: one-sided columns) and the month range; the first category
// picked again shows its ledger as before.
TEST(DlzAuxWindows, AnotherCategoryKeepsTheAnalysisAndTheMonths)
{
    DlzWindowEnv env;
    env.projects();
    env.login();
    std::unique_ptr<frmAuxDlmx> fl(gl::test::projectLedger(env.shared, dlzItemCategory, QStringLiteral("1"), true));
    ASSERT_TRUE(fl);
    ASSERT_TRUE(fl->definition().oneSided());
    const QStringList first = texts(fl->currentPage().rows);
    const QString months = headText(fl.get(), "lblDate");
    auto* box = fl->findChild<QComboBox*>(QStringLiteral("cboItem"));
    ASSERT_TRUE(box);
    for (const char* pick : {"2 ", "1 "}) {
        SCOPED_TRACE(pick);
        const int at = box->findText(QLatin1String(pick), Qt::MatchStartsWith);
        ASSERT_GE(at, 0);
        box->setCurrentIndex(at);
        emit box->activated(at);
        EXPECT_EQ(fl->condition().category, QString::fromLatin1(pick).trimmed());
        EXPECT_TRUE(fl->definition().oneSided());
        EXPECT_EQ(headText(fl.get(), "lblDate"), months);
    }
    EXPECT_EQ(texts(fl->currentPage().rows), first);
}

namespace {

// An amount cell of a book row: "##,##0.00" read back, 0 for an empty cell.
double dlzAmount(const books::BookRow& r, int col)
{
    QString t = r.cell(col).trimmed();
    t.remove(QLatin1Char(','));
    return t.isEmpty() ? 0 : t.toDouble();
}

// Sums of the posted, valid lines under a code (all the account's lines for an empty code),
// periods first to last, of department 01 when dept.
std::pair<double, double> dlzLineSums(DbConnection& c, const QString& code, int first, int last, bool dept)
{
    DbRecordset rs = c.OpenRecordset(
        QStringLiteral("SELECT COALESCE(SUM(md), 0) AS d, COALESCE(SUM(mc), 0) AS k FROM GL_accvouch WHERE ccode LIKE ?"
                       " AND iperiod >= ? AND iperiod <= ? AND ibook = 1 AND (iflag IS NULL OR iflag = 2)")
            + (dept ? QStringLiteral(" AND cdept_id = '01'") : QString()),
        {(code.isEmpty() ? QStringLiteral("8866") : code) + QLatin1Char('%'), first, last});
    return {Money::fromDb(rs.value(QStringLiteral("d"))).toDouble(), Money::fromDb(rs.value(QStringLiteral("k"))).toDouble()};
}

// The opening of month 1 of the last-grade accounts under a code, debit positive: their
// balances, or department 01's.
double dlzOpening(DbConnection& c, const QString& code, bool dept)
{
    const QString leaves = QStringLiteral(" AND ccode IN (SELECT ccode FROM code WHERE bend = 1)");
    const QString sql = (dept ? QStringLiteral("SELECT cbegind_c, mb FROM GL_accass WHERE ccode LIKE ? AND iperiod = 1 AND cdept_id = '01'")
                              : QStringLiteral("SELECT cbegind_c, mb FROM GL_accsum WHERE ccode LIKE ? AND iperiod = 1"))
        + leaves;
    double v = 0;
    for (DbRecordset rs = c.OpenRecordset(sql, {code + QLatin1Char('%')}); !rs.Eof(); rs.MoveNext()) {
        const double mb = Money::fromDb(rs.value(QStringLiteral("mb"))).toDouble();
        v += rs.str(QStringLiteral("cbegind_c")).trimmed() == QStringLiteral("贷") ? -mb : mb;
    }
    return v;
}

} // namespace

// One rule in both books: a credit line (the refund of February on 886602, department 01)
// under a debit analysis column finds no column when the column takes its own side only
// (金额分析; a definition's method "金额") and is subtracted from it when the column analyses
// the balance (余额分析; method "余额"). Each book is opened through its condition dialog, and
// its line, month-total and year-cumulative figures are checked against sums of the voucher
// lines: the debit, credit and balance of the account take every line.
TEST(DlzAuxWindows, CreditLineInADebitColumnFollowsTheAnalysisInBothBooks)
{
    struct Case {
        const char* what;
        bool dept;     // the department book of 01, else the account book of a definition
        bool oneSided; // 金额分析 / method 金额
    };
    const Case cases[] = {
        {"account book, columns of method 金额", false, true},
        {"account book, columns of method 余额", false, false},
        {"department book, 金额分析", true, true},
        {"department book, 余额分析", true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DlzWindowEnv env;
        DbConnection& c = *env.c;
        QStringList codes;
        QVector<books::BookRow> rows;
        std::unique_ptr<QWidget> keep;
        if (k.dept) {
            codes = {QStringLiteral("886601"), QStringLiteral("886602")};
            frmBmDlCond dlg(env.shared);
            dlg.cboKM->setCurrentIndex(dlg.cboKM->findText(QStringLiteral("8866 "), Qt::MatchStartsWith));
            dlg.txtDept->setText(QStringLiteral("01"));
            dlg.cboMonthStart->setCurrentIndex(dlg.cboMonthStart->findData(1));
            dlg.cboMonthEnd->setCurrentIndex(dlg.cboMonthEnd->findData(2));
            dlg.chkInclude->setChecked(false);
            QTest::mouseClick(k.oneSided ? dlg.opt2 : dlg.opt1, Qt::LeftButton);
            ASSERT_TRUE((k.oneSided ? dlg.opt2 : dlg.opt1)->isChecked());
            dlg.cmdCommit->click();
            ASSERT_TRUE(dlg.window()) << messageTexts().join(QLatin1Char('\n')).toStdString();
            rows = dlg.window()->currentPage().rows;
            keep.reset(dlg.window());
        } else {
            codes = {QStringLiteral("886601"), QStringLiteral("886602"), QStringLiteral("886603")};
            env.define(QStringLiteral("费用分析"), k.oneSided);
            frmdlzcxcond dlg(env.shared);
            dlg.cbodlz->setCurrentIndex(dlg.cbodlz->findText(QStringLiteral("费用分析")));
            dlg.cboMonthStart->setCurrentIndex(0);
            dlg.cboMonthEnd->setCurrentIndex(1);
            dlg.chkUnit->setChecked(false);
            dlg.chkInclude->setChecked(false);
            dlg.cmdCommmit->click();
            ASSERT_TRUE(dlg.window()) << messageTexts().join(QLatin1Char('\n')).toStdString();
            rows = dlg.window()->currentPage().rows;
            keep.reset(dlg.window());
        }
        // Behind the eight fixed cells, one amount cell per analysis column in code order.
        const int first = 8;
        const double opening = dlzOpening(c, QStringLiteral("8866"), k.dept);

        // The refund row: its credit stands in the row and moves the balance; the column cell
        // is empty (own side only) or the refund subtracted.
        const auto refund = std::find_if(rows.begin(), rows.end(), [](const books::BookRow& r) {
            return r.cell(3) == QStringLiteral("退回");
        });
        ASSERT_NE(refund, rows.end());
        const auto [feb1D, feb1C] = dlzLineSums(c, QString(), 1, 2, k.dept);
        EXPECT_TRUE(refund->cell(4).isEmpty());
        EXPECT_DOUBLE_EQ(dlzAmount(*refund, 5), 10.0);
        EXPECT_DOUBLE_EQ(dlzAmount(*refund, 7), opening + feb1D - feb1C);
        EXPECT_EQ(refund->cell(6), QStringLiteral("借"));
        for (int i = 0; i < codes.size(); ++i) {
            if (codes[i] == QStringLiteral("886602") && !k.oneSided) EXPECT_EQ(refund->cell(first + i), QStringLiteral("-10.00"));
            else EXPECT_TRUE(refund->cell(first + i).isEmpty()) << codes[i].toStdString() << " " << refund->cell(first + i).toStdString();
        }

        // Month totals and year cumulatives of both months.
        for (int p = 1; p <= 2; ++p) {
            SCOPED_TRACE(p);
            const QString month = QStringLiteral("%1").arg(p, 2, 10, QLatin1Char('0'));
            const books::BookRow* total = nullptr;
            const books::BookRow* cum = nullptr;
            for (const books::BookRow& r : rows) {
                if (r.cell(0) != month) continue;
                if (r.kind == books::BookRowKind::MonthTotal) total = &r;
                if (r.kind == books::BookRowKind::YearTotal) cum = &r;
            }
            ASSERT_TRUE(total && cum);
            const auto [mD, mC] = dlzLineSums(c, QString(), p, p, k.dept);
            const auto [yD, yC] = dlzLineSums(c, QString(), 1, p, k.dept);
            EXPECT_DOUBLE_EQ(dlzAmount(*total, 4), mD);
            EXPECT_DOUBLE_EQ(dlzAmount(*total, 5), mC);
            EXPECT_DOUBLE_EQ(dlzAmount(*cum, 4), yD);
            EXPECT_DOUBLE_EQ(dlzAmount(*cum, 5), yC);
            EXPECT_DOUBLE_EQ(dlzAmount(*total, 7), opening + yD - yC);
            EXPECT_DOUBLE_EQ(dlzAmount(*cum, 7), opening + yD - yC);
            for (int i = 0; i < codes.size(); ++i) {
                SCOPED_TRACE(codes[i].toStdString());
                const auto [cmD, cmC] = dlzLineSums(c, codes[i], p, p, k.dept);
                const auto [cyD, cyC] = dlzLineSums(c, codes[i], 1, p, k.dept);
                // Own side only: the debits; the balance: debits less credits, from the opening.
                EXPECT_DOUBLE_EQ(dlzAmount(*total, first + i), k.oneSided ? cmD : cmD - cmC);
                EXPECT_DOUBLE_EQ(dlzAmount(*cum, first + i), k.oneSided ? cyD : dlzOpening(c, codes[i], k.dept) + cyD - cyC);
            }
        }
    }
}
