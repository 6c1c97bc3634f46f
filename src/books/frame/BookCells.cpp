/*
 * Packs a row of short texts into one counted heap block, so that copies of a packed row share the
 * block instead of its strings. The word p_ is 0 for an empty row, a block address for a packed
 * one, or a QStringList address with the low bit set for a row opened for editing or too long to
 * pack. Readers test for the list first and otherwise decode the block through spanOf.
 * BookCellsWriter gathers cells in one reusable buffer and hands views of it to BookCells, which
 * copies them into a new block. Changes build the new form before giving up the old one.
 */
#include "books/frame/BookCells.h"

#include "books/frame/SharedBlock.h"
#include "glshared/BookNumText.h"

#include <QVarLengthArray>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace gl::books {

using block::drop;
using block::hold;

// A block: the count of its holders (4 bytes), a head of two bytes (the text count in the low
// 14 bits, the width of the text ends in the top two: 1, 2 or 4 bytes), the end of each text
// in the text area with its top bit set for a text of two bytes a character, then the texts.
// A text whose characters are all below U+0100 takes one byte a character.
namespace {

constexpr qsizetype kHead = 6;
// The largest count that fits the head's 14 bits; a longer row is kept as a QStringList.
constexpr qsizetype kCellsMax = 0x3fff;

quint16 headOf(const char* b)
{
    quint16 h;
    std::memcpy(&h, b + 4, 2);
    return h;
}

qsizetype countOf(const char* b) { return headOf(b) & kCellsMax; }
int widthOf(const char* b) { return 1 << (headOf(b) >> 14); }
qsizetype textsOf(const char* b) { return kHead + countOf(b) * widthOf(b); }

// The end of text i and whether it is two bytes a character.
struct End {
    qsizetype end;
    bool wide;
};

End endOf(const char* b, qsizetype i)
{
    const char* e = b + kHead;
    switch (widthOf(b)) {
    case 1: {
        const quint8 v = quint8(e[i]);
        // An end byte of 0x84 means the text stops at byte 4 of the text area and is wide.
        return {v & 0x7f, (v & 0x80) != 0};
    }
    case 2: {
        quint16 v;
        std::memcpy(&v, e + 2 * i, 2);
        return {v & 0x7fff, (v & 0x8000) != 0};
    }
    default: {
        quint32 v;
        // The ends start at offset 6, so a four-byte end is not aligned, and memcpy reads it where
        // a cast pointer could not.
        std::memcpy(&v, e + 4 * i, 4);
        return {qsizetype(v & 0x7fffffffu), (v & 0x80000000u) != 0};
    }
    }
}

qsizetype blockBytes(const char* b)
{
    const qsizetype n = countOf(b);
    return textsOf(b) + (n ? endOf(b, n - 1).end : 0);
}

// Text i as (first byte, bytes, two bytes a character).
struct Span {
    const char* p;
    qsizetype bytes;
    bool wide;
};

// A text begins where the one before it ends. With "AB" and "中" the ends are 0x02 and 0x84, so
// text 1 starts at 2 and has 2 bytes. The index is not checked here: i must lie below countOf(b).
Span spanOf(const char* b, qsizetype i)
{
    const qsizetype from = i == 0 ? 0 : endOf(b, i - 1).end;
    const End e = endOf(b, i);
    return {b + textsOf(b) + from, e.end - from, e.wide};
}

void appendSpan(QString& out, const Span& s)
{
    if (!s.bytes) return;
    if (!s.wide) {
        out.append(QLatin1StringView(s.p, s.bytes));
        return;
    }
    const qsizetype at = out.size();
    out.resize(at + s.bytes / 2);
    // A wide text can follow one of odd length and so start at an odd address; it is copied as
    // bytes, not read as char16_t.
    std::memcpy(out.data() + at, s.p, size_t(s.bytes));
}

QString textOf(const Span& s)
{
    if (!s.bytes) return QString();
    if (!s.wide) return QString::fromLatin1(s.p, s.bytes);
    QString t(s.bytes / 2, Qt::Uninitialized);
    std::memcpy(t.data(), s.p, size_t(s.bytes));
    return t;
}

} // namespace

BookCells::BookCells(const BookCells& o)
{
    if (const QStringList* l = o.list()) {
        pack(l->constData(), l->size());
    } else {
        hold(o.block());
        p_ = o.p_;
    }
}

// Moving an opened row packs it, so a move can allocate. The source ends up empty in both
// branches.
BookCells::BookCells(BookCells&& o)
{
    if (const QStringList* l = o.list()) {
        pack(l->constData(), l->size());
        o.release();
    } else {
        p_ = o.p_;
        o.p_ = 0;
    }
}

BookCells& BookCells::operator=(const BookCells& o)
{
    // Needed for a packed row assigned to itself: release would zero p_ before it is read back,
    // losing the row and leaving one hold too many.
    if (this == &o) return *this;
    if (const QStringList* l = o.list()) {
        pack(l->constData(), l->size());
    } else {
        hold(o.block());
        release();
        p_ = o.p_;
    }
    return *this;
}

