// The doors of the cashier's books: the journals (condition dialog, the window's account list,
// 总账, the print dialog), the daily reports, and the bank windows chosen through their account
// dialogs (reconciliation, statement, opening, the query of ticks with its own account list,
// the cheque register). The operator reads the accounts of the rights only.
#include "DoorTable.h"
#include "DoorSeenText.h"

#include "../books_cash/CashFixture.h"
#include "../books_daily/DailyFixture.h"
#include "../cashier_bank/BankFixture.h"
#include "BookWindowScope.h"
#include "ClerkRights.h"
#include "OnDialog.h"
#include "ProgFolder.h"

#include "books/cashier/frmRjzCond.h"
#include "books/cashier/frmRjzPrn1.h"
#include "books/cashier/frmrjz.h"
#include "books/daily/frmrbb.h"
#include "books/daily/frmrbbcond.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/ledger/LedgerArea.h"
#include "books/ledger/zzCond.h"
#include "books/ledger/zzmain.h"
#include "cashier/BankWindows.h"
#include "cashier/cheque/frmZpdjNew.h"
#include "cashier/query/QueryWindows.h"
#include "cashier/stmt/StmtWindows.h"
#include "common/core/Globals.h"
#include "glshared/BookPrint.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace gl;
using namespace gl::test;
using namespace gl::test::doors;

