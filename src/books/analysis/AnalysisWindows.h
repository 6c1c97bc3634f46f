#pragma once
// Windows of the analysis tables on the book frame: 项目统计表 (frmXmTjTable), 部门收支分析
// (frmBmSzFx, its tabs 全部/收入科目/费用科目 as pages), 在建工程项目开支情况表 (frmViewItem)
// and 项目资产明细表 (frmItemZc), each with its condition dialog (frmXmTjCon, frmBmSzCon,
// frmViewItemCon, frmItemZCCon). The figures come from the engines; print, preview and
// export are the frame's, over the same rows.
#include "books/analysis/BmSzEngine.h"
#include "books/analysis/ItemZcEngine.h"
#include "books/analysis/ViewItemEngine.h"
#include "books/analysis/XmTjEngine.h"
#include "books/frame/BookWindow.h"
#include "books/frame/SavedConditions.h"

#include <QDialog>
#include <QPointer>
#include <variant>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabBar;

namespace gl::books::analysis {

enum class AnalysisKind { XmTj, BmSz, ViewItem, ItemZc };

QString analysisFunctionId(AnalysisKind k); // GL1206, GL1104, GL120701, GL120702
QString analysisCaption(AnalysisKind k);
QString analysisCondCaption(AnalysisKind k);

using AnalysisCond = std::variant<XmTjCond, BmSzCond, ViewItemCond, ItemZcCond>;

// The rows of a table as the frame shows, prints and exports them (one page; the department
// analysis has one page per tab).
class AnalysisSource : public BookSource {
public:
    AnalysisSource(std::shared_ptr<SysObject> sys, AnalysisKind kind, AnalysisCond cond);
    BookLayout layout(PageStyle style) const override;
    QVector<BookPageRef> pages() override;
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;
    // False when the last fill was stopped.
    bool complete() const { return complete_; }
    QString dateText() const;
    // 过滤: 0 every row, else only the rows of one kind (1 期初, 2 借方, 3 贷方, 4 期末) with
    // the name on each row. Project statistics and department analysis only.
    void setFilter(int mode) { filter_ = mode; }
    int filter() const { return filter_; }
    // Progress texts of the computation (the window's strip).
    void setMessage(XmTjProgress fn) { message_ = std::move(fn); }
    // The department analysis found no end department under the chosen ones (没有发生!).
    bool noData() const { return kind_ == AnalysisKind::BmSz && bmsz_.noData; }

private:
    void compute(BookStop& stop, bool layoutOnly);
    std::shared_ptr<SysObject> sys_;
    AnalysisKind kind_;
    AnalysisCond cond_;
    bool computed_ = false, complete_ = true;
    int filter_ = 0;
    BookLayout layout_;
    XmTjProgress message_;
    QList<deptproj::XmListCol> structCols_; // project statistics: the class's structure columns
    QVector<XmTjRow> xmtj_;
    QVector<BookRow> rows_;
    BmSzResult bmsz_;
};

// 过滤: 取消过滤 or one of 期初, 借方, 贷方, 期末.
class AnalysisFilterDialog : public QDialog {
    Q_OBJECT
public:
    AnalysisFilterDialog(AnalysisKind kind, QWidget* parent = nullptr);
    // 0 when 取消过滤 is ticked or nothing is chosen, else 1..4.
    int mode() const;
    QCheckBox* chkGL_Down = nullptr;
    QRadioButton* opt[4] = {};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancal = nullptr;
};

class AnalysisCondDialog;

class AnalysisWindow : public BookWindow {
    Q_OBJECT
public:
    AnalysisWindow(AnalysisKind kind, std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    ~AnalysisWindow() override;
    AnalysisKind kind() const { return kind_; }
    // Computes the table for a condition and shows it.
    void LoadData(const AnalysisCond& c);
    AnalysisSource* analysisSource() const;
    QMap<QString, QString> printHead() const override;
    // The tables keep one page set-up whatever the page style ("GLXmTj", "GLBmSz", "GLXmMxzJe").
    QString printFormatKey() const;
    void rSetup() override;
    // 过滤 (project statistics and department analysis): the filter dialog, modal.
    void rFilt();
    // Shows the rows of one kind (0 every row) as the filter dialog's OK does.
    void applyFilter(int mode);
    // Progress text while a table is computed or filtered; hidden when empty.
    void showMessage(const QString& text);
    QLabel* lblMsg = nullptr;
    // Department analysis: the tabs 全部, 收入科目, 费用科目 over the grid, one per page.
    QTabBar* SSTab1 = nullptr;
    // The condition dialog, kept hidden with its choices while the window lives; 查询 shows it again.
    AnalysisCondDialog* condDialog() const { return cond_; }
    void setCondDialog(AnalysisCondDialog* d) { cond_ = d; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // F7 the accounting calendar, F9 the calculator, Ctrl+P 打印 while it is on.
    void keyPressEvent(QKeyEvent* e) override;
    // The month range (or date) of the table beside its title.
    void onPageShown() override;
    BookPrintJob pageJob() const override;

private:
    // Without rows (没有发生!) there is nothing to set up, print, preview, export or filter.
    void enableOutput();
    // The right-click menu over the grid, the title or the progress strip.
    void showRightMenu();
    AnalysisKind kind_;
    std::shared_ptr<SysObject> sys_;
    QPointer<AnalysisFilterDialog> filter_; // kept between uses
    QPointer<AnalysisCondDialog> cond_;
    bool noData_ = false;
};

// The open window of a table (nullptr when none).
AnalysisWindow* openAnalysisWindow(AnalysisKind k);

class AnalysisCondDialog : public QDialog {
    Q_OBJECT
public:
    AnalysisCondDialog(AnalysisKind kind, std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    // True when no project class exists (没有定义项目大类!): the launcher closes the dialog.
    bool NoXmClassFlag = false;
    // The condition of the controls, or a message for the operator.
    bool makeCond(AnalysisCond& out, QString& message) const;
    // The same with the message box's style (buttons and icon) for the refusal.
    bool makeCond(AnalysisCond& out, QString& message, int& style) const;

    QComboBox* cboItem = nullptr;       // project class
    QListWidget* lstXm = nullptr;       // projects (none ticked: all)
    QRadioButton* optXm = nullptr;      // 其它项目类 (project statistics)
    QRadioButton* optXmBm = nullptr;    // 项目部门类: rows per project and department
    QCheckBox* chkGrade = nullptr;      // 显示项目 (project statistics)
    QSpinBox* txtStartGrade = nullptr;  // 项目级次范围: first and last category grade shown
    QSpinBox* txtEndGrade = nullptr;
    QListWidget* CtlSelList1 = nullptr; // accounts
    QListWidget* CtlSelList2 = nullptr; // departments
    QComboBox* cboMonthStart = nullptr;
    QComboBox* cboMonthEnd = nullptr;
    QCheckBox* chkClude = nullptr;
    QLineEdit* txtDate = nullptr;       // "yyyy-mm-dd", kept as typed until OK checks it
    QPushButton* cmdDate = nullptr;     // its calendar
    QLineEdit* txtNum1 = nullptr;       // project code range (asset table)
    QLineEdit* txtNum2 = nullptr;
    QPushButton* cmdNumRef1 = nullptr;  // their project look-ups
    QPushButton* cmdNumRef2 = nullptr;
    QPushButton* cmdKm = nullptr;       // 科目范围 (asset table): opens the account list
    // The asset table's account list was opened: its choice restricts the table.
    bool accountsOpen() const;
    QPushButton* cmdOK = nullptr;       // the one-page dialogs
    QPushButton* cmdCancel = nullptr;   // 取消 (named cmdCancal in the project statistics)
    // The project statistics and the department analysis ask their choices in three steps:
    // 下一步 checks the step shown and goes on, 完成 on the last one opens the table.
    QPushButton* cmdNextStep = nullptr;
    QPushButton* cmdPreStep = nullptr;
    QLabel* Image[3] = {};              // the steps' pictures: pending, current or done
    int Page = 0;                       // the step shown: 0, 1, 2
    bool MeUsedFlag = false;            // True once 完成 opened the table
    void setPage(int page);
    void nextStep();
    void preStep();
    QTreeWidget* TreeView1 = nullptr;   // saved conditions
    QPushButton* cmdCond[3] = {};       // 增加, 保存, 删除
    // The choices as saved-condition items, and back.
    QList<CondItem> items() const;
    void applyItems(const QList<CondItem>& items);

public Q_SLOTS:
    void accept() override;
    void reject() override;

private:
    void fillClass();
    // The check of one step of the wizard (false with the refusal and its box's style).
    bool stepCheck(int page, QString& message, int& style) const;
    QStackedWidget* pages_ = nullptr;
    AnalysisKind kind_;
    std::shared_ptr<SysObject> sys_;
    SavedConditions saved_;
};

// The launcher of a table: the dialog (again, when the window is open), then the window.
void ShowAnalysisCond(AnalysisKind k);
// Opens a table for a condition without the dialog (begins its task); nullptr on refusal.
AnalysisWindow* showAnalysisTable(AnalysisKind k, const AnalysisCond& c);

using LauncherSetter = std::function<void(const QString& functionId, std::function<void(const QString&)> fn)>;
void RegisterAnalysisArea(const LauncherSetter& setLauncher);

} // namespace gl::books::analysis
