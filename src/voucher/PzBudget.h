#pragma once
// Budget (plan) controls of a voucher line: account, department and project plans.
#include "PzTypes.h"

#include "platform/db/Money.h"

namespace gl {
class DbRecordset;
}

namespace gl::pz {

struct KmInfo;

// Budget to date (months 1..period: plan plus addition) and the alarm amount of a plan row.
struct PlanToDate {
    Money budget;
    Money alarm;
};
void SumPlanToPeriod(int period, PlanToDate& plan, const DbRecordset& row);

// "超出预算允许保存" as stored now; false when missing or unreadable.
bool GetYSOutOption();

// True: the line passes; false: the operator refused or was refused. Database errors are
// thrown to the caller.
bool CheckCodePlan(const PzLine& l, const KmInfo& km);
bool CheckDeptPlan(const PzLine& l, const KmInfo& km);   // fine control
bool CheckWidePlan(const PzLine& l, const KmInfo& km);   // coarse control

} // namespace gl::pz
