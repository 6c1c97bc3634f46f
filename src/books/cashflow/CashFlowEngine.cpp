/*
 * Reads and corrects the cash-flow shares attached to voucher lines and builds the two cash-flow
 * statements from them. GL_CashTable holds the shares, tied to GL_accvouch by period, voucher type
 * sequence, voucher number and line number. A correction runs begin(), save(), end(): begin()
 * locks the voucher and notes its version, save() replaces the shares of one line if that version
 * still stands, end() releases the lock. The statements share one join and one range condition,
 * and rely on sorted rows to place their subtotals. Check and correction methods return a message
 * for the user, empty on success.
 */
#include "books/cashflow/CashFlowEngine.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/SqlLike.h"
#include "platform/session/SysObject.h"
#include "voucher/PzCashFlow.h"

namespace gl::books::cashflow {

namespace {
const QString kClass = QStringLiteral("98");
// Threshold for treating a difference or a sum as zero: raw 99 still counts as zero, raw 100 does
// not.
const Money kCent = Money::fromRaw(100);

// The range and posting conditions shared by both statements.
void rangeCond(const CfRange& r, QString& sql, QVariantList& p)
{
    // Month mode ignores the dates, and date mode ignores the months; an invalid date leaves its
    // end open. Each piece starts with AND, so the text passed in must already have a WHERE, and
    // each mark must be added to sql in the same order as its value to p.
    if (r.monthMode) {
        sql += QStringLiteral(" AND c.iperiod >= ? AND c.iperiod <= ?");
        p << r.fromMonth << r.toMonth;
    } else {
        if (r.from.isValid()) {
            sql += QStringLiteral(" AND a.dbill_date >= ?");
            p << r.from;
        }
        if (r.to.isValid()) {
            sql += QStringLiteral(" AND a.dbill_date <= ?");
            p << r.to;
        }
    }
    if (!r.includeUnposted) sql += QStringLiteral(" AND a.ibook = 1");
}

// Inner joins drop shares whose voucher line or item definition is missing. cashFlowSummary()
// splices a further join in before the word WHERE, so that word, with a blank on both sides, must
// occur exactly once here.
const QString kJoin = QStringLiteral(
    " FROM GL_CashTable c JOIN GL_accvouch a ON a.iperiod = c.iperiod AND a.isignseq = c.isignseq"
    " AND a.ino_id = c.ino_id AND a.inid = c.inid"
    " JOIN fitemss98 f ON f.citemcode = c.cCashItem"
    " WHERE (a.iflag IS NULL OR a.iflag = 2)");
} // namespace

QString voucherNoText(const QString& csign, int no)
{
    // Pads the number to four digits without cutting longer ones: 7 becomes 0007 and 12345 stays
    // as it is.
    return csign + QLatin1Char('-') + QString::number(no).rightJustified(4, QLatin1Char('0'));
}

QString CashLine::voucherText() const { return voucherNoText(csign, key.ino_id); }

// ---- list

QList<CashLine> listCashLines(DbConnection& db, const CashQuery& q)
{
    QString w = QStringLiteral("1=1");
    QVariantList p;
    // These assign rather than append, so they have to come before the other conditions. Any other
    // value of book keeps 1=1, which gives the later AND parts something to follow.
    if (q.book == 1) w = QStringLiteral("a.ibook = 1");
    else if (q.book == 2) w = QStringLiteral("a.ibook = 0");
    if (q.isignseq > 0) { w += QStringLiteral(" AND a.isignseq = ?"); p << q.isignseq; }
    if (q.monthMode) {
        w += QStringLiteral(" AND a.iperiod = ?");
        p << q.month;
        if (q.noFrom > 0) { w += QStringLiteral(" AND a.ino_id >= ?"); p << q.noFrom; }
        if (q.noTo > 0) { w += QStringLiteral(" AND a.ino_id <= ?"); p << q.noTo; }
    } else {
        w += QStringLiteral(" AND a.iperiod >= 1 AND a.iperiod <= 12");
        if (q.from.isValid()) { w += QStringLiteral(" AND a.dbill_date >= ?"); p << q.from; }
        if (q.to.isValid()) { w += QStringLiteral(" AND a.dbill_date <= ?"); p << q.to; }
    }
    if (!q.maker.isEmpty()) { w += QStringLiteral(" AND a.cbill = ?"); p << q.maker; }
    if (q.checkState == 1) w += QStringLiteral(" AND a.ccheck IS NOT NULL");
    else if (q.checkState == 2) w += QStringLiteral(" AND a.ccheck IS NULL");
    else if (q.checkState == 3) { w += QStringLiteral(" AND a.ccheck = ?"); p << q.checker; }
    if (q.cashierState == 1) w += QStringLiteral(" AND a.ccashier IS NOT NULL");
    else if (q.cashierState == 2) w += QStringLiteral(" AND a.ccashier IS NULL");
    else if (q.cashierState == 3) { w += QStringLiteral(" AND a.ccashier = ?"); p << q.cashier; }
    if (q.bySource) {
        // An empty source means lines without an outside system, which are stored as NULL and
        // would not match an equality test.
        if (q.source.isEmpty()) w += QStringLiteral(" AND a.coutsysname IS NULL");
        else { w += QStringLiteral(" AND a.coutsysname = ?"); p << q.source; }
    }
    // likeEscape() together with ESCAPE '!' makes wildcard characters in the input count as plain
    // text. The code is matched from its start, so 1001 also finds 100101, while the digest below
    // is matched anywhere.
    if (!q.codePrefix.isEmpty()) { w += QStringLiteral(" AND a.ccode LIKE ? ESCAPE '!'"); p << likeEscape(q.codePrefix) + QLatin1Char('%'); }
    if (!q.digest.isEmpty()) {
        w += QStringLiteral(" AND a.cdigest LIKE ? ESCAPE '!'");
        p << QLatin1Char('%') + likeEscape(q.digest) + QLatin1Char('%');
    }
    // On a line without shares c.cCashItem is NULL and the comparison fails, so naming an item
    // leaves out such lines even under the left join.
    if (!q.item.isEmpty()) { w += QStringLiteral(" AND c.cCashItem = ?"); p << q.item; }
    if (q.side == 1) w += QStringLiteral(" AND a.md <> 0");
    else if (q.side == 2) w += QStringLiteral(" AND a.mc <> 0");
    // With the left join, a NULL key on the cash side marks a line that has no share yet. The
    // condition at the end of the query then limits these to accounts marked as cash items.
    if (q.cashFlag == 2) w += QStringLiteral(" AND c.ino_id IS NULL");

    // DISTINCT is needed because a line split over three cash items joins to three rows of
    // GL_CashTable and would be listed three times. cashFlag 1 uses an inner join and so keeps
    // just the lines that have shares.
    const QString sql =
        QStringLiteral("SELECT DISTINCT a.iperiod, a.csign, a.isignseq, a.ino_id, a.inid, a.cdigest, a.dbill_date, a.ccode,"
                       " k.ccode_name, a.ccode_equal, a.md, a.mc"
                       " FROM GL_accvouch a LEFT JOIN code k ON a.ccode = k.ccode ") +
        (q.cashFlag == 1 ? QStringLiteral("JOIN") : QStringLiteral("LEFT JOIN")) +
        QStringLiteral(" GL_CashTable c ON a.iperiod = c.iperiod AND a.isignseq = c.isignseq AND a.ino_id = c.ino_id AND a.inid = c.inid"
                       " WHERE ") + w +
        QStringLiteral(" AND (a.iflag IS NULL OR a.iflag = 2) AND (k.bcashitem = 1 OR c.iperiod IS NOT NULL)"
                       " ORDER BY a.iperiod, a.isignseq, a.ino_id, a.inid");
    QList<CashLine> out;
    for (DbRecordset rs = db.OpenRecordset(sql, p); !rs.Eof(); rs.MoveNext()) {
        CashLine l;
        l.key = {rs.integer(QStringLiteral("iperiod")), rs.integer(QStringLiteral("isignseq")), rs.integer(QStringLiteral("ino_id")),
                 rs.integer(QStringLiteral("inid"))};
        l.csign = rs.str(QStringLiteral("csign"));
        l.date = rs.date(QStringLiteral("dbill_date"));
        l.digest = rs.str(QStringLiteral("cdigest"));
        l.ccode = rs.str(QStringLiteral("ccode"));
        l.codeName = rs.str(QStringLiteral("ccode_name"));
        l.codeEqual = rs.str(QStringLiteral("ccode_equal"));
        l.md = rs.money(QStringLiteral("md"));
        l.mc = rs.money(QStringLiteral("mc"));
        out << l;
    }
    return out;
}

QList<CashShare> lineCashShares(DbConnection& db, const CashLineKey& k)
{
    QList<CashShare> out;
    // The left join keeps a share whose item definition is gone; it comes back with its code and
    // no name.
    DbRecordset rs = db.OpenRecordset(
        QStringLiteral("SELECT c.cCashItem, f.citemname, c.md, c.mc FROM GL_CashTable c LEFT JOIN fitemss98 f ON c.cCashItem = f.citemcode"
                       " WHERE c.iperiod = ? AND c.isignseq = ? AND c.ino_id = ? AND c.inid = ? ORDER BY c.i_id"),
        {k.iperiod, k.isignseq, k.ino_id, k.inid});
    for (; !rs.Eof(); rs.MoveNext())
        out << CashShare{rs.str(QStringLiteral("cCashItem")), rs.str(QStringLiteral("citemname")), rs.money(QStringLiteral("md")),
                         rs.money(QStringLiteral("mc"))};
    return out;
}

// ---- correction

QString CashCorrection::begin(const CashLineKey& key)
{
    // Must run before key_ is overwritten: end() unlocks by key_ and csign_, which still describe
    // the voucher of the previous correction.
    end();
    key_ = key;
    DbRecordset rs = db_.OpenRecordset(
        QStringLiteral("SELECT csign, ccode, md, mc, iflag, coalesce(iverno, 0) AS v FROM GL_accvouch"
                       " WHERE iperiod = ? AND isignseq = ? AND ino_id = ? AND inid = ?"),
        {key.iperiod, key.isignseq, key.ino_id, key.inid});
    if (rs.Eof() || rs.integer(QStringLiteral("iflag")) == 1) return QStringLiteral("凭证非法！");
    csign_ = rs.str(QStringLiteral("csign"));
    ccode_ = rs.str(QStringLiteral("ccode"));
    const Money md = rs.money(QStringLiteral("md")), mc = rs.money(QStringLiteral("mc"));
    // A line with no debit amount is taken as credit. If both sides are zero, amount_ is zero and
    // save() refuses the line.
    debit_ = !md.isZero();
    amount_ = debit_ ? md : mc;
    // Read before the lock is taken, so a change by someone else in between is not seen here but
    // by the version test in save().
    version_ = rs.integer(QStringLiteral("v"));
    rs.Close();
    if (!sys_.LockVouch(key.iperiod, csign_, key.ino_id, QStringLiteral("GL0201"))) {
        const QString holder = sys_.LockHolder();
        return holder.isEmpty() ? QStringLiteral("凭证正在被他人修改，不能修改现金流量！")
                                : holder + QStringLiteral("正在修改该凭证，不能修改现金流量！");
    }
    locked_ = true;
    return {};
}

QString CashCorrection::save(const QList<ItemAmount>& rows)
{
    // locked_ is true only after a begin() that returned an empty message, so this also stops
    // saving after a failed begin() or after end().
    if (!locked_) return QStringLiteral("凭证非法！");
    if (amount_.isZero()) return QStringLiteral("分录金额为零，不能分配现金流量！");
    Money total;
    QList<pz::CashItemRow> items;
    for (const ItemAmount& r : rows) {
        const QString code = r.code.trimmed();
        if (code.isEmpty()) return QStringLiteral("现金流量项目不能为空");
        const QString resolved = sys_.ResolveItem(kClass, code, 0);
        if (resolved.isEmpty()) return QStringLiteral("项目非法");
        if (r.amount.isZero()) return QStringLiteral("金额不能为零！");
        total = total + r.amount;
        items << pz::CashItemRow{resolved, {}, r.amount};
    }
    // The shares must add up to the line's amount, with less than one kCent of tolerance. An empty
    // list skips the test and goes on to replaceLineCashRows() with no items.
    if (!items.isEmpty() && (total - amount_).abs() >= kCent) return QStringLiteral("现金流量总金额不正确，不能保存！");
    try {
        DbTransaction tr(db_);
        // The voucher's version: unchanged since begin(), and raised with this correction.
        const qint64 n = db_.Execute(QStringLiteral("UPDATE GL_accvouch SET iverno = coalesce(iverno, 0) + 1"
                                                    " WHERE iperiod = ? AND isignseq = ? AND ino_id = ? AND coalesce(iverno, 0) = ?"
                                                    " AND (iflag IS NULL OR iflag <> 1)"),
                                     {key_.iperiod, key_.isignseq, key_.ino_id, version_});
        if (n <= 0) return QStringLiteral("凭证已被他人修改，请重新查询后再修改现金流量！");
        pz::replaceLineCashRows(db_, key_.iperiod, key_.isignseq, key_.ino_id, key_.inid, items, debit_);
        tr.commit();
        // Follows the stored version after the commit, so a second save() under the same begin()
        // still matches. On an exception before this point the old value stays.
        ++version_;
    } catch (const std::exception& e) {
        return QStringLiteral("由于") + QString::fromUtf8(e.what()) + QStringLiteral("原因，现金流量保存失败！");
    }
    return {};
}

void CashCorrection::end()
{
    if (!locked_) return;
    // Cleared before the unlock call, which makes a second end() do nothing. A failing unlock is
    // swallowed and not tried again.
    locked_ = false;
    try {
        sys_.UnlockVouch(key_.iperiod, csign_, key_.ino_id);
    } catch (...) {
    }
}

// ---- statements

QString checkCashItems(DbConnection& db)
{
    try {
        if (db.OpenRecordset(QStringLiteral("SELECT crule FROM fitem WHERE citem_class = ?"), {kClass}).Eof())
            return QStringLiteral("没有定义现金流量项目！");
        // Selects all columns because cDirection may not exist: naming it in the query would raise
        // an error and end in the general message instead of the specific one below. The column
        // name is compared in lower case, so its spelling in the table does not matter.
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM fitemss98 ORDER BY citemcode"));
        if (rs.Eof()) return QStringLiteral("没有定义项目明细！");
        bool hasDir = false;
        for (const QString& c : rs.columnNames())
            if (c.toLower() == QLatin1String("cdirection")) hasDir = true;
        if (!hasDir) return QStringLiteral("没有定义现金流量方向，请重新定义项目结构！");
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString d = rs.str(QStringLiteral("cDirection"));
            if (d.isEmpty()) return QStringLiteral("现金流量方向没有输入信息，请补充！");
            // cashFlowSummary() treats whatever is not 流入 as an outflow, so other texts have to be
            // turned away here.
            if (d != QStringLiteral("流入") && d != QStringLiteral("流出"))
                return QStringLiteral("现金流入方向只能是\"流入\"或\"流出\"！");
        }
        if (db.OpenRecordset(QStringLiteral("SELECT iperiod FROM GL_CashTable")).Eof())
            return QStringLiteral("没有现金流量数据，请录入数据后再进行查询！");
    } catch (const std::exception&) {
        return QStringLiteral("项目定义有误，请检查！");
    }
    return {};
}

