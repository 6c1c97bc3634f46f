// Detail rights by account and maker: what the supervisor grants decides which accounts'
// books and voucher lines an operator sees, which accounts he may make vouchers on and whose
// vouchers he may audit.
#include "SettingsFixture.h"

#include "books/ledger/ZzEngine.h"
#include "platform/schema/Operators.h"
#include "platform/session/DataAuth.h"
#include "settings/DetailRights.h"

using namespace gl;
using namespace gl::test;
using namespace gl::settings;

namespace {

// The fixture leaves three voucher lines, one each on 1001, 100201 and 6602, so a count of visible
// lines tells which accounts passed: 3 means no restriction, and 1 under a grant on 1002 can only
// be the 100201 line.
struct RightsEnv : SettingsSession {
    RightsEnv()
    {
        // The operator is known by two keys: u2 opens the rights check, while grants are written
        // under the name 张三. Both must belong to this one row, or a grant would not reach the
        // operator being tested.
        schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("张三"), false},
                            QStringLiteral("pw-u2"));
        clearVouchers();
        line(1, 1, QStringLiteral("1001"), 100, 0);
        line(1, 1, QStringLiteral("100201"), 0, 100);
        line(1, 2, QStringLiteral("6602"), 50, 0);
        // CheckAccGradeAuth looks at the account rights only while this option is on; without it
        // the refusals expected of bookAllowed would not come.
        EXPECT_TRUE(sys->SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
    }

    DataAuth auth(const QString& user)
    {
        DataAuth a;
        a.Init(c, user, false);
        return a;
    }

    // Voucher lines the operator may see under the account read rights.
    int visibleLines(const QString& user)
    {
        DataAuth a = auth(user);
        // The rights are asked for by the item kind "code", while the condition is put on the
        // column ccode of the voucher lines.
        const AuthSubQuery q = a.AuthSql(QStringLiteral("code"), QString(), QStringLiteral("R"));
        const QString cond = q.inCondition(QStringLiteral("ccode"));
        // An empty condition means the operator is not restricted, so the WHERE has to go with it,
        // or the statement would end in a bare WHERE. An operator with no right must therefore get
        // a condition that matches nothing, not an empty one.
        return c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch") + (cond.isEmpty() ? QString() : QStringLiteral(" WHERE ") + cond),
                         q.params).toInt();
    }

    // Asks for the book over the account range from..to; on refusal prompt holds the message for
    // the operator.
    bool bookAllowed(const QString& user, const QString& from, const QString& to, QString& prompt)
    {
        books::ledger::ZzCond cond;
        cond.kmStart = from;
        cond.kmEnd = to;
        cond.gradeStart = 1;
        cond.gradeEnd = 0;
        return books::ledger::CheckAccGradeAuth(*sys, user, false, cond, prompt);
    }
};

} // namespace

// The steps build on one another: no grant, one grant, option off, grant revoked. Moving one
// changes the rights in force for those after it.
TEST(DetailRights, DetailLedgerRightsHideOtherAccountsBooksAndLines)
{
    RightsEnv e;
    QString prompt;
    // No detail right given to anyone yet: accounts are not under rights.
    EXPECT_EQ(e.visibleLines(QStringLiteral("u2")), 3);
    EXPECT_TRUE(e.bookAllowed(QStringLiteral("u2"), QStringLiteral("1001"), QStringLiteral("1001"), prompt));

    // 张三 gets the bank account: with its sub-accounts, nothing else.
    ASSERT_TRUE(GrantRight(*e.c, kindDetailLedger, QStringLiteral("1002"), QStringLiteral("张三")));
    // No line is booked on 1002 itself, so the one line seen is that of 100201 and proves that the
    // grant reaches the sub-accounts.
    EXPECT_EQ(e.visibleLines(QStringLiteral("u2")), 1);
    EXPECT_TRUE(e.bookAllowed(QStringLiteral("u2"), QStringLiteral("1002"), QStringLiteral("1002"), prompt)) << prompt.toStdString();
    EXPECT_FALSE(e.bookAllowed(QStringLiteral("u2"), QStringLiteral("1001"), QStringLiteral("1001"), prompt));
    // The message names the refused account. It is checked before the next call, which is handed
    // the same prompt.
    EXPECT_EQ(prompt, QStringLiteral("此操作员无科目编码1001的权限"));
    // Holding one end of the range is not enough: 1002 is granted, but 1001 also lies in the range
    // and refuses the whole book.
    EXPECT_FALSE(e.bookAllowed(QStringLiteral("u2"), QStringLiteral("1001"), QStringLiteral("1002"), prompt));
    DataAuth a = e.auth(QStringLiteral("u2"));
    EXPECT_TRUE(a.HasRight(QStringLiteral("code"), QStringLiteral("100201")));
    EXPECT_FALSE(a.HasRight(QStringLiteral("code"), QStringLiteral("1001")));
    EXPECT_FALSE(a.HasRight(QStringLiteral("code"), QStringLiteral("6602")));

    // The supervisor sees everything; the option off puts the books out of rights again.
    EXPECT_EQ(e.visibleLines(QStringLiteral("demo")), 3);
    ASSERT_TRUE(e.sys->SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("False")));
    // The grant on 1002 still stands here, so 1001 opens because of the option alone.
    EXPECT_TRUE(e.bookAllowed(QStringLiteral("u2"), QStringLiteral("1001"), QStringLiteral("1001"), prompt));

    // Revoked: no right of the kind is left, so accounts are free again.
    EXPECT_TRUE(RevokeRight(*e.c, kindDetailLedger, QStringLiteral("1002"), QStringLiteral("张三")));
    // Revoking deletes the row, and it is the absence of rows that lifts the restriction.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_mcodeauth")), 0);
    EXPECT_EQ(e.visibleLines(QStringLiteral("u2")), 3);
}

