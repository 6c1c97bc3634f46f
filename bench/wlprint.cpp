// The batch print of the customers' three-column books to one PDF file against its floor:
// the customers' names, the account's name, the openings and the posted lines read typed, in
// one read each; every customer's book made of them once (lines with their running balance,
// month and year totals, the carried lines at the foot and head of each page) and its pages
// drawn as the run's (head, captions, frames, body, tail) on a drawing thread while the next
// book is made, as the run overlaps its reads and its pages; every text laid out into its
// glyphs once (amounts from their characters' glyphs), a page's glyphs in one run for each
// font, its frames in one call. The page format (paper, margins, columns, fonts, bands) is the
// run's, taken untimed from its page models; the floor's file must hold the run's pages with
// the same words on each (pdftotext), else the case fails. The year: GL_BENCH_CUSTOMERS
// customers on one customer account, GL_BENCH_LINES posted lines spread over them and the
// twelve months, with the balances posting would write.
//
//   bench_wlprint [--benchmark_filter=sqlite|pg]
//   GL_BENCH_LINES      posted lines (default 48000)
//   GL_BENCH_CUSTOMERS  customers (default 500)
//   GL_BENCH_PDF        where to keep a copy of the run's PDF file (the floor's beside it, .floor.pdf)
//   GL_BENCH_PG         libpq base ("host=/var/run/postgresql"); the PostgreSQL case runs when set
#include "books/current/WlBookPrint.h"
#include "books/frame/BookPaging.h"
#include "glshared/BookPrint.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"
#include "glshared/BookNumText.h"
#include "platform/print/PrintEngine.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>
#include <QThread>
#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>
#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>

using namespace gl;

