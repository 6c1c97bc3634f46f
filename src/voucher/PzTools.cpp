/*
 * Carries out the voucher operations that work on whole vouchers in the database: reversing a
 * posted one, listing free numbers, removing voided ones and closing gaps, keeping patterns and
 * drafts, renumbering lines, and turning outside vouchers into ledger rows. The reversal loader
 * fills the work tables of the current call, while the pattern and draft readers return lines to
 * the caller after fitting them to their accounts. Work that changes several related tables mostly
 * runs in one transaction, so a failure leaves the earlier contents standing. Generation starts in
 * BatchGenerate, which checks and reserves each outside voucher and then has WriteGenerated store
 * it. Throughout, ibook is 0 for an unposted row and 1 for a posted one.
 */
#include "PzTools.h"

#include "PzEngine.h"
#include "PzMemo.h"
#include "PzNumber.h"
#include "PzRights.h"
#include "PzState.h"
#include "PzUtil.h"

#include "platform/db/DbRecordset.h"
#include "platform/ui/MsgBox.h"

#include <QSet>

namespace gl::pz {

namespace {
// Only a truly empty string becomes null; a string of blanks is stored as it is.
QVariant textOrNullPzTools(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant dateOrNullPzTools(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
// Null and the empty string both become null, while any other value, including a numeric 0, passes
// through. Callers can therefore test the result with isNull alone.
QVariant defineValue(const QVariant& d)
{
    return (d.isNull() || (d.typeId() == QMetaType::QString && d.toString().isEmpty())) ? QVariant() : d;
}
// Pads to four digits and never cuts: 7 becomes 0007 and 12345 stays 12345.
QString no4(int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

// Columns of a company table, lower case.
QSet<QString> columnsOf(const QString& table)
{
    // Lookups in this set must lower the wanted name first, because the stored names are lowered
    // and QSet compares exactly.
    QSet<QString> s;
    for (const QString& c : acc().columns(table)) s.insert(c.toLower());
    return s;
}
} // namespace

// Counts width rather than characters: a code above 127 takes 2 and any other takes 1. With n = 5,
// the text "ab凭证" uses 1 + 1 + 2 = 4 for its first three characters, and the next would make 6, so
// "ab凭" is returned. The first character that does not fit ends the text, even if a narrower one
// follows.
QString LimitText(const QString& text, int n)
{
    QString out;
    int bytes = 0;
    for (QChar ch : text) {
        const int w = ch.unicode() > 127 ? 2 : 1;
        if (bytes + w > n) break;
        bytes += w;
        out += ch;
    }
    return out;
}

// ---- reversal

QString ReversalRefusal(int period, const QString& csign, int no)
{
    DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT coutsysname FROM gl_accvouch WHERE ibook = 1 AND iperiod = ? AND isignseq = ? "
                                                        "AND ino_id = ? AND inid = 1"),
                                         {period, GetSignSeq(csign), no});
    if (rs.Eof()) return QStringLiteral("无指定的已记账凭证");
    const QString sys = rs.str(QStringLiteral("coutsysname")).trimmed();
    if (!sys.isEmpty() && sys != QLatin1String("GL")) return QStringLiteral("总账系统不能冲销外部凭证");
    return {};
}

// Builds a new voucher in the work tables and the call's header from a posted one, with all
// amounts negated. Nothing is written to the ledger here. The number and date come from the
// caller, and the voucher type stays that of the source voucher.
bool LoadReversal(int period, const QString& csign, int no, const QString& dateText, int number)
{
    PzCallState& c = pzc();
    DbConnection& db = acc();
    const int seq = GetSignSeq(csign);
    try {
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM gl_accvouch WHERE ibook = 1 AND iperiod = ? AND isignseq = ? AND ino_id = ? "
                                                         "ORDER BY inid"),
                                          {period, seq, no});
        if (rs.Eof()) {
            pzMsg(QStringLiteral("无指定的已记账凭证"), ui::vbInformation);
            return false;
        }
        QString clue, err;
        clue = CancelApNo(QStringLiteral("PZ"), QStringLiteral("GL"), &err);
        // Clearing the work tables belongs to the same transaction as refilling them, so an error
        // halfway gives the window back the rows it had before.
        DbTransaction tr(db);
        clearWorkTables();
        // The cash amount is taken from the voucher line and not from the stored Je. A line with
        // md 100 gives -100; a line with md 0 and mc 250 gives -250. The abs test lets a negative
        // debit count as a debit too.
        db.Execute(QStringLiteral("INSERT INTO %1 (inid, cCashItem, Je) SELECT a.inid, a.cCashItem, CASE WHEN abs(a.md) > 0 THEN -a.md ELSE -a.mc END "
                                  "FROM GL_CashTable a INNER JOIN GL_accvouch b ON a.iperiod = b.iperiod AND a.isignseq = b.isignseq "
                                  "AND a.ino_id = b.ino_id AND a.inid = b.inid WHERE b.ibook = 1 AND a.iperiod = ? AND a.isignseq = ? "
                                  "AND a.ino_id = ? ORDER BY a.inid")
                       .arg(c.tmpVouchCash),
                   {period, seq, no});
        PzHead h;
        const SignInfo si = pzsys().sign(csign);
        h.csign = csign;
        h.isignseq = seq;
        h.csign_name = si.name;
        h.cdate_text = dateText;
        // The period follows from the new date, not from the period of the voucher being reversed.
        h.iperiod = pzsys().dateToPeriod(TextToDate(dateText));
        h.ino_id = h.ino_held = number;
        // The header values are read while the recordset still stands on its first row; the loop
        // further down moves it past the end. A null idoc becomes -1, so it stays distinct from a
        // stored 0.
        h.idoc = rs.isNull(QStringLiteral("idoc")) ? -1 : rs.integer(QStringLiteral("idoc"));
        h.iflag = 255;
        h.ctext1 = rs.str(QStringLiteral("ctext1"));
        h.ctext2 = rs.str(QStringLiteral("ctext2"));
        h.cbill = pzsys().userName();
        h.coutaccset = rs.str(QStringLiteral("coutaccset"));
        h.coutsysname = rs.str(QStringLiteral("coutsysname"));
        h.coutsysver = rs.str(QStringLiteral("coutsysver"));
        h.coutsign = rs.str(QStringLiteral("coutsign"));
        h.ioutyear = rs.integer(QStringLiteral("ioutyear"));
        h.ioutperiod = rs.isNull(QStringLiteral("ioutperiod")) ? 255 : rs.integer(QStringLiteral("ioutperiod"));
        h.coutno_id = clue;
        // A null here counts as editable, whereas the two flags below are taken just as the
        // recordset reports them.
        h.bvouchedit = rs.isNull(QStringLiteral("bvouchedit")) || rs.flag(QStringLiteral("bvouchedit"));
        h.bvouchAddorDele = rs.flag(QStringLiteral("bvouchAddordele"));
        h.bvouchmoneyhold = rs.flag(QStringLiteral("bvouchmoneyhold"));
        const QString prefix = QStringLiteral("[冲销") + DateToText(rs.date(QStringLiteral("dbill_date"))) + QLatin1Char(' ') + csign +
                               QLatin1Char('-') + no4(no) + QStringLiteral("号凭证] ");
        int inid = 1;
        for (; !rs.Eof(); rs.MoveNext()) {
            PzLine l = lineFromRow(rs);
            l.inid = inid++;
            // The prefix comes first and the limit is applied to the joined text, so the reference
            // to the reversed voucher survives and the end of the old digest is what gets cut. The
            // limit of 60 matches the width given to cdigest in the line table.
            l.cdigest = LimitText(prefix + l.cdigest, 60);
            l.md = -l.md;
            l.mc = -l.mc;
            l.md_f = -l.md_f;
            l.mc_f = -l.mc_f;
            l.nd_s = -l.nd_s;
            l.nc_s = -l.nc_s;
            // The two marks belong to the posted line. The new line starts without them.
            l.iflagbank = QVariant();
            l.iflagperson = QVariant();
            storeLine(l);
        }
        tr.commit();
        // The header is replaced only after the commit. If anything above throws, the window keeps
        // its old header together with its old lines.
        c.head = h;
    } catch (const DbError& e) {
        pzMsg(e.description(), ui::vbCritical);
        return false;
    }
    return true;
}

