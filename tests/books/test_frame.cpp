// The book window frame offscreen, with a tiny test book: commands through the toolbar and
// the right-click menu, keys, page styles, column widths kept per book and style, a stopped
// fill, print to PDF and .xlsx export of the rows shown.
#include "ProgFolder.h"
#include "RightClick.h"
#include "books/BookAreas.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookWindow.h"
#include "glshared/BookPrint.h"
#include "platform/print/RTPrn.h"
#include "common/core/Globals.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShellUtil.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPaintEvent>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace gl;
using namespace gl::books;

namespace {

QString tool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Three accounts; month rows with a debit, a credit and a running balance.
class TestBook : public BookSource {
public:
    int fills = 0;
    bool slow = false;
    QString kmHead; // the page's account head; empty: "科目：" and the page
    QString dirCaption = QStringLiteral("方向");
    BookLayout layout(PageStyle style) const override
    {
        BookLayout l;
        const int r = int(Qt::AlignRight | Qt::AlignVCenter);
        l.columns = {
            {QStringLiteral("month"), QStringLiteral("月"), QStringLiteral("2026年"), 400},
            {QStringLiteral("digest"), QStringLiteral("摘要"), QString(), 2400},
            {QStringLiteral("nd_s"), QStringLiteral("数量"), QStringLiteral("借方"), 1000, r, 7},
            {QStringLiteral("md"), QStringLiteral("金额"), QStringLiteral("借方"), 1500, r, 7},
            {QStringLiteral("mc"), QStringLiteral("金额"), QStringLiteral("贷方"), 1500, r, 7},
            {QStringLiteral("dir"), dirCaption, QString(), 400},
            {QStringLiteral("me"), QStringLiteral("余额"), QString(), 1500, r, 7},
        };
        l.fixedCols = 2;
        if (!styleShowsQty(style)) l.hide({QStringLiteral("nd_s")});
        return l;
    }
    QVector<BookPageRef> pages() override
    {
        return {{QStringLiteral("1001"), QStringLiteral("1001 库存现金")},
                {QStringLiteral("1002"), QStringLiteral("1002 银行存款")},
                {QStringLiteral("1122"), QStringLiteral("1122 应收账款")}};
    }
    BookPage page(const BookPageRef& ref, PageStyle, BookStop& stop) override
    {
        ++fills;
        BookPage p;
        p.ref = ref;
        p.head[QStringLiteral("Month")] = QStringLiteral("2026.01-2026.03");
        p.head[QStringLiteral("Km")] = kmHead.isEmpty() ? QStringLiteral("科目：") + ref.caption : kmHead;
        const int base = ref.key.toInt();
        for (int m = 1; m <= 3; ++m) {
            if (slow) {
                QTest::qWait(150);
                if (stop.stopped()) break;
            }
            BookRow row;
            row.kind = BookRowKind::MonthTotal;
            row.cells = {QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')), QStringLiteral("本月合计"), QStringLiteral("2.00"),
                         QStringLiteral("%1.00").arg(base + m), QStringLiteral("1,000.00"), QStringLiteral("借"),
                         QStringLiteral("%1.50").arg(base * m)};
            row.key = {{QStringLiteral("ccode"), ref.key}, {QStringLiteral("month"), m}};
            p.rows << row;
        }
        return p;
    }
};

class TestWindow : public BookWindow {
public:
    explicit TestWindow(std::shared_ptr<TestBook> book) : BookWindow(QStringLiteral("测试账"))
    {
        setTaskId(QStringLiteral("GL9999"));
        setPrintKey(QStringLiteral("GLTest"));
        addCommand(QStringLiteral("rDrillMXZ"), [this] {
            if (const BookRow* r = currentRow()) drills << r->key.value(QStringLiteral("ccode")).toString() + QLatin1Char('/') + r->cell(0);
        });
        setDefaultDrill(QStringLiteral("rDrillMXZ"));
        setSource(book);
        reload();
    }
    QStringList drills;
};

class BookFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("TovrelBookTest"));
        // Kept widths live in the user's settings: each test process gets its own, since
        // the cases run side by side.
        ASSERT_TRUE(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        QSettings().remove(QStringLiteral("ColWidths"));
        BookPrintEnv& env = bookPrintEnv();
        env.prnTempBase = dir.filePath(QStringLiteral("print.db"));
        // The books' own head and tail template, as the build lays them out.
        env.progPath = gl::test::progFolder() + QLatin1Char('/');
        env.accConn.reset();
        env.getPrnSetup = nullptr;
        bookServices() = BookServices{};
        // The windows keep the toolbar they are built with: no session styles them.
        FollowToolbarStyle({});
        bookServices().taskCheck = [this](const QString& id, int op) {
            tasks << QStringLiteral("%1:%2").arg(id).arg(op);
            return true;
        };
        ui::clearShownMessages();
        ui::setMessageScript([](const ui::ShownMessage&) { return ui::vbOK; });
        book = std::make_shared<TestBook>();
    }
    void TearDown() override
    {
        ui::clearMessageScript();
        bookServices() = BookServices{};
    }
    void key(QWidget* w, Qt::Key k) { QTest::keyClick(w, k); }

    QTemporaryDir dir;
    QStringList tasks;
    std::shared_ptr<TestBook> book;
};

} // namespace

