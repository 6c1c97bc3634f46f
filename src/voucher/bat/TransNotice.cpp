/*
 * Prepares the content of a transfer notice: the voucher is read from the database, its lines on
 * reporting accounts are kept, and for one such line the head fields, the tail fields and the
 * amount grid are filled. loadNoticeVoucher comes first; its lines then go one at a time to
 * noticeHead, noticeTail and fillNoticeGrid. Unit, attachments and remarks of a line, and the
 * whole footer, are not read there and must be set by the caller. Amounts travel as formatted
 * text, which the grid turns back into a number to spell it in Chinese capitals. Lookups of names,
 * accounts and captions swallow database errors and fall back to empty, false or default values,
 * while loading the voucher lets them through.
 */
#include "TransNotice.h"

#include "platform/db/DbRecordset.h"
#include "platform/db/Money.h"
#include "platform/print/PrintData.h"
#include "voucher/PzSession.h"
#include "voucher/PzState.h"
#include "voucher/PzUtil.h"
#include "voucher/print/PzPrint.h"

#include <QHash>
#include <QRegularExpression>

namespace gl::pz {

namespace {
// The digits of an amount in fen (yuan digits then jiao and fen) as letters and digits:
// 1234.56 -> 1S2H3T4Y5J6F, 10000.50 -> 1WY05J. One zero stands for a run of zeros, and a
// zero yuan digit keeps its zero before the jiao.
QString NumToCode(const QString& s)
{
    const int n = int(s.size());
    QString code;
    // True while inside a run of zeros whose single 0 is already written; the next non-zero digit
    // clears it.
    bool zero = false;
    // "0" at the end becomes mark + "0", else mark is appended.
    auto mark = [&code](QChar m) {
        if (code.endsWith(QLatin1Char('0'))) code.insert(code.size() - 1, m);
        else code += m;
    };
    for (int i = 0; i < n; ++i) {
        const QChar d = s.at(i);
        const int p = n - 1 - i; // 0 fen, 1 jiao, 2 yuan, 3 shi ...
        const bool nonZero = d != QLatin1Char('0');
        if (nonZero && p > 1) {
            code += d;
            // The pattern repeats every four digits from the yuan up, and the first place of each
            // group has no letter of its own; its mark (Y, W or M) is added below.
            const char units[] = {0, 'T', 'H', 'S'};
            if (const char u = units[(p - 2) % 4]) code += QLatin1Char(u);
        }
        if (!nonZero && !zero) {
            code += QLatin1Char('0');
            zero = true;
        }
        // The marks come after the zero has been written, so that mark can put itself ahead of it:
        // for 100100.00 the code 1T0 becomes 1TW0 and ends as 1TW01HY.
        if (p == 14) mark(QLatin1Char('W'));
        if (p == 2) mark(QLatin1Char('Y'));
        // A group of four zeros right after M gets no W: 100000000.00 gives 1MY, not 1MWY. With
        // any digit in the group, W is written, as in 1M05WY for 100050000.00.
        if (p == 6 && !(code.size() >= 3 && code.endsWith(QLatin1String("M0")))) mark(QLatin1Char('W'));
        if (p == 10) mark(QLatin1Char('M'));
        if (p == 0 && nonZero) code += d + QLatin1Char('F');
        if (p == 1 && nonZero) code += d + QLatin1Char('J');
        if (nonZero) zero = false;
    }
    // A zero run reaching the fen is dropped, so 12.00 ends as 1T2Y.
    if (code.endsWith(QLatin1Char('0'))) code.chop(1);
    // For amounts under 0.10 the jiao zero leads the code: 0.05 arrives as 05, becomes 05F and
    // leaves as 5F.
    if (code.startsWith(QLatin1Char('0'))) code.remove(0, 1);
    if (!code.isEmpty() && QStringLiteral("MWSHT").contains(code.back())) code += QLatin1Char('Y');
    return code;
}
} // namespace

// Spells an amount in three steps: digits in fen, the letter code of NumToCode, then one Chinese
// character per code character. Text that does not parse gives 零元整, whereas a true zero gives an
// empty string, so callers can tell the two apart.
QString NumStrtoChinese(const QString& amount)
{
    Money m;
    if (!Money::tryParse(amount.trimmed(), m)) return QStringLiteral("零元整");
    if (m.isZero()) return {};
    const bool negative = m.isNegative();
    // The sign is taken off first, because NumToCode expects digits only; it returns as the
    // leading A, written 负.
    QString digits = (negative ? -m : m).rounded(2).toString(2, false);
    digits.remove(QLatin1Char('.'));
    // Under one yuan the yuan digit goes: 0.50 becomes 050, then 50. NumToCode then never meets
    // the yuan place and writes no 元, giving 伍角整.
    if (digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    const QString code = (negative ? QStringLiteral("A") : QString()) + NumToCode(digits);
    static const QString numerals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QHash<QChar, QChar> units{{QLatin1Char('M'), QChar(u'亿')}, {QLatin1Char('W'), QChar(u'万')}, {QLatin1Char('S'), QChar(u'仟')},
                                           {QLatin1Char('H'), QChar(u'佰')}, {QLatin1Char('T'), QChar(u'拾')}, {QLatin1Char('Y'), QChar(u'元')},
                                           {QLatin1Char('J'), QChar(u'角')}, {QLatin1Char('F'), QChar(u'分')}, {QLatin1Char('A'), QChar(u'负')}};
    QString out;
    for (const QChar c : code) {
        if (c.isDigit()) out += numerals.at(c.digitValue());
        else if (units.contains(c)) out += units.value(c);
    }
    // 整 closes an amount that stops at yuan or jiao; one that ends in fen takes none.
    if (out.endsWith(QChar(u'元')) || out.endsWith(QChar(u'角'))) out += QChar(u'整');
    return out;
}

// Rounds to two decimals. Text holding a comma or not parsing gives an empty string, so an amount
// already grouped with commas must not be passed in again.
QString FmtJeText(const QString& text)
{
    Money m;
    if (text.contains(QLatin1Char(',')) || !Money::tryParse(text.trimmed(), m)) return {};
    // The bounds are tested before rounding: 9.999 counts as small although it prints as 10.00.
    const bool small = m > Money::fromUnits(-10) && m < Money::fromUnits(10);
    return m.rounded(2).toString(2, !small);
}

// blankZero decides how null and zero look, but an empty string stays empty either way, and text
// that is no number also comes out empty.
QString FmtJe(const QVariant& value, bool blankZero)
{
    if (value.isNull() || !value.isValid()) return blankZero ? QString() : QStringLiteral("0");
    Money m;
    if (value.typeId() == QMetaType::QString) {
        const QString t = value.toString();
        if (t.isEmpty()) return {};
        if (Money::tryParse(t.trimmed(), m) && m.isZero()) return blankZero ? QString() : QStringLiteral("0");
        return FmtJeText(t);
    }
    m = Money::fromDb(value);
    // Zero is tested on the unrounded value, so 0.001 is not treated as zero here.
    if (m.isZero()) return blankZero ? QString() : QStringLiteral("0");
    return FmtJeText(m.toString(4));
}

// True for an account with both bend and breport set. A failed query also answers false, and
// loadNoticeVoucher then leaves the line out without a message.
bool IsReportKm(const QString& code)
{
    try {
        return acc().scalar(QStringLiteral("SELECT ccode FROM code WHERE ccode = ? AND bend = 1 AND breport = 1"), {code}).isValid();
    } catch (const std::exception&) {
        return false;
    }
}

// The name is found through the account set's cAcc_Master in the system database; no connection or
// a failed query gives an empty string.
QString GetMasterName()
{
    try {
        DbConnectionPtr sys = pzsys().sysConn();
        if (!sys) return {};
        return sys->scalar(QStringLiteral("SELECT u.cUser_Name FROM ua_account a JOIN UA_User u ON a.cAcc_Master = u.cUser_Id "
                                          "WHERE a.cAcc_Id = ?"),
                           {pzsys().accId()})
            .toString();
    } catch (const std::exception&) {
        return {};
    }
}

QString accountUnitName()
{
    try {
        DbConnectionPtr sys = pzsys().sysConn();
        if (!sys) return {};
        return sys->scalar(QStringLiteral("SELECT cUnitName FROM ua_account WHERE cAcc_Id = ?"), {pzsys().accId()}).toString().trimmed();
    } catch (const std::exception&) {
        return {};
    }
}

// The order is fixed, since noticeHead reads captions 0 to 2 and noticeTail 3 and 4 by position.
// An error while reading keeps whatever was replaced up to then.
QStringList noticeCaptions()
{
    QStringList c{QStringLiteral("转  账  通  知  书"), QStringLiteral("责任单位"), QStringLiteral("凭证号"), QStringLiteral("编制单位"),
                  QStringLiteral("编制")};
    try {
        DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT cID, cValue FROM AccInformation WHERE cSysID = 'GL' AND cID >= '90' "
                                                            "AND cID <= '94' ORDER BY cID"));
        for (; !rs.Eof(); rs.MoveNext()) {
            // Option 92 lands on index 2, the voucher number caption. The query compares text, so
            // an ID such as 901 can match too; the range check below discards it.
            const int i = rs.str(QStringLiteral("cID")).trimmed().toInt() - 90;
            const QString v = rs.str(QStringLiteral("cValue")).trimmed();
            // Other options share these numbers (the continuous-paper sizes "3830,2930" under 93
            // and 94): a number, a pair of numbers or a yes/no value is no caption, and the
            // notice keeps its own.
            static const QRegularExpression value(QStringLiteral("^([0-9０-９.．]+([,，][0-9０-９.．]+)?|true|false)$"),
                                                  QRegularExpression::CaseInsensitiveOption);
            if (i >= 0 && i < 5 && !v.isEmpty() && !value.match(v).hasMatch()) c[i] = v;
        }
    } catch (const std::exception&) {
    }
    return c;
}

