// The chronological ledger window: the query dialog checks its criteria and opens the window;
// a pasted digest with a quote is a value; the name switch, the superior column, restore, the
// drill to the voucher and the menu function. The print: its own head and tail tables under
// "GLXs" read back from the PDF and dropped afterwards, the template row (server, client copy,
// none), the page set-up of "GLXs", the output's column kinds and no print of an empty grid.
#include "../books_mx/MxFixture.h"
#include "BookKeys.h"
#include "BookWindowScope.h"
#include "ClerkBooksScope.h"
#include "ClerkRights.h"
#include "PageButtons.h"
#include "Typing.h"
#include "PdfText.h"
#include "ProgFolder.h"
#include "RightClick.h"
#include "WindowShot.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "books/chrono/ChronoArea.h"
#include "books/chrono/mxcond1.h"
#include "books/chrono/mxz_x.h"
#include "books/detail/mxz.h"
#include "books/detail/mxzCond.h"
#include "common/core/Globals.h"
#include "common/StartupUpgrades.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintLocalDb.h"
#include "glshared/PrintSetupStore.h"
#include "platform/login/LoginObject.h"
#include "platform/print/RTPrn.h"
#include "platform/schema/Operators.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

using namespace gl;
using namespace gl::books;
using namespace gl::books::chrono;
using namespace gl::test;

namespace {

struct WindowEnv : MxEnv {
    QTemporaryDir tmp;
    BookWindowScope scope{tmp, sys, lo};
    std::shared_ptr<SysObject> sp = scope.sp;
    WindowEnv()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tmp.path());
        ui::setMessageScript([](const ui::ShownMessage&) { return ui::vbOK; });
        ui::clearShownMessages();
    }
    ~WindowEnv()
    {
        if (mxz_x* w = openXszWindow()) delete w;
        registerDrillTarget(drillVoucher(), {});
        ui::clearMessageScript();
    }
    // A dialog over the whole year.
    std::unique_ptr<mxcond1> dialog()
    {
        auto d = std::make_unique<mxcond1>(sp);
        d->txtBeginDate->setText(SysObject::DateToText(QDate(c->year(), 1, 1)));
        d->txtEndDate->setText(SysObject::DateToText(QDate(c->year(), 12, 31)));
        return d;
    }
    QString lastMessage() const { return ui::shownMessages().isEmpty() ? QString() : ui::shownMessages().last().text; }
};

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

