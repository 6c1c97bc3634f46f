// Audit, signing and their batch runs on the stored vouchers, by several operators and stations.
#include "AuditFixture.h"

#include "platform/login/TaskRegistry.h"
#include "voucher/window/PzSign.h"

#include <chrono>
#include <thread>

using namespace gl;
using namespace gl::pz;
using gl::test::AuditTest;

namespace {
// Flattens the result rows to "number:reason" so that one comparison checks the vouchers, their
// order and the reasons. Voucher 1 of type 记 refused as the auditor's own reads 记-0001:同一人.
// Vouchers that were processed normally add no row, so an empty list means nothing was reported.
QStringList reasons(const BatchResult& r)
{
    QStringList out;
    for (const BatchRow& row : r.rows) out << row.number + QLatin1Char(':') + row.reason;
    return out;
}
} // namespace

// Follows one voucher through audit, cashier signature and the withdrawal of that signature, with
// a different operator at each stage. After each command both the returned flags and the stored
// lines are checked, since the window relies on the former and other stations see the latter.
TEST_F(AuditTest, MakersVoucherAuditedByAnotherOperatorThenSignedByTheCashier)
{
    setOption("bProofSign", "True");
    const VoucherKey k = addCash(3, 1, maker());
    PzFlags f;
    EXPECT_EQ(auditVoucher(*auditor->session, k, QStringLiteral("GL0204"), {}, &f), PzResult::Done);
    EXPECT_EQ(f.ccheck, QStringLiteral("王二"));
    EXPECT_EQ(linesWith(k, "ccheck", QStringLiteral("王二")), 2);
    // The last argument picks the signature asked about: true is the cashier's, false the
    // supervisor's. An audit alone must not count as either.
    EXPECT_FALSE(CashierMaster(*cashier->session, 3, QStringLiteral("记"), 1, true));

    EXPECT_EQ(signVoucher(*cashier->session, k, false, QStringLiteral("GL0203"), &f), PzResult::Done);
    EXPECT_EQ(f.ccashier, QStringLiteral("李四"));
    EXPECT_EQ(linesWith(k, "ccashier", QStringLiteral("李四")), 2);
    EXPECT_TRUE(CashierMaster(*cashier->session, 3, QStringLiteral("记"), 1, true));
    // Success is silent; a message here would mean that a command showed something although it
    // returned Done.
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    // Neither command leaves a reservation behind.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")), 0);

    // A second signature is refused; only the cashier himself may take it back.
    EXPECT_EQ(signVoucher(*cashier->session, k, false, QStringLiteral("GL0203")), PzResult::Refused);
    EXPECT_EQ(lastMessage(), QStringLiteral("已签字凭证不需再次签字"));
    // The voucher carries the signature of u3, so u2 is turned away although he audited it.
    EXPECT_EQ(cancelSign(*auditor->session, k, false, QStringLiteral("GL0203")), PzResult::Refused);
    EXPECT_EQ(lastMessage(), QStringLiteral("只能由签字人本人取消签字"));
    EXPECT_EQ(cancelSign(*cashier->session, k, false, QStringLiteral("GL0203")), PzResult::Done);
    EXPECT_TRUE(col(k, "ccashier").isNull());
}

TEST_F(AuditTest, TheMakerMayNotAuditHisOwnVoucher)
{
    const VoucherKey k = addCash(3, 1, maker());
    PzFlags f;
    // The base station's operator is the one returned by maker(), so biller and auditor are the
    // same person here.
    EXPECT_EQ(auditVoucher(*st->session, k, QStringLiteral("GL0204"), {}, &f), PzResult::Refused);
    EXPECT_EQ(lastMessage(), QStringLiteral("制单人与审核人不能同为一人"));
    EXPECT_EQ(ui::shownMessages().last().title, QStringLiteral("凭证"));
    EXPECT_EQ(f.cbill, maker()); // the window refreshes the biller from the table
    EXPECT_TRUE(col(k, "ccheck").isNull());
    // The batch refuses it as well.
    const BatchResult r = batchAudit(*st->session, {k}, QStringLiteral("GL0204"));
    EXPECT_EQ(r.done, 0);
    EXPECT_EQ(reasons(r), QStringList{QStringLiteral("记-0001:同一人")});
    EXPECT_TRUE(col(k, "ccheck").isNull());
}

