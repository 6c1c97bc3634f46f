// Analysis columns: loading, leaf codes, the column of a line, nested columns.
#include "books/multicol/engine/DlzEngine.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"

#include <QDate>

namespace gl::books::multicol {

namespace {

// Flags of GL_bmulti may be stored as numbers or as "True"/"False" texts.
bool dlzFlagOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return false;
    const QString t = v.toString().trimmed();
    if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
    // Text that does not parse as a number counts as false, and a number counts as true whenever
    // it is not zero: "-1" and "2" set the flag, while "0", "abc" and an empty text leave it
    // clear.
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && d != 0;
}

// The result is pasted into the WHERE clause of the child-account query in LoadDlzCols, so each
// fragment starts with " AND" and holds constants only; a placeholder here would shift the values
// bound there. Kinds without a case add no condition.
QString dlzAuxFilter(int kind)
{
    switch (kind) {
    case dlzDept: return QStringLiteral(" AND bdept = 1");
    case dlzItem:
    case dlzItemCategory: return QStringLiteral(" AND bitem = 1 AND cass_item IS NOT NULL");
    case dlzPerson: return QStringLiteral(" AND bperson = 1");
    case dlzCus: return QStringLiteral(" AND bcus = 1");
    case dlzVen: return QStringLiteral(" AND bsup = 1");
    default: return {};
    }
}

} // namespace

// For dlzUser the columns come from the stored rows of the account and ledger name, in inid order.
// For other kinds they are built from the account's direct children, and oneSided and the
// account's own balance side apply to them all. The bool tells whether real columns were found;
// cols is usable either way.
bool LoadDlzCols(SysObject& sys, int kind, const QString& account, DlzCols& cols, bool oneSided,
                 const QString& ledgerName)
{
    cols.clear();
    DbConnection& c = *sys.AccConn();
    const QString acc = account.trimmed();
    if (kind == dlzUser) {
        DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT * FROM GL_bmulti WHERE ccode = ? AND cname = ? ORDER BY inid"),
                                         {acc, ledgerName});
        for (; !rs.Eof(); rs.MoveNext()) {
            DlzCol d;
            d.sCode = rs.str(QStringLiteral("cCodeS")).trimmed();
            d.sName = rs.str(QStringLiteral("cNames"));
            d.bFront = dlzFlagOf(rs.value(QStringLiteral("bb_e")));
            d.bDebit = dlzFlagOf(rs.value(QStringLiteral("bd_c")));
            const bool byex = dlzFlagOf(rs.value(QStringLiteral("Byex")));
            const bool bd = dlzFlagOf(rs.value(QStringLiteral("bd")));
            // Kinds 3 and 4 are front columns, split by Byex; 1 and 2 are the rest, split by bd.
            // This is separate from bDebit, which comes from bd_c.
            d.bytKind = d.bFront ? (byex ? 3 : 4) : (bd ? 1 : 2);
            d.bSingle = dlzFlagOf(rs.value(QStringLiteral("bSingle")));
            d.bytIsF = rs.integer(QStringLiteral("is_f"));
            cols << d;
        }
    } else {
        KmPro km;
        // An account that is not found leaves cols empty and ends in the single blank column
        // below.
        if (sys.GetKmPro(acc, km) && km.Found) {
            // The prefix test alone would return every descendant; igrade = Grade + 1 keeps one
            // level. For "5001" at grade 1, "500101" at grade 2 matches and "50010101" at grade 3
            // does not.
            DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT ccode FROM code WHERE substr(ccode, 1, ?) = ? AND igrade = ?%1 "
                                                            "ORDER BY ccode").arg(dlzAuxFilter(kind)),
                                             {int(acc.size()), acc, km.Grade + 1});
            for (; !rs.Eof(); rs.MoveNext()) {
                DlzCol d;
                d.sCode = rs.str(QStringLiteral("ccode")).trimmed();
                d.bDebit = km.DebitSide;
                d.bytKind = km.DebitSide ? 1 : 2;
                d.bSingle = oneSided;
                cols << d;
            }
            for (DlzCol& d : cols) d.sName = sys.KmName(d.sCode);
        }
    }
    if (cols.isEmpty()) {
        // One default column keeps cols.first() valid for callers even when the result is false.
        cols = DlzCols(1);
        return false;
    }
    return true;
}

// A code that is itself last-grade matches its own prefix and is returned. Results follow the
// order of codes, and overlapping inputs such as "5001" and "500101" repeat the shared leaves. The
// list is never empty: without a match it holds one null string, which a caller must drop or
// tolerate.
QStringList GetDlzLeafCodes(SysObject& sys, const QStringList& codes)
{
    QStringList out;
    DbConnection& c = *sys.AccConn();
    for (const QString& code : codes) {
        const QString t = code.trimmed();
        if (t.isEmpty()) continue;
        DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT ccode FROM code WHERE substr(ccode, 1, ?) = ? AND bend = 1 ORDER BY ccode"),
                                         {int(t.size()), t});
        for (; !rs.Eof(); rs.MoveNext()) out << rs.str(QStringLiteral("ccode")).trimmed();
    }
    if (out.isEmpty()) out << QString();
    return out;
}

