#pragma once
// The general-ledger query "总账查询条件": an account range, a grade range or the last-grade
// accounts, unposted vouchers or not; conditions saved by name under the book key "ZZZ".
// OK lists the matching accounts in the general ledger window (opening it when needed).
#include "books/frame/CondKit.h"
#include "books/ledger/ZzEngine.h"

#include <QPointer>
#include <memory>

namespace gl::books::ledger {

class zzmain;

class zzCond : public BookCondDialog<zzmain> {
    Q_OBJECT
public:
    explicit zzCond(std::shared_ptr<SysObject> sys, zzmain* window = nullptr, QWidget* parent = nullptr);

    // The condition of the boxes (codes as typed).
    ZzCond condition() const;
    void setCondition(const ZzCond& c);
    QList<CondItem> items() const override;
    void applyItems(const QList<CondItem>& items) override;

    void cmdOK_Click();
    void cmdCancel_Click();
    void reject() override;

    QLineEdit *txtKmStart, *txtKmEnd, *txtGradeStart, *txtGradeEnd;
    QPushButton *cmdKmStart, *cmdKmEnd, *cmdOk, *cmdCancel;
    QToolButton *UpDownGradeStartUp, *UpDownGradeStartDown, *UpDownGradeEndUp, *UpDownGradeEndDown;
    QCheckBox *chkAllEnd, *chkInclude;
    QLabel* Label3;

private:
    AccountRange km_;
    GradeRange grade_;
};

} // namespace gl::books::ledger