void ensureNoticeTemplate()
{
    EnsurePzPrintTemplate(QStringLiteral("GLReport"), 150, QStringLiteral("转账通知书"), QStringLiteral("GLRU"), QStringLiteral("GLRD"));
}

// Pads to four digits, so 转 and 7 give 转-0007; longer numbers are not cut.
QString NoticeVoucher::numberText() const
{
    return csign + QLatin1Char('-') + QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

// found tells that the voucher exists, not that it has a notice: with no line on a reporting
// account it is true and lines is empty. Database errors from the voucher query reach the caller.
NoticeVoucher loadNoticeVoucher(const QDate& date, const QString& csign, int number)
{
    NoticeVoucher v;
    v.date = date;
    v.csign = csign;
    v.number = number;
    DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT dbill_date, csign, ino_id, ccheck, cbill, ccode, cdigest, md, mc "
                                                        "FROM GL_accvouch WHERE dbill_date = ? AND csign = ? AND ino_id = ? ORDER BY inid"),
                                         {date, csign, number});
    for (bool first = true; !rs.Eof(); rs.MoveNext()) {
        // Date, checker and maker come from the first row by inid, before the account filter, so
        // they are set even when that row is skipped.
        if (first) {
            v.found = true;
            v.date = rs.date(QStringLiteral("dbill_date"));
            v.checker = rs.str(QStringLiteral("ccheck"));
            v.maker = rs.str(QStringLiteral("cbill"));
            first = false;
        }
        const QString code = rs.str(QStringLiteral("ccode")).trimmed();
        if (!IsReportKm(code)) continue;
        NoticeLine l;
        l.ccode = code;
        l.kmName = pzsys().km(code).name;
        l.digest = rs.str(QStringLiteral("cdigest"));
        l.debit = FmtJe(rs.money(QStringLiteral("md")).toDb());
        l.credit = FmtJe(rs.money(QStringLiteral("mc")).toDb());
        v.lines << l;
    }
    return v;
}

