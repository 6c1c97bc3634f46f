#include "PrintEngine.h"

#include "PaperSize.h"
#include "PrintTemplate.h"
#include "platform/ui/GridFit.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QHash>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <optional>

namespace gl::print {

namespace {

constexpr double kPointTenths = 3.5278; // one point in 0.1 mm
constexpr double kMinRowTenths = 25;    // below 2.5 mm a line is unreadable
constexpr double kNumberFontFloor = 0.75; // a number's font gives way to here, then its column widens

// Columns that go on one page across together. A group too wide for the room of a page is
// laid out by its parts; a single column is a leaf.
struct ColumnGroup {
    QVector<int> cols;
    QVector<ColumnGroup> parts;
};

ColumnGroup joinGroups(const ColumnGroup& a, const ColumnGroup& b)
{
    return ColumnGroup{a.cols + b.cols, {a, b}};
}

// The groups of the columns (in order) by their caption rows: the columns under one upper
// caption (an account's quantity, foreign amount and amount); a 方向 column with the balance
// after it; a debit group with the credit group after it that differs from it only by 借/贷.
QVector<ColumnGroup> columnGroups(const QVector<int>& cols, const QVector<QStringList>& captions)
{
    const bool grouped = captions.size() >= 2;
    auto sameUnit = [&](int a, int b) {
        if (!grouped) return false;
        const QString& t = captions.first().value(a);
        return !t.isEmpty() && t == captions.first().value(b) && t != captions.last().value(a) && t != captions.last().value(b);
    };
    QVector<QVector<int>> runs;
    for (int c : cols) {
        if (!runs.isEmpty() && sameUnit(runs.last().last(), c)) runs.last().append(c);
        else runs.append(QVector<int>{c});
    }
    QVector<ColumnGroup> units;
    for (const QVector<int>& run : runs) {
        ColumnGroup u{run, {}};
        if (run.size() > 1)
            for (int c : run) u.parts.append(ColumnGroup{{c}, {}});
        units.append(u);
    }
    if (captions.isEmpty()) return units;

    // A direction alone names how to read the balance beside it (after it; before it when it
    // comes last).
    const auto isDirection = [&](const ColumnGroup& g) {
        return g.cols.size() == 1 && captions.last().value(g.cols.first()).trimmed() == QStringLiteral("方向");
    };
    QVector<ColumnGroup> joined;
    for (qsizetype i = 0; i < units.size(); ++i) {
        if (isDirection(units[i]) && i + 1 < units.size() && !isDirection(units[i + 1])) {
            joined.append(joinGroups(units[i], units[i + 1]));
            ++i;
        } else if (isDirection(units[i]) && i + 1 == units.size() && !joined.isEmpty()) {
            joined.last() = joinGroups(joined.last(), units[i]);
        } else {
            joined.append(units[i]);
        }
    }

    // Debit and credit: the first caption row where the two differ says 借 in one and 贷 in the
    // other, the same otherwise ("借方"/"贷方", "本期借方发生"/"本期贷方发生").
    const auto debitCredit = [&](const ColumnGroup& a, const ColumnGroup& b) {
        const int ca = a.cols.first(), cb = b.cols.first();
        for (const QStringList& row : captions) {
            const QString ta = row.value(ca).trimmed(), tb = row.value(cb).trimmed();
            if (ta == tb) continue;
            return ta.contains(QStringLiteral("借")) && QString(ta).replace(QStringLiteral("借"), QStringLiteral("贷")) == tb;
        }
        return false;
    };
    QVector<ColumnGroup> out;
    for (qsizetype i = 0; i < joined.size(); ++i) {
        if (i + 1 < joined.size() && debitCredit(joined[i], joined[i + 1])) {
            out.append(joinGroups(joined[i], joined[i + 1]));
            ++i;
        } else {
            out.append(joined[i]);
        }
    }
    return out;
}

QRectF toDev(double x, double y, double w, double h, double k)
{
    return QRectF(x * k, y * k, w * k, h * k);
}

// Widths in 0.1 mm of the texts measured in one font (by its key), per thread: head and tail
// texts repeat on every page of a run, and a book's numbers repeat down its columns.
QHash<QString, double>& printWidthsOf(const QString& fontKey)
{
    thread_local QHash<QString, QHash<QString, double>> byFont;
    auto it = byFont.find(fontKey);
    if (it == byFont.end()) {
        if (byFont.size() > 64) byFont.clear();
        it = byFont.insert(fontKey, {});
    }
    return *it;
}

// Width of a text in 0.1 mm, measured at printer resolution; known holds the font's widths
// (a caller measuring many texts in one font looks them up once).
double printTextTenthsIn(QHash<QString, double>& known, const QFont& f, const QString& text)
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_Mono);
        img.setDotsPerMeterX(23622); // 600 dpi
        img.setDotsPerMeterY(23622);
        return img;
    }();
    const auto it = known.constFind(text);
    if (it != known.cend()) return *it;
    if (known.size() > 20000) known.clear();
    const double w = QFontMetricsF(f, &device).horizontalAdvance(text) * 254.0 / 600.0;
    known.insert(text, w);
    return w;
}
double printTextTenths(const QFont& f, const QString& text) { return printTextTenthsIn(printWidthsOf(f.key()), f, text); }

