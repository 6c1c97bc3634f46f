/*
 * Turns the voucher ranges typed in the posting wizard into a selection condition. JzTypeList
 * offers the voucher types that still have unposted vouchers, and JzBuildCondition takes those
 * rows back with the ranges entered. Each range goes through JzParseRange, whose pieces become SQL
 * text in Jzcondstr and number pairs in JzRangeNumbers. The two forms have to select the same
 * vouchers, so a new kind of piece needs a branch in both.
 */
#include "JzWizardEngine.h"
#include "platform/db/NumText.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/DataAuth.h"

#include <QStringList>
#include <limits>

namespace gl::periodend {

namespace {
// Highest and lowest voucher number, used to close open-ended ranges. The upper one is also the
// limit beyond which typed numbers are rejected.
constexpr int kMaxNo = 32767;
constexpr int kMinNo = std::numeric_limits<qint16>::min();
}

// Gives the leading number of a piece, 0 when there is none and -1 when it exceeds kMaxNo. "0012"
// gives 12, "12.5" gives 12, "12a" gives 0 and "99999" gives -1.
int RangeNumber(const QString& piece)
{
    qint64 n = 0;
    int digits = 0;
    for (const QChar ch : piece) {
        if (const int dv = gl::asciiDigitValue(ch); dv >= 0) {
            // Digits stop being added once the limit is passed, so n never exceeds 327679 however
            // long the input is, and the test at the end still sees that it was too large.
            if (n <= kMaxNo) n = n * 10 + dv;
            ++digits;
            continue;
        }
        if (ch == u' ' || ch == u'.') break;
        return 0; // any other character: no number
    }
    if (digits == 0) return 0;
    return n > kMaxNo ? -1 : int(n);
}

// Splits at commas and sorts each piece by which ends carry a number: "1-5,8,20-" gives Between 1
// and 5, Single 8 and From 20. Pieces without any number are dropped, but one number that is too
// large rejects the whole text.
std::optional<QList<JzRangePiece>> JzParseRange(const QString& text)
{
    QList<JzRangePiece> out;
    const QStringList pieces = text.trimmed().split(QLatin1Char(','));
    for (const QString& piece : pieces) {
        const int dash = piece.indexOf(QLatin1Char('-'));
        if (dash < 0) {
            const int n = RangeNumber(piece);
            if (n < 0) return std::nullopt;
            if (n > 0) out << JzRangePiece{JzRangePiece::Single, n, n};
            continue;
        }
        const int a = RangeNumber(piece.left(dash));
        const int b = RangeNumber(piece.mid(dash + 1));
        if (a < 0 || b < 0) return std::nullopt;
        if (a > 0 && b > 0)
            out << JzRangePiece{JzRangePiece::Between, a, b};
        else if (a > 0)
            out << JzRangePiece{JzRangePiece::From, a, 0};
        else if (b > 0)
            out << JzRangePiece{JzRangePiece::UpTo, 0, b};
    }
    // A text with no usable piece is a failure and not an empty list, because an empty number list
    // means the whole voucher type in JzBuildCondition.
    if (out.isEmpty()) return std::nullopt;
    return out;
}

// "1-5,8" gives "((ino_id between 1 and 5) or (ino_id=8))", and a text that cannot be parsed gives
// an empty string. Only parsed integers enter the SQL, never the typed text. The prefix A. is for
// statements that use that table alias.
QString Jzcondstr(const QString& text, bool masterSign)
{
    const auto pieces = JzParseRange(text);
    if (!pieces) return {};
    const QString col = masterSign ? QStringLiteral("A.ino_id") : QStringLiteral("ino_id");
    QStringList parts;
    for (const JzRangePiece& p : *pieces) {
        switch (p.kind) {
        case JzRangePiece::Single: parts << QStringLiteral("(%1=%2)").arg(col).arg(p.a); break;
        case JzRangePiece::Between: parts << QStringLiteral("(%1 between %2 and %3)").arg(col).arg(p.a).arg(p.b); break;
        case JzRangePiece::From: parts << QStringLiteral("(%1>=%2)").arg(col).arg(p.a); break;
        case JzRangePiece::UpTo: parts << QStringLiteral("(%1<=%2)").arg(col).arg(p.b); break;
        }
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// Open ends are closed with the limits: "20-" becomes 20 to 32767, and "-7" becomes -32768 to 7.
std::optional<QList<QPair<int, int>>> JzRangeNumbers(const QString& text)
{
    const auto pieces = JzParseRange(text);
    if (!pieces) return std::nullopt;
    QList<QPair<int, int>> out;
    for (const JzRangePiece& p : *pieces) {
        switch (p.kind) {
        case JzRangePiece::Single: out << qMakePair(p.a, p.a); break;
        case JzRangePiece::Between: out << qMakePair(p.a, p.b); break;
        case JzRangePiece::From: out << qMakePair(p.a, kMaxNo); break;
        case JzRangePiece::UpTo: out << qMakePair(kMinNo, p.b); break;
        }
    }
    return out;
}

QVector<JzTypeRow> JzTypeList(DbConnection& c, int p, const AuthSubQuery* rights)
{
    QVector<JzTypeRow> out;
    QString sql = QStringLiteral("SELECT isignseq, csign FROM dsign");
    QVariantList params;
    // A null rights pointer means no restriction, while none means no type at all, so the list is
    // empty without a query.
    if (rights && rights->none)
        return out;
    if (rights && !rights->isUnrestricted()) {
        sql += QStringLiteral(" WHERE ") + rights->inCondition(QStringLiteral("csign"));
        params = rights->params;
    }
    sql += QStringLiteral(" ORDER BY isignseq");
    DbRecordset types = c.OpenRecordset(sql, params);
    // An aggregate without GROUP BY returns a row even when nothing matches, with NULL in it. That
    // is why hi is tested for NULL below and not just for the end of the set.
    const QString range = QStringLiteral(
        "SELECT MAX(ino_id) AS hi, MIN(ino_id) AS lo FROM GL_accvouch WHERE ibook = 0 AND iperiod = ? AND isignseq = ?");
    for (; !types.Eof(); types.MoveNext()) {
        JzTypeRow r;
        r.isignseq = types.integer(QStringLiteral("isignseq"));
        r.csign = types.str(QStringLiteral("csign"));
        DbRecordset all = c.OpenRecordset(range, {p, r.isignseq});
        // Types with nothing unposted in the month are left out of the list.
        if (all.Eof() || all.value(QStringLiteral("hi")).isNull()) continue;
        r.unposted = all.str(QStringLiteral("lo")) + QLatin1Char('-') + all.str(QStringLiteral("hi"));
        // The text ends in a chain of AND conditions, so the extra test can simply be appended and
        // the parameters stay the same. The audited range stays empty when no voucher qualifies.
        DbRecordset audited = c.OpenRecordset(range + QStringLiteral(" AND ccheck IS NOT NULL"), {p, r.isignseq});
        if (!audited.Eof() && !audited.value(QStringLiteral("hi")).isNull())
            r.audited = audited.str(QStringLiteral("lo")) + QLatin1Char('-') + audited.str(QStringLiteral("hi"));
        out << r;
    }
    return out;
}

JzWizardCondition JzBuildCondition(const QVector<JzTypeRow>& rows, bool masterSign, bool isMaster)
{
    JzWizardCondition w;
    const QString seq = masterSign ? QStringLiteral("A.isignseq") : QStringLiteral("isignseq");
    // One filled range changes the meaning of the blank rows. With "1-5" for type 1 and nothing
    // for type 2, only type 1 is selected; with both blank, the types are taken whole.
    bool anyRange = false;
    for (const JzTypeRow& r : rows)
        if (!r.range.trimmed().isEmpty()) anyRange = true;

    if (!anyRange) {
        w.ok = true;
        if (isMaster) return w; // no restriction
        if (rows.isEmpty()) {
            // An empty condition would mean no restriction, so having no types has to be marked
            // explicitly as selecting nothing.
            w.cond.none = true;
            w.text = QStringLiteral("1=2");
            return w;
        }
        QStringList ids;
        for (const JzTypeRow& r : rows) {
            // An empty number list stands for all vouchers of the type, matching the plain "in
            // (1,2)" of the text form.
            w.cond.ranges << procs::JzRange{r.isignseq, {}};
            ids << QString::number(r.isignseq);
        }
        w.text = QLatin1Char(' ') + seq + QStringLiteral(" in (") + ids.join(QLatin1Char(',')) + QStringLiteral(") ");
        return w;
    }

    QStringList parts;
    for (int i = 0; i < rows.size(); ++i) {
        const QString range = rows[i].range.trimmed();
        if (range.isEmpty()) continue;
        const auto numbers = JzRangeNumbers(range);
        if (!numbers) {
            // Reports which row could not be parsed and discards what earlier rows contributed, so
            // no partial condition is left behind.
            w.badRow = i;
            w.cond = {};
            w.text.clear();
            return w;
        }
        w.cond.ranges << procs::JzRange{rows[i].isignseq, *numbers};
        // The outer parentheses from Jzcondstr keep its "or" parts under this type. The joined
        // text has none of its own, so it needs parentheses when combined with further conditions.
        parts << seq + QLatin1Char('=') + QString::number(rows[i].isignseq) + QStringLiteral(" and ")
                     + Jzcondstr(range, masterSign);
    }
    w.ok = true;
    w.text = parts.join(QStringLiteral(" or "));
    return w;
}

} // namespace gl::periodend