TEST_F(BookFrame, NamedControlsTwoRowCaptionAndFirstPage)
{
    TestWindow w(book);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("测试账"));
    for (const char* n : {"Toolbar1", "cboKM", "cboStyle", "KvgridSP1", "RTPrn1", "lblHead", "lblKm", "cmdStop"})
        EXPECT_NE(w.findChild<QWidget*>(QLatin1String(n)), nullptr) << n;
    auto* grid = w.findChild<BookGrid*>(QStringLiteral("KvgridSP1"));
    EXPECT_EQ(w.pageCount(), 3);
    EXPECT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->TextMatrix(0, 3), QStringLiteral("1002.00"));
    EXPECT_EQ(w.findChild<QComboBox*>(QStringLiteral("cboKM"))->currentText(), QStringLiteral("1001 库存现金"));
    // Upper captions: the year over the month, 借方 over the debit columns.
    ASSERT_EQ(grid->ItemCount(), 3);
    EXPECT_EQ(grid->ColTextEx(1), QStringLiteral("借方"));
    EXPECT_EQ(grid->ItemFirstCol(1), 2);
    EXPECT_EQ(grid->ItemLastCol(1), 3);
    EXPECT_GT(grid->horizontalHeader()->sizeHint().height(), 2 * grid->fontMetrics().height());
    // Toolbar: the frame's commands and the book's drill, help and exit last.
    QStringList tb;
    for (QAction* a : w.findChild<QToolBar*>(QStringLiteral("Toolbar1"))->actions())
        if (!a->isSeparator()) tb << a->text();
    EXPECT_EQ(tb, (QStringList{"设置", "打印", "预览", "输出", "定位", "明细", "帮助", "退出"}));
}

// A heading wider than its narrow column takes two lines at the grid's size where the header
// gives it both rows; only a text that two lines cannot hold is set smaller, down to the floor,
// and then cut at its end.
TEST_F(BookFrame, NarrowHeadingsWrapBeforeTheyShrink)
{
    TestWindow w(book);
    w.show();
    BookGrid* grid = w.grid();
    const int dir = grid->bookLayout().indexOf(QStringLiteral("dir"));
    grid->setColWidthTwips(dir, 300);
    auto* header = static_cast<BookHeaderView*>(grid->horizontalHeader());
    const double size = header->font().pointSizeF();
    ASSERT_GT(size, 0);
    const ui::HeadingFit fit = header->captionFit(dir);
    EXPECT_EQ(fit.font.pointSizeF(), size);
    EXPECT_EQ(fit.lines, (QStringList{"方", "向"}));
    EXPECT_FALSE(fit.elided);
    // The upper caption's year over the month fits on its own row.
    EXPECT_EQ(header->captionFit(0).lines, QStringList{"月"});

    const int width = header->sectionSize(dir) - 4, height = header->height() - 2;
    struct Case {
        const char* text;
        int width;
        QStringList lines; // empty: not checked
        bool smaller, elided;
    };
    const QFontMetrics fm(header->font());
    const QList<Case> cases = {
        // Latin breaks at blanks only.
        {"Net total", fm.horizontalAdvance(QStringLiteral("total")) + 2, {"Net", "total"}, false, false},
        // A long analysis title in a narrow column: at the floor, the lines the cell holds, the
        // last one cut.
        {"应收账款本期借方发生额合计数", width, {}, true, true},
    };
    for (const Case& c : cases) {
        const ui::HeadingFit f = ui::fitHeading(QString::fromUtf8(c.text), header->font(), header->viewport(), c.width, height);
        if (!c.lines.isEmpty()) {
            EXPECT_EQ(f.lines, c.lines) << c.text;
        }
        EXPECT_EQ(f.font.pointSizeF() < size, c.smaller) << c.text;
        EXPECT_GE(f.font.pointSizeF(), size * ui::kHeadingFloor - 0.01) << c.text;
        EXPECT_EQ(f.elided, c.elided) << c.text;
        EXPECT_LE(f.lines.size() * QFontMetricsF(f.font, header->viewport()).height(), height + 0.5) << c.text;
        if (c.elided) {
            EXPECT_TRUE(f.lines.last().endsWith(QChar(0x2026))) << c.text;
        }
    }
}

