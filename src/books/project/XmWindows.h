#pragma once
// The seven project general-ledger windows on the book frame: 项目科目总账 (frmXmKmZZ), 项目总账
// (frmXmKmYE) and its detailed view 项目总账(详细) (frmXmZZ), 项目三栏总账 (frmXmSLZZ), 部门项目总账
// (frmXmBmZZ, by department or by project), 项目分类总账 (frmXmFLZZ1) and its detailed view
// (frmXmFLZZ2); their condition dialogs with saved conditions; launchers and drill targets.
#include "books/frame/BookWindow.h"
#include "books/frame/CondKit.h"
#include "books/project/XmZzEngine.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace gl::ui {
class CtlSelList;
}

namespace gl::books::project {

enum class XmKind { KmZZ, KmYE, ZZ, SLZZ, BmZZ, FLZZ1, FLZZ2 };

QString xmCaption(XmKind k);
// Task (menu) id of a kind; the detailed views run under their book's task.
QString xmFunctionId(XmKind k);
// Id the column widths of a kind are kept under.
QString xmWidthKey(XmKind k);

struct XmQuery {
    QString itemClass;
    QString account;             // KmZZ, SLZZ, BmZZ, FLZZ1, FLZZ2: the page shown first
    QString accounts;            // KmYE, ZZ: one account ("" every account of the class)
    QStringList accountList;     // 项目明细账: the accounts chosen ("" every)
    QString dept;                // KmYE, ZZ, BmZZ: "" every department
    QString project;             // SLZZ, ZZ: the project
    QString category;            // FLZZ2
    QStringList projects;        // KmZZ, BmZZ: the projects the filter lets through (empty: all)
    int gradeFrom = 1, gradeTo = 1; // FLZZ1
    int m1 = 1, m2 = 12;
    bool include = false;
    QString pageStyle;           // "" keeps the window's
};

class XmZzSource;

class XmWindow : public BookWindow {
    Q_OBJECT
public:
    XmWindow(XmKind kind, std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    ~XmWindow() override;
    XmKind kind() const { return kind_; }
    void setQuery(const XmQuery& q);
    const XmQuery& query() const { return q_; }
    void setCondDialog(QDialog* d) { cond_ = d; }
    QDialog* condDialog() const { return cond_; }
    XmZzSource* xmSource() const { return src_.get(); }
    // On paper the account goes by its grades' names and its code, a project by its name.
    QMap<QString, QString> printHead() const override;

    void rView2();     // 累计: the cumulative columns shown or hidden
    void rList();      // 列示: the class's list columns shown or hidden
    void rDetail1();   // 详细: the detailed view of the row (项目总账, 项目分类总账)
    void rDrillMXZ();  // the project detail ledger
    void rSearch();
    void rCode();      // 转换 (项目总账(详细), F8): English account names
    void rRestore();   // default column widths
    void rFind() override; // 定位: the row of a chosen project, account, category or department
    // 部门项目总账: by department ("按部门查") or by project.
    QComboBox* cboQueryType = nullptr;
    // 项目总账 and its detailed view: the department shown ("" every department).
    QComboBox* RefGridBm = nullptr;
    // 项目三栏总账: the project shown; another one reloads the year for it.
    QComboBox* RefGridXm = nullptr;
    QLabel* lblMsg = nullptr; // wait text of a fill
    // 输出: the file starts with the head lines the print shows.
    void rDataOut() override;
    long dataOut(const QString& path = QString());
    // The first row's opening direction current, the grid focused (books paged by account).
    void placeCursor();

protected:
    void onPageShown() override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // Kept widths leave the list columns out, so each class keeps the widths of the value columns.
    QList<int> widthsToKeep(const BookLayout& shown, const QList<int>& gridWidths) const override;
    QList<int> keptWidthsFor(const BookLayout& layout, const QList<int>& kept) const override;
    // The output layout (which columns show) is kept with the widths, as the department books
    // keep theirs: the cumulative columns come back as the user left them.
    void widthsSaved(const QList<int>& gridWidths) override;

private:
    void showCumulative(bool on);
    void syncTools();
    // True (and the window's buttons and boxes showing what is being filled) while a page fills.
    bool refusedWhileFilling();
    void queryTypeChosen(bool byProject);
    void deptChosen();
    void projectChosen();
    XmKind kind_;
    std::shared_ptr<SysObject> sys_;
    std::shared_ptr<XmZzSource> src_;
    XmQuery q_;
    QPointer<QDialog> cond_;
    bool drillBusy_ = false;
    // The operator's rights on the account, project and department a drill would open: the
    // first refusal is told and true returned.
    bool drillRefused(const QString& account, const QString& project, const QString& dept);
    bool setUp_ = false;
    bool englishName_ = false;
    bool settingDept_ = false;
};

// Pages and rows of the seven windows.
class XmZzSource : public BookSource {
public:
    XmZzSource(std::shared_ptr<SysObject> sys, XmKind kind);
    BookLayout layout(PageStyle style) const override;
    QVector<BookPageRef> pages() override;
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;
    // A page's rows are the same in every style, with the cumulative or list columns shown or
    // not: a change lays them out again, the current row kept.
    bool rowsFollowStyle() const override { return false; }

