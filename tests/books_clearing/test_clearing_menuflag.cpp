// The personal clearing dialog opened from the menu: its query clears the grid of the open
// window before the rows come again; the window's own query (F3) does not.
#include "ClearingFixture.h"
#include "ProgFolder.h"
#include "books/clearing/ClearWindow.h"
#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/frame/MenuFlag.h"
#include "books/personal/PersonalArea.h"
#include "common/core/Launchers.h"
#include "glshared/BookPrint.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace gl;
using namespace gl::books::clearing;

namespace {

class ClearMenuFlagEnv : public test::ClearingEnv {
protected:
    void SetUp() override
    {
        ClearingEnv::SetUp();
        initBookPrintEnv(*sys, test::progFolder());
        books::bookServices().session = [this] { return sys; };
        books::bookServices().taskCheck = [](const QString&, int) { return true; };
        books::bookServices().showWindow = [](QWidget* w) { w->show(); };
        RegisterClearingArea({});
    }
    void TearDown() override
    {
        delete ClearWindow::openWindow(ClearKind::Person);
        books::registerDrillTarget(books::personal::GrClearingTarget(), {});
        books::bookServices() = {};
        ClearingEnv::TearDown();
    }
};

// Fills the dialog the next call shows with 张伟's account and presses OK; records its flag.
void answerDialog(bool& flagged)
{
    QTimer::singleShot(0, [&flagged] {
        auto* d = qobject_cast<frmGRWLLQTJ*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        flagged = books::menuFlag(d);
        d->cboKM->setCurrentIndex(d->cboKM->findText(QStringLiteral("8804"), Qt::MatchStartsWith));
        d->txtPerson->setText(QStringLiteral("张伟"));
        d->cmdOK->click();
        if (d->isVisible()) d->reject();
    });
}

} // namespace

TEST_F(ClearMenuFlagEnv, MenuQueryClearsTheOpenWindowFirst)
{
    line({QStringLiteral("8804"), QStringLiteral("001"), 1, 5, 30, 0, {}, 0, 0, QStringLiteral("01")});
    line({QStringLiteral("8804"), QStringLiteral("001"), 2, 6, 0, 30, {}, 0, 0, QStringLiteral("01")});
    bool flagged = false;
    answerDialog(flagged);
    {
        books::MenuFlagScope menu(QStringLiteral("GL1004"));
        books::drillTo(books::personal::GrClearingTarget(), {});
    }
    EXPECT_TRUE(flagged);
    ClearWindow* w = ClearWindow::openWindow(ClearKind::Person);
    ASSERT_TRUE(w);
    const int shown = w->grid()->bookRows().size();
    ASSERT_GT(shown, 0);
    QList<int> resets;
    QObject::connect(w->grid()->pageModel(), &QAbstractItemModel::modelReset, w, [&] { resets << w->grid()->pageModel()->rowCount(); });

    // The menu again while the window is open.
    answerDialog(flagged);
    {
        books::MenuFlagScope menu(QStringLiteral("GL1004"));
        books::drillTo(books::personal::GrClearingTarget(), {});
    }
    EXPECT_TRUE(flagged);
    ASSERT_FALSE(resets.isEmpty());
    EXPECT_EQ(resets.first(), 0);
    EXPECT_EQ(w->grid()->bookRows().size(), shown);

    // F3 of the window: no flag, no empty grid on the way.
    resets.clear();
    answerDialog(flagged);
    QTest::keyClick(w, Qt::Key_F3);
    EXPECT_FALSE(flagged);
    EXPECT_FALSE(resets.contains(0));
    EXPECT_EQ(w->grid()->bookRows().size(), shown);
}