namespace {

// Rights on the accounts under control; the clerk u5 may read the codes given.
template <class Env>
void accountRights(Env& e, const QStringList& readable)
{
    // ASSERT_TRUE returns from the function it stands in, which is why this helper must stay void.
    // When the option cannot be stored, no right is granted and the caller still goes on to its
    // next statement.
    ASSERT_TRUE(e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
    controlRights(*e.c, {QStringLiteral("code")});
    for (const QString& a : readable) grantRead(*e.c, QStringLiteral("code"), QStringLiteral("u5"), a);
}

// The cash books with clerk u5, who may read 1001 and 6001 but not the bank account 1002.
struct CashDoor {
    // Members are destroyed in reverse order, so the books environment declared first outlives the
    // clerk, the folder and the scope that were built on it. Keep this order when adding a member.
    CashEnv e;
    std::unique_ptr<Clerk> u;
    QTemporaryDir tmp;
    std::unique_ptr<BookWindowScope> scope;
    CashDoor()
    {
        // QSettings::setPath works for the whole process and touches just the QSettings objects
        // made after it. It therefore comes first, for both formats, so that settings go to the
        // temporary folder and not to the profile of whoever runs the tests.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tmp.path());
        // The rights are stored before the clerk is constructed, so the session of u5 finds them
        // in place from its start.
        accountRights(e, {QStringLiteral("1001"), QStringLiteral("6001")});
        u = std::make_unique<Clerk>(e.db.settings(), QStringLiteral("u5"), QStringLiteral("出纳五"));
        scope = std::make_unique<BookWindowScope>(tmp, *u->sys, u->lo);
        // This is a static call, so what it drops outlives a single dialog. Without it a door
        // could start from the condition an earlier door left in the same process.
        books::cashier::frmRjzCond::forgetLastCondition();
        // Clearing comes last, so that a message raised while the books were set up is not counted
        // as the door's refusal.
        ui::clearShownMessages();
    }
    ~CashDoor()
    {
        // Deleting a null pointer does nothing, so a kind whose window was not opened needs no
        // test. The windows go before the scope and the login they work with.
        for (int k = 0; k < 3; ++k) delete books::cashier::openRjzWindow(k);
        delete books::ledger::openZzWindow();
        // Drill targets are registered outside this object and would outlive it. Empty ones are
        // put in their place so that the next door does not reach a target registered for this
        // one.
        for (const QString& t : {books::drillVoucher(), books::drillGeneralLedger()}) books::registerDrillTarget(t, {});
        scope.reset();
        if (u && u->lo) u->lo->ShutDown();
    }
    // The journal of kind over January, through its condition dialog.
    books::cashier::frmrjz* query(int kind, const QString& account)
    {
        // The dialog is local and gone on return, while the window is looked up afterwards by its
        // kind. The result is null when no window opened, as after a refusal, so callers test it
        // before they read the grid.
        books::cashier::frmRjzCond d(u->sys, kind);
        d.cbokm->setCurrentText(account);
        d.optDay->setChecked(true);
        d.txtDay[0]->setText(QStringLiteral("2026.01.01"));
        d.txtDay[1]->setText(QStringLiteral("2026.01.31"));
        d.cmdOK->click();
        return books::cashier::openRjzWindow(kind);
    }
};

// What the bank lines of 1002 and 1003 say: the clerk may read 1003 only.
const QStringList kBank1002{QStringLiteral("1,234.56"), QStringLiteral("ZP1002")};
// The texts are written as the grid formats them: the amount 789 is looked for as 789.00, and
// 1234.56 above with its thousands separator.
const QStringList kBank1003{QStringLiteral("789.00"), QStringLiteral("ZP1003")};

// Bank accounts 1002 and 1003 with lines on both, and clerk u5 who is granted 1003 and 6001. The
// session is also published through globals, so two BankDoor objects must not be alive at once.
struct BankDoor {
    BankEnv e;
    std::unique_ptr<Clerk> u;
    QTemporaryDir tmp;
    BankDoor()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tmp.path());
        e.c->Execute(QStringLiteral("UPDATE code SET dbegin = ? WHERE ccode IN ('1002', '1003')"), {e.d(1, 1)});
        // Each account has an amount and a ZP number of its own, so one text found in a grid tells
        // whose line was shown: 1,234.56 or ZP1002 for 1002, 789.00 or ZP1003 for 1003.
        e.qy(e.d(2, 3), Y(1234.56), {}, nullptr, "ZP1002", "1002");
        e.yh(e.d(2, 4), false, Y(1234.56), nullptr, "ZP1002", "1002");
        e.qy(e.d(2, 5), Y(789), {}, nullptr, "ZP1003", "1003");
        e.yh(e.d(2, 6), false, Y(789), nullptr, "ZP1003", "1003");
        accountRights(e, {QStringLiteral("1003"), QStringLiteral("6001")});
        u = std::make_unique<Clerk>(e.db.settings(), QStringLiteral("u5"), QStringLiteral("出纳五"), QStringLiteral("2026-03-15"));
        // The launchers are called without a session argument, so the clerk's session is put in
        // these globals before a launcher runs. The destructor resets them before it shuts the
        // login down.
        gLoginObj = u->lo;
        gSysObj = u->sys;
        // p is a reference to the shared print environment. Assigning a fresh value first drops
        // what an earlier door left there, and then the two paths are set.
        BookPrintEnv& p = bookPrintEnv();
        p = BookPrintEnv{};
        p.progPath = progFolder();
        p.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
        ui::clearShownMessages();
    }
    ~BankDoor()
    {
        // Windows are closed while the globals and the login still exist, since their close
        // handling may use them.
        closeOpened();
        gSysObj.reset();
        gLoginObj.reset();
        if (u && u->lo) u->lo->ShutDown();
    }
    // The launchers hand back no window, so windows are recognised by object name. A bank window
    // missing from this list is neither read by seen() nor removed by closeOpened(), and would
    // stay on into the next door.
    inline static const QStringList kWindows{QStringLiteral("frmYHDZNew"), QStringLiteral("frmYHDZDNew"), QStringLiteral("frmYHDZQCNew"),
                                             QStringLiteral("frmYHDZCXNew"), QStringLiteral("frmZpdjNew"),
                                             QStringLiteral("frmYETJB"), QStringLiteral("frmYHCQWDNew")};
    // The bank windows open now, and every text of their grids.
    QList<QWidget*> opened() const
    {
        // allWidgets also covers child widgets, so a window embedded in another one is found too.
        // The pointers are collected in a list of their own, which lets closeOpened() delete while
        // it walks.
        QList<QWidget*> out;
        for (QWidget* w : QApplication::allWidgets())
            if (kWindows.contains(w->objectName())) out << w;
        return out;
    }
    DoorSeen seen() const
    {
        DoorSeen s;
        s.messages = messageTexts();
        for (QWidget* w : opened()) {
            // One listed window is enough to count as opened, even with empty grids. Doors that
            // start from an open window overwrite this flag with a test of their own.
            s.opened = true;
            for (QTableWidget* g : w->findChildren<QTableWidget*>())
                for (int r = 0; r < g->rowCount(); ++r)
                    for (int c = 0; c < g->columnCount(); ++c)
                        if (g->item(r, c)) s.shown += g->item(r, c)->text() + QLatin1Char('\t');
        }
        return s;
    }
    void closeOpened()
    {
        for (QWidget* w : opened()) {
            w->close();
            delete w;
        }
    }
    // Runs a launcher whose account dialog chooses code and presses 确定; a dialog that stays
    // after its refusal is cancelled.
    DoorSeen launch(const std::function<void()>& launcher, const QString& code)
    {
        // The handler is set before the launcher runs, because the account dialog appears inside
        // that call. An account the dialog does not offer gives findData -1, which clears the
        // selection.
        onDialog<gl::cashier::frmYHKMXZ1>([code](gl::cashier::frmYHKMXZ1* d) {
            d->Combo1->setCurrentIndex(d->Combo1->findData(code));
            d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            if (d->isVisible()) d->reject();
        });
        launcher();
        return seen();
    }
};

