// The period profit-and-loss definition window: the listed accounts, the profit account
// proposed for every line, the line checks and the save.
#include "../transfer_gen/TransferFixture.h"
#include "StationRace.h"

#include "periodend/transfer/def/TransferDefs.h"
#include "periodend/transfer/def/frmSYJZdy.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace gl;
using namespace gl::transfer;
using namespace gl::test;

namespace {

int rowOf(const QTableWidget* g, const QString& code)
{
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 0)->text() == code) return r;
    return -1;
}


} // namespace

TEST(ProfitLossWindow, ProposesTheProfitAccountChecksLinesAndSaves)
{
    TransferEnv e(false);
    ProfitLossDef old;
    old.sign = QStringLiteral("记");
    old.pairs = {{QStringLiteral("6401"), QStringLiteral("4103")}};
    saveProfitLoss(*e.c, old, QStringLiteral("4103"));
    ui::clearShownMessages();

    frmSYJZdy w(e.sys);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("期间损益结转设置"));
    EXPECT_TRUE(w.Label1->text().endsWith(QStringLiteral("将不参与期间损益结转")));
    EXPECT_EQ(w.txtLrKm->text(), QStringLiteral("4103"));
    const int r6001 = rowOf(w.SuperGrid1, QStringLiteral("6001")), r6401 = rowOf(w.SuperGrid1, QStringLiteral("6401"));
    const int r660201 = rowOf(w.SuperGrid1, QStringLiteral("660201"));
    ASSERT_GE(r6001, 0);
    ASSERT_GE(r660201, 0);
    EXPECT_EQ(rowOf(w.SuperGrid1, QStringLiteral("6602")), -1); // not last-grade
    EXPECT_EQ(rowOf(w.SuperGrid1, QStringLiteral("1001")), -1); // not a P&L class
    EXPECT_EQ(w.SuperGrid1->item(r6401, 4)->text(), QStringLiteral("4103"));
    EXPECT_TRUE(w.SuperGrid1->item(r6001, 4)->text().isEmpty());
    EXPECT_EQ(w.SuperGrid1->item(r660201, 2)->text(), QStringLiteral("部门核算"));

    // A higher-grade profit account empties every line; a last-grade one serves them all.
    w.txtLrKm->setText(QStringLiteral("4104"));
    EXPECT_TRUE(w.checkProfitBox());
    EXPECT_TRUE(w.SuperGrid1->item(r6401, 4)->text().isEmpty());
    w.txtLrKm->setText(QStringLiteral("4103"));
    EXPECT_TRUE(w.checkProfitBox());
    EXPECT_EQ(w.SuperGrid1->item(r6001, 4)->text(), QStringLiteral("4103"));
    EXPECT_EQ(w.SuperGrid1->item(r6001, 5)->text(), QStringLiteral("本年利润"));

    // Typed line accounts: outside the profit account, unknown, and emptied.
    struct Case {
        const char* typed;
        const char* message;
        const char* kept;
    };
    const Case cases[] = {{"6001", "该科目不是本年利润科目的下级科目", "4103"}, {"zz99", "科目不合法", "4103"}, {"", "", ""}};
    for (const Case& c : cases) {
        ui::clearShownMessages();
        w.SuperGrid1->item(r6001, 4)->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(shownTexts().join('|'), QString::fromUtf8(c.message)) << c.typed;
        EXPECT_EQ(w.SuperGrid1->item(r6001, 4)->text(), QString::fromLatin1(c.kept)) << c.typed;
    }
    EXPECT_TRUE(w.SuperGrid1->item(r6001, 5)->text().isEmpty());

    // Every line but the emptied one is stored, numbered in grid order.
    ui::clearShownMessages();
    EXPECT_TRUE(w.save());
    const ProfitLossDef back = readProfitLoss(*e.c);
    EXPECT_EQ(back.pairs.size(), w.SuperGrid1->rowCount() - 1);
    EXPECT_EQ(back.pairs.at(0).profitCode, QStringLiteral("4103"));
    for (const ProfitLossPair& p : back.pairs) EXPECT_NE(p.plCode, QStringLiteral("6001"));
    EXPECT_EQ(markedAccount(*e.c, AccountMark::Profit), QStringLiteral("4103"));
}

TEST(ProfitLossWindow, ASaveByAnotherSessionMeanwhileIsNotOverwritten)
{
    TransferEnv e(false);
    frmSYJZdy w(e.sys);
    ProfitLossDef other;
    other.sign = QStringLiteral("记");
    other.pairs = {{QStringLiteral("6001"), QStringLiteral("4103")}};
    saveProfitLoss(*e.c, other, QStringLiteral("4103"));
    ui::clearShownMessages();
    EXPECT_FALSE(w.save());
    EXPECT_EQ(shownTexts().size(), 1);
    EXPECT_EQ(readProfitLoss(*e.c).pairs.size(), 1);
}

// The window saves at the same moment as another session saves the definition, with a third
// connection holding the profit account's row. The other session waited first and goes first:
// the window's save, from the definition as read before, is refused. SQLite may take the
// window's save first; the other session's then follows it.
TEST(ProfitLossWindow, ASaveAtTheSameMomentAsAnotherSessionsIsRefused)
{
    TransferEnv e(false);
    frmSYJZdy w(e.sys);
    auto other = [](DbConnectionPtr c, const std::function<void()>& readDone) -> QString {
        readDone();
        ProfitLossDef d;
        d.sign = QStringLiteral("记");
        d.pairs = {{QStringLiteral("6001"), QStringLiteral("4103")}};
        saveProfitLoss(*c, d, QStringLiteral("4103"));
        return {};
    };
    ui::clearShownMessages();
    const RaceResult r = raceSavesAfter(e.db, QStringLiteral("UPDATE code SET itrans = itrans WHERE ccode = '4103'"), {}, other,
                                        *e.sys.AccConn(), [&] { return w.save() ? QString() : shownTexts().value(0); });
    if (r.a.isEmpty()) EXPECT_FALSE(usingPostgres());
    else EXPECT_EQ(r.a, QStringLiteral("期间损益结转设置已被他人修改,请重新打开后再设置"));
    EXPECT_EQ(r.b, QString());
    EXPECT_EQ(readProfitLoss(*e.c).pairs.size(), 1);
}
