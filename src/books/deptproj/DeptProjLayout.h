#pragma once
// Column layout of the department and project detail ledgers: period, month, day, voucher,
// account, the book's key columns (department, project), the digest and the value columns.
#include "books/frame/BookModel.h"
#include "books/frame/BookStyle.h"

#include <QList>
#include <QString>

namespace gl::books::deptproj {

struct MxzKeyCol {
    QString name, caption;
    int width = 0;
};

// Leading columns, then keys in order, then "digest" (and "digest2" when asked) and the value
// columns of AddMxzValueCols. The first four columns are fixed.
BookLayout MxzLedgerLayout(int year, const QList<MxzKeyCol>& keys, PageStyle style, bool digest2 = false);

} // namespace gl::books::deptproj
