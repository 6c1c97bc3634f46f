/*
 * Drives the voucher save, change, void and draft functions of pz through the VoucherTest fixture
 * and compares the rows left in the database with exact texts. A test opens a call with openCall,
 * puts a head and lines into the work tables with newVoucher or storeLine, runs the function under
 * test and reads the tables back through conn. The current call is shared state, pz::pzc() for the
 * call and pz::pzg().sys for the session, so a test that plays a second station puts back by hand
 * what it replaced. A stored voucher is changed only after CanModifyVoucher has reserved it in
 * GL_mvcontrol, and the tests expect no reservation to be left after a save that went through.
 * Faults come from a save-step hook, an outside-system callback, a second Station or a race over
 * held rows.
 */
#include "StationRace.h"
#include "VoucherFixture.h"

#include "voucher/PzNumber.h"
#include "voucher/PzTools.h"
#include "voucher/PzUtil.h"
#include "voucher/window/PzAudit.h"
#include "voucher/window/PzSign.h"

#include "platform/schema/Operators.h"
#include "platform/schema/SampleVouchers.h"

using namespace gl;
using namespace gl::test;

namespace {
// The order matters: storedRows joins the cells in it, the expected texts of the first test are
// written in it, and the comparison of generated vouchers skips columns by their index here.
// Counting from 0, ino_id is 4, cbill is 9 and coutno_id is 19; a column put in before them shifts
// all three.
const char* const kCols[] = {
    "ibook", "iperiod", "csign", "isignseq", "ino_id", "dbill_date", "idoc", "ctext1", "ctext2", "cbill", "cbook", "ccheck",
    "ccashier", "iflag", "coutaccset", "ioutyear", "coutsysname", "ioutperiod", "coutsign", "coutno_id", "dReceive",
    "doutbilldate", "bvouchedit", "bvouchaddordele", "bvouchmoneyhold", "inid", "cdigest", "ccode", "cexch_name", "md_f",
    "mc_f", "md", "mc", "nd_s", "nc_s", "coutsysver", "nfrat", "csettle", "cn_id", "dt_date", "cdept_id", "ccus_id",
    "csup_id", "citem_id", "citem_class", "cperson_id", "cname", "ccode_equal", "iflagbank", "iflagperson", "doutdate",
    "coutbillsign", "coutid", "bvalueedit", "bcodeedit", "ccodecontrol", "bPCSedit", "bDeptedit", "bItemedit",
    "bCusSupInput", "cDefine1", "cDefine2", "cDefine3", "cDefine4", "cDefine5", "cDefine6", "cDefine7", "cDefine8",
    "cDefine9", "cDefine10", "cDefine11", "cDefine12", "cDefine13", "cDefine14", "cDefine15", "cDefine16"};

// Turns one column into text by its kind, picked by name. The kinds are listed in lower case and
// the name is lowered before the lookup, because kCols mixes cases such as dReceive and cDefine7.
// A column in none of the lists is read as a string.
QString cell(const DbRecordset& rs, const QString& col)
{
    // NULL is tested before any typed read, so a NULL and an empty string give different texts: in
    // the first test coutsysname shows as NULL and coutsign as an empty cell.
    if (rs.isNull(col)) return QStringLiteral("NULL");
    static const QStringList money{"md", "mc", "md_f", "mc_f"};
    static const QStringList dates{"dbill_date", "doutbilldate", "dt_date", "doutdate", "dreceive", "cdefine4", "cdefine6"};
    static const QStringList floats{"nd_s", "nc_s", "nfrat", "cdefine7", "cdefine16"};
    const QString l = col.toLower();
    // Money is printed with two decimals, so a zero amount reads 0.00, while a zero in the
    // floating columns reads 0.
    if (money.contains(l)) return rs.money(col).toString(2);
    if (dates.contains(l)) return rs.date(col).toString(Qt::ISODate);
    if (floats.contains(l)) return QString::number(rs.dbl(col));
    return rs.str(col);
}

// All 76 written columns of the stored lines, one text per line.
QStringList storedRows(DbConnection& c, int period = 3, int no = 1)
{
    QStringList out;
    // Rows are picked by period and number alone, without the sign, so the result is one voucher
    // only while the test uses a single sign. Ordering by inid makes the list index follow the
    // line number.
    DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT * FROM GL_accvouch WHERE iperiod = ? AND ino_id = ? ORDER BY inid"), {period, no});
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList cells;
        for (const char* col : kCols) cells << cell(rs, QString::fromLatin1(col));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QStringList cashRows(DbConnection& c)
{
    QStringList out;
    DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT * FROM GL_CashTable ORDER BY iperiod, ino_id, inid, i_id"));
    for (; !rs.Eof(); rs.MoveNext())
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7").arg(rs.integer("iperiod")).arg(rs.integer("isignseq")).arg(rs.integer("ino_id"))
                   .arg(rs.integer("inid")).arg(rs.str("cCashItem"), rs.money("md").toString(2), rs.money("mc").toString(2));
    return out;
}

// Shows the work table of the current call, not the stored rows, as "line account debit/credit"
// joined by semicolons. Tests use it to see what the window holds after a load or a save.
QString lines()
{
    QStringList out;
    for (const pz::PzLine& l : pz::readLines())
        out << QStringLiteral("%1 %2 %3/%4").arg(l.inid).arg(l.ccode, l.md.toString(2), l.mc.toString(2));
    return out.join(QStringLiteral("; "));
}

// The error that step hooks throw. Its text comes back as the first part of the message shown by
// the failed save, which is how a test knows that this fault, and not another one, stopped the
// save.
DbError forced() { return DbError(99, QStringLiteral("强制的错误")); }
} // namespace

TEST_F(VoucherTest, NewVoucherWritesEveryColumnOfItsRows)
{
    auto scope = openCall();
    newVoucher(QDate(2026, 3, 10), {line(1, "1001", "100.00", "0", "提现"), line(2, "4001", "0", "100.00", "收到投资")});
    pz::addCashRow(1, QStringLiteral("01"), Money::parse("100"));
    ASSERT_TRUE(pz::SaveIfValid()) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages().isEmpty());

