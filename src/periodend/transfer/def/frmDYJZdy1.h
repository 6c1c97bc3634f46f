#pragma once
// 对应结转设置: corresponding transfers, one at a time. The head holds the number, voucher
// type, digest and out account with its auxiliary values; the grid holds the in accounts with
// theirs and a coefficient each. Saving rewrites every row of the number in one transaction
// and refuses when another session changed them since they were shown.
#include "CorrespondAux.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolBar;

namespace gl {
class SysObject;
namespace print {
class RTPrn;
class TableViewGridSource;
}
}

namespace gl::transfer {

class frmDYJZdy1 : public QDialog {
    Q_OBJECT
public:
    explicit frmDYJZdy1(SysObject& sys, QWidget* parent = nullptr);
    ~frmDYJZdy1() override;

    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtRecord = nullptr;
    QComboBox* cboPZType = nullptr;
    QLineEdit* txtPZSign = nullptr;
    QLineEdit* txtOutCode = nullptr;
    QPushButton* cmdOutCodeRef = nullptr;
    QLabel* lblOutCodeName = nullptr;
    QLabel* lblFZDisp = nullptr;
    QPushButton* cmdFZRef = nullptr;
    QLabel* LblPara[6] = {};
    QTableWidget* SuperGrid1 = nullptr;
    QPushButton* cmdFZInRef = nullptr;
    QTableWidget* scGrid = nullptr;
    QToolBar* Toolbar1 = nullptr;
    print::RTPrn* RTPrn1 = nullptr;

    // Number of the transfer shown ("0001"); empty before one is shown.
    QString ctran_id;
    QString KmCode;
    int bFZPro = 0;
    QString RetString;

    // The toolbar command of a key ("Add", "Save", "NextNo", ...).
    QAction* command(const QString& key) const;
    void runCommand(const QString& key);

    void ClearCorrespondDef();
    // Shows the transfer numbered ctran_id (the first when empty).
    void LoadCorrespondDef();
    // Checks and saves; false keeps the window as it is.
    bool SaveCorrespondDef();
    void DeleteCorrespondDef();
    // 0 first, 1 previous, 2 next, 3 last.
    void MoveCorrespondDef(int direction);
    void AddInAccLine();
    void DelInAccLine();
    // The auxiliary kind of code into bFZPro; a kind 0 clears the out values (header) or the
    // current line's values.
    void GetFzKind(const QString& code, bool header = true);
    // Checks line row when it is left; false puts the cursor back on its account.
    bool checkLine(int row);
    // Opens the item dialog of the out account (out) or of the current line.
    void pickAux(bool out);
    // Fills the hidden print grid with every corresponding transfer.
    void FillCorrespondPrintGrid();
    bool modified() const { return bModified_; }
    QStringList numbers() const { return numbers_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void resolveOut(bool leaving);
    void pickOutAccount();
    void cellCommitted(int row, int col);
    void readNumbers();
    void setBrowse(bool first, bool last);
    void placeInRef();
    void setLine(int row, const QString* cells);
    CorrespondKeys outKeys() const;
    CorrespondKeys lineKeys(int row) const;
    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);
    bool editing() const;
    void print(int action);

    SysObject& sys_;
    bool bModified_ = false;
    bool bNumModified_ = false;
    bool filling_ = false;
    QStringList numbers_;
    int pos_ = -1;
    QString loadedStamp_; // rows of ctran_id as shown
    std::unique_ptr<print::TableViewGridSource> printGrid_;
};

void openCorrespondWindow(SysObject& sys, QWidget* owner);

} // namespace gl::transfer