QString checkCashDates(SysObject& sys, const QString& fromText, const QString& toText, bool* badTo)
{
    // Tells the caller which input is at fault: true only when the end date is missing its format
    // or range. For two valid dates in the wrong order it is false again, which points to the
    // start date.
    if (badTo) *badTo = false;
    // The first and last day of the periods bound both dates, inclusively. If one of these limits
    // is invalid, that side is not checked; a blank input is not checked either.
    const QDate first = sys.Periods().MonthDate(0, 0), last = sys.Periods().MonthDate(11, 1);
    auto inYear = [&](const QDate& d) { return !(first.isValid() && d < first) && !(last.isValid() && d > last); };
    QDate f, t;
    if (!fromText.trimmed().isEmpty()) {
        if (!SysObject::CheckDateText(fromText.trimmed())) return QStringLiteral("起始日期错误，请重新输入！");
        f = SysObject::TextToDate(fromText.trimmed());
        if (!inYear(f)) return QStringLiteral("起始日期应在本账套范围内！");
    }
    if (!toText.trimmed().isEmpty()) {
        if (badTo) *badTo = true;
        if (!SysObject::CheckDateText(toText.trimmed())) return QStringLiteral("截止日期错误，请重新输入！");
        t = SysObject::TextToDate(toText.trimmed());
        if (!inYear(t)) return QStringLiteral("截止日期应在本账套范围内！");
        if (badTo) *badTo = false;
    }
    if (f.isValid() && t.isValid() && t < f) return QStringLiteral("起始日期应小于截止日期！");
    return {};
}

