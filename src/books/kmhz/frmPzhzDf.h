#pragma once
// The account summary with counter accounts ("科目汇总表(详细信息)"): for one account the
// counter accounts of its debits on the left and of its credits on the right, with amounts
// and voucher counts at a chosen grade (级别), in normal or red-ink mode (切换); for a whole
// month without other conditions also its opening, year-to-date and closing rows.
#include "books/frame/BookWindow.h"
#include "books/kmhz/PzhzEngine.h"

namespace gl::books::kmhz {

// Columns: debit side 0-3, credit side 4-7 (code, name, amount, voucher count).
BookLayout pzhzDfLayout();
QVector<BookRow> PzhzDfGridRows(const PzhzDf& df);

class frmPzhzDf : public BookWindow {
    Q_OBJECT
public:
    frmPzhzDf(std::shared_ptr<SysObject> sys, const PzhzCond& q, const QString& code, const QString& name, QWidget* parent = nullptr);

    void ReloadData();
    int grade() const { return grade_; }
    bool redInk() const { return redInk_; }
    // 级别: asks the counter grade (tests answer through the asker).
    void rGrade();
    void setGrade(int g);
    // 切换: red-ink mode on (after a question) or off.
    void rRedMode();
    static void setAsker(std::function<QString(QWidget*, const QString& prompt, const QString& current)> asker);

protected:
    void onPageShown() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::shared_ptr<SysObject> sys_;
    PzhzCond q_;
    QString code_, name_;
    int grade_ = 1;
    bool redInk_ = false;
};

} // namespace gl::books::kmhz
