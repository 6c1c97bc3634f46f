// Doors that let through what the rights allow: the chronological ledger of a clerk with a
// department right shows the lines without a department; the detail ledger of every account
// opens for a clerk who reads every account but the cash and bank accounts.
#include "DoorTable.h"
#include "DoorSeenText.h"

#include "ClerkBooksScope.h"
#include "../books_zz/LedgerFixture.h"

#include "books/chrono/mxcond1.h"
#include "books/chrono/mxz_x.h"
#include "books/detail/mxz.h"
#include "books/detail/mxzCond.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace gl;
using namespace gl::books;
using namespace gl::test;
using namespace gl::test::doors;

namespace {

// The ledger year with the clerk u2, his rights as the caller grants them, as the books'
// session.
struct RightsSet : LedgerEnv {
    std::unique_ptr<Clerk> u2;
    std::unique_ptr<ClerkBooksScope> asClerk;

    explicit RightsSet(const std::function<void(RightsSet&)>& grant)
    {
        grant(*this);
        u2 = std::make_unique<Clerk>(db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
        asClerk = std::make_unique<ClerkBooksScope>(*u2);
        ui::clearShownMessages();
    }
    ~RightsSet()
    {
        if (auto* w = chrono::openXszWindow()) delete w;
        if (auto* w = detail::openMxzWindow()) delete w;
        asClerk.reset();
        if (u2 && u2->lo) u2->lo->ShutDown();
    }
};

// 序时账 of the year, no department typed, for a clerk reading department 01: one line of 01
// (digest 部门一), one of 02 (部门二), the others without a department (摘要).
DoorSeen xsWithoutDept()
{
    RightsSet e([](RightsSet& s) {
        s.c->Execute(QStringLiteral("UPDATE GL_accvouch SET cdept_id = '01', cdigest = '部门一' WHERE iperiod = 1 AND ino_id = 1 AND ccode = '880101'"));
        s.c->Execute(QStringLiteral("UPDATE GL_accvouch SET cdept_id = '02', cdigest = '部门二' WHERE iperiod = 3 AND ino_id = 1 AND ccode = '880101'"));
        auxRightsInForce(*s.c);
        controlRights(*s.c, {QStringLiteral("department")});
        grantRead(*s.c, QStringLiteral("department"), QStringLiteral("u2"), QStringLiteral("01"));
    });
    DoorSeen seen;
    if (!e.u2->sys) return seen;
    chrono::mxcond1 d(e.u2->sys);
    d.txtBeginDate->setText(QStringLiteral("2026.01.01"));
    d.txtEndDate->setText(QStringLiteral("2026.12.31"));
    d.cmdCommit->click();
    chrono::mxz_x* w = chrono::openXszWindow();
    seen.messages = messageTexts();
    seen.opened = w != nullptr;
    if (w) seen.shown = gridText(w->grid());
    return seen;
}

// 明细账 by account range with both boxes empty, for a clerk reading every account but the
// cash account 1001 and the bank account 1002 (and theirs below them).
DoorSeen mxAllButCashAndBank()
{
    RightsSet e([](RightsSet& s) {
        s.c->Execute(QStringLiteral("UPDATE code SET bcash = 1 WHERE ccode LIKE '1001%'"));
        s.c->Execute(QStringLiteral("UPDATE code SET bbank = 1 WHERE ccode LIKE '1002%'"));
        EXPECT_TRUE(s.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
        controlRights(*s.c, {QStringLiteral("code")});
        s.c->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId)"
                                    " SELECT 'code', 0, 'u2', ccode, 'R' FROM code WHERE bcash = 0 AND bbank = 0"));
    });
    DoorSeen seen;
    if (!e.u2->sys) return seen;
    detail::mxzCond d(e.u2->sys);
    d.txtKm1->clear();
    d.txtKm2->clear();
    d.cmdOK->click();
    detail::mxz* w = detail::openMxzWindow();
    seen.messages = messageTexts();
    seen.opened = w != nullptr;
    if (w) {
        const QComboBox* b = w->pageCombo();
        for (int i = 0; i < b->count(); ++i) seen.shown += b->itemText(i) + QLatin1Char('\n');
        seen.shown += gridText(w->grid());
    }
    return seen;
}

} // namespace

static DoorRows doors_sw39{{
    Door{"sw39_xs_lines_without_dept", "序时账 查询条件 (部门空) → 序时账", "部门 02", "",
         {QStringLiteral("部门一"), QStringLiteral("摘要")}, {QStringLiteral("部门二")}, [] { return xsWithoutDept(); }},
    Door{"sw39_mx_range_but_cash_bank", "明细账 查询条件 (科目空) → 明细账", "科目 1001 and 1002", "",
         {QStringLiteral("880101")}, {QStringLiteral("库存现金"), QStringLiteral("银行存款")}, [] { return mxAllButCashAndBank(); }},
}};
