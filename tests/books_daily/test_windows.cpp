// The windows through their named controls: the daily report's condition dialog refuses bad
// conditions, fills the report window, turns yesterday's columns over and opens the daily
// slip of a currency line; the account summary's dialog refuses bad conditions, the window
// shows the counts and rows, opens both breakdowns, and prints in both styles to PDF.
#include "DailyFixture.h"
#include "MarkedTail.h"
#include "SumFixture.h"
#include "BookKeys.h"
#include "DrawnTexts.h"
#include "HeaderDrag.h"
#include "PdfText.h"
#include "Typing.h"
#include "ModalOfKey.h"
#include "OnDialog.h"
#include "ProgFolder.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/daily/DailyArea.h"
#include "books/daily/frmRbD.h"
#include "books/daily/frmrbb.h"
#include "books/daily/frmrbbcond.h"
#include "books/kmhz/KmhzArea.h"
#include "books/kmhz/frmPzhzCond.h"
#include "books/kmhz/frmPzhzDf.h"
#include "books/kmhz/frmPzhzKm.h"
#include "books/kmhz/frmPzhzZx.h"
#include "common/widgets/frmFindKmcode.h"
#include "platform/db/DbConnection.h"
#include "glshared/BookPrint.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace gl;
using namespace gl::books;
using namespace gl::test;

namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A fixture with the program's services: the session, a task check that records the tasks
// ended, settings and print files of its own.
template <class Env>
struct WindowEnv : Env {
    QTemporaryDir tmp;
    std::shared_ptr<SysObject> sp;
    QStringList ended;
    WindowEnv()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tmp.path());
        sp = std::shared_ptr<SysObject>(&this->sys, [](SysObject*) {});
        bookServices() = BookServices{};
        bookServices().session = [this] { return sp; };
        bookServices().login = [this] { return this->lo; };
        bookServices().taskCheck = [this](const QString& id, int op) {
            if (op == 0) ended << id;
            return true;
        };
        BookPrintEnv& e = bookPrintEnv();
        e = BookPrintEnv{};
        e.progPath = progFolder();
        e.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
    }
    ~WindowEnv()
    {
        for (int k = 0; k < 2; ++k) delete daily::openRbbWindow(k);
        delete kmhz::openPzhzWindow();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<BookWindow*>(w)) delete w;
        bookServices() = BookServices{};
        bookPrintEnv() = BookPrintEnv{};
    }
};

QStringList cells(const BookRow& r, std::initializer_list<int> cols)
{
    QStringList out;
    for (int c : cols) out << r.cell(c);
    return out;
}

// The report of January 7th, unposted vouchers included, through its condition dialog.
books::daily::frmrbb* reportOfTheSeventh(WindowEnv<DailyEnv>& e, int kind)
{
    books::daily::frmrbbcond d(e.sp, kind);
    d.txtDate->setText(QString::number(e.c->year()) + QStringLiteral(".01.07"));
    d.chkInclude->setChecked(true);
    d.cmdCommit->click();
    return books::daily::openRbbWindow(kind);
}

} // namespace

TEST(RbbWindow, ConditionsReportYesterdayAndSlip)
{
    WindowEnv<DailyEnv> e;
    using namespace gl::books::daily;
    const QString year = QString::number(e.c->year());
    struct Bad {
        const char* date;
        const char* g1;
        const char* g2;
        const char* message;
    } bad[] = {
        {"", "1", "1", "日期不能为空！"},
        {"13.45", "1", "1", "非法日期！"},
        {"+.01.07", "1", "1", "查询日期不能超出当前会计年度范围！"},
        {".01.07", "2", "1", "起始级次不能大于终止级次！"},
    };
    for (const Bad& b : bad) {
        frmrbbcond d(e.sp, rbbDaily);
        QString date = QString::fromUtf8(b.date);
        if (date.startsWith(QLatin1Char('+'))) date = QString::number(e.c->year() + 1) + date.mid(1);
        else if (date.startsWith(QLatin1Char('.'))) date = year + date;
        d.txtDate->setText(date);
        d.txtGradeStart->setText(QString::fromLatin1(b.g1));
        d.txtGradeEnd->setText(QString::fromLatin1(b.g2));
        ui::clearShownMessages();
        d.cmdCommit->click();
        ASSERT_EQ(ui::shownMessages().size(), 1) << b.message;
        EXPECT_EQ(ui::shownMessages().first().text, QString::fromUtf8(b.message));
        EXPECT_EQ(openRbbWindow(rbbDaily), nullptr);
    }
    // Cancelled without a window: the dialog ends the task its launcher began.
    {
        frmrbbcond d(e.sp, rbbDaily);
        d.setProperty("iRbbType", 1);
        d.show();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("资金日报表查询条件"));
        d.cmdExit->click();
        EXPECT_EQ(e.ended, QStringList{QStringLiteral("GL0405")});
    }
    // An empty last grade is the deepest grade.
    frmrbbcond d(e.sp, rbbFunds);
    d.txtDate->setText(year + QStringLiteral(".01.07"));
    d.txtGradeEnd->clear();
    d.chkInclude->setChecked(true);
    ui::clearShownMessages();
    d.cmdCommit->click();
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    frmrbb* w = openRbbWindow(rbbFunds);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->query().gradeEnd, e.sys.MaxGrade());
    const QVector<BookRow>& rows = w->grid()->bookRows();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(cells(rows[2], {rbCode, rbMd, rbMc, rbMe}), (QStringList{"100202", "", "140.00", "630.00"}));
    // Yesterday's columns are hidden at first and follow 昨日 both ways.
    EXPECT_EQ(w->grid()->colWidthTwips(rbMb), 0);
    w->runCommand(QStringLiteral("rLastDay"));
    EXPECT_GT(w->grid()->colWidthTwips(rbMb), 0);
    EXPECT_GT(w->grid()->colWidthTwips(rbDirB), 0);
    // The output names today's direction column 余额方向.
    {
        const QString csv = e.tmp.filePath(QStringLiteral("rbb.csv"));
        ASSERT_EQ(w->exportTo(csv), 0);
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("科目编码,科目名称,币种,方向,昨日余额,今日共借,今日共贷,余额方向,今日余额,借方笔数,贷方笔数")));
    }
    w->runCommand(QStringLiteral("rLastDay"));
    EXPECT_EQ(w->grid()->colWidthTwips(rbMb), 0);
    // The slip of the dollar account's currency line shows the account with its currency.
    w->grid()->setCurrentRowIndex(3);
    frmRbD slip(w);
    EXPECT_EQ(slip.lblkm->text(), QStringLiteral("科目：科目100202(100202)  币种：美元"));
    const QVector<BookRow>& s = slip.grid2->bookRows();
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(cells(s[0], {0, 1, 2, 3, 4}), (QStringList{"昨日余额", "借", "770.00", "110.00", ""}));
    EXPECT_EQ(cells(s[2], {0, 1, 2, 3, 4}), (QStringList{"今日共贷", "", "140.00", "20.00", "1"}));
    EXPECT_EQ(cells(s[3], {0, 1, 2, 3, 4}), (QStringList{"今日余额", "借", "630.00", "90.00", ""}));
    const QString pdf = e.tmp.filePath(QStringLiteral("rbd.pdf"));
    ASSERT_EQ(slip.PrintRbd(2, pdf), 0);
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("资金日报单"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("630.00"))) << qPrintable(text);
    expectMarkedTail(text, e.sys);
    // The report itself prints with the same tail.
    const QString report = e.tmp.filePath(QStringLiteral("rbb.pdf"));
    ASSERT_EQ(w->printToPdf(report), 0);
    const QString reportText = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), report, QStringLiteral("-")});
    EXPECT_TRUE(reportText.contains(QStringLiteral("资金日报表"))) << qPrintable(reportText);
    expectMarkedTail(reportText, e.sys);
    // The slip is refused on the total line.
    w->grid()->setCurrentRowIndex(4);
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == QLatin1String("frmRbD") && t->isVisible()) {
                opened = true;
                t->close();
            }
    });
    w->runCommand(QStringLiteral("rRbd"));
    QApplication::processEvents();
    EXPECT_FALSE(opened);
}

