#pragma once
// The general-ledger query "总账查询条件": an account range, a grade range or the last-grade
// accounts, unposted vouchers or not; conditions saved by name under the book key "ZZZ".
// OK lists the matching accounts in the general ledger window (opening it when needed).
#include "books/ledger/ZzEngine.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

class QCheckBox;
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

namespace gl::books::ledger {

class zzmain;

class zzCond : public QDialog {
    Q_OBJECT
public:
    explicit zzCond(std::shared_ptr<SysObject> sys, zzmain* window = nullptr, QWidget* parent = nullptr);
    void setWindow(zzmain* w) { window_ = w; }
    zzmain* window() const { return window_; }

    // The condition of the boxes (codes as typed).
    ZzCond condition() const;
    void setCondition(const ZzCond& c);
    QList<CondItem> items() const;
    void applyItems(const QList<CondItem>& items);

    // Spin buttons of the grade boxes.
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

    void cmdOK_Click();
    void cmdCancel_Click();
    void reject() override;

    QLineEdit *txtKmStart, *txtKmEnd, *txtGradeStart, *txtGradeEnd;
    QPushButton *cmdKmStart, *cmdKmEnd, *cmdOk, *cmdCancel;
    QToolButton *UpDownGradeStartUp, *UpDownGradeStartDown, *UpDownGradeEndUp, *UpDownGradeEndDown;
    QCheckBox *chkAllEnd, *chkInclude;
    QLabel* Label3;
    QTreeWidget* TreeView1;
    QPushButton* Command1[3];

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void chkAllEnd_Click();
    bool resolveBox(QLineEdit* box);
    QString userId() const;

    std::shared_ptr<SysObject> sys_;
    QPointer<zzmain> window_;
};

} // namespace gl::books::ledger
