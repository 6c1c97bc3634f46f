// The item lists of the customer and supplier books and the rights checks of a chosen item,
// without a window.
#include "CurrentFixture.h"
#include "books/current/WlLists.h"

#include <algorithm>

using namespace gl::books::current;

namespace gl::test {

using WlLists = CurrentEnv;

// Every book kind's list: "全部" first where the view keeps it, the archive's rows in code
// order whatever order they were written in (and whatever the database's collation), a name
// of the lines once.
TEST_F(WlLists, ItemListsOfEveryViewInCodeOrder)
{
    // Classes and districts written out of code order, one with a code that sorts between.
    c->Execute(QStringLiteral("INSERT INTO customerclass (cCCCode, cCCName, iCCGrade, bCCEnd) VALUES ('X10', '十号', 2, 1)"));
    c->Execute(QStringLiteral("INSERT INTO customerclass (cCCCode, cCCName, iCCGrade, bCCEnd) VALUES ('X0', '零号', 1, 1)"));
    c->Execute(QStringLiteral("INSERT INTO districtclass (cDCCode, cDCName, iDCGrade, bDCEnd) VALUES ('Z05', '华中', 2, 1)"));
    auto inOrder = [](QStringList entries, const QStringList& mine) {
        QStringList found;
        for (const QString& e : entries)
            if (mine.contains(e)) found << e;
        return found;
    };
    auto codeOrder = [](const QStringList& entries) {
        QStringList codes;
        for (const QString& e : entries) codes << e.section(QLatin1Char(' '), 0, 0);
        return std::is_sorted(codes.begin(), codes.end(), wlCodeLess);
    };
    const QStringList classes = wlItemComboEntries(*sys, WlRole::UnitClass, WlSide::Customer);
    EXPECT_EQ(inOrder(classes, {QStringLiteral("X0  零号"), QStringLiteral("X1  重点客户"), QStringLiteral("X10  十号"), QStringLiteral("X2  一般客户")}),
              (QStringList{QStringLiteral("X0  零号"), QStringLiteral("X1  重点客户"), QStringLiteral("X10  十号"), QStringLiteral("X2  一般客户")}));
    EXPECT_TRUE(codeOrder(classes)) << classes.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(classes.size(), c->scalar(QStringLiteral("SELECT count(*) FROM customerclass")).toInt());
    EXPECT_EQ(wlItemComboEntries(*sys, WlRole::UnitClass, WlSide::Supplier).size(), c->scalar(QStringLiteral("SELECT count(*) FROM vendorclass")).toInt());
    const QStringList districts = wlItemComboEntries(*sys, WlRole::District, WlSide::Customer);
    EXPECT_EQ(inOrder(districts, {QStringLiteral("Z05  华中"), QStringLiteral("Z1  华东"), QStringLiteral("Z2  华北")}),
              (QStringList{QStringLiteral("Z05  华中"), QStringLiteral("Z1  华东"), QStringLiteral("Z2  华北")}));
    // The names of the voucher lines, each once, in code order.
    EXPECT_EQ(wlItemComboEntries(*sys, WlRole::Salesperson, WlSide::Customer),
              (QStringList{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")}));

    const int customers = c->scalar(QStringLiteral("SELECT count(*) FROM customer")).toInt();
    struct Case {
        int kind;
        int size;         // entries, "全部" included
        const char* first;
        const char* unitFrom;
        const char* unitTo;
    };
    const int classCount = 1 + int(classes.size());
    for (const Case& k : {Case{2, 2, "C9901  甲公司", "C9901", "C9902"}, Case{22, 2, "C9901  甲公司", "C9901", "C9902"},
                          Case{22, 1, "C9902  乙公司", "C9902", ""}, Case{23, customers, nullptr, "", ""}, Case{29, customers, nullptr, "", ""},
                          Case{27, classCount, "全部", "", ""}, Case{7, classCount, "全部", "", ""}, Case{26, 4, "全部", "", ""},
                          Case{28, 1 + int(districts.size()), "全部", "", ""}, Case{21, 0, nullptr, "", ""}, Case{24, 0, nullptr, "", ""},
                          Case{25, 0, nullptr, "", ""}, Case{32, 1, "V9901  丙公司", "V9901", "V9901"}}) {
        SCOPED_TRACE(k.kind);
        WlCond wc;
        wc.kind = k.kind;
        wc.unitFrom = QString::fromUtf8(k.unitFrom);
        wc.unitTo = QString::fromUtf8(k.unitTo);
        const QStringList list = wlConditionUnits(*sys, wc);
        EXPECT_EQ(list.size(), k.size) << list.join(QLatin1Char(',')).toStdString();
        if (k.first) { EXPECT_EQ(list.value(0), QString::fromUtf8(k.first)); }
        if (wlItemComboRole(k.kind) == WlRole::Unit) {
            EXPECT_FALSE(list.contains(QStringLiteral("全部")));
            EXPECT_TRUE(codeOrder(list));
        }
    }
    // What an entry stands for: the salesperson's whole name, else the first word.
    EXPECT_EQ(wlItemComboCode(26, QStringLiteral("张三")), QStringLiteral("张三"));
    EXPECT_EQ(wlItemComboCode(27, QStringLiteral("X1  重点客户")), QStringLiteral("X1"));
    EXPECT_EQ(wlItemComboCode(28, QStringLiteral("全部")), QString());
}

// The archives the books name their codes from, read by the one reader: accounts and
// departments in code order, one unit alone, codes and names trimmed, a blank code left out.
TEST_F(WlLists, ArchiveCodesOfTheBooksNames)
{
    c->Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName, cCusAbbName, iID) VALUES ('C9900 ', '零公司', ' 零公司 ', 90)"));
    c->Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName, cCusAbbName, iID) VALUES (' ', '空', '空', 91)"));
    auto codes = [](const QList<std::pair<QString, QString>>& rows) {
        QStringList out;
        for (const auto& [code, name] : rows) out << code;
        return out;
    };
    for (WlRole role : {WlRole::Account, WlRole::Dept, WlRole::Unit}) {
        const QStringList list = codes(wlArchiveCodes(*sys, role, WlSide::Customer));
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), wlCodeLess)) << list.join(QLatin1Char(',')).toStdString();
        EXPECT_FALSE(list.contains(QString()));
    }
    EXPECT_TRUE(codes(wlArchiveCodes(*sys, WlRole::Account, WlSide::Customer)).contains(QStringLiteral("8820")));
    EXPECT_TRUE(codes(wlArchiveCodes(*sys, WlRole::Dept, WlSide::Customer)).contains(QStringLiteral("Q1")));
    const auto units = wlArchiveCodes(*sys, WlRole::Unit, WlSide::Customer);
    EXPECT_TRUE(units.contains(std::pair{QStringLiteral("C9900"), QStringLiteral("零公司")}));
    EXPECT_EQ(units.size(), c->scalar(QStringLiteral("SELECT count(*) FROM customer")).toInt() - 1);
    EXPECT_EQ(wlArchiveCodes(*sys, WlRole::Unit, WlSide::Customer, {}, {}, QStringLiteral("C9902")),
              (QList<std::pair<QString, QString>>{{QStringLiteral("C9902"), QStringLiteral("乙公司")}}));
    EXPECT_TRUE(wlArchiveCodes(*sys, WlRole::Salesperson, WlSide::Customer).isEmpty());
}