TEST(XszWindow, RowsPerScreenBoxOpensFromTheBillDateCaption)
{
    WindowEnv e;
    auto d = e.dialog();
    d->show();
    EXPECT_FALSE(d->txtOnePageNum->isVisible());
    QTest::mouseClick(d->Label17, Qt::LeftButton);
    ASSERT_TRUE(d->txtOnePageNum->isVisible());
    EXPECT_TRUE(d->Label22->isVisible());
    EXPECT_EQ(d->txtOnePageNum->text(), QStringLiteral("12500"));
    QTest::mouseClick(d->Label22, Qt::LeftButton);
    EXPECT_FALSE(d->txtOnePageNum->isVisible());
    // A refused number brings the hidden box back with the focus; full-width digits count.
    d->txtOnePageNum->setText(QStringLiteral("１２５００１"));
    ui::clearShownMessages();
    d->cmdCommit->click();
    EXPECT_EQ(e.lastMessage(), QStringLiteral("超出范围！"));
    EXPECT_TRUE(d->txtOnePageNum->isVisible());
    d->txtOnePageNum->setText(QStringLiteral("１２５０００"));
    XszCond c;
    EXPECT_TRUE(d->buildCond(c));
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

// The date boxes take digits and the separators "-", "." and "/" only, ten characters at most;
// with the text selected a digit replaces it.
TEST(XszWindow, DateBoxesTakeDateKeysOnly)
{
    WindowEnv e;
    auto d = e.dialog();
    d->show();
    for (QLineEdit* b : {d->txtBeginDate, d->txtEndDate, d->txtBillDate}) {
        b->setEnabled(true);
        b->clear();
        QTest::keyClicks(b, QStringLiteral("2026a.0x3/3 1"));
        EXPECT_EQ(b->text(), QStringLiteral("2026.03/31")) << qPrintable(b->objectName());
        QTest::keyClicks(b, QStringLiteral("5"));
        EXPECT_EQ(b->text(), QStringLiteral("2026.03/31")) << qPrintable(b->objectName());
        b->selectAll();
        QKeyEvent wide(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("２"));
        QApplication::sendEvent(b, &wide);
        EXPECT_EQ(b->text(), QStringLiteral("２")) << qPrintable(b->objectName());
    }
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
    // 还原 gives the default widths and leaves 上级 down: its column at its default width.
    w->grid()->setColWidthTwips(xsUpkm, 2000);
    w->rRestore();
    EXPECT_EQ(w->grid()->colWidthTwips(xsUpkm), 1200);
    w->rUpgrade();
    EXPECT_EQ(w->grid()->colWidthTwips(xsUpkm), 0);
}

// 设置, 打印, 预览 and 输出 stay off until a query finds lines; a later query without lines
// turns them off again.
// The quantity boxes take digits, one leading sign and one point; the voucher numbers digits only.
TEST(XszWindow, NumberBoxesTakeOnlyTheirCharacters)
{
    WindowEnv e;
    auto d = e.dialog();
    for (QLineEdit* b : {d->txtS1, d->txtS2}) {
        QTest::keyClicks(b, QStringLiteral("-1a.2.3-+"));
        EXPECT_EQ(b->text(), QStringLiteral("-1.23")) << b->objectName().toStdString();
    }
    QTest::keyClicks(d->txtNo, QStringLiteral("-1.2"));
    EXPECT_EQ(d->txtNo->text(), QStringLiteral("12"));
}

// The amount boxes: full-width digits typed are read as digits, other characters are refused
// as they are typed; a pasted text that is no amount is refused before the query runs.
TEST(XszWindow, AmountBoxesReadFullWidthDigitsAndRefuseOtherText)
{
    WindowEnv e;
    auto d = e.dialog();
    d->show();
    QApplication::setActiveWindow(d.get());
    for (QLineEdit* b : {d->txtm1, d->txtm2}) {
        b->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([b] { return b->hasFocus(); }, 2000));
        typeText(QApplication::focusWidget(), QStringLiteral("１２3a-.5"));
        EXPECT_EQ(b->text(), QStringLiteral("123.5")) << b->objectName().toStdString();
    }
    XszCond c;
    ASSERT_TRUE(d->buildCond(c));
    EXPECT_EQ(c.amountFrom, Money::fromDouble(123.5));
    EXPECT_EQ(c.amountTo, Money::fromDouble(123.5));

    // Pasted: a full-width amount is read, anything else is refused and no query runs.
    struct Pasted {
        const char* text;
        std::optional<double> read;
    } pasted[] = {{"１２３．５", 123.5}, {"１,２３4", 1234}, {"１２3a-.5", {}}, {"12-3", {}}, {"1e3", {}}};
    for (const Pasted& p : pasted) {
        SCOPED_TRACE(p.text);
        auto k = e.dialog();
        k->show();
        k->txtm2->setText(QString::fromUtf8(p.text));
        ui::clearShownMessages();
        if (p.read) {
            ASSERT_TRUE(k->buildCond(c));
            EXPECT_EQ(c.amountTo, Money::fromDouble(*p.read));
            k->cmdCommit->click();
            EXPECT_TRUE(ui::shownMessages().isEmpty()) << e.lastMessage().toStdString();
            EXPECT_NE(openXszWindow(), nullptr);
        } else {
            k->cmdCommit->click();
            EXPECT_EQ(e.lastMessage(), QStringLiteral("金额输入错误！"));
            EXPECT_EQ(openXszWindow(), nullptr);
            EXPECT_EQ(k->focusWidget(), k->txtm2); // the cursor goes back to the refused box
        }
        if (mxz_x* w = openXszWindow()) delete w;
    }
}

