/*
 * Keeps the named values of a book row behind one pointer: packed in a block that copies share, or
 * in a QVariantMap when a value or name cannot be packed. Names are numbered in one table for the
 * process, and the packed bytes carry the number in place of the name. Readers walk the bytes from
 * the front; a change builds a new block or opens the map, as other keys may hold the old block. A
 * map is packed again by pack() on a later copy, move or removal. BookRowKeyWriter gathers one row
 * in a buffer it uses again and hands it over through take().
 */
#include "books/frame/BookRowKey.h"

#include "books/frame/SharedBlock.h"

#include <QDate>
#include <QHash>
#include <QMutex>
#include <QVector>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

namespace gl::books {

using block::drop;
using block::hold;

// The packed form: for each value its name's number (one byte), a tag (one byte) and the
// value's bytes (whole numbers and dates in 4 or 8 bytes, a text as its length in two bytes
// and its characters).
namespace {

// The tag alone tells read() the type and walk() the length, so packedSize(), write(), the
// writer's add(), walk() and read() have to agree on each one. The byte and short forms come back
// as int, so the narrower storage does not show.
enum Tag : quint8 {
    tagInvalid = 0,
    tagFalse,
    tagTrue,
    tagInt,
    tagLong,
    tagText,
    tagNullText,
    tagDouble,
    tagDate,
    tagNullDate,
    tagByte,  // a whole number 0..255 in one byte
    tagShort, // 256..65535 in two
    tagLatin, // a text of at most 255 characters below U+0100, one byte each
};

bool latinText(const QString& s)
{
    // The length goes into one byte, hence 255 at most. An empty text passes and is stored with
    // length 0, which keeps it apart from a null one.
    if (s.size() > 0xff) return false;
    for (QChar c : s)
        if (c.unicode() > 0xff) return false;
    return true;
}

// A name's number is a single byte in the packed form. Names past the limit get -1, and keys that
// use them stay maps.
constexpr int kMaxNames = 256; // a writer keeps a bit a number

// One table for the whole process. A number is the index into names and is not given up again, so
// packed blocks stay readable; ids is the way back, and both change under the lock.
struct Names {
    QMutex lock;
    QHash<QString, int> ids;
    QVector<QString> names;
};

Names& names()
{
    static Names n;
    return n;
}

// The number of a name; -1 when it is new and add is false, or when there are too many.
int lookUp(const QString& name, bool add)
{
    Names& n = names();
    QMutexLocker guard(&n.lock);
    const auto it = n.ids.constFind(name);
    if (it != n.ids.constEnd()) return *it;
    if (!add || n.names.size() >= kMaxNames) return -1;
    const int id = int(n.names.size());
    n.names.push_back(name);
    n.ids.insert(name, id);
    return id;
}

// A name written as a literal: its characters stay where they are for the whole run.
bool literalName(const QString& name) { return !name.data_ptr().isMutable() && !name.isNull(); }

// Names written as literals keep their characters for the whole run: their numbers are kept
// per thread by address, so that packing a row takes no lock.
int idOf(const QString& name)
{
    // Text made at run time could be freed and its address used again for another name, so it is
    // not cached by address.
    if (!literalName(name)) return lookUp(name, true);
    struct Slot {
        const QChar* p = nullptr;
        qsizetype n = 0;
        int id = -1;
    };
    // Sixteen slots filled in turn, the oldest giving way. The same literal at two addresses takes
    // two slots with one number.
    thread_local Slot cache[16];
    thread_local int next = 0;
    const QChar* p = name.constData();
    for (const Slot& s : cache)
        if (s.p == p && s.n == name.size()) return s.id;
    const int id = lookUp(name, true);
    if (id >= 0) cache[next++ % 16] = {p, name.size(), id};
    return id;
}

// The number of a name read back: a literal is numbered on first sight (there are few), any
// other name is only looked up.
int findId(const QString& name)
{
    // Asking for names that no key holds must not use up the 256 numbers.
    return literalName(name) ? idOf(name) : lookUp(name, false);
}

QString nameOf(int id)
{
    Names& n = names();
    QMutexLocker guard(&n.lock);
    // Locked as well, because a name added on another thread may move the array.
    return n.names.value(id);
}

// Bytes the value takes packed (name and tag included); -1 when it cannot be packed.
qsizetype packedSize(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Bool:
        return 2;
    case QMetaType::Int: {
        const int x = v.toInt();
        // With name byte and tag, 255 takes 3 bytes, 256 takes 4, and 65536 or -1 takes 6.
        return x >= 0 && x <= 0xff ? 3 : x >= 0 && x <= 0xffff ? 4 : 6;
    }
    case QMetaType::LongLong:
    case QMetaType::Double:
        return 10;
    case QMetaType::QDate:
        return v.toDate().isValid() ? 10 : 2;
    case QMetaType::QString: {
        const QString* s = static_cast<const QString*>(v.constData());
        if (s->isNull()) return 2;
        if (latinText(*s)) return 3 + s->size();
        // Two characters above U+00FF take 4 + 4 = 8 bytes. From 65536 characters on, the two-byte
        // length no longer holds the count.
        return s->size() > 0xffff ? -1 : 4 + 2 * s->size();
    }
    default:
        // Other types, such as a date with time, force the whole key into map form.
        return -1;
    }
}

// Values follow each other without padding, so a number may sit at an odd address; it is copied by
// bytes and not through a typed pointer.
char* put(char* d, const void* src, size_t n)
{
    std::memcpy(d, src, n);
    return d + n;
}

// Writes one value (packedSize said it fits); returns the end.
char* write(char* d, int id, const QVariant& v)
{
    *d++ = char(quint8(id));
    // The cases must take the same branches as packedSize(), since the block was sized from its
    // result.
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        *d++ = char(tagInvalid);
        return d;
    case QMetaType::Bool:
        *d++ = char(v.toBool() ? tagTrue : tagFalse);
        return d;
    case QMetaType::Int: {
        const qint32 x = v.toInt();
        if (x >= 0 && x <= 0xff) {
            *d++ = char(tagByte);
            *d++ = char(quint8(x));
            return d;
        }
        if (x >= 0 && x <= 0xffff) {
            *d++ = char(tagShort);
            const quint16 y = quint16(x);
            return put(d, &y, 2);
        }
        *d++ = char(tagInt);
        return put(d, &x, 4);
    }
    case QMetaType::LongLong: {
        *d++ = char(tagLong);
        const qint64 x = v.toLongLong();
        return put(d, &x, 8);
    }
    case QMetaType::Double: {
        *d++ = char(tagDouble);
        const double x = v.toDouble();
        return put(d, &x, 8);
    }
    case QMetaType::QDate: {
        const QDate date = v.toDate();
        if (!date.isValid()) {
            *d++ = char(tagNullDate);
            return d;
        }
        *d++ = char(tagDate);
        const qint64 x = date.toJulianDay();
        return put(d, &x, 8);
    }
    default: { // QString
        const QString* s = static_cast<const QString*>(v.constData());
        if (s->isNull()) {
            *d++ = char(tagNullText);
            return d;
        }
        if (latinText(*s)) {
            *d++ = char(tagLatin);
            *d++ = char(quint8(s->size()));
            for (QChar c : *s) *d++ = char(quint8(c.unicode()));
            return d;
        }
        *d++ = char(tagText);
        const quint16 n = quint16(s->size());
        d = put(d, &n, 2);
        return put(d, s->constData(), size_t(2 * s->size()));
    }
    }
}

