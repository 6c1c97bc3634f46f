#include "SchemaSteps.h"
#include "SessionSchema.h"
#include "BaseData.h"
#include "platform/db/DbRecordset.h"

#include <QDateTime>

namespace gl::schema {

// Upgrade steps. A step, once released, is never edited: a later change of layout or
// base rows is a new step with the next number at the end of its list. Every step runs
// inside a save point and is recorded in schema_version.

const QList<UpgradeStep>& systemSteps()
{
    static const QList<UpgradeStep> steps = {
        {1, [](DbConnection& c) {
             for (const TableDef& t : systemTablesV1()) createTable(c, t);
             const QString sql = QStringLiteral("INSERT INTO GL_ItemStructure (cField_Name, cText, iLength) VALUES (?, ?, ?)");
             c.Execute(sql, {QStringLiteral("cInvName"), QStringLiteral("存货名称"), 60});
             c.Execute(sql, {QStringLiteral("citemname"), QStringLiteral("项目名称"), 60});
         }},
        {2, [](DbConnection& c) {
             // Industry kind of an account set (0 general); captions and commands follow it.
             c.Execute(QStringLiteral("ALTER TABLE ua_account ADD COLUMN iTradeKind INTEGER DEFAULT 0"));
         }},
        {3, [](DbConnection& c) {
             // The operators' notebook: dated notes, each kept for the operator who wrote it;
             // iVersion rises with every change.
             if (ownTableExists(c, QStringLiteral("UA_Notebook"))) return;
             TableDef t(QStringLiteral("UA_Notebook"));
             t.identity().text("cUser_Id", 20).notNull().date("dDate").notNull().text("cNote", 2000).notNull()
                 .integer("iVersion", "1").notNull();
             t.index({"cUser_Id", "dDate"});
             createTable(c, t);
         }},
    };
    return steps;
}

const QList<UpgradeStep>& companySteps()
{
    static const QList<UpgradeStep> steps = {
        {1, [](DbConnection& c) {
             for (const TableDef& t : companyTablesV1()) createTable(c, t);
             // Keyed lookups of the auxiliary balances by department / project.
             c.Execute(QStringLiteral("CREATE INDEX ccode_dept ON GL_accass (ccode, cdept_id, cperson_id, iperiod)"));
             c.Execute(QStringLiteral("CREATE INDEX ccode_item ON GL_accass (ccode, citem_class, citem_id, iperiod)"));
             insertOptionRows(c);
         }},
        {2, [](DbConnection& c) {
             // Common digests: a short code typed in a digest cell stands for its text.
             if (ownTableExists(c, QStringLiteral("GL_bdigest"))) return;
             TableDef d(QStringLiteral("GL_bdigest"));
             d.text("cid", 10).notNull().text("ctext", 60).notNull();
             d.key({"cid"});
             createTable(c, d);
         }},
        {3, [](DbConnection& c) {
             // The cashier's cheque register: one row per cheque drawn on a bank account;
             // a cheque is reimbursed when dout is set.
             if (ownTableExists(c, QStringLiteral("RP_cheque"))) return;
             TableDef t(QStringLiteral("RP_cheque"));
             t.identity().text("ccode", 15).date("dbill_date").text("cDept", 20).text("cName", 20).text("ccheque_id", 30)
                 .money("mmoney").text("ctext", 30).text("cget", 100).text("ccode_equal", 15).text("cbankname", 100)
                 .text("cbankid", 50).date("dsetdate").date("dout").text("cdesp", 30).money("mmoneyfact").text("cpassword", 200)
                 .bit("bdelete", "0");
             t.index({"ccode", "ccheque_id"});
             createTable(c, t);
         }},
        {4, [](DbConnection& c) {
             // Version of a stored voucher: every writer of its rows raises it, and a save
             // refuses when it is no longer the one that was loaded.
             c.Execute(QStringLiteral("ALTER TABLE GL_accvouch ADD COLUMN iverno INTEGER DEFAULT 0"));
         }},
        {5, [](DbConnection& c) {
             // Posting marks every line it posts (ibook, cbook), a month's lines in one
             // transaction. With a bit more than half of each page of GL_accvouch left free —
             // room for a new version of every line on it, the operator's name added — and no
             // index over those columns, PostgreSQL writes each new row version beside the old
             // one and touches no index. Pages already written keep their layout; lines
             // written from now on get the room. SQLite updates rows in place.
             if (!c.isSqlite())
                 c.Execute(QStringLiteral("ALTER TABLE GL_accvouch SET (fillfactor = 45)"));
         }},
        {6, [](DbConnection& c) {
             // The detail ledger reads an account's lines by period, date, voucher and line,
             // a chunk at a time; this index hands them over in that order.
             c.Execute(QStringLiteral("CREATE INDEX accvouch_ledger ON GL_accvouch (ccode, iperiod, dbill_date, isignseq, ino_id, inid)"));
         }},
        {7, [](DbConnection& c) {
             // Detail rights the supervisor grants per operator (by user name): 1 accounts whose
             // detail ledgers may be queried, 2 makers whose vouchers may be audited, 3 accounts
             // on which vouchers may be made.
             if (!ownTableExists(c, QStringLiteral("GL_mcodeauth"))) {
                 TableDef t(QStringLiteral("GL_mcodeauth"));
                 t.identity().smallint("iType").notNull().text("cauth", 60).notNull().text("UserName", 40).notNull();
                 t.index({"UserName", "iType"});
                 createTable(c, t);
             }
             // Memo columns in use by some account (kept by the memo item window).
             const QStringList cols = c.columns(QStringLiteral("AutoSetFieldInf"));
             for (const char* col : {"isDefined", "isUsed"})
                 if (!cols.contains(QString::fromLatin1(col), Qt::CaseInsensitive))
                     c.Execute(QStringLiteral("ALTER TABLE AutoSetFieldInf ADD COLUMN %1 SMALLINT DEFAULT 0").arg(QString::fromLatin1(col)));
             // The department code scheme becomes an option of the options window (new sets
             // have its row from the option list already).
             if (c.scalar(QStringLiteral("SELECT count(*) FROM AccInformation WHERE cSysID = 'GL' AND cName = 'cDepCodeRule'")).toInt() == 0)
                 c.Execute(QStringLiteral("INSERT INTO AccInformation (cSysID, cID, cName, cCaption, cType, cValue, cDefault, bVisible, bEnable) "
                                          "VALUES ('GL', '97', 'cDepCodeRule', ?, 'String', '2-2-2', '2-2-2', 1, 1)"),
                           {QStringLiteral("部门编码方案")});
         }},
        {8, [](DbConnection& c) {
             // Automatic transfer definitions: a definition is the rows of one kind (itype
             // 10 custom, 20 corresponding, 30 profit and loss, 40 sales cost, 50 exchange,
             // 60 sales cost by price) and one number (ctran_id), its lines by inid.
             if (ownTableExists(c, QStringLiteral("GL_bautotran"))) return;
             TableDef t(QStringLiteral("GL_bautotran"));
             t.identity().smallint("itype").notNull().text("ctran_id", 10).notNull().smallint("inid").notNull()
                 .text("csign", 8).text("ctext", 60).smallint("idoc", "0").text("cdigest", 60).text("ccode", 15)
                 .text("cdept_id", 12).text("cperson_id", 8).text("ccus_id", 20).text("csup_id", 20)
                 .text("citem_class", 2).text("citem_id", 20).bit("bd_c", "1")
                 .text("cformula", 255).text("cformula_f", 255).text("cformula_s", 255);
             t.index({"itype", "ctran_id", "inid"});
             createTable(c, t);
         }},
        {9, [](DbConnection& c) {
             // Bank statements kept line by line for reconciliation: one row per statement
             // line (ibegin 2) and one opening-balance row per account (ibegin 0). A line is
             // ticked when iflag is set and written off when bdelete is 1.
             if (ownTableExists(c, QStringLiteral("RP_bankrecp"))) return;
             TableDef t(QStringLiteral("RP_bankrecp"));
             t.identity().text("ccode", 15).notNull().date("ddate").text("csettle", 3).text("cn_id", 30).bit("bd_c", "0")
                 .money("mmoney", "0").money("mbalance", "0").tinyint("iflag").tinyint("ibegin", "2").bit("bdelete", "0");
             t.index({"ccode", "ddate"});
             createTable(c, t);
             // Ticking rewrites whole statements at once; room on each page lets PostgreSQL
             // write the new row versions beside the old ones without touching the index.
             if (!c.isSqlite()) c.Execute(QStringLiteral("ALTER TABLE RP_bankrecp SET (fillfactor = 70)"));
         }},
        {10, [](DbConnection& c) {
             // Open items the receivables (AR) and payables (AP) books leave for the ledger's
             // openings: one row per item, by account and first month of the books.
             if (ownTableExists(c, QStringLiteral("ArAp_QcItems"))) return;
             TableDef t(QStringLiteral("ArAp_QcItems"));
             t.identity().text("cSysId", 2).notNull().text("ccode", 15).notNull().tinyint("iperiod").notNull()
                 .date("dDate").text("ccus_id", 20).text("csup_id", 20).text("cDept_id", 12).text("cDept", 60)
                 .text("cItem_id", 20).text("cDigest", 60).tinyint("bd_c").money("JE").money("wb").flt("SL")
                 .text("cName", 20).text("cn_id", 30).text("dt_date", 10);
             t.index({"cSysId", "ccode", "iperiod"});
             createTable(c, t);
         }},
        {11, [](DbConnection& c) {
             // Automatic matching ticks nearly every statement line of an account at once. With
             // a bit more than half of each page of RP_bankrecp free, PostgreSQL writes every new
             // row version beside its old one (no index touched, the old one pruned on the page)
             // instead of for about two in three lines elsewhere with new index entries. Pages
             // already written keep their layout; lines written from now on get the room.
             if (!c.isSqlite()) c.Execute(QStringLiteral("ALTER TABLE RP_bankrecp SET (fillfactor = 45)"));
         }},
        {12, [](DbConnection& c) {
             // Cash-flow items carry their direction ("流入" or "流出"), which the cash-flow
             // statements need; the standard items of a set made earlier get theirs.
             if (!c.columns(QStringLiteral("fitemss98")).contains(QStringLiteral("cDirection"), Qt::CaseInsensitive))
                 c.Execute(QStringLiteral("ALTER TABLE fitemss98 ADD COLUMN cDirection VARCHAR(4)"));
             fillCashFlowDirections(c);
         }},
        {14, [](DbConnection& c) {
             // Multi-column ledger definitions: one row per analysis column with its code,
             // caption, direction, analysis method and output content; definition-level
             // remark and layout flags repeat on every row.
             const QStringList have = c.columns(QStringLiteral("GL_bmulti"));
             const QList<QPair<QString, QString>> cols = {
                 {"ctext", "VARCHAR(120)"}, {"bd", "SMALLINT"}, {"bC", "SMALLINT"}, {"Byex", "SMALLINT"},
                 {"cCodeS", "VARCHAR(15)"}, {"cNames", "VARCHAR(40)"}, {"bSingle", "SMALLINT"},
                 {"bDouble", "SMALLINT"}, {"is_f", "SMALLINT"}};
             for (const auto& [name, type] : cols)
                 if (!have.contains(name, Qt::CaseInsensitive))
                     c.Execute(QStringLiteral("ALTER TABLE GL_bmulti ADD COLUMN %1 %2").arg(name, type));
         }},
        {15, [](DbConnection& c) {
             // User-defined multi-column ledgers get their full layout: one row per analysis
             // column, flags as bits, (cName, iNid) unique. Rows written before are kept.
             const QString keep = QStringLiteral("GL_bmulti_keep");
             bool kept = false;
             if (ownTableExists(c, QStringLiteral("GL_bmulti"))) {
                 const QStringList have = c.columns(QStringLiteral("GL_bmulti"));
                 auto flag = [&have](const char* col, const char* dflt) {
                     if (!have.contains(QLatin1String(col), Qt::CaseInsensitive)) return QString::fromLatin1(dflt);
                     return QStringLiteral("CASE WHEN CAST(%1 AS VARCHAR(20)) IN ('1', '-1', 'True', 'true') THEN 1 ELSE 0 END")
                         .arg(QLatin1String(col));
                 };
                 auto text = [&have](const char* col) {
                     return have.contains(QLatin1String(col), Qt::CaseInsensitive) ? QString::fromLatin1(col)
                                                                                  : QStringLiteral("CAST(NULL AS VARCHAR(60))");
                 };
                 if (have.contains(QStringLiteral("cCodeS"), Qt::CaseInsensitive)) {
                     c.Execute(QStringLiteral("CREATE TABLE %1 AS SELECT cname AS k_name, inid AS k_nid, ccode AS k_code, "
                                              "%2 AS k_text, %3 AS k_bbe, %4 AS k_bd, %5 AS k_bc, %6 AS k_byex, cCodeS AS k_codes, "
                                              "%7 AS k_names, %8 AS k_bdc, %9 AS k_single, %10 AS k_double, "
                                              "CAST(coalesce(%11, 0) AS INTEGER) AS k_isf FROM GL_bmulti")
                                   .arg(keep, text("ctext"), flag("bb_e", "0"), flag("bd", "0"), flag("bC", "0"), flag("Byex", "1"),
                                        text("cNames"), flag("bd_c", "1"), flag("bSingle", "1"))
                                   .arg(flag("bDouble", "0"), have.contains(QStringLiteral("is_f"), Qt::CaseInsensitive)
                                                                  ? QStringLiteral("is_f") : QStringLiteral("0")));
                     kept = true;
                 }
                 c.Execute(QStringLiteral("DROP TABLE GL_bmulti"));
             }
             TableDef t(QStringLiteral("GL_bmulti"));
             t.identity().text("cName", 60).notNull().smallint("iNid").notNull().text("cCode", 15).notNull()
                 .text("ctext", 255).bit("bb_e", "0").bit("bd", "0").bit("bC", "0").bit("Byex", "1")
                 .text("cCodeS", 15).notNull().text("cNames", 40).bit("bd_c", "1").bit("bSingle", "1")
                 .bit("bDouble", "0").tinyint("is_f", "0");
             t.unique({"cName", "iNid"});
             t.index({"cCode"});
             createTable(c, t);
             if (kept) {
                 c.Execute(QStringLiteral("INSERT INTO GL_bmulti (cName, iNid, cCode, ctext, bb_e, bd, bC, Byex, cCodeS, cNames, bd_c, "
                                          "bSingle, bDouble, is_f) SELECT k_name, k_nid, k_code, k_text, k_bbe, k_bd, k_bc, k_byex, "
                                          "k_codes, k_names, k_bdc, k_single, k_double, k_isf FROM %1 ORDER BY k_name, k_nid").arg(keep));
                 c.Execute(QStringLiteral("DROP TABLE %1").arg(keep));
             }
         }},
        {16, [](DbConnection& c) {
             // Comprehensive multi-column definitions: one row per item column (cType 1), per
             // operand of a calculated column (2) and per listed user-defined item (3). The
             // first layout of the table was never written by any window; a set that holds
             // rows in it keeps them under another name.
             if (ownTableExists(c, QStringLiteral("GL_bmultigroup"))) {
                 if (c.columns(QStringLiteral("GL_bmultigroup")).contains(QStringLiteral("cSubName"), Qt::CaseInsensitive)) return;
                 if (c.scalar(QStringLiteral("SELECT count(*) FROM GL_bmultigroup")).toInt() > 0)
                     c.Execute(QStringLiteral("ALTER TABLE GL_bmultigroup RENAME TO GL_bmultigroup_v1"));
                 else
                     c.Execute(QStringLiteral("DROP TABLE GL_bmultigroup"));
             }
             TableDef t(QStringLiteral("GL_bmultigroup"));
             t.identity().text("cname", 60).notNull().text("ctext", 60).text("cass", 20).text("cClass", 12)
                 .smallint("cType").notNull().smallint("iGroupNum").notNull().text("cSubName", 60).text("ccode", 15)
                 .text("cDef", 2).smallint("bye", "0").smallint("iSubNum").notNull().smallint("bd_c", "0").text("cCodes", 15)
                 .text("cAss_Code", 20).text("cDef_name", 60).text("cnames", 40).smallint("is_f", "0")
                 .smallint("bSingle", "0").smallint("bdouble", "0");
             t.unique({"cname", "cType", "iGroupNum", "iSubNum"});
             createTable(c, t);
             // The ledger reads its lines by month, date, voucher-type sequence, number and line;
             // this index hands them over in that order, so its first page needs no sort.
             c.Execute(QStringLiteral("CREATE INDEX accvouch_month_order ON GL_accvouch (iperiod, dbill_date, isignseq, ino_id, inid)"));
         }},
        {18, [](DbConnection& c) {
             // The personal books read one person's lines (of one account or of all) without
             // scanning every line of the account.
             c.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS GL_accvouch_person ON GL_accvouch (cperson_id, cdept_id, ccode, iperiod)"));
         }},
        {19, [](DbConnection& c) {
             // The department books read the lines of one account and department in date order.
             c.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS accvouch_dept ON GL_accvouch (ccode, cdept_id, iperiod, dbill_date, isignseq, ino_id, inid)"));
             // What the project books read of an item class's structure: list columns, their
             // order, type, totals and scale.
             const QStringList have = c.columns(QStringLiteral("fitemstructure"));
             const std::pair<const char*, const char*> cols[] = {{"isubitem", "INTEGER DEFAULT 0"}, {"blist", "INTEGER DEFAULT 0"},
                                                                {"citem_sqr", "INTEGER DEFAULT 0"}, {"iType", "INTEGER DEFAULT 0"},
                                                                {"bSum", "INTEGER DEFAULT 0"}, {"iscale", "INTEGER DEFAULT 0"}};
             for (const auto& [name, type] : cols)
                 if (!have.contains(QLatin1String(name), Qt::CaseInsensitive))
                     c.Execute(QStringLiteral("ALTER TABLE fitemstructure ADD COLUMN %1 %2").arg(QLatin1String(name), QLatin1String(type)));
         }},
        {22, [](DbConnection& c) {
             // Columns of the construction-in-progress expenditure table (kept outside the
             // program) and the marks of its other (1) and expense (2) account.
             if (!ownTableExists(c, QStringLiteral("GL_ViewItem"))) {
                 TableDef v(QStringLiteral("GL_ViewItem"));
                 v.integer("iID").notNull().text("cTitleName", 60).text("cQcQmName", 60).text("cTJFS", 10)
                     .text("cCode1", 15).text("cCode2", 15).text("cCode3", 15).text("cCode4", 15).text("cCode5", 15);
                 v.key({"iID"});
                 createTable(c, v);
             }
             if (!c.columns(QStringLiteral("code")).contains(QStringLiteral("iViewItem"), Qt::CaseInsensitive))
                 c.Execute(QStringLiteral("ALTER TABLE code ADD COLUMN iViewItem INTEGER DEFAULT 0"));
         }},
        {24, [](DbConnection& c) {
             // Aging interval lists (number, last day, label, kind), one row per interval.
             if (!ownTableExists(c, QStringLiteral("Ap_BillAge"))) {
                 TableDef age(QStringLiteral("Ap_BillAge"));
                 age.identity().text("cNum", 2).text("cDays", 20).integer("iCount").text("cflag", 2);
                 age.unique({"cflag", "cNum"});
                 createTable(c, age);
             }
             // Head office of a customer or supplier: aging analyses group units by it.
             if (!c.columns(QStringLiteral("customer")).contains(QStringLiteral("cCusHeadCode"), Qt::CaseInsensitive))
                 c.Execute(QStringLiteral("ALTER TABLE customer ADD COLUMN cCusHeadCode VARCHAR(20)"));
             if (!c.columns(QStringLiteral("vendor")).contains(QStringLiteral("cVenHeadCode"), Qt::CaseInsensitive))
                 c.Execute(QStringLiteral("ALTER TABLE vendor ADD COLUMN cVenHeadCode VARCHAR(20)"));
             // Aging and dunning read the lines of one account by customer or supplier.
             c.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS accvouch_cus ON GL_accvouch (ccode, ccus_id, dbill_date)"));
             c.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS accvouch_sup ON GL_accvouch (ccode, csup_id, dbill_date)"));
         }},
        {25, [](DbConnection& c) {
             // The personal dunning text (first row); post codes of the units that dunning
             // letters are addressed to.
             if (!ownTableExists(c, QStringLiteral("GL_btext"))) {
                 TableDef t(QStringLiteral("GL_btext"));
                 t.identity().text("ctext", 255);
                 createTable(c, t);
             }
             const std::pair<const char*, const char*> cols[] = {{"customer", "cCusPostCode"}, {"vendor", "cVenPostCode"}};
             for (const auto& [table, col] : cols)
                 if (!c.columns(QLatin1String(table)).contains(QLatin1String(col), Qt::CaseInsensitive))
                     c.Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 VARCHAR(20)").arg(QLatin1String(table), QLatin1String(col)));
         }},
        {27, [](DbConnection& c) {
             // The customer and supplier books read one unit's lines (of an account or of all)
             // in ledger order, and one unit's balances, without scanning whole accounts.
             c.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS accvouch_cus_book ON GL_accvouch (ccus_id, ccode, iperiod, dbill_date, isignseq, ino_id, inid, i_id)"));
             c.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS accvouch_sup_book ON GL_accvouch (csup_id, ccode, iperiod, dbill_date, isignseq, ino_id, inid, i_id)"));
             c.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS accass_cus ON GL_accass (ccus_id, ccode, iperiod)"));
             c.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS accass_sup ON GL_accass (csup_id, ccode, iperiod)"));
         }},
        {28, [](DbConnection& c) {
             // The balances and lines of customers and suppliers with the unit's class and
             // district: every column of GL_accass (GL_accvouch), then cDwCCode and cDwDCode.
             createUnitViews(c);
         }},
        {29, [](DbConnection& c) {
             // The project detail ledgers read one project's lines of an account in ledger order
             // without sorting the account's lines first.
             c.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS accvouch_item_book ON GL_accvouch"
                                      " (citem_id, citem_class, ccode, iperiod, dbill_date, isignseq, ino_id, inid)"));
         }},
        {31, [](DbConnection& c) {
             // The personal ledgers read an account's lines by department and person in ledger
             // order, and step from one person to the next, without sorting the account first.
             c.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS accvouch_person_book ON GL_accvouch"
                                      " (ccode, cdept_id, cperson_id, iperiod, dbill_date, isignseq, ino_id, inid, i_id)"));
         }},
        {32, [](DbConnection& c) {
             // The lines that lack a date, type sequence, number or line number: books that read
             // on after the last key given ask whether an account has any (normally none)
             // without reading its lines a second time. It holds the key columns, so that a
             // database without statistics takes it over the ledger index too.
             c.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS accvouch_nokey ON GL_accvouch (ccode, iperiod, dbill_date, isignseq, ino_id, inid)"
                                      " WHERE (dbill_date IS NULL OR isignseq IS NULL OR ino_id IS NULL OR inid IS NULL)"));
         }},
        {33, [](DbConnection& c) {
             // The month lists of the personal detail ledgers begin with the opening entry, so
             // a list index is the month itself: the start and end month items of their saved
             // conditions (indexes into the lists without it) move one up.
             if (!ownTableExists(c, QStringLiteral("GL_BookQuery"))) return;
             const std::pair<const char*, int> monthItems[] = {{"GMK", 2}, {"GMB", 3}, {"GMG", 3}, {"GMS", 4}, {"GMD", 4}};
             for (const auto& [book, first] : monthItems) {
                 QList<QVariantList> moves;
                 DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT cuser, cname, iobjectnum, cval FROM GL_BookQuery"
                                                                 " WHERE cbook = ? AND iobjectnum IN (?, ?)"),
                                                  {QLatin1String(book), first, first + 1});
                 for (; !rs.Eof(); rs.MoveNext()) {
                     bool ok = false;
                     const int index = rs.str(QStringLiteral("cval")).trimmed().toInt(&ok);
                     if (ok && index >= 0 && index < 12)
                         moves << QVariantList{QString::number(index + 1), QLatin1String(book), rs.str(QStringLiteral("cuser")),
                                               rs.str(QStringLiteral("cname")), rs.integer(QStringLiteral("iobjectnum"))};
                 }
                 for (const QVariantList& m : moves)
                     c.Execute(QStringLiteral("UPDATE GL_BookQuery SET cval = ? WHERE cbook = ? AND cuser = ? AND cname = ? AND iobjectnum = ?"), m);
             }
         }},
        {34, [](DbConnection& c) {
             // The option rows that the start-up upgrades and the hint of person and project
             // openings add get the flags those inserts give them: the upgrade marks shown and
             // enabled, the direction control and the continuous-paper sizes neither.
             const std::pair<const char*, int> flags[] = {{"bUpdateCus", 1}, {"bUpdateSup", 1}, {"bADQcMainTip", 1}, {"bADQcBulu", 1},
                                                          {"cTarnSelfDefineSize", 0}, {"cTarnSelfDefineSize1", 0},
                                                          {"cTarnSelfDefineSize2", 0}, {"KmDCCtrl", 0}};
             for (const auto& [name, on] : flags)
                 c.Execute(QStringLiteral("UPDATE AccInformation SET bVisible = ?, bEnable = ? WHERE cSysID = 'GL' AND cName = ?"),
                           {on, on, QLatin1String(name)});
         }},
        {35, [](DbConnection& c) {
             // A saved condition keeps each item's operator: the accounts offered and chosen of
             // 项目总账 are told apart by it. Its conditions and those of 项目分类总账 take their
             // item numbers and unposted flag "0" / "1":
             //   项目总账 (XZX)     1 class, 2 project, 3 department, 4 5 months, 6 unposted, 7.. accounts
             //   项目分类总账 (XZF) 1 class, 2 account, 3 4 months, 5 6 grades, 7 unposted
             // The accounts kept before held no choice: they come back offered.
             if (!ownTableExists(c, QStringLiteral("GL_BookQuery"))) return;
             if (!c.columns(QStringLiteral("GL_BookQuery")).contains(QStringLiteral("coperator"), Qt::CaseInsensitive))
                 c.Execute(QStringLiteral("ALTER TABLE GL_BookQuery ADD COLUMN coperator VARCHAR(20)"));
             c.Execute(QStringLiteral("UPDATE GL_BookQuery SET cval = CASE WHEN cval = 'true' THEN '1' ELSE '0' END"
                                      " WHERE (cbook = 'XZX' OR cbook = 'XZF') AND iobjectnum = 3"));
             c.Execute(QStringLiteral("DELETE FROM GL_BookQuery WHERE cbook = 'XZX' AND iobjectnum = 2"));
             // Out of the way first, so that no two rows meet on one number.
             c.Execute(QStringLiteral("UPDATE GL_BookQuery SET iobjectnum = iobjectnum + 1000 WHERE cbook = 'XZX' OR cbook = 'XZF'"));
             c.Execute(QStringLiteral("UPDATE GL_BookQuery SET coperator = 'LEFT', iobjectnum = iobjectnum - 1030 + 7"
                                      " WHERE cbook = 'XZX' AND iobjectnum >= 1030"));
             const std::pair<const char*, QList<std::pair<int, int>>> moves[] = {
                 {"XZX", {{1, 1}, {6, 2}, {7, 3}, {4, 4}, {5, 5}, {3, 6}}},
                 {"XZF", {{1, 1}, {2, 2}, {4, 3}, {5, 4}, {8, 5}, {9, 6}, {3, 7}}},
             };
             for (const auto& [book, pairs] : moves)
                 for (const auto& [from, to] : pairs)
                     c.Execute(QStringLiteral("UPDATE GL_BookQuery SET iobjectnum = ? WHERE cbook = ? AND iobjectnum = ?"),
                               {to, QLatin1String(book), from + 1000});
             // Nothing else was kept under these keys.
             c.Execute(QStringLiteral("DELETE FROM GL_BookQuery WHERE (cbook = 'XZX' OR cbook = 'XZF') AND iobjectnum >= 1000"));
         }},
    };
    return steps;
}

