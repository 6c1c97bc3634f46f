#pragma once
// Column layout of the detail ledger (明细账) for one page style: 49 columns, 0 to 30 with
// fixed meanings, 31 to 48 hidden; a page style only hides columns.
#include "books/frame/BookModel.h"

#include <QList>
#include <QString>

namespace gl {
class SysObject;
}

namespace gl::books {

// Default widths (twips) of the number and digest columns of the books.
struct BookColWidths {
    int je = 1800, zy = 3600, hl = 900, wb = 1440, sl = 1080, dj = 1080;
    static BookColWidths fromSession(const SysObject& sys);
};

struct MxzLayoutArgs {
    QString pageStyle;               // empty: nothing is laid out
    int loginYear = 0;
    bool monthly = false;            // monthly comprehensive mode (bIsYfzhMxz)
    bool byAccount = false;          // rows ordered by account (bKmOrder)
    bool accountIsEnd = true;        // the current account is last-grade
    bool counterExpanded = false;    // "是否按对方科目展开"
    bool hideAccountCols = false;
    QList<int> savedWidths;          // used when not empty
    int fixedCols = 0;
    BookColWidths widths;
};

// Function id the widths are kept under: GL03051 monthly, GL03052 by account, else GL03053.
QString MxzWidthKey(bool monthly, bool byAccount);
// The 49 columns; an empty page style gives an empty layout (the caller keeps its grid).
BookLayout SetMxzHeader(const MxzLayoutArgs& args);

} // namespace gl::books
