// The multi-column computation: openings, voucher lines spread over the analysis columns,
// month-end rows, the merged display and the project-category sections.
#include "books/multicol/engine/DlzEngine.h"

#include "books/dept/BmEngine.h"
#include "books/frame/DigestDisp.h"
#include "common/BaseData.h"
#include "glshared/BookNumText.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/RowScan.h"
#include "platform/session/SysObject.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <optional>

namespace gl::books::multicol {

namespace {

const QString kDlzDebit = QStringLiteral("借");
const QString kDlzCredit = QStringLiteral("贷");
const QString kDlzFlat = QStringLiteral("平");
constexpr int kDlzMarkColor = 0xEEEED6;
constexpr int kDlzWhite = 0xFFFFFF;
const Money kDlzCent = Money::fromRaw(100);
// Lines read account by account before the rest comes in one ordered read.
constexpr qint64 kDlzFirstLines = 400;

// Amount text: two decimals with grouping, empty below a cent (one allocation a cell).
QString dlzAmt(Money m)
{
    if (m.abs() < kDlzCent) return {};
    return FormatJe(m);
}

QString dlzGrouped(double v, int decimals)
{
    QString t = QString::number(std::fabs(v), 'f', std::clamp(decimals, 0, 8));
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    qsizetype intEnd = dot < 0 ? t.size() : dot;
    for (qsizetype i = intEnd - 3; i > 0; i -= 3) t.insert(i, QLatin1Char(','));
    if (v < 0) t.prepend(QLatin1Char('-'));
    return t;
}

// Quantity, price or rate text; empty when it reads as 0.
QString dlzNum(double v, int decimals)
{
    const double unit = std::pow(10.0, -std::clamp(decimals, 0, 8));
    if (std::fabs(v) < unit / 2) return {};
    return dlzGrouped(v, decimals);
}

const QString& dlzWordText(Money signedBal)
{
    return signedBal.isNegative() ? kDlzCredit : (signedBal.isZero() ? kDlzFlat : kDlzDebit);
}

QString dlzWord(Money signedBal) { return dlzWordText(signedBal); }

// Month and day texts, shared ("01" .. "31"; others as before).
QString dlzTwo(int v)
{
    static const std::array<QString, 32> texts = [] {
        std::array<QString, 32> t;
        for (int i = 0; i < 32; ++i) t[size_t(i)] = QString(QLatin1Char(char('0' + i / 10))) + QLatin1Char(char('0' + i % 10));
        return t;
    }();
    if (v >= 0 && v < 32) return texts[size_t(v)];
    return v < 10 ? QLatin1Char('0') + QString::number(v) : QString::number(v);
}

QDate dlzDateOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// "yyyy.mm.dd" without the locale machinery (one per line).
QString dlzDateText(const QDate& d)
{
    if (!d.isValid()) return {};
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    QString t(10, QLatin1Char('0'));
    for (int i = 3; i >= 0; --i, y /= 10) t[i] = QChar(u'0' + y % 10);
    t[4] = t[7] = QLatin1Char('.');
    t[5] = QChar(u'0' + m / 10);
    t[6] = QChar(u'0' + m % 10);
    t[8] = QChar(u'0' + day / 10);
    t[9] = QChar(u'0' + day % 10);
    return t;
}

QString dlzVoucherText(const QString& sign, int no)
{
    if (no < 0) return sign;
    if (no <= 99999999) {
        // "sign-0042" written at once.
        char16_t digits[8];
        int n = 0;
        for (int v = no; v || n < 4; v /= 10) digits[n++] = char16_t(u'0' + v % 10);
        QString t(sign.size() + (sign.isEmpty() ? 0 : 1) + n, Qt::Uninitialized);
        char16_t* d = reinterpret_cast<char16_t*>(t.data());
        std::copy_n(reinterpret_cast<const char16_t*>(sign.constData()), sign.size(), d);
        d += sign.size();
        if (!sign.isEmpty()) *d++ = u'-';
        while (n) *d++ = digits[--n];
        return t;
    }
    QString n = QString::number(no);
    while (n.size() < 4) n.prepend(QLatin1Char('0'));
    return sign.isEmpty() ? n : sign + QLatin1Char('-') + n;
}

// A figure of three: amount, quantity, foreign amount.
struct DlzFig {
    Money amt;
    double qty = 0;
    Money fc;
    DlzFig& operator+=(const DlzFig& o)
    {
        amt += o.amt;
        qty += o.qty;
        fc += o.fc;
        return *this;
    }
    DlzFig& operator-=(const DlzFig& o)
    {
        amt -= o.amt;
        qty -= o.qty;
        fc -= o.fc;
        return *this;
    }
};

// A column's balance, signed debit-positive.
struct DlzBal {
    DlzFig begin, end;
    DlzFig sumD, sumC;
    void add(const Balance& b)
    {
        const bool bc = b.BeginDir.trimmed() == kDlzCredit, ec = b.EndDir.trimmed() == kDlzCredit;
        begin += DlzFig{bc ? -b.BeginAmt : b.BeginAmt, bc ? -b.BeginQty : b.BeginQty, bc ? -b.BeginFc : b.BeginFc};
        end += DlzFig{ec ? -b.EndAmt : b.EndAmt, ec ? -b.EndQty : b.EndQty, ec ? -b.EndFc : b.EndFc};
        sumD += DlzFig{b.SumDebit, b.SumDebitQty, b.SumDebitFc};
        sumC += DlzFig{b.SumCredit, b.SumCreditQty, b.SumCreditFc};
    }
    void subtract(const DlzBal& o)
    {
        begin -= o.begin;
        end -= o.end;
        sumD -= o.sumD;
        sumC -= o.sumC;
    }
};

constexpr int kDlzLineCols = 26; // fields before cdefine1..16

struct DlzLine {
    int iperiod = 0;
    QString csign;
    int ino_id = -1;
    QDate dbill;
    QString dateText;
    bool posted = true;
    QString cdigest, ccode;
    Money md, mc, md_f, mc_f;
    double nd_s = 0, nc_s = 0, nfrat = 0;
    QString cdept, cperson, citem, ccus, csup, csettle, cname, cn_id, dtText, citemClass;
    int isignseq = 0, inid = 0;
    QVariantList rawKey; // iperiod, dbill_date, isignseq, ino_id, inid as the database gave them
    std::array<QVariant, 16> defRaw; // typed as the kit types them (the digest display's tail only)
    std::array<bool, 16> defNull{};
    std::array<QString, 16> defText;
    bool dtNull = true, settleNull = true, cnNull = true, nameNull = true;
};

QString dlzLineSelect()
{
    QString s = QStringLiteral("SELECT iperiod, csign, ino_id, dbill_date, ibook, cdigest, ccode, md, mc, md_f, mc_f, nd_s, nc_s, nfrat, "
                               "cdept_id, cperson_id, citem_id, ccus_id, csup_id, csettle, cname, dt_date, cn_id, citem_class, isignseq, inid");
    for (int i = 1; i <= 16; ++i) s += QStringLiteral(", cdefine%1").arg(i);
    return s + QStringLiteral(" FROM GL_accvouch");
}

QString dlzStr(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// A line as the kit gives its values, from a query or a stream.
template <typename Rows>
void dlzReadLine(const Rows& q, DlzLine& l)
{
    l.iperiod = q.value(0).toInt();
    l.csign = dlzStr(q.value(1));
    const QVariant no = q.value(2);
    l.ino_id = no.isNull() ? -1 : no.toInt();
    l.dbill = dlzDateOf(q.value(3));
    l.dateText = dlzDateText(l.dbill);
    l.posted = q.value(4).toInt() == 1;
    l.cdigest = q.value(5).isNull() ? QString() : q.value(5).toString();
    l.ccode = dlzStr(q.value(6));
    l.md = Money::fromDb(q.value(7));
    l.mc = Money::fromDb(q.value(8));
    l.md_f = Money::fromDb(q.value(9));
    l.mc_f = Money::fromDb(q.value(10));
    l.nd_s = q.value(11).toDouble();
    l.nc_s = q.value(12).toDouble();
    l.nfrat = q.value(13).toDouble();
    l.cdept = dlzStr(q.value(14));
    l.cperson = dlzStr(q.value(15));
    l.citem = dlzStr(q.value(16));
    l.ccus = dlzStr(q.value(17));
    l.csup = dlzStr(q.value(18));
    const QVariant settle = q.value(19), name = q.value(20), dt = q.value(21), cn = q.value(22);
    l.settleNull = settle.isNull() || settle.toString().trimmed().isEmpty();
    l.csettle = dlzStr(settle);
    l.nameNull = name.isNull() || name.toString().trimmed().isEmpty();
    l.cname = dlzStr(name);
    const QDate dtd = dlzDateOf(dt);
    l.dtNull = !dtd.isValid() || dtd.year() < 1901;
    l.dtText = l.dtNull ? QString() : dlzDateText(dtd);
    l.cnNull = cn.isNull() || cn.toString().trimmed().isEmpty();
    l.cn_id = dlzStr(cn);
    l.citemClass = dlzStr(q.value(23));
    l.isignseq = q.value(24).toInt();
    l.inid = q.value(25).toInt();
    l.rawKey = {q.value(0), q.value(3), q.value(24), q.value(2), q.value(25)};
    for (int i = 0; i < 16; ++i) {
        const QVariant v = q.value(kDlzLineCols + i);
        l.defRaw[size_t(i)] = v;
        l.defNull[size_t(i)] = v.isNull();
        if (v.isNull()) l.defText[size_t(i)].clear();
        else if (i == 3 || i == 5) l.defText[size_t(i)] = FormatDlzDate(v);
        else if (i == 4 || i == 14) l.defText[size_t(i)] = QString::number(v.toLongLong());
        else if (i == 6 || i == 15) l.defText[size_t(i)] = QString::number(v.toDouble(), 'g', 15);
        else l.defText[size_t(i)] = v.toString().trimmed();
    }
}

// The same line read typed from a forward read (no value object per column). Texts that
// repeat the line before (voucher type, date) and accounts and digests already seen are not
// decoded again. What only the digest display or the reads by account take (the defines' raw
// values, class, type sequence, line number) is left empty: the digest display's tail takes
// the values as the kit types them, and lines read by account come from dlzReadLine.
class DlzTypedReader {
public:
    explicit DlzTypedReader(RowStream& r) : r_(r) {}

    void read(DlzLine& l)
    {
        l.iperiod = int(r_.int64(0));
        l.csign = cached(0, 1);
        l.ino_id = r_.isNull(2) ? -1 : int(r_.int64(2));
        l.dbill = date(3);
        if (!dateSeen_ || l.dbill != lastDate_) {
            dateSeen_ = true;
            lastDate_ = l.dbill;
            lastDateText_ = dlzDateText(l.dbill);
        }
        l.dateText = lastDateText_;
        l.posted = r_.int64(4) == 1;
        l.cdigest = r_.isNull(5) ? QString() : decoded(digests_, 5, false);
        l.ccode = code(6);
        l.md = Money::fromRaw(r_.int64(7));
        l.mc = Money::fromRaw(r_.int64(8));
        l.md_f = Money::fromRaw(r_.int64(9));
        l.mc_f = Money::fromRaw(r_.int64(10));
        l.nd_s = r_.real(11);
        l.nc_s = r_.real(12);
        l.nfrat = r_.real(13);
        l.cdept = text(14);
        l.cperson = text(15);
        l.citem = text(16);
        l.ccus = text(17);
        l.csup = text(18);
        l.csettle = text(19);
        l.settleNull = l.csettle.isEmpty();
        l.cname = text(20);
        l.nameNull = l.cname.isEmpty();
        const QDate dtd = date(21);
        l.dtNull = !dtd.isValid() || dtd.year() < 1901;
        l.dtText = l.dtNull ? QString() : dlzDateText(dtd);
        l.cn_id = text(22);
        l.cnNull = l.cn_id.isEmpty();
        // Class, type sequence and line number serve only the digest display and the reads
        // by account, neither of which takes lines from here.
        if (!l.citemClass.isNull()) l.citemClass = QString();
        l.isignseq = l.inid = 0;
        l.rawKey.clear();
        for (int i = 0; i < 16; ++i) {
            const int col = kDlzLineCols + i;
            const size_t k = size_t(i);
            if (l.defRaw[k].isValid()) l.defRaw[k] = QVariant();
            l.defNull[k] = r_.isNull(col);
            if (l.defNull[k]) l.defText[k].clear();
            else if (i == 3 || i == 5) l.defText[k] = dlzDateText(date(col));
            else if (i == 4 || i == 14) l.defText[k] = QString::number(whole(col));
            else if (i == 6 || i == 15) l.defText[k] = QString::number(number(col), 'g', 15);
            else l.defText[k] = text(col);
        }
    }

private:
    QString text(int col) const { return r_.isNull(col) ? QString() : QString::fromUtf8(r_.utf8(col)).trimmed(); }
    QString cached(int slot, int col)
    {
        if (r_.isNull(col)) return QString();
        const QByteArrayView v = r_.utf8(col);
        if (!lastText_[slot].isNull() && v == QByteArrayView(last_[slot])) return lastText_[slot];
        last_[slot].resize(v.size()); // the buffer kept: no allocation a line
        std::copy_n(v.data(), v.size(), last_[slot].data());
        lastText_[slot] = QString::fromUtf8(v).trimmed();
        return lastText_[slot];
    }
    // An account code: the codes of a book are few and their lines interleave, so each is
    // decoded once.
    QString code(int col) { return r_.isNull(col) ? QString() : decoded(codes_, col, true); }
    // Texts decoded so far, bounded; given up when most texts are new (digests may repeat).
    struct Decoded {
        QHash<QByteArray, QString> texts;
        qint64 looks = 0, hits = 0;
        bool on = true;
    };
    QString decoded(Decoded& seen, int col, bool trim)
    {
        const QByteArrayView v = r_.utf8(col);
        if (seen.on) {
            ++seen.looks;
            const auto it = seen.texts.constFind(QByteArray::fromRawData(v.data(), v.size()));
            if (it != seen.texts.cend()) {
                ++seen.hits;
                return it.value();
            }
            if (seen.looks >= 4096 && seen.hits * 2 < seen.looks) {
                seen.on = false;
                seen.texts.clear();
            } else if (seen.texts.size() >= 4096) {
                seen.texts.clear();
            }
        }
        const QString t = trim ? QString::fromUtf8(v).trimmed() : QString::fromUtf8(v);
        if (seen.on) seen.texts.insert(v.toByteArray(), t);
        return t;
    }
    QDate date(int col) const { return r_.isNull(col) ? QDate() : dateOfDbText(r_.utf8(col)); }
    // A whole-number define that holds something else reads as the kit reads it.
    qint64 whole(int col) const
    {
        try {
            return r_.int64(col);
        } catch (const DbError&) {
            return QVariant(QString::fromUtf8(r_.utf8(col))).toLongLong();
        }
    }
    double number(int col) const
    {
        try {
            return r_.real(col);
        } catch (const DbError&) {
            return QVariant(QString::fromUtf8(r_.utf8(col))).toDouble();
        }
    }

    RowStream& r_;
    // The voucher type of the line before (it repeats).
    QByteArray last_[1];
    QString lastText_[1];
    Decoded codes_, digests_;
    bool dateSeen_ = false;
    QDate lastDate_;
    QString lastDateText_;
};

// Order of the lines: period, date, voucher type, number, line.
bool dlzBefore(const DlzLine& a, const DlzLine& b)
{
    if (a.iperiod != b.iperiod) return a.iperiod < b.iperiod;
    if (a.dbill != b.dbill) return a.dbill < b.dbill;
    if (a.isignseq != b.isignseq) return a.isignseq < b.isignseq;
    if (a.ino_id != b.ino_id) return a.ino_id < b.ino_id;
    return a.inid < b.inid;
}

// The lines of one last-grade account in ledger order, read a chunk at a time along the
// ledger index (the first chunks small, so the first rows of a long book come as soon as
// those of a short one), each chunk starting after the lines already read.
struct DlzLeafCursor {
    QString code;
    std::deque<DlzLine> buf;
    bool done = false;
    int chunks = 0;
    qint64 read = 0;
};

// "?, ?, ..." for the codes, whose values are appended to params.
QString dlzPlaceholders(const QVector<DlzLeafCursor>& cursors, QVariantList& params)
{
    QString t;
    for (int i = 0; i < cursors.size(); ++i) {
        t += i ? QStringLiteral(", ?") : QStringLiteral("?");
        params << cursors[i].code;
    }
    return t;
}

// An account as its lines need it: its properties, the user items its digest takes (bit
// n-1 for item n) and the column of a debit (0) and a credit (1) line.
struct DlzAccount {
    KmPro km;
    quint32 defines = 0;
    struct Side {
        bool found = false;
        int idx = -1, amtCol = 0;
    };
    std::array<Side, 2> side;
};

// The fields that decide whether two consecutive lines share one row.
bool dlzSameRow(const DlzLine& a, const DlzLine& b)
{
    return a.dateText == b.dateText && a.csign == b.csign && a.ino_id == b.ino_id && a.cdigest == b.cdigest && a.ccus == b.ccus &&
           a.csup == b.csup && a.cperson == b.cperson && a.cdept == b.cdept && a.cname == b.cname && a.cn_id == b.cn_id &&
           a.dtText == b.dtText && a.csettle == b.csettle && a.defText == b.defText;
}

bool dlzSameVoucher(const DlzLine& a, const DlzLine& b)
{
    return a.iperiod == b.iperiod && a.csign == b.csign && a.ino_id == b.ino_id;
}

LineRow dlzLineRow(const DlzLine& l)
{
    LineRow r;
    r.insert(QStringLiteral("cdigest"), l.cdigest);
    r.insert(QStringLiteral("ccode"), l.ccode);
    r.insert(QStringLiteral("ccus_id"), l.ccus);
    r.insert(QStringLiteral("csup_id"), l.csup);
    r.insert(QStringLiteral("cdept_id"), l.cdept);
    r.insert(QStringLiteral("cperson_id"), l.cperson);
    r.insert(QStringLiteral("citem_id"), l.citem);
    r.insert(QStringLiteral("citem_class"), l.citemClass);
    r.insert(QStringLiteral("csettle"), l.settleNull ? QVariant() : QVariant(l.csettle));
    r.insert(QStringLiteral("cn_id"), l.cnNull ? QVariant() : QVariant(l.cn_id));
    r.insert(QStringLiteral("cname"), l.nameNull ? QVariant() : QVariant(l.cname));
    r.insert(QStringLiteral("dt_date"), l.dtNull ? QVariant() : QVariant(QDate::fromString(l.dtText, QStringLiteral("yyyy.MM.dd"))));
    for (int i = 0; i < 16; ++i) r.insert(QStringLiteral("cdefine%1").arg(i + 1), l.defRaw[size_t(i)]);
    return r;
}

} // namespace

struct DlzRun::Impl {
    SysObject& sys;
    DlzDef def;
    DlzGridHead head;
    DlzCond cond;
    int kind = dlzUser;
    bool layoutA = false;
    bool oneSided = false;
    bool mergeLines = true;
    bool merged = false;
    int lead = 4; // leading cells before the debit column (layout B)
    int nCols = 0;
    int qtyDec = 2, priceDec = 2;
    QList<int> gradeLens;
    QStringList leaves;
    QVector<QStringList> colLeaves;
    QVector<bool> isQtyCell;
    QHash<QString, KmPro> chart;
    QHash<QString, int> accounts;     // code -> index in accountList
    std::deque<DlzAccount> accountList; // stable addresses
    const DlzAccount* lastAccount = nullptr;
    QString lastAccountCode;
    struct AccountSlot {
        QString code;
        int index = 0;
    };
    std::array<AccountSlot, 64> accountSlots;
    QHash<QString, ExchRec> currencies;
    QHash<QString, QString> itemNames;

