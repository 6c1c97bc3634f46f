#pragma once
// The filter dialog of the detail ledger "明细账过滤条件" (see LineFilterDialog).
#include "books/frame/LineFilterDialog.h"

namespace gl::books::detail {

class mxz;

class mxfind : public LineFilterDialog {
    Q_OBJECT
public:
    mxfind(std::shared_ptr<SysObject> sys, mxz* parent);
};

} // namespace gl::books::detail
