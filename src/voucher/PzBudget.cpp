// Budget controls of a voucher line. A plan row holds twelve month plans, twelve additions and
// an alarm amount; a line is compared with the plan to date of the voucher's period.
#include "PzBudget.h"
#include "PzWindow.h"
#include "PzEngine.h"
#include "PzState.h"
#include "PzUtil.h"

#include "platform/db/DbRecordset.h"
#include "platform/ui/MsgBox.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHash>

namespace gl::pz {

namespace {

// Compared with the trimmed direction column of posted balances to decide their sign.
const QString kDebitWord = QStringLiteral("借");

// Amounts as plain numbers ("1200", "1150.5").
QString num(Money m)
{
    // Four decimals are written first and then trimmed: "1150.5000" becomes "1150.5", and
    // "1200.0000" becomes "1200." and then loses its point. Zeros are cut only when there is a
    // point, because a plain "1200" would otherwise shrink to "12".
    QString s = m.toString(4);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s;
}

// Hourglass while plans and balances are read.
struct BusyCursor {
    // Remembers whether this object set the cursor, so the destructor undoes only its own change.
    // Qt keeps override cursors on a stack, which lets these objects nest.
    bool on = false;
    BusyCursor()
    {
        // Without a GUI application object there is no cursor to set, and the checks can still
        // run.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            on = true;
        }
    }
    ~BusyCursor()
    {
        if (on) QGuiApplication::restoreOverrideCursor();
    }
};

int voucherPeriod()
{
    const PzHead& h = head();
    // The head's own period wins when it is a real month from 1 to 12. Otherwise the period is
    // worked out from the date text of the voucher.
    if (h.iperiod >= 1 && h.iperiod <= 12) return h.iperiod;
    return pzsys().dateToPeriod(TextToDate(h.cdate_text));
}

// The stored copy of the voucher being changed (its lines are in the line table instead).
bool editingStored() { return pzc().state == StateModified; }

// First plan row of the query whose budget to date is not 0.
bool findPlan(const QString& sql, const QVariantList& params, int period, PlanToDate& plan)
{
    DbRecordset rs = acc().OpenRecordset(sql, params);
    for (; !rs.Eof(); rs.MoveNext()) {
        // Each row replaces the plan instead of adding to it, so the result belongs to one row. A
        // row whose budget to date is zero counts as no plan, and the search goes on to the next.
        SumPlanToPeriod(period, plan, rs);
        if (!plan.budget.isZero()) return true;
    }
    return false;
}

// Debit of the year through the period, posted and unposted (voided lines left out), of an
// account (with its sub-accounts for the unposted lines), optionally of one department or project.
struct AuxFilter {
    // An empty dept or item sets no condition. The item class matters only together with an item.
    QString dept, itemClass, item;
};

// " AND ..." conditions of the filter's department and project, with their values.
QString auxCondition(const AuxFilter& f, QVariantList& p)
{
    // The values are appended in the order of the question marks. Callers must place this text
    // after their own conditions and these values after their own values.
    QString aux;
    if (!f.dept.isEmpty()) {
        aux += QStringLiteral(" AND cdept_id = ?");
        p << f.dept;
    }
    if (!f.item.isEmpty()) {
        aux += QStringLiteral(" AND citem_class = ? AND citem_id = ?");
        p << f.itemClass << f.item;
    }
    return aux;
}

// Condition on the account (or the account with its sub-accounts) and the filter.
QString lineCondition(const QString& code, bool prefix, const AuxFilter& f, QVariantList& p)
{
    // With prefix set, the first characters of the stored code are compared, so "1001" also
    // matches its sub-account "100101". That form binds two values, the length and then the code.
    QString where = prefix ? QStringLiteral("substr(ccode, 1, ?) = ?") : QStringLiteral("ccode = ?");
    if (prefix) p << int(code.size());
    p << code;
    return where + auxCondition(f, p);
}

Money yearDebit(const QString& code, int period, const AuxFilter& f)
{
    DbConnection& db = acc();
    QVariantList auxParams;
    // Built once and used in both statements below, each of which binds its own values first and
    // these last.
    const QString aux = auxCondition(f, auxParams);
    // Without a department or project the posted figures come from the account totals; with one
    // they come from the auxiliary balances, where the filter's columns can be tested.
    const QString posted = aux.isEmpty() ? QStringLiteral("GL_accsum") : QStringLiteral("GL_accass");
    Money sum = Money::fromDb(db.scalar(QStringLiteral("SELECT sum(md) FROM %1 WHERE ccode = ? AND iperiod <= ?%2").arg(posted, aux),
                                        QVariantList{code, period} + auxParams));
    sum += Money::fromDb(db.scalar(QStringLiteral("SELECT sum(md) FROM GL_accvouch WHERE substr(ccode, 1, ?) = ? AND iperiod BETWEEN 1 AND ? "
                                                  "AND (ibook IS NULL OR ibook = 0) AND (iflag IS NULL OR iflag = 2)%1").arg(aux),
                                   QVariantList{int(code.size()), code, period} + auxParams));
    return sum;
}

// Debit of the stored copy of the voucher being changed, same account (prefix) and keys.
Money storedDebit(const QString& code, bool prefix, const AuxFilter& f)
{
    // Only a voucher being modified has a stored copy to take out; for other states the amount is
    // zero. Callers subtract this because yearDebit has already counted the stored lines, and the
    // current lines are added separately.
    if (!editingStored()) return {};
    const PzHead& h = head();
    QVariantList p;
    const QString where = lineCondition(code, prefix, f, p);
    p << h.iperiod << h.isignseq << h.ino_held;
    return Money::fromDb(acc().scalar(QStringLiteral("SELECT sum(md) FROM GL_accvouch WHERE %1 AND iperiod = ? AND isignseq = ? AND ino_id = ?")
                                          .arg(where),
                                      p));
}

// Debit of the voucher's other lines in the line table (the line itself is added by the caller).
Money otherLinesDebit(const QString& code, bool prefix, const AuxFilter& f, int inid)
{
    // The line under check is left out by its inid, since its latest amounts are in the PzLine and
    // not necessarily in the table. Counting both would charge the line twice.
    QVariantList p;
    const QString where = lineCondition(code, prefix, f, p);
    p << inid;
    return Money::fromDb(acc().scalar(QStringLiteral("SELECT sum(md) FROM %1 WHERE %2 AND inid <> ?").arg(pzc().tmpAccVouch, where), p));
}

QString kmLine(const QString& code, const QString& name) { return QStringLiteral("科目: ") + name + QStringLiteral("(") + code + QStringLiteral(")"); }

QString deptLine(const QString& dept)
{
    return QStringLiteral("部门: ") + pzsys().archiveName(QStringLiteral("dept"), dept) + QStringLiteral("(") + dept + QStringLiteral(")");
}

QStringList projectLines(const QString& cls, const QString& item)
{
    // The class code stands in for the name when the class has no row or its text is null.
    QString className = cls;
    const QVariant v = acc().scalar(QStringLiteral("SELECT citem_text FROM fitem WHERE citem_class = ?"), {cls});
    if (v.isValid() && !v.isNull()) className = v.toString();
    return {QStringLiteral("项目大类: ") + className,
            QStringLiteral("项目名称: ") + pzsys().archiveName(QStringLiteral("item"), item, cls) + QStringLiteral("(") + item + QStringLiteral(")")};
}

// The decision shared by every plan.
bool decide(const QStringList& objectLines, const PlanToDate& plan, Money used, const QString& usedWord, bool coarse)
{
    // With a budget of 10000 and an alarm of 1000, used 8500 leaves 1500 and passes silently. Used
    // 9200 leaves 800, so the user is asked. Used 10300 leaves -300, which is refused unless
    // overspending is allowed, in which case the user is asked.
    const Money remaining = plan.budget - used;
    const bool overrun = remaining < Money();
    // The alarm amount is compared with what remains, not with what is used. An alarm of 0 still
    // asks when the budget is used up exactly. The overrun test keeps an overspent budget from
    // passing when the alarm amount is negative.
    if (!(plan.alarm >= remaining || overrun)) return true;
    // Saving beyond the budget is read when the decision is made.
    const bool ysOut = GetYSOutOption();
    QStringList text = objectLines;
    if (overrun && !ysOut) {
        text << QStringLiteral("总预算数(") + num(plan.budget) + QStringLiteral(") < ") + usedWord + QStringLiteral("(") + num(used) +
                    QStringLiteral(") ");
        text << QStringLiteral("超预算数: ") + num(remaining.abs());
        // An overrun that is not allowed gives the user no choice: the message has just an OK
        // button and the check fails.
        pzMsg(text.join(QStringLiteral("\r\n")), ui::vbOKOnly | (coarse ? ui::vbQuestion : ui::vbNoIcon));
        return false;
    }
    text << QStringLiteral("总预算数(") + num(plan.budget) + QStringLiteral(") - ") + usedWord + QStringLiteral("(") + num(used) +
                QStringLiteral(") <= 报警数(") + num(plan.alarm) + QStringLiteral(")");
    if (overrun) text << QStringLiteral("超预算数: ") + num(remaining.abs());
    text << QStringLiteral("是否继续");
    // Only a clear Yes lets the line through; closing the box or answering No refuses it.
    return pzMsg(text.join(QStringLiteral("\r\n")), ui::vbYesNo | ui::vbQuestion) == ui::vbYes;
}

// ---- coarse control ----

// Movements of one account toward a whole-department or whole-project budget.
struct Figures {
    Money md, mc, me;   // me: balance signed by the account's nature
};

Money figureOf(const QString& direction, const Figures& f)
{
    // The list table stores the figure to count as a word: debit movement, credit movement or
    // balance. An unknown word counts as zero, so such an account adds nothing to the budget's
    // use.
    const QString d = direction.trimmed();
    if (d == QStringLiteral("借方发生额")) return f.md;
    if (d == QStringLiteral("贷方发生额")) return f.mc;
    if (d == QStringLiteral("余额")) return f.me;
    return {};
}

// listKeys, lineKeys and values run in step: the same position names one key in the list table,
// its column in the voucher lines, and its value. For a project, ProjectClassID pairs with
// citem_class and both take the first value.
struct WideScope {
    QString listTable;          // CW_WideDeptCode / CW_WideProjCode
    QStringList listKeys;       // key columns of the list table
    QStringList lineKeys;       // the matching columns of voucher lines and balances
    QVariantList values;
};

bool debitNatured(const QString& code) { return pzsys().km(code).debitSide; }

// Adds up the use of one department or project over its listed accounts, from four places: posted
// balances, unposted vouchers, the other lines on screen and the line itself. An account outside
// the list is skipped in each of them.
Money wideUsed(const WideScope& s, int period, const PzLine& l)
{
    DbConnection& db = acc();
    // Listed accounts of the department or project with the figure each one counts.
    QHash<QString, QString> listed;
    {
        QString where;
        for (const QString& k : s.listKeys) where += (where.isEmpty() ? QString() : QStringLiteral(" AND ")) + k + QStringLiteral(" = ?");
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT AccountCode, Direction FROM %1 WHERE %2").arg(s.listTable, where), s.values);
        // The hash keeps one figure per account, so if an account is listed twice the row read
        // last counts.
        for (; !rs.Eof(); rs.MoveNext()) listed.insert(rs.str(QStringLiteral("AccountCode")).trimmed(), rs.str(QStringLiteral("Direction")));
    }
    // Starts with AND because it is always put behind another condition, whose value is bound
    // before these.
    QString keyWhere;
    for (const QString& k : s.lineKeys) keyWhere += QStringLiteral(" AND ") + k + QStringLiteral(" = ?");
    Money used;

    // Posted: movements of periods up to p, and the closing balance of period p.
    {
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT a.ccode, a.iperiod, a.md, a.mc, a.me, a.cendd_c FROM GL_accass a "
                                                         "WHERE a.iperiod <= ?%1").arg(keyWhere),
                                          QVariantList{period} + s.values);
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString code = rs.str(QStringLiteral("ccode")).trimmed();
            if (!listed.contains(code)) continue;
            Figures f{rs.money(QStringLiteral("md")), rs.money(QStringLiteral("mc")), {}};
            // Movements are summed over the periods, but a closing balance already contains the
            // earlier ones. So only the row of the asked period fills me; adding every month's
            // balance would count the same money many times.
            if (rs.integer(QStringLiteral("iperiod")) == period) {
                // First the balance is made debit-positive, then it is turned to the account's
                // nature. A credit balance of 500 gives e = -500, and on a credit-natured account
                // f.me becomes 500.
                const Money e = rs.str(QStringLiteral("cendd_c")).trimmed() == kDebitWord ? rs.money(QStringLiteral("me"))
                                                                                          : -rs.money(QStringLiteral("me"));
                f.me = debitNatured(code) ? e : -e;
            }
            used += figureOf(listed.value(code), f);
        }
    }
    // Unposted vouchers, without the stored copy of the voucher being changed.
    {
        QString notSelf;
        QVariantList p{period};
        p << s.values;
        if (editingStored()) {
            const PzHead& h = head();
            // The three values are added after the key values because this text stands after the
            // key conditions in the statement. Leaving it out would count the voucher twice, once
            // as stored and once from the line table.
            notSelf = QStringLiteral(" AND NOT (iperiod = ? AND isignseq = ? AND ino_id = ?)");
            p << h.iperiod << h.isignseq << h.ino_held;
        }
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT ccode, sum(md) AS summd, sum(mc) AS summc FROM GL_accvouch "
                                                         "WHERE iperiod BETWEEN 1 AND ?%1%2 AND (ibook IS NULL OR ibook = 0) "
                                                         "AND (iflag IS NULL OR iflag = 2) GROUP BY ccode").arg(keyWhere, notSelf),
                                          p);
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString code = rs.str(QStringLiteral("ccode")).trimmed();
            if (!listed.contains(code)) continue;
            const Money md = rs.money(QStringLiteral("summd")), mc = rs.money(QStringLiteral("summc"));
            // For unposted lines the balance figure is the net movement in the account's own
            // direction, which carries the posted closing balance forward: debit 300 and credit
            // 100 give 200 on a debit-natured account and -200 on a credit-natured one.
            used += figureOf(listed.value(code), {md, mc, debitNatured(code) ? md - mc : mc - md});
        }
    }
    // The voucher's other lines, then the line itself.
    {
        DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT ccode, sum(md) AS summd, sum(mc) AS summc FROM %1 WHERE inid <> ?%2 "
                                                         "GROUP BY ccode").arg(pzc().tmpAccVouch, keyWhere),
                                          QVariantList{LineTableRow(l)} + s.values);
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString code = rs.str(QStringLiteral("ccode")).trimmed();
            if (!listed.contains(code)) continue;
            const Money md = rs.money(QStringLiteral("summd")), mc = rs.money(QStringLiteral("summc"));
            used += figureOf(listed.value(code), {md, mc, debitNatured(code) ? md - mc : mc - md});
        }
    }
    // The line's own amounts come from the PzLine, matching its exclusion by inid in the query
    // above.
    const QString code = l.ccode.trimmed();
    if (listed.contains(code))
        used += figureOf(listed.value(code), {l.md, l.mc, debitNatured(code) ? l.md - l.mc : l.mc - l.md});
    return used;
}

} // namespace

