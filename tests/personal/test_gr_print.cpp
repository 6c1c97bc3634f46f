// The personal batch print beyond plain paper: the continuous forms of the set, the quantity
// form with each side's price, and figures above ten million printed whole.
#include "BookPrintScope.h"
#include "PersonalFixture.h"
#include "PdfText.h"
#include "ProgFolder.h"

#include "books/frame/BookPaging.h"
#include "books/frame/BookStyle.h"
#include "books/personal/frmGrPrn.h"
#include "glshared/BookPrint.h"
#include "platform/print/PrintData.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

using namespace gl;
using namespace gl::books;
using namespace gl::books::personal;
using namespace gl::test;

namespace {

struct GrPrintEnv : PersonalEnv {
    QTemporaryDir tmp;
    GrPrintEnv()
    {
        bookServices().taskCheck = [](const QString&, int) { return true; };
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        ui::clearShownMessages();
        gl::test::useBookPrintFolder(tmp, c);
    }
    ~GrPrintEnv() { bookPrintEnv() = BookPrintEnv{}; }

    void layout(int id, int lines, const QStringList& fields, int width)
    {
        c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, ctable_name, itable_left, itable_top, itable_line,"
                                  " cfield_name, ifieldwidth) VALUES (?, 0, '个人明细账', 100, 150, ?, '9,0', 50)"),
                   {id, lines});
        for (int i = 0; i < fields.size(); ++i)
            c->Execute(QStringLiteral("INSERT INTO GL_mybooktype (itable_id, ifield_id, cfield_name, ifieldwidth) VALUES (?, ?, ?, ?)"),
                       {id, i + 1, fields[i], width});
    }

    std::unique_ptr<frmGrPrn> dialog(const char* account, int m1, int m2)
    {
        auto d = std::make_unique<frmGrPrn>(sp);
        d->cboKM->setCurrentIndex(d->cboKM->findText(QString::fromLatin1(account), Qt::MatchStartsWith));
        d->txtDept->setText(QStringLiteral("一部"));
        d->txtPerson->setText(QStringLiteral("张三"));
        d->cboMonthStart->setCurrentIndex(d->cboMonthStart->findData(m1));
        d->cboMonthEnd->setCurrentIndex(d->cboMonthEnd->findData(m2));
        return d;
    }
};

} // namespace

// The set prints on continuous forms: the ledger goes onto layout 27 (金额式) with the form's
// lines a page and columns; 数量外币式 has no form and prints plain after saying so, while
// the other styles say nothing.
TEST(GrPrint, ContinuousFormOfTheStyle)
{
    GrPrintEnv e;
    e.sys.AccInfo().FitPrint = true;
    e.layout(27, 4, {"月", "日", "凭证号数", "摘要", "借方金额", "贷方金额", "余额方向", "金额余额"}, 100);
    auto d = e.dialog("8811", 1, 2);
    ASSERT_EQ(d->run(BookPdf, e.tmp.filePath(QStringLiteral("td.pdf"))), 1);
    for (const auto& m : ui::shownMessages()) ADD_FAILURE() << m.text.toStdString();
    const PrintedBook& b = d->lastBooks().at(0);
    ASSERT_TRUE(b.job->fitMode);
    EXPECT_EQ(b.job->fitRows, 4);
    EXPECT_EQ(b.columnX, QVector<double>({100, 200, 300, 400, 500, 600, 700, 800}));
    ASSERT_GE(b.job->rows.size(), 5);
    EXPECT_EQ(b.job->rows[0], QStringList({"", "", "", "上年结转", "", "", "借", "1,000.00"}));
    EXPECT_EQ(b.job->rows[1], QStringList({"01", "01", "记-0001", "摘要", "300.00", "", "借", "1,300.00"}));
    EXPECT_EQ(b.job->rows[3].value(3), QStringLiteral("过次页"));
    EXPECT_EQ(b.job->rows[4].value(3), QStringLiteral("承前页"));

    d->optStyle2->setChecked(true);
    d->cboStyle->setCurrentText(QStringLiteral("数量外币式"));
    ui::clearShownMessages();
    ASSERT_EQ(d->run(BookPdf, e.tmp.filePath(QStringLiteral("plain.pdf"))), 1);
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("没有此类套打纸,只能按非套打格式打印！"));
    EXPECT_FALSE(d->lastBooks().at(0).job->fitMode);
}

