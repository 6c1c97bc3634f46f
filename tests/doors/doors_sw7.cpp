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
DoorSeen drillByName(const QString& target, const DrillRequest& r, const std::function<BookWindow*()>& opened)
{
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

// The operator opened from (turned to the page, an account, when one is named) and asks for
// its drill the given way; target is the window the drill would open.
DoorSeen takeDoor(BookWindow* from, const QString& page, Way way, const QString& command, const QString& menuCaption,
                  const std::function<BookWindow*()>& target)
{
    DoorSeen seen;
    if (!from) return seen;
    from->show();
    if (!page.isEmpty()) from->pageCombo()->setCurrentIndex(from->pageCombo()->findText(page, Qt::MatchStartsWith));
    QCoreApplication::processEvents();
    ui::clearShownMessages();
    ask(from, way, command, menuCaption);
    seen.messages = messages();
    BookWindow* t = target();
    seen.opened = t != nullptr;
    seen.shown = rowsText(from) + rowsText(t);
    return seen;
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

// The operator u2 (王二), logged in as the books' session, with the read right on one code of
// one archive alone; option (bQryCtlSubj, bPZFZCtlFZ) puts those rights in force, "" leaves
// them off. Print runs go to the fixture's temporary folder; boxes are answered with OK.
struct DoorClerk {
    QTemporaryDir tmp;
    std::shared_ptr<SysObject> sys;
    std::shared_ptr<LoginObject> lo;
    DoorClerk()
    {
        BookPrintEnv& p = bookPrintEnv();
        p = BookPrintEnv{};
        p.progPath = test::progFolder();
        p.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
        quietBoxes();
    }
    ~DoorClerk()
    {
        if (lo) lo->ShutDown();
        bookServices() = BookServices{};
        bookPrintEnv() = BookPrintEnv{};
        ui::setMessageScript({});
    }
    void become(SysObject& admin, DbConnection& c, const DbSettings& settings, const char* option, const char* object, const char* code,
               const char* cls = "")
    {
        if (*option) {
            EXPECT_TRUE(admin.SetOption(QStringLiteral("GL"), QLatin1String(option), QStringLiteral("True")));
        }
        test::controlRights(c, {QLatin1String(object)});
        test::grantRead(c, QLatin1String(object), QStringLiteral("u2"), QLatin1String(code), QLatin1String(cls));
        test::Clerk u2(settings, QStringLiteral("u2"), QStringLiteral("王二"));
        sys = u2.sys;
        lo = u2.lo;
        auto s = sys;
        bookServices() = BookServices{};
        bookServices().session = [s] { return s; };
        bookServices().taskCheck = [](const QString&, int) { return true; };
    }
    QString file(const char* name) const { return tmp.filePath(QLatin1String(name)); }
};

// ---- personal books ----

namespace gr = gl::books::personal;

struct GrDoorEnv : test::PersonalEnv, DoorClerk {
    GrDoorEnv() { gr::RegisterPersonalArea(nullptr); }
    ~GrDoorEnv()
    {
        for (bool detail : {false, true})
            for (int k = 1; k <= 4; ++k) delete gr::frmGrBook::openWindow(detail, k);
    }
    // u2 may read 李四 (P2) alone; rights on persons in force when auxRights.
    void clerkWithoutZhangSan(bool auxRights = true) { become(PersonalEnv::sys, *c, db.settings(), auxRights ? "bPZFZCtlFZ" : "", "person", "P2"); }
    // u2 may read account 8811 alone.
    void clerkWithout8812() { become(PersonalEnv::sys, *c, db.settings(), "bQryCtlSubj", "code", "8811"); }
    DoorSeen drill(bool detail, int kind, const gr::GrState& state, Way way, const QString& command, const QString& menuCaption, bool targetDetail,
                   int targetKind)
    {
        return takeDoor(gr::ShowGrBook(detail, kind, state), {}, way, command, menuCaption,
                        [=] { return gr::frmGrBook::openWindow(targetDetail, targetKind); });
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

// The personal batch print of account 8811, months 1 and 2, for the person named ("" all).
DoorSeen grBatchPrint(const char* person)
{
    GrDoorEnv e;
    e.clerkWithoutZhangSan();
    gr::frmGrPrn d(e.DoorClerk::sys);
    d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8811"), Qt::MatchStartsWith));
    d.txtPerson->setText(QString::fromUtf8(person));
    d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
    d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(2));
    return printToPdf(d, e.file("gr.pdf"));
}

// ---- department books ----

namespace bm = gl::books::dept;

struct BmDoorEnv : test::DeptEnv, DoorClerk {
    BmDoorEnv()
    {
        DeptEnv::login();
        bm::RegisterDeptArea(nullptr);
    }
    ~BmDoorEnv()
    {
        for (bm::BmKind k : {bm::BmKind::KmZZ, bm::BmKind::BmZZ, bm::BmKind::SLZZ, bm::BmKind::KmMXZ, bm::BmKind::Mxz, bm::BmKind::SLMxz})
            delete bm::openBmWindow(k);
    }
    // u2 may read account 8810 alone; account rights in force when on.
    void clerkWithout8811(bool on = true) { become(DeptEnv::sys, *c, db.settings(), on ? "bQryCtlSubj" : "", "code", "8810"); }
    // u2 may read 办公室 (01) alone.
    void clerkWithout02() { become(DeptEnv::sys, *c, db.settings(), "bPZFZCtlFZ", "department", "01"); }
    // The book opened on 8810 for the year, then the door.
    DoorSeen drill(bm::BmKind from, const char* dept, const QString& page, Way way, const QString& command, const QString& menuCaption, bm::BmKind to)
    {
        bm::BmQuery q;
        q.code = QStringLiteral("8810");
        q.dept = QLatin1String(dept);
        q.m1 = 1;
        q.m2 = 12;
        return takeDoor(bm::showBmBook(from, q), page, way, command, menuCaption, [to] { return bm::openBmWindow(to); });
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

struct XmDoorEnv : test::XmEnv, DoorClerk {
    XmDoorEnv()
    {
        XmEnv::login();
        xm::RegisterProjectArea([](const QString&, std::function<void(const QString&)>) {});
    }
    ~XmDoorEnv()
    {
        for (xm::XmKind k : {xm::XmKind::KmZZ, xm::XmKind::KmYE, xm::XmKind::ZZ, xm::XmKind::SLZZ, xm::XmKind::BmZZ, xm::XmKind::FLZZ1, xm::XmKind::FLZZ2})
            delete xm::openXmWindow(k);
        for (xm::XmBook b : {xm::XmBook::XmMxz, xm::XmBook::KmMxz, xm::XmBook::SlMxz, xm::XmBook::FlMxz, xm::XmBook::BmXmMxz}) delete xm::openXmMxzWindow(b);
    }
    // u2 may read one code of object alone; the option of those rights on unless off.
    void clerkWithout(const char* object, const char* code, const char* cls = "", bool off = false)
    {
        const char* option = off ? "" : QLatin1String(object) == QLatin1String("code") ? "bQryCtlSubj" : "bPZFZCtlFZ";
        become(XmEnv::sys, *c, db.settings(), option, object, code, cls);
    }
    DoorSeen drill(xm::XmKind from, const xm::XmQuery& q, const QString& page, Way way, const QString& command, const QString& menuCaption,
                   const std::function<BookWindow*()>& target)
    {
        return takeDoor(xm::showXmBook(from, q), page, way, command, menuCaption, target);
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
    e.clerkWithout("code", "8830");
    return e.drill(xm::XmKind::KmZZ, xmQuarter("8830"), QStringLiteral("8831"), way, QStringLiteral("rDrillMXZ"), QStringLiteral("联查明细账"),
                   [] { return xm::openXmMxzWindow(xm::XmBook::KmMxz); });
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
             return drillByName(gr::GrAccountBalanceTarget(), yearOf("8812"), [] { return gr::frmGrBook::openWindow(false, gr::grKm); });
         }},
    Door{"sw7_gr_drilled_allowed", "余额表 → 个人往来科目余额表 (drill), the account allowed", "科目 8812", "", {"李四"}, {"70.00"},
         [] {
             GrDoorEnv e;
             e.clerkWithout8812();
             return drillByName(gr::GrAccountBalanceTarget(), yearOf("8811"), [] { return gr::frmGrBook::openWindow(false, gr::grKm); });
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
         [] { return grBatchPrint("张三"); }},
    // ... and prints the persons the operator may read when none is named.
    Door{"sw7_gr_batch_print", "辅助账簿打印 > 个人往来明细账", "个人 张三", "", {"李四"}, {"张三"}, [] { return grBatchPrint(""); }},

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
             return drillByName(QStringLiteral("部门科目总账"), yearOf("8811"), [] { return bm::openBmWindow(bm::BmKind::KmZZ); });
         }},
    Door{"sw7_bm_drilled_dept", "another book → 部门明细账 (drill)", "部门 02 财务部", "此操作员无部门：财务部的权限", {}, {"300.00", "80.00"},
         [] {
             BmDoorEnv e;
             e.clerkWithout02();
             return drillByName(QStringLiteral("部门明细账"), yearOf("", "02"), [] { return bm::openBmWindow(bm::BmKind::Mxz); });
         }},
    Door{"sw7_bm_drilled_allowed", "余额表 → 部门科目总账 (drill), the account allowed", "科目 8811", "", {"1,150.00"}, {},
         [] {
             BmDoorEnv e;
             e.clerkWithout8811();
             return drillByName(QStringLiteral("部门科目总账"), yearOf("8810"), [] { return bm::openBmWindow(bm::BmKind::KmZZ); });
         }},
    // The three-column batch prints refuse an account or department named outside the rights.
    Door{"sw7_bm_batch_print_dept", "部门三栏明细账批量打印, 部门 02 named", "部门 02 财务部", "此操作员无部门：财务部的权限", {}, {"财务部", "80.00"},
         [] {
             BmDoorEnv e;
             e.clerkWithout02();
             bm::frmBmSLMxzPrn d(e.DoorClerk::sys);
             d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8810"), Qt::MatchStartsWith));
             d.txtBm->setText(QStringLiteral("02"));
             return printToPdf(d, e.file("bm.pdf"));
         }},
    Door{"sw7_bm_batch_print_account", "部门三栏明细账批量打印, 科目 8811 named", "科目 8811", "此操作员无科目编码8811的权限", {}, {"300.00"},
         [] {
             BmDoorEnv e;
             e.clerkWithout8811();
             bm::frmBmSLMxzPrn d(e.DoorClerk::sys);
             d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8811"), Qt::MatchStartsWith));
             return printToPdf(d, e.file("bm.pdf"));
         }},
    // The three-column batch print prints the departments the operator may read.
    Door{"sw7_bm_batch_print", "部门三栏明细账批量打印", "部门 02 财务部", "", {"部门：办公室", "1,150.00"}, {"财务部", "80.00"},
         [] {
             BmDoorEnv e;
             e.clerkWithout02();
             bm::frmBmSLMxzPrn d(e.DoorClerk::sys);
             d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8810"), Qt::MatchStartsWith));
             d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
             d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(12));
             return printToPdf(d, e.file("bm.pdf"));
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
             e.clerkWithout("fitem", "001", "01");
             return e.drill(xm::XmKind::SLZZ, xmQuarter("8830", "002"), {}, Way::Button, QStringLiteral("rDrillMXZ"), {},
                            [] { return xm::openXmMxzWindow(xm::XmBook::SlMxz); });
         }},
    // Auxiliary rights off: the project's right binds nothing, the drill opens.
    Door{"sw7_xm_slzz_project_option_off", "项目三栏总账 → 项目三栏明细账 (明细), auxiliary rights off", "项目 002 (option off)", "", {"50.00"}, {},
         [] {
             XmDoorEnv e;
             e.clerkWithout("fitem", "001", "01", true);
             return e.drill(xm::XmKind::SLZZ, xmQuarter("8830", "002"), {}, Way::Button, QStringLiteral("rDrillMXZ"), {},
                            [] { return xm::openXmMxzWindow(xm::XmBook::SlMxz); });
         }},
    Door{"sw7_xm_zz_dept_mx", "项目总账(详细) → 项目明细账 (明细)", "部门 02 财务部", "此操作员无部门：财务部的权限", {}, {"50.00"},
         [] {
             XmDoorEnv e;
             e.clerkWithout("department", "01");
             return e.drill(xm::XmKind::ZZ, xmQuarter("", "002", "02"), {}, Way::Button, QStringLiteral("rDrillMXZ"), {},
                            [] { return xm::openXmMxzWindow(xm::XmBook::XmMxz); });
         }},
    Door{"sw7_xm_kmye_dept_detail", "项目总账 → 项目总账(详细) (详细)", "部门 02 财务部", "此操作员无部门：财务部的权限", {}, {"50.00"},
         [] {
             XmDoorEnv e;
             e.clerkWithout("department", "01");
             return e.drill(xm::XmKind::KmYE, xmQuarter("8830", "", "02"), {}, Way::Button, QStringLiteral("rDetail1"), {},
                            [] { return xm::openXmWindow(xm::XmKind::ZZ); });
         }},
    Door{"sw7_xm_drilled_account", "余额表 → 项目科目总账 (drill)", "科目 8831", "此操作员无科目编码8831的权限", {}, {"30.00"},
         [] {
             XmDoorEnv e;
             e.clerkWithout("code", "8830");
             return drillByName(QStringLiteral("项目科目总账"), yearOf("8831"), [] { return xm::openXmWindow(xm::XmKind::KmZZ); });
         }},
    Door{"sw7_xm_drilled_dept", "another book → 项目明细账 (drill)", "部门 02 财务部", "此操作员无部门：财务部的权限", {}, {"50.00"},
         [] {
             XmDoorEnv e;
             e.clerkWithout("department", "01");
             DrillRequest r = yearOf("8830", "02");
             r.key.insert(QStringLiteral("citem_class"), QStringLiteral("01"));
             r.key.insert(QStringLiteral("citem_id"), QStringLiteral("002"));
             return drillByName(QStringLiteral("项目明细账"), r, [] { return xm::openXmMxzWindow(xm::XmBook::XmMxz); });
         }},
    Door{"sw7_xm_batch_print_account", "项目三栏明细账批量打印, 科目 8831 named", "科目 8831", "此操作员无科目编码8831的权限", {}, {"30.00"},
         [] {
             XmDoorEnv e;
             e.clerkWithout("code", "8830");
             xm::frmXmSLMxzPrn d(e.DoorClerk::sys);
             d.cboXmClass->setCurrentIndex(d.cboXmClass->findText(QStringLiteral("01"), Qt::MatchStartsWith));
             d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8831"), Qt::MatchStartsWith));
             return printToPdf(d, e.file("xm.pdf"));
         }},
    Door{"sw7_xm_batch_print_project", "项目三栏明细账批量打印, 项目 002 named", "项目 002 仓库扩建", "此操作员无项目：仓库扩建的权限", {}, {"50.00"},
         [] {
             XmDoorEnv e;
             e.clerkWithout("fitem", "001", "01");
             xm::frmXmSLMxzPrn d(e.DoorClerk::sys);
             d.cboXmClass->setCurrentIndex(d.cboXmClass->findText(QStringLiteral("01"), Qt::MatchStartsWith));
             d.txtXm->setText(QStringLiteral("002"));
             return printToPdf(d, e.file("xm.pdf"));
         }},
    // The three-column batch print prints the projects the operator may read.
    Door{"sw7_xm_batch_print", "项目三栏明细账批量打印", "项目 002 仓库扩建", "", {"办公楼工程"}, {"仓库扩建"},
         [] {
             XmDoorEnv e;
             e.clerkWithout("fitem", "001", "01");
             xm::frmXmSLMxzPrn d(e.DoorClerk::sys);
             d.cboXmClass->setCurrentIndex(d.cboXmClass->findText(QStringLiteral("01"), Qt::MatchStartsWith));
             d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8830"), Qt::MatchStartsWith));
             d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
             d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(12));
             return printToPdf(d, e.file("xm.pdf"));
         }},
}};
