#pragma once
// The ledger-check window "对账": marks months, ticks the check steps, runs them with
// progress and a stop button, records each month's result and opens the error list.
#include "DzEngine.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QToolBar;
class QAction;
class QWidget;

namespace gl {
class SysObject;
}

namespace gl::periodend {

class frmSSPH : public QDialog {
    Q_OBJECT
public:
    explicit frmSSPH(SysObject& sys, QWidget* parent = nullptr);
    ~frmSSPH() override;

    QTableWidget* Grid = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* chkZZ_MX = nullptr;
    QCheckBox* chkZZ_BM = nullptr;
    QCheckBox* chkZZ_DW = nullptr;
    QCheckBox* chkZZ_DW1 = nullptr;
    QCheckBox* chkZZ_GR = nullptr;
    QCheckBox* chkZZ_XM = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QPushButton* Command1 = nullptr; // 停止
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblMsg = nullptr;
    QLabel* Label1 = nullptr;
    QMenu* mnuSSPH = nullptr;

    int iFlagCol = 4;
    QString cDzMsg;

    // Runs the ticked steps for every marked month; the total of rows found.
    int RunLedgerCheck();
    // Toggles the mark of a month row (0-based); rows before the start month stay unmarked.
    void toggleMark(int row);
    void UpdateCompareButton();
    // Runs the command of a toolbar key ("compare", "select", "display", "balance", "help", "exit").
    void ClickButtonByKey(const QString& key);
    QAction* button(const QString& key) const;
    int startMonth() const { return startMonth_; }
    bool running() const { return running_; }
    // Tests: called after each step of a run with the month and step (to press 停止).
    void setStepHook(std::function<void(int period, int step)> fn) { stepHook_ = std::move(fn); }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    class Progress;
    void loadGrid();
    void showStoredChecks();
    void compare();
    void setBusy(bool busy);
    QCheckBox* box(int step) const;
    void writeMonthResult(int period, bool ok);

    SysObject& sys_;
    int startMonth_ = 1;
    int marked_ = 0;
    bool busy_ = false;
    bool running_ = false;
    bool stop_ = false;
    QWidget* progressArea_ = nullptr;
    std::function<void(int, int)> stepHook_;
};

// The 对账 command (GL1511): right check, task, the window modally over parent, task end.
void openLedgerCheck(QWidget* parent, SysObject& sys);

} // namespace gl::periodend