// The quantity form (layout 29) of a paper kind other than 0: each side's unit price under
// its caption; the carry rows add quantities and amounts, never prices.
TEST(GrPrint, QuantityFormCarriesPricesPerSide)
{
    GrPrintEnv e;
    e.c->Execute(QStringLiteral("UPDATE code SET cmeasure = '件' WHERE ccode = '8812'"));
    for (int i = 1; i <= 3; ++i) {
        Line l;
        l.period = 5;
        l.ino = i;
        l.ccode = QStringLiteral("8812");
        l.cdept = QStringLiteral("D1");
        l.cperson = QStringLiteral("P1");
        l.md = Y(100 * i);
        l.nd_s = 10 * i;
        e.line(l);
        l = Line();
        l.period = 5;
        l.ino = i;
        l.inid = 2;
        l.ccode = QStringLiteral("8801");
        l.mc = Y(100 * i);
        e.line(l);
    }
    ASSERT_TRUE(e.post(3));
    ASSERT_TRUE(e.post(5));
    ui::clearShownMessages();
    e.sys.AccInfo().FitPrint = true;
    bookPrintEnv().tdPaperKind = 2;
    e.layout(29, 4, {"月", "日", "摘要", "借方数量", "借方单价", "借方金额", "余额方向", "数量余额", "金额余额"}, 90);
    auto d = e.dialog("8812", 5, 5);
    d->cboStyle->setCurrentText(QStringLiteral("数量金额式"));
    ASSERT_EQ(d->run(BookPdf, e.tmp.filePath(QStringLiteral("sl.pdf"))), 1);
    for (const auto& m : ui::shownMessages()) ADD_FAILURE() << m.text.toStdString();
    const PrintedBook& b = d->lastBooks().at(0);
    ASSERT_TRUE(b.job->fitMode);
    const QVector<QStringList>& rows = b.job->rows;
    ASSERT_GE(rows.size(), 6);
    // 8812 opens May with 张三's 70.00 of February.
    EXPECT_EQ(rows[1].mid(2), QStringList({"摘要", "10.00", "10.00", "100.00", "借", "10.00", "170.00"}));
    EXPECT_EQ(rows[2].mid(2), QStringList({"摘要", "20.00", "10.00", "200.00", "借", "30.00", "370.00"}));
    EXPECT_EQ(rows[3].mid(2), QStringList({"过次页", "30.00", "", "300.00", "借", "30.00", "370.00"}));
    EXPECT_EQ(rows[4].mid(2), QStringList({"承前页", "30.00", "", "300.00", "借", "30.00", "370.00"}));
}

// A ledger whose figures pass ten million prints every digit: nothing is cut to "…".
TEST(GrPrint, TwelveDigitTotalsPrintWhole)
{
    GrPrintEnv e;
    e.aux(5, 9, QStringLiteral("8811"), Y(1234567890.12), QStringLiteral("D1"), QStringLiteral("P1"));
    ASSERT_TRUE(e.post(3));
    ASSERT_TRUE(e.post(5));
    auto d = e.dialog("8811", 5, 5);
    const QString pdf = e.tmp.filePath(QStringLiteral("big.pdf"));
    ASSERT_EQ(d->run(BookPdf, pdf), 1);
    const QString text = pdfText(pdf);
    // May opens at 1,000 + 300 - 100 + 40 = 1,240.00.
    for (const char* s : {"1,234,567,890.12", "1,234,569,130.12"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("…")));
}


// Ledgers paged by year: the dialog opens with "无期初余额..." and "有期初余额..." cleared and
// locked and the last-page box cleared; a run then prints only the persons with lines, whatever
// the two boxes hold. Not paged by year, the first box prints every person of the range: 李四
// of 二部 has no line on 8812.
TEST(GrPrint, PagedByYearLeavesOutEmptyLedgers)
{
    GrPrintEnv e;
    for (bool byYear : {true, false}) {
        SCOPED_TRACE(byYear);
        e.sys.AccInfo().PageByYear = byYear;
        frmGrPrn d(e.sp);
        EXPECT_EQ(d.chkAllNone->isEnabled(), !byYear);
        EXPECT_EQ(d.chkHaveQc->isEnabled(), !byYear);
        EXPECT_FALSE(d.chkAllNone->isChecked());
        EXPECT_FALSE(d.chkHaveQc->isChecked());
        EXPECT_EQ(d.chkLastPage->isChecked(), !byYear);
        d.cboKM->setCurrentIndex(d.cboKM->findText(QStringLiteral("8812"), Qt::MatchStartsWith));
        d.txtDept->setText(QStringLiteral("二部"));
        d.cboMonthStart->setCurrentIndex(d.cboMonthStart->findData(1));
        d.cboMonthEnd->setCurrentIndex(d.cboMonthEnd->findData(2));
        d.chkAllNone->setChecked(true);
        d.chkHaveQc->setChecked(true);
        d.chkLastPage->setChecked(true);
        ui::clearShownMessages();
        ASSERT_EQ(d.run(BookPdf, e.tmp.filePath(QStringLiteral("year%1.pdf").arg(byYear))), byYear ? 0 : 1);
        QStringList codes;
        for (const PrintedBook& b : d.lastBooks()) codes << b.code;
        EXPECT_EQ(codes, byYear ? QStringList() : QStringList{"8812/D2/P2"});
        if (byYear) {
            ASSERT_FALSE(ui::shownMessages().isEmpty());
            EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("没有可打印的数据！"));
        }
    }
    e.sys.AccInfo().PageByYear = false;
}