// Walks the packed values: f(id, start of the tag, end of the value) until it returns true.
template <class F>
void walk(const char* d, qsizetype bytes, F f)
{
    if (!d) return;
    const char* e = d + bytes;
    while (d < e) {
        // char may be signed; without the cast number 200 could come out as -56.
        const int id = quint8(d[0]);
        const quint8 tag = quint8(d[1]);
        const char* v = d + 2;
        switch (tag) {
        case tagByte: v += 1; break;
        case tagShort: v += 2; break;
        case tagLatin: v += 1 + qsizetype(quint8(*v)); break;
        case tagInt: v += 4; break;
        case tagLong:
        case tagDouble:
        case tagDate: v += 8; break;
        case tagText: {
            quint16 n;
            std::memcpy(&n, v, 2);
            v += 2 + 2 * qsizetype(n);
            break;
        }
        // The tags without bytes of their own: false, true, invalid and the two nulls.
        default: break;
        }
        if (f(id, d + 1, v)) return;
        d = v;
    }
}

// A packed block: the count of its holders, the bytes of the values, the values.
constexpr qsizetype kBlockHead = 8;

qsizetype bytesOf(const char* b)
{
    qint32 n;
    std::memcpy(&n, b + 4, 4);
    return n;
}

// A block for n bytes of values, held once.
char* newBlock(qsizetype n)
{
    char* b = block::allocate(kBlockHead + n);
    const qint32 size = qint32(n);
    std::memcpy(b + 4, &size, 4);
    return b;
}