// A group's caption over two narrow columns (the year over month and day) is painted whole:
// each section draws its frame over the whole group, so each must draw the whole text too.
TEST_F(BookFrame, GroupCaptionIsWholeOverItsColumns)
{
    BookGrid grid;
    BookLayout l;
    const QString year = QStringLiteral("2026年");
    l.columns = {{QStringLiteral("m"), QStringLiteral("月"), year, 400},
                 {QStringLiteral("d"), QStringLiteral("日"), year, 400},
                 {QStringLiteral("x"), QStringLiteral("摘要"), QString(), 2000}};
    l.fixedCols = 2;
    grid.setBook(l, {});
    grid.resize(600, 200);
    grid.show();
    QCoreApplication::processEvents();
    for (QHeaderView* header : grid.findChildren<QHeaderView*>()) {
        if (header->orientation() != Qt::Horizontal || !header->isVisible()) continue;
        QImage img(header->size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        header->render(&img);
        const int span = header->sectionSize(0) + header->sectionSize(1);
        int left = span, right = -1;
        for (int y = 2; y < header->height() / 2 - 2; ++y)
            for (int x = 2; x < span - 2; ++x)
                if (qGray(img.pixel(x, y)) < 96) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        const double advance = QFontMetricsF(header->font()).horizontalAdvance(year);
        ASSERT_LT(advance, span - 4);
        EXPECT_GE(right - left + 1, advance * 0.8) << header->parentWidget()->objectName().toStdString();
    }
}

// A column of a group hidden or narrowed: the group caption is drawn again over the columns left
// of it too (centred over what is left), not left half-cut where it stood over the old span.
TEST_F(BookFrame, GroupCaptionIsDrawnAgainWhenAColumnOfItsGroupChangesWidth)
{
    BookGrid grid;
    BookLayout l;
    const QString g = QStringLiteral("1-30天");
    l.columns = {{QStringLiteral("x"), QStringLiteral("名称"), QString(), 1500},
                 {QStringLiteral("a"), QStringLiteral("金额"), g, 1500},
                 {QStringLiteral("p"), QStringLiteral("％"), g, 1200},
                 {QStringLiteral("b"), QStringLiteral("金额"), QStringLiteral("31-60天"), 1500}};
    grid.setBook(l, {});
    grid.resize(600, 200);
    grid.show();
    QCoreApplication::processEvents();
    QHeaderView* header = grid.horizontalHeader();
    struct PaintSpy : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } spy;
    header->viewport()->installEventFilter(&spy);
    const QRect groupCell(header->sectionViewportPosition(1), 0, header->sectionSize(1), header->height() / 2);
    for (int twips : {0, 1200, 600}) {
        SCOPED_TRACE(twips);
        spy.painted = {};
        grid.setColWidthTwips(2, twips);
        QCoreApplication::processEvents();
        EXPECT_TRUE(spy.painted.contains(groupCell));
    }
}

// On paper the same layout, but nothing is cut: a long heading in a narrow column keeps every
// character, inside its own cell (above the first row), set smaller only as far as it must.
TEST_F(BookFrame, LongHeadingsOnPaperStayWholeInTheirCell)
{
    const QString longCaption = QStringLiteral("应收账款本期发生额合计数");
    book->dirCaption = longCaption;
    TestWindow w(book);
    w.show();
    w.grid()->setColWidthTwips(w.grid()->bookLayout().indexOf(QStringLiteral("dir")), 300);
    const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
    ASSERT_EQ(w.printToPdf(pdf), 0);
    const QString html = tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // <word xMin=".." yMin=".." xMax=".." yMax="..">text</word>
    const QRegularExpression word(QStringLiteral("<word xMin=\"[^\"]+\" yMin=\"([^\"]+)\" xMax=\"[^\"]+\" yMax=\"([^\"]+)\">([^<]*)</word>"));
    struct Word {
        double top, bottom;
        QString text;
    };
    QList<Word> words;
    double body = 1e9; // the first row under the headings
    for (auto m = word.globalMatch(html); m.hasNext();) {
        const auto x = m.next();
        words.append({x.captured(1).toDouble(), x.captured(2).toDouble(), x.captured(3)});
        if (words.last().text == QStringLiteral("本月合计")) body = std::min(body, words.last().top);
    }
    double lowest = 0;
    bool headings = false;
    QString caption;
    for (const Word& x : words) {
        if (x.top >= body) continue;
        headings = headings || x.text == QStringLiteral("余额");
        if (!x.text.isEmpty() && longCaption.contains(x.text)) {
            lowest = std::max(lowest, x.bottom);
            caption += x.text;
        }
    }
    ASSERT_TRUE(headings) << html.toStdString();
    EXPECT_EQ(caption, longCaption);
    EXPECT_FALSE(html.contains(QChar(0x2026)));
    EXPECT_LE(lowest, body) << "the heading runs into the rows";
}