QStringList GetDlzLeafCodes(SysObject& sys, const DlzCols& cols)
{
    QStringList codes;
    for (const DlzCol& d : cols) codes << d.sCode;
    return GetDlzLeafCodes(sys, codes);
}

// Matches the longest prefix first. With gradeLens 4, 6, 8 the code "50010102" is tried whole,
// then as "500101", then as "5001", so a nested column wins over the one enclosing it. A code
// whose length is no grade length matches nothing, and colIndex and amtCol are written only on
// success.
bool FindDlzCol(const DlzCols& cols, const QList<int>& gradeLens, const QString& code, bool isDebitLine,
                int& colIndex, int& amtCol)
{
    int g = -1;
    for (int i = int(gradeLens.size()) - 1; i >= 0; --i)
        if (gradeLens[i] == code.size()) {
            g = i;
            break;
        }
    if (g < 0) return false;
    for (; g >= 0; --g) {
        const QStringView prefix = QStringView(code).left(gradeLens[g]);
        for (int i = 0; i < cols.size(); ++i) {
            const DlzCol& d = cols[i];
            if (d.sCode != prefix) continue;
            // A one-sided column refuses lines of the other side; the search goes on to later
            // columns with the same code and then to shorter prefixes.
            if (d.bSingle && d.bDebit != isDebitLine) continue;
            colIndex = i;
            amtCol = d.lAmtCol;
            return true;
        }
    }
    return false;
}

namespace {

// Flags each code of a that is a proper prefix of some code in b: "5001" against "500101" is
// flagged, equal codes are not. The result runs parallel to a.
QVector<bool> dlzCrossFlags(const QStringList& a, const QStringList& b)
{
    QVector<bool> f(a.size(), false);
    for (int i = 0; i < a.size(); ++i)
        for (const QString& o : b)
            if (o.size() > a[i].size() && o.startsWith(a[i])) {
                f[i] = true;
                break;
            }
    return f;
}

QVector<bool> dlzInnerFlags(const QStringList& a)
{
    QVector<bool> f(a.size(), false);
    for (int i = 0; i < a.size(); ++i)
        for (int j = 0; j < a.size(); ++j)
            if (j != i && a[j].size() > a[i].size() && a[j].startsWith(a[i])) {
                f[i] = true;
                break;
            }
    return f;
}

bool dlzFlagged(const QStringList& list, const QVector<bool>& flags, const QString& code)
{
    // value(i) yields false past the end, so a flag list shorter than the codes is harmless. With
    // repeated codes, one flagged entry is enough.
    for (int i = 0; i < list.size(); ++i)
        if (list[i] == code && flags.value(i)) return true;
    return false;
}

} // namespace

// Looks for nesting within each side only. Both flag vectors are replaced and sized like their
// code lists, all false for a side without a list. bHasSub is only ever set, never cleared, so
// marks from earlier passes survive.
void MarkDlzSubCols(DlzCols& cols, bool hasDebitList, bool hasCreditList, const QStringList& debitCodes,
                    const QStringList& creditCodes, QVector<bool>& debitFlags, QVector<bool>& creditFlags)
{
    debitFlags = hasDebitList ? dlzInnerFlags(debitCodes) : QVector<bool>(debitCodes.size(), false);
    creditFlags = hasCreditList ? dlzInnerFlags(creditCodes) : QVector<bool>(creditCodes.size(), false);
    for (DlzCol& d : cols) {
        if (d.bDebit && hasDebitList) {
            if (dlzFlagged(debitCodes, debitFlags, d.sCode)) d.bHasSub = true;
        } else if (!d.bDebit && hasCreditList) {
            if (dlzFlagged(creditCodes, creditFlags, d.sCode)) d.bHasSub = true;
        }
    }
}

void MarkDlzHasSub(DlzCols& cols)
{
    if (cols.isEmpty()) return;
    // The first column decides for the whole set how the codes are divided: by bDebit for front
    // columns, by bytKind otherwise.
    const bool front = cols.first().bFront;
    QStringList D, C;
    for (const DlzCol& d : cols) {
        const bool toD = front ? d.bDebit : d.bytKind == 1;
        (toD ? D : C) << d.sCode;
    }
    const bool hasD = !D.isEmpty(), hasC = !C.isEmpty();
    // Nesting across the sides, such as a debit "5001" over a credit "500101", needs codes on
    // both; nesting within a side is left to MarkDlzSubCols.
    if (hasD && hasC) {
        const QVector<bool> fd = dlzCrossFlags(D, C), fc = dlzCrossFlags(C, D);
        for (DlzCol& d : cols)
            if (d.bDebit ? dlzFlagged(D, fd, d.sCode) : dlzFlagged(C, fc, d.sCode)) d.bHasSub = true;
    }
    QVector<bool> fd, fc;
    MarkDlzSubCols(cols, hasD, hasC, D, C, fd, fc);
}

QString FormatDlzDate(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return {};
    QDate d = value.typeId() == QMetaType::QDate ? value.toDate() : value.toDate();
    // When the direct conversion fails, the first ten characters are tried as an ISO date, which
    // drops a trailing time. A value that is still no date gives an empty text.
    if (!d.isValid()) d = QDate::fromString(value.toString().left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString();
}

} // namespace gl::books::multicol