// Describes the free numbers of one voucher type in a period: up to ten gaps below the highest
// used number M, then everything above it. With 1, 2 and 5 in use, M is 5, the gaps are 0003 and
// 0004, and the text ends with the numbers from 0006 up. Period 0 stands for a date without a
// period and gives a message of its own.
QString EmptyNumbersText(const QString& t, int p)
{
    const QString L = QStringLiteral("本期间未使用的空凭证号为：");
    if (p == 0) return QStringLiteral("无此录入的日期月份");
    QList<int> used;
    DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT DISTINCT ino_id FROM gl_accvouch WHERE iperiod = ? AND csign = ? ORDER BY ino_id"), {p, t});
    for (; !rs.Eof(); rs.MoveNext()) used << rs.integer(QStringLiteral("ino_id"));
    // With no voucher at all there is no highest number to start from, so the first ten numbers
    // are listed and the rest are given as 11 and above.
    if (used.isEmpty()) {
        QString s = L;
        for (int i = 1; i <= 10; ++i) s += t + QLatin1Char('-') + QString::number(i) + QStringLiteral("，");
        return s + QStringLiteral("及") + t + QStringLiteral("-11以上的空号。");
    }
    // The query sorts ascending, so the last entry is the highest number.
    const int M = used.last();
    const QSet<int> set(used.begin(), used.end());
    QList<int> gaps;
    for (int j = 1; j < M && gaps.size() < 10; ++j)
        if (!set.contains(j)) gaps << j;
    QStringList g;
    for (int n : gaps) g << t + QLatin1Char('-') + no4(n);
    const QString G = g.join(QStringLiteral("，"));
    // 32767 is the highest number a voucher can have. When M is 32766 exactly one number is left
    // above it, so it is named alone rather than as a range. When M is 32767 nothing is left, and
    // the returns below do not use this text.
    const QString above = M == 32766 ? t + QStringLiteral("-32767。") : t + QLatin1Char('-') + no4(M + 1) + QStringLiteral("以上的空号。");
    if (gaps.isEmpty()) return M == 32767 ? QStringLiteral("本期间无空凭证号。") : L + above;
    bool more = false;
    // The gap search stops at ten, so this finds out whether another gap lies between the tenth
    // and M. With 11 and 13 in use the tenth gap is 10; two numbers lie strictly between 10 and 13
    // and one of them is used, so 12 is free and the dots are shown. With 11 and 12 in use there
    // is one number between and it is used, so no dots appear.
    if (gaps.size() == 10 && M - gaps.last() > 1) {
        int usedAbove = 0;
        for (int n : used)
            if (n > gaps.last()) ++usedAbove;
        more = usedAbove - 1 < M - gaps.last() - 1; // M itself is not between
    }
    if (more) return M == 32767 ? L + G + QStringLiteral("，...。") : L + G + QStringLiteral("，...，及") + above;
    return M == 32767 ? L + G + QStringLiteral("。") : L + G + QStringLiteral("，及") + above;
}

// ---- tidy

QList<VoidedVoucher> VoidedVouchers(int period)
{
    DbConnection& db = acc();
    QHash<int, int> maxPosted;
    DbRecordset m = db.OpenRecordset(QStringLiteral("SELECT isignseq, max(ino_id) AS maxno FROM GL_accvouch WHERE ibook = 1 AND iperiod = ? GROUP BY isignseq"),
                                     {period});
    for (; !m.Eof(); m.MoveNext()) maxPosted.insert(m.integer(QStringLiteral("isignseq")), m.integer(QStringLiteral("maxno")));
    QList<VoidedVoucher> out;
    DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT dbill_date, isignseq, csign, ino_id, cbill FROM GL_accvouch WHERE ibook = 0 AND iperiod = ? "
                                                     "AND inid = 1 AND iflag = 1 ORDER BY isignseq, ino_id, dbill_date"),
                                      {period});
    for (; !rs.Eof(); rs.MoveNext()) {
        VoidedVoucher v;
        v.date = rs.date(QStringLiteral("dbill_date"));
        v.seq = rs.integer(QStringLiteral("isignseq"));
        v.csign = rs.str(QStringLiteral("csign"));
        v.no = rs.integer(QStringLiteral("ino_id"));
        v.cbill = rs.str(QStringLiteral("cbill"));
        // A voided voucher is offered only if its number lies above the highest posted number of
        // its type. With 12 posted last, number 9 is hidden and 15 is visible. A type without
        // posted vouchers falls back to 0, so its numbers from 1 up are visible.
        v.visible = v.no > maxPosted.value(v.seq, 0);
        out << v;
    }
    return out;
}

