// The data-rights checks the condition dialogs run before a query: each names the first account,
// department, person, project item, customer or vendor the operator may not read.
#include "ClerkRights.h"
#include "TestDb.h"

#include "common/DataRights.h"
#include "platform/db/DbConnection.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"

#include <gtest/gtest.h>
#include <functional>

using namespace gl;
using namespace gl::common;
using namespace gl::test;

namespace {

// Holds one account set in which operator u2 may read part of each archive, so that every check
// has both a row to pass and a row to refuse. The expected refusals in the tests follow from the
// codes left out of the grants, so a grant added here changes which row is named first.
struct RightsSet {
    TestDb db;
    // Built from db, so db has to stay declared above it: members are initialised in declaration
    // order and destroyed in reverse.
    DbConnectionPtr c = db.createAccountSet();

    RightsSet()
    {
        // Gives department 03 a subordinate that gets no grant. A check of 03 therefore refuses
        // 销售一组 although 03 itself is granted, which shows that a right on a department does not
        // reach down to its subordinates.
        c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, iDepGrade, bDepEnd) VALUES ('0301', ?, 2, 1)"),
                   {QStringLiteral("销售一组")});
        // The grants below matter only for archives under control; the last test clears
        // bAuthControl and the same checks then pass for an operator without any grant.
        controlRights(*c, {"code", "department", "person", "fitem", "customer", "vendor"});
        // 100202 is left out on purpose. Account 1002 is granted, yet checking it with its
        // sub-accounts stops at 100202, while 100201 alone passes.
        for (const char* code : {"1001", "1002", "100201"}) grantRead(*c, "code", "u2", code);
        for (const char* code : {"01", "03"}) grantRead(*c, "department", "u2", code);
        grantRead(*c, "person", "u2", "001");
        // Project items are granted within an item class, here 01, the default code of projects().
        // Item 002 is the one the tests expect to be refused.
        for (const char* code : {"001", "003"}) grantRead(*c, "fitem", "u2", code, "01");
        // Customer 003 stays ungranted, so codes 001 to 002 pass and a range reaching 003 is
        // refused.
        for (const char* code : {"001", "002"}) grantRead(*c, "customer", "u2", code);
        grantRead(*c, "vendor", "u2", "002");
    }

    // Each call makes and initialises a new object on the shared connection, so nothing a DataAuth
    // keeps from one check can reach the next.
    std::unique_ptr<DataAuth> auth(const QString& user)
    {
        auto a = std::make_unique<DataAuth>();
        a->Init(c, user, false);
        return a;
    }
};

// The tables stay the same whatever the code. When the tests pass "ch", the refused item is still
// in fitemss01, so the check passes because of the class code and not for want of rows.
ItemClassRec projects(const QString& code = QStringLiteral("01"))
{
    ItemClassRec r;
    r.Code = code;
    r.ItemTable = QStringLiteral("fitemss01");
    r.CatTable = QStringLiteral("fitemss01class");
    return r;
}

using Check = std::function<bool(DataAuth&, DbConnection&, QString&)>;

// Cases are brace-initialised in member order. The refusal is UTF-8 text and is compared whole, so
// the wording and the name in it both count.
struct Case {
    const char* what;
    Check check;
    const char* refusal; // "" when the check passes
};

// Runs the cases against the database as it stands in e, so changes a test made before the call
// apply to all of them. The expectations do not abort, and a failing case leaves the later ones
// running.
void expectCases(RightsSet& e, const QString& user, const std::vector<Case>& cases)
{
    for (const Case& k : cases) {
        auto a = e.auth(user);
        QString prompt;
        const bool ok = k.check(*a, *e.c, prompt);
        const QString want = QString::fromUtf8(k.refusal);
        EXPECT_EQ(ok, want.isEmpty()) << k.what << ": " << prompt.toStdString();
        // The prompt counts only after a refusal; text left in it by a passing check is ignored. A
        // check that passes where a refusal was expected compares an empty text with the wanted
        // one and fails here too.
        EXPECT_EQ(ok ? QString() : prompt, want) << k.what;
    }
}