DoorSeen throughBankDialog(const std::function<void()>& launcher, const char* code)
{
    // Each call builds its own books. The DoorSeen holds texts and no widgets, so it stays valid
    // after b closes the windows on the way out.
    BankDoor b;
    return b.launch(launcher, QString::fromLatin1(code));
}

DoorSeen dailyReport(int kind, const QStringList& readable)
{
    DailyEnv e;
    QTemporaryDir tmp;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tmp.path());
    accountRights(e, readable);
    Clerk u(e.db.settings(), QStringLiteral("u5"), QStringLiteral("出纳五"));
    DoorSeen s;
    // Without a session there is nothing to ask, and the empty result reports neither a window nor
    // a message.
    if (!u.sys) return s;
    BookWindowScope scope(tmp, *u.sys, u.lo);
    ui::clearShownMessages();
    {
        // The dialog has a block of its own, so it is gone before the report window is read and
        // deleted. The report is for one day, 7 January, with grades 1 to 2.
        books::daily::frmrbbcond d(u.sys, kind);
        d.txtDate->setText(QStringLiteral("2026.01.07"));
        d.txtGradeStart->setText(QStringLiteral("1"));
        d.txtGradeEnd->setText(QStringLiteral("2"));
        d.chkInclude->setChecked(true); // the lines of the fixture are not posted
        d.cmdCommit->click();
    }
    s.messages = messageTexts();
    if (books::daily::frmrbb* w = books::daily::openRbbWindow(kind)) {
        s.opened = true;
        s.shown = gridText(w->grid());
        // The window is deleted here, ahead of ShutDown, because this function has no fixture
        // destructor to do it.
        delete w;
    }
    u.lo->ShutDown();
    return s;
}

// These texts stand for the journal of 1002. They must stay defined above the table, which copies
// them while it is initialised; objects of one source file are initialised in the order they are
// written.
const QStringList kJournal1002{QStringLiteral("货款"), QStringLiteral("付货款"), QStringLiteral("手续费"), QStringLiteral("ZP001")};