// Returns an empty string when no other station holds a voucher of the period, otherwise the
// message to show. Reservations of this station itself do not count.
QString TidyRefusal(int period)
{
    DbConnection& db = acc();
    const QString me = pzsys().stationId();
    auto holders = [&](const QString& sql) {
        QStringList out;
        DbRecordset rs = db.OpenRecordset(sql, {period, me});
        for (; !rs.Eof(); rs.MoveNext()) out << rs.str(QStringLiteral("cmachine"));
        out.removeDuplicates();
        return out;
    };
    // A reservation without a machine name is asked for explicitly, because in SQL comparing null
    // with <> is not true and such a row would be missed.
    const QString a = QStringLiteral("SELECT cmachine, cuser FROM GL_mvcontrol WHERE iperiod = ? AND (cmachine IS NULL OR cmachine <> ?)");
    const QString b = QStringLiteral("SELECT cmachine, cuser FROM GL_mvocontrol WHERE ioutperiod = ? AND (cmachine IS NULL OR cmachine <> ?)");
    // The stations found are swept before the deciding query below, so a reservation that the
    // sweep has cleared no longer blocks the work. Each station is swept once per table list, as
    // the names have been made unique.
    for (const QString& s : holders(a) + holders(b)) pzsys().sweepStation(s);
    for (const QString& sql : {a, b}) {
        DbRecordset rs = db.OpenRecordset(sql, {period, me});
        if (!rs.Eof())
            return QStringLiteral("本月有凭证正在被其他操作员使用，不能整理凭证") +
                   HolderLine(HolderText(rs.str(QStringLiteral("cmachine")), rs.str(QStringLiteral("cuser"))));
    }
    return {};
}

// Deletes the marked vouchers and, if asked, renumbers the remaining unposted ones, all in one
// transaction. Returns how many vouchers received a new number, which may be 0 even though some
// were deleted, or -1 after an error, in which case nothing has changed. TidyRefusal should be
// asked beforehand, as no reservation is checked here.
int TidyVouchers(int period, const QList<VoidedVoucher>& voided, bool closeGaps, const TidyProgress& progress)
{
    auto tell = [&](const QString& activity, const QDate& date, const QString& csign, int no) {
        if (progress) progress(activity, date, csign, no);
    };
    DbConnection& db = acc();
    int moved = 0;
    try {
        DbTransaction tr(db);
        // This condition limits a change in a side table to vouchers that have unposted rows in
        // GL_accvouch. It takes three parameters of its own, so every parameter list repeats the
        // period, type sequence and number at its end. It also fixes the order: GL_accvouch must
        // be changed last, since after that the condition no longer holds for the old number.
        const QString unposted = QStringLiteral(" AND EXISTS (SELECT ibook FROM GL_accvouch WHERE ibook = 0 AND iperiod = ? AND isignseq = ? AND ino_id = ?)");
        for (const VoidedVoucher& v : voided) {
            // Hidden entries are passed over even when marked, which keeps numbers below the last
            // posted voucher untouched.
            if (!v.marked || !v.visible) continue;
            tell(QStringLiteral("正在删除凭证,请稍后..."), v.date, v.csign, v.no);
            const QVariantList k{period, v.seq, v.no, period, v.seq, v.no};
            db.Execute(QStringLiteral("DELETE FROM gl_ltdata1 WHERE iperiod = ? AND isignseq = ? AND ino_id = ?") + unposted, k);
            db.Execute(QStringLiteral("DELETE FROM GL_CashTable WHERE iperiod = ? AND isignseq = ? AND ino_id = ?") + unposted, k);
            // The memo and project tables identify the type by csign, not by isignseq, so the
            // first three parameters differ from k while the last three stay the same.
            db.Execute(QStringLiteral("DELETE FROM GL_CodeRemark WHERE iperiod = ? AND csign = ? AND ino_id = ?") + unposted,
                       {period, v.csign, v.no, period, v.seq, v.no});
            db.Execute(QStringLiteral("DELETE FROM GL_XmZcDetail WHERE iPeriod = ? AND cSign = ? AND iNo_id = ?") + unposted,
                       {period, v.csign, v.no, period, v.seq, v.no});
            db.Execute(QStringLiteral("DELETE FROM GL_accvouch WHERE ibook = 0 AND iperiod = ? AND isignseq = ? AND ino_id = ?"),
                       {period, v.seq, v.no});
        }
        if (closeGaps) {
            tell(QStringLiteral("正在整理凭证,请稍后..."), {}, {}, 0);
            DbRecordset types = db.OpenRecordset(QStringLiteral("SELECT isignseq, csign FROM dsign ORDER BY isignseq"));
            for (; !types.Eof(); types.MoveNext()) {
                const int seq = types.integer(QStringLiteral("isignseq"));
                const QString sign = types.str(QStringLiteral("csign"));
                const QVariant mp = db.scalar(QStringLiteral("SELECT max(ino_id) FROM GL_accvouch WHERE ibook = 1 AND iperiod = ? AND isignseq = ?"),
                                              {period, seq});
                // Without a posted voucher the maximum is null and numbering starts at 1.
                const int m = mp.isNull() ? 0 : mp.toInt();
                // With the highest possible number already posted, no unposted voucher can lie
                // above it, so there is nothing to move.
                if (m >= 32767) continue;
                QList<int> numbers;
                DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT DISTINCT ino_id FROM GL_accvouch WHERE ibook = 0 AND iperiod = ? AND isignseq = ? "
                                                                 "AND ino_id > ? ORDER BY ino_id"),
                                                  {period, seq, m});
                // The numbers are collected completely before any update, so the renumbering does
                // not disturb the query it is based on.
                for (; !rs.Eof(); rs.MoveNext()) numbers << rs.integer(QStringLiteral("ino_id"));
                int k = 1;
                // Closes the gaps upward from the last posted number. With m = 12 and unposted 13,
                // 15 and 18, number 13 stays, 15 becomes 14 and 18 becomes 15, so two are moved.
                // Going in ascending order matters: the target is never above the old number, and
                // any voucher that stood there has already moved on.
                for (int n : numbers) {
                    const int to = m + k++;
                    if (n == to) continue;
                    // The date is needed just for the progress display, so the extra query is made
                    // only when someone listens.
                    if (progress) {
                        DbRecordset d = db.OpenRecordset(QStringLiteral("SELECT dbill_date FROM GL_accvouch WHERE ibook = 0 AND iperiod = ? AND isignseq = ? "
                                                                        "AND ino_id = ? ORDER BY inid"),
                                                         {period, seq, n});
                        tell(QStringLiteral("正在整理凭证,请稍后..."), d.Eof() ? QDate() : d.date(QStringLiteral("dbill_date")), sign, n);
                    }
                    const QVariantList p{to, period, seq, n, period, seq, n};
                    db.Execute(QStringLiteral("UPDATE GL_CashTable SET ino_id = ? WHERE iperiod = ? AND isignseq = ? AND ino_id = ?") + unposted, p);
                    db.Execute(QStringLiteral("UPDATE gl_ltdata1 SET ino_id = ? WHERE iperiod = ? AND isignseq = ? AND ino_id = ?") + unposted, p);
                    db.Execute(QStringLiteral("UPDATE GL_CodeRemark SET ino_id = ? WHERE iperiod = ? AND csign = ? AND ino_id = ?") + unposted,
                               {to, period, sign, n, period, seq, n});
                    db.Execute(QStringLiteral("UPDATE GL_XmZcDetail SET iNo_id = ? WHERE iPeriod = ? AND cSign = ? AND iNo_id = ?") + unposted,
                               {to, period, sign, n, period, seq, n});
                    // A window holding the old number finds its voucher changed.
                    db.Execute(QStringLiteral("UPDATE GL_accvouch SET ino_id = ?, iverno = coalesce(iverno, 0) + 1 WHERE ibook = 0 AND iperiod = ? "
                                              "AND isignseq = ? AND ino_id = ?"),
                               {to, period, seq, n});
                    ++moved;
                }
            }
        }
        tr.commit();
    } catch (const DbError& e) {
        pzMsg(e.description() + QStringLiteral("\r\n凭证整理未完成，凭证保持原样。"), ui::vbCritical);
        return -1;
    }
    return moved;
}