// These names must stay equal to the keys noticeHead fills; noticeTailColumns and noticeTail are
// paired the same way.
const QStringList& noticeHeadColumns()
{
    static const QStringList c{QStringLiteral("DWName"), QStringLiteral("Header"), QStringLiteral("ZRDW"),
                               QStringLiteral("Nian"), QStringLiteral("Yue"), QStringLiteral("Ri"),
                               QStringLiteral("PzNum"), QStringLiteral("ZrdwName"), QStringLiteral("PzNumName")};
    return c;
}

const QStringList& noticeTailColumns()
{
    static const QStringList c{QStringLiteral("FJ"), QStringLiteral("NoteBook"), QStringLiteral("CWZG"), QStringLiteral("SH"),
                               QStringLiteral("ZD"), QStringLiteral("bzdw"), QStringLiteral("bzperson")};
    return c;
}

QMap<QString, QString> noticeHead(const NoticeVoucher& v, const NoticeLine& l, const NoticeFooter& f)
{
    // Captions are read with value(), so a list that is too short yields empty text instead of an
    // out-of-range access.
    return {{QStringLiteral("DWName"), f.company.trimmed()},
            {QStringLiteral("Header"), f.captions.value(0)},
            {QStringLiteral("ZRDW"), l.unit},
            {QStringLiteral("Nian"), v.date.toString(QStringLiteral("yyyy"))},
            {QStringLiteral("Yue"), v.date.toString(QStringLiteral("MM"))},
            {QStringLiteral("Ri"), v.date.toString(QStringLiteral("dd"))},
            {QStringLiteral("PzNum"), v.numberText()},
            {QStringLiteral("ZrdwName"), f.captions.value(1) + QLatin1Char(':')},
            {QStringLiteral("PzNumName"), f.captions.value(2) + QLatin1Char(':')}};
}

