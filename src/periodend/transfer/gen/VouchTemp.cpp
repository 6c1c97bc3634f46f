/*
 * Builds the work table through which generated vouchers reach the voucher window, fills it and
 * opens that window on it. A run recreates the table with prepareVouchTemp, appends each voucher's
 * lines under one shared head and outside number, and ends with handOverVouchTemp, which reads the
 * rows back sorted by voucher and line. Writer and reader meet in the same table because both
 * build its name from the same base word and the station id.
 */
#include "VouchTemp.h"

#include "periodend/transfer/def/TransferServices.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/Ddl.h"
#include "platform/db/WorkTable.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "voucher/include/Peltra.h"

#include <QRegularExpression>

namespace gl::transfer {

QString vouchTempName(const SysObject& sys)
{
    return QStringLiteral("tempdb.") + workTableName(QStringLiteral("VouchTemp"), sys.StationId());
}

TableDef vouchTempDef(SysObject& sys)
{
    TableDef t(QStringLiteral("VouchTemp"));
    t.text("csign", 8).smallint("ino_id").smallint("inid").text("cbill", 20).date("doutbilldate").text("ccashier", 20)
        .smallint("idoc").text("ctext1", 10).text("ctext2", 10).text("cexch_name", 8).text("cdigest", 60).text("ccode", 15)
        .money("md").money("mc").money("md_f").money("mc_f").flt("nfrat").flt("nd_s").flt("nc_s")
        .text("csettle", 3).text("cn_id", 10).date("dt_date").text("cdept_id", 12).text("cperson_id", 8).text("ccus_id", 20)
        .text("csup_id", 20).text("citem_id", 20).text("citem_class", 2).text("cname", 20).text("ccode_equal", 50)
        .bit("bvouchedit").bit("bvouchaddordele").bit("bvouchmoneyhold").bit("bvalueedit").bit("bcodeedit")
        .text("ccodecontrol", 50).bit("bPCSedit").bit("bDeptedit").bit("bItemedit").bit("bCusSupInput")
        .text("coutaccset", 3).smallint("ioutyear").text("coutsysname", 10).notNull().text("coutsysver", 10)
        .tinyint("ioutperiod").notNull().text("coutsign", 20).notNull().text("coutno_id", 30).notNull().date("doutdate")
        .text("coutbillsign", 10).text("coutid", 50).tinyint("iflag");
    // The typed user-defined items, in the forms the definitions give them.
    static const QRegularExpression piece(QStringLiteral("^\\s*(cDefine\\d+)\\s+(varchar\\((\\d+)\\)|DATETIME|int|Float)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    // A piece such as "cDefine3 varchar(20)" gives a text column of width 20 and "cDefine4 int" an
    // integer one; a piece that does not fit the pattern adds no column. Cutting at commas works
    // because none of the accepted types contains one.
    for (const QString& p : GetUserDefColumns(sys).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = piece.match(p);
        if (!m.hasMatch()) continue;
        const QString name = m.captured(1), type = m.captured(2).toLower();
        if (type.startsWith(QLatin1String("varchar"))) t.text(name, m.captured(3).toInt());
        else if (type == QLatin1String("datetime")) t.date(name);
        else if (type == QLatin1String("int")) t.integer(name);
        else t.flt(name);
    }
    // The first four columns together tell one voucher from another, and none of them may be null;
    // inid orders the lines inside it. openVouchTemp sorts by the same columns, so keep the two
    // alike.
    t.index({"coutsysname", "ioutperiod", "coutsign", "coutno_id", "inid"});
    return t;
}

QString prepareVouchTemp(SysObject& sys)
{
    DbConnection& c = *sys.AccConn();
    return createWorkTable(c, vouchTempDef(sys), workTableName(QStringLiteral("VouchTemp"), sys.StationId()));
}

bool confirmUnposted(SysObject& sys, int month, const QString& monthText)
{
    // One row is enough for the answer, so the query stops at the first; no row gives an invalid
    // value. Month 5 looks at periods 1 to 5, and period 0 does not count.
    const QVariant any = sys.AccConn()->scalar(
        QStringLiteral("SELECT ibook FROM GL_accvouch WHERE iperiod > 0 AND iperiod <= ? AND ibook = 0 LIMIT 1"), {month});
    if (!any.isValid()) return true;
    return ui::MsgBox(monthText + QStringLiteral("月之前有未记账凭证,是否继续结转?"), ui::vbQuestion | ui::vbYesNo,
                      QStringLiteral("转账")) == ui::vbYes;
}

void addVouchTempLine(DbConnection& c, const QString& table, const VouchTempHead& h, int inid, const OneTempRow& l)
{
    // Empty currency and auxiliary keys go in as typed nulls; cdigest and ccode do not pass
    // through here.
    auto t = [](const QString& s) { return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s); };
    // Constants stand between the bound values: idoc is 0, the first three flags are 0, the other
    // six 1, and coutsysname is 'GL'. A new column needs its place in the column list, the VALUES
    // list and the bound values alike.
    c.Execute(QStringLiteral("INSERT INTO %1 (csign, inid, cbill, doutbilldate, idoc, cexch_name, cdigest, ccode, md, mc, md_f, mc_f, "
                             "nfrat, nd_s, nc_s, cdept_id, cperson_id, ccus_id, csup_id, citem_id, citem_class, bvouchedit, "
                             "bvouchaddordele, bvouchmoneyhold, bvalueedit, bcodeedit, bPCSedit, bDeptedit, bItemedit, bCusSupInput, "
                             "coutsysname, ioutperiod, coutsign, coutno_id) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                             "?, ?, ?, ?, 0, 0, 0, 1, 1, 1, 1, 1, 1, 'GL', ?, ?, ?)")
                  .arg(DbConnection::checkedIdentifier(table)),
              {h.csign, inid, h.cbill, h.doutbilldate, t(l.cexch_name), l.cdigest, l.ccode, l.md.toDb(), l.mc.toDb(), l.md_f.toDb(),
               l.mc_f.toDb(), l.nfrat, l.nd_s, l.nc_s, t(l.cdept_id), t(l.cperson_id), t(l.ccus_id), t(l.csup_id), t(l.citem_id),
               t(l.citem_class), h.ioutperiod, h.coutsign, h.coutno_id});
}

void writeGeneratedVoucher(SysObject& sys, LoginObject* login, const QString& table, const QString& sign, const QString& coutsign,
                           const std::vector<OneTempRow>& lines, const std::function<void(int)>& lineWritten)
{
    VouchTempHead head;
    head.csign = sign;
    head.cbill = sys.CurUser().Name;
    head.doutbilldate = sys.LoginInfo().Date;
    head.ioutperiod = sys.DateToPeriod(head.doutbilldate);
    head.coutsign = coutsign;
    // Drawn before the transaction opens, so when no number can be had the error leaves with no
    // line written.
    head.coutno_id = newOutsideNumber(sys, login);
    DbConnection& db = *sys.AccConn();
    DbTransaction tr(db);
    int k = 0;
    for (const OneTempRow& l : lines) {
        // k still holds the count of lines written, so the first call hears 1 and the insert below
        // then stores inid 1.
        if (lineWritten) lineWritten(k + 1);
        addVouchTempLine(db, table, head, ++k, l);
    }
    tr.commit();
}

DbRecordset openVouchTemp(SysObject& sys)
{
    return sys.AccConn()->OpenRecordset(
        QStringLiteral("SELECT * FROM %1 ORDER BY coutsysname, ioutperiod, coutsign, coutno_id, inid").arg(vouchTempName(sys)), {},
        rsUpdatable);
}

QString newOutsideNumber(SysObject& sys, LoginObject* login)
{
    if (!login) throw DbError(0, QStringLiteral("登录对象不存在,请对登录对象属性[zzLogin]进行赋值"));
    // The number series lives with the voucher component: bind it to this session first.
    clsPZ pz;
    pz.zzLogin(login);
    pz.zzSys(&sys);
    return GetNewCancelNo(QStringLiteral("PZ"), QStringLiteral("GL"));
}

void handOverVouchTemp(SysObject& sys, LoginObject* login, const QString& functionId)
{
    clsPZ pz;
    pz.zzLogin(login);
    pz.zzSys(&sys);
    pz.zzRst(openVouchTemp(sys));
    QString name = QStringLiteral("GL"), auth = functionId;
    pz.StartUpPz(name, auth, Pz_ZZ);
}

std::function<void(int)> lineProgress(const std::function<void(const QString&)>& progress)
{
    // progress is captured by value, so the returned function stays usable after the caller's
    // argument is gone; with an empty progress it does nothing.
    return [progress](int n) {
        if (progress) progress(QStringLiteral("正在生成第 ") + QString::number(n) + QStringLiteral("条分录"));
    };
}

} // namespace gl::transfer