// ---- common vouchers and drafts

bool CommonCodeExists(const QString& code)
{
    return acc().scalar(QStringLiteral("SELECT count(*) FROM GL_bfreq WHERE c_id = ? AND inid = 1"), {code}).toInt() > 0;
}

// Saves the lines of the work table as a pattern under the given code, repeating type, text and
// idoc on every row. Rows are added and none are replaced, so whether the code is already taken
// must be settled beforehand with CommonCodeExists.
bool StoreCommonVoucher(const QString& code, const QString& text)
{
    DbConnection& db = acc();
    const PzHead& h = head();
    try {
        const QList<PzLine> lines = readLines();
        DbTransaction tr(db);
        int inid = 1;
        for (const PzLine& l : lines) {
            QStringList cols{QStringLiteral("c_id"), QStringLiteral("csign"), QStringLiteral("cText"), QStringLiteral("idoc"), QStringLiteral("inid"),
                             QStringLiteral("cdigest"), QStringLiteral("cCode"), QStringLiteral("md"), QStringLiteral("mc"), QStringLiteral("md_f"),
                             QStringLiteral("mc_f"), QStringLiteral("nfrat"), QStringLiteral("nd_s"), QStringLiteral("nc_s"), QStringLiteral("csettle"),
                             QStringLiteral("cdept_id"), QStringLiteral("cperson_id"), QStringLiteral("ccus_id"), QStringLiteral("csup_id"),
                             QStringLiteral("citem_id"), QStringLiteral("citem_class")};
            QVariantList v{code, h.csign, text, h.idoc, inid++, textOrNullPzTools(l.cdigest), textOrNullPzTools(l.ccode), l.md.toDb(), l.mc.toDb(),
                           l.md_f.toDb(), l.mc_f.toDb(), l.nfrat, l.nd_s, l.nc_s, textOrNullPzTools(l.csettle), textOrNullPzTools(l.cdept_id),
                           textOrNullPzTools(l.cperson_id), textOrNullPzTools(l.ccus_id), textOrNullPzTools(l.csup_id), textOrNullPzTools(l.citem_id),
                           textOrNullPzTools(l.citem_class)};
            // Goes by defineItems, the items that have a column in the line table; for the others
            // the lines read above hold no value.
            for (int n : pzc().defineItems) {
                cols << QStringLiteral("cDefine%1").arg(n);
                v << defineValue(l.cDefine[n - 1]);
            }
            db.Execute(QStringLiteral("INSERT INTO GL_bfreq (%1) VALUES (%2)")
                           .arg(cols.join(QLatin1Char(',')), QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                       v);
        }
        tr.commit();
    } catch (const DbError&) {
        pzMsg(QStringLiteral("生成[常用凭证]时发生网络冲突，请稍候再试"), ui::vbInformation);
        return false;
    }
    return true;
}

namespace {
// Lines of GL_bfreq or GL_VouchDraft rows.
void readPattern(DbRecordset& rs, QString& csign, int& idoc, QList<PzLine>& lines, bool common)
{
    if (rs.Eof()) return;
    csign = rs.str(QStringLiteral("csign"));
    idoc = rs.isNull(QStringLiteral("idoc")) ? -1 : rs.integer(QStringLiteral("idoc"));
    int inid = 1;
    for (; !rs.Eof(); rs.MoveNext()) {
        PzLine l;
        l.cdigest = rs.str(QStringLiteral("cdigest"));
        l.ccode = rs.str(QStringLiteral("cCode"));
        l.md = rs.money(QStringLiteral("md"));
        l.mc = rs.money(QStringLiteral("mc"));
        l.md_f = rs.money(QStringLiteral("md_f"));
        l.mc_f = rs.money(QStringLiteral("mc_f"));
        l.nfrat = rs.dbl(QStringLiteral("nfrat"));
        l.nd_s = rs.dbl(QStringLiteral("nd_s"));
        l.nc_s = rs.dbl(QStringLiteral("nc_s"));
        l.csettle = rs.str(QStringLiteral("csettle"));
        l.cdept_id = rs.str(QStringLiteral("cdept_id"));
        l.cperson_id = rs.str(QStringLiteral("cperson_id"));
        l.ccus_id = rs.str(QStringLiteral("ccus_id"));
        l.csup_id = rs.str(QStringLiteral("csup_id"));
        l.citem_id = rs.str(QStringLiteral("citem_id"));
        l.citem_class = rs.str(QStringLiteral("citem_class"));
        // StoreCommonVoucher does not write these three fields, whereas a draft keeps them.
        if (!common) {
            l.cname = rs.str(QStringLiteral("cname"));
            l.cn_id = rs.str(QStringLiteral("cn_id"));
            l.dt_date = rs.date(QStringLiteral("dt_date"));
        }
        for (int n = 1; n <= 16; ++n) {
            const QString col = QStringLiteral("cDefine%1").arg(n);
            if (rs.hasColumn(col)) l.cDefine[n - 1] = rs.value(col);
        }
        l.inid = inid++;
        lines << FitLineToAccount(l, common);
    }
}
} // namespace

// Returns false for an unknown code and leaves the outputs as they were.
bool ReadCommonVoucher(const QString& code, QString& csign, int& idoc, QList<PzLine>& lines)
{
    DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT * FROM GL_bfreq WHERE c_id = ? ORDER BY c_id, inid"), {code});
    if (rs.Eof()) return false;
    readPattern(rs, csign, idoc, lines, true);
    return true;
}

// Drafts are kept by user, not by station, so an operator has one draft wherever it was written.
bool DraftExists()
{
    return acc().scalar(QStringLiteral("SELECT count(*) FROM GL_VouchDraft WHERE cUserId = ?"), {pzsys().userId()}).toInt() > 0;
}

// There are two kinds of false. With *found set to true, a draft already exists and replace was
// not given, so the caller can ask and call again; no message has been shown. With *found false,
// the write failed, a message was shown and the old draft is still there. An empty line list
// together with replace removes the old draft.
bool StoreDraft(const QList<PzLine>& lines, const QString& csign, int idoc, bool replace, bool* found)
{
    if (found) *found = false;
    DbConnection& db = acc();
    try {
        DbTransaction tr(db);
        // The operator's draft is written by one station at a time: another station of the same
        // operator saving at the same moment replaces it whole, never adding its rows to these.
        db.lockRows(QStringLiteral("GL_VouchDraft"), QStringLiteral("cUserId = ?"), {pzsys().userId()});
        // The test comes after the lock, so the answer still holds when the rows are deleted and
        // written below.
        if (!replace && DraftExists()) {
            if (found) *found = true;
            return false; // rolled back as the transaction goes
        }
        // The old draft goes in the same transaction: a failed write keeps it.
        db.Execute(QStringLiteral("DELETE FROM GL_VouchDraft WHERE cUserId = ?"), {pzsys().userId()});
        int inid = 1;
        for (const PzLine& l : lines) {
            QStringList cols{QStringLiteral("cUserId"), QStringLiteral("inid"), QStringLiteral("csign"), QStringLiteral("idoc"),
                             QStringLiteral("cdigest"), QStringLiteral("cCode"), QStringLiteral("md"), QStringLiteral("mc"),
                             QStringLiteral("md_f"), QStringLiteral("mc_f"), QStringLiteral("nfrat"), QStringLiteral("nd_s"),
                             QStringLiteral("nc_s"), QStringLiteral("csettle"), QStringLiteral("cdept_id"), QStringLiteral("cperson_id"),
                             QStringLiteral("ccus_id"), QStringLiteral("csup_id"), QStringLiteral("citem_id"), QStringLiteral("citem_class"),
                             QStringLiteral("cname"), QStringLiteral("cn_id"), QStringLiteral("dt_date")};
            QVariantList v{pzsys().userId(), inid++, textOrNullPzTools(csign), idoc, textOrNullPzTools(l.cdigest), textOrNullPzTools(l.ccode), l.md.toDb(),
                           l.mc.toDb(), l.md_f.toDb(), l.mc_f.toDb(), l.nfrat, l.nd_s, l.nc_s, textOrNullPzTools(l.csettle),
                           textOrNullPzTools(l.cdept_id), textOrNullPzTools(l.cperson_id), textOrNullPzTools(l.ccus_id), textOrNullPzTools(l.csup_id),
                           textOrNullPzTools(l.citem_id), textOrNullPzTools(l.citem_class), textOrNullPzTools(l.cname), textOrNullPzTools(l.cn_id),
                           dateOrNullPzTools(l.dt_date)};
            // Only items that have a value are named, so the column list can differ from line to
            // line and is built anew for each. Unlike a pattern, a draft does not depend on
            // defineItems.
            for (int n = 1; n <= 16; ++n) {
                const QVariant d = defineValue(l.cDefine[n - 1]);
                if (d.isNull()) continue;
                cols << QStringLiteral("cDefine%1").arg(n);
                v << d;
            }
            db.Execute(QStringLiteral("INSERT INTO GL_VouchDraft (%1) VALUES (%2)")
                           .arg(cols.join(QLatin1Char(',')), QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                       v);
        }
        tr.commit();
    } catch (const DbError&) {
        pzMsg(QStringLiteral("凭证草稿保存时发生网络冲突，请稍候再试"), ui::vbInformation);
        return false;
    }
    return true;
}

// Returns false when the operator has no draft. The lines come back fitted to the accounts as they
// are now, which may differ from the time the draft was saved.
bool ReadDraft(QString& csign, int& idoc, QList<PzLine>& lines)
{
    DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT * FROM GL_VouchDraft WHERE cUserId = ? ORDER BY inid"), {pzsys().userId()});
    if (rs.Eof()) return false;
    readPattern(rs, csign, idoc, lines, false);
    return true;
}

// Keeps only those details that the account still calls for and resets what belongs to a
// particular voucher. For an account kept by department alone, cdept_id stays and cperson_id is
// emptied; one kept by person keeps both. The currency always comes from the account, while the
// amounts, rate and quantities are carried over unchanged.
PzLine FitLineToAccount(const PzLine& s, bool common)
{
    const KmInfo k = pzsys().km(s.ccode);
    PzLine l = s;
    l.cexch_name = k.curName;
    l.cdept_id = (k.isDept || k.isPerson) ? s.cdept_id : QString();
    l.cperson_id = k.isPerson ? s.cperson_id : QString();
    l.ccus_id = k.isCus ? s.ccus_id : QString();
    l.csup_id = k.isVen ? s.csup_id : QString();
    const bool item = !k.itemClass.isEmpty();
    l.citem_id = item ? s.citem_id : QString();
    l.citem_class = item ? s.citem_class : QString();
    // For such an account department and person are put back even where the flags above have
    // emptied them. Item values return for patterns only; a draft keeps them just when the account
    // has an item class.
    if (!k.deptPersonItemClass.isEmpty()) {
        if (!s.cdept_id.isEmpty()) l.cdept_id = s.cdept_id;
        if (!s.cperson_id.isEmpty()) l.cperson_id = s.cperson_id;
        if (common) {
            if (!s.citem_id.isEmpty()) l.citem_id = s.citem_id;
            if (!s.citem_class.isEmpty()) l.citem_class = s.citem_class;
        }
    }
    // A pattern is used again and again, so document number, date and name of an earlier voucher
    // must not come along.
    if (common) {
        l.cn_id.clear();
        l.dt_date = QDate();
        l.cname.clear();
    }
    l.iflagbank = QVariant();
    l.iflagperson = QVariant();
    l.doutdate = QDate();
    l.coutbillsign.clear();
    l.coutid.clear();
    l.ccodecontrol.clear();
    // The line counts as entered by hand, so every part of it is open to editing, whatever limits
    // an outside system may have set.
    l.bvalueedit = l.bcodeedit = l.bPCSedit = l.bDeptedit = l.bItemedit = true;
    l.bCusSupInput = false;
    return l;
}

// ---- line numbers

namespace {
// Names the side tables whose rows point to a line by inid and must be renumbered with it. The
// line table itself is not included because its unique key needs a different method. The outside
// memo table takes part only for IA, AR and AP in the two outside modes, and the project table
// only when zbMsg is 1.
QStringList perLineTables()
{
    const PzCallState& c = pzc();
    QStringList t{c.tmpVouchCash, c.tmpCodeRemark};
    const bool wb = (c.sysName == QLatin1String("IA") || c.sysName == QLatin1String("AR") || c.sysName == QLatin1String("AP")) &&
                    (c.mode == ModeOutQuery || c.mode == ModeOutEntry);
    if (wb) t << c.tmpWbCodeRemark;
    if (c.zbMsg == 1) t << c.tmpXmZc;
    // Tables that were never created have an empty name and are taken out, so the callers can
    // build SQL from each entry.
    t.removeAll(QString());
    return t;
}
} // namespace

void OpenLineNumber(int c)
{
    for (const QString& t : perLineTables()) acc().Execute(QStringLiteral("UPDATE %1 SET inid = inid + 1 WHERE inid >= ?").arg(t), {c});
}

void CloseLineNumber(int c, bool dropRows)
{
    const PzCallState& s = pzc();
    for (const QString& t : perLineTables()) {
        if (dropRows && t != s.tmpWbCodeRemark) acc().Execute(QStringLiteral("DELETE FROM %1 WHERE inid = ?").arg(t), {c});
        acc().Execute(QStringLiteral("UPDATE %1 SET inid = inid - 1 WHERE inid > ?").arg(t), {c});
    }
}

void DeleteStoredLine(int c)
{
    DbConnection& db = acc();
    const QString t = pzc().tmpAccVouch;
    DbTransaction tr(db);
    db.Execute(QStringLiteral("DELETE FROM %1 WHERE inid = ?").arg(t), {c});
    // Two steps keep the line numbers unique on the way.
    db.Execute(QStringLiteral("UPDATE %1 SET inid = -(inid - 1) WHERE inid > ?").arg(t), {c});
    db.Execute(QStringLiteral("UPDATE %1 SET inid = -inid WHERE inid < 0").arg(t));
    CloseLineNumber(c, true);
    tr.commit();
}

void ShiftLinesDown(int c)
{
    DbConnection& db = acc();
    const QString t = pzc().tmpAccVouch;
    DbTransaction tr(db);
    db.Execute(QStringLiteral("UPDATE %1 SET inid = -(inid + 1) WHERE inid >= ?").arg(t), {c});
    db.Execute(QStringLiteral("UPDATE %1 SET inid = -inid WHERE inid < 0").arg(t));
    tr.commit();
}

// ---- generation

bool PeriodClosedGL(int period)
{
    DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT bflag FROM GL_mend WHERE iperiod = ?"), {period});
    return !rs.Eof() && rs.flag(QStringLiteral("bflag"));
}

// Reduces the interchange rows with a null iflag to one key per voucher. The grouping covers six
// columns, so all rows of a voucher must agree in date and type as well for it to appear once. The
// order sets the sequence in which BatchGenerate hands out numbers.
QList<OutVoucherKey> UngeneratedVouchers()
{
    QList<OutVoucherKey> out;
    DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT coutsysname, ioutperiod, doutbilldate, csign, coutsign, coutno_id FROM %1 WHERE iflag IS NULL "
                                                        "GROUP BY coutsysname, ioutperiod, doutbilldate, csign, coutsign, coutno_id "
                                                        "ORDER BY coutsysname, ioutperiod, doutbilldate, csign, coutsign, coutno_id")
                                             .arg(pzc().vouchTemp));
    for (; !rs.Eof(); rs.MoveNext()) {
        OutVoucherKey k;
        k.coutsysname = rs.str(QStringLiteral("coutsysname"));
        k.ioutperiod = rs.integer(QStringLiteral("ioutperiod"));
        k.billDate = rs.date(QStringLiteral("doutbilldate"));
        k.csign = rs.str(QStringLiteral("csign"));
        k.coutsign = rs.str(QStringLiteral("coutsign"));
        k.coutno_id = rs.str(QStringLiteral("coutno_id"));
        out << k;
    }
    return out;
}

