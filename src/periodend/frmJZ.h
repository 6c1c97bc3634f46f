#pragma once
// The posting wizard "记账": choose the ranges to post, look at and print the posting report,
// post with progress.
#include "JzWizardEngine.h"
#include "JzReport.h"

#include <QDialog>
#include <memory>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

namespace gl {
class LoginObject;
class SysObject;
namespace print {
class RTPrn;
class PrintTableData;
}
}

namespace gl::periodend {

class JzPosting;

class frmJZ : public QDialog {
    Q_OBJECT
public:
    // posting: the run of the session, with the task held by the caller (released when the
    // window closes).
    frmJZ(SysObject& sys, const LoginObject& login, std::unique_ptr<JzPosting> posting, QWidget* parent = nullptr);
    ~frmJZ() override;

    int Page = 0;
    int iperiod = 0;
    QVector<JzTypeRow> types; // one entry per row of the range grid

    QFrame* MSGrid1 = nullptr;
    QTableWidget* grdDis = nullptr;
    QTableWidget* KvGrdHz = nullptr;
    QPushButton* cmdSelectAll = nullptr;
    QPushButton* cmdRemoveAll = nullptr;
    QPushButton* cmdUp = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdPreview = nullptr;
    QPushButton* cmdOutput = nullptr;
    QPushButton* cmdExit = nullptr;
    print::RTPrn* RTPrn1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* lblpz = nullptr;
    QLabel* lblLegend1 = nullptr;      // hidden on every page
    QLabel* lblLegend2 = nullptr;
    QLabel* Image5 = nullptr;
    QLabel* lbljiz = nullptr;
    QProgressBar* pbjiz = nullptr;
    QTimer* Timer1 = nullptr;

    // Fills the range grid; -1 when it holds a voucher type, 0 when none.
    int CreateData();
    // 1 print, 2 preview, 3 output to a file.
    void PrintJzReport(int kind);
    // The report shown on page 1 (filled on the first timer tick).
    const JzReportData& report() const { return report_; }

protected:
    void done(int r) override;

private:
    void setPage(int page);
    void selectAll();
    void removeAll();
    void next();
    void up();
    void fillReport();
    void post();
    void Step2_Load();
    void Step3_Load();
    void endGridEdit();

    SysObject& sys_;
    const LoginObject& login_;
    std::unique_ptr<JzPosting> posting_;
    std::unique_ptr<print::PrintTableData> reportGrid_;
    JzReportData report_;
    bool reportFilled_ = false;
    class Progress;
    std::unique_ptr<Progress> progress_;
};

// The command 记账 (FunctionId GL0208): takes the task, builds the range grid and shows the
// wizard modally, or says why there is nothing to post. Returns when the wizard has closed.
void openPostingWizard(QWidget* parent, const LoginObject& login, SysObject& sys);

} // namespace gl::periodend

namespace gl {
using periodend::openPostingWizard;
}
