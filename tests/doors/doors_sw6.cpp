// The doors of the customer and supplier books, the clearing, the aging analysis and the dunning
// letters, tried by an operator who may read one customer (auxiliary rights in force): the
// condition dialogs refuse the other customer by name, and the books, the automatic clearing's
// result, the aging window with its print and the letter with its print show the readable
// customer only.
#include "DoorTable.h"
#include "DoorSeenText.h"

#include "../books_aging/AgingFixture.h"
#include "../books_clearing/ClearingFixture.h"
#include "../books_current/CurrentFixture.h"
#include "../dunning/DunningFixture.h"
#include "BookPrintScope.h"
#include "ClerkRights.h"
#include "OnDialog.h"
#include "PdfText.h"

#include "books/aging/AgeWindows.h"
#include "books/aging/GrAgeWindows.h"
#include "books/clearing/ClearWindow.h"
#include "books/current/CurrentArea.h"
#include "books/current/WlBookPrint.h"
#include "books/current/WlWindows.h"
#include "books/frame/BookPrintOut.h"
#include "books/dunning/DunPrint.h"
#include "books/dunning/DunWindows.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/personal/PersonalArea.h"
#include "common/core/Launchers.h"
#include "glshared/BookPrint.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace gl;
using namespace gl::test;
using namespace gl::test::doors;

namespace {

// Takes an operator with limited read rights through real menu entries, dialogs, windows and PDF
// prints, and gathers what could be seen as text. A fixture struct writes vouchers and rights to
// the database, installs a session in the global book services and clears the recorded messages.
// Its method then fills in the condition dialog and returns a DoorSeen with the opened flag, the
// messages and the shown text. The rows at the end pair such a run with the refusal and the texts
// expected or forbidden. Modal dialogs need their driver queued before they open, and windows and
// services are global, so destructors clear them for the next row.
QString rowsText(const books::BookGrid* g)
{
    QString out;
    for (const books::BookRow& r : g->bookRows()) out += r.cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    return out;
}

// Puts a tab after each cell and nothing between rows, so the text serves searching for a name or
// amount and not rebuilding the table. A cell without an item gives null and counts as empty text.
QString tableText(const QTableWidget* t)
{
    QString out;
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c) out += (t->item(r, c) ? t->item(r, c)->text() : QString()) + QLatin1Char('\t');
    return out;
}

// A fixture of another test folder set up outside a test: its members made reachable here.
template <class Env>
struct Built : Env {
    // Runs the fixture's set-up during construction, so the constructor of a derived door can
    // already use the database connection and the line helpers.
    Built() { Env::SetUp(); }
    // Base destructors run after derived ones, so a door's own destructor can still use the
    // fixture before it is torn down here.
    ~Built() override { Env::TearDown(); }
    // GoogleTest leaves TestBody pure virtual; the empty override lets the fixture be created as
    // an ordinary object inside a lambda.
    void TestBody() override {}
};

// ---- customer and supplier books: C9901 甲公司 readable, C9902 乙公司 not ----

