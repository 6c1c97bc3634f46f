#pragma once
// The voucher window: one voucher on the bill, the commands of the call's mode.
#include "voucher/PzTypes.h"
#include "voucher/PzWindow.h"

#include <QDialog>
#include <QHash>
#include <array>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolBar;

namespace gl {
class PZBill;
}

namespace gl::pz {


struct VoucherKey;
struct BatchResult;

// The operator's voucher-entry options (one row of GL_VoucherOption).
struct PzOption {
    bool bdigest = false, bassitem = false, bcode = false, bself_define = false, bsettle = false,
         bsettle_date = false, bsettle_id = false, bexch_rate = false, bamount = false, bname = false,
         bdisp_print = false, bWbCheck = false;
    QString cSepChar;
    QString cNewDate = QStringLiteral("SignDate");
};

// Reads the operator's options, creating the row with its defaults when missing.
PzOption readVoucherOption(const QString& operatorName);

class frmPz : public QDialog, public PzWindow {
    Q_OBJECT
public:
    explicit frmPz(QWidget* parent = nullptr);
    ~frmPz() override;

    // PzWindow
    bool load() override;
    void showModal() override;
    bool finishCellEdit() override;
    void showPlanStatus(bool on) override;
    void focusAmountCell(int line, bool credit) override;
    void focusLineCell(int line, int col) override;
    void focusNumberCell() override;
    bool lineModified() override;
    void storeLine() override;
    bool billReadOnly() override;
    int currentLine() override;
    bool currentLineIsNew() override { return IsAdd || isInsert; }
    void setHeadCell(int index, const QString& text) override;
    QString headCell(int index) override;
    void setStamp(int stamp) override;
    void setStatusText(const QString& text) override;
    void showVoucher(bool keepKey) override;

    void SetEmptyPz();
    void SetHelpFunNo();
    int helpContext() const { return helpContext_; }

    // Named commands (menus and toolbar keys); tests trigger them by objectName.
    QAction* action(const QString& name) const { return actions_.value(name); }
    PZBill* bill() const { return PZBill1; }
    const PzOption& option() const { return gPzOption; }

    // Window flags of the line editing.
    bool IsAdd = false, isInsert = false, IsReturn = true, bExc = false;
    bool bCashOk = false; // the cash-flow dialog saved the line's items

    // Commands.
    void menuSave_Click();
    void menuPzzj_Click();
    void menuCancel_Click();
    void menuExit_Click();
    void menuOption_Click();
    void PrnReport_Click(); // 打印转账通知书
    void navigate(int step); // 0 first, 1 previous, 2 next, 3 last

    // Audit, signing, void and query commands.
    void menuSHpz_Click();
    void menuSHCancel_Click();
    void menuSHpzs_Click();
    void menuSHCancels_Click();
    void menuSHBC_Click();
    void menuCNQZ_Click();
    void menuQZCancel_Click();
    void menuCPQZ_Click();
    void menuCPQZCancel_Click();
    void menuPzsc_Click();
    void menuFind_Click();
    void menuJS_Click();
    void menuLocate_Click();
    void menuCfd_Click();
    // Print, preview and export of the voucher on screen (frmPzPrint.cpp). what: 1 print,
    // 2 preview, 3 export; direct = print or preview at once without the print dialog.
    void menuPrinting_Click();
    void menuPrintPreview_Click();
    void menuExport_Click();
    void PrintPzDirect(int what);
    // Latest balance of the line under the cursor (frmZXYE.cpp).
    void menuCzxye_Click();
    // Line tools (frmPzTools.cpp).
    void menuCF_Click();
    void menuCodeRemark_Click();
    void menuFZMX_Click();   // auxiliary detail of the line (frmFZMX.cpp)
    // Whole-voucher commands (frmPzMore.cpp).
    void menuPzcx_Click();
    void menuPzzl_Click();
    void menuSCcypz_Click();
    void menuDYcypz_Click();
    void menuDraftSave_Click();
    void menuDraftOut_Click();
    void menuCopy_Click();
    void menuFLInsert_Click();
    void menuFLDel_Click();
    void menuSaves_Click();
    void menuHb_Click();
    void menuKMzh_Click();
    void barEmptyId_Click();
    void menuLCysdj_Click();
    void menuLCmxz_Click();
    // Save in the transfer and outside modes: the voucher on screen goes into the ledger.
    void generateShown();
    // Stop button of the batch runs' progress panel.
    QPushButton* cmdStop = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // The window sees the keys of its cells first: the characters no text may hold are dropped
    // before a cell starts an edit.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildMenus();
    void connectAuditCommands();
    void connectPrintCommands();
    void connectToolCommands();
    void runPrint(int what, bool direct);
    void connectMoreCommands();
    // Header of a new voucher of the type (common voucher, draft), shown with the lines of the
    // line table as an unsaved voucher.
    void showNewVoucher(const QString& csign, int idoc, int prevState);
    // Saves a new or changed voucher before another takes its place; a new voucher with
    // nothing typed is given up. False when the save was refused.
    bool savePendingVoucher();
    // Ends the tidy task and takes the window's task again; false when the window must close.
    bool restoreOwnTask(const QString& tidyId);
    // Key of the voucher in the window.
    VoucherKey currentKey() const;
    // Progress panel of the batch runs; false when a stop was asked.
    bool batchStep(const VoucherKey& k, const QString& activity);
    void endBatch();
    // The generation panel: the line being copied, the type and the number of the voucher
    // (and its date when one voucher is generated); hidden again by endGenProgress.
    void showGenProgress(int line, const QString& csign, int no, const QDate& date);
    void endGenProgress();
    // A batch command of the list in the given mode: work runs with the window's progress step,
    // then the flags of the voucher shown are read again (refresh adds to them) and the result shown.
    void runBatch(int mode, const QString& activity,
                  const std::function<BatchResult(const std::function<bool(const VoucherKey&)>&)>& work,
                  const std::function<void()>& refresh = {});
    // Shows the header flags after a command (auditor, cashier, biller, stamps).
    void showFlags();
    void buildToolbar();
    void applyModeAvailability();
    void toolbarClick(const QString& key);
    void startMode();
    void checkLinkedSet();
    void updateNavigation(bool first, bool prev, bool next, bool last);
    bool queryUnload();
    bool hasStoredLines();
    bool nothingEntered();
    void unload();
    // Closes the window from inside a command that found its voucher gone or its task refused.
    void closeFromCommand();