TEST_F(BookFrame, PageBoxLabelIsLblKmAndTheInfoLineNeverRepeatsThePage)
{
    TestWindow w(book);
    const auto named = w.findChildren<QLabel*>(QStringLiteral("lblKm"));
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(named[0]->text(), QStringLiteral("科目"));
    EXPECT_EQ(named[0]->buddy(), w.findChild<QComboBox*>(QStringLiteral("cboKM")));
    auto* info = w.findChild<QLabel*>(QStringLiteral("lblPageInfo"));
    ASSERT_TRUE(info);
    // "科目：1001 库存现金" beside the box's "1001 库存现金" says nothing new.
    EXPECT_EQ(info->text(), QString());
    w.showPage(1);
    EXPECT_EQ(info->text(), QString());
    // A head that says more is shown.
    for (const QString& head : {QStringLiteral("科目：1002 银行存款 (美元)"), QStringLiteral("单位：元")}) {
        book->kmHead = head;
        w.showPage(1);
        EXPECT_EQ(info->text(), head);
    }
}

TEST_F(BookFrame, KeysMovePagesRowsDrillAndEscClosesWithTheTask)
{
    auto* w = new TestWindow(book);
    w->show();
    QPointer<TestWindow> alive(w);
    BookGrid* grid = w->grid();
    grid->setFocus();
    key(grid, Qt::Key_PageDown);
    EXPECT_EQ(w->pageIndex(), 1);
    EXPECT_EQ(grid->TextMatrix(0, 3), QStringLiteral("1003.00"));
    key(grid, Qt::Key_PageDown);
    key(grid, Qt::Key_PageDown); // stays on the last page
    EXPECT_EQ(w->pageIndex(), 2);
    key(grid, Qt::Key_PageUp);
    EXPECT_EQ(w->pageIndex(), 1);
    key(grid, Qt::Key_End);
    EXPECT_EQ(grid->currentRowIndex(), 2);
    key(grid, Qt::Key_Up);
    EXPECT_EQ(grid->currentRowIndex(), 1);
    key(grid, Qt::Key_Home);
    EXPECT_EQ(grid->currentRowIndex(), 0);
    key(grid, Qt::Key_Return);
    EXPECT_EQ(w->drills, QStringList{QStringLiteral("1002/01")});
    key(grid, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(tasks, QStringList{QStringLiteral("GL9999:0")});
}

TEST_F(BookFrame, RightMenuRunsTheCommandsOfTheWindow)
{
    TestWindow w(book);
    w.show();
    const QStringList kw = w.menuKeywords();
    EXPECT_EQ(kw, (QStringList{"setup", "print", "preview", "dataout", "se4", "find", "se8", "drillmxz", "se10", "help", "exit"}));
    std::unique_ptr<QMenu> m(buildRightMenu(&w, kw));
    QAction* drill = nullptr;
    for (QAction* a : m->actions())
        if (a->objectName() == QLatin1String("rDrillMXZ")) drill = a;
    ASSERT_NE(drill, nullptr);
    EXPECT_EQ(drill->text(), QStringLiteral("联查明细账"));
    w.grid()->setCurrentRowIndex(2);
    drill->trigger();
    EXPECT_EQ(w.drills, QStringList{QStringLiteral("1001/03")});
    // A command that throws is shown and the window stays.
    w.addCommand(QStringLiteral("rFilt"), [] { throw std::runtime_error("过滤失败"); });
    EXPECT_TRUE(w.runCommand(QStringLiteral("rFilt")));
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("过滤失败"));
    // Text labels of the toolbar go and come back.
    std::unique_ptr<QMenu> tm(buildToolbarMenu(&w));
    QAction* xz = tm->findChild<QAction*>(QStringLiteral("mnuTBXZ"));
    ASSERT_TRUE(xz->isChecked());
    xz->trigger();
    EXPECT_TRUE(w.toolBar()->actions().first()->text().isEmpty());
    std::unique_ptr<QMenu> tm2(buildToolbarMenu(&w));
    tm2->findChild<QAction*>(QStringLiteral("mnuTBXZ"))->trigger();
    EXPECT_EQ(w.toolBar()->actions().first()->text(), QStringLiteral("设置"));
}