// An administrator passes at once. For anyone else every filled field on every row needs write
// right, and the first one lacking it refuses the whole voucher. Columns that the table does not
// have, and empty values, are not checked.
bool MayWriteOutVoucher(const OutVoucherKey& k)
{
    if (pzsys().isAdmin()) return true;
    DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE coutsysname = ? AND ioutperiod = ? AND coutsign = ? AND coutno_id = ?")
                                             .arg(pzc().vouchTemp),
                                         {k.coutsysname, k.ioutperiod, k.coutsign, k.coutno_id});
    const QString w = QStringLiteral("W");
    for (; !rs.Eof(); rs.MoveNext()) {
        const struct { const char* col; const char* kind; } checks[] = {
            {"csign", "dsign"}, {"ccode", "code"}, {"cperson_id", "person"}, {"cdept_id", "department"}, {"ccus_id", "customer"}, {"csup_id", "vendor"}};
        for (const auto& ch : checks) {
            const QString col = QString::fromLatin1(ch.col);
            if (!rs.hasColumn(col) || rs.str(col).isEmpty()) continue;
            if (!pzsys().hasRight(QString::fromLatin1(ch.kind), rs.str(col), QString(), w)) return false;
        }
        // Items are tested separately because an item code has meaning only together with its
        // class.
        if (rs.hasColumn(QStringLiteral("citem_id")) && !rs.str(QStringLiteral("citem_id")).isEmpty() &&
            !HasDataRight(QStringLiteral("fitem"), rs.str(QStringLiteral("citem_id")), rs.str(QStringLiteral("citem_class")), w))
            return false;
    }
    return true;
}