    // Sections: one, or one per item of the category.
    QVector<DlzItem> items;
    int itemIndex = -1;
    bool started = false;
    bool finished = false;
    bool stopped = false; // a stop was seen between lines
    qint64 lines = 0;     // lines read
    qint64 processed = 0; // lines spread into rows
    qint64 rowsOut = 0;

    // Per section.
    QVector<DlzLeafCursor> cursors;
    // After the first lines, the rest comes from one ordered read after the last line given.
    std::unique_ptr<RowStream> bulk;
    // The same read typed, when no digest display needs the lines' raw values.
    std::unique_ptr<RowStream> typedBulk;
    std::unique_ptr<DlzTypedReader> typedLine;
    QVariantList lastKey;
    bool lastKeyUsable = true;
    qint64 sectionLines = 0;
    QString lineWhere;        // conditions after "ccode = ?"
    QVariantList lineParams;  // their values
    std::unique_ptr<DlzLine> cur, next;
    Money runBal, periodBal, monthEndBal;
    DlzFig monthDr, monthCr, cumDr, cumCr;
    QVector<DlzFig> colRun, colMonth;
    DlzBal sumBal;
    QVector<Money> rowMoney;
    QVector<double> rowQty;
    QVector<bool> rowSet;
    Money rowDr, rowCr;
    // Merged display: the voucher's accumulators.
    QVector<Money> vchMoney;
    QVector<double> vchQty;
    QVector<bool> vchSet;
    Money vchDr, vchCr;
    QString vchDigest;
    QStringList vchPrefix;
    bool vchFirst = true;
    bool vchPosted = true;
    // Pending row of equal lines.
    QStringList pendPrefix;
    QString pendDigest;
    bool pendPosted = true;
    // Project category totals.
    Money grandDr, grandCr, grandBal;
    QVector<Money> colGrand;

