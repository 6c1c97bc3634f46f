#pragma once
// The voucher print dialog: the current voucher, a range or the browsed list, in amount or
// quantity/foreign style, to the printer, a preview, a PDF file or an export file.
#include "voucher/print/PzPrint.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace gl::pz {

class frmPZprn : public QDialog {
    Q_OBJECT
public:
    // tyIndex: 0 all commands, 2 print, 3 preview, 4 export.
    explicit frmPZprn(int tyIndex, QWidget* parent = nullptr);

    // 1 print, 2 preview, 3 export. Returns 0 when done, else a code or -1 when refused.
    int PrnOperate(int index, bool showPrintDialog = true);

    // The vouchers the choices select, in output order; empty with a message when none.
    QList<PzKey> selection(bool* refused = nullptr);
    PzPrintOptions options() const;

    // Where the next print or export goes: a PDF file instead of the printer, an export file
    // instead of asking. Empty = printer / ask.
    QString pdfFile;
    QString exportFile;

    QComboBox *Combo2_0, *Combo2_1, *Combo2_2, *Combo3;
    QRadioButton *Option3_0, *Option3_1, *Option1, *Option4, *Option6, *Option7, *Option2, *Option5;
    QLineEdit *text1_0, *text1_1;
    QLabel* Label4;
    QCheckBox *Check2, *chkHb;
    QPushButton *Command2, *Command3, *Command4, *Command5;

private:
    void rangeChanged();
    void loadInitialState();
    int tyIndex_ = 0;
    bool busy_ = false;
    bool currentOnly_ = true;
};

} // namespace gl::pz