// Stores one outside voucher as unposted ledger rows under the given number, marks its source rows
// and brings over its cash and memo rows, all or nothing. The checks in here throw DbError
// themselves, so they take the same way out as database errors: rollback, false, and the text in
// error when a pointer was given. Reserving the voucher and the number is the caller's business,
// as BatchGenerate shows.
bool WriteGenerated(const OutVoucherKey& k, int no, QString* error, const std::function<void(int line)>& lineProgress)
{
    PzCallState& c = pzc();
    DbConnection& db = acc();
    const bool outsideEntry = c.mode == ModeOutEntry;
    const QVariantList key{k.coutsysname, k.ioutperiod, k.coutsign, k.coutno_id};
    const QString where = QStringLiteral(" WHERE coutsysname = ? AND ioutperiod = ? AND coutsign = ? AND coutno_id = ?");
    try {
        const QSet<QString> have = columnsOf(c.vouchTemp);
        const QString debitCodes = GetOppositeCodesOut(true, k.coutsysname, k.ioutperiod, k.coutsign, k.coutno_id);
        const QString creditCodes = GetOppositeCodesOut(false, k.coutsysname, k.ioutperiod, k.coutsign, k.coutno_id);
        DbTransaction tr(db);
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM %1").arg(c.vouchTemp) + where +
                                              QStringLiteral(" AND (iflag IS NULL OR iflag <> 1) ORDER BY inid"),
                                          key);
        if (rs.Eof()) throw DbError(0, QStringLiteral("当前外部凭证不存在"));
        const QString csign = rs.str(QStringLiteral("csign"));
        const SignInfo si = pzsys().sign(csign);
        if (!si.exists) throw DbError(0, QStringLiteral("凭证类别不合法"));
        const int period = k.ioutperiod;
        // Interchange tables do not all have the same columns. These helpers return null, an empty
        // text or zero for a missing one, so the code below can ask for any column without
        // testing.
        auto src = [&](const char* col) -> QVariant {
            const QString n = QString::fromLatin1(col);
            return have.contains(n.toLower()) ? rs.value(n) : QVariant();
        };
        auto srcText = [&](const char* col) { return have.contains(QString::fromLatin1(col).toLower()) ? rs.str(QString::fromLatin1(col)) : QString(); };
        auto srcDate = [&](const char* col) -> QVariant {
            if (!have.contains(QString::fromLatin1(col).toLower())) return {};
            const QDate d = rs.date(QString::fromLatin1(col));
            return dateOrNullPzTools(d);
        };
        auto srcMoney = [&](const char* col) -> Money {
            return have.contains(QString::fromLatin1(col).toLower()) ? rs.money(QString::fromLatin1(col)) : Money();
        };
        auto srcNum = [&](const char* col) -> double {
            return have.contains(QString::fromLatin1(col).toLower()) ? rs.dbl(QString::fromLatin1(col)) : 0.0;
        };
        // Counts the rows that are really copied, so the ledger lines run from 1 without gaps even
        // where source rows are skipped. Still being 1 after the loop means that nothing was
        // copied.
        int line = 1;
        for (; !rs.Eof(); rs.MoveNext()) {
            Money md = srcMoney("md"), mc = srcMoney("mc"), md_f = srcMoney("md_f"), mc_f = srcMoney("mc_f");
            double nd = srcNum("nd_s"), nc = srcNum("nc_s");
            // Lines without amounts are not copied, as the save drops them.
            if (md.isZero() && mc.isZero()) continue;
            if (lineProgress) lineProgress(line);
            const QString code = rs.str(QStringLiteral("ccode"));
            const KmInfo km = pzsys().km(code);
            QVariant ver = src("coutsysver");
            // The mark is worked out only in outside entry and only when the source gives none.
            // For an account fixed to the debit side, a credit of 100 becomes a debit of -100 and
            // the mark is "false"; a debit of 100 stays and gets "true". An account without a
            // fixed side leaves the mark null.
            if (ver.isNull() && outsideEntry) {
                // The account's fixed side: amounts of the other side turn negative on it.
                const QString fixed = GetKmAnyClass(code);
                if (fixed == QStringLiteral("借") && md.isZero()) {
                    // The debit values are taken over before the credit values are zeroed; the
                    // other way round the amounts would be lost. Foreign amount and quantity move
                    // together with the local amount so that all three stay on one side.
                    md = -mc; mc = Money(); md_f = -mc_f; mc_f = Money(); nd = -nc; nc = 0; ver = QStringLiteral("false");
                } else if (fixed == QStringLiteral("贷") && mc.isZero()) {
                    mc = -md; md = Money(); mc_f = -md_f; md_f = Money(); nc = -nd; nd = 0; ver = QStringLiteral("false");
                } else if (fixed == QStringLiteral("借") || fixed == QStringLiteral("贷")) {
                    ver = QStringLiteral("true");
                }
            }
            // A line the source gives in local currency only (no currency, foreign amount or rate),
            // such as an exchange adjustment, stays without a currency.
            const bool localOnly = srcText("cexch_name").isEmpty() && md_f.isZero() && mc_f.isZero() && srcNum("nfrat") == 0;
            // Currency, rate and foreign amounts are stored together or not at all. For an account
            // with a currency, a source line with 50 in local money, no currency name, no foreign
            // amount and rate 0 is stored with a null currency and rate 0.
            const bool cur = !km.curName.isEmpty() && !localOnly;
            if (!cur) {
                md_f = Money();
                mc_f = Money();
            }
            // An account without a unit keeps no quantities, so anything sent is dropped.
            if (km.unit.isEmpty()) nd = nc = 0;
            // Details that the account does not use are stored as null even if the source sends
            // them. An account kept by person takes the department as well, as in
            // FitLineToAccount.
            const bool deptOn = km.isDept || km.isPerson || !km.deptPersonItemClass.isEmpty();
            const bool personOn = km.isPerson || !km.deptPersonItemClass.isEmpty();
            const bool itemOn = !km.itemClass.isEmpty();
            QStringList cols;
            QVariantList v;
            // Adds name and value in one step, which keeps the two lists the same length and in
            // the same order for the INSERT.
            auto put = [&](const char* col, const QVariant& val) {
                cols << QString::fromLatin1(col);
                v << val;
            };
            put("ibook", 0);
            put("iperiod", period);
            put("csign", csign);
            put("isignseq", si.seq);
            put("ino_id", no);
            // The bill date of the ledger row is the outside bill date, which is also stored
            // unchanged in doutbilldate.
            put("dbill_date", srcDate("doutbilldate"));
            put("idoc", src("idoc"));
            put("ctext1", textOrNullPzTools(srcText("ctext1")));
            put("ctext2", textOrNullPzTools(srcText("ctext2")));
            put("ccashier", textOrNullPzTools(srcText("ccashier")));
            // The operator who generates the voucher is recorded as its maker, not the name in the
            // source row.
            put("cbill", pzsys().userName());
            put("coutaccset", textOrNullPzTools(srcText("coutaccset")));
            put("ioutyear", src("ioutyear"));
            put("coutsysname", k.coutsysname);
            put("ioutperiod", k.ioutperiod);
            put("doutbilldate", srcDate("doutbilldate"));
            put("coutsign", k.coutsign);
            put("coutno_id", k.coutno_id);
            put("bvouchedit", src("bvouchedit"));
            put("bvouchAddordele", src("bvouchAddordele"));
            put("bvouchmoneyhold", src("bvouchmoneyhold"));
            put("inid", line);
            put("cdigest", srcText("cdigest"));
            put("ccode", code);
            put("cexch_name", cur ? QVariant(km.curName) : QVariant());
            put("nfrat", cur ? srcNum("nfrat") : 0.0);
            put("md", md.toDb());
            put("mc", mc.toDb());
            put("md_f", md_f.toDb());
            put("mc_f", mc_f.toDb());
            put("nd_s", nd);
            put("nc_s", nc);
            put("coutsysver", ver);
            put("csettle", textOrNullPzTools(srcText("csettle")));
            put("cn_id", textOrNullPzTools(srcText("cn_id")));
            put("dt_date", srcDate("dt_date"));
            put("doutdate", srcDate("doutdate"));
            put("cdept_id", deptOn ? textOrNullPzTools(srcText("cdept_id")) : QVariant());
            put("cperson_id", personOn ? textOrNullPzTools(srcText("cperson_id")) : QVariant());
            put("ccus_id", km.isCus ? textOrNullPzTools(srcText("ccus_id")) : QVariant());
            put("csup_id", km.isVen ? textOrNullPzTools(srcText("csup_id")) : QVariant());
            put("citem_id", itemOn ? textOrNullPzTools(srcText("citem_id")) : QVariant());
            put("citem_class", itemOn ? textOrNullPzTools(srcText("citem_class")) : QVariant());
            put("cname", textOrNullPzTools(srcText("cname")));
            // The choice looks at the amounts after a possible change of side. A credit of 100
            // that was turned into a debit of -100 has mc 0 and therefore takes creditCodes.
            put("ccode_equal", textOrNullPzTools(!mc.isZero() ? debitCodes : creditCodes));
            put("coutbillsign", textOrNullPzTools(srcText("coutbillsign")));
            put("coutid", textOrNullPzTools(srcText("coutid")));
            for (const char* b : {"bvalueedit", "bcodeedit", "bPCSedit", "bDeptedit", "bItemedit", "bCusSupInput"}) put(b, src(b));
            put("ccodecontrol", textOrNullPzTools(srcText("ccodecontrol")));
            for (int n = 1; n <= 16; ++n) {
                const QString col = QStringLiteral("cDefine%1").arg(n);
                // A user-defined column is named only if the source has it; otherwise it is left
                // out of the INSERT altogether.
                if (!have.contains(col.toLower())) continue;
                cols << col;
                v << defineValue(rs.value(col));
            }
            // The row version starts at 1. TidyVouchers raises it when it renumbers a voucher, so
            // an open window can notice the change.
            cols << QStringLiteral("iverno");
            v << 1;
            db.Execute(QStringLiteral("INSERT INTO GL_accvouch (%1) VALUES (%2)")
                           .arg(cols.join(QLatin1Char(',')), QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                       v);
            ++line;
        }
        if (line == 1) throw DbError(0, QStringLiteral("凭证没有分录"));
        // Every source row of the voucher carries the mark and the ledger number.
        db.Execute(QStringLiteral("UPDATE %1 SET iflag = 1, ino_id = ?").arg(c.vouchTemp) + where, QVariantList{no} + key);
        if (outsideEntry) {
            // The handler receives the rows just written, still inside the transaction and open
            // for changes. It has to set ok to true itself; leaving it alone counts as a refusal
            // and undoes the voucher. Without a handler the voucher is accepted.
            bool ok = false;
            {
                DbRecordset ev = db.OpenRecordset(QStringLiteral("SELECT * FROM GL_accvouch WHERE csign = ? AND iperiod = ? AND ino_id = ?"),
                                                  {csign, period, no}, rsUpdatable);
                if (pzg().saveEvent) pzg().saveEvent(ev, ok);
                else ok = true;
            }
            if (!ok) throw DbError(0, QStringLiteral("外部系统处理出错"));
        }
        // Cash rows go in under the ledger key, with the type given by its sequence number. The
        // work table exists only if the call has created it, hence the test for a name.
        if (!c.tmpWbVouchCash.isEmpty())
            db.Execute(QStringLiteral("INSERT INTO GL_CashTable (iperiod, isignseq, ino_id, inid, cCashItem, md, mc) "
                                      "SELECT ?, ?, ?, inid, cCashItem, md, mc FROM %1 WHERE ioutperiod = ? AND coutsign = ? AND coutno_id = ?")
                           .arg(c.tmpWbVouchCash),
                       {period, si.seq, no, k.ioutperiod, k.coutsign, k.coutno_id});
        if (!c.tmpWbCodeRemark.isEmpty()) {
            // The three bound values stand for iperiod, csign and ino_id, followed by inid and the
            // data columns, which is the order of remarkCols. Here the type is given by csign,
            // unlike the cash table.
            const QString data = c.remarkDataCols.isEmpty() ? QString()
                                                            : QLatin1Char(',') + memoCopyList(db, QStringLiteral("GL_CodeRemark"), c.remarkDataCols);
            db.Execute(QStringLiteral("INSERT INTO GL_CodeRemark (%1) SELECT ?, ?, ?, inid%2 FROM %3 WHERE ioutperiod = ? AND coutsign = ? AND coutno_id = ?")
                           .arg(c.remarkCols, data, c.tmpWbCodeRemark),
                       {period, csign, no, k.ioutperiod, k.coutsign, k.coutno_id});
        }
        tr.commit();
    } catch (const DbError& e) {
        if (error) *error = e.description();
        return false;
    }
    // The browse list is read again so that it reflects the mark just set. The voucher is already
    // committed, so a failure here must not turn the result into false.
    if (pzg().hasZzRst) {
        try { pzg().zzRst.Requery(); } catch (...) {}
    }
    return true;
}

