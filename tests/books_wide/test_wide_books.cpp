// Year totals of ten million and more, and one of fifteen digits: every book grid shows its
// amounts whole and every book print carries them whole.
#include "PdfText.h"
#include "ProgFolder.h"
#include "WindowShot.h"
#include "../books_zz/LedgerFixture.h"
#include "../books_zz/OwnSettings.h"
#include "BookWindowScope.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/balance/YeCond.h"
#include "books/balance/ZzYePrn.h"
#include "books/balance/yemain.h"
#include "books/detail/MxzPrnCond.h"
#include "books/detail/mxz.h"
#include "books/detail/mxzCond.h"
#include "books/ledger/zzCond.h"
#include "books/ledger/zzSlPrn.h"
#include "books/ledger/zzmain.h"
#include "glshared/BookPrint.h"
#include "platform/print/RTPrn.h"
#include "platform/ui/GridFit.h"
#include "platform/ui/QtChinese.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QStyle>
#include <QTemporaryDir>

using namespace gl;
using namespace gl::books;
using namespace gl::test;

namespace {

// 880101 takes 12,634,776.00 in February and 1,234,567,890,123.45 in March (fifteen digits);
// its year total and the balance table's sums are above both.
struct WideEnv : OwnSettings, LedgerEnv {
    QTemporaryDir tmp;
    BookWindowScope scope{tmp, sys, lo};
    std::shared_ptr<SysObject> sp = scope.sp;
    WideEnv()
    {
        voucher(2, 1, QStringLiteral("880101"), Money::parse(QStringLiteral("12634776.00")), QStringLiteral("880201"));
        voucher(3, 3, QStringLiteral("880101"), Money::parse(QStringLiteral("1234567890123.45")), QStringLiteral("880202"));
        EXPECT_TRUE(post(2));
        EXPECT_TRUE(post(3));
    }
    // The balance table of accounts 8801 to 8802, grades 1 to 2, months 1 to 3, through its dialog.
    balance::yemain* balanceTable()
    {
        {
            balance::YeCond d(sp);
            d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
            d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(3));
            d.txtKmStart->setText(QStringLiteral("8801"));
            d.txtKmEnd->setText(QStringLiteral("8802"));
            d.txtGradeStart->setText(QStringLiteral("1"));
            d.txtGradeEnd->setText(QStringLiteral("2"));
            d.cmdOK->click();
        }
        return balance::openYeWindow();
    }
    ~WideEnv()
    {
        if (auto* w = balance::openYeWindow()) delete w;
        if (auto* w = ledger::openZzWindow()) delete w;
        if (auto* w = detail::openMxzWindow()) delete w;
    }
};

// The amounts among texts: at least one of ten million or more below fifteen digits, and one
// of fifteen digits or more.
void expectBigFigures(const QStringList& amounts, const char* book, const QString& context)
{
    bool tenMillions = false, fifteen = false;
    for (const QString& a : amounts) {
        QString digits = a;
        digits.remove(QRegularExpression(QStringLiteral("[^0-9.]")));
        const int whole = int(digits.indexOf(QLatin1Char('.')) < 0 ? digits.size() : digits.indexOf(QLatin1Char('.')));
        const int all = int(digits.count(QRegularExpression(QStringLiteral("[0-9]"))));
        if (whole >= 8 && all < 15) tenMillions = true;
        if (all >= 15) fifteen = true;
    }
    EXPECT_TRUE(tenMillions) << book << " " << context.toStdString();
    EXPECT_TRUE(fifteen) << book << " " << context.toStdString();
}

// Every number the grid shows fits its column as the view paints it (no "…").
void expectNumbersWhole(const BookGrid* g, const char* book)
{
    const int margin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
    QStringList shown;
    for (int r = 0; r < g->Rows(); ++r)
        for (int c = 0; c < g->Cols(); ++c) {
            const QString t = g->TextMatrix(r, c);
            if (g->isColumnHidden(c) || !ui::isNumberText(t)) continue;
            shown << t;
            const QVariant f = g->model()->index(r, c).data(Qt::FontRole);
            const QFont font = f.isValid() ? f.value<QFont>().resolve(g->font()) : g->font();
            EXPECT_LE(QFontMetrics(font).horizontalAdvance(t) + margin, g->columnWidth(c))
                << book << " row " << r << " col " << c << " " << t.toStdString();
        }
    expectBigFigures(shown, book, shown.join(QLatin1Char(' ')));
}

