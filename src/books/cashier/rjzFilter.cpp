/*
 * Passes the dialog's conditions and its undo to the parent window, which must not be null because
 * both callbacks dereference it.
 */
#include "books/cashier/rjzFilter.h"

#include "books/cashier/frmrjz.h"

namespace gl::books::cashier {

rjzFilter::rjzFilter(std::shared_ptr<SysObject> sys, frmrjz* parent)
    : LineFilterDialog(std::move(sys), {QStringLiteral("rjzFilter"), QStringLiteral("日记账过滤条件"), 10, 0, {}}, parent)
{
    onFilter = [parent](const LineFilterCond& c) { parent->applyFilter(c); };
    onUndo = [parent] { parent->undoFilter(); };
}

} // namespace gl::books::cashier