namespace {

int wlpbCustomers()
{
    return qEnvironmentVariableIsSet("GL_BENCH_CUSTOMERS") ? qEnvironmentVariable("GL_BENCH_CUSTOMERS").toInt() : 500;
}
qint64 wlpbLines() { return qEnvironmentVariableIsSet("GL_BENCH_LINES") ? qEnvironmentVariable("GL_BENCH_LINES").toLongLong() : 48000; }

void wlpbWriteYear(DbConnection& c, qint64 lines, int customers)
{
    DbTransaction tx(c);
    for (int k = 1; k <= customers; ++k)
        c.Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName, cCusAbbName, iID) VALUES (?, ?, ?, ?)"),
                  {QStringLiteral("K%1").arg(k, 5, 10, QLatin1Char('0')), QStringLiteral("客户%1").arg(k), QStringLiteral("客户%1").arg(k), 500000 + k});
    c.Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus) VALUES ('资产', '8831', '应收基准', 1, 1, 1, 1)"));
    // Line n: customer n % customers, month n % 12 + 1, debit or credit by n's parity.
    QMap<QPair<QString, int>, QPair<Money, Money>> sums;
    for (qint64 n = 0; n < lines; ++n) {
        const QString cus = QStringLiteral("K%1").arg(1 + n % customers, 5, 10, QLatin1Char('0'));
        const int p = int(n % 12) + 1;
        const Money d = n % 2 == 0 ? Money::fromUnits(n % 997 + 1) : Money();
        const Money cr = n % 2 == 1 ? Money::fromUnits(n % 991 + 1) : Money();
        c.Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ibook, cdigest, ccode, md, mc, ccus_id)"
                                 " VALUES (?, '记', 1, ?, ?, ?, 1, '基准', '8831', ?, ?, ?)"),
                  {p, int(n / 100) + 1, int(n % 100) + 1, QDate(2026, p, 1 + int(n % 28)), d.toDb(), cr.toDb(), cus});
        auto& s = sums[{cus, p}];
        s.first += d;
        s.second += cr;
    }
    for (int k = 1; k <= customers; ++k) {
        const QString cus = QStringLiteral("K%1").arg(k, 5, 10, QLatin1Char('0'));
        Money bal;
        for (int p = 1; p <= 12; ++p) {
            const auto s = sums.value({cus, p});
            const Money end = bal + s.first - s.second;
            auto dir = [](Money m) { return m.isNegative() ? QStringLiteral("贷") : (m.isZero() ? QStringLiteral("平") : QStringLiteral("借")); };
            c.Execute(QStringLiteral("INSERT INTO GL_accass (ccode, ccus_id, iperiod, cbegind_c, mb, md, mc, cendd_c, me) VALUES ('8831', ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {cus, p, dir(bal), bal.abs().toDb(), s.first.toDb(), s.second.toDb(), dir(end), end.abs().toDb()});
            bal = end;
        }
    }
    tx.commit();
    c.Execute(QStringLiteral("ANALYZE"));
}

// The format of the run's pages, a constant of the book (not timed): paper, margins, the
// printed columns with their widths (the widest any book of the run took for its numbers),
// line height and fonts, the caption rows, and the head and tail bands as pieces of fixed text
// and placeholders.
struct WlpbFormat {
    QPageLayout layout;
    print::PrintJob job; // the first book's: margins, font, captions, bands, the run's tail values
    QVector<int> cols;   // printed columns in order
    QVector<double> colW;
    double rowH = 0, fontPt = 9;
    int lines = 30;
};

// One piece of a band text: a fixed text, a value by its name, the page number or the pages.
struct WlpbPiece {
    enum Kind { Fixed, Value, Page, Pages } kind = Fixed;
    QString text;
};
QVector<WlpbPiece> wlpbPieces(const QString& t)
{
    QVector<WlpbPiece> out;
    qsizetype i = 0;
    while (i < t.size()) {
        const qsizetype open = t.indexOf(QLatin1Char('{'), i), close = open < 0 ? -1 : t.indexOf(QLatin1Char('}'), open);
        if (open < 0 || close < 0) {
            out.append({WlpbPiece::Fixed, t.mid(i)});
            break;
        }
        if (open > i) out.append({WlpbPiece::Fixed, t.mid(i, open - i)});
        const QString name = t.mid(open + 1, close - open - 1).toLower();
        out.append(name == QLatin1String("#page")    ? WlpbPiece{WlpbPiece::Page, {}}
                   : name == QLatin1String("#pages") ? WlpbPiece{WlpbPiece::Pages, {}}
                                                     : WlpbPiece{WlpbPiece::Value, name});
        i = close + 1;
    }
    return out;
}

// A customer's book as the floor makes it: its printed rows (the printed columns' texts) and
// its head values.
struct WlpbBook {
    QVector<QStringList> rows;
    QMap<QString, QString> head; // lower-case names
};

// The floor's pages on a PDF file on a thread of its own, as the run draws them: every text
// laid out into its glyphs once (amounts put together from their characters' glyphs), the
// glyphs of a page in one run for each font, the cells' frames in one call.
class WlpbDrawer {
public:
    WlpbDrawer(const WlpbFormat& f, const QString& pdf) : f_(f), pdf_(pdf) {}

    struct Laid {
        double width = 0, ascent = 0;
        struct Run {
            int font;
            QList<quint32> idx;
            QList<QPointF> pos;
        };
        QVector<Run> runs;
    };
    struct FontCache {
        QFont font;
        std::optional<QFontMetricsF> fm;
        QHash<QString, Laid> texts;
    };

    bool draw(QPagedPaintDevice& dev, QPainter& p, const WlpbBook& b)
    {
        dev_ = &dev;
        if (!begun_) {
            k_ = dev.logicalDpiX() / 254.0;
            body_ = fontCache(f_.job.font, f_.fontPt, false, dev);
            capFont_ = fontCache(f_.job.font, f_.fontPt, true, dev);
            captionsOnce(dev);
        }
        const double x0 = f_.job.marginLeft;
        const int n = f_.lines;
        const int pages = int((b.rows.size() + n - 1) / n);
        for (int pg = 0; pg < pages; ++pg) {
            if (begun_ && !dev.newPage()) return false;
            begun_ = true;
            double y = f_.job.marginTop;
            if (f_.job.head) {
                band(dev, p, *f_.job.head, b.head, pg + 1, pages, x0, y);
                y += f_.job.head->height;
            }
            // The captions: the same frames and texts on every page.
            p.setPen(QPen(Qt::black, std::max(1.0, 2.0 * k_)));
            QVector<QRectF> frames = capFrames_;
            for (const auto& [rect, text] : capTexts_) place(caps_, capFont_, rect.translated(0, (y - capY_) * k_), text, Qt::AlignHCenter);
            for (QRectF& r : frames) r.translate(0, (y - capY_) * k_);
            y += f_.job.captions.size() * f_.rowH;
            const int first = pg * n, count = std::min<int>(n, int(b.rows.size()) - first);
            for (int r = 0; r < count; ++r) {
                const QStringList& row = b.rows[first + r];
                double x = x0;
                for (int i = 0; i < f_.cols.size(); ++i) {
                    const QRectF rect(x * k_, y * k_, f_.colW[i] * k_, f_.rowH * k_);
                    frames.append(rect);
                    if (!row[i].isEmpty()) place(body_runs_, body_, rect, row[i], f_.job.colAligns.value(f_.cols[i], Qt::AlignLeft));
                    x += f_.colW[i];
                }
                y += f_.rowH;
            }
            flush(p, caps_);
            flush(p, body_runs_);
            p.drawRects(frames.constData(), int(frames.size()));
            if (f_.job.tail) band(dev, p, *f_.job.tail, f_.job.tailValues, pg + 1, pages, x0, y);
        }
        return true;
    }

private:
    struct Pending {
        QList<quint32> idx;
        QList<QPointF> pos;
    };
    using Queue = QMap<int, Pending>; // by font

    int fontCache(QFont font, double pt, bool bold, QPagedPaintDevice& dev)
    {
        font.setPointSizeF(pt);
        font.setBold(bold);
        for (int i = 0; i < int(caches_.size()); ++i)
            if (caches_[i]->font == font) return i;
        auto c = std::make_unique<FontCache>();
        c->font = font;
        c->fm.emplace(font, &dev);
        caches_.push_back(std::move(c));
        return int(caches_.size()) - 1;
    }
    // A text laid out once in its font; amounts from their characters' glyphs side by side.
    const Laid& laid(int fc, const QString& t)
    {
        FontCache& c = *caches_[fc];
        auto it = c.texts.constFind(t);
        if (it != c.texts.cend()) return *it;
        Laid l;
        bool composed = t.size() > 1;
        for (QChar ch : t)
            if (!(ch.isDigit() || ch == QLatin1Char(',') || ch == QLatin1Char('.') || ch == QLatin1Char('-'))) composed = false;
        if (composed) {
            Laid::Run run{-1, {}, {}};
            for (QChar ch : t) {
                const Laid& one = laid(fc, QString(ch));
                if (one.runs.size() != 1 || one.runs[0].idx.size() != 1 || (run.font >= 0 && run.font != one.runs[0].font)) {
                    composed = false;
                    break;
                }
                run.font = one.runs[0].font;
                run.idx.append(one.runs[0].idx[0]);
                run.pos.append(QPointF(l.width + one.runs[0].pos[0].x(), one.runs[0].pos[0].y()));
                l.width += one.width;
                l.ascent = one.ascent;
            }
            if (composed) l.runs.append(run);
        }
        if (!composed) {
            l = Laid{};
            QTextLayout tl(t, c.font, dev_);
            tl.beginLayout();
            QTextLine line = tl.createLine();
            tl.endLayout();
            l.width = line.naturalTextWidth();
            l.ascent = line.ascent();
            for (const QGlyphRun& g : tl.glyphRuns()) {
                const QRawFont raw = g.rawFont();
                int at = -1;
                for (int i = 0; i < raws_.size(); ++i)
                    if (raws_[i] == raw) at = i;
                if (at < 0) {
                    raws_.append(raw);
                    at = int(raws_.size()) - 1;
                }
                l.runs.append({at, g.glyphIndexes(), g.positions()});
            }
        }
        return *c.texts.insert(t, l);
    }
    // A text in its cell (padding, alignment, centred on the line), queued by its fonts.
    void place(Queue& q, int fc, const QRectF& r, const QString& text, int align)
    {
        const double pad = std::min(r.width() * 0.08, r.height() * 0.15);
        const QRectF inner = r.adjusted(pad, 0, -pad, 0);
        const Laid& t = laid(fc, text);
        double x = inner.left();
        if (align & Qt::AlignRight) x = inner.right() - t.width;
        else if (align & Qt::AlignHCenter) x = inner.left() + (inner.width() - t.width) / 2;
        const FontCache& c = *caches_[fc];
        const double baseline = inner.top() + (inner.height() - c.fm->ascent() - c.fm->descent()) / 2 + c.fm->ascent();
        const QPointF origin(x, baseline - t.ascent);
        for (const Laid::Run& g : t.runs) {
            Pending& pend = q[g.font];
            pend.idx += g.idx;
            for (const QPointF& pt : g.pos) pend.pos.append(origin + pt);
        }
    }
    void flush(QPainter& p, Queue& q)
    {
        for (auto it = q.begin(); it != q.end(); ++it) {
            if (it->idx.isEmpty()) continue;
            QGlyphRun run;
            run.setRawFont(raws_[it.key()]);
            run.setGlyphIndexes(it->idx);
            run.setPositions(it->pos);
            p.drawGlyphRun(QPointF(0, 0), run);
            it->idx.clear();
            it->pos.clear();
        }
    }
    // The caption rows' cells (equal neighbours merged across under the same upper texts, and
    // down), once.
    void captionsOnce(QPagedPaintDevice&)
    {
        capY_ = f_.job.marginTop + (f_.job.head ? f_.job.head->height : 0);
        const QVector<QStringList>& cap = f_.job.captions;
        const int nr = int(cap.size()), nc = int(f_.cols.size());
        auto text = [&](int r, int i) { return cap[r].value(f_.cols[i]); };
        QVector<double> xs(nc + 1, f_.job.marginLeft);
        for (int i = 0; i < nc; ++i) xs[i + 1] = xs[i] + f_.colW[i];
        for (const print::CaptionSpan& c : print::captionSpans(nr, nc, text)) {
            const QString t = text(c.row, c.col);
            const QRectF rect(xs[c.col] * k_, (capY_ + c.row * f_.rowH) * k_, (xs[c.col + c.across] - xs[c.col]) * k_,
                              c.down * f_.rowH * k_);
            capFrames_.append(rect);
            if (t.isEmpty()) continue;
            // A caption wider than its cell goes on as many lines as it needs, as even as
            // its characters allow (a number stays whole).
            const double pad = std::min(rect.width() * 0.08, rect.height() * 0.15);
            const double room = rect.width() - 2 * pad, wide = laid(capFont_, t).width;
            const bool breaks = std::none_of(t.begin(), t.end(), [](QChar ch) { return ch.isDigit(); });
            const int parts = breaks && room > 0 && wide > room ? std::min(int(t.size()), int(std::ceil(wide / room))) : 1;
            const int per = int((t.size() + parts - 1) / parts);
            const int used = int((t.size() + per - 1) / per);
            const double h = caches_[capFont_]->fm->height();
            const double top = rect.center().y() - used * h / 2;
            for (int l = 0; l < used; ++l)
                capTexts_.append({QRectF(rect.left(), top + l * h, rect.width(), h), t.mid(l * per, per)});
        }
    }
    // A head or tail band: its rules, and its texts where their boxes put them.
    void band(QPagedPaintDevice& dev, QPainter& p, const print::Band& b, const QMap<QString, QString>& values, int page, int pages,
              double x0, double y0)
    {
        const double bandW = f_.layout.fullRect(QPageLayout::Millimeter).width() * 10 - f_.job.marginLeft - f_.job.marginRight;
        Queue q;
        for (int i = 0; i < b.items.size(); ++i) {
            const print::BandItem& it = b.items[i];
            const double w = it.w > 0 ? it.w : std::max(0.0, bandW - it.x);
            if (it.line) {
                p.setPen(QPen(Qt::black, std::max(1.0, 3.0 * k_)));
                p.drawLine(QPointF((x0 + it.x) * k_, (y0 + it.y) * k_), QPointF((x0 + it.x + w) * k_, (y0 + it.y) * k_));
                continue;
            }
            QString t;
            for (const WlpbPiece& piece : pieces(it.text)) switch (piece.kind) {
                case WlpbPiece::Fixed: t += piece.text; break;
                case WlpbPiece::Value: t += values.value(piece.text); break;
                case WlpbPiece::Page: t += QString::number(page); break;
                case WlpbPiece::Pages: t += QString::number(pages); break;
                }
            if (t.trimmed().isEmpty()) continue;
            const int fc = fontCache(f_.job.font, it.fontSize > 0 ? it.fontSize : f_.job.font.pointSizeF(), it.bold, dev);
            place(q, fc, QRectF((x0 + it.x) * k_, (y0 + it.y) * k_, w * k_, it.h * k_), t, it.align);
        }
        p.setPen(Qt::black);
        flush(p, q);
    }
    const QVector<WlpbPiece>& pieces(const QString& t)
    {
        auto it = pieces_.constFind(t);
        if (it == pieces_.cend()) it = pieces_.insert(t, wlpbPieces(t));
        return *it;
    }

    const WlpbFormat& f_;
    QString pdf_;
    QPaintDevice* dev_ = nullptr;
    bool begun_ = false;
    double k_ = 1;
    int body_ = 0, capFont_ = 0;
    double capY_ = 0;
    QVector<QRectF> capFrames_;
    QVector<QPair<QRectF, QString>> capTexts_;
    Queue caps_, body_runs_;
    std::vector<std::unique_ptr<FontCache>> caches_;
    QVector<QRawFont> raws_;
    QHash<QString, QVector<WlpbPiece>> pieces_;
};

// The floor: the customers' names, the account's name, the openings and the posted lines of
// the account in the books' order (customer, period, date, voucher, line), each in one typed
// read; every customer's book made of them (lines with their running balance, month and year
// totals, a carried line at the foot and head of every page with the month's sums so far) and
// handed to a drawing thread while the next is made, as the run overlaps its reads and pages.
double wlpbFloor(DbConnection& c, const WlpbFormat& f, const QString& pdf)
{
    QElapsedTimer t;
    t.start();
    QHash<QString, QString> names;
    {
        RowScan q(c, QStringLiteral("SELECT cCusCode, cCusAbbName, cCusName FROM customer"));
        while (q.next()) {
            const QByteArrayView abb = q.utf8(1);
            names.insert(QString::fromUtf8(q.utf8(0)), QString::fromUtf8(abb.isEmpty() ? q.utf8(2) : abb));
        }
    }
    QString accName;
    {
        RowScan q(c, QStringLiteral("SELECT ccode_name FROM code WHERE ccode = '8831'"));
        if (q.next()) accName = QString::fromUtf8(q.utf8(0));
    }
    QHash<QString, Money> opening;
    {
        RowScan q(c, QStringLiteral("SELECT ccus_id, cbegind_c, mb FROM GL_accass WHERE ccode = '8831' AND iperiod = 1"));
        while (q.next()) {
            const Money mb = Money::fromRaw(q.int64(2));
            opening.insert(QString::fromUtf8(q.utf8(0)), q.utf8(1) == QByteArrayView("贷") ? -mb : mb);
        }
    }

    // The drawing thread and the books waiting for it (at most four).
    std::mutex m;
    std::condition_variable cv;
    std::deque<WlpbBook> waiting;
    bool closing = false, ok = true;
    QFile file(pdf);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return -1;
    std::unique_ptr<QThread> drawer(QThread::create([&] {
        QPdfWriter w(&file);
        w.setResolution(600);
        w.setPageLayout(f.layout);
        QPainter p;
        if (!p.begin(&w)) {
            ok = false;
            return;
        }
        WlpbDrawer d(f, pdf);
        for (;;) {
            WlpbBook b;
            {
                std::unique_lock<std::mutex> l(m);
                cv.wait(l, [&] { return !waiting.empty() || closing; });
                if (waiting.empty()) break;
                b = std::move(waiting.front());
                waiting.pop_front();
            }
            cv.notify_all();
            if (ok && !d.draw(w, p, b)) ok = false;
        }
        ok = p.end() && ok;
    }));
    drawer->start();
    const auto send = [&](WlpbBook&& b) {
        std::unique_lock<std::mutex> l(m);
        cv.wait(l, [&] { return waiting.size() < 4; });
        waiting.push_back(std::move(b));
        l.unlock();
        cv.notify_all();
    };

    const QString monthText = f.job.headValues.value(QStringLiteral("month")), header = f.job.headValues.value(QStringLiteral("header"));
    const QString kmText = QStringLiteral("科目：") + accName + QStringLiteral("(8831)");
    const auto dir = [](const Money& b) { return b.isNegative() ? QStringLiteral("贷") : b.isZero() ? QStringLiteral("平") : QStringLiteral("借"); };
    // Printed columns: month, day, voucher, digest, debit, credit, direction, balance.
    enum { cM, cD, cV, cDig, cDr, cCr, cDir, cBal, cN };
    WlpbBook book;
    QVector<QStringList> rows; // the book's rows before the carried lines
    QVector<char> kinds;       // 'l' line, 'm' month total, 'y' year total, 'o' opening
    QString cus;
    Money bal, md, mc, yd, yc;
    int month = -1;
    const auto monthEnd = [&] {
        if (month < 0) return;
        rows.push_back({QString(), QString(), QString(), QStringLiteral("本月合计"), FormatJe(md), FormatJe(mc), dir(bal), FormatJe(bal.abs())});
        kinds.push_back('m');
        yd += md;
        yc += mc;
        rows.push_back({QString(), QString(), QString(), QStringLiteral("本年累计"), FormatJe(yd), FormatJe(yc), dir(bal), FormatJe(bal.abs())});
        kinds.push_back('y');
        md = mc = Money();
        month = -1;
    };
    // The book's pages: a page that more rows follow ends on "过次页" and the next begins with
    // "承前页", both with the sums of the month's lines so far and the last balance.
    const auto bookEnd = [&] {
        if (cus.isEmpty()) return;
        monthEnd();
        const int n = f.lines;
        book.rows.clear();
        book.rows.reserve(rows.size() + 2 * (rows.size() / (n - 2) + 1));
        Money sd, sc;
        bool grouped = false, restart = false;
        QString lastDir, lastBal;
        const auto carry = [&](const QString& text) {
            QStringList r(cN);
            r[cDig] = text;
            r[cDr] = sd.isZero() ? QString() : sd.toString(2, grouped);
            r[cCr] = sc.isZero() ? QString() : sc.toString(2, grouped);
            r[cDir] = lastDir;
            r[cBal] = lastBal;
            return r;
        };
        int line = 0;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows.size() > n && line == n - 1 && rows.size() - i > 1) {
                book.rows.push_back(carry(QStringLiteral("过次页")));
                book.rows.push_back(carry(QStringLiteral("承前页")));
                line = 1;
            }
            const QStringList& r = rows[i];
            book.rows.push_back(r);
            ++line;
            if (kinds[i] == 'l') {
                if (restart) {
                    sd = sc = Money();
                    grouped = restart = false;
                }
                Money a;
                if (!r[cDr].isEmpty() && Money::tryParse(r[cDr], a)) sd += a;
                if (!r[cCr].isEmpty() && Money::tryParse(r[cCr], a)) sc += a;
                grouped = grouped || r[cDr].contains(QLatin1Char(',')) || r[cCr].contains(QLatin1Char(','));
            }
            if (kinds[i] == 'm') restart = true;
            if (!r[cDir].isEmpty()) {
                lastDir = r[cDir];
                lastBal = r[cBal];
            }
        }
        book.head.insert(QStringLiteral("header"), header);
        book.head.insert(QStringLiteral("month"), monthText);
        book.head.insert(QStringLiteral("km"), kmText);
        book.head.insert(QStringLiteral("bm"), QStringLiteral("客户：") + cus + QLatin1Char(' ') + names.value(cus));
        send(std::move(book));
        book = WlpbBook();
        rows.clear();
        kinds.clear();
    };
    RowStream q(c, QStringLiteral("SELECT ccus_id, iperiod, dbill_date, csign, ino_id, cdigest, md, mc FROM GL_accvouch"
                                  " WHERE ccode = '8831' AND iperiod >= 1 AND iperiod <= 12 AND (iflag IS NULL OR iflag = 2) AND ibook = 1"
                                  " ORDER BY ccus_id, iperiod, dbill_date, isignseq, ino_id, inid"));
    while (q.next()) {
        const QByteArrayView k = q.utf8(0);
        if (cus.isEmpty() || !QAnyStringView::equal(cus, QUtf8StringView(k.data(), k.size()))) {
            bookEnd();
            cus = QString::fromUtf8(k);
            bal = opening.value(cus);
            md = mc = yd = yc = Money();
            if (!bal.isZero()) {
                rows.push_back({QString(), QString(), QString(), QStringLiteral("期初余额"), QString(), QString(), dir(bal), FormatJe(bal.abs())});
                kinds.push_back('o');
            }
        }
        const int period = int(q.int64(1));
        if (period != month) {
            monthEnd();
            month = period;
        }
        const QByteArrayView date = q.utf8(2);
        const Money d = Money::fromRaw(q.int64(6)), cr = Money::fromRaw(q.int64(7));
        bal += d - cr;
        md += d;
        mc += cr;
        rows.push_back({QString::fromLatin1(date.sliced(5, 2)), QString::fromLatin1(date.sliced(8, 2)),
                        QString::fromUtf8(q.utf8(3)) + QLatin1Char('-') + QString::number(q.int64(4)).rightJustified(4, QLatin1Char('0')),
                        QString::fromUtf8(q.utf8(5)), FormatJe(d), FormatJe(cr), dir(bal), FormatJe(bal.abs())});
        kinds.push_back('l');
    }
    bookEnd();
    {
        std::lock_guard<std::mutex> l(m);
        closing = true;
    }
    cv.notify_all();
    drawer->wait();
    file.close();
    if (!ok) return -1;
    return t.nsecsElapsed() / 1e9;
}

