#pragma once
// "项目三栏明细账打印": three-column project detail ledgers of one project class, for one
// account or every account of the class and one project or every project, posted vouchers
// only; one ledger per account and project, pages of a fixed number of lines with
// "过次页"/"承前页" numbered within each ledger (by year when the set asks it), ledgers with
// only an opening on request, a partial last page on request; preview (the first ledger),
// printer, or one PDF file for the whole run.
#include "books/deptproj/SlMxzBatchPrint.h"
#include "books/project/XmMxzEngine.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace gl::books::project {

struct XmSlPrintCond {
    QString itemClass;
    QString code;               // "" every account of the class
    QString item;               // "" every project
    int m1 = 1, m2 = 12;
    int styleMode = 2;          // 1 the account's own style, 2 the chosen one, 3 only accounts of the chosen style
    PageStyle style = PageStyle::Je;
    bool allNone = false;       // 无期初余额,本期无发生也打: every project of the class
    bool haveQc = false;        // 有期初余额但本期无发生也打印
    bool lastPage = true;       // 若最后一页未满页也打印
};

struct XmSlLedger {
    QString code, item;
    PageStyle style = PageStyle::Je;
    QVector<BookRow> rows;      // the printed pages' rows, carry rows included
    int firstPage = 1;
    int lines = 30;
    QMap<QString, QString> head;
};

// The ledgers of a run in print order (accounts, then projects), within the operator's
// account and project rights; styleMismatch tells that an account was left out for its page
// style. Stops at the stop flag. Throws DbError.
QVector<XmSlLedger> XmSlPrintLedgers(SysObject& sys, const XmSlPrintCond& c, bool& styleMismatch, BookStop* stop = nullptr,
                                     const clsDigestDisp* digest = nullptr);

class frmXmSLMxzPrn : public deptproj::SlBatchPrintDialog {
    Q_OBJECT
public:
    explicit frmXmSLMxzPrn(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    // The condition of the controls; false with the message when the project is unknown.
    bool condition(XmSlPrintCond& out);
    int run(int action, const QString& pdfPath = QString()) override;

    QComboBox* cboXmClass;
    QLineEdit* txtXm;
};

} // namespace gl::books::project