    const QString clue = conn->scalar(QStringLiteral("SELECT coutno_id FROM GL_accvouch WHERE inid = 1")).toString();
    ASSERT_FALSE(clue.isEmpty());
    const QString biller = st->sys->CurUser().Name;
    // The sixteen cDefine columns at the end of kCols, all NULL when nothing was entered in them.
    const QString tail = QStringLiteral("|NULL").repeated(16);
    // The voucher-wide columns from ibook to bvouchmoneyhold, the same on both lines. The cell
    // between the two bars before the outside number is coutsign, stored as an empty string and
    // not as NULL. Giving both values to one arg call fills the two places in a single pass, so a
    // percent sign in the user name is not taken for a place marker.
    const QString head = QStringLiteral("0|3|记|1|1|2026-03-10|-1|NULL|NULL|%1|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL||%2|NULL|2026-03-10|1|0|0|")
                             .arg(biller, clue);
    // The line columns from inid to bCusSupInput. The account standing alone after the long run of
    // NULLs is ccode_equal, the opposite account: 4001 on the line of 1001 and 1001 on the line of
    // 4001.
    const QStringList expected{
        head + QStringLiteral("1|提现|1001|NULL|0.00|0.00|100.00|0.00|0|0|NULL|0|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|4001|"
                              "NULL|NULL|NULL|NULL|NULL|0|0|NULL|0|0|0|0") + tail,
        head + QStringLiteral("2|收到投资|4001|NULL|0.00|0.00|0.00|100.00|0|0|NULL|0|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|1001|"
                              "NULL|NULL|NULL|NULL|NULL|0|0|NULL|0|0|0|0") + tail,
    };
    EXPECT_EQ(storedRows(*conn), expected);
    EXPECT_EQ(cashRows(*conn), QStringList{QStringLiteral("3 1 1 1 01 100.00 0.00")});
    // The header shows the stored voucher; no reservation is left.
    EXPECT_EQ(pz::head().ino_id, 1);
    EXPECT_EQ(pz::pzc().state, int(pz::StateShown));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")), 0);
    EXPECT_EQ(pz::pzc().lastSign, QStringLiteral("记"));
}

// Sample vouchers (kvadmin vouchers) are stored as the voucher window stores the same voucher
// typed and saved, and take their outside numbers from the counter saved vouchers use.
TEST_F(VoucherTest, GeneratedVouchersAreStoredAsSavedOnes)
{
    // Vouchers are typed again below in any date order.
    st->sys->SetOption(QStringLiteral("GL"), QStringLiteral("bMakShtSort"), QStringLiteral("False"));
    auto scope = openCall();
    auto saveOne = [&](const QDate& d) {
        newVoucher(d, {line(1, "1001", "10.00", "0"), line(2, "4001", "0", "10.00")});
        EXPECT_TRUE(pz::SaveIfValid()) << messages().join(QLatin1Char('\n')).toStdString();
    };
    // Saved before the generator runs, so the counter of outside numbers is already in use when
    // the samples draw from it. The second saveOne, after the generator, checks the other
    // direction: a saved voucher must not get a number that a sample took.
    saveOne(QDate(2026, 1, 2));
    schema::SampleVoucherOptions o;
    o.count = 24;
    o.seed = 7;
    ASSERT_EQ(schema::writeSampleVouchers(*conn, o).vouchers, 24);
    // The generated vouchers of the first three months (the saved one is 1-0001).
    QList<QPair<int, int>> generated;
    DbRecordset heads = conn->OpenRecordset(QStringLiteral("SELECT DISTINCT iperiod, ino_id FROM GL_accvouch WHERE iperiod <= 3 "
                                                           "AND NOT (iperiod = 1 AND ino_id = 1) ORDER BY iperiod, ino_id"));
    // The list is complete before the second saveOne and before anything is typed again, so it
    // holds generated vouchers only, and the loop below can add vouchers without growing its own
    // input.
    for (; !heads.Eof(); heads.MoveNext()) generated << qMakePair(heads.integer("iperiod"), heads.integer("ino_id"));
    ASSERT_EQ(generated.size(), 6);
    saveOne(QDate(2026, 1, 3));
    const QString vouchers = QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT iperiod, isignseq, ino_id FROM GL_accvouch) v");
    // One voucher saved before, 24 generated and one saved after make 26. With 26 different
    // outside numbers, and no voucher carrying more or fewer than one, no two vouchers share a
    // number.
    ASSERT_EQ(count(vouchers), 26);
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT coutno_id) FROM GL_accvouch")), 26);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM (SELECT iperiod, ino_id FROM GL_accvouch GROUP BY iperiod, ino_id "
                                   "HAVING count(DISTINCT coutno_id) <> 1) v")),
              0);

    // Each of them typed again and saved: the same rows, but for the number, the outside number
    // and the maker.
    const QList<int> skipped{4, 9, 19}; // ino_id, cbill, coutno_id
    int compared = 0;
    for (const auto& [period, no] : generated) {
        SCOPED_TRACE(QStringLiteral("%1-%2").arg(period).arg(no).toStdString());
        QList<pz::PzLine> lines;
        QDate date;
        int idoc = 0;
        DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT * FROM GL_accvouch WHERE iperiod = ? AND ino_id = ? ORDER BY inid"), {period, no});
        for (; !rs.Eof(); rs.MoveNext()) {
            // Rebuilds the typed line from its stored row. Amounts pass through text with two
            // decimals, the form in which the line helper takes them; the remaining fields are
            // copied one by one, and a field missed here would show up as a column difference
            // below.
            pz::PzLine l = line(rs.integer("inid"), rs.str("ccode"), rs.money("md").toString(2), rs.money("mc").toString(2), rs.str("cdigest"));
            l.cexch_name = rs.str("cexch_name");
            l.md_f = rs.money("md_f");
            l.mc_f = rs.money("mc_f");
            l.nfrat = rs.dbl("nfrat");
            l.cdept_id = rs.str("cdept_id");
            l.cperson_id = rs.str("cperson_id");
            l.ccus_id = rs.str("ccus_id");
            l.csup_id = rs.str("csup_id");
            l.citem_id = rs.str("citem_id");
            l.citem_class = rs.str("citem_class");
            // As the window marks a typed line.
            l.bvalueedit = l.bcodeedit = l.bPCSedit = l.bDeptedit = l.bItemedit = true;
            lines << l;
            // Date and idoc are the same on the lines of one voucher, so taking them again from
            // each row and keeping the last is enough.
            date = rs.date("dbill_date");
            idoc = rs.integer("idoc");
        }
        newVoucher(date, lines);
        // newVoucher is given only the date and the lines, so idoc is put on the head separately.
        // This has to come before the save, which writes it to the rows.
        pz::head().idoc = idoc;
        ASSERT_TRUE(pz::SaveIfValid()) << messages().join(QLatin1Char('\n')).toStdString();
        // After the save the head carries the number given to the new voucher, so the same period
        // with head().ino_id finds the typed copy, and the old number still finds the generated
        // one.
        QStringList a = storedRows(*conn, period, no), b = storedRows(*conn, period, pz::head().ino_id);
        ASSERT_EQ(a.size(), b.size());
        for (int i = 0; i < a.size(); ++i) {
            // Splitting at the bar gives the cells back in kCols order, which lets a difference be
            // reported by column name. It relies on the stored texts not containing a bar
            // themselves.
            QStringList x = a[i].split(QLatin1Char('|')), y = b[i].split(QLatin1Char('|'));
            for (int c : skipped) x[c] = y[c] = QString();
            for (int c = 0; c < x.size(); ++c) EXPECT_EQ(x[c], y[c]) << "line " << i + 1 << " column " << kCols[c];
        }
        // iverno is not among the columns of kCols, so the row comparison above says nothing about
        // it and it is compared on its own.
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT max(iverno) FROM GL_accvouch WHERE iperiod = ? AND ino_id = ?"), {period, no}).toInt(),
                  conn->scalar(QStringLiteral("SELECT max(iverno) FROM GL_accvouch WHERE iperiod = ? AND ino_id = ?"),
                               {period, pz::head().ino_id}).toInt());
        ++compared;
    }
    // Guards against a loop that ran too seldom and so compared too little: 6 is the number of
    // generated vouchers asserted above.
    EXPECT_EQ(compared, 6);
}