// The checks of a chosen item: a unit by name, a class through every unit of it, salespersons
// by name, accounts while rights by account apply; an administrator passes.
TEST_F(WlLists, RightsOfAChosenItem)
{
    salespersonsAsPersons();
    c->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'True' WHERE cSysID = 'GL' AND cName = 'bQryCtlSubj'"));
    c->Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = 1 WHERE cBusObId = 'code'"));
    c->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId) VALUES ('code', 0, 'u9', '8820', 'R')"));
    c->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'True' WHERE cSysID = 'GL' AND cName = 'bPZFZCtlFZ'"));
    for (auto [archive, code] : {std::pair{"customer", "C9901"}, std::pair{"person", "P1"}}) {
        c->Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = 1 WHERE cBusObId = ?"), {QString::fromLatin1(archive)});
        c->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId) VALUES (?, 0, 'u9', ?, 'R')"),
                   {QString::fromLatin1(archive), QString::fromLatin1(code)});
    }
    sys = std::make_shared<SysObject>();
    sys->Init(c, {}, QStringLiteral("001"), 2026, QStringLiteral("u9"), QDate(2026, 3, 1));
    ASSERT_TRUE(sys->AccInfo().QryByKm && sys->AccInfo().AssRight);

    QString prompt;
    EXPECT_TRUE(wlUnitReadable(*sys, false, WlSide::Customer, QStringLiteral("C9901"), QStringLiteral("甲公司"), prompt));
    EXPECT_FALSE(wlUnitReadable(*sys, false, WlSide::Customer, QStringLiteral("C9902"), QStringLiteral("乙公司"), prompt));
    EXPECT_EQ(prompt, QStringLiteral("此操作员无客户：乙公司的权限"));
    EXPECT_TRUE(wlUnitReadable(*sys, true, WlSide::Customer, QStringLiteral("C9902"), QStringLiteral("乙公司"), prompt));

    EXPECT_TRUE(wlClassReadable(*sys, false, WlSide::Customer, QStringLiteral("X1"), prompt));
    prompt.clear();
    EXPECT_FALSE(wlClassReadable(*sys, false, WlSide::Customer, QStringLiteral("X2"), prompt));
    EXPECT_EQ(prompt, QStringLiteral("此操作员无客户：乙公司的权限"));
    // Every class: the first unit refused in code order.
    EXPECT_FALSE(wlClassReadable(*sys, false, WlSide::Customer, QString(), prompt));

    EXPECT_TRUE(wlSalespersonReadable(*sys, false, {QStringLiteral("张三")}, prompt));
    // A name without a person record is not under person rights.
    EXPECT_TRUE(wlSalespersonReadable(*sys, false, {QStringLiteral("王五")}, prompt));
    EXPECT_FALSE(wlSalespersonReadable(*sys, false, {QStringLiteral("张三"), QStringLiteral("李四")}, prompt));
    EXPECT_EQ(prompt, QStringLiteral("此操作员无业务员李四的权限"));
    EXPECT_TRUE(wlSalespersonReadable(*sys, true, {QStringLiteral("李四")}, prompt));

    EXPECT_TRUE(wlAccountsReadable(*sys, false, {QStringLiteral("8820")}, prompt));
    EXPECT_FALSE(wlAccountsReadable(*sys, false, {QStringLiteral("8820"), QStringLiteral("8821")}, prompt));
    EXPECT_EQ(prompt, QStringLiteral("此操作员无科目编码8821的权限"));
    EXPECT_TRUE(wlAccountsReadable(*sys, true, {QStringLiteral("8821")}, prompt));
}

} // namespace gl::test
