#pragma once
// "打印个人明细账": the three-column ledgers of one personal account or all of them, for one
// department and person or all of them, one ledger after the other into one print, preview or
// PDF; pages numbered through the year when the set pages its books by year.
#include "books/frame/BookRunDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace gl::books::personal {

// The cell of a personal ledger row under a column of a continuous form (TdFieldCode of its
// caption); priceForm: the quantity form whose rows carry each side's price.
QString GrTdCell(const BookRow& r, int code, bool priceForm);

class frmGrPrn : public BookRunDialog {
    Q_OBJECT
public:
    explicit frmGrPrn(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);

    int run(int action, const QString& pdfPath = QString()) override;
    // The department and person boxes: codes (empty: all); false with "部门非法！",
    // "必须输入末级部门！", "个人非法！" or "个人不属于该部门！" shown. A person given alone brings
    // the person's department; the department box shows the department's name.
    bool checkRange(QString& dept, QString& person);
    // An account of the list chosen (0 the empty item: every account): the style combo
    // refilled with the styles it may take, on its own style; the empty item offers all four
    // and lets 打印账页格式设置与所选账页格式相同的科目 be chosen.
    void accountChosen(int index);

    QComboBox *cboKM, *cboMonthStart, *cboMonthEnd, *cboStyle;
    QLineEdit *txtDept, *txtPerson;
    QPushButton *cmdDept, *cmdPerson; // look-ups of the two boxes (F2)
    QRadioButton *optStyle1, *optStyle2, *optStyle3;
    QCheckBox *chkAllNone, *chkHaveQc, *chkLastPage;

protected:
    QString pageStyleText() const override;

private:
    // Ledgers paged by year: "无期初余额..." and "有期初余额..." are off and not read.
    bool pagedByYear() const;
    bool printAllNone() const;
    bool printHaveQc() const;
    // 0 sent, 1 nothing to print for this ledger, 2 the run ends.
    long printLedger(const QString& code, const QString& dept, const QString& person, PageStyle style, int m1, int m2,
                     BookRunOutput& out);
};

} // namespace gl::books::personal
