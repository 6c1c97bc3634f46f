#pragma once
// The department book query most window tests ask: the fixture's account 8810 for department 01
// over the whole year.
#include "books/dept/BmWindows.h"

namespace gl::test {

inline books::dept::BmQuery query8810Dept01()
{
    books::dept::BmQuery q;
    q.code = QStringLiteral("8810");
    q.dept = QStringLiteral("01");
    return q;
}

} // namespace gl::test