    std::deque<BookRow> out;

    Impl(SysObject& s, const DlzDef& d, const DlzGridHead& h, const DlzCond& c) : sys(s), def(d), head(h), cond(c)
    {
        info(QStringLiteral("正在准备相关数据，请稍候 ..."));
        kind = def.kind;
        if (def.cols.isEmpty()) def.cols = DlzCols(1);
        layoutA = head.layoutA;
        oneSided = def.cols.first().bSingle;
        merged = cond.merged;
        lead = kind == dlzItemCategory ? 6 : 4;
        nCols = head.cols();
        qtyDec = sys.AccInfo().QtyDecimals;
        priceDec = sys.AccInfo().PriceDecimals;
        gradeLens.clear();
        for (int g = 0; g < sys.MaxGrade(); ++g) gradeLens << sys.GradeLen(g);
        // Positions come from the layout; a definition whose columns were never laid out takes them.
        if (kind == dlzUser) MarkDlzHasSub(def.cols);
        isQtyCell = QVector<bool>(nCols, false);
        for (const DlzCol& col : def.cols)
            if (layoutA && col.lQtyCol > 0 && col.lQtyCol < nCols) isQtyCell[col.lQtyCol] = true;
        for (const DlzCol& col : def.cols) {
            QStringList l = col.sCode.isEmpty() ? QStringList() : GetDlzLeafCodes(sys, QStringList{col.sCode});
            l.removeAll(QString());
            colLeaves << l;
            leaves += l;
        }
        for (const QString& code : leaves) kmOf(code);
        const bool priceShown = layoutA && nCols > 5 && (head.layout.columns[4].width != 0 || head.layout.columns[5].width != 0);
        mergeLines = !priceShown && cond.mergeEqualLines;
        if (kind == dlzItemCategory) items = DlzCategoryItems(sys, cond.itemClass, cond.category);
        else items = {DlzItem{}};
        colGrand = QVector<Money>(def.cols.size());
    }