// The check is on the totals of both sides. Debit 100.00 against credit 99.99 differs by a full
// cent and is refused with one message; 100.00 against 99.995 differs by half a cent and is let
// through. A refusal leaves the voucher in the window as a new one, with no rows and no
// reservation behind it.
TEST_F(VoucherTest, UnbalancedVoucherIsRefusedAndNothingStored)
{
    auto scope = openCall();
    newVoucher(QDate(2026, 3, 10), {line(1, "1001", "100.00", "0"), line(2, "4001", "0", "99.99")});
    EXPECT_FALSE(pz::SaveIfValid());
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages()[0].text, QStringLiteral("此凭证借贷不平衡"));
    EXPECT_EQ(ui::shownMessages()[0].title, QStringLiteral("凭证"));
    // The icon of a message box sits in the second hex digit of the style. The mask cuts off the
    // button bits, so the check holds whatever buttons the box has.
    EXPECT_EQ(ui::shownMessages()[0].style & 0xF0, int(ui::vbCritical));
    EXPECT_EQ(pz::pzc().state, int(pz::StateNew));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")), 0);

    // A difference below one cent passes.
    newVoucher(QDate(2026, 3, 10), {line(1, "1001", "100.00", "0"), line(2, "4001", "0", "99.995")});
    EXPECT_TRUE(pz::SaveIfValid()) << lastMessage().toStdString();
}

// An account with a side in cclassany_engl is stored on that side whatever side was typed, with
// the sign turned if the two differ. Loading turns it back. Both directions are checked here, and
// the cash row that hangs on a turned line with them.
TEST_F(VoucherTest, FixedSideRoundTrip)
{
    conn->Execute(QStringLiteral("UPDATE code SET cclassany_engl = ? WHERE ccode = '1001'"), {QStringLiteral("借")});
    conn->Execute(QStringLiteral("UPDATE code SET cclassany_engl = ? WHERE ccode = '4001'"), {QStringLiteral("贷")});
    auto scope = openCall();
    // Cash paid out on the credit side of a debit-fixed account, and the equity account
    // entered on its own side.
    newVoucher(QDate(2026, 3, 10), {line(1, "6602", "60.00", "0"), line(2, "1001", "0", "100.00"),
                                     line(3, "4001", "40.00", "0"), });
    conn->Execute(QStringLiteral("UPDATE code SET bend = 1 WHERE ccode = '6602'"));
    pz::addCashRow(2, QStringLiteral("02"), Money::parse("100"));
    ASSERT_TRUE(pz::SaveIfValid()) << messages().join(QLatin1Char('\n')).toStdString();

    DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT inid, md, mc, coutsysver FROM GL_accvouch ORDER BY inid"));
    QStringList stored;
    for (; !rs.Eof(); rs.MoveNext())
        stored << QStringLiteral("%1 %2/%3 %4").arg(rs.integer("inid")).arg(rs.money("md").toString(2), rs.money("mc").toString(2),
                                                     rs.isNull("coutsysver") ? QStringLiteral("NULL") : rs.str("coutsysver"));
    EXPECT_EQ(stored, (QStringList{QStringLiteral("1 60.00/0.00 NULL"), QStringLiteral("2 -100.00/0.00 false"),
                                   QStringLiteral("3 0.00/-40.00 false")}));
    EXPECT_EQ(cashRows(*conn), QStringList{QStringLiteral("3 1 1 2 02 -100.00 0.00")});

    // Loading shows what was entered, cash-flow amount included.
    ASSERT_TRUE(pz::LoadVoucher());
    EXPECT_EQ(lines(), QStringLiteral("1 6602 60.00/0.00; 2 1001 0.00/100.00; 3 4001 40.00/0.00"));
    // The work table for cash rows has a name of its own per call, kept in pzc(). After loading,
    // its amount is positive again, so the turned sign stays in the stored rows and doesn't reach
    // the operator.
    EXPECT_EQ(Money::fromDb(conn->scalar(QStringLiteral("SELECT Je FROM %1 WHERE inid = 2").arg(pz::pzc().tmpVouchCash))).toString(2),
              QStringLiteral("100.00"));
}

