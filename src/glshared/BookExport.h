#pragma once
// Data output of the book and analysis windows: the visible grid columns under captions
// built from the grid's two heading rows or from the window's header control.
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace gl {
namespace print {
class RTPrn;
class PrintGridSource;
class PrintHeaderSource;
} // namespace print

// The facts of the calling window that decide the captions.
struct ZzExportWindow {
    enum Kind { Ordinary, BmSzFx, XmTjTable } kind = Ordinary;
    std::optional<QString> pageStyle; // text of cboStyle; a window without one counts as "金额式"
    int iLSZD = 0;                    // frmXmTjTable: leading project-structure columns
    bool bBmXm = false;               // frmXmTjTable
};

// Captions of the output columns (grid columns with a width, in order).
QStringList ZzExportCaptions(const print::PrintGridSource& grid, const ZzExportWindow& w,
                             const print::PrintHeaderSource* header = nullptr);
// Writes the grid through the control; kinds holds one column kind per grid column.
void ExportZzBook(print::RTPrn& ctl, const print::PrintGridSource& grid, const QVector<int>& kinds,
                  const ZzExportWindow& w, const print::PrintHeaderSource* header = nullptr);

} // namespace gl
