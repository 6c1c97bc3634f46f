// The items window and the department and project window, driven through their controls.
#include "FzFixture.h"
#include "ModalShown.h"
#include "ModalOfKey.h"

#include "common/PzBr.h"
#include "opening/FzWindow.h"
#include "opening/QcEngine.h"
#include "opening/frmQc.h"
#include "platform/suite/ReferDialog.h"
#include "platform/suite/ArchiveEditor.h"
#include "platform/suite/CommonDigestDialog.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QToolBar>
#include <QToolButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include "RefusedCell.h"
#include "Typing.h"
#include "RealBoxes.h"

#include <QMap>
#include <QRegularExpression>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace gl;
using namespace gl::opening;
using namespace gl::test;

namespace {

// Types a cell as the grid's editor would hand it over.
void type(FzWindowBase& w, int row, int col, const QString& text)
{
    w.grdUpdate->setCurrentCell(row, col);
    QLineEdit editor;
    editor.setText(text);
    w.grdUpdate->itemDelegate()->setModelData(&editor, w.grdUpdate->model(), w.grdUpdate->model()->index(row, col));
}

// Adds the first row of the items window and types a customer item into it.
void addFirstItem(frmWL& w, const QString& customer, const QString& digest, const QString& amount)
{
    w.command(QStringLiteral("Add"));
    type(w, 0, w.columnOf(frmWL::cCus), customer);
    type(w, 0, w.columnOf(frmWL::cDigest), digest);
    type(w, 0, w.columnOf(frmWL::cAmt), amount);
}

// The items window shown and active, with a new row to fill.
void showWithNewRow(frmWL& w)
{
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    w.command(QStringLiteral("Add"));
}

QStringList texts() {
    QStringList out;
    for (const ui::ShownMessage& m : ui::shownMessages())
        out << m.text;
    return out;
}

// Answers the next modal dialog with a function, then presses its button. The answer goes with
// the window that is to open the dialog, so that one that never opened answers no later test.
void onNextDialog(QWidget* opener, std::function<void(QWidget*)> fn)
{
    QTimer::singleShot(50, opener, [fn] {
        if (QWidget* d = QApplication::activeModalWidget())
            fn(d);
    });
}

} // namespace

TEST(FzWindows, CustomerItemsAreEnteredCheckedFoundAndDeleted)
{
    FzSet s;
    frmWL w(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("客户往来期初"));
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("Print"))->isEnabled());
    EXPECT_TRUE(w.findChild<QAction*>(QStringLiteral("Import"))->isVisible());

    w.command(QStringLiteral("Add"));
    ASSERT_EQ(w.grdUpdate->rowCount(), 1);
    EXPECT_FALSE(w.cboKMName->isEnabled());
    EXPECT_EQ(w.grdUpdate->item(0, w.columnOf(frmWL::cDate))->text(), QStringLiteral("2025-12-31"));
    type(w, 0, w.columnOf(frmWL::cCus), QStringLiteral("不存在的客户"));
    type(w, 0, w.columnOf(frmWL::cPz), QStringLiteral("记-40000"));
    type(w, 0, w.columnOf(frmWL::cCus), QStringLiteral("华兴商贸"));
    type(w, 0, w.columnOf(frmWL::cPz), QStringLiteral("记-7"));
    type(w, 0, w.columnOf(frmWL::cAmt), QStringLiteral("1,250.5"));
    // leaving the row without a digest is refused
    EXPECT_FALSE(w.finishEdit());
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("客户非法！"), QStringLiteral("凭证号必须按 类别-编号 格式输入！(编号>0) ") + QChar(13) + QStringLiteral("凭证号不能超过32766！"),
                                    QStringLiteral("摘要不能为空！")}));
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201'")), 0);
    type(w, 0, w.columnOf(frmWL::cDigest), QStringLiteral("期初欠款"));
    ASSERT_TRUE(w.finishEdit());
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201' and ccus_id='001' and csign='记' and ino_id=7")), 1);
    EXPECT_EQ(s.sum(QStringLiteral("1122"), 1), QStringLiteral("借 1250.50/借 1250.50"));
    EXPECT_EQ(w.panel[4]->text(), QStringLiteral("1,250.50"));
    EXPECT_TRUE(w.cboKMName->isEnabled());
    EXPECT_TRUE(w.findChild<QAction*>(QStringLiteral("Print"))->isEnabled());

    // a second, credit item of another customer
    w.command(QStringLiteral("Add"));
    type(w, 1, w.columnOf(frmWL::cCus), QStringLiteral("003"));
    type(w, 1, w.columnOf(frmWL::cDigest), QStringLiteral("预收"));
    type(w, 1, w.columnOf(frmWL::cDir), QStringLiteral("贷"));
    type(w, 1, w.columnOf(frmWL::cAmt), QStringLiteral("50"));
    ASSERT_TRUE(w.finishEdit());
    EXPECT_EQ(s.sum(QStringLiteral("112201"), 12), QStringLiteral("借 1200.50/借 1200.50"));

    // find: the first credit row
    ui::clearShownMessages();
    onNextDialog(&w, [](QWidget* d) {
        d->findChild<QComboBox*>(QStringLiteral("cboDirect"))->setCurrentIndex(2);
        d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    w.command(QStringLiteral("Find"));
    EXPECT_EQ(w.grdUpdate->currentRow(), 1);
    onNextDialog(&w, [](QWidget* d) {
        d->findChild<QLineEdit*>(QStringLiteral("txtKh"))->setText(QStringLiteral("东方百货"));
        d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    w.command(QStringLiteral("Find"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("没有符合条件的数据！")});

    // import: no receivables module started with the ledger
    ui::clearShownMessages();
    w.command(QStringLiteral("Import"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("应收系统与总账系统启用时间不一致，不能引入数据！")});

    // delete the first item: No keeps it, Yes takes it out everywhere
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbNo); });
    w.grdUpdate->setCurrentCell(0, 1);
    w.command(QStringLiteral("Delete"));
    EXPECT_EQ(w.grdUpdate->rowCount(), 2);
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    w.grdUpdate->setCurrentCell(0, 1);
    w.command(QStringLiteral("Delete"));
    EXPECT_EQ(w.grdUpdate->rowCount(), 1);
    EXPECT_EQ(s.sum(QStringLiteral("1122"), 5), QStringLiteral("贷 50.00/贷 50.00"));
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accass where ccode='112201' and ccus_id='001'")), 0);
    EXPECT_EQ(w.panel[4]->text(), QStringLiteral("-50.00"));
}

TEST(FzWindows, BrowseModeWritesNothing)
{
    FzSet s;
    frmWL w(*s.sys, false, 1, QStringLiteral("1221"), QStringLiteral("其他应收款"), QStringLiteral("A"));
    w.show();
    EXPECT_TRUE(w.Picture2->isVisibleTo(&w));
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("Add"))->isEnabled());
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("Import"))->isVisible());
    w.command(QStringLiteral("Add"));
    EXPECT_EQ(w.grdUpdate->rowCount(), 0);
}

TEST(FzWindows, DepartmentAndProjectRows)
{
    FzSet s;
    frmBmxm w(*s.sys, true, 1, QStringLiteral("660201"), QStringLiteral("办公费"), QStringLiteral("CD"));
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("部门项目期初"));
    w.command(QStringLiteral("Add"));
    type(w, 0, w.columnOf(frmBmxm::cDept), QStringLiteral("办公室"));
    type(w, 0, w.columnOf(frmBmxm::cItem), QStringLiteral("01"));
    type(w, 0, w.columnOf(frmBmxm::cAmt), QStringLiteral("700"));
    ASSERT_TRUE(w.finishEdit());
    w.command(QStringLiteral("Add"));
    type(w, 1, w.columnOf(frmBmxm::cDept), QStringLiteral("01"));
    type(w, 1, w.columnOf(frmBmxm::cItem), QStringLiteral("01"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("部门、项目不能完全相同！")});
    type(w, 1, w.columnOf(frmBmxm::cItem), QStringLiteral("02"));
    type(w, 1, w.columnOf(frmBmxm::cAmt), QStringLiteral("-50"));
    ASSERT_TRUE(w.finishEdit());
    EXPECT_EQ(s.sum(QStringLiteral("6602"), 1), QStringLiteral("借 650.00/借 650.00"));
    EXPECT_EQ(w.panel[4]->text(), QStringLiteral("650.00"));
    EXPECT_EQ(w.grdUpdate->item(1, w.columnOf(frmBmxm::cAmt))->text(), QStringLiteral("-50.00"));

    // an amount changed later moves the balances by the difference
    ui::clearShownMessages();
    type(w, 0, w.columnOf(frmBmxm::cAmt), QStringLiteral("1000"));
    ASSERT_TRUE(w.finishEdit()) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(s.sum(QStringLiteral("660201"), 9), QStringLiteral("借 950.00/借 950.00"));

    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    w.grdUpdate->setCurrentCell(1, 0);
    w.command(QStringLiteral("Delete"));
    EXPECT_EQ(s.sum(QStringLiteral("6602"), 1), QStringLiteral("借 1000.00/借 1000.00"));
    EXPECT_EQ(w.records().size(), 1u);
}

