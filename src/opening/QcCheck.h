#pragma once
// The opening check: the openings of the general ledger against their own grades and
// against the auxiliary ledgers, and the auxiliary openings of current accounts against
// their open items. Every difference becomes a row of gl_merror.
#include <QString>
#include <functional>

namespace gl {
class SysObject;
}

namespace gl::opening {

// Progress of a run; every member may be empty.
struct QcDzHooks {
    std::function<void(int step)> stepStarted;        // the step's label turns red
    std::function<void(int step, bool ok)> stepDone;  // "Y" or "X", the label black again
    std::function<void(const QString&)> label1;       // what is being checked
    std::function<void(const QString&)> label2;       // the account at hand
    std::function<void()> yield;                      // lets the window serve its stop button
};

// Stop request of a running check (set by the stop button, cleared when a check starts).
bool& gbDzStop();

// Runs the whole opening check in the order of its six steps; true when nothing differed.
// Customer steps run only when cusDisplay, supplier steps only when venDisplay.
bool QcDz(SysObject& sys, const QcDzHooks& hooks = {});

// The single checks, each returning the number of rows it added to gl_merror. startFlag:
// the set was started in a later month of the login year (period 1's closing columns hold
// the opening, else its opening columns).
int CheckGrades(SysObject& sys, bool startFlag, const QcDzHooks& hooks = {});
int CheckSumAss(SysObject& sys, const QString& kind, bool startFlag, const QcDzHooks& hooks = {});
int CheckAssVouch(SysObject& sys, const QString& kind, bool startFlag, const QcDzHooks& hooks = {});

// Texts of gl_merror.cchecktype for the rows of CheckAssVouch ("客户往来总账--明细账", ...).
QString AssVouchCheckType(const QString& kind);

} // namespace gl::opening