// The pages' text of a PDF file, each page's words in order of their text (words that the
// page places alike on both files compare equal whatever the tool's reading order).
QVector<QStringList> wlpbPageWords(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
    QVector<QStringList> pages;
    for (const QString& page : QString::fromUtf8(p.readAllStandardOutput()).split(QChar(0x0C))) {
        QStringList w = page.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        std::sort(w.begin(), w.end());
        pages.push_back(w);
    }
    while (!pages.isEmpty() && pages.last().isEmpty()) pages.removeLast();
    return pages;
}

void wlPrintBench(benchmark::State& state, bool pg)
{
    if (bench::skipWithoutPg(state, pg)) return;
    for (auto _ : state) {
        state.PauseTiming();
        auto in = bench::install(pg, QStringLiteral("往来打印基准"), QStringLiteral("001"), 2026);
        auto c = DbConnection::openCompany(in->settings, QStringLiteral("001"), 2026);
        const qint64 lineCount = wlpbLines();
        const int customers = wlpbCustomers();
        wlpbWriteYear(*c, lineCount, customers);
        const auto session = bench::openYearEnd(in->settings);
        if (!session) {
            state.SkipWithError("login failed");
            break;
        }
        const auto& lo = session.login;
        const auto& sys = session.sys;
        QTemporaryDir tmp;
        BookPrintEnv& env = bookPrintEnv();
        env = BookPrintEnv{};
        env.progPath = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
        env.repPath = tmp.path();
        env.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
        env.accConn = sys->AccConn();

        // A box would wait for an answer nobody gives: every message is taken down and ends the case.
        ui::setMessageScript([](const ui::ShownMessage&) { return ui::vbOK; });
        ui::clearShownMessages();

        // The format of the run's pages (not timed: what the floor writes, not how), from the
        // page models of a run that keeps them: the first book's page, the widest columns.
        WlpbFormat format;
        int pageTotal = 0;
        {
            books::current::FrmZBPrint d(sys, books::current::WlSide::Customer, true);
            d.Combkm->setCurrentIndex(d.Combkm->findData(QStringLiteral("8831")));
            d.Combyf1->setCurrentIndex(d.Combyf1->findData(1));
            d.Combyf2->setCurrentIndex(d.Combyf2->findData(12));
            d.keepPages = true;
            d.run(books::BookPdf, tmp.filePath(QStringLiteral("probe.pdf")));
            for (const books::PrintedBook& b : d.lastBooks()) {
                print::PrintEngine e(*b.job);
                if (e.prepare() != 0 || e.columnBands().size() != 1) continue;
                pageTotal += e.pageCount();
                if (format.cols.isEmpty()) {
                    format.job = *b.job;
                    format.job.rows.clear();
                    format.layout = e.pageLayout();
                    format.cols = e.columnBands().first();
                    format.rowH = e.rowHeight();
                    format.lines = e.rowsPerPage();
                    const double basePt = format.job.font.pointSizeF() > 0 ? format.job.font.pointSizeF() : 9.0;
                    format.fontPt = std::min(basePt, format.rowH / (3.5278 * 1.35));
                    format.colW.fill(0, format.cols.size());
                }
                for (int i = 0; i < format.cols.size(); ++i) format.colW[i] = std::max(format.colW[i], e.job().colWidths.value(format.cols[i]));
            }
        }
        if (format.cols.size() != 8) {
            state.SkipWithError("the run's book is not of the eight printed columns the floor makes");
            break;
        }
        double floorSecs = 1e9, runSecs = 1e9;
        int sent = 0;
        qint64 rows = 0;
        bench::resetPeakRss();
        for (int i = 0; i < 3; ++i) {
            const double fs = wlpbFloor(*sys->AccConn(), format, tmp.filePath(QStringLiteral("floor.pdf")));
            if (fs < 0) {
                state.SkipWithError("the floor's print failed");
                break;
            }
            floorSecs = std::min(floorSecs, fs);
            books::current::FrmZBPrint d(sys, books::current::WlSide::Customer, true);
            d.Combkm->setCurrentIndex(d.Combkm->findData(QStringLiteral("8831")));
            d.Combyf1->setCurrentIndex(d.Combyf1->findData(1));
            d.Combyf2->setCurrentIndex(d.Combyf2->findData(12));
            QElapsedTimer t;
            state.ResumeTiming();
            t.start();
            sent = d.run(books::BookPdf, tmp.filePath(QStringLiteral("wl.pdf")));
            runSecs = std::min(runSecs, t.nsecsElapsed() / 1e9);
            state.PauseTiming();
        }
        // The floor wrote what the run wrote: the same pages with the same words on each.
        const QVector<QStringList> runWords = wlpbPageWords(tmp.filePath(QStringLiteral("wl.pdf")));
        const QVector<QStringList> floorWords = wlpbPageWords(tmp.filePath(QStringLiteral("floor.pdf")));
        QString same = runWords.isEmpty() ? QStringLiteral("not compared (no pdftotext)") : QStringLiteral("same");
        if (!runWords.isEmpty() && runWords != floorWords) {
            same = QStringLiteral("differs: %1 pages against %2").arg(floorWords.size()).arg(runWords.size());
            for (qsizetype pg = 0; pg < std::min(runWords.size(), floorWords.size()); ++pg)
                if (runWords[pg] != floorWords[pg]) {
                    QStringList onlyRun, onlyFloor;
                    std::set_difference(runWords[pg].begin(), runWords[pg].end(), floorWords[pg].begin(), floorWords[pg].end(),
                                        std::back_inserter(onlyRun));
                    std::set_difference(floorWords[pg].begin(), floorWords[pg].end(), runWords[pg].begin(), runWords[pg].end(),
                                        std::back_inserter(onlyFloor));
                    same += QStringLiteral(", first on page %1: only the run's [%2], only the floor's [%3]")
                                .arg(pg + 1)
                                .arg(onlyRun.join(QLatin1Char(' ')), onlyFloor.join(QLatin1Char(' ')));
                    break;
                }
            std::fprintf(stderr, "the floor's text %s\n", qPrintable(same));
            state.SkipWithError("the floor's pages are not the run's");
        }
        for (const QStringList& w : runWords) rows += w.size();
        QStringList said;
        for (const ui::ShownMessage& m : ui::shownMessages()) said << m.text;
        ui::clearMessageScript();
        if (!said.isEmpty()) {
            std::fprintf(stderr, "the print said: %s\n", qPrintable(said.join(QStringLiteral(" | "))));
            state.SkipWithError("the print showed a message");
            env = BookPrintEnv{};
            lo->ShutDown();
            c->Close();
            break;
        }
        const double rssPeak = bench::peakRssMiB();
        const qint64 pdfBytes = QFileInfo(tmp.filePath(QStringLiteral("wl.pdf"))).size();
        // GL_BENCH_PDF: a copy of the run's file to look at.
        if (qEnvironmentVariableIsSet("GL_BENCH_PDF")) {
            QFile::remove(qEnvironmentVariable("GL_BENCH_PDF"));
            QFile::copy(tmp.filePath(QStringLiteral("wl.pdf")), qEnvironmentVariable("GL_BENCH_PDF"));
            QFile::remove(qEnvironmentVariable("GL_BENCH_PDF") + QStringLiteral(".floor.pdf"));
            QFile::copy(tmp.filePath(QStringLiteral("floor.pdf")), qEnvironmentVariable("GL_BENCH_PDF") + QStringLiteral(".floor.pdf"));
        }
        state.counters["books"] = sent;
        state.counters["words"] = double(rows);
        state.counters["run_s"] = runSecs;
        state.counters["floor_s"] = floorSecs;
        state.counters["ratio"] = runSecs / floorSecs;
        bench::tableRow(state, "wlprint", pg, "run", runSecs, floorSecs,
                        "names, openings and lines read typed, one read each; the same books' rows, carried lines and totals made once; the same pages (head, captions, frames, body, tail) as pre-laid glyph runs on a drawing thread overlapping the reads");
        std::fprintf(stderr, "%s: %lld lines, %d customers; %d books to PDF (%lld bytes) in %.3f s; floor %.3f s (%d pages"
                     " of %d lines, %lld bytes; its text %s, %lld words); ratio %.2f; peak RSS %.1f MiB\n",
                     pg ? "PostgreSQL" : "SQLite", (long long)lineCount, customers, sent, (long long)pdfBytes, runSecs, floorSecs,
                     pageTotal, format.lines, (long long)QFileInfo(tmp.filePath(QStringLiteral("floor.pdf"))).size(), qPrintable(same),
                     (long long)rows, runSecs / floorSecs, rssPeak);
        env = BookPrintEnv{};
        lo->ShutDown();
        c->Close();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(wlPrintBench, sqlite, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(wlPrintBench, pg, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    return gl::bench::runBenchmarks(argc, argv);
}
