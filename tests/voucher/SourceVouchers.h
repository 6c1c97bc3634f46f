#pragma once
// Generated vouchers waiting in the call's source table, as the transfer generation and an
// outside system leave them for the voucher window: three vouchers of two lines, T1 and T3
// dated March, T2 outside the year.
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/Ddl.h"
#include "platform/db/WorkTable.h"
#include "voucher/PzState.h"
#include "voucher/PzEngine.h"

#include <QDate>

namespace gl::test {

inline void addSourceLine(DbConnection& conn, const QString& table, const QString& bill, const char* no, const QDate& d, int inid,
                          const char* code, const char* md, const char* mc)
{
    conn.Execute(QStringLiteral("INSERT INTO %1 (coutsysname, ioutperiod, coutsign, coutno_id, doutbilldate, csign, isignseq, inid, cbill, "
                                "cdigest, ccode, md, mc) VALUES ('GL', 3, 'ZZ', ?, ?, '记', 1, ?, ?, '结转', ?, ?, ?)")
                     .arg(table),
                 {QString::fromLatin1(no), d, inid, bill, QString::fromLatin1(code), Money::parse(QString::fromLatin1(md)).toDb(),
                  Money::parse(QString::fromLatin1(mc)).toDb()});
}

// Creates the call's source table (again) with the three vouchers billed by bill and makes it
// the call's; returns its name.
inline QString makeSourceVouchers(DbConnection& conn, const QString& station, const QString& bill)
{
    TableDef t(QStringLiteral("vt"));
    t.identity().text("coutsysname", 10).tinyint("ioutperiod").text("coutsign", 20).text("coutno_id", 30).date("doutbilldate")
        .text("csign", 8).integer("isignseq").smallint("ino_id").smallint("inid").smallint("idoc").text("cbill", 20).text("ccashier", 20)
        .tinyint("iflag").text("ctext1", 10).text("ctext2", 10).text("coutaccset", 3).smallint("ioutyear").text("coutsysver", 10)
        .bit("bvouchedit").bit("bvouchAddordele").bit("bvouchmoneyhold").text("cdigest", 60).text("ccode", 15).text("cexch_name", 8)
        .money("md", "0").money("mc", "0").money("md_f", "0").money("mc_f", "0").flt("nfrat", "0").flt("nd_s", "0").flt("nc_s", "0")
        .text("cdept_id", 12).text("cperson_id", 8).text("ccus_id", 20).text("csup_id", 20).text("citem_id", 20).text("citem_class", 2)
        .text("cname", 20).text("csettle", 3).text("cn_id", 30).date("dt_date").date("doutdate").text("coutbillsign", 20)
        .text("coutid", 50).bit("bvalueedit").bit("bcodeedit").text("ccodecontrol", 50).bit("bPCSedit").bit("bDeptedit")
        .bit("bItemedit").bit("bCusSupInput");
    const QString table = createWorkTable(conn, t, workTableName(QStringLiteral("VouchTemp"), station));
    pz::pzc().vouchTemp = table;
    addSourceLine(conn, table, bill, "T1", QDate(2026, 3, 10), 1, "1001", "60.00", "0");
    addSourceLine(conn, table, bill, "T1", QDate(2026, 3, 10), 2, "4001", "0", "60.00");
    addSourceLine(conn, table, bill, "T2", QDate(2030, 1, 1), 1, "1001", "10.00", "0");
    addSourceLine(conn, table, bill, "T2", QDate(2030, 1, 1), 2, "4001", "0", "10.00");
    addSourceLine(conn, table, bill, "T3", QDate(2026, 3, 10), 1, "1001", "20.00", "0");
    addSourceLine(conn, table, bill, "T3", QDate(2026, 3, 10), 2, "4001", "0", "20.00");
    return table;
}

// The window's list over the source vouchers not generated yet, as the caller hands it over.
inline void listSourceVouchers(DbConnection& conn, const QString& table)
{
    pz::pzg().zzRst = conn.OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE iflag IS NULL ORDER BY ioutperiod, coutsign, coutno_id, inid").arg(table),
                                         {}, rsUpdatable);
    pz::pzg().hasZzRst = true;
}

} // namespace gl::test