void SumPlanToPeriod(int period, PlanToDate& plan, const DbRecordset& row)
{
    // Clearing first lets a caller reuse one PlanToDate for several rows.
    plan = {};
    // For period 3 this adds M1 to M3 and PlusM1 to PlusM3. The limit of 12 keeps a larger period
    // from asking for columns beyond the year's months, and a period below 1 gives a zero budget.
    for (int m = 1; m <= qMin(period, 12); ++m)
        plan.budget += row.money(QStringLiteral("M%1").arg(m)) + row.money(QStringLiteral("PlusM%1").arg(m));
    // The alarm amount is taken whole for the year and is not scaled to the period.
    plan.alarm = row.money(QStringLiteral("YearAlarm"));
}

bool GetYSOutOption()
{
    // A failed read, a missing row and a null value all mean that overspending is not allowed, so
    // trouble with the option leads to the stricter answer.
    try {
        const QVariant v = acc().scalar(QStringLiteral("SELECT cValue FROM AccInformation WHERE cSysID = 'GL' AND cName = 'bYSOut'"));
        if (!v.isValid() || v.isNull()) return false;
        const QString s = v.toString().trimmed();
        return s.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1") || s == QLatin1String("-1");
    } catch (...) {
        return false;
    }
}

bool CheckCodePlan(const PzLine& l, const KmInfo& km)
{
    // Only debits on debit-natured accounts use up an account plan. Other lines pass without a
    // query; a negative debit is still checked.
    if (!km.debitSide || l.md.isZero()) return true;
    const int period = voucherPeriod();
    const QString code = l.ccode.trimmed();
    // The account and its superior accounts, deepest grade first.
    QString planCode;
    PlanToDate plan;
    {
        BusyCursor busy;
        // The code is shortened by one character at a time, so the grade lengths need not be
        // known. For 660201 it tries 660201, then 66020, which is skipped if no such account
        // exists, then 6602. The first plan with a budget other than zero wins, and higher
        // accounts are not checked after it.
        for (int len = code.size(); len >= 1 && planCode.isEmpty(); --len) {
            const QString c = code.left(len);
            if (len < code.size() && !pzsys().km(c).exists) continue;
            if (findPlan(QStringLiteral("SELECT * FROM CW_CodePlan WHERE AccountCode = ? ORDER BY AccountCode"), {c}, period, plan)) planCode = c;
        }
        if (planCode.isEmpty()) return true;
    }
    Money used;
    {
        BusyCursor busy;
        // A superior account's plan takes a while: the window says what it does.
        struct PlanStatus {
            PzWindow* w;
            // The window pointer stays null when the plan is the account's own or no window
            // exists. The destructor removes the status even if a query below throws.
            explicit PlanStatus(bool on) : w(on ? pzg().window : nullptr) { if (w) w->showPlanStatus(true); }
            ~PlanStatus() { if (w) w->showPlanStatus(false); }
        } status(planCode.size() < code.size());
        used = yearDebit(planCode, period, {}) - storedDebit(planCode, true, {}) + otherLinesDebit(planCode, true, {}, LineTableRow(l)) + l.md;
    }
    const QString name = planCode == km.code ? km.name : pzsys().km(planCode).name;
    return decide({kmLine(planCode, name)}, plan, used, QStringLiteral("借方累计发生数"), false);
}

