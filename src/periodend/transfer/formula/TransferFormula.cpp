/*
 * Checks a transfer formula when it is defined and tells what is wrong with it.
 * CheckTransferFormula parses the text, runs CheckFormulaItem on the terms in turn, and judges the
 * arithmetic of the constants last; the first failure ends the check with its code and position.
 * The small functions before them sort term names into families and turn period, direction and
 * account arguments into values, with reserved results for text they cannot read.
 */
#include "TransferFormula.h"

#include "TransferSources.h"
#include "platform/db/NumText.h"
#include "platform/session/SysObject.h"

#include <cmath>

namespace gl::transfer {

// The numbers repeat the values of TransferFormulaCode, so a new or renumbered code needs its text
// changed here too. 0 and unlisted codes give an empty string.
QString GetFormulaErrorText(int code)
{
    switch (code) {
    case 1: return QStringLiteral("词法或语法错误");
    case 2: return QStringLiteral("计算错误");
    case 3: return QStringLiteral("未知错误");
    case 10: return QStringLiteral("参数个数错误");
    case 11: return QStringLiteral("非法科目");
    case 12: return QStringLiteral("非法月份");
    case 13: return QStringLiteral("借贷方错误");
    case 14: return QStringLiteral("未指定数据库");
    case 15: return QStringLiteral("数据库不存在");
    case 16: return QStringLiteral("未指定表名或查询名");
    case 17: return QStringLiteral("未指定计算表达式");
    case 18: return QStringLiteral("未知函数名");
    case 19: return QStringLiteral("未指定RAVO报表文件");
    case 20: return QStringLiteral("RAVO报表文件不存在");
    case 21: return QStringLiteral("未指定行号");
    case 22: return QStringLiteral("未指定列号");
    case 23: return QStringLiteral("关键字不合法，只允许输入'单位名称','单位编号','年','季','月','日','自定义'。");
    case 24: return QStringLiteral("指定关键字后必须输入关键字值。");
    case 25: return QStringLiteral("只能读取外部数据文件夹中的数据文件");
    case 26: return QStringLiteral("表名不合法");
    case 27: return QStringLiteral("计算表达式或条件不合法");
    default: return {};
    }
}

// ---- Term families

TermKind termKind(const QString& n)
{
    static const QStringList balance{"QC", "WQC", "SQC", "QM", "WQM", "SQM", "FS", "WFS", "SFS", "LFS", "WLFS", "SLFS"};
    if (balance.contains(n)) return TermKind::Balance;
    if (n == QLatin1String("JE") || n == QLatin1String("WJE") || n == QLatin1String("SJE")) return TermKind::Net;
    if (n == QLatin1String("JG") || n == QLatin1String("WJG") || n == QLatin1String("SJG")) return TermKind::Result;
    if (n == QLatin1String("CE") || n == QLatin1String("WCE") || n == QLatin1String("SCE")) return TermKind::Difference;
    if (n == QLatin1String("TY")) return TermKind::Ty;
    if (n == QLatin1String("RAVO")) return TermKind::Ravo;
    return TermKind::None;
}

// The family is tested first, so W or S counts as a prefix only in a listed name: SQC is quantity,
// while an unlisted name starting with S stays M. No base name itself begins with W or S, which
// keeps the prefix unambiguous.
QChar termMeasure(const QString& n)
{
    const TermKind k = termKind(n);
    if (k == TermKind::None || k == TermKind::Ty || k == TermKind::Ravo) return QLatin1Char('M');
    if (n.startsWith(QLatin1Char('W'))) return QLatin1Char('W');
    if (n.startsWith(QLatin1Char('S'))) return QLatin1Char('S');
    return QLatin1Char('M');
}

// WLFS becomes LFS; names without a prefix, TY and RAVO included, come back whole.
QString termBase(const QString& n)
{
    const QChar m = termMeasure(n);
    return m == QLatin1Char('M') ? n : n.mid(1);
}

int formulaPeriod(const QString& arg)
{
    const QString a = trimFormulaBlanks(arg);
    if (a.isEmpty() || a == QStringLiteral("月")) return 0;
    if (a == QStringLiteral("年")) return 30;
    double v = 0;
    // The range is tested before rounding: 2.4 becomes 2, but 12.4 is refused although it would
    // round to 12.
    if (!gl::parseNumber(a, v) || v < 1 || v > 12) return -1;
    return int(std::lround(v)) < 1 ? 1 : int(std::lround(v));
}

int formulaDirection(const QString& arg)
{
    const QString a = trimFormulaBlanks(gl::foldWidth(arg)).toUpper();
    if (a.isEmpty()) return -1;
    // The single letters follow the Chinese words, so D means credit (贷), not debit.
    if (a == QStringLiteral("借") || a == QLatin1String("DR") || a == QLatin1String("J")) return 1;
    if (a == QStringLiteral("贷") || a == QLatin1String("CR") || a == QLatin1String("D")) return 0;
    return -2;
}

// The text as typed goes first, so a name that really contains full-width characters can be found
// before folding alters it. The second lookup is skipped when folding changes nothing.
QString resolveFormulaAccount(SysObject& sys, const QString& arg)
{
    const QString code = sys.ResolveKm(arg, 2);
    if (!code.isEmpty()) return code;
    const QString folded = gl::foldWidth(arg);
    return folded == arg ? QString() : sys.ResolveKm(folded, 2);
}

int CheckFormulaItem(QString item, SysObject& sys) { return CheckFormulaItem(item, sys, nullptr); }

// Tests go from the argument count to the contents, and the first failure decides the code. An
// empty account or period passes, since both may be left out of a term.
int CheckFormulaItem(QString item, SysObject& sys, QString* detail)
{
    const QString name = FirstLineUpper(item);
    const int argc = CountFormulaArgs(item);
    auto arg = [&item](long n) { return GetFormulaArg(item, n); };
    auto raw = [&item](long n) { return formulaItemLine(item, n); };
    auto badAccount = [&sys](const QString& a) { return !a.isEmpty() && resolveFormulaAccount(sys, a).isEmpty(); };
    auto badPeriod = [](const QString& p) { return !p.isEmpty() && formulaPeriod(p) < 0; };
    // Files are named in their own case: the file system here tells case apart. Only files of
    // the outside data folder are read.
    auto fileCode = [&raw](int missing) {
        // FmOk is 0, so the if around the call falls through for a usable file. A missing file
        // gets the code the caller passed in, 15 for TY and 20 for RAVO.
        switch (outsideDataFile(raw(1))) {
        case DataFileState::Ok: return int(FmOk);
        case DataFileState::Missing: return missing;
        case DataFileState::Refused: break;
        }
        return int(FmOutsideFolder);
    };

    switch (termKind(name)) {
    case TermKind::Balance:
        if (argc > 5) return FmArgCount;
        if (badAccount(arg(1))) return FmAccount;
        if (badPeriod(arg(2))) return FmMonth;
        // An empty direction (-1) is accepted; only -2 is an error.
        if (formulaDirection(arg(3)) == -2) return FmDirection;
        return FmOk;
    case TermKind::Net:
        // One argument fewer than the balance terms, because JE takes no direction.
        if (argc > 4) return FmArgCount;
        if (badAccount(arg(1))) return FmAccount;
        if (badPeriod(arg(2))) return FmMonth;
        return FmOk;
    case TermKind::Result:
        if (argc > 1) return FmArgCount;
        if (badAccount(arg(1))) return FmAccount;
        return FmOk;
    case TermKind::Difference:
        // CE takes no argument, but a single empty one is let through.
        return (argc < 2 && arg(1).isEmpty()) ? int(FmOk) : int(FmArgCount);
    case TermKind::Ty: {
        if (argc != 3 && argc != 4) return FmArgCount;
        if (raw(1).isEmpty()) return FmNoDatabase;
        if (const int c = fileCode(FmDatabaseMissing)) return c;
        if (raw(2).isEmpty()) return FmNoTable;
        if (raw(3).isEmpty()) return FmNoExpression;
        // The names and the grammar; whether the table and columns exist is asked of the file
        // when the term is read.
        TyQuery q;
        QString why;
        // buildTyQuery receives the table name too; testing it first gives a bad name its own code
        // and puts that name in detail.
        if (tyTableName(raw(2)).isEmpty()) {
            if (detail) *detail = raw(2);
            return FmBadTable;
        }
        if (!buildTyQuery(raw(2), raw(3), raw(4), q, &why)) {
            if (detail) *detail = why;
            return FmBadExpression;
        }
        return FmOk;
    }
    case TermKind::Ravo: {
        // All six positions must be present, even when the keyword and its value are empty.
        if (argc != 6) return FmArgCount;
        if (raw(1).isEmpty()) return FmNoReport;
        if (const int c = fileCode(FmReportMissing)) return c;
        if (raw(3).isEmpty()) return FmNoRow;
        if (raw(4).isEmpty()) return FmNoColumn;
        static const QStringList keywords{QStringLiteral("单位名称"), QStringLiteral("单位编号"), QStringLiteral("年"), QStringLiteral("季"),
                                          QStringLiteral("月"), QStringLiteral("日"), QStringLiteral("自定义")};
        const QString kw = raw(5);
        // 年 without a value gives 24 and 周 gives 23, while an empty keyword passes without its
        // value being looked at.
        if (keywords.contains(kw)) return raw(6).isEmpty() ? int(FmNoKeywordValue) : int(FmOk);
        return kw.isEmpty() ? int(FmOk) : int(FmBadKeyword);
    }
    case TermKind::None:
        break;
    }
    return FmUnknownFunction;
}

QString FormulaCheck::message() const
{
    QString m = text();
    if (position > 0) m += QStringLiteral("（第 %1 个字符）").arg(position);
    if (!detail.isEmpty()) m += QStringLiteral("：") + detail;
    return m;
}

FormulaCheck CheckTransferFormula(const QString& formula, SysObject& sys)
{
    FormulaCheck r;
    FormulaEvaluator ev;
    QString text = formula;
    long code = FmOk;
    ev.Parse(text, code, r.itemList);
    r.code = int(code);
    if (r.code != FmOk) {
        r.position = ev.ErrorPosition();
        // Text that failed to parse yields no item list; a term refused further down leaves the
        // list in place.
        r.itemList.clear();
        return r;
    }
    r.terms = ev.terms();
    if (r.terms.isEmpty()) return r;
    int at = 0;
    for (const FormulaTerm& t : r.terms) {
        QString list = formulaItemText(t);
        const int c = CheckFormulaItem(TakeFormulaItem(list), sys, &r.detail);
        if (c != FmOk) {
            r.code = c;
            // This is the position of the whole term, not of the argument at fault.
            r.position = t.position;
            return r;
        }
    }
    // The terms' values are not known before generation: only the arithmetic of the
    // constants can be judged now.
    r.code = checkConstantArithmetic(formula, &at);
    r.position = r.code ? at : 0;
    return r;
}

} // namespace gl::transfer
