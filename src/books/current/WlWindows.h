#pragma once
// Windows of the customer and supplier books: the condition dialog of a kind ("DWZZMXTJ" +
// kind) and the book window ("DWZZMX" + kind) on the book frame, with the drills balance ->
// detail -> voucher and back.
#include "books/current/WlEngine.h"
#include "books/frame/BookWindow.h"
#include "books/frame/CondKit.h"
#include "books/frame/DigestDisp.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace gl::books::current {

class WlCondDialog : public CondDialog {
    Q_OBJECT
public:
    WlCondDialog(std::shared_ptr<SysObject> sys, int kind, QWidget* parent = nullptr);
    int kind() const { return kind_; }
    // The condition of the controls; "" or the message that refuses it.
    WlCond condition(QString* refusal = nullptr) const;
    void setCondition(const WlCond& c);
    QList<CondItem> items() const override;
    void applyItems(const QList<CondItem>& items) override;
    // OK: checks the condition and the operator's rights, then accepts.
    void cmdOk_Click();

    QComboBox* cboKm = nullptr;       // account ("全部" first)
    QLineEdit* txtUnitFrom = nullptr; // unit range
    QLineEdit* txtUnitTo = nullptr;
    QComboBox* cboUnit = nullptr;     // three-column kinds: the unit
    QLineEdit* txtItem = nullptr;     // department / project / salesperson / class / district of the view
    QComboBox* cboItemClass = nullptr; // project kinds
    QComboBox* cboMonth1 = nullptr;
    QComboBox* cboMonth2 = nullptr;
    QCheckBox* chkInclude = nullptr;
    QCheckBox* chkMx = nullptr;       // balance tables: detail rows
    QCheckBox* chkXYED = nullptr;     // balance tables: 显示信用额度
    QCheckBox* chkAmount = nullptr;   // multi-column kinds: 金额分析
    QLineEdit* txtYE1 = nullptr;
    QLineEdit* txtYE2 = nullptr;
    QComboBox* cboDir = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    int kind_;
};

class WlBookWindow : public BookWindow {
    Q_OBJECT
public:
    WlBookWindow(std::shared_ptr<SysObject> sys, const WlCond& c, QWidget* parent = nullptr);
    const WlCond& cond() const { return cond_; }
    void setCond(const WlCond& c);
    int kind() const { return cond_.kind; }
    bool isBalance() const { return isBalanceKind(cond_.kind); }

    // Balance table: the row's detail ledger; detail ledger: the row's voucher.
    void rDrill();
    // Detail ledger: its balance table.
    void rBalance();
    // The condition dialog again.
    void rQuery();
    // Detail ledgers: the digest options (摘要选项), then the book again.
    void rDigestOpt();
    // Help on the book's topic.
    void rHelp() override;
    const clsDigestDisp& digestOptions() const { return m_objDigest; }
    QComboBox* cboAccount = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void fillAccounts();
    std::shared_ptr<SysObject> sys_;
    WlCond cond_;
    bool filling_ = false;
    clsDigestDisp m_objDigest;
};

// The open book window of a kind, or null.
WlBookWindow* openWlWindow(int kind);
// Opens (or reuses) the book window of a condition and shows it; false when refused.
// beginTask: the task of the kind must still be begun (drills); it is refused with the task
// check's message.
bool showWlBook(const WlCond& c, bool beginTask);
// The menu entry of a kind: task, condition dialog, book.
void runWlKind(int kind);

} // namespace gl::books::current