TEST(FzWindows, OpeningWindowHandsTheAccountOverAndGetsItBack)
{
    FzSet s;
    OpeningLogin in(s.set->db.settings());
    ASSERT_TRUE(in.ok) << in.lo.ErrDescription().toStdString();
    frmQc* qc = in.openQc();
    ASSERT_NE(qc, nullptr);
    const int row = qc->engine().indexOf(QStringLiteral("1221"));
    ASSERT_EQ(qc->engine().rows()[row].FzType, QStringLiteral("A"));
    int locksWhileOpen = -1;
    QString shown;
    onNextDialog(qc, [&](QWidget* d) {
        shown = d->objectName();
        locksWhileOpen = s.count(QStringLiteral("select count(*) from GL_mccontrol where ccode='1221'"));
        d->close();
    });
    emit qc->grdMain->cellDoubleClicked(row, colQcYe);
    EXPECT_EQ(shown, QStringLiteral("frmWL"));
    EXPECT_EQ(locksWhileOpen, 1);
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_mccontrol")), 0);
    EXPECT_TRUE(qcShared().gstrQcCode.isEmpty());
}

TEST(FzWindows, GroupModeShowsDepartmentProjectOpeningsOnly)
{
    FzSet s;
    for (const char* sysId : {"GL", "GF"}) {
        OpeningLogin in(s.set->db.settings(), QStringLiteral("demo"), {}, QString::fromLatin1(sysId));
        ASSERT_TRUE(in.ok) << in.lo.ErrDescription().toStdString();
        frmQc* qc = in.openQc();
        ASSERT_NE(qc, nullptr);
        const int row = qc->engine().indexOf(QStringLiteral("660201"));
        ASSERT_GE(row, 0);
        QString shown;
        bool add = true, del = true, grid = true;
        onNextDialog(qc, [&](QWidget* d) {
            shown = d->objectName();
            auto* w = qobject_cast<frmBmxm*>(d);
            if (w) {
                w->grdUpdate->setCurrentCell(0, 0);
                add = w->findChild<QAction*>(QStringLiteral("Add"))->isEnabled();
                del = w->findChild<QAction*>(QStringLiteral("Delete"))->isEnabled();
                grid = w->grdUpdate->isEnabled();
            }
            d->close();
        });
        emit qc->grdMain->cellDoubleClicked(row, colQcYe);
        EXPECT_EQ(shown, QStringLiteral("frmBmxm")) << sysId;
        const bool group = qstrcmp(sysId, "GF") == 0;
        EXPECT_EQ(add, !group) << sysId;
        EXPECT_EQ(grid, !group) << sysId;
        if (group) {
            EXPECT_FALSE(del);
        }
    }
}

TEST(FzWindows, ProjectOpeningsListOnlyTheAccountsOfTheProjectClass)
{
    FzSet s;
    for (const char* row : {"'660298', '项目一', '01'", "'660299', '项目二', '02'", "'660297', '项目三', '01'"})
        s.conn->Execute(QStringLiteral("insert into code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, bperson, "
                                       "bdept, bitem, cass_item) values ('损益', %1, 2, 1, 1, 0, 0, 0, 0, 1, %2)")
                            .arg(QString::fromUtf8(row).section(QLatin1Char(','), 0, 1), QString::fromUtf8(row).section(QLatin1Char(','), 2)));
    frmBmxm w(*s.sys, true, 1, QStringLiteral("660298"), QStringLiteral("项目一"), QStringLiteral("D"));
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("项目核算期初"));
    QStringList items;
    for (int i = 0; i < w.cboKMName->count(); ++i)
        items << w.cboKMName->itemText(i);
    // the chart's own class-01 project account stands there too, the class-02 one does not
    EXPECT_EQ(items, (QStringList{QStringLiteral("1604 在建工程"), QStringLiteral("660297 项目三"), QStringLiteral("660298 项目一")}));
    EXPECT_EQ(w.cboKMName->currentText(), QStringLiteral("660298 项目一"));
}

TEST(FzWindows, WhileTheSupplementIsOfferedTheItemsWindowLeavesUnmatchedAccountsToIt)
{
    FzSet s;
    s.sys->SetOption(QStringLiteral("AA"), QStringLiteral("iCtlStlCust"), QStringLiteral("FALSE"));
    s.sys->SetOption(QStringLiteral("GL"), QStringLiteral("bCusDisplay"), QStringLiteral("TRUE"));
    // 1121: a debit opening of 1000 made up by its items of 600 and 400; 2203: a credit opening
    // of 500 without items; 112201 holds nothing
    for (int p = 1; p <= 12; ++p) {
        s.conn->Execute(QStringLiteral("insert into GL_accsum (ccode, iperiod, cbegind_c, mb, cendd_c, me) values ('1121', ?, '借', 1000, '借', 1000)"), {p});
        s.conn->Execute(QStringLiteral("insert into GL_accsum (ccode, iperiod, cbegind_c, mb, cendd_c, me) values ('2203', ?, '贷', 500, '贷', 500)"), {p});
    }
    for (const char* amount : {"600", "400"})
        s.conn->Execute(QStringLiteral("insert into GL_accvouch (iperiod, ccode, ccus_id, cdigest, dbill_date, md, mc, ibook) "
                                       "values (0, '1121', '001', '期初', '2025-12-31', ?, 0, 1)"),
                        {QString::fromLatin1(amount)});
    OpeningLogin in(s.set->db.settings());
    ASSERT_TRUE(in.ok) << in.lo.ErrDescription().toStdString();
    frmQc* qc = in.openQc();
    ASSERT_NE(qc, nullptr);
    ASSERT_TRUE(qc->Toolbar1->findChild<QAction*>(QStringLiteral("BuLu"))->isVisible());
    const int row = qc->engine().indexOf(QStringLiteral("112201"));
    ASSERT_GE(row, 0);
    QString shown, current;
    QStringList items;
    onNextDialog(qc, [&](QWidget* d) {
        shown = d->objectName();
        if (auto* w = qobject_cast<frmWL*>(d)) {
            for (int i = 0; i < w->cboKMName->count(); ++i)
                items << w->cboKMName->itemText(i).section(QLatin1Char(' '), 0, 0);
            current = w->cboKMName->currentText();
        }
        d->close();
    });
    emit qc->grdMain->cellDoubleClicked(row, colQcYe);
    EXPECT_EQ(shown, QStringLiteral("frmWL"));
    EXPECT_EQ(items, (QStringList{QStringLiteral("1121"), QStringLiteral("112201")}));
    EXPECT_TRUE(current.startsWith(QStringLiteral("112201 "))) << current.toStdString();
}

