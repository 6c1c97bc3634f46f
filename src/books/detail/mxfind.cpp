#include "books/detail/mxfind.h"

#include "books/detail/mxz.h"
#include "books/frame/BookUtil.h"

namespace gl::books::detail {

mxfind::mxfind(std::shared_ptr<SysObject> sys, mxz* parent)
    : LineFilterDialog(std::move(sys), {QStringLiteral("mxfind"), QStringLiteral("明细账过滤条件"), 30, 15, {QStringLiteral("采购管理系统")}},
                       parent)
{
    onFilter = [parent](const LineFilterCond& c) { parent->applyFilter(c); };
    onUndo = [parent] { parent->undoFilter(); };
    // The counter account takes neither quotes nor the bar.
    installKeyFilter(txtKm2, 3);
}

} // namespace gl::books::detail
