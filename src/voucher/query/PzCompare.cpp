/*
 * Pairs the lines typed in again for a voucher with its rows in GL_accvouch. load fills the stored
 * list, compareLine ties one typed line to one stored line by marking both, and canAudit judges by
 * those marks and the line counts. So load has to come first, and an edited typed line keeps its
 * old mark until it is matched again. storedStillSo reads the rows afresh to tell whether the
 * result still rests on current data.
 */
#include "PzCompare.h"
#include "platform/db/NumText.h"

#include "platform/db/DbRecordset.h"
#include "platform/db/Money.h"
#include "voucher/PzSession.h"

#include <QStringList>

#include <cmath>

namespace gl::pz {

double plainAmount(const QString& text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) return 0;
    bool ok = false;
    const double v = gl::toNumber(t, &ok);
    return ok ? v : 0;
}

namespace {
QString amountText(const Money& m) { return m.isZero() ? QString() : m.toString(2, true); }
QString qtyText(double q) { return q == 0 ? QString() : QString::number(q, 'f', 2); }
} // namespace

// A voucher without rows gives false, with the stored lines and versions emptied and the out
// parameters untouched.
bool PzComparer::load(PzSession& s, int period, const QString& csign, int no, int* isignseq, int* ibook)
{
    stored.clear();
    storedVersions.clear();
    DbRecordset rs = s.accConn()->OpenRecordset(QStringLiteral("SELECT * FROM GL_accvouch WHERE iperiod = ? AND csign = ? AND ino_id = ? "
                                                               "ORDER BY iperiod, isignseq, ino_id, inid"),
                                                {period, csign, no});
    if (rs.Eof()) return false;
    if (isignseq) *isignseq = rs.integer(QStringLiteral("isignseq"));
    if (ibook) *ibook = rs.integer(QStringLiteral("ibook"));
    QStringList versions;
    for (; !rs.Eof(); rs.MoveNext()) {
        versions << QString::number(rs.isNull(QStringLiteral("iverno")) ? 0 : rs.integer(QStringLiteral("iverno")));
        CompareLine l;
        // A zero md makes the line a credit, so a line with both sides zero counts as 贷; a
        // negative md is still a debit.
        const bool debit = !rs.money(QStringLiteral("md")).isZero();
        l.f = {rs.str(QStringLiteral("citem_class")), rs.str(QStringLiteral("ccode")), rs.str(QStringLiteral("cdept_id")),
               rs.str(QStringLiteral("cperson_id")), rs.str(QStringLiteral("citem_id")), rs.str(QStringLiteral("ccus_id")),
               rs.str(QStringLiteral("csup_id")), debit ? QStringLiteral("借") : QStringLiteral("贷"),
               amountText(rs.money(debit ? QStringLiteral("md") : QStringLiteral("mc"))),
               amountText(rs.money(debit ? QStringLiteral("md_f") : QStringLiteral("mc_f"))),
               qtyText(rs.dbl(debit ? QStringLiteral("nd_s") : QStringLiteral("nc_s")))};
        stored << l;
    }
    storedVersions = versions.join(QLatin1Char(','));
    return true;
}

// If the voucher was deleted meanwhile, now stays empty and differs from the lines loaded before,
// so the result of load needs no check.
bool PzComparer::storedStillSo(PzSession& s, int period, const QString& csign, int no) const
{
    PzComparer now;
    now.load(s, period, csign, no);
    if (now.storedVersions != storedVersions || now.stored.size() != stored.size()) return false;
    for (int i = 0; i < stored.size(); ++i)
        if (now.stored[i].f != stored[i].f) return false;
    return true;
}

// An earlier match of row r is not released here: call clearMatch first, or its old partner stays
// taken and the row can end as X.
bool PzComparer::compareLine(int r)
{
    if (r < 0 || r >= entered.size()) return false;
    CompareLine& e = entered[r];
    for (CompareLine& st : stored) {
        if (!st.mark.isEmpty()) continue;
        bool same = true;
        for (int i = 0; i < 8 && same; ++i) same = st.f[i] == e.f[i].trimmed();
        // Amounts compare as numbers, so 1,234.50 equals 1234.5 and an empty text equals 0.00.
        for (int i = 8; i < 11 && same; ++i) same = std::fabs(plainAmount(st.f[i]) - plainAmount(e.f[i])) < 0.00005;
        if (!same) continue;
        e.mark = QStringLiteral("Y");
        st.mark = QString::number(r + 1);
        return true;
    }
    e.mark = QStringLiteral("X");
    return false;
}

// Tags are row numbers, so they hold only while the typed rows keep their places; after a row is
// removed, recheckAll rebuilds them.
void PzComparer::clearMatch(int r)
{
    const QString tag = QString::number(r + 1);
    for (CompareLine& st : stored)
        if (st.mark == tag) {
            st.mark.clear();
            break;
        }
    if (r >= 0 && r < entered.size()) entered[r].mark.clear();
}

void PzComparer::recheckAll()
{
    for (CompareLine& l : stored) l.mark.clear();
    for (CompareLine& l : entered) l.mark.clear();
    for (int r = 0; r < entered.size(); ++r) compareLine(r);
}

bool PzComparer::canAudit() const
{
    if (stored.size() != entered.size() || stored.isEmpty()) return false;
    for (const CompareLine& l : entered)
        if (l.mark != QLatin1String("Y")) return false;
    for (const CompareLine& l : stored)
        if (l.mark.isEmpty()) return false;
    return true;
}

} // namespace gl::pz
