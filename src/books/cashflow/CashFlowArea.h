#pragma once
// Registration of the summaries: the digest summary (GL0212), and of the cash-flow books: the voucher query and correction (GL0214), the detail
// (GL1301) and summary (GL1302) statements with their condition dialogs.
#include <QString>
#include <functional>

namespace gl::books::cashflow {

using LauncherSetter = std::function<void(const QString& functionId, std::function<void(const QString&)> fn)>;
void RegisterCashFlowArea(const LauncherSetter& setLauncher);

} // namespace gl::books::cashflow
