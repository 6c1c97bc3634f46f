#pragma once
// The closing wizard "结账" and the undo-posting window "恢复记账前状态", with the small
// input box that asks for the supervisor's password.
#include "Closing.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;

#include <memory>

namespace gl {
class SysObject;
namespace ui {
class CtlSelList;
}
namespace print {
class RTPrn;
class PrintTableData;
} // namespace print
}

namespace gl::periodend {

// The input box: a prompt, an edit and 确认 / 放弃.
class frmInpt : public QDialog {
    Q_OBJECT
public:
    explicit frmInpt(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr; // 确认
    QPushButton* Command2 = nullptr; // 放弃
    bool Succeeded = false;

protected:
    // Esc leaves the box as 放弃 does; the close box leaves it without the cancel flag.
    void keyPressEvent(QKeyEvent* e) override;
};

// Asks for a text; cancelled (and the shared flag inputCancelled()) set after 放弃.
QString InputText(QWidget* parent, const QString& prompt = QStringLiteral("请输入内容："), const QString& caption = QStringLiteral("输入"),
                  const QString& defaultText = {}, int maxLength = 30, bool password = false, bool* cancelled = nullptr);
bool& inputCancelled();

ClosingOptions closingOptions(SysObject& sys);

class frmJZGuide : public QDialog {
    Q_OBJECT
public:
    explicit frmJZGuide(SysObject& sys, QWidget* parent = nullptr);
    ~frmJZGuide() override;

    QStackedWidget* pages = nullptr;
    QTableWidget* Grid1 = nullptr;   // months
    QTableWidget* Grid2 = nullptr;   // work report
    QLabel* lblYM = nullptr;
    QLabel* lblJZmsg[4] = {};
    QLabel* lblMsg1[6] = {};
    QLabel* lblDZstep[6] = {};
    QLabel* lblDZstate[6] = {};
    QLabel* stepCaption[4] = {};
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdPre = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdFinish = nullptr;
    QPushButton* Command1 = nullptr; // 显示对账错误
    QPushButton* Command2 = nullptr; // 停止
    QPushButton* cmdPrint = nullptr;
    print::RTPrn* RTPrn1 = nullptr;

    // Work-report table of the print database (JzErrMsg).
    const QString& reportTable() const { return reportTable_; }
    int page() const { return page_; }
    int chosenMonth() const { return month_; }
    void chooseMonth(int month);
    void ReopenLastClosedMonth();
    const ClosingCheck& lastCheck() const { return check_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    void ShowPage(int p);
    void next();
    void previous();
    void runCheck();
    void finish();
    void printReport();
    void FillReportGrid();
    QString ymText(int month) const;
    void fillMonths();

    SysObject& sys_;
    ClosingOptions o_;
    int page_ = 0;
    int month_ = 1;
    int firstOpen_ = 1;
    bool checking_ = false, finishing_ = false, passed_ = false, checkDue_ = true, stop_ = false;
    ClosingCheck check_;
    QString reportTable_;
    std::unique_ptr<print::PrintTableData> printGrid_;
};

class frmunpost : public QDialog {
    Q_OBJECT
public:
    frmunpost(SysObject& sys, int iMinm, QWidget* parent = nullptr);

    QRadioButton* optLast = nullptr;
    QRadioButton* optFirst = nullptr;
    QCheckBox* chkClear = nullptr;
    QCheckBox* chkWL = nullptr;
    QComboBox* Combo1 = nullptr;
    ui::CtlSelList* CtlSelListWL = nullptr; // right side: the accounts whose clearing ticks go
    QLabel* lbljiz = nullptr;
    QProgressBar* pbUnpost = nullptr;
    QPushButton* cmdCommit = nullptr;
    QPushButton* CmdExit = nullptr;
    int iMinm = 0;

protected:
    // Each time the window becomes active the mode is chosen afresh, and 最近一次记账前状态 is
    // offered only while a last posting run is on record (another station may have undone it).
    void changeEvent(QEvent* e) override;

private:
    void commit();
    void activated();
    SysObject& sys_;
    bool running_ = false;
};

// The menu entries: 结账 (GL1512) and 恢复记账前状态 (GL0209).
void openClosingWizard(QWidget* parent, SysObject& sys);
void CallUnJz(QWidget* parent, SysObject& sys);

} // namespace gl::periodend