    // A value of the session looked up once per run.
    template <typename T, typename Fill>
    static const T& cachedIn(QHash<QString, T>& cache, const QString& key, Fill fill)
    {
        auto it = cache.find(key);
        if (it == cache.end()) {
            T v{};
            fill(v);
            it = cache.insert(key, v);
        }
        return it.value();
    }
    const KmPro& kmOf(const QString& code)
    {
        return cachedIn(chart, code, [&](KmPro& k) { sys.GetKmPro(code, k); });
    }
    // What a line of the account needs, looked up once a run (the last one kept at hand:
    // lines of one account come together).
    const DlzAccount& accountOf(const QString& code)
    {
        if (lastAccount && code == lastAccountCode) return *lastAccount;
        // The reader hands out one shared text per code: a slot holding that text knows its
        // account without hashing (the slot keeps the text alive, so its buffer is not reused).
        AccountSlot& slot = accountSlots[(quintptr(code.constData()) >> 4) % accountSlots.size()];
        if (!code.isEmpty() && slot.code.constData() == code.constData() && slot.code.size() == code.size()) {
            lastAccountCode = code;
            lastAccount = &accountList[slot.index];
            return *lastAccount;
        }
        auto it = accounts.find(code);
        if (it == accounts.end()) {
            DlzAccount a;
            a.km = kmOf(code);
            for (int i = 0; i < 16; ++i)
                if (a.km.define(i + 1)) a.defines |= 1u << i;
            for (int s = 0; s < 2; ++s) {
                DlzAccount::Side& side = a.side[s];
                side.found = FindDlzCol(def.cols, gradeLens, code, s == 0, side.idx, side.amtCol) && side.amtCol > 0 &&
                             side.amtCol < nCols;
            }
            accountList.push_back(std::move(a));
            it = accounts.insert(code, int(accountList.size()) - 1);
        }
        slot.code = code;
        slot.index = it.value();
        lastAccountCode = code;
        lastAccount = &accountList[it.value()];
        return *lastAccount;
    }
    const ExchRec& currencyOf(const QString& name)
    {
        return cachedIn(currencies, name, [&](ExchRec& e) { sys.GetCurrency(name, e); });
    }
    QString itemName(const QString& cls, const QString& code)
    {
        return cachedIn(itemNames, cls + QLatin1Char('\x1f') + code, [&](QString& n) { n = common::GetItemName(sys, cls, code); });
    }
    const DlzItem& item() const { return items[itemIndex]; }
    QString itemClass() const { return cond.itemClass.trimmed(); }
    QString itemCode() const { return kind == dlzItemCategory ? item().code : cond.itemCode.trimmed(); }

    void info(const QString& text)
    {
        if (cond.info) cond.info(text);
    }

    BookRow newRow(BookRowKind k) const
    {
        BookRow r;
        r.cells.resize(nCols); // opened: the cells are written one by one, packed when the row is stored
        r.kind = k;
        if (cond.screen) r.backColor = kDlzWhite;
        if (kind == dlzItemCategory && itemIndex >= 0 && itemIndex < items.size())
            r.key.insert(QStringLiteral("citem_id"), items[itemIndex].code);
        return r;
    }
    void push(BookRow&& r)
    {
        // A row holds its cells up to the last filled one (cell() reads the rest as empty).
        qsizetype last = r.cells.size();
        while (last > 0 && r.cells[last - 1].isEmpty()) --last;
        if (last < r.cells.size()) {
            r.cells.resize(last);
        }
        out.push_back(std::move(r));
        ++rowsOut;
    }

    // ---- section start: openings ----
    void startSection()
    {
        runBal = periodBal = monthEndBal = Money();
        monthDr = monthCr = cumDr = cumCr = DlzFig();
        colRun = colMonth = QVector<DlzFig>(def.cols.size());
        sumBal = DlzBal();
        rowMoney = QVector<Money>(nCols);
        rowQty = QVector<double>(nCols, 0);
        rowSet = QVector<bool>(nCols, false);
        rowDr = rowCr = Money();
        clearVoucher();
        vchFirst = true;
        cur.reset();
        next.reset();
        if (kind == dlzItemCategory)
            info(QStringLiteral("正在处理项目分类多栏账（") + item().code + QStringLiteral("--") + item().name +
                 QStringLiteral("）的期初余额 ..."));
        else
            info(QStringLiteral("正在处理多栏账的期初余额 ..."));
        openings();
        openQuery();
    }

    Balance balanceOf(const QString& code, int p, bool yearSum)
    {
        Balance b;
        const bool incl = cond.includeUnposted;
        const int k = merged ? dlzUser : kind;
        // A parent department's balance is the sum of the departments under it.
        const QString dept = cond.deptCode.trimmed();
        auto byDept = [&](const std::function<void(const QString&, Balance&)>& one) {
            if (!dept::BmIsParentDept(sys, dept)) {
                one(dept, b);
                return;
            }
            BalanceSum sum;
            for (const QString& d : dept::BmDeptsWithFigures(sys, code, dept)) {
                Balance x;
                one(d, x);
                sum.add(x);
            }
            b = sum.result();
        };
        switch (k) {
        case dlzDept: byDept([&](const QString& d, Balance& x) { sys.DeptBal(code, p, x, d, yearSum, incl); }); break;
        case dlzItem:
        case dlzItemCategory:
            if (k == dlzItem && !dept.isEmpty())
                byDept([&](const QString& d, Balance& x) { sys.DeptItemBal(code, p, x, d, itemCode(), yearSum, incl); });
            else
                sys.ItemBal(code, p, b, itemCode(), yearSum, incl);
            break;
        case dlzPerson: sys.PersonBal(code, p, b, cond.personCode.trimmed(), cond.deptCode.trimmed(), yearSum, incl); break;
        case dlzCus: sys.CusBal(code, p, b, cond.cusCode.trimmed(), yearSum, incl); break;
        case dlzVen: sys.VenBal(code, p, b, cond.venCode.trimmed(), yearSum, incl); break;
        default: sys.KmBal(code, p, b, yearSum, incl); break;
        }
        return b;
    }

    // A column's balance: the account's own for ledgers by account; by auxiliary key the
    // balances are kept on the last-grade accounts, so a superior column sums its leaves.
    DlzBal columnBalance(int i, int p, bool yearSum)
    {
        DlzBal acc;
        const DlzCol& col = def.cols[i];
        if (col.sCode.isEmpty()) return acc;
        const int k = merged ? dlzUser : kind;
        if (k == dlzUser) {
            acc.add(balanceOf(col.sCode, p, yearSum));
            return acc;
        }
        for (const QString& leaf : colLeaves[i]) acc.add(balanceOf(leaf, p, yearSum));
        return acc;
    }

    // The nearest column whose account holds column i's (the longest proper prefix of its
    // code, or the same code on an earlier column); -1 when none.
    int enclosingColumn(int i) const
    {
        const QString& code = def.cols[i].sCode;
        int best = -1;
        if (code.isEmpty()) return best;
        for (int j = 0; j < def.cols.size(); ++j) {
            const QString& other = def.cols[j].sCode;
            if (j == i || other.isEmpty() || !code.startsWith(other)) continue;
            if (other.size() == code.size() && j > i) continue;
            if (best < 0 || other.size() > def.cols[best].sCode.size()) best = j;
        }
        return best;
    }