TEST(XszWindow, PageCommandsWaitForLines)
{
    WindowEnv e;
    const char* names[] = {"tbSetup", "tbPrint", "tbPreview", "tbDataOut"};
    auto run = [&](const QString& digest) {
        auto d = e.dialog();
        d->chkInclude->setChecked(true);
        d->txtDigest->setText(digest);
        d->cmdCommit->click();
        return openXszWindow();
    };
    mxz_x* w = run(QStringLiteral("无此摘要"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->grid()->Rows(), 0);
    for (const char* n : names) {
        const QAction* a = w->findChild<QAction*>(QLatin1String(n));
        ASSERT_NE(a, nullptr) << n;
        EXPECT_FALSE(a->isEnabled()) << n;
    }
    w = run(QString());
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->grid()->Rows(), 0);
    for (const char* n : names) EXPECT_TRUE(w->findChild<QAction*>(QLatin1String(n))->isEnabled()) << n;
    w = run(QStringLiteral("无此摘要"));
    for (const char* n : names) EXPECT_FALSE(w->findChild<QAction*>(QLatin1String(n))->isEnabled()) << n;
}

TEST(XszWindow, DrillOpensTheVoucherOfTheLine)
{
    WindowEnv e;
    QList<VoucherKey> asked;
    registerDrillTarget(drillVoucher(), [&asked](const DrillRequest& r) { asked << r.voucher; });
    auto d = e.dialog();
    d->cmdCommit->click();
    mxz_x* w = openXszWindow();
    ASSERT_NE(w, nullptr);
    const int n = int(w->grid()->bookRows().size());
    ASSERT_GT(n, 2);
    w->grid()->setCurrentRowIndex(2); // month 1, 记-0002
    w->rDrillPZ();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].number, 2);
    EXPECT_EQ(asked[0].type, QStringLiteral("记"));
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

    // A department or project outside the rights is refused by its name.
    controlRights(*e.c, {QStringLiteral("department"), QStringLiteral("fitem")});
    grantRead(*e.c, QStringLiteral("department"), QStringLiteral("u2"), QStringLiteral("01"));
    grantRead(*e.c, QStringLiteral("fitem"), QStringLiteral("u2"), QStringLiteral("001"), QStringLiteral("01"));
    d->txtDept->setText(QStringLiteral("02"));
    EXPECT_FALSE(d->buildCond(c));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("此操作员无部门：财务部的权限"));
    d->txtDept->setText(QStringLiteral("01"));
    const int cls = d->cboXmClass->findText(QStringLiteral("在建工程项目"));
    ASSERT_GE(cls, 0);
    d->cboXmClass->setCurrentIndex(cls);
    emit d->cboXmClass->activated(cls);
    d->txtItem->setText(QStringLiteral("002"));
    EXPECT_FALSE(d->buildCond(c));
    EXPECT_EQ(e.lastMessage(), QStringLiteral("此操作员无项目：仓库扩建的权限"));
    d->txtItem->setText(QStringLiteral("001"));
    ui::clearShownMessages();
    EXPECT_TRUE(d->buildCond(c)) << e.lastMessage().toStdString();
    lo.ShutDown();
}

