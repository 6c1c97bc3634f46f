// The department multi-column dialog opened from the menu: its query clears the grid of the
// open ledger before the new rows come; from anywhere else it does not; a cancel clears the flag.
#include "../multicol/DlzFixture.h"
#include "ProgFolder.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/frame/MenuFlag.h"
#include "books/multicol/frmAuxDl.h"
#include "glshared/BookPrint.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace gl;
using namespace gl::books;
using namespace gl::books::multicol;

TEST(DlzMenuFlag, MenuQueryClearsTheOpenLedgerFirst)
{
    gl::test::DlzEnv env;
    // The empty deleter only lends out the session object: env owns it, and a real delete here
    // would destroy a member of env.
    std::shared_ptr<SysObject> shared{&env.sys, [](SysObject*) {}};
    QTemporaryDir printDir;
    bookPrintEnv() = BookPrintEnv{};
    bookPrintEnv().progPath = gl::test::progFolder();
    bookPrintEnv().prnTempBase = printDir.filePath(QStringLiteral("print.db"));
    bookServices().session = [shared] { return shared; };

    auto query = [](frmAuxDlCond& d) {
        // The space after 8866 ends the code, so a longer code starting with the same digits is
        // not picked.
        d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8866 "), Qt::MatchStartsWith));
        d.txtDept->setText(QStringLiteral("01"));
        d.cboMonthStart->setCurrentIndex(0);
        d.cboMonthEnd->setCurrentIndex(1);
        return d.commit();
    };
    frmBmDlCond first(shared);
    ASSERT_TRUE(query(first));
    std::unique_ptr<frmAuxDlmx> w(first.window());
    ASSERT_TRUE(w);
    const int shown = w->grid()->pageModel()->rowCount();
    // With no rows to begin with, a cleared grid could not be told from a filled one.
    ASSERT_GT(shown, 0);
    QList<int> resets;
    // modelReset is emitted after the model has changed, so each entry is the row count one reset
    // left behind.
    QObject::connect(w->grid()->pageModel(), &QAbstractItemModel::modelReset, w.get(),
                     [&] { resets << w->grid()->pageModel()->rowCount(); });

    struct Case {
        const char* menuId;
        bool flagged;
    } cases[] = {{"GL110204", true}, {"", false}, {"GL120406", false}}; // GL120406 flags the project dialog
    for (const Case& c : cases) {
        resets.clear();
        frmBmDlCond d(shared);
        {
            // The scope closes before the query runs, so the flag has to be taken in show() and
            // stay with the dialog.
            MenuFlagScope menu(QString::fromLatin1(c.menuId));
            d.show();
        }
        EXPECT_EQ(menuFlag(&d), c.flagged) << c.menuId;
        ASSERT_TRUE(query(d));
        EXPECT_EQ(d.window(), w.get());
        EXPECT_FALSE(menuFlag(&d));
        // A first entry of 0 means the grid was emptied before the new rows came; an unflagged
        // query resets nothing or already has rows at its first reset.
        EXPECT_EQ(!resets.isEmpty() && resets.first() == 0, c.flagged) << c.menuId;
        EXPECT_EQ(w->grid()->pageModel()->rowCount(), shown) << c.menuId;
    }
    frmBmDlCond d(shared);
    {
        MenuFlagScope menu(QStringLiteral("GL110204"));
        d.show();
    }
    ASSERT_TRUE(menuFlag(&d));
    d.cmdExit->click();
    EXPECT_FALSE(menuFlag(&d));
    EXPECT_EQ(w->grid()->pageModel()->rowCount(), shown);
    // Closes the window while the session hook and resets, which the connected lambda writes to,
    // still exist.
    w.reset();
    bookServices() = BookServices{};
    bookPrintEnv() = BookPrintEnv{};
}