// The print read back: the big amounts whole, no number cut.
void expectPrintedWhole(const QString& pdf, const char* book)
{
    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << book;
    QStringList amounts;
    auto it = QRegularExpression(QStringLiteral("-?[0-9]{1,3}(,[0-9]{3})*\\.[0-9]{2}(?![0-9])")).globalMatch(text);
    while (it.hasNext()) amounts << it.next().captured(0);
    expectBigFigures(amounts, book, text);
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[0-9,.]\\x{2026}")))) << book << "\n" << text.toStdString();
}

} // namespace

TEST(WideBooks, BalanceTableShowsAndPrintsTheWholeAmounts)
{
    WideEnv e;
    balance::yemain* w = e.balanceTable();
    ASSERT_NE(w, nullptr);
    expectNumbersWhole(w->grid(), "余额表");
    w->resize(1200, 700);
    shootWindow(w, "frameprint-balance.png", "GL_FRAMEPRINT_SHOTS");

    balance::ZzYePrn p(e.sp);
    p.cboMonthStart->setCurrentIndex(p.cboMonthStart->findData(1));
    p.cboMonthEnd->setCurrentIndex(p.cboMonthEnd->findData(3));
    p.txtKmStart->setText(QStringLiteral("8801"));
    p.txtKmEnd->setText(QStringLiteral("8802"));
    p.txtGradeEnd->setText(QStringLiteral("2"));
    const QString pdf = e.tmp.filePath(QStringLiteral("ye.pdf"));
    ASSERT_EQ(p.PrintYeTable(BookPdf, pdf), 0);
    expectPrintedWhole(pdf, "余额表打印");
}

TEST(WideBooks, GeneralLedgerShowsAndPrintsTheWholeAmounts)
{
    WideEnv e;
    {
        ledger::zzCond d(e.sp);
        d.txtKmStart->setText(QStringLiteral("880101"));
        d.txtKmEnd->setText(QStringLiteral("880101"));
        d.txtGradeStart->setText(QStringLiteral("2"));
        d.txtGradeEnd->setText(QStringLiteral("2"));
        d.cmdOk->click();
    }
    ledger::zzmain* w = ledger::openZzWindow();
    ASSERT_NE(w, nullptr);
    expectNumbersWhole(w->grid(), "总账");

    ledger::zzSlPrn p(e.sp);
    p.txtKmStart->setText(QStringLiteral("880101"));
    p.txtKmEnd->setText(QStringLiteral("880101"));
    p.txtGradeStart->setText(QStringLiteral("2"));
    p.txtGradeEnd->setText(QStringLiteral("2"));
    const QString pdf = e.tmp.filePath(QStringLiteral("zz.pdf"));
    ASSERT_EQ(p.run(BookPdf, pdf), 1);
    expectPrintedWhole(pdf, "总账打印");
    // 本年累计 of the debit side: 200.00 + 12,634,776.00 + 1,234,567,890,123.45.
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("1,234,580,525,099.45")));
}

TEST(WideBooks, DetailLedgerShowsAndPrintsTheWholeAmounts)
{
    WideEnv e;
    {
        detail::mxzCond d(e.sp);
        d.txtKm1->setText(QStringLiteral("880101"));
        d.txtKm2->setText(QStringLiteral("880101"));
        d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
        d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(12));
        d.cmdOK->click();
    }
    detail::mxz* w = detail::openMxzWindow();
    ASSERT_NE(w, nullptr);
    expectNumbersWhole(w->grid(), "明细账");

    detail::MxzPrnCond p(e.sp);
    p.txtKmStart->setText(QStringLiteral("880101"));
    p.txtKmEnd->setText(QStringLiteral("880101"));
    p.cboMonthStart->setCurrentIndex(0);
    p.cboMonthEnd->setCurrentIndex(p.cboMonthEnd->count() - 1);
    p.optStyle2->setChecked(true);
    const QString pdf = e.tmp.filePath(QStringLiteral("mx.pdf"));
    ASSERT_EQ(p.run(BookPdf, pdf), 1);
    expectPrintedWhole(pdf, "明细账打印");
}