QList<int> itemGradeLengths(DbConnection& db)
{
    QList<int> out;
    const QString rule = db.scalar(QStringLiteral("SELECT crule FROM fitem WHERE citem_class = ?"), {kClass}).toString().trimmed();
    int sum = 0;
    for (QChar ch : rule) {
        // Turns the grade rule into cumulative code lengths, passing over separators: a rule of
        // 2-2-3 gives 2, 4, 7. With no rule the list is empty, and the summary then has no
        // subtotals.
        if (!ch.isDigit()) continue;
        sum += ch.digitValue();
        out << sum;
    }
    return out;
}

QList<CfSummaryRow> cashFlowSummary(DbConnection& db, SysObject* sys, const CfRange& r, const QString& startCat, const QString& endCat)
{
    // chopped(0) makes a copy, so the replacement leaves the shared kJoin untouched. The added
    // inner join drops items whose category is not defined. A positive sumdc means more debit than
    // credit.
    QString sql = QStringLiteral("SELECT k.citemccode AS itemccode, k.citemcname AS itemcname, f.citemcode AS itemcode,"
                                 " f.citemname AS itemname, f.cDirection AS direct, sum(c.md - c.mc) AS sumdc") +
                  kJoin.chopped(0).replace(QStringLiteral(" WHERE "),
                                           QStringLiteral(" JOIN fitemss98class k ON f.citemccode = k.citemccode WHERE "));
    QVariantList p;
    rangeCond(r, sql, p);
    if (!startCat.isEmpty()) { sql += QStringLiteral(" AND f.citemccode >= ?"); p << startCat; }
    if (!endCat.isEmpty()) {
        // The LIKE part takes in the subcategories of the end category: 0201 sorts after 02, so
        // the first comparison alone would cut it off.
        sql += QStringLiteral(" AND (f.citemccode <= ? OR f.citemccode LIKE ? ESCAPE '!')");
        p << endCat << likeEscape(endCat) + QLatin1Char('%');
    }
    sql += QStringLiteral(" GROUP BY k.citemccode, k.citemcname, f.citemcode, f.citemname, f.cDirection"
                          " ORDER BY k.citemccode, k.citemcname, f.citemcode, f.citemname");
    struct Row { QString ccode, cname, code, name, dir; Money sum; };
    QList<Row> rows;
    for (DbRecordset rs = db.OpenRecordset(sql, p); !rs.Eof(); rs.MoveNext())
        rows << Row{rs.str(QStringLiteral("itemccode")), rs.str(QStringLiteral("itemcname")), rs.str(QStringLiteral("itemcode")),
                    rs.str(QStringLiteral("itemname")), rs.str(QStringLiteral("direct")), rs.money(QStringLiteral("sumdc"))};
    QList<CfSummaryRow> out;
    if (rows.isEmpty()) return out;
    QList<int> grades = itemGradeLengths(db);
    struct Acc { QString code, name; Money sum; };
    QList<Acc> accs;
    // Finds the running total of a category prefix or creates it. The returned reference points
    // into accs, and a later call may append and move the elements, so use it before calling
    // again.
    auto accFor = [&](const QString& prefix) -> Acc& {
        for (Acc& a : accs)
            if (a.code == prefix) return a;
        QString name;
        if (sys) name = sys->ItemCatText(kClass, prefix);
        if (name.isEmpty())
            name = db.scalar(QStringLiteral("SELECT citemcname FROM fitemss98class WHERE citemccode = ?"), {prefix}).toString();
        accs << Acc{prefix, name, {}};
        return accs.last();
    };
    for (int i = 0; i < rows.size(); ++i) {
        const Row& w = rows[i];
        CfSummaryRow item;
        item.code = w.code;
        item.name = QStringLiteral("    ") + w.name;
        item.direction = w.dir;
        item.net = w.sum;
        // Outflows are shown with the sign turned: a credit surplus of 500 gives net -500 and
        // shown 500. An outflow item with a debit surplus therefore appears negative.
        item.shown = w.dir == QStringLiteral("流入") ? w.sum : -w.sum;
        out << item;
        // Each item is added to the total of every grade its category code is long enough for:
        // with lengths 2 and 4, category 0101 counts in 0101 and in 01.
        for (int g = grades.size() - 1; g >= 0; --g)
            if (grades[g] <= w.ccode.size()) accFor(w.ccode.left(grades[g])).sum += w.sum;
        const bool last = i + 1 == rows.size();
        // Closes finished categories, deepest first. A prefix is finished when the next row no
        // longer shares it, which holds only because the query sorts by category code. For rows
        // 0101, 0102, 02 with lengths 2 and 4, the first is followed by subtotal 0101, the second
        // by 0102 and then 01.
        for (int g = grades.size() - 1; g >= 0; --g) {
            const int L = grades[g];
            if (L > w.ccode.size()) continue;
            if (!last && rows[i + 1].ccode.left(L) == w.ccode.left(L)) continue;
            const Acc& a = accFor(w.ccode.left(L));
            CfSummaryRow s;
            s.subtotal = true;
            s.code = a.code;
            s.name = a.name + QStringLiteral(" 小计");
            s.net = a.sum;
            s.direction = a.sum >= kCent ? QStringLiteral("净流入") : a.sum <= -kCent ? QStringLiteral("净流出") : QString();
            s.shown = a.sum.abs();
            out << s;
        }
    }
    return out;
}