TEST(PzhzWindow, ConditionsCountsBreakdownsAndPdf)
{
    WindowEnv<SumEnv> e;
    using namespace gl::books::kmhz;
    const QString year = QString::number(e.c->year());
    const int max = e.sys.MaxGrade();
    struct Bad {
        const char* grade;
        bool byNumber;
        const char* a;
        const char* b;
        const char* message;
    } bad[] = {
        {"", true, "", "", "级数只能输入1-%1！"},
        {"0", true, "", "", "级数只能输入1-%1！"},
        {"1", true, "5", "3", "起始凭证号应小于终止凭证号！"},
        {"1", true, "32768", "", "凭证号超出限制范围"},
        {"1", false, ".02.01", "", "所输日期应在月份范围内！"},
        {"1", false, ".01.09", ".01.02", "所输开始日期应小于结束日期！"},
        {"1", true, "100", "", "没有符合条件的数据！"},
    };
    for (const Bad& k : bad) {
        frmPzhzCond d(e.sp);
        d.cboMonth->setCurrentIndex(0);
        d.txtEndKmgrade->setText(QString::fromLatin1(k.grade));
        (k.byNumber ? d.Option1 : d.Option2)->setChecked(true);
        auto text = [&year](const char* t) {
            const QString s = QString::fromLatin1(t);
            return s.startsWith(QLatin1Char('.')) ? year + s : s;
        };
        (k.byNumber ? d.txtNo : d.txtStartDate)->setText(text(k.a));
        (k.byNumber ? d.txtNo1 : d.txtEndDate)->setText(text(k.b));
        ui::clearShownMessages();
        d.cmdOk->click();
        ASSERT_EQ(ui::shownMessages().size(), 1) << k.message;
        const QString m = QString::fromUtf8(k.message);
        EXPECT_EQ(ui::shownMessages().first().text, m.contains(QLatin1String("%1")) ? m.arg(max) : m);
        EXPECT_EQ(openPzhzWindow(), nullptr);
    }
    // All vouchers of January to grade 2.
    frmPzhzCond d(e.sp);
    d.cboMonth->setCurrentIndex(0);
    d.txtEndKmgrade->setText(QStringLiteral("2"));
    d.Option5->setChecked(true);
    ui::clearShownMessages();
    d.cmdOk->click();
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    frmPzhzKm* w = openPzhzWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("科目汇总(包括未记账凭证)"));
    EXPECT_EQ(w->countLine(), QStringLiteral(" 共8张凭证,其中作废凭证1张,原始单据共8张"));
    const QVector<BookRow>& rows = w->grid()->bookRows();
    int aux = -1, total = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].cell(hzCode) == QLatin1String("112201")) aux = i;
        if (rows[i].cell(hzCode) == QStringLiteral("合计")) total = i;
    }
    ASSERT_GE(aux, 0);
    ASSERT_GE(total, 0) << qPrintable([&rows] { QStringList l; for (const BookRow& r : rows) l << r.cells.join(QLatin1Char('|')); return l.join(QLatin1Char('\n')); }());
    EXPECT_EQ(cells(rows[total], {hzMd, hzMc}), (QStringList{"470.00", "470.00"}));
    EXPECT_EQ(rows[aux].backColor, 0xEEEED6); // opens the breakdown by department

    // 详细 on the total row is refused; on the account it shows the T account with balances.
    w->grid()->setCurrentRowIndex(total);
    ui::clearShownMessages();
    w->runCommand(QStringLiteral("rDetail1"));
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("此行没有详细信息。"));
    w->grid()->setCurrentRowIndex(aux);
    w->runCommand(QStringLiteral("rDetail1"));
    frmPzhzDf* df = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* x = qobject_cast<frmPzhzDf*>(t)) df = x;
    ASSERT_NE(df, nullptr);
    const QVector<BookRow>& t = df->grid()->bookRows();
    ASSERT_EQ(t.size(), 7);
    EXPECT_EQ(cells(t[0], {0, 2, 6}), (QStringList{"期初余额", "1,000.00", ""}));
    EXPECT_EQ(cells(t[3], {0, 2, 3}), (QStringList{"其他(多借多贷凭证)", "100.00", "1"}));
    EXPECT_EQ(cells(t[4], {0, 2, 3}), (QStringList{"本期合计", "300.00", "3"}));
    EXPECT_EQ(cells(t[6], {0, 2, 6}), (QStringList{"期末余额", "", "1,300.00"}));
    // An account without opening shows "0.00" on the credit side.
    int income = -1;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].cell(hzCode) == QLatin1String("6001")) income = i;
    ASSERT_GE(income, 0);
    w->grid()->setCurrentRowIndex(income);
    w->runCommand(QStringLiteral("rDetail1"));
    for (QWidget* x : QApplication::topLevelWidgets())
        if (auto* y = qobject_cast<frmPzhzDf*>(x); y && y->isVisible()) df = y;
    const QVector<BookRow>& t2 = df->grid()->bookRows();
    ASSERT_FALSE(t2.isEmpty());
    EXPECT_EQ(cells(t2[0], {0, 2, 4, 6}), (QStringList{"期初余额", "", "期初余额", "0.00"}));
    w->grid()->setCurrentRowIndex(aux);
    // Counter grade refused outside the grades, red-ink mode after its question.
    frmPzhzDf::setAsker([](QWidget*, const QString&, const QString&) { return QStringLiteral("9"); });
    ui::clearShownMessages();
    df->runCommand(QStringLiteral("rGrade"));
    EXPECT_EQ(df->grade(), 1);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    frmPzhzDf::setAsker({});
    df->runCommand(QStringLiteral("rRedMode"));
    EXPECT_TRUE(df->redInk());

    // 专项: one row per department under the account row.
    w->runCommand(QStringLiteral("rView1"));
    frmPzhzZx* zx = nullptr;
    for (QWidget* x : QApplication::topLevelWidgets())
        if (auto* z = qobject_cast<frmPzhzZx*>(x)) zx = z;
    ASSERT_NE(zx, nullptr);
    const QVector<BookRow>& z = zx->grid()->bookRows();
    ASSERT_EQ(z.size(), 3);
    EXPECT_EQ(cells(z[0], {5, 7}), (QStringList{"112201", "300.00"}));
    EXPECT_EQ(cells(z[1], {5, 6, 7}), (QStringList{"  01  ", "  一部  ", "200.00"}));
    // Both breakdowns print on Ctrl+P; F3 runs nothing there.
    for (BookWindow* b : {static_cast<BookWindow*>(zx), static_cast<BookWindow*>(df)}) {
        QStringList ran;
        b->registerCommand(QStringLiteral("rPrint"), [&ran] { ran << QStringLiteral("rPrint"); });
        QTest::keyClick(b, Qt::Key_F3);
        QTest::keyClick(b, Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(ran, QStringList{QStringLiteral("rPrint")}) << b->objectName().toStdString();
    }

    // 定位: an account no row shows is refused and asked again; the next one finds its row.
    QString absent;
    for (DbRecordset rs = e.c->OpenRecordset(QStringLiteral("SELECT ccode FROM code WHERE bend = 1 ORDER BY ccode")); !rs.Eof(); rs.MoveNext()) {
        const QString code = rs.str(QStringLiteral("ccode")).trimmed();
        if (std::none_of(rows.begin(), rows.end(), [&code](const BookRow& r) { return r.cell(hzCode).trimmed() == code; })) {
            absent = code;
            break;
        }
    }
    ASSERT_FALSE(absent.isEmpty());
    QStringList typed{absent, QStringLiteral("112201")};
    QStringList captions;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* f = qobject_cast<frmFindKmcode*>(QApplication::activeModalWidget());
        if (!f || typed.isEmpty()) return;
        captions << f->windowTitle();
        // Typed and confirmed with Enter, as a user does.
        f->Text1->setFocus();
        QTest::keyClicks(f->Text1, typed.takeFirst());
        QTest::keyClick(f->Text1, Qt::Key_Return);
    });
    answer.start(20);
    // A window low enough that the found row has to scroll up to the top.
    w->resize(900, 300);
    w->show();
    QTest::qWait(50);
    const int rowH = w->grid()->rowHeight(0);
    ASSERT_GT(rowH, 0);
    ASSERT_LT(w->grid()->viewport()->height() / rowH, int(rows.size()) - aux) << "the grid must scroll";
    w->grid()->setCurrentRowIndex(0);
    ASSERT_EQ(w->grid()->rowAt(0), 0);
    ui::clearShownMessages();
    w->runCommand(QStringLiteral("rFind"));
    answer.stop();
    // What the window shows once its events are handled.
    QTest::qWait(50);
    EXPECT_EQ(captions, (QStringList{"定位", "定位"}));
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("未找到所输科目，请重新输入！"));
    EXPECT_EQ(w->grid()->currentRowIndex(), aux);
    EXPECT_EQ(w->grid()->rowAt(0), aux);
    EXPECT_EQ(w->grid()->currentIndex().column(), int(hzName));

    // The summary to PDF: the amount style without the currency subtotal, the full one with it.
    const QString je = e.tmp.filePath(QStringLiteral("je.pdf")), all = e.tmp.filePath(QStringLiteral("all.pdf"));
    ASSERT_EQ(w->printStyle(true, 0, je), 0);
    ASSERT_EQ(w->printStyle(false, 0, all), 0);
    const QString a = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), je, QStringLiteral("-")});
    const QString b = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), all, QStringLiteral("-")});
    for (const QString& s : {a, b}) {
        EXPECT_TRUE(s.contains(QStringLiteral("科目汇总表"))) << qPrintable(s);
        EXPECT_TRUE(s.contains(QStringLiteral("共8张凭证"))) << qPrintable(s);
        EXPECT_TRUE(s.contains(QStringLiteral("112201"))) << qPrintable(s);
        EXPECT_TRUE(s.contains(QStringLiteral("470.00"))) << qPrintable(s);
        // Dated by the login date, not the machine's.
        ASSERT_NE(e.sys.LoginInfo().Date, QDate::currentDate());
        EXPECT_TRUE(s.contains(QStringLiteral("打印日期：") + e.sys.LoginInfo().Date.toString(QStringLiteral("yyyy.MM.dd")))) << qPrintable(s);
    }
    EXPECT_FALSE(a.contains(QStringLiteral("美元")));
    EXPECT_TRUE(b.contains(QStringLiteral("美元")));
    EXPECT_EQ(w->pageStyle(), PageStyle::SlWb);
    // 打印 asks for the print style in its frame 类型, 金额式 chosen; 退出 closes the question.
    QString caption, frameTitle, command1;
    QStringList styles;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || d->objectName() != QLatin1String("frmPrintHz")) return;
        caption = d->windowTitle();
        if (auto* f = d->findChild<QGroupBox*>(QStringLiteral("Frame4"))) {
            frameTitle = f->title();
            for (auto* o : f->findChildren<QRadioButton*>()) styles << o->text() + (o->isChecked() ? QStringLiteral("*") : QString());
        }
        if (auto* c = d->findChild<QPushButton*>(QStringLiteral("Command1"))) command1 = c->text();
        if (auto* c = d->findChild<QPushButton*>(QStringLiteral("Command2"))) c->click();
    });
    w->runCommand(QStringLiteral("rPrint"));
    EXPECT_EQ(caption, QStringLiteral("打印凭证汇总结果"));
    EXPECT_EQ(frameTitle, QStringLiteral("类型"));
    EXPECT_EQ(styles, (QStringList{QStringLiteral("金额式*"), QStringLiteral("数量外币式")}));
    EXPECT_EQ(command1, QStringLiteral("打印"));
    // The breakdowns close with the summary.
    QPointer<frmPzhzDf> dfp = df;
    QPointer<frmPzhzZx> zxp = zx;
    w->close();
    QApplication::processEvents();
    EXPECT_TRUE(!dfp || !dfp->isVisible());
    EXPECT_TRUE(!zxp || !zxp->isVisible());
}