// A date ("2025-11-15", "2026.01.31"): digits in three parts; kept whole like a number.
bool isDateText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() < 6 || t.size() > 10) return false;
    int seps = 0;
    for (QChar c : t) {
        if (c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('/')) ++seps;
        else if (!c.isDigit()) return false;
    }
    return seps == 2 && t.front().isDigit() && t.back().isDigit();
}

// A voucher number ("记-0038", "现收-0012"): a short sign without digits, a dash and its
// digits; kept whole like a number.
bool isVoucherNoText(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype dash = t.indexOf(QLatin1Char('-'));
    if (dash < 1 || dash > 4 || t.size() - dash - 1 < 1 || t.size() - dash - 1 > 10) return false;
    for (qsizetype i = 0; i < dash; ++i)
        if (t[i].isDigit() || t[i].isSpace()) return false;
    for (qsizetype i = dash + 1; i < t.size(); ++i)
        if (!t[i].isDigit()) return false;
    return true;
}

// A balance direction ("借", "贷", "平"): one character, but the only thing that says which
// side an unsigned balance stands on.
bool isDirectionText(const QString& text)
{
    const QString t = text.trimmed();
    return t == QStringLiteral("借") || t == QStringLiteral("贷") || t == QStringLiteral("平");
}

// Draws text inside a cell: shrinks the font down to 60 % before eliding; a number or a
// voucher number shrinks as far as it must and is never elided.
void drawFitted(QPainter& p, const QRectF& r, const QString& text, int align, const QFont& base, bool wrap = false)
{
    if (text.isEmpty()) return;
    const double pad = std::min(r.width() * 0.08, r.height() * 0.15);
    const QRectF inner = r.adjusted(pad, 0, -pad, 0);
    QFont f = base;
    const int flags = (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    if (wrap && (ui::isNumberText(text) || isDateText(text) || isVoucherNoText(text))) wrap = false; // stays on one line
    if (wrap) {
        // Wrapped body texts may take two lines before they shrink. They repeat on every page:
        // the size a text takes in its cell is found once.
        // A word wider than the cell (account codes joined by commas, "6801,2202,660201") breaks
        // between any two characters rather than run over the cell's edge.
        struct Fit {
            double size;
            int wrap;
        };
        thread_local QHash<QString, Fit> fitted;
        const QString key = QString::number(p.device()->logicalDpiX()) + QChar(0x1F) + base.key() + QChar(0x1F)
                            + QString::number(inner.width(), 'f', 2) + QChar(0x1F) + QString::number(inner.height(), 'f', 2)
                            + QChar(0x1F) + QString::number(flags) + QChar(0x1F) + text;
        int wrapFlag = Qt::TextWordWrap;
        const auto known = fitted.constFind(key);
        if (known != fitted.cend()) {
            f.setPointSizeF(known->size);
            wrapFlag = known->wrap;
        } else {
            for (int i = 0; i < 5; ++i) {
                QFontMetricsF fm(f, p.device());
                wrapFlag = Qt::TextWordWrap;
                QRectF need = fm.boundingRect(inner, flags | wrapFlag, text);
                if (need.width() > inner.width() + 0.5) {
                    wrapFlag = Qt::TextWrapAnywhere;
                    need = fm.boundingRect(inner, flags | wrapFlag, text);
                }
                if (need.width() <= inner.width() + 0.5 && need.height() <= inner.height() + 0.5) break;
                f.setPointSizeF(f.pointSizeF() * 0.9);
            }
            if (fitted.size() > 20000) fitted.clear();
            fitted.insert(key, Fit{f.pointSizeF(), wrapFlag});
        }
        p.setFont(f);
        p.drawText(inner, flags | wrapFlag, text);
        return;
    }
    const bool number = ui::isNumberText(text) || isDateText(text) || isVoucherNoText(text);
    QFontMetricsF fm(f, p.device());
    double w = fm.horizontalAdvance(text);
    if (w > inner.width() && w > 0) {
        const double factor = number ? inner.width() / w * 0.98 : std::max(0.6, inner.width() / w);
        f.setPointSizeF(std::max(0.5, base.pointSizeF() * factor));
        fm = QFontMetricsF(f, p.device());
        w = fm.horizontalAdvance(text);
    }
    p.setFont(f);
    if (number) {
        // Whatever the rounding of the smaller font, the whole number is painted.
        QRectF whole = inner;
        if (w > inner.width()) {
            const double more = w - inner.width();
            if (flags & Qt::AlignRight) whole.setLeft(whole.left() - more);
            else if (flags & Qt::AlignHCenter) whole.adjust(-more / 2, 0, more / 2, 0);
            else whole.setRight(whole.right() + more);
        }
        p.drawText(whole, flags | Qt::TextSingleLine | Qt::TextDontClip, text);
        return;
    }
    const QString shown = w > inner.width() ? fm.elidedText(text, Qt::ElideRight, inner.width()) : text;
    p.drawText(inner, flags | Qt::TextSingleLine, shown);
}

// A text laid out on one unwrapped line of the given width on a device: its glyph runs,
// positioned from the line's top left corner, and the line's natural width, height and ascent.
struct OneLine {
    QList<QGlyphRun> runs;
    double width = 0, height = 0, ascent = 0;
};

OneLine layOutOneLine(const QString& text, const QFont& f, QPaintDevice* device, double lineWidth)
{
    OneLine l;
    QTextLayout layout(text, f, device);
    QTextOption o;
    o.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(o);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, 0));
        l.width = line.naturalTextWidth();
        l.height = line.height();
        l.ascent = line.ascent();
    }
    layout.endLayout();
    l.runs = layout.glyphRuns();
    return l;
}