    void openings()
    {
        const int from = cond.fromPeriod;
        const int n = def.cols.size();
        QVector<DlzFig> colOpen(n); // signed debit-positive
        QVector<DlzBal> bals(n);
        Money opening;
        if (from != 0) {
            const int p = from <= 1 ? 1 : from - 1;
            const bool yearSum = from > 1;
            for (int i = 0; i < n; ++i) bals[i] = columnBalance(i, p, yearSum);
            // A line goes to the column of its longest code, so a column holding another one
            // carries its account's balance without the inner column's: the opening and the
            // year-to-date sums then count every account once, from whatever month.
            const QVector<DlzBal> whole = bals;
            for (int i = 0; i < n; ++i)
                if (const int outer = enclosingColumn(i); outer >= 0) bals[outer].subtract(whole[i]);
            for (int i = 0; i < n; ++i) {
                colOpen[i] = from <= 1 ? bals[i].begin : bals[i].end;
                opening += colOpen[i].amt;
                sumBal.sumD += bals[i].sumD;
                sumBal.sumC += bals[i].sumC;
            }
            cumDr = sumBal.sumD;
            cumCr = sumBal.sumC;
            periodBal = opening;
        }
        runBal = opening;
        auto against = [](const DlzCol& c, const DlzFig& f) {
            return c.bDebit ? f : DlzFig{-f.amt, -f.qty, -f.fc};
        };
        bool twoSidedWithOpening = false;
        for (int i = 0; i < n; ++i)
            if (!def.cols[i].bSingle && !colOpen[i].amt.isZero()) twoSidedWithOpening = true;
        if (from != 0) {
            // Column running values.
            for (int i = 0; i < n; ++i) {
                const DlzCol& c = def.cols[i];
                colRun[i] = c.bSingle ? (c.bDebit ? bals[i].sumD : bals[i].sumC) : against(c, colOpen[i]);
            }
            const QString caption = from == 1 ? QStringLiteral("上年结转") : QStringLiteral("期初余额");
            // The user-defined and department ledgers open with their opening row, zero or not.
            const bool always = kind == dlzUser || kind == dlzDept;
            const bool hasOpening = always || !opening.isZero() || twoSidedWithOpening;
            const bool write = layoutA ? (def.cols.first().bytKind != 4 || anyTwoSided()) && hasOpening : hasOpening;
            if (write) {
                BookRow r = newRow(BookRowKind::Opening);
                if (kind == dlzItemCategory) {
                    r.cells[2] = item().code;
                    r.cells[3] = item().name;
                    r.cells[5] = caption;
                } else {
                    r.cells[3] = caption;
                }
                if (!layoutA) {
                    r.cells[head.dirCol] = dlzWord(opening);
                    r.cells[head.balCol] = dlzAmt(opening.abs());
                    if (!oneSided)
                        for (int i = 0; i < n; ++i)
                            if (!colOpen[i].amt.isZero()) r.cells[def.cols[i].lAmtCol] = dlzAmt(against(def.cols[i], colOpen[i]).amt);
                } else {
                    if (def.cols.first().bytKind == 3 && head.balCol) {
                        r.cells[head.balCol] = opening.abs().toString(2, true);
                        r.cells[head.dirCol] = dlzWord(opening);
                    }
                    Money openDr, openCr;
                    bool twoDebit = false, twoCredit = false;
                    for (int i = 0; i < n; ++i) {
                        const DlzCol& c = def.cols[i];
                        if (c.bSingle) {
                            (c.bDebit ? openDr : openCr) += c.bDebit ? bals[i].sumD.amt : bals[i].sumC.amt;
                            continue;
                        }
                        (c.bDebit ? twoDebit : twoCredit) = true;
                        const DlzFig s = against(c, colOpen[i]);
                        r.cells[c.lAmtCol] = FormatJe(s.amt.rounded(2));
                        (c.bDebit ? openDr : openCr) += s.amt.rounded(2);
                        r.cells[c.lQtyCol] = dlzNum(s.qty, qtyDec);
                        r.cells[c.lFcCol] = FormatJe(s.fc.rounded(2));
                    }
                    if (twoDebit && head.debitCol) r.cells[head.debitCol] = dlzAmt(openDr);
                    if (twoCredit && head.creditCol) r.cells[head.creditCol] = dlzAmt(openCr);
                }
                push(std::move(r));
            }
        }
    }
    bool anyTwoSided() const
    {
        for (const DlzCol& c : def.cols)
            if (!c.bSingle) return true;
        return false;
    }

    void openQuery()
    {
        cursors.clear();
        lineWhere = QStringLiteral(" AND iperiod <= ? AND (iflag = 2 OR iflag IS NULL)");
        lineParams = {cond.toPeriod};
        if (!cond.includeUnposted) lineWhere += QStringLiteral(" AND ibook = 1");
        const int k = merged ? dlzUser : kind;
        const QString dept = cond.deptCode.trimmed();
        switch (k) {
        case dlzDept:
            lineWhere += QStringLiteral(" AND substr(cdept_id, 1, ?) = ?");
            lineParams << int(dept.size()) << dept;
            break;
        case dlzItem:
        case dlzItemCategory:
            lineWhere += QStringLiteral(" AND citem_class = ? AND citem_id = ?");
            lineParams << itemClass() << itemCode();
            if (k == dlzItem && !dept.isEmpty()) {
                lineWhere += QStringLiteral(" AND substr(cdept_id, 1, ?) = ?");
                lineParams << int(dept.size()) << dept;
            }
            break;
        case dlzPerson:
            lineWhere += QStringLiteral(" AND cperson_id = ?");
            lineParams << cond.personCode.trimmed();
            if (!dept.isEmpty()) {
                lineWhere += QStringLiteral(" AND cdept_id = ?");
                lineParams << dept;
            }
            break;
        case dlzCus:
            lineWhere += QStringLiteral(" AND ccus_id = ?");
            lineParams << cond.cusCode.trimmed();
            break;
        case dlzVen:
            lineWhere += QStringLiteral(" AND csup_id = ?");
            lineParams << cond.venCode.trimmed();
            break;
        default: break;
        }
        endBulk();
        lastKey.clear();
        lastKeyUsable = true;
        sectionLines = 0;
        // Overlapping columns list a leaf twice; its lines are read once.
        QStringList seen;
        for (const QString& code : leaves) {
            if (seen.contains(code)) continue;
            seen << code;
            DlzLeafCursor c;
            c.code = code;
            cursors << c;
        }
    }

    // Whether a line of the section lacks a date or number (it could not be read after a key).
    bool hasEmptyKeys()
    {
        QVariantList p;
        for (const DlzLeafCursor& cur : cursors) p << cur.code;
        p << cond.fromPeriod << cond.toPeriod;
        return sys.AccConn()->scalar(DlzNoKeyLinesSql(int(cursors.size())), p).isValid();
    }

    void fillCursor(DlzLeafCursor& cur)
    {
        DbConnection& c = *sys.AccConn();
        QString sql = dlzLineSelect() + QStringLiteral(" WHERE ccode = ?");
        QVariantList p{cur.code};
        sql += QStringLiteral(" AND iperiod >= ?");
        p << cond.fromPeriod;
        sql += lineWhere;
        p += lineParams;
        sql += QStringLiteral(" ORDER BY iperiod, dbill_date, isignseq, ino_id, inid");
        // The first chunks of all accounts together about cover the lines read account by
        // account (one and a half times), so that few accounts need a second statement;
        // at least 8 lines, at most 64 at first, twice as many each chunk after.
        const int first = int(std::clamp<qint64>(kDlzFirstLines * 3 / 2 / std::max<qint64>(1, cursors.size()), 8, 64));
        const int size = int(std::min<qint64>(20000, qint64(first) << std::min(cur.chunks, 12)));
        ++cur.chunks;
        sql += QStringLiteral(" LIMIT %1").arg(size);
        // By position: a line whose date or number is empty cannot be read after a key.
        if (cur.read > 0) sql += QStringLiteral(" OFFSET %1").arg(cur.read);
        int n = 0;
        DbQuery q = c.query(sql, p);
        while (q.next()) {
            DlzLine l;
            dlzReadLine(q, l);
            cur.buf.push_back(std::move(l));
            ++n;
        }
        cur.read += n;
        if (n < size) cur.done = true;
    }

    // The rest of the section's lines in one read, after the last line given (the key of a
    // line is unique: period, date, type, number, line).
    void startBulk()
    {
        QVariantList p;
        QString sql = dlzLineSelect() + QStringLiteral(" WHERE ccode IN (") + dlzPlaceholders(cursors, p) + QLatin1Char(')');
        sql += QStringLiteral(" AND (iperiod, dbill_date, isignseq, ino_id, inid) > (?, ?, ?, ?, ?)");
        p += lastKey;
        sql += QStringLiteral(" AND iperiod >= ?");
        p << cond.fromPeriod;
        sql += lineWhere + QStringLiteral(" ORDER BY iperiod, dbill_date, isignseq, ino_id, inid");
        p += lineParams;
        cursors.clear();
        if (cond.digest) {
            bulk = std::make_unique<RowStream>(*sys.AccConn(), sql, p, 2000);
        } else {
            typedBulk = std::make_unique<RowStream>(*sys.AccConn(), sql, p, 2000);
            typedLine = std::make_unique<DlzTypedReader>(*typedBulk);
        }
    }
    void endBulk()
    {
        bulk.reset();
        typedLine.reset();
        typedBulk.reset();
    }