TEST_F(VoucherTest, LinesWithoutAmountsAreDroppedWithTheirNumbersMapped)
{
    auto scope = openCall();
    newVoucher(QDate(2026, 3, 10), {line(1, "1001", "100.00", "0"), line(2, "4001", "0", "0", "空行"), line(3, "4001", "0", "100.00")});
    pz::addCashRow(1, QStringLiteral("01"), Money::parse("100"));
    pz::addCashRow(3, QStringLiteral("03"), Money::parse("100"));
    // Written straight into the work table with an empty voucher key, period 0 and number 0. Only
    // the line number 3 matters for the check below.
    conn->Execute(QStringLiteral("INSERT INTO %1 (iperiod, csign, ino_id, inid) VALUES (0, '', 0, 3)").arg(pz::pzc().tmpCodeRemark));
    ASSERT_TRUE(pz::SaveIfValid()) << lastMessage().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT max(inid) FROM GL_accvouch")), 2);
    EXPECT_EQ(cashRows(*conn), (QStringList{QStringLiteral("3 1 1 1 01 100.00 0.00"), QStringLiteral("3 1 1 2 03 0.00 100.00")}));
    // The count helper hands back the value the query yields, so this reads the line number of the
    // remark, 2 after the mapping, and not a number of rows.
    EXPECT_EQ(count(QStringLiteral("SELECT inid FROM GL_CodeRemark")), 2);
    // The window shows the voucher as stored.
    EXPECT_EQ(lines(), QStringLiteral("1 1001 100.00/0.00; 2 4001 0.00/100.00"));
}

TEST_F(VoucherTest, ChangingAStoredVoucherReplacesAllItsRows)
{
    auto scope = openCall();
    newVoucher(QDate(2026, 3, 10), {line(1, "1001", "100.00", "0"), line(2, "4001", "0", "60.00"), line(3, "6001", "0", "40.00")});
    pz::addCashRow(1, QStringLiteral("01"), Money::parse("100"));
    ASSERT_TRUE(pz::SaveIfValid());
    const QString clue = conn->scalar(QStringLiteral("SELECT coutno_id FROM GL_accvouch WHERE inid = 1")).toString();

    // Shown, then changed: two lines of 80.
    ASSERT_TRUE(pz::LoadVoucher());
    pz::ShowVoucher();
    ASSERT_TRUE(pz::CanModifyVoucher());
    EXPECT_EQ(pz::pzc().state, int(pz::StateModified));
    // CanModifyVoucher has written a reservation under this station's name. It lasts while the
    // voucher is being changed, and the last check of the test sees it gone after the save.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol WHERE ino_id = 1 AND cmachine = ?"), {st->station()}), 1);
    // Empties the work tables, cash rows included, before the new lines go in. No cash row is
    // entered again, so the stored one from the first save has to disappear too.
    pz::clearWorkTables();
    pz::storeLine(line(1, "1001", "80.00", "0", "改"));
    pz::storeLine(line(2, "4001", "0", "80.00", "改"));
    ASSERT_TRUE(pz::SaveIfValid()) << lastMessage().toStdString();

    DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT ino_id, inid, ccode, md, mc, cdigest, coutno_id FROM GL_accvouch ORDER BY inid"));
    QStringList rows;
    for (; !rs.Eof(); rs.MoveNext())
        rows << QStringLiteral("%1-%2 %3 %4/%5 %6 %7").arg(rs.integer("ino_id")).arg(rs.integer("inid"))
                    .arg(rs.str("ccode"), rs.money("md").toString(2), rs.money("mc").toString(2), rs.str("cdigest"))
                    .arg(rs.str("coutno_id") == clue ? QStringLiteral("same-clue") : rs.str("coutno_id"));
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1-1 1001 80.00/0.00 改 same-clue"), QStringLiteral("1-2 4001 0.00/80.00 改 same-clue")}));
    EXPECT_TRUE(cashRows(*conn).isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")), 0);
}

// Faults are thrown at two named steps, "cash" for a new voucher and "memo" for a changed one.
// After each, the tables must read as they did before the save and the state must be unchanged, so
// that the operator can simply save again without typing anything anew.
TEST_F(VoucherTest, SaveFailingHalfWayLeavesTheDatabaseAsBefore)
{
    auto scope = openCall();
    // A new voucher: nothing stored, the reservation given back.
    newVoucher(QDate(2026, 3, 10), {line(1, "1001", "100.00", "0"), line(2, "4001", "0", "100.00")});
    pz::addCashRow(1, QStringLiteral("01"), Money::parse("100"));
    pz::setSaveStepHook([](const QString& step) {
        if (step == QLatin1String("cash")) throw forced();
    });
    EXPECT_FALSE(pz::SaveIfValid());
    // The text of the error comes first, then a line break and the fixed sentence that the voucher
    // was not saved.
    EXPECT_EQ(lastMessage(), QStringLiteral("强制的错误\r\n由于上述原因凭证未保存，请稍候再试......"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_CashTable")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")), 0);
    EXPECT_EQ(pz::pzc().state, int(pz::StateNew));

    // The same voucher saves once the fault is gone; a change that fails keeps the old rows.
    pz::setSaveStepHook({});
    ASSERT_TRUE(pz::SaveIfValid());
    // Taken after the good save and before the change, so the comparison after the second fault is
    // against committed rows, cash rows included.
    const QStringList before = storedRows(*conn);
    const QStringList cashBefore = cashRows(*conn);
    ASSERT_TRUE(pz::CanModifyVoucher());
    pz::storeLine(line(1, "1001", "70.00", "0"));
    pz::storeLine(line(2, "4001", "0", "70.00"));
    pz::setSaveStepHook([](const QString& step) {
        if (step == QLatin1String("memo")) throw forced();
    });
    EXPECT_FALSE(pz::SaveIfValid());
    EXPECT_EQ(storedRows(*conn), before);
    EXPECT_EQ(cashRows(*conn), cashBefore);
    EXPECT_EQ(pz::pzc().state, int(pz::StateModified));
}

