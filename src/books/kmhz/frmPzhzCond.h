#pragma once
// The account summary's condition dialog ("科目汇总"): month, voucher type, maker, last
// grade, on- or off-balance accounts, a voucher-number or date range and the posting state.
// OK ("汇总") checks them, makes sure a voucher matches and shows the summary window.
#include "books/frame/CondKit.h"
#include "books/kmhz/PzhzEngine.h"
#include "books/kmhz/frmPzhzKm.h"

class QGroupBox;
class QRadioButton;

namespace gl::books::kmhz {

class frmPzhzCond : public BookCondDialog<frmPzhzKm> {
    Q_OBJECT
public:
    explicit frmPzhzCond(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    // The conditions of the boxes; false (with the message shown) when one is refused.
    bool readCondition(PzhzCond& q);
    void setCondition(const PzhzCond& q);
    // The choices the summary w was made with: its condition, range kind and range boxes.
    void showChoicesOf(const frmPzhzKm& w);

    void cmdOk_Click();
    void reject() override;

    QComboBox *cboMonth, *cboSign, *cboZDName;
    QLineEdit *txtEndKmgrade, *txtNo, *txtNo1, *txtStartDate, *txtEndDate;
    QToolButton *UpDown1Up, *UpDown1Down;
    QGroupBox *Frame1, *Frame2, *Frame3;
    QRadioButton *optBn, *optBw, *Option1, *Option2, *Option3, *Option4, *Option5;
    QPushButton *command3, *command4, *cmdOk, *cmdCancel;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void rangeChanged();
    void numberLeft(QLineEdit* box);
    bool refuse(const QString& text, QWidget* focus, const QString& title = QString());

    QString permitted_;   // sub-query of the permitted voucher types ("" all)
    QVariantList permittedParams_;
    bool noType_ = false; // the operator may see no voucher type
};

} // namespace gl::books::kmhz
