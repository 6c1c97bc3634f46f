#pragma once
// The voucher print dialog: the current voucher, a range or the browsed list, in amount or
// quantity/foreign style, to the printer, a preview, a PDF file or an export file.
#include "voucher/print/PzLayout.h"
#include "voucher/print/PzPrint.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace gl::print {
class RTPrn;
}

namespace gl::pz {

class frmPZprn : public QDialog {
    Q_OBJECT
public:
    // tyIndex: 0 all commands, 2 print, 3 preview, 4 export.
    explicit frmPZprn(int tyIndex, QWidget* parent = nullptr);

    // 0 print set-up, 1 print, 2 preview, 3 export. Returns 0 when done, else a code or -1 when refused;
    // a stopped preparation returns print::rtpCancelled and puts nothing out.
    int PrnOperate(int index, bool showPrintDialog = true);
    // "设置": the page set-up of the current layout, stored after the operator agrees.
    void PageSetup();
    // The layout kind of the chosen style and the layout printing uses now.
    int currentKind() const;
    PzLayout currentLayout(bool quiet);

    // Called after each voucher prepared for printing (count done, total); for callers that
    // watch the progress.
    std::function<void(int, int)> progressHook;
    bool bStop = false;
    bool bNoFitLayout = false;
    int iPaperKind = 0; // pre-printed paper kind, read at load

    // The vouchers the choices select, in output order; empty with a message when none.
    QList<PzKey> selection(bool* refused = nullptr, bool forExport = false);
    PzPrintOptions options() const;

    // Where the next print or export goes: a PDF file instead of the printer, an export file
    // instead of asking. Empty = printer / ask.
    QString pdfFile;
    QString exportFile;

    QComboBox *Combo2_0, *Combo2_1, *Combo2_2, *Combo3;
    QRadioButton *Option3_0, *Option3_1, *Option1, *Option4, *Option6, *Option7, *Option2, *Option5;
    QLineEdit *text1_0, *text1_1;
    QLabel* Label4;
    // Samples of the two voucher styles, the one of the chosen style shown.
    QLabel *Image2, *Image3;
    QCheckBox *Check2, *chkHb, *Check1;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command7, *cmdStop, *Command6;
    print::RTPrn* RTPrn1;

    void reject() override; // refused while preparing

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void rangeChanged();
    void loadInitialState();
    void setBusy(bool on, bool withStop);
    int tyIndex_ = 0;
    bool busy_ = false;
    bool currentOnly_ = true;
};

} // namespace gl::pz
