/*
 * Checks the accounts and rights a transfer definition depends on, opens the definition windows,
 * and prints or exports the definitions. The account checks show their own message and hand back a
 * refusal. Windows come from a registry filled through setDefWindow; OpenTransferDef looks the
 * opener up there and holds the kind's right while it runs. Printing first builds a tail table and
 * a head table in the print database, then points the print control at them, and a DbError on that
 * path ends as a message plus a return code. The kind numbers are this module's own small
 * integers, not the TransferKind values 10 to 60.
 */
#include "TransferServices.h"
#include "platform/ui/Captions.h"

#include "common/core/Globals.h"
#include "common/core/TaskCheck.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/SqlLike.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "voucher/PzNumber.h"

#include <QFile>
#include <QMap>

namespace gl::transfer {

namespace {

void refuse(const QString& text)
{
    ui::MsgBox(text, ui::vbCritical, kTransferTitle);
}

// One row of table code, cut down to what CheckCorrespondAcc compares: level, leaf flag, auxiliary
// flags and project class.
struct TreeRow {
    QString code;
    int grade = 0;
    bool end = false, person = false, dept = false, cus = false, sup = false, item = false;
    QString itemClass;
};

// Reads the account and its descendants by code prefix, so the account's own row is included. The
// text goes through likeEscape to keep wildcard characters in a code literal. CheckCorrespondAcc
// pairs two of these lists by position and relies on the ccode order.
QList<TreeRow> subTree(DbConnection& c, const QString& code)
{
    QList<TreeRow> out;
    DbQuery q = c.query(QStringLiteral("SELECT ccode, igrade, bend, bperson, bdept, bcus, bsup, bitem, cass_item FROM code "
                                       "WHERE ccode LIKE ? ESCAPE '!' ORDER BY ccode"),
                        {likeEscape(code) + QLatin1Char('%')});
    while (q.next()) {
        TreeRow r;
        r.code = q.str(QStringLiteral("ccode"));
        r.grade = q.integer(QStringLiteral("igrade"));
        r.end = q.integer(QStringLiteral("bend")) != 0;
        r.person = q.integer(QStringLiteral("bperson")) != 0;
        r.dept = q.integer(QStringLiteral("bdept")) != 0;
        r.cus = q.integer(QStringLiteral("bcus")) != 0;
        r.sup = q.integer(QStringLiteral("bsup")) != 0;
        r.item = q.integer(QStringLiteral("bitem")) != 0;
        // Trimmed so that padding blanks in the stored class do not make two equal classes look
        // different.
        r.itemClass = q.str(QStringLiteral("cass_item")).trimmed();
        out.append(r);
    }
    return out;
}

// The map is a function-local static, built on first use, so a registration made during static
// initialisation of another unit still finds it ready.
QMap<int, DefWindowOpener>& openers()
{
    static QMap<int, DefWindowOpener> m;
    return m;
}

// Print settings of one kind: key names its page set-up and templates, table is the base of its
// temporary head table's name.
struct PrintKind {
    const char* key;
    const char* table;
    QList<int> widths; // TEXT widths of the head table's columns P1..
};

// Kinds count from 1, so kind 3 is entry 2 of the array. Outside 1 to 6 the result is null and
// callers must test it. The entries are static, so the pointer stays valid, but their order must
// follow the kind numbers.
const PrintKind* printKind(int kind)
{
    static const PrintKind kinds[] = {
        {"GLZZdef", "ZdyTable", {4, 60, 20}},
        {"GLZZDy", "DyjzTable", {20}},
        {"GLZZCb", "XscbTable", {60, 60, 20}},
        {"GLZZHd", "HdsyTable", {60, 20}},
        {"GLZZSy", "QjsyTable", {60, 20}},
        {"GLZZSJCb", "SjXscbTable", {60, 60, 60, 20}},
    };
    return kind >= 1 && kind <= 6 ? &kinds[kind - 1] : nullptr;
}

// Drops the table before creating it, so rows of an earlier print do not remain. Only the number
// of widths matters here: {60, 20} gives "P1 TEXT,P2 TEXT". A table name cannot be a bound
// parameter, hence the identifier check before it enters the SQL text.
QString createBandTable(DbConnection& prn, const QString& name, const QList<int>& widths)
{
    const QString table = DbConnection::checkedIdentifier(name);
    prn.dropTable(table);
    QStringList cols;
    for (int i = 0; i < widths.size(); ++i) cols << QStringLiteral("P%1 TEXT").arg(i + 1);
    prn.Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, cols.join(QLatin1Char(','))));
    return table;
}