// Ticking "无期初余额..." ticks and locks "有期初余额..." and ticks the last page; clearing it
// unlocks the middle box.
TEST(GrPrint, AllNoneTicksAndLocksTheOpeningBox)
{
    GrPrintEnv e;
    frmGrPrn d(e.sp);
    auto state = [&d] { return std::tuple(d.chkHaveQc->isChecked(), d.chkHaveQc->isEnabled(), d.chkLastPage->isChecked()); };
    d.chkLastPage->setChecked(false);
    d.chkAllNone->click();
    EXPECT_EQ(state(), std::tuple(true, false, true));
    d.chkAllNone->click();
    EXPECT_EQ(state(), std::tuple(true, true, true));
}

// The dialog shows its progress during a run and has its size again afterwards.
TEST(GrPrint, DialogKeepsItsSizeAfterARun)
{
    GrPrintEnv e;
    auto d = e.dialog("8811", 1, 2);
    d->show();
    QApplication::processEvents();
    const QSize before = d->size();
    QSize during;
    QTimer::singleShot(0, d.get(), [&] { during = d->size(); }); // at the run's first turn of the event loop
    ASSERT_EQ(d->run(BookPdf, e.tmp.filePath(QStringLiteral("size.pdf"))), 1);
    EXPECT_TRUE(during.isValid());
    QApplication::processEvents();
    EXPECT_EQ(d->size(), before) << "during the run " << during.width() << 'x' << during.height();
}

// The month lists begin with the opening entry, the index being the month; an account chosen
// offers the page styles it may take, on its own style, and the empty item all four;
// 按会计科目中设置的账页格式打印 locks the style combo, the other two free it.
TEST(GrPrint, MonthsFromTheOpeningAndStylesOfTheAccount)
{
    GrPrintEnv e;
    e.c->Execute(QStringLiteral("UPDATE code SET cmeasure = '件', cexch_name = '美元', cbook_type = '外币金额式' WHERE ccode = '8812'"));
    frmGrPrn d(e.sp);
    for (QComboBox* b : {d.cboMonthStart, d.cboMonthEnd}) {
        ASSERT_EQ(b->count(), 13);
        EXPECT_EQ(b->itemText(0), QStringLiteral("期初"));
        EXPECT_EQ(b->itemData(0).toInt(), 0);
        EXPECT_EQ(b->itemText(3), e.sys.Periods().MonthText(2));
        EXPECT_EQ(b->currentIndex(), e.sys.LoginInfo().Period);
    }
    auto styles = [&d] {
        QStringList out;
        for (int i = 0; i < d.cboStyle->count(); ++i) out << d.cboStyle->itemText(i);
        return out;
    };
    auto choose = [&d](const QString& code) {
        const int i = code.isEmpty() ? 0 : d.cboKM->findText(code, Qt::MatchStartsWith);
        ASSERT_GE(i, 0);
        d.cboKM->setCurrentIndex(i);
        Q_EMIT d.cboKM->activated(i);
    };
    choose(QStringLiteral("8812"));
    EXPECT_EQ(styles(), pageStyleTexts());
    EXPECT_EQ(d.cboStyle->currentText(), QStringLiteral("外币金额式"));
    // Neither unit nor currency: 金额式 alone.
    choose(QStringLiteral("8811"));
    EXPECT_EQ(styles(), QStringList{QStringLiteral("金额式")});
    e.c->Execute(QStringLiteral("UPDATE code SET cexch_name = NULL WHERE ccode = '8812'"));
    choose(QStringLiteral("8812"));
    EXPECT_EQ(styles(), (QStringList{QStringLiteral("金额式"), QStringLiteral("数量金额式")}));
    d.optStyle3->setEnabled(false);
    choose(QString());
    EXPECT_EQ(styles(), pageStyleTexts());
    EXPECT_TRUE(d.optStyle3->isEnabled());

    for (auto [option, enabled] : {std::pair{d.optStyle1, false}, std::pair{d.optStyle2, true}, std::pair{d.optStyle3, true}}) {
        SCOPED_TRACE(option->objectName().toStdString());
        option->click();
        EXPECT_EQ(d.cboStyle->isEnabled(), enabled);
    }
}

// From the opening entry the ledger lists 张三's opening items and the print names its months
// from 期初.
TEST(GrPrint, LedgerFromTheOpeningEntry)
{
    GrPrintEnv e;
    e.c->Execute(QStringLiteral("INSERT INTO GL_accvouch (iperiod, ibook, inid, cdigest, ccode, md, mc, cdept_id, cperson_id)"
                                " VALUES (0, 1, 1, '期初挂账', '8811', ?, 0, 'D1', 'P1')"),
                 {Money::fromUnits(1000).toDb()});
    auto d = e.dialog("8811", 0, 1);
    ASSERT_EQ(d->cboMonthStart->currentText(), QStringLiteral("期初"));
    const QString pdf = e.tmp.filePath(QStringLiteral("opening.pdf"));
    ASSERT_EQ(d->run(BookPdf, pdf), 1);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("月份：期初-") + e.sys.Periods().MonthText(0))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("期初挂账\\s+1,000\\.00\\s+借\\s+1,000\\.00")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("300\\.00\\s+借\\s+1,300\\.00")))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("上年结转")));
}
