#pragma once
// Windows of the dunning letters: the conditions dialog (frmYECKD), the letter window
// (FrmYECKD2), the letter settings (frmCVPrintSet), and the personal letter's dialog
// (frmGRWLDZDTJ), window (frmGRWLDZD) and print range (frmGrDzdPrint).
#include "books/dunning/DunEngine.h"
#include "books/frame/BookCommands.h"
#include "books/frame/DigestDisp.h"

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace gl::books {
class BookGrid;
}
namespace gl::print {
class RTPrn;
}

namespace gl::books::dunning {

// The intervals of a side ("GC" customers, "GV" suppliers), defaults written when none.
std::vector<DunInterval> DunIntervals(SysObject& sys, int cusOrSup);

// Every choice of the conditions dialog, to show it again as it was accepted.
struct DunDialogChoices {
    QString account, range1, range2, lastDate, currency;
    int kind = 0; // DunObject
    bool range = false, billDate = true, unclearedOnly = false, includeUnposted = false;
};

class frmYECKD : public QDialog {
public:
    frmYECKD(std::shared_ptr<SysObject> sys, int cusOrSup, QWidget* parent = nullptr);

    QComboBox *cboKM = nullptr, *cboClass = nullptr, *cboWB = nullptr;
    QLineEdit *txtRange1 = nullptr, *txtRange2 = nullptr, *txtLastDate = nullptr;
    QCheckBox *chkRange = nullptr, *chkInclude = nullptr;
    QRadioButton *optOccurDate = nullptr, *optBillDate = nullptr, *optSYWL = nullptr, *optLQ_NO = nullptr;
    QTableWidget* grdQJ = nullptr;
    // cmdCal: the calendar of the cut-off date (also F2 in the date box).
    QPushButton *ComdZL = nullptr, *cmdOK = nullptr, *cmdCancal = nullptr, *cmdCal = nullptr;
    // cmdRange(0), cmdRange(1): the lookup of the object kind for txtRange1 / txtRange2 (also F2 in the box).
    QPushButton* cmdRange[2] = {nullptr, nullptr};

    // The checked conditions after OK (accepted).
    const DunCond& cond() const { return cond_; }
    QString objectLabel() const;
    QStringList objectItems() const { return objects_; }
    int objectIndex() const { return objectIndex_; } // item of the object combo: 0 "全部"
    void fillIntervals();
    DunObject objectKind() const;
    DunDialogChoices choices() const;
    void setChoices(const DunDialogChoices& c);
    // Modal; 账龄区间设置 leaves it hidden for the interval window and shows it again after.
    int exec() override;

private:
    // What exec gives back when 账龄区间设置 was pressed.
    static constexpr int kEditIntervals = 2;
    void editIntervals();
    void onAccount();
    void onOK();
    std::shared_ptr<SysObject> sys_;
    int cusOrSup_;
    DunCond cond_;
    QStringList objects_;
    int objectIndex_ = 0;
};

class FrmYECKD2 : public QWidget, public BookCommands {
public:
    // taskId: ended when the window closes.
    FrmYECKD2(std::shared_ptr<SysObject> sys, int cusOrSup, const QString& taskId, QWidget* parent = nullptr);
    ~FrmYECKD2() override;

    QLabel *LabSum = nullptr, *LabItem1 = nullptr, *LblPeriod = nullptr, *lblHint = nullptr;
    QComboBox *CombItem = nullptr, *CombItem1 = nullptr;
    QTableWidget* KvgridSP1 = nullptr;
    // Buttons of the toolbar Toolbar1.
    QAction *TB_Print = nullptr, *TB_View = nullptr, *TB_Out = nullptr, *TB_Find = nullptr, *TB_Set = nullptr,
            *TB_Digest = nullptr, *TB_Exit = nullptr;
    QPushButton* cmdStop = nullptr;
    // The window's print control: the letter's left and right margins, kept in the report row
    // of the dunning letter while the window is closed.
    print::RTPrn* RTPrn1 = nullptr;