TEST(DetailRights, OperatorWithoutAnyRightSeesNoLineOnceRightsAreInForce)
{
    RightsEnv e;
    // The right goes to another operator, which is enough to put accounts under rights for 张三 too,
    // who holds none.
    ASSERT_TRUE(GrantRight(*e.c, kindDetailLedger, QStringLiteral("6602"), QStringLiteral("演示")));
    DataAuth a = e.auth(QStringLiteral("u2"));
    EXPECT_TRUE(a.AuthSql(QStringLiteral("code"), QString(), QStringLiteral("R")).none);
    // Zero, not 3: holding nothing while rights are in force differs from no rights being in
    // force.
    EXPECT_EQ(e.visibleLines(QStringLiteral("u2")), 0);
}

TEST(DetailRights, VoucherMakingAndAuditRights)
{
    RightsEnv e;
    // This one object is used before and after the grants below, so its answers must follow rights
    // given after Init.
    DataAuth a = e.auth(QStringLiteral("u2"));
    // Nothing granted: making and auditing are free.
    EXPECT_TRUE(a.HasRight(QStringLiteral("code"), QStringLiteral("1001"), QString(), QStringLiteral("W")));
    // For the kind "user" the item is the maker's name, not an account code.
    EXPECT_TRUE(a.HasRight(QStringLiteral("user"), QStringLiteral("演示"), QString(), QStringLiteral("V")));

    ASSERT_TRUE(GrantRight(*e.c, kindVoucherMaking, QStringLiteral("1001"), QStringLiteral("张三")));
    ASSERT_TRUE(GrantRight(*e.c, kindAudit, QStringLiteral("演示"), QStringLiteral("张三")));
    // Voucher making is by the account itself, not the accounts under it.
    EXPECT_TRUE(a.HasRight(QStringLiteral("code"), QStringLiteral("1001"), QString(), QStringLiteral("W")));
    ASSERT_TRUE(GrantRight(*e.c, kindVoucherMaking, QStringLiteral("1002"), QStringLiteral("张三")));
    // Under the ledger right a grant on 1002 covers 100201; under the making right it does not.
    EXPECT_FALSE(a.HasRight(QStringLiteral("code"), QStringLiteral("100201"), QString(), QStringLiteral("W")));
    EXPECT_FALSE(a.HasRight(QStringLiteral("code"), QStringLiteral("6602"), QString(), QStringLiteral("W")));
    // Making rights are no reading rights.
    EXPECT_TRUE(a.HasRight(QStringLiteral("code"), QStringLiteral("6602"), QString(), QStringLiteral("R")));
    EXPECT_TRUE(a.HasRight(QStringLiteral("user"), QStringLiteral("演示"), QString(), QStringLiteral("V")));
    // One audit grant puts makers under rights, so a maker not granted is refused.
    EXPECT_FALSE(a.HasRight(QStringLiteral("user"), QStringLiteral("李四"), QString(), QStringLiteral("V")));
    const AuthSubQuery w = a.AuthSql(QStringLiteral("code"), QString(), QStringLiteral("W"));
    // The two rows are 1001 and 1002; a condition that took in sub-accounts would also count
    // 100201.
    EXPECT_EQ(e.c->scalar(QStringLiteral("SELECT count(*) FROM code WHERE ") + w.inCondition(QStringLiteral("ccode")), w.params).toInt(), 2);
}

TEST(DetailRights, GrantsAreWrittenOnceAndItemsWithoutCodeGrantNothing)
{
    RightsEnv e;
    EXPECT_TRUE(GrantRight(*e.c, kindDetailLedger, QStringLiteral("1001"), QStringLiteral("张三")));
    EXPECT_FALSE(GrantRight(*e.c, kindDetailLedger, QStringLiteral("1001"), QStringLiteral("张三")));
    // The text has no code in front of the name, so the grant is refused and adds no row.
    EXPECT_FALSE(GrantRight(*e.c, kindDetailLedger, itemCode(QStringLiteral("库存现金")), QStringLiteral("张三")));
    EXPECT_EQ(itemCode(QStringLiteral("1001 库存现金")), QStringLiteral("1001"));
    // Three calls leave one row: the first wrote it, the repeat and the item without a code did
    // not.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_mcodeauth")), 1);
    EXPECT_EQ(GrantedRights(*e.c, kindDetailLedger, QStringLiteral("张三")), QStringList{QStringLiteral("1001")});
    // Revoking a right that is not held reports false.
    EXPECT_FALSE(RevokeRight(*e.c, kindDetailLedger, QStringLiteral("1002"), QStringLiteral("张三")));

    const QStringList ops = RightsOperators(*e.sys->SysConn(), QStringLiteral("001"), 2026);
    EXPECT_TRUE(ops.contains(QStringLiteral("张三")));
    // 演示 holds no detail right in this test, so the list does not depend on grants already made.
    EXPECT_TRUE(ops.contains(QStringLiteral("演示")));
    // Operators are listed for a set and a year; the same set in 2025 has none.
    EXPECT_TRUE(RightsOperators(*e.sys->SysConn(), QStringLiteral("001"), 2025).isEmpty());
}