QVariant read(const char* t)
{
    const quint8 tag = quint8(t[0]);
    const char* v = t + 1;
    switch (tag) {
    case tagFalse: return QVariant(false);
    case tagTrue: return QVariant(true);
    case tagByte: return QVariant(int(quint8(v[0])));
    case tagShort: {
        quint16 x;
        std::memcpy(&x, v, 2);
        return QVariant(int(x));
    }
    case tagLatin: return QVariant(QString::fromLatin1(v + 1, qsizetype(quint8(v[0]))));
    case tagInt: {
        qint32 x;
        std::memcpy(&x, v, 4);
        return QVariant(int(x));
    }
    case tagLong: {
        qint64 x;
        std::memcpy(&x, v, 8);
        return QVariant(qlonglong(x));
    }
    case tagDouble: {
        double x;
        std::memcpy(&x, v, 8);
        return QVariant(x);
    }
    case tagDate: {
        qint64 x;
        std::memcpy(&x, v, 8);
        return QVariant(QDate::fromJulianDay(x));
    }
    case tagNullDate: return QVariant(QDate());
    case tagText: {
        quint16 n;
        std::memcpy(&n, v, 2);
        QString s(qsizetype(n), Qt::Uninitialized);
        std::memcpy(s.data(), v + 2, 2 * size_t(n));
        return QVariant(s);
    }
    case tagNullText: return QVariant(QString());
    default: return QVariant();
    }
}

} // namespace

BookRowKey::BookRowKey(std::initializer_list<std::pair<QString, QVariant>> values)
{
    *this = values;
}

BookRowKey::BookRowKey(const BookRowKey& o)
{
    // A key in map form is copied as a map, and the copy is packed if it can be; a packed one
    // shares its block and adds a holder.
    if (const QVariantMap* m = o.map()) {
        assign(*m);
    } else {
        hold(reinterpret_cast<const char*>(o.p_));
        p_ = o.p_;
    }
}

BookRowKey::BookRowKey(BookRowKey&& o) noexcept : p_(o.p_)
{
    // Emptied at once, so that the other key's destructor does not free what now belongs here.
    o.p_ = 0;
    if (map()) pack();
}

BookRowKey& BookRowKey::operator=(const BookRowKey& o)
{
    if (this == &o) return *this;
    if (const QVariantMap* m = o.map()) {
        assign(*m);
    } else {
        hold(reinterpret_cast<const char*>(o.p_));
        release();
        p_ = o.p_;
    }
    return *this;
}

BookRowKey& BookRowKey::operator=(BookRowKey&& o) noexcept
{
    if (this == &o) return *this;
    release();
    p_ = o.p_;
    o.p_ = 0;
    if (map()) pack();
    return *this;
}

BookRowKey& BookRowKey::operator=(std::initializer_list<std::pair<QString, QVariant>> values)
{
    // Packed at once when every value packs and no name repeats; else through the map.
    qsizetype total = 0;
    bool packable = true;
    for (const auto& [name, v] : values) {
        const qsizetype n = packedSize(v);
        if (n < 0) packable = false;
        total += n;
    }
    // Packed bytes hold a name once. A repeated one goes through the map, where the later value
    // wins.
    for (auto a = values.begin(); packable && a != values.end(); ++a)
        for (auto b = values.begin(); b != a; ++b)
            if (a->first == b->first) packable = false;
    char* b = nullptr;
    if (packable && total > 0) {
        b = newBlock(total);
        char* d = b + kBlockHead;
        for (const auto& [name, v] : values) {
            const int id = idOf(name);
            if (id < 0) {
                packable = false;
                break;
            }
            d = write(d, id, v);
        }
    }
    if (!packable) {
        // Reached with a half-written block when the name table is full; the values then start
        // over in a map.
        drop(b);
        QVariantMap m;
        for (const auto& [name, v] : values) m.insert(name, v);
        assign(m);
        return *this;
    }
    setPacked(b);
    return *this;
}

BookRowKey::~BookRowKey() { release(); }

void BookRowKey::release()
{
    // p_ is the address of a map with its lowest bit set, the plain address of a block, or 0 for
    // an empty key. Dropping a block gives up this key's hold; other keys may keep it.
    if (QVariantMap* m = map()) delete m;
    else drop(reinterpret_cast<const char*>(p_));
    p_ = 0;
}

void BookRowKey::setPacked(char* b)
{
    // The new block must be filled by now: release() may free the map or block its values were
    // copied from.
    release();
    p_ = quintptr(b);
}

const char* BookRowKey::values() const { return map() || !p_ ? nullptr : reinterpret_cast<const char*>(p_) + kBlockHead; }

qsizetype BookRowKey::valueBytes() const { return map() || !p_ ? 0 : bytesOf(reinterpret_cast<const char*>(p_)); }