// The answer about the drafts is carried out before the save and is not undone by its failure;
// the question comes once per voucher brought in.
TEST_F(VoucherTest, DraftsAnswerHoldsWhateverTheSaveDoes)
{
    auto scope = openCall();
    const QString drafts = QStringLiteral("SELECT count(*) FROM GL_VouchDraft");
    conn->Execute(QStringLiteral("INSERT INTO GL_VouchDraft (cUserId, inid, csign) VALUES (?, 1, ?)"), {st->login->UserId(), QStringLiteral("记")});
    int asked = 0;
    int answer = ui::vbYes;
    // Counts only the question about drafts. The message of the failed save also passes through
    // this script and just gets OK. The answer is captured by reference, so changing the variable
    // later changes the next reply.
    ui::setMessageScript([&](const ui::ShownMessage& m) {
        if (m.text != QStringLiteral("是否保留引入的凭证草稿？")) return int(ui::vbOK);
        ++asked;
        return answer;
    });
    newVoucher(QDate(2026, 3, 10), {line(1, "1001", "100.00", "0"), line(2, "4001", "0", "100.00")});
    // Throws at whichever step comes first, so each save fails whatever the answer was. The draft
    // count afterwards then shows the effect of the answer alone.
    pz::setSaveStepHook([](const QString&) { throw forced(); });
    // Yes keeps them.
    pz::pzc().fromDraft = true;
    EXPECT_FALSE(pz::SaveIfValid());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(count(drafts), 1);
    // No deletes them at once; the failed save leaves them deleted.
    answer = ui::vbNo;
    // The flag has to be set again for a second question, as if another draft had been brought in.
    // Before the last save it is not set, and the question stays away although that save follows a
    // failed one.
    pz::pzc().fromDraft = true;
    EXPECT_FALSE(pz::SaveIfValid());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(count(drafts), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch")), 0);

    // The next save does not ask again.
    pz::setSaveStepHook({});
    ASSERT_TRUE(pz::SaveIfValid());
    EXPECT_EQ(asked, 2);
}

// For a call opened by another system, the save hands the voucher's rows to saveEvent and goes on
// only if the callback sets ok. With ok false nothing is stored, the reservation is gone, and the
// same voucher can be saved again once the callback agrees.
TEST_F(VoucherTest, OutsideSystemMustApproveTheSave)
{
    auto scope = openCall(pz::ModeEntry, QStringLiteral("AP"));
    bool answer = false;
    int rowsSeen = 0;
    // Notes how many rows it was shown, which proves that it was called with the complete voucher
    // of two lines and not with an empty set.
    pz::pzg().saveEvent = [&](DbRecordset& rs, bool& ok) {
        rowsSeen = rs.RecordCount();
        ok = answer;
    };
    newVoucher(QDate(2026, 3, 10), {line(1, "1001", "100.00", "0"), line(2, "4001", "0", "100.00")});
    EXPECT_FALSE(pz::SaveIfValid());
    EXPECT_EQ(rowsSeen, 2);
    EXPECT_EQ(lastMessage(), QStringLiteral("外部系统处理出错"));
    EXPECT_EQ(ui::shownMessages().last().style & 0xF0, int(ui::vbExclamation));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")), 0);

    answer = true;
    EXPECT_TRUE(pz::SaveIfValid());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch")), 2);
    // The callback refers to answer and rowsSeen, locals of this test, so it is taken out before
    // they go. The test uses EXPECT throughout and no ASSERT, so no failed check can return before
    // this line.
    pz::pzg().saveEvent = nullptr;
}

// Voiding sets iflag to 1, clears the cashier's signature and its date, and puts the current user
// down as maker. Restoring clears iflag only; the signature does not come back, so the cashier has
// to sign again.
TEST_F(VoucherTest, VoidAndRestore)
{
    auto scope = openCall();
    newVoucher(QDate(2026, 3, 10), {line(1, "1001", "100.00", "0"), line(2, "4001", "0", "100.00")});
    ASSERT_TRUE(pz::SaveIfValid());
    // Gives the voucher another maker and a signature, so that the void has something to
    // overwrite. iverno is left as it was, unlike in the signatures of the race tests below, and
    // the void is not refused.
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET cbill = 'other', ccashier = 'cash', dReceive = ?"), {QDate(2026, 3, 11)});

    ASSERT_TRUE(pz::VoidVoucher(true));
    const QString me = st->sys->CurUser().Name;
    // DISTINCT folds the lines into one row when they agree in all four columns, so a void that
    // reached only some of the lines would give two rows. The date is reduced to a word, since
    // only its presence matters.
    auto state = [&] {
        DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT DISTINCT iflag, ccashier, cbill, dReceive FROM GL_accvouch"));
        EXPECT_EQ(rs.RecordCount(), 1); // every line alike
        return QStringLiteral("%1 %2 %3 %4").arg(rs.isNull("iflag") ? QStringLiteral("NULL") : rs.str("iflag"),
                                                 rs.isNull("ccashier") ? QStringLiteral("NULL") : rs.str("ccashier"), rs.str("cbill"),
                                                 rs.isNull("dReceive") ? QStringLiteral("NULL") : QStringLiteral("date"));
    };
    EXPECT_EQ(state(), QStringLiteral("1 NULL %1 NULL").arg(me));

    // A voided voucher may not be changed.
    pz::GetFlagInfor();
    // CanModifyVoucher starts from a voucher that is shown, so the state is set by hand; the
    // refusal that follows is then due to the void flag.
    pz::pzc().state = pz::StateShown;
    EXPECT_FALSE(pz::CanModifyVoucher());
    EXPECT_EQ(lastMessage(), QStringLiteral("已作废的凭证不能修改,取消作废后方可修改"));

    ASSERT_TRUE(pz::VoidVoucher(false));
    EXPECT_EQ(state(), QStringLiteral("NULL NULL %1 NULL").arg(me));
}

// The reservation belongs to the station and not to the operator: both sessions here are of the
// same operator and still shut each other out.
TEST_F(VoucherTest, SecondStationCannotChangeAVoucherTheFirstHolds)
{
    auto scope = openCall();
    newVoucher(QDate(2026, 3, 10), {line(1, "1001", "100.00", "0"), line(2, "4001", "0", "100.00")});
    ASSERT_TRUE(pz::SaveIfValid());
    pz::pzc().state = pz::StateShown;
    ASSERT_TRUE(pz::CanModifyVoucher());

    Station other(db.settings());
    ASSERT_NE(other.station(), st->station());
    auto mine = pz::pzg().sys;
    // Swapping the session alone makes the next call act as the other station on the voucher in
    // the current head. The first station's session is put back before its call ends, so that the
    // call is closed under the session that opened it.
    pz::pzg().sys = other.session;
    // The first CanModifyVoucher moved the state on to modified, so it is set back to shown for
    // the second station. The refusal must then leave it there.
    pz::pzc().state = pz::StateShown;
    EXPECT_FALSE(pz::CanModifyVoucher());
    EXPECT_EQ(pz::pzc().state, int(pz::StateShown));
    pz::pzg().sys = mine;

    // Once the first station's call has ended, the second may.
    scope.reset();
    auto scope2 = std::make_unique<pz::PzCallScope>(other.session, QStringLiteral("GL"), QStringLiteral("GL0201"));
    pz::pzc().mode = pz::ModeEntry;
    // The new call has loaded nothing, so the key that names the voucher, book, period, sign and
    // number, is filled in by hand together with the maker.
    pz::head().ibook = 0;
    pz::head().iperiod = 3;
    pz::head().isignseq = 1;
    pz::head().ino_id = 1;
    pz::head().csign = QStringLiteral("记");
    pz::head().cbill = st->sys->CurUser().Name;
    pz::pzc().state = pz::StateShown;
    EXPECT_TRUE(pz::CanModifyVoucher());
}

// Operator A shows voucher 1; operator B writes it meanwhile; A then changes and saves the
// old copy: refused, B's work stays, A sees the stored copy and may go on from there.
TEST_F(VoucherTest, SaveRefusedWhenTheStoredVoucherChangedSinceItWasLoaded)
{
    struct Case {
        const char* name;
        std::function<void()> writeAsB; // runs in B's own voucher call, voucher 1 loaded
        QString digest2;                 // digest of line 2 after B
    };
    auto bChangesLine2 = [this] {
        // A failed ASSERT in a lambda leaves only the lambda, not the test around it. The checks
        // on the stored rows after B's call would then report what is missing.
        ASSERT_TRUE(pz::CanModifyVoucher());
        pz::clearWorkTables();
        pz::storeLine(line(1, "1001", "100.00", "0", "一"));
        pz::storeLine(line(2, "4001", "0", "100.00", "B改"));
        ASSERT_TRUE(pz::SaveIfValid()) << lastMessage().toStdString();
    };
    // Leaves texts and amounts exactly as A read them. A's save must still be refused, so
    // comparing line contents would not be enough to notice this kind of change.
    auto bVoidsAndRestores = [] {
        ASSERT_TRUE(pz::VoidVoucher(true));
        ASSERT_TRUE(pz::VoidVoucher(false));
    };
    const QList<Case> cases{{"B saves a change", bChangesLine2, QStringLiteral("B改")},
                            {"B voids and restores it", bVoidsAndRestores, QStringLiteral("二")}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case starts from an empty table, so the new voucher is number 1 again, the number B
        // loads, and the unfiltered query in stored() sees this voucher only.
        conn->Execute(QStringLiteral("DELETE FROM GL_accvouch"));
        auto scope = openCall();
        newVoucher(QDate(2026, 3, 10), {line(1, "1001", "100.00", "0", "一"), line(2, "4001", "0", "100.00", "二")});
        ASSERT_TRUE(pz::SaveIfValid());
        // A has it on screen (the save loaded it again).
        const pz::PzCallState a = pz::pzc();
        const auto aSys = pz::pzg().sys;

        Station other(db.settings());
        {
            // The inner block ends B's call before A goes on, so no reservation of B's is in the
            // way. What A meets afterwards is a changed voucher, not a held one.
            pz::PzCallScope b(other.session, QStringLiteral("GL"), QStringLiteral("GL0201"));
            pz::pzc().mode = pz::ModeEntry;
            b.createWorkTables();
            pz::PzHead& h = pz::head();
            h.ibook = 0;
            h.iperiod = 3;
            h.isignseq = 1;
            h.ino_id = 1;
            h.csign = QStringLiteral("记");
            ASSERT_TRUE(pz::LoadVoucher());
            pz::ShowVoucher();
            k.writeAsB();
        }
        pz::pzg().sys = aSys;
        pz::pzc() = a;

        auto stored = [&] {
            QStringList out;
            DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT cdigest, md, mc FROM GL_accvouch ORDER BY inid"));
            for (; !rs.Eof(); rs.MoveNext())
                out << QStringLiteral("%1 %2/%3").arg(rs.str("cdigest"), rs.money("md").toString(2), rs.money("mc").toString(2));
            return out;
        };
        const QStringList afterB = stored();
        EXPECT_EQ(afterB, (QStringList{QStringLiteral("一 100.00/0.00"), k.digest2 + QStringLiteral(" 0.00/100.00")}));

        // A changes line 1 of the copy it shows and saves.
        ASSERT_TRUE(pz::CanModifyVoucher()) << lastMessage().toStdString();
        pz::clearWorkTables();
        pz::storeLine(line(1, "1001", "100.00", "0", "A改"));
        pz::storeLine(line(2, "4001", "0", "100.00", "二"));
        ui::clearShownMessages();
        EXPECT_FALSE(pz::SaveIfValid());
        // The refusal has a text of its own, so it can't be mistaken for a failed step or for a
        // voucher held by another station.
        EXPECT_EQ(lastMessage(), pz::ChangedMeanwhileText());
        EXPECT_EQ(stored(), afterB);
        // A's window holds the stored copy now, and no reservation is left.
        QStringList shown;
        // A's typed text is gone from the work tables, replaced by the stored digests. State and
        // reservation are back to those of a voucher merely shown, so the change has to begin
        // again with CanModifyVoucher.
        for (const pz::PzLine& l : pz::readLines()) shown << l.cdigest;
        EXPECT_EQ(shown, (QStringList{QStringLiteral("一"), k.digest2}));
        EXPECT_EQ(pz::pzc().state, int(pz::StateShown));
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")), 0);

        // From the copy it now shows, A's change goes through.
        ASSERT_TRUE(pz::CanModifyVoucher());
        pz::clearWorkTables();
        pz::storeLine(line(1, "1001", "100.00", "0", "A改"));
        pz::storeLine(line(2, "4001", "0", "100.00", k.digest2));
        ASSERT_TRUE(pz::SaveIfValid()) << lastMessage().toStdString();
        EXPECT_EQ(stored(), (QStringList{QStringLiteral("A改 100.00/0.00"), k.digest2 + QStringLiteral(" 0.00/100.00")}));
    }
}

// Operator A saves a change to voucher 1 at the same moment as another station writes it (a
// cashier's signature), with a third connection holding its lines. The signature waited first
// and goes first: A's save, from the voucher as read before, is refused and the signature stays.
// SQLite may take A's save first; the signature then falls on A's lines.
TEST_F(VoucherTest, SaveAtTheSameMomentAsAnotherStationsWriteIsRefused)
{
    auto scope = openCall();
    newVoucher(QDate(2026, 3, 10), {line(1, "1001", "100.00", "0", "一"), line(2, "4001", "0", "100.00", "二")});
    ASSERT_TRUE(pz::SaveIfValid());
    ASSERT_TRUE(pz::CanModifyVoucher());
    pz::clearWorkTables();
    pz::storeLine(line(1, "1001", "100.00", "0", "A改"));
    pz::storeLine(line(2, "4001", "0", "100.00", "二"));
    // The other station's write: it reads nothing first, so it reports readDone at once and then
    // updates. It raises iverno, taking NULL as 0, because that is what lets A's save see that the
    // voucher was written. An empty result means success, a text says what went wrong.
    auto sign = [](DbConnectionPtr c, const std::function<void()>& readDone) -> QString {
        readDone();
        const qint64 n = c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccashier = '出纳', iverno = coalesce(iverno, 0) + 1"
                                                   " WHERE iperiod = 3 AND ino_id = 1 AND ccashier IS NULL"));
        return n > 0 ? QString() : QStringLiteral("nothing signed");
    };
    ui::clearShownMessages();
    // The statement given for the holding connection sets cdigest to itself: the data stay as they
    // are, but the lines are held until that connection lets go. In the result, a is the outcome
    // of the save here and b that of the signature, and an empty string means it went through.
    const RaceResult r = raceSavesAfter(db, QStringLiteral("UPDATE GL_accvouch SET cdigest = cdigest WHERE iperiod = 3 AND ino_id = 1"), {},
                                        sign, pz::acc(), [this] { return pz::SaveIfValid() ? QString() : lastMessage(); });
    // The signature succeeds in either order: before the save it meets the old lines, after it the
    // new ones, which are still unsigned.
    EXPECT_EQ(r.b, QString());
    QStringList stored;
    DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT cdigest, ccashier FROM GL_accvouch WHERE iperiod = 3 AND ino_id = 1 ORDER BY inid"));
    for (; !rs.Eof(); rs.MoveNext()) stored << rs.str("cdigest") + QLatin1Char('/') + rs.str("ccashier");
    if (r.a.isEmpty()) {
        EXPECT_FALSE(usingPostgres());
        EXPECT_EQ(stored, (QStringList{QStringLiteral("A改/出纳"), QStringLiteral("二/出纳")}));
    } else {
        EXPECT_EQ(r.a, pz::ChangedMeanwhileText());
        EXPECT_EQ(stored, (QStringList{QStringLiteral("一/出纳"), QStringLiteral("二/出纳")}));
    }
}