// Writes one value per width, because the INSERT names no columns and must match the table's
// column count. Missing values become empty text and surplus ones are ignored.
void insertBandRow(DbConnection& prn, const QString& table, QStringList values, const QList<int>& widths)
{
    QStringList marks;
    QVariantList params;
    for (int i = 0; i < widths.size(); ++i) {
        marks << QStringLiteral("?");
        // The limit is counted in bytes at two per width unit: a width of 20 keeps at most 40
        // bytes.
        params << SysObject::CutBytes(i < values.size() ? values[i] : QString(), widths[i] * 2);
    }
    prn.Execute(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(QLatin1Char(','))), params);
}
} // namespace

// ---- account checks ------------------------------------------------------------------

QString GetAssTypeName(const KmPro& km)
{
    // The order of these tests decides the name. Combinations come before their single parts: a
    // department account with a project class must be caught as 部门项目 before the plain IsDept test
    // would call it 部门核算.
    if (!km.IsAss) return {};
    if (km.IsPerson) return QStringLiteral("个人往来");
    if (!km.CusItemClass.isEmpty()) return QStringLiteral("客户项目");
    if (!km.VenItemClass.isEmpty()) return QStringLiteral("供应商项目");
    if (km.IsDept && !km.ItemClass.isEmpty()) return QStringLiteral("部门项目");
    if (km.IsCusDept) return QStringLiteral("客户部门");
    if (km.IsVenDept) return QStringLiteral("供应商部门");
    if (km.IsCus) return QStringLiteral("客户往来");
    if (km.IsVen) return QStringLiteral("供应商往来");
    if (km.IsDept) return QStringLiteral("部门核算");
    if (!km.ItemClass.isEmpty()) return QStringLiteral("项目核算");
    return {};
}

// Lists the auxiliary entries that apply to an account, following auxKindOf. A person account also
// takes the department, and the project only when it has a project class.
QList<AuxItem> auxItems(const KmPro& km)
{
    switch (auxKindOf(km)) {
    case AuxKind::None: return {};
    case AuxKind::Person:
        return km.ItemClass.isEmpty() ? QList<AuxItem>{AuxDept, AuxPerson} : QList<AuxItem>{AuxDept, AuxPerson, AuxProject};
    case AuxKind::CusItem: return {AuxCus, AuxProject};
    case AuxKind::SupItem: return {AuxSup, AuxProject};
    case AuxKind::DeptItem: return {AuxDept, AuxProject};
    case AuxKind::CusDept: return {AuxCus, AuxDept};
    case AuxKind::SupDept: return {AuxSup, AuxDept};
    case AuxKind::Cus: return {AuxCus};
    case AuxKind::Sup: return {AuxSup};
    case AuxKind::Dept: return {AuxDept};
    case AuxKind::Item: return {AuxProject};
    case AuxKind::ThreeWay: break;
    }
    // Reached for ThreeWay, which offers the full set; hasUnhandledAux is the test that turns such
    // accounts away.
    return {AuxDept, AuxPerson, AuxCus, AuxSup, AuxProject};
}

bool hasUnhandledAux(const KmPro& km) { return auxKindOf(km) == AuxKind::ThreeWay; }

// Returns 0 when the account can be used and -1 after telling the user that it cannot.
int CheckKmAssTrans(SysObject& sys, const QString& code)
{
    KmPro km;
    sys.GetKmPro(code, km);
    if (!hasUnhandledAux(km)) return 0;
    ui::MsgBox(QStringLiteral("本版暂不支持科目:") + code + QStringLiteral("辅助核算的转账！"), ui::vbOKOnly, gstrTitle);
    return -1;
}

