#include "books/frame/BookCells.h"

namespace gl::books {

// Header of the buffer: the text count (below 0x8000) with bit 15 set when the text ends
// take two characters each (rows longer than 65,535 characters).
namespace {
constexpr ushort kCellsWide = 0x8000;
constexpr qsizetype kCellsMax = 0x7fff;
}

BookCells::BookCells(const BookCells& o)
{
    if (o.open_) pack(o.open_->constData(), o.open_->size());
    else buf_ = o.buf_;
}

BookCells::BookCells(BookCells&& o)
{
    if (o.open_) {
        pack(o.open_->constData(), o.open_->size());
        o.open_.reset();
    } else {
        buf_ = std::move(o.buf_);
    }
    o.buf_ = QString();
}

BookCells& BookCells::operator=(const BookCells& o)
{
    if (this == &o) return *this;
    if (o.open_) {
        pack(o.open_->constData(), o.open_->size());
    } else {
        open_.reset();
        buf_ = o.buf_;
    }
    return *this;
}

BookCells& BookCells::operator=(BookCells&& o)
{
    if (this == &o) return *this;
    if (o.open_) {
        pack(o.open_->constData(), o.open_->size());
        o.open_.reset();
    } else {
        open_.reset();
        buf_ = std::move(o.buf_);
    }
    o.buf_ = QString();
    return *this;
}

BookCells& BookCells::operator=(const QStringList& texts)
{
    pack(texts.constData(), texts.size());
    return *this;
}

BookCells::~BookCells() = default;

BookCells BookCells::of(const QString* texts, qsizetype n)
{
    BookCells c;
    c.pack(texts, n);
    return c;
}

void BookCells::pack(const QString* texts, qsizetype n)
{
    if (n <= 0) {
        open_.reset();
        buf_ = QString();
        return;
    }
    if (n > kCellsMax) {
        auto list = std::make_unique<QStringList>(texts, texts + n);
        open_ = std::move(list);
        buf_ = QString();
        return;
    }
    qsizetype total = 0;
    for (qsizetype i = 0; i < n; ++i) total += texts[i].size();
    const bool wide = total > 0xffff;
    const qsizetype head = 1 + n * (wide ? 2 : 1);
    QString b(head + total, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(b.data());
    d[0] = char16_t(n | (wide ? kCellsWide : 0));
    char16_t* text = d + head;
    qsizetype end = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype len = texts[i].size();
        if (len) std::copy_n(reinterpret_cast<const char16_t*>(texts[i].constData()), len, text + end);
        end += len;
        if (wide) {
            d[1 + 2 * i] = char16_t(end & 0xffff);
            d[2 + 2 * i] = char16_t(end >> 16);
        } else {
            d[1 + i] = char16_t(end);
        }
    }
    open_.reset();
    buf_ = std::move(b);
}

QStringList& BookCells::open()
{
    if (!open_) {
        auto list = std::make_unique<QStringList>(toList());
        open_ = std::move(list);
        buf_ = QString();
    }
    return *open_;
}

void BookCells::clear()
{
    open_.reset();
    buf_ = QString();
}

qsizetype BookCells::size() const
{
    if (open_) return open_->size();
    return buf_.isNull() ? 0 : (buf_.at(0).unicode() & kCellsMax);
}

qsizetype BookCells::textsStart() const
{
    const ushort h = buf_.at(0).unicode();
    return 1 + (h & kCellsMax) * ((h & kCellsWide) ? 2 : 1);
}

qsizetype BookCells::endOf(qsizetype i) const
{
    const char16_t* d = reinterpret_cast<const char16_t*>(buf_.constData());
    if (d[0] & kCellsWide) return qsizetype(d[1 + 2 * i]) | (qsizetype(d[2 + 2 * i]) << 16);
    return d[1 + i];
}

QString BookCells::at(qsizetype i) const
{
    if (open_) return open_->value(i);
    if (i < 0 || i >= size()) return QString();
    const qsizetype from = i == 0 ? 0 : endOf(i - 1);
    const qsizetype len = endOf(i) - from;
    if (len == 0) return QString();
    return QString(buf_.constData() + textsStart() + from, len);
}

QStringList BookCells::toList() const
{
    if (open_) return *open_;
    QStringList out;
    const qsizetype n = size();
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i) out << at(i);
    return out;
}

QStringList BookCells::mid(qsizetype pos, qsizetype len) const { return toList().mid(pos, len); }

QString BookCells::join(const QString& sep) const
{
    if (open_) return open_->join(sep);
    const qsizetype n = size();
    if (n == 0) return QString();
    const qsizetype start = textsStart();
    QString out;
    out.reserve(buf_.size() - start + sep.size() * (n - 1));
    for (qsizetype i = 0; i < n; ++i) {
        if (i) out += sep;
        const qsizetype from = i == 0 ? 0 : endOf(i - 1);
        out.append(buf_.constData() + start + from, endOf(i) - from);
    }
    return out;
}

qsizetype BookCells::indexOf(const QString& text, qsizetype from) const
{
    const qsizetype n = size();
    for (qsizetype i = std::max<qsizetype>(0, from); i < n; ++i)
        if (at(i) == text) return i;
    return -1;
}

bool BookCells::operator==(const BookCells& o) const
{
    // The same texts pack to the same buffer.
    if (!open_ && !o.open_) return buf_ == o.buf_;
    return toList() == o.toList();
}

bool BookCells::operator==(const QStringList& o) const
{
    if (size() != o.size()) return false;
    for (qsizetype i = 0; i < o.size(); ++i)
        if (at(i) != o.at(i)) return false;
    return true;
}

qsizetype BookCells::heapBytes() const
{
    if (open_) {
        qsizetype b = qsizetype(sizeof(QStringList)) + open_->capacity() * qsizetype(sizeof(QString));
        for (const QString& s : *open_) b += s.capacity() * 2;
        return b;
    }
    return buf_.isNull() ? 0 : buf_.capacity() * 2;
}

} // namespace gl::books
