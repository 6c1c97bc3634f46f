#pragma once
// Registration of the department books: the launchers of the six books and the batch print
// (GL110101-GL110103, GL110201-GL110203, GL110301) and the drill targets by book name
// ("部门科目总账", "部门总账", "部门三栏总账", "部门科目明细账", "部门明细账", "部门三栏明细账").
#include <QString>
#include <functional>

namespace gl::books::dept {

using LauncherSetter = std::function<void(const QString& functionId, std::function<void(const QString&)> fn)>;
void RegisterDeptArea(const LauncherSetter& setLauncher);

} // namespace gl::books::dept
