// The exchange gains and losses definition window: its lines, the receiving-account checks
// and the save.
#include "../transfer_gen/TransferFixture.h"

#include "periodend/transfer/def/TransferDefs.h"
#include "periodend/transfer/def/frmHDSY.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/suite/ReferDialog.h"
#include <QTableWidget>

using namespace gl;
using namespace gl::transfer;
using namespace gl::test;

TEST(ExchangeWindow, MarksAccountsChecksTheReceivingAccountAndSaves)
{
    TransferEnv e(false);
    e.c->Execute(QStringLiteral("UPDATE code SET bexchange = 0"));
    frmHDSY w(e.sys);
    ASSERT_EQ(w.MSFlexGrid1->rowCount(), 1);
    EXPECT_EQ(w.MSFlexGrid1->item(0, 0)->text(), QStringLiteral("100202"));
    EXPECT_EQ(w.MSFlexGrid1->item(0, 2)->text(), QStringLiteral("美元"));
    // The columns take their set widths (1500, 1850, 600, 1700 twips), and every heading shows whole.
    const int twips[4] = {1500, 1850, 600, 1700};
    for (int c = 0; c < 4; ++c) {
        EXPECT_GE(w.MSFlexGrid1->columnWidth(c), twips[c] / 15) << c;
        EXPECT_GE(w.MSFlexGrid1->columnWidth(c),
                  w.MSFlexGrid1->fontMetrics().horizontalAdvance(w.MSFlexGrid1->horizontalHeaderItem(c)->text()))
            << c;
    }
    emit w.MSFlexGrid1->cellDoubleClicked(0, 0);
    EXPECT_EQ(w.MSFlexGrid1->item(0, 3)->text(), QStringLiteral("Y"));

    struct Case {
        const char* entry;
        const char* message;
    };
    const Case cases[] = {{"", "有科目进行汇兑损益计算，入账科目不能为空"}, {"zz99", "入账科目非法"}, {"6603", "入账科目非末级"},
                          {"660201", "入账科目不能有辅助项"}, {"100202", "入账科目不能有外币"}};
    for (const Case& c : cases) {
        ui::clearShownMessages();
        w.Text1->setText(QString::fromLatin1(c.entry));
        EXPECT_FALSE(w.save()) << c.entry;
        EXPECT_EQ(shownTexts().join('|'), QString::fromUtf8(c.message)) << c.entry;
    }
    EXPECT_FALSE(readExchange(*e.c).has_value());

    w.Text1->setText(QStringLiteral("660302"));
    ui::clearShownMessages();
    ASSERT_TRUE(w.save()) << shownTexts().join('|').toStdString();
    const std::optional<ExchangeDef> d = readExchange(*e.c);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->entryCode, QStringLiteral("660302"));
    EXPECT_EQ(d->exchangeCodes, QStringList{QStringLiteral("100202")});
    EXPECT_EQ(d->sign, QStringLiteral("记"));

    // Unmarked and saved without a receiving account: the old mark goes.
    emit w.MSFlexGrid1->cellDoubleClicked(0, 0);
    w.Text1->clear();
    ASSERT_TRUE(w.save());
    EXPECT_TRUE(markedAccount(*e.c, AccountMark::ExchEntry).isEmpty());
}

// The receiving account is examined when the operator leaves its box for another control,
// not towards 取消 (nor 确定, which examines it itself); tabbing onto the lookup button opens
// the account reference instead.
TEST(ExchangeWindow, LeavingTheReceivingAccountExaminesItAndTabOpensTheReference)
{
    TransferEnv e(false);
    frmHDSY w(e.sys);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };

    struct Case {
        const char* entry;
        QWidget* next;
        const char* message;
    };
    const Case cases[] = {{"100202", w.Combo1, "入账科目不能有外币"}, {"6603", w.MSFlexGrid1, "入账科目非末级"},
                          {"660201", w.Combo1, "入账科目不能有辅助项"}, {"zz99", w.Command2, ""}, {"zz99", w.Command1, ""}, {"660302", w.Combo1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        w.Text1->setFocus(Qt::OtherFocusReason);
        settle();
        w.Text1->setText(QString::fromLatin1(c.entry));
        ui::clearShownMessages();
        c.next->setFocus(Qt::TabFocusReason);
        settle();
        EXPECT_EQ(shownTexts().join('|'), QString::fromUtf8(c.message));
        if (*c.message) {
            EXPECT_EQ(ui::shownMessages().first().title, QStringLiteral("转账"));
            EXPECT_TRUE(w.Text1->hasFocus());
        } else {
            EXPECT_TRUE(c.next->hasFocus());
        }
    }

    // Tab from the box onto the button: the reference opens on the box's text and its choice
    // lands in the box, with the focus back there.
    QString offeredFilter;
    suite::setReferHook([&](suite::ReferDialog& r) {
        offeredFilter = r.txtFilter->text();
        for (int i = 0; i < r.grdRefer->rowCount(); ++i)
            if (r.grdRefer->item(i, 0)->text() == QLatin1String("660302")) r.chooseRow(i);
    });
    w.Text1->setFocus(Qt::OtherFocusReason);
    settle();
    w.Text1->setText(QStringLiteral("6603"));
    ui::clearShownMessages();
    QTest::keyClick(w.Text1, Qt::Key_Tab);
    settle();
    suite::clearReferHook();
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('|').toStdString();
    EXPECT_EQ(w.Text1->text(), QStringLiteral("660302"));
    EXPECT_TRUE(w.Text1->hasFocus());

    // On 确定 an account that does not resolve is refused in a plain box, the program's title over it.
    w.Text1->setText(QStringLiteral("zz99"));
    ui::clearShownMessages();
    EXPECT_FALSE(w.save());
    ASSERT_EQ(shownTexts(), QStringList{QStringLiteral("入账科目非法")});
    EXPECT_EQ(ui::shownMessages().first().title, ui::programTitle());
    EXPECT_EQ(ui::shownMessages().first().style, ui::vbOKOnly);
}