// ---- drafts and void/restore at two stations

// One operator saves a draft at two stations at one moment, a third connection holding the old
// draft: the draft left is the whole draft of the station that wrote last, never the two mixed
// or doubled. The other station writes as the program does, one transaction for the operator's rows.
TEST_F(VoucherTest, DraftSavedAtTwoStationsAtOnceLeavesOneWholeDraft)
{
    auto scope = openCall();
    const QString me = st->login->UserId();
    conn->Execute(QStringLiteral("INSERT INTO GL_VouchDraft (cUserId, inid, csign, cdigest) VALUES (?, 1, ?, '旧')"), {me, QStringLiteral("记")});
    // Deletes and inserts in one transaction, so nobody sees this draft half written. It writes
    // three lines where the draft saved here has two, so a mixture can be told from either whole
    // draft by its length as well as by its digests.
    auto otherStation = [me](DbConnectionPtr c, const std::function<void()>& readDone) -> QString {
        readDone();
        DbTransaction tr(*c);
        c->lockRows(QStringLiteral("GL_VouchDraft"), QStringLiteral("cUserId = ?"), {me});
        c->Execute(QStringLiteral("DELETE FROM GL_VouchDraft WHERE cUserId = ?"), {me});
        for (int i = 1; i <= 3; ++i)
            c->Execute(QStringLiteral("INSERT INTO GL_VouchDraft (cUserId, inid, csign, cdigest) VALUES (?, ?, ?, 'B')"), {me, i, QStringLiteral("记")});
        tr.commit();
        return {};
    };
    ui::clearShownMessages();
    const RaceResult r = raceSavesAfter(db, QStringLiteral("UPDATE GL_VouchDraft SET cdigest = cdigest WHERE cUserId = ?"), {me}, otherStation,
                                        pz::acc(), [this] {
                                            const bool ok = pz::StoreDraft({line(1, "1001", "100.00", "0", "A"), line(2, "4001", "0", "100.00", "A")},
                                                                           QStringLiteral("记"), 0);
                                            return ok ? QString() : lastMessage();
                                        });
    EXPECT_EQ(r.a, QString());
    EXPECT_EQ(r.b, QString());
    QStringList rows;
    // Sorting by line and then digest gives a fixed text even if both drafts were left: 1A 1B 2A
    // 2B 3B, which equals neither expected list.
    DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT inid, cdigest FROM GL_VouchDraft WHERE cUserId = ? ORDER BY inid, cdigest"), {me});
    for (; !rs.Eof(); rs.MoveNext()) rows << rs.str("inid") + rs.str("cdigest");
    const QStringList mine{QStringLiteral("1A"), QStringLiteral("2A")};
    const QStringList other{QStringLiteral("1B"), QStringLiteral("2B"), QStringLiteral("3B")};
    // On PostgreSQL the other station waited first and wrote first; this one then replaced its draft.
    if (usingPostgres()) EXPECT_EQ(rows, mine);
    else EXPECT_TRUE(rows == mine || rows == other) << rows.join(QLatin1Char(' ')).toStdString();
}

