#pragma once
// "日记账打印", "现金日记账打印", "银行日记账打印": the journals of a range of accounts as formal
// books, by months or by dates, posted vouchers only; pages of a fixed number of lines with
// the carry rows "过次页" and "承前页", on plain paper or on the pre-printed continuous form
// of the page style; preview (the first book), printer, or one PDF file for the whole run;
// progress per account and a stop button.
#include "books/frame/BookModel.h"
#include "books/frame/BookRunDialog.h"
#include "books/frame/BookStyle.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace gl {
class SysObject;
struct KmPro;
namespace print {
class RTPrn;
}
} // namespace gl

namespace gl::books::cashier {

// Layout of the journal's continuous form: 4 金额式, 5 外币金额式, 6 数量金额式; 0 none.
long RjzTdLayoutId(PageStyle style);
// Cell of a continuous-form column code from a journal row.
QString RjzTdCell(const BookRow& r, int code);

class frmRjzPrn1 : public BookRunDialog {
    Q_OBJECT
public:
    frmRjzPrn1(std::shared_ptr<SysObject> sys, int kind, QWidget* parent = nullptr);
    ~frmRjzPrn1() override;

    int kind() const { return iRjzType; }
    void setKind(int kind);
    int run(int action, const QString& pdfPath = QString()) override;

    QComboBox *cboKm1, *cboKm2, *cboMonthStart, *cboMonthEnd, *cboStyle;
    QRadioButton *optMon, *optPage, *optName, *optCode, *optFirst, *optLast, *optStyle1, *optStyle2;
    QLineEdit *txtDateBegin, *txtDateEnd;
    QPushButton *cmdDate1, *cmdDate2; // calendars of the two dates (F2 in a date box)
    QCheckBox *chkAllPrn, *chkLastPage, *chkOpen;
    QGroupBox* Frame4;
    QLabel *lblTitle, *Label9;

protected:
    bool event(QEvent* e) override;
    QString pageStyleText() const override;
    void setRunning(bool on) override;

private:
    int linesOfStyle(PageStyle style) const;
    bool checkDates(QDate& from, QDate& to);
    // rows: the page grid printed; lastGrid: the last grid of the journal holding rows.
    long PrintAccountPages(const KmPro& km, QVector<BookRow> rows, bool lastGrid, const QDate& begin, int startMonth, PageStyle style,
                           const QString& range, BookRunOutput& out);

    int iRjzType = 0;
    BookStop stop_;
};

} // namespace gl::books::cashier