// Department rights bound the lines that carry a department: a clerk reading department 01
// sees its lines and every line without a department, never a line of department 02. The
// rows are the voucher lines within his rights, their count and sums.
TEST(XszWindow, DepartmentRightsLetLinesWithoutADepartmentThrough)
{
    WindowEnv e;
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET cdept_id = '01' WHERE iperiod = 1 AND ino_id = 1 AND ccode = '880101'"));
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET cdept_id = '02' WHERE iperiod = 3 AND ino_id = 1 AND ccode = '880101'"));
    auxRightsInForce(*e.c);
    controlRights(*e.c, {QStringLiteral("department")});
    grantRead(*e.c, QStringLiteral("department"), QStringLiteral("u2"), QStringLiteral("01"));
    Clerk u2(e.db.settings(), QStringLiteral("u2"), QStringLiteral("王二"));
    ASSERT_TRUE(u2.sys);
    ASSERT_TRUE(u2.sys->AccInfo().AssRight);
    const ClerkBooksScope asClerk(u2);
    mxcond1 d(u2.sys);
    d.txtBeginDate->setText(SysObject::DateToText(QDate(e.c->year(), 1, 1)));
    d.txtEndDate->setText(SysObject::DateToText(QDate(e.c->year(), 12, 31)));
    ui::clearShownMessages();
    d.cmdCommit->click();
    mxz_x* w = openXszWindow();
    ASSERT_NE(w, nullptr) << e.lastMessage().toStdString();
    int lines = 0;
    Money debit, credit;
    QStringList depts;
    for (const BookRow& r : w->grid()->bookRows()) {
        if (r.kind != BookRowKind::Line) continue;
        ++lines;
        (r.cell(xsDirect) == QStringLiteral("借") ? debit : credit) += Money::parse(r.cell(xsJe));
    }
    DbRecordset rs = e.c->OpenRecordset(QStringLiteral(
        "SELECT COUNT(*) AS n, SUM(md) AS d, SUM(mc) AS c FROM GL_accvouch WHERE (iflag IS NULL OR iflag = 2) AND ibook = 1"
        " AND iperiod BETWEEN 1 AND 12 AND (cdept_id IS NULL OR cdept_id = '' OR cdept_id = '01')"));
    EXPECT_EQ(lines, rs.integer(QStringLiteral("n")));
    EXPECT_GT(lines, 2);
    EXPECT_EQ(debit, rs.money(QStringLiteral("d")));
    EXPECT_EQ(credit, rs.money(QStringLiteral("c")));
    const QStringList seen = [&] {
        QStringList out;
        for (const BookRow& r : w->grid()->bookRows())
            if (r.kind == BookRowKind::Line) out << r.cell(xsPzId) + QLatin1Char(' ') + r.cell(xsCode) + QLatin1Char(' ') + r.cell(xsJe);
        return out;
    }();
    EXPECT_TRUE(seen.contains(QStringLiteral("记-0001 880101 200.00")));
    EXPECT_FALSE(seen.contains(QStringLiteral("记-0001 880101 300.00")));
    delete w;
    u2.lo->ShutDown();
}

namespace {

struct PrintEnv : WindowEnv {
    PrintEnv()
    {
        // Template rows as a login adds them; the lookup on the company database.
        common::UpgradeStructAndOptions(*c);
        bookPrintEnv().getPrintTemplate = [this](const QString& key, QStringList& texts) {
            common::GetPrintTemplate(*c, key, texts);
        };
    }
    ~PrintEnv() { print::RTPrn::setDialogScript({}); }
    // The ledger of the whole year, unposted lines included.
    mxz_x* query()
    {
        auto d = dialog();
        d->chkInclude->setChecked(true);
        d->cmdCommit->click();
        return openXszWindow();
    }
    QString pdf(mxz_x* w, const QString& name)
    {
        const QString path = tmp.filePath(name);
        EXPECT_EQ(w->printToPdf(path), 0);
        return path;
    }
    // Work tables of the ledger's prints left in the print database.
    int workTables() const
    {
        PrintLocalDb db(bookPrintEnv().prnTempBase);
        return db.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'Xszprn%'")).size();
    }
    int templateMessages() const
    {
        int n = 0;
        for (const ui::ShownMessage& m : ui::shownMessages()) n += m.text == QStringLiteral("没找到GLXs的模板");
        return n;
    }
};

// Every text of the head and of the tail as the work tables carry them.
void expectHeadAndTail(PrintEnv& e, const QString& text)
{
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("序\\s+时\\s+账")))) << text.toStdString();
    const QStringList texts{QStringLiteral("日期：") + QString::number(e.c->year()) + QStringLiteral(".01.01-"),
                            QStringLiteral("本币名称：") + e.sys.AccInfo().CurName,
                            QStringLiteral("核算单位：") + e.sys.AccInfo().UnitName.trimmed(),
                            QStringLiteral("打印日期：") + QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")),
                            QStringLiteral("制表：") + e.sys.CurUser().Name.trimmed(), QStringLiteral("[Norvale软件]"),
                            QStringLiteral("合计"), QStringLiteral("摘要")};
    for (const QString& s : texts) EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
}

} // namespace