// 查询 from an open summary with a condition that finds nothing: the message, then the dialog
// gives way to the summary, which still shows its month, counts and rows.
TEST(PzhzWindow, RequeryFindingNothingGoesBackToTheShownSummary)
{
    WindowEnv<SumEnv> e;
    using namespace gl::books::kmhz;
    {
        frmPzhzCond d(e.sp);
        d.cboMonth->setCurrentIndex(0);
        d.Option5->setChecked(true);
        d.cmdOk->click();
    }
    frmPzhzKm* w = openPzhzWindow();
    ASSERT_NE(w, nullptr);
    const QString title = w->windowTitle(), counts = w->countLine();
    const int rows = int(w->grid()->bookRows().size());
    ASSERT_GT(rows, 2);
    bool asked = false, stillOpen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<frmPzhzCond*>(QApplication::activeModalWidget());
        if (!d) return;
        asked = true;
        d->Option1->setChecked(true);
        d->txtNo->setText(QStringLiteral("100"));
        ui::clearShownMessages();
        d->cmdOk->click();
        // A dialog still up after the message is closed here so the test goes on.
        QTimer::singleShot(0, [&] {
            if (auto* c = qobject_cast<frmPzhzCond*>(QApplication::activeModalWidget())) {
                stillOpen = true;
                c->reject();
            }
        });
    });
    w->runCommand(QStringLiteral("rSearch"));
    QApplication::processEvents();
    ASSERT_TRUE(asked);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("没有符合条件的数据！"));
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(w->windowTitle(), title);
    EXPECT_EQ(w->countLine(), counts);
    EXPECT_EQ(int(w->grid()->bookRows().size()), rows);
}

