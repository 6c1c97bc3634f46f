// A definition made through the dialog shows the engine's ledger in the display window;
// the selector, rights and the formal print of the same rows.
#include "../multicol/DlzFixture.h"
#include "PdfText.h"
#include "ProgFolder.h"
#include "WindowShot.h"

#include "books/frame/BookServices.h"
#include "books/multicol/DlzDef.h"
#include "books/multicol/DlzPrint.h"
#include "books/multicol/frmDlPrn.h"
#include "books/multicol/frmDlzDY.h"
#include "books/multicol/frmdlzcx.h"
#include "glshared/BookPrint.h"
#include "platform/print/RTPrn.h"
#include "platform/schema/Operators.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace gl;
using namespace gl::books::multicol;

namespace {

struct DlzWindowEnv : gl::test::DlzEnv {
    std::shared_ptr<SysObject> shared{&sys, [](SysObject*) {}};
    QTemporaryDir printDir;
    DlzWindowEnv()
    {
        BookPrintEnv& e = bookPrintEnv();
        e = BookPrintEnv{};
        e.progPath = gl::test::progFolder();
        e.prnTempBase = printDir.filePath(QStringLiteral("print.db"));
        books::bookServices().session = [this] { return shared; };
    }
    ~DlzWindowEnv()
    {
        books::bookServices() = books::BookServices{};
        bookPrintEnv() = BookPrintEnv{};
    }
    // 自动编制 of 8866 through the dialog.
    void defineThroughDialog(const QString& name)
    {
        frmDlzDY dlg(shared, QString());
        const int i = dlg.cboKm->findText(QStringLiteral("8866 "), Qt::MatchStartsWith);
        ASSERT_GE(i, 0);
        dlg.cboKm->setCurrentIndex(i);
        emit dlg.cboKm->activated(i);
        dlg.cmdAuto->click();
        ASSERT_EQ(dlg.grdItem->rowCount(), 3);
        dlg.txtName->setText(name);
        dlg.cmdOK->setFocus();
        dlg.cmdOK->click();
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
    }
};

QStringList texts(const QVector<books::BookRow>& rows)
{
    QStringList out;
    for (const books::BookRow& r : rows) out << r.cells.join(QLatin1Char('|'));
    return out;
}

} // namespace

TEST(DlzLedgerWindow, DialogDefinitionShowsTheEngineRowsAndSwitchesInPlace)
{
    DlzWindowEnv env;
    env.defineThroughDialog(QStringLiteral("费用多栏账"));
    env.define(QStringLiteral("另一多栏账"), false);

    frmdlzcxcond cond(env.shared);
    cond.cbodlz->setCurrentIndex(cond.cbodlz->findText(QStringLiteral("费用多栏账")));
    cond.cboMonthStart->setCurrentIndex(0);
    cond.cboMonthEnd->setCurrentIndex(1);
    cond.chkUnit->setChecked(false);
    ASSERT_TRUE(cond.commit());
    std::unique_ptr<frmdlzcx> w(cond.window());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CurrentDlz(), QStringLiteral("费用多栏账"));
    EXPECT_EQ(w->lblMonth->text(), QStringLiteral("月份：01-02"));

    DlzCond c;
    c.fromPeriod = 1;
    c.toPeriod = 2;
    const auto expected = env.run(dlzUser, QStringLiteral("8866"), c, true, QStringLiteral("费用多栏账"));
    ASSERT_FALSE(expected.rows.isEmpty());
    EXPECT_EQ(texts(w->currentPage().rows), texts(expected.rows));
    // The posted lines are there: 差旅 50 on 886601 in month 1.
    EXPECT_TRUE(texts(w->currentPage().rows).join(QLatin1Char('\n')).contains(QStringLiteral("差旅")));

    // The selector switches the ledger in place.
    const int other = w->cbodlz->findText(QStringLiteral("另一多栏账"));
    ASSERT_GE(other, 0);
    w->cbodlz->setCurrentIndex(other);
    emit w->cbodlz->activated(other);
    EXPECT_EQ(w->CurrentDlz(), QStringLiteral("另一多栏账"));
    const auto second = env.run(dlzUser, QStringLiteral("8866"), c, true, QStringLiteral("另一多栏账"));
    EXPECT_EQ(texts(w->currentPage().rows), texts(second.rows));

    // A definition deleted meanwhile is refused and the window keeps its ledger.
    deleteDlzDefinition(*env.c, QStringLiteral("费用多栏账"));
    const int gone = w->cbodlz->findText(QStringLiteral("费用多栏账"));
    w->cbodlz->setCurrentIndex(gone);
    emit w->cbodlz->activated(gone);
    EXPECT_EQ(w->CurrentDlz(), QStringLiteral("另一多栏账"));
    EXPECT_EQ(w->cbodlz->currentText(), QStringLiteral("另一多栏账"));
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("该记录可能已被修改或删除！"));
}