struct CurrentDoor : Built<CurrentEnv> {
    // auxRights false: the option of the auxiliary rights switched off after the grant.
    explicit CurrentDoor(bool auxRights = true)
    {
        rightsOnly(QStringLiteral("customer"), QStringLiteral("C9901"));
        if (!auxRights) {
            // The option is changed before the replacement session is initialised, so that session
            // starts with the option already False. The read grant stays in place, which is the
            // point of the case: the grant exists but must bind nothing.
            c->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'False' WHERE cSysID = 'GL' AND cName = 'bPZFZCtlFZ'"));
            sys = std::make_shared<SysObject>();
            sys->Init(c, {}, QStringLiteral("001"), 2026, QStringLiteral("u9"), QDate(2026, 3, 1));
        }
        books::bookServices().session = [this] { return sys; };
        // Lets each task check pass, so a refusal seen by the door does not come from this hook.
        books::bookServices().taskCheck = [](const QString&, int) { return true; };
        books::current::RegisterCurrentArea(&setLauncher);
        // Drops messages recorded during set-up; what the door reports afterwards belongs to the
        // door alone.
        ui::clearShownMessages();
    }
    ~CurrentDoor() override
    {
        // The book windows are found through a global lookup and outlive the door unless deleted.
        // One left behind would make fromMenu report opened for a later door whose dialog had
        // refused.
        for (int kind : books::current::wlMenuKinds()) {
            if (books::current::WlBookWindow* w = books::current::openWlWindow(kind)) {
                w->close();
                delete w;
            }
            setLauncher(books::current::wlFunctionId(kind), {});
        }
    }
    // The batch print of the customers' three-column books of account over the year, every unit
    // with lines or an opening: the pages printed.
    DoorSeen batchPrint(const QString& account)
    {
        QTemporaryDir tmp;
        // Declared after tmp, so the print scope ends before the temporary folder is removed.
        const BookPrintScope scope(tmp);
        books::current::FrmZBPrint d(sys, books::current::WlSide::Customer, true);
        // findData gives -1 for an account that is not in the list, which leaves the combo without
        // a selection.
        d.Combkm->setCurrentIndex(d.Combkm->findData(account));
        d.Combyf1->setCurrentIndex(d.Combyf1->findData(1));
        d.Combyf2->setCurrentIndex(d.Combyf2->findData(12));
        // click() emits clicked as a user's press does, whereas setChecked() would emit toggled
        // alone.
        d.chkAllNone->click();
        const QString pdf = tmp.filePath(QStringLiteral("books.pdf"));
        DoorSeen seen;
        // A result of zero or less counts as not opened, and the PDF is then not read. The file
        // has to be read before returning, because tmp deletes its folder at the end of this
        // method.
        seen.opened = d.run(books::BookPdf, pdf) > 0;
        seen.messages = messageTexts();
        if (seen.opened) seen.shown = pdfText(pdf);
        d.done(0);
        return seen;
    }
    // The book of kind from its menu entry over months 1..3, the dialog given unit (or none).
    DoorSeen fromMenu(int kind, const QString& unit)
    {
        // Queued before runWlKind, which blocks while the modal dialog is up; the timer fires
        // inside the dialog's own event loop. If another kind of modal widget is active, the cast
        // gives null and nothing is filled in.
        QTimer::singleShot(0, [unit] {
            auto* d = qobject_cast<books::current::WlCondDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            d->cboMonth1->setCurrentIndex(d->cboMonth1->findData(1));
            d->cboMonth2->setCurrentIndex(d->cboMonth2->findData(3));
            // The unit field can be null, so a dialog without one is run with its months alone.
            if (d->txtItem) d->txtItem->setText(unit);
            d->cmdOk->click();
            // A dialog still visible after OK has refused the input. Rejecting it ends the modal
            // loop; otherwise runWlKind would not return.
            if (d->isVisible()) d->reject();
        });
        books::current::runWlKind(kind);
        DoorSeen seen;
        seen.messages = messageTexts();
        // The window lookup decides whether the door opened: after a refusal it is null and the
        // messages are all that is returned.
        if (books::current::WlBookWindow* w = books::current::openWlWindow(kind)) {
            seen.opened = true;
            seen.shown = rowsText(w->grid());
            // The units the window offers are read as well.
            if (w->CombItem1)
                for (int i = 0; i < w->CombItem1->count(); ++i) seen.shown += w->CombItem1->itemText(i) + QLatin1Char('\n');
        }
        return seen;
    }
};

// ---- clearing: customers C1 甲公司 and C2 乙公司 on 8801, the clerk may read C1 ----

