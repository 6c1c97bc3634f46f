#pragma once
// Print, preview and export of the grids of the auxiliary opening windows: a head table of
// account, year, company, operator, print date and title, the page set-up and templates of
// the window's print key (the program's auxiliary-opening layout when the key has none).
#include <QString>
#include <QStringList>
#include <QVector>

namespace gl {
class SysObject;
namespace print {
class RTPrn;
class PrintTableData;
} // namespace print
} // namespace gl

namespace gl::opening {

struct OpeningGridPrint {
    QString tableBase;   // base name of the head table (one per session)
    QString printKey;    // page set-up and templates
    QString account;     // the account as shown ("科目：" is put before it)
    QString title;       // the print's title
    const print::PrintTableData* grid = nullptr;
    long repeatEnd = 1;  // columns 0 to this one repeat on every page across
    // One page across: the text columns are narrowed to the paper and take more lines, so that
    // a side and its amount stand on one sheet.
    bool fitWidth = false;
    // The export: one caption, kind and width per column of the grid.
    QStringList captions;
    QVector<long> kinds, widths;
};

enum OpeningPrintKind { OpeningPrint = 1, OpeningPreview = 2, OpeningExport = 3, OpeningPdf = 4 };

// Runs the kind on the control and returns its code (0 done; an export reports its own
// failures). path: the file of an export or a PDF (an export without one asks for it).
// Database failures are raised as DbError; the head table is dropped again in every case.
long PrintOpeningGrid(SysObject& sys, print::RTPrn& ctl, const OpeningGridPrint& job, int kind, const QString& path = {});

} // namespace gl::opening