void BookRowKey::assign(const QVariantMap& map)
{
    // Copied before release(), so the argument may be this key's own map, and a failed allocation
    // leaves the key as it was.
    auto* m = new QVariantMap(map);
    release();
    p_ = quintptr(m) | 1;
    pack();
}

// Returns false with the map untouched when a value or name does not fit. Both checks come before
// the block is allocated, so there is no half-packed state to undo. An empty map becomes the empty
// key.
bool BookRowKey::pack()
{
    QVariantMap* m = map();
    if (!m) return true;
    qsizetype total = 0;
    for (auto it = m->cbegin(); it != m->cend(); ++it) {
        const qsizetype n = packedSize(it.value());
        if (n < 0) return false;
        total += n;
    }
    for (auto it = m->cbegin(); it != m->cend(); ++it)
        if (idOf(it.key()) < 0) return false;
    char* b = total > 0 ? newBlock(total) : nullptr;
    char* d = b ? b + kBlockHead : nullptr;
    for (auto it = m->cbegin(); it != m->cend(); ++it) d = write(d, idOf(it.key()), it.value());
    setPacked(b);
    return true;
}

// Puts the key in map form and returns the map for changing. It stays a map until pack() runs
// again; the block it had may live on in other keys.
QVariantMap& BookRowKey::open()
{
    if (QVariantMap* m = map()) return *m;
    auto* m = new QVariantMap(toMap());
    release();
    p_ = quintptr(m) | 1;
    return *m;
}

QVariant BookRowKey::value(const QString& name, const QVariant& fallback) const
{
    if (const QVariantMap* m = map()) return m->value(name, fallback);
    if (!p_) return fallback;
    const int id = findId(name);
    if (id < 0) return fallback;
    QVariant out = fallback;
    walk(values(), valueBytes(), [&](int at, const char* tag, const char*) {
        if (at != id) return false;
        // A value stored as invalid is returned as such, not replaced by the fallback.
        out = read(tag);
        return true;
    });
    return out;
}

bool BookRowKey::contains(const QString& name) const
{
    if (const QVariantMap* m = map()) return m->contains(name);
    if (!p_) return false;
    const int id = findId(name);
    bool found = false;
    if (id >= 0)
        walk(values(), valueBytes(), [&](int at, const char*, const char*) { return found = at == id; });
    return found;
}

qsizetype BookRowKey::size() const
{
    if (const QVariantMap* m = map()) return m->size();
    qsizetype n = 0;
    walk(values(), valueBytes(), [&](int, const char*, const char*) {
        ++n;
        return false;
    });
    return n;
}

QStringList BookRowKey::keys() const
{
    if (const QVariantMap* m = map()) return m->keys();
    QStringList out;
    walk(values(), valueBytes(), [&](int id, const char*, const char*) {
        out << nameOf(id);
        return false;
    });
    // Packed values lie in the order they were written; sorting gives the order a map's keys()
    // has.
    std::sort(out.begin(), out.end());
    return out;
}

void BookRowKey::insert(const QString& name, const QVariant& v)
{
    // A new name of a value that packs is appended to the packed form; anything else opens.
    if (!map()) {
        const qsizetype n = packedSize(v);
        // A name already held is not overwritten in place, since its new value may differ in
        // length and the block may be shared.
        const int id = n < 0 || contains(name) ? -1 : idOf(name);
        if (id >= 0) {
            const qsizetype had = valueBytes();
            // Appending the number 300 (4 bytes) to a key with 2 bytes of values allocates 8 + 6.
            // What was there is copied on each append, so a whole row is cheaper through the
            // writer.
            char* b = newBlock(had + n);
            if (had) std::memcpy(b + kBlockHead, values(), size_t(had));
            write(b + kBlockHead + had, id, v);
            setPacked(b);
            return;
        }
    }
    open().insert(name, v);
}

qsizetype BookRowKey::remove(const QString& name)
{
    if (!contains(name)) return 0;
    const qsizetype n = open().remove(name);
    // open() left a map. This returns it to packed form when the rest fits, which may be so for
    // the first time once the odd value is gone.
    pack();
    return n;
}

void BookRowKey::clear() { release(); }

QVariantMap BookRowKey::toMap() const
{
    if (const QVariantMap* m = map()) return *m;
    QVariantMap m;
    walk(values(), valueBytes(), [&](int id, const char* tag, const char*) {
        m.insert(nameOf(id), read(tag));
        return false;
    });
    return m;
}

