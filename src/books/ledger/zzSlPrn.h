#pragma once
// "三栏式总账打印": the three-column general ledger of many accounts, one after the other,
// posted vouchers only, on plain paper or on pre-printed continuous paper (套打) with the
// layout of the page style (print, preview, or PDF files), with a stop button.
#include "books/frame/BookModel.h"
#include "books/frame/BookPrintDialog.h"
#include "books/ledger/ZzEngine.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace gl {
class SysObject;
namespace print {
class RTPrn;
}
} // namespace gl

namespace gl::books::ledger {

class zzSlPrn : public BookPrintDialog {
    Q_OBJECT
public:
    explicit zzSlPrn(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);

    ZzPrintCond condition() const;
    // Runs the print: action 1 preview, 2 printer, 4 PDF file pdfPath; the accounts of the
    // range make one document. Returns the number of accounts printed.
    int run(int action, const QString& pdfPath = QString());

    QLineEdit *txtGradeStart, *txtGradeEnd;
    QCheckBox *chkAllEnd, *chkNoYe, *chkHaveYe;
    QToolButton *StartUpDownUp, *StartUpDownDown, *EndUpDownUp, *EndUpDownDown;
    QComboBox* cboZyStyle;
    QRadioButton *Option1, *Option2;

private:
    void setRunning(bool on);
    // Adds one account on continuous paper, with the layout of the chosen style, to the
    // control's document; 0 or the control's code.
    long printContinuous(const ZzBook& b, const QVector<BookRow>& rows, long layoutId, bool amountStyle);
    bool bStop = false;
};

} // namespace gl::books::ledger
