#include "GridFit.h"

#include <QAbstractItemModel>
#include <algorithm>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPointer>
#include <QStyle>
#include <QTableView>
#include <QTimer>

namespace gl::ui {

bool isNumberText(const QString& text)
{
    QString t = text.trimmed();
    // A rate with its currency ("美元:7.1000") is kept whole like the rate itself: the name
    // is a short word without digits or blanks.
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    if (colon >= 1 && colon <= 8) {
        const QString name = t.left(colon);
        for (const QChar c : name)
            if (c.isDigit() || c.isSpace() || c == QLatin1Char(':')) return false;
        t = t.mid(colon + 1);
        if (t != t.trimmed()) return false;
    }
    bool digit = false;
    // Commas group the whole part by thousands ("12,634,776.00"): codes joined by commas
    // ("6801,2202,660201") are a list, not a number.
    int run = 0;            // digits since the last comma (or the start)
    bool grouped = false;   // a comma seen
    bool fraction = false;  // after the point
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit()) {
            digit = true;
            if (!fraction) ++run;
        } else if (c == QLatin1Char(',')) {
            if (fraction || run == 0 || (grouped ? run != 3 : run > 3)) return false;
            grouped = true;
            run = 0;
        } else if (c == QLatin1Char('.')) {
            // Dates and periods ("2026.01.05") stay whole as numbers do.
            if (!fraction && grouped && run != 3) return false;
            fraction = true;
        } else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0) {
            continue;
        } else if (c == QLatin1Char('%') && i == t.size() - 1) {
            continue;
        } else {
            return false;
        }
    }
    if (grouped && !fraction && run != 3) return false;
    return digit;
}

void fitNumberColumns(QTableView* view, int onlyCol)
{
    if (!view || !view->model()) return;
    const QAbstractItemModel* m = view->model();
    const QModelIndex root = view->rootIndex();
    const int rows = m->rowCount(root), cols = m->columnCount(root);
    // What the view's item painting takes off the cell on each side, and the grid line.
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 4;
    for (int c = 0; c < cols; ++c) {
        if (view->isColumnHidden(c) || (onlyCol >= 0 && c != onlyCol)) continue;
        int need = 0;
        qsizetype longest = 0;
        for (int r = 0; r < rows; ++r) {
            const QModelIndex i = m->index(r, c, root);
            const QString t = i.data(Qt::DisplayRole).toString();
            // Digits are as wide as each other: a number much shorter than the longest is narrower.
            if (t.size() + 1 < longest || !isNumberText(t)) continue;
            longest = std::max(longest, t.size());
            const QVariant f = i.data(Qt::FontRole);
            const QFont font = f.isValid() ? f.value<QFont>().resolve(view->font()) : view->font();
            int cell = QFontMetrics(font).horizontalAdvance(t.trimmed()) + margin;
            // A text over several columns ("余额:1,234.00" over a half of the grid) has their
            // room: the first column takes only what they lack together.
            const int span = view->columnSpan(r, c);
            for (int k = 1; k < span && c + k < cols; ++k)
                if (!view->isColumnHidden(c + k)) cell -= view->columnWidth(c + k);
            need = std::max(need, cell);
        }
        if (need > view->columnWidth(c)) view->setColumnWidth(c, need);
    }
}

void keepNumbersWhole(QTableView* view)
{
    if (!view || !view->model()) return;
    fitNumberColumns(view);
    auto pending = std::make_shared<bool>(false);
    // While the view is being destroyed, its model (a child, deleted after the view's own part)
    // still signals: the object is then no table view any more, and there is nothing to fit.
    const QPointer<QObject> guard(view);
    auto later = [guard, pending] {
        auto* v = qobject_cast<QTableView*>(guard.data());
        if (!v || *pending) return;
        *pending = true;
        QTimer::singleShot(0, v, [guard, pending] {
            *pending = false;
            if (auto* v = qobject_cast<QTableView*>(guard.data())) fitNumberColumns(v);
        });
    };
    QAbstractItemModel* m = view->model();
    QObject::connect(m, &QAbstractItemModel::modelReset, view, later);
    QObject::connect(m, &QAbstractItemModel::rowsInserted, view, later);
    QObject::connect(m, &QAbstractItemModel::dataChanged, view, later);
    QObject::connect(m, &QAbstractItemModel::layoutChanged, view, later);
    // A border the operator drags into the amounts stops at the widest of them (the window's
    // own layout of its columns is left to the fitting above).
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionResized, view, [guard](int col, int old, int size) {
        auto* v = qobject_cast<QTableView*>(guard.data());
        if (v && size > 0 && size < old && (QGuiApplication::mouseButtons() & Qt::LeftButton)) fitNumberColumns(v, col);
    });
}

