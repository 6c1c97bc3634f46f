#pragma once
// The reconciliation sheet "零统对账表" (frmLTDZ) with its side chooser "选择" (frmLTSelect)
// and its condition dialog "零统对账表查询" (frmLTDZCon).
#include "books/linkrec/LtdzEngine.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;

namespace gl {
class SysObject;
namespace print {
class RTPrn;
}
} // namespace gl

namespace gl::books {
class BookGrid;
}

namespace gl::books::linkrec {

class frmLTDZCon;

class frmLTDZ : public QWidget {
    Q_OBJECT
public:
    explicit frmLTDZ(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    // The session the sheet was opened on.
    SysObject* session() const { return sys_.get(); }
    ~frmLTDZ() override;

    QString KmCode, DwCode, DF_cAcc, DF_KmCode;
    int iM1 = 1, iM2 = 1;
    bool bInclude = false;
    int iSelect = 0;
    bool bShutDown = false;
    bool bInthread = false;

    QToolBar* Toolbar1 = nullptr;
    QComboBox* cboStyle = nullptr;
    QLabel *lblTongHead = nullptr, *lblTongMonth = nullptr, *lblTongKm = nullptr, *lblwb = nullptr;
    QLabel *lblLingHead = nullptr, *lblLingMonth = nullptr, *lblLingKm = nullptr;
    QWidget* Picture2 = nullptr;
    QPushButton* cmdStop = nullptr;
    QLabel* lblMsg = nullptr;
    BookGrid* GridTong = nullptr;
    BookGrid* GridLing = nullptr;
    print::RTPrn* RTPrn1 = nullptr;

    // The load: both sides read and shown; a side that could not be read says why.
    void ThreadProc();
    // The condition dialog that fills this sheet (owned by the sheet once it has one).
    void setCondDialog(frmLTDZCon* d);
    frmLTDZCon* condDialog() const { return cond_; }

    void rSetup();
    void rPrint();
    void rPreview();
    void rDataOut();
    void rHelp();
    void ShowLtdzQuery();
    void CloseLtdz();
    // Side 1 managing, 2 unit's: column kinds of the output (5 for amounts, 10 for the rest).
    QVector<int> BuildLtdzColKinds(int side) const;
    // Print of a side to a PDF file and output to a file (without the chooser); 0 done.
    long printSideToPdf(int side, const QString& path);
    void exportSide(int side, const QString& path);
    // The side chooser; tests answer it.
    static std::function<int(frmLTDZ*)>& chooser();

    static frmLTDZ* openSheet();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int choose();
    void dispatch(const QString& key);
    void SetLtdzGridHead();
    void prepareSide(int side, int action);
    std::shared_ptr<SysObject> sys_;
    LtdzSide tong_, ling_;
    QPointer<frmLTDZCon> cond_;
};

class frmLTSelect : public QDialog {
    Q_OBJECT
public:
    explicit frmLTSelect(frmLTDZ* sheet);
    QRadioButton *Option1 = nullptr, *Option2 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr;

private:
    frmLTDZ* sheet_;
};

class frmLTDZCon : public QDialog {
    Q_OBJECT
public:
    explicit frmLTDZCon(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    ~frmLTDZCon() override;

    bool MeUsedFlag = false;
    QLineEdit* txtKmT = nullptr;
    QPushButton* cmdKmT = nullptr;
    QComboBox* cboLing = nullptr;
    QLineEdit* txtKmL = nullptr;
    QPushButton* cmdKmL = nullptr;
    QLineEdit* txtDW = nullptr;
    QPushButton* cmdDW = nullptr;
    QComboBox* CboMonth1 = nullptr;
    QComboBox* CboMonth2 = nullptr;
    QCheckBox* chkInclude = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel *lblDZKm = nullptr, *lblDZFKm = nullptr, *lblDZDw = nullptr, *lblDZZT = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();
    void txtKmT_Change();
    // The operator may read the books of a linked set (tests and the program set it).
    static std::function<bool(const QString& acc, int year)>& mayRead();
    frmLTDZ* sheet() const { return sheet_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void syncMonths();
    std::shared_ptr<SysObject> sys_;
    QPointer<frmLTDZ> sheet_;
    bool taskOwned_ = true;
};

// The menu entry: the open sheet's dialog, or the function begun and a new dialog.
void ShowLtdzCond();

} // namespace gl::books::linkrec
