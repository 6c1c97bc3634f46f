#pragma once
// The detail-ledger query "明细账查询条件": the month range, an account range, expansion by
// counter account (first-grade or last-grade counter accounts), sorted by account, unposted
// vouchers or not, rows per screen; conditions saved by name under the book key "ZMX". OK
// lists the accounts of the range in the detail ledger window (opening it when needed) and
// shows the first.
#include "books/frame/CondKit.h"
#include "books/detail/MxEngine.h"

#include <QPointer>
#include <memory>

class QRadioButton;

class QLabel;

namespace gl::books::detail {

class mxz;

class mxzCond : public BookCondDialog<mxz> {
    Q_OBJECT
public:
    explicit mxzCond(std::shared_ptr<SysObject> sys, mxz* window = nullptr, QWidget* parent = nullptr);

    QList<CondItem> items() const override;
    void applyItems(const QList<CondItem>& items) override;

    void cmdOK_Click();
    void reject() override;

    // Start and end period of the last accepted query.
    int m1 = 1, m2 = 1;
    // Rows of a page grid ("明细账一屏记录数") of the last accepted query.
    int iOnePageNum = 12000;
    // 按科目范围查询 / 月份综合明细账, and the first-grade account of the latter.
    QRadioButton* Option1[2] = {nullptr, nullptr};
    QComboBox* CboYjKm = nullptr;
    int iMxzFirstGrade = 1;
    bool bYfzhmxzApplied = false;

    QComboBox *cboMonthStart, *cboMonthEnd;
    QLineEdit *txtKm1, *txtKm2, *txtOnePageNum;
    QPushButton *cmdKm1, *cmdKm2, *cmdOK, *cmdExit;
    QCheckBox *chkOpen, *chkOrder, *chkInclude;
    QRadioButton *optFirst, *optLast;
    // "月份" (a double click shows the rows per screen) and "明细账一屏记录数" (one hides them).
    QLabel *Label2 = nullptr, *Label22 = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void modeChanged();
    void okMonthly();
    // Hides the dialog and shows its window (made the first time).
    void showWindow();
    void chkOpen_Click();

    AccountRange km_;
};

} // namespace gl::books::detail
