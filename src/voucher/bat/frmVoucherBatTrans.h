#pragma once
// 凭证批量传输: the filter dialog and the list window of the batch hand-over.
#include "voucher/VellExchange.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;
class QToolBar;
class QAction;
class QWidget;

namespace gl {
class clsVoucherBatTrans;
namespace print {
class RTPrn;
}
} // namespace gl

namespace gl::pz {

class frmVoucherBatTransCond : public QDialog {
    Q_OBJECT
public:
    explicit frmVoucherBatTransCond(QWidget* parent = nullptr);

    bool bOkExit = false;
    // The checks of 确认 (message shown, focus placed); true when they pass.
    bool CheckFiltCond();
    // The condition the controls give.
    VoucherListFilter BuildFiltSQL() const;
    void cmdOK_Click();
    void cmdCancel_Click();

    QRadioButton *optBook[3], *optMonth, *optDate;
    QComboBox *cboSign, *cboMonth, *cboSource, *cboBiller, *cboChecker, *cboCashier;
    QCheckBox *chkDiscard, *chkSource, *chkTrans[2];
    QLineEdit *txtVoucherNo[2], *txtDate[2];
    QPushButton *cmdDate[2], *cmdOK, *cmdCancel;

protected:
    // F2 released in a date box: the box takes the release itself, so it is caught on the box.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void modeChanged();
};

class frmVoucherBatTrans : public QDialog {
    Q_OBJECT
public:
    explicit frmVoucherBatTrans(QWidget* parent = nullptr);

    clsVoucherBatTrans* parent = nullptr;

    void Form_Resize();
    void rSetup();
    void rPrint();
    void rPreview();
    void rDataOut();
    // Runs the command of a toolbar key ("print", "selectAll", "trans", ...).
    void runButton(const QString& key);
    // Double click on a grid cell.
    void gridDoubleClick(int row, int col);
    void OpenListVoucher(int row);
    void restoreColumns();
    void setBusy(bool busy);
    // Clue numbers of the ticked rows, in grid order.
    QStringList tickedClues() const;

    // Where print and export go instead of the printer and the file dialog (tests, batch use).
    QString pdfFile;
    QString exportFile;

    QWidget *Picture1, *Picture2, *Picture3;
    QToolBar* Toolbar1;
    QLabel *lblHead, *lblSum, *lblChecked[2], *lblUnChecked[2], *lblHint;
    QPushButton* cmdStop;
    QTableWidget* msflGrd;
    print::RTPrn* RTPrn1;
    QTimer* Timer1;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void guard(const std::function<void()>& fn);
};

} // namespace gl::pz