// Accepts a pair when both account trees have the same shape and their matching leaves the same
// auxiliary accounting. The two code-ordered lists are walked side by side, and the first
// difference is reported and ends the check.
bool CheckCorrespondAcc(SysObject& sys, const QString& outCode, const QString& inCode)
{
    KmPro out, in;
    sys.GetKmPro(outCode, out);
    sys.GetKmPro(inCode, in);
    if (hasUnhandledAux(out) || hasUnhandledAux(in)) {
        ui::MsgBox(QStringLiteral("本版暂不支持这个科目辅助核算的转账定义！"), ui::vbOKOnly, gstrTitle);
        return false;
    }
    DbConnection& c = *sys.AccConn();
    const QList<TreeRow> outs = subTree(c, outCode);
    const QList<TreeRow> ins = subTree(c, inCode);
    const QString pair = QStringLiteral("转出科目 [") + outCode + QStringLiteral("] ,转入科目 [") + inCode + QStringLiteral("] ");
    // Equal sizes are what make ins[i] valid in the loop below.
    if (outs.size() != ins.size()) {
        refuse(pair + QStringLiteral("的科目结构不同"));
        return false;
    }
    // Both lists are empty here, since their sizes match; first() must not be called on an empty
    // list.
    if (outs.isEmpty()) return true;
    // The two roots may sit at different levels, so levels are compared with this offset. With the
    // out root at 2 and the in root at 1, d is 1, and an in row at level 2 must face an out row at
    // level 3.
    const int d = outs.first().grade - ins.first().grade;
    // Customer and supplier flags count as a difference only when the matching AccInfo switch is
    // on; person, department and project are compared regardless.
    const bool cus = sys.AccInfo().CusByAR, sup = sys.AccInfo().VenByAP;
    for (int i = 0; i < outs.size(); ++i) {
        const TreeRow& o = outs[i];
        const TreeRow& n = ins[i];
        // Auxiliary settings are compared only where both rows are leaves. A leaf facing a parent
        // is caught by the level test one row later, when the parent's child appears on one side
        // only.
        if (o.end && n.end) {
            const QString leaf = QStringLiteral("末级转出科目 [") + o.code + QStringLiteral("] ,转入科目 [") + n.code + QStringLiteral("] ");
            if (o.person != n.person || o.dept != n.dept || (cus && o.cus != n.cus) || (sup && o.sup != n.sup) || o.item != n.item) {
                refuse(leaf + QStringLiteral("的科目辅助账类不同"));
                return false;
            }
            if (o.itemClass != n.itemClass) {
                refuse(leaf + QStringLiteral("的项目核算大类不同"));
                return false;
            }
        }
        if (o.grade != n.grade + d) {
            refuse(pair + QStringLiteral("的科目级次结构不同"));
            return false;
        }
    }
    return true;
}

// Both accounts must be leaves in every case. The auxiliary comparison runs only when profitKind
// is not empty; its actual text is not looked at.
bool CheckPLTransferAcc(SysObject& sys, const QString& plCode, const QString& profitCode, const QString& profitKind)
{
    KmPro pl, profit;
    sys.GetKmPro(plCode, pl);
    sys.GetKmPro(profitCode, profit);
    if (!pl.IsEnd) {
        refuse(QStringLiteral("损益科目 [") + plCode + QStringLiteral("] 不是末级"));
        return false;
    }
    if (!profit.IsEnd) {
        refuse(QStringLiteral("利润科目 [") + profitCode + QStringLiteral("] 不是末级"));
        return false;
    }
    if (profitKind.isEmpty()) return true;
    const QString pair = QStringLiteral("损益科目 [") + plCode + QStringLiteral("] 与利润科目 [") + profitCode + QStringLiteral("] ");
    const bool cus = sys.AccInfo().CusByAR, sup = sys.AccInfo().VenByAP;
    if (pl.IsPerson != profit.IsPerson || pl.IsDept != profit.IsDept || (cus && pl.IsCus != profit.IsCus)
        || (sup && pl.IsVen != profit.IsVen) || pl.ItemClass != profit.ItemClass) {
        refuse(pair + QStringLiteral("核算账类不对应"));
        return false;
    }
    if (pl.ItemClass2 != profit.ItemClass2) {
        refuse(pair + QStringLiteral("项目核算大类不对应"));
        return false;
    }
    return true;
}

// ---- module services -------------------------------------------------------------------

void setDefWindow(int kind, DefWindowOpener open)
{
    if (open) openers()[kind] = open;
    else openers().remove(kind);
}