// Checks that a refusal leaves the voucher as it was, while a failed check does write: it marks
// the voucher in error. The flag values used are 1 for voided and 2 for in error.
TEST_F(AuditTest, SingleAuditRefusalsAndInvalidVoucherMarkedInError)
{
    const VoucherKey voided = addCash(3, 1, maker());
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET iflag = 1 WHERE ino_id = 1"));
    const VoucherKey wrong = addCash(3, 2, maker());
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET iflag = 2 WHERE ino_id = 2"));
    const VoucherKey done = addCash(3, 3, maker());
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = '赵六' WHERE ino_id = 3"));
    // Each voucher breaks exactly one rule, so the message shows which rule refused it. The texts
    // are UTF-8 literals and go through fromUtf8; fromLatin1 would garble them.
    const struct { VoucherKey k; const char* text; } cases[] = {
        {voided, "此凭证已作废,不能复核"}, {wrong, "此凭证有错,不能复核"}, {done, "已复核凭证不需再次复核"}};
    for (const auto& c : cases) {
        EXPECT_EQ(auditVoucher(*auditor->session, c.k, QStringLiteral("GL0204"), {}), PzResult::Refused);
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.text));
    }
    // A voucher that fails its check ends in error, not audited.
    const VoucherKey bad = addVoucher(3, 4, maker(), {{QStringLiteral("1001"), QStringLiteral("100"), QStringLiteral("0")},
                                                      {QStringLiteral("5001"), QStringLiteral("0"), QStringLiteral("90")}});
    PzFlags f;
    // Debit 100 against credit 90 leaves 10 open. MarkedError differs from Refused in that the
    // voucher has changed: iflag is 2 on both lines, while ccheck stays NULL.
    EXPECT_EQ(auditVoucher(*auditor->session, bad, QStringLiteral("GL0204"), {}, &f), PzResult::MarkedError);
    EXPECT_EQ(f.iflag, 2);
    EXPECT_EQ(linesWith(bad, "iflag", QStringLiteral("2")), 2);
    EXPECT_TRUE(col(bad, "ccheck").isNull());

    // With audit per biller, an operator without the right on the maker is refused.
    setOption("bProofVert", "True");
    // The option needs this row beside it: it turns on data rights for the object 'user'. No
    // aa_holdauth row exists for u2, so he has no right on any maker.
    conn->Execute(QStringLiteral("INSERT INTO aa_busobject (cBusObId, iAuthType, bAuthControl) VALUES ('user', 0, 1)"));
    const VoucherKey other = addCash(3, 5, maker());
    EXPECT_EQ(auditVoucher(*auditor->session, other, QStringLiteral("GL0204"), {}), PzResult::Refused);
    EXPECT_EQ(lastMessage(), QStringLiteral("你没有权限审核[演示]填制的凭证"));
}