TEST(XszPrint, HeadAndTailComeFromTheLedgersOwnTablesWhichAreDroppedAfterwards)
{
    PrintEnv e;
    mxz_x* w = e.query();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->formatKey(), QStringLiteral("GLXs"));
    QStringList tpl;
    common::GetPrintTemplate(*e.c, QStringLiteral("GLXs"), tpl);
    EXPECT_EQ(tpl, (QStringList{QStringLiteral("0"), QStringLiteral("GLXs"), QStringLiteral("GLXs")}));

    // The print's columns: texts up to the digest on the left, direction, unit and currency
    // name centred, the rest on the right, whatever the screen shows.
    const print::PrintGridSource& g = w->printedGrid();
    ASSERT_EQ(g.Rows(), w->grid()->Rows());
    for (int c = 0; c < g.Cols(); ++c) {
        const int want = c >= 1 && c <= 7 ? Qt::AlignLeft : (c == 8 || c == 10 || c == 12) ? Qt::AlignHCenter : Qt::AlignRight;
        EXPECT_EQ(g.ColAlignment(c) & Qt::AlignHorizontal_Mask, want) << c;
        EXPECT_EQ(g.ColWidth(c), w->grid()->ColWidth(c)) << c;
    }
    EXPECT_EQ(w->grid()->ColAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter); // the date, centred on screen

    const QString text = pdfText(e.pdf(w, QStringLiteral("xs.pdf")));
    expectHeadAndTail(e, text);
    EXPECT_EQ(e.templateMessages(), 0);
    EXPECT_EQ(e.workTables(), 0);
    // A second print names new tables and drops them too.
    e.pdf(w, QStringLiteral("xs2.pdf"));
    EXPECT_EQ(e.workTables(), 0);
}

// Without the server row the ledger prints with its own head and tail and says nothing; with
// print settings on the client the client copy's row is read.
TEST(XszPrint, MissingTemplateRowPrintsWithTheOwnTemplateSilently)
{
    PrintEnv e;
    e.c->Execute(QStringLiteral("DELETE FROM PrintEx WHERE cTableCode = 'GLXs'"));
    mxz_x* w = e.query();
    ASSERT_NE(w, nullptr);
    ui::clearShownMessages();
    const QString path = e.pdf(w, QStringLiteral("missing.pdf"));
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    ASSERT_TRUE(QFileInfo::exists(path));
    expectHeadAndTail(e, pdfText(path));
    EXPECT_EQ(e.workTables(), 0);

    common::OpenClientPrintDb(QStringLiteral("001"), e.tmp.filePath(QStringLiteral("client.db")));
    PrintLocalDb* client = common::clientPrintDb().gPrnDb.get();
    ASSERT_NE(client, nullptr);
    common::UpgradeStructAndOptions(*e.c, client);
    bookPrintEnv().getPrintTemplate = [&e, client](const QString& key, QStringList& texts) {
        common::GetPrintTemplate(*e.c, client, key, texts);
    };
    ui::clearShownMessages();
    expectHeadAndTail(e, pdfText(e.pdf(w, QStringLiteral("client.pdf"))));
    EXPECT_EQ(e.templateMessages(), 0);
    common::CloseClientPrintDb();
}

