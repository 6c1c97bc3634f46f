// Layout of a company database (one per account set and year).
#include "SchemaSteps.h"

namespace gl::schema {

namespace {

// Auxiliary keys of a voucher line, as GL_accvouch holds them.
void auxKeys(TableDef& t)
{
    // The widths are those of the archive codes: 12 for department, 8 for person, 20 for customer,
    // vendor and item, 2 for item class. Widening an archive code means widening it here too, or
    // voucher lines cannot hold it.
    t.text("cdept_id", 12).text("cperson_id", 8).text("ccus_id", 20).text("csup_id", 20)
        .text("citem_id", 20).text("citem_class", 2);
}

// The sixteen user-defined items of a voucher line.
void defineCols(TableDef& t)
{
    // The types follow no pattern: 4 and 6 are dates, 5 and 15 small integers, 7 and 16 floats,
    // the other ten text of 4 to 120 characters. Code that handles the items by number must choose
    // the type by that number.
    t.text("cDefine1", 20).text("cDefine2", 20).text("cDefine3", 20).date("cDefine4").smallint("cDefine5")
        .date("cDefine6").flt("cDefine7").text("cDefine8", 4).text("cDefine9", 8).text("cDefine10", 60)
        .text("cDefine11", 120).text("cDefine12", 120).text("cDefine13", 120).text("cDefine14", 120)
        .smallint("cDefine15").flt("cDefine16");
}

// Opening, movement and closing figures shared by GL_accsum and GL_accass.
void balanceCols(TableDef& t)
{
    // The figures default to 0 because one null operand would make a whole sum such as mb + md -
    // mc null. The direction texts have no default and stay null until written.
    t.text("cbegind_c", 2).text("cbegind_c_engl", 2)
        .money("mb", "0").money("md", "0").money("mc", "0")
        .text("cendd_c", 2).text("cendd_c_engl", 2).money("me", "0")
        .money("mb_f", "0").money("md_f", "0").money("mc_f", "0").money("me_f", "0")
        .flt("nb_s", "0").flt("nd_s", "0").flt("nc_s", "0").flt("ne_s", "0");
}

// One row is one voucher line: iperiod, csign and ino_id name the voucher, inid the line within
// it. The condition on the unique key leaves other periods out: a second line with period 5 and
// the same type, number and inid is refused, while two such rows in period 0 are both kept.
TableDef accvouch()
{
    TableDef t(QStringLiteral("GL_accvouch"));
    // iperiod must not be null: the condition of the unique key would then be unknown and the row
    // would escape the key.
    t.identity()
        .tinyint("iperiod").notNull()
        .text("csign", 8).integer("isignseq").smallint("ino_id").smallint("inid")
        .date("dbill_date").smallint("idoc")
        .text("cbill", 20).text("ccheck", 20).text("cbook", 20).tinyint("ibook", "0").text("ccashier", 20)
        .tinyint("iflag").text("ctext1", 10).text("ctext2", 10)
        .text("cdigest", 60).text("ccode", 15).text("cexch_name", 8)
        .money("md", "0").money("mc", "0").money("md_f", "0").money("mc_f", "0")
        .flt("nfrat", "0").flt("nd_s", "0").flt("nc_s", "0")
        .text("csettle", 3).text("cn_id", 30).date("dt_date");
    // The helpers append their columns where they are called, so the place of the call decides the
    // column order.
    auxKeys(t);
    t.text("cname", 20).text("ccode_equal", 50)
        .tinyint("iflagbank").tinyint("iflagPerson").bit("bdelete")
        .text("coutaccset", 3).smallint("ioutyear").text("coutsysname", 10).text("coutsysver", 10)
        .date("doutbilldate").tinyint("ioutperiod").text("coutsign", 20).text("coutno_id", 30)
        .date("doutdate").text("coutbillsign", 20).text("coutid", 50)
        .bit("bvouchedit").bit("bvouchAddordele").bit("bvouchmoneyhold").bit("bvalueedit").bit("bcodeedit")
        .text("ccodecontrol", 50)
        .bit("bPCSedit").bit("bDeptedit").bit("bItemedit").bit("bCusSupInput");
    defineCols(t);
    t.bit("bflagout").date("dReceive");
    // Numbers of vouchers (periods 1 to 12) are unique per period and type.
    t.unique({"iperiod", "csign", "ino_id", "inid"}, QStringLiteral("iperiod BETWEEN 1 AND 12"));
    // Leads with the sequence number of the type instead of its name, so the vouchers of a period
    // can be read in type order and then by number.
    t.index({"iperiod", "isignseq", "ino_id"});
    // With ccode in front the lines of an account are found with or without a period.
    t.index({"ccode", "iperiod"});
    t.index({"coutsysname", "ioutperiod", "coutsign", "coutno_id"});
    // In the index above coutno_id stands last and cannot be sought alone, hence an index of its
    // own.
    t.index({"coutno_id"});
    t.index({"dbill_date", "isignseq", "ino_id", "inid"});
    return t;
}

// One row per account and period. cexch_name is not part of the key, so an account cannot keep a
// second row of the same period for another currency.
TableDef accsum()
{
    TableDef t(QStringLiteral("GL_accsum"));
    t.text("ccode", 15).notNull().smallint("iperiod").notNull().text("cexch_name", 8);
    balanceCols(t);
    t.key({"ccode", "iperiod"});
    return t;
}

// One row per account, period and combination of auxiliary keys. For account 1122, period 3 and
// customer C1 the other five keys count as '', so a second row collides whether it leaves them
// null or writes ''. A search meant to use this key has to wrap the columns in the same coalesce.
TableDef accass()
{
    TableDef t(QStringLiteral("GL_accass"));
    t.identity().text("ccode", 15).notNull().text("cexch_name", 8);
    // The six columns of auxKeys, but with citem_class before citem_id: copying between this table
    // and GL_accvouch must go by column name, not by position.
    t.text("cdept_id", 12).text("cperson_id", 8).text("ccus_id", 20).text("csup_id", 20)
        .text("citem_class", 2).text("citem_id", 20);
    t.smallint("iperiod").notNull();
    balanceCols(t);
    // A missing key means "not distinguished"; NULL and NULL must still collide.
    t.unique({"ccode", "coalesce(cdept_id,'')", "coalesce(cperson_id,'')", "coalesce(ccus_id,'')",
              "coalesce(csup_id,'')", "coalesce(citem_class,'')", "coalesce(citem_id,'')", "iperiod"});
    return t;
}

// The account table. A row given only its ccode starts with bproperty and bend at 1 and the other
// flags at 0, while igrade, itrans and iotherused stay null. The sixteen bcDefine flags correspond
// in number to the sixteen columns of defineCols.
TableDef code()
{
    TableDef t(QStringLiteral("code"));
    // The 15 characters of ccode recur wherever an account is stored, from GL_accvouch and
    // GL_accsum to AccountCode in the plan tables, so the width can only change in all of them
    // together.
    t.text("cclass", 10).text("cclass_engl", 50).text("cclassany", 4).text("cclassany_engl", 4)
        .text("ccode", 15).notNull().text("ccode_name", 60).text("ccode_engl", 100)
        .tinyint("igrade").bit("bproperty", "1").text("cbook_type", 10).text("cbook_type_engl", 20)
        .text("chelp", 10).text("cexch_name", 8).text("cmeasure", 10)
        .bit("bperson", "0").bit("bcus", "0").bit("bsup", "0").bit("bdept", "0").bit("bitem", "0")
        .text("cass_item", 2).bit("br", "0").bit("be", "0").text("cgather", 10)
        .bit("bend", "1").bit("bexchange", "0").bit("bcash", "0").bit("bbank", "0").bit("bused", "0")
        .bit("bd_c", "0").date("dbegin").date("dend").tinyint("itrans").bit("bclose", "0")
        .text("cother", 10).tinyint("iotherused").bit("bcDefine1", "0").bit("bcDefine2", "0")
        .bit("bcDefine3", "0").bit("bcDefine4", "0").bit("bcDefine5", "0").bit("bcDefine6", "0")
        .bit("bcDefine7", "0").bit("bcDefine8", "0").bit("bcDefine9", "0").bit("bcDefine10", "0")
        .bit("bcDefine11", "0").bit("bcDefine12", "0").bit("bcDefine13", "0").bit("bcDefine14", "0")
        .bit("bcDefine15", "0").bit("bcDefine16", "0")
        .bit("bCashItem", "0").bit("breport", "0").bit("bGCJS", "0");
    t.key({"ccode"});
    return t;
}

// Each definition is finished before it goes into the list. The list stores a copy, so a column or
// key added to the local variable afterwards would be missing from the result.
QList<TableDef> voucherTables()
{
    QList<TableDef> out;
    out << accvouch();

    TableDef cash(QStringLiteral("GL_CashTable"));
    cash.identity().tinyint("iperiod").integer("isignseq").smallint("ino_id").smallint("inid")
        .text("cCashItem", 20).money("md", "0").money("mc", "0");
    // Not unique, so the amount of one voucher line can be split over several cash items.
    cash.index({"iperiod", "isignseq", "ino_id", "inid"});
    out << cash;

    // Memo columns are added by the memo item set-up (AutoSetFieldInf).
    TableDef remark(QStringLiteral("GL_CodeRemark"));
    // Because set-up adds columns later, a database in use can hold more than these; the list is
    // the least the table has, not its full layout.
    remark.identity().tinyint("iperiod").text("csign", 8).smallint("ino_id").smallint("inid");
    // The line is named by csign here and by isignseq in GL_CashTable. Joining the two needs dsign
    // or GL_accvouch, which hold both.
    remark.index({"iperiod", "csign", "ino_id", "inid"});
    out << remark;

    TableDef autoSet(QStringLiteral("AutoSetFieldInf"));
    autoSet.identity("AutoId").text("CTableCode", 30).text("cFieldEName", 30).text("cFieldCName", 60)
        .text("cFieldType", 10).integer("CFieldLen").integer("cFieldDecLen").text("cFieldDefault", 120)
        .text("cArchiveName", 60).text("cArchiveField", 60);
    out << autoSet;

    TableDef remarkItem(QStringLiteral("GL_CodeRemarkItem"));
    remarkItem.identity().text("ccode", 15).text("RemarkItem", 30);
    // Not unique: an account can have several memo items.
    remarkItem.index({"ccode"});
    out << remarkItem;

    // Both tables get the same layout from one loop body, so a column added here reaches the two
    // of them. Their identity column is called iid instead of taking the default name.
    for (const char* name : {"GL_XmZcDetail", "GL_XmZcDetail1"}) {
        TableDef x(QString::fromLatin1(name));
        x.identity("iid").tinyint("iPeriod").text("cSign", 8).smallint("iNo_id").smallint("inid")
            .date("dbill_date").integer("isignseq").text("cCode", 15).text("cPerson_id", 8)
            .text("cDept_id", 12).text("cCus_id", 20).text("cSup_id", 20).text("cItem_id", 20)
            .text("cItem_class", 2).text("cStructure", 30).text("cArea", 10).money("curBuildCost")
            .text("cName", 50).text("cType", 50).text("cUnit", 5).flt("iNumber").money("curSingle")
            .money("curInstall").money("curEquipment").bit("bIfInstall", "0").text("cDetailCode", 20)
            .text("cDetailName", 100).text("cDetailNote", 200);
        x.index({"iPeriod", "dbill_date", "cSign", "iNo_id", "inid"});
        out << x;
    }

    // Number reservations: the unique key keeps two stations off one number.
    TableDef mv(QStringLiteral("GL_mvcontrol"));
    // The three key columns refuse null, because rows with a null in a key column would not
    // collide and a number could be reserved twice.
    mv.identity().tinyint("iperiod").notNull().text("csign", 8).notNull().smallint("ino_id").notNull()
        .text("cauth", 60).text("cuser", 20).text("cmachine", 40);
    mv.unique({"iperiod", "csign", "ino_id"});
    // Finds the reservations of one station without reading the whole table.
    mv.index({"cmachine"});
    out << mv;

    TableDef mvo(QStringLiteral("GL_mvocontrol"));
    // The same reservation scheme for document numbers from other systems. The four key columns
    // have the types and widths of their namesakes in GL_accvouch, so a reserved number fits the
    // voucher line unchanged.
    mvo.identity().text("coutsysname", 10).notNull().tinyint("ioutperiod").notNull()
        .text("coutsign", 20).notNull().text("coutno_id", 30).notNull()
        .text("cauth", 60).text("cuser", 20).text("cmachine", 40);
    mvo.unique({"coutsysname", "ioutperiod", "coutsign", "coutno_id"});
    mvo.index({"cmachine"});
    out << mvo;

    TableDef mc(QStringLiteral("GL_mccontrol"));
    // Here the reserved thing is an account code, so there can be one row per account at a time.
    mc.identity().text("ccode", 15).notNull().text("cauth", 60).text("cuser", 20).text("cmachine", 40);
    mc.unique({"ccode"});
    mc.index({"cmachine"});
    out << mc;

    TableDef draft(QStringLiteral("GL_VouchDraft"));
    // A draft line has a type but neither period nor voucher number, so drafts take no part in the
    // numbering of GL_accvouch. nfrat, nd_s and nc_s have no default here, but 0 there: a copy
    // that passes them on as null gets null, since a column default only fills columns left out.
    draft.identity().text("cUserId", 20).smallint("inid").text("csign", 8).smallint("idoc")
        .text("cdigest", 60).text("cCode", 15).money("md", "0").money("mc", "0").money("md_f", "0")
        .money("mc_f", "0").flt("nfrat").flt("nd_s").flt("nc_s").text("csettle", 3);
    // The shared helpers keep the auxiliary and user-defined columns of drafts the same as those
    // of real voucher lines; a column added by hand to one table would break that.
    auxKeys(draft);
    draft.text("cname", 20).text("cn_id", 30).date("dt_date");
    defineCols(draft);
    // Not unique, because a draft has one row per line.
    draft.index({"cUserId"});
    out << draft;

    TableDef freq(QStringLiteral("GL_bfreq"));
    // c_id names the stored voucher and inid its line. Together they form the key, so both must be
    // present on every row.
    freq.text("c_id", 20).notNull().text("csign", 8).text("cText", 60).smallint("idoc").smallint("inid").notNull()
        .text("cdigest", 60).text("cCode", 15).money("md", "0").money("mc", "0").money("md_f", "0")
        .money("mc_f", "0").flt("nfrat").flt("nd_s").flt("nc_s");
    defineCols(freq);
    freq.text("csettle", 3);
    auxKeys(freq);
    freq.key({"c_id", "inid"});
    out << freq;

    TableDef opt(QStringLiteral("GL_VoucherOption"));
    opt.text("operator", 20).notNull();
    // The twelve switches start at 0, so a row with just the operator's id is a complete set of
    // options.
    for (const char* b : {"bdigest", "bassitem", "bcode", "bself_define", "bsettle", "bsettle_date", "bsettle_id",
                          "bexch_rate", "bamount", "bname", "bdisp_print", "bWbCheck"})
        opt.bit(QString::fromLatin1(b), "0");
    // Defaults are written as SQL text, which is why the string default carries its own quotes.
    opt.text("cSepChar", 1, "''").text("cNewDate", 10);
    opt.key({"operator"});
    out << opt;

    TableDef sys(QStringLiteral("GL_msysname"));
    sys.text("sysID", 10).notNull().text("sysName", 60);
    sys.key({"sysID"});
    out << sys;

    TableDef mend(QStringLiteral("GL_mend"));
    // The row of a new period needs only iperiod: bflag, the nine flags from the loop and
    // bpri_check start at 0, and dpri_check stays null.
    mend.tinyint("iperiod").notNull().bit("bflag", "0");
    for (const char* s : {"bflag_AR", "bflag_AP", "bflag_CA", "bflag_FA", "bflag_PM", "bflag_IA", "bflag_WA",
                          "bflag_FD", "bflag_RP"})
        mend.bit(QString::fromLatin1(s), "0");
    mend.date("dpri_check").bit("bpri_check", "0");
    mend.key({"iperiod"});
    out << mend;

    TableDef lt(QStringLiteral("gl_ltdata1"));
    // The key has no inid: cMaster is kept once per voucher, not per line.
    lt.tinyint("iperiod").notNull().integer("isignseq").notNull().smallint("ino_id").notNull().text("cMaster", 20);
    lt.key({"iperiod", "isignseq", "ino_id"});
    out << lt;

    TableDef gf(QStringLiteral("GF_CompanySign"));
    // With a single column the table is a plain set: whether a type has a row is all it says.
    gf.text("csign", 8).notNull();
    gf.key({"csign"});
    out << gf;

    // Clue numbers of own vouchers, handed out one at a time.
    TableDef clue(QStringLiteral("GL_ClueCounter"));
    // The key allows one counter per ctype and cflag. With two rows for a pair the same number
    // could be handed out twice.
    clue.text("ctype", 10).notNull().text("cflag", 10).notNull().bigint("inum", "0");
    clue.key({"ctype", "cflag"});
    out << clue;
    return out;
}

QList<TableDef> balanceTables()
{
    QList<TableDef> out;
    out << accsum() << accass();
    // Posting selection and the last committed run.
    TableDef c1(QStringLiteral("GL_mpostcond1"));
    c1.tinyint("iperiod").notNull().integer("isignseq").notNull().smallint("ino_id").notNull();
    c1.key({"iperiod", "isignseq", "ino_id"});
    out << c1;
    // Here isignseq is text, in GL_1 style tables such as GL_mpostcond1 an integer. Comparing the
    // two needs a conversion, and sorting differs as well: as text '10' comes before '2'.
    TableDef c0(QStringLiteral("gl_mpostcond"));
    c0.tinyint("iperiod").notNull().text("isignseq", 10).notNull().smallint("ino_id").notNull();
    c0.key({"iperiod", "isignseq", "ino_id"});
    out << c0;
    TableDef err(QStringLiteral("gl_merror"));
    // No key besides the identity, so a check can report the same account more than once.
    err.identity().text("cchecktype", 20).text("cMonth", 20).text("cCode", 15).text("ccode_name", 60)
        .text("cAssName", 120).money("iTotal").money("iDetail").flt("nTotal").flt("nDetail").text("cMsg", 40);
    out << err;
    return out;
}

QList<TableDef> archiveTables()
{
    QList<TableDef> out;
    out << code();

    TableDef sign(QStringLiteral("dsign"));
    // csign is the key and isignseq is unique, so each type has exactly one sequence number. That
    // is what lets other tables name a type by either of them.
    sign.text("csign", 8).notNull().integer("isignseq").notNull().text("ctext", 20).text("ctext_engl", 40)
        .tinyint("iLimitKind", "0");
    sign.key({"csign"});
    sign.unique({"isignseq"});
    out << sign;

    TableDef signs(QStringLiteral("dsigns"));
    signs.text("csign", 8).notNull().text("ccode", 15).notNull();
    // The pair is the key: a type can list many accounts and an account can stand under many
    // types, but each combination occurs once.
    signs.key({"csign", "ccode"});
    out << signs;

    TableDef dep(QStringLiteral("department"));
    // A row without grade and end flag gets 1 for both. Nothing in the table ties them to the code
    // or to other rows, so whoever adds a department below another has to keep both columns right.
    dep.text("cDepCode", 12).notNull().text("cDepName", 60).tinyint("iDepGrade", "1").bit("bDepEnd", "1")
        .text("cDepPerson", 20).text("cDepPhone", 30).text("cDepAddress", 100).text("cDepMemo", 120)
        .date("dDepBeginDate").date("dDepEndDate");
    dep.key({"cDepCode"});
    out << dep;

    TableDef per(QStringLiteral("person"));
    // No foreign key links cDepCode to department, so removing a department does not touch its
    // people; the code that removes it has to look for them.
    per.text("cPersonCode", 8).notNull().text("cPersonName", 40).text("cDepCode", 12).text("cPersonProp", 20)
        .money("fCreditQuantity").integer("iCreDate").text("cCreGrade", 10).text("cPersonPhone", 30)
        .text("cPersonEmail", 60).date("dPValidDate").date("dPInValidDate").text("cPersonMemo", 120);
    per.key({"cPersonCode"});
    out << per;

    // The three class tables that start here have one shape, but each puts its own prefix on the
    // column names. Code serving all of them needs the names as parameters.
    TableDef cc(QStringLiteral("customerclass"));
    cc.text("cCCCode", 12).notNull().text("cCCName", 60).tinyint("iCCGrade", "1").bit("bCCEnd", "1");
    cc.key({"cCCCode"});
    out << cc;

    TableDef vc(QStringLiteral("vendorclass"));
    vc.text("cVCCode", 12).notNull().text("cVCName", 60).tinyint("iVCGrade", "1").bit("bVCEnd", "1");
    vc.key({"cVCCode"});
    out << vc;

    TableDef dc(QStringLiteral("districtclass"));
    dc.text("cDCCode", 12).notNull().text("cDCName", 60).tinyint("iDCGrade", "1").bit("bDCEnd", "1");
    dc.key({"cDCCode"});
    out << dc;

    TableDef cus(QStringLiteral("customer"));
    // cCusPPerson and cCusDepart have the widths of the person and department codes, 8 and 12.
    // cDCCode is spelled as in districtclass and is shared with vendor.
    cus.text("cCusCode", 20).notNull().text("cCusName", 98).text("cCusAbbName", 60).text("cCCCode", 12)
        .text("cDCCode", 12).text("cCusAddress", 255).text("cCusPhone", 100).text("cCusPPerson", 8)
        .text("cCusPerson", 40).text("cCusDepart", 12).text("cCusBank", 100).text("cCusAccount", 50)
        .text("cCusRegCode", 50).text("cCusPayCond", 20).text("cCusCreGrade", 10).money("iCusCreLine")
        .integer("iCusCreDate").date("dCusDevDate").date("dEndDate").bigint("iID");
    cus.key({"cCusCode"});
    out << cus;

    TableDef ven(QStringLiteral("vendor"));
    // Follows customer column by column. iVenCreGrade is text of 10 characters like cCusCreGrade,
    // in spite of its prefix, so it must be bound as a string.
    ven.text("cVenCode", 20).notNull().text("cVenName", 98).text("cVenAbbName", 60).text("cVCCode", 12)
        .text("cDCCode", 12).text("cVenAddress", 255).text("cVenPhone", 100).text("cVenPPerson", 8)
        .text("cVenPerson", 40).text("cVenDepart", 12).text("cVenBank", 100).text("cVenAccount", 50)
        .text("cVenRegCode", 50).text("cVenPayCond", 20).text("iVenCreGrade", 10).money("iVenCreLine")
        .integer("iVenCreDate").date("dVenDevDate").date("dEndDate").bigint("iID");
    ven.key({"cVenCode"});
    out << ven;

    TableDef bank(QStringLiteral("bank"));
    bank.text("cBCode", 10).notNull().text("cBName", 60);
    bank.key({"cBCode"});
    out << bank;

    TableDef fitem(QStringLiteral("fitem"));
    fitem.text("citem_class", 2).notNull().text("citem_text", 60).text("citem_name", 60)
        .text("ccode_class", 20).bit("bclose", "0").text("crule", 20);
    fitem.key({"citem_class"});
    out << fitem;

    TableDef fs(QStringLiteral("fitemstructure"));
    // One row describes one field of an item class, and iorder gives its place. The class index is
    // not unique because a class has several fields.
    fs.identity().text("citem_class", 2).text("cfield_name", 30).text("ctext", 60).text("ctype", 10)
        .integer("iLength").integer("idefine", "0").bit("bPrimaryKey", "0").integer("iorder");
    fs.index({"citem_class"});
    out << fs;

    TableDef fm(QStringLiteral("fitemstrumode"));
    // The same description of a field, but without a class column, so its rows belong to no
    // particular class.
    fm.identity().text("cField_name", 30).text("ctext", 60).text("ctype", 10).integer("iLength");
    out << fm;

    TableDef inv(QStringLiteral("Inventory"));
    inv.text("cInvCode", 20).notNull().text("cInvAddCode", 30).text("cInvName", 60).text("cInvStd", 60)
        .text("cInvCCode", 12).text("cComUnitName", 20).date("dSDate").date("dEDate");
    inv.key({"cInvCode"});
    out << inv;

    TableDef invc(QStringLiteral("InventoryClass"));
    invc.text("cInvCCode", 12).notNull().text("cInvCName", 60).tinyint("iInvCGrade", "1").bit("bInvCEnd", "1");
    invc.key({"cInvCCode"});
    out << invc;

    TableDef pay(QStringLiteral("PayCondiTion"));
    pay.text("cPayCode", 10).notNull().text("cPayName", 60).integer("iPayCreDays", "0");
    pay.key({"cPayCode"});
    out << pay;

    TableDef fc(QStringLiteral("foreigncurrency"));
    // The identity serves as key, yet cexch_name is unique and required because vouchers, accounts
    // and rates refer to a currency by name. Renaming one leaves their rows behind unless they are
    // changed too.
    fc.identity().text("cexch_code", 8).text("cexch_name", 8).notNull().bit("bcal", "0").tinyint("iDec", "5")
        .flt("nErr", "0").tinyint("iotherused", "0");
    fc.unique({"cexch_name"});
    out << fc;

    // Rates: itype 1 rate of the day (cdate), 2 fixed rate of the period (iperiod).
    TableDef exch(QStringLiteral("exch"));
    // The column a rate kind does not use falls back to a default instead of null, so the unique
    // key still works. Two rows of itype 2 for the same currency and period 3 that both leave out
    // cdate collide; with null there both would be accepted.
    exch.identity().text("cexch_name", 8).notNull().tinyint("itype").notNull().smallint("iperiod", "0")
        .text("cdate", 10, "''").flt("nflat");
    exch.unique({"cexch_name", "itype", "iperiod", "cdate"});
    out << exch;

    TableDef ss(QStringLiteral("SettleStyle"));
    // The code has 3 characters, the width of csettle in voucher lines, drafts and frequent
    // vouchers.
    ss.text("cSSCode", 3).notNull().text("cSSName", 40).tinyint("iSSGrade", "1").bit("bSSFlag", "0")
        .bit("bSSEnd", "1");
    ss.key({"cSSCode"});
    out << ss;

    TableDef udef(QStringLiteral("userdef"));
    udef.identity().text("cClass", 20).text("cItem", 20).text("cId", 10).text("cType", 10)
        .integer("iDataSource", "0").bit("bInput", "0").integer("ilength", "20").bit("bCheckVal", "0")
        .bit("bFixLength", "0").bit("bArchive", "0").text("cRelArchive", 60).text("cRelField", 60);
    out << udef;

    TableDef udv(QStringLiteral("userdefine"));
    // cValue is as wide as the widest text items, cDefine11 to cDefine14 with 120. A value meant
    // for a narrower one, such as cDefine8 with 4, has to be measured against that column.
    udv.identity().text("cid", 10).notNull().text("cValue", 120).text("cAlias", 60).text("cBarcode", 60);
    udv.index({"cid", "cValue"});
    out << udv;

    TableDef age(QStringLiteral("Ap_BillAge"));
    age.identity().text("cNum", 2).text("cDays", 20).integer("iCount").text("cflag", 2);
    // cNum counts within a cflag: number 1 can occur once under each flag.
    age.unique({"cflag", "cNum"});
    out << age;

    TableDef company(QStringLiteral("company"));
    company.text("cComCode", 20).notNull().text("cComName", 98).bit("bSeal", "0");
    company.key({"cComCode"});
    out << company;
    return out;
}

QList<TableDef> optionAndRightTables()
{
    QList<TableDef> out;
    // Ten columns; rows inserted with a full value list put null in the last one.
    TableDef acc(QStringLiteral("AccInformation"));
    // The key is cSysID with cName, while cID may be null and does not identify a row. Full value
    // lists are matched by position, so adding or moving a column breaks such inserts.
    acc.text("cSysID", 4).notNull().text("cID", 10).text("cName", 50).notNull().text("cCaption", 100)
        .text("cType", 10).text("cValue", 255).text("cDefault", 255).bit("bVisible", "0").bit("bEnable", "0")
        .text("cNote", 255);
    acc.key({"cSysID", "cName"});
    out << acc;

    TableDef hold(QStringLiteral("aa_holdauth"));
    // isUserGroup at 0 means a single user, the reverse of iIsUser in the system database, where 1
    // does. The index is not unique, since one user can hold many rows for an object.
    hold.identity().text("cBusObId", 20).bit("isUserGroup", "0").text("cUserId", 20).text("cACCode", 30)
        .text("cClassCode", 30).text("cFuncId", 10).bit("IsDefault", "0");
    hold.index({"cBusObId", "cUserId"});
    out << hold;

    TableDef bo(QStringLiteral("aa_busobject"));
    bo.text("cBusObId", 20).notNull().text("cBusObName", 60).integer("iAuthType", "0").bit("bAuthControl", "0");
    bo.key({"cBusObId"});
    out << bo;

    TableDef al(QStringLiteral("AA_AuthLevel"));
    al.identity().text("cKey", 20).text("cItem", 30);
    // Makes FLevel1 to FLevel6. AA_HoldLevel puts no bounds on iLevel, so code that forms a column
    // name from it must first check for 1 to 6.
    for (int i = 1; i <= 6; ++i) al.money(QStringLiteral("FLevel%1").arg(i));
    out << al;

    TableDef hl(QStringLiteral("AA_HoldLevel"));
    hl.text("cKey", 20).notNull().text("cUserID", 20).notNull().integer("iLevel");
    hl.key({"cKey", "cUserID"});
    out << hl;

    // Adds 25 amounts: M1 to M12, PlusM1 to PlusM12 and YearAlarm. They have no default, so a
    // month without a plan is null and can be told from a plan of 0. The table is passed by
    // reference and has to be filled before it is appended to the list.
    auto planCols = [](TableDef& t) {
        for (int m = 1; m <= 12; ++m) t.money(QStringLiteral("M%1").arg(m));
        for (int m = 1; m <= 12; ++m) t.money(QStringLiteral("PlusM%1").arg(m));
        t.money("YearAlarm");
    };
    TableDef cp(QStringLiteral("CW_CodePlan"));
    // The plan tables have no key besides the identity, so a writer has to look for an existing
    // row before adding one.
    cp.identity().text("AccountCode", 15);
    planCols(cp);
    out << cp;
    TableDef dp(QStringLiteral("CW_DeptPlan"));
    dp.identity().text("DeptID", 12).text("AccountCode", 15);
    planCols(dp);
    out << dp;
    TableDef pp(QStringLiteral("CW_ProjPlan"));
    pp.identity().text("ProjectClassID", 2).text("ProjectID", 20).text("AccountCode", 15);
    planCols(pp);
    out << pp;
    TableDef wd(QStringLiteral("CW_WideDeptCode"));
    wd.identity().text("DeptID", 12).text("AccountCode", 15).text("Direction", 20);
    out << wd;
    TableDef wp(QStringLiteral("CW_WideProjCode"));
    wp.identity().text("ProjectClassID", 2).text("ProjectID", 20).text("AccountCode", 15).text("Direction", 20);
    out << wp;
    return out;
}

QList<TableDef> bookAndPrintTables()
{
    QList<TableDef> out;
    TableDef dd(QStringLiteral("GL_DigestDisp"));
    dd.text("cAccbook", 30).notNull().text("cDigest", 20).notNull().bit("bDisplay", "0");
    // One switch per book and digest; changing it is an update of the row, not a second row.
    dd.key({"cAccbook", "cDigest"});
    out << dd;

    TableDef mo(QStringLiteral("GL_myoutput"));
    mo.identity().text("cauth", 60).text("csqrmode", 10).text("cFieldNum", 10).integer("ilength");
    out << mo;

    TableDef bt(QStringLiteral("GL_mybooktype"));
    // The ten columns stand in the order BookTypeValues gives for its rows. That order,
    // bookTypeColumnList() and this definition have to change together, or values land in the
    // wrong columns.
    bt.integer("itable_id").notNull().integer("ifield_id").notNull().text("ctable_name", 60)
        .integer("itable_left").integer("itable_top").integer("itable_line").text("cfield_name", 255)
        .integer("ifieldwidth").text("ctable_up", 60).text("ctable_down", 60);
    bt.key({"itable_id", "ifield_id"});
    out << bt;

    // Sixteen template columns; i_id comes last and is never part of a value list.
    TableDef pe(QStringLiteral("PrintEx"));
    // A list of sixteen values fills the columns from the left, so an identity in front, as in the
    // other tables, would take the value meant for cSystemName. bOrientation is an integer despite
    // its prefix.
    pe.text("cSystemName", 10).integer("ntablenum").integer("ititleres").text("cTitle", 100)
        .text("cTableCode", 30).text("cPaperType", 10).integer("bOrientation").integer("iPrintKind")
        .text("cResPathHead", 255).text("cResPathtail", 255).integer("iLeftMargin").integer("iTopMargin")
        .integer("iRightMargin").integer("iBottomMargin").integer("iSelfDefWidth").integer("iSelfDefHeight")
        .identity();
    pe.index({"cSystemName", "cTableCode"});
    out << pe;

    TableDef cv(QStringLiteral("GL_CVPrintInfSet"));
    // One row per iType. The five B flags start at 0; the texts stay null until set.
    cv.tinyint("iType").notNull().text("CUnitName", 40).text("CBillName", 40).bit("BName", "0")
        .bit("BAddress", "0").bit("BPostCode", "0").bit("BPerson", "0").bit("BPhone", "0")
        .text("CLetteInf", 50).text("CInMoneyInf", 100).text("CBankName1", 80).text("CBankName2", 80)
        .text("CBankName3", 80).text("CAccounts1", 50).text("CAccounts2", 50).text("CAccounts3", 50)
        .text("CustomerStyle", 60).text("VendorStyle", 60).text("CustomerStyleQt", 60).text("VendorStyleQt", 60);
    cv.key({"iType"});
    out << cv;

    TableDef bm(QStringLiteral("GL_bmulti"));
    // A definition spans several rows with the same cname. GL_bmultigroup carries a cname of the
    // same width.
    bm.identity().text("cname", 60).integer("inid").text("ccode", 15).text("bb_e", 20).text("bd_c", 10)
        .text("cTitle", 60).text("cAnalysis", 20);
    out << bm;

    TableDef bg(QStringLiteral("GL_bmultigroup"));
    bg.identity().text("cname", 60).text("ctype", 20).integer("iGroupNum").integer("iSubNum")
        .text("ccode", 15).text("cTitle", 60);
    out << bg;
    return out;
}

} // namespace

// Returns the item table first and its class table second. Class 98 gives fitemss98 and
// fitemss98class, and citemccode of an item has the 12 characters of the class key. The class goes
// into the table names unchecked, so the caller has to pass a valid class code.
QList<TableDef> itemClassTables(const QString& itemClass)
{
    const QString base = QStringLiteral("fitemss") + itemClass;
    TableDef items(base);
    items.text("citemcode", 20).notNull().text("citemname", 60).bit("bclose", "0").text("citemccode", 12)
        .text("iotherused", 10);
    items.key({"citemcode"});
    TableDef cls(base + QStringLiteral("class"));
    cls.text("cItemCcode", 12).notNull().text("cItemCname", 60).tinyint("iItemCgrade", "1").bit("bItemCend", "1");
    cls.key({"cItemCcode"});
    return {items, cls};
}

// The list is built anew on every call, always in the same order. companyTextLength reads its
// lengths from here, so changing the width of a text column also changes the limit of the boxes
// that ask for it.
QList<TableDef> companyTablesV1()
{
    QList<TableDef> out;
    out << voucherTables() << balanceTables() << archiveTables() << optionAndRightTables() << bookAndPrintTables();
    // Cash-flow items are a project class of their own ("98").
    out << itemClassTables(QStringLiteral("98"));
    return out;
}

} // namespace gl::schema