QMap<QString, QString> noticeTail(const NoticeLine& l, const NoticeFooter& f)
{
    // A blank count leaves two spaces in the sentence; other text goes through toInt, so 03 prints
    // 3 and anything that is not a whole number prints 0.
    const QString count = l.attachCount.trimmed().isEmpty() ? QStringLiteral("  ") : QString::number(l.attachCount.trimmed().toInt());
    return {{QStringLiteral("FJ"), QStringLiteral("本通知书附件共 ") + count + QStringLiteral(" 张，主要附件名称:") + l.attachNames},
            {QStringLiteral("NoteBook"), QStringLiteral("有关事项:") + l.remarks},
            {QStringLiteral("CWZG"), f.supervisor},
            {QStringLiteral("SH"), f.checker},
            {QStringLiteral("ZD"), f.maker},
            {QStringLiteral("bzdw"), f.captions.value(3) + QStringLiteral(":(盖章)")},
            {QStringLiteral("bzperson"), f.captions.value(4) + QLatin1Char(':')}};
}

// Replaces whatever g held with six rows: headings, the voucher line, three blank rows and the
// total, which repeats the amount of that one line.
void fillNoticeGrid(print::PrintTableData& g, const NoticeLine& l)
{
    g = print::PrintTableData(5, 1);
    // The fifth column has width 0 and is filled only in the blank rows, with their numbers 1 to
    // 3.
    const int widths[] = {3500, 4000, 2000, 2000, 0};
    const int aligns[] = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight, Qt::AlignLeft};
    for (int c = 0; c < 5; ++c) {
        g.setColWidth(c, widths[c]);
        g.setColAlignment(c, aligns[c] | Qt::AlignVCenter);
    }
    g.addRow({QStringLiteral("摘要"), QStringLiteral("科目名称"), QStringLiteral("借方金额"), QStringLiteral("贷方金额"), QString()}, 400);
    g.addRow({l.digest, l.ccode + QLatin1Char('(') + l.kmName + QLatin1Char(')'), l.debit, l.credit, QString()}, 400);
    for (int i = 1; i <= 3; ++i) g.addRow({QString(), QString(), QString(), QString(), QLatin1Char(' ') + QString::number(i)}, 400);
    // The side is picked by whether the debit text is empty, so a debit formatted as 0 would win
    // over a filled credit; zero debits have to arrive blank.
    const bool debit = !l.debit.isEmpty();
    const QString amount = debit ? l.debit : l.credit;
    QString plain = amount;
    // Grouping commas go before the amount is parsed again: 1,234.56 is spelled from 1234.56.
    plain.remove(QLatin1Char(','));
    g.addRow({QStringLiteral("金额合计(大写)人民币"), NumStrtoChinese(plain), debit ? l.debit : QString(), debit ? QString() : l.credit,
              QString()},
             400);
}

} // namespace gl::pz
