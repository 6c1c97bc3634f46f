// The doors of the personal, department and project books: the drills between their balance
// tables, general and detail ledgers (button, Enter, right-click menu), the options that switch
// their rights on, and their batch prints, each tried by an operator whose rights leave out an
// account, a department, a person or a project.
#include "DoorTable.h"

#include "../books_dept/DeptFixture.h"
#include "../books_xm/XmFixture.h"
#include "../personal/PersonalFixture.h"
#include "ClerkRights.h"
#include "PdfText.h"
#include "ProgFolder.h"

#include "books/dept/BmWindows.h"
#include "books/dept/DeptArea.h"
#include "books/dept/frmBmSLMxzPrn.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/BookServices.h"
#include "books/personal/GrBooks.h"
#include "books/personal/GrEngine.h"
#include "books/personal/PersonalArea.h"
#include "books/personal/frmGrPrn.h"
#include "books/project/XmMxzWindows.h"
#include "books/project/XmWindows.h"
#include "books/project/frmXmSLMxzPrn.h"
#include "glshared/BookPrint.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace gl;
using namespace gl::books;
using namespace gl::test::doors;

namespace {

// How the operator asks a window for a command.
enum class Way { Button, Enter, Menu };

// Presses the toolbar button of command ("rDrillMXZ" -> tbDrillMXZ); false when the window has none.
bool pressButton(BookWindow* w, const QString& command)
{
    for (QAction* a : w->toolBar()->actions())
        if (a->objectName() == QStringLiteral("tb") + command.mid(1) && a->isEnabled()) {
            a->trigger();
            return true;
        }
    return false;
}

// Picks the item captioned caption from the menu a right click on the grid pops up.
bool pickFromRightMenu(BookWindow* w, const QString& caption)
{
    auto picked = std::make_shared<bool>(false);
    QTimer::singleShot(0, [picked, caption] {
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!m) return;
        for (QAction* a : m->actions())
            if (!a->isSeparator() && a->text() == caption && a->isEnabled()) {
                *picked = true;
                m->close();
                a->trigger();
                return;
            }
        m->close();
    });
    QWidget* target = w->grid()->viewport();
    const QPoint at(2, 2);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &e);
    QCoreApplication::processEvents();
    return *picked;
}

// Asks w for its drill the given way: the button of command, Enter on the grid (the window's
// own drill), or the right-click item captioned menuCaption.
void ask(BookWindow* w, Way way, const QString& command, const QString& menuCaption)
{
    w->show();
    QCoreApplication::processEvents();
    switch (way) {
    case Way::Button: EXPECT_TRUE(pressButton(w, command)) << "no button for " << command.toStdString(); break;
    case Way::Enter: QTest::keyClick(w->grid(), Qt::Key_Return); break;
    case Way::Menu: EXPECT_TRUE(pickFromRightMenu(w, menuCaption)) << "no menu item " << menuCaption.toStdString(); break;
    }
    QCoreApplication::processEvents();
}

// Every text of the rows a book window shows.
QString rowsText(const BookWindow* w)
{
    QString out;
    if (!w) return out;
    for (const BookRow& r : w->currentPage().rows) out += r.cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    return out;
}

QStringList messages()
{
    QStringList out;
    for (const auto& m : ui::shownMessages()) out << m.text;
    return out;
}

// Boxes answered with OK and recorded from here on.
void quietBoxes()
{
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    ui::clearShownMessages();
}

// Another book (the balance table, a ledger) drills into target by its caption.
template <class Env>
DoorSeen drillByName(Env& e, const QString& target, const DrillRequest& r, const std::function<BookWindow*()>& opened)
{
    (void)e;
    ui::clearShownMessages();
    DoorSeen seen;
    drillTo(target, r);
    QCoreApplication::processEvents();
    seen.messages = messages();
    BookWindow* w = opened();
    seen.opened = w != nullptr;
    seen.shown = rowsText(w);
    return seen;
}

DrillRequest yearOf(const char* account, const char* dept = "")
{
    DrillRequest r;
    r.account = QLatin1String(account);
    r.monthFrom = 1;
    r.monthTo = 12;
    if (*dept) r.key.insert(QStringLiteral("cdept_id"), QLatin1String(dept));
    return r;
}