// The clearing windows of clerk u9 through their menu entries.
struct ClearingDoorBase : Built<ClearingEnv> {
    // Called last in the derived constructors, after vouchers and grants are written, so the
    // session starts from the finished data. The services capture this, so they must not be used
    // after the door is gone; the destructor empties them.
    void asClerk()
    {
        sys = std::make_shared<SysObject>();
        sys->Init(c, {}, QStringLiteral("001"), 2026, QStringLiteral("u9"), QDate(2026, 3, 1));
        books::bookServices().session = [this] { return sys; };
        books::bookServices().taskCheck = [](const QString&, int) { return true; };
        books::bookServices().showWindow = [](QWidget* w) { w->show(); };
        books::clearing::RegisterClearingArea(&setLauncher);
        ui::clearShownMessages();
    }
    ~ClearingDoorBase() override
    {
        using books::clearing::ClearKind;
        // Windows go first, while the services they may use are still installed. Where a kind has
        // no open window, the delete acts on null and does nothing.
        for (ClearKind k : {ClearKind::Customer, ClearKind::Supplier, ClearKind::Person})
            delete books::clearing::ClearWindow::openWindow(k);
        for (const char* id : {"GL1603", "GL1703"}) setLauncher(QLatin1String(id), {});
        // The personal clearing is entered through this drill target and not through a launcher,
        // so it needs its own reset to an empty function.
        books::registerDrillTarget(books::personal::GrClearingTarget(), {});
        books::bookServices() = {};
    }
};

struct ClearingDoor : ClearingDoorBase {
    ClearingDoor()
    {
        c->Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName, cCusAbbName, iID) VALUES ('C1', '甲公司', '甲公司', 9001),"
                                  " ('C2', '乙公司', '乙公司', 9002)"));
        // Each customer gets two lines of equal amount, the first in the fifth value and the
        // second in the sixth, so both have a pair to match: 100 against 100 for C1, 7777 against
        // 7777 for C2. Without C2's pair, an automatic run that ignored the rights would leave no
        // trace.
        line({QStringLiteral("8801"), QStringLiteral("C1"), 1, 5, 100, 0});
        line({QStringLiteral("8801"), QStringLiteral("C1"), 2, 5, 0, 100});
        line({QStringLiteral("8801"), QStringLiteral("C2"), 1, 6, 7777, 0});
        line({QStringLiteral("8801"), QStringLiteral("C2"), 2, 6, 0, 7777});
        auxRightsInForce(*c);
        controlRights(*c, {QStringLiteral("customer")});
        grantRead(*c, QStringLiteral("customer"), QStringLiteral("u9"), QStringLiteral("C1"));
        asClerk();
    }
    // 客户往来两清 from its menu entry on 8801 and unit.
    books::clearing::ClearWindow* open(const QString& unit)
    {
        // The driver is registered before the launcher runs, because the launcher brings up the
        // dialog it has to fill in. The account is matched by prefix, since the combo text begins
        // with the code.
        onDialog<books::clearing::FrmYeKHQL1>([unit](books::clearing::FrmYeKHQL1* d) {
            d->Combkm->setCurrentIndex(d->Combkm->findText(QStringLiteral("8801"), Qt::MatchStartsWith));
            d->Txtkh->setText(unit);
            d->CmdOK->click();
            if (d->isVisible()) d->reject();
        });
        launcherFor(QStringLiteral("GL1603"))(QStringLiteral("GL1603"));
        // Null when the dialog refused the unit, which callers use as the sign that the door
        // stayed shut.
        return books::clearing::ClearWindow::openWindow(books::clearing::ClearKind::Customer);
    }
    // Counts the customer's voucher lines carrying a clearing mark. It takes the customer code,
    // such as C1, while open is given the name.
    int marked(const QString& unit)
    {
        return c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ccus_id = ? AND iflagperson IS NOT NULL"), {unit}).toInt();
    }
};

// Department and person rights in force for u9: D1 and P1 readable.
void personRights(DbConnection& c)
{
    auxRightsInForce(c);
    controlRights(c, {QStringLiteral("department"), QStringLiteral("person")});
    grantRead(c, QStringLiteral("department"), QStringLiteral("u9"), QStringLiteral("D1"));
    // P2 belongs to D1 as well, so the department right alone would let 李四 through; the person
    // right is what keeps him out.
    grantRead(c, QStringLiteral("person"), QStringLiteral("u9"), QStringLiteral("P1"));
}

// ---- aging: C1 甲公司 readable, C2 乙公司 not ----

