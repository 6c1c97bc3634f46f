// The chronological ledger's print: its own head and tail tables under "GLXs" read back from
// the PDF and dropped afterwards, the template row (server, client copy, none), the page
// set-up of "GLXs", the output's column kinds and no print of an empty grid.
#include "PdfText.h"
#include "WindowShot.h"
#include "XsWindowEnv.h"

#include "books/BookGrid.h"
#include "common/StartupUpgrades.h"
#include "glshared/PrintLocalDb.h"
#include "glshared/PrintSetupStore.h"
#include "platform/print/RTPrn.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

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

struct PrintEnv : WindowEnv {
    PrintEnv()
    {
        // Template rows as a login adds them; the lookup on the company database.
        common::UpgradeStructAndOptions(*c);
        bookPrintEnv().getPrintTemplate = [this](const QString& key, QStringList& texts) {
            common::GetPrintTemplate(*c, key, texts);
        };
    }
    ~PrintEnv() { print::RTPrn::setDialogScript({}); }
    // The ledger of the whole year, unposted lines included.
    mxz_x* query()
    {
        auto d = dialog();
        d->chkInclude->setChecked(true);
        d->cmdCommit->click();
        return openXszWindow();
    }
    QString pdf(mxz_x* w, const QString& name)
    {
        const QString path = tmp.filePath(name);
        EXPECT_EQ(w->printToPdf(path), 0);
        return path;
    }
    // Work tables of the ledger's prints left in the print database.
    int workTables() const
    {
        PrintLocalDb db(bookPrintEnv().prnTempBase);
        return db.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'Xszprn%'")).size();
    }
    int templateMessages() const
    {
        int n = 0;
        for (const ui::ShownMessage& m : ui::shownMessages()) n += m.text == QStringLiteral("没找到GLXs的模板");
        return n;
    }
};

// Every text of the head and of the tail as the work tables carry them.
void expectHeadAndTail(PrintEnv& e, const QString& text)
{
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("序\\s+时\\s+账")))) << text.toStdString();
    const QStringList texts{QStringLiteral("日期：") + QString::number(e.c->year()) + QStringLiteral(".01.01-"),
                            QStringLiteral("本币名称：") + e.sys.AccInfo().CurName,
                            QStringLiteral("核算单位：") + e.sys.AccInfo().UnitName.trimmed(),
                            QStringLiteral("打印日期：") + QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")),
                            QStringLiteral("制表：") + e.sys.CurUser().Name.trimmed(), QStringLiteral("[Norvale软件]"),
                            QStringLiteral("合计"), QStringLiteral("摘要")};
    for (const QString& s : texts) EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
}

} // namespace

TEST(XszPrint, HeadAndTailComeFromTheLedgersOwnTablesWhichAreDroppedAfterwards)
{
    PrintEnv e;
    mxz_x* w = e.query();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->formatKey(), QStringLiteral("GLXs"));
    QStringList tpl;
    common::GetPrintTemplate(*e.c, QStringLiteral("GLXs"), tpl);
    EXPECT_EQ(tpl, (QStringList{QStringLiteral("0"), QStringLiteral("GLXs"), QStringLiteral("GLXs")}));

    const QString text = pdfText(e.pdf(w, QStringLiteral("xs.pdf")));
    expectHeadAndTail(e, text);
    EXPECT_EQ(e.templateMessages(), 0);
    EXPECT_EQ(e.workTables(), 0);
    // A second print names new tables and drops them too.
    e.pdf(w, QStringLiteral("xs2.pdf"));
    EXPECT_EQ(e.workTables(), 0);
}

// Without the server row the message comes once per print and the ledger still prints with
// its own head and tail; with print settings on the client the client copy's row is read.
TEST(XszPrint, MissingTemplateRowIsSaidAndThePrintRuns)
{
    PrintEnv e;
    e.c->Execute(QStringLiteral("DELETE FROM PrintEx WHERE cTableCode = 'GLXs'"));
    mxz_x* w = e.query();
    ASSERT_NE(w, nullptr);
    ui::clearShownMessages();
    const QString path = e.pdf(w, QStringLiteral("missing.pdf"));
    EXPECT_EQ(e.templateMessages(), 1);
    ASSERT_TRUE(QFileInfo::exists(path));
    expectHeadAndTail(e, pdfText(path));
    EXPECT_EQ(e.workTables(), 0);

    common::OpenClientPrintDb(QStringLiteral("001"), e.tmp.filePath(QStringLiteral("client.db")));
    PrintLocalDb* client = common::clientPrintDb().gPrnDb.get();
    ASSERT_NE(client, nullptr);
    common::UpgradeStructAndOptions(*e.c, client);
    bookPrintEnv().getPrintTemplate = [&e, client](const QString& key, QStringList& texts) {
        common::GetPrintTemplate(*e.c, client, key, texts);
    };
    ui::clearShownMessages();
    expectHeadAndTail(e, pdfText(e.pdf(w, QStringLiteral("client.pdf"))));
    EXPECT_EQ(e.templateMessages(), 0);
    common::CloseClientPrintDb();
}