// ---- personal books ----

namespace gr = gl::books::personal;

struct GrDoorEnv : test::PersonalEnv {
    std::shared_ptr<SysObject> clerk = std::make_shared<SysObject>();
    std::shared_ptr<LoginObject> clerkLogin;
    QTemporaryDir tmp;
    GrDoorEnv()
    {
        bookServices().taskCheck = [](const QString&, int) { return true; };
        gr::RegisterPersonalArea(nullptr);
        quietBoxes();
    }
    ~GrDoorEnv()
    {
        for (bool detail : {false, true})
            for (int k = 1; k <= 4; ++k) delete gr::frmGrBook::openWindow(detail, k);
        if (clerkLogin) clerkLogin->ShutDown();
        bookPrintEnv() = BookPrintEnv{};
        ui::setMessageScript({});
    }
    // u2 (王二) may read 李四 (P2) alone; rights on persons in force when auxRights.
    void clerkWithoutZhangSan(bool auxRights = true)
    {
        if (auxRights) {
            EXPECT_TRUE(sys.SetOption(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ"), QStringLiteral("True")));
        }
        test::controlRights(*c, {QStringLiteral("person")});
        test::grantRead(*c, QStringLiteral("person"), QStringLiteral("u2"), QStringLiteral("P2"));
        login();
    }
    // u2 may read account 8811 alone, account rights in force.
    void clerkWithout8812()
    {
        EXPECT_TRUE(sys.SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
        test::controlRights(*c, {QStringLiteral("code")});
        test::grantRead(*c, QStringLiteral("code"), QStringLiteral("u2"), QStringLiteral("8811"));
        login();
    }
    void login()
    {
        schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("王二"), false}, QString());
        clerkLogin = loginAs(QStringLiteral("u2"), *clerk);
        auto s = clerk;
        bookServices().session = [s] { return s; };
    }
    // The book opened as the operator asks for it, then the door taken.
    DoorSeen drill(bool detail, int kind, const gr::GrState& state, Way way, const QString& command, const QString& menuCaption, bool targetDetail,
                   int targetKind)
    {
        gr::frmGrBook* from = gr::ShowGrBook(detail, kind, state);
        DoorSeen seen;
        if (!from) return seen;
        ui::clearShownMessages();
        ask(from, way, command, menuCaption);
        seen.messages = messages();
        gr::frmGrBook* to = gr::frmGrBook::openWindow(targetDetail, targetKind);
        seen.opened = to != nullptr;
        seen.shown = rowsText(from) + rowsText(to);
        return seen;
    }
};

gr::GrState grState(const char* km, const char* bm, const char* person)
{
    gr::GrState s;
    s.km = QLatin1String(km);
    s.bm = QLatin1String(bm);
    s.person = QLatin1String(person);
    s.startMon = 1;
    s.endMon = 2;
    return s;
}

DoorSeen grBalanceToDetail(Way way)
{
    GrDoorEnv e;
    e.clerkWithoutZhangSan();
    return e.drill(false, gr::grGr, grState("", "D1", "P1"), way, QStringLiteral("rDrillMXZ"), QStringLiteral("联查明细账"), true, gr::grGr);
}

// ---- department books ----

namespace bm = gl::books::dept;

struct BmDoorEnv : test::DeptEnv {
    QTemporaryDir tmp;
    std::shared_ptr<SysObject> clerk;
    std::shared_ptr<LoginObject> clerkLogin;
    BmDoorEnv()
    {
        login();
        bookServices() = BookServices{};
        BookPrintEnv& p = bookPrintEnv();
        p = BookPrintEnv{};
        p.progPath = test::progFolder();
        p.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
        bm::RegisterDeptArea(nullptr);
        quietBoxes();
    }
    ~BmDoorEnv()
    {
        for (bm::BmKind k : {bm::BmKind::KmZZ, bm::BmKind::BmZZ, bm::BmKind::SLZZ, bm::BmKind::KmMXZ, bm::BmKind::Mxz, bm::BmKind::SLMxz})
            delete bm::openBmWindow(k);
        if (clerkLogin) clerkLogin->ShutDown();
        bookServices() = BookServices{};
        bookPrintEnv() = BookPrintEnv{};
        ui::setMessageScript({});
    }
    // u2 (王二) may read account 8810 alone; account rights in force when on.
    void clerkWithout8811(bool on = true)
    {
        if (on) {
            EXPECT_TRUE(sys.SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
        }
        test::controlRights(*c, {QStringLiteral("code")});
        test::grantRead(*c, QStringLiteral("code"), QStringLiteral("u2"), QStringLiteral("8810"));
        login2();
    }
    // u2 may read 办公室 (01) alone, auxiliary rights in force.
    void clerkWithout02()
    {
        EXPECT_TRUE(sys.SetOption(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ"), QStringLiteral("True")));
        test::controlRights(*c, {QStringLiteral("department")});
        test::grantRead(*c, QStringLiteral("department"), QStringLiteral("u2"), QStringLiteral("01"));
        login2();
    }
    void login2()
    {
        test::Clerk u2(db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
        clerk = u2.sys;
        clerkLogin = u2.lo;
        auto s = clerk;
        bookServices().session = [s] { return s; };
    }
    // The book opened on 8810 and turned to page (an account) in its account list, then the door.
    DoorSeen drill(bm::BmKind from, const char* dept, const QString& page, Way way, const QString& command, const QString& menuCaption, bm::BmKind to)
    {
        bm::BmQuery q;
        q.code = QStringLiteral("8810");
        q.dept = QLatin1String(dept);
        q.m1 = 1;
        q.m2 = 12;
        bm::BmWindow* w = bm::showBmBook(from, q);
        DoorSeen seen;
        if (!w) return seen;
        w->show();
        if (!page.isEmpty()) w->pageCombo()->setCurrentIndex(w->pageCombo()->findText(page, Qt::MatchStartsWith));
        QCoreApplication::processEvents();
        ui::clearShownMessages();
        ask(w, way, command, menuCaption);
        seen.messages = messages();
        bm::BmWindow* target = bm::openBmWindow(to);
        seen.opened = target != nullptr;
        seen.shown = rowsText(w) + rowsText(target);
        return seen;
    }
};

DoorSeen bmGeneralToDetail(Way way)
{
    BmDoorEnv e;
    e.clerkWithout8811();
    return e.drill(bm::BmKind::KmZZ, "", QStringLiteral("8811"), way, QStringLiteral("rDrillMXZ"), QStringLiteral("联查明细账"), bm::BmKind::KmMXZ);
}

// ---- project books ----

namespace xm = gl::books::project;

struct XmDoorEnv : test::XmEnv {
    QTemporaryDir tmp;
    std::shared_ptr<SysObject> clerk;
    std::shared_ptr<LoginObject> clerkLogin;
    XmDoorEnv()
    {
        login();
        bookServices() = BookServices{};
        BookPrintEnv& p = bookPrintEnv();
        p = BookPrintEnv{};
        p.progPath = test::progFolder();
        p.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
        xm::RegisterProjectArea([](const QString&, std::function<void(const QString&)>) {});
        quietBoxes();
    }
    ~XmDoorEnv()
    {
        for (xm::XmKind k : {xm::XmKind::KmZZ, xm::XmKind::KmYE, xm::XmKind::ZZ, xm::XmKind::SLZZ, xm::XmKind::BmZZ, xm::XmKind::FLZZ1, xm::XmKind::FLZZ2})
            delete xm::openXmWindow(k);
        for (xm::XmBook b : {xm::XmBook::XmMxz, xm::XmBook::KmMxz, xm::XmBook::SlMxz, xm::XmBook::FlMxz, xm::XmBook::BmXmMxz}) delete xm::openXmMxzWindow(b);
        if (clerkLogin) clerkLogin->ShutDown();
        bookServices() = BookServices{};
        bookPrintEnv() = BookPrintEnv{};
        ui::setMessageScript({});
    }
    void clerk2(const QString& object, const QString& code, const QString& cls = {})
    {
        const bool account = object == QLatin1String("code");
        EXPECT_TRUE(sys.SetOption(QStringLiteral("GL"), account ? QStringLiteral("bQryCtlSubj") : QStringLiteral("bPZFZCtlFZ"), QStringLiteral("True")));
        test::controlRights(*c, {object});
        test::grantRead(*c, object, QStringLiteral("u2"), code, cls);
        test::Clerk u2(db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
        clerk = u2.sys;
        clerkLogin = u2.lo;
        auto s = clerk;
        bookServices().session = [s] { return s; };
    }
    // The book opened for q, turned to page (an account) when one is named, then the door.
    DoorSeen drill(xm::XmKind from, const xm::XmQuery& q, const QString& page, Way way, const QString& command, const QString& menuCaption,
                   std::function<BookWindow*()> target)
    {
        xm::XmWindow* w = xm::showXmBook(from, q);
        DoorSeen seen;
        if (!w) return seen;
        w->show();
        if (!page.isEmpty()) w->pageCombo()->setCurrentIndex(w->pageCombo()->findText(page, Qt::MatchStartsWith));
        QCoreApplication::processEvents();
        ui::clearShownMessages();
        ask(w, way, command, menuCaption);
        seen.messages = messages();
        BookWindow* t = target();
        seen.opened = t != nullptr;
        seen.shown = rowsText(w) + rowsText(t);
        return seen;
    }
};

xm::XmQuery xmQuarter(const char* account, const char* project = "", const char* dept = "")
{
    xm::XmQuery q = test::quarterQuery(QLatin1String(account), QLatin1String(project));
    q.dept = QLatin1String(dept);
    return q;
}

DoorSeen xmGeneralToDetail(Way way)
{
    XmDoorEnv e;
    e.clerk2(QStringLiteral("code"), QStringLiteral("8830"));
    return e.drill(xm::XmKind::KmZZ, xmQuarter("8830"), QStringLiteral("8831"), way, QStringLiteral("rDrillMXZ"), QStringLiteral("联查明细账"),
                   [] { return xm::openXmMxzWindow(xm::XmBook::KmMxz); });
}

// A batch print run to a PDF file: its messages and text.
template <class Dialog>
DoorSeen printToPdf(Dialog& d, const QString& pdf)
{
    ui::clearShownMessages();
    DoorSeen seen;
    seen.opened = d.run(BookPdf, pdf) > 0;
    seen.messages = messages();
    seen.shown = test::pdfText(pdf);
    return seen;
}

} // namespace

static DoorRows doors_sw7{{
    // Personal balance tables -> personal detail ledgers, each way of asking.
    Door{"sw7_gr_ye_person_mx_button", "个人余额表 → 个人明细账 (明细)", "个人 张三", "此操作员无业务员张三的权限", {}, {"1,200.00", "300.00"},
         [] { return grBalanceToDetail(Way::Button); }},
    Door{"sw7_gr_ye_person_mx_enter", "个人余额表 → 个人明细账 (Enter)", "个人 张三", "此操作员无业务员张三的权限", {}, {"1,200.00", "300.00"},
         [] { return grBalanceToDetail(Way::Enter); }},
    Door{"sw7_gr_ye_person_mx_menu", "个人余额表 → 个人明细账 (right-click 联查明细)", "个人 张三", "此操作员无业务员张三的权限", {}, {"1,200.00", "300.00"},
         [] { return grBalanceToDetail(Way::Menu); }},
    Door{"sw7_gr_ye_account_mx", "个人科目余额表 → 个人科目明细账 (明细)", "科目 8812", "此操作员无科目编码8812的权限", {}, {"70.00"},
         [] {
             GrDoorEnv e;
             e.clerkWithout8812();
             return e.drill(false, gr::grKm, grState("8812", "", ""), Way::Button, QStringLiteral("rDrillMXZ"), {}, true, gr::grKm);
         }},
    Door{"sw7_gr_mx_person_zz", "个人三栏明细账 → 三栏式余额表 (总账)", "个人 张三", "此操作员无业务员张三的权限", {}, {"1,200.00", "300.00"},
         [] {
             GrDoorEnv e;
             e.clerkWithoutZhangSan();
             return e.drill(true, gr::grSl, grState("8811", "D1", "P1"), Way::Button, QStringLiteral("rDrillZZ"), {}, false, gr::grSl);
         }},
    // The balance table drills into the personal balance table by account.
    Door{"sw7_gr_drilled_account", "余额表 → 个人往来科目余额表 (drill)", "科目 8812", "此操作员无科目编码8812的权限", {}, {"70.00"},
         [] {
             GrDoorEnv e;
             e.clerkWithout8812();
             return drillByName(e, gr::GrAccountBalanceTarget(), yearOf("8812"), [] { return gr::frmGrBook::openWindow(false, gr::grKm); });
         }},
    Door{"sw7_gr_drilled_allowed", "余额表 → 个人往来科目余额表 (drill), the account allowed", "科目 8812", "", {"李四"}, {"70.00"},
         [] {
             GrDoorEnv e;
             e.clerkWithout8812();
             return drillByName(e, gr::GrAccountBalanceTarget(), yearOf("8811"), [] { return gr::frmGrBook::openWindow(false, gr::grKm); });
         }},
    // The auxiliary-rights option off: the person's rights bind nothing, the drill opens.
    Door{"sw7_gr_ye_person_option_off", "个人余额表 → 个人明细账 (明细), auxiliary rights off", "个人 张三 (option off)", "", {"300.00"}, {},
         [] {
             GrDoorEnv e;
             e.clerkWithoutZhangSan(false);
             return e.drill(false, gr::grGr, grState("", "D1", "P1"), Way::Button, QStringLiteral("rDrillMXZ"), {}, true, gr::grGr);
         }},
    // The batch print of the personal ledgers refuses a person named outside the rights ...
    Door{"sw7_gr_batch_print_named", "辅助账簿打印 > 个人往来明细账, 个人 张三 named", "个人 张三", "此操作员无业务员张三的权限", {}, {"张三"},
         [] {
             GrDoorEnv e;
             e.clerkWithoutZhangSan();
             BookPrintEnv& p = bookPrintEnv();
             p = BookPrintEnv{};
             p.progPath = test::progFolder();
             p.prnTempBase = e.tmp.filePath(QStringLiteral("print.db"));
             gr::frmGrPrn d(e.clerk);
             d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8811"), Qt::MatchStartsWith));
             d.txtPerson->setText(QStringLiteral("张三"));
             d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
             d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(2));
             return printToPdf(d, e.tmp.filePath(QStringLiteral("gr.pdf")));
         }},
    // ... and prints the persons the operator may read when none is named.
    Door{"sw7_gr_batch_print", "辅助账簿打印 > 个人往来明细账", "个人 张三", "", {"李四"}, {"张三"},
         [] {
             GrDoorEnv e;
             e.clerkWithoutZhangSan();
             BookPrintEnv& p = bookPrintEnv();
             p = BookPrintEnv{};
             p.progPath = test::progFolder();
             p.prnTempBase = e.tmp.filePath(QStringLiteral("print.db"));
             gr::frmGrPrn d(e.clerk);
             d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8811"), Qt::MatchStartsWith));
             d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
             d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(2));
             return printToPdf(d, e.tmp.filePath(QStringLiteral("gr.pdf")));
         }},

    // Department general ledgers -> detail ledgers, each way of asking.
    Door{"sw7_bm_kmzz_account_mx_button", "部门科目总账 → 部门科目明细账 (明细)", "科目 8811", "此操作员无科目编码8811的权限", {}, {"300.00"},
         [] { return bmGeneralToDetail(Way::Button); }},
    Door{"sw7_bm_kmzz_account_mx_enter", "部门科目总账 → 部门科目明细账 (Enter)", "科目 8811", "此操作员无科目编码8811的权限", {}, {"300.00"},
         [] { return bmGeneralToDetail(Way::Enter); }},
    Door{"sw7_bm_kmzz_account_mx_menu", "部门科目总账 → 部门科目明细账 (right-click)", "科目 8811", "此操作员无科目编码8811的权限", {}, {"300.00"},
         [] { return bmGeneralToDetail(Way::Menu); }},
    Door{"sw7_bm_slmxz_account_zz", "部门三栏明细账 → 部门三栏总账 (总账)", "科目 8811", "此操作员无科目编码8811的权限", {}, {"300.00"},
         [] {
             BmDoorEnv e;
             e.clerkWithout8811();
             return e.drill(bm::BmKind::SLMxz, "02", QStringLiteral("8811"), Way::Button, QStringLiteral("rDrillZZ"), {}, bm::BmKind::SLZZ);
         }},
    Door{"sw7_bm_kmmxz_account_zz", "部门科目明细账 → 部门科目总账 (总账)", "科目 8811", "此操作员无科目编码8811的权限", {}, {"300.00"},
         [] {
             BmDoorEnv e;
             e.clerkWithout8811();
             return e.drill(bm::BmKind::KmMXZ, "", QStringLiteral("8811"), Way::Button, QStringLiteral("rDrillZZ"), {}, bm::BmKind::KmZZ);
         }},
    // Account rights off: the same account opens.
    Door{"sw7_bm_kmzz_account_option_off", "部门科目总账 → 部门科目明细账 (明细), account rights off", "科目 8811 (option off)", "", {"300.00"}, {},
         [] {
             BmDoorEnv e;
             e.clerkWithout8811(false);
             return e.drill(bm::BmKind::KmZZ, "", QStringLiteral("8811"), Way::Button, QStringLiteral("rDrillMXZ"), {}, bm::BmKind::KmMXZ);
         }},
    // Another book drills into the department books by their captions (the balance table's drill).
    Door{"sw7_bm_drilled_account", "余额表 → 部门科目总账 (drill)", "科目 8811", "此操作员无科目编码8811的权限", {}, {"300.00"},
         [] {
             BmDoorEnv e;
             e.clerkWithout8811();
             return drillByName(e, QStringLiteral("部门科目总账"), yearOf("8811"), [] { return bm::openBmWindow(bm::BmKind::KmZZ); });
         }},
    Door{"sw7_bm_drilled_dept", "another book → 部门明细账 (drill)", "部门 02 财务部", "此操作员无部门：财务部的权限", {}, {"300.00", "80.00"},
         [] {
             BmDoorEnv e;
             e.clerkWithout02();
             return drillByName(e, QStringLiteral("部门明细账"), yearOf("", "02"), [] { return bm::openBmWindow(bm::BmKind::Mxz); });
         }},
    Door{"sw7_bm_drilled_allowed", "余额表 → 部门科目总账 (drill), the account allowed", "科目 8811", "", {"1,150.00"}, {},
         [] {
             BmDoorEnv e;
             e.clerkWithout8811();
             return drillByName(e, QStringLiteral("部门科目总账"), yearOf("8810"), [] { return bm::openBmWindow(bm::BmKind::KmZZ); });
         }},
    // The three-column batch print prints the departments the operator may read.
    Door{"sw7_bm_batch_print", "部门三栏明细账批量打印", "部门 02 财务部", "", {"部门：01 办公室", "1,150.00"}, {"财务部", "80.00"},
         [] {
             BmDoorEnv e;
             e.clerkWithout02();
             bm::frmBmSLMxzPrn d(e.clerk);
             d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8810"), Qt::MatchStartsWith));
             d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
             d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(12));
             return printToPdf(d, e.tmp.filePath(QStringLiteral("bm.pdf")));
         }},

    // Project general ledgers -> detail ledgers.
    Door{"sw7_xm_kmzz_account_mx_button", "项目科目总账 → 项目科目明细账 (明细)", "科目 8831", "此操作员无科目编码8831的权限", {}, {"30.00"},
         [] { return xmGeneralToDetail(Way::Button); }},
    Door{"sw7_xm_kmzz_account_mx_enter", "项目科目总账 → 项目科目明细账 (Enter)", "科目 8831", "此操作员无科目编码8831的权限", {}, {"30.00"},
         [] { return xmGeneralToDetail(Way::Enter); }},
    Door{"sw7_xm_kmzz_account_mx_menu", "项目科目总账 → 项目科目明细账 (right-click)", "科目 8831", "此操作员无科目编码8831的权限", {}, {"30.00"},
         [] { return xmGeneralToDetail(Way::Menu); }},
    Door{"sw7_xm_slzz_project_mx", "项目三栏总账 → 项目三栏明细账 (明细)", "项目 002 仓库扩建", "此操作员无项目：仓库扩建的权限", {}, {"50.00"},
         [] {
             XmDoorEnv e;
             e.clerk2(QStringLiteral("fitem"), QStringLiteral("001"), QStringLiteral("01"));
             return e.drill(xm::XmKind::SLZZ, xmQuarter("8830", "002"), {}, Way::Button, QStringLiteral("rDrillMXZ"), {},
                            [] { return xm::openXmMxzWindow(xm::XmBook::SlMxz); });
         }},
    Door{"sw7_xm_zz_dept_mx", "项目总账(详细) → 项目明细账 (明细)", "部门 02 财务部", "此操作员无部门：财务部的权限", {}, {"50.00"},
         [] {
             XmDoorEnv e;
             e.clerk2(QStringLiteral("department"), QStringLiteral("01"));
             return e.drill(xm::XmKind::ZZ, xmQuarter("", "002", "02"), {}, Way::Button, QStringLiteral("rDrillMXZ"), {},
                            [] { return xm::openXmMxzWindow(xm::XmBook::XmMxz); });
         }},
    Door{"sw7_xm_kmye_dept_detail", "项目总账 → 项目总账(详细) (详细)", "部门 02 财务部", "此操作员无部门：财务部的权限", {}, {"50.00"},
         [] {
             XmDoorEnv e;
             e.clerk2(QStringLiteral("department"), QStringLiteral("01"));
             return e.drill(xm::XmKind::KmYE, xmQuarter("8830", "", "02"), {}, Way::Button, QStringLiteral("rDetail1"), {},
                            [] { return xm::openXmWindow(xm::XmKind::ZZ); });
         }},
    Door{"sw7_xm_drilled_account", "余额表 → 项目科目总账 (drill)", "科目 8831", "此操作员无科目编码8831的权限", {}, {"30.00"},
         [] {
             XmDoorEnv e;
             e.clerk2(QStringLiteral("code"), QStringLiteral("8830"));
             return drillByName(e, QStringLiteral("项目科目总账"), yearOf("8831"), [] { return xm::openXmWindow(xm::XmKind::KmZZ); });
         }},
    Door{"sw7_xm_drilled_dept", "another book → 项目明细账 (drill)", "部门 02 财务部", "此操作员无部门：财务部的权限", {}, {"50.00"},
         [] {
             XmDoorEnv e;
             e.clerk2(QStringLiteral("department"), QStringLiteral("01"));
             DrillRequest r = yearOf("8830", "02");
             r.key.insert(QStringLiteral("citem_class"), QStringLiteral("01"));
             r.key.insert(QStringLiteral("citem_id"), QStringLiteral("002"));
             return drillByName(e, QStringLiteral("项目明细账"), r, [] { return xm::openXmMxzWindow(xm::XmBook::XmMxz); });
         }},
    // The three-column batch print prints the projects the operator may read.
    Door{"sw7_xm_batch_print", "项目三栏明细账批量打印", "项目 002 仓库扩建", "", {"办公楼工程"}, {"仓库扩建"},
         [] {
             XmDoorEnv e;
             e.clerk2(QStringLiteral("fitem"), QStringLiteral("001"), QStringLiteral("01"));
             xm::frmXmSLMxzPrn d(e.clerk);
             d.cboXmClass->setCurrentIndex(d.cboXmClass->findText(QStringLiteral("01"), Qt::MatchStartsWith));
             d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8830"), Qt::MatchStartsWith));
             d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
             d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(12));
             return printToPdf(d, e.tmp.filePath(QStringLiteral("xm.pdf")));
         }},
}};
