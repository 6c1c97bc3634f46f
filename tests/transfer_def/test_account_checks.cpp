// Which accounts may take part in a transfer: corresponding pairs compared sub-account by
// sub-account, profit-and-loss pairs, the three-way auxiliary combinations, the auxiliary
// kind names, and the user-defined columns of the generated-voucher table.
#include "DefFixture.h"

#include "periodend/transfer/def/TransferServices.h"

using namespace gl;
using namespace gl::test;
using namespace gl::transfer;

// The pairs go from tree shape to leaf properties: number of sub-accounts, depth of the leaves
// below the compared account, auxiliary kinds, project class, and last a combination that is
// refused whatever the other side keeps.
TEST(TransferAccountChecks, CorrespondingPairsCompareTheirSubAccountTrees)
{
    DefEnv e;
    e.account("8801", 1, false);
    e.account("880101", 2, true);
    e.account("880102", 2, true);
    e.account("8802", 1, false);
    e.account("880201", 2, true);
    // Grade 1 with a grade-2 leaf against grade 2 with a grade-3 leaf: the offset holds.
    e.account("8803", 1, false);
    e.account("880301", 2, true);
    e.account("8804", 1, false);
    e.account("880401", 2, false);
    e.account("88040101", 3, true);
    e.account("880402", 2, false);
    // This leaf lies two grades below 880402, while 880301 lies one below 8803. The offsets 2 and
    // 1 differ, which gives the refusal about grades rather than the one about structure.
    e.account("8804020101", 4, true);
    e.account("8805", 1, true, "d");
    e.account("8806", 1, true);
    e.account("8807", 1, true, "c");
    e.account("8808", 1, true, "", "01");
    e.account("8809", 1, true, "", "02");
    e.account("8810", 1, true, "dp", "01");

    const struct {
        const char* out;
        const char* in;
        // Goes into CusByAR before the check. It decides the pair 8807 and 8806: a customer
        // account against a plain one passes with the option off and is refused with it on.
        bool cusOption;
        const char* message; // "" = accepted
    } cases[] = {
        {"8801", "8802", false, "转出科目 [8801] ,转入科目 [8802] 的科目结构不同"},
        {"8803", "880401", false, ""},
        {"8803", "880402", false, "转出科目 [8803] ,转入科目 [880402] 的科目级次结构不同"},
        {"8805", "8806", false, "末级转出科目 [8805] ,转入科目 [8806] 的科目辅助账类不同"},
        {"8807", "8806", false, ""},
        {"8807", "8806", true, "末级转出科目 [8807] ,转入科目 [8806] 的科目辅助账类不同"},
        {"8808", "8809", false, "末级转出科目 [8808] ,转入科目 [8809] 的项目核算大类不同"},
        {"8810", "8806", false, "本版暂不支持这个科目辅助核算的转账定义！"},
    };
    for (const auto& c : cases) {
        // The whole message list is compared below, so a text left from the previous row would
        // fail this one.
        ui::clearShownMessages();
        e.sys->AccInfo().CusByAR = c.cusOption;
        const bool ok = CheckCorrespondAcc(*e.sys, QString::fromLatin1(c.out), QString::fromLatin1(c.in));
        const QString msg = QString::fromUtf8(c.message);
        EXPECT_EQ(ok, msg.isEmpty()) << c.out << " " << c.in;
        EXPECT_EQ(e.messages(), msg.isEmpty() ? QStringList() : QStringList{msg}) << c.out << " " << c.in;
    }
    ui::clearShownMessages();
    // Department, person and project together are refused for a single account too, with -1 and a
    // text naming the account; a department alone gives 0.
    EXPECT_EQ(CheckKmAssTrans(*e.sys, QStringLiteral("8810")), -1);
    EXPECT_EQ(e.messages(), QStringList{QStringLiteral("本版暂不支持科目:8810辅助核算的转账！")});
    EXPECT_EQ(CheckKmAssTrans(*e.sys, QStringLiteral("8805")), 0);
}