TEST(WideBooks, GeneralLedgerPreviewShowsTheRangeAsOneDocument)
{
    WideEnv e;
    ledger::zzSlPrn p(e.sp);
    p.txtKmStart->setText(QStringLiteral("8801"));
    p.txtKmEnd->setText(QStringLiteral("8802"));
    p.txtGradeStart->setText(QStringLiteral("1"));
    p.txtGradeEnd->setText(QStringLiteral("2"));
    int previews = 0;
    int pages = 0;
    print::RTPrn::setDialogScript([&](QDialog* d) {
        if (auto* pv = qobject_cast<QPrintPreviewDialog*>(d)) {
            ++previews;
            pv->resize(1200, 760);
            pv->show();
            QApplication::processEvents();
            pages = p.RTPrn1->lastPageCount();
            shootWindow(pv, "frameprint-zzpreview.png", "GL_FRAMEPRINT_SHOTS");
            pv->close();
        }
        return int(QDialog::Accepted);
    });
    const int accounts = p.run(BookPreview);
    print::RTPrn::setDialogScript({});
    EXPECT_GE(accounts, 5);
    EXPECT_EQ(previews, 1);
    EXPECT_GE(pages, accounts); // every account's pages, all in the one preview
}

TEST(QtDialogs, SpeakChinese)
{
    ASSERT_TRUE(ui::loadQtChinese()) << "qt6-translations-l10n";
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    QPrinter printer;
    QPrintDialog d(&printer);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("打印"));
    shootWindow(&d, "frameprint-printdialog.png", "GL_FRAMEPRINT_SHOTS");
    d.close();
}

// A balance table too wide for its paper goes on pages across, and never parts a column group:
// 方向 stays beside its balance (a page of balances without it would read credit ones as
// debit), a debit group beside its credit group, an amount beside its quantity and foreign amount.
TEST(WideBooks, BalancePrintKeepsEachColumnGroupOnOnePage)
{
    WideEnv e;
    // The screen print keeps its own margins (35 mm across); the set-up's B4 leaves room for a
    // pair of column groups.
    bookPrintEnv().getPrnSetup = [](const QString&) {
        return QStringList{QStringLiteral("12"), QStringLiteral("False"), QString(), QString(), QString(), QString()};
    };
    balance::yemain* w = e.balanceTable();
    ASSERT_NE(w, nullptr);
    for (const PageStyle style : {PageStyle::SlJe, PageStyle::WbJe, PageStyle::SlWb})
        for (const bool cumulative : {true, false}) {
            const std::string what = pageStyleText(style).toStdString() + (cumulative ? " 累计" : "");
            w->setPageStyle(style);
            if (w->cumulativeShown() != cumulative) w->rView2();
            const QString pdf = e.tmp.filePath(QStringLiteral("ye-wide.pdf"));
            ASSERT_EQ(w->printToPdf(pdf), 0) << what;
            const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
            int across = 0, balances = 0, pairs = 0;
            for (const QString& page : pages) {
                if (!page.contains(QStringLiteral("科目编码"))) continue;
                ++across;
                const std::string shown = what + "\n" + page.toStdString();
                // The direction's caption (方 over 向) is on the page of each balance, and only there.
                const qsizetype ends = page.count(QStringLiteral("期初余额")) + page.count(QStringLiteral("期末余额"));
                EXPECT_EQ(page.count(QStringLiteral("向")), ends) << shown;
                // A credit balance reads 贷 where it is printed.
                if (page.contains(QStringLiteral("期末余额"))) {
                    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("科目8802[^\n]*贷")))) << shown;
                    ++balances;
                }
                // Debit beside credit; in 数量外币式 one group of these amounts fills a page.
                for (const char* kind : {"本期", "累计"}) {
                    const QString debit = QString::fromUtf8(kind) + QStringLiteral("借方发生");
                    if (style != PageStyle::SlWb) {
                        EXPECT_EQ(page.contains(debit), page.contains(QString::fromUtf8(kind) + QStringLiteral("贷方发生"))) << shown;
                    }
                    pairs += page.contains(debit);
                }
                // Every amount has its quantity and foreign amount beside it.
                const qsizetype amounts = page.count(QStringLiteral("金额"));
                if (style != PageStyle::WbJe) {
                    EXPECT_EQ(page.count(QStringLiteral("数量")), amounts) << shown;
                }
                if (style != PageStyle::SlJe) {
                    EXPECT_EQ(page.count(QStringLiteral("外币")), amounts) << shown;
                }
            }
            EXPECT_GE(across, 2) << what;
            EXPECT_EQ(balances, 1) << what;
            EXPECT_EQ(pairs, cumulative ? 2 : 1) << what;
        }
}
