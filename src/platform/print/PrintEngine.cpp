#include "PrintEngine.h"

#include "PaperSize.h"
#include "PrintTemplate.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace gl::print {

namespace {

constexpr double kPointTenths = 3.5278; // one point in 0.1 mm
constexpr double kMinRowTenths = 25;    // below 2.5 mm a line is unreadable

QRectF toDev(double x, double y, double w, double h, double k)
{
    return QRectF(x * k, y * k, w * k, h * k);
}

// Draws text inside a cell: shrinks the font down to 60 % before eliding.
void drawFitted(QPainter& p, const QRectF& r, const QString& text, int align, const QFont& base, bool wrap = false)
{
    if (text.isEmpty()) return;
    const double pad = std::min(r.width() * 0.08, r.height() * 0.15);
    const QRectF inner = r.adjusted(pad, 0, -pad, 0);
    QFont f = base;
    const int flags = (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    if (wrap) {
        // Captions may take two lines before they shrink.
        for (int i = 0; i < 5; ++i) {
            QFontMetricsF fm(f, p.device());
            QRectF need = fm.boundingRect(inner, flags | Qt::TextWordWrap, text);
            if (need.width() <= inner.width() + 0.5 && need.height() <= inner.height() + 0.5) break;
            f.setPointSizeF(f.pointSizeF() * 0.9);
        }
        p.setFont(f);
        p.drawText(inner, flags | Qt::TextWordWrap, text);
        return;
    }
    QFontMetricsF fm(f, p.device());
    double w = fm.horizontalAdvance(text);
    if (w > inner.width() && w > 0) {
        const double factor = std::max(0.6, inner.width() / w);
        f.setPointSizeF(base.pointSizeF() * factor);
        fm = QFontMetricsF(f, p.device());
        w = fm.horizontalAdvance(text);
    }
    p.setFont(f);
    const QString shown = w > inner.width() ? fm.elidedText(text, Qt::ElideRight, inner.width()) : text;
    p.drawText(inner, flags | Qt::TextSingleLine, shown);
}

} // namespace

PrintEngine::PrintEngine(PrintJob job) : job_(std::move(job)) {}

QPageLayout PrintEngine::pageLayout() const
{
    QPageSize size = pageSizeFor(job_.paper, job_.customLength, job_.customWidth);
    return QPageLayout(size, job_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

int PrintEngine::prepare()
{
    pages_.clear();
    bands_.clear();
    bandScale_.clear();
    if (job_.paper == kPaperCustom) {
        if (job_.customLength <= 0 || job_.customWidth <= 0) return 21;
    } else if (!paperSizeTenthMm(job_.paper).isValid()) {
        return 28;
    }
    if (job_.bodyRows < 0 || job_.fitRows < 0) return 24;
    if (job_.startPageNo < 0) return 18;
    if (job_.startPageNo == 0) job_.startPageNo = 1;

    const QSizeF portrait = job_.paper == kPaperCustom ? QSizeF(job_.customWidth, job_.customLength)
                                                       : paperSizeTenthMm(job_.paper);
    pageTenths_ = job_.landscape ? portrait.transposed() : portrait;
    const double availW = pageTenths_.width() - job_.marginLeft - job_.marginRight;
    const double availH = pageTenths_.height() - job_.marginTop - job_.marginBottom;
    if (job_.marginLeft < 0 || job_.marginTop < 0 || job_.marginRight < 0 || job_.marginBottom < 0 || availW < 100
        || availH < 100)
        return 42;

    // Columns: only those with a width; pages across when the body is wider than the paper.
    const int nCols = int(job_.colWidths.size());
    QVector<int> printed;
    double total = 0;
    for (int c = 0; c < nCols; ++c)
        if (job_.colWidths[c] > 0) {
            printed.append(c);
            total += job_.colWidths[c];
        }
    if (job_.repeatBegin >= 0 || job_.repeatEnd >= 0) {
        if (job_.repeatBegin < 0 || job_.repeatBegin >= std::max(nCols, 1)) return 26;
        if (job_.repeatEnd < job_.repeatBegin || job_.repeatEnd >= nCols) return 27;
    }
    if (total <= availW || !job_.paged || printed.isEmpty()) {
        bands_.append(printed);
        bandScale_.append(total > availW && total > 0 ? availW / total : 1.0);
    } else {
        QVector<int> repeat, rest;
        double repeatW = 0;
        for (int c : printed) {
            if (job_.repeatBegin >= 0 && c >= job_.repeatBegin && c <= job_.repeatEnd) {
                repeat.append(c);
                repeatW += job_.colWidths[c];
            } else {
                rest.append(c);
            }
        }
        if (repeatW >= availW) return 36;
        int i = 0;
        while (i < rest.size()) {
            QVector<int> band = repeat;
            double w = repeatW;
            do {
                band.append(rest[i]);
                w += job_.colWidths[rest[i]];
                ++i;
            } while (i < rest.size() && w + job_.colWidths[rest[i]] <= availW);
            std::sort(band.begin(), band.end());
            bands_.append(band);
            bandScale_.append(w > availW ? availW / w : 1.0);
        }
    }

    // Rows: fixed lines per page; the line height gives way when they do not fit.
    const double basePt = job_.font.pointSizeF() > 0 ? job_.font.pointSizeF() : 9.0;
    fontPt_ = basePt;
    rowH_ = basePt * kPointTenths * 1.8;
    const double headH = job_.head ? job_.head->height : 0;
    const double tailH = job_.tail ? job_.tail->height : 0;
    const int capRows = job_.fitMode ? 0 : int(job_.captions.size());
    const double bodyH = availH - headH - tailH;
    if (job_.fitMode) {
        if (job_.fitRowHeight > 0) rowH_ = job_.fitRowHeight;
        perPage_ = job_.fitRows > 0 ? job_.fitRows : int(std::floor(bodyH / rowH_));
        if (perPage_ < 1) return 50;
    } else if (job_.bodyRows > 0) {
        perPage_ = job_.bodyRows;
        if ((capRows + perPage_) * rowH_ > bodyH) rowH_ = bodyH / (capRows + perPage_);
        if (rowH_ < kMinRowTenths) return 50;
    } else {
        perPage_ = int(std::floor(bodyH / rowH_)) - capRows;
        if (perPage_ < 1) return 50;
    }
    fontPt_ = std::min(basePt, rowH_ / (kPointTenths * 1.35));

    const int nRows = int(job_.rows.size());
    const int blocks = std::max(1, (nRows + perPage_ - 1) / perPage_);
    for (int b = 0; b < blocks; ++b)
        for (int band = 0; band < bands_.size(); ++band) {
            Page pg;
            pg.firstRow = b * perPage_;
            pg.rowCount = std::min(perPage_, nRows - pg.firstRow);
            pg.band = band;
            pages_.append(pg);
        }
    return 0;
}

void PrintEngine::paintBand(QPainter& p, const Band& b, const QMap<QString, QString>& values, double x0, double y0,
                            int pageNo, double k) const
{
    const double bandW = pageTenths_.width() - job_.marginLeft - job_.marginRight;
    const int pagesTotal = job_.startPageNo - 1 + int(pages_.size());
    for (const BandItem& it : b.items) {
        const double w = it.w > 0 ? it.w : std::max(0.0, bandW - it.x);
        if (it.line) {
            p.setPen(QPen(Qt::black, std::max(1.0, 3.0 * k)));
            p.drawLine(QPointF((x0 + it.x) * k, (y0 + it.y) * k), QPointF((x0 + it.x + w) * k, (y0 + it.y) * k));
            continue;
        }
        QFont f = job_.font;
        f.setPointSizeF(it.fontSize > 0 ? it.fontSize : (job_.font.pointSizeF() > 0 ? job_.font.pointSizeF() : 9.0));
        f.setBold(it.bold);
        p.setPen(Qt::black);
        drawFitted(p, toDev(x0 + it.x, y0 + it.y, w, it.h, k), expandBandText(it.text, values, pageNo, pagesTotal),
                   it.align, f);
    }
}

void PrintEngine::paintCaptions(QPainter& p, const QVector<int>& cols, double x0, double y0, double scale, double k) const
{
    const int nr = int(job_.captions.size());
    const int nc = int(cols.size());
    auto text = [&](int r, int i) { return job_.captions[r].value(cols[i]); };
    QVector<QVector<bool>> used(nr, QVector<bool>(nc, false));
    QVector<double> xs(nc + 1, x0);
    for (int i = 0; i < nc; ++i) xs[i + 1] = xs[i] + job_.colWidths[cols[i]] * scale;
    QFont f = job_.font;
    f.setPointSizeF(fontPt_);
    f.setBold(true);
    p.setPen(QPen(Qt::black, std::max(1.0, 2.0 * k)));
    for (int r = 0; r < nr; ++r)
        for (int i = 0; i < nc; ++i) {
            if (used[r][i]) continue;
            const QString t = text(r, i);
            // Equal neighbours merge across while the rows above agree, and down the column.
            int span = 1;
            while (!t.isEmpty() && i + span < nc && !used[r][i + span] && text(r, i + span) == t) {
                bool sameParent = true;
                for (int up = 0; up < r; ++up)
                    if (text(up, i + span) != text(up, i)) sameParent = false;
                if (!sameParent) break;
                ++span;
            }
            int down = 1;
            while (r + down < nr) {
                bool same = true;
                for (int j = i; j < i + span; ++j)
                    if (used[r + down][j] || text(r + down, j) != t) same = false;
                if (!same) break;
                ++down;
            }
            for (int rr = r; rr < r + down; ++rr)
                for (int j = i; j < i + span; ++j) used[rr][j] = true;
            const QRectF rect = toDev(xs[i], y0 + r * rowH_, xs[i + span] - xs[i], down * rowH_, k);
            p.drawRect(rect);
            drawFitted(p, rect, t, Qt::AlignHCenter, f, true);
        }
}

void PrintEngine::paintPage(QPainter& p, int index, double k) const
{
    if (index < 0 || index >= pages_.size()) return;
    const Page& pg = pages_[index];
    const QVector<int>& cols = bands_[pg.band];
    const double scale = bandScale_[pg.band];
    const int pageNo = job_.startPageNo + index;
    double y = job_.marginTop;
    const double x0 = job_.marginLeft;

    if (job_.head) {
        paintBand(p, *job_.head, job_.headValues, x0, y, pageNo, k);
        y += job_.head->height;
    }
    if (!job_.fitMode && !job_.captions.isEmpty()) {
        paintCaptions(p, cols, x0, y, scale, k);
        y += job_.captions.size() * rowH_;
    }
    QFont f = job_.font;
    f.setPointSizeF(fontPt_);
    p.setPen(QPen(Qt::black, std::max(1.0, 2.0 * k)));
    for (int r = 0; r < pg.rowCount; ++r) {
        const QStringList& row = job_.rows[pg.firstRow + r];
        const bool span = job_.spanRows.contains(pg.firstRow + r);
        double x = x0;
        for (int i = 0; i < cols.size(); ++i) {
            const int c = cols[i];
            double w = job_.colWidths[c] * scale;
            while (span && !row.value(c).isEmpty() && i + 1 < cols.size() && row.value(cols[i + 1]).isEmpty())
                w += job_.colWidths[cols[++i]] * scale;
            const QRectF rect = toDev(x, y, w, rowH_, k);
            if (!job_.fitMode) p.drawRect(rect);
            const int align = job_.colAligns.value(c, Qt::AlignLeft);
            drawFitted(p, rect, row.value(c), align, f, job_.wrapText && !(align & Qt::AlignRight));
            x += w;
        }
        y += rowH_;
    }
    if (job_.fitMode) y += (perPage_ - pg.rowCount) * rowH_;
    if (job_.tail) paintBand(p, *job_.tail, job_.tailValues, x0, y, pageNo, k);
}

int PrintEngine::render(QPagedPaintDevice* dev, int from, int to)
{
    if (pages_.isEmpty()) {
        const int rc = prepare();
        if (rc != 0) return rc;
    }
    dev->setPageLayout(pageLayout());
    QPainter p;
    if (!p.begin(dev)) return 5;
    const double k = dev->logicalDpiX() / 254.0;
    const int first = std::max(1, from) - 1;
    const int last = to > 0 ? std::min(to, int(pages_.size())) - 1 : int(pages_.size()) - 1;
    for (int i = first; i <= last; ++i) {
        if (i > first && !dev->newPage()) {
            p.end();
            return 7;
        }
        paintPage(p, i, k);
    }
    p.end();
    return 0;
}

} // namespace gl::print