struct AgingDoor : Built<AgingEnv> {
    // Members are destroyed in reverse order, so the print scope below ends before this folder is
    // removed.
    QTemporaryDir tmp;
    std::unique_ptr<BookPrintScope> print;
    AgingDoor()
    {
        print = std::make_unique<BookPrintScope>(tmp);
        c->Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName, cCusAbbName, iID) VALUES ('C1', '甲公司', '甲公司', 9001),"
                                  " ('C2', '乙公司', '乙公司', 9002)"));
        line({"8801", "C1", aged(10), 100});
        // The amount is unlike the readable customer's 100, so finding 7,777 in the rows or the
        // print points to C2 even where the name is absent.
        line({"8801", "C2", aged(40), 7777});
        auxRightsInForce(*c);
        controlRights(*c, {QStringLiteral("customer")});
        grantRead(*c, QStringLiteral("customer"), QStringLiteral("u9"), QStringLiteral("C1"));
        sys = session(QStringLiteral("u9"));
        // Reads the member at each call, so when persons() replaces sys the windows get the new
        // session without installing the hook again.
        books::bookServices().session = [this] { return sys; };
        books::bookServices().taskCheck = [](const QString&, int) { return true; };
        ui::clearShownMessages();
    }
    // The session hook holds a pointer to this door and must not outlive it.
    ~AgingDoor() override { books::bookServices() = books::BookServices{}; }
    // The analysis from its menu entry (open shows the condition dialog Dlg) on account to the
    // year's end: the window's rows and its print.
    template <class Dlg>
    DoorSeen analysis(const std::function<void()>& open, const QString& account)
    {
        DoorSeen seen;
        // This condition dialog does not block: open() returns with it on screen, so it is looked
        // up among the top-level widgets and no timer is needed.
        open();
        Dlg* dlg = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* x = dynamic_cast<Dlg*>(t); x && x->isVisible()) dlg = x;
        // Kept for the case where no dialog appears; once runOk has run, the messages are read
        // again and replace these.
        seen.messages = messageTexts();
        if (!dlg) return seen;
        dlg->cboKM->setCurrentIndex(dlg->cboKM->findText(account, Qt::MatchStartsWith));
        dlg->txtLastDate->setText(QStringLiteral("2026-12-31"));
        // The caller owns the window that runOk returns. Null means the conditions were refused,
        // and the messages then tell why.
        std::unique_ptr<books::BookWindow> w(dlg->runOk());
        seen.messages = messageTexts();
        if (!w) return seen;
        seen.opened = true;
        seen.shown = rowsText(w->grid());
        const QString pdf = tmp.filePath(QStringLiteral("aging.pdf"));
        // Zero means the print succeeded. After a failed print, shown holds the window's rows
        // alone.
        if (w->printToPdf(pdf) == 0) seen.shown += pdfText(pdf);
        w.reset();
        // No event loop runs between doors, so objects waiting on deleteLater are deleted here,
        // while the fixture and its database still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return seen;
    }
    // The personal accounts instead: 张三 (P1) and 李四 (P2) of 一部, the clerk reading 张三 only.
    void persons()
    {
        // Removes the customer grant made by the constructor, so the department and person grants
        // added below are the ones that count.
        c->Execute(QStringLiteral("DELETE FROM aa_holdauth"));
        c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, bDepEnd) VALUES ('D1', '一部', 1)"));
        c->Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName, cDepCode) VALUES ('P1', '张三', 'D1'), ('P2', '李四', 'D1')"));
        line({"8804", "P1", aged(10), 100});
        line({"8804", "P2", aged(10), 8888});
        personRights(*c);
        // The session is renewed after the rights change; the constructor's session was started
        // under the customer grant.
        sys = session(QStringLiteral("u9"));
    }
};

// ---- dunning: C01 甲公司 readable, C02 乙公司 not ----