qsizetype BookRowKey::heapBytes() const
{
    // An estimate for a map, without the characters of its texts. A shared block is counted in
    // full for each key that holds it.
    if (const QVariantMap* m = map()) {
        // A map node a value (its links, the name and the value) and the map itself.
        return qsizetype(sizeof(QVariantMap)) + 64 + m->size() * (32 + qsizetype(sizeof(QString) + sizeof(QVariant)));
    }
    return p_ ? kBlockHead + valueBytes() : 0;
}

// Makes room for n bytes behind the name's number and returns where the tag goes, or null when the
// name gets no number. Here n counts the tag but not the name byte, one less than packedSize().
// The pointer holds until the next call, which may move the buffer.
char* BookRowKeyWriter::room(const QString& name, qsizetype n)
{
    int id;
    // The memo goes by position: the third value of a row is compared first with the literal that
    // came third before. Rows that add their names in the same order thus skip the search in
    // idOf().
    Memo* m = count_ < int(std::size(memo_)) ? &memo_[count_] : nullptr;
    if (m && m->p && m->p == name.constData() && m->n == name.size()) {
        id = m->id;
    } else {
        id = idOf(name);
        if (m && id >= 0 && literalName(name)) *m = {name.constData(), name.size(), id};
    }
    if (id < 0) return nullptr;
    // Number 70 is bit 6 of word 1. Meeting it twice sends the row through a map in take(),
    // because packed bytes must not repeat a name.
    const quint64 bit = quint64(1) << (id & 63);
    if (seen_[id >> 6] & bit) mapped_ = true;
    seen_[id >> 6] |= bit;
    ++count_;
    const qsizetype at = bytes_.size();
    bytes_.resize(at + 1 + n);
    char* d = bytes_.data() + at;
    *d = char(quint8(id));
    return d + 1;
}

void BookRowKeyWriter::addOther(const QString& name, const QVariant& v)
{
    mapped_ = true;
    rest_.insert(name, v);
}

void BookRowKeyWriter::add(const QString& name, int v)
{
    // As write() packs a whole number.
    const bool byte = v >= 0 && v <= 0xff, shortNumber = v >= 0 && v <= 0xffff;
    char* d = room(name, byte ? 2 : shortNumber ? 3 : 5);
    if (!d) return addOther(name, v);
    if (byte) {
        *d++ = char(tagByte);
        *d = char(quint8(v));
    } else if (shortNumber) {
        *d++ = char(tagShort);
        const quint16 y = quint16(v);
        put(d, &y, 2);
    } else {
        *d++ = char(tagInt);
        const qint32 x = v;
        put(d, &x, 4);
    }
}

void BookRowKeyWriter::add(const QString& name, bool v)
{
    char* d = room(name, 1);
    if (!d) return addOther(name, v);
    *d = char(v ? tagTrue : tagFalse);
}

void BookRowKeyWriter::add(const QString& name, const QString& v)
{
    if (v.isNull()) {
        char* d = room(name, 1);
        if (!d) return addOther(name, v);
        *d = char(tagNullText);
        return;
    }
    const bool latin = latinText(v);
    if (!latin && v.size() > 0xffff) return addOther(name, v);
    // The name byte is added by room(): "ab" asks for 4 bytes here, the tag, its length and two
    // characters.
    char* d = room(name, latin ? 2 + v.size() : 3 + 2 * v.size());
    if (!d) return addOther(name, v);
    if (latin) {
        *d++ = char(tagLatin);
        *d++ = char(quint8(v.size()));
        for (QChar c : v) *d++ = char(quint8(c.unicode()));
        return;
    }
    *d++ = char(tagText);
    const quint16 n = quint16(v.size());
    d = put(d, &n, 2);
    put(d, v.constData(), size_t(2 * v.size()));
}

BookRowKey BookRowKeyWriter::take()
{
    BookRowKey k;
    if (mapped_) {
        // Through a map: the packed values in their order (a later one of a name replaces an
        // earlier one), then those of names not numbered.
        QVariantMap m;
        walk(bytes_.constData(), bytes_.size(), [&](int id, const char* tag, const char*) {
            m.insert(nameOf(id), read(tag));
            return false;
        });
        for (auto it = rest_.cbegin(); it != rest_.cend(); ++it) m.insert(it.key(), it.value());
        k = m;
    } else if (!bytes_.empty()) {
        char* b = newBlock(bytes_.size());
        std::memcpy(b + kBlockHead, bytes_.constData(), size_t(bytes_.size()));
        k.setPacked(b);
    }
    bytes_.clear(); // the buffer kept
    count_ = 0;
    // The seen bits have to go, or the next row's names would count as repeated. memo_ stays, so
    // that row can profit from it.
    std::fill(std::begin(seen_), std::end(seen_), quint64(0));
    mapped_ = false;
    rest_.clear();
    return k;
}

} // namespace gl::books