// A station that only browses the openings (another station edits them) cannot start the
// supplementary entry: its 补录 button stays disabled and the account's cell opens the items
// window read-only; the editing station opens the supplementary entry as before.
TEST(FzWindows, ABrowsingStationCannotStartTheSupplementaryEntry)
{
    FzSet s;
    s.sys->SetOption(QStringLiteral("AA"), QStringLiteral("iCtlStlCust"), QStringLiteral("False"));
    s.sys->SetOption(QStringLiteral("GL"), QStringLiteral("bCusDisplay"), QStringLiteral("TRUE"));
    for (int p = 1; p <= 12; ++p)
        s.conn->Execute(QStringLiteral("insert into GL_accsum (ccode, iperiod, cbegind_c, mb, cendd_c, me) values ('112201', ?, '贷', 50, '贷', 50)"), {p});
    OpeningLogin a(s.set->db.settings());
    ASSERT_TRUE(a.ok) << a.lo.ErrDescription().toStdString();
    frmQc* qa = a.openQc();
    ASSERT_NE(qa, nullptr);
    ASSERT_TRUE(qa->ViewAmend);
    OpeningLogin b(s.set->db.settings());
    ASSERT_TRUE(b.ok);
    ui::clearShownMessages();
    frmQc* qb = b.openQc();
    ASSERT_NE(qb, nullptr);
    ASSERT_FALSE(qb->TaskFlag);
    ASSERT_FALSE(qb->ViewAmend);
    EXPECT_EQ(ui::shownMessages().size(), 1); // the refusal that turns the entry into browsing
    for (frmQc* q : {qa, qb})
        q->show();

    auto buluButton = [](frmQc* q) { return qobject_cast<QToolButton*>(q->Toolbar1->widgetForAction(q->Toolbar1->findChild<QAction*>(QStringLiteral("BuLu")))); };
    QString shown;
    bool readOnly = false;
    auto watch = [&](frmQc* q) {
        shown.clear();
        onNextDialog(q, [&](QWidget* d) {
            shown = d->objectName();
            if (auto* w = qobject_cast<frmWL*>(d))
                readOnly = w->grdUpdate->editTriggers() == QAbstractItemView::NoEditTriggers;
            d->close();
        });
    };

    // B: the button is offered by the options but cannot be pressed
    QToolButton* bb = buluButton(qb);
    ASSERT_NE(bb, nullptr);
    EXPECT_TRUE(bb->isVisible());
    EXPECT_FALSE(bb->isEnabled());
    ui::clearShownMessages();
    watch(qb);
    QTest::mouseClick(bb, Qt::LeftButton);
    QTest::qWait(150);
    EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    // B: the account's opening cell shows its items read-only, not the supplementary entry
    const int row = qb->engine().indexOf(QStringLiteral("112201"));
    ASSERT_GE(row, 0);
    watch(qb);
    emit qb->grdMain->cellDoubleClicked(row, colQcYe);
    EXPECT_EQ(shown, QStringLiteral("frmWL"));
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201'")), 0);
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accass where ccode='112201'")), 0);

    // A, the editing station: the button opens the supplementary entry
    QToolButton* ab = buluButton(qa);
    ASSERT_NE(ab, nullptr);
    EXPECT_TRUE(ab->isEnabled());
    watch(qa);
    QTest::mouseClick(ab, Qt::LeftButton);
    EXPECT_EQ(shown, QStringLiteral("frmQC_1"));
}

TEST(FzWindows, SwitchingAccountsMovesTheLocksSweepsDeadOnesAndRefusesLiveOnes)
{
    FzSet s;
    const QString id = QStringLiteral("GL010301");
    auto locks = [&](const char* code) {
        return s.count(QStringLiteral("select count(*) from GL_mccontrol where ccode=?"), {QString::fromLatin1(code)});
    };
    // taken by the opening window before it hands the account over
    ASSERT_TRUE(s.sys->LockCode(QStringLiteral("112201"), -1, id));
    ASSERT_TRUE(s.sys->LockCode(QStringLiteral("1122"), -1, id));
    frmWL w(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
    w.show();
    EXPECT_GE(w.cboKMName->findText(QStringLiteral("1121 应收票据")), 0);
    w.switchAccount(QStringLiteral("1121 应收票据"));
    EXPECT_EQ(w.engine().code(), QStringLiteral("1121"));
    EXPECT_EQ(locks("112201") + locks("1122"), 0);
    EXPECT_EQ(locks("1121"), 1);

    // a lock left by a workstation whose session is gone is swept
    s.conn->Execute(QStringLiteral("insert into GL_mccontrol (ccode, cauth, cuser, cmachine) values ('2203', '期初余额', '别人', 'gone')"));
    w.switchAccount(QStringLiteral("2203 预收账款"));
    EXPECT_EQ(w.engine().code(), QStringLiteral("2203"));
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_mccontrol where cmachine='gone'")), 0);
    EXPECT_EQ(locks("1121"), 0);
    EXPECT_EQ(locks("2203"), 1);

    // a live session holds 1121 and the user picks it in the list with the keyboard: the
    // window says so and closes, keeping nothing locked
    OpeningLogin other(s.set->db.settings());
    ASSERT_TRUE(other.ok) << other.lo.ErrDescription().toStdString();
    ASSERT_TRUE(other.sys.LockCode(QStringLiteral("1121"), -1, id));
    ASSERT_EQ(w.cboKMName->itemText(0), QStringLiteral("1121 应收票据"));
    w.activateWindow();
    w.cboKMName->setFocus();
    QTest::keyClick(w.cboKMName, Qt::Key_Home);
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].startsWith(QStringLiteral("科目[1121]正在被")));
    EXPECT_EQ(locks("2203"), 0);
    EXPECT_EQ(locks("1121"), 1);
    // the window closes from the event loop: give a loaded machine time
    for (int i = 0; i < 100 && w.isVisible(); ++i) QTest::qWait(50);
    EXPECT_FALSE(w.isVisible());
    // the account it showed is free for the other station, which still holds its own
    EXPECT_TRUE(other.sys.LockCode(QStringLiteral("2203"), -1, id));
    EXPECT_FALSE(s.sys->LockCode(QStringLiteral("1121"), -1, id));
}

