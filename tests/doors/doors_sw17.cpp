// Doors of the personal multi-column ledger (its condition dialog and the window's 查询), of
// 部门项目总账 (its condition dialog in both views, a drill from another book) and of the
// personal clearing window's 总账 into the personal department balance, each tried by an
// operator whose rights leave out an account, a department or a person.
#include "DoorTable.h"
#include "DoorSeenText.h"

#include "../books_xm/XmFixture.h"
#include "../personal/PersonalFixture.h"
#include "DoorClerkSession.h"
#include "OnDialog.h"

#include "books/clearing/ClearWindow.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/personal/GrBooks.h"
#include "books/personal/GrDlmx.h"
#include "books/personal/GrEngine.h"
#include "books/project/XmWindows.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

using namespace gl;
using namespace gl::books;
using namespace gl::test::doors;

namespace {

namespace gr = gl::books::personal;
namespace xm = gl::books::project;
namespace cl = gl::books::clearing;

QString rowsOf(const BookWindow* w)
{
    QString out;
    if (!w) return out;
    for (const BookRow& r : w->currentPage().rows) out += r.cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    return out;
}

bool pressTool(BookWindow* w, const char* action)
{
    for (QAction* a : w->toolBar()->actions())
        if (a->objectName() == QLatin1String(action) && a->isEnabled()) {
            a->trigger();
            return true;
        }
    ADD_FAILURE() << "no enabled " << action;
    return false;
}

void selectStarting(QComboBox* box, const QString& text)
{
    const int at = box->findText(text, Qt::MatchStartsWith);
    ASSERT_GE(at, 0) << text.toStdString();
    box->setCurrentIndex(at);
}

// The operator u2 (王二) with the read right on one code of one archive, the option of those
// rights on; the books' session is u2's and every box is answered with OK.
struct Clerk17 {
    std::shared_ptr<SysObject> clerk;
    std::shared_ptr<LoginObject> lo;
    void become(SysObject& admin, DbConnection& c, const DbSettings& settings, const char* object, const char* code)
    {
        grantClerkReads(admin, c, {}, QLatin1String(object), {code});
        const ClerkSession u2 = clerkAsBooksSession(settings);
        clerk = u2.sys;
        lo = u2.lo;
    }
    ~Clerk17()
    {
        if (lo) lo->ShutDown();
        bookServices() = BookServices{};
        ui::setMessageScript({});
    }
};

// ---- personal multi-column ledger ----

// 8820 over 882001 and 882002, kept by department and person: 张三 (一部) 30.00 and 20.00,
// 李四 (二部) 99.00, all in April.
struct GrDlDoor : test::PersonalEnv, Clerk17 {
    GrDlDoor()
    {
        code(QStringLiteral("8820"), 1, false);
        code(QStringLiteral("882001"), 2, true);
        code(QStringLiteral("882002"), 2, true);
        c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bperson = 1 WHERE ccode IN ('882001', '882002')"));
        aux(4, 1, QStringLiteral("882001"), test::Y(30), QStringLiteral("D1"), QStringLiteral("P1"));
        aux(4, 2, QStringLiteral("882002"), test::Y(20), QStringLiteral("D1"), QStringLiteral("P1"));
        aux(4, 3, QStringLiteral("882002"), test::Y(99), QStringLiteral("D2"), QStringLiteral("P2"));
        EXPECT_TRUE(post(4));
    }
    ~GrDlDoor() { delete gr::frmGrDlmx::openWindow(); }
    // The dialog filled as the operator fills it, then 确认.
    // The accounts the dialog offers are kept in offered; one outside them cannot be chosen.
    QString offered;
    void ask(const char* dept, const char* person, QWidget* parent = nullptr)
    {
        gr::frmGrDlCond d(clerk, gr::frmGrDlmx::openWindow(), parent);
        for (int i = 0; i < d.cboKM->count(); ++i) offered += d.cboKM->itemText(i) + QLatin1Char('\n');
        d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8820"), Qt::MatchStartsWith));
        d.txtDept->setText(QString::fromUtf8(dept));
        d.txtPerson->setText(QString::fromUtf8(person));
        d.cboMonthStart->setCurrentIndex(4);
        d.cboMonthEnd->setCurrentIndex(4);
        d.cmdCommit_Click();
    }
    DoorSeen seen() const
    {
        DoorSeen s;
        s.messages = messageTexts();
        const gr::frmGrDlmx* w = gr::frmGrDlmx::openWindow();
        s.opened = w != nullptr;
        s.shown = offered + rowsOf(w);
        return s;
    }
};

DoorSeen grDlMenu(const char* object, const char* code, const char* dept, const char* person)
{
    GrDlDoor e;
    e.become(e.PersonalEnv::sys, *e.c, e.db.settings(), object, code);
    e.ask(dept, person);
    return e.seen();
}

// Opened on 李四, then the window's 查询 asks for 张三: refused, the window keeps 李四's lines
// (opened: whether the 查询 filled the window anew).
DoorSeen grDlQueryAgain()
{
    GrDlDoor e;
    e.become(e.PersonalEnv::sys, *e.c, e.db.settings(), "person", "P2");
    e.ask("二部", "李四");
    gr::frmGrDlmx* w = gr::frmGrDlmx::openWindow();
    if (!w) return e.seen();
    w->show();
    const QString before = rowsOf(w);
    ui::clearShownMessages();
    onDialog<gr::frmGrDlCond>([](gr::frmGrDlCond* d) {
        d->txtDept->setText(QStringLiteral("一部"));
        d->txtPerson->setText(QStringLiteral("张三"));
        d->cmdCommit_Click();
        if (d->isVisible()) d->reject();
    });
    pressTool(w, "tbSearch");
    DoorSeen s = e.seen();
    s.opened = rowsOf(w) != before;
    return s;
}

// ---- 部门项目总账 ----

// 8830 by department and project: 办公室 (01) 100.00 and -20.00 on 办公楼工程, 财务部 (02)
// 50.00 on 仓库扩建; 8831 30.00.
struct XmBmDoor : test::XmEnv, Clerk17 {
    XmBmDoor()
    {
        XmEnv::login();
        xm::RegisterProjectArea([](const QString&, std::function<void(const QString&)>) {});
    }
    ~XmBmDoor() { delete xm::openXmWindow(xm::XmKind::BmZZ); }
    void clerkWith(const char* object, const char* code) { become(XmEnv::sys, *c, db.settings(), object, code); }
    // 部门项目总账's dialog filled as the operator fills it, then 确定.
    void ask(const char* account, const char* dept)
    {
        xm::XmCondDialog d(xm::XmKind::BmZZ, clerk);
        selectStarting(d.cboKM, QLatin1String(account));
        d.txtBm->setText(QString::fromUtf8(dept));
        d.cboMonth1->setCurrentIndex(d.cboMonth1->findData(1) >= 0 ? d.cboMonth1->findData(1) : 0);
        d.cboMonth2->setCurrentIndex(d.cboMonth2->findData(3) >= 0 ? d.cboMonth2->findData(3) : 2);
        d.cmdOK_Click();
    }
    // What the window shows in both its views (by project, by department).
    DoorSeen seen() const
    {
        DoorSeen s;
        s.messages = messageTexts();
        xm::XmWindow* w = xm::openXmWindow(xm::XmKind::BmZZ);
        s.opened = w != nullptr;
        if (!w) return s;
        s.shown = rowsOf(w);
        if (w->cboQueryType)
            for (int i = 0; i < w->cboQueryType->count(); ++i) {
                w->cboQueryType->setCurrentIndex(i);
                QCoreApplication::processEvents();
                s.shown += rowsOf(w);
            }
        return s;
    }
};

DoorSeen xmBmMenu(const char* object, const char* code, const char* account, const char* dept)
{
    XmBmDoor e;
    e.clerkWith(object, code);
    e.ask(account, dept);
    return e.seen();
}

DoorSeen xmBmDrilled(const char* object, const char* code)
{
    XmBmDoor e;
    e.clerkWith(object, code);
    DrillRequest r;
    r.account = QStringLiteral("8830");
    r.monthFrom = 1;
    r.monthTo = 3;
    drillTo(QStringLiteral("部门项目总账"), r);
    QCoreApplication::processEvents();
    return e.seen();
}

// ---- personal clearing → 总账 ----

// A third person 王五 (P3) of 一部 with 77.00 on 8811 in January; u2 may read 张三 alone.
DoorSeen clearingToDeptBalance()
{
    test::PersonalEnv e;
    Clerk17 k;
    e.c->Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName, cDepCode) VALUES ('P3', ?, 'D1')"), {QStringLiteral("王五")});
    e.aux(1, 5, QStringLiteral("8811"), test::Y(77), QStringLiteral("D1"), QStringLiteral("P3"));
    EXPECT_TRUE(e.post(1));
    k.become(e.sys, *e.c, e.db.settings(), "person", "P1");
    DoorSeen s;
    {
        cl::frmGRWLLQTJ d(k.clerk);
        selectStarting(d.cboKM, QStringLiteral("8811"));
        d.txtBm->setText(QStringLiteral("一部"));
        d.txtPerson->setText(QStringLiteral("张三"));
        d.cmdOK->click();
    }
    cl::ClearWindow* w = cl::ClearWindow::openWindow(cl::ClearKind::Person);
    if (w) {
        w->show();
        QCoreApplication::processEvents();
        pressTool(w, "tbDrillZZ");
        QCoreApplication::processEvents();
    }
    s.messages = messageTexts();
    const gr::frmGrBook* t = gr::frmGrBook::openWindow(false, gr::grBm);
    s.opened = t != nullptr;
    s.shown = rowsOf(t);
    delete gr::frmGrBook::openWindow(false, gr::grBm);
    delete w;
    return s;
}