// 设置 stores the page of "GLXs"; the next print, in a new window, is on that paper.
TEST(XszPrint, PageSetupOfTheKeyIsStoredAndUsed)
{
    PrintEnv e;
    auto store = std::make_shared<PrintSetupStore>(e.c, false, QString(), QStringLiteral("001"));
    bookPrintEnv().getPrnSetup = [store](const QString& k) { return store->GetPrnSetup(k); };
    bookPrintEnv().savePrnSetup = [store](const QString& k, const QStringList& t) { store->SavePrnSetup(k, t); };
    mxz_x* w = e.query();
    ASSERT_NE(w, nullptr);
    const QString before = programOutput(QStringLiteral("pdfinfo"), {e.pdf(w, QStringLiteral("a4.pdf"))});
    EXPECT_TRUE(before.contains(QStringLiteral("(A4)"))) << before.toStdString();

    print::RTPrn::setDialogScript([](QDialog* d) {
        auto* dlg = qobject_cast<QPageSetupDialog*>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg) return int(QDialog::Rejected);
        dlg->printer()->setPageLayout(QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF(20, 15, 10, 5),
                                                  QPageLayout::Millimeter));
        return int(QDialog::Accepted);
    });
    w->runCommand(QStringLiteral("rSetup"));
    EXPECT_EQ(store->GetPrnSetup(QStringLiteral("GLXs")),
              (QStringList{QStringLiteral("8"), QStringLiteral("True"), QStringLiteral("200"), QStringLiteral("150"),
                           QStringLiteral("100"), QStringLiteral("50")}));
    EXPECT_EQ(store->GetPrnSetup(QStringLiteral("GLXsJe")).value(0), QString());

    delete w;
    w = e.query();
    ASSERT_NE(w, nullptr);
    const QString after = programOutput(QStringLiteral("pdfinfo"), {e.pdf(w, QStringLiteral("a3.pdf"))});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(after);
    ASSERT_TRUE(m.hasMatch()) << after.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), 1190.55, 1.0); // A3 across
    EXPECT_NEAR(m.captured(2).toDouble(), 841.89, 1.0);
}