bool CheckDeptPlan(const PzLine& l, const KmInfo& km)
{
    const int period = voucherPeriod();
    const QString code = l.ccode.trimmed();
    // Set once a department or project plan has been found, because such a plan takes the place of
    // the account plan. Both kinds are checked when both exist, and the first refusal ends the
    // method.
    bool applied = false;
    // A line that names a person is not held against the department plan, even if it also has a
    // department.
    if (!l.cdept_id.isEmpty() && l.cperson_id.isEmpty() && km.debitSide && !l.md.isZero()) {
        PlanToDate plan;
        // Looks for the plan of exactly this account; superior accounts are not tried at this
        // level.
        if (findPlan(QStringLiteral("SELECT * FROM CW_DeptPlan WHERE DeptID = ? AND AccountCode = ? ORDER BY DeptID, AccountCode"),
                     {l.cdept_id, code}, period, plan)) {
            applied = true;
            const AuxFilter f{l.cdept_id, {}, {}};
            Money used;
            {
                BusyCursor busy;
                used = yearDebit(code, period, f) - storedDebit(code, false, f) + otherLinesDebit(code, false, f, LineTableRow(l)) + l.md;
            }
            if (!decide({kmLine(code, km.name), deptLine(l.cdept_id)}, plan, used, QStringLiteral("余额"), false)) return false;
        }
    }
    if (!l.citem_class.isEmpty() && !l.citem_id.isEmpty() && km.debitSide && !l.md.isZero()) {
        PlanToDate plan;
        if (findPlan(QStringLiteral("SELECT * FROM CW_ProjPlan WHERE ProjectClassID = ? AND ProjectID = ? AND AccountCode = ?"),
                     {l.citem_class, l.citem_id, code}, period, plan)) {
            applied = true;
            const AuxFilter f{{}, l.citem_class, l.citem_id};
            Money used;
            {
                BusyCursor busy;
                used = yearDebit(code, period, f) - storedDebit(code, false, f) + otherLinesDebit(code, false, f, LineTableRow(l)) + l.md;
            }
            if (!decide(QStringList{kmLine(code, km.name)} + projectLines(l.citem_class, l.citem_id), plan, used, QStringLiteral("余额"), false))
                return false;
        }
    }
    // Reached with applied still false when neither plan had a budget to date. The account plan,
    // including those of superior accounts, then decides.
    return applied ? true : CheckCodePlan(l, km);
}