// 查询 shows the dialog with every choice the summary was made with, and 汇总 unchanged gives
// that summary again, not the posted-only one; by voucher numbers and by dates.
TEST(PzhzWindow, RequeryShowsTheLastChoices)
{
    WindowEnv<SumEnv> e;
    using namespace gl::books::kmhz;
    const QString year = QString::number(e.c->year());
    struct Case {
        bool byNumber;
        QString from, to;
    };
    for (const Case& c : {Case{true, QStringLiteral("2"), QStringLiteral("5")},
                          Case{false, year + QStringLiteral("-01-02"), year + QStringLiteral("-01-03")}}) {
        SCOPED_TRACE(c.byNumber ? "numbers" : "dates");
        delete openPzhzWindow();
        {
            frmPzhzCond d(e.sp);
            d.cboMonth->setCurrentIndex(0);
            d.cboSign->setCurrentIndex(d.cboSign->findText(QStringLiteral("记"), Qt::MatchStartsWith));
            d.txtEndKmgrade->setText(QStringLiteral("2"));
            d.Option5->setChecked(true);
            (c.byNumber ? d.Option1 : d.Option2)->setChecked(true);
            (c.byNumber ? d.txtNo : d.txtStartDate)->setText(c.from);
            (c.byNumber ? d.txtNo1 : d.txtEndDate)->setText(c.to);
            d.cmdOk->click();
        }
        frmPzhzKm* w = openPzhzWindow();
        ASSERT_NE(w, nullptr);
        const PzhzCond made = w->condition();
        ASSERT_EQ(made.ibook, QString());
        const QString title = w->windowTitle();
        const int rows = int(w->grid()->bookRows().size());
        QStringList shown;
        bool asked = false;
        onDialog<frmPzhzCond>([&](frmPzhzCond* d) {
            asked = true;
            shown << d->cboMonth->currentText() << d->cboSign->currentText() << d->txtEndKmgrade->text()
                  << QString::number(d->Option5->isChecked()) << QString::number(d->Option1->isChecked())
                  << (c.byNumber ? d->txtNo : d->txtStartDate)->text() << (c.byNumber ? d->txtNo1 : d->txtEndDate)->text()
                  << QString::number((c.byNumber ? d->txtNo : d->txtStartDate)->isEnabled());
            QTest::keyClick(d->cmdOk, Qt::Key_Space);
        });
        QAction* search = w->findChild<QAction*>(QStringLiteral("tbSearch"));
        ASSERT_NE(search, nullptr);
        search->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(asked);
        EXPECT_EQ(shown, (QStringList{e.sys.Periods().MonthText(0), QStringLiteral("记 记账凭证"), QStringLiteral("2"), QStringLiteral("1"),
                                      QString::number(c.byNumber), c.from, c.to, QStringLiteral("1")}));
        EXPECT_EQ(w->condition().ibook, made.ibook);
        EXPECT_EQ(w->condition().csign, QStringLiteral("记"));
        EXPECT_EQ(w->condition().noFrom, made.noFrom);
        EXPECT_EQ(w->condition().dateTo, made.dateTo);
        EXPECT_EQ(w->windowTitle(), title);
        EXPECT_EQ(int(w->grid()->bookRows().size()), rows);
    }
}