// Kinds 2 and 5 share one right. A kind without a case gives an empty code, which OpenTransferDef
// takes as nothing to open.
QString transferDefRight(int kind)
{
    switch (kind) {
    case 0: return QStringLiteral("GL1501");
    case 2: case 5: return QStringLiteral("GL1505");
    case 3: return QStringLiteral("GL1507");
    case 4: return QStringLiteral("GL1509");
    case 6: return QStringLiteral("GL1503");
    default: return {};
    }
}

void OpenTransferDef(SysObject& sys, int kind, QWidget* owner)
{
    QString right = transferDefRight(kind);
    if (right.isEmpty() || !openers().contains(kind)) return;
    DbConnection& c = *sys.AccConn();
    if (c.scalar(QStringLiteral("SELECT count(*) FROM code")).toInt() == 0) {
        refuse(QStringLiteral("没设置会计科目，请先设置会计科目"));
        return;
    }
    if (c.scalar(QStringLiteral("SELECT count(*) FROM dsign")).toInt() == 0) {
        refuse(QStringLiteral("没设置凭证类别，请先设置凭证类别"));
        return;
    }
    // Asked last, after the checks for accounts and voucher types, so the early returns above have
    // nothing to give back.
    if (!TaskCheck(right, -1)) return;
    // The destructor makes the closing TaskCheck call on every way out, including an exception
    // from the opener. The opener therefore has to return only when its window is finished with.
    struct End {
        QString id;
        ~End() { TaskCheck(id, 0); }
    } end{right};
    openers().value(kind)(sys, owner);
}

// Turns an empty number into a DbError carrying the reported reason, or a general text when there
// is none, so callers receive a usable number or an exception.
QString GetNewCancelNo(const QString& type, const QString& flag)
{
    QString error;
    const QString no = pz::CancelApNo(type, flag, &error);
    if (no.isEmpty())
        throw DbError(0, error.isEmpty() ? QStringLiteral("取不到凭证外部编号") : error);
    return no;
}

// Builds the column definitions for the user-defined items that exist, at most 16. Each piece
// starts with a comma, so the result must follow at least one other column: a text item 3 of
// length 20 gives ",cDefine3 varchar(20)". Items of another type are left out.
QString GetUserDefColumns(SysObject& sys)
{
    QString out;
    for (int n = 1; n <= 16; ++n) {
        UserDefRec r;
        if (!sys.GetUserDefItem(QStringLiteral("cdefine%1").arg(n), r) || !r.Found) continue;
        if (r.Type == QStringLiteral("文本")) out += QStringLiteral(",cDefine%1 varchar(%2)").arg(n).arg(r.Length);
        else if (r.Type == QStringLiteral("日期")) out += QStringLiteral(",cDefine%1 DATETIME").arg(n);
        else if (r.Type == QStringLiteral("整型")) out += QStringLiteral(",cDefine%1 int").arg(n);
        else if (r.Type == QStringLiteral("数字")) out += QStringLiteral(",cDefine%1 Float").arg(n);
    }
    return out;
}

// ---- printing ----------------------------------------------------------------------------

QStringList FillTransferPrintHead(SysObject& sys, int kind, const QStringList& head)
{
    // An unknown kind throws here, while PrintTransferDef tests the kind itself first and returns
    // 0.
    const PrintKind* k = printKind(kind);
    if (!k) throw DbError(0, QStringLiteral("打印种类不正确"));
    DbConnectionPtr prn = sys.PrintDatabase();
    const QList<int> tailWidths{60, 20, 20};
    const QString tail = createBandTable(*prn, sys.TempTableName(QStringLiteral("ZzTailTable")), tailWidths);
    insertBandRow(*prn, tail,
                  {sys.AccInfo().UnitName, sys.CurUser().Name, sys.LoginInfo().Date.toString(QStringLiteral("yyyy.MM.dd"))},
                  tailWidths);
    const QString table = createBandTable(*prn, sys.TempTableName(QString::fromLatin1(k->table)), k->widths);
    // For kind 2 the head table is created but gets no row, and the head argument is unused.
    if (kind != 2) insertBandRow(*prn, table, head, k->widths);
    // PrintTransferDef relies on this order: index 0 is the tail table, index 1 the head table.
    return {tail, table};
}

