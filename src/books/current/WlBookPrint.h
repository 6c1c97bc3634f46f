#pragma once
// Batch print of the customer and supplier books (往来明细账簿打印): the three-column detail
// books of one customer (supplier) account or of every one, or the multi-column books of one
// parent account, one book per account and unit over a unit range and a month range, pages
// of a fixed number of lines with "过次页"/"承前页", numbered through the year when the set
// pages its books by year, empty books and a partial last page on request; preview (the
// first book), printer, or one PDF file for the whole run. The left and right margins of the
// dialog's print control are kept per report in the report template rows.
#include "books/current/WlEngine.h"
#include "books/frame/BookRunDialog.h"

#include <QMap>
#include <QSet>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace gl::books::current {

enum class WlUnitRows { Entries, Opening };
// The units with posted lines on the account (a code not last grade: its subordinates) from
// the period on, or with a posted opening (amount, foreign or quantity) in the period; of the
// one unit only when one is given.
QSet<QString> wlpUnitsWith(SysObject& sys, WlUnitRows rows, WlSide side, const QString& code, const QString& one, int period);

struct WlPrintCond {
    WlSide side = WlSide::Customer;
    bool threeCol = true;       // else multi-column books of a parent account
    QStringList accounts;       // three-column: the accounts printed; multi-column: the parent account
    QString unitFrom, unitTo;   // "" open at that end
    int m1 = 1, m2 = 12;
    PageStyle style = PageStyle::Je;
    bool sameStyleOnly = false; // 打印账页格式设置与所选账页格式相同的科目
    bool allNone = false;       // 无期初余额，本期无发生也打印
    bool haveQc = false;        // 有期初余额，但本期无发生也打印
    bool lastPage = true;       // 若最后一页未满页也打印
    bool amountAnalysis = false; // multi-column: 金额分析 (else 余额分析)
};

// One book of a run, paged: the rows of its printed pages and the number of its first page.
struct WlPrintBook {
    QString account, unit;
    BookLayout layout;
    QVector<BookRow> rows;      // the printed pages' rows, carry rows included
    int firstPage = 1;
    int lines = 30;
    QMap<QString, QString> head; // Header, Month, Km, Bm
};

// The units of an account a run looks at, in code order.
QStringList WlPrintUnits(SysObject& sys, const WlPrintCond& c, const QString& account);
// Book type (GL_mybooktype itable_id) of the continuous form of a three-column style: 30, 31,
// 32 for customers ("金额式", "外币金额式", "数量金额式"), 33, 34, 35 for suppliers; 0 for
// "数量外币式", which has none.
long WlTdLayoutId(WlSide side, PageStyle style);
// The form a run prints on: its book type when the set prints on continuous paper and the
// form exists, else 0 (plain paper).
long WlTdLayoutOf(SysObject& sys, const WlPrintCond& c);
// Lines a page of the run's books (on a form: the form's lines).
int WlPrintLines(SysObject& sys, const WlPrintCond& c);
// The books of a run in print order, each handed to sink as it is made (false from sink ends
// the run). Accounts of another page style are skipped with sameStyleOnly (styleMismatch
// set). Throws DbError and std::invalid_argument (a parent account without columns).
int WlPrintBooks(SysObject& sys, const WlPrintCond& c, const std::function<bool(WlPrintBook&)>& sink,
                 bool* styleMismatch = nullptr, BookStop* stop = nullptr);

// Left and right print margins of a report number, kept in its template row (PrintEx 'AR').
struct PrnMarginCls {
    // Applies the stored margins to the control; nothing without a row or a stored margin.
    static void MarginInit(SysObject& sys, print::RTPrn& ctl, int glNum);
    // Stores the control's left and right margins in the row (made when missing).
    static void MarginSave(SysObject& sys, const print::RTPrn& ctl, int glNum);
};

class FrmZBPrint : public BookRunDialog {
    Q_OBJECT
public:
    // side: customer or supplier books; threeCol: three-column books, else multi-column.
    FrmZBPrint(std::shared_ptr<SysObject> sys, WlSide side, bool threeCol, QWidget* parent = nullptr);

    // The condition of the controls; false with the message when a unit is unknown.
    bool CheckUnitRange();
    bool condition(WlPrintCond& out);
    int run(int action, const QString& pdfPath = QString()) override;
    // Report number of the books (16 three-column, 17 multi-column).
    int reportNumber() const { return threeCol_ ? 16 : 17; }

    QComboBox *Combkm, *Combyf1, *Combyf2, *CombOut;
    QLineEdit *TxtItem, *TxtItem1;
    QPushButton *ComdCZ, *ComdCZ1; // unit lookups of TxtItem and TxtItem1
    QRadioButton *optStyle2, *optStyle3, *opt1, *opt2;
    QCheckBox *chkAllNone, *chkHaveQc, *chkLastPage;

    // A PDF run keeps the page models of its books (lastBooks) only when set; off, pages are
    // drawn as they come and memory does not grow with the number of books.
    bool keepPages = false;

    // Closing keeps the margins of the report.
    void done(int r) override;

protected:
    QString pageStyleText() const override;

private:
    WlSide side_;
    bool threeCol_;
    QString unitFrom_, unitTo_;
    long marginLeft_ = -1, marginRight_ = -1;
};

// The gates of the menu: rights, then the dialog (a message when there is no account).
void OpenWlBookPrint(WlSide side, bool threeCol, QWidget* parent = nullptr);

} // namespace gl::books::current