BookCells& BookCells::operator=(BookCells&& o)
{
    if (this == &o) return *this;
    if (const QStringList* l = o.list()) {
        pack(l->constData(), l->size());
        o.release();
    } else {
        release();
        p_ = o.p_;
        o.p_ = 0;
    }
    return *this;
}

BookCells& BookCells::operator=(const QStringList& texts)
{
    pack(texts.constData(), texts.size());
    return *this;
}

BookCells::~BookCells() { release(); }

void BookCells::release()
{
    if (QStringList* l = list()) delete l;
    else drop(block());
    p_ = 0;
}

BookCells BookCells::of(const QString* texts, qsizetype n)
{
    BookCells c;
    c.pack(texts, n);
    return c;
}

BookCells BookCells::of(const QStringView* texts, qsizetype n)
{
    BookCells c;
    c.pack(texts, n);
    return c;
}

// An overlong row copies the QStrings themselves, which share their characters; going through
// views would duplicate the text.
void BookCells::pack(const QString* texts, qsizetype n)
{
    if (n > kCellsMax) {
        auto* l = new QStringList(texts, texts + n);
        release();
        p_ = quintptr(l) | 1;
        return;
    }
    QVarLengthArray<QStringView, 64> views(std::max<qsizetype>(n, 0));
    for (qsizetype i = 0; i < n; ++i) views[i] = texts[i];
    pack(views.constData(), n);
}

void BookCells::pack(const QStringView* texts, qsizetype n)
{
    // The new form is made whole before the old one goes: texts may be the row's own.
    if (n <= 0) {
        release();
        return;
    }
    if (n > kCellsMax) {
        auto* l = new QStringList;
        l->reserve(n);
        for (qsizetype i = 0; i < n; ++i) l->append(texts[i].toString());
        release();
        p_ = quintptr(l) | 1;
        return;
    }
    QVarLengthArray<bool, 64> wide(n);
    qsizetype total = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // Row texts are short: one pass over the characters, no call a text.
        const char16_t* p = texts[i].utf16();
        const qsizetype len = texts[i].size();
        char16_t bits = 0;
        // A character above 0xff leaves a high bit in the OR: 0x41 | 0x4e2d is 0x4e6d, so a single
        // such character makes the whole text wide.
        for (qsizetype k = 0; k < len; ++k) bits |= p[k];
        wide[i] = bits > 0xff;
        total += len * (wide[i] ? 2 : 1);
    }
    // The last end equals total, so total alone picks the width, with the top bit kept free for
    // the wide flag. A total of 127 fits one-byte ends; 128 needs two bytes.
    const int mode = total <= 0x7f ? 0 : total <= 0x7fff ? 1 : 2;
    const int width = 1 << mode;
    const qsizetype start = kHead + n * width;
    char* b = block::allocate(start + total);
    // For three texts with two-byte ends the head is 3 | 1 << 14, or 0x4003. The count cannot
    // reach the mode bits because longer rows returned above.
    const quint16 head = quint16(n | (mode << 14));
    std::memcpy(b + 4, &head, 2);
    char* e = b + kHead;
    char* text = b + start;
    qsizetype end = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype len = texts[i].size();
        const char16_t* src = texts[i].utf16();
        if (wide[i]) {
            if (len) std::memcpy(text + end, src, size_t(2 * len));
            end += 2 * len;
        } else {
            for (qsizetype k = 0; k < len; ++k) text[end + k] = char(src[k]);
            end += len;
        }
        switch (mode) {
        case 0: e[i] = char(quint8(end | (wide[i] ? 0x80 : 0))); break;
        case 1: {
            const quint16 v = quint16(end | (wide[i] ? 0x8000 : 0));
            std::memcpy(e + 2 * i, &v, 2);
            break;
        }
        default: {
            const quint32 v = quint32(end) | (wide[i] ? 0x80000000u : 0);
            std::memcpy(e + 4 * i, &v, 4);
            break;
        }
        }
    }
    release();
    p_ = quintptr(b);
}

// Turns the row into a list that can be edited in place; other holders of the former block keep
// their texts. The reference dies as soon as the row is assigned, cleared or moved from.
QStringList& BookCells::open()
{
    if (QStringList* l = list()) return *l;
    auto* l = new QStringList(toList());
    release();
    p_ = quintptr(l) | 1;
    return *l;
}

void BookCells::clear() { release(); }

qsizetype BookCells::size() const
{
    if (const QStringList* l = list()) return l->size();
    const char* b = block();
    return b ? countOf(b) : 0;
}