QList<CfDetailRow> cashFlowDetail(DbConnection& db, const CfRange& r, const QStringList& items)
{
    // No category join is added here, so an item whose category is undefined still appears in the
    // detail although the summary leaves it out.
    QString sql = QStringLiteral("SELECT f.citemcode AS itemcode, f.citemname AS itemname, c.iperiod AS period, a.dbill_date AS ddate,"
                                 " a.csign AS csign, a.ino_id AS iid, a.ibook AS ibook, c.md AS mmd, c.mc AS mmc") + kJoin;
    QVariantList p;
    // An empty list means no restriction on items. Its marks come before those of rangeCond() in
    // the text, so its values must enter p first.
    if (!items.isEmpty()) {
        QStringList marks;
        for (const QString& i : items) {
            marks << QStringLiteral("?");
            p << i;
        }
        sql += QStringLiteral(" AND f.citemcode IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    rangeCond(r, sql, p);
    sql += QStringLiteral(" ORDER BY f.citemcode, c.iperiod, a.dbill_date, c.isignseq, c.ino_id, c.inid");
    QList<CfDetailRow> out;
    DbRecordset rs = db.OpenRecordset(sql, p);
    while (!rs.Eof()) {
        // The outer loop handles one item per turn and the inner one consumes its rows. This needs
        // the ordering by item code; otherwise an item would be split into several groups, each
        // with its own subtotal.
        const QString code = rs.str(QStringLiteral("itemcode")), name = rs.str(QStringLiteral("itemname"));
        Money sum;
        while (!rs.Eof() && rs.str(QStringLiteral("itemcode")) == code) {
            CfDetailRow d;
            d.period = rs.integer(QStringLiteral("period"));
            d.date = rs.date(QStringLiteral("ddate"));
            d.csign = rs.str(QStringLiteral("csign"));
            d.ino_id = rs.integer(QStringLiteral("iid"));
            d.voucher = voucherNoText(d.csign, d.ino_id);
            d.itemCode = code;
            d.itemName = name;
            d.ibook = rs.integer(QStringLiteral("ibook"));
            const Money md = rs.money(QStringLiteral("mmd")), mc = rs.money(QStringLiteral("mmc"));
            if (md.abs() >= kCent) { d.side = QStringLiteral("借"); d.amount = md; }
            else { d.side = QStringLiteral("贷"); d.amount = mc; }
            // Credits enter the net with a minus sign, so a debit of 300 and a credit of 120 sum
            // to 180 and the subtotal reads 借 180. Negative amounts keep their sign on the row's
            // own side.
            d.net = md.isZero() ? -mc : md;
            sum += d.net;
            out << d;
            rs.MoveNext();
        }
        CfDetailRow s;
        s.subtotal = true;
        s.voucher = QStringLiteral("项目小计:");
        s.itemCode = code;
        s.itemName = name;
        s.net = sum;
        // A sum smaller than kCent either way counts as balanced and reads 平; the amount beside it
        // has no sign, as the side already tells the direction.
        s.side = sum >= kCent ? QStringLiteral("借") : sum <= -kCent ? QStringLiteral("贷") : QStringLiteral("平");
        s.amount = sum.abs();
        out << s;
    }
    return out;
}

} // namespace gl::books::cashflow
