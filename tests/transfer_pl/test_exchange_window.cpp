// The exchange gains and losses definition window: its lines, the receiving-account checks
// and the save.
#include "../transfer_gen/TransferFixture.h"

#include "periodend/transfer/def/TransferDefs.h"
#include "periodend/transfer/def/frmHDSY.h"

#include <QLineEdit>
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