// Checks a line against the budget of a whole department or project. The debit side and amount are
// not tested first, as in the other checks, because a listed account may count its credits or its
// balance.
bool CheckWidePlan(const PzLine& l, const KmInfo& km)
{
    const int period = voucherPeriod();
    const QString code = l.ccode.trimmed();
    DbConnection& db = acc();
    bool applied = false;
    // The budget concerns the line only if its account is in the department's list. The plan row
    // itself is stored under the account code '*', since it covers the listed accounts together.
    if (!l.cdept_id.isEmpty() &&
        db.scalar(QStringLiteral("SELECT count(*) FROM CW_WideDeptCode WHERE DeptID = ? AND AccountCode = ?"), {l.cdept_id, code}).toInt() > 0) {
        PlanToDate plan;
        if (findPlan(QStringLiteral("SELECT * FROM CW_DeptPlan WHERE DeptID = ? AND AccountCode = '*' ORDER BY DeptID, AccountCode"),
                     {l.cdept_id}, period, plan)) {
            applied = true;
            Money used;
            {
                BusyCursor busy;
                used = wideUsed({QStringLiteral("CW_WideDeptCode"), {QStringLiteral("DeptID")}, {QStringLiteral("cdept_id")}, {l.cdept_id}},
                                period, l);
            }
            if (!decide({deptLine(l.cdept_id)}, plan, used, QStringLiteral("累计发生数及余额"), true)) return false;
        }
    }
    if (!l.citem_class.isEmpty() && !l.citem_id.isEmpty() &&
        db.scalar(QStringLiteral("SELECT count(*) FROM CW_WideProjCode WHERE ProjectClassID = ? AND ProjectID = ? AND AccountCode = ?"),
                  {l.citem_class, l.citem_id, code}).toInt() > 0) {
        PlanToDate plan;
        if (findPlan(QStringLiteral("SELECT * FROM CW_ProjPlan WHERE ProjectClassID = ? AND ProjectID = ? AND AccountCode = '*' "
                                    "ORDER BY ProjectClassID, ProjectID, AccountCode"),
                     {l.citem_class, l.citem_id}, period, plan)) {
            applied = true;
            Money used;
            {
                BusyCursor busy;
                // The key names, the line columns and the values must keep this same order, class
                // before project, because wideUsed binds them by position.
                used = wideUsed({QStringLiteral("CW_WideProjCode"), {QStringLiteral("ProjectClassID"), QStringLiteral("ProjectID")},
                                 {QStringLiteral("citem_class"), QStringLiteral("citem_id")}, {l.citem_class, l.citem_id}},
                                period, l);
            }
            if (!decide(projectLines(l.citem_class, l.citem_id), plan, used, QStringLiteral("累计发生数及余额"), true)) return false;
        }
    }
    // If no whole-department or whole-project budget applied, the account plan is checked instead,
    // so a line is never held against both.
    return applied ? true : CheckCodePlan(l, km);
}

} // namespace gl::pz