    void setQuery(const XmQuery& q);
    const XmQuery& query() const { return q_; }
    void setCumulative(bool on) { cumulative_ = on; }
    bool cumulative() const { return cumulative_; }
    // 项目总账(详细): the English account names shown in place of the Chinese ones.
    void setEnglishNames(bool on) { english_ = on; }
    void setListShown(bool on) { list_ = on; }
    bool listShown() const { return list_; }
    // 部门项目总账: rows by project (then department) instead of by department.
    void setByProject(bool on) { byProject_ = on; }
    bool byProject() const { return byProject_; }
    int rowKind() const;
    const QList<deptproj::XmListCol>& listCols() const { return listCols_; }

private:
    std::shared_ptr<SysObject> sys_;
    XmKind kind_;
    XmQuery q_;
    QList<deptproj::XmListCol> listCols_;
    QString className_ = QStringLiteral("项目");
    bool cumulative_ = false, list_ = false, byProject_ = false, english_ = false;
    // The list values, read once a listing.
    XmListValues lists_;
    bool listsRead_ = false;
};

XmWindow* openXmWindow(XmKind k);
// Opens (or reuses) the window of a kind with the query; the task is begun for a new window
// unless the caller began it. Null when the task was refused.
XmWindow* showXmBook(XmKind k, const XmQuery& q, bool taskBegun = false);
// The operator's rights on an account, a project of the class and a department of a project
// book (any may be empty; no department stands for every department when everyDept is set):
// the first refusal is told ("提示信息") and true returned.
bool XmRightsRefuse(SysObject& sys, const QString& itemClass, const QString& account, const QString& project, const QString& dept,
                    bool everyDept = false);

// The condition dialogs (frmXmKmZZCon, frmXmZZCon, frmXmSLZZCon, frmXmBmZZCon, frmXmFLZZCon).
class XmCondDialog : public CondDialog {
    Q_OBJECT
public:
    XmCondDialog(XmKind kind, std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    bool check(XmQuery& out);
    QList<CondItem> items() const override;
    void applyItems(const QList<CondItem>& items) override;
    bool checkBeforeSaving() override;
    void cmdOK_Click();
    void reject() override;

    QComboBox* cboClass = nullptr;
    QComboBox* cboKM = nullptr;       // one account (not 项目总账)
    ui::CtlSelList* CtlSelList1 = nullptr; // 项目总账: the accounts offered (left) and chosen (right)
    class XmStructFilter* xmFilter = nullptr; // 项目科目总账, 部门项目总账: the project filter
    QLineEdit *txtXm = nullptr, *txtBm = nullptr;
    // 项目分类总账: the category grades, each a box with its up-down, bounded by the class's grades.
    QSpinBox *txtStartGrade = nullptr, *txtEndGrade = nullptr;
    QComboBox *cboMonth1 = nullptr, *cboMonth2 = nullptr;
    QCheckBox* chkInclude = nullptr;
    QPushButton *cmdOK = nullptr, *cmdCancel = nullptr;

    // The grade boxes: start 1, end the given grade, both within the class's grades.
    void setGrades(int end);
    // The boxes set to a window's condition: class, account(s), project, department, grades,
    // months, unposted.
    void showQuery(const XmQuery& q);

private:
    void classChosen();
    // The project box resolved within the class (the box then shows code and name); refused
    // with the text given when nothing matches.
    bool resolveProject(const QString& cls, const QString& refusal, ItemRec& it);
    // The department box resolved to its code ("" when empty); refused when nothing matches.
    bool resolveDept(QString& code);
    // The boxes on a project or department code, shown with its name when it is known.
    void showProject(const QString& cls, const QString& code);
    void showDept(const QString& code);
    XmKind kind_;
};

void ShowXmCond(XmKind k);
// Launchers of the menu items and drill targets of the seven books.
void RegisterProjectArea(const std::function<void(const QString&, std::function<void(const QString&)>)>& setLauncher);

} // namespace gl::books::project