// The lambda copies the pointer and not the characters, so code must outlive the Check. String
// literals do; a temporary buffer would not. The same holds for the other builders.
Check data(int kind, const char* code)
{
    return [=](DataAuth& a, DbConnection& c, QString& p) { return CheckDataAuth(a, c, kind, QString::fromLatin1(code), p); };
}
// The extra condition is handed on as written and brings its own leading "and", as in " and bbank
// = 0 ".
Check range(int kind, const char* from, const char* to, const char* extra = "")
{
    return [=](DataAuth& a, DbConnection& c, QString& p) {
        return CheckRangeAuth(a, c, kind, QString::fromLatin1(from), QString::fromLatin1(to), p, QString::fromLatin1(extra));
    };
}
// For 1001 to 1002, mode Grade with 2 to 2 meets 100202 and refuses, while 1 to 1 sees only the
// granted 1001 and 1002 and passes. Mode EndGrade with 1 to 1 still refuses 100202, so the grade
// bounds do not limit it.
Check grade(const char* mode, const char* from, const char* to, int g1, int g2)
{
    return [=](DataAuth& a, DbConnection& c, QString& p) {
        return CheckAccGradeAuth(a, c, QString::fromLatin1(mode), p, QString::fromLatin1(from), QString::fromLatin1(to), g1, g2);
    };
}

} // namespace

TEST(DataRightsChecks, NeedAuthCheckWantsTheOptionOnAndNoSupervisor)
{
    EXPECT_TRUE(NeedAuthCheck(1, 0));
    // The option counts as on for -1 as well as for 1, so a comparison with 1 alone would fail
    // here.
    EXPECT_TRUE(NeedAuthCheck(-1, 0));
    EXPECT_FALSE(NeedAuthCheck(1, 1));
    EXPECT_FALSE(NeedAuthCheck(-1, 1));
    EXPECT_FALSE(NeedAuthCheck(0, 0));
    EXPECT_FALSE(NeedAuthCheck(0, 1));
}

// Accounts, departments and persons: one code and its sub-codes, a range, a grade range.
TEST(DataRightsChecks, AccountsDepartmentsAndPersonsNameTheFirstRefused)
{
    RightsSet e;
    // Reversed bounds differ by kind. Departments 03 to 01 are exchanged and 财务部 is found between
    // them, whereas accounts 1002 to 1001 are used as given, match nothing and pass. The upper
    // bound takes in its sub-codes: 1002 reaches 100202, but 100201 ends before it.
    expectCases(e, QStringLiteral("u2"), {
        {"account and its sub-accounts", data(AuthAccount, "1002"), "此操作员无科目编码100202的权限"},
        {"one granted account", data(AuthAccount, "100201"), ""},
        {"every account, in code order", data(AuthAccount, ""), "此操作员无科目编码100202的权限"},
        {"department and its subordinates", data(AuthDepartment, "03"), "此操作员无部门：销售一组的权限"},
        {"granted department", data(AuthDepartment, "01"), ""},
        {"every department", data(AuthDepartment, ""), "此操作员无部门：财务部的权限"},
        {"one person", data(AuthPerson, "002"), "此操作员无业务员李娜的权限"},
        {"granted person", data(AuthPerson, "001"), ""},
        {"every person", data(AuthPerson, ""), "此操作员无业务员李娜的权限"},
        {"an unused kind", data(7, "1001"), ""},

        {"account range with the to code's sub-accounts", range(AuthAccount, "1001", "1002"), "此操作员无科目编码100202的权限"},
        {"account range ending on a granted sub-account", range(AuthAccount, "1001", "100201"), ""},
        {"the caller's condition leaves the bank accounts out", range(AuthAccount, "1001", "1002", " and bbank = 0 "), ""},
        {"account bounds used as given", range(AuthAccount, "1002", "1001"), ""},
        {"account from only", range(AuthAccount, "1002", ""), "此操作员无科目编码100202的权限"},
        {"account to only keeps its sub-codes", range(AuthAccount, "", "1002"), "此操作员无科目编码100202的权限"},
        {"department bounds exchanged", range(AuthDepartment, "03", "01"), "此操作员无部门：财务部的权限"},
        {"department to only", range(AuthDepartment, "", "01"), ""},
        {"department range keeps the to code's subordinates", range(AuthDepartment, "03", "03"), "此操作员无部门：销售一组的权限"},

        {"first-grade accounts of a range", grade("Grade", "1001", "1012", 1, 1), "此操作员无科目编码1012的权限"},
        {"second-grade accounts", grade("Grade", "1001", "1002", 2, 2), "此操作员无科目编码100202的权限"},
        {"last-grade accounts", grade("EndGrade", "1001", "1002", 1, 1), "此操作员无科目编码100202的权限"},
        {"last-grade accounts, granted", grade("EndGrade", "1001", "100201", 0, 0), ""},
        {"grade bounds leave the refused account out", grade("Grade", "1001", "1002", 1, 1), ""},
        {"an unknown mode", grade("Other", "", "", 1, 9), ""},
    });
}

