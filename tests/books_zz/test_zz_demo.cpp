// The general ledger of 1002 on the demo set after a few posted months: the last month's
// balance is the stored closing. With GL_ZZ_SHOT=<file.png> the window is also saved as a
// picture (run under xvfb with the xcb platform to see it as a user does).
#include "OwnSettings.h"
#include "TestDb.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/ledger/ZzEngine.h"
#include "books/ledger/zzCond.h"
#include "books/ledger/zzmain.h"
#include "glshared/BookNumText.h"
#include "periodend/PostingRun.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace gl;
using namespace gl::books;
using namespace gl::books::ledger;

// Writes and posts vouchers straight through the database, then goes the user's way, condition
// dialog to ledger window, and compares the last month's balance cell with GL_accsum.
TEST(ZzDemo, BankAccountAfterPostingAFewMonths)
{
    test::OwnSettings own;
    test::TestDb db;
    auto c = db.createAccountSet();
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    // A few vouchers on the bank accounts, in three months.
    struct V { int period, no; const char* digest; const char* debit; double amt, fc; const char* credit; };
    // The amounts of 100202 are at a rate of 7.1: 71000 for 10000. The last voucher leaves fc at 0
    // and gets its foreign amount below.
    const V vouchers[] = {
        {1, 1, "收到投资款", "100201", 200000, 0, "4001"},
        {1, 2, "收到外币投资", "100202", 71000, 10000, "4001"},
        {2, 1, "销售收入", "100201", 58000, 0, "6001"},
        {3, 1, "提取现金", "1001", 2000, 0, "100201"},
        {3, 2, "美元户结汇", "100201", 7100, 0, "100202"},
    };
    // Each voucher becomes two lines: side 0 is the debit with inid 1, side 1 the credit with inid
    // 2.
    for (const V& v : vouchers)
        for (int side = 0; side < 2; ++side) {
            const Money a = Money::fromDouble(v.amt);
            const bool foreign = QLatin1String(side ? v.credit : v.debit) == QLatin1String("100202");
            // Only the line on 100202 carries a foreign amount; an fc of 0 there stands for 1000,
            // so voucher 2 of month 3 is 7100 for 1000.
            const Money f = foreign ? Money::fromDouble(v.fc ? v.fc : 1000) : Money();
            c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, csign, isignseq, ino_id, inid, dbill_date, ccheck, ibook, cbill,"
                                      " cdigest, ccode, cexch_name, md, mc, md_f, mc_f, nd_s, nc_s) VALUES (?, '记', 1, ?, ?, ?, '审核人', 0,"
                                      " 'demo', ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
                       {v.period, v.no, side + 1, QDate(2026, v.period, 10), QString::fromUtf8(v.digest),
                        QString::fromLatin1(side ? v.credit : v.debit), foreign ? QVariant(QStringLiteral("美元")) : QVariant(QMetaType::fromType<QString>()),
                        (side ? Money() : a).toDb(), (side ? a : Money()).toDb(), (side ? Money() : f).toDb(),
                        (side ? f : Money()).toDb()});
        }
    c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = '审核人' WHERE iperiod BETWEEN 1 AND 3"));
    // Months are posted in ascending order, each with a posting object of its own, and JzSelect
    // has to succeed before JzRun is called.
    for (int p = 1; p <= 3; ++p) {
        periodend::JzPosting jp(c, QStringLiteral("记账人"), {});
        ASSERT_TRUE(jp.JzSelect(p, {}));
        ASSERT_TRUE(jp.JzRun(p)) << jp.lastErrorText().toStdString();
    }
    auto lo = test::loginDemo(db.settings(), QStringLiteral("2026-03-31"));
    auto sys = std::make_shared<SysObject>();
    sys->Init(*lo);
    bookServices() = BookServices{};
    // The callback holds its own reference to sys, which lasts until bookServices is reset at the
    // end.
    bookServices().session = [sys] { return sys; };

    zzCond d(sys);
    d.txtKmStart->setText(QStringLiteral("1002"));
    d.txtKmEnd->setText(QStringLiteral("1002"));
    d.cmdOk->click();
    zzmain* w = openZzWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pageCombo()->currentText(), QStringLiteral("1002 银行存款"));
    // The last month-total row carries the stored closing of its month.
    const QVector<BookRow>& rows = w->grid()->bookRows();
    // One opening row, then a month total and a year total for each of the three months: 1 + 3 * 2
    // = 7.
    ASSERT_EQ(rows.size(), 7);
    const BookRow* last = nullptr;
    // There is no break, so the latest month total wins. The final row of the book can't be used,
    // as it is a year total.
    for (const BookRow& r : rows)
        if (r.kind == BookRowKind::MonthTotal) last = &r;
    ASSERT_NE(last, nullptr);
    const int p = last->key.value(QStringLiteral("iperiod")).toInt();
    const Money me = Money::fromDb(c->scalar(QStringLiteral("SELECT me FROM GL_accsum WHERE ccode = '1002' AND iperiod = ?"), {p}));
    // The three months add 271000, 58000 and -2000 to 1002; voucher 2 of month 3 moves money
    // between its sub-accounts and cancels out. The texts can match because the balance is a
    // debit: the cell shows no sign, while me is negative for a credit.
    EXPECT_EQ(last->cells.value(colBalAmt), FormatJe(me));

    if (qEnvironmentVariableIsSet("GL_ZZ_SHOT")) {
        w->resize(1180, 520);
        w->show();
        // Several rounds, since handling one event can queue further layout and paint events that
        // the picture needs.
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        w->grab().save(qEnvironmentVariable("GL_ZZ_SHOT"));
    }
    // The window goes first, while the services and the login it was opened with still exist.
    delete w;
    bookServices() = BookServices{};
    lo->ShutDown();
    ui::clearMessageScript();
}
