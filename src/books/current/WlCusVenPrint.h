#pragma once
// Print of the customer and supplier reports through their report rows (PrintEx, system
// 'AR', one row per report number): the window fills the heading record gPrnCaption and hands
// its print job over; the print copies the heading into the one-row table "print" of the
// local print database, binds the control to the report row (paper, orientation, head and
// tail templates when the row names them) and prints, previews, runs the page set-up (the
// row keeps paper and orientation) or writes the grid to a file. The heading is cleared
// after every run.
//
// Report numbers: 3 and 15 balance tables, 4 detail ledgers and the clearing check, 16 and 17
// the three-column and multi-column detail books (and their batch print), 5 dunning letters,
// 7 aging, 22 the clearing list.
#include "books/frame/BookPrintOut.h"

#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

class QWidget;

namespace gl {
class SysObject;
namespace print {
class RTPrn;
class PrintGridSource;
class PrintHeaderSource;
} // namespace print
} // namespace gl

namespace gl::books::current {

// The heading of a report print; each field fills the column of table "print" of its name.
struct PrnCaption {
    QString Caption;   // the report's title
    QString ItemName1; // first item label + "："
    QString ItemStr1;
    QString ItemName2; // second item label + "："
    QString ItemStr2;
    QString sDate;     // period text
    QString Exch;      // "币种：" + currency
    QString str1;      // printed cut to 70 characters
    QString str2;
    QString str3;
    QString strtop;    // kCusVenBatchTop for the books' batch print, else empty
};
extern PrnCaption gPrnCaption;
// Empties every field of gPrnCaption.
void ClearPrnCaption();

// strtop of the books' batch print.
inline const QString kCusVenBatchTop = QStringLiteral("往来账簿打印");

enum CusVenAction { CusVenPrint = 1, CusVenPreview = 2, CusVenDataOut = 3, CusVenPageSetup = 4 };

// What a window prints: its book job (grid, header, head values, set-up key) and, for a run
// of many books, how the control is bound and sent in place of the job and the control's
// own print.
struct CusVenPrintJob {
    BookPrintJob book;
    // Binds the control in place of the book job (a continuous form); returns the print code.
    std::function<long()> prepare;
    // Sends the bound control (print and preview) in place of the control's own print.
    std::function<long()> send;
    // Export: the grid columns written as numbers whatever their captions say (a grid whose
    // captions are names, as the multi-column book's analysis columns).
    QSet<int> numericCols;
    // Export: the columns are named by their top caption only.
    bool topCaptionOnly = false;
    // Export target; empty asks the user.
    QString exportFile;
};

// The report row of a report number, from the server's PrintEx or, when the set keeps its
// print settings on the client, from the client table.
struct CusVenTemplate {
    QVariant titleRes, head, tail, paper, width, height, orientation;
};
std::optional<CusVenTemplate> ReadCusVenTemplate(SysObject& sys, int reportNo);
// The workstation's table of the report rows when the set keeps its print settings there and
// the file is open; "" for the server's PrintEx.
QString CusVenClientTable(SysObject& sys);

// The row of table "print" for the heading (its columns by name).
QMap<QString, QString> CusVenPrintRow(SysObject& sys, const PrnCaption& cap);
// Drops and makes table "print" in the print database and writes its one row.
void WriteCusVenPrintTable(const QString& printDb, const QMap<QString, QString>& row);

// One column of a report's data output.
struct CusVenExportCol {
    int gridCol = 0;
    QString caption;
    long kind = 10; // 5 number, 10 text
    long width = 0; // characters
};
// The output columns of the grid: every column with a width, named by its two captions (the
// top one alone when both say the same), a second "方向" and every later one numbered with
// its grid column; numbers by their captions.
QVector<CusVenExportCol> CusVenExportColumns(const print::PrintGridSource& grid, const print::PrintHeaderSource* header,
                                             const CusVenPrintJob& job);

// Keeps the control's paper and orientation in the report row (each only when it changed; a
// user-defined size as 0 by 0): what a set-up of the window's own chose. Nothing without a row.
void KeepCusVenSetup(SysObject& sys, int reportNo, const print::RTPrn& ctl);

// Prints (action 1), previews (2), writes the grid to a file (3) or runs the page set-up (4) of
// a report. flag and pageStyle (0 customers, else suppliers; the style's text) only for the
// batch print of the books on continuous paper. Result: the print code for action 1, else 0.
// Without the report row: "未找到打印模版，请检查！" and 0, nothing printed.
int PrintCusVenBook(SysObject& sys, QWidget* window, print::RTPrn& ctl, const CusVenPrintJob& job, int reportNo, int action,
                    std::optional<int> flag = std::nullopt, const QString& pageStyle = QString());

} // namespace gl::books::current
