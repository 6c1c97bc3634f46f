#pragma once
// The clearing window of customers, suppliers or persons: the entries of one account and unit
// (or department and person) with their 两清 column; a click in it ticks or unticks the entry.
#include "books/clearing/ClearEngine.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace gl::books::clearing {

class ClearWindow : public QWidget {
public:
    // taskId: the function whose task the window ends when it closes (empty: none).
    ClearWindow(std::shared_ptr<SysObject> sys, ClearKind kind, const QString& taskId, QWidget* parent = nullptr);
    ~ClearWindow() override;

    QComboBox* cboAccount = nullptr;
    QLineEdit* txtUnit = nullptr;   // customer or supplier code, or the person's code
    QLineEdit* txtDept = nullptr;   // persons only
    QSpinBox* spnMonth = nullptr;   // cut-off month
    QCheckBox* chkCleared = nullptr;
    QPushButton *btnQuery = nullptr, *btnAuto = nullptr, *btnUndo = nullptr, *btnCheck = nullptr, *btnVoucher = nullptr,
                *btnExit = nullptr;
    QTableWidget* grid = nullptr;
    QLabel* lblSum = nullptr;

    ClearScope scope() const;
    void reload();
    // The commands, callable without the buttons.
    void tickRow(int row);
    void runAuto(bool allAccounts);
    void runUndo(int month, int type, bool allAccounts);
    void runCheck();
    // The voucher of the current row.
    void openVoucher();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void guarded(const std::function<void()>& f);
    std::shared_ptr<SysObject> sys_;
    ClearKind kind_;
    QString taskId_;
    std::vector<ClearListRow> rows_;
};

// Opens the window (reusing an open one of the kind) on the book frame's work area.
void OpenClearWindow(ClearKind kind, const QString& taskId);

// Registers the launchers of 客户往来两清 and 供应商往来两清 and the personal clearing target.
using ClearLauncherSetter = std::function<void(const QString& functionId, std::function<void(const QString&)> fn)>;
void RegisterClearingArea(const ClearLauncherSetter& setLauncher);

} // namespace gl::books::clearing
