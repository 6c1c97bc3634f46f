// Book print binding, page set-up store and continuous-paper layouts on a fresh account set.
#include "PrintTestUtil.h"
#include "TestDb.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookPrintOut.h"
#include "books/frame/PrintGridSource.h"
#include "glshared/PrintLocalDb.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintSetupStore.h"
#include "platform/print/PrintTemplate.h"
#include "platform/print/RTPrn.h"
#include "printing/TdTemplateStore.h"
#include "platform/schema/BookTypeLayouts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gl;
using namespace gl::print;
using namespace gl::test;

namespace {
// The fixture swaps the shared print environment for one whose set-up store is a map in memory, so
// a test can plant a saved set-up and see what was stored without a database.
class BindingTest : public ::testing::Test {
protected:
    // Print key to six strings: paper code, landscape as "True" or "False", then the left, top,
    // right and bottom margins in tenths of a millimetre.
    QMap<QString, QStringList> saved;
    // Counts the calls that store a set-up, so a cancelled dialog is told apart from one that
    // stored something.
    int saves = 0;
    void SetUp() override
    {
        BookPrintEnv& e = bookPrintEnv();
        // The environment is shared by the whole process; starting from a default one keeps values
        // such as the paper kind or the connection from reaching the next test.
        e = BookPrintEnv{};
        e.progPath = "/opt/tovrel";
        e.prnTempBase = "/tmp/prn.db";
        // An unknown key answers six empty strings, which InitBookPrn takes as nothing saved and
        // leaves the margins as they are.
        e.getPrnSetup = [this](const QString& k) { return saved.value(k, QStringList(6, QString())); };
        e.savePrnSetup = [this](const QString& k, const QStringList& t) { saved[k] = t; ++saves; };
        // The list's second and third entries name the head and the tail template. For keys other
        // than GLDl the list stays as the caller passed it.
        e.getPrintTemplate = [](const QString& k, QStringList& t) {
            if (k == "GLDl") t = QStringList{"0", "GLDlU", "GLDlD"};
        };
    }
    void TearDown() override
    {
        // The dialog script is static in RTPrn and outlives the control, so it is cleared here or
        // it would answer dialogs of later tests.
        RTPrn::setDialogScript({});
        // The save and load functions above hold this fixture's address and must not stay behind
        // it.
        bookPrintEnv() = BookPrintEnv{}; // drops the connection before the test database goes
    }
};
} // namespace

TEST_F(BindingTest, TemplatePathWithAndWithoutTrailingSeparator)
{
    EXPECT_EQ(BookTemplatePath("/opt/tovrel", "GLDlU"), "/opt/tovrel/rep/GLDlU.rep");
    EXPECT_EQ(BookTemplatePath("/opt/tovrel/", "GLDlU"), "/opt/tovrel/rep/GLDlU.rep");
}

