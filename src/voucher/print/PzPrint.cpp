/*
 * Turns a selection of vouchers into printed sheets, a preview, a PDF file or an export table.
 * selectRange finds the voucher keys, loadPrintVouchers reads each key into a PzPrintVoucher whose
 * lines may already be merged, composeJobs makes one print job of each voucher, and renderJobs
 * paints the jobs on whatever device printJobs, printJobsToPdf or previewJobs hands it. The export
 * takes a separate path from the same keys: exportRows reads the lines again, unmerged, and
 * exportVouchers puts an identification row above them. Account facts, archive names and options
 * come from pzsys() and the data from acc(). The one state kept here between calls is the preview
 * runner.
 */
#include "PzPrint.h"
#include "platform/db/NumText.h"

#include "voucher/PzRights.h"
#include "voucher/PzSession.h"
#include "voucher/PzState.h"
#include "voucher/PzUtil.h"
#include "voucher/bat/TransNotice.h"
#include "PzLayout.h"

#include "platform/db/DbRecordset.h"
#include "platform/print/GridExport.h"
#include "platform/print/PaperSize.h"
#include "platform/print/PrintData.h"
#include "platform/print/PrintEngine.h"
#include "platform/print/PrintTemplate.h"
#include "platform/print/RTPrn.h"
#include "glshared/PrintError.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>

