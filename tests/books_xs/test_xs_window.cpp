// The chronological ledger window: the query dialog checks its criteria and opens the window;
// a pasted digest with a quote is a value; the name switch, the superior column, restore, the
// drill to the voucher and the menu function.
#include "XsWindowEnv.h"

#include "books/BookDrill.h"
#include "books/BookGrid.h"
#include "books/BookServices.h"
#include "books/BookUtil.h"
#include "books/chrono/ChronoArea.h"
#include "books/chrono/mxcond1.h"
#include "books/chrono/mxz_x.h"
#include "glshared/BookPrint.h"
#include "platform/login/LoginObject.h"
#include "platform/schema/Operators.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

using namespace gl;
using namespace gl::books;
using namespace gl::books::chrono;
using namespace gl::test;

namespace {

QStringList digests(mxz_x* w)
{
    QStringList out;
    for (const BookRow& r : w->grid()->bookRows()) out << r.cell(xsDigest);
    return out;
}

} // namespace

TEST(XszWindow, DialogChecksItsCriteria)
{
    WindowEnv e;
    struct Case {
        std::function<void(mxcond1&)> set;
        const char* message;
    } cases[] = {
        {[](mxcond1& d) { d.txtOnePageNum->setText(QStringLiteral("0")); }, "超出范围！"},
        {[](mxcond1& d) { d.txtOnePageNum->setText(QStringLiteral("125001")); }, "超出范围！"},
        {[](mxcond1& d) { d.txtBeginDate->setText(QStringLiteral("2026.13.40")); }, "非法日期！"},
        {[](mxcond1& d) { d.txtBeginDate->setText(d.txtEndDate->text()); d.txtEndDate->setText(QStringLiteral("2026.01.01"));
             d.txtBeginDate->setText(SysObject::DateToText(SysObject::TextToDate(d.txtBeginDate->text()))); },
         "终止日期不能小于起始日期！"},
        {[](mxcond1& d) { d.txtKm1->setText(QStringLiteral("9999")); }, "科目输入非法！"},
        {[](mxcond1& d) { d.txtNo->setText(QStringLiteral("32768")); }, "凭证号超出限制范围<32767"},
        {[](mxcond1& d) { d.txtm1->setText(QStringLiteral("100")); d.txtm2->setText(QStringLiteral("50")); },
         "起始金额不能大于终止金额。"},
        {[](mxcond1& d) { d.txtS1->setText(QStringLiteral("5")); d.txtS2->setText(QStringLiteral("1")); },
         "起始数量不能大于终止数量。"},
    };
    for (const Case& k : cases) {
        auto d = e.dialog();
        k.set(*d);
        ui::clearShownMessages();
        d->cmdCommit->click();
        EXPECT_EQ(e.lastMessage(), QString::fromUtf8(k.message));
        EXPECT_EQ(openXszWindow(), nullptr) << k.message;
    }
    // The boundaries pass.
    auto d = e.dialog();
    d->txtOnePageNum->setText(QStringLiteral("125000"));
    d->txtNo->setText(QStringLiteral("32767"));
    d->txtm1->setText(QStringLiteral("50"));
    d->txtm2->setText(QStringLiteral("50"));
    XszCond c;
    EXPECT_TRUE(d->buildCond(c));
    EXPECT_EQ(*c.noFrom, 32767);
    // An account typed by its name is replaced by its code.
    d->txtKm1->setText(QStringLiteral("科目880101"));
    EXPECT_TRUE(d->buildCond(c));
    EXPECT_EQ(d->txtKm1->text(), QStringLiteral("880101"));
}

TEST(XszWindow, TypedQuotesAreRefusedAndPastedOnesAreValues)
{
    WindowEnv e;
    auto d = e.dialog();
    d->show();
    QKeyEvent quote(QEvent::KeyPress, Qt::Key_Apostrophe, Qt::NoModifier, QStringLiteral("'"));
    QApplication::sendEvent(d->txtDigest, &quote);
    QKeyEvent dq(QEvent::KeyPress, Qt::Key_QuoteDbl, Qt::ShiftModifier, QStringLiteral("\""));
    QApplication::sendEvent(d->txtKm2, &dq);
    EXPECT_TRUE(d->txtDigest->text().isEmpty());
    EXPECT_TRUE(d->txtKm2->text().isEmpty());
    // A pasted quote reaches the query as a value: no error, no rows.
    d->txtDigest->setText(QStringLiteral("x' OR '1'='1"));
    d->cmdCommit->click();
    mxz_x* w = openXszWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(digests(w).isEmpty());
    EXPECT_TRUE(ui::shownMessages().isEmpty()) << qPrintable(e.lastMessage());
}

TEST(XszWindow, RowsTotalsAndColumnCommands)
{
    WindowEnv e;
    auto d = e.dialog();
    d->chkInclude->setChecked(true);
    d->cmdCommit->click();
    mxz_x* w = openXszWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), QStringLiteral("mxz_x"));
    const QStringList ds = digests(w);
    ASSERT_GE(ds.size(), 3);
    EXPECT_EQ(ds[ds.size() - 2], QStringLiteral("合计"));
    EXPECT_TRUE(ds.contains(QStringLiteral("*摘要")));
    // The name switch twice brings back the Chinese name.
    EXPECT_GT(w->grid()->colWidthTwips(xsName), 0);
    w->rCode();
    EXPECT_EQ(w->grid()->colWidthTwips(xsName), 0);
    EXPECT_GT(w->grid()->colWidthTwips(xsNameEng), 0);
    w->rCode();
    EXPECT_GT(w->grid()->colWidthTwips(xsName), 0);
    EXPECT_EQ(w->grid()->colWidthTwips(xsNameEng), 0);
    w->rUpgrade();
    EXPECT_EQ(w->grid()->colWidthTwips(xsUpkm), 1200);
    w->rRestore();
    EXPECT_EQ(w->grid()->colWidthTwips(xsUpkm), 0);
}