// A one-line text in a rectangle (centred down it, placed across it by align, never cut),
// as QPainter::drawText places it. Head, tail and caption texts repeat on every page: each is
// laid out into its glyphs once per thread (device resolution, font and text) and drawn from
// them.
struct LaidLine {
    double width = 0, height = 0;
    QList<QGlyphRun> runs; // positioned from the line's top left corner
};
thread_local QHash<QString, LaidLine> laidLines;

void drawLaidLine(QPainter& p, const QRectF& r, int align, const QFont& f, const QString& fontKey, const QString& text)
{
    const QString key = QString::number(p.device()->logicalDpiX()) + QChar(0x1F) + fontKey + QChar(0x1F) + text;
    auto it = laidLines.constFind(key);
    if (it == laidLines.cend()) {
        if (laidLines.size() > 20000) laidLines.clear(); // bounded over a long run
        const OneLine one = layOutOneLine(text, f, p.device(), 1e6);
        it = laidLines.insert(key, LaidLine{one.width, one.height, one.runs});
    }
    double x = r.left();
    if (align & Qt::AlignRight) x = r.right() - it->width;
    else if (align & Qt::AlignHCenter) x = r.left() + (r.width() - it->width) / 2;
    const QPointF at(x, r.top() + (r.height() - it->height) / 2);
    for (const QGlyphRun& g : it->runs) p.drawGlyphRun(at, g);
}

// A column caption in its cell, laid out as the grid's header lays it out on screen (more
// lines first, then smaller), but never cut: paper cannot be widened. Captions repeat on every
// page: the way one takes its cell is found once.
void drawCaptionCell(QPainter& p, const QRectF& r, const QString& text, const QFont& base)
{
    if (text.isEmpty()) return;
    const double pad = std::min(r.width() * 0.08, r.height() * 0.15);
    const QRectF inner = r.adjusted(pad, 0, -pad, 0);
    thread_local QHash<QString, ui::HeadingFit> fitted;
    const QString key = QString::number(p.device()->logicalDpiX()) + QChar(0x1F) + base.key() + QChar(0x1F)
                        + QString::number(inner.width(), 'f', 2) + QChar(0x1F) + QString::number(inner.height(), 'f', 2)
                        + QChar(0x1F) + text;
    auto known = fitted.constFind(key);
    if (known == fitted.cend()) {
        if (fitted.size() > 20000) fitted.clear();
        known = fitted.insert(key, ui::fitHeading(text, base, p.device(), inner.width(), inner.height(), false));
    }
    // Its lines centred as a block, each centred across (as the grid's header draws them).
    const ui::HeadingFit& fit = *known;
    if (fit.lines.isEmpty()) return;
    const QFontMetricsF fm(fit.font, p.device());
    const double lineH = fm.height();
    const QString fontKey = fit.font.key();
    double y = inner.top() + (inner.height() - lineH * fit.lines.size()) / 2;
    for (const QString& l : fit.lines) {
        drawLaidLine(p, QRectF(inner.left(), y, inner.width(), lineH), Qt::AlignHCenter, fit.font, fontKey, l);
        y += lineH;
    }
}

