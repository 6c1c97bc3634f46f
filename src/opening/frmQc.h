#pragma once
// The opening-balance window: one grid row per account (and its foreign-currency and
// quantity rows); each edited row is saved when the cursor leaves it.
#include "QcEngine.h"

#include "platform/db/DbRecordset.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QTableWidget;
class QToolBar;
class QMdiArea;

namespace gl {
class SysObject;
class LoginObject;
}

namespace gl::opening {

class frmQc;

// State handed to the auxiliary opening windows (gaQcCodes is frmQc::engine().rows()).
struct QcShared {
    QString gstrQcMode;       // auxiliary type of the account being edited
    QString gstrQcCode;
    QString gstrQcCodeName;
    QString gstrQcItemClass;  // project class (types with a project)
    DbRecordset grsQcCode;    // the account's row of code
    DbRecordset grsQcAccsum;  // period-1 rows of GL_accsum (open when HasFirstMon)
    QPointer<frmQc> form;     // the open opening-balance window
    // Supplementary entry (frmQC_1): the items "code name" of its account list and the
    // index of the item to select.
    QStringList supplementItems;
    int supplementIndex = -1;
};
QcShared& qcShared();

// The auxiliary opening windows register here; window is "frmWL", "frmBmxm" or "frmQC_1". The handler
// shows the window modally, releases both account locks and calls LoadCode after changes.
using AuxOpeningHandler = std::function<void(frmQc& form, const QString& window)>;
void setAuxOpeningHandler(AuxOpeningHandler handler);

class frmQc : public QWidget {
    Q_OBJECT
public:
    // taskFlag: opened with the edit task (true) or the browse task.
    frmQc(SysObject& sys, bool taskFlag, QWidget* parent = nullptr);
    ~frmQc() override;

    // Public members read by other windows.
    bool ViewAmend = false;
    bool TaskFlag = false;
    QString CurrentYear;
    QString CurrentMon;
    int CurrentPeriod = 1;
    bool ShowName = true;
    bool ChinEngl = true;
    bool HasFirstMon = false;
    QString PrStartcode, PrEndCode;
    int PrSgrade = 0, PrEgrade = 0;
    bool PrExist = false;
    bool PrnCancelFlag = false;

    // Reloads the rows and the grid from the database.
    bool LoadCode();
    // Trial balance of a period in its window; true when balanced.
    bool QcBalance(int period);
    // Saves a grid row (normally done when the cursor leaves it). False when the save failed;
    // the grid then shows what is stored.
    bool InsertUpdateSum(int row);
    // Supplementary entry of current-account openings for an account (or the first one).
    // True when the account is among those to supplement (the window was handed over).
    bool OpenQcSupplement(const QString& code = {});
    // Makes the account's row the top and current row.
    void gotoCode(const QString& code);
    // Whether the grid shows the row (the operator may read its account).
    bool rowShown(int row) const;

    QcEngine& engine() { return *engine_; }
    SysObject& sys() { return sys_; }
    // The task this window ends when it closes (set by OpenQcYe).
    void setTaskId(const QString& id, LoginObject* login);
    LoginObject* login() const { return login_; }

    // Commands of the toolbar, the right-click menu and the keys, by toolbar key.
    void runCommand(const QString& key);
    // Print (1), preview (2), output (3) of the rows in the Pr* range, or a PDF file (4) at
    // path (output: the file, or the operator chooses one when empty). False when nothing
    // qualified or the output failed.
    bool PrintQc(int kind, const QString& pdfPath = {});
    void ChangeBalanceDirection();
    void ToggleCodeName();
    void ToggleNameLanguage();
    QMenu* MenuPopup = nullptr;

    QToolBar* Toolbar1 = nullptr;
    QTableWidget* grdMain = nullptr;
    QLabel* Label1 = nullptr;      // "期初：yyyy年mm月"
    QLabel* lblReadOnly = nullptr; // "浏览、只读"
    QLabel* lblTitle = nullptr;    // "期初余额"

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Hides the rows of the accounts the operator may not read (account rights in force).
    void hideRowsOutsideRights();
    friend class QcDelegate;
    void fillRow(int row);
    void paintRow(int row);
    void showChain(int row);
    QString formatValue(int row, Money v) const;
    Money cellValue(int row, int col) const;
    bool beginEdit(int row, int col);   // takes the locks; false refuses the edit
    void endEdit();                     // releases the locks
    bool acceptValue(int row, int col, const QString& text); // validation; false refuses
    void onCurrentCellChanged(int row, int col, int prevRow, int prevCol);
    void onCellDoubleClicked(int row, int col);
    // Concludes a cell edit in progress and saves its row; false when the cell's text is refused.
    bool concludeEdit();
    // A voucher was posted meanwhile: browse only from now on, showing what is stored.
    void setViewOnly();
    void releaseLocks();
    void setupCommands();
    bool askRange();
    void findAccount();
    void reloadAfter(const QString& wait);

    SysObject& sys_;
    std::unique_ptr<QcEngine> engine_;
    LoginObject* login_ = nullptr;
    QString taskId_;
    QString lockedCode_, lockedFirst_;
    int dirtyRow_ = -1;
    bool loading_ = false;
};

// The menu entry 期初余额: checks the rights and begins the edit or browse task, then opens
// the window in the MDI area (or on its own without one). Null when refused.
frmQc* OpenQcYe(SysObject& sys, LoginObject& login, QMdiArea* mdiArea = nullptr);
// The same with the program's session objects (gSysObj, gLoginObj).
frmQc* openQc(QMdiArea* mdiArea);

} // namespace gl::opening
