// Doors of the project general ledgers tried by an operator whose rights leave out a department,
// a sub-account or a project: 项目总账 over every department (its dialog, a drill from another
// book, the department box of its detailed view), 项目科目总账 on a parent account, and the
// dialogs of 项目分类总账 and 项目三栏总账.
#include "DoorTable.h"
#include "DoorSeenText.h"

#include "../books_xm/XmFixture.h"
#include "DoorClerkSession.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/project/XmWindows.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/SelList.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

using namespace gl;
using namespace gl::books;
using namespace gl::test::doors;

namespace {

namespace xm = gl::books::project;

const xm::XmKind kXmKinds[] = {xm::XmKind::KmZZ, xm::XmKind::KmYE, xm::XmKind::ZZ,   xm::XmKind::SLZZ,
                               xm::XmKind::BmZZ, xm::XmKind::FLZZ1, xm::XmKind::FLZZ2};

void pick(QComboBox* box, const char* firstWord)
{
    for (int i = 0; box && i < box->count(); ++i)
        if (box->itemText(i).section(QLatin1Char(' '), 0, 0) == QLatin1String(firstWord)) {
            box->setCurrentIndex(i);
            return;
        }
    ADD_FAILURE() << "not offered: " << firstWord;
}

// The project books' set with 8850 over 885001 and 885002, kept by department and project of
// class 01: in April 885001 01/001 Dr 11.00 and 885002 01/001 Dr 77.00, posted. The operator u2
// (王二) reads the codes given of one archive, the option of those rights on; the books'
// session is u2's and every box is answered with OK.
struct XmDoor20 : test::XmEnv {
    std::shared_ptr<SysObject> clerk;
    std::shared_ptr<LoginObject> clerkLogin;

