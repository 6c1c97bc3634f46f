// What a Chinese input method types in full-width mode goes into the number boxes of the
// condition dialogs as its plain digits: the page size of the journal's condition, the
// voucher numbers of the line filter and the grades of the daily report's condition.
#include "BookWindowScope.h"
#include "CashFixture.h"
#include "Typing.h"

#include "books/cashier/frmRjzCond.h"
#include "books/daily/frmrbbcond.h"
#include "books/frame/LineFilterDialog.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace gl;
using namespace gl::test;

TEST(TypedDigits, FullWidthDigitsGoIntoTheNumberBoxesAsPlainDigits)
{
    CashEnv env;
    QTemporaryDir tmp;
    BookWindowScope scope{tmp, env.sys, env.lo};
    struct Box {
        const char* name;
        std::function<QWidget*()> make;
        const char* box;
        const char* typed;
        const char* held;
    };
    const Box boxes[] = {
        {"journal rows per page", [&] { return new books::cashier::frmRjzCond(scope.sp, books::cashier::rjzAny); },
         "txtOnePageNum", "８０００", "8000"},
        {"line filter voucher number", [&] { return new books::LineFilterDialog(scope.sp, {}, nullptr); }, "txtNo",
         "１２３", "123"},
        {"daily report first grade", [&] { return new books::daily::frmrbbcond(scope.sp, books::daily::rbbDaily); },
         "txtGradeStart", "２", "2"},
        {"daily report grade out of range", [&] { return new books::daily::frmrbbcond(scope.sp, books::daily::rbbDaily); },
         "txtGradeEnd", "７", ""},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.name);
        std::unique_ptr<QWidget> w(b.make());
        auto* e = w->findChild<QLineEdit*>(QString::fromLatin1(b.box));
        ASSERT_TRUE(e);
        e->setVisible(true);
        e->clear();
        typeText(e, QString::fromUtf8(b.typed));
        EXPECT_EQ(e->text(), QString::fromUtf8(b.held));
        // Pasted text goes the same way.
        e->clear();
        e->insert(QString::fromUtf8(b.typed));
        EXPECT_EQ(e->text(), QString::fromUtf8(b.held));
    }
}