    bool readNext(DlzLine& l)
    {
        // After the first lines the rest comes in one read after the last key, unless some
        // line has no full key: then the accounts go on being read by position.
        if (!bulk && !typedBulk && !cursors.isEmpty() && lastKeyUsable && sectionLines >= kDlzFirstLines) {
            lastKeyUsable = !hasEmptyKeys();
            if (lastKeyUsable) startBulk();
        }
        if (typedBulk) {
            if (!typedBulk->next()) {
                endBulk();
                return false;
            }
            typedLine->read(l);
            ++lines;
            ++sectionLines;
            return true;
        }
        if (bulk) {
            if (!bulk->next()) {
                bulk.reset();
                return false;
            }
            dlzReadLine(*bulk, l);
            ++lines;
            ++sectionLines;
            return true;
        }
        int best = -1;
        for (int i = 0; i < cursors.size(); ++i) {
            DlzLeafCursor& c = cursors[i];
            if (c.buf.empty() && !c.done) fillCursor(c);
            if (c.buf.empty()) continue;
            if (best < 0 || dlzBefore(c.buf.front(), cursors[best].buf.front())) best = i;
        }
        if (best < 0) return false;
        l = std::move(cursors[best].buf.front());
        cursors[best].buf.pop_front();
        lastKey = l.rawKey;
        ++lines;
        ++sectionLines;
        return true;
    }

    // ---- lines ----
    QString digestOf(const DlzLine& l, const DlzAccount& acc)
    {
        QString d;
        if (cond.digest) {
            d = cond.digest->AddDigestTail(sys, dlzLineRow(l));
        } else {
            d = l.cdigest;
            if (!l.settleNull) d += QLatin1Char('_') + l.csettle;
            if (!l.cnNull) d += QLatin1Char('_') + l.cn_id;
            if (!l.dtNull) d += QLatin1Char('_') + l.dtText;
            if (!l.nameNull) d += QLatin1Char('_') + l.cname;
            for (int i = 0; acc.defines >> i; ++i)
                if ((acc.defines >> i & 1u) && !l.defNull[size_t(i)] && !l.defText[size_t(i)].isEmpty())
                    d += QLatin1Char('_') + l.defText[size_t(i)];
        }
        return l.posted ? d : QStringLiteral("*") + d;
    }

    QString progressText(const DlzLine& l)
    {
        const QString head = QStringLiteral("正在处理( 科目:") + l.ccode;
        const QString no = l.ino_id < 0 ? QString() : QString::number(l.ino_id);
        const QString tail = QStringLiteral(" )的第 ") + l.csign + QLatin1Char('-') + no + QStringLiteral(" 号凭证");
        switch (merged ? dlzUser : kind) {
        case dlzDept: return head + QStringLiteral(" 部门:") + common::GetDeptName(sys, l.cdept) + tail;
        case dlzItem:
        case dlzItemCategory: {
            QString t = head + QStringLiteral(" 项目:") + itemName(itemClass(), l.citem);
            if (kind == dlzItem && !cond.deptCode.trimmed().isEmpty()) t += QStringLiteral(" 部门:") + common::GetDeptName(sys, l.cdept);
            return t + tail;
        }
        case dlzPerson:
            return head + QStringLiteral(" 部门:") + common::GetDeptName(sys, l.cdept) + QStringLiteral(" 个人:") +
                   common::GetPersonName(sys, l.cperson) + QStringLiteral(" )的 ") + l.csign + QStringLiteral(" - ") + no +
                   QStringLiteral(" 号凭证");
        case dlzCus: return head + QStringLiteral(" 客户:") + l.ccus + tail;
        case dlzVen: return head + QStringLiteral(" 供应商:") + l.csup + tail;
        default: return head + tail;
        }
    }

    // The leading texts of a line row, in a list kept for the run.
    QStringList prefixBuf;
    const QStringList& prefixOf(const DlzLine& l, const QString& digest, const KmPro& km)
    {
        QStringList& p = prefixBuf;
        p.clear();
        const QString vno = dlzVoucherText(l.csign, l.ino_id);
        const bool dated = kind == dlzPerson || kind == dlzCus || kind == dlzVen;
        if (dated) {
            p << QString() << l.dateText << vno << digest;
        } else {
            p << (l.dbill.isValid() ? dlzTwo(l.dbill.month()) : QString()) << (l.dbill.isValid() ? dlzTwo(l.dbill.day()) : QString());
            if (kind == dlzItemCategory) p << item().code << itemName(itemClass(), l.citem);
            p << vno << digest;
        }
        if (layoutA) {
            double rate = 0, price = 0;
            const bool fc = !km.CurName.isEmpty();
            if (fc) rate = l.nfrat;
            const double qty = l.nd_s != 0 ? l.nd_s : l.nc_s;
            if (!km.Unit.isEmpty() && qty != 0) {
                const Money amt = l.nd_s != 0 ? (fc ? l.md_f : l.md) : (fc ? l.mc_f : l.mc);
                price = std::fabs(amt.toDouble() / qty);
            }
            p << dlzNum(price, priceDec) << (fc ? dlzNum(rate, currencyOf(km.CurName).RateDecimals) : QString());
        }
        return p;
    }

    void spread(const DlzLine& l, const DlzAccount& acc)
    {
        const bool debitLine = !l.md.isZero();
        const DlzAccount::Side& side = acc.side[debitLine ? 0 : 1];
        const int idx = side.idx, amtCol = side.amtCol;
        const bool found = side.found;
        const Money v = debitLine ? l.md : l.mc;
        if (!layoutA) {
            rowDr += l.md;
            rowCr += l.mc;
            if (merged) {
                vchDr += l.md;
                vchCr += l.mc;
            }
            if (!found) return;
            const DlzCol& c = def.cols[idx];
            const bool own = c.bSingle || (debitLine && c.bDebit) || (!debitLine && !c.bDebit);
            const Money s = own ? v : -v;
            rowMoney[amtCol] += s;
            rowSet[amtCol] = true;
            if (merged) {
                vchMoney[amtCol] += s;
                vchSet[amtCol] = true;
            }
            if (l.iperiod != 0) colMonth[idx].amt += s;
            else if (!oneSided) colRun[idx].amt += s;
            return;
        }
        if (!found) return;
        const DlzCol& c = def.cols[idx];
        const bool own = c.bSingle || (debitLine && c.bDebit) || (!debitLine && !c.bDebit);
        const int sgn = own ? 1 : -1;
        const Money s = own ? v : -v;
        const Money f = debitLine ? l.md_f : l.mc_f;
        const double q = debitLine ? l.nd_s : l.nc_s;
        rowMoney[amtCol] += s;
        rowMoney[amtCol - 1] = sgn > 0 ? f : -f;
        rowQty[amtCol - 2] = sgn * q;
        rowSet[amtCol] = rowSet[amtCol - 1] = rowSet[amtCol - 2] = true;
        // The side total moves by the line's amount on the column's side.
        (c.bDebit ? rowDr : rowCr) += c.bDebit ? l.md - l.mc : l.mc - l.md;
        colMonth[idx] += DlzFig{s, rowQty[amtCol - 2], rowMoney[amtCol - 1]};
        if (merged) {
            vchMoney[amtCol] += s;
            vchMoney[amtCol - 1] += sgn > 0 ? f : -f;
            vchQty[amtCol - 2] += sgn * q;
            vchSet[amtCol] = vchSet[amtCol - 1] = vchSet[amtCol - 2] = true;
            if (own) {
                vchDr += l.md;
                vchCr += l.mc;
            } else {
                vchDr -= l.mc;
                vchCr -= l.md;
            }
        }
    }

    void fillCells(const QVector<Money>& money, const QVector<double>& qty, const QVector<bool>& set)
    {
        for (int i = 0; i < nCols; ++i) {
            if (!set[i]) continue;
            if (isQtyCell[i]) {
                lineTexts[size_t(i)] = dlzNum(qty[i], qtyDec);
                lineViews[size_t(i)] = lineTexts[size_t(i)];
            } else {
                putAmt(i, money[i]);
            }
        }
    }

