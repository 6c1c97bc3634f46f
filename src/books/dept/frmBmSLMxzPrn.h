#pragma once
// "部门三栏明细账打印": three-column department detail ledgers of one account or every account
// kept by department, for one department or every one, posted vouchers only; one ledger per
// account and department, pages of a fixed number of lines with "过次页"/"承前页", paged by
// year when the set asks it, empty ledgers and a partial last page on request; preview (the
// first ledger), printer, or one PDF file for the whole run.
#include "books/dept/BmEngine.h"
#include "books/deptproj/SlMxzBatchPrint.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace gl::books::dept {

struct BmSlPrintCond {
    QString code;               // "" every account kept by department
    QString dept;               // "" every department
    int m1 = 1, m2 = 12;
    int styleMode = 2;          // 1 the account's own style, 2 the chosen one, 3 only accounts of the chosen style
    PageStyle style = PageStyle::Je;
    bool allNone = false;       // 无期初余额,本期无发生也打
    bool haveQc = false;        // 有期初余额但本期无发生也打印
    bool lastPage = true;       // 若最后一页未满页也打印
    bool fit = false;           // pre-printed continuous forms (styles other than 数量外币式)
    int paperKind = 0;          // the set's continuous paper kind (0..7)
};

// One ledger of a run, paged: the rows of its printed pages and the number of its first page.
struct BmSlLedger {
    QString code, dept;
    PageStyle style = PageStyle::Je;
    QVector<BookRow> rows;      // the printed pages' rows, carry rows included
    int firstPage = 1;
    int lines = 30;
    bool fit = false;           // printed on the style's continuous form
    QMap<QString, QString> head;
};

// The cell of a ledger row under a column of a continuous form (TdFieldCode of its caption).
QString BmTdCell(const BookRow& r, int code, bool slJeForm);

// The ledgers of a run in print order (accounts, then departments); styleMismatch tells that
// an account was left out for its page style. Stops at the stop flag. Throws DbError.
QVector<BmSlLedger> BmSlPrintLedgers(SysObject& sys, const BmSlPrintCond& c, bool& styleMismatch, BookStop* stop = nullptr,
                                     const clsDigestDisp* digest = nullptr);

class frmBmSLMxzPrn : public deptproj::SlBatchPrintDialog {
    Q_OBJECT
public:
    explicit frmBmSLMxzPrn(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    // The condition of the controls; false with the message when the department is unknown.
    bool condition(BmSlPrintCond& out);
    int run(int action, const QString& pdfPath = QString()) override;

    QLineEdit* txtBm;
};

} // namespace gl::books::dept
