#include "books/detail/mxfind.h"

#include "books/detail/mxz.h"

namespace gl::books::detail {

mxfind::mxfind(std::shared_ptr<SysObject> sys, mxz* parent)
    : LineFilterDialog(std::move(sys), {QStringLiteral("mxfind"), QStringLiteral("明细账过滤条件"), 30, 15, {QStringLiteral("采购管理系统")}},
                       parent)
{
    onFilter = [parent](const LineFilterCond& c) { parent->applyFilter(c); };
    onUndo = [parent] { parent->undoFilter(); };
}

} // namespace gl::books::detail
