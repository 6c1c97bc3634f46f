#pragma once
// The account summary: the launcher of its menu item.
#include <QString>
#include <functional>

namespace gl::books::kmhz {

using LauncherSetter = std::function<void(const QString& id, std::function<void(const QString&)> fn)>;
void RegisterKmhzArea(const LauncherSetter& setLauncher);
// The menu item 科目汇总: voucher types and accounts must exist; the task GL0207 (unless the
// summary is open) and the condition dialog.
void CallPzhz();

} // namespace gl::books::kmhz