namespace {

// Where the heading's lines start at font f within width; fits is false when more than
// maxLines are needed or a line (a Latin word) is wider than the cell.
QList<int> headingLineStarts(const QString& text, const QFont& f, const QPaintDevice* device, double width, int maxLines,
                             bool* fits)
{
    QTextLayout layout(text, f, const_cast<QPaintDevice*>(device));
    QTextOption o;
    o.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(o);
    QList<int> starts;
    *fits = true;
    layout.beginLayout();
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(width);
        if (l.naturalTextWidth() > width + 0.01) *fits = false;
        starts << l.textStart();
    }
    layout.endLayout();
    if (starts.size() > maxLines) *fits = false;
    return starts;
}

// Where a heading may start a new line without breaking a word: after blanks, between a
// Chinese text and what is not, and between the words of a Chinese text, taken two characters
// each (本期/借方/发生) with the joining words (及, 和, 与, 或, 的) standing alone. A closing
// mark stays with what it closes, an opening one with what it opens.
QList<int> headingWordBreaks(const QString& text)
{
    auto han = [](QChar ch) {
        const char16_t u = ch.unicode();
        return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0xF900 && u <= 0xFAFF);
    };
    static const QString alone = QStringLiteral("及和与或的之");
    static const QString closing = QStringLiteral(")）]】}>,，.。、:：;；%!！?？");
    static const QString opening = QStringLiteral("(（[【{<");
    QList<int> out;
    int run = 0; // characters of the Chinese word being read
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        bool brk = false;
        if (i > 0) {
            const QChar prev = text[i - 1];
            if (closing.contains(ch) || opening.contains(prev) || ch.isSpace()) brk = false;
            else if (prev.isSpace()) brk = true;
            else if (han(ch) && han(prev)) brk = run >= 2 || alone.contains(ch) || alone.contains(prev);
            else brk = han(ch) != han(prev);
        }
        if (brk) out << i;
        run = han(ch) ? (brk || i == 0 || !han(text[i - 1]) ? 1 : run + 1) : 0;
    }
    return out;
}

// Line starts of the heading broken between words only, greedily; fits is false when a word is
// wider than the cell or more than maxLines are needed.
QList<int> headingWordLineStarts(const QString& text, const QFont& f, const QPaintDevice* device, double width, int maxLines,
                                 bool* fits)
{
    const QFontMetricsF fm(f, const_cast<QPaintDevice*>(device));
    QList<int> ends = headingWordBreaks(text);
    ends << int(text.size());
    QList<int> starts{0};
    *fits = true;
    int start = 0, lastOk = 0;
    for (int k = 0; k < ends.size();) {
        const int end = ends[k];
        if (fm.horizontalAdvance(text.mid(start, end - start).trimmed()) <= width + 0.01) {
            lastOk = end;
            ++k;
            continue;
        }
        if (lastOk > start) {
            // The line ends before this word; the word is tried again on the next line.
            start = lastOk;
        } else {
            // One word wider than the cell: it takes a line of its own all the same.
            *fits = false;
            start = lastOk = end;
            ++k;
        }
        if (start < text.size()) starts << start;
    }
    if (starts.size() > maxLines) *fits = false;
    return starts;
}

} // namespace