struct DunningDoor : Built<DunningEnv> {
    DunningDoor()
    {
        line({"8801", "C01", QDate(2026, 3, 2), 1234.5, 0, {}, QStringLiteral("D1"), QStringLiteral("销售货款")});
        // Amount, summary text and customer name all differ from C01's line, so each can betray
        // C02 in the letter by itself: 7,777, 乙的货款 or 乙公司.
        line({"8801", "C02", QDate(2025, 11, 20), 7777, 0, {}, QStringLiteral("D2"), QStringLiteral("乙的货款")});
        settings(0);
        rightsOnly(QStringLiteral("customer"), QStringLiteral("C01"));
        books::bookServices().taskCheck = [](const QString&, int) { return true; };
        ui::clearShownMessages();
    }
    ~DunningDoor() override
    {
        // deleteLater leaves the widgets alive while the list is walked. The flush after the loop
        // then deletes them, so the next door's search of the top-level widgets does not find an
        // old letter window.
        for (QWidget* t : QApplication::topLevelWidgets())
            if (dynamic_cast<books::dunning::FrmYECKD2*>(t)) t->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString file(const QString& name) const { return tmp.filePath(name); }
    // The personal accounts instead: 张三 (P1) and 李四 (P2) of 一部, the clerk reading 张三 only.
    void persons()
    {
        // Clears the customer grant first, as in the aging door, but has no INSERT of department
        // or person rows of its own.
        c->Execute(QStringLiteral("DELETE FROM aa_holdauth"));
        line({"8804", "P1", QDate(2026, 1, 5), 1000, 0, {}, QStringLiteral("D1"), QStringLiteral("差旅借款")});
        line({"8804", "P2", QDate(2026, 2, 5), 321, 0, {}, QStringLiteral("D1"), QStringLiteral("备用金")});
        personRights(*c);
        startSession(QStringLiteral("u9"));
    }
    // The letter from its menu entry on 8801, the dialog given the unit (or none).
    DoorSeen fromMenu(const QString& unit)
    {
        // Asks for any QDialog and casts inside, so a different dialog is left untouched. An empty
        // unit leaves the range open, which asks for every customer.
        onDialog<QDialog>([unit](QDialog* shown) {
            auto* d = dynamic_cast<books::dunning::frmYECKD*>(shown);
            if (!d) return;
            d->cboKM->setCurrentIndex(d->cboKM->findText(QStringLiteral("8801"), Qt::MatchStartsWith));
            d->txtRange1->setText(unit);
            d->cmdOK->click();
            if (d->isVisible()) d->reject();
        });
        books::dunning::OpenDwCkdCond(0, QStringLiteral("GL1604"));
        DoorSeen seen;
        seen.messages = messageTexts();
        // Takes in each letter window found, so a letter for an unreadable customer would add its
        // table and print to the text being checked.
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* w = dynamic_cast<books::dunning::FrmYECKD2*>(t)) {
                seen.opened = true;
                seen.shown += tableText(w->KvgridSP1);
                const QString pdf = file(QStringLiteral("letters.pdf"));
                if (w->printLetter(books::dunning::dunPdf, pdf) == 0) seen.shown += pdfText(pdf);
            }
        return seen;
    }
};

// ---- personal books: department D1 readable with 张三 (P1), not 李四 (P2) of the same department ----

struct PersonalClearingDoor : ClearingDoorBase {
    PersonalClearingDoor()
    {
        c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, bDepEnd) VALUES ('D1', '七部', 1)"));
        c->Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName, cDepCode) VALUES ('P1', '张三', 'D1'), ('P2', '李四', 'D1')"));
        line({QStringLiteral("8804"), QStringLiteral("P1"), 1, 5, 30, 0, {}, 0, 0, QStringLiteral("D1")});
        // Same account and department as 张三's line; the person and the amount 8888 tell the two
        // apart, so a filter by department alone would show up.
        line({QStringLiteral("8804"), QStringLiteral("P2"), 1, 6, 8888, 0, {}, 0, 0, QStringLiteral("D1")});
        personRights(*c);
        asClerk();
    }
};

} // namespace