// Preview shows the dialog only for a grid with rows; the output writes quantities and
// amounts as numbers and the texts as texts.
TEST(XszPrint, PreviewAndOutputOfTheGridShown)
{
    PrintEnv e;
    int dialogs = 0, tablesWhileShown = 0;
    print::RTPrn::setDialogScript([&](QDialog* d) {
        if (qobject_cast<QPrintPreviewDialog*>(d)) {
            ++dialogs;
            tablesWhileShown = e.workTables(); // head and tail, named from "Xszprn"
            d->resize(1240, 760);
            shootWindow(d, "xs_preview.png", "GL_XS_PREVIEW_SHOT");
        }
        return int(QDialog::Rejected);
    });
    // A digest no line has: an empty grid prints nothing.
    auto d = e.dialog();
    d->txtDigest->setText(QStringLiteral("没有这个摘要"));
    d->cmdCommit->click();
    mxz_x* w = openXszWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->grid()->Rows(), 0);
    w->runCommand(QStringLiteral("rPreview"));
    w->runCommand(QStringLiteral("rPrint"));
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(ui::shownMessages().isEmpty()) << e.lastMessage().toStdString();
    d.reset(); // the window's query dialog: gone before the window
    delete w;

    // A bill number on a line: its digest carries it on screen, in print and in the output.
    e.c->Execute(QStringLiteral("UPDATE GL_accvouch SET cn_id = 'Z-9' WHERE iperiod = 1 AND ino_id = 1 AND ccode = '880101'"));
    w = e.query();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(digests(w).contains(QStringLiteral("摘要_Z-9")));
    const QString printed = programOutput(QStringLiteral("pdftotext"), {e.pdf(w, QStringLiteral("tail.pdf")), QStringLiteral("-")});
    EXPECT_TRUE(printed.contains(QStringLiteral("摘要_Z-9"))) << printed.toStdString();
    w->runCommand(QStringLiteral("rPreview"));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(tablesWhileShown, 2);
    EXPECT_EQ(e.workTables(), 0);

    const QString xlsx = e.tmp.filePath(QStringLiteral("xs.xlsx"));
    ASSERT_EQ(w->exportTo(xlsx), 0);
    const QString strings = programOutput(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml")});
    const QString sheet = programOutput(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
    for (const char* s : {"凭证号数", "科目编码", "合计", "880101", "摘要_Z-9"}) EXPECT_TRUE(strings.contains(QString::fromUtf8(s))) << s;
    // 142.00 yuan and 2 tons of account 8803, 20 dollars: numbers, not texts.
    for (const char* n : {"<v>142</v>", "<v>2</v>", "<v>20</v>"}) EXPECT_TRUE(sheet.contains(QLatin1String(n))) << n;
    EXPECT_FALSE(strings.contains(QStringLiteral("142.00")));
}

// A right-click entry is on exactly when its toolbar button is: 序时账 before its query found
// lines (设置, 打印, 预览 and 输出 off) and after; 明细账 with merged display (过滤 off) and
// without.
TEST(XszWindow, RightClickEntriesFollowTheToolbar)
{
    WindowEnv e;
    auto chrono = [&e](const QString& digest) {
        auto d = e.dialog();
        d->txtDigest->setText(digest);
        d->cmdCommit->click();
        return openXszWindow();
    };
    auto detail = [&e](bool merged) {
        e.sys.AccInfo().MergeDisplay = merged ? 1 : 0;
        detail::mxzCond d(e.sp);
        d.txtKm1->setText(QStringLiteral("880101"));
        d.txtKm2->setText(QStringLiteral("880101"));
        d.cmdOK->click();
        return detail::openMxzWindow();
    };
    const QStringList output{QStringLiteral("打印设置"), QStringLiteral("打印"), QStringLiteral("打印预览"), QStringLiteral("数据输出")};
    const struct {
        const char* state;
        std::function<BookWindow*()> open;
        QStringList entries; // entries looked at
        bool on;             // whether they are on
    } cases[] = {
        {"序时账 without lines", [&] { return chrono(QStringLiteral("没有这个摘要")); }, output, false},
        {"序时账 with lines", [&] { return chrono(QString()); }, output, true},
        {"明细账 merged", [&] { return detail(true); }, {QStringLiteral("过滤")}, false},
        {"明细账 not merged", [&] { return detail(false); }, {QStringLiteral("过滤")}, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.state);
        BookWindow* w = k.open();
        ASSERT_TRUE(w);
        w->show();
        const QStringList menu = menuOnRightClick(w->grid(), menuItemStates);
        for (const QString& entry : k.entries)
            EXPECT_TRUE(menu.contains(k.on ? entry : entry + QStringLiteral(" (off)"))) << entry.toStdString() << ": " << menu.join(QLatin1Char(' ')).toStdString();
        // The commands the toolbar has on stay on in the menu.
        for (const QString& entry : {QStringLiteral("查询"), QStringLiteral("帮助")})
            if (menu.contains(entry + QStringLiteral(" (off)"))) ADD_FAILURE() << entry.toStdString() << " off";
    }
    delete detail::openMxzWindow();
}

// The keys of the window, pressed as real keys (the Ctrl keys with Ctrl alone), and the
// double click on a line and on the total.
TEST(XszWindow, EachKeyOfTheWindowDoesWhatItsNamed)
{
    WindowEnv e;
    auto d = e.dialog();
    d->cmdCommit->click();
    mxz_x* w = openXszWindow();
    ASSERT_NE(w, nullptr);
    w->show();
    QApplication::processEvents();
    expectWindowKeys(w, {{Qt::Key_F7, Qt::NoModifier, "frmKJYL"},
                         {Qt::Key_F9, Qt::NoModifier, "CalculatorPopup"},
                         {Qt::Key_P, Qt::ControlModifier, "print"},
                         {Qt::Key_K, Qt::ControlModifier, "mxcond1"},
                         {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, "mxcond1"},
                         {Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, ""},
                         {Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier, ""}});
    EXPECT_EQ(helpTopicsOfF1(w).size(), 1); // the window's help
    // F8: the English name column for the Chinese one, and back.
    QTest::keyClick(w, Qt::Key_F8);
    EXPECT_EQ(w->grid()->colWidthTwips(xsName), 0);
    EXPECT_GT(w->grid()->colWidthTwips(xsNameEng), 0);
    QTest::keyClick(w, Qt::Key_F8);
    EXPECT_GT(w->grid()->colWidthTwips(xsName), 0);
    EXPECT_EQ(w->grid()->colWidthTwips(xsNameEng), 0);

    // Double click: a line opens its voucher; the total names none.
    QList<VoucherKey> asked;
    registerDrillTarget(drillVoucher(), [&asked](const DrillRequest& r) { asked << r.voucher; });
    const int n = int(w->grid()->bookRows().size());
    ASSERT_GT(n, 2);
    doubleClickRow(w->grid(), 2, xsDigest);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].number, 2);
    doubleClickRow(w->grid(), n - 1, xsDigest);
    EXPECT_EQ(asked.size(), 1);
}