TEST_F(BindingTest, TemplateNamesFromDataStayInTheTemplateFolder)
{
    QTemporaryDir prog;
    ASSERT_TRUE(QDir(prog.path()).mkpath("rep"));
    // A band file beside the template folder, where a name with "../" would lead.
    QFile outside(prog.filePath("secret.rep"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("<rep><head height=\"10\"><text x=\"0\" y=\"0\" w=\"0\" h=\"5\">secret</text></head></rep>");
    outside.close();
    const QString rep = prog.path() + "/rep/";
    struct Case { const char* name; const char* file; };
    // Only what follows the last slash or backslash counts as the name, then ".rep" is added. A
    // bare ".." has no separator, so it becomes the plain file name "...rep" inside the folder.
    for (const Case& k : {Case{"GLDlU", "GLDlU.rep"}, Case{"../secret", "secret.rep"}, Case{"..\\..\\secret", "secret.rep"},
                          Case{"a/../../../etc/passwd", "passwd.rep"}, Case{"/etc/passwd", "passwd.rep"}, Case{"..", "...rep"}})
        EXPECT_EQ(BookTemplatePath(prog.path(), k.name), rep + k.file) << k.name;

    // Plain prints: the template row of the print key.
    BookPrintEnv& e = bookPrintEnv();
    e.progPath = prog.path();
    // Head and tail both get the name that would lead to the file written above.
    e.getPrintTemplate = [](const QString&, QStringList& t) { t = QStringList{"0", "../secret", "../secret"}; };
    PrintTableData grid(1);
    grid.addRow({"a"});
    RTPrn c;
    InitBookPrn(c, "H", &grid, "GLEvil");
    EXPECT_EQ(c.strrtpTitleTempletFile, rep + "secret.rep");
    PrintJob job;
    // No secret.rep lies inside the template folder, so the job must fail. Success would mean that
    // the file beside the folder had been read.
    EXPECT_EQ(c.buildJob(job), TemplateMissing);

    // Continuous prints: the layout's head and tail names stored in the company database.
    TestDb db;
    DbConnectionPtr acc = db.createAccountSet();
    // The row inserted next is then the only one of layout 1, whatever a new account set brings
    // along.
    acc->Execute("DELETE FROM GL_mybooktype WHERE itable_id = 1");
    acc->Execute("INSERT INTO GL_mybooktype (itable_id, ifield_id, ctable_name, itable_left, itable_top, itable_line, "
                 "cfield_name, ifieldwidth, ctable_up, ctable_down) VALUES (?,?,?,?,?,?,?,?,?,?)",
                 {1, 0, "明细账金额式", 120, 80, 28, "256,1", 55, "../secret", " ../../secret "});
    e.accConn = acc;
    e.repPath = rep;
    InitBookPrn(c, "MxHead", &grid, "GLMxz", nullptr, std::nullopt, std::nullopt, BookTypeArg::layout(1));
    EXPECT_EQ(c.strrtpTitleTempletFile, rep + "secret.rep");
    // The stored tail name has blanks around it and two steps up; it is trimmed and cut down to
    // the same file as the head's.
    EXPECT_EQ(c.strrtpTailTempletFile, rep + "secret.rep");
    EXPECT_EQ(c.buildJob(job), TemplateMissing);
}

// Band templates and work tables are remembered between the books of a run: what a print
// reads must still be what the files hold now, however they changed in between.
TEST_F(BindingTest, RememberedBandsAndWorkTablesFollowTheirFiles)
{
    QTemporaryDir dir;
    const QString dbPath = dir.filePath("print.db");
    const QString tpl = dir.filePath("t.rep");
    // The head text is passed in so that the file can be rewritten with the same length: "A{hd}"
    // and "B{hd}" differ in one byte, and a comparison of sizes alone would not notice.
    auto writeTemplate = [&](const QByteArray& head) {
        QFile f(tpl);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("<rep><head height=\"10\"><text x=\"0\" y=\"0\" w=\"0\" h=\"5\">" + head
                + "</text></head><tail height=\"5\"><text x=\"0\" y=\"0\" w=\"0\" h=\"5\">{tl}</text></tail></rep>");
    };
    writeTemplate("A{hd}");
    // Longer than the 255 characters a band value keeps, so the cut shows when the job is built.
    const QString longText(300, QChar(0x8D26));
    // Writes MemoHead and MemoTail. The column Other is declared but gets no value, to show that
    // its key still reaches the job.
    books::WriteBookPrintTables(dbPath, "Memo", {"Hd", "Other"}, {{"Hd", longText}}, {"Tl"}, {{"Tl", "尾"}});

    PrintTableData grid(1);
    grid.addRow({"a"});
    RTPrn c;
    c.objrtpBodyGrid = &grid;
    c.strrtpTempBase = dbPath;
    c.strrtpTitleTempletFile = tpl;
    c.strrtpTailTempletFile = tpl;
    c.strrtpTitleTempTable = "MemoHead";
    c.strrtpTailTempTable = "MemoTail";
    // Builds a new job from the same control each time, so whatever is remembered between builds
    // comes into play. It uses EXPECT because a gtest ASSERT cannot stand in a function that
    // returns a value.
    auto built = [&] {
        PrintJob job;
        EXPECT_EQ(c.buildJob(job), 0);
        return job;
    };
    const PrintJob first = built();
    ASSERT_TRUE(first.head && first.tail);
    ASSERT_EQ(first.head->items.size(), 1);
    // The item keeps its placeholder; the value travels beside it in headValues, under the column
    // name in lower case.
    EXPECT_EQ(first.head->items[0].text, "A{hd}");
    EXPECT_EQ(first.tail->items.value(0).text, "{tl}");
    EXPECT_EQ(first.tailValues.value("tl"), "尾");

    // An unrelated write to the file: the values come from the file itself and are the same.
    PrintLocalDb(dbPath).exec("CREATE TABLE Poke (a TEXT)");
    const PrintJob fresh = built();
    EXPECT_EQ(fresh.headValues, first.headValues);
    EXPECT_EQ(fresh.headValues.value("hd"), longText.left(255));
    // A declared column without a value is present under its key rather than missing.
    EXPECT_TRUE(fresh.headValues.contains("other"));
    EXPECT_EQ(fresh.tailValues, first.tailValues);

    // The table changed behind the print and the template rewritten (same size): both are read again.
    PrintLocalDb(dbPath).exec("UPDATE MemoHead SET Hd = 'two'");
    // Rewritten straight after the table changed, so one build has to notice both changes.
    writeTemplate("B{hd}");
    const PrintJob after = built();
    ASSERT_TRUE(after.head);
    EXPECT_EQ(after.headValues.value("hd"), "two");
    EXPECT_EQ(after.head->items.value(0).text, "B{hd}");

    // A dropped table is an error again, not the remembered row.
    books::WriteBookPrintTables(dbPath, "Memo", {"Hd"}, {{"Hd", "three"}}, {"Tl"}, {{"Tl", "x"}});
    // This build matters for the step after it: it makes "three" the latest row read, which a
    // stale memory would hand out once the table is gone.
    EXPECT_EQ(built().headValues.value("hd"), "three");
    PrintLocalDb(dbPath).exec("DROP TABLE MemoHead");
    PrintJob job;
    EXPECT_EQ(c.buildJob(job), rtpNoTitle);
}

// A run of many books hands each book's head and tail to the control: the work tables of the
// file are neither written nor read, and a later print of written tables reads the file again.
TEST_F(BindingTest, BandValuesInMemoryStandForTheWorkTables)
{
    QTemporaryDir dir;
    const QString dbPath = dir.filePath("print.db");
    const QString tpl = dir.filePath("t.rep");
    {
        QFile f(tpl);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<rep><head height=\"10\"><text x=\"0\" y=\"0\" w=\"0\" h=\"5\">{header}</text></head>"
                "<tail height=\"5\"><text x=\"0\" y=\"0\" w=\"0\" h=\"5\">{zb}</text></tail></rep>");
    }
    // RunBookPrint is given no file name in the job; the work tables' file comes from the
    // environment.
    bookPrintEnv().prnTempBase = dbPath;
    // The file holds other texts than the job below, so a value shows which source it was read
    // from.
    books::WriteBookPrintTables(dbPath, "Wm", {"Header"}, {{"Header", "在文件中"}}, {"ZB"}, {{"ZB", "文件尾"}});
    // The file's bytes before the run, compared later to prove that nothing was written to it.
    const QByteArray before = [&] {
        QFile f(dbPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // If the file could not be read the snapshot would be empty, and the later comparison would
    // prove little.
    ASSERT_FALSE(before.isEmpty());

    PrintTableData grid(1);
    grid.addRow({"a"});
    RTPrn c;
    books::BookPrintJob job;
    job.tableKey = "Wm";
    job.templates = {"t", "t"};
    job.grid = &grid;
    job.head = {{"Header", QString(300, QChar(0x8D26))}};
    job.tail = {{"ZB", "内存尾"}};
    // Hands the head and tail values to the control directly instead of writing WmHead and WmTail.
    job.tablesInMemory = true;
    // Prepares the control without printing, so that the test can point it at its own template and
    // build the job itself.
    ASSERT_EQ(books::RunBookPrint(c, job, books::BookPrepareOnly), 0);
    // Set after the preparation, which fills in template paths of its own from the names in the
    // job.
    c.strrtpTitleTempletFile = tpl;
    c.strrtpTailTempletFile = tpl;
    PrintJob built;
    ASSERT_EQ(c.buildJob(built), 0);
    EXPECT_EQ(built.headValues.value("header"), QString(255, QChar(0x8D26))); // cut as a stored value
    // The job gives only Header; km comes from the columns that belong to this table key and is
    // filled with an empty text.
    EXPECT_EQ(built.headValues.value("km"), QString());                    // a column without a value
    EXPECT_TRUE(built.headValues.contains("km"));
    EXPECT_EQ(built.tailValues.value("zb"), "内存尾");
    QFile f(dbPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before); // the file untouched
    f.close();

    // The next print of written tables reads them, not the values of the run.
    job.tablesInMemory = false;
    job.head = {{"Header", "再写"}};
    // The same control is used again, so values kept from the run in memory would show up here as
    // the 300 character header.
    ASSERT_EQ(books::RunBookPrint(c, job, books::BookPrepareOnly), 0);
    c.strrtpTitleTempletFile = tpl;
    c.strrtpTailTempletFile = tpl;
    ASSERT_EQ(c.buildJob(built), 0);
    EXPECT_EQ(built.headValues.value("header"), "再写");
    // The job's tail was not changed, but this time it was written to the file and replaced the
    // text 文件尾 stored there at the start.
    EXPECT_EQ(built.tailValues.value("zb"), "内存尾");

    // Cleared values: the file is what the print reads.
    c.rtpSetBandValues("WmHead", {{"header", "旧"}});
    // Had the values set just before survived, the build would give 旧 instead of the text now in
    // the file.
    c.rtpClearBandValues();
    PrintLocalDb(dbPath).exec("UPDATE WmHead SET Header = '改'");
    ASSERT_EQ(c.buildJob(built), 0);
    EXPECT_EQ(built.headValues.value("header"), "改");
}

// The print grid of a batch without a window hands the control what a BookGrid of the same
// book hands it: widths in whole pixels, hidden columns, alignments, both caption rows with
// their spanning groups, and rows shorter than the layout filled out.
TEST_F(BindingTest, WindowlessBookSourcePrintsAsTheGrid)
{
    // Column widths are in twips, 15 to a pixel. Columns 4 and 5 share the group caption 金额,
    // column 3 is hidden by its zero width and column 6 is narrower than one pixel.
    books::BookLayout l;
    l.add("month", "", "月", 400, Qt::AlignHCenter, 10);
    l.add("day", "", "日", 407, Qt::AlignHCenter, 10);
    l.add("digest", "", "摘要", 2000, Qt::AlignLeft, 10);
    l.add("hidden", "", "隐", 0, Qt::AlignLeft, 10);
    l.add("md", "金额", "借方", 1333, Qt::AlignRight, 5);
    l.add("mc", "金额", "贷方", 1333, Qt::AlignRight, 5);
    l.add("dir", "", "方向", 7, Qt::AlignHCenter, 10);
    l.add("me", "余额", "金额", 1500, Qt::AlignRight, 5);
    QVector<books::BookRow> rows(3);
    rows[0].cells = QStringList{"1", "5", "期初余额", "x", "", "", "借", "1,234.00"};
    rows[1].cells = QStringList{"1", "6", "收款", "", "12.00", "", "借", "1,246.00"};
    rows[2].cells = QStringList{"", "", "本月合计"}; // shorter than the layout

    // Each source gets a fresh control, so neither job can take anything over from the other. The
    // same object serves as body grid and as header.
    auto jobOf = [](print::PrintGridSource* g, print::PrintHeaderSource* h) {
        RTPrn c;
        c.objrtpBodyGrid = g;
        c.objrtpHeader = h;
        PrintJob j;
        EXPECT_EQ(c.buildJob(j), 0);
        return j;
    };
    books::BookGrid grid;
    grid.setBook(l, rows);
    books::BookPrintSource src;
    src.setBook(l, rows);
    const PrintJob a = jobOf(&grid, &grid), b = jobOf(&src, &src);
    EXPECT_EQ(b.colWidths, a.colWidths);
    EXPECT_EQ(b.colWidths[3], 0.0);
    // 407 / 15 gives 27 whole pixels, which is 405 twips; at 1440 twips and 254 tenths of a
    // millimetre to the inch that makes 71.4375.
    EXPECT_DOUBLE_EQ(b.colWidths[1], 405 * 254.0 / 1440.0); // 407 twips: 27 whole pixels of 15
    EXPECT_GT(b.colWidths[6], 0.0);           // narrower than a pixel: one pixel
    EXPECT_EQ(b.colAligns, a.colAligns);
    EXPECT_EQ(b.captions, a.captions);
    // Column 5 is the second of the group, so the group caption has to be repeated in every column
    // it spans, not only in the first.
    EXPECT_EQ(b.captions.value(0).value(5), "金额");
    EXPECT_EQ(b.captions.value(0).value(7), "余额");
    EXPECT_EQ(b.rows, a.rows);
    // The row had three cells; the missing five are filled in so that it matches the columns.
    EXPECT_EQ(b.rows.value(2).size(), 8);

    // The next book replaces the last one whole.
    l.columns[3].width = 900;
    // Fewer rows than before: any left over from the first book would show in the row count.
    rows.resize(1);
    grid.setBook(l, rows);
    src.setBook(l, rows);
    const PrintJob a2 = jobOf(&grid, &grid), b2 = jobOf(&src, &src);
    EXPECT_EQ(b2.colWidths, a2.colWidths);
    EXPECT_GT(b2.colWidths[3], 0.0);
    EXPECT_EQ(b2.rows, a2.rows);
    EXPECT_EQ(b2.rows.size(), 1);
}

TEST_F(BindingTest, PlainModeTakesSavedSetupAndTemplates)
{
    PrintTableData grid(3);
    PrintHeaderData header;
    RTPrn c;
    // Four different numbers, so that a margin put in the wrong place cannot pass unnoticed.
    c.rtpSetMargin(11, 22, 33, 44);
    InitBookPrn(c, "DlHead", &grid, "GLDl", &header, 1, 2);
    long m[4];
    c.rtpGetMargin(m[0], m[1], m[2], m[3]);
    EXPECT_EQ(QVector<long>(m, m + 4), (QVector<long>{11, 22, 33, 44})); // nothing saved: unchanged
    EXPECT_EQ(c.strrtpTitleTempletFile, "/opt/tovrel/rep/GLDlU.rep");
    EXPECT_EQ(c.strrtpTailTempletFile, "/opt/tovrel/rep/GLDlD.rep");
    EXPECT_EQ(c.strrtpTitleTempTable, "DlHead");
    // No tail table was named in the call, so the tail reads the same work table as the head.
    EXPECT_EQ(c.strrtpTailTempTable, "DlHead");
    EXPECT_EQ(c.strrtpTempBase, "/tmp/prn.db");
    EXPECT_EQ(c.objrtpBodyGrid, &grid);
    EXPECT_EQ(c.objrtpHeader, &header);
    EXPECT_EQ(c.lngrtpBodyRepeatBegin, 1);
    EXPECT_EQ(c.lngrtpBodyRepeatEnd, 2);
    EXPECT_EQ(c.lngrtpStressOrPagedFlag, 1);
    EXPECT_FALSE(c.bFitPrintFlag);

    saved["GLDl"] = {"8", "True", "150", "120", "100", "90"};
    // The second call leaves out the header and the repeated columns. Both must fall back to none
    // and zero, or a control used for several books would carry them on to the next.
    InitBookPrn(c, "DlHead", &grid, "GLDl");
    c.rtpGetMargin(m[0], m[1], m[2], m[3]);
    EXPECT_EQ(QVector<long>(m, m + 4), (QVector<long>{150, 120, 100, 90}));
    EXPECT_EQ(c.lngrtpPaperSize, 8);
    // The stored "True" becomes orientation 1, landscape.
    EXPECT_EQ(c.lngrtpPaperOrient, 1);
    EXPECT_EQ(c.objrtpHeader, nullptr);
    EXPECT_EQ(c.lngrtpBodyRepeatBegin, 0);
}

TEST_F(BindingTest, PageSetupStoresTheDialogResultUnlessCancelled)
{
    RTPrn c;
    // The script answers in place of the user; a rejected dialog must not reach the store.
    RTPrn::setDialogScript([](QDialog*) { return int(QDialog::Rejected); });
    BookPageSetup("GLSl", c);
    EXPECT_EQ(saves, 0);

    RTPrn::setDialogScript([](QDialog* d) {
        auto* dlg = qobject_cast<QPageSetupDialog*>(d);
        EXPECT_TRUE(dlg);
        // The margins are given in millimetres as left, top, right, bottom and are stored in
        // tenths: 20 becomes "200" and 5 becomes "50". A3 is stored as paper code 8.
        dlg->printer()->setPageLayout(QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape,
                                                  QMarginsF(20, 15, 10, 5), QPageLayout::Millimeter));
        return int(QDialog::Accepted);
    });
    BookPageSetup("GLSl", c);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(saved["GLSl"], (QStringList{"8", "True", "200", "150", "100", "50"}));
    // The control takes over the accepted set-up as well, not only the store.
    EXPECT_EQ(c.lngrtpPaperOrient, 1);
}

TEST_F(BindingTest, ContinuousLayoutHeaderRow)
{
    TestDb db;
    DbConnectionPtr acc = db.createAccountSet();
    // Layouts 1 and 18 are put back below; 20 stays missing for the last part of the test.
    acc->Execute("DELETE FROM GL_mybooktype WHERE itable_id IN (1, 18, 20)");
    const QString ins = "INSERT INTO GL_mybooktype (itable_id, ifield_id, ctable_name, itable_left, itable_top, itable_line, "
                        "cfield_name, ifieldwidth, ctable_up, ctable_down) VALUES (?,?,?,?,?,?,?,?,?,?)";
    // Field 0 is the layout's header row. "256,1" is paper code, then orientation, where 1 is
    // portrait; the blanks around the head template's name are to be trimmed.
    acc->Execute(ins, {1, 0, "明细账金额式", 120, 80, 28, "256,1", 55, " mxzU ", "mxzD"});
    acc->Execute(ins, {18, 0, "多栏账主页", 0, 0, 25, "9,0", 60, "dlU", "dlD"});
    BookPrintEnv& e = bookPrintEnv();
    e.accConn = acc;
    e.repPath = "/opt/tovrel/rep/";
    // Two size pairs with four different numbers, so the result tells which pair was chosen.
    e.tdWidth1 = 2400;
    e.tdHeight1 = 2800;
    e.tdWidth2 = 3770;
    e.tdHeight2 = 2790;

    PrintTableData grid(2);
    grid.addRow({"a", "b"});
    RTPrn c;
    c.rtpSetMargin(1, 2, 33, 44);
    InitBookPrn(c, "MxHead", &grid, "GLMxz", nullptr, std::nullopt, std::nullopt, BookTypeArg::layout(1), QString("MxTail"));
    long m[4];
    c.rtpGetMargin(m[0], m[1], m[2], m[3]);
    // The left and top margins come from the layout, 120 and 80; it has none for right and bottom,
    // so 33 and 44 stay.
    EXPECT_EQ(QVector<long>(m, m + 4), (QVector<long>{120, 80, 33, 44}));
    EXPECT_TRUE(c.bFitPrintFlag);
    EXPECT_EQ(c.lngrtpFitRows, 28);
    EXPECT_EQ(c.lngrtpFitRowHeight, 55);
    EXPECT_EQ(c.lngrtpPaperSize, 256);
    EXPECT_EQ(c.lngrtpPaperOrient, 0); // the layout's portrait
    EXPECT_EQ(c.strrtpTitleTempletFile, "/opt/tovrel/rep/mxzU.rep");
    EXPECT_EQ(c.strrtpTailTempletFile, "/opt/tovrel/rep/mxzD.rep");
    EXPECT_EQ(c.strrtpTailTempTable, "MxTail");
    PrintJob job;
    // With no template named, the job can be built without band files; a named file that is absent
    // would end in TemplateMissing before the paper size could be checked.
    c.strrtpTitleTempletFile.clear();
    c.strrtpTailTempletFile.clear();
    ASSERT_EQ(c.buildJob(job), 0);
    EXPECT_EQ(job.customWidth, 2930); // only two numbers: the default size
    EXPECT_EQ(job.customLength, 3830);
    EXPECT_FALSE(job.landscape);

    e.tdPaperKind = 5; // kind 5: the stored size pair of amount books
    InitBookPrn(c, "MxHead", &grid, "GLMxz", nullptr, std::nullopt, std::nullopt, BookTypeArg::layout(1));
    c.strrtpTitleTempletFile.clear();
    c.strrtpTailTempletFile.clear();
    ASSERT_EQ(c.buildJob(job), 0);
    EXPECT_EQ(job.customWidth, 2400);
    EXPECT_EQ(job.customLength, 2800);
    // Without a tail name the tail table follows the head again; MxTail from the earlier call does
    // not stick.
    EXPECT_EQ(c.strrtpTailTempTable, "MxHead");

    InitBookPrn(c, "DlHead", &grid, "GLDl", nullptr, std::nullopt, std::nullopt, BookTypeArg::multi(), 1);
    EXPECT_EQ(c.lngrtpFitRows, 25); // selector 1: layout 18
    EXPECT_EQ(c.lngrtpPaperSize, 9);
    // The layout's "9,0" is landscape, which the control counts as 1, while the portrait of
    // "256,1" gave 0.
    EXPECT_EQ(c.lngrtpPaperOrient, 1);
    EXPECT_EQ(e.glTdPaperWidth, 3770); // 多栏账: the second pair
    EXPECT_EQ(c.strrtpTailTempTable, "DlHead");

    // No header row (layout 20 missing): only the grids change.
    c.lngrtpFitRows = 7;
    PrintTableData other(1);
    // Without the selector the book wants layout 20. The 7 set above belongs to neither inserted
    // layout, so finding it unchanged shows that the layout part was skipped.
    InitBookPrn(c, "DlHead", &other, "GLDl", nullptr, std::nullopt, std::nullopt, BookTypeArg::multi());
    EXPECT_EQ(c.objrtpBodyGrid, &other);
    EXPECT_EQ(c.lngrtpFitRows, 7);
}

TEST(PrintSetupStore, ServerAndClientRoundTrip)
{
    TestDb db;
    DbConnectionPtr acc = db.createAccountSet();
    QTemporaryDir dir;
    // The server store goes first, so when the client's turn comes the server table already holds
    // GLSl, and the client must still find nothing saved.
    for (bool client : {false, true}) {
        PrintSetupStore s(acc, client, dir.filePath("client.db"), "001");
        EXPECT_EQ(s.GetPrnSetup("GLSl"), QStringList(6, QString())) << client;
        s.SavePrnSetup("GLSl", {"9", "False", "100", "100", "100", "100"});
        // A second save under the same key replaces the first.
        s.SavePrnSetup("GLSl", {"8", "True", "150", "120", "100", "90"});
        s.SavePrnSetup("GLMxz", {"9", "False"});
        EXPECT_EQ(s.GetPrnSetup("GLSl"), (QStringList{"8", "True", "150", "120", "100", "90"})) << client;
        // A list of two is filled up to six with empty texts, so readers can count on six entries.
        EXPECT_EQ(s.GetPrnSetup("GLMxz"), (QStringList{"9", "False", "", "", "", ""})) << client;
    }
    // The client copy left the server table alone.
    EXPECT_EQ(acc->scalar("SELECT COUNT(*) FROM GL_PrnSetup").toInt(), 2);
}

TEST(TdTemplateStore, ConversionsAndSplitting)
{
    // The cv functions turn stored whole numbers into display text and the re functions turn text
    // back: tenths for cvDw and reDw, hundredths for cvDwBl and reDwB, thousandths for cvDw3 and
    // reDw3.
    EXPECT_EQ(cvDw("123"), "12.3");
    EXPECT_EQ(cvDw("0"), "0.0");
    EXPECT_EQ(cvDwl(55), "5.5");
    EXPECT_EQ(cvDwBl(5), "0.05");
    EXPECT_EQ(cvDw3("293000"), "293.000");
    EXPECT_EQ(reDw("12.34"), "123");
    // 12.25 is 122.5 tenths, and the half goes down to 122 here.
    EXPECT_EQ(reDw("12.25"), "122");
    // The thousandths are not held to the 16-bit range that limits the two below.
    EXPECT_EQ(reDw3("293"), "293000");
    EXPECT_EQ(reDwB("3.5"), "350");
    // 32768 and -32769 tenths lie one step outside a signed 16-bit number.
    for (const char* over : {"3276.8", "-3276.9"}) EXPECT_THROW(reDw(over), TdValueError) << over;
    EXPECT_THROW(reDwB("327.68"), TdValueError);
    // Written out because EXPECT_THROW cannot look at the error number.
    try {
        reDw("abc");
        ADD_FAILURE();
    } catch (const TdValueError& e) {
        EXPECT_EQ(e.number(), 13);
    }
    EXPECT_EQ(SplitNumberList(2, "9,1"), (QVector<long>{9, 1}));
    // Missing numbers become zero, and numbers beyond the wanted count are dropped.
    EXPECT_EQ(SplitNumberList(4, "10,20"), (QVector<long>{10, 20, 0, 0}));
    EXPECT_EQ(SplitNumberList(2, ""), (QVector<long>{0, 0}));
    EXPECT_EQ(SplitNumberList(2, "5,1,7,8"), (QVector<long>{5, 1}));
    // Blanks inside a number are skipped and reading stops at the first other character: " 2 5x"
    // gives 25, "abc" gives 0 and "2.5" is cut to 2.
    EXPECT_EQ(SplitNumberList(3, " 2 5x,abc,2.5"), (QVector<long>{25, 0, 2}));
    // Vouchers and books code the orientation differently: portrait is -1 for vouchers and 1 for
    // books.
    EXPECT_EQ(VoucherOrientText(-1), "纵向");
    EXPECT_EQ(VoucherOrientText(0), "横向");
    EXPECT_EQ(BookOrientText(1), "纵向");
    EXPECT_EQ(BookOrientText(2), "横向");
    EXPECT_EQ(PaperCodeText(256), "自定义纸型");
    EXPECT_EQ(PaperCodeText(10), "");
    EXPECT_EQ(TdPaperKindOf("NorvaleTarn非连续套打"), 6);
    // An unknown paper name falls into kind 7 instead of failing.
    EXPECT_EQ(TdPaperKindOf("别的"), 7);
}

TEST(TdTemplateStore, PaperTypeAndLayoutStores)
{
    TestDb db;
    DbConnectionPtr acc = db.createAccountSet();
    QTemporaryDir dir;
    TdTemplateStore s(acc, "001", dir.path(), dir.filePath("client.db"));
    // The stored setting holds a format name in book-title marks, which is translated into the
    // name of a paper type.
    acc->Execute("UPDATE AccInformation SET cValue = ? WHERE cSysID = 'GL' AND cName = 'sTDBM'", {QString("《帐簿套打格式》")});
    EXPECT_EQ(s.GetPaperType(), "Tesmo连续套打");
    acc->Execute("DELETE FROM AccInformation WHERE cSysID = 'GL' AND cName = 'sTDBM'");
    EXPECT_EQ(s.GetPaperType(), "");
    // Must come before the table name is read: it sets the layout table's name with the account
    // number as its ending.
    ASSERT_TRUE(s.CurPrintZt());
    EXPECT_EQ(s.sGL_mybooktypeZt, "GL_mybooktype_001");
    EXPECT_EQ(s.GetCurPaperType(), "");

    BookTypeRow head;
    head.itable_id = 1;
    head.ctable_name = "明细账金额式";
    head.cfield_name = "9,1";
    head.itable_left = 100;
    head.ctable_up = "mxzU";
    // Copied from the header row, so the column row shares its layout number; field number 1 makes
    // it a column.
    BookTypeRow col = head;
    col.ifield_id = 1;
    col.cfield_name = "日期";
    col.ifieldwidth = 180;
    for (int kind : {1, 5}) {
        s.saveTemplateRows(kind, {head, col});
        const auto rows = s.templateRows(kind);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[1].cfield_name, "日期");
        EXPECT_EQ(rows[1].ifieldwidth.toInt(), 180);
    }
    // A kind nothing was saved for holds the program's own layouts.
    EXPECT_EQ(s.templateRows(2).size(), schema::builtinBookTypeRows(2).size());
    for (bool client : {false, true}) {
        s.saveActiveRows(client, {head, col});
        const auto rows = s.activeRows(client);
        ASSERT_EQ(rows.size(), 2) << client;
        EXPECT_EQ(rows[0].ctable_up, "mxzU");
        // The header row was never given a width, and it has to come back as null, not as zero.
        EXPECT_TRUE(rows[0].ifieldwidth.isNull());
    }
}

// The workstation's file is made by its first write: opening and reading a missing one leave
// neither the file nor its folder, and a reader opened before the write sees what it wrote.
TEST(PrintLocalFile, IsMadeByItsFirstWriteNotByOpeningOrReading)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/Vadeveza.db"));
    // Opened while neither folder nor file exists, and kept open across the write by another
    // object.
    PrintLocalDb early(path);
    {
        PrintLocalDb db(path);
        EXPECT_FALSE(db.tableExists(QStringLiteral("PrintEx_001")));
        // A query on a missing file answers with no rows and must not create the file to do so.
        EXPECT_TRUE(db.rows(QStringLiteral("SELECT name FROM sqlite_master")).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("sub"))));
        // The first write makes the folder, the file and the table in one go.
        db.writeOneRow(QStringLiteral("T1"), {QStringLiteral("a")}, {{QStringLiteral("a"), QStringLiteral("x")}});
        EXPECT_TRUE(QFileInfo::exists(path));
    }
    EXPECT_TRUE(early.tableExists(QStringLiteral("T1")));
    EXPECT_EQ(PrintLocalDb(path).rows(QStringLiteral("SELECT a FROM T1")).value(0).value(QStringLiteral("a")).toString(),
              QStringLiteral("x"));
}