    // A line row's cells are views of texts that outlive the packing of the row: the
    // prefix's texts, the shared words, and amounts written into a buffer kept for the run
    // (one slot a cell), so that no text is made for a cell.
    std::vector<QStringView> lineViews;
    std::vector<char16_t> lineChars;
    std::vector<QString> lineTexts; // quantity cells
    void putAmt(int col, Money m)
    {
        if (m.abs() < kDlzCent) {
            lineViews[size_t(col)] = QStringView();
            return;
        }
        char16_t* end = lineChars.data() + size_t(col + 1) * kMoneyCharsMax;
        const char16_t* p = moneyChars(m, end);
        lineViews[size_t(col)] = QStringView(p, end - p);
    }
    BookRowKeyWriter lineKey;
    QString yearText; // the year of the last line row, shared by the rows after it

    QString yearOf(const QString& dateText)
    {
        if (dateText.size() < 4) return dateText.left(4);
        if (yearText.size() != 4 || QStringView(dateText).left(4) != yearText) yearText = dateText.left(4);
        return yearText;
    }

    void writeLineRow(const QStringList& prefix, const QString& digest, bool posted, const DlzLine& l, Money dr, Money cr,
                      const QVector<Money>& money, const QVector<double>& qty, const QVector<bool>& set)
    {
        BookRow r;
        r.kind = BookRowKind::Line;
        if (lineViews.size() != size_t(nCols)) {
            lineViews.assign(size_t(nCols), QStringView());
            lineChars.assign(size_t(nCols) * kMoneyCharsMax, u'0');
            lineTexts.assign(size_t(nCols), QString());
        }
        std::vector<QStringView>& c = lineViews;
        for (int i = 0; i < prefix.size() && i < nCols; ++i) c[size_t(i)] = prefix[i];
        if (!layoutA) {
            putAmt(head.debitCol, dr);
            putAmt(head.creditCol, cr);
            c[size_t(head.dirCol)] = dlzWordText(runBal);
            putAmt(head.balCol, runBal.abs());
            fillCells(money, qty, set);
        } else {
            if (def.cols.first().bytKind == 3 && head.balCol) {
                c[size_t(head.dirCol)] = dlzWordText(runBal);
                putAmt(head.balCol, runBal.abs());
            }
            fillCells(money, qty, set);
            if (head.debitCol) putAmt(head.debitCol, dr);
            if (head.creditCol) putAmt(head.creditCol, cr);
        }
        // A row holds its cells up to the last filled one (cell() reads the rest as empty).
        size_t last = c.size();
        while (last > 0 && c[last - 1].isEmpty()) --last;
        r.cells = BookCells::of(c.data(), qsizetype(last));
        std::fill_n(c.begin(), last, QStringView());
        // The row's drill key, written straight into its packed form.
        BookRowKeyWriter& k = lineKey;
        if (kind == dlzItemCategory && itemIndex >= 0 && itemIndex < items.size())
            k.add(QStringLiteral("citem_id"), items[itemIndex].code);
        k.add(QStringLiteral("iperiod"), l.iperiod);
        k.add(QStringLiteral("csign"), l.csign);
        k.add(QStringLiteral("ino_id"), l.ino_id);
        k.add(QStringLiteral("ccode"), l.ccode);
        k.add(QStringLiteral("posted"), posted);
        k.add(QStringLiteral("year"), yearOf(l.dateText));
        r.key = k.take();
        if (cond.screen) r.backColor = digest.startsWith(QLatin1Char('*')) ? kDlzMarkColor : kDlzWhite;
        out.push_back(std::move(r));
        ++rowsOut;
    }

    void clearRow()
    {
        rowMoney.fill(Money());
        rowQty.fill(0);
        rowSet.fill(false);
        rowDr = rowCr = Money();
    }
    void clearVoucher()
    {
        vchMoney = QVector<Money>(nCols);
        vchQty = QVector<double>(nCols, 0);
        vchSet = QVector<bool>(nCols, false);
        vchDr = vchCr = Money();
    }

    // One line: spread it, then write its row unless the next line joins it; close the month.
    void processLine(const DlzLine& l, const DlzLine* nx)
    {
        const DlzAccount& acc = accountOf(l.ccode);
        const KmPro& km = acc.km;
        // The progress text at the first line and every 128 lines after it.
        if (processed++ % 128 == 0 && cond.info) info(progressText(l));
        runBal += l.md - l.mc;
        // The texts of a row are those of its last line (of its first line when merged).
        if (merged && vchFirst) {
            vchDigest = digestOf(l, acc);
            vchPosted = l.posted;
            vchPrefix = prefixOf(l, vchDigest, km);
        }
        spread(l, acc);
        if (l.iperiod != 0) {
            monthDr += DlzFig{l.md, l.nd_s, l.md_f};
            monthCr += DlzFig{l.mc, l.nc_s, l.mc_f};
            monthEndBal = runBal;
        }
        if (merged) vchFirst = !nx || !dlzSameVoucher(l, *nx);
        const bool join = nx && mergeLines && dlzSameRow(l, *nx);
        if (!join) {
            if (!merged) {
                const QString digest = digestOf(l, acc);
                writeLineRow(prefixOf(l, digest, km), digest, l.posted, l, rowDr, rowCr, rowMoney, rowQty, rowSet);
            } else if (vchFirst) {
                writeLineRow(vchPrefix, vchDigest, vchPosted, l, vchDr, vchCr, vchMoney, vchQty, vchSet);
                clearVoucher();
            }
            clearRow();
        }
        if (!nx || nx->iperiod != l.iperiod) monthEnd(l.iperiod);
    }

    void monthRowLead(BookRow& r, int p, const QString& caption)
    {
        const QString mt = p >= 1 ? sys.Periods().MonthText(p - 1) : QString();
        if (kind == dlzPerson || kind == dlzCus || kind == dlzVen) {
            r.cells[1] = mt;
            r.cells[3] = caption;
        } else {
            r.cells[0] = mt.right(2);
            if (kind == dlzItemCategory) {
                r.cells[2] = item().code;
                r.cells[3] = item().name;
                r.cells[5] = caption;
            } else {
                r.cells[3] = caption;
            }
        }
        r.key.insert(QStringLiteral("iperiod"), p);
    }

    void totalRow(BookRowKind k, int p, const QString& caption, const DlzFig& dr, const DlzFig& cr,
                  Money bal, const QVector<DlzFig>& cols)
    {
        BookRow r = newRow(k);
        monthRowLead(r, p, caption);
        if (!layoutA) {
            r.cells[head.debitCol] = dlzAmt(dr.amt);
            r.cells[head.creditCol] = dlzAmt(cr.amt);
            r.cells[head.dirCol] = dlzWord(bal);
            r.cells[head.balCol] = dlzAmt(bal.abs());
            for (int i = 0; i < def.cols.size(); ++i) r.cells[def.cols[i].lAmtCol] = dlzAmt(cols[i].amt);
        } else {
            Money tDr, tCr;
            for (int i = 0; i < def.cols.size(); ++i) {
                const DlzCol& c = def.cols[i];
                r.cells[c.lAmtCol] = dlzAmt(cols[i].amt);
                (c.bDebit ? tDr : tCr) += cols[i].amt;
                r.cells[c.lQtyCol] = dlzNum(cols[i].qty, qtyDec);
                r.cells[c.lFcCol] = FormatJe(cols[i].fc.rounded(2));
            }
            if (head.balCol) {
                r.cells[head.balCol] = dlzAmt(bal.abs());
                r.cells[head.dirCol] = dlzWord(bal);
            }
            if (head.debitCol) r.cells[head.debitCol] = dlzAmt(tDr);
            if (head.creditCol) r.cells[head.creditCol] = dlzAmt(tCr);
        }
        push(std::move(r));
    }