// Works through the waiting vouchers one by one, each in its own transaction, so a failure costs
// only that voucher. With five vouchers where the second lacks rights and the fourth lies in a
// closed period, the result is two generated, one failed and stoppedClosed set. The fourth and
// fifth are not counted.
BatchGenResult BatchGenerate(const std::function<void(const OutVoucherKey&, int, int)>& progress)
{
    PzCallState& c = pzc();
    BatchGenResult r;
    const QList<OutVoucherKey> list = UngeneratedVouchers();
    for (const OutVoucherKey& k : list) {
        // A closed period ends the whole run instead of counting as a failure of this voucher.
        if (PeriodClosedGL(k.ioutperiod)) {
            r.stoppedClosed = true;
            break;
        }
        if (c.mode == ModeOutEntry && !MayWriteOutVoucher(k)) {
            ++r.failed;
            continue;
        }
        // The voucher is reserved before it is checked and numbered, so that another station does
        // not take up the same one meanwhile. If the reservation is refused, the voucher is
        // counted as failed and left for a later run.
        if (!pzsys().lockOutVouch(k.ioutperiod, k.coutsign, k.coutno_id, c.authId, k.coutsysname)) {
            ++r.failed;
            continue;
        }
        // Gives the reservation back however the loop body is left, including the continue
        // statements below. It is declared only after the lock succeeded, so it never releases a
        // reservation that this run did not get. Exceptions are swallowed because one that leaves
        // a destructor ends the program.
        struct Unlock {
            const OutVoucherKey& k;
            ~Unlock()
            {
                try { pzsys().unlockOutVouch(k.ioutperiod, k.coutsign, k.coutno_id, k.coutsysname); } catch (...) {}
            }
        } unlock{k};
        if (!CheckVouchers(k.coutsysname, k.ioutperiod, k.coutsign, k.coutno_id)) {
            ++r.failed;
            continue;
        }
        // The number is drawn as late as possible, after the checks, so a voucher that fails them
        // does not use one up. A result below 1 means that no number was obtained.
        const int no = pzsys().nextVouchNo(k.ioutperiod, k.csign, true, c.authId);
        if (no < 1) {
            ++r.failed;
            continue;
        }
        // No error text is asked for, so a batch reports failures only as a count.
        const bool ok = WriteGenerated(k, no, nullptr, [&](int line) {
            if (progress) progress(k, no, line);
        });
        // The number is released after success and failure alike. An error in doing so is ignored,
        // because the outcome of the voucher is already decided.
        try { pzsys().unlockVouch(k.ioutperiod, k.csign, no, true); } catch (...) {}
        if (ok) {
            ++r.generated;
            r.numbers.append({k, no});
        } else {
            ++r.failed;
        }
    }
    return r;
}

} // namespace gl::pz