TEST(DailyAreas, MenuFunctionsRegistered)
{
    QStringList ids;
    auto setter = [&ids](const QString& id, std::function<void(const QString&)> fn) {
        if (fn) ids << id;
    };
    daily::RegisterDailyArea(setter);
    kmhz::RegisterKmhzArea(setter);
    EXPECT_EQ(ids, (QStringList{QStringLiteral("GL0314"), QStringLiteral("GL0405"), QStringLiteral("GL0207")}));
}

// The counts above the summary tell each of their steps on the information line as they run.
TEST(PzhzWindow, CountingTellsEachStepOnTheInformationLine)
{
    WindowEnv<SumEnv> e;
    using namespace gl::books::kmhz;
    auto* w = new frmPzhzKm(e.sp);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    auto* line = w->findChild<QLabel*>(QStringLiteral("lblPageInfo"));
    ASSERT_NE(line, nullptr);
    DrawnTexts hint(line);
    PzhzCond q;
    q.period = 1;
    w->setCondition(q);
    const QStringList steps{QStringLiteral("正在计算凭证数..."), QStringLiteral("正在计算作废凭证...")};
    const qsizetype first = hint.seen.indexOf(steps[0]);
    ASSERT_GE(first, 0) << hint.seen.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(hint.seen.indexOf(steps[1], first), first + 1) << hint.seen.join(QLatin1Char('|')).toStdString();
    // Counted in two steps, the figures stay as one count gave them.
    EXPECT_EQ(w->countLine(), QStringLiteral(" 共8张凭证,其中作废凭证1张,原始单据共8张"));
}

// The keys of the daily report window, sent to the window as the cashier presses them: F3 asks
// the conditions again with the last ones, Ctrl+P prints, F7 and F9 open the calendar and the
// calculator, Enter on an account line opens its slip and on the total line nothing, Esc closes.
TEST(RbbWindow, EachKeyDoesWhatTheWindowNames)
{
    WindowEnv<DailyEnv> e;
    using namespace gl::books::daily;
    const QString date = QString::number(e.c->year()) + QStringLiteral(".01.07");
    auto open = [&] {
        frmrbbcond d(e.sp, rbbFunds);
        d.txtDate->setText(date);
        d.txtGradeStart->setText(QStringLiteral("1"));
        d.txtGradeEnd->setText(QStringLiteral("2"));
        d.chkInclude->setChecked(true);
        d.cmdCommit->click();
        return openRbbWindow(rbbFunds);
    };
    enum class At { Account, Total };
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        At at;
        const char* effect; // the modal window named, "print", "closed" or "" (nothing)
    } cases[] = {
        {Qt::Key_F3, Qt::NoModifier, At::Account, "frmrbbcond"},
        {Qt::Key_P, Qt::ControlModifier, At::Account, "print"},
        {Qt::Key_F7, Qt::NoModifier, At::Account, "frmKJYL"},
        {Qt::Key_F9, Qt::NoModifier, At::Account, "CalculatorPopup"},
        {Qt::Key_Return, Qt::NoModifier, At::Account, "frmRbD"},
        {Qt::Key_Return, Qt::NoModifier, At::Total, ""},
        {Qt::Key_Escape, Qt::NoModifier, At::Account, "closed"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(QKeySequence(k.key | k.mods).toString().toStdString() + (k.at == At::Total ? " on the total line" : ""));
        QPointer<frmrbb> w = open();
        ASSERT_TRUE(w);
        w->show();
        QApplication::setActiveWindow(w);
        const QVector<BookRow>& rows = w->grid()->bookRows();
        int row = -1;
        for (int r = 0; r < rows.size(); ++r)
            if ((k.at == At::Total) == (rows[r].kind == BookRowKind::Total)) {
                row = r;
                break;
            }
        ASSERT_GE(row, 0);
        w->grid()->setCurrentRowIndex(row);
        w->grid()->setFocus();
        QStringList printed;
        w->registerCommand(QStringLiteral("rPrint"), [&printed] { printed << QStringLiteral("rPrint"); });
        QString modal, lastDate;
        QTimer::singleShot(0, [&modal, &lastDate] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                modal = m->objectName();
                if (auto* d = qobject_cast<frmrbbcond*>(m)) lastDate = d->txtDate->text();
                m->close();
            }
        });
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.data(), k.key, k.mods);
        QTest::qWait(20);
        const QString effect = QString::fromUtf8(k.effect);
        if (effect == QLatin1String("print")) {
            EXPECT_EQ(printed, QStringList{QStringLiteral("rPrint")});
            EXPECT_TRUE(modal.isEmpty());
        } else if (effect == QLatin1String("closed")) {
            EXPECT_TRUE(!w || !w->isVisible());
        } else {
            EXPECT_EQ(modal, effect);
            EXPECT_TRUE(printed.isEmpty());
        }
        if (effect == QLatin1String("frmrbbcond")) { EXPECT_EQ(lastDate, date); }
        delete w.data();
    }
}

