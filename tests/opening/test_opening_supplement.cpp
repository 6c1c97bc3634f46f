// Supplementary entry: when it is offered and which accounts it lists.
#include "OpeningFixture.h"

#include "opening/QcSupplement.h"

#include <gtest/gtest.h>

using namespace gl;
using namespace gl::opening;
using namespace gl::test;

namespace {
// This only updates, so an option that has no row in AccInformation stays absent and no error is
// raised.
void setOption(DbConnection& c, const char* sys, const char* name, const char* value)
{
    c.Execute(QStringLiteral("update AccInformation set cvalue=? where csysid=? and cname=?"),
              {QString::fromLatin1(value), QString::fromLatin1(sys), QString::fromLatin1(name)});
}
} // namespace

TEST(OpeningSupplement, OfferedWhenCurrentAccountsAreKeptAndShownHere)
{
    OpeningSet set(1);
    DbConnection& c = *set.conn;
    setOption(c, "AA", "iCtlStlCust", "True");
    setOption(c, "AA", "iCtlStlProvid", "True");
    setOption(c, "GL", "bCusDisplay", "True");
    // Customers are shown here, but with both iCtlStl options on there is nothing to offer.
    EXPECT_FALSE(SupplementOffered(c));
    setOption(c, "AA", "iCtlStlProvid", "False");
    setOption(c, "GL", "bCusDisplay", "False");
    setOption(c, "GL", "bSupDisplay", "False");
    // The supplier option is now off, but neither side is displayed, so that alone is not enough.
    EXPECT_FALSE(SupplementOffered(c));
    setOption(c, "GL", "bSupDisplay", "TRUE");
    // The supplier side now meets both conditions by itself; the customer side still meets
    // neither. The upper-case TRUE is read like True.
    EXPECT_TRUE(SupplementOffered(c));
}

TEST(OpeningSupplement, ListsOpeningsNotMatchedByOpenItems)
{
    OpeningSet set(1);
    QcEngine e(set.context());
    // The accounts must be loaded before indexOf can find a row to enter an opening on.
    e.LoadCode();
    // 1122 customers (debit), 2202 suppliers (credit), 1121 customers without opening
    e.InsertUpdateSum(e.indexOf(QStringLiteral("1122")), {}, {}, yuan("1000"));
    e.InsertUpdateSum(e.indexOf(QStringLiteral("2202")), {}, {}, yuan("300"));
    DbConnection& c = *set.conn;
    // The two flags choose customer and supplier accounts independently. 1121 is missing because
    // it has no opening yet.
    EXPECT_EQ(SupplementAccounts(c, 1, true, true), (QStringList{QStringLiteral("1122"), QStringLiteral("2202")}));
    EXPECT_EQ(SupplementAccounts(c, 1, true, false), QStringList{QStringLiteral("1122")});
    EXPECT_EQ(SupplementAccounts(c, 1, false, true), QStringList{QStringLiteral("2202")});

    // Open items that add up to the opening take the account off the list; the supplier's
    // credit opening counts negative.
    const QString ins = QStringLiteral("insert into GL_accvouch (iperiod,ccode,ccus_id,csup_id,md,mc) values (0,?,?,?,?,?)");
    c.Execute(ins, {QStringLiteral("1122"), QStringLiteral("01"), QVariant(), yuan("600").toDb(), Money().toDb()});
    // Items of 600 against an opening of 1000 leave 400 unmatched, so a partial match keeps 1122
    // on the list.
    EXPECT_EQ(SupplementAccounts(c, 1, true, true), (QStringList{QStringLiteral("1122"), QStringLiteral("2202")}));
    c.Execute(ins, {QStringLiteral("1122"), QStringLiteral("02"), QVariant(), yuan("400").toDb(), Money().toDb()});
    c.Execute(ins, {QStringLiteral("2202"), QVariant(), QStringLiteral("01"), Money().toDb(), yuan("300").toDb()});
    // 1122 now has 600 + 400 = 1000. For 2202 the item's debit less credit is 0 - 300 = -300,
    // which equals the credit opening taken as -300.
    EXPECT_TRUE(SupplementAccounts(c, 1, true, true).isEmpty());

    // An auxiliary opening alone is enough to list the account.
    c.Execute(QStringLiteral("insert into GL_accass (ccode,ccus_id,iperiod,cbegind_c,mb) values ('1121','01',1,'借',?)"),
              {yuan("50").toDb()});
    // The account's own row is balanced at zero, so only the auxiliary 50, which has no open items
    // against it, can bring 1121 onto the list.
    c.Execute(QStringLiteral("insert into GL_accsum (ccode,iperiod,cbegind_c,mb) values ('1121',1,'平',0)"));
    EXPECT_EQ(SupplementAccounts(c, 1, true, false), QStringList{QStringLiteral("1121")});
}
