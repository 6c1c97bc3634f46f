// The personal letter's dialog opened from the menu: its query clears the grid of the open
// letter before the rows come again (the window's own query only lays it out anew).
#include "DunningFixture.h"

#include "books/dunning/DunWindows.h"
#include "books/frame/BookGrid.h"
#include "books/frame/MenuFlag.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace gl;
using namespace gl::books::dunning;
using gl::test::DunningEnv;

namespace {

class DunMenuFlagEnv : public DunningEnv {
protected:
    void SetUp() override
    {
        DunningEnv::SetUp();
        books::bookServices().taskCheck = [](const QString&, int) { return true; };
        line({"8804", "P1", QDate(2026, 1, 5), 1000, 0, {}, QStringLiteral("D1"), QStringLiteral("差旅借款")});
        ui::clearShownMessages();
    }
};

// Answers the dialog the next call shows with 张三 and OK; records its flag.
void answerLetterDialog(bool& flagged)
{
    QTimer::singleShot(0, [&flagged] {
        auto* d = dynamic_cast<frmGRWLDZDTJ*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        flagged = books::menuFlag(d);
        d->cboKm->setCurrentIndex(d->cboKm->findText(QStringLiteral("8804"), Qt::MatchStartsWith));
        d->txtPerson->setText(QStringLiteral("张三"));
        d->Command1->click();
        if (d->isVisible()) d->reject();
    });
}

} // namespace

TEST_F(DunMenuFlagEnv, MenuQueryClearsTheOpenLetterFirst)
{
    bool flagged = false;
    answerLetterDialog(flagged);
    {
        books::MenuFlagScope menu(QStringLiteral("GL1005"));
        OpenGrwlCkdCond(QStringLiteral("GL1005"));
    }
    EXPECT_TRUE(flagged);
    frmGRWLDZD* w = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* l = dynamic_cast<frmGRWLDZD*>(t)) w = l;
    ASSERT_TRUE(w);
    const int shown = w->kvGrdDis->bookRows().size();
    ASSERT_GT(shown, 0);
    QList<int> resets;
    QObject::connect(w->kvGrdDis->pageModel(), &QAbstractItemModel::modelReset, w, [&] { resets << w->kvGrdDis->pageModel()->rowCount(); });

    answerLetterDialog(flagged);
    {
        books::MenuFlagScope menu(QStringLiteral("GL1005"));
        OpenGrwlCkdCond(QStringLiteral("GL1005"));
    }
    EXPECT_TRUE(flagged);
    ASSERT_FALSE(resets.isEmpty());
    EXPECT_EQ(resets.first(), 0);
    EXPECT_EQ(w->kvGrdDis->bookRows().size(), shown);
    const int menuEmpties = resets.count(0);

    // The letter lays its grid out anew on every query; the menu's query empties it once more.
    resets.clear();
    answerLetterDialog(flagged);
    w->requery();
    EXPECT_FALSE(flagged);
    EXPECT_EQ(resets.count(0), menuEmpties - 1);
    EXPECT_EQ(w->kvGrdDis->bookRows().size(), shown);
    w->close();
    QApplication::processEvents();
}