TEST_F(BookFrame, PageStylesChangeColumnsAndWidthsAreKeptPerStyle)
{
    {
        TestWindow w(book);
        w.show();
        EXPECT_EQ(w.grid()->colWidthTwips(2), 0); // 金额式 hides the quantity
        w.findChild<QComboBox*>(QStringLiteral("cboStyle"))->setCurrentText(QStringLiteral("数量金额式"));
        EXPECT_EQ(w.pageStyle(), PageStyle::SlJe);
        EXPECT_GT(w.grid()->colWidthTwips(2), 0);
        EXPECT_EQ(w.formatKey(), QStringLiteral("GLTestSl"));
        w.grid()->horizontalHeader()->resizeSection(1, 300); // digest in 数量金额式
        w.findChild<QComboBox*>(QStringLiteral("cboStyle"))->setCurrentText(QStringLiteral("金额式"));
        EXPECT_EQ(w.grid()->colWidthTwips(1), 2400);
        w.grid()->horizontalHeader()->resizeSection(3, 200); // debit in 金额式
        w.close();
    }
    TestWindow again(book);
    again.show();
    EXPECT_EQ(again.grid()->colWidthTwips(3), 200 * 15);
    EXPECT_EQ(again.grid()->colWidthTwips(1), 2400);
    EXPECT_EQ(again.grid()->colWidthTwips(2), 0); // a column the style hides stays hidden
    again.setPageStyle(PageStyle::SlJe);
    EXPECT_EQ(again.grid()->colWidthTwips(1), 300 * 15);
    // Books of one page set-up for every style keep their key as it stands.
    for (const char* k : {"GLRbb", "GLXs"}) {
        again.setPrintKey(QLatin1String(k));
        EXPECT_EQ(again.formatKey(), QLatin1String(k));
    }
}

TEST_F(BookFrame, StopButtonEndsALongFillAndCloseWaitsForIt)
{
    book->slow = true;
    TestWindow w(book);
    w.show();
    auto* stop = w.findChild<QPushButton*>(QStringLiteral("cmdStop"));
    EXPECT_FALSE(stop->isVisible());
    bool seen = false;
    QTimer::singleShot(200, &w, [&] {
        seen = stop->isVisible() && w.isFilling();
        stop->click();
    });
    EXPECT_TRUE(w.showPage(1));
    EXPECT_TRUE(seen);
    EXPECT_LT(w.grid()->Rows(), 3);
    EXPECT_FALSE(stop->isVisible());
    EXPECT_FALSE(w.isFilling());
}