DoorRows doors_sw17{{
    Door{"sw17_gr_dl_menu_person", "个人多栏明细账 (条件: 一部 张三)", "个人 P1 张三", "此操作员无业务员张三的权限", {}, {"30.00", "20.00"},
         [] { return grDlMenu("person", "P2", "一部", "张三"); }},
    // The account outside the rights is not offered: nothing can be asked.
    Door{"sw17_gr_dl_menu_account", "个人多栏明细账 (条件: 科目 8820)", "科目 8820", "科目不能为空！", {}, {"8820", "30.00", "99.00"},
         [] { return grDlMenu("code", "8811", "二部", "李四"); }},
    Door{"sw17_gr_dl_menu_allowed", "个人多栏明细账 (条件: 二部 李四)", "个人 P1 张三", "", {"99.00"}, {"30.00", "20.00"},
         [] { return grDlMenu("person", "P2", "二部", "李四"); }},
    Door{"sw17_gr_dl_query_again", "个人多栏明细账 → 查询 (张三)", "个人 P1 张三", "此操作员无业务员张三的权限", {"99.00"}, {"30.00", "20.00"},
         [] { return grDlQueryAgain(); }},
    Door{"sw17_xm_bmzz_menu_every_dept", "部门项目总账 (条件: 8830, every department), both views", "部门 02 财务部", "", {"办公室"}, {"财务部", "50.00"},
         [] { return xmBmMenu("department", "01", "8830", ""); }},
    Door{"sw17_xm_bmzz_menu_dept", "部门项目总账 (条件: 部门 02)", "部门 02 财务部", "此操作员无部门：财务部的权限", {}, {"50.00"},
         [] { return xmBmMenu("department", "01", "8830", "02"); }},
    Door{"sw17_xm_bmzz_menu_account", "部门项目总账 (条件: 科目 8830)", "科目 8830", "此操作员无科目编码8830的权限", {}, {"100.00", "50.00"},
         [] { return xmBmMenu("code", "8831", "8830", ""); }},
    Door{"sw17_xm_bmzz_drilled_dept", "another book → 部门项目总账 (drill, every department)", "部门 02 财务部", "", {"办公室"}, {"财务部", "50.00"},
         [] { return xmBmDrilled("department", "01"); }},
    Door{"sw17_xm_bmzz_drilled_account", "another book → 部门项目总账 (drill, 8830)", "科目 8830", "此操作员无科目编码8830的权限", {}, {"100.00", "50.00"},
         [] { return xmBmDrilled("code", "8831"); }},
    Door{"sw17_clear_gr_zz", "个人往来两清 (张三) → 总账 → 个人部门余额表", "个人 P3 王五", "", {"张三"}, {"王五", "77.00"},
         [] { return clearingToDeptBalance(); }},
}};

} // namespace
