#pragma once
// Column layout of the department and project detail ledgers: period, month, day, voucher,
// account, the book's key columns (department, project), the digest and the value columns.
#include "books/frame/BookModel.h"
#include "books/frame/BookStyle.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace gl {
class SysObject;
}

class QLabel;
class QWidget;

namespace gl::books {
struct BookTool;
}

namespace gl::books::deptproj {

struct MxzKeyCol {
    QString name, caption;
    int width = 0;
};

// Leading columns, then keys in order, then "digest" (and "digest2" when asked) and the value
// columns of AddMxzValueCols. The first four columns are fixed.
BookLayout MxzLedgerLayout(int year, const QList<MxzKeyCol>& keys, PageStyle style, bool digest2 = false);

// 转换 of the account names: the English name column (en) takes the width of the Chinese one
// (cn), which hides. Kept widths hold the Chinese names' (SwapNameWidths turns them back), so a
// book opens with the names of the login's language.
void ShowEnglishNames(BookLayout& layout, int cn, int en);
QList<int> SwapNameWidths(QList<int> widths, int cn, int en);

// The caption rows of the department and project book windows: light grey, 部门科目总账 the
// buttons' grey.
constexpr int kDeptProjHeadBack = 0xE0E0E0;       // RGB(224, 224, 224)
constexpr int kDeptByAccountHeadBack = 0xD4D0C8;  // RGB(212, 208, 200)

// Print head items of a detail ledger's account: "Km" (科目：code name; none without an
// account), "SL" and "WB" when the account keeps a unit or a currency, "BB" (本币名称).
void MxzAccountHead(SysObject& sys, const QString& code, QMap<QString, QString>& head);

// The wait label lblMsg of a book window: hidden; a step of a fill shows its text there
// (stop.say); the window hides it again (HideWaitLabel) when the page is shown.
QLabel* WaitLabel(QWidget* owner, BookStop& stop);
void HideWaitLabel(QLabel* label);

// The toolbars of the department and project book windows: each window names its buttons
// by caption, left to right ("|" a separator); the tips and pictures are the family's own.
enum class ToolFamily {
    Department,           // 明细 "联查明细帐"
    DepartmentByAccount,  // 部门科目总账: also 累计 "累计发生额"
    Project,              // 明细 "联查明细账"
};

// The buttons of a window: 设置 打印 预览 输出, then its own captions ("查询 定位 | 还原", "|" a
// separator), then 帮助 退出, each group apart.
QList<BookTool> DeptProjTools(const QString& own, ToolFamily family);

} // namespace gl::books::deptproj
