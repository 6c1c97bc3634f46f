#pragma once
// The condition dialog of a book that keeps it while the book is open: the menu asks again with
// the last choice, and after the book closed a new dialog starts from grade 1 to 1 with empty
// boxes. D has the account and grade boxes of the ledger dialogs, W the book's grid.
#include "OnDialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace gl::test {

template <class D, class W>
void expectConditionLivesWithItsBook(const std::function<void()>& openFromMenu, const std::function<W*()>& openWindow,
                                     const std::function<QAbstractButton*(D*)>& ok)
{
    const auto state = [](D* d) {
        return d->txtKmStart->text() + QLatin1Char('|') + d->txtKmEnd->text() + QLatin1Char(' ') + d->txtGradeStart->text() +
               QLatin1Char('-') + d->txtGradeEnd->text() + (d->chkInclude->isChecked() ? QStringLiteral(" 未记账") : QString());
    };
    onDialog<D>([ok](D* d) {
        QTest::keyClicks(d->txtKmStart, QStringLiteral("8801"));
        QTest::keyClicks(d->txtKmEnd, QStringLiteral("8802"));
        QTest::mouseClick(d->UpDownGradeEndUp, Qt::LeftButton);
        QTest::mouseClick(d->chkInclude, Qt::LeftButton, {}, QPoint(6, d->chkInclude->height() / 2));
        QTest::mouseClick(ok(d), Qt::LeftButton);
    });
    openFromMenu();
    QPointer<W> w = openWindow();
    ASSERT_NE(w, nullptr);
    QString again;
    onDialog<D>([&](D* d) {
        again = state(d);
        QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
    });
    openFromMenu();
    EXPECT_EQ(again, QStringLiteral("8801|8802 1-2 未记账"));
    ASSERT_TRUE(w);
    QTest::keyClick(w->grid(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(w);
    QString fresh = QStringLiteral("not asked");
    onDialog<D>([&](D* d) {
        fresh = state(d);
        QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
    });
    openFromMenu();
    EXPECT_EQ(fresh, QStringLiteral("| 1-1"));
}

} // namespace gl::test
