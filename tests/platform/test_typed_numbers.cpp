// Numbers as a Chinese input method types them in full-width mode read as their values in the
// places where people type numbers: calculators, amount and voucher-number boxes, dates,
// voucher ranges and column formulas.
#include "books/frame/BookUtil.h"
#include "cashier/stmt/QyOpening.h"
#include "common/SqlHelpers.h"
#include "periodend/JzWizardEngine.h"
#include "platform/ui/Calculator.h"
#include "platform/ui/ShellUtil.h"
#include "voucher/window/frmPzEdit.h"

#include <gtest/gtest.h>

using namespace gl;

TEST(TypedNumbers, FullWidthFormsReadAsTheirAsciiCounterparts)
{
    QString out;
    ASSERT_TRUE(ui::evaluateDecimal(QString::fromUtf8("１２．５＊２＋１"), out));
    EXPECT_EQ(out, QStringLiteral("26"));
    double v = 0;
    ASSERT_TRUE(evaluateArithmetic(QString::fromUtf8("（１００－１）／３"), v));
    EXPECT_DOUBLE_EQ(v, 33);

    ASSERT_TRUE(pz::cellNumber(QString::fromUtf8("１，２３４．５"), v));
    EXPECT_DOUBLE_EQ(v, 1234.5);
    EXPECT_EQ(pz::leadingInt(QString::fromUtf8("１２张")), 12);
    EXPECT_EQ(periodend::RangeNumber(QString::fromUtf8("１２")), 12);

    QString no = QString::fromUtf8("３２７６８");
    EXPECT_EQ(cashier::checkQyVoucherNo(no), QStringLiteral("凭证号超出最大值32767"));
    no = QString::fromUtf8("１２");
    EXPECT_EQ(cashier::checkQyVoucherNo(no), QString());

    QString date = QString::fromUtf8("２０２６－０３－０５");
    EXPECT_EQ(books::FormatDateYMD(date), QStringLiteral("2026.03.05"));

}
