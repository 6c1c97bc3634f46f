#pragma once
// The demo account set with a few months of sample vouchers, all posted: the ledgers agree.
// Tests damage one figure by SQL and look at what the check finds.
#include "../posting/PostingFixture.h"
#include "periodend/DzEngine.h"
#include "platform/schema/SampleVouchers.h"

namespace gl::test {

class DzEnv : public PostingEnv {
public:
    explicit DzEnv(int months = 2, int vouchers = 400)
    {
        schema::SampleVoucherOptions o;
        o.count = vouchers;
        o.seed = 5;
        schema::writeSampleVouchers(*c, o);
        c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = ? WHERE iperiod BETWEEN 1 AND 12"), {QStringLiteral("审核人")});
        for (int p = 1; p <= months; ++p) {
            if (count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod = ?"), {p}) == 0) continue;
            EXPECT_TRUE(post(p)) << "posting month " << p;
        }
    }

    periodend::DzOptions options(bool cus = true, bool ven = true)
    {
        periodend::DzOptions o;
        o.cusDisplay = cus;
        o.venDisplay = ven;
        return o;
    }

    // Every step of every month 1..months; the rows found.
    std::vector<periodend::DzError> checkAll(int months, periodend::DzOptions o)
    {
        periodend::DzEngine e(c, std::move(o));
        e.setLastPeriod(months);
        e.clearErrors();
        for (int p = 1; p <= months; ++p)
            for (int s = 0; s < periodend::DzEngine::StepCount; ++s) e.runStep(periodend::DzEngine::Step(s), p);
        return e.errors();
    }
    std::vector<periodend::DzError> checkAll(int months) { return checkAll(months, options()); }
};

} // namespace gl::test
