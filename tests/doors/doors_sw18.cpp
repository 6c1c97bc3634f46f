// The saved conditions of the department multi-column ledger: a condition the clerk saved is
// another way into the ledger, and its OK checks the department right as the dialog does.
#include "DoorClerkKit.h"

#include "books/multicol/frmAuxDl.h"
#include "platform/session/QueryStore.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

using namespace gl;
using namespace gl::test;
using namespace gl::test::doors;

namespace {

// The clerk u2 may read department 01 only (under bPZFZCtlFZ); a condition of u2 on 8866 for
// months 1 to 3 names the department given; u2 clicks it and presses OK.
DoorSeen savedDepartmentCondition(const char* dept)
{
    DlzEnv e;
    grantClerkOne(e, "department", QStringLiteral("01"));
    const QList<CondItem> items{
        {1, QStringLiteral("8866*"), QStringLiteral("like"), QStringLiteral("and"), QStringLiteral("科目")},
        {2, QString::fromLatin1(dept), QStringLiteral("="), QStringLiteral("and"), QStringLiteral("部门")},
        {3, QStringLiteral("1"), QStringLiteral(">="), QStringLiteral("and"), QStringLiteral("起始月")},
        {4, QStringLiteral("3"), QStringLiteral("<="), QStringLiteral("and"), QStringLiteral("终止月")},
        {5, QStringLiteral("金额"), {}, {}, QStringLiteral("分析方式")},
        {6, QStringLiteral("0"), {}, {}, QStringLiteral("是否包含未记账")},
    };
    EXPECT_TRUE(SaveQuery(*e.c, QStringLiteral("BMD"), QStringLiteral("u2"), QStringLiteral("我的部门"), items));
    ClerkBooksScope u2(e, false);
    DoorSeen seen;
    if (!u2.clerk.sys) return seen;
    {
        using namespace books::multicol;
        frmAuxDlCond d(u2.clerk.sys, dlzDept);
        QTreeWidgetItem* root = d.trvMyAcc->topLevelItem(0);
        if (root && root->childCount() == 1) d.saved().clicked(root->child(0));
        d.commit();
        std::unique_ptr<frmAuxDlmx> w(frmAuxDlmx::openWindow(dlzDept));
        seen.opened = bool(w);
        if (w) seen.shown = gridText(w->grid());
        seen.messages = messageTexts();
    }
    return seen;
}

} // namespace

static DoorRows doors_sw18{{
    Door{"sw18_aux_dept_saved_refused", "部门多栏账 → saved condition → 确定", "部门 02", "此操作员无部门：财务部的权限", {}, {"差旅"},
         [] { return savedDepartmentCondition("02"); }},
    Door{"sw18_aux_dept_saved_allowed", "部门多栏账 → saved condition → 确定", "部门 02", "", {"差旅"}, {},
         [] { return savedDepartmentCondition("01"); }},
}};
