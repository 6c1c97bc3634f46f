/*
 * Checks data rights for an operator with restricted access. The test grants rights step by step
 * in aa_holdauth and watches both the filter from GetAuthSql and the answer of SaveIfValid. The
 * functions take the operator from pz::pzg().sys, so the open scope decides whose rights apply.
 */
#include "VoucherFixture.h"

#include "voucher/PzRights.h"

#include "platform/schema/Operators.h"

using namespace gl;
using namespace gl::test;

TEST_F(VoucherTest, DataRightFiltersAreBoundSubQueries)
{
    schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("王二"), false}, QString());
    // A second station logged in as u2, as the fixture's own operator is not restricted.
    Station clerk(db.settings(), QStringLiteral("u2"));
    clerk.sys->SetOption(QStringLiteral("GL"), QStringLiteral("bVouchCtlPZLB"), QStringLiteral("True"));
    clerk.sys->SetOption(QStringLiteral("GL"), QStringLiteral("bVouchCode"), QStringLiteral("True"));
    conn->Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = 1 WHERE cBusObId IN ('dsign', 'code')"));
    conn->Execute(QStringLiteral("INSERT INTO dsign (csign, isignseq, ctext) VALUES (?, 2, ?)"), {QStringLiteral("收"), QStringLiteral("收款凭证")});

    pz::PzCallScope scope(clerk.session, QStringLiteral("GL"), QStringLiteral("GL0201"));
    // The condition starts with " and ", so it needs the 1=1 in front. Its parameters must be
    // passed along with the text.
    auto typesSeen = [&](const QString& mode) {
        const pz::AuthCondition c = pz::GetAuthSql(QStringLiteral("csign"), QStringLiteral("dsign"), {}, {}, mode);
        return count(QStringLiteral("SELECT count(*) FROM dsign WHERE 1=1") + c.sql, c.params);
    };
    // No right at all: nothing to see.
    EXPECT_EQ(pz::GetAuthSql(QStringLiteral("csign"), QStringLiteral("dsign")).sql, QStringLiteral(" and 1=2 "));
    EXPECT_EQ(typesSeen(QStringLiteral("R")), 0);

    // A read right on one type keeps that type only.
    conn->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId) VALUES ('dsign', 0, 'u2', ?, 'R')"),
                  {QStringLiteral("记")});
    // Two types exist, 记 and 收, and the right names 记, so the count is 1. A read right does not
    // count for writing.
    EXPECT_EQ(typesSeen(QStringLiteral("R")), 1);
    EXPECT_EQ(typesSeen(QStringLiteral("W")), 0);

    // Only own vouchers unless others may be viewed.
    clerk.sys->SetOption(QStringLiteral("GL"), QStringLiteral("bViewOtherPZ"), QStringLiteral("False"));
    const pz::AuthCondition mine = pz::GetAuthSql(QStringLiteral("cbill"), QStringLiteral("viewotherpz"));
    EXPECT_EQ(mine.sql, QStringLiteral(" and cbill = ?"));
    EXPECT_EQ(mine.params, QVariantList{clerk.sys->CurUser().Name});

    // Entry of a voucher of a type without the write right is refused.
    scope.createWorkTables();
    pz::pzc().mode = pz::ModeEntry;
    newVoucher(QDate(2026, 3, 10), {line(1, "1001", "100", "0"), line(2, "4001", "0", "100")});
    // Grants both accounts, so the refusal below can come from the voucher type alone.
    conn->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId) VALUES ('code', 0, 'u2', '1001', 'RW'), "
                                 "('code', 0, 'u2', '4001', 'RW')"));
    EXPECT_FALSE(pz::SaveIfValid());
    EXPECT_EQ(lastMessage(), QStringLiteral("对该凭证类别无权限"));
    conn->Execute(QStringLiteral("UPDATE aa_holdauth SET cFuncId = 'RW' WHERE cBusObId = 'dsign'"));
    // The unchanged voucher passes once the type has the write right.
    EXPECT_TRUE(pz::SaveIfValid()) << lastMessage().toStdString();

    // The supervisor is never restricted.
    pz::pzg().sys = st->session;
    EXPECT_TRUE(pz::GetAuthSql(QStringLiteral("csign"), QStringLiteral("dsign")).sql.isEmpty());
    // Puts the clerk back before the scope ends, because the call was opened with that session.
    pz::pzg().sys = clerk.session;
}