// Body cells of the pages: the painter holds the body font, each text is laid out once into
// its glyphs (days, digests, directions, carry texts and names repeat on every page and in
// every book of a run) and a text that fits is drawn from them at its place. A text too wide
// for its cell takes drawFitted's way (smaller font, never cut when a number).
// A body text as its glyphs on one line from (0, 0), its baseline ascent below; each run's
// font by its place in the cache's list of fonts.
struct BodyLaidRun {
    int font = 0;
    QList<quint32> indexes;
    QList<QPointF> positions;
};
struct BodyLaidText {
    double width = 0;
    double ascent = 0;
    QVector<BodyLaidRun> runs;
};
// The laid-out body texts of one font and device, per thread (a PDF run may draw on a thread
// of its own).
struct BodyGlyphCache {
    QString key;
    std::optional<QFontMetricsF> fm;
    double ascent = 0, descent = 0;
    QVector<QRawFont> fonts;
    QHash<QString, BodyLaidText> texts;
};
thread_local BodyGlyphCache bodyGlyphCache;

class BodyCellPainter {
public:
    BodyCellPainter(QPainter& p, const QFont& f) : p_(p), font_(f)
    {
        BodyGlyphCache& cache = bodyGlyphCache;
        const QString key = f.key() + QLatin1Char('/') + QString::number(p.device()->logicalDpiX());
        if (cache.key != key || !cache.fm) {
            cache.key = key;
            cache.fm.emplace(f, p.device());
            cache.ascent = cache.fm->ascent();
            cache.descent = cache.fm->descent();
            cache.fonts.clear();
            cache.texts.clear();
        }
        c_ = &cache;
        p_.setFont(font_);
    }
    void draw(const QRectF& r, const QString& text, int align, bool wrap)
    {
        if (text.isEmpty()) return;
        if (!wrap) {
            const double pad = std::min(r.width() * 0.08, r.height() * 0.15);
            const QRectF inner = r.adjusted(pad, 0, -pad, 0);
            const Laid& t = laid(text);
            if (t.width <= inner.width()) {
                double x = inner.left();
                if (align & Qt::AlignRight) x = inner.right() - t.width;
                else if (align & Qt::AlignHCenter) x = inner.left() + (inner.width() - t.width) / 2;
                const double asc = c_->ascent, desc = c_->descent;
                const double baseline = inner.top() + (inner.height() - asc - desc) / 2 + asc;
                const QPointF origin(x, baseline - t.ascent);
                for (const BodyLaidRun& g : t.runs) queue(origin, g);
                return;
            }
        }
        drawFitted(p_, r, text, align, font_, wrap);
        p_.setFont(font_);
    }

