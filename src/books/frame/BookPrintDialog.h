#pragma once
// What the print dialogs of an account and grade range share (general ledger, balance
// table): the account range frame, the page-style box, the hint, the buttons 设置, 预览,
// 打印, 停止处理, 取消 with the print control, the range checks, and closing refused while a
// print runs, the task ended on close.
#include <QDialog>
#include <memory>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace gl {
class SysObject;
namespace print {
class RTPrn;
}
} // namespace gl

namespace gl::books {

// A print dialog that runs a task: closing is refused while it prints, the task is ended on close.
class BookTaskDialog : public QDialog {
    Q_OBJECT
public:
    bool bYouCanDo = true;

protected:
    BookTaskDialog(QString taskId, QWidget* parent) : QDialog(parent), taskId_(std::move(taskId)) {}
    void setTaskId(const QString& id) { taskId_ = id; }
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    QString taskId_;
    bool taskEnded_ = false;
};

class BookPrintDialog : public BookTaskDialog {
    Q_OBJECT
public:
    QLineEdit *txtKmStart, *txtKmEnd;
    QPushButton *cmdKmStart, *cmdKmEnd;
    QPushButton *cmdSet, *cmdPreview, *cmdPrn, *Command3, *cmdStop;
    QLabel* lblHint;
    print::RTPrn* RTPrn1;

protected:
    // setupKey: the page set-up's format key ("GLSl"); taskId: ended on close.
    BookPrintDialog(std::shared_ptr<SysObject> sys, const QString& name, const QString& title, QString setupKey,
                    QString taskId, QWidget* parent);
    // The frame "科目范围" with the two account boxes and their reference buttons.
    QGroupBox* accountRangeFrame();
    // The page-style box with the four styles.
    QComboBox* pageStyleCombo();
    // The row of the five buttons (the stop hidden); 预览 is the default.
    QHBoxLayout* buttonRow();
    // The account boxes resolved, the grades and the accounts in order; false after the message.
    bool checkRanges(const QString& gradeStart, const QString& gradeEnd);
    static void info(const QString& text); // information box "提示信息"

    std::shared_ptr<SysObject> sys_;
    QComboBox* styleBox_ = nullptr;

private:
    QString setupKey_;
};

} // namespace gl::books