// An index out of range gives a null string in both forms. An empty text also comes back null from
// a block, which does not tell the two apart.
QString BookCells::at(qsizetype i) const
{
    if (const QStringList* l = list()) return l->value(i);
    const char* b = block();
    if (!b || i < 0 || i >= countOf(b)) return QString();
    return textOf(spanOf(b, i));
}

QStringList BookCells::toList() const
{
    if (const QStringList* l = list()) return *l;
    QStringList out;
    const qsizetype n = size();
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i) out << at(i);
    return out;
}

QStringList BookCells::mid(qsizetype pos, qsizetype len) const { return toList().mid(pos, len); }

QString BookCells::join(const QString& sep) const
{
    if (const QStringList* l = list()) return l->join(sep);
    const char* b = block();
    if (!b) return QString();
    const qsizetype n = countOf(b);
    QString out;
    // Bytes are an upper bound for characters, since wide texts count double: "AB" and "中" joined
    // by a comma reserve 5 for 4 characters.
    out.reserve(blockBytes(b) - textsOf(b) + sep.size() * (n - 1));
    for (qsizetype i = 0; i < n; ++i) {
        if (i) out += sep;
        appendSpan(out, spanOf(b, i));
    }
    return out;
}

// A negative from starts at 0, unlike QStringList, where it counts from the end.
qsizetype BookCells::indexOf(const QString& text, qsizetype from) const
{
    const qsizetype n = size();
    for (qsizetype i = std::max<qsizetype>(0, from); i < n; ++i)
        if (at(i) == text) return i;
    return -1;
}

bool BookCells::operator==(const BookCells& o) const
{
    // The same texts pack to the same bytes.
    const char* a = block();
    const char* b = o.block();
    if (!list() && !o.list()) {
        if (a == b) return true;
        // A block holds at least one text, so an empty row never equals a packed one.
        if (!a || !b) return false;
        const qsizetype n = blockBytes(a);
        // The first four bytes are skipped because the holder count can differ between equal rows.
        return n == blockBytes(b) && std::memcmp(a + 4, b + 4, size_t(n - 4)) == 0;
    }
    return toList() == o.toList();
}

bool BookCells::operator==(const QStringList& o) const
{
    if (size() != o.size()) return false;
    for (qsizetype i = 0; i < o.size(); ++i)
        if (at(i) != o.at(i)) return false;
    return true;
}

// A shared block is counted in full for every row holding it, so a sum over rows can exceed the
// memory really used.
qsizetype BookCells::heapBytes() const
{
    if (const QStringList* l = list()) {
        qsizetype b = qsizetype(sizeof(QStringList)) + l->capacity() * qsizetype(sizeof(QString));
        for (const QString& s : *l) b += s.capacity() * 2;
        return b;
    }
    const char* b = block();
    return b ? blockBytes(b) : 0;
}

// The cell table keeps its length, so the next row of the same width need not grow it.
void BookCellsWriter::reset()
{
    for (Cell& c : cells_) c = Cell();
    text_.clear();
}

// An empty text blanks the cell without growing the table; characters set earlier stay in text_,
// unreferenced until reset.
void BookCellsWriter::set(qsizetype i, QStringView text)
{
    if (text.isEmpty()) {
        if (i >= 0 && size_t(i) < cells_.size()) cells_[size_t(i)] = Cell();
        return;
    }
    std::copy_n(text.utf16(), text.size(), put(i, text.size()));
}

// Reserves n characters for cell i, which the caller must fill before the next put, as growing
// text_ may move the buffer. Writing a cell again appends, and only the last range counts.
char16_t* BookCellsWriter::put(qsizetype i, qsizetype n)
{
    if (size_t(i) >= cells_.size()) cells_.resize(size_t(i) + 1);
    const qsizetype from = qsizetype(text_.size());
    text_.resize(size_t(from + n));
    cells_[size_t(i)] = {from, n};
    return text_.data() + from;
}

// The row gets exactly n cells: those never set come out empty, and those at n or beyond are left
// out. The writer is unchanged.
BookCells BookCellsWriter::pack(qsizetype n) const
{
    QVarLengthArray<QStringView, 64> views(std::max<qsizetype>(n, 0));
    for (qsizetype i = 0; i < n; ++i) {
        const Cell c = size_t(i) < cells_.size() ? cells_[size_t(i)] : Cell();
        views[i] = c.size ? QStringView(text_.data() + c.from, c.size) : QStringView();
    }
    return BookCells::of(views.constData(), n);
}

void putAmountCell(BookCellsWriter& w, int col, Money v)
{
    // Zero writes nothing, so the cell is blank only if it was not set since the last reset.
    if (v.isZero()) return;
    char16_t buf[kMoneyCharsMax];
    // The characters are laid against the end of buf and p is the first of them; for five
    // characters p is five before the end and n is 5.
    const char16_t* p = moneyChars(v, buf + kMoneyCharsMax);
    const qsizetype n = buf + kMoneyCharsMax - p;
    std::copy_n(p, n, w.put(col, n));
}

} // namespace gl::books