    // Line buffer.
    PzLine& curRecord();
    void FillFl(int row, const PzLine& l);
    void FillFZX(int row);       // the auxiliary strip shows the items of row's line
    void FLCls(int row, bool aux, bool keepDigest);
    bool FLModify();
    bool SaveFL();
    void refillRows();
    QString accountCellText(const QString& code, int row) const;

    // Bill events.
    void onCellEnter(int row, int col);
    void onCellLeave(int row, int col, int& ok);
    void onRowLeave(int& ok);
    void onHeadLeave(int& ok);
    void onBeforeEdit(int& ok);
    void onNewLine();
    void onCellKeyPress(int row, int col, int& key);
    void onCellTextEdit(int row, int col, const QString& before, QString& text);
    int amountDecimals(int col) const;
    void onRefer(int kind, QString& value);

    // Editing of header and lines (frmPzEdit*.cpp).
    void setupEditKeys();
    void onHeadCellLeave(int index, int& ok);
    void onRowChang();
    void leaveDigest(int row, int& ok);
    void leaveAccount(int row, int& ok);
    void leaveAmount(int row, int col, int& ok);
    bool lineGuards(const PzLine& r, int& ok);
    bool headDateChecks(const QString& dateText, int& ok);
    void assignNewNumber();
    int newNumberFor(int period, const QString& csign) const;
    QString newVoucherDateText(const QString& csign, int signSeq) const;
    QString GetSubGroupSign() const;
    bool CheckLineMoneyAuth(const QString& side, int row);
    int AskCashItems();
    // Auxiliary-item dialog of the current line; true when confirmed.
    bool EditAuxItems();
    // The merged line input's lines in place of the current (last) line.
    void applyMergedLines(const QList<PzLine>& rows);
    void onEditAux();
    void calculatorKey();
    void backCalcKey();
    int CheckCashTotal(Money amount, bool debit);
    void ShowCashItems();
    void clearBreakpoints();
    void setCellQuiet(int row, int col, const QString& text);
    void setHeadQuiet(int index, const QString& text);
    // The bill's title for a voucher type's name.
    static QString voucherTitle(const QString& signName);
    bool mbDebitDerived = false;
    int mergedMsgCount_ = 0;
    int foreignCellRow_ = -1; // the account leave sends the cursor to this row's foreign amount
    int cashAskedLine_ = 0;   // the line whose cash-flow items were offered and not given
    // A current cell and the keyboard for the bill after a command took them away.
    void restoreBillCursor();
    QString gstrOldKm, gstrNewKm;

    PZBill* PZBill1 = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label8 = nullptr;
    QWidget* Picture1 = nullptr;
    QLabel *Label3 = nullptr, *Label5 = nullptr, *Label7 = nullptr;
    bool stopAsked_ = false; // the stop button was pressed during a batch run
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    std::array<PzLine, 5> gaPzLines;
    PzOption gPzOption;
    bool mbInCommand = false;
    // Holds a command's task with the window marked in a command; both end with the guard.
    struct CommandTask {
        frmPz* w;
        QString id;
        ~CommandTask();
    };
    bool busy_ = false;           // the window moves the bill itself
    bool unloaded_ = false;
    int helpContext_ = 0;
};

// The detail ledger of an account, opened from the voucher window: the account code, the
// line's person (may be empty), the voucher's period, whether unposted vouchers count, and the
// voucher window. The program registers it; without it 联查明细账 stays disabled.
using DetailLedgerDrill =
    std::function<void(const QString& account, const QString& person, int period, bool unposted, QWidget* from)>;
void setDetailLedgerDrill(DetailLedgerDrill drill);

// Registers the voucher window with the voucher core (the program does it once at start).
void registerVoucherWindow();
// The print function's dialog (the print dialog with every command).
void registerVoucherPrint();

} // namespace gl::pz