// Action 1 is page set-up, 2 preview, 3 printing, 4 export to a file and 5 PDF. Actions 1 and 4
// return before the temporary tables are built.
long PrintTransferDef(SysObject& sys, print::RTPrn& ctl, const print::PrintGridSource* grid, int kind, int action,
                      const QStringList& head, const QString& pdf)
{
    const PrintKind* k = printKind(kind);
    if (!k) return 0;
    const QString key = QString::fromLatin1(k->key);
    long rc = 0;
    try {
        if (action == 1) {
            // The corresponding kind keeps its page set-up under its own spelling.
            BookPageSetup(kind == 2 ? QStringLiteral("GLZZDY") : key, ctl);
            return 0;
        }
        if (action == 4) {
            if ((kind != 1 && kind != 2) || !grid) return 0;
            // The corresponding definitions go out only with a definition; the custom ones
            // always, their column heads at least.
            if (kind == 2 && grid->Rows() <= grid->FixedRows()) return 0;
            // Custom: digest, account, auxiliary names, side and the formulas; corresponding:
            // the out and in columns of its list. These are the grid's shown columns: output
            // column i is the i-th of them.
            const QVector<int> cols = kind == 1 ? QVector<int>{0, 1, 2, 4, 6, 8, 10, 12, 13, 14, 15}
                                                : QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 11};
            // Must keep the same length as cols, as one index runs through both: 11 entries for
            // the custom kind, 10 for the corresponding one.
            const QVector<long> widths = kind == 1 ? QVector<long>{30, 12, 20, 20, 20, 20, 20, 4, 60, 60, 60}
                                                   : QVector<long>{10, 15, 40, 15, 30, 30, 15, 30, 30, 10};
            ctl.objrtpBodyGrid = grid;
            // The export is a fixed sequence: a call with -1, one call per column, then one with
            // -2. The first non-zero code skips the remaining calls and is the one reported.
            rc = ctl.rtpPrintToFile(-1, QString(), 0, cols.size());
            // The heading comes from grid row 0 at cols[i], not at i: for the custom kind, output
            // column 3 takes its heading from grid column 4 with width 20.
            for (int i = 0; rc == 0 && i < cols.size(); ++i)
                rc = ctl.rtpPrintToFile(i, grid->TextMatrix(0, cols[i]), 10, widths[i]);
            if (rc == 0) rc = ctl.rtpPrintToFile(-2, QString(), 0, cols.size());
            ShowPrintError(rc, 3);
            return rc;
        }
        const QStringList tables = FillTransferPrintHead(sys, kind, head);
        InitBookPrn(ctl, tables[1], grid, key);
        // Templates of the kind beside the program; the shell's template row may rename them.
        const QString own = BookTemplatePath(bookPrintEnv().progPath, key);
        // The kind's own template steps in when the path is empty, has no file name before ".rep",
        // or points to a file that does not exist. The tail template below follows the same rule.
        if (ctl.strrtpTitleTempletFile.isEmpty() || ctl.strrtpTitleTempletFile.endsWith(QLatin1String("/.rep"))
            || !QFile::exists(ctl.strrtpTitleTempletFile))
            ctl.strrtpTitleTempletFile = own;
        if (ctl.strrtpTailTempletFile.isEmpty() || ctl.strrtpTailTempletFile.endsWith(QLatin1String("/.rep"))
            || !QFile::exists(ctl.strrtpTailTempletFile))
            ctl.strrtpTailTempletFile = own;
        // The tail table was created in the print database, so the control is given that
        // database's name along with the table's.
        ctl.strrtpTempBase = sys.PrintDatabase()->database().databaseName();
        ctl.strrtpTailTempTable = tables[0];
        ctl.lngrtpBodyRepeatBegin = 0;
        ctl.lngrtpBodyRepeatEnd = kind == 3 ? 6 : 1;
        ctl.strrtpDocName = key;
        if (action == 2) rc = ctl.rtpPrintPreview();
        else if (action == 3) rc = ctl.rtpPrinting();
        else if (action == 5) rc = ctl.rtpPrintToPdf(pdf);
    } catch (const DbError& e) {
        // The user has seen the database message at this point; the distinct return code lets the
        // caller tell this from a print error, and ShowPrintError is passed over.
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("提示信息"));
        return print::rtpSilentFailure;
    }
    ShowPrintError(rc, action == 2 ? 2 : 1);
    return rc;
}

} // namespace gl::transfer