TEST_F(BookFrame, PrintToPdfAndXlsxExportReadTheRowsShown)
{
    TestWindow w(book);
    w.show();
    w.showPage(1);
    const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
    ASSERT_EQ(w.printToPdf(pdf), 0);
    const QString text = tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char* s : {"测试账", "1002 银行存款", "2026.01-2026.03", "本月合计", "1003.00", "1,000.00", "2004.50", "借方"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();

    const QString xlsx = dir.filePath(QStringLiteral("book.xlsx"));
    ASSERT_EQ(w.exportTo(xlsx), 0);
    EXPECT_EQ(w.exportCaptions(), (QStringList{"2026年月", "摘要", "借方金额", "贷方金额", "方向", "余额"}));
    const QString strings = tool(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml")});
    const QString sheet = tool(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
    EXPECT_TRUE(strings.contains(QStringLiteral("借方金额")));
    EXPECT_TRUE(strings.contains(QStringLiteral("本月合计")));
    for (const char* v : {"<v>1003</v>", "<v>1000</v>", "<v>3006.5</v>"}) EXPECT_TRUE(sheet.contains(QLatin1String(v))) << v;
}

TEST_F(BookFrame, FindGoesToPagesThenRowsAndWidthsCanBeRestored)
{
    TestWindow w(book);
    w.show();
    EXPECT_TRUE(w.findText(QStringLiteral("1122")));
    EXPECT_EQ(w.pageIndex(), 2);
    EXPECT_TRUE(w.findText(QStringLiteral("银行")));
    EXPECT_EQ(w.pageIndex(), 1);
    // Not a page: the next row of this page holding the text.
    EXPECT_TRUE(w.findText(QStringLiteral("3006.50")));
    EXPECT_EQ(w.grid()->currentRowIndex(), 2);
    EXPECT_FALSE(w.findText(QStringLiteral("没有这个")));
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("没有找到该记录！"));
    w.grid()->horizontalHeader()->resizeSection(1, 20);
    w.restoreWidths();
    EXPECT_EQ(w.grid()->colWidthTwips(1), 2400);
    EXPECT_EQ(w.grid()->colWidthTwips(2), 0);
}

TEST_F(BookFrame, FixedColumnsStayInViewWhileScrollingRight)
{
    TestWindow w(book);
    w.resize(300, 300);
    w.show();
    QTest::qWait(20);
    auto* frozen = w.grid()->findChild<QTableView*>(QStringLiteral("frozenCols"));
    ASSERT_NE(frozen, nullptr);
    EXPECT_TRUE(frozen->isVisible());
    EXPECT_EQ(w.grid()->fixedCols(), 2);
    EXPECT_FALSE(frozen->isColumnHidden(1));
    EXPECT_TRUE(frozen->isColumnHidden(3));
    EXPECT_EQ(frozen->width(), w.grid()->columnWidth(0) + w.grid()->columnWidth(1));
    w.grid()->horizontalScrollBar()->setValue(w.grid()->horizontalScrollBar()->maximum());
    EXPECT_GT(w.grid()->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(frozen->horizontalScrollBar()->value(), 0);
}

// A right click over the fixed columns is one over the grid: the same menu, and none where
// the grid offers none.
TEST_F(BookFrame, FixedColumnsOfferTheGridsRightMenu)
{
    TestWindow w(book);
    w.resize(600, 300);
    w.show();
    QTest::qWait(20);
    auto* frozen = w.grid()->findChild<QTableView*>(QStringLiteral("frozenCols"));
    ASSERT_NE(frozen, nullptr);
    ASSERT_TRUE(frozen->isVisible());
    const QStringList overGrid = test::menuOnRightClick(w.grid());
    EXPECT_TRUE(overGrid.contains(QStringLiteral("联查明细账"))) << overGrid.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(test::menuOnRightClick(frozen), overGrid);
    w.grid()->setContextMenuPolicy(Qt::PreventContextMenu);
    EXPECT_TRUE(test::menuOnRightClick(frozen).isEmpty());
}

// F3 runs the window's query while its button is on, without the window asking for it; a
// window whose keys leave F3 out takes it off.
TEST_F(BookFrame, F3RunsTheQueryOfEveryWindow)
{
    TestWindow w(book);
    int queries = 0;
    w.addCommand(QStringLiteral("rSearch"), [&queries] { ++queries; });
    w.show();
    w.grid()->setFocus();
    QTest::keyClick(w.grid(), Qt::Key_F3);
    EXPECT_EQ(queries, 1);
    QAction* button = w.toolBar()->findChild<QAction*>(QStringLiteral("tbSearch"));
    ASSERT_NE(button, nullptr);
    button->setEnabled(false);
    QTest::keyClick(w.grid(), Qt::Key_F3);
    EXPECT_EQ(queries, 1);
    button->setEnabled(true);
    w.setBookKeys(QString());
    QTest::keyClick(w.grid(), Qt::Key_F3);
    EXPECT_EQ(queries, 1);
}

TEST_F(BookFrame, OpensAsAnMdiChildOfTheProgramAndEscClosesIt)
{
    QWidget main;
    QMdiArea area(&main);
    SetMainWindow(&main, &area);
    RegisterBookAreas(); // the program's services: windows open in its MDI client
    bookServices().taskCheck = [this](const QString& id, int op) {
        tasks << QStringLiteral("%1:%2").arg(id).arg(op);
        return true;
    };
    main.show();
    auto* w = new TestWindow(book);
    showBookWindow(w);
    ASSERT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(area.activeSubWindow()->widget(), w);
    QTest::keyClick(w->grid(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_EQ(tasks, QStringList{QStringLiteral("GL9999:0")});
    SetMainWindow(nullptr, nullptr);
}