void createUnitViews(DbConnection& c)
{
    struct View {
        const char* name;
        const char* table;
        const char* archive;
        const char* key;
        const char* unitCol;
        const char* classCol;
    };
    static const View views[] = {
        {"Ap_GlSumCust", "GL_accass", "customer", "cCusCode", "ccus_id", "cCCCode"},
        {"Ap_GlSumVend", "GL_accass", "vendor", "cVenCode", "csup_id", "cVCCode"},
        {"Ap_GlDetailCust", "GL_accvouch", "customer", "cCusCode", "ccus_id", "cCCCode"},
        {"Ap_GlDetailVend", "GL_accvouch", "vendor", "cVenCode", "csup_id", "cVCCode"},
    };
    for (const View& v : views) {
        c.Execute(QStringLiteral("DROP VIEW IF EXISTS %1").arg(QLatin1String(v.name)));
        // PostgreSQL fixes the column list when the view is made: a later step that adds a
        // column to the table makes the views again.
        c.Execute(QStringLiteral("CREATE VIEW %1 AS SELECT t.*, u.%5 AS cDwCCode, u.cDCCode AS cDwDCode"
                                 " FROM %2 t INNER JOIN %3 u ON u.%4 = t.%6")
                      .arg(QLatin1String(v.name), QLatin1String(v.table), QLatin1String(v.archive), QLatin1String(v.key),
                           QLatin1String(v.classCol), QLatin1String(v.unitCol)));
    }
}

