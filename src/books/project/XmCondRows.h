#pragma once
// What the project condition dialogs (general and detail ledgers) lay out and check alike:
// their rows (class, account, account list, project, department, structure filter, months),
// the ticked account list, a refusal and the check that classes exist; and the department
// and project boxes of the book windows.
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

namespace gl {
class SysObject;
namespace ui {
class CtlSelList;
}
} // namespace gl

namespace gl::books::project {

class XmStructFilter;

// Each adds its row at row (then the next row) of g and returns the control it made.
QComboBox* XmClassRow(QWidget* owner, QGridLayout* g, int& row, SysObject* sys, const QString& name); // 项目大类
QComboBox* XmAccountRow(QWidget* owner, QGridLayout* g, int& row);                                    // 科目: cboKM
QListWidget* XmAccountListRow(QWidget* owner, QGridLayout* g, int& row, int minHeight);               // 科目范围: lstKM
// The frame Frame2 "科目范围" over the whole row with the two lists CtlSelList1: the accounts
// offered on the left, the chosen ones on the right; its moving buttons show their pictures.
ui::CtlSelList* XmAccountSelRow(QWidget* owner, QGridLayout* g, int& row);
// 项目: txtXm with its lookup cmdXmRef (F2 in the box presses it) over the class itemClass gives;
// a lookup left without a choice empties the box unless keepOnCancel.
QLineEdit* XmProjectRefRow(QWidget* owner, QGridLayout* g, int& row, SysObject* sys, std::function<QString()> itemClass,
                           bool keepOnCancel = false);
QLineEdit* XmDeptRow(QWidget* owner, QGridLayout* g, int& row);                                       // 部门: txtBm, F2 looks up
XmStructFilter* XmFilterRow(QWidget* owner, QGridLayout* g, int& row);                                // 项目: the structure filter
// 月份 from and to, filled with the set's months.
void XmMonthRows(QWidget* owner, QGridLayout* g, int& row, SysObject* sys, QComboBox*& start, QComboBox*& end);

// The accounts as checkable items, every one ticked.
void XmFillAccountList(QListWidget* list, const QStringList& accounts);
// Shows text as the dialogs' information and puts the focus on focus; false.
bool XmRefuse(QWidget* focus, const QString& text);
// False, with "没有定义项目大类!", when the session's set has no project class.
bool XmHaveClasses();

// 部门 in a book window's top bar: RefGridBm, a blank first row (every department), then the
// departments; chosen runs on every change of row (an error it throws is shown).
QComboBox* XmDeptBox(QWidget* owner, QHBoxLayout* bar, SysObject& sys, std::function<void()> chosen);
// The box on the row of department code ("" the blank row).
void XmShowDept(QComboBox* box, const QString& code);
// The department code of the box's row; "" for the blank row.
QString XmDeptOf(const QComboBox* box);
// A department chosen in a book window's box: true when the operator may read it (or it is
// the blank row, unless every stands for every department); else says "此操作员无部门：…的权限"
// and returns false.
bool XmDeptReadable(SysObject& sys, const QString& code, bool every = false);

// 项目 in a book window's top bar: RefGridXm, the projects of the window's class; chosen runs on
// every change of row (an error it throws is shown). Its label is a new "项目" after what the bar
// holds, or caption, put with the list at position at of the bar.
QComboBox* XmProjectBox(QWidget* owner, QHBoxLayout* bar, std::function<void()> chosen, QLabel* caption = nullptr, int at = -1);
// The box filled with the projects of the class, on the row of the project code.
void XmShowProject(QComboBox* box, SysObject& sys, const QString& itemClass, const QString& code);
// The project code of the box's row.
QString XmProjectOf(const QComboBox* box);
// The project of the box's row: true when the operator may read it; else says
// "此操作员无项目：…的权限" and returns false.
bool XmProjectReadable(SysObject& sys, const QString& itemClass, const QComboBox* box);

// The operator's rights as every project condition dialog and every door into a project book
// asks them: "" when the operator may read it, else the prompt naming the first one refused.
// Each binds only when its option is on (accounts: 按科目控制查询权限; departments and projects:
// the auxiliary rights), the operator is not the supervisor and the archive is under rights.
// An account covers its sub-accounts, a department its subordinates.
QString XmAccountRefusal(SysObject& sys, const QString& account);
QString XmProjectRefusal(SysObject& sys, const QString& itemClass, const QString& project);
// No department named asks nothing, or every department when every is set (the books that sum
// all departments when none is named).
QString XmDeptRefusal(SysObject& sys, const QString& dept, bool every = false);

} // namespace gl::books::project
