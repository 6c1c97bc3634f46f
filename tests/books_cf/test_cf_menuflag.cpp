// The statement's condition dialog opened from the menu: its query clears the grid of the open
// statement before refilling it; the flag lasts one query or one cancel.
#include "../books_zz/LedgerFixture.h"
#include "../books_zz/OwnSettings.h"

#include "books/cashflow/CfStatements.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/frame/MenuFlag.h"

#include <QComboBox>
#include <QPushButton>

using namespace gl;
using namespace gl::test;
using namespace gl::books;
using namespace gl::books::cashflow;

TEST(CfMenuFlag, MenuQueryClearsTheOpenStatementFirst)
{
    OwnSettings own;
    LedgerEnv env;
    auto sys = std::shared_ptr<SysObject>(&env.sys, [](SysObject*) {});
    bookServices().session = [sys] { return sys; };
    env.c->Execute(QStringLiteral("INSERT INTO GL_CashTable (iperiod, isignseq, ino_id, inid, cCashItem, md, mc) VALUES (1, 1, 1, 1, '01', ?, 0)"),
                   {Y(200).toDb()});
    auto commit = [&](CfCondDialog& d) {
        d.cboMonthStart->setCurrentIndex(0);
        d.cboMonthEnd->setCurrentIndex(2);
        return d.cmdCommit_Click();
    };
    CfCondDialog first(sys, true);
    ASSERT_TRUE(commit(first));
    CfWindow* s = first.window();
    ASSERT_TRUE(s);
    const int shown = s->grid()->pageModel()->rowCount();
    ASSERT_GT(shown, 0);
    QList<int> resets;
    QObject::connect(s->grid()->pageModel(), &QAbstractItemModel::modelReset, s, [&] { resets << s->grid()->pageModel()->rowCount(); });

    struct Case {
        const char* menuId; // "" = not from the menu
        bool cleared;
    } cases[] = {{"GL1302", true}, {"", false}, {"GL1301", false}}; // GL1301 flags the detail statement's dialog
    for (const Case& c : cases) {
        resets.clear();
        CfCondDialog d(sys, true);
        {
            MenuFlagScope menu(QString::fromLatin1(c.menuId));
            d.show();
        }
        EXPECT_EQ(menuFlag(&d), c.cleared) << c.menuId;
        ASSERT_TRUE(commit(d));
        EXPECT_FALSE(menuFlag(&d));
        EXPECT_EQ(!resets.isEmpty() && resets.first() == 0, c.cleared) << c.menuId;
        EXPECT_EQ(s->grid()->pageModel()->rowCount(), shown) << c.menuId;
    }

    // Cancel clears the flag; the statement keeps its rows.
    CfCondDialog d(sys, true);
    {
        MenuFlagScope menu(QStringLiteral("GL1302"));
        d.show();
    }
    ASSERT_TRUE(menuFlag(&d));
    d.cmdExit->click();
    EXPECT_FALSE(menuFlag(&d));
    EXPECT_EQ(s->grid()->pageModel()->rowCount(), shown);
    delete s;
    bookServices().session = nullptr;
}
