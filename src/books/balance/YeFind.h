#pragma once
// Filter ("过滤") and find ("查找") of the balance table: one account code each, typed or
// looked up. The filter keeps the rows whose code matches (the code is a pattern: "%" any
// text, "_" one character); find selects the first visible row of exactly that account.
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;

namespace gl {
class SysObject;
}

namespace gl::books::balance {

bool codeMatches(const QString& codeCell, const QString& pattern);

// The dialog of both: txtCode, cmdCodeNext (lookup), cmdOk "确定", cmdCancel "取消".
class YeCodeDialog : public QDialog {
    Q_OBJECT
public:
    // filter true: "过滤" (zzfilter), else "查找" (zzfind).
    YeCodeDialog(std::shared_ptr<SysObject> sys, bool filter, QWidget* parent = nullptr);
    QLineEdit* txtCode;
    QPushButton *cmdCodeNext, *cmdOk, *cmdCancel;
    // OK with a resolved code: the filter applies it, find returns false when no row has it
    // (the dialog then stays open).
    std::function<bool(const QString& code)> onOk;
    std::function<void()> onCancel;
    void cmdOk_Click();
    // 取消, Esc and the close box alike: the box text trimmed, then onCancel.
    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::shared_ptr<SysObject> sys_;
    bool filter_;
};

} // namespace gl::books::balance
