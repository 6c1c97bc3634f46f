#pragma once
// "明细账打印": the formal detail ledgers of a range of accounts, each account a book with its
// pages numbered from 1 (账簿), or the accounts under one first-grade account as one volume
// with running page numbers from a start page (账本); pages of a fixed number of lines with
// the carry rows "过次页" and "承前页", on plain paper or on the pre-printed continuous form
// of the page style; preview (the first book), printer, or one PDF file for the whole run;
// progress per account and a stop button.
#include "books/frame/BookRunDialog.h"
#include "books/frame/BookStyle.h"

class QCheckBox;
class QLabel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace gl {
class SysObject;
struct KmPro;
namespace print {
class RTPrn;
}
} // namespace gl

namespace gl::books::detail {

struct MxContext;

// Layout of the continuous form of a page style: 1 金额式, 2 外币金额式, 3 数量金额式; 0 none.
long MxTdLayoutId(PageStyle style);
// Cell of a continuous-form column code from a detail-ledger row. signAgainst: the style
// prints balances against the account's side with "-" and no direction (数量金额式 on a
// paper kind other than 0); ownSide "借" or "贷".
QString MxTdCell(const BookRow& r, int code, bool signAgainst, const QString& ownSide);

class MxzPrnCond : public BookRunDialog {
    Q_OBJECT
public:
    explicit MxzPrnCond(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    ~MxzPrnCond() override;

    int run(int action, const QString& pdfPath = QString()) override;
    // Whether an account prints under the options for accounts without activity.
    bool AccountHasPrintData(const QString& code, int m1, int m2, bool lastGrade);

    QRadioButton *opnZbu0, *opnZbu1;
    QLineEdit *txtKmStart, *txtKmEnd, *txtGradeStart, *txtGradeEnd, *txtPageBegin;
    QPushButton *cmdKmStart, *cmdKmEnd;
    QComboBox *cboKm2, *cboMonthStart, *cboMonthEnd, *cboStyle;
    QRadioButton *optStyle1, *optStyle2, *optFirst, *optLast;
    QCheckBox *chkUnit, *chkOpen, *chkLastPage, *Check2, *chkHaveYe, *chkNoYe;
    // Spin buttons of the grades and of the start page.
    QToolButton *UpDownGradeStartUp, *UpDownGradeStartDown, *UpDownGradeEndUp, *UpDownGradeEndDown;
    QToolButton *UpDownPageUp, *UpDownPageDown;

    QLabel* Label9;

protected:
    QString pageStyleText() const override;

private:
    void modeChanged();
    QList<QWidget*> gradeControls() const;
    // 0 sent, 1 nothing to print, 2 the print was cancelled (the run ends); other codes of
    // the control are shown and the run goes on.
    // rows: the page grid printed; lastGrid: the last grid of the book holding rows.
    long PrintAccountPages(const KmPro& km, QVector<BookRow> rows, bool lastGrid, int engineFrom, int startMonth, int endMonth,
                           PageStyle style, BookRunOutput& out, int& pageCounter);
    // The missing continuous-paper set-up was told in this run.
    bool tdSetupTold_ = false;
};

} // namespace gl::books::detail
