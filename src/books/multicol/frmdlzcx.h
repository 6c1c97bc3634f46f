#pragma once
// 多栏账查询: the condition dialog of a user-defined multi-column ledger and its display
// window on the book frame (definition selector, find, drills, print, preview, export).
#include "books/frame/BookWindow.h"
#include "books/multicol/engine/DlzEngine.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace gl::books::multicol {

class frmdlzcx;

class frmdlzcxcond : public QDialog {
    Q_OBJECT
public:
    frmdlzcxcond(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);

    bool callFlag = false; // opened by the display window for a re-query
    QComboBox* cbodlz = nullptr;
    QComboBox* cboMonthStart = nullptr;
    QComboBox* cboMonthEnd = nullptr;
    QCheckBox* chkInclude = nullptr;
    QCheckBox* chkUnit = nullptr;
    QPushButton* cmdCommmit = nullptr;
    QPushButton* cmdExit = nullptr;

    // The condition chosen (months are numbers 1-12).
    DlzCond condition() const;
    // Checks the choice (definition still stored, the operator's right on its account) and
    // opens or refills the display window; false with the dialog left open.
    bool commit();
    // The window OK opened or refilled; null when it was closed while it filled.
    frmdlzcx* window() const { return window_; }

private:
    std::shared_ptr<SysObject> sys_;
    QPointer<frmdlzcx> window_;
};

class frmdlzcx : public BookWindow {
    Q_OBJECT
public:
    frmdlzcx(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    ~frmdlzcx() override;

    QComboBox* cbodlz = nullptr;
    QLabel* lblMonth = nullptr;

    // Shows the ledger of a definition for the condition; false with a message when the
    // definition is gone or the operator may not read its account.
    bool showLedger(const QString& name, const DlzCond& cond);
    QString CurrentDlz() const { return name_; }
    const DlzCond& condition() const { return cond_; }
    std::shared_ptr<DlzSource> dlzSource() const { return src_; }

    void rQuery();
    // 转换 (F8): the analysis columns' headings between account codes and column names.
    void rChange();
    void linkVoucher();
    QMap<QString, QString> printHead() const override;

    // The open window, if any.
    static frmdlzcx* openWindow();
    // Opened from the list window: the list comes back when this window closes.
    bool reopenList = false;
    // What brings the list back (the list window, modal, with its task).
    static std::function<void()>& listReopener();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::shared_ptr<SysObject> sys_;
    std::shared_ptr<DlzSource> src_;
    QString name_;
    DlzCond cond_;
    bool switching_ = false;
};

// Opens the condition dialog for a definition (the list window's Query).
void ShowDlzQuery(const QString& name, QWidget* parent);
// "" when the operator may read the account, else the refusal's text.
QString DlzAccountRefusal(SysObject& sys, const QString& account);

} // namespace gl::books::multicol