// Two operators at two stations keep a draft each: neither save touches the other's, and each
// brings in only their own.
TEST_F(VoucherTest, DraftsOfTwoOperatorsAtTwoStationsStayApart)
{
    schema::addOperator(db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("王二"), false}, QString());
    Station other(db.settings(), QStringLiteral("u2"));
    auto digests = [](const QList<pz::PzLine>& lines) {
        QStringList out;
        for (const pz::PzLine& l : lines) out << l.cdigest;
        return out;
    };
    auto scope = openCall();
    ASSERT_TRUE(pz::StoreDraft({line(1, "1001", "10.00", "0", "甲"), line(2, "4001", "0", "10.00", "甲")}, QStringLiteral("记"), 0));
    // The first operator's call state is kept here because the scope in the block below replaces
    // it. Session and state are both put back before the first operator reads.
    const pz::PzCallState mine = pz::pzc();
    {
        pz::PzCallScope b(other.session, QStringLiteral("GL"), QStringLiteral("GL0201"));
        ASSERT_TRUE(pz::StoreDraft({line(1, "1001", "20.00", "0", "乙")}, QStringLiteral("记"), 0));
        QString csign;
        int idoc = -1;
        QList<pz::PzLine> lines;
        // Read while the first operator's two lines are already in the table, so getting just the
        // one line shows that reading goes by operator.
        ASSERT_TRUE(pz::ReadDraft(csign, idoc, lines));
        EXPECT_EQ(digests(lines), QStringList{QStringLiteral("乙")});
    }
    pz::pzg().sys = st->session;
    pz::pzc() = mine;
    QString csign;
    int idoc = -1;
    QList<pz::PzLine> lines;
    ASSERT_TRUE(pz::ReadDraft(csign, idoc, lines));
    EXPECT_EQ(digests(lines), (QStringList{QStringLiteral("甲"), QStringLiteral("甲")}));
    // Two lines of the first operator and one of the second. A save that cleared the whole table
    // first would have left fewer.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_VouchDraft")), 3);
}