bool ownTableExists(DbConnection& c, const QString& table)
{
    if (c.isSqlite())
        return c.scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"),
                        {table}).toInt() > 0;
    return c.scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema() "
                                   "AND table_name = lower(?)"),
                    {table}).toInt() > 0;
}

void createTable(DbConnection& c, const TableDef& t)
{
    // An identity column is the key already; naming it again as key would declare two.
    TableDef def = t;
    for (const ColumnDef& col : t.columns())
        if (col.type == ColType::Identity && t.primaryKey() == QStringList{col.name}) def.key({});
    for (const QString& sql : def.createSql(c.backend())) c.Execute(sql);
}

namespace {
int recordedVersion(DbConnection& c)
{
    if (!ownTableExists(c, QStringLiteral("schema_version"))) {
        TableDef v(QStringLiteral("schema_version"));
        v.integer("iversion").notNull().datetime("dapplied");
        v.key({"iversion"});
        createTable(c, v);
        return 0;
    }
    return c.scalar(QStringLiteral("SELECT coalesce(max(iversion), 0) FROM schema_version")).toInt();
}
} // namespace

void applySteps(DbConnection& c, const QList<UpgradeStep>& steps)
{
    DbTransaction tx(c);
    const int have = recordedVersion(c);
    for (const UpgradeStep& s : steps) {
        if (s.version <= have) continue;
        s.apply(c);
        c.Execute(QStringLiteral("INSERT INTO schema_version (iversion, dapplied) VALUES (?, ?)"),
                  {s.version, QDateTime::currentDateTime()});
    }
    tx.commit();
}

} // namespace gl::schema
