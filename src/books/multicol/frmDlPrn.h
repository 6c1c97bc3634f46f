#pragma once
// 打印多栏账: the formal books of a user-defined multi-column ledger over a month range.
#include "books/frame/BookModel.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace gl {
class SysObject;
namespace print {
class RTPrn;
}
} // namespace gl

namespace gl::books::multicol {

class frmDlPrn : public QDialog {
    Q_OBJECT
public:
    explicit frmDlPrn(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    ~frmDlPrn() override;

    QComboBox* cbodlz = nullptr;
    QComboBox* cboMonthStart = nullptr;
    QComboBox* cboMonthEnd = nullptr;
    QCheckBox* chkAllNone = nullptr;
    QCheckBox* chkHaveQc = nullptr;
    QCheckBox* chkLastPage = nullptr;
    QCheckBox* chkUnit = nullptr;
    QPushButton* cmdCommit = nullptr;
    QPushButton* cmdPreview = nullptr;
    QPushButton* cmdSetup = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdStop = nullptr;
    QLabel* lblInfo = nullptr;
    print::RTPrn* RTPrn1 = nullptr;
    bool bYouCanDo = true;

    // 1 print, 2 preview, 5 PDF file; the print routine's result.
    long run(int action, const QString& pdf = {});
    // 设置: the page set-up of the multi-column book; with continuous paper on, of the paper
    // the user picks (后置式 main page, 后置式 secondary page, 前置式).
    void setupPages();

protected:
    void reject() override;
    void done(int r) override;

private:
    std::shared_ptr<SysObject> sys_;
    BookStop stop_;
};

// 账簿打印 > 多栏账: the task, then the dialog (none without a definition).
void OpenDlPrint(QWidget* parent = nullptr);

} // namespace gl::books::multicol
