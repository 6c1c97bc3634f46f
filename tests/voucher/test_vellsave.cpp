// A saved or voided voucher goes to the group's other ERP product when the option asks for it.
#include "VoucherFixture.h"

#include "voucher/VellExchange.h"

#include <QRegularExpression>

using namespace gl;
using namespace gl::test;

namespace {
// Stands in for the other product and accepts whatever it is sent. The counter belongs to the test
// and is reached by pointer, because the factory hands out a new partner each time it is called.
struct TakingPartner : pz::VellPartner {
    int* calls;
    explicit TakingPartner(int* c) : calls(c) {}
    QString SendToVell(LoginObject*& login, const QString& request) override
    {
        ++*calls;
        EXPECT_NE(login, nullptr);
        // The first value="..." in the request goes back at the end of bdocid, so the reply refers
        // to the voucher that was sent.
        const QString clue = QRegularExpression(QStringLiteral("value=\"([^\"]*)\"")).match(request).captured(1);
        // Type sign filled to 8, number in 5, set and year ahead of the clue number.
        return QStringLiteral("<kvinterface><sendresult><bdocid>#######记000010012026%1</bdocid><resultcode>1</resultcode>"
                              "<resultdescription/></sendresult></kvinterface>")
            .arg(clue);
    }
};
} // namespace

TEST_F(VoucherTest, SavedAndVoidedVouchersGoToThePartnerOnlyWhenTheOptionAsks)
{
    int calls = 0;
    pz::setVellPartnerFactory([&] { return std::unique_ptr<pz::VellPartner>(new TakingPartner(&calls)); });
    const auto setOption = [&](const char* value) {
        conn->Execute(QStringLiteral("UPDATE AccInformation SET cValue = ? WHERE cSysID = 'AA' AND cName = 'nVellInterface'"),
                      {QString::fromLatin1(value)});
    };
    // An UPDATE that matches no row changes nothing and reports no error, so the option row must
    // exist before setOption can be relied on.
    ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM AccInformation WHERE cSysID = 'AA' AND cName = 'nVellInterface'")), 1);

    setOption("0");
    {
        auto scope = openCall();
        newVoucher(QDate(2026, 3, 10), {line(1, "1001", "10.00", "0"), line(2, "4001", "0", "10.00")});
        ASSERT_TRUE(pz::SaveIfValid());
    }
    // With the option at 0 the save succeeds, but no partner is called and no row gets a receive
    // date.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE dReceive IS NOT NULL")), 0);

    setOption("1");
    {
        auto scope = openCall();
        newVoucher(QDate(2026, 3, 11), {line(1, "1001", "20.00", "0"), line(2, "4001", "0", "20.00")});
        ASSERT_TRUE(pz::SaveIfValid()) << messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(calls, 1);
        // The count is 2 because the voucher has two lines and each row carries the date.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ino_id = 2 AND dReceive = ?"), {QDate::currentDate()}), 2);
        // Voiding clears the date and hands the voucher over again.
        ASSERT_TRUE(pz::VoidVoucher(true));
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ino_id = 2 AND dReceive IS NOT NULL")), 2);
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
    // The factory holds a reference to the local calls, so it is removed before the test returns.
    pz::setVellPartnerFactory({});
}
