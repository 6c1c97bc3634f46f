/*
 * Writes a book grid to a file in two passes over its visible columns: ZzExportCaptions builds the
 * titles, then ExportZzBook sends each column with its title. Both passes skip columns of width 0
 * and count the rest in k, so the skipping rule must stay the same in both, or titles shift to the
 * wrong columns.
 */
#include "BookExport.h"

#include "PrintError.h"
#include "platform/print/RTPrn.h"

namespace gl {

QStringList ZzExportCaptions(const print::PrintGridSource& grid, const ZzExportWindow& w,
                             const print::PrintHeaderSource* header)
{
    static const QStringList amountKinds = {QStringLiteral("金额"), QStringLiteral("数量"), QStringLiteral("外币"),
                                            QStringLiteral("汇率"), QStringLiteral("单价")};
    const QString dir = QStringLiteral("方向");
    QStringList out;
    int k = 0;
    int g = 0;
    // True from a quantity or currency column until the amount that closes its group: visible
    // columns 数量, 金额, 金额 get g = 1, 1, 2.
    bool open = false;
    const bool special = w.kind != ZzExportWindow::Ordinary && header;
    const QString style = w.pageStyle.value_or(QStringLiteral("金额式"));
    for (int i = 0; i < grid.Cols(); ++i) {
        if (grid.ColWidth(i) == 0) continue;
        QString cap;
        if (special) {
            const QString bottom = header->ColText(i);
            if (bottom == dir) {
                // The running column number keeps several direction columns apart.
                cap = dir + QString::number(k);
            } else if (bottom != QStringLiteral("金额") && bottom != QStringLiteral("数量") && bottom != QStringLiteral("外币")) {
                cap = bottom;
            } else {
                if (bottom == QStringLiteral("金额")) {
                    if (open) open = false;
                    else ++g;
                } else if (!open) {
                    ++g;
                    open = true;
                }
                // With iLSZD = 2, g = 1 and bBmXm off, an XmTjTable group title is read at index
                // 4.
                const int m = w.kind == ZzExportWindow::BmSzFx ? g + 3 : w.iLSZD + g + (w.bBmXm ? 2 : 1);
                cap = header->ColTextEx(m) + bottom;
            }
        } else {
            const QString r0 = grid.TextMatrix(0, i);
            const QString r1 = grid.TextMatrix(1, i);
            // Outside 金额式, 借方 over 数量 gives 借方数量. Headings that match no case leave cap empty, yet
            // it is still appended to keep positions in step with k.
            if (r1 == dir) cap = dir + QString::number(k);
            else if (style != QStringLiteral("金额式") && amountKinds.contains(r1))
                cap = r0 == QStringLiteral("汇率") || r0 == QStringLiteral("单价") ? r1 : r0 + r1;
        }
        out << cap;
        ++k;
    }
    return out;
}

void ExportZzBook(print::RTPrn& ctl, const print::PrintGridSource& grid, const QVector<int>& kinds,
                  const ZzExportWindow& w, const print::PrintHeaderSource* header)
{
    ctl.objrtpBodyGrid = &grid;
    // A column without a caption of its own is titled by the heading the grid shows for it.
    ctl.objrtpHeader = header;
    const QStringList caps = ZzExportCaptions(grid, w, header);
    ctl.rtpPrintToFile(-1, QString(), 10, caps.size());
    int k = 0;
    for (int i = 0; i < grid.Cols(); ++i) {
        if (grid.ColWidth(i) == 0) continue;
        // kinds is indexed by grid column but caps by output column: with column 1 hidden, column
        // 2 takes kinds[2] and caps[1].
        ctl.rtpPrintToFile(k, caps.value(k), kinds.value(i, 10), grid.ColWidth(i) / 90);
        ++k;
    }
    ShowPrintError(ctl.rtpPrintToFile(-2, QString(), 0, 0), 3);
}

} // namespace gl
