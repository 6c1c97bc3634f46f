#pragma once
// The personal books (个人往来): launchers of the balance tables, detail ledgers and their
// batch print, and of personal clearing, dunning and aging, which open those books when an
// area registers them as drill targets (GrClearingTarget ...) and say they are not provided
// otherwise.
#include <QString>
#include <functional>

namespace gl::books::personal {

using LauncherSetter = std::function<void(const QString& id, std::function<void(const QString&)> fn)>;
void RegisterPersonalArea(const LauncherSetter& setLauncher);

// Drill target of the personal balance table of an account (request: account, months,
// unposted), registered here.
inline QString GrAccountBalanceTarget() { return QStringLiteral("个人往来科目余额表"); }

// Drill-target names of the books the three launchers open.
inline QString GrClearingTarget() { return QStringLiteral("个人往来两清"); }
inline QString GrAgingTarget() { return QStringLiteral("个人往来账龄分析"); }

// The launcher of GL1004, GL1005 or GL1006: the task, "无明细账，…" without voucher lines,
// "没有个人往来科目，…" without personal accounts, then the book or "…尚未提供".
void OpenGrwlBook(const QString& functionId);
// The batch print GL1003.
void OpenGrPrint();

} // namespace gl::books::personal
