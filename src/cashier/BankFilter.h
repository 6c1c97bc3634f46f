#pragma once
// Row conditions of the reconciliation workbench's filter and compare: both grids are narrowed
// by hiding rows, never by querying again. The conditions test the texts a grid shows.
#include <QString>
#include <QStringList>

namespace gl::cashier {
struct RecLine;
}

namespace gl::cashier {

struct BankFilterConds {
    bool on = false;            // conditions in force; off shows every row
    QString startDate, endDate; // "yyyy.mm.dd"; empty = open
    QStringList settles;        // settlement codes chosen; empty = any
    bool blankSettle = false;   // lines without a settlement method are admitted
    QString bill;               // bill number the line must carry; empty = any
    int direction = 0;          // 0 any, 1 借, 2 贷
    QString amount;             // amount the line must have; empty = any
    int tickKind = 0;           // 1 unticked, 2 automatic, 3 manual; 0 no condition
};

// The shown texts of one grid row that the conditions read.
struct BankRowText {
    QString date, settle, bill, direction, amount, tick;
};

// The texts the workbench shows for a line: date "yyyy.mm.dd", amount "#,0.00", 借 / 贷
// and the tick mark.
BankRowText bankRowText(const RecLine& line);

// Whether a row stays visible. Texts compare without case and surrounding blanks; amounts
// by value ("1,000.00" equals "1000"); the settlement code as a whole code, never a part.
bool bankRowPasses(const BankFilterConds& c, const BankRowText& row);

} // namespace gl::cashier