TEST(DlzLedgerWindow, AccountWithoutTheOperatorsRightIsNotShown)
{
    DlzWindowEnv env;
    env.define(QStringLiteral("费用多栏账"), true);
    ASSERT_TRUE(env.sys.SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
    env.c->Execute(QStringLiteral("UPDATE aa_busobject SET bAuthControl = 1 WHERE cBusObId = 'code'"));
    // A clerk granted another account only.
    schema::addOperator(env.db.settings(), {QStringLiteral("001"), QStringLiteral("u2"), QStringLiteral("王二"), false}, QString());
    env.c->Execute(QStringLiteral("INSERT INTO aa_holdauth (cBusObId, isUserGroup, cUserId, cACCode, cFuncId) VALUES ('code', 0, 'u2', '1001', 'R')"));
    LoginObject lo(env.db.settings());
    QString sysId = QStringLiteral("GL");
    ASSERT_TRUE(lo.Login(sysId, QStringLiteral("001"), QStringLiteral("2026"), QStringLiteral("u2"), QString(), QStringLiteral("2026-04-15"),
                         QStringLiteral("local")));
    auto clerk = std::make_shared<SysObject>();
    clerk->Init(lo);
    ASSERT_TRUE(clerk->AccInfo().QryByKm);
    env.shared = clerk;
    frmdlzcxcond cond(env.shared);
    EXPECT_FALSE(cond.commit());
    EXPECT_EQ(frmdlzcx::openWindow(), nullptr);
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("此操作员无科目编码8866的权限"));
}

TEST(DlzLedgerWindow, FormalBookPrintsTheEngineRows)
{
    DlzWindowEnv env;
    env.define(QStringLiteral("费用多栏账"), true);
    print::RTPrn ctl;
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("book.pdf"));
    DlzBookPrint p;
    p.name = QStringLiteral("费用多栏账");
    p.fromMonth = 1;
    p.toMonth = 2;
    p.fromText = QStringLiteral("01");
    p.toText = QStringLiteral("02");
    EXPECT_EQ(PrintDlBook(env.sys, ctl, p, 5, pdf), -1);
    const QString text = gl::test::pdfText(pdf);
    for (const char* s : {"费用多栏账", "[正式账簿]", "科目：科目8866(8866)", "月份：01-02", "差旅费", "办公费", "其他", "差旅", "第1页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();

    // Nothing from month 3 on: the book is not printed.
    p.fromMonth = p.toMonth = 3;
    EXPECT_EQ(PrintDlBook(env.sys, ctl, p, 5, pdf), 0);
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("没有可打印的数据！"));
}

TEST(DlzLedgerWindow, PrintDialogPrintsTheChosenDefinition)
{
    DlzWindowEnv env;
    // Without any definition the dialog does not open.
    OpenDlPrint();
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("没有定义多栏账，不能打印多栏账！"));

    env.define(QStringLiteral("费用多栏账"), true);
    frmDlPrn dlg(env.shared);
    EXPECT_EQ(dlg.cbodlz->currentText(), QStringLiteral("费用多栏账"));
    dlg.chkLastPage->setChecked(false);
    dlg.chkHaveQc->click();
    EXPECT_TRUE(dlg.chkLastPage->isChecked());
    dlg.cboMonthEnd->setCurrentIndex(0);
    dlg.cboMonthStart->setCurrentIndex(1);
    emit dlg.cboMonthStart->activated(1);
    EXPECT_EQ(dlg.cboMonthEnd->currentIndex(), 1);
    dlg.cboMonthStart->setCurrentIndex(0);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("p.pdf"));
    EXPECT_EQ(dlg.run(5, pdf), -1);
    EXPECT_TRUE(dlg.bYouCanDo);
    EXPECT_TRUE(dlg.cbodlz->isEnabled());
    EXPECT_TRUE(gl::test::pdfText(pdf).contains(QStringLiteral("费用多栏账")));
}
