// The pick list of voucher types and settlement methods.
#include "../voucher/VoucherFixture.h"

#include "voucher/query/ModalRunner.h"
#include "voucher/window/frmSign.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QTest>

using namespace gl;
using namespace gl::pz;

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
    for (const Case c : {Case{Qt::Key_Down, true}, Case{Qt::Key_Escape, false}}) {
        setModalRunner([&](QDialog* d) -> int {
            auto* f = qobject_cast<frmSign*>(d);
            EXPECT_EQ(f->List1->currentRow(), 0); // the first of several is preselected
            if (c.key == Qt::Key_Down) {
                QTest::keyClick(f->List1, Qt::Key_Down);
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(f, &enter);
            } else {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(f, &esc);
            }
            return f->result();
        });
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
    EXPECT_EQ(f.List1->currentRow(), -1);
}