// Runs one batch over each kind of voucher and accounts for each of them: 1 and 2 pass, 3 is the
// auditor's own, 4 is voided, 5 is already audited, 6 does not balance, and a seventh key has no
// voucher behind it.
TEST_F(AuditTest, BatchAuditOfAMonthWithItsResultTable)
{
    setOption("bPzPSCheckRight", "True");
    addCash(3, 1, maker());
    addCash(3, 2, maker());
    addCash(3, 3, QStringLiteral("王二"));                         // the auditor's own
    addCash(3, 4, maker());
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET iflag = 1 WHERE ino_id = 4"));  // voided
    addCash(3, 5, maker());
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = '赵六' WHERE ino_id = 5")); // audited
    addVoucher(3, 6, maker(), {{QStringLiteral("1001"), QStringLiteral("100"), QStringLiteral("0")},
                               {QStringLiteral("5001"), QStringLiteral("0"), QStringLiteral("99")}}); // unbalanced
    addCash(4, 1, maker()); // another month

    // The condition inid = 1 gives one row per voucher instead of one per line, and the ORDER BY
    // fixes the order in which the result rows are expected below.
    DbRecordset list = conn->OpenRecordset(QStringLiteral("SELECT ibook, iperiod, isignseq, ino_id, csign, dbill_date FROM GL_accvouch "
                                                          "WHERE inid = 1 AND iperiod = 3 ORDER BY ino_id"));
    QList<VoucherKey> keys = keysOfList(list);
    VoucherKey gone = keys.first();
    gone.ino_id = 99; // a listed voucher deleted meanwhile
    keys << gone;
    int steps = 0;
    // The callback runs for each key and returns true to go on. It counts 7 calls, the six stored
    // vouchers and the missing one.
    const BatchResult r = batchAudit(*auditor->session, keys, QStringLiteral("GL0204"), [&](const VoucherKey&) { return ++steps > 0; });
    EXPECT_EQ(steps, 7);
    EXPECT_EQ(r.caption, QStringLiteral("成批审核结果表"));
    // The key without a voucher is left out of all the counts, so 6 selected splits into 1 already
    // audited, 2 done and 3 failed. It gets no result row either.
    EXPECT_EQ(r.selected, 6);
    EXPECT_EQ(r.already, 1);
    EXPECT_EQ(r.done, 2);
    EXPECT_EQ(r.failed, 3);
    EXPECT_EQ(reasons(r), (QStringList{QStringLiteral("记-0003:同一人"), QStringLiteral("记-0004:已作废"), QStringLiteral("记-0005:已审核"),
                                       QStringLiteral("记-0006:凭证不合法")}));
    EXPECT_EQ(r.rows.first().date, QStringLiteral("2026.03.10"));
    EXPECT_EQ(r.summary, (QStringList{QStringLiteral("本次共选择[ 6 ]张凭证进行审核"), QStringLiteral("原已审核凭证有[ 1 ]张"),
                                      QStringLiteral("本次审核成功的凭证有[ 2 ]张"), QStringLiteral("本次未能审核的凭证有[ 3 ]张")}));
    // Two vouchers of two lines each make 4. Voucher 3 bears the same name in cbill, which this
    // count does not look at.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ccheck = '王二'")), 4);
    // A failed check inside the batch is stored as well: both lines of voucher 6 now carry the
    // error mark.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iflag = 2 AND ino_id = 6")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod = 4 AND ccheck IS NOT NULL")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")), 0);

    // Without the batch check the unbalanced voucher is audited; a stop ends the run at once.
    const BatchResult stopped = batchAudit(*auditor->session, keys, QStringLiteral("GL0204"), [](const VoucherKey&) { return false; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.selected, 0);
}

// Interleaves two batches on one thread. The outer run holds voucher 1 when the hook starts the
// inner run, which finds 1 locked and audits 2 and 3. Back in the outer run, 1 is written and 2
// and 3 are found already audited. Each voucher is thus done once: 1 by the outer run and 2 by the
// inner.
TEST_F(AuditTest, TwoStationsAuditingTheSameBatchDoNotBothSucceed)
{
    for (int no = 1; no <= 3; ++no) addCash(3, no, maker());
    test::Station* second = cashier.get();
    const QList<VoucherKey> keys = keysOfList(conn->OpenRecordset(
        QStringLiteral("SELECT ibook, iperiod, isignseq, ino_id, csign, dbill_date FROM GL_accvouch WHERE inid = 1 ORDER BY ino_id")));
    // While the first station is about to write voucher 1, the second runs its whole batch.
    BatchResult inner;
    bool once = false;
    setAuditWriteHook([&](const VoucherKey& k) {
        if (once || k.ino_id != 1) return;
        // Set before the nested batch starts, because the writes of that batch come through this
        // same hook; the flag keeps them from starting a further batch.
        once = true;
        inner = batchAudit(*second->session, keys, QStringLiteral("GL0204"));
    });
    const BatchResult outer = batchAudit(*auditor->session, keys, QStringLiteral("GL0204"));
    ASSERT_TRUE(once);
    EXPECT_EQ(inner.done + outer.done, 3);
    EXPECT_EQ(outer.done, 1);
    EXPECT_EQ(inner.done, 2);
    EXPECT_EQ(reasons(inner), QStringList{QStringLiteral("记-0001:被别的用户锁定（工作站[vm]，操作员[王二]）")});
    EXPECT_EQ(outer.already, 2);
    // These counts are lines, not vouchers: 2 lines for the one voucher of u2 and 4 for the two of
    // u3.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ccheck = '王二'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ccheck = '李四'")), 4);

    // A write that finds the voucher already audited by another station does not overwrite it.
    const VoucherKey k = addCash(3, 4, maker());
    // The hook runs after the checks have passed and before the write, so the foreign audit lands
    // in the gap between them. The write must look at ccheck again; relying on the earlier check
    // would replace the other name.
    setAuditWriteHook([&](const VoucherKey&) {
        conn->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = '赵六' WHERE ino_id = 4"));
    });
    EXPECT_EQ(auditVoucher(*auditor->session, k, QStringLiteral("GL0204"), {}), PzResult::Failed);
    EXPECT_EQ(lastMessage(), QStringLiteral("网络上有其他人正在保存凭证，请稍候再试......"));
    EXPECT_EQ(linesWith(k, "ccheck", QStringLiteral("赵六")), 2);
}

// Covers each reason to refuse a cancel one voucher at a time, then sends the same four vouchers
// through the batch in the states that are left.
TEST_F(AuditTest, CancelAuditByTheAuditorOnlyAndNeverOfAPostedVoucher)
{
    const VoucherKey a = addCash(3, 1, maker());
    const VoucherKey b = addCash(3, 2, maker());
    const VoucherKey c = addCash(3, 3, maker());
    const VoucherKey d = addCash(3, 4, maker());
    // An ASSERT, since the rest of the test builds on all three vouchers being audited by u2.
    ASSERT_EQ(batchAudit(*auditor->session, {a, b, c}, QStringLiteral("GL0204")).done, 3);
    EXPECT_EQ(cancelAudit(*auditor->session, d), PzResult::Refused);
    EXPECT_EQ(lastMessage(), QStringLiteral("此凭证没复核"));
    EXPECT_EQ(cancelAudit(*cashier->session, a), PzResult::Refused);
    EXPECT_EQ(lastMessage(), QStringLiteral("只能由复核人本人取消复核"));
    // Posted after it was listed: the audit stays.
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET ibook = 1 WHERE ino_id = 2"));
    // The key b was made before the posting and has not been refreshed, so the refusal must come
    // from the stored ibook.
    EXPECT_EQ(cancelAudit(*auditor->session, b), PzResult::Refused);
    EXPECT_EQ(lastMessage(), QStringLiteral("已记账凭证不能取消审核"));
    EXPECT_EQ(linesWith(b, "ccheck", QStringLiteral("王二")), 2);
    PzFlags f;
    EXPECT_EQ(cancelAudit(*auditor->session, a, &f), PzResult::Done);
    EXPECT_TRUE(f.ccheck.isEmpty());
    EXPECT_TRUE(col(a, "ccheck").isNull());

    // Batch: a not audited, b posted, c cancelled, d not audited; the summary counts rows changed.
    const BatchResult r = batchCancelAudit(*auditor->session, {a, b, c, d});
    EXPECT_EQ(r.caption, QStringLiteral("成批取消审核结果表"));
    // This batch counts all keys as selected, even those with no audit to cancel: 4 is a and d not
    // audited, c cancelled and b failed.
    EXPECT_EQ(r.selected, 4);
    EXPECT_EQ(r.already, 2);
    EXPECT_EQ(r.done, 1);
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(reasons(r), QStringList{QStringLiteral("记-0002:已记账")});
    // The text is compared exactly, spacing included: this line reads [ 2] without a space after
    // the number.
    EXPECT_EQ(r.summary.value(1), QStringLiteral("原未审核凭证有[ 2]张"));
    EXPECT_EQ(linesWith(b, "ccheck", QStringLiteral("王二")), 2);
    EXPECT_TRUE(col(c, "ccheck").isNull());
}

// One command both sets and clears the mark, depending on what is stored. The voided and audited
// states are then written by SQL to reach the two refusals.
TEST_F(AuditTest, ErrorMarkTogglesAndIsRefusedOnAuditedOrVoidedVouchers)
{
    const VoucherKey k = addCash(3, 1, maker());
    PzFlags f;
    EXPECT_EQ(markError(*auditor->session, k, QStringLiteral("GL0204"), &f), PzResult::Done);
    EXPECT_EQ(f.iflag, 2);
    EXPECT_EQ(linesWith(k, "iflag", QStringLiteral("2")), 2);
    EXPECT_EQ(markError(*auditor->session, k, QStringLiteral("GL0204"), &f), PzResult::Done);
    // The returned flags show 255 where the column is NULL, so code reading PzFlags must treat 255
    // as no mark.
    EXPECT_EQ(f.iflag, 255);
    EXPECT_TRUE(col(k, "iflag").isNull());
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET iflag = 1"));
    EXPECT_EQ(markError(*auditor->session, k, QStringLiteral("GL0204")), PzResult::Refused);
    EXPECT_EQ(lastMessage(), QStringLiteral("此凭证已作废,不需标错"));
    // The void flag is cleared in the same statement, so that the audit is the one reason left to
    // refuse.
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET iflag = NULL, ccheck = '王二'"));
    EXPECT_EQ(markError(*auditor->session, k, QStringLiteral("GL0204")), PzResult::Refused);
    EXPECT_EQ(lastMessage(), QStringLiteral("已复核凭证不能标错"));
}

// The right on the maker governs the error mark as well as the audit, in both directions: without
// it the auditor can neither set a mark nor remove one.
TEST_F(AuditTest, WithAuditPerMakerTheRefusedAuditorNeitherMarksNorClears)
{
    setOption("bProofVert", "True");
    conn->Execute(QStringLiteral("INSERT INTO aa_busobject (cBusObId, iAuthType, bAuthControl) VALUES ('user', 0, 1)"));
    const VoucherKey k = addCash(3, 1, maker());
    const QString refusal = QStringLiteral("你没有权限审核[演示]填制的凭证");
    PzFlags f;
    EXPECT_EQ(auditVoucher(*auditor->session, k, QStringLiteral("GL0204"), {}), PzResult::Refused);
    EXPECT_EQ(lastMessage(), refusal);
    EXPECT_EQ(markError(*auditor->session, k, QStringLiteral("GL0204"), &f), PzResult::Refused);
    EXPECT_EQ(lastMessage(), refusal);
    EXPECT_TRUE(col(k, "iflag").isNull());
    // A mark set by someone else is not cleared either.
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET iflag = 2"));
    EXPECT_EQ(markError(*auditor->session, k, QStringLiteral("GL0204"), &f), PzResult::Refused);
    EXPECT_EQ(lastMessage(), refusal);
    EXPECT_EQ(linesWith(k, "iflag", QStringLiteral("2")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol")), 0);

    // With the right on the maker the same auditor clears and sets the mark.
    conn->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId) VALUES ('user', 0, 'u2', ?, 'V')"),
                  {maker()});
    // The mark stored above counts as set, so this first call clears it and the second sets it
    // again.
    EXPECT_EQ(markError(*auditor->session, k, QStringLiteral("GL0204"), &f), PzResult::Done);
    EXPECT_TRUE(col(k, "iflag").isNull());
    EXPECT_EQ(markError(*auditor->session, k, QStringLiteral("GL0204"), &f), PzResult::Done);
    EXPECT_EQ(linesWith(k, "iflag", QStringLiteral("2")), 2);
}

// Supervisor signatures are kept as rows of gl_ltdata1, unlike the cashier's, which stands in
// ccashier on each voucher line. The checks therefore count rows in that table.
TEST_F(AuditTest, SupervisorSigningRulesAndBatchCancel)
{
    const VoucherKey own = addCash(3, 1, QStringLiteral("王二"));
    const VoucherKey k = addCash(3, 2, maker());
    EXPECT_FALSE(CashierMaster(*auditor->session, 3, QStringLiteral("记"), 2, false)); // no gl_ltdata1 row
    EXPECT_EQ(signVoucher(*auditor->session, own, true, QStringLiteral("GL0203")), PzResult::Refused);
    EXPECT_EQ(lastMessage(), QStringLiteral("制单人与主管签字人不能同为一人"));
    PzFlags f;
    EXPECT_EQ(signVoucher(*auditor->session, k, true, QStringLiteral("GL0203"), &f), PzResult::Done);
    EXPECT_EQ(f.cMaster, QStringLiteral("王二"));
    EXPECT_TRUE(CashierMaster(*auditor->session, 3, QStringLiteral("记"), 2, false));
    EXPECT_EQ(signVoucher(*auditor->session, k, true, QStringLiteral("GL0203")), PzResult::Refused);
    EXPECT_EQ(lastMessage(), QStringLiteral("已签字凭证不需再次签字"));

    // A cashier may sign his own voucher.
    EXPECT_EQ(signVoucher(*st->session, own, false, QStringLiteral("GL0203")), PzResult::Done);

    // Batch sign as supervisor: own voucher refused, the signed one listed as such.
    const BatchResult s = batchSign(*auditor->session, {own, k}, true, QStringLiteral("GL0203"));
    EXPECT_EQ(s.caption, QStringLiteral("成批主管签字结果表"));
    // An already signed voucher is left out of selected here, unlike in the batch audit: own is
    // the 1 selected and k the 1 already signed.
    EXPECT_EQ(s.selected, 1);
    EXPECT_EQ(s.already, 1);
    // The batch reason says 和 where the message of the single command says 与, so the two texts
    // cannot share a constant.
    EXPECT_EQ(reasons(s), (QStringList{QStringLiteral("记-0001:制单人和主管签字人不能同为一人"), QStringLiteral("记-0002:已签字")}));

    // Batch cancel: unsigned ones are not selected; a posted voucher keeps its signature.
    const VoucherKey posted = addCash(3, 3, maker());
    ASSERT_EQ(signVoucher(*auditor->session, posted, true, QStringLiteral("GL0203")), PzResult::Done);
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET ibook = 1 WHERE ino_id = 3"));
    VoucherKey postedKey = posted;
    postedKey.ibook = 0; // as listed before the posting
    // The voucher own carries no supervisor signature, so it is counted in already and not in
    // selected. Of the 2 selected, k loses its signature and the posted one fails.
    const BatchResult c = batchCancelSign(*auditor->session, {own, k, postedKey}, true);
    EXPECT_EQ(c.selected, 2);
    EXPECT_EQ(c.already, 1);
    EXPECT_EQ(c.done, 1);
    EXPECT_EQ(c.failed, 1);
    EXPECT_EQ(reasons(c), (QStringList{QStringLiteral("记-0001:没有签字"), QStringLiteral("记-0003:暂不能更新")}));
    // One row stands for the whole two-line voucher, so 1 means the signature was kept; the 0
    // below means the one on k was deleted.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM gl_ltdata1 WHERE ino_id = 3")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM gl_ltdata1 WHERE ino_id = 2")), 0);
}

// Guards against trusting the list: the keys were taken while all vouchers were normal, and the
// batch must go by the state stored when it reaches each one.
TEST_F(AuditTest, BatchCashierSigningNeverRestoresAVoucherVoidedAfterTheQuery)
{
    const VoucherKey a = addCash(3, 1, maker());
    const VoucherKey b = addCash(3, 2, maker());
    const VoucherKey c = addCash(3, 3, maker());
    const VoucherKey d = addCash(3, 4, maker());
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET ccashier = '李四' WHERE ino_id = 4"));
    // The list was read while all were normal; then b is voided and c marked in error.
    const QList<VoucherKey> list{a, b, c, d};
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET iflag = 1 WHERE ino_id = 2"));
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET iflag = 2 WHERE ino_id = 3"));
    const BatchResult r = batchSign(*cashier->session, list, false, QStringLiteral("GL0203"));
    EXPECT_EQ(r.caption, QStringLiteral("成批出纳签字结果表"));
    // Of the four keys, d is already signed and not counted as selected. The other 3 split into a
    // signed, and b and c failed.
    EXPECT_EQ(r.selected, 3);
    EXPECT_EQ(r.already, 1);
    EXPECT_EQ(r.done, 1);
    EXPECT_EQ(r.failed, 2);
    EXPECT_EQ(reasons(r), (QStringList{QStringLiteral("记-0002:已作废"), QStringLiteral("记-0003:有错误"), QStringLiteral("记-0004:已签字")}));
    EXPECT_EQ(r.summary, (QStringList{QStringLiteral("本次共选择[ 3 ]张凭证进行签字"), QStringLiteral("原已签字凭证有[ 1]张"),
                                      QStringLiteral("本次签字成功的凭证有[ 1 ]张"), QStringLiteral("本次未能签字的凭证有[ 2 ]张")}));
    // Signing must leave iflag alone. Resetting it along with the signature would turn the voided
    // voucher b back into a normal one.
    EXPECT_EQ(linesWith(b, "iflag", QStringLiteral("1")), 2);
    EXPECT_EQ(linesWith(c, "iflag", QStringLiteral("2")), 2);
    EXPECT_TRUE(col(b, "ccashier").isNull());

    // Cashier's batch cancel counts every row as selected.
    const BatchResult u = batchCancelSign(*auditor->session, list, false);
    EXPECT_EQ(u.selected, 4);
    EXPECT_EQ(u.already, 2);
    EXPECT_EQ(reasons(u), (QStringList{QStringLiteral("记-0001:应由本人取消签字"), QStringLiteral("记-0004:应由本人取消签字")}));
    const BatchResult v = batchCancelSign(*cashier->session, list, false);
    EXPECT_EQ(v.done, 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE ccashier IS NOT NULL")), 0);
}

// Two stations auditing at once: while the other station's audit write holds the exclusive
// task for its moment, a batch audit waits for it instead of failing the voucher.
TEST_F(AuditTest, BatchAuditWaitsForAnotherStationsAuditWrite)
{
    QList<VoucherKey> keys{addCash(3, 1, maker()), addCash(3, 2, maker()), addCash(3, 3, maker())};
    // Declared outside the hook so that the thread outlives the call that starts it and can be
    // joined once the batch has returned.
    std::thread releaser;
    QString failure;
    bool taken = false;
    pz::setAuditWriteHook([&](const VoucherKey&) {
        if (taken) return;
        taken = true;
        // The other station is in the middle of its own audit write; it ends a moment later.
        ASSERT_TRUE(st->login->TaskExec(QStringLiteral("SYSLOCK4"), taskBegin)) << st->login->ErrDescription().toStdString();
        const QString station = st->login->stationId();
        releaser = std::thread([this, station, &failure] {
            // An exception leaving a thread function ends the whole program, so the text is kept
            // and checked on the main thread after the join.
            try {
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                // Removing the row ends the task for the other stations without using the login
                // object from this second thread.
                db.system()->Execute(QStringLiteral("DELETE FROM gl_task WHERE cstation = ? AND cauth_id = 'SYSLOCK4'"), {station});
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
        });
    });
    ui::clearShownMessages();
    const BatchResult r = batchAudit(*auditor->session, keys, QStringLiteral("GL0204"));
    // The join must come before failure is read, since the thread may still be writing it, and
    // before the thread object is destroyed, which would terminate the program while it is
    // joinable.
    if (releaser.joinable()) releaser.join();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    // Without this check the test would also pass if the hook had never run and nothing had been
    // waited for.
    EXPECT_TRUE(taken);
    EXPECT_EQ(r.done, 3);
    EXPECT_EQ(r.failed, 0);
    EXPECT_TRUE(reasons(r).isEmpty()) << reasons(r).join(QLatin1Char('|')).toStdString();
    for (const VoucherKey& k : keys) EXPECT_EQ(col(k, "ccheck").toString(), QStringLiteral("王二"));
    EXPECT_TRUE(session::tasksOf(*auditor->login->SysConnection(), auditor->login->stationId()).isEmpty());
}

// The audit write and its cancel wait for no other station: while another station saves an
// audit, posts or tidies, they are refused with the busy message and the voucher stays as it
// was; voucher entry elsewhere does not stand in their way.
TEST_F(AuditTest, AuditWritesAreRefusedWhileAnotherStationSavesPostsOrTidies)
{
    const VoucherKey k = addCash(3, 1, maker());
    const VoucherKey audited = addCash(3, 2, maker());
    conn->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = '王二' WHERE ino_id = 2"));
    struct Case { const char* held; bool refused; };
    // The refused cases leave both vouchers unchanged, so the same two serve each round. GL0201
    // must stay last, because there the audit and the cancel go through and change them.
    for (const Case c : {Case{"SYSLOCK4", true}, Case{"GL0208", true}, Case{"GL0202", true}, Case{"GL0201", false}}) {
        SCOPED_TRACE(c.held);
        const QString held = QString::fromLatin1(c.held);
        ASSERT_TRUE(st->login->TaskExec(held, taskBegin)) << st->login->ErrDescription().toStdString();
        ui::clearShownMessages();
        EXPECT_EQ(auditVoucher(*auditor->session, k, QStringLiteral("GL0204"), {}), c.refused ? PzResult::Failed : PzResult::Done);
        EXPECT_EQ(cancelAudit(*auditor->session, audited), c.refused ? PzResult::Failed : PzResult::Done);
        if (c.refused) {
            // One message from the audit and one from the cancel; the list was cleared at the
            // start of the round.
            EXPECT_EQ(messages(), QStringList(2, QStringLiteral("网络上有其他人正在保存凭证，请稍候再试......")));
            EXPECT_TRUE(col(k, "ccheck").isNull());
            EXPECT_EQ(col(audited, "ccheck").toString(), QStringLiteral("王二"));
        } else {
            EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(col(k, "ccheck").toString(), QStringLiteral("王二"));
            EXPECT_TRUE(col(audited, "ccheck").isNull());
        }
        // The refused station holds nothing afterwards.
        EXPECT_TRUE(session::tasksOf(*auditor->login->SysConnection(), auditor->login->stationId()).isEmpty());
        // Ended before the next round, which would otherwise run with two tasks held and could not
        // tell which one caused the refusal.
        EXPECT_TRUE(st->login->TaskExec(held, taskEnd));
    }
}