    // The queued glyphs go out, one run for each font: one text object on the page for all the
    // cells instead of one for each (smaller page content, less to compress).
    void flush()
    {
        for (Pending& q : pending_) {
            if (q.indexes.isEmpty()) continue;
            QGlyphRun run;
            run.setRawFont(c_->fonts[q.font]);
            run.setGlyphIndexes(q.indexes);
            run.setPositions(q.positions);
            p_.drawGlyphRun(QPointF(0, 0), run);
            q.indexes.clear();
            q.positions.clear();
        }
    }
    ~BodyCellPainter() { flush(); }

private:
    struct Pending {
        int font = 0;
        QList<quint32> indexes;
        QList<QPointF> positions;
    };
    void queue(const QPointF& origin, const BodyLaidRun& g)
    {
        if (g.font >= pendingOf_.size()) pendingOf_.resize(g.font + 1, -1);
        int& at = pendingOf_[g.font];
        if (at < 0) {
            at = int(pending_.size());
            pending_.append(Pending{g.font, {}, {}});
        }
        Pending& q = pending_[at];
        q.indexes += g.indexes;
        for (const QPointF& pt : g.positions) q.positions.append(origin + pt);
    }
    using Laid = BodyLaidText;
    // Amounts are mostly new texts: one made of digits and separators is put together from
    // its characters' glyphs (one glyph each, in one font, side by side), as laying it out
    // whole would place them. Anything else is laid out whole.
    static bool composable(const QString& t)
    {
        if (t.size() < 2) return false;
        for (QChar ch : t)
            if (!((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char(',') || ch == QLatin1Char('.')
                  || ch == QLatin1Char('-')))
                return false;
        return true;
    }
    bool compose(const QString& t, Laid& l)
    {
        l = Laid{};
        BodyLaidRun run;
        for (QChar ch : t) {
            const Laid& one = laid(QString(ch));
            if (one.runs.size() != 1 || one.runs[0].indexes.size() != 1 || one.runs[0].positions.size() != 1) return false;
            const BodyLaidRun& g = one.runs[0];
            if (run.indexes.isEmpty()) {
                run.font = g.font;
                l.ascent = one.ascent;
            } else if (g.font != run.font || one.ascent != l.ascent) {
                return false;
            }
            run.indexes.append(g.indexes[0]);
            run.positions.append(g.positions[0] + QPointF(l.width, 0));
            l.width += one.width;
        }
        l.runs.append(std::move(run));
        return true;
    }
    const Laid& laid(const QString& t)
    {
        const auto it = c_->texts.constFind(t);
        if (it != c_->texts.cend()) return *it;
        if (c_->texts.size() > 20000) c_->texts.clear(); // bounded over a long run
        Laid l;
        if (composable(t) && compose(t, l)) return *c_->texts.insert(t, std::move(l));
        return *c_->texts.insert(t, layOut(t));
    }
    Laid layOut(const QString& t)
    {
        Laid l;
        l.width = c_->fm->horizontalAdvance(t);
        const OneLine one = layOutOneLine(t, font_, p_.device(), std::max(1.0, l.width * 2 + 1000));
        l.ascent = one.ascent;
        for (const QGlyphRun& g : one.runs) {
            const QRawFont f = g.rawFont();
            const qsizetype known = c_->fonts.indexOf(f);
            BodyLaidRun r;
            r.font = known >= 0 ? int(known) : int(c_->fonts.size());
            if (known < 0) c_->fonts.append(f);
            r.indexes = g.glyphIndexes();
            r.positions = g.positions();
            l.runs.append(std::move(r));
        }
        return l;
    }
    QPainter& p_;
    QFont font_;
    BodyGlyphCache* c_ = nullptr;
    QVector<Pending> pending_;
    QVector<int> pendingOf_; // a font's place in pending_, -1 none yet
};

} // namespace

QVector<CaptionSpan> captionSpans(int nr, int nc, const std::function<QString(int, int)>& text)
{
    QVector<CaptionSpan> spans;
    QVector<QVector<bool>> used(nr, QVector<bool>(nc, false));
    for (int r = 0; r < nr; ++r)
        for (int i = 0; i < nc; ++i) {
            if (used[r][i]) continue;
            const QString t = text(r, i);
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
            spans.append({r, i, span, down});
        }
    return spans;
}

PrintEngine::PrintEngine(PrintJob job) : given_(job), job_(std::move(job)) {}

void PrintEngine::releaseThreadCaches()
{
    bodyGlyphCache = BodyGlyphCache{};
    laidLines = {};
}