// 设置 stores the page of "GLXs"; the next print, in a new window, is on that paper.
TEST(XszPrint, PageSetupOfTheKeyIsStoredAndUsed)
{
    PrintEnv e;
    auto store = std::make_shared<PrintSetupStore>(e.c, false, QString(), QStringLiteral("001"));
    bookPrintEnv().getPrnSetup = [store](const QString& k) { return store->GetPrnSetup(k); };
    bookPrintEnv().savePrnSetup = [store](const QString& k, const QStringList& t) { store->SavePrnSetup(k, t); };
    mxz_x* w = e.query();
    ASSERT_NE(w, nullptr);
    const QString before = run(QStringLiteral("pdfinfo"), {e.pdf(w, QStringLiteral("a4.pdf"))});
    EXPECT_TRUE(before.contains(QStringLiteral("(A4)"))) << before.toStdString();

    print::RTPrn::setDialogScript([](QDialog* d) {
        auto* dlg = qobject_cast<QPageSetupDialog*>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg) return int(QDialog::Rejected);
        dlg->printer()->setPageLayout(QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF(20, 15, 10, 5),
                                                  QPageLayout::Millimeter));
        return int(QDialog::Accepted);
    });
    w->runCommand(QStringLiteral("rSetup"));
    EXPECT_EQ(store->GetPrnSetup(QStringLiteral("GLXs")),
              (QStringList{QStringLiteral("8"), QStringLiteral("True"), QStringLiteral("200"), QStringLiteral("150"),
                           QStringLiteral("100"), QStringLiteral("50")}));
    EXPECT_EQ(store->GetPrnSetup(QStringLiteral("GLXsJe")).value(0), QString());

    delete w;
    w = e.query();
    ASSERT_NE(w, nullptr);
    const QString after = run(QStringLiteral("pdfinfo"), {e.pdf(w, QStringLiteral("a3.pdf"))});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(after);
    ASSERT_TRUE(m.hasMatch()) << after.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), 1190.55, 1.0); // A3 across
    EXPECT_NEAR(m.captured(2).toDouble(), 841.89, 1.0);
}

// Preview shows the dialog only for a grid with rows; the output writes quantities and
// amounts as numbers and the texts as texts.
TEST(XszPrint, PreviewAndOutputOfTheGridShown)
{
    PrintEnv e;
    int dialogs = 0, tablesWhileShown = 0;
    print::RTPrn::setDialogScript([&](QDialog* d) {
        if (qobject_cast<QPrintPreviewDialog*>(d)) {
            ++dialogs;
            tablesWhileShown = e.workTables(); // head and tail, named from "Xszprn"
            d->resize(1240, 760);
            shootWindow(d, "xs_preview.png", "GL_XS_PREVIEW_SHOT");
        }
        return int(QDialog::Rejected);
    });
    // A digest no line has: an empty grid prints nothing.
    auto d = e.dialog();
    d->txtDigest->setText(QStringLiteral("没有这个摘要"));
    d->cmdCommit->click();
    mxz_x* w = openXszWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->grid()->Rows(), 0);
    w->runCommand(QStringLiteral("rPreview"));
    w->runCommand(QStringLiteral("rPrint"));
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(ui::shownMessages().isEmpty()) << e.lastMessage().toStdString();
    d.reset(); // the window's query dialog: gone before the window
    delete w;

    w = e.query();
    ASSERT_NE(w, nullptr);
    w->runCommand(QStringLiteral("rPreview"));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(tablesWhileShown, 2);
    EXPECT_EQ(e.workTables(), 0);

    const QString xlsx = e.tmp.filePath(QStringLiteral("xs.xlsx"));
    ASSERT_EQ(w->exportTo(xlsx), 0);
    const QString strings = run(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml")});
    const QString sheet = run(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
    for (const char* s : {"凭证号数", "科目编码", "合计", "880101"}) EXPECT_TRUE(strings.contains(QString::fromUtf8(s))) << s;
    // 142.00 yuan and 2 tons of account 8803, 20 dollars: numbers, not texts.
    for (const char* n : {"<v>142</v>", "<v>2</v>", "<v>20</v>"}) EXPECT_TRUE(sheet.contains(QLatin1String(n))) << n;
    EXPECT_FALSE(strings.contains(QStringLiteral("142.00")));
}