// Each row gives an id, the door, what lies outside the rights, the expected refusal (empty for
// none), texts that must appear and texts that must not. The table is a static object, so rows
// hold lambdas: fixtures and widgets are created when a row is run, as Qt widgets need an
// application object first.
static DoorRows doors_sw6{{
    Door{"sw6_wl_menu_unit", "客户三栏明细账 (menu, 条件 C9902)", "客户 C9902", "此操作员无客户：乙公司的权限", {}, {},
         [] { return CurrentDoor().fromMenu(23, QStringLiteral("C9902")); }},
    Door{"sw6_wl_menu_table", "客户余额表 (menu) and its unit list", "客户 C9902", "", {QStringLiteral("甲公司")}, {QStringLiteral("乙公司")},
         [] { return CurrentDoor().fromMenu(2, QString()); }},
    Door{"sw6_wl_menu_table_option_off", "客户余额表 (menu) and its unit list, auxiliary rights option off", "nothing: the option is off", "",
         {QStringLiteral("甲公司"), QStringLiteral("乙公司")}, {}, [] { return CurrentDoor(false).fromMenu(2, QString()); }},
    Door{"sw6_wl_menu_detail", "客户明细账 (menu, every unit)", "客户 C9902", "", {QStringLiteral("C9901")}, {QStringLiteral("C9902")},
         [] { return CurrentDoor().fromMenu(22, QString()); }},
    Door{"sw6_wl_batch_print", "往来明细账簿打印 (batch, 8821, every unit)", "客户 C9902", "", {QStringLiteral("甲公司")},
         {QStringLiteral("乙公司"), QStringLiteral("C9902")}, [] { return CurrentDoor().batchPrint(QStringLiteral("8821")); }},
    Door{"sw6_clear_menu_unit", "客户往来两清 (menu, 客户 乙公司)", "客户 C2", "此操作员无客户：乙公司的权限", {}, {},
         [] {
             ClearingDoor d;
             DoorSeen seen;
             // The window must be tried before the messages are read, since the refusal is
             // recorded while the dialog handles OK.
             seen.opened = d.open(QStringLiteral("乙公司")) != nullptr;
             seen.messages = messageTexts();
             return seen;
         }},
    Door{"sw6_clear_auto", "客户往来两清 → 自动勾对", "客户 C2", "", {QStringLiteral("甲公司")},
         {QStringLiteral("乙公司"), QStringLiteral("marked C2"), QStringLiteral("C1 not marked")},
         [] {
             ClearingDoor d;
             DoorSeen seen;
             books::clearing::ClearWindow* w = d.open(QStringLiteral("甲公司"));
             if (!w) return seen;
             seen.opened = true;
             // The run's result list is what the operator reads of it.
             w->runCommand(QStringLiteral("rAutoCheck"));
             // The result list is found by object name beneath the clearing window. If it is
             // absent nothing is added, and the expected 甲公司 cannot come from it.
             if (auto* res = w->findChild<QDialog*>(QStringLiteral("frmYEKHGDRst")))
                 if (auto* g = res->findChild<QTableWidget*>(QStringLiteral("MSGrid1"))) seen.shown += tableText(g);
             // Turns the database state into text so the row's forbidden list can test it. Both
             // directions count: marking C2 breaks the rights, and leaving C1 unmarked shows that
             // the run did nothing, which would otherwise look like a correct restriction.
             if (d.marked(QStringLiteral("C1")) == 0) seen.shown += QStringLiteral("C1 not marked");
             if (d.marked(QStringLiteral("C2")) > 0) seen.shown += QStringLiteral("marked C2");
             seen.messages = messageTexts();
             return seen;
         }},
    Door{"sw6_age_window_print", "客户往来账龄分析 (menu, every unit) → 打印", "客户 C2", "", {QStringLiteral("甲公司")},
         {QStringLiteral("乙公司"), QStringLiteral("7,777")},
         [] { return AgingDoor().analysis<books::aging::frmYEZLFX1>([] { books::aging::OpenDwZlfxCond(0); }, QStringLiteral("8801")); }},
    Door{"sw6_dun_menu_unit", "客户催款单 (menu, 客户 C02)", "客户 C02", "此操作员无客户：C02的权限", {}, {},
         [] { return DunningDoor().fromMenu(QStringLiteral("C02")); }},
    Door{"sw6_dun_letter_print", "客户催款单 (menu, every unit) → 打印", "客户 C02", "", {QStringLiteral("甲公司")},
         {QStringLiteral("乙公司"), QStringLiteral("7,777"), QStringLiteral("乙的货款")},
         [] { return DunningDoor().fromMenu(QString()); }},
    Door{"sw6_gr_clear_menu", "个人往来两清 (menu, 张三) → its person list", "个人 P2", "", {QStringLiteral("张三")},
         {QStringLiteral("李四"), QStringLiteral("8,888")},
         [] {
             PersonalClearingDoor d;
             onDialog<books::clearing::frmGRWLLQTJ>([](books::clearing::frmGRWLLQTJ* dlg) {
                 dlg->cboKM->setCurrentIndex(dlg->cboKM->findText(QStringLiteral("8804"), Qt::MatchStartsWith));
                 dlg->txtBm->setText(QStringLiteral("七部"));
                 dlg->txtPerson->setText(QStringLiteral("张三"));
                 dlg->cmdOK->click();
                 if (dlg->isVisible()) dlg->reject();
             });
             // Enters through the drill target with an empty request; the dialog driver above has
             // to be registered by then.
             books::drillTo(books::personal::GrClearingTarget(), {});
             DoorSeen seen;
             seen.messages = messageTexts();
             books::clearing::ClearWindow* w = books::clearing::ClearWindow::openWindow(books::clearing::ClearKind::Person);
             if (!w) return seen;
             seen.opened = true;
             // The names offered in the combo are read along with the rows, because listing 李四
             // there would already reveal him.
             for (int i = 0; i < w->CombItem1->count(); ++i) seen.shown += w->CombItem1->itemText(i) + QLatin1Char('\n');
             seen.shown += rowsText(w->grid());
             return seen;
         }},
    Door{"sw6_gr_age_print", "个人往来账龄分析 (menu) → 打印", "个人 P2", "", {QStringLiteral("张三")}, {QStringLiteral("李四"), QStringLiteral("8,888")},
         [] {
             AgingDoor d;
             // Must come before the analysis: it adds the personal lines and swaps the customer
             // rights for person rights.
             d.persons();
             return d.analysis<books::aging::frmGRZLFXCond>([] { books::aging::OpenGrAging(); }, QStringLiteral("8804"));
         }},
    Door{"sw6_gr_dun_print_all", "个人往来催款单 (menu, 张三) → 打印 所有个人", "个人 P2", "", {QStringLiteral("张三")},
         {QStringLiteral("李四"), QStringLiteral("备用金"), QStringLiteral("321")},
         [] {
             DunningDoor d;
             d.persons();
             onDialog<QDialog>([](QDialog* shown) {
                 auto* dlg = dynamic_cast<books::dunning::frmGRWLDZDTJ*>(shown);
                 if (!dlg) return;
                 dlg->cboKm->setCurrentIndex(dlg->cboKm->findText(QStringLiteral("8804"), Qt::MatchStartsWith));
                 dlg->txtPerson->setText(QStringLiteral("张三"));
                 // Later than both personal lines, 5 January and 5 February 2026, so the date does
                 // not hide 李四's 321; the rights have to.
                 dlg->txtDate->setText(QStringLiteral("2026.03.31"));
                 dlg->Command1->click();
                 if (dlg->isVisible()) dlg->reject();
             });
             books::dunning::OpenGrwlCkdCond(QStringLiteral("GL1005"));
             DoorSeen seen;
             seen.messages = messageTexts();
             for (QWidget* t : QApplication::topLevelWidgets())
                 if (auto* w = dynamic_cast<books::dunning::frmGRWLDZD*>(t)) {
                     seen.opened = true;
                     for (int i = 0; i < w->cboPerson->count(); ++i) seen.shown += w->cboPerson->itemText(i) + QLatin1Char('\n');
                     seen.shown += rowsText(w->kvGrdDis);
                     const QString pdf = d.file(QStringLiteral("gr_letters.pdf"));
                     // The dialog named 张三, but this print asks for all persons, so it has to
                     // apply the rights again and cannot lean on the dialog's choice.
                     if (w->PreparePrnData(books::dunning::dunPdf, true, pdf) == 0) seen.shown += pdfText(pdf);
                     // The door's destructor searches for FrmYECKD2 windows, so this window is
                     // scheduled for deletion here. The flush after the loop carries it out while
                     // d and its session are still alive.
                     w->deleteLater();
                 }
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             return seen;
         }},
}};
