#pragma once
// The condition dialog of both daily reports ("日报表查询条件" / "资金日报表查询条件"): the date,
// the grade range, unposted vouchers, accounts with a balance but no line, on- or
// off-balance accounts. OK fills the report window of the kind, opening it when needed.
#include "books/frame/CondKit.h"
#include "books/daily/RbbEngine.h"
#include "books/daily/frmrbb.h"

class QRadioButton;

namespace gl::books::daily {

class frmrbbcond : public BookCondDialog<frmrbb> {
    Q_OBJECT
public:
    // kind: 0 日报表, 1 资金日报表; the launcher may set it later through the property "iRbbType".
    frmrbbcond(std::shared_ptr<SysObject> sys, int kind, QWidget* parent = nullptr);
    void setKind(int kind);
    int kind() const { return kind_; }
    void setQuery(const RbbQuery& q);

    void cmdCommit_Click();
    void reject() override;

    QLineEdit *txtDate, *txtGradeStart, *txtGradeEnd;
    QPushButton *cmdDayRef, *cmdCommit, *cmdExit;
    QToolButton *UpDown1Up, *UpDown1Down, *UpDown2Up, *UpDown2Down;
    QCheckBox *chkInclude, *Checkye;
    QRadioButton *Option1, *Option2;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int kind_ = 0;
};

} // namespace gl::books::daily