// The keys of the daily report while a new query fills it: F3, Ctrl+P and Enter do nothing (its
// commands are refused meanwhile), F7 and F9 still open the calendar and the calculator, F1 the
// help; 昨日 clicked on the toolbar comes up pressed but the columns keep their layout until the
// report is done, when they follow the button; Space on the stop button stops the fill and
// leaves the window with its commands; Esc stops the fill and closes the window, whose task ends.
// Between fills the window keeps its widths, the conditions come back in the dialog, and each
// fill after a stopped one shows every row of its query.
TEST(RbbWindow, KeysWhileTheReportFills)
{
    WindowEnv<DailyEnv> e;
    using namespace gl::books::daily;
    const QString year = QString::number(e.c->year());
    struct Query {
        const char* date;
        const char* g1;
        const char* g2;
        bool unposted, balanceOnly;
    };
    const Query q7{".01.07", "1", "2", true, false}, q3{".01.03", "2", "2", true, true};
    auto query = [&](const Query& q) {
        frmrbbcond d(e.sp, rbbFunds);
        d.txtDate->setText(year + QString::fromLatin1(q.date));
        d.txtGradeStart->setText(QString::fromLatin1(q.g1));
        d.txtGradeEnd->setText(QString::fromLatin1(q.g2));
        d.chkInclude->setChecked(q.unposted);
        d.Checkye->setChecked(q.balanceOnly);
        d.cmdCommit->click();
        return openRbbWindow(rbbFunds);
    };
    // The rows the engine gives for a query, as texts.
    auto all = [&](const Query& q) {
        RbbQuery r;
        r.kind = rbbFunds;
        r.date = SysObject::TextToDate(year + QString::fromLatin1(q.date));
        r.gradeBegin = QString::fromLatin1(q.g1).toInt();
        r.gradeEnd = QString::fromLatin1(q.g2).toInt();
        r.includeUnposted = q.unposted;
        r.showBalanceOnly = q.balanceOnly;
        QStringList out;
        for (const BookRow& row : RbbGridRows(RbbCompute(e.sys, r, nullptr))) out << row.cells.join(QLatin1Char('|'));
        return out;
    };
    auto shown = [](frmrbb* w) {
        QStringList out;
        for (const BookRow& row : w->grid()->bookRows()) out << row.cells.join(QLatin1Char('|'));
        return out;
    };
    auto lastDay = [](frmrbb* w) {
        QAction* a = w->findChild<QAction*>(QStringLiteral("tbLastDay"));
        return a ? qobject_cast<QToolButton*>(w->toolBar()->widgetForAction(a)) : nullptr;
    };
    auto yesterdayShown = [](frmrbb* w) { return w->grid()->colWidthTwips(rbDirB) > 0 && w->grid()->colWidthTwips(rbMb) > 0; };
    // What F3 brings back in the condition dialog once the window is idle.
    auto asked = [](frmrbb* w) {
        QStringList got;
        QTimer::singleShot(0, [&got] {
            if (auto* d = qobject_cast<frmrbbcond*>(QApplication::activeModalWidget())) {
                got << d->txtDate->text() << d->txtGradeStart->text() << d->txtGradeEnd->text()
                    << QString::number(d->chkInclude->isChecked()) << QString::number(d->Checkye->isChecked());
                d->cmdExit->click();
            }
        });
        QTest::keyClick(w, Qt::Key_F3);
        return got;
    };
    auto choices = [&](const Query& q) {
        return QStringList{year + QString::fromLatin1(q.date), QString::fromLatin1(q.g1), QString::fromLatin1(q.g2),
                           QString::number(q.unposted), QString::number(q.balanceOnly)};
    };

    QPointer<frmrbb> w = query(q7);
    ASSERT_TRUE(w);
    ASSERT_GT(w->grid()->Rows(), 0);
    w->show();
    QToolButton* button = lastDay(w);
    ASSERT_TRUE(button);
    ASSERT_FALSE(yesterdayShown(w));
    ASSERT_FALSE(button->isChecked());
    w->grid()->setColWidthTwips(rbName, 3000);

    // A new query with keys and 昨日 pressed while it fills.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool onGrid;
        const char* effect; // the modal window named, "print", or "" (nothing)
    } cases[] = {
        {Qt::Key_F3, Qt::NoModifier, false, ""},
        {Qt::Key_P, Qt::ControlModifier, false, ""},
        {Qt::Key_Return, Qt::NoModifier, true, ""},
        {Qt::Key_F7, Qt::NoModifier, false, "frmKJYL"},
        {Qt::Key_F9, Qt::NoModifier, false, "CalculatorPopup"},
    };
    QStringList seen;
    int helps = -1;
    bool pressed = false, downWhileFilling = false, laidWhileFilling = true;
    auto onFill = [&](const std::function<void()>& press) {
        pressed = false;
        return QObject::connect(w, &BookWindow::progressText, w, [&, press] {
            if (pressed || !w->isFilling()) return;
            pressed = true;
            press();
        });
    };
    QMetaObject::Connection c = onFill([&] {
        for (const auto& k : cases) seen << effectOfKey(k.onGrid ? static_cast<QWidget*>(w->grid()) : w.data(), k.key, k.mods);
        helps = int(helpTopicsOfF1(w).size());
        QTest::mouseClick(button, Qt::LeftButton);
        downWhileFilling = button->isChecked();
        laidWhileFilling = yesterdayShown(w);
    });
    query(q3);
    QObject::disconnect(c);
    ASSERT_TRUE(pressed);
    QStringList want;
    for (const auto& k : cases) want << QString::fromUtf8(k.effect);
    EXPECT_EQ(seen, want);
    EXPECT_EQ(helps, 1);
    EXPECT_TRUE(downWhileFilling);
    EXPECT_FALSE(laidWhileFilling);
    // Done: the button stays down and the columns follow it; the next clicks lay them out with
    // the button's state.
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(yesterdayShown(w));
    EXPECT_EQ(w->grid()->colWidthTwips(rbName), 3000);
    EXPECT_EQ(w->dateText(), QStringLiteral("日期:") + year + QStringLiteral(".01.03"));
    EXPECT_EQ(shown(w), all(q3));
    EXPECT_EQ(asked(w), choices(q3));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(button->isChecked());
    EXPECT_FALSE(yesterdayShown(w));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(yesterdayShown(w));

    // Space on the stop button: the fill stops, the window stays with its commands, the next
    // fill shows every row.
    bool stopShown = false;
    c = onFill([&] {
        QPushButton* stop = w->findChild<QPushButton*>(QStringLiteral("cmdStop"));
        stopShown = stop && stop->isVisible();
        if (stop) QTest::keyClick(stop, Qt::Key_Space);
    });
    query(q7);
    QObject::disconnect(c);
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(stopShown);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isFilling());
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("cmdStop"))->isVisible());
    EXPECT_LT(w->grid()->Rows(), int(all(q7).size()));
    EXPECT_EQ(asked(w), choices(q7));
    query(q7);
    EXPECT_EQ(shown(w), all(q7));
    EXPECT_TRUE(yesterdayShown(w));
    EXPECT_EQ(w->grid()->colWidthTwips(rbName), 3000);

    // Esc: the fill stops and the window closes with its task; the next window comes up with the
    // widths it left, 昨日 pressed, and every row.
    bool openAfterEsc = false;
    c = onFill([&] {
        QTest::keyClick(w, Qt::Key_Escape);
        openAfterEsc = w && w->isVisible(); // it closes once the fill has stopped
    });
    e.ended.clear();
    query(q3);
    QObject::disconnect(c);
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(openAfterEsc);
    EXPECT_TRUE(!w || !w->isVisible());
    EXPECT_TRUE(e.ended.contains(QStringLiteral("GL0405"))) << e.ended.join(QLatin1Char(' ')).toStdString();
    delete w.data();
    QPointer<frmrbb> again = query(q7);
    ASSERT_TRUE(again);
    again->show();
    EXPECT_EQ(shown(again), all(q7));
    EXPECT_EQ(again->grid()->colWidthTwips(rbName), 3000);
    EXPECT_TRUE(yesterdayShown(again));
    ASSERT_TRUE(lastDay(again));
    EXPECT_TRUE(lastDay(again)->isChecked());
}

