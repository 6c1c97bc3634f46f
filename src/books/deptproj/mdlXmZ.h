#pragma once
// What the department and project books share: the list columns of a project class (item
// attributes a project book shows beside each project), a grid row as the text of TAB-joined
// cells, the auxiliary description of a voucher line, the product-structure name of a cost
// object, the number format of a list column, the saved widths of a project general ledger,
// the class name of grid headers and the row locator.
#include "books/frame/BookModel.h"
#include "books/frame/BookStyle.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace gl {
class SysObject;
struct KmPro;
struct ItemClassRec;
struct ItemRec;
} // namespace gl

namespace gl::books {
class BookGrid;
using LineRow = QVariantMap;
} // namespace gl::books

class QWidget;

namespace gl::books::deptproj {

// One list column of a project class.
struct XmListCol {
    QString caption;    // ctext
    QString field;      // cfield_name
    int length = 0;     // ilength
    int type = 0;       // iType
    bool summed = false; // bSum
    bool logical = false; // ctype 逻辑: a yes/no field, shown 是 or 否 and never summed
    QVariant total = 0; // what the loaders add up for the total row
};
// The list columns of a class, in citem_sqr order. Each book keeps its own list, so opening
// another class does not change the columns of a window already open. Throws DbError.
QList<XmListCol> GetXmListCols(SysObject& sys, const QString& itemClass);

// The project class "ch" keeps no project table of its own: the inventory archive serves as
// its projects (Inventory: cInvCode, cInvName, category cInvCCode) and the inventory classes as
// its categories (InventoryClass: cInvCCode, cInvCName). The project books read a class through
// these, which give every other class's own tables (fitemss + class, its "class" table).
bool XmIsInventory(const QString& itemClass);
// The class record with the table and the code, name and category columns of its projects and
// its category table; false for an unknown class.
bool XmGetItemClass(SysObject& sys, const QString& itemClass, ItemClassRec& out);
bool XmGetItem(SysObject& sys, const QString& itemClass, const QString& code, ItemRec& out);
// The code of the project (or category) whose code, else whose name, is text; "" when none.
QString XmResolveItem(SysObject& sys, const QString& itemClass, const QString& text);
QString XmResolveItemCat(SysObject& sys, const QString& itemClass, const QString& text);
// The name of a category; "" when none.
QString XmItemCatText(SysObject& sys, const QString& itemClass, const QString& category);
// The code and name columns of a class's category table.
QString XmCatCodeField(const QString& itemClass);
QString XmCatNameField(const QString& itemClass);

// The widths a project general ledger keeps: columns 0-4, then those after the list columns
// (columns 5 to count + 4 are left out, so the layout keeps one shape whatever the class).
QList<int> XmZzKeptWidths(const QList<int>& columnWidths, int listCount);
// Style index of a page-style text (trimmed): 金额式 0, 数量金额式 1, 外币金额式 2, 数量外币式 3,
// anything else 0.
int XmStyleIndex(const QString& styleText);
// True when the saved output layout (GL_myoutput) of a function id and page style gives a field
// numbered first..last a length other than 0; false when there is none or the read fails. Books
// show their cumulative columns from the start when it holds.
bool HasMyOutput(SysObject& sys, const QString& functionId, const QString& styleText, int first, int last);
// Keeps the output layout of a function id and page style as a book leaves it: one row per
// grid column (field number = column index, length = its width, 0 for a column not shown),
// replacing the layout kept before, in one transaction. Throws DbError.
void SaveMyOutput(SysObject& sys, const QString& functionId, const QString& styleText, const QList<int>& fieldWidths);

// Heading of the project column: the class's second name; "项目" without a class.
QString GetXmClassName(SysObject& sys, const QString& itemClass);
// iscale of the class's column captioned so ("" when none or on error): the decimals its list values show.
QString GetXmColScale(SysObject& sys, const QString& itemClass, const QString& caption);

// "_" + name of each auxiliary item of the line that applies: its department (deptFlag,
// department accounting, no person on the line), its project (not deptFlag), its customer,
// its supplier. "" when none applies.
QString GetAssDesc(SysObject& sys, const LineRow& line, const KmPro& account, bool deptFlag);

// Product-structure name of a cost object: inventory name, then "\" + each free item; "" on
// any failure or without a row.
QString GetPspName(SysObject& sys, const QString& structureId, const QString& productCode);
// GetPspName of a class-99 item; "" for any other class, without reading.
QString GetXmPspName(SysObject& sys, const QString& itemClass, const QString& itemCode);

// Select list of the balance figures of months p1..p2 in a grouped read of GL_accass (posted)
// or of the voucher lines (not posted): per group (amount, foreign "_f", quantity "_s") the
// opening bb (posted: the p1 row signed by its direction; lines: before p1), period debit dd
// and credit cc, debit sd and credit sc since month 1, and, posted, the closing ee of the p2
// row. A group not asked for gives zeros. Readers: FzYeReadFigures and the project ledgers.
QString AssFigureSums(bool posted, int p1, int p2, bool foreign = true, bool quantity = true);

// The value columns every department and project detail ledger ends with (单价, 汇率, debit,
// credit, 方向, balance), hidden by the page style; 金额式 shows the amounts under their group.
void AddMxzValueCols(BookLayout& l, PageStyle style);

// The row locator over a book grid: kind 1 account, 2 department, 3 project, 4 project
// category; column: the grid column holding the codes. Returns when it closes.
void ShowQuickSeek(SysObject& sys, QWidget* form, BookGrid* grid, int kind, int column, const QString& itemClass = QString());

} // namespace gl::books::deptproj