// Project items of a class and of its categories; the inventory class always passes.
TEST(DataRightsChecks, ProjectItemsNameTheFirstRefusedItem)
{
    RightsSet e;
    const ItemClassRec cls = projects();
    // The mode decides which argument counts: 0 takes the whole class, 1 the single code, 2 the
    // condition with params bound to its question marks. Category 2 passes, and category 1 holds
    // the refused item 002.
    auto item = [&](int mode, const char* code, const char* cond = "", QVariantList params = {}) -> Check {
        return [=](DataAuth& a, DbConnection& c, QString& p) {
            return CheckItemAuth(a, c, mode, cls, p, QString::fromLatin1(code), QString::fromLatin1(cond), params);
        };
    };
    // With both grades 0 the name selects the category. With grades 1 to 1 the name no longer
    // narrows the check: 技改 passes by itself, but the grade range reports 仓库扩建 from 基建.
    auto category = [&](const char* name, int g1 = 0, int g2 = 0) -> Check {
        return [=](DataAuth& a, DbConnection& c, QString& p) { return CheckItemClassAuth(a, c, cls, QString::fromUtf8(name), p, g1, g2); };
    };
    expectCases(e, QStringLiteral("u2"), {
        {"every item of the class", item(0, ""), "此操作员无项目：仓库扩建的权限"},
        {"one granted item", item(1, "001"), ""},
        {"one refused item", item(1, "002"), "此操作员无项目：仓库扩建的权限"},
        {"items of a condition, granted", item(2, "", "fitemss01.citemccode = ?", {QStringLiteral("2")}), ""},
        {"items of a condition, one refused", item(2, "", "fitemss01.citemccode = ?", {QStringLiteral("1")}), "此操作员无项目：仓库扩建的权限"},
        {"a category granted", category("技改"), ""},
        {"a category with a refused item", category("基建"), "此操作员无项目：仓库扩建的权限"},
        {"no category name", category(""), ""},
        {"categories of a grade range", category("技改", 1, 1), "此操作员无项目：仓库扩建的权限"},
        {"inventory class", [](DataAuth& a, DbConnection& c, QString& p) { return CheckItemAuth(a, c, 0, projects("ch"), p); }, ""},
        {"inventory class categories",
         [](DataAuth& a, DbConnection& c, QString& p) { return CheckItemClassAuth(a, c, projects("ch"), QStringLiteral("基建"), p); }, ""},
    });
    // An item without a name is named by an empty text.
    e.c->Execute(QStringLiteral("UPDATE fitemss01 SET citemname = NULL WHERE citemcode = '002'"));
    // Has to follow the cases above, since the UPDATE stays in the database and they expect the
    // item's name in the refusal.
    expectCases(e, QStringLiteral("u2"), {{"an item without a name", item(1, "002"), "此操作员无项目：的权限"}});
}

