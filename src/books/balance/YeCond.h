#pragma once
// The balance-table query "发生额及余额查询条件": months, an account range, a grade range or the
// last-grade accounts, a balance range, an account class, a currency and unposted vouchers
// or not; conditions saved by name under the book key "ZYE". OK shows the table in the
// balance table window (opening it when needed).
#include "books/balance/Yeb.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace gl {
class SysObject;
struct CondItem;
}

namespace gl::books {
struct SavedConditions;
}

namespace gl::books::balance {

class yemain;

class YeCond : public QDialog {
    Q_OBJECT
public:
    explicit YeCond(std::shared_ptr<SysObject> sys, yemain* window = nullptr, QWidget* parent = nullptr);
    void setWindow(yemain* w) { window_ = w; }
    yemain* window() const { return window_; }

    // The boxes as a query (codes as typed, months by number).
    YeQuery query() const;
    QList<CondItem> items() const;
    void applyItems(const QList<CondItem>& items);

    void gradeStartUp();
    void gradeStartDown();
    void gradeEndUp();
    void gradeEndDown();

    // Saved conditions: 增加 (0), 保存 (1), 删除 (2); node click.
    void Command1_Click(int index);
    void nodeClicked(QTreeWidgetItem* item);
    SavedConditions savedConditions();
    void fillTree();
    // Asks the name of a new saved condition (tests replace it); empty = cancelled.
    static void setNameAsker(std::function<QString(QWidget*)> asker);
    // Forgets the last confirmed condition (a new dialog then starts from its defaults).
    static void resetLastCondition();

    void cmdOK_Click();
    void reject() override;

    QComboBox *cboMonthStart, *cboMonthEnd, *cboKmStyle, *cboWbName;
    QLineEdit *txtKmStart, *txtKmEnd, *txtGradeStart, *txtGradeEnd, *txtYeStart, *txtYeEnd;
    QPushButton *cmdKmStart, *cmdKmEnd, *cmdOK, *cmdCancel;
    QToolButton *UpDownGradeStartUp, *UpDownGradeStartDown, *UpDownGradeEndUp, *UpDownGradeEndDown;
    QCheckBox *chkAllEnd, *chkInclude;
    QLabel* Label3;
    QTreeWidget* TreeView1;
    QPushButton* Command1[3];

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void chkAllEnd_Click();
    void syncMonthEnd();
    bool resolveBox(QLineEdit* box);
    int monthOf(const QComboBox* box) const;
    QString userId() const;

    std::shared_ptr<SysObject> sys_;
    QPointer<yemain> window_;
};

} // namespace gl::books::balance