// A row gives the door's name, the way in, what lies out of reach, the refusal expected (empty
// when the way is allowed), texts that must show, texts that must not, and the run. Allowed rows
// such as sw5_bank_workbench_allowed guard against a check that refuses everything.
DoorRows doors_sw5{{
    Door{"sw5_rjz_cond_bank", "银行日记账查询条件 → 确定", "科目 1002", "此操作员无科目编码1002的权限", {}, kJournal1002,
         [] {
             CashDoor c;
             DoorSeen s;
             books::cashier::frmrjz* w = c.query(books::cashier::rjzBank, QStringLiteral("1002 银行存款"));
             s.messages = messageTexts();
             s.opened = w != nullptr;
             if (w) s.shown = gridText(w->grid());
             return s;
         }},
    Door{"sw5_rjz_cond_cash", "现金日记账查询条件 → 确定", "科目 1002", "", {QStringLiteral("收款2")}, kJournal1002,
         [] {
             CashDoor c;
             DoorSeen s;
             books::cashier::frmrjz* w = c.query(books::cashier::rjzCash, QStringLiteral("1001 库存现金"));
             s.messages = messageTexts();
             s.opened = w != nullptr;
             if (w) s.shown = gridText(w->grid());
             return s;
         }},
    // The journal of any account lists the whole chart: choosing 1002 in its list is refused
    // and leaves the grids empty.
    Door{"sw5_rjz_window_account_list", "日记账 → 科目列表 1002", "科目 1002", "此操作员无科目编码1002的权限", {}, kJournal1002,
         [] {
             CashDoor c;
             DoorSeen s;
             books::cashier::frmrjz* w = c.query(books::cashier::rjzAny, QStringLiteral("1001 库存现金"));
             if (!w) return s;
             // The window has already opened on 1001, which u5 may read. Clearing here leaves just
             // the messages caused by the choice of 1002.
             ui::clearShownMessages();
             QComboBox* list = w->pageCombo();
             for (int i = 0; i < list->count(); ++i)
                 if (list->itemText(i).startsWith(QStringLiteral("1002"))) list->setCurrentIndex(i);
             s.messages = messageTexts();
             s.shown = gridText(w->grid());
             // The window is open whatever the list answers, so opened means here that the grid
             // holds rows after the choice.
             s.opened = w->grid()->Rows() > 0;
             return s;
         }},
    // 总账 of the account the list refused, by the toolbar and by the right-button menu.
    Door{"sw5_rjz_drill_zz", "日记账 → 总账 (按钮, 右键)", "科目 1002", "此操作员无科目编码1002的权限", {}, {QStringLiteral("1002 银行存款")},
         [] {
             CashDoor c;
             DoorSeen s;
             books::ledger::RegisterLedgerArea({});
             books::cashier::frmrjz* w = c.query(books::cashier::rjzAny, QStringLiteral("1001 库存现金"));
             if (!w) return s;
             QComboBox* list = w->pageCombo();
             for (int i = 0; i < list->count(); ++i)
                 if (list->itemText(i).startsWith(QStringLiteral("1002"))) list->setCurrentIndex(i);
             // Choosing 1002 in the list has already raised the same refusal text. Without this
             // line that message would satisfy the door even if 总账 asked no right at all.
             ui::clearShownMessages();
             w->runCommand(QStringLiteral("rDrillZZ"));
             s.messages = messageTexts();
             if (auto* zz = books::ledger::openZzWindow()) {
                 s.opened = true;
                 // The account's name is read from the window's page list as well as the grid,
                 // because the forbidden text 1002 银行存款 is an entry in the form such a list uses.
                 s.shown = gridText(zz->grid()) + zz->pageCombo()->currentText();
             }
             return s;
         }},
    Door{"sw5_rjz_print_range", "日记账打印 1001–1002 → 打印", "科目 1002", "此操作员无科目编码1002的权限", {}, kJournal1002,
         [] {
             CashDoor c;
             DoorSeen s;
             books::cashier::frmRjzPrn1 d(c.u->sys, books::cashier::rjzAny);
             // findText gives -1 when nothing matches, and max turns that into the first entry, so
             // the range always has a selected start.
             d.cboKm1->setCurrentIndex(std::max(0, d.cboKm1->findText(QStringLiteral("1001"), Qt::MatchStartsWith)));
             d.cboKm2->setCurrentIndex(std::max(0, d.cboKm2->findText(QStringLiteral("1002"), Qt::MatchStartsWith)));
             d.cboMonthStart->setCurrentIndex(0);
             d.cboMonthEnd->setCurrentIndex(0);
             // The output goes to a PDF in the fixture's temporary folder, so no printer is needed
             // and the file disappears with the fixture.
             const QString pdf = c.tmp.filePath(QStringLiteral("rjz.pdf"));
             s.opened = d.run(books::BookPdf, pdf) > 0;
             s.messages = messageTexts();
             if (QFile::exists(pdf)) s.shown = QStringLiteral("printed");
             return s;
         }},
    // The funds daily report would show the bank accounts; the clerk reads the cash account only.
    Door{"sw5_rbb_funds", "资金日报表查询条件 → 确认", "科目 1002, 100201, 100202", "此操作员无科目编码1002的权限", {},
         {QStringLiteral("100201"), QStringLiteral("100202")},
         [] { return dailyReport(books::daily::rbbFunds, {QStringLiteral("1001")}); }},
    Door{"sw5_rbb_daily", "日报表查询条件 → 确认", "科目 1001, 1002", "", {QStringLiteral("6001")},
         {QStringLiteral("100201"), QStringLiteral("100202")},
         [] { return dailyReport(books::daily::rbbDaily, {QStringLiteral("6001")}); }},
    Door{"sw5_bank_workbench", "银行对账 → 银行科目选择 1002", "科目 1002", "此操作员无科目编码1002的权限", {}, kBank1002,
         [] { return throughBankDialog(gl::cashier::OpenYhdz, "1002"); }},
    Door{"sw5_bank_workbench_allowed", "银行对账 → 银行科目选择 1003", "科目 1002", "", kBank1003, kBank1002,
         [] { return throughBankDialog(gl::cashier::OpenYhdz, "1003"); }},
    Door{"sw5_bank_statement", "银行对账单 → 银行科目选择 1002", "科目 1002", "此操作员无科目编码1002的权限", {}, kBank1002,
         [] { return throughBankDialog(gl::cashier::OpenYhDzd, "1002"); }},
    Door{"sw5_bank_opening", "银行对账期初 → 银行科目选择 1002", "科目 1002", "此操作员无科目编码1002的权限", {}, kBank1002,
         [] { return throughBankDialog(gl::cashier::OpenYhdzQc, "1002"); }},
    Door{"sw5_bank_ticks", "查询对账勾对情况 → 银行科目选择 1002", "科目 1002", "此操作员无科目编码1002的权限", {}, kBank1002,
         [] { return throughBankDialog(gl::cashier::OpenYhdzCx, "1002"); }},
    // The query of ticks opened on 1003 offers every bank account in its own list.
    Door{"sw5_bank_ticks_account_list", "查询对账勾对情况 → 科目列表 1002", "科目 1002", "此操作员无科目编码1002的权限", {}, kBank1002,
         [] {
             BankDoor b;
             DoorSeen s = b.launch(gl::cashier::OpenYhdzCx, QStringLiteral("1003"));
             QList<QWidget*> w = b.opened();
             if (w.isEmpty()) return s;
             auto* list = w.first()->findChild<QComboBox*>(QStringLiteral("Combo1"));
             if (!list) return s;
             ui::clearShownMessages();
             list->setCurrentIndex(list->findData(QStringLiteral("1002")));
             // Setting the index from code emits currentIndexChanged but not activated, which Qt
             // sends for a user's choice. It is emitted by hand so that a handler on either signal
             // runs.
             emit list->activated(list->currentIndex());
             s = b.seen();
             // The window was legitimately opened on 1003, so its presence proves nothing; what
             // counts is whether its grids hold text after 1002 was chosen.
             s.opened = !s.shown.isEmpty();
             return s;
         }},
    // The overview and the audit list every bank account: the operator's own only.
    Door{"sw5_bank_overview", "余额调节表", "科目 1002", "", {QStringLiteral("建行存款(1003)")}, {QStringLiteral("工行存款(1002)")},
         [] {
             BankDoor b;
             gl::cashier::OpenYetjb();
             return b.seen();
         }},
    Door{"sw5_bank_long_outstanding", "长期未达审计", "科目 1002", "", kBank1003, kBank1002,
         [] {
             BankDoor b;
             // The handler is registered first because the condition dialog comes up inside
             // OpenCqwd.
             onDialog<gl::cashier::frmYHCQWDTJ>([](gl::cashier::frmYHCQWDTJ* d) {
                 d->Text1->setText(QStringLiteral("2026.03.15"));
                 d->Text2->setValue(10);
                 d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
             });
             gl::cashier::OpenCqwd();
             return b.seen();
         }},
    // Writing off and its reversal change the account's lines: refused without its right, and
    // nothing of 1002 changes (a change would show as its lines' texts).
    Door{"sw5_bank_write_off", "核销银行账 1002 → 确定, Alt+U", "科目 1002", "此操作员无科目编码1002的权限", {}, kBank1002,
         [] {
             BankDoor b;
             // Counts the lines of 1002 marked deleted in both tables, with a null mark counted as
             // 0. A write-off would raise the sum and a reversal would lower it.
             const auto states = [&b] {
                 return b.e.c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ccode = '1002' AND coalesce(bdelete, 0) = 1")).toInt()
                     + b.e.c->scalar(QStringLiteral("SELECT count(*) FROM RP_bankrecp WHERE ccode = '1002' AND coalesce(bdelete, 0) = 1")).toInt();
             };
             b.e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET iflagbank = 13 WHERE ccode = '1002'"));
             b.e.c->Execute(QStringLiteral("UPDATE RP_bankrecp SET iflag = 13 WHERE ccode = '1002' AND ibegin <> 0"));
             // Written off before the rights were narrowed: the reversal must leave it so.
             b.e.c->Execute(QStringLiteral("UPDATE RP_bankrecp SET bdelete = 1 WHERE ccode = '1002' AND ibegin <> 0"));
             // The count is taken after the preparation above, so lines already marked there
             // belong to the starting value and are not mistaken for a change.
             const int before = states();
             // Every question is answered yes, so a confirmation cannot be what stops the action;
             // the refusal has to come from the account right.
             ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbYes); });
             gl::cashier::frmYHZHXNew dlg(*b.u->sys);
             dlg.show();
             dlg.activateWindow();
             // Qt delivers shortcuts to the active window, so the dialog is made active before
             // Alt+U is sent.
             QApplication::setActiveWindow(&dlg);
             dlg.Combo1->setCurrentIndex(dlg.Combo1->findData(QStringLiteral("1002")));
             QTest::mouseClick(dlg.Command2, Qt::LeftButton);
             DoorSeen s = b.seen();
             QTest::keyClick(dlg.Combo1, Qt::Key_U, Qt::AltModifier);
             const DoorSeen reversal = b.seen();
             // Messages are not cleared between the two steps, so this later reading covers both.
             // The same refusal given twice is then reduced to one by removeDuplicates.
             s.messages = reversal.messages;
             // A change in the tables need not appear in any grid, so it is reported by adding the
             // forbidden texts of 1002 to what was shown.
             if (states() != before) s.shown += kBank1002.join(QLatin1Char('\t'));
             s.messages.removeDuplicates();
             ui::clearMessageScript();
             return s;
         }},
    Door{"sw5_cheque_register", "支票登记簿 → 银行科目 1002", "科目 1002", "此操作员无科目编码1002的权限", {}, {QStringLiteral("ZP1002")},
         [] {
             BankDoor b;
             // The account is asked through a plain QInputDialog. Its entries begin with the code,
             // so 1002 is found by prefix and accepted as a user would; the register, if it opens,
             // is then found by seen() under its object name.
             onDialog<QInputDialog>([](QInputDialog* d) {
                 for (const QString& t : d->comboBoxItems())
                     if (t.startsWith(QStringLiteral("1002"))) d->setTextValue(t);
                 d->accept();
             });
             gl::cashier::openChequeRegister(nullptr);
             return b.seen();
         }},
}};

} // namespace
