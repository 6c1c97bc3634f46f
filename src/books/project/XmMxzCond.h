#pragma once
// Condition dialogs of the project detail ledgers: 项目明细账条件 (project, department, accounts),
// 项目科目明细账条件 (account), 项目三栏明细账条件 (account, project), 项目分类明细账条件
// (account, category); each with the month range, unposted vouchers and saved conditions.
#include "books/frame/CondKit.h"
#include "books/project/XmMxzEngine.h"
#include "books/project/XmWindows.h"

class QListWidget;

namespace gl::books::project {

class XmMxzCondDialog : public CondDialog {
    Q_OBJECT
public:
    XmMxzCondDialog(XmBook book, std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    XmBook book() const { return book_; }
    bool check(XmQuery& out);
    QList<CondItem> items() const override;
    void applyItems(const QList<CondItem>& items) override;
    void cmdOK_Click();
    void reject() override;
    // Sets the boxes from a window's query (its 查询 shows the dialog with what it shows).
    void showQuery(const XmQuery& q);
    // 增加 and 保存 take the project, department and category only once they resolve.
    bool checkBeforeSaving() override;

    QComboBox* cboClass = nullptr;
    QComboBox* cboKM = nullptr;      // 项目科目/三栏/分类明细账
    QListWidget* lstKM = nullptr;    // 项目明细账: the accounts, checked = chosen
    QLineEdit *txtXm = nullptr, *txtBm = nullptr, *txtXmFL = nullptr;
    QComboBox *cboMonth1 = nullptr, *cboMonth2 = nullptr;
    QCheckBox* chkInclude = nullptr;
    class XmStructFilter* xmFilter = nullptr; // 项目科目明细账, 部门项目明细账: the project filter
    QPushButton *cmdOK = nullptr, *cmdCancel = nullptr;

protected:
    // Enter in the project and department boxes of 项目明细账's dialog resolves them.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void classChosen();
    // Each resolves its box and shows what it found, or refuses (the dialog says why).
    bool resolveProject(const QString& cls, ItemRec& it);
    bool resolveDept(QString& code);
    bool resolveCategory(const QString& cls, QString& cat);
    // 部门项目明细账: the department box shows the name; the code is kept in saved conditions.
    QString bmDeptText(const QString& code) const;
    QString bmDeptCode() const;
    XmBook book_;
};

// Menu gate: no project class says so; else the dialog (the window's when it is open).
void ShowXmMxzCond(XmBook b);
// Launchers of the detail-ledger menu items (GL/GF 120401 to 120405) and of the batch print (120501).
void RegisterXmMxzLaunchers(const std::function<void(const QString&, std::function<void(const QString&)>)>& setLauncher);

} // namespace gl::books::project
