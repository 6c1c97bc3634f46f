#include "PaperSize.h"

#include <cmath>
#include <map>

namespace gl::print {

namespace {

// Portrait sizes in 0.1 mm.
const std::map<int, QSizeF>& paperTable()
{
    static const std::map<int, QSizeF> t = {
        {1, {2159, 2794}},  // Letter
        {2, {2159, 2794}},  // Letter small
        {3, {2794, 4318}},  // Tabloid
        {4, {4318, 2794}},  // Ledger
        {5, {2159, 3556}},  // Legal
        {6, {1397, 2159}},  // Statement
        {7, {1842, 2667}},  // Executive
        {8, {2970, 4200}},  // A3
        {9, {2100, 2970}},  // A4
        {10, {2100, 2970}}, // A4 small
        {11, {1480, 2100}}, // A5
        {12, {2570, 3640}}, // B4 (JIS)
        {13, {1820, 2570}}, // B5 (JIS)
        {14, {2159, 3302}}, // Folio
        {15, {2150, 2750}}, // Quarto
        {16, {2540, 3556}}, // 10x14 in
        {17, {2794, 4318}}, // 11x17 in
        {18, {2159, 2794}}, // Note
        {19, {984, 2254}},  // Envelope #9
        {20, {1048, 2413}}, // Envelope #10
        {21, {1143, 2635}}, // Envelope #11
        {22, {1207, 2794}}, // Envelope #12
        {23, {1270, 2921}}, // Envelope #14
        {27, {1100, 2200}}, // Envelope DL
        {28, {1620, 2290}}, // Envelope C5
        {29, {3240, 4580}}, // Envelope C3
        {30, {2290, 3240}}, // Envelope C4
        {31, {1140, 1620}}, // Envelope C6
        {33, {2500, 3530}}, // Envelope B4
        {34, {1760, 2500}}, // Envelope B5
        {35, {1760, 1250}}, // Envelope B6
        {37, {984, 1905}},  // Envelope Monarch
        {39, {3778, 2794}}, // US standard fanfold 14 7/8 x 11 in
        {40, {2159, 3048}}, // German standard fanfold 8.5 x 12 in
        {41, {2159, 3302}}, // German legal fanfold 8.5 x 13 in
        {42, {2500, 3530}}, // B4 (ISO)
        {43, {1000, 1480}}, // Japanese postcard
        {66, {4200, 5940}}, // A2
        {70, {1050, 1480}}, // A6
        {93, {1460, 2150}}, // PRC 16K
        {94, {970, 1510}},  // PRC 32K
        {95, {970, 1510}},  // PRC 32K big
    };
    return t;
}

} // namespace

QSizeF paperSizeTenthMm(int paper)
{
    if (paper == 0) paper = 9;
    const auto& t = paperTable();
    auto it = t.find(paper);
    return it == t.end() ? QSizeF() : it->second;
}

QPageSize pageSizeFor(int paper, int customLength, int customWidth)
{
    QSizeF s;
    if (paper == kPaperCustom) {
        if (customLength <= 0 || customWidth <= 0) return QPageSize();
        s = QSizeF(customWidth, customLength);
    } else {
        s = paperSizeTenthMm(paper);
        if (!s.isValid()) return QPageSize();
    }
    // QPageSize matches a standard id by itself when the size is one.
    return QPageSize(s / 10.0, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
}

int paperNumberFor(const QPageSize& size)
{
    if (!size.isValid()) return kPaperCustom;
    const QSizeF mm = size.size(QPageSize::Millimeter) * 10.0;
    const QSizeF p(std::min(mm.width(), mm.height()), std::max(mm.width(), mm.height()));
    // Prefer the common numbers where two share a size.
    for (int n : {9, 8, 11, 1, 5, 13, 12, 7}) {
        QSizeF t = paperSizeTenthMm(n);
        if (std::abs(t.width() - p.width()) <= 10 && std::abs(t.height() - p.height()) <= 10) return n;
    }
    for (const auto& [n, t0] : paperTable()) {
        const QSizeF t(std::min(t0.width(), t0.height()), std::max(t0.width(), t0.height()));
        if (std::abs(t.width() - p.width()) <= 10 && std::abs(t.height() - p.height()) <= 10) return n;
    }
    return kPaperCustom;
}

} // namespace gl::print