// Rows picked in one column and deleted with Ctrl+D: the question stands over the whole rows.
TEST(FzWindows, BatchDeleteSelectsTheWholeRowsItAsksAbout)
{
    FzSet s;
    frmWL w(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
    w.show();
    w.activateWindow();
    const char* amounts[] = {"100", "200", "300"};
    for (int r = 0; r < 3; ++r) {
        w.command(QStringLiteral("Add"));
        type(w, r, w.columnOf(frmWL::cCus), QStringLiteral("001"));
        type(w, r, w.columnOf(frmWL::cDigest), QStringLiteral("期初"));
        type(w, r, w.columnOf(frmWL::cAmt), QString::fromLatin1(amounts[r]));
        ASSERT_TRUE(w.finishEdit()) << texts().join('|').toStdString();
    }
    const int cus = w.columnOf(frmWL::cCus);
    auto wholeRows = [&] {
        QList<int> rows;
        for (int r = 0; r < w.grdUpdate->rowCount(); ++r) {
            bool all = true;
            for (int c = 0; c < w.grdUpdate->columnCount(); ++c)
                all = all && w.grdUpdate->selectionModel()->isSelected(w.grdUpdate->model()->index(r, c));
            if (all)
                rows << r;
        }
        return rows;
    };
    for (int answer : {int(ui::vbNo), int(ui::vbYes)}) {
        SCOPED_TRACE(answer);
        w.grdUpdate->setFocus();
        w.grdUpdate->clearSelection();
        w.grdUpdate->setCurrentCell(0, cus);
        QTest::keyClick(w.grdUpdate, Qt::Key_Down, Qt::ShiftModifier);
        ASSERT_EQ(wholeRows(), QList<int>{});
        QString asked;
        QList<int> selected;
        ui::setMessageScript([&](const ui::ShownMessage& m) {
            asked = m.text;
            selected = wholeRows();
            return answer;
        });
        QTest::keyClick(w.grdUpdate, Qt::Key_D, Qt::ControlModifier);
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        EXPECT_EQ(asked, QStringLiteral("是否成批删除？"));
        EXPECT_EQ(selected, (QList<int>{0, 1}));
    }
    // No kept the three; Yes took the first two out
    ASSERT_EQ(w.grdUpdate->rowCount(), 1);
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201' and iperiod=0")), 1);
    EXPECT_EQ(s.sum(QStringLiteral("112201"), 1), QStringLiteral("借 300.00/借 300.00"));
}

TEST(FzWindows, AnUntouchedOrUnfinishedNewRowIsDroppedByDeleteEscAndExit)
{
    FzSet s;
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
    auto stored = [&] { return s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201'")); };
    {
        frmWL w(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
        w.show();
        // one stored item
        addFirstItem(w, QStringLiteral("001"), QStringLiteral("期初"), QStringLiteral("1000"));
        ASSERT_TRUE(w.finishEdit());
        ui::clearShownMessages();

        // Ctrl+I adds a row, Ctrl+D (删除) drops it untouched: no question, no message
        QTest::keyClick(&w, Qt::Key_I, Qt::ControlModifier);
        ASSERT_EQ(w.grdUpdate->rowCount(), 2);
        QTest::keyClick(&w, Qt::Key_D, Qt::ControlModifier);
        EXPECT_EQ(w.grdUpdate->rowCount(), 1);
        EXPECT_TRUE(w.cboKMName->isEnabled());
        // a half row (customer only) goes the same way
        QTest::keyClick(&w, Qt::Key_I, Qt::ControlModifier);
        type(w, 1, w.columnOf(frmWL::cCus), QStringLiteral("002"));
        w.command(QStringLiteral("Delete"));
        EXPECT_EQ(w.grdUpdate->rowCount(), 1);
        EXPECT_EQ(texts(), QStringList{});

        // a finished row whose amount overflows the balances: said once, then dropped by 删除
        w.command(QStringLiteral("Add"));
        type(w, 1, w.columnOf(frmWL::cCus), QStringLiteral("002"));
        type(w, 1, w.columnOf(frmWL::cDigest), QStringLiteral("期初"));
        type(w, 1, w.columnOf(frmWL::cAmt), QStringLiteral("922337203685477"));
        EXPECT_FALSE(w.finishEdit());
        EXPECT_EQ(texts(), QStringList{QStringLiteral("金额溢出")});
        w.command(QStringLiteral("Delete"));
        EXPECT_EQ(w.grdUpdate->rowCount(), 1);
        EXPECT_EQ(texts().size(), 1);
        EXPECT_EQ(stored(), 1);

        // Esc with a half row closes the window, nothing stored, nothing said
        ui::clearShownMessages();
        w.command(QStringLiteral("Add"));
        type(w, 1, w.columnOf(frmWL::cCus), QStringLiteral("002"));
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(texts(), QStringList{});
        EXPECT_EQ(stored(), 1);
    }
    // 退出 with an untouched row in the department and project window
    frmBmxm b(*s.sys, true, 1, QStringLiteral("660201"), QStringLiteral("办公费"), QStringLiteral("D"));
    b.show();
    b.command(QStringLiteral("Add"));
    b.command(QStringLiteral("Exit"));
    EXPECT_FALSE(b.isVisible());
    EXPECT_EQ(texts(), QStringList{});
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accass where ccode='660201'")), 0);
}

TEST(FzWindows, AWindowOpenedBeforeAPostingRefusesToStoreAndTurnsReadOnly)
{
    FzSet s;
    frmWL w(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
    w.show();
    // a voucher of the year is posted elsewhere
    s.conn->Execute(QStringLiteral("insert into GL_accvouch (iperiod,csign,isignseq,ino_id,inid,dbill_date,ibook,cdigest,ccode,md,mc,"
                                   "md_f,mc_f,nd_s,nc_s) values (1,'记',1,1,1,?,1,'收款','1001',1,0,0,0,0,0)"),
                    {QDate(2026, 1, 5)});
    w.command(QStringLiteral("Add"));
    // a date from the start on is refused in the cell already
    type(w, 0, w.columnOf(frmWL::cDate), QStringLiteral("2026-01-01"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("制单日期必须小于启用日期（2026-01-01）！")});
    type(w, 0, w.columnOf(frmWL::cCus), QStringLiteral("001"));
    type(w, 0, w.columnOf(frmWL::cDigest), QStringLiteral("期初"));
    type(w, 0, w.columnOf(frmWL::cAmt), QStringLiteral("10"));
    EXPECT_FALSE(w.finishEdit());
    EXPECT_EQ(texts().last(), YearPostedText());
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201'")), 0);
    for (int i = 0; i < 40 && w.grdUpdate->rowCount() > 0; ++i)
        QTest::qWait(25);
    EXPECT_EQ(w.grdUpdate->rowCount(), 0);
    EXPECT_FALSE(w.ViewAmend());
    EXPECT_TRUE(w.Picture2->isVisibleTo(&w));
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("Add"))->isEnabled());
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST(FzWindows, AnAccountHeldByAnotherStationSaysWhoHoldsIt)
{
    FzSet s;
    OpeningLogin in(s.set->db.settings()), other(s.set->db.settings());
    ASSERT_TRUE(in.ok) << in.lo.ErrDescription().toStdString();
    ASSERT_TRUE(other.ok) << other.lo.ErrDescription().toStdString();
    ASSERT_TRUE(other.sys.LockCode(QStringLiteral("1221"), -1, QStringLiteral("GL010301")));
    frmQc* qc = in.openQc();
    ASSERT_NE(qc, nullptr);
    ui::clearShownMessages();
    QString opened;
    onNextDialog(qc, [&](QWidget* d) {
        opened = d->objectName();
        d->close();
    });
    emit qc->grdMain->cellDoubleClicked(qc->engine().indexOf(QStringLiteral("1221")), colQcYe);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].startsWith(QStringLiteral("科目[1221]正在被工作站["))) << texts()[0].toStdString();
    EXPECT_TRUE(texts()[0].endsWith(QStringLiteral("编辑，请稍候再试！")));
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_mccontrol where ccode='1221'")), 1);
}

// ---- print, preview and export of the opening items

#include "platform/print/RTPrn.h"
#include "glshared/BookPrint.h"
#include "../support/PdfText.h"
#include "../support/ProgFolder.h"

#include <QFile>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QTemporaryDir>

namespace {

// Runs a window command whose print control asks for a file (export, or a print without a
// printer) or shows the preview; returns the dialogs it met by objectName or class.
QStringList runPrintCommand(FzWindowBase& w, const QString& key, const QString& file)
{
    bookPrintEnv().progPath = progFolder() + QLatin1Char('/');
    QStringList met;
    print::RTPrn::setDialogScript([&](QDialog* d) {
        if (auto* f = qobject_cast<QFileDialog*>(d)) {
            met << QStringLiteral("file");
            f->selectFile(file);
            return int(QDialog::Accepted);
        }
        if (qobject_cast<QPrintPreviewDialog*>(d)) met << QStringLiteral("preview");
        return int(QDialog::Rejected);
    });
    w.command(key);
    print::RTPrn::setDialogScript({});
    return met;
}

QStringList csvLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString all = QString::fromUtf8(f.readAll());
    all.remove(QChar(0xFEFF));
    return all.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

TEST(FzWindows, OpeningItemsPrintPreviewAndExportTheirOwnGridAndTotalLine)
{
    FzSet s;
    QTemporaryDir dir;
    frmWL w(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
    w.show();
    w.command(QStringLiteral("Add"));
    type(w, 0, w.columnOf(frmWL::cCus), QStringLiteral("001"));
    type(w, 0, w.columnOf(frmWL::cPz), QStringLiteral("记-7"));
    type(w, 0, w.columnOf(frmWL::cDigest), QStringLiteral("期初欠款"));
    type(w, 0, w.columnOf(frmWL::cAmt), QStringLiteral("12,345,678.90"));
    ASSERT_TRUE(w.finishEdit()) << texts().join('|').toStdString();
    w.command(QStringLiteral("Add"));
    type(w, 1, w.columnOf(frmWL::cCus), QStringLiteral("003"));
    type(w, 1, w.columnOf(frmWL::cDigest), QStringLiteral("预收"));
    type(w, 1, w.columnOf(frmWL::cDir), QStringLiteral("贷"));
    type(w, 1, w.columnOf(frmWL::cAmt), QStringLiteral("50"));
    ASSERT_TRUE(w.finishEdit()) << texts().join('|').toStdString();

    // Export: the print grid's columns (customer code and name), the stored items, and the
    // total line with "合计" in the fourth column, the account's side and the total.
    const QString csv = dir.filePath(QStringLiteral("wl.csv"));
    EXPECT_EQ(runPrintCommand(w, QStringLiteral("Export"), csv), QStringList{QStringLiteral("file")}) << texts().join('|').toStdString();
    QStringList lines = csvLines(csv);
    ASSERT_GE(lines.size(), 4) << lines.join('\n').toStdString();
    lines = lines.mid(lines.indexOf(QStringLiteral("日期,凭证号数,客户编码,客户名称,摘要,方向,本币期初余额")));
    ASSERT_EQ(lines.size(), 4) << csvLines(csv).join('\n').toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("2025.12.31,记-7,001,华兴商贸,期初欠款,借,12345678.90"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("2025.12.31,,003,"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(",预收,贷,50.00"))) << lines[2].toStdString();
    EXPECT_EQ(lines[3], QStringLiteral(",,,合计,,借,12345628.90"));

    // Print (no printer here: a PDF file of the user's choice) and preview.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        const QString pdf = dir.filePath(QStringLiteral("wl.pdf"));
        ui::clearShownMessages();
        EXPECT_EQ(runPrintCommand(w, QStringLiteral("Print"), pdf), QStringList{QStringLiteral("file")}) << texts().join('|').toStdString();
        EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
        const QString text = pdfText(pdf);
        for (const char* want : {"客户往来期初", "华兴商贸", "12,345,678.90", "合计", "12,345,628.90"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << '\n' << text.toStdString();
        // one sheet across: each item reads with its side and its amount on one line
        EXPECT_EQ(w.RTPrn1->lastPageCount(), 1);
        const QRegularExpression line(QStringLiteral("华兴商贸\\s+期初欠款\\s+借\\s+12,345,678\\.90"));
        EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("预收\\s+贷\\s+50\\.00")).match(text).hasMatch()) << text.toStdString();
    }
    ui::clearShownMessages();
    EXPECT_EQ(runPrintCommand(w, QStringLiteral("Preview"), QString()), QStringList{QStringLiteral("preview")});
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    // A page across repeats the date, voucher, customer code and name and the digest.
    EXPECT_EQ(w.RTPrn1->lngrtpBodyRepeatBegin, 0);
    EXPECT_EQ(w.RTPrn1->lngrtpBodyRepeatEnd, 4);
}

TEST(FzWindows, DepartmentProjectOpeningsExportTheirOwnGridAndTotalLine)
{
    FzSet s;
    QTemporaryDir dir;
    frmBmxm w(*s.sys, true, 1, QStringLiteral("660201"), QStringLiteral("办公费"), QStringLiteral("CD"));
    w.show();
    w.command(QStringLiteral("Add"));
    type(w, 0, w.columnOf(frmBmxm::cDept), QStringLiteral("办公室"));
    type(w, 0, w.columnOf(frmBmxm::cItem), QStringLiteral("01"));
    type(w, 0, w.columnOf(frmBmxm::cAmt), QStringLiteral("10,000,700"));
    ASSERT_TRUE(w.finishEdit()) << texts().join('|').toStdString();
    w.command(QStringLiteral("Add"));
    type(w, 1, w.columnOf(frmBmxm::cDept), QStringLiteral("01"));
    type(w, 1, w.columnOf(frmBmxm::cItem), QStringLiteral("02"));
    type(w, 1, w.columnOf(frmBmxm::cAmt), QStringLiteral("-50"));
    ASSERT_TRUE(w.finishEdit()) << texts().join('|').toStdString();

    const QString csv = dir.filePath(QStringLiteral("bmxm.csv"));
    EXPECT_EQ(runPrintCommand(w, QStringLiteral("Export"), csv), QStringList{QStringLiteral("file")}) << texts().join('|').toStdString();
    QStringList lines = csvLines(csv);
    lines = lines.mid(lines.indexOf(QStringLiteral("部门名称,项目名称,方向,本币期初余额")));
    ASSERT_EQ(lines.size(), 4) << csvLines(csv).join('\n').toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(",厂房01,借,10000700.00"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(",厂房02,借,-50.00"))) << lines[2].toStdString();
    EXPECT_EQ(lines[3], QStringLiteral(",合计,借,10000650.00"));

    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        const QString pdf = dir.filePath(QStringLiteral("bmxm.pdf"));
        EXPECT_EQ(runPrintCommand(w, QStringLiteral("Print"), pdf), QStringList{QStringLiteral("file")}) << texts().join('|').toStdString();
        const QString text = pdfText(pdf);
        for (const char* want : {"厂房01", "10,000,700.00", "合计", "10,000,650.00"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << '\n' << text.toStdString();
    }
    EXPECT_EQ(runPrintCommand(w, QStringLiteral("Preview"), QString()), QStringList{QStringLiteral("preview")});
}

// The voucher number of an item: the two-line refusal for 0 and past 32766; the clearing flag of
// a person-and-project item is reached only while its openings are re-entered.
TEST(FzWindows, VoucherNumberRefusalHasBothLines)
{
    FzSet s;
    frmWL w(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
    w.show();
    w.command(QStringLiteral("Add"));
    const QString both = QStringLiteral("凭证号必须按 类别-编号 格式输入！(编号>0) ") + QChar(13) + QStringLiteral("凭证号不能超过32766！");
    for (const char* bad : {"记-0", "记-32767", "记-40000", "记-x"}) {
        ui::clearShownMessages();
        type(w, 0, w.columnOf(frmWL::cPz), QString::fromUtf8(bad));
        EXPECT_EQ(texts(), QStringList{both}) << bad;
    }
    for (auto [in, out] : {std::pair{"记-0012", "记-12"}, {"12", "12"}, {"记-32766", "记-32766"}}) {
        ui::clearShownMessages();
        type(w, 0, w.columnOf(frmWL::cPz), QString::fromUtf8(in));
        EXPECT_TRUE(texts().isEmpty()) << in;
        EXPECT_EQ(w.grdUpdate->item(0, w.columnOf(frmWL::cPz))->text(), QString::fromUtf8(out));
    }
}

// Person openings: the loading panel names the window; a department typed against the person
// already in the row, or one that is not last-level, is refused with its own message.
TEST(FzWindows, PersonOpeningsRefuseADepartmentThatDoesNotFit)
{
    FzSet s;
    s.conn->Execute(QStringLiteral("insert into department (cDepCode, cDepName, iDepGrade, bDepEnd) values ('06', '分厂', 1, 0)"));
    s.conn->Execute(QStringLiteral("insert into department (cDepCode, cDepName, iDepGrade, bDepEnd) values ('0601', '一车间', 2, 1)"));
    struct Case {
        const char* person;
        const char* dept;
        QStringList said;
    };
    const Case cases[] = {
        {"001", "02", {QStringLiteral("个人与部门必须对应！")}},
        {"", "06", {QStringLiteral("必须选择末级部门！")}},
        {"001", "01", {}},
        {"", "0601", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.person) + "/" + c.dept);
        frmWL w(*s.sys, true, 1, QStringLiteral("1221"), QStringLiteral("其他应收款"), QStringLiteral("A"));
        w.show();
        EXPECT_EQ(w.lblMsg1->text(), QStringLiteral("正在读入个人往来期初信息..."));
        EXPECT_FALSE(w.Picture3->isVisible());
        w.command(QStringLiteral("Add"));
        if (*c.person) type(w, 0, w.columnOf(frmWL::cPerson), QString::fromLatin1(c.person));
        ui::clearShownMessages();
        type(w, 0, w.columnOf(frmWL::cDept), QString::fromLatin1(c.dept));
        EXPECT_EQ(texts(), c.said);
        ui::clearShownMessages();
    }
    // A person typed after the department must be of that department; any person of the
    // archive is found, and the row takes the person's department.
    const Case after[] = {
        {"001", "02", {QStringLiteral("个人不属于该部门！")}},
        {"001", "01", {}},
        {"张伟", "", {}},
        {"999", "01", {QStringLiteral("个人非法！")}},
    };
    for (const Case& c : after) {
        SCOPED_TRACE(std::string(c.dept) + "/" + c.person);
        frmWL w(*s.sys, true, 1, QStringLiteral("1221"), QStringLiteral("其他应收款"), QStringLiteral("A"));
        w.show();
        w.command(QStringLiteral("Add"));
        if (*c.dept) type(w, 0, w.columnOf(frmWL::cDept), QString::fromLatin1(c.dept));
        ui::clearShownMessages();
        type(w, 0, w.columnOf(frmWL::cPerson), QString::fromUtf8(c.person));
        EXPECT_EQ(texts(), c.said);
        if (c.said.isEmpty()) {
            EXPECT_EQ(w.grdUpdate->item(0, w.columnOf(frmWL::cDept))->text(), QStringLiteral("办公室"));
        }
        ui::clearShownMessages();
    }
}

// What the windows say while they load and close, and a department that does not hold the
// person already typed, one case a row.
TEST(FzWindows, LoadingClosingAndDepartmentTexts)
{
    auto label = [](QWidget& w, const char* name) {
        const QLabel* l = w.findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
    };
    struct Case {
        const char* what;
        std::function<QString(FzSet&)> run;
        QString want;
    };
    const Case cases[] = {
        {"the items window names its account kind while it loads",
         [&](FzSet& s) {
             frmWL w(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
             w.show();
             const QWidget* panel = w.findChild<QWidget*>(QStringLiteral("Picture1"));
             return QStringList{label(w, "lblMsg1"), label(w, "Label3"), label(w, "Label4"),
                                panel && !panel->isVisible() ? QStringLiteral("hidden") : QStringLiteral("shown")}
                 .join(QLatin1Char('|'));
         },
         QStringLiteral("正在读入客户往来期初信息...|已经读入了            条|0|hidden")},
        {"the department and project window counts the rows it read",
         [&](FzSet& s) {
             {
                 frmBmxm w(*s.sys, true, 1, QStringLiteral("660201"), QStringLiteral("办公费"), QStringLiteral("CD"));
                 w.show();
                 w.command(QStringLiteral("Add"));
                 type(w, 0, w.columnOf(frmBmxm::cDept), QStringLiteral("办公室"));
                 type(w, 0, w.columnOf(frmBmxm::cItem), QStringLiteral("01"));
                 type(w, 0, w.columnOf(frmBmxm::cAmt), QStringLiteral("700"));
                 if (!w.finishEdit()) return QStringLiteral("row refused");
                 w.close();
             }
             frmBmxm w(*s.sys, true, 1, QStringLiteral("660201"), QStringLiteral("办公费"), QStringLiteral("CD"));
             w.show();
             return label(w, "lblMsg1") + QLatin1Char('|') + label(w, "Label4");
         },
         QStringLiteral("正在读入部门项目期初信息...|1")},
        {"the reference grids of a person-and-project window are headed over both of them",
         [&](FzSet& s) {
             frmWL w(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
             return w.Frame1->title();
         },
         QStringLiteral("%1%2%3").arg(QStringLiteral("个人往来期初"), QString(52, QLatin1Char(' ')), QStringLiteral("项目期初余额"))},
        {"the total panels say what they hold until the first totals",
         [&](FzSet& s) {
             frmBmxm w(*s.sys, true, 1, QStringLiteral("660201"), QStringLiteral("办公费"), QStringLiteral("CD"));
             return w.panel[4]->text() + w.panel[6]->text() + w.panel[8]->text();
         },
         QStringLiteral("金额:外币:数量:")},
        {"a department that does not hold the person of the row is refused",
         [&](FzSet& s) {
             frmWL w(*s.sys, true, 1, QStringLiteral("1221"), QStringLiteral("其他应收款"), QStringLiteral("A"));
             w.show();
             w.command(QStringLiteral("Add"));
             type(w, 0, w.columnOf(frmWL::cPerson), QStringLiteral("张伟"));
             ui::clearShownMessages();
             type(w, 0, w.columnOf(frmWL::cDept), QStringLiteral("财务部"));
             return texts().join(QLatin1Char('|')) + QLatin1Char('|') + w.grdUpdate->item(0, w.columnOf(frmWL::cDept))->text();
         },
         QStringLiteral("个人与部门必须对应！|办公室")},
        {"a changed window says it is closing while the opening balances reload",
         [&](FzSet& s) {
             frmWL w(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
             w.show();
             addFirstItem(w, QStringLiteral("华兴商贸"), QStringLiteral("期初欠款"), QStringLiteral("10"));
             if (!w.finishEdit()) return QStringLiteral("row refused");
             QString seen = QStringLiteral("not reloaded");
             w.reloadOnClose = [&] {
                 const QLabel* l = w.findChild<QLabel*>(QStringLiteral("Label8"));
                 seen = l && l->isVisible() ? l->text() : QStringLiteral("no closing text");
             };
             w.close();
             return seen;
         },
         QStringLiteral("正在退出，请稍候...")},
    };
    for (const Case& c : cases) {
        FzSet s;
        EXPECT_EQ(c.run(s), c.want) << c.what;
    }
}

// The voucher cell of a stored item: type and number, a number alone, a type alone.
TEST(FzWindows, StoredItemsShowTheirVoucherAsStored)
{
    FzSet s;
    struct Case {
        const char* digest;
        QVariant sign, no;
        const char* shown;
    };
    const Case cases[] = {
        {"甲", QStringLiteral("记"), 12, "记-12"},
        {"乙", QVariant(), 7, "7"},
        {"丙", QStringLiteral("记"), 0, "记"},
        {"丁", QStringLiteral("记"), QVariant(QMetaType::fromType<int>()), "记"},
        {"戊", QVariant(), 0, ""},
    };
    for (const Case& c : cases)
        s.conn->Execute(QStringLiteral("insert into GL_accvouch (iperiod,csign,isignseq,ino_id,inid,dbill_date,ibook,cdigest,ccode,md,mc,"
                                       "md_f,mc_f,nd_s,nc_s,ccus_id) values (0,?,1,?,1,?,0,?,'112201',10,0,0,0,0,0,'001')"),
                        {c.sign, c.no, QDate(2025, 12, 31), QString::fromUtf8(c.digest)});
    frmWL w(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
    w.show();
    for (int i = 0; i < 40 && w.grdUpdate->rowCount() < int(std::size(cases)); ++i)
        QTest::qWait(25);
    ASSERT_EQ(w.grdUpdate->rowCount(), int(std::size(cases)));
    QMap<QString, QString> shown;
    for (int r = 0; r < w.grdUpdate->rowCount(); ++r)
        shown.insert(w.grdUpdate->item(r, w.columnOf(frmWL::cDigest))->text(), w.grdUpdate->item(r, w.columnOf(frmWL::cPz))->text());
    for (const Case& c : cases) EXPECT_EQ(shown.value(QString::fromUtf8(c.digest)), QString::fromUtf8(c.shown)) << c.digest;
}

// An item shown with a type alone keeps its type when another cell of it is stored.
TEST(FzWindows, TypeWithoutNumberIsKeptWhenTheItemIsStoredAgain)
{
    FzSet s;
    s.conn->Execute(QStringLiteral("insert into GL_accvouch (iperiod,csign,isignseq,ino_id,inid,dbill_date,ibook,cdigest,ccode,md,mc,"
                                   "md_f,mc_f,nd_s,nc_s,ccus_id) values (0,'记',1,0,1,?,0,'甲','112201',10,0,0,0,0,0,'001')"),
                    {QDate(2025, 12, 31)});
    frmWL w(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
    w.show();
    for (int i = 0; i < 40 && w.grdUpdate->rowCount() < 1; ++i)
        QTest::qWait(25);
    ASSERT_EQ(w.grdUpdate->rowCount(), 1);
    type(w, 0, w.columnOf(frmWL::cAmt), QStringLiteral("20"));
    ASSERT_TRUE(w.finishEdit()) << texts().join('|').toStdString();
    EXPECT_EQ(s.count(QStringLiteral("select count(*) from GL_accvouch where ccode='112201' and csign='记' and ino_id=0 and md=")
                      + Money::parse(QStringLiteral("20")).toDb().toString()),
              1);
    EXPECT_EQ(w.grdUpdate->item(0, w.columnOf(frmWL::cPz))->text(), QStringLiteral("记"));
}

// F7 shows the accounting calendar and F9 the calculator in both opening windows, whichever
// control has the focus (they are modal, out of reach of the main window's menu).
TEST(FzWindows, F7ShowsTheAccountingCalendarAndF9TheCalculator)
{
    FzSet s;
    frmWL wl(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
    frmBmxm bm(*s.sys, true, 1, QStringLiteral("660201"), QStringLiteral("办公费"), QStringLiteral("CD"));
    for (FzWindowBase* w : std::initializer_list<FzWindowBase*>{&wl, &bm}) {
        w->show();
        for (QWidget* target : {static_cast<QWidget*>(w->grdUpdate), static_cast<QWidget*>(w->cboKMName)})
            for (const auto& [key, name] : {std::pair{Qt::Key_F7, QStringLiteral("frmKJYL")}, std::pair{Qt::Key_F9, QStringLiteral("CalculatorPopup")}}) {
                ModalShown shown;
                QTest::keyClick(target, key);
                EXPECT_EQ(shown.name, name) << w->windowTitle().toStdString() << " " << target->objectName().toStdString();
            }
        w->hide();
    }
}

// The find dialog: each box with a lookup has its button, disabled with the box; F2 in the
// date box opens the calendar, F2 in 部门 the department reference; the close box searches as
// 确定 does.
TEST(FzWindows, FindDialogLookupsAndCloseBox)
{
    FzSet s;
    FzFind f(*s.sys, QStringLiteral("UC"), false, false, false);
    f.show();
    for (const char* name : {"cmdRQ", "cmdNote", "cmdBm", "cmdGr", "cmdKh", "cmdGys", "cmdXm", "cmdFsDate"})
        ASSERT_TRUE(f.findChild<QPushButton*>(QLatin1String(name))) << name;
    EXPECT_TRUE(f.findChild<QPushButton*>(QStringLiteral("cmdBm"))->isEnabled());
    EXPECT_TRUE(f.findChild<QPushButton*>(QStringLiteral("cmdKh"))->isEnabled());
    EXPECT_FALSE(f.findChild<QPushButton*>(QStringLiteral("cmdGr"))->isEnabled());
    EXPECT_FALSE(f.findChild<QPushButton*>(QStringLiteral("cmdXm"))->isEnabled());

    auto* t = new QTimer;
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [t] {
        auto* m = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* cal = m ? m->findChild<QCalendarWidget*>() : nullptr;
        if (!cal) return;
        t->stop();
        t->deleteLater();
        cal->setSelectedDate(QDate(2026, 1, 9));
        emit cal->activated(QDate(2026, 1, 9));
    });
    t->start();
    f.txtDate->setFocus();
    QTest::keyClick(f.txtDate, Qt::Key_F2);
    EXPECT_EQ(f.txtDate->text(), QStringLiteral("2026.01.09"));

    QString offered;
    suite::setReferHook([&offered](suite::ReferDialog& r) {
        if (r.grdRefer->rowCount() == 0 || r.grdRefer->columnCount() < 2) return;
        offered = r.grdRefer->item(0, 1)->text();
        r.chooseRow(0);
    });
    f.txtBm->setFocus();
    QTest::keyClick(f.txtBm, Qt::Key_F2);
    suite::clearReferHook();
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_EQ(f.txtBm->text(), offered);

    // A department typed by code shows its name once the box is left; an unknown text stays.
    for (const auto& [typed, shown] : {std::pair{QStringLiteral("01"), QStringLiteral("办公室")}, std::pair{QStringLiteral("无此部门"), QStringLiteral("无此部门")}}) {
        f.txtBm->setFocus();
        f.txtBm->setText(typed);
        emit f.txtBm->editingFinished();
        EXPECT_EQ(f.txtBm->text(), shown) << typed.toStdString();
    }

    f.close();
    EXPECT_FALSE(f.bCancel);
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
}

// An opening item of a hundred billion shows whole in its amount column, never cut to "…",
// on entry and when the window loads it again.
TEST(FzWindows, LargeAmountsShowWhole)
{
    FzSet s;
    const QString amount = QStringLiteral("98,765,432,109.87");
    {
        frmWL w(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
        w.show();
        addFirstItem(w, QStringLiteral("001"), QStringLiteral("期初欠款"), QStringLiteral("98765432109.87"));
        ASSERT_TRUE(w.finishEdit());
        QApplication::processEvents();
        const int col = w.columnOf(frmWL::cAmt);
        ASSERT_EQ(w.grdUpdate->item(0, col)->text(), amount);
        EXPECT_GE(w.grdUpdate->columnWidth(col), w.grdUpdate->fontMetrics().horizontalAdvance(amount));
    }
    frmWL again(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
    again.show();
    QApplication::processEvents();
    const int col = again.columnOf(frmWL::cAmt);
    ASSERT_EQ(again.grdUpdate->rowCount(), 1);
    ASSERT_EQ(again.grdUpdate->item(0, col)->text(), amount);
    EXPECT_GE(again.grdUpdate->columnWidth(col), again.grdUpdate->fontMetrics().horizontalAdvance(amount));
}

// The keys of the two opening-item windows, whichever control has the focus: Ctrl+I adds a row,
// Ctrl+D gives an untouched new row up, Ctrl+P prints and F3 finds, each only while its button is
// on (the key is taken either way); F7 opens the accounting calendar and F9 the calculator.
TEST(FzWindows, KeysOfTheOpeningItemWindows)
{
    FzSet s;
    bookPrintEnv().progPath = progFolder() + QLatin1Char('/');
    frmWL wl(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
    wl.show();
    addFirstItem(wl, QStringLiteral("001"), QStringLiteral("期初"), QStringLiteral("1000"));
    ASSERT_TRUE(wl.finishEdit());
    frmBmxm bm(*s.sys, true, 1, QStringLiteral("660201"), QStringLiteral("办公费"), QStringLiteral("CD"));
    bm.show();
    bm.command(QStringLiteral("Add"));
    type(bm, 0, bm.columnOf(frmBmxm::cDept), QStringLiteral("办公室"));
    type(bm, 0, bm.columnOf(frmBmxm::cItem), QStringLiteral("01"));
    type(bm, 0, bm.columnOf(frmBmxm::cAmt), QStringLiteral("700"));
    ASSERT_TRUE(bm.finishEdit());
    ui::clearShownMessages();

    const std::pair<FzWindowBase*, const char*> windows[] = {{&wl, "frmWLFind"}, {&bm, "frmBmXmFind"}};
    for (const auto& [w, find] : windows) {
        const QList<KeyRowsCase> keys{
            {"Add", Qt::Key_I, Qt::ControlModifier, "", 1},      {nullptr, Qt::Key_I, Qt::ControlModifier, "", 2},
            {"Delete", Qt::Key_D, Qt::ControlModifier, "", 2},   {nullptr, Qt::Key_D, Qt::ControlModifier, "", 1},
            {"Print", Qt::Key_P, Qt::ControlModifier, "", 1},    {nullptr, Qt::Key_P, Qt::ControlModifier, "print", 1},
            {"Find", Qt::Key_F3, {}, "", 1},                     {nullptr, Qt::Key_F3, {}, find, 1},
            {nullptr, Qt::Key_F7, {}, "frmKJYL", 1},             {nullptr, Qt::Key_F9, {}, "CalculatorPopup", 1},
        };
        for (QWidget* at : {static_cast<QWidget*>(w->grdUpdate), static_cast<QWidget*>(w->cboKMName)})
            expectKeyRows(w, at, keys, [w] { return w->grdUpdate->rowCount(); });
        w->hide();
    }
    EXPECT_EQ(texts(), QStringList{});
}

// The items of each mode come in the order of that mode's keys: in UC by department, then
// customer; an item kept without a currency of its own shows no foreign amount, whatever its
// columns hold.
TEST(FzWindows, ItemsComeInTheOrderOfTheirModeWithForeignAmountsOfTheirCurrencyOnly)
{
    FzSet s;
    s.conn->Execute(QStringLiteral("update code set bdept=1, cexch_name='美元' where ccode='112201'"));
    struct Stored {
        const char* dept;
        const char* cus;
        const char* digest;
        const char* currency;
        double foreign;
    };
    const Stored stored[] = {
        {"02", "001", "乙部门甲客户", "美元", 3},
        {"01", "002", "甲部门乙客户", nullptr, 5},
        {"01", "001", "甲部门甲客户", "美元", 0},
    };
    for (const Stored& r : stored)
        s.conn->Execute(QStringLiteral("insert into GL_accvouch (iperiod,csign,isignseq,ino_id,inid,dbill_date,ibook,cdigest,ccode,md,mc,"
                                       "md_f,mc_f,nd_s,nc_s,cdept_id,ccus_id,cexch_name) values (0,'记',1,1,1,?,0,?,'112201',10,0,?,0,0,0,?,?,?)"),
                        {QDate(2025, 12, 31), QString::fromUtf8(r.digest), Money::fromDouble(r.foreign).toDb(), QString::fromLatin1(r.dept), QString::fromLatin1(r.cus),
                         r.currency ? QVariant(QString::fromUtf8(r.currency)) : QVariant(QMetaType::fromType<QString>())});
    frmWL w(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("UC"));
    w.show();
    for (int i = 0; i < 40 && w.grdUpdate->rowCount() < 3; ++i)
        QTest::qWait(25);
    ASSERT_EQ(w.grdUpdate->rowCount(), 3);
    QStringList digests, foreign;
    for (int r = 0; r < 3; ++r) {
        digests << w.grdUpdate->item(r, w.columnOf(frmWL::cDigest))->text();
        foreign << w.grdUpdate->item(r, w.columnOf(frmWL::cFx))->text();
    }
    EXPECT_EQ(digests, (QStringList{QStringLiteral("甲部门甲客户"), QStringLiteral("甲部门乙客户"), QStringLiteral("乙部门甲客户")}));
    EXPECT_EQ(foreign, (QStringList{QString(), QString(), QStringLiteral("3.00")}));
}

// A refused text typed into a cell stays in its editor with the cursor on the cell, Tab and
// Enter and the next command leaving it there; a text taken moves on.
TEST(FzWindows, RefusedCellStaysInEditingWithItsText)
{
    FzSet s;
    frmWL w(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
    showWithNewRow(w);
    QTableWidget* g = w.grdUpdate;
    const QString both = QStringLiteral("凭证号必须按 类别-编号 格式输入！(编号>0) ") + QChar(13) + QStringLiteral("凭证号不能超过32766！");
    const struct {
        int col;
        const char* bad;
        QString refusal;
        const char* good;
        const char* taken;
    } cases[] = {
        {w.columnOf(frmWL::cPz), "记-0", both, "记-0012", "记-12"},
        {w.columnOf(frmWL::cAmt), "0", QStringLiteral("金额不能为0！"), "25", "25.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bad);
        const QString before = g->item(0, c.col)->text();
        g->setCurrentCell(0, c.col);
        QLineEdit* ed = typeIntoCell(g, QString::fromUtf8(c.bad));
        ASSERT_NE(ed, nullptr);
        expectRefusedCellStays(g, ed, QString::fromUtf8(c.bad), c.refusal);
        EXPECT_EQ(g->item(0, c.col)->text(), before);
        // 增加 finishes nothing while the cell holds the refused text.
        ui::clearShownMessages();
        w.command(QStringLiteral("Add"));
        QApplication::processEvents();
        EXPECT_EQ(g->rowCount(), 1);
        EXPECT_EQ(texts(), QStringList{c.refusal});
        expectMendedCellLeaves(g, ed, QString::fromUtf8(c.good));
        EXPECT_EQ(g->item(0, c.col)->text(), QString::fromUtf8(c.taken));
    }
}

// While a new row is not stored yet, a click or a double click into another row is turned back
// to the new row: no editor opens there, and what is typed next goes to the new row.
TEST(FzWindows, AnotherRowClickedWhileANewRowWaitsGoesBackToTheNewRow)
{
    FzSet s;
    frmWL wl(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
    frmBmxm bm(*s.sys, true, 1, QStringLiteral("660201"), QStringLiteral("办公费"), QStringLiteral("CD"));
    struct Case {
        FzWindowBase* w;
        std::function<void()> stored;
        std::function<int()> col;   // the stored row's cell clicked, once the columns are laid out
    };
    const Case cases[] = {
        {&wl, [&] { addFirstItem(wl, QStringLiteral("001"), QStringLiteral("期初"), QStringLiteral("1000")); }, [&] { return wl.columnOf(frmWL::cDigest); }},
        {&bm,
         [&] {
             bm.command(QStringLiteral("Add"));
             type(bm, 0, bm.columnOf(frmBmxm::cDept), QStringLiteral("办公室"));
             type(bm, 0, bm.columnOf(frmBmxm::cItem), QStringLiteral("01"));
             type(bm, 0, bm.columnOf(frmBmxm::cAmt), QStringLiteral("700"));
         },
         [&] { return bm.columnOf(frmBmxm::cAmt); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.w->windowTitle().toStdString());
        FzWindowBase& w = *k.w;
        w.show();
        w.activateWindow();
        QApplication::processEvents();
        k.stored();
        ASSERT_TRUE(w.finishEdit());
        w.command(QStringLiteral("Add"));
        QTableWidget* g = w.grdUpdate;
        ASSERT_EQ(g->rowCount(), 2);
        const int col = k.col();
        ASSERT_NE(g->item(0, col), nullptr);
        const QString kept = g->item(0, col)->text();
        RealBoxes boxes({QStringLiteral("确定"), QStringLiteral("确定")});
        const QPoint at = g->visualRect(g->model()->index(0, col)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::qWait(100);
        EXPECT_EQ(boxes.asked.size(), 1) << "the new row's fault is told";
        EXPECT_EQ(g->currentRow(), 1);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::qWait(100);
        EXPECT_EQ(g->currentRow(), 1);
        // typed at once after the click, before the row is left
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        typeText(g, QStringLiteral("9"));
        QTest::qWait(100);
        EXPECT_EQ(g->currentRow(), 1);
        QWidget* fw = QApplication::focusWidget();
        EXPECT_FALSE(fw && fw != g && g->indexAt(fw->geometry().center()).row() == 0) << "an editor opened in the stored row";
        EXPECT_EQ(g->item(0, col)->text(), kept);
        w.close();
    }
}

// The voucher-number cell of the items window: F2 on the cell, F2 in its editor and the button
// at the editor's right end open the picker "凭证号参照"; a pick fills the cell, Esc leaves it.
TEST(FzWindows, VoucherNumberCellOpensThePicker)
{
    FzSet s;
    frmWL w(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
    showWithNewRow(w);
    QTableWidget* g = w.grdUpdate;
    const int pz = w.columnOf(frmWL::cPz);
    // Tab from the date to the voucher number, as the user goes.
    for (int i = 0; i < 4 && g->currentColumn() != pz; ++i) {
        QWidget* fw = QApplication::focusWidget();
        QTest::keyClick(fw ? fw : g, Qt::Key_Tab);
        QApplication::processEvents();
    }
    ASSERT_EQ(g->currentColumn(), pz);
    ASSERT_EQ(QApplication::focusWidget(), g);

    QString kind;
    // Picks a number in the picker with the keyboard (Enter presses 确定), or leaves it with Esc.
    auto answer = [&](const char* number) {
        onNextDialog(&w, [&kind, number](QWidget* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("凭证号参照"));
            auto* p = qobject_cast<common::frmPzBr*>(d);
            if (!p) {
                d->close();
                return;
            }
            kind = p->cmbKind->currentText().section(QLatin1Char(' '), 0, 0).trimmed();
            if (!number) {
                QTest::keyClick(p->txtNo, Qt::Key_Escape);
                return;
            }
            QTest::keyClicks(p->txtNo, QString::fromLatin1(number));
            QTest::keyClick(p->txtNo, Qt::Key_Return);
        });
    };
    answer("5");
    QTest::keyClick(g, Qt::Key_F2);
    ASSERT_FALSE(kind.isEmpty()) << "no picker opened";
    EXPECT_EQ(g->item(0, pz)->text(), kind + QStringLiteral("-5"));

    // F2 in the cell's editor; Esc in the picker leaves the cell as it was.
    kind.clear();
    g->setCurrentCell(0, pz);
    // The window becomes active again once the picker has gone (the offscreen platform does not
    // hand the activation back by itself).
    w.activateWindow();
    QApplication::processEvents();
    QLineEdit* ed = typeIntoCell(g, QStringLiteral("记"));
    ASSERT_NE(ed, nullptr);
    answer(nullptr);
    QTest::keyClick(ed, Qt::Key_F2);
    QTest::qWait(100);
    EXPECT_FALSE(kind.isEmpty()) << "no picker opened from the editor";
    EXPECT_EQ(g->item(0, pz)->text(), kind + QStringLiteral("-5"));

    // The button at the right end of the editor.
    kind.clear();
    w.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), g) << "the focus is back on the grid";
    g->setCurrentCell(0, pz);
    ed = typeIntoCell(g, QStringLiteral("记"));
    ASSERT_NE(ed, nullptr);
    QToolButton* button = nullptr;
    for (QToolButton* b : ed->findChildren<QToolButton*>())
        if (b->isVisible()) button = b;
    ASSERT_NE(button, nullptr);
    answer("12");
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::qWait(100);
    EXPECT_FALSE(kind.isEmpty()) << "no picker opened from the button";
    EXPECT_EQ(g->item(0, pz)->text(), kind + QStringLiteral("-12"));
    g->setRowCount(0);
}

// The digest cell of the items window: F2 in its editor opens the common digests; a pick fills
// the cell, leaving the list without a pick empties it.
TEST(FzWindows, DigestCellOpensTheCommonDigests)
{
    FzSet s;
    s.conn->Execute(QStringLiteral("INSERT INTO GL_bdigest(cid, ctext) VALUES ('07', ?)"), {QStringLiteral("收回货款")});
    frmWL w(*s.sys, true, 1, QStringLiteral("112201"), QStringLiteral("华东客户"), QStringLiteral("U"));
    showWithNewRow(w);
    QTableWidget* g = w.grdUpdate;
    const int zy = w.columnOf(frmWL::cDigest);
    bool seen = false;
    auto answer = [&](bool pick) {
        onNextDialog(&w, [&seen, pick](QWidget* d) {
            auto* list = qobject_cast<suite::CommonDigestDialog*>(d);
            if (!list) {
                d->close();
                return;
            }
            seen = true;
            if (pick && list->editor() && list->editor()->selectCode(QStringLiteral("07"))) list->cmdSelect->click();
            else list->reject();
        });
    };
    g->setCurrentCell(0, zy);
    QLineEdit* ed = typeIntoCell(g, QStringLiteral("收"));
    ASSERT_NE(ed, nullptr);
    answer(true);
    QTest::keyClick(ed, Qt::Key_F2);
    QTest::qWait(100);
    EXPECT_TRUE(seen) << "no common digests opened from the editor";
    EXPECT_EQ(g->item(0, zy)->text(), QStringLiteral("收回货款"));
    EXPECT_FALSE(s.sys->RefParam().Chosen); // the session's reference parameters are reset

    seen = false;
    w.activateWindow();
    QApplication::processEvents();
    g->setCurrentCell(0, zy);
    ed = typeIntoCell(g, QStringLiteral("x"));
    ASSERT_NE(ed, nullptr);
    answer(false);
    QTest::keyClick(ed, Qt::Key_F2);
    QTest::qWait(100);
    EXPECT_TRUE(seen);
    EXPECT_EQ(g->item(0, zy)->text(), QString());
    g->setRowCount(0);
}
