#pragma once
// "明细账打印": the formal detail ledgers of a range of accounts, each account a book with its
// pages numbered from 1 (账簿), or the accounts under one first-grade account as one volume
// with running page numbers from a start page (账本); pages of a fixed number of lines with
// the carry rows "过次页" and "承前页", on plain paper or on the pre-printed continuous form
// of the page style; preview (the first book), printer, or one PDF file for the whole run;
// progress per account and a stop button.
#include "books/BookPaging.h"
#include "books/BookStyle.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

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

class MxzPrnCond : public QDialog {
    Q_OBJECT
public:
    explicit MxzPrnCond(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    ~MxzPrnCond() override;

    // The run: action BookPreview, BookPrinter or BookPdf (one file at pdfPath). Returns the
    // number of books sent.
    int run(int action, const QString& pdfPath = QString());
    // The books of the last run as they went out (page models).
    const QVector<PrintedBook>& lastBooks() const { return books_; }
    // Whether an account prints under the options for accounts without activity.
    bool AccountHasPrintData(const QString& code, int m1, int m2, bool lastGrade);

    QRadioButton *opnZbu0, *opnZbu1;
    QLineEdit *txtKmStart, *txtKmEnd, *txtGradeStart, *txtGradeEnd, *txtPageBegin;
    QPushButton *cmdKmStart, *cmdKmEnd;
    QComboBox *cboKm2, *cboMonthStart, *cboMonthEnd, *cboStyle;
    QRadioButton *optStyle1, *optStyle2, *optFirst, *optLast;
    QCheckBox *chkUnit, *chkOpen, *chkLastPage, *Check2, *chkHaveYe, *chkNoYe;
    QPushButton *cmdPreview, *cmdCommit, *cmdSet, *cmdExit, *cmdStop;
    QLabel* lblHint;
    QProgressBar* prgRun;
    print::RTPrn* RTPrn1;
    bool bUserStop = false;
    bool bYouCanDo = true;

signals:
    // An account of the run is being built: its code, accounts done, accounts of the range.
    void accountStarted(const QString& code, int done, int total);

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void modeChanged();
    void setRunning(bool on);
    bool resolveBox(QLineEdit* box);
    int linesOfStyle(PageStyle style) const;
    // 0 sent, 1 nothing to print, 2 the print was cancelled (the run ends); other codes of
    // the control are shown and the run goes on.
    long PrintAccountPages(const KmPro& km, QVector<BookRow> rows, int engineFrom, int startMonth, int endMonth,
                           PageStyle style, BookRunOutput& out, int& pageCounter);

    std::shared_ptr<SysObject> sys_;
    QVector<PrintedBook> books_;
    bool taskEnded_ = false;
};

} // namespace gl::books::detail
