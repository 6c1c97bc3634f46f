#pragma once
// A book's line filter run by digest through the window's 过滤 and its dialog, and the row
// "合计" it leaves checked against the sums of the voucher lines themselves.
#include "OnDialog.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookWindow.h"
#include "glshared/BookNumText.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Money.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace gl::test {

// Quantities and amounts of an account's lines (voided ones left out) whose digest holds a
// text, within more conditions (an SQL condition of the test, "" for none).
struct LineSums {
    double nd = 0, nc = 0;
    Money md, mc;
};

inline LineSums digestLineSums(DbConnection& c, const QString& code, const QString& digest, const QString& more = {})
{
    DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT SUM(nd_s) AS nd, SUM(nc_s) AS nc, SUM(md) AS md, SUM(mc) AS mc"
                                                    " FROM GL_accvouch WHERE ccode = ? AND cdigest LIKE ? AND iflag IS NULL")
                                         + more,
                                     {code, QLatin1Char('%') + digest + QLatin1Char('%')});
    return {rs.dbl(QStringLiteral("nd")), rs.dbl(QStringLiteral("nc")), rs.money(QStringLiteral("md")), rs.money(QStringLiteral("mc"))};
}

// The columns of a book's row "合计".
struct TotalCols {
    int digest, nd, nc, md, mc;
};

// In 数量金额式, 过滤 of the window with the digest typed into its dialog D; then the row "合计"
// under the rows there were: shown, holding the sums formatted with the quantity decimals (the
// quantities read nd and nc); kept is the number of rows the filter left shown above it.
template <class D>
void expectDigestFilterTotal(books::BookWindow* w, const QString& digest, const TotalCols& col, const LineSums& s, int decimals,
                             int kept, const char* nd, const char* nc)
{
    w->styleCombo()->setCurrentIndex(w->styleCombo()->findText(QStringLiteral("数量金额式")));
    ASSERT_EQ(w->styleCombo()->currentText(), QStringLiteral("数量金额式"));
    books::BookGrid* g = w->grid();
    const int n = g->Rows();
    ui::clearShownMessages();
    onDialog<D>([digest](D* f) {
        f->txtDigest->setText(digest);
        f->cmdCommit->click();
    });
    w->runCommand(QStringLiteral("rFilt"));
    EXPECT_TRUE(ui::shownMessages().isEmpty()) << decimals;
    ASSERT_EQ(g->Rows(), n + 1) << decimals;
    int shown = 0;
    for (int r = 0; r < n; ++r)
        if (!g->isRowHidden(r)) {
            ++shown;
            EXPECT_TRUE(g->TextMatrix(r, col.digest).contains(digest)) << r;
        }
    EXPECT_EQ(shown, kept) << decimals;
    EXPECT_EQ(g->TextMatrix(n, col.digest), QStringLiteral("合计"));
    EXPECT_FALSE(g->isRowHidden(n));
    EXPECT_EQ(g->TextMatrix(n, col.nd), FormatSl(QVariant(s.nd), decimals)) << decimals;
    EXPECT_EQ(g->TextMatrix(n, col.nc), FormatSl(QVariant(s.nc), decimals)) << decimals;
    EXPECT_EQ(g->TextMatrix(n, col.nd), QLatin1String(nd));
    EXPECT_EQ(g->TextMatrix(n, col.nc), QLatin1String(nc));
    EXPECT_EQ(g->TextMatrix(n, col.md), FormatJe(s.md));
    EXPECT_EQ(g->TextMatrix(n, col.mc), FormatJe(s.mc));
}

} // namespace gl::test