// Both accounts must be leaves before anything else counts. The auxiliary kind is then compared
// only when its name is passed in, and the project class last.
TEST(TransferAccountChecks, ProfitAndLossPairs)
{
    DefEnv e;
    e.account("8811", 1, true, "d");
    e.account("8812", 1, true);
    // 8813 and 8814 both keep customers and projects and differ only in the class, 01 against 02,
    // so the kind test passes and the class test refuses them.
    e.account("8813", 1, true, "c", "01");
    e.account("8814", 1, true, "c", "02");
    const struct {
        const char* pl;
        const char* profit;
        const char* kind;
        const char* message;
    } cases[] = {
        {"6602", "4103", "", "损益科目 [6602] 不是末级"},
        {"660201", "6602", "", "利润科目 [6602] 不是末级"},
        {"8811", "8812", "", ""},                       // no kind given: only the leaf tests
        {"8812", "8811", "部门核算", "损益科目 [8812] 与利润科目 [8811] 核算账类不对应"},
        {"8813", "8814", "客户项目", "损益科目 [8813] 与利润科目 [8814] 项目核算大类不对应"},
        {"660201", "660202", "部门核算", ""},
    };
    for (const auto& c : cases) {
        ui::clearShownMessages();
        const bool ok = CheckPLTransferAcc(*e.sys, QString::fromLatin1(c.pl), QString::fromLatin1(c.profit), QString::fromUtf8(c.kind));
        const QString msg = QString::fromUtf8(c.message);
        EXPECT_EQ(ok, msg.isEmpty()) << c.pl;
        EXPECT_EQ(e.messages(), msg.isEmpty() ? QStringList() : QStringList{msg}) << c.pl;
    }
}

// The name comes from the combination of marks, not from a single one: "c" alone gives 客户往来, "c"
// with class 01 gives 客户项目, and "c" with "d" gives 客户部门. An account without marks gives an empty
// name.
TEST(TransferAccountChecks, AuxiliaryKindNames)
{
    DefEnv e;
    const struct {
        const char* code;
        const char* flags;
        const char* cls;
        const char* name;
    } cases[] = {
        {"8820", "p", "", "个人往来"},   {"8821", "c", "01", "客户项目"}, {"8822", "s", "01", "供应商项目"},
        {"8823", "d", "01", "部门项目"}, {"8824", "cd", "", "客户部门"}, {"8825", "sd", "", "供应商部门"},
        {"8826", "c", "", "客户往来"},   {"8827", "s", "", "供应商往来"}, {"8828", "d", "", "部门核算"},
        {"8829", "", "01", "项目核算"},  {"8830", "", "", ""},
    };
    for (const auto& c : cases) {
        // Added after the session was initialised, so GetKmPro has to find accounts that were not
        // there at login.
        e.account(QString::fromLatin1(c.code), 1, true, QString::fromLatin1(c.flags), QString::fromLatin1(c.cls));
        KmPro km;
        ASSERT_TRUE(e.sys->GetKmPro(QString::fromLatin1(c.code), km));
        EXPECT_EQ(GetAssTypeName(km), QString::fromUtf8(c.name)) << c.code;
    }
}

TEST(TransferAccountChecks, UserDefinedColumnsOfGeneratedVouchers)
{
    DefEnv e;
    // The expected text is compared as a whole, so columns already defined in the demo set have to
    // go first.
    e.c->Execute(QStringLiteral("DELETE FROM userdef"));
    const QString sql = QStringLiteral("INSERT INTO userdef (cClass, cItem, cId, cType, ilength) VALUES ('单据头', ?, ?, ?, ?)");
    e.c->Execute(sql, {QStringLiteral("自定义项1"), QStringLiteral("cdefine1"), QStringLiteral("文本"), 20});
    e.c->Execute(sql, {QStringLiteral("自定义项3"), QStringLiteral("cdefine3"), QStringLiteral("日期"), 0});
    e.c->Execute(sql, {QStringLiteral("自定义项4"), QStringLiteral("cdefine4"), QStringLiteral("其他"), 0});
    // Each column brings its own leading comma. The text column takes its length 20 from ilength,
    // the date column ignores it, and cdefine4 is left out because its type 其他 maps to no column
    // type.
    EXPECT_EQ(GetUserDefColumns(*e.sys), QStringLiteral(",cDefine1 varchar(20),cDefine3 DATETIME"));
    e.c->Execute(sql, {QStringLiteral("自定义项5"), QStringLiteral("cdefine5"), QStringLiteral("整型"), 0});
    e.c->Execute(sql, {QStringLiteral("自定义项6"), QStringLiteral("cdefine6"), QStringLiteral("数字"), 0});
    // The second call sees the rows added since the first, so the definitions are not kept from
    // the earlier call.
    EXPECT_EQ(GetUserDefColumns(*e.sys), QStringLiteral(",cDefine1 varchar(20),cDefine3 DATETIME,cDefine5 int,cDefine6 Float"));
}
