// Doors into the chronological ledger by department and by project, tried by a clerk whose
// auxiliary rights (option 辅助核算控制) hold department 01 and project 001 only.
#include "DoorTable.h"
#include "DoorSeenText.h"

#include "ClerkRights.h"
#include "../books_zz/LedgerFixture.h"

#include "books/chrono/mxcond1.h"
#include "books/chrono/mxz_x.h"
#include "books/frame/BookServices.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace gl;
using namespace gl::books;
using namespace gl::test;
using namespace gl::test::doors;

namespace {

// A ledger set with a clerk logged in under auxiliary rights, whose session serves the books for
// as long as the object lives.
struct AuxClerkSet : LedgerEnv {
    // A pointer, because the clerk may log in only after the constructor body has stored the
    // rights.
    std::unique_ptr<Clerk> u2;

    AuxClerkSet()
    {
        auxRightsInForce(*c);
        controlRights(*c, {QStringLiteral("department"), QStringLiteral("fitem")});
        grantRead(*c, QStringLiteral("department"), QStringLiteral("u2"), QStringLiteral("01"));
        grantRead(*c, QStringLiteral("fitem"), QStringLiteral("u2"), QStringLiteral("001"), QStringLiteral("01"));
        u2 = std::make_unique<Clerk>(db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
        // The services are global and start from defaults, so nothing set by an earlier row
        // remains. The two functions capture this, which is why the destructor must reset them.
        bookServices() = BookServices{};
        bookServices().session = [this] { return u2->sys; };
        bookServices().login = [this] { return u2->lo; };
        ui::clearShownMessages();
    }
    ~AuxClerkSet()
    {
        // The window goes first, while services and login still stand. The login is checked for
        // null because it may have failed.
        if (auto* w = chrono::openXszWindow()) delete w;
        bookServices() = BookServices{};
        if (u2 && u2->lo) u2->lo->ShutDown();
    }
};

// The chronological ledger of the year for one department or one project of class 01.
DoorSeen xsAux(const char* dept, const char* item)
{
    AuxClerkSet e;
    DoorSeen seen;
    // A failed login returns no messages, so a row that expects a refusal does not pass by
    // accident.
    if (!e.u2->sys) return seen;
    chrono::mxcond1 d(e.u2->sys);
    d.txtBeginDate->setText(QStringLiteral("2026.01.01"));
    d.txtEndDate->setText(QStringLiteral("2026.12.31"));
    d.txtDept->setText(QLatin1String(dept));
    // Neither argument may be null; an empty item leaves the project class and project untouched.
    if (*item) {
        const int cls = d.cboXmClass->findText(QStringLiteral("在建工程项目"));
        d.cboXmClass->setCurrentIndex(cls);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is sent by
        // hand to run what depends on the class before the project is filled in.
        emit d.cboXmClass->activated(cls);
        d.txtItem->setText(QLatin1String(item));
    }
    d.cmdCommit->click();
    // A null window after the click means the dialog refused.
    chrono::mxz_x* w = chrono::openXszWindow();
    seen.messages = messageTexts();
    seen.opened = w != nullptr;
    if (w) seen.shown = gridText(w->grid());
    return seen;
}

} // namespace

// Each row fills in one condition only, 02 or 002, while the clerk holds 01 and 001, so the
// refusal can come from that condition alone.
static DoorRows doors_sw14{{
    Door{"sw14_xs_cond_dept", "序时账 查询条件 (部门 02)", "部门 02 财务部", "此操作员无部门：财务部的权限", {},
         {QStringLiteral("880101")}, [] { return xsAux("02", ""); }},
    Door{"sw14_xs_cond_item", "序时账 查询条件 (项目 在建工程项目 002)", "项目 002 仓库扩建", "此操作员无项目：仓库扩建的权限", {},
         {QStringLiteral("880101")}, [] { return xsAux("", "002"); }},
}};
