#pragma once
// The filter dialog of a journal window "日记账过滤条件": conditions on the lines of the page
// shown (see LineFilterDialog).
#include "books/frame/LineFilterDialog.h"

namespace gl::books::cashier {

class frmrjz;

class rjzFilter : public LineFilterDialog {
    Q_OBJECT
public:
    rjzFilter(std::shared_ptr<SysObject> sys, frmrjz* parent);
};

} // namespace gl::books::cashier