// A voucher another station holds (it is changing it) is neither voided nor restored here: the
// refusal names the holder; once the holder lets go, the void goes through and no reservation stays.
TEST_F(VoucherTest, VoidIsRefusedWhileAnotherStationHoldsTheVoucher)
{
    auto scope = openCall();
    newVoucher(QDate(2026, 3, 10), {line(1, "1001", "100.00", "0"), line(2, "4001", "0", "100.00")});
    ASSERT_TRUE(pz::SaveIfValid());
    pz::GetFlagInfor();
    Station other(db.settings());
    ASSERT_NE(other.station(), st->station());
    // Takes the reservation directly through the other session, with the period, sign and number
    // that the voucher got above, as if that station were changing it.
    ASSERT_TRUE(other.session->lockVouch(3, QStringLiteral("记"), 1, QStringLiteral("GL0201")));

    // The same call voids in the first round and restores in the second, going by the voucher's
    // present flag. While refused, the number of voided lines must stay at its old value, 0 and
    // then 2; after the release it turns to 2 and then back to 0.
    for (const bool voiding : {true, false}) {
        SCOPED_TRACE(voiding ? "void" : "restore");
        ui::clearShownMessages();
        EXPECT_EQ(pz::VoidOrRestore(pz::StateShown, QStringLiteral("GL0201")), pz::PzResult::Refused);
        ASSERT_FALSE(ui::shownMessages().isEmpty());
        EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("该凭证已被别的用户锁定,请稍候再试..."))) << lastMessage().toStdString();
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("\r\n锁定者：工作站["))) << lastMessage().toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iflag = 1")), voiding ? 0 : 2);

        other.session->unlockVouch(3, QStringLiteral("记"), 1, false);
        EXPECT_EQ(pz::VoidOrRestore(pz::StateShown, QStringLiteral("GL0201")), pz::PzResult::Done) << lastMessage().toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iflag = 1")), voiding ? 2 : 0);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")), 0);
        // The holder takes the voucher again for the next round. After the second round this
        // leaves one reservation over, which is released after the loop.
        ASSERT_TRUE(other.session->lockVouch(3, QStringLiteral("记"), 1, QStringLiteral("GL0201")));
    }
    other.session->unlockVouch(3, QStringLiteral("记"), 1, false);
}

// A void at the same moment as another station's cashier signature, a third connection holding
// the lines: never a voided voucher that lost a signature given after it was read. The signature
// waited first and goes first on PostgreSQL: the void is refused and the window reads the voucher
// again. SQLite may take the void first; the signature then finds a voided voucher and signs nothing.
TEST_F(VoucherTest, VoidAtTheSameMomentAsAnotherStationsSignatureIsRefused)
{
    auto scope = openCall();
    newVoucher(QDate(2026, 3, 10), {line(1, "1001", "100.00", "0"), line(2, "4001", "0", "100.00")});
    ASSERT_TRUE(pz::SaveIfValid());
    pz::GetFlagInfor();
    // Signs only lines that are neither signed nor voided. If the void came first, no line
    // matches, the count is 0 and the text says so; this is how the test tells the two orders
    // apart from the signature's side.
    auto sign = [](DbConnectionPtr c, const std::function<void()>& readDone) -> QString {
        readDone();
        const qint64 n = c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccashier = '出纳', iverno = coalesce(iverno, 0) + 1"
                                                   " WHERE iperiod = 3 AND ino_id = 1 AND ccashier IS NULL AND iflag IS NULL"));
        return n > 0 ? QString() : QStringLiteral("nothing signed");
    };
    ui::clearShownMessages();
    const RaceResult r = raceSavesAfter(db, QStringLiteral("UPDATE GL_accvouch SET cdigest = cdigest WHERE iperiod = 3 AND ino_id = 1"), {}, sign,
                                        pz::acc(), [this] { return pz::VoidVoucher(true) ? QString() : lastMessage(); });
    QStringList stored;
    DbRecordset rs = conn->OpenRecordset(QStringLiteral("SELECT iflag, ccashier FROM GL_accvouch WHERE iperiod = 3 AND ino_id = 1 ORDER BY inid"));
    for (; !rs.Eof(); rs.MoveNext()) stored << (rs.isNull("iflag") ? QStringLiteral("-") : rs.str("iflag")) + QLatin1Char('/') + rs.str("ccashier");
    // Two outcomes are allowed. Either the void went through and both lines are voided and
    // unsigned, or it was refused and both are signed and not voided. A voided voucher whose
    // signature had been reported as given would match neither.
    if (r.a.isEmpty()) {
        EXPECT_FALSE(usingPostgres());
        EXPECT_EQ(r.b, QStringLiteral("nothing signed"));
        EXPECT_EQ(stored, (QStringList{QStringLiteral("1/"), QStringLiteral("1/")}));
    } else {
        EXPECT_EQ(r.a, pz::ChangedMeanwhileText());
        EXPECT_EQ(r.b, QString());
        EXPECT_EQ(stored, (QStringList{QStringLiteral("-/出纳"), QStringLiteral("-/出纳")}));
        EXPECT_EQ(pz::head().ccashier, QStringLiteral("出纳")); // the window shows the stored voucher again
    }
}