namespace gl::pz {

// Expands a text such as "1-3,5" into 1, 2, 3, 5. Blank text succeeds with an empty list, which
// selectRange takes as no limit on the numbers. A part with more than one hyphen, a number below 1
// or a reversed range makes the whole text invalid; out may then already hold the numbers of
// earlier parts, so use it only after true.
bool parseNoRange(const QString& text, QList<int>& out)
{
    out.clear();
    const QString t = text.trimmed();
    if (t.isEmpty()) return true;
    for (const QString& part : t.split(QLatin1Char(','))) {
        const QStringList ends = part.split(QLatin1Char('-'));
        if (ends.size() > 2) return false;
        bool ok1 = false, ok2 = false;
        const int a = gl::toInt(ends[0], &ok1);
        const int b = ends.size() == 2 ? gl::toInt(ends[1], &ok2) : a;
        // The order of the tests matters: a is known to be positive and b not below it before b -
        // a is formed, so the subtraction cannot overflow. The limit applies to each
        // comma-separated part and keeps a mistyped range such as 1-2000000000 from filling the
        // list.
        if (!ok1 || (ends.size() == 2 && !ok2) || a <= 0 || b < a || b - a > 100000) return false;
        for (int n = a; n <= b; ++n) out << n;
    }
    return true;
}

// Returns one key per voucher although the table holds one row per line. An empty result has two
// meanings: with error set the number text was invalid, without it no voucher matched.
QList<PzKey> selectRange(const PzRange& r, QString* error)
{
    QList<int> nos;
    if (!parseNoRange(r.numbers, nos)) {
        if (error) *error = QStringLiteral("凭证范围字符串非法");
        return {};
    }
    // min(csign) is there because csign is not among the grouped columns; it gives one value for
    // the whole voucher. Each condition added below must append its parameter in the same step,
    // since the placeholders are bound by position.
    QString sql = QStringLiteral("SELECT ibook, iperiod, isignseq, ino_id, min(csign) AS csign FROM GL_accvouch WHERE "
                                 "iperiod >= ? AND iperiod <= ? AND ibook = ?");
    QVariantList p{r.periodFrom, r.periodTo, r.posted ? 1 : 0};
    if (!r.csign.isEmpty()) {
        sql += QStringLiteral(" AND csign = ?");
        p << r.csign;
    }
    if (!r.maker.isEmpty()) {
        sql += QStringLiteral(" AND cbill = ?");
        p << r.maker;
    }
    // The ledger's own name, in any case, counts as no filter, so "GL" selects vouchers of every
    // source system just as an empty value does.
    if (!r.outSys.isEmpty() && r.outSys.compare(QStringLiteral("GL"), Qt::CaseInsensitive) != 0) {
        sql += QStringLiteral(" AND coutsysname = ?");
        p << r.outSys;
    }
    // Numbers are bound one by one: for 1, 2, 3, 5 the condition becomes ino_id IN (?,?,?,?).
    if (!nos.isEmpty()) {
        QStringList marks;
        for (int n : nos) {
            marks << QStringLiteral("?");
            p << n;
        }
        sql += QStringLiteral(" AND ino_id IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    // The condition on the operator's rights goes last into the WHERE part, so its parameters
    // follow all others, and before GROUP BY, so it filters lines and not finished groups. A
    // voucher is found as soon as one of its lines passes.
    const AuthCondition rights = VoucherListRights();
    sql += rights.sql;
    p += rights.params;
    sql += QStringLiteral(" GROUP BY ibook, iperiod, isignseq, ino_id ORDER BY isignseq, iperiod, ino_id");
    QList<PzKey> keys;
    DbRecordset rs = acc().OpenRecordset(sql, p);
    for (; !rs.Eof(); rs.MoveNext())
        keys << PzKey{rs.integer(QStringLiteral("ibook")), rs.integer(QStringLiteral("iperiod")),
                      rs.integer(QStringLiteral("isignseq")), rs.integer(QStringLiteral("ino_id")), rs.str(QStringLiteral("csign"))};
    return keys;
}

namespace {

// Fixed notation, so large quantities never turn into exponent form.
QString numText(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

// Lines come in inid order. loadPrintVoucher relies on this twice: the first row supplies the
// voucher's header values, and merged rows stay where their first line stood.
DbRecordset voucherLines(const PzKey& k)
{
    return acc().OpenRecordset(QStringLiteral("SELECT * FROM GL_accvouch WHERE ibook = ? AND iperiod = ? AND isignseq = ? "
                                              "AND ino_id = ? ORDER BY inid"),
                               {k.ibook, k.iperiod, k.isignseq, k.ino_id});
}

// The master signature is kept in a table apart from the voucher lines and is looked up by period,
// type order and number. Without a row there the signature is empty.
QString masterSign(const PzKey& k)
{
    DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT cMaster FROM gl_ltdata1 WHERE iperiod = ? AND isignseq = ? AND ino_id = ?"),
                                         {k.iperiod, k.isignseq, k.ino_id});
    return rs.Eof() ? QString() : rs.str(QStringLiteral("cMaster"));
}

// Summary account of an account; empty when it has none.
QString gatherOf(const QString& code, QHash<QString, QString>& cache)
{
    // Empty answers are cached too, so an account without a summary account costs one query per
    // voucher and not one per line.
    auto it = cache.find(code);
    if (it == cache.end())
        it = cache.insert(code, acc().scalar(QStringLiteral("SELECT cgather FROM code WHERE ccode = ?"), {code}).toString().trimmed());
    return it.value();
}

// With the code the result reads "1002 Bank", or "Bank(1002)" when codeInBrackets is set, the form
// used for summary accounts. An account that is not known gives its bare code, so the cell is
// never blank because of a missing name.
QString kmText(const QString& code, bool withCode, bool codeInBrackets = false)
{
    const KmInfo km = pzsys().km(code);
    const QString name = km.exists ? km.name : code;
    if (!withCode || !km.exists) return name;
    return codeInBrackets ? name + QLatin1Char('(') + code + QLatin1Char(')') : code + QLatin1Char(' ') + name;
}

// Text of user-defined item n of the current line, n counting from 1. Items of the date type print
// as 2024.03.05, others as stored and trimmed; null gives an empty text, which the callers leave
// out.
QString defineText(const DbRecordset& rs, int n)
{
    const QString col = QStringLiteral("cDefine%1").arg(n);
    if (rs.isNull(col)) return QString();
    if (pzsys().userDefType(n) == QStringLiteral("日期")) return rs.date(col).toString(QStringLiteral("yyyy.MM.dd"));
    return rs.str(col).trimmed();
}

// Names of the line's auxiliary items as the account keeps them.
QString auxText(const DbRecordset& rs, const KmInfo& km)
{
    QStringList parts;
    // A department is shown for accounts kept by department, by person or by a person-related item
    // class; a person only for the latter two. A stored code that the account's settings do not
    // call for is ignored.
    const QString dept = rs.str(QStringLiteral("cdept_id")), person = rs.str(QStringLiteral("cperson_id"));
    if ((km.isDept || km.isPerson || !km.deptPersonItemClass.isEmpty()) && !dept.isEmpty())
        parts << pzsys().archiveName(QStringLiteral("dept"), dept);
    if ((km.isPerson || !km.deptPersonItemClass.isEmpty()) && !person.isEmpty())
        parts << pzsys().archiveName(QStringLiteral("person"), person);
    if (km.isCus && !rs.str(QStringLiteral("ccus_id")).isEmpty())
        parts << pzsys().archiveName(QStringLiteral("cus"), rs.str(QStringLiteral("ccus_id")));
    if (km.isVen && !rs.str(QStringLiteral("csup_id")).isEmpty())
        parts << pzsys().archiveName(QStringLiteral("ven"), rs.str(QStringLiteral("csup_id")));
    const QString item = rs.str(QStringLiteral("citem_id"));
    if (!km.itemClass.isEmpty() && !item.isEmpty()) {
        const QString cls = rs.str(QStringLiteral("citem_class"));
        // Items of class "ch" are stock articles: their name and specification come from
        // Inventory. Other classes are resolved by pzsys() from class and code.
        if (cls.compare(QStringLiteral("ch"), Qt::CaseInsensitive) == 0) {
            DbRecordset inv = acc().OpenRecordset(QStringLiteral("SELECT cInvName, cInvStd FROM Inventory WHERE cInvCode = ?"), {item});
            if (!inv.Eof()) parts << (inv.str(QStringLiteral("cInvName")) + QLatin1Char(' ') + inv.str(QStringLiteral("cInvStd"))).trimmed();
        } else {
            parts << pzsys().resolveItem(cls, item);
        }
    }
    // Lookups that gave no name are dropped before joining, otherwise they would leave double
    // blanks in the account cell.
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

// The digest with its additions: settlement name, bill number, business person and the
// values of the user-defined items the account keeps.
QString digestWithAdditions(const QString& digest, const DbRecordset& rs, const KmInfo& km)
{
    QString d = digest;
    const QString settle = rs.str(QStringLiteral("csettle"));
    if (km.isBankRec && !settle.isEmpty()) {
        const QString name = acc().scalar(QStringLiteral("SELECT cSSName FROM SettleStyle WHERE cSSCode = ?"), {settle}).toString().trimmed();
        if (!name.isEmpty()) d += QLatin1Char(' ') + name;
    }
    const QString bill = rs.str(QStringLiteral("cn_id")).trimmed();
    if (!bill.isEmpty() && (km.isBankRec || km.isPerson || km.isCus || km.isVen || !km.deptPersonItemClass.isEmpty()))
        d += QLatin1Char(' ') + bill;
    const QString person = rs.str(QStringLiteral("cname")).trimmed();
    if (km.isPerson && !person.isEmpty()) d += QLatin1Char(' ') + person;
    // The items count from 1 while km.define is indexed from 0, so item 16 is define[15].
    for (int n = 1; n <= 16; ++n) {
        if (!km.define[n - 1]) continue;
        const QString v = defineText(rs, n);
        if (!v.isEmpty()) d += QLatin1Char(' ') + v;
    }
    return d;
}

// Voucher flag as printed: 1 and 2 have a text, every other value gives none. Callers turn a null
// flag into 0 first.
QString flagText(int iflag)
{
    return iflag == 1 ? QStringLiteral("作废") : iflag == 2 ? QStringLiteral("有错误") : QString();
}

} // namespace

PzPrintOptions accountPrintOptions(PzPrintStyle style)
{
    // A value that is missing, not a number, zero or negative gives the fallback. With the
    // fallback 5, "8" gives 8 while "0" and "abc" give 5, so linesPerSheet is always at least 1.
    auto optionInt = [](const char* key, int fallback) {
        bool ok = false;
        const int v = pzsys().option(QStringLiteral("GL"), QString::fromLatin1(key)).trimmed().toInt(&ok);
        return ok && v > 0 ? v : fallback;
    };
    PzPrintOptions o;
    o.style = style;
    o.mergeByDigest = optionInt("iPZDisp", 0) == 2;
    o.linesPerSheet = style == StyleQtyFc ? optionInt("iQuanFgnPzPrnLn", 5) : optionInt("iMnyPzPrnLn", 5);
    o.printCodes = optionTrue(QStringLiteral("GL"), QStringLiteral("bPrnKmCode"));
    o.footerNames = optionTrue(QStringLiteral("GL"), QStringLiteral("bProofFoldNote"));
    o.fitPrint = optionTrue(QStringLiteral("GL"), QStringLiteral("bProofFitPrt"));
    o.company = QStringLiteral("[%1]%2").arg(pzsys().accId(), accountUnitName());
    // The local currency is 人民币 when the option is empty. The currency line stays unset only when
    // that is the currency and bFrgnCurrencyAcc reads FALSE; a missing option therefore still
    // prints the line.
    const QString cur = pzsys().option(QStringLiteral("GL"), QStringLiteral("cCurName")).trimmed();
    const QString curName = cur.isEmpty() ? QStringLiteral("人民币") : cur;
    if (curName != QStringLiteral("人民币") || pzsys().option(QStringLiteral("AA"), QStringLiteral("bFrgnCurrencyAcc")).toUpper() != QStringLiteral("FALSE"))
        o.currencyLine = QStringLiteral("本币：") + curName + QStringLiteral("  单位：元");
    return o;
}

// Reads one voucher and builds its print lines, merging on the way. It returns false when the key
// has no lines and leaves v untouched then; otherwise v is reset first, so nothing of an earlier
// voucher stays in it.
bool loadPrintVoucher(const PzKey& key, const PzPrintOptions& o, PzPrintVoucher& v)
{
    DbRecordset rs = voucherLines(key);
    if (rs.Eof()) return false;
    v = PzPrintVoucher{};
    v.key = key;
    v.csign = rs.str(QStringLiteral("csign"));
    // The type sign in the key is replaced by the one on the first line, since the key passed in
    // may carry none or another; the rows are found without it.
    v.key.csign = v.csign;
    v.signName = pzsys().sign(v.csign).name;
    v.date = rs.date(QStringLiteral("dbill_date"));
    // -1 stands for "no number of attachments". A stored 0 stays the text "0", while null and
    // negative values give an empty text.
    const int idoc = rs.isNull(QStringLiteral("idoc")) ? -1 : rs.integer(QStringLiteral("idoc"));
    v.docs = idoc < 0 ? QString() : QString::number(idoc);
    v.flagText = flagText(rs.isNull(QStringLiteral("iflag")) ? 0 : rs.integer(QStringLiteral("iflag")));
    v.cbill = rs.str(QStringLiteral("cbill"));
    v.ccheck = rs.str(QStringLiteral("ccheck"));
    v.cbook = rs.str(QStringLiteral("cbook"));
    v.ccashier = rs.str(QStringLiteral("ccashier"));
    v.ctext1 = rs.str(QStringLiteral("ctext1"));
    v.ctext2 = rs.str(QStringLiteral("ctext2"));
    v.master = masterSign(key);
    const int qd = pzsys().qtyDecimals(), pd = pzsys().priceDecimals();
    QHash<QString, QString> gathers;
    for (; !rs.Eof(); rs.MoveNext()) {
        PzPrintLine l;
        l.ccode = rs.str(QStringLiteral("ccode"));
        // Leading asterisks are not printed: "**rent" becomes "rent". The stripped text, before
        // any additions, is kept as hzdigest and is what merging by digest compares.
        QString digest = rs.str(QStringLiteral("cdigest"));
        while (digest.startsWith(QLatin1Char('*'))) digest.remove(0, 1);
        l.hzdigest = digest;
        l.md = rs.money(QStringLiteral("md"));
        l.mc = rs.money(QStringLiteral("mc"));
        // The side of the line: debit when the debit amount is not zero, credit when only the
        // credit amount is, and debit when both are zero. Merging compares this flag, so debits
        // and credits of one account are never netted.
        l.dc = !l.md.isZero() || l.mc.isZero();
        const KmInfo km = pzsys().km(l.ccode);
        l.digest = digestWithAdditions(digest, rs, km);
        const QString aux = auxText(rs, km);
        // Merging all lines and gathering into summary accounts exclude each other. With o.merged
        // the line keeps its own account as its key, so hzccode equals ccode.
        const QString gather = o.merged ? QString() : gatherOf(l.ccode, gathers);
        l.hzccode = gather.isEmpty() ? l.ccode : gather;
        l.account = gather.isEmpty() ? kmText(l.ccode, o.printCodes) : kmText(gather, o.printCodes, true);
        l.detailAccount = kmText(l.ccode, o.printCodes);
        if (!aux.isEmpty()) {
            l.account += QLatin1Char(' ') + aux;
            l.detailAccount += QLatin1Char(' ') + aux;
        }
        // Debit and credit quantity are added because a line is taken to fill one side; the sum is
        // then that side's quantity. The same holds for the foreign amounts below.
        const double qty = rs.dbl(QStringLiteral("nd_s")) + rs.dbl(QStringLiteral("nc_s"));
        if (!km.curName.isEmpty()) {
            l.yb = rs.money(QStringLiteral("md_f")) + rs.money(QStringLiteral("mc_f"));
            // The default number format drops trailing zeros, so a rate of 7.10 prints as "7.1".
            l.nfrat = rs.isNull(QStringLiteral("nfrat")) ? QString() : QString::number(rs.dbl(QStringLiteral("nfrat")));
            v.plain = false;
        }
        // A foreign currency or a quantity unit on any line's account clears plain for the whole
        // voucher, even if the line's quantity is zero. loadPrintVouchers uses this to match
        // vouchers to a print style.
        if (!km.unit.isEmpty()) {
            v.plain = false;
            if (qty != 0) {
                l.ns = numText(qty, qd);
                // The unit price is derived and not read: foreign amount over quantity for
                // currency accounts, otherwise local amount over quantity. 100.00 for 8 pieces
                // gives 12.5, shown with pd decimals. The absolute value keeps a reversal from
                // showing a negative price.
                const double base = !km.curName.isEmpty() ? l.yb.toDouble() : (l.md + l.mc).toDouble();
                if (base != 0) l.dj = numText(std::abs(base / qty), pd);
            }
        }
        // Totals are summed before the merge step, which may leave the loop early with continue.
        // Moved below it, they would miss every line that joined an earlier row.
        v.totalMd += l.md;
        v.totalMc += l.mc;
        // Merged lines join the row of their account and side (and digest); otherwise lines of
        // accounts with a summary account join the row of that summary account and side.
        if (o.merged || !gather.isEmpty()) {
            // Digests count only when merging by digest was asked for. With it, two debits of one
            // account with the digests "rent" and "water" stay two rows; without it they become
            // one.
            auto same = std::find_if(v.lines.begin(), v.lines.end(), [&](const PzPrintLine& x) {
                return x.hzccode == l.hzccode && x.dc == l.dc && (!o.merged || !o.mergeByDigest || x.hzdigest == l.hzdigest);
            });
            if (same != v.lines.end()) {
                // The additions (bill number, settlement, person) belong to single lines, so a
                // joined row goes back to the plain digest of its first line.
                same->digest = same->hzdigest;
                same->md += l.md;
                same->mc += l.mc;
                same->yb += l.yb;
                // A row standing alone for its summary account still shows the auxiliary names of
                // its line. Once a second line joins, they no longer hold for the whole row and
                // only the summary account's name remains.
                if (!gather.isEmpty()) {
                    same->account = kmText(gather, o.printCodes, true);
                    same->detailAccount = same->account;
                }
                if (!km.unit.isEmpty() && qty != 0) {
                    // The price is worked out anew from the sums, not averaged. 10 pieces for
                    // 100.00 joined by 5 pieces for 80.00 give 15 pieces, 180.00 and a price of
                    // 12. If the quantities cancel out, both cells are emptied, which also avoids
                    // a division by zero.
                    const double q = same->ns.toDouble() + qty;
                    same->ns = q == 0 ? QString() : numText(q, qd);
                    const double base = !km.curName.isEmpty() ? same->yb.toDouble() : (same->md + same->mc).toDouble();
                    same->dj = q == 0 || base == 0 ? QString() : numText(std::abs(base / q), pd);
                }
                continue;
            }
        }
        v.lines << l;
    }
    return true;
}

// Loads the vouchers in the order of the keys. A key that occurs twice is loaded once, and keys
// without lines are passed over, so the result can be shorter than keys.
QList<PzPrintVoucher> loadPrintVouchers(const QList<PzKey>& keys, const PzPrintOptions& o,
                                        const std::function<bool(int, int)>& progress, bool* stopped)
{
    if (stopped) *stopped = false;
    QList<PzPrintVoucher> out;
    QSet<QString> seen;
    int done = 0;
    for (const PzKey& k : keys) {
        ++done;
        // The type sign is left out of the identity: keys that differ only in csign mean the same
        // rows.
        const QString id = QStringLiteral("%1/%2/%3/%4").arg(k.ibook).arg(k.iperiod).arg(k.isignseq).arg(k.ino_id);
        if (!seen.contains(id)) {
            seen.insert(id);
            PzPrintVoucher v;
            // With onlyMatching, the amount style takes just the vouchers that are plain and the
            // quantity/foreign style just those that are not.
            if (loadPrintVoucher(k, o, v) && !(o.onlyMatching && v.plain != (o.style == StyleAmount))) out << v;
        }
        // Progress is reported for skipped keys as well, so the count reaches keys.size(). When
        // the callback returns false, the vouchers loaded so far are still returned, and stopped
        // tells the caller that the list may be incomplete.
        if (progress && !progress(done, int(keys.size()))) {
            if (stopped) *stopped = true;
            break;
        }
    }
    return out;
}

// Pads the lines so that every sheet has exactly perSheet + 1 rows. Seven lines at five per sheet
// give 12 rows: five lines and an empty total row, then two lines, three blanks and the total. A
// voucher without lines still gets one sheet with its total.
QVector<QStringList> pzSheetRows(const QVector<QStringList>& lines, const QStringList& total, int perSheet)
{
    const int per = std::max(1, perSheet);
    const int sheets = std::max(1, int((lines.size() + per - 1) / per));
    // Blank rows get as many cells as the total row, so every row added here for padding matches
    // the column count.
    const QStringList blank(total.size(), QString());
    QVector<QStringList> rows;
    for (int s = 0; s < sheets; ++s) {
        for (int i = 0; i < per; ++i) {
            const int n = s * per + i;
            rows << (n < lines.size() ? lines[n] : blank);
        }
        rows << (s == sheets - 1 ? total : blank);
    }
    return rows;
}

namespace {

// Width of a text at size pt in 0.1 mm, near enough to share the paper between columns:
// an ideograph takes one em, other characters about half of it.
double textTenthsPzPrint(const QString& s, double pt)
{
    double em = 0;
    for (const QChar ch : s) em += ch.unicode() >= 0x2E80 ? 1.0 : 0.55;
    // One point is 25.4 / 72 mm, that is 3.528 tenths of a millimetre. Four ideographs at 10 pt
    // come to about 141, or 14.1 mm.
    return em * pt * 3.528;
}

} // namespace

// Shares the width between the margins among the columns. It reads the job's margins, font, rows,
// spanRows, column widths and alignments, so all of these must be set before the call. If the
// paper size is unknown or the margins leave no room, the job is left as it is.
void fitPzColumns(print::PrintJob& j, const PzLayout& page)
{
    const QSizeF portrait = page.paper == 256 ? QSizeF(page.width, page.height)
                                              : print::paperSizeTenthMm(page.paper);
    if (!portrait.isValid()) return;
    const double paperW = page.landscape ? portrait.height() : portrait.width();
    const double avail = paperW - j.marginLeft - j.marginRight;
    const int n = int(j.colWidths.size());
    if (avail <= 0 || n == 0) return;
    // A font set in pixels reports a point size of -1; 10 is assumed then.
    const double pt = j.font.pointSizeF() > 0 ? j.font.pointSizeF() : 10;
    const double pad = 40;
    // Amount and number columns (right-aligned) get what their widest text needs; the text
    // columns share the rest by what their texts need, each keeping at least its own width.
    QVector<double> need(n, 0);
    const int last = int(j.rows.size()) - 1;
    // The first cell of the last row is skipped when that row spans columns: it holds the total in
    // words, which runs across its neighbours and would otherwise blow up the digest column.
    for (int r = 0; r < j.rows.size(); ++r)
        for (int c = 0; c < n; ++c)
            if (!(r == last && j.spanRows.contains(r) && c == 0)) need[c] = std::max(need[c], textTenthsPzPrint(j.rows[r].value(c), pt) + pad);
    double fixed = 0, textNeed = 0;
    for (int c = 0; c < n; ++c) {
        // Amount columns are only ever widened, never cut, since a shortened figure would be
        // wrong. What they take is gone before the text columns get their share.
        if (j.colAligns.value(c) & Qt::AlignRight) {
            j.colWidths[c] = std::max(j.colWidths[c], need[c]);
            fixed += j.colWidths[c];
        } else {
            textNeed += std::max(j.colWidths[c], need[c]);
        }
    }
    const double room = avail - fixed;
    // When the amounts alone use up the paper, the text columns keep their preset widths, as a
    // share of nothing would make them vanish.
    if (room <= 0 || textNeed <= 0) {
        j.paged = false;
        return;
    }
    for (int c = 0; c < n; ++c) {
        if (j.colAligns.value(c) & Qt::AlignRight) continue;
        // On A4 portrait with 10 mm margins 1900 is available. If two amount columns take 300
        // each, 1300 is left; texts wanting 520 and 620 get 1300 * 520 / 1140 = 593 and 707. Wants
        // of 1000 each would be scaled down to 650 each, and the text wraps.
        const double want = std::max(j.colWidths[c], need[c]);
        // All fit: spread the spare room by need; too little room: by need, scaled down.
        j.colWidths[c] = room * want / textNeed;
    }
    j.paged = false;
    j.wrapText = true;
}

// Builds one job per voucher, in the same order. Without a layout the plain one of the style is
// used, without a message. If either the head or the tail band of the template cannot be read, no
// job is made at all and error names the template file.
QList<print::PrintJob> composeJobs(const QList<PzPrintVoucher>& vs, const PzPrintOptions& o, const PzLayout* layout, QString* error)
{
    using print::Band;
    const PzLayout page = layout ? *layout : pzLayoutFor(pzLayoutKind(false, o.style), true);
    const int per = std::max(1, o.linesPerSheet);
    const QString file = pzTitleFile(page, per, pzRepFolder());
    Band head, tail;
    QString why;
    if (print::loadBand(file, QStringLiteral("head"), head, &why) != print::TemplateOk
        || print::loadBand(file, QStringLiteral("tail"), tail, &why) != print::TemplateOk) {
        if (error) *error = QStringLiteral("凭证模板[%1]不能读取：%2").arg(QFileInfo(file).fileName(), why.isEmpty() ? QStringLiteral("文件不存在") : why);
        return {};
    }
    // Kinds 0 and 1 are the pre-printed forms. This, and not o.fitPrint, decides how the sheets
    // are laid out here.
    const bool fit = page.kind < 2;
    QList<print::PrintJob> jobs;
    const bool qty = o.style == StyleQtyFc;
    for (const PzPrintVoucher& v : vs) {
        print::PrintJob j;
        // Comes first because fitPzColumns below needs the margins that the layout puts on the
        // job.
        applyPzLayout(page, j);
        j.font.setPointSize(10);
        if (qty) {
            // Seven columns here and four in the other branch: widths, alignments, captions, line
            // cells and total cells must agree in number and order. The alignments are Qt flag
            // values; 0x2 is Qt::AlignRight, by which fitPzColumns tells the amount columns from
            // the text columns.
            j.colWidths = {380, 440, 160, 200, 200, 220, 220};
            j.colAligns = {0x1 | 0x80, 0x1 | 0x80, 0x2 | 0x80, 0x2 | 0x80, 0x2 | 0x80, 0x2 | 0x80, 0x2 | 0x80};
            j.captions = {QStringList{QStringLiteral("摘要"), QStringLiteral("科目名称"), QStringLiteral("数量"),
                                      QStringLiteral("单价"), QStringLiteral("外币"), QStringLiteral("借方金额"),
                                      QStringLiteral("贷方金额")}};
        } else {
            j.colWidths = {520, 620, 300, 300};
            j.colAligns = {0x1 | 0x80, 0x1 | 0x80, 0x2 | 0x80, 0x2 | 0x80};
            j.captions = {QStringList{QStringLiteral("摘要"), QStringLiteral("科目名称"), QStringLiteral("借方金额"),
                                      QStringLiteral("贷方金额")}};
        }
        auto amount = [](const Money& m) { return m.isZero() ? QString() : m.toString(2, true); };
        QVector<QStringList> lines;
        for (const PzPrintLine& l : v.lines) {
            if (qty) {
                QString fc = l.yb.isZero() ? QString() : l.yb.toString(2, true);
                // The rate is shown only beside an amount, as in "100.00 @7.1"; a rate without a
                // foreign amount is not printed.
                if (!fc.isEmpty() && !l.nfrat.isEmpty()) fc += QStringLiteral(" @") + l.nfrat;
                lines << QStringList{l.digest, l.account, l.ns, l.dj, fc, amount(l.md), amount(l.mc)};
            } else {
                lines << QStringList{l.digest, l.account, amount(l.md), amount(l.mc)};
            }
        }
        // The amount in words is taken from the debit total, while both totals appear in figures.
        const QString words = QStringLiteral("合计：") + moneyCapitals(v.totalMd);
        const QStringList total = qty ? QStringList{words, QString(), QString(), QString(), QString(), v.totalMd.toString(2, true),
                                                    v.totalMc.toString(2, true)}
                                      : QStringList{words, QString(), v.totalMd.toString(2, true), v.totalMc.toString(2, true)};
        // Each sheet: the option's lines, then the total row, filled only on the last sheet.
        j.rows = pzSheetRows(lines, total, per);
        // Only the voucher's very last row spans columns. The empty total rows of earlier sheets
        // have no text that would need it.
        j.spanRows = {int(j.rows.size()) - 1};
        // A pre-printed form keeps its columns; plain paper shares its width by the texts.
        if (fit) j.wrapText = true;
        else fitPzColumns(j, page);
        // Must equal the rows per sheet that pzSheetRows produced, the lines plus the total row.
        // If one is changed without the other, totals slip onto the wrong sheet.
        j.bodyRows = per + 1;
        if (fit) {
            // A pre-printed form has its own rulings and captions.
            j.fitMode = true;
            j.fitRows = per + 1;
            j.fitRowHeight = 80;
        }
        j.head = head;
        j.tail = tail;
        // Values for the named fields of the template. Head and tail get the same map, so a
        // template may place any field in either band. The voucher number is padded to four
        // digits: 7 prints as 0007, and 12345 stays whole. The signatures are blank when
        // footerNames is off.
        QMap<QString, QString> hv{
            {QStringLiteral("title"), v.signName.isEmpty() ? QStringLiteral("记账凭证") : v.signName},
            {QStringLiteral("csign"), v.csign},
            {QStringLiteral("ino_id"), QStringLiteral("%1").arg(v.key.ino_id, 4, 10, QLatin1Char('0'))},
            {QStringLiteral("iflag"), v.flagText},
            {QStringLiteral("cyear"), v.date.toString(QStringLiteral("yyyy"))},
            {QStringLiteral("cmonth"), v.date.toString(QStringLiteral("MM"))},
            {QStringLiteral("cday"), v.date.toString(QStringLiteral("dd"))},
            {QStringLiteral("rq"), v.date.toString(QStringLiteral("yyyy年MM月dd日"))},
            {QStringLiteral("cdoc"), v.docs.isEmpty() ? QStringLiteral("0") : v.docs},
            {QStringLiteral("ctext1"), v.ctext1},
            {QStringLiteral("ctext2"), v.ctext2},
            {QStringLiteral("hsdw"), o.company},
            {QStringLiteral("bbbm"), o.currencyLine},
            {QStringLiteral("jzr"), o.footerNames ? v.cbook : QString()},
            {QStringLiteral("shr"), o.footerNames ? v.ccheck : QString()},
            {QStringLiteral("cnr"), o.footerNames ? v.ccashier : QString()},
            {QStringLiteral("zdr"), o.footerNames ? v.cbill : QString()},
            {QStringLiteral("master"), o.footerNames ? v.master : QString()},
        };
        j.headValues = hv;
        j.tailValues = hv;
        jobs << j;
    }
    return jobs;
}

// The pages are known only after a successful prepare; a job that cannot be prepared counts as 0
// sheets.
int sheetCount(const print::PrintJob& job)
{
    print::PrintEngine e(job);
    return e.prepare() == 0 ? e.pageCount() : 0;
}

// Paints all jobs as one run on the device and returns 0 or an error code that pzPrintFailureText
// can put into words. Sheet numbers in sheets count from 1 within each job, so 2 picks the second
// sheet of every voucher that has one; an empty list means all.
int renderJobs(const QList<print::PrintJob>& jobs, QPagedPaintDevice* dev, const QList<int>& sheets)
{
    if (jobs.isEmpty()) return 0;
    // Every job is prepared before the painter starts, so a job that fails is noticed before
    // anything has gone to the device.
    QList<std::shared_ptr<print::PrintEngine>> engines;
    for (const print::PrintJob& j : jobs) {
        auto e = std::make_shared<print::PrintEngine>(j);
        if (const int rc = e->prepare()) return rc;
        engines << e;
    }
    // Set before painting begins so that it already holds for the first page. The first job's page
    // layout serves the whole run.
    dev->setPageLayout(engines.first()->pageLayout());
    QPainter p;
    if (!p.begin(dev)) return 5;
    // The engine measures in 0.1 mm and an inch has 254 of them: at 300 dpi one unit is about 1.18
    // pixels.
    const double pxPerTenth = dev->logicalDpiX() / 254.0;
    bool first = true;
    for (const auto& e : engines) {
        for (int i = 0; i < e->pageCount(); ++i) {
            if (!sheets.isEmpty() && !sheets.contains(i + 1)) continue;
            // The painter starts on an open page, so a new one is asked for only from the second
            // painted sheet on. Asking for it after the sheet filter avoids blank pages for
            // skipped sheets.
            if (!first && !dev->newPage()) {
                p.end();
                return 7;
            }
            first = false;
            p.save();
            e->paintPage(p, i, pxPerTenth);
            p.restore();
        }
    }
    p.end();
    return 0;
}

int printJobsToPdf(const QList<print::PrintJob>& jobs, const QString& path, const QList<int>& sheets)
{
    // Written beside the target and moved there whole: a failed print leaves no file.
    const QString part = path + QStringLiteral(".part");
    int rc = 0;
    {
        // The block ends the writer's life before the file is renamed or removed, so the PDF is
        // complete and no longer held open.
        QPdfWriter w(part);
        w.setResolution(300);
        w.setCreator(QStringLiteral("Tovrel"));
        rc = renderJobs(jobs, &w, sheets);
    }
    if (rc != 0) {
        QFile::remove(part);
        return rc;
    }
    // QFile::rename does not overwrite, so an earlier file of that name has to go first. This
    // happens only after the new one has been written successfully.
    QFile::remove(path);
    return QFile::rename(part, path) ? 0 : 5;
}

int printJobs(const QList<print::PrintJob>& jobs, QWidget* parent, bool showDialog, const QList<int>& sheets)
{
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        // No printer on this computer: the vouchers go to a PDF file of the user's choice, as
        // the books' prints do.
        const QString path = print::RTPrn::askPdfFile(parent, QStringLiteral("凭证"));
        // An empty path means the operator closed the file dialog; it is reported with the same
        // code as a cancelled print dialog, so callers need no extra case.
        if (path.isEmpty()) return print::rtpCancelled;
        return printJobsToPdf(jobs, path, sheets);
    }
    QPrinter printer(QPrinter::HighResolution);
    if (showDialog) {
        QPrintDialog d(&printer, parent);
        if (d.exec() != QDialog::Accepted) return print::rtpCancelled;
    }
    return renderJobs(jobs, &printer, sheets);
}

// Message for a failed run; what 2 means preview and anything else printing. A code without a text
// of its own is shown as a number.
QString pzPrintFailureText(int what, int rc)
{
    const QString op = what == 2 ? QStringLiteral("预览") : QStringLiteral("打印");
    const QString why = PrintErrorText(rc);
    if (why.isEmpty()) return QStringLiteral("%1失败（代码 %2）").arg(op).arg(rc);
    return QStringLiteral("%1失败：%2").arg(op, why);
}

int previewJobs(const QList<print::PrintJob>& jobs, QWidget* parent, const QList<int>& sheets)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog d(&printer, parent);
    d.setObjectName(QStringLiteral("PzPreview"));
    d.setWindowTitle(QStringLiteral("凭证预览"));
    d.resize(1000, 760);
    int rc = 0;
    // Qt may ask for the pages again while the preview is open, for instance after a change of
    // page set-up, so rc holds the result of the latest painting. The lambda refers to local
    // variables, which is why the runner has to be done with the dialog when it returns.
    QObject::connect(&d, &QPrintPreviewDialog::paintRequested, &d, [&](QPrinter* pr) { rc = renderJobs(jobs, pr, sheets); });
    previewRunner()(&d);
    return rc;
}

namespace {
// Holds the replaceable runner for the whole program; it is created empty on first use.
std::function<int(QDialog*)>& previewRunnerRef()
{
    static std::function<int(QDialog*)> r;
    return r;
}
} // namespace

// Replaces the way the preview dialog is run, for all later previews. Passing an empty function
// brings back the modal exec().
void setPreviewRunner(std::function<int(QDialog*)> runner) { previewRunnerRef() = std::move(runner); }
std::function<int(QDialog*)> previewRunner()
{
    if (previewRunnerRef()) return previewRunnerRef();
    return [](QDialog* d) { return d->exec(); };
}

namespace {

// Export columns of the voucher line table, in order; user-defined items only with a type.
struct ExportCol {
    QString name;
    int kind; // print::kindText, kindDouble ...
};

// The single source of the column order: exportColumns, exportRows and exportVouchers all go by
// it, and the captions are matched to it by position. Inserting a column in the middle shifts
// every later one against the legend.
QList<ExportCol> exportCols()
{
    using namespace print;
    QList<ExportCol> c;
    auto add = [&](std::initializer_list<const char*> names, int kind) {
        for (const char* n : names) c << ExportCol{QString::fromLatin1(n), kind};
    };
    // A user-defined item whose type is none of the four has no column, so the number of columns
    // depends on the account's settings.
    auto defines = [&](int from, int to) {
        for (int n = from; n <= to; ++n) {
            const QString t = pzsys().userDefType(n);
            if (t == QStringLiteral("文本") || t == QStringLiteral("日期")) c << ExportCol{QStringLiteral("cDefine%1").arg(n), kindText};
            else if (t == QStringLiteral("整型") || t == QStringLiteral("数字")) c << ExportCol{QStringLiteral("cDefine%1").arg(n), kindDouble};
        }
    };
    add({"dbill_date", "csign", "ino_id", "cdoc", "cdigest", "ccode"}, kindText);
    add({"md", "mc", "ns", "mf", "nfrat"}, kindDouble);
    add({"cbill", "csettle", "cn_id", "dt_date", "cdept_id", "cperson_id", "ccus_id", "csup_id", "cname", "citem_id", "ctext1",
         "ctext2"},
        kindText);
    defines(1, 10);
    add({"coutsysname", "coutsign", "coutbillsign", "doutDate", "coutid", "bvouchedit", "bvouchaddordele", "bvouchmoneyhold",
         "bvalueedit", "bcodeedit", "ccodecontrol", "bPCSedit", "bDeptedit", "bItemedit", "bCusSupInput", "zth", "hsdw"},
        kindText);
    add({"kjnd", "iperiod", "isignseq"}, kindDouble);
    add({"coutno_id", "ccheck", "cbook"}, kindText);
    add({"ibook"}, kindDouble);
    add({"ccashier"}, kindText);
    add({"inid"}, kindDouble);
    add({"cexch_name"}, kindText);
    add({"dj"}, kindDouble);
    add({"ccode_name", "cdept_name", "cperson_name", "ccus_name", "csup_name", "citem_name", "citem_class", "citemcls_name",
         "ccode_equal"},
        kindText);
    add({"iflagbank", "iflagPerson"}, kindDouble);
    add({"bdelete", "coutsys_name", "coutaccset"}, kindText);
    add({"ioutYear", "ioutperiod"}, kindDouble);
    add({"doutbilldate", "coutsysver", "iFlag"}, kindText);
    add({"i_id", "Vouch_id"}, kindDouble);
    add({"master"}, kindText);
    defines(11, 16);
    return c;
}

// Dates in the export use hyphens, 2024-03-05, unlike the dotted dates of defineText. Null gives
// an empty cell.
QString dateText(const DbRecordset& rs, const QString& col)
{
    return rs.isNull(col) ? QString() : rs.date(col).toString(QStringLiteral("yyyy-MM-dd"));
}

QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace

QStringList exportColumns()
{
    QStringList out;
    for (const ExportCol& c : exportCols()) out << c.name;
    return out;
}

QStringList exportLegend()
{
    // The legend of the export's first row: one text per field, from the sixth cell on.
    static const char* const legend[] = {
        "F1日期F2类别", "F3凭证号F4附单据数", "F5摘要F6科目编码", "F7借方F8贷方", "F9数量F10外币", "F11汇率", "F12制单人", "F13结算方式", "F14票号", "F15发生日期", "F16部门编码",
        "F17个人编码", "F18客户编码", "F19供应商编码", "F20业务员", "F21项目编码", "F22自定义项1", "F23自定义项2", "F24自由项1", "F25自由项2", "F26自由项3", "F27自由项4",
        "F28自由项5", "F29自由项6", "F30自由项7", "F31自由项8", "F32自由项9", "F33自由项10", "F34外部系统标识", "F35业务类型", "F36单据类型", "F37单据日期", "F38单据号",
        "F39凭证是否可改", "F40分录是否可增删", "F41合计金额是否保值", "F42数值是否可改", "F43科目是否可改", "F44受控科目", "F45往来是否可改", "F46部门是否可改", "F47项目是否可改", "F48往来项是否必输",
        "F49账套号", "F50核算单位", "F51会计年度", "F52会计期间", "F53类别顺序号", "F54凭证号", "F55审核人", "F56记账人", "F57是否记账", "F58出纳人", "F59行号", "F60外币名称",
        "F61单价", "F62科目名称", "F63部门名称", "F64个人名称", "F65客户简称", "F66供应商简称", "F67项目名称", "F68项目大类编码", "F69项目大类名称", "F70对方科目", "F71银行两清标志",
        "F72往来两清标志", "F73银行核销标志", "F74外部系统名称", "F75外部账套号", "F76外部会计年度", "F77外部会计期间", "F78外部制单日期", "F79外部系统版本", "F80凭证标识", "F81分录自动编号",
        "F82唯一标识", "F83主管签字", "F84自由项11", "F85自由项12", "F86自由项13", "F87自由项14", "F88自由项15", "F89自由项16"
    };
    QStringList l;
    for (const char* t : legend) l << QString::fromUtf8(t);
    return l;
}

// One row per voucher line, in the order of the keys. Each row is first gathered in a map by
// column name: stored values are copied, then derived ones are added or replace them, and finally
// the map is read out in column order. A column without an entry becomes an empty cell.
QVector<QStringList> exportRows(const QList<PzKey>& keys)
{
    const QList<ExportCol> cols = exportCols();
    const QString accId = pzsys().accId(), unit = accountUnitName(), year = QString::number(pzsys().year());
    const int qd = pzsys().qtyDecimals(), pd = pzsys().priceDecimals();
    QVector<QStringList> rows;
    for (const PzKey& k : keys) {
        const QString master = masterSign(k);
        for (DbRecordset rs = voucherLines(k); !rs.Eof(); rs.MoveNext()) {
            const QString code = rs.str(QStringLiteral("ccode"));
            const KmInfo km = pzsys().km(code);
            QHash<QString, QString> v;
            QSet<QString> fields;
            // Field names are compared in lower case because the database's spelling may differ
            // from the export's. The map itself is keyed by the export spelling, such as
            // "cDefine1" or "iFlag", and later steps must use exactly that.
            for (const QString& f : rs.columnNames()) fields.insert(f.toLower());
            // Columns named like the line's columns carry its values.
            for (const ExportCol& c : cols) {
                if (!fields.contains(c.name.toLower())) continue;
                const QString lc = c.name.toLower();
                if (lc == QLatin1String("dbill_date") || lc == QLatin1String("dt_date") || lc == QLatin1String("doutdate")
                    || lc == QLatin1String("doutbilldate"))
                    v[c.name] = dateText(rs, c.name);
                else if (lc.startsWith(QLatin1String("cdefine")))
                    v[c.name] = defineText(rs, lc.mid(7).toInt());
                else if (lc == QLatin1String("md") || lc == QLatin1String("mc"))
                    v[c.name] = rs.money(c.name).toString(2);
                else if (lc == QLatin1String("nfrat"))
                    v[c.name] = km.curName.isEmpty() || rs.isNull(c.name) ? QString() : QString::number(rs.dbl(c.name));
                else if (!rs.isNull(c.name))
                    v[c.name] = rs.str(c.name);
            }
            const int idoc = rs.isNull(QStringLiteral("idoc")) ? -1 : rs.integer(QStringLiteral("idoc"));
            // cdoc and iFlag are derived. iFlag has to follow the general copy above, which would
            // otherwise leave the raw number in place of the text.
            v[QStringLiteral("cdoc")] = idoc < 0 ? QString() : QString::number(idoc);
            v[QStringLiteral("iFlag")] = flagText(rs.isNull(QStringLiteral("iflag")) ? 0 : rs.integer(QStringLiteral("iflag")));
            v[QStringLiteral("ccode_name")] = km.exists ? km.name : QString();
            const double qty = rs.dbl(QStringLiteral("nd_s")) + rs.dbl(QStringLiteral("nc_s"));
            const Money fc = rs.money(QStringLiteral("md_f")) + rs.money(QStringLiteral("mc_f"));
            if (!km.curName.isEmpty()) v[QStringLiteral("mf")] = fc.toString(2);
            // Unlike the printed voucher, a zero quantity is written out here for accounts with a
            // unit. The price is left empty then, as there is nothing to divide by.
            if (!km.unit.isEmpty()) {
                v[QStringLiteral("ns")] = numText(qty, qd);
                if (qty != 0) {
                    const double base = !km.curName.isEmpty() ? fc.toDouble()
                                                              : (rs.money(QStringLiteral("md")) + rs.money(QStringLiteral("mc"))).toDouble();
                    v[QStringLiteral("dj")] = numText(std::abs(base / qty), pd);
                }
            }
            const QString dept = rs.str(QStringLiteral("cdept_id")), person = rs.str(QStringLiteral("cperson_id"));
            if ((km.isPerson || km.isDept || !km.deptPersonItemClass.isEmpty()) && !dept.isEmpty())
                v[QStringLiteral("cdept_name")] = pzsys().archiveName(QStringLiteral("dept"), dept);
            if ((km.isPerson || !km.deptPersonItemClass.isEmpty()) && !person.isEmpty())
                v[QStringLiteral("cperson_name")] = pzsys().archiveName(QStringLiteral("person"), person);
            if (km.isCus && !rs.str(QStringLiteral("ccus_id")).isEmpty())
                v[QStringLiteral("ccus_name")] = pzsys().archiveName(QStringLiteral("cus"), rs.str(QStringLiteral("ccus_id")));
            if (km.isVen && !rs.str(QStringLiteral("csup_id")).isEmpty())
                v[QStringLiteral("csup_name")] = pzsys().archiveName(QStringLiteral("ven"), rs.str(QStringLiteral("csup_id")));
            if (!km.itemClass.isEmpty()) {
                const QString cls = rs.str(QStringLiteral("citem_class")), item = rs.str(QStringLiteral("citem_id"));
                if (!cls.isEmpty()) v[QStringLiteral("citemcls_name")] = pzsys().archiveName(QStringLiteral("itemclass"), cls);
                if (!item.isEmpty()) v[QStringLiteral("citem_name")] = pzsys().resolveItem(cls, item);
            }
            // User-defined items only where the account keeps them.
            for (int n = 1; n <= 16; ++n)
                if (!km.define[n - 1]) v.remove(QStringLiteral("cDefine%1").arg(n));
            v[QStringLiteral("master")] = master;
            const QString outSys = rs.str(QStringLiteral("coutsysname"));
            // Vouchers entered in the ledger itself have no source system to restrict them, so
            // their edit permissions are all written as True, whatever is stored. For the others
            // the stored values stand.
            if (!outSys.isEmpty()) {
                v[QStringLiteral("coutsys_name")] = GetSysName(outSys);
            } else {
                for (const char* f : {"bvouchedit", "bvouchaddordele", "bvouchmoneyhold", "bvalueedit", "bcodeedit", "bPCSedit",
                                      "bDeptedit", "bItemedit"})
                    v[QString::fromLatin1(f)] = boolText(true);
            }
            // Brings stored numbers into the export's wording: "1" becomes True and "0" False.
            // Flags without any value stay empty and are not turned into False.
            for (const char* f : {"bvouchedit", "bvouchaddordele", "bvouchmoneyhold", "bvalueedit", "bcodeedit", "bPCSedit", "bDeptedit",
                                  "bItemedit", "bCusSupInput", "bdelete"}) {
                const QString name = QString::fromLatin1(f);
                if (v.contains(name) && v[name] != QStringLiteral("True") && v[name] != QStringLiteral("False"))
                    v[name] = boolText(v[name].toInt() != 0);
            }
            v[QStringLiteral("zth")] = accId;
            v[QStringLiteral("hsdw")] = unit;
            v[QStringLiteral("kjnd")] = year;
            // Wide enough that numbers and type orders of different vouchers never meet.
            v[QStringLiteral("Vouch_id")] = QString::number(qint64(k.iperiod) * 10000000000LL + qint64(k.isignseq) * 100000LL + k.ino_id);
            QStringList row;
            for (const ExportCol& c : cols) row << v.value(c.name);
            rows << row;
        }
    }
    return rows;
}

// Writes the vouchers to path. The two checks made here and in the writer share one return text;
// when none of the keys has lines, the message comes back before any file is touched.
QString exportVouchers(const QList<PzKey>& keys, const QString& path)
{
    print::ExportTable t;
    const QList<ExportCol> cols = exportCols();
    const QString accId = pzsys().accId();
    QString unit = accountUnitName();
    // Keeps the two neighbouring captions, account number and unit name, from being the same text.
    if (unit == accId) unit += QLatin1Char('_');
    // Five identification cells come first, so the legend starts in the sixth.
    QStringList head{QStringLiteral("凭证输出"), QStringLiteral("V800"), accId, unit, QString::number(pzsys().year())};
    head += exportLegend();
    // The identification row stands in the place of the column names: the voucher lines follow it.
    for (int i = 0; i < cols.size(); ++i) {
        const ExportCol& c = cols[i];
        print::ExportColumn e;
        // Columns beyond the end of the identification row get an empty caption, because value()
        // does not fail on an index out of range.
        e.caption = head.value(i);
        e.kind = c.kind;
        e.width = c.name == QLatin1String("cdigest") || c.name == QLatin1String("ccode_name") ? 30 : 12;
        t.cols << e;
    }
    t.rows = exportRows(keys);
    if (t.rows.isEmpty()) return QStringLiteral("所选的凭证不存在");
    return print::writeExport(path, t);
}

} // namespace gl::pz