HeadingFit fitHeading(const QString& text, const QFont& base, const QPaintDevice* device, double width, double height, bool cut)
{
    HeadingFit fit;
    fit.font = base;
    if (text.isEmpty()) return fit;
    width = std::max(1.0, width);
    const bool points = base.pointSizeF() > 0;
    const double size = points ? base.pointSizeF() : base.pixelSize();
    // Paper keeps every character: it shrinks as far as it must (a fifth of the size at most).
    const double floor = size * (cut ? kHeadingFloor : 0.2);
    const double step = std::max(0.25, size * 0.05);
    // Paper breaks a heading between words only, smaller down to half its size, before it
    // breaks inside a word ("本期借方/发生", not "本期借方发/生"); the screen prefers the words
    // at each size.
    const double wordFloor = cut ? floor : size * 0.5;
    auto fontOf = [&](double s) {
        QFont f = base;
        if (points) f.setPointSizeF(s);
        else f.setPixelSize(std::max(1, int(s)));
        return f;
    };
    auto fitOf = [&](const QFont& f, const QList<int>& starts, bool fits, int maxLines) {
        const QFontMetricsF fm(f, const_cast<QPaintDevice*>(device));
        fit.font = f;
        fit.elided = !fits && cut;
        const int shown = cut ? std::min<int>(int(starts.size()), maxLines) : int(starts.size());
        for (int i = 0; i < shown; ++i) {
            // The last line the cell holds takes the rest of the text.
            const int end = i + 1 < starts.size() && i + 1 < shown ? starts[i + 1] : int(text.size());
            const QString line = text.mid(starts[i], end - starts[i]).trimmed();
            fit.lines << (fit.elided ? fm.elidedText(line, Qt::ElideRight, width) : line);
        }
        return fit;
    };
    if (!cut) {
        for (double s = size;; s = std::max(wordFloor, s - step)) {
            const QFont f = fontOf(s);
            const int maxLines = std::max(1, int((height + 0.5) / QFontMetricsF(f, const_cast<QPaintDevice*>(device)).height()));
            bool fits = false;
            const QList<int> starts = headingWordLineStarts(text, f, device, width, maxLines, &fits);
            if (fits) return fitOf(f, starts, true, maxLines);
            // A Chinese caption too narrow for its words may stand one character above the
            // other (方 over 向), as ledgers write it, rather than get smaller.
            if (text.size() <= maxLines && std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() >= 0x3400; })) {
                const QFontMetricsF fm(f, const_cast<QPaintDevice*>(device));
                QList<int> each;
                bool narrow = true;
                for (int i = 0; i < text.size(); ++i) {
                    each << i;
                    narrow = narrow && fm.horizontalAdvance(text.at(i)) <= width + 0.01;
                }
                if (narrow) return fitOf(f, each, true, maxLines);
            }
            if (s <= wordFloor) break;
        }
    }
    for (double s = size;; s = std::max(floor, s - step)) {
        const QFont f = fontOf(s);
        const QFontMetricsF fm(f, const_cast<QPaintDevice*>(device));
        const int maxLines = std::max(1, int((height + 0.5) / fm.height()));
        bool fits = false;
        if (cut) {
            const QList<int> words = headingWordLineStarts(text, f, device, width, maxLines, &fits);
            if (fits) return fitOf(f, words, true, maxLines);
        }
        const QList<int> starts = headingLineStarts(text, f, device, width, maxLines, &fits);
        if (!fits && s > floor) continue;
        return fitOf(f, starts, fits, maxLines);
    }
}

void drawHeading(QPainter& p, const QRectF& rect, const HeadingFit& fit, int align)
{
    if (fit.lines.isEmpty()) return;
    p.setFont(fit.font);
    const QFontMetricsF fm(fit.font, p.device());
    const double lineH = fm.height();
    double y = rect.top() + (rect.height() - lineH * fit.lines.size()) / 2;
    const int flags = (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine;
    for (const QString& l : fit.lines) {
        p.drawText(QRectF(rect.left(), y, rect.width(), lineH), flags, l);
        y += lineH;
    }
}

} // namespace gl::ui
