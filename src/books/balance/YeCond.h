#pragma once
// The balance-table query "发生额及余额查询条件": months, an account range, a grade range or the
// last-grade accounts, a balance range, an account class, a currency and unposted vouchers
// or not; conditions saved by name under the book key "ZYE". OK shows the table in the
// balance table window (opening it when needed).
#include "books/frame/CondKit.h"
#include "books/balance/Yeb.h"

#include <QPointer>
#include <memory>

namespace gl::books::balance {

class yemain;

class YeCond : public BookCondDialog<yemain> {
    Q_OBJECT
public:
    explicit YeCond(std::shared_ptr<SysObject> sys, yemain* window = nullptr, QWidget* parent = nullptr);

    // The boxes as a query (codes as typed, months by number).
    YeQuery query() const;
    QList<CondItem> items() const override;
    void applyItems(const QList<CondItem>& items) override;
    // Forgets the last confirmed condition (a new dialog then starts from its defaults).

    void cmdOK_Click();
    void reject() override;

    QComboBox *cboMonthStart, *cboMonthEnd, *cboKmStyle, *cboWbName;
    QLineEdit *txtKmStart, *txtKmEnd, *txtGradeStart, *txtGradeEnd, *txtYeStart, *txtYeEnd;
    QPushButton *cmdKmStart, *cmdKmEnd, *cmdOK, *cmdCancel;
    QToolButton *UpDownGradeStartUp, *UpDownGradeStartDown, *UpDownGradeEndUp, *UpDownGradeEndDown;
    QCheckBox *chkAllEnd, *chkInclude;
    QLabel* Label3;

private:
    void syncMonthEnd();

    AccountRange km_;
    GradeRange grade_;
};

} // namespace gl::books::balance
