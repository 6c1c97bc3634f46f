#pragma once
// Formal print of the multi-column ledgers: the print layout of the analysis columns, the
// empty-book tests and the print of one account book (打印多栏账).
#include "books/frame/BookModel.h"
#include "books/multicol/engine/DlzEngine.h"
#include "platform/print/PrintData.h"

#include <QString>
#include <QVector>
#include <functional>

namespace gl {
class SysObject;
namespace print {
class RTPrn;
}
} // namespace gl

namespace gl::books::multicol {

// The print grid and its two-row header for a ledger's analysis columns.
struct DlzPrnLayout {
    bool balanceKind = false;      // analysis columns in front (quantity, foreign, amount each)
    int debitCol = 0, creditCol = 0, dirCol = 0, balCol = 0; // 0: none
    int debitTotalCol = -1, creditTotalCol = -1;             // balance kind: 合计 of each side
    QVector<int> amountCols, balanceCols;                    // paging columns
    QVector<int> qtyCol, fcCol, amtCol;                      // per analysis column
    int fixedCols = 4;             // repeated on every sheet across
    print::PrintTableData grid;    // body: no fixed rows
    print::PrintHeaderData header; // bottom captions and the spanning items
    // Continuous paper (套打): the widths of every grid column on each form, the main form
    // first (layout 18, or 20 for the balance kind), then the continuation forms (layout 19).
    bool continuous = false;
    QVector<QVector<long>> sheets;
};

// Continuous paper is to be used for a multi-column book: the option is on and the
// multi-column layouts are present (reloaded from the paper kind's templates when missing).
bool DlzContinuousWanted(SysObject& sys);

// Lays out the print of a ledger: kind 1 account book, 2 department, 3 project. With
// continuous, an account book is laid out for the pre-printed forms: six analysis columns on
// the main form, thirteen on each continuation form; a balance-kind book that does not fit
// its form falls back to plain paper with a message.
DlzPrnLayout SetDlPrnCols(SysObject& sys, const DlzCols& cols, int kind, bool continuous = false);
// The engine's rows (laid out by SetDlzGridHead) as rows of the print columns, kind and key kept.
QVector<BookRow> DlPrnRows(const DlzPrnLayout& prn, const DlzGridHead& head, const DlzCols& cols, const QVector<BookRow>& rows);
// Printed pages of a given number of lines: "过次页" ends and "承前页" starts every page break,
// carrying the month's movements of the amount columns and the last balance.
QVector<BookRow> DlPrnCarryRows(const DlzPrnLayout& prn, const QVector<BookRow>& rows, int lines);

// Empty-book tests over the analysis columns: posted lines from the period on, an opening
// balance in the period.
bool HasColVouch(SysObject& sys, const DlzCols& cols, int period);
bool HasColOpening(SysObject& sys, const DlzCols& cols, int period);

// Prints the laid-out rows with the twelve head texts (a1..a12 of the head table) under a
// print key: lines per page, first page number; action 1 print, 2 preview, 5 PDF file.
// Sheets across when the columns do not fit, the fixed columns repeated. The control's code.
long PrintDlLayout(SysObject& sys, print::RTPrn& ctl, const DlzPrnLayout& prn, const QStringList& head, const QString& key,
                   int lines, long startPage, int action, const QString& pdf = {});
// The same on the continuous forms of the layout's sheets (action 1 print, 2 preview, 5 PDF).
long PrintDlForms(SysObject& sys, print::RTPrn& ctl, DlzPrnLayout& prn, const QStringList& head, int lines, long startPage,
                  int action, const QString& pdf = {});
// Action 6 of PrintDlLayout: the print is added to the control's document.
inline constexpr int kDlzAddToDocument = 6;

// One formal account book.
struct DlzBookPrint {
    QString name;                  // the definition
    int fromMonth = 1, toMonth = 12;
    QString fromText, toText;      // month texts of the dialog
    bool allNone = false;          // 无期初余额,本期无发生也打
    bool haveQc = false;           // 有期初余额但本期无发生也打印
    bool lastPage = true;          // 若最后一页未满页也打印
    bool merged = false;           // 合并显示
    int linesPerPage = 0;          // 0: AccInfo.LinesMulti (plain) or the layout's lines (continuous)
};

// Prints (action 1), previews (2) or writes a PDF file (5) of a definition's formal book.
// On continuous paper with more than six analysis columns the user chooses to start on the
// main form or to print the continuation forms only; the forms go out one after the other.
// -1 when it ran, 0 when there was nothing to print ("没有可打印的数据！" shown), else the
// print control's code. info gets the progress texts.
long PrintDlBook(SysObject& sys, print::RTPrn& ctl, const DlzBookPrint& p, int action, const QString& pdf = {},
                 const std::function<void(const QString&)>& info = {}, BookStop* stop = nullptr);

// Department (kind 2) and project (kind 3) formal books in a batch: one book per department
// (or per project and department) with balances under the account, or the one named. Books
// the operator may not read are left out. Print and PDF put every printable book into one
// document; preview shows the first. -1 when something ran, 0 when nothing was printable.
struct DlzAuxBookPrint {
    int kind = dlzDept;
    QString account;
    QString dept;          // "" all
    QString itemClass;     // kind 3
    QString item;          // kind 3, "" all
    bool oneSided = false; // 金额分析
    int fromMonth = 1, toMonth = 12;
    QString fromText, toText;
    bool allNone = false;  // 无期初余额,本期无发生也打: every book of the batch
    bool haveQc = false, lastPage = false;
    int linesPerPage = 0;
};
// The books of a batch in print order: (department) or (project, department) pairs with
// balances under the account. A named department is one book (a parent's takes its
// sub-departments). Books the operator may not read are left out. Throws DbError.
struct DlzAuxBook {
    QString dept, item;
    bool operator==(const DlzAuxBook& o) const { return dept == o.dept && item == o.item; }
};
QList<DlzAuxBook> DlzAuxBooks(SysObject& sys, const DlzAuxBookPrint& p);
long PrintDlAuxBooks(SysObject& sys, print::RTPrn& ctl, const DlzAuxBookPrint& p, int action, const QString& pdf = {},
                     const std::function<void(const QString&)>& info = {}, BookStop* stop = nullptr);

} // namespace gl::books::multicol