// Customers and vendors by class prefix, by class range and by code range.
TEST(DataRightsChecks, CustomersAndVendorsByClassNameTheFirstRefused)
{
    RightsSet e;
    auto byPrefix = [](const char* table, const char* prefix) -> Check {
        return [=](DataAuth& a, DbConnection& c, QString& p) { return CheckDwClassAuth(a, c, QString::fromLatin1(table), QString::fromLatin1(prefix), p); };
    };
    // An empty bound leaves that side open. Customers from class 02 on pass because 南方贸易 belongs
    // to class 01, and the range up to 01 meets it.
    auto byClass = [](const char* table, const char* from, const char* to) -> Check {
        return [=](DataAuth& a, DbConnection& c, QString& p) {
            return LoadDwByClass(a, c, QString::fromLatin1(table), QString::fromLatin1(from), QString::fromLatin1(to), p);
        };
    };
    // Bounds 003 to 002 are exchanged to 002 to 003, which reaches the refused 003. Taken as given
    // they would match no customer and the case would pass.
    auto byCode = [](const char* table, const char* from, const char* to) -> Check {
        return [=](DataAuth& a, DbConnection& c, QString& p) {
            return CheckDwRangeAuth(a, c, QString::fromLatin1(table), QString::fromLatin1(from), QString::fromLatin1(to), p);
        };
    };
    expectCases(e, QStringLiteral("u2"), {
        {"customers of a class", byPrefix("customer", "01"), "此操作员无客户：南方贸易的权限"},
        {"customers of a granted class", byPrefix("customer", "02"), ""},
        {"every customer", byPrefix("customer", ""), "此操作员无客户：南方贸易的权限"},
        {"vendors of a class", byPrefix("vendor", "01"), "此操作员无供应商：天津钢铁的权限"},
        {"customers from a class on", byClass("customer", "02", ""), ""},
        {"customers up to a class", byClass("customer", "", "01"), "此操作员无客户：南方贸易的权限"},
        {"vendors of one class", byClass("vendor", "02", "02"), "此操作员无供应商：顺达物流的权限"},
        {"customer code bounds exchanged", byCode("customer", "003", "002"), "此操作员无客户：南方贸易的权限"},
        {"customer codes granted", byCode("customer", "001", "002"), ""},
    });
    // No customers at all: every customer is readable.
    e.c->Execute(QStringLiteral("DELETE FROM customer"));
    auto a = e.auth(QStringLiteral("u2"));
    QString prompt;
    EXPECT_TRUE(CheckDwAuth(*a, *e.c, QStringLiteral("customer"), QString(), prompt, QString()));
}

// An operator holding no right: the range checks say he holds none at all, the others refuse
// the first row; archives out of rights control and the supervisor pass.
TEST(DataRightsChecks, NoRightAtAllAndNoControl)
{
    // RightsSet grants u3 and demo nothing, so the refusals for u3 come from missing grants and
    // the passes for demo from being supervisor.
    RightsSet e;
    expectCases(e, QStringLiteral("u3"), {
        {"account range", range(AuthAccount, "1001", "1002"), "此操作员无任何科目权限！"},
        {"department range", range(AuthDepartment, "", ""), "此操作员无任何部门权限！"},
        {"one account", data(AuthAccount, "1001"), "此操作员无科目编码1001的权限"},
        {"grades", grade("Grade", "1001", "1001", 1, 1), "此操作员无科目编码1001的权限"},
        {"project items", [](DataAuth& a, DbConnection& c, QString& p) { return CheckItemAuth(a, c, 0, projects(), p); },
         "此操作员无项目：办公楼工程的权限"},
    });
    expectCases(e, QStringLiteral("demo"), {
        {"supervisor: accounts", data(AuthAccount, ""), ""},
        {"supervisor: department range", range(AuthDepartment, "", ""), ""},
        {"supervisor: items", [](DataAuth& a, DbConnection& c, QString& p) { return CheckItemAuth(a, c, 0, projects(), p); }, ""},
    });
    {
        auto a = e.auth(QStringLiteral("u3"));
        for (int kind = 0; kind <= 5; ++kind) EXPECT_TRUE(OpenDataAuth(*a, kind)) << kind;
        // Kinds end at 5; one beyond them is not open to checking even while the archives are
        // controlled.
        EXPECT_FALSE(OpenDataAuth(*a, 6));
        QString prompt;
        // u2 gets past 办公室 and is stopped at 财务部; without grants the first department already
        // refuses.
        EXPECT_FALSE(CheckAllDeptAuth(*a, *e.c, prompt));
        EXPECT_EQ(prompt, QStringLiteral("此操作员无部门：办公室的权限"));
    }
    // Without a WHERE this ends control for every archive, so the refusals for u3 have to be
    // tested before it.
    e.c->Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = 0"));
    {
        // A new object is initialised after the UPDATE, so the test does not depend on an earlier
        // one noticing the change.
        auto a = e.auth(QStringLiteral("u3"));
        for (int kind = 0; kind <= 5; ++kind) EXPECT_FALSE(OpenDataAuth(*a, kind)) << kind;
    }
    expectCases(e, QStringLiteral("u3"), {
        {"uncontrolled account range", range(AuthAccount, "1001", "1002"), ""},
        {"uncontrolled departments", data(AuthDepartment, ""), ""},
        {"uncontrolled persons", data(AuthPerson, ""), ""},
    });
}