    // Takes the conditions of an accepted dialog and loads the letter.
    void apply(const frmYECKD& dlg);
    void InitGrid(bool foreign);
    void Load_data();
    const DunLetter& letter() const { return letter_; }
    const DunCond& cond() const { return cond_; }
    // Print (dunPrint), preview, PDF or export of the shown letter; the messages of a refusal.
    long printLetter(int action, const QString& path = {});
    int lastLetters() const { return lastLetters_; }
    void requery();
    void openSettings();
    // The toolbar's captions again, after its menu's "文字标签" cleared them.
    void TBReDraw();
    // The session the letter was opened on.
    SysObject* session() const { return sys_.get(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The print itself; throws when the print data cannot be built.
    long printLetterWith(print::RTPrn& ctl, int action, const QString& path);
    bool foreign() const;
    bool checkRights();
    void onObject();
    void guarded(const std::function<void()>& f);
    std::shared_ptr<SysObject> sys_;
    int cusOrSup_;
    QString taskId_;
    DunCond cond_;
    DunDialogChoices choices_;
    DunLetter letter_;
    std::vector<DunInterval> intervals_;
    clsDigestDisp digest_;
    bool stop_ = false, busy_ = false, filling_ = false;
    int lastLetters_ = 0;
    QList<QPair<QAction*, QString>> captions_; // the toolbar's buttons with their captions
};

class frmCVPrintSet : public QDialog {
public:
    frmCVPrintSet(std::shared_ptr<SysObject> sys, int fCusVenFlag, QWidget* parent = nullptr);
    QLineEdit *txtUnitName = nullptr, *txtBillName = nullptr, *txtExplain = nullptr;
    QPlainTextEdit* txtLetteInf = nullptr;
    QCheckBox *chkCVName = nullptr, *chkAddress = nullptr, *chkPostCode = nullptr, *chkPerson = nullptr, *chkPhone = nullptr;
    QCheckBox* chkBank[3] = {};
    QLineEdit* txtBankName[3] = {};
    QLineEdit* txtAccounts[3] = {};
    QPushButton *cmdOK = nullptr, *cmdCancel = nullptr;
    CVPrintSettings values() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void onOK();
    std::shared_ptr<SysObject> sys_;
    int type_;
    CVPrintSettings loaded_; // the stored row as the dialog read it
    static constexpr int kLetteInfMax = 50; // characters of the letter information the row holds
    bool trimming_ = false;
};

class frmGRWLDZDTJ : public QDialog {
public:
    frmGRWLDZDTJ(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    QLineEdit *txtPerson = nullptr, *txtDept = nullptr, *txtDate = nullptr;
    // Look-ups of the boxes (F2 in the department and person boxes); the person's kept to the
    // department typed. cmdDate: the calendar under the date box.
    QPushButton *cmdDept = nullptr, *cmdPerson = nullptr, *cmdDate = nullptr;
    QComboBox* cboKm = nullptr;
    QPlainTextEdit* txtMsg = nullptr;
    QCheckBox *chkInclude = nullptr, *Check1 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr;
    const GrDunCond& cond() const { return cond_; }
    QString deptName() const { return deptName_; }
    QString personName() const { return personName_; }

protected:
    // Leaving the date box (not for 确定 or 取消) writes a date it accepts as yyyy.mm.dd.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void onOK();
    std::shared_ptr<SysObject> sys_;
    GrDunCond cond_;
    QString deptName_, personName_;
};

class frmGRWLDZD : public QWidget {
public:
    frmGRWLDZD(std::shared_ptr<SysObject> sys, const QString& taskId, QWidget* parent = nullptr);
    ~frmGRWLDZD() override;
    QLabel *lblHeader = nullptr, *lblLastDate = nullptr, *lblDept = nullptr, *lblInfo = nullptr;
    QComboBox *cboKm = nullptr, *cboPerson = nullptr;
    BookGrid* kvGrdDis = nullptr;
    // Buttons of the toolbar Toolbar1 (锁定 stays down while the digest column is kept in view).
    QAction *setup = nullptr, *print = nullptr, *preview = nullptr, *dout = nullptr, *search = nullptr, *Lock = nullptr,
            *exitButton = nullptr;

    void apply(const frmGRWLDZDTJ& dlg);
    // The condition dialog stays with the window, hidden, from its OK to the window's close:
    // 查询 shows it again with the last inputs.
    void keepCondition(frmGRWLDZDTJ* dlg);
    frmGRWLDZDTJ* conditionDialog() const { return condDlg_; }
    void Load_data();
    const GrDunLetter& letter() const { return letter_; }
    // all: every person of the department (the print range dialog's "所有个人").
    long PreparePrnData(int action, bool all = false, const QString& path = {});
    void requery();
    // 锁定: the pressed button keeps four columns in view (the digest included), else three.
    void rLock();
    SysObject* session() const { return sys_.get(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool foreign() const;
    void guarded(const std::function<void()>& f);
    void layGrid();
    std::shared_ptr<SysObject> sys_;
    QString taskId_;
    GrDunCond cond_;
    QString deptName_;
    GrDunLetter letter_;
    bool filling_ = false;
    frmGRWLDZDTJ* condDlg_ = nullptr; // a child of the window
};

// Print range: "当前个人" / "所有个人".
class frmGrDzdPrint : public QDialog {
public:
    explicit frmGrDzdPrint(QWidget* parent = nullptr);
    QRadioButton* Option1[2] = {};
};

// The open letter window of the current session (customer 0, supplier 1), and the personal one.
FrmYECKD2* openDunWindow(int cusOrSup);
frmGRWLDZD* openGrDunWindow();
// Menu entries: GL1604 (customers), GL1704 (suppliers); the task is begun by the caller and
// passes to the letter window, or ends when the dialog is cancelled.
void OpenDwCkdCond(int cusOrSup, const QString& taskId);
// Personal letter (GL1005), task begun by the caller.
void OpenGrwlCkdCond(const QString& taskId);

using DunLauncherSetter = std::function<void(const QString& functionId, std::function<void(const QString&)> fn)>;
void RegisterDunningArea(const DunLauncherSetter& setLauncher);

} // namespace gl::books::dunning
