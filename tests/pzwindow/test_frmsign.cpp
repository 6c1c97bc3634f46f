// The pick list of voucher types and settlement methods.
#include "../voucher/VoucherFixture.h"

#include "voucher/query/ModalRunner.h"
#include "voucher/window/frmSign.h"
#include "voucher/window/frmInpt.h"

#include <QLineEdit>
#include <QPushButton>
#include "voucher/window/frmPz.h"
#include "glshared/AccCalendar.h"

#include <QAction>
#include <QTableWidget>

#include <QKeyEvent>
#include <QListWidget>
#include <QTest>

using namespace gl;
using namespace gl::pz;

// Only two blanks in a row end the code. "201  转账支票 Y" gives 201 whatever follows, while "现 金" has
// a single blank and comes back whole.
TEST(SignList, CodeIsTheTextUpToTheDoubleBlank)
{
    EXPECT_EQ(signListCode(QStringLiteral("记  记账凭证")), QStringLiteral("记"));
    EXPECT_EQ(signListCode(QStringLiteral("201  转账支票 Y")), QStringLiteral("201"));
    EXPECT_EQ(signListCode(QStringLiteral("现 金")), QStringLiteral("现 金"));
}

class SignListTest : public test::VoucherTest {};

TEST_F(SignListTest, ListsAndPicks)
{
    auto scope = openCall();
    // A second type is added because the first row is preselected only when there are several, and
    // because Down needs a row to move to.
    conn->Execute(QStringLiteral("INSERT INTO dsign (csign, ctext, isignseq) VALUES ('付', '付款凭证', 2)"));
    const QStringList types = signListItems(1);
    ASSERT_GE(types.size(), 2);
    EXPECT_EQ(types.first(), QStringLiteral("记  记账凭证"));

    // Settlement methods that keep bills carry " Y"; the code returned is the same.
    const QStringList methods = signListItems(2);
    ASSERT_FALSE(methods.isEmpty());
    for (const QString& m : methods) EXPECT_FALSE(signListCode(m).contains(QLatin1Char(' '))) << m.toStdString();

    // Enter takes the selected item, Esc leaves without a choice.
    struct Case { Qt::Key key; bool chosen; };
    // Down goes from row 0 to row 1 and Enter takes it, which gives 付; Escape has to leave the
    // caller's text as it was.
    for (const Case c : {Case{Qt::Key_Down, true}, Case{Qt::Key_Escape, false}}) {
        setModalRunner([&](QDialog* d) -> int {
            auto* f = qobject_cast<frmSign*>(d);
            EXPECT_EQ(f->List1->currentRow(), 0); // the first of several is preselected
            if (c.key == Qt::Key_Down) {
                QTest::keyClick(f->List1, Qt::Key_Down);
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                // The key is sent to the form itself and not to the list, so it is the form's own
                // key handling that is tried.
                QApplication::sendEvent(f, &enter);
            } else {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(f, &esc);
            }
            return f->result();
        });
        // The starting text shows whether pickSign wrote to its output at all.
        QString code = QStringLiteral("unchanged");
        EXPECT_EQ(pickSign(1, nullptr, code), c.chosen);
        EXPECT_EQ(code, c.chosen ? QStringLiteral("付") : QStringLiteral("unchanged"));
    }
    setModalRunner({});
}

TEST_F(SignListTest, OneTypeIsNotPreselected)
{
    auto scope = openCall();
    frmSign f(1);
    ASSERT_EQ(f.List1->count(), 1);
    // Row -1 means nothing is selected. Here only the one type of the fixture is listed.
    EXPECT_EQ(f.List1->currentRow(), -1);
}

TEST_F(SignListTest, CalendarCommandShowsThePeriodsOfTheYear)
{
    auto scope = openCall();
    frmPz w;
    // The window lives on the stack, so the global pointer to it is cleared before the test ends.
    pzg().window = &w;
    ASSERT_TRUE(w.load());
    QStringList rows;
    setModalRunner([&](QDialog* d) -> int {
        auto* cal = qobject_cast<AccCalendarDialog*>(d);
        EXPECT_NE(cal, nullptr);
        if (cal)
            for (int r = 0; r < cal->MsGrid1->rowCount(); ++r)
                rows << cal->MsGrid1->item(r, 0)->text() + QLatin1Char(' ') + cal->MsGrid1->item(r, 1)->text() + QLatin1Char(' ') +
                            cal->MsGrid1->item(r, 2)->text();
        return QDialog::Rejected;
    });
    ASSERT_TRUE(w.action(QStringLiteral("menuCala"))->isEnabled());
    w.action(QStringLiteral("menuCala"))->trigger();
    setModalRunner({});
    pzg().window = nullptr;
    // One row per period: the twelve periods follow the calendar months, from 01 to 12.
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows.first(), QStringLiteral("01 2026.01.01 2026.01.31"));
    EXPECT_EQ(rows.last(), QStringLiteral("12 2026.12.01 2026.12.31"));
}

TEST(AuthorizerDialog, ConfirmAndGiveUp)
{
    for (bool confirm : {true, false}) {
        // The dialog is never run modally; clicking a button calls its handler directly. Succeeded
        // is what tells the two outcomes apart, since the typed name stays readable in both.
        frmInpt dlg;
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("输入信息"));
        EXPECT_EQ(dlg.Text1->echoMode(), QLineEdit::Password);
        dlg.Text2->setText(QStringLiteral(" 王二 "));
        (confirm ? dlg.cmdOK : dlg.cmdCancel)->click();
        EXPECT_EQ(dlg.Succeeded, confirm);
        EXPECT_EQ(dlg.Text2->text().trimmed(), QStringLiteral("王二")); // still readable after hiding
    }
}