    void monthEnd(int p)
    {
        cumDr += monthDr;
        cumCr += monthCr;
        periodBal = monthEndBal;
        for (int i = 0; i < colRun.size(); ++i) colRun[i] += colMonth[i];
        if (p != 0) {
            totalRow(BookRowKind::MonthTotal, p, QStringLiteral("本月合计"), monthDr, monthCr, monthEndBal,
                     colMonth);
            totalRow(BookRowKind::YearTotal, p, QStringLiteral("本年累计"), cumDr, cumCr, periodBal, colRun);
        }
        monthDr = monthCr = DlzFig();
        monthEndBal = Money();
        colMonth.fill(DlzFig());
    }

    void endSection()
    {
        if (kind != dlzItemCategory) return;
        if (rowsOut > 0) {
            grandDr += cumDr.amt - sumBal.sumD.amt;
            grandCr += cumCr.amt - sumBal.sumC.amt;
            grandBal += periodBal;
            for (int i = 0; i < colRun.size(); ++i) colGrand[i] += colRun[i].amt;
        }
        if (itemIndex == items.size() - 1 && rowsOut > 0) {
            BookRow r = newRow(BookRowKind::Total);
            r.key.remove(QStringLiteral("citem_id"));
            r.cells[5] = QStringLiteral("合计");
            r.cells[head.debitCol] = dlzAmt(grandDr);
            r.cells[head.creditCol] = dlzAmt(grandCr);
            r.cells[head.dirCol] = dlzWord(grandBal);
            r.cells[head.balCol] = dlzAmt(grandBal.abs());
            for (int i = 0; i < def.cols.size(); ++i) r.cells[def.cols[i].lAmtCol] = dlzAmt(colGrand[i]);
            push(std::move(r));
        }
    }

    // Advances by one line (or one section start); false when the book is complete.
    bool step()
    {
        if (finished) return false;
        if (itemIndex < 0 || (!cur && started)) {
            // Next section.
            if (itemIndex >= 0) endSection();
            ++itemIndex;
            if (itemIndex >= items.size()) {
                finished = true;
                cursors.clear();
                endBulk();
                info(QString());
                return false;
            }
            started = false;
        }
        if (!started) {
            started = true;
            startSection();
            auto first = std::make_unique<DlzLine>();
            if (readNext(*first)) cur = std::move(first);
            return true;
        }
        // Two lines kept for the run and swapped: a line is read into the one given up.
        if (!next) next = std::make_unique<DlzLine>();
        if (readNext(*next)) {
            processLine(*cur, next.get());
            std::swap(cur, next);
        } else {
            processLine(*cur, nullptr);
            cur.reset();
        }
        if (!cur) {
            cursors.clear();
            endBulk();
        }
        return true;
    }
};

DlzRun::DlzRun(SysObject& sys, const DlzDef& def, const DlzGridHead& head, const DlzCond& cond)
    : d_(std::make_unique<Impl>(sys, def, head, cond))
{
}
DlzRun::~DlzRun() = default;

bool DlzRun::fetch(QVector<BookRow>& out, int n)
{
    BookStop never;
    return fetch(out, n, never);
}
bool DlzRun::fetch(QVector<BookRow>& out, int n, BookStop& stop)
{
    int got = 0;
    while (got < n) {
        if (!d_->out.empty()) {
            out.push_back(std::move(d_->out.front()));
            d_->out.pop_front();
            ++got;
            continue;
        }
        // Once the first section has begun its opening is out: a stop counts from here on.
        if (d_->itemIndex >= 0 && (d_->started || d_->finished) && stop.stopped()) {
            d_->stopped = true;
            return false;
        }
        if (!d_->step()) break;
    }
    return !done();
}
bool DlzRun::done() const { return d_->finished && d_->out.empty(); }
bool DlzRun::stopped() const { return d_->stopped; }
qint64 DlzRun::linesRead() const { return d_->lines; }

namespace {

BookPage dlzRunAll(SysObject& sys, const DlzDef& def, const DlzGridHead& head, const DlzCond& cond, BookStop& stop)
{
    BookPage page;
    page.ref.key = def.account;
    page.ref.caption = def.account + QLatin1Char(' ') + sys.KmName(def.account);
    page.head.insert(QStringLiteral("Km"), page.ref.caption);
    const QString from = QString::number(cond.fromPeriod), to = QString::number(cond.toPeriod);
    page.head.insert(QStringLiteral("Month"), from + QStringLiteral("-") + to + QStringLiteral("月"));
    DlzCond c = cond;
    if (!c.info) c.info = [&stop](const QString& text) { stop.say(text); };
    DlzRun run(sys, def, head, c);
    while (run.fetch(page.rows, 64, stop)) stop.report(int(page.rows.size()));
    stop.report(int(page.rows.size()));
    return page;
}

} // namespace

QString DlzNoKeyLinesSql(int codes)
{
    QString in;
    for (int i = 0; i < codes; ++i) in += i ? QStringLiteral(", ?") : QStringLiteral("?");
    // The condition as the index accvouch_nokey states it, so that the index serves it.
    return QStringLiteral("SELECT 1 FROM GL_accvouch WHERE ccode IN (%1) AND iperiod >= ? AND iperiod <= ?"
                          " AND (dbill_date IS NULL OR isignseq IS NULL OR ino_id IS NULL OR inid IS NULL) LIMIT 1")
        .arg(in);
}

BookPage ShowDlzData(SysObject& sys, const DlzDef& def, const DlzGridHead& head, const DlzCond& cond, BookStop& stop)
{
    return dlzRunAll(sys, def, head, cond, stop);
}

BookPage ShowDlzDataMerged(SysObject& sys, const DlzDef& def, const DlzGridHead& head, const DlzCond& cond, BookStop& stop)
{
    DlzCond c = cond;
    c.merged = true;
    return dlzRunAll(sys, def, head, c, stop);
}

QStringList XmClassItems(SysObject& sys, const QString& itemClass)
{
    QStringList out;
    DbConnection& c = *sys.AccConn();
    const QString cls = itemClass.trimmed();
    if (cls.compare(QStringLiteral("ch"), Qt::CaseInsensitive) == 0) {
        if (!c.tableExists(QStringLiteral("InventoryClass"))) return out;
        DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT cInvCCode, cInvCName FROM InventoryClass ORDER BY cInvCCode, cInvCName"));
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.str(QStringLiteral("cInvCCode")).trimmed() + QLatin1Char(' ') + rs.str(QStringLiteral("cInvCName")).trimmed();
        return out;
    }
    const QString table = QStringLiteral("fitemss") + cls + QStringLiteral("class");
    if (!DbConnection::isSafeIdentifier(table) || !c.tableExists(table)) return out;
    DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT cItemcCode, cItemcName FROM %1 ORDER BY cItemcCode, cItemcName").arg(table));
    for (; !rs.Eof(); rs.MoveNext())
        out << rs.str(QStringLiteral("cItemcCode")).trimmed() + QLatin1Char(' ') + rs.str(QStringLiteral("cItemcName")).trimmed();
    return out;
}

QVector<DlzItem> DlzCategoryItems(SysObject& sys, const QString& itemClass, const QString& category)
{
    QVector<DlzItem> out;
    DbConnection& c = *sys.AccConn();
    const QString cls = itemClass.trimmed(), cat = category.trimmed();
    const bool inv = cls.compare(QStringLiteral("ch"), Qt::CaseInsensitive) == 0;
    const QString table = inv ? QStringLiteral("Inventory") : QStringLiteral("fitemss") + cls;
    if (!DbConnection::isSafeIdentifier(table) || !c.tableExists(table)) return out;
    const QString sql = inv ? QStringLiteral("SELECT cInvCode AS code, cInvName AS name FROM Inventory WHERE substr(cInvCCode, 1, ?) = ? "
                                             "ORDER BY cInvCode, cInvName")
                            : QStringLiteral("SELECT citemcode AS code, citemname AS name FROM %1 WHERE substr(citemccode, 1, ?) = ? "
                                             "ORDER BY citemcode, citemname").arg(table);
    DbRecordset rs = c.OpenRecordset(sql, {int(cat.size()), cat});
    for (; !rs.Eof(); rs.MoveNext()) out << DlzItem{rs.str(QStringLiteral("code")).trimmed(), rs.str(QStringLiteral("name")).trimmed()};
    return out;
}

} // namespace gl::books::multicol