QPageLayout PrintEngine::pageLayout() const
{
    QPageSize size = pageSizeFor(job_.paper, job_.customLength, job_.customWidth);
    QPageLayout l(size, job_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                  QPageLayout::Millimeter);
    l.setMode(QPageLayout::FullPageMode);
    l.setMargins(QMarginsF(job_.marginLeft / 10.0, job_.marginTop / 10.0, job_.marginRight / 10.0, job_.marginBottom / 10.0));
    return l;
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
    // Margins below zero or beyond the paper are wrong in themselves; margins that fit but leave
    // less than a centimetre to print on mean the paper is too small for them.
    if (job_.marginLeft < 0 || job_.marginTop < 0 || job_.marginRight < 0 || job_.marginBottom < 0 || availW <= 0
        || availH <= 0)
        return 42;
    if (availW < 100 || availH < 100) return -107;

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

    // Columns: only those with a width; pages across when the body is wider than the paper.
    const int nCols = int(job_.colWidths.size());
    if (job_.dropEmptyCols) {
        for (int c = 0; c < nCols; ++c) {
            bool any = false;
            for (const QStringList& row : job_.rows)
                if (c < row.size() && !row.at(c).trimmed().isEmpty()) {
                    any = true;
                    break;
                }
            if (!any) job_.colWidths[c] = 0;
        }
    }
    // Numbers, voucher numbers and directions keep their whole text: a narrower font down to a
    // floor, then a wider column.
    // Forms on continuous paper keep their columns (the number shrinks in its cell).
    QVector<bool> numberCol(nCols, false);
    if (!job_.fitMode) {
        QFont floorFont = job_.font;
        floorFont.setPointSizeF(fontPt_ * kNumberFontFloor);
        QHash<QString, double>& floorWidths = printWidthsOf(floorFont.key());
        for (int c = 0; c < nCols; ++c) {
            if (job_.colWidths[c] <= 0) continue;
            double widest = 0;
            QString widestText;
            static const QString none;
            for (const QStringList& row : job_.rows) {
                const QString& t = c < row.size() ? row.at(c) : none;
                // Narrowed to one page, dates keep their width as the numbers do.
                if (t.size() < widestText.size() || !(ui::isNumberText(t) || isVoucherNoText(t) || isDirectionText(t) || (!job_.paged && isDateText(t))))
                    continue;
                const double tw = printTextTenthsIn(floorWidths, floorFont, t.trimmed());
                if (tw > widest) {
                    widest = tw;
                    widestText = t;
                }
            }
            if (widestText.isEmpty()) continue;
            numberCol[c] = true;
            // The cell's padding takes at most 8 % a side.
            job_.colWidths[c] = std::max(job_.colWidths[c], widest / 0.84 + 4);
        }
    }
    if (job_.widthsFromTexts && !job_.fitMode) {
        // Each column as wide as its widest text, caption or row, with the cell's padding (at
        // most 15 % of the line's height a side) and a little more for the rounding.
        QFont f = job_.font;
        f.setPointSizeF(fontPt_);
        QHash<QString, double>& widths = printWidthsOf(f.key());
        QVector<double> want(nCols, 0);
        double numbers = 0, texts = 0;
        for (int c = 0; c < nCols; ++c) {
            if (job_.colWidths[c] <= 0) continue;
            double widest = 0;
            for (const QVector<QStringList>* rows : {&job_.captions, &job_.rows})
                for (const QStringList& row : *rows)
                    if (c < row.size()) widest = std::max(widest, printTextTenthsIn(widths, f, row.at(c).trimmed()));
            want[c] = std::max(job_.colWidths[c], widest + rowH_ * 0.3 + 4);
            (numberCol[c] ? numbers : texts) += want[c];
        }
        if (numbers + texts <= availW) {
            for (int c = 0; c < nCols; ++c)
                if (job_.colWidths[c] > 0) job_.colWidths[c] = want[c];
        } else if (texts > 0 && availW > numbers) {
            // Too little room: the numbers keep theirs; of the rest, the text columns that need
            // less than an even share keep what they need, the wider ones share what is left
            // evenly (a hair less than the room, so that the sum's rounding does not make the body
            // wider than the page).
            QVector<double> needs;
            for (int c = 0; c < nCols; ++c)
                if (job_.colWidths[c] > 0 && !numberCol[c]) needs.append(want[c]);
            std::sort(needs.begin(), needs.end());
            double left = availW - numbers - 0.01;
            qsizetype i = 0;
            while (i < needs.size() && needs[i] * double(needs.size() - i) <= left) left -= needs[i++];
            const double cap = i < needs.size() ? left / double(needs.size() - i) : availW;
            for (int c = 0; c < nCols; ++c)
                if (job_.colWidths[c] > 0) job_.colWidths[c] = numberCol[c] ? want[c] : std::min(want[c], cap);
            job_.wrapText = true;
        }
    }
    QVector<int> printed;
    double total = 0;
    for (int c = 0; c < nCols; ++c)
        if (job_.colWidths[c] > 0) {
            printed.append(c);
            total += job_.colWidths[c];
        }
    if (total > availW && !job_.paged) {
        // Narrowed to fit: the text columns give way first, so the numbers stay whole.
        double numbers = 0, texts = 0;
        for (int c : printed) (numberCol[c] ? numbers : texts) += job_.colWidths[c];
        const double factor = texts > 0 ? (availW - numbers) / texts : 0;
        if (factor >= 0.35) {
            for (int c : printed)
                if (!numberCol[c]) job_.colWidths[c] *= factor;
            total = availW;
        }
    }
    QVector<bool> repeated(nCols, false);
    if (!job_.repeatCols.isEmpty()) {
        for (int c : job_.repeatCols) {
            if (c < 0 || c >= nCols) return 26;
            repeated[c] = true;
        }
    } else if (job_.repeatBegin >= 0 || job_.repeatEnd >= 0) {
        if (job_.repeatBegin < 0 || job_.repeatBegin >= std::max(nCols, 1)) return 26;
        if (job_.repeatEnd < job_.repeatBegin || job_.repeatEnd >= nCols) return 27;
        for (int c = job_.repeatBegin; c <= job_.repeatEnd; ++c) repeated[c] = true;
    }
    if (total <= availW || !job_.paged || printed.isEmpty()) {
        bands_.append(printed);
        bandScale_.append(total > availW && total > 0 ? availW / total : 1.0);
    } else {
        QVector<int> repeat, rest;
        double repeatW = 0;
        for (int c : printed) {
            if (repeated[c]) {
                repeat.append(c);
                repeatW += job_.colWidths[c];
            } else {
                rest.append(c);
            }
        }
        if (!job_.repeatCols.isEmpty()) {
            // The frozen columns of a book go on every page across whenever they leave room
            // beside them for any one of the other columns, so that a later page still names its
            // rows. Too wide, the last of them give way (all of them, when they go all or none).
            double widestRest = 0;
            for (int c : rest) widestRest = std::max(widestRest, job_.colWidths[c]);
            const auto fits = [&] { return repeatW + widestRest <= availW; };
            if (job_.repeatAllOrNone && !fits()) {
                rest += repeat;
                repeat.clear();
                repeatW = 0;
            }
            while (!repeat.isEmpty() && !fits()) {
                const int c = repeat.takeLast();
                repeatW -= job_.colWidths[c];
                widestRest = std::max(widestRest, job_.colWidths[c]);
                rest.append(c);
            }
            std::sort(rest.begin(), rest.end());
        }
        if (repeatW >= availW) return 36;
        // A group of columns goes on one page across together; only a group wider than the
        // room a page leaves is split, by its parts.
        const QVector<ColumnGroup> groups =
            columnGroups(rest, job_.fitMode ? QVector<QStringList>{} : job_.captions);
        const double room = availW - repeatW;
        QVector<int> band;
        double w = 0;
        auto close = [&] {
            if (band.isEmpty()) return;
            QVector<int> cols = repeat + band;
            std::sort(cols.begin(), cols.end());
            bands_.append(cols);
            bandScale_.append(repeatW + w > availW ? availW / (repeatW + w) : 1.0);
            band.clear();
            w = 0;
        };
        std::function<void(const ColumnGroup&)> place = [&](const ColumnGroup& g) {
            double gw = 0;
            for (int c : g.cols) gw += job_.colWidths[c];
            if (gw <= room || g.parts.isEmpty()) {
                if (!band.isEmpty() && w + gw > room) close();
                band += g.cols;
                w += gw;
                return;
            }
            for (const ColumnGroup& part : g.parts) place(part);
        };
        for (const ColumnGroup& g : groups) place(g);
        close();
    }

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

QVector<PrintEngine::PlacedText> PrintEngine::placeBand(const Band& b, const QMap<QString, QString>& values, int pageNo,
                                                     const std::function<double(const QFont&, const QString&)>& measure) const
{
    const double bandW = pageTenths_.width() - job_.marginLeft - job_.marginRight;
    const int pagesTotal = job_.startPageNo - 1 + int(pages_.size());
    QVector<PlacedText> out;
    for (const BandItem& it : b.items) {
        if (it.line) continue;
        PlacedText t;
        t.text = expandBandText(it.text, values, pageNo, pagesTotal);
        if (t.text.trimmed().isEmpty()) continue;
        t.font = job_.font;
        t.font.setPointSizeF(it.fontSize > 0 ? it.fontSize : (job_.font.pointSizeF() > 0 ? job_.font.pointSizeF() : 9.0));
        t.font.setBold(it.bold);
        const double w = it.w > 0 ? it.w : std::max(0.0, bandW - it.x);
        const double pad = std::min(w * 0.08, it.h * 0.15);
        t.y = it.y;
        t.h = it.h;
        t.w = measure(t.font, t.text);
        // Where the item's own box puts the text.
        if (it.align & Qt::AlignRight) t.x = it.x + w - pad - t.w;
        else if (it.align & Qt::AlignHCenter) t.x = it.x + (w - t.w) / 2;
        else t.x = it.x + pad;
        out.append(t);
    }
    // Items whose boxes share a height form a line; on a line no text covers another: the
    // texts move apart, stay inside the band, and get smaller when the line is too full.
    constexpr double gap = 20; // 2 mm
    QVector<int> lineOf(out.size(), -1);
    int lines = 0;
    for (int i = 0; i < out.size(); ++i) {
        if (lineOf[i] < 0) lineOf[i] = lines++;
        for (int j = i + 1; j < out.size(); ++j)
            if (out[j].y < out[i].y + out[i].h && out[i].y < out[j].y + out[j].h) {
                if (lineOf[j] < 0) lineOf[j] = lineOf[i];
                else if (lineOf[j] != lineOf[i]) {
                    const int from = lineOf[j];
                    for (int& l : lineOf)
                        if (l == from) l = lineOf[i];
                }
            }
    }
    for (int line = 0; line < lines; ++line) {
        QVector<int> idx;
        for (int i = 0; i < out.size(); ++i)
            if (lineOf[i] == line) idx.append(i);
        if (idx.isEmpty()) continue;
        std::stable_sort(idx.begin(), idx.end(), [&](int a, int c) { return out[a].x < out[c].x; });
        double sum = (idx.size() - 1) * gap;
        for (int i : idx) sum += out[i].w;
        if (sum > bandW && sum > 0) {
            const double factor = std::max(0.05, (bandW - (idx.size() - 1) * gap) / (sum - (idx.size() - 1) * gap)) * 0.98;
            for (int i : idx) {
                out[i].font.setPointSizeF(std::max(0.5, out[i].font.pointSizeF() * factor));
                const double nw = measure(out[i].font, out[i].text);
                out[i].x += (out[i].w - nw) / 2;
                out[i].w = nw;
            }
        }
        for (int k = 0; k < idx.size(); ++k) {
            PlacedText& t = out[idx[k]];
            t.x = std::max(t.x, k == 0 ? 0.0 : out[idx[k - 1]].x + out[idx[k - 1]].w + gap);
        }
        for (int k = int(idx.size()) - 1; k >= 0; --k) {
            PlacedText& t = out[idx[k]];
            const double right = k + 1 < idx.size() ? out[idx[k + 1]].x - gap : bandW;
            if (t.x + t.w > right) t.x = right - t.w;
            t.x = std::max(0.0, t.x);
        }
    }
    return out;
}

void PrintEngine::paintBand(QPainter& p, const Band& b, const QMap<QString, QString>& values, double x0, double y0,
                            int pageNo, double k) const
{
    const double bandW = pageTenths_.width() - job_.marginLeft - job_.marginRight;
    for (const BandItem& it : b.items) {
        if (!it.line) continue;
        const double w = it.w > 0 ? it.w : std::max(0.0, bandW - it.x);
        p.setPen(QPen(Qt::black, std::max(1.0, 3.0 * k)));
        p.drawLine(QPointF((x0 + it.x) * k, (y0 + it.y) * k), QPointF((x0 + it.x + w) * k, (y0 + it.y) * k));
    }
    const QPaintDevice* dev = p.device();
    const auto measure = [dev, k](const QFont& f, const QString& t) {
        thread_local QHash<QString, double> known; // page numbers aside, the same texts every page
        const QString key = QString::number(dev->logicalDpiX()) + QChar(0x1F) + f.key() + QChar(0x1F) + t;
        auto it = known.constFind(key);
        if (it == known.cend()) {
            if (known.size() > 20000) known.clear();
            it = known.insert(key, QFontMetricsF(f, dev).horizontalAdvance(t));
        }
        return *it / k;
    };
    p.setPen(Qt::black);
    for (const PlacedText& t : placeBand(b, values, pageNo, measure))
        drawLaidLine(p, toDev(x0 + t.x, y0 + t.y, t.w, t.h, k), Qt::AlignLeft, t.font, t.font.key(), t.text);
}

QVector<PrintEngine::PlacedText> PrintEngine::headTexts(int index) const
{
    if (!job_.head || index < 0 || index >= pages_.size()) return {};
    return placeBand(*job_.head, job_.headValues, job_.startPageNo + index, printTextTenths);
}

void PrintEngine::paintCaptions(QPainter& p, const QVector<int>& cols, double x0, double y0, double scale, double k) const
{
    const int nr = int(job_.captions.size());
    const int nc = int(cols.size());
    auto text = [&](int r, int i) { return job_.captions[r].value(cols[i]); };
    QVector<double> xs(nc + 1, x0);
    for (int i = 0; i < nc; ++i) xs[i + 1] = xs[i] + job_.colWidths[cols[i]] * scale;
    QFont f = job_.font;
    f.setPointSizeF(fontPt_);
    f.setBold(true);
    p.setPen(QPen(Qt::black, std::max(1.0, 2.0 * k)));
    for (const CaptionSpan& c : captionSpans(nr, nc, text)) {
        const QString t = text(c.row, c.col);
        const QRectF rect = toDev(xs[c.col], y0 + c.row * rowH_, xs[c.col + c.across] - xs[c.col], c.down * rowH_, k);
        p.drawRect(rect);
        drawCaptionCell(p, rect, t, f);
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
    BodyCellPainter cells(p, f);
    // The cells' frames go out in one call: one path for the page, not one for each cell.
    QVector<QRectF> frames;
    if (!job_.fitMode) frames.reserve(pg.rowCount * cols.size());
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
            if (!job_.fitMode) frames.append(rect);
            const int align = job_.colAligns.value(c, Qt::AlignLeft);
            cells.draw(rect, row.value(c), align, job_.wrapText && !(align & Qt::AlignRight));
            x += w;
        }
        y += rowH_;
    }
    cells.flush();
    if (!frames.isEmpty()) p.drawRects(frames.constData(), int(frames.size()));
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
