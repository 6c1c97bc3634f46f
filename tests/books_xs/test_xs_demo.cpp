// The chronological ledger of the demo set with sample vouchers, months 1 to 3 posted: every
// line once, in date order, debit total equal to credit total. With GL_XS_SHOT=<file.png> the
// window is also saved as a picture (run under xvfb with the xcb platform to see it as a user
// does).
#include "../books_zz/OwnSettings.h"
#include "TestDb.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/chrono/mxcond1.h"
#include "books/chrono/mxz_x.h"
#include "periodend/PostingRun.h"
#include "platform/login/LoginObject.h"
#include "platform/schema/SampleVouchers.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace gl;
using namespace gl::books;
using namespace gl::books::chrono;

TEST(XszDemo, SampleYearInDateOrder)
{
    test::OwnSettings own;
    test::TestDb db;
    auto c = db.createAccountSet();
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    schema::SampleVoucherOptions o;
    o.count = 60;
    o.seed = 7;
    schema::writeSampleVouchers(*c, o);
    // The checker's name is written before the posting loop and covers the same months 1 to 3;
    // later months stay unchecked and unposted.
    c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccheck = '审核人' WHERE iperiod BETWEEN 1 AND 3"));
    for (int p = 1; p <= 3; ++p) {
        periodend::JzPosting jp(c, QStringLiteral("记账人"), {});
        ASSERT_TRUE(jp.JzSelect(p, {}));
        ASSERT_TRUE(jp.JzRun(p)) << jp.lastErrorText().toStdString();
    }
    auto lo = test::loginDemo(db.settings(), QStringLiteral("2026-03-31"));
    auto sys = std::make_shared<SysObject>();
    sys->Init(*lo);
    // The services start from their defaults, so no callback left by another test stays in force.
    bookServices() = BookServices{};
    bookServices().session = [sys] { return sys; };

    mxcond1 d(sys);
    d.txtBeginDate->setText(QStringLiteral("2026.01.01"));
    d.txtEndDate->setText(QStringLiteral("2026.12.31"));
    // Lines of the unposted months must come too, because the count below has no condition on
    // posting.
    d.chkInclude->setChecked(true);
    d.cmdCommit->click();
    mxz_x* w = openXszWindow();
    ASSERT_NE(w, nullptr);
    const QVector<BookRow>& rows = w->grid()->bookRows();
    // The expected number is counted straight from the voucher table, independent of the ledger's
    // own statement.
    const int lines = c->scalar(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod BETWEEN 1 AND 12"
                                               " AND (iflag IS NULL OR iflag = 2)")).toInt();
    ASSERT_GT(lines, 100);
    // The two extra rows are the totals: debit at index lines, credit right after it.
    ASSERT_EQ(rows.size(), lines + 2);
    // The cells are compared as texts, which gives date order as long as the year comes first and
    // month and day are zero-padded, as in 2026.01.01.
    for (int i = 1; i < lines; ++i) ASSERT_LE(rows[i - 1].cell(xsDate), rows[i].cell(xsDate)) << i;
    EXPECT_EQ(rows[lines].cell(xsJe), rows[lines + 1].cell(xsJe));
    // Two empty totals would also be equal, so the amount must be there.
    EXPECT_FALSE(rows[lines].cell(xsJe).isEmpty());

    if (qEnvironmentVariableIsSet("GL_XS_SHOT")) {
        w->resize(1240, 600);
        w->show();
        // Several rounds of events let the shown window lay itself out and paint before it is
        // grabbed.
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        w->grab().save(qEnvironmentVariable("GL_XS_SHOT"));
    }
    // The window goes first, while the services and the session it was opened with are still in
    // place.
    delete w;
    bookServices() = BookServices{};
    lo->ShutDown();
    ui::clearMessageScript();
}