// "序时账一屏记录数" (shown by a click on "票据日期") cuts the ledger into page grids of that many
// lines, ten at most, the tenth taking the rest; the two total rows stay on the grid of the last
// line; the buttons Page1 .. show one grid each. While the ledger is read the program refuses
// to close (gbCanExit 0: "请停止正在运行的操作，再退出总账！"); afterwards it may again.
TEST(XszWindow, RowsPerScreenPagesAndNoExitWhileReading)
{
    WindowEnv e;
    const Money debits = Money::fromDb(e.c->scalar(QStringLiteral(
        "SELECT SUM(md) FROM GL_accvouch WHERE ibook = 1 AND (iflag IS NULL OR iflag = 2)")));
    QVector<BookRow> want;
    {
        auto d = e.dialog();
        d->cmdCommit->click();
        ASSERT_NE(openXszWindow(), nullptr);
        want = openXszWindow()->grid()->bookRows();
        ASSERT_EQ(pagesOffered(openXszWindow()), 1);
    }
    ASSERT_GE(want.size(), 8);
    ASSERT_EQ(want.last().kind, BookRowKind::Total);
    const int lines = int(want.size()) - 2;
    // The total rows hold the sums of the voucher lines.
    QString total = want[want.size() - 2].cell(xsJe);
    total.remove(QLatin1Char(','));
    EXPECT_EQ(Money::parse(total), debits);
    mxz_x* w = openXszWindow();
    QVector<int> during;
    const QMetaObject::Connection watch =
        QObject::connect(w->grid()->model(), &QAbstractItemModel::modelReset, w, [&during] { during << gbCanExit; });
    for (const auto& [typed, per] : {std::pair{"3", 3}, std::pair{"1", 1}}) {
        SCOPED_TRACE(typed);
        during.clear();
        auto d = e.dialog();
        d->show();
        QTest::mouseClick(d->Label17, Qt::LeftButton);
        ASSERT_TRUE(d->txtOnePageNum->isVisible());
        d->txtOnePageNum->selectAll();
        typeText(d->txtOnePageNum, QString::fromLatin1(typed));
        QTest::mouseClick(d->cmdCommit, Qt::LeftButton);
        ASSERT_EQ(openXszWindow(), w);
        ASSERT_FALSE(during.isEmpty());
        for (int v : during) EXPECT_EQ(v, 0);
        EXPECT_EQ(gbCanExit, -1);
        const int screens = std::min(10, (lines + per - 1) / per);
        ASSERT_EQ(pagesOffered(w), screens);
        QVector<BookRow> seen;
        for (int i = 0; i < screens; ++i) {
            auto* b = w->findChild<QPushButton*>(QStringLiteral("Page%1").arg(i + 1));
            ASSERT_NE(b, nullptr);
            ASSERT_TRUE(b->isVisible());
            QTest::mouseClick(b, Qt::LeftButton);
            const int count = i + 1 < screens ? per : int(want.size()) - per * i;
            ASSERT_EQ(w->grid()->Rows(), count) << i;
            seen += w->grid()->bookRows();
        }
        if (screens < 10) { EXPECT_FALSE(pageButtons(w)[screens]->isVisible()); }
        ASSERT_EQ(seen.size(), want.size());
        for (int r = 0; r < want.size(); ++r)
            for (int c : {int(xsPzId), int(xsDigest), int(xsJe)}) EXPECT_EQ(seen[r].cell(c), want[r].cell(c)) << r << "," << c;
    }
    QObject::disconnect(watch);
}