// The keys of the account summary and its two breakdowns, sent as the accountant presses them:
// in the summary F3 opens the counter accounts of the row's account while 详细 is on, in the
// breakdowns F3 does nothing; F7 and F9 open the calendar and the calculator, Ctrl+P prints (the
// summary through its print dialog) while 打印 is on and does nothing while it is off.
TEST(PzhzWindow, EachKeyOfTheSummaryFamilyDoesWhatItsWindowNames)
{
    WindowEnv<SumEnv> e;
    using namespace gl::books::kmhz;
    {
        frmPzhzCond d(e.sp);
        d.cboMonth->setCurrentIndex(0);
        d.txtEndKmgrade->setText(QStringLiteral("2"));
        d.cmdOk->click();
    }
    QPointer<frmPzhzKm> w = openPzhzWindow();
    ASSERT_TRUE(w);
    w->show();
    int aux = -1;
    const QVector<BookRow>& rows = w->grid()->bookRows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].cell(hzCode) == QLatin1String("112201")) aux = i;
    ASSERT_GE(aux, 0);
    w->grid()->setCurrentRowIndex(aux);
    auto openOf = [](auto* none) {
        using W = std::remove_pointer_t<decltype(none)>;
        int n = 0;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (qobject_cast<W*>(t) && t->isVisible()) ++n;
        return n;
    };
    // F3 in the summary: the counter accounts come up, but not while 详细 is off.
    QAction* detail = w->findChild<QAction*>(QStringLiteral("tbDetail1"));
    ASSERT_TRUE(detail);
    detail->setEnabled(false);
    QTest::keyClick(w->grid(), Qt::Key_F3);
    EXPECT_EQ(openOf(static_cast<frmPzhzDf*>(nullptr)), 0) << "F3 with 详细 off";
    detail->setEnabled(true);
    QTest::keyClick(w->grid(), Qt::Key_F3);
    ASSERT_EQ(openOf(static_cast<frmPzhzDf*>(nullptr)), 1) << "F3 opens the counter accounts";
    w->runCommand(QStringLiteral("rView1"));
    frmPzhzDf* df = nullptr;
    frmPzhzZx* zx = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets()) {
        if (auto* x = qobject_cast<frmPzhzDf*>(t)) df = x;
        if (auto* x = qobject_cast<frmPzhzZx*>(t)) zx = x;
    }
    ASSERT_TRUE(df);
    ASSERT_TRUE(zx);
    QList<KeyCase> cases;
    for (books::BookWindow* b : std::initializer_list<books::BookWindow*>{w.data(), zx, df})
        cases << KeyCase{b, b->grid(), nullptr, Qt::Key_F7, {}, "frmKJYL"}
              << KeyCase{b, b->grid(), nullptr, Qt::Key_F9, {}, "CalculatorPopup"}
              << KeyCase{b, b->grid(), nullptr, Qt::Key_P, Qt::ControlModifier, b == w ? "frmPrintHz" : "print"}
              << KeyCase{b, b->grid(), "tbPrint", Qt::Key_P, Qt::ControlModifier, ""};
    expectKeyEffects(cases);
    // F3 in a breakdown opens nothing more and leaves it on its account.
    for (books::BookWindow* b : std::initializer_list<books::BookWindow*>{zx, df}) {
        SCOPED_TRACE(b->objectName().toStdString());
        const int before = b->grid()->bookRows().size();
        EXPECT_EQ(effectOfKey(b->grid(), Qt::Key_F3), QString());
        EXPECT_EQ(openOf(static_cast<frmPzhzDf*>(nullptr)), 1);
        EXPECT_EQ(openOf(static_cast<frmPzhzZx*>(nullptr)), 1);
        EXPECT_EQ(b->grid()->bookRows().size(), before);
    }
    w->close(); // the breakdowns go with it
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The account summary's print: the amount style prints the names the window shows (English
// after 转换) and totals above ten million whole; the name switch outlives the print. The print
// dialog shows the picture of the style chosen, answers F1, Enter on the focused button and Esc,
// and stays open after a page set-up.
TEST(PzhzWindow, PrintDialogAndWhatAPrintKeeps)
{
    WindowEnv<SumEnv> e;
    using namespace gl::books::kmhz;
    e.v(8, {{"1001", 98765432.10, 0}, {"6001", 0, 98765432.10}});
    e.c->Execute(QStringLiteral("UPDATE code SET ccode_engl = 'East customers' WHERE ccode = '112201'"));
    {
        frmPzhzCond d(e.sp);
        d.cboMonth->setCurrentIndex(0);
        d.txtEndKmgrade->setText(QStringLiteral("2"));
        d.Option5->setChecked(true);
        d.cmdOk->click();
    }
    frmPzhzKm* w = openPzhzWindow();
    ASSERT_NE(w, nullptr);
    w->runCommand(QStringLiteral("rCode"));
    ASSERT_EQ(w->grid()->colWidthTwips(hzName), 0);
    const QString je = e.tmp.filePath(QStringLiteral("big.pdf"));
    ASSERT_EQ(w->printStyle(true, 0, je), 0);
    const QString a = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), je, QStringLiteral("-")});
    EXPECT_TRUE(a.contains(QStringLiteral("East customers"))) << qPrintable(a);
    EXPECT_TRUE(a.contains(QStringLiteral("98,765,552.10"))) << qPrintable(a);
    EXPECT_TRUE(a.contains(QStringLiteral("98,765,902.10"))) << qPrintable(a);
    // After the print the window shows what it showed before.
    EXPECT_EQ(w->pageStyle(), PageStyle::SlWb);
    EXPECT_EQ(w->grid()->colWidthTwips(hzName), 0);
    EXPECT_GT(w->grid()->colWidthTwips(hzEngName), 0);

    QStringList helped;
    ui::setHelpViewer([&helped](QWidget*, const QString& topic) { helped << topic; });
    struct Seen {
        bool img2 = false, img3 = false, img2After = false, img3After = false, openAfterSetup = false;
    } seen;
    bool closedByEnter = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || d->objectName() != QLatin1String("frmPrintHz")) return;
        auto* i2 = d->findChild<QLabel*>(QStringLiteral("Image2"));
        auto* i3 = d->findChild<QLabel*>(QStringLiteral("Image3"));
        if (!i2 || !i3) {
            d->reject();
            return;
        }
        seen.img2 = i2->isVisible();
        seen.img3 = i3->isVisible();
        d->findChild<QRadioButton*>(QStringLiteral("Option2"))->click();
        seen.img2After = i2->isVisible();
        seen.img3After = i3->isVisible();
        QTest::keyClick(d, Qt::Key_F1);
        // 设置 with an empty page set-up answered: the dialog is still there.
        QTimer::singleShot(0, [] {
            if (QWidget* s = QApplication::activeModalWidget(); s && s->objectName() != QLatin1String("frmPrintHz")) s->close();
        });
        d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        seen.openAfterSetup = d->isVisible();
        auto* c2 = d->findChild<QPushButton*>(QStringLiteral("Command2"));
        c2->setFocus();
        QTest::keyClick(c2, Qt::Key_Return);
        closedByEnter = !d->isVisible();
        if (d->isVisible()) d->reject();
    });
    w->runCommand(QStringLiteral("rSetup"));
    ui::setHelpViewer({});
    EXPECT_TRUE(seen.img2);
    EXPECT_FALSE(seen.img3);
    EXPECT_FALSE(seen.img2After);
    EXPECT_TRUE(seen.img3After);
    EXPECT_EQ(helped, QStringList{QStringLiteral("科目汇总表")});
    EXPECT_TRUE(seen.openAfterSetup);
    EXPECT_TRUE(closedByEnter);
    // Esc closes the print dialog.
    bool escClosed = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        QTest::keyClick(d, Qt::Key_Escape);
        escClosed = !d->isVisible();
        if (d->isVisible()) d->reject();
    });
    w->runCommand(QStringLiteral("rPrint"));
    EXPECT_TRUE(escClosed);
}

