#pragma once
// Controls shared by the multi-column condition and print dialogs and the definition lists.
#include "common/Refer.h"

#include <QString>
#include <functional>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDialog;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class QWidget;

namespace gl {
class SysObject;
namespace print {
class RTPrn;
}
} // namespace gl

namespace gl::books::multicol {

// The months of the login year from the set's first month, both on the login month; a start
// chosen after the end moves the end, an end before the start moves the start.
void setupDlzMonths(SysObject& sys, QComboBox* start, QComboBox* end);
// Adds "月份" start "-" end to a grid row.
void addDlzMonthRow(QGridLayout* g, int row, QWidget* owner, QComboBox*& start, QComboBox*& end);

// The range of the department (kind 2) and project (3, 5) dialogs: 项目大类, 科目 (the parents
// of the hidden qualifying accounts), 部门 and 项目 / 项目分类 boxes and the months.
struct DlzAuxRange {
    QComboBox* cboKm1 = nullptr;
    QComboBox* cboKM = nullptr;
    QComboBox* cboClass = nullptr; // project kinds only
    QLineEdit* txtDept = nullptr;
    QLineEdit* txtItem = nullptr;
    QComboBox* cboMonthStart = nullptr;
    QComboBox* cboMonthEnd = nullptr;
    QPushButton* cmdDept = nullptr; // lookups beside the boxes (F2 in a box presses them)
    QPushButton* cmdItem = nullptr;
};
// Lays the range out in g; the department box is hidden for kind 5, the item box for kind 2.
// The lookups pick departments, projects (kind 3) or categories (kind 5) of the class that
// itemClass gives when pressed; a button is enabled with its box.
void buildDlzAuxRange(QWidget* owner, QGridLayout* g, int kind, DlzAuxRange& r, SysObject& sys,
                      const std::function<QString()>& itemClass = {});
// Refills the qualifying accounts of the kind (and class) and their parents.
// Leaving box for anything but keepOut puts the display text shown(text) of a typed object into
// it (kept as typed when it names nothing).
void resolveDlzBoxOnLeave(QLineEdit* box, std::function<QString(const QString&)> shown, std::initializer_list<QWidget*> keepOut);
// True when one of the accounts listed keeps departments with its projects.
bool dlzAccountsKeepDepartments(SysObject& sys, const QComboBox* accounts);
void fillDlzAuxAccounts(SysObject& sys, int kind, const QString& itemClass, DlzAuxRange& r);
// 余额分析 / 金额分析 in a frame "分析方式" (余额分析 chosen).
void addDlzAnalysis(QWidget* owner, QBoxLayout* v, QRadioButton*& opt1, QRadioButton*& opt2);

// What the archive lookups need, from the dialog's session.
common::ReferContext dlzReferContext(SysObject& sys);
// Account lookup started with a text: the chosen code, or a null text when nothing was chosen.
QString dlzPickAccount(SysObject& sys, const QString& typed);

// "确认" and "取消" at the right of a row (OK the default button), named okName and "cmdExit".
void addDlzOkCancel(QWidget* owner, QBoxLayout* v, const QString& okName, QPushButton*& ok, QPushButton*& cancel);

// The print options, status line and buttons of a print dialog.
struct DlzPrintButtons {
    QCheckBox* chkAllNone = nullptr;
    QCheckBox* chkHaveQc = nullptr;
    QCheckBox* chkLastPage = nullptr;
    QLabel* lblInfo = nullptr;
    QPushButton* cmdCommit = nullptr;
    QPushButton* cmdPreview = nullptr;
    QPushButton* cmdSetup = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdStop = nullptr;
    print::RTPrn* RTPrn1 = nullptr;
};
void addDlzPrintButtons(QDialog* owner, QBoxLayout* v, const QString& previewCaption, const QString& setupCaption,
                        DlzPrintButtons& b);
// The options as a print dialog opens: 有期初余额… clear (and locked when books are paged by
// year), 若最后一页… as lastPage asks (clear when paged by year).
void initDlzPrintOptions(const DlzPrintButtons& b, bool pageByYear, bool lastPage);

// The commands of a definition list: its toolbar (设置 打印 预览 输出 | 增加 修改 删除 | 查询 |
// 帮助 退出), each button running run(key) ("Setup" ...), and its right-click menu "mnuBar"
// over the grid, each item pressing its button and enabled as that button is.
void fillDlzListCommands(QWidget* owner, QToolBar* bar, QWidget* grid, const std::function<void(const QString&)>& run);

} // namespace gl::books::multicol
