#pragma once
// "三栏式总账打印": the three-column general ledger of many accounts, one after the other,
// posted vouchers only, on plain paper or on pre-printed continuous paper (套打) with the
// layout of the page style (print, preview, or PDF files), with a stop button.
#include "books/BookModel.h"
#include "books/ledger/ZzEngine.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace gl {
class SysObject;
namespace print {
class RTPrn;
}
} // namespace gl

namespace gl::books::ledger {

class zzSlPrn : public QDialog {
    Q_OBJECT
public:
    explicit zzSlPrn(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);

    ZzPrintCond condition() const;
    // Runs the print: action 1 preview, 2 printer, 4 PDF files <pdfDir>/<code>.pdf. Returns
    // the number of accounts printed.
    int run(int action, const QString& pdfDir = QString());

    QLineEdit *txtKmStart, *txtKmEnd, *txtGradeStart, *txtGradeEnd;
    QPushButton *cmdKmStart, *cmdKmEnd, *cmdSet, *cmdPreview, *cmdPrn, *Command3, *cmdStop;
    QCheckBox *chkAllEnd, *chkNoYe, *chkHaveYe;
    QComboBox* cboZyStyle;
    QRadioButton *Option1, *Option2;
    QLabel* lblHint;
    print::RTPrn* RTPrn1;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void setRunning(bool on);
    // One account on continuous paper with the layout of the chosen style; the control's code.
    long printContinuous(const ZzBook& b, const QVector<BookRow>& rows, long layoutId, bool amountStyle, bool first,
                         int action, const QString& pdfPath);
    bool resolveBox(QLineEdit* box);

    std::shared_ptr<SysObject> sys_;
    bool bYouCanDo = true;
    bool bStop = false;
    bool taskEnded_ = false;
};

} // namespace gl::books::ledger