    XmDoor20()
    {
        code(QStringLiteral("8850"), 1, false);
        code(QStringLiteral("885001"), 2, true);
        code(QStringLiteral("885002"), 2, true);
        c->Execute(QStringLiteral("UPDATE code SET bdept = 1, bitem = 1, cass_item = '01' WHERE ccode LIKE '8850%'"));
        xmVoucher(4, 20, QStringLiteral("885001"), QStringLiteral("01"), QStringLiteral("001"), test::Y(11));
        xmVoucher(4, 21, QStringLiteral("885002"), QStringLiteral("01"), QStringLiteral("001"), test::Y(77));
        EXPECT_TRUE(post(4));
        login();
        xm::RegisterProjectArea([](const QString&, std::function<void(const QString&)>) {});
    }
    ~XmDoor20()
    {
        for (xm::XmKind k : kXmKinds) delete xm::openXmWindow(k);
        if (clerkLogin) clerkLogin->ShutDown();
        bookServices() = BookServices{};
        ui::setMessageScript({});
    }
    void clerkReading(const char* object, std::initializer_list<const char*> codes)
    {
        const QString archive = QLatin1String(object);
        grantClerkReads(sys, *c, {}, archive, codes, archive == QLatin1String("fitem") ? QStringLiteral("01") : QString());
        const ClerkSession u2 = clerkAsBooksSession(db.settings());
        clerk = u2.sys;
        clerkLogin = u2.lo;
    }
    // A dialog of kind filled as the operator fills it (class 01, January to April), then 确定.
    void ask(xm::XmKind kind, const char* account, const char* project = "", const char* dept = "")
    {
        xm::XmCondDialog d(kind, clerk);
        pick(d.cboClass, "01");
        if (d.cboKM) pick(d.cboKM, account);
        if (d.CtlSelList1) d.CtlSelList1->MoveAllRight();
        if (d.txtXm) d.txtXm->setText(QString::fromUtf8(project));
        if (d.txtBm) d.txtBm->setText(QString::fromUtf8(dept));
        if (d.cboMonth1) d.cboMonth1->setCurrentIndex(d.cboMonth1->findData(1));
        if (d.cboMonth2) d.cboMonth2->setCurrentIndex(d.cboMonth2->findData(4));
        d.cmdOK_Click();
    }
    // What the windows of the kinds show.
    static DoorSeen seen(std::initializer_list<xm::XmKind> kinds)
    {
        DoorSeen s;
        s.messages = messageTexts();
        for (xm::XmKind k : kinds)
            if (const xm::XmWindow* w = xm::openXmWindow(k)) {
                s.opened = true;
                s.shown += gridText(w->grid());
            }
        return s;
    }
};

DoorSeen xmMenu(const char* object, std::initializer_list<const char*> codes, xm::XmKind kind, const char* account,
                const char* project = "", const char* dept = "")
{
    XmDoor20 e;
    e.clerkReading(object, codes);
    e.ask(kind, account, project, dept);
    return XmDoor20::seen({kind, kind == xm::XmKind::KmYE ? xm::XmKind::ZZ : kind});
}

// Another book drills into 项目总账 for class 01, no department named.
DoorSeen kmyeDrilled()
{
    XmDoor20 e;
    e.clerkReading("department", {"01"});
    DrillRequest r;
    r.monthFrom = 1;
    r.monthTo = 4;
    r.key.insert(QStringLiteral("citem_class"), QStringLiteral("01"));
    drillTo(QStringLiteral("项目总账"), r);
    QCoreApplication::processEvents();
    return XmDoor20::seen({xm::XmKind::KmYE});
}

// 项目总账(详细) of 仓库扩建 open on 办公室, then the blank row (every department) of its
// department box (opened: the grid filled anew with an account's row).
DoorSeen zzEveryDeptBox()
{
    XmDoor20 e;
    e.clerkReading("department", {"01"});
    xm::XmQuery q = test::quarterQuery({}, QStringLiteral("002"));
    q.m2 = 4;
    q.dept = QStringLiteral("01");
    xm::XmWindow* w = xm::showXmBook(xm::XmKind::ZZ, q, true);
    if (!w || !w->RefGridBm) return XmDoor20::seen({});
    ui::clearShownMessages();
    w->RefGridBm->setCurrentIndex(0);
    QCoreApplication::processEvents();
    DoorSeen s = XmDoor20::seen({xm::XmKind::ZZ});
    s.opened = gridText(w->grid()).contains(QStringLiteral("8830"));
    return s;
}

DoorRows doors_sw20{{
    Door{"sw20_xm_kmye_menu_every_dept", "项目总账 (条件: every account, every department)", "部门 02 财务部", "此操作员无部门：财务部的权限", {},
         {"50.00", "仓库扩建"}, [] { return xmMenu("department", {"01"}, xm::XmKind::KmYE, ""); }},
    Door{"sw20_xm_kmye_menu_dept", "项目总账 (条件: 部门 01)", "部门 02 财务部", "", {"办公楼工程"}, {"50.00", "仓库扩建"},
         [] { return xmMenu("department", {"01"}, xm::XmKind::KmYE, "", "", "01"); }},
    Door{"sw20_xm_kmye_menu_project", "项目总账 (条件: 项目 002) → 项目总账(详细)", "项目 002 仓库扩建", "此操作员无项目：仓库扩建的权限", {},
         {"50.00"}, [] { return xmMenu("fitem", {"001"}, xm::XmKind::KmYE, "", "002"); }},
    Door{"sw20_xm_kmye_drilled_every_dept", "another book → 项目总账 (drill, every department)", "部门 02 财务部", "此操作员无部门：财务部的权限",
         {}, {"50.00", "仓库扩建"}, [] { return kmyeDrilled(); }},
    Door{"sw20_xm_zz_box_every_dept", "项目总账(详细) → 部门 box, blank row (every department)", "部门 02 财务部",
         "此操作员无部门：财务部的权限", {}, {"50.00"}, [] { return zzEveryDeptBox(); }},
    // A parent account covers its sub-accounts: one of them outside the rights refuses it.
    Door{"sw20_xm_kmzz_menu_parent", "项目科目总账 (条件: 8850 over 885001, 885002)", "科目 885002", "此操作员无科目编码885002的权限", {},
         {"77.00", "88.00"}, [] { return xmMenu("code", {"8830", "8831", "8850", "885001"}, xm::XmKind::KmZZ, "8850"); }},
    Door{"sw20_xm_kmzz_menu_parent_allowed", "项目科目总账 (条件: 8850), every sub-account allowed", "科目 8830", "", {"88.00"}, {"100.00"},
         [] { return xmMenu("code", {"8850", "885001", "885002"}, xm::XmKind::KmZZ, "8850"); }},
    Door{"sw20_xm_flzz_menu_account", "项目分类总账 (条件: 8830)", "科目 8830", "此操作员无科目编码8830的权限", {}, {"100.00", "50.00"},
         [] { return xmMenu("code", {"8831"}, xm::XmKind::FLZZ1, "8830"); }},
    Door{"sw20_xm_slzz_menu_project", "项目三栏总账 (条件: 8830, 项目 002)", "项目 002 仓库扩建", "此操作员无项目：仓库扩建的权限", {}, {"50.00"},
         [] { return xmMenu("fitem", {"001"}, xm::XmKind::SLZZ, "8830", "002"); }},
}};

} // namespace