TEST(XszWindow, DrillOpensTheVoucherOfTheLine)
{
    WindowEnv e;
    QList<QVariantMap> asked;
    registerDrillTarget(drillVoucher(), [&asked](const DrillRequest& r) { asked << r.key; });
    auto d = e.dialog();
    d->cmdCommit->click();
    mxz_x* w = openXszWindow();
    ASSERT_NE(w, nullptr);
    const int n = int(w->grid()->bookRows().size());
    ASSERT_GT(n, 2);
    w->grid()->setCurrentRowIndex(2); // month 1, 记-0002
    w->rDrillPZ();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].value(QStringLiteral("number")).toInt(), 2);
    EXPECT_EQ(asked[0].value(QStringLiteral("type")).toString(), QStringLiteral("记"));
    // The total rows name no voucher.
    w->grid()->setCurrentRowIndex(n - 1);
    w->rDrillPZ();
    EXPECT_EQ(asked.size(), 1);
}

TEST(XszWindow, MenuFunctionIsRegistered)
{
    WindowEnv e;
    QStringList ids;
    RegisterChronoArea([&ids](const QString& id, std::function<void(const QString&)> fn) {
        if (fn) ids << id;
    });
    EXPECT_EQ(ids, QStringList{QStringLiteral("GL0308")});
}

// An operator with a right on one customer: the dialog refuses the ledger of every customer
// and of another one, naming it; the typed customer passes, and the lines the engine reads
// never carry a customer outside the rights. The supervisor sees every line.
TEST(XszWindow, CustomerRightsBoundTheLines)
{
    WindowEnv e;
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccus_id = '001' WHERE iperiod = 1 AND ino_id = 1 AND ccode = '880101'"));
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET ccus_id = '002' WHERE iperiod = 3 AND ino_id = 1 AND ccode = '880101'"));
    ASSERT_TRUE(e.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ"), QStringLiteral("True")));
    e.c->Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = 1 WHERE cBusObId = 'customer'"));
    schema::addOperator(e.db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("王二"), false}, QString());
    e.c->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId) VALUES ('customer', 0, 'u2', '001', 'R')"));
    LoginObject lo(e.db.settings());
    QString sysId = QStringLiteral("GL");
    ASSERT_TRUE(lo.Login(sysId, QStringLiteral("001"), QStringLiteral("2026"), QStringLiteral("u2"), QString(), QStringLiteral("2026-04-15"),
                         QStringLiteral("local")))
        << lo.ErrDescription().toStdString();
    auto clerk = std::make_shared<SysObject>();
    clerk->Init(lo);
    ASSERT_TRUE(clerk->AccInfo().AssRight);

    // "period amount direction customer" of each line of a query.
    auto lines = [&](SysObject& s, const XszCond& c) {
        QStringList out;
        for (const BookRow& r : XszRows(s, c))
            if (r.kind == BookRowKind::Line) out << r.cell(xsPzId) + QLatin1Char(' ') + r.cell(xsCode) + QLatin1Char(' ') + r.cell(xsJe);
        return out;
    };
    XszCond all;
    all.km = QStringLiteral("880101");
    const QStringList everything = lines(e.sys, all);
    EXPECT_TRUE(everything.contains(QStringLiteral("记-0001 880101 200.00")));
    EXPECT_TRUE(everything.contains(QStringLiteral("记-0001 880101 300.00")));
    EXPECT_TRUE(XszSessionRights(e.sys).isEmpty());

    // The engine with the operator's rights: customer 002's line is not read, lines of 001 and
    // lines without a customer are.
    XszCond bound = all;
    bound.rights = XszSessionRights(*clerk);
    const QStringList seen = lines(*clerk, bound);
    EXPECT_TRUE(seen.contains(QStringLiteral("记-0001 880101 200.00")));
    EXPECT_FALSE(seen.contains(QStringLiteral("记-0001 880101 300.00")));
    EXPECT_EQ(seen.size(), everything.size() - 1);

    // The dialog: no customer typed checks every customer; another customer is refused.
    auto d = std::make_unique<mxcond1>(clerk);
    d->txtBeginDate->setText(SysObject::DateToText(QDate(e.c->year(), 1, 1)));
    d->txtEndDate->setText(SysObject::DateToText(QDate(e.c->year(), 12, 31)));
    d->txtKm1->setText(QStringLiteral("880101"));
    XszCond c;
    EXPECT_FALSE(d->buildCond(c));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("此操作员无客户：东方百货的权限"));
    d->txtKh->setText(QStringLiteral("002"));
    EXPECT_FALSE(d->buildCond(c));
    EXPECT_TRUE(e.lastMessage().startsWith(QStringLiteral("此操作员无客户："))) << e.lastMessage().toStdString();
    d->txtKh->setText(QStringLiteral("001"));
    ui::clearShownMessages();
    ASSERT_TRUE(d->buildCond(c)) << e.lastMessage().toStdString();
    EXPECT_EQ(c.cusId, QStringLiteral("001"));
    EXPECT_EQ(lines(*clerk, c), QStringList{QStringLiteral("记-0001 880101 200.00")});
    lo.ShutDown();
}