// The operator drags the border of 今日共借 (and of 今日余额) far to the left: the column stops
// where its widest amount still shows whole.
TEST(RbbWindow, DraggedMoneyColumnKeepsItsAmountsWhole)
{
    WindowEnv<DailyEnv> e;
    using namespace gl::books::daily;
    frmrbb* w = reportOfTheSeventh(e, rbbDaily);
    ASSERT_NE(w, nullptr);
    w->resize(1200, 600);
    w->show();
    QApplication::processEvents();
    ASSERT_FALSE(w->grid()->bookRows().isEmpty());
    for (int col : {int(rbMd), int(rbMe)}) EXPECT_EQ(cutCellsWhenNarrowed(w->grid(), col), QStringList()) << col;
}

// A voucher-number box left with Tab shows its value rounded down to a whole number, typed in
// full width by an input method as in ASCII.
TEST(PzhzWindow, NumberBoxLeftWithTabShowsItsWholeValue)
{
    WindowEnv<SumEnv> e;
    using namespace gl::books::kmhz;
    frmPzhzCond d(e.sp);
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.Option1->setChecked(true);
    const struct { const char* typed; const char* shown; } cases[] = {
        {"１５", "15"}, {"１２．７", "12"}, {"12.7", "12"}, {"－３", "-3"}, {"７号", "7"}, {"号", "0"},
    };
    for (const auto& c : cases) {
        for (QLineEdit* box : {d.txtNo, d.txtNo1}) {
            box->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), box);
            box->clear();
            typeText(box, QString::fromUtf8(c.typed));
            ASSERT_EQ(box->text(), QString::fromUtf8(c.typed));
            QTest::keyClick(box, Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), box);
            EXPECT_EQ(box->text(), QString::fromUtf8(c.shown)) << c.typed;
        }
    }
}

// A report wider than the paper prints on pages across: each of them repeats the account's
// code and name.
TEST(RbbWindow, PagesAcrossRepeatTheAccountCodeAndName)
{
    WindowEnv<DailyEnv> e;
    using namespace gl::books::daily;
    frmrbb* w = reportOfTheSeventh(e, rbbFunds);
    ASSERT_NE(w, nullptr);
    const QVector<BookRow>& rows = w->grid()->bookRows();
    ASSERT_FALSE(rows.isEmpty());
    const QString code = rows[0].cell(rbCode), name = rows[0].cell(rbName);
    ASSERT_FALSE(code.isEmpty());
    ASSERT_FALSE(name.isEmpty());
    // Wide figures make the report wider than the paper.
    for (int c : {int(rbMd), int(rbMc), int(rbMe), int(rbDTran), int(rbCTran)}) w->grid()->setColWidthTwips(c, 4000);
    const QString pdf = e.tmp.filePath(QStringLiteral("across.pdf"));
    ASSERT_EQ(w->printToPdf(pdf), 0);
    const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    int shown = 0;
    for (int i = 0; i < pages.size(); ++i) {
        if (pages[i].trimmed().isEmpty()) continue;
        ++shown;
        for (const QString& t : {QStringLiteral("科目编码"), QStringLiteral("科目名称"), code, name})
            EXPECT_TRUE(pages[i].contains(t)) << "page " << i + 1 << " lacks " << qPrintable(t) << "\n" << qPrintable(pages[i]);
    }
    EXPECT_GE(shown, 2) << qPrintable(pdfText(pdf));
}
