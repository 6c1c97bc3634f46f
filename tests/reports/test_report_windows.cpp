// The report manager lists the two built-in reports, opens them and refuses to delete them;
// the filter dialog of 辅助明细表 refuses a bad filter and feeds a report window whose rows
// print to PDF and export to a spreadsheet through the book frame.
#include "ProgFolder.h"
#include "PdfText.h"
#include "WindowShot.h"
#include "ReportsFixture.h"
#include "../books_zz/OwnSettings.h"

#include "books/frame/BookServices.h"
#include "books/frame/BookWindow.h"
#include "books/reports/frmZBGL.h"
#include "glshared/BookPrint.h"

#include <QLabel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QTest>

using namespace gl;
using namespace gl::books;
using namespace gl::books::reports;
using namespace gl::test;

namespace {

struct WinEnv : ReportsEnv, OwnSettings {
    QTemporaryDir tmp;
    std::shared_ptr<SysObject> sp;
    WinEnv()
    {
        sp = std::shared_ptr<SysObject>(&sys, [](SysObject*) {});
        bookServices() = BookServices{};
        bookServices().session = [this] { return sp; };
        BookPrintEnv& b = bookPrintEnv();
        b = BookPrintEnv{};
        b.progPath = progFolder();
        b.repPath = tmp.path();
        b.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
        b.accConn = c;
    }
    ~WinEnv()
    {
        bookServices() = BookServices{};
        bookPrintEnv() = BookPrintEnv{};
    }
};

} // namespace

TEST(ReportManager, ListsTheBuiltInReportsOpensAndRefusesDeletion)
{
    WinEnv e;
    frmZBGL w(e.sp);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("账簿"));
    shootWindow(&w, "zbgl.png", "GL_SHOT_REPORTS");
    ASSERT_EQ(w.KVzbgl1->topLevelItemCount(), 1);
    QTreeWidgetItem* folder = w.KVzbgl1->topLevelItem(0);
    ASSERT_EQ(folder->childCount(), 2);
    EXPECT_EQ(folder->child(0)->text(0), QStringLiteral("辅助明细表"));
    EXPECT_EQ(folder->child(1)->text(0), QStringLiteral("科目备查资料"));

    QStringList opened;
    w.openReport = [&](const QString& n) { opened << n; };
    // A folder opens nothing; a report opens by its name, from the toolbar or by activation.
    w.KVzbgl1->setCurrentItem(folder);
    w.Toolbar1->findChild<QAction*>(QStringLiteral("Open"))->trigger();
    EXPECT_TRUE(opened.isEmpty());
    w.KVzbgl1->setCurrentItem(folder->child(1));
    w.Toolbar1->findChild<QAction*>(QStringLiteral("Open"))->trigger();
    emit w.KVzbgl1->itemActivated(folder->child(0), 0);
    EXPECT_EQ(opened, QStringList({QStringLiteral("科目备查资料"), QStringLiteral("辅助明细表")}));

    w.KVzbgl1->setCurrentItem(folder->child(0));
    w.command(QStringLiteral("Delete"));
    ASSERT_FALSE(ui::shownMessages().isEmpty());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("此报表为固定报表，无法删除！"));
    w.command(QStringLiteral("Refresh"));
    EXPECT_EQ(w.KVzbgl1->topLevelItem(0)->childCount(), 2);
}

// Custom reports stored by the report component: the tree lists the ledger's own after the
// built-in ones; 删除 asks the right AS11GL, then "确实要删除此报表吗？", and on Yes removes
// the report's rows from the three definition tables, the others' rows staying. A refused
// right or No deletes nothing; a report gone meanwhile says "删除失败！".
TEST(ReportManager, StoredReportsAreListedAndDeletedWithTheirDefinitions)
{
    WinEnv e;
    for (const char* t : {"Rpt_GlbDEF", "Rpt_flddef", "Rpt_fltdef"})
        e.c->Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER, SystemID VARCHAR(4), Name VARCHAR(100))").arg(QLatin1String(t)));
    const struct { int id; const char* sys; const char* name; } reports[] = {{1, "GL", "费用明细"}, {2, "GL", "收入汇总"}, {3, "GF", "集团报表"}};
    for (const auto& r : reports)
        for (const char* t : {"Rpt_GlbDEF", "Rpt_flddef", "Rpt_fltdef"})
            e.c->Execute(QStringLiteral("INSERT INTO %1 (ID, SystemID, Name) VALUES (?, ?, ?)").arg(QLatin1String(t)),
                         {r.id, QLatin1String(r.sys), QString::fromUtf8(r.name)});
    QStringList checked;
    bool allowed = true;
    bookServices().taskCheck = [&](const QString& id, int op) {
        checked << QStringLiteral("%1 %2").arg(id).arg(op);
        return allowed;
    };
    int answer = ui::vbNo;
    ui::setMessageScript([&](const ui::ShownMessage& m) { return (m.style & 7) == ui::vbYesNo ? answer : int(ui::vbOK); });
    auto rows = [&](int id) {
        int n = 0;
        for (const char* t : {"Rpt_GlbDEF", "Rpt_flddef", "Rpt_fltdef"})
            n += e.c->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE ID = ?").arg(QLatin1String(t)), {id}).toInt();
        return n;
    };
    frmZBGL w(e.sp);
    auto names = [&] {
        QStringList out;
        QTreeWidgetItem* f = w.KVzbgl1->topLevelItem(0);
        for (int i = 0; i < f->childCount(); ++i) out << f->child(i)->text(0);
        return out;
    };
    EXPECT_EQ(names(), (QStringList{"辅助明细表", "科目备查资料", "费用明细", "收入汇总"}));
    auto pick = [&](const char* name) {
        QTreeWidgetItem* f = w.KVzbgl1->topLevelItem(0);
        for (int i = 0; i < f->childCount(); ++i)
            if (f->child(i)->text(0) == QString::fromUtf8(name)) w.KVzbgl1->setCurrentItem(f->child(i));
    };
    QAction* del = w.Toolbar1->findChild<QAction*>(QStringLiteral("Delete"));
    ASSERT_NE(del, nullptr);

    // A refused right asks nothing.
    pick("费用明细");
    allowed = false;
    ui::clearShownMessages();
    del->trigger();
    EXPECT_EQ(checked, QStringList{QStringLiteral("AS11GL -1")});
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    EXPECT_EQ(rows(1), 3);
    // No keeps it.
    allowed = true;
    checked.clear();
    del->trigger();
    EXPECT_EQ(checked, (QStringList{QStringLiteral("AS11GL -1"), QStringLiteral("AS11GL 0")}));
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("确实要删除此报表吗？"));
    EXPECT_EQ(ui::shownMessages().last().title, QStringLiteral("提示信息"));
    EXPECT_EQ(rows(1), 3);
    // Yes deletes its rows only.
    answer = ui::vbYes;
    ui::clearShownMessages();
    del->trigger();
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("删除成功！"));
    EXPECT_EQ(rows(1), 0);
    EXPECT_EQ(rows(2), 3);
    EXPECT_EQ(rows(3), 3);
    EXPECT_EQ(names(), (QStringList{"辅助明细表", "科目备查资料", "收入汇总"}));
    // Deleted by another station meanwhile.
    pick("收入汇总");
    e.c->Execute(QStringLiteral("DELETE FROM Rpt_GlbDEF WHERE ID = 2"));
    ui::clearShownMessages();
    del->trigger();
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("删除失败！"));
    EXPECT_EQ(rows(2), 2);
    EXPECT_EQ(names(), (QStringList{"辅助明细表", "科目备查资料"}));
}

TEST(ReportManager, TheMenuCommandShowsOneWindow)
{
    WinEnv e;
    auto managers = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<frmZBGL*>(w) && w->isVisible() ? 1 : 0;
        return n;
    };
    ShowReportManager();
    ShowReportManager();
    EXPECT_EQ(managers(), 1);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<frmZBGL*>(w)) w->close();
    QApplication::processEvents();
}

TEST(ReportManager, FilterDialogFeedsAReportThatPrintsAndExports)
{
    WinEnv e;
    RptFilter preset;
    preset.from = preset.to = QDate(2026, 4, 15);
    preset.ibook = QStringLiteral("是");
    frmRptFilter dlg(e.sp, kAssDetail, preset);
    EXPECT_EQ(dlg.txtDateFrom->text(), QStringLiteral("2026-04-15"));
    // Without an account the filter is refused and the dialog stays.
    dlg.cmdOK->click();
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("科目不能为空！"));
    EXPECT_NE(dlg.result(), int(QDialog::Accepted));
    dlg.txtDateFrom->setText(QStringLiteral("２０２５-11-15"));
    dlg.txtDateTo->setText(QStringLiteral("2026.01.31"));
    dlg.txtKm->setText(QStringLiteral("9901"));
    dlg.txtCus->setText(QStringLiteral("C01"));
    dlg.cmdOK->click();
    ASSERT_EQ(dlg.result(), int(QDialog::Accepted)) << ui::shownMessages().last().text.toStdString();
    ASSERT_EQ(dlg.rows().rows.size(), 4);

    BookWindow* w = ShowReportWindow(e.sp, kAssDetail, dlg.rows());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("辅助明细表"));
    // The box above the grid holds the report, and its label says so (not 科目).
    auto* box = w->findChild<QLabel*>(QStringLiteral("lblKm"));
    ASSERT_TRUE(box);
    EXPECT_EQ(w->pageCombo()->currentText(), QStringLiteral("辅助明细表"));
    EXPECT_EQ(box->text(), QStringLiteral("报表"));
    w->resize(1200, 700);
    shootWindow(w, "mxreport.png", "GL_SHOT_REPORTS");
    ASSERT_EQ(w->currentPage().rows.size(), 4);
    const int amount = AssDetailCaptions().indexOf(QStringLiteral("金额"));
    const int debit = AssDetailCaptions().indexOf(QStringLiteral("借方金额"));
    EXPECT_EQ(w->currentPage().rows[0].cell(amount), QStringLiteral("15.00"));
    EXPECT_EQ(w->currentPage().rows[1].cell(debit), QStringLiteral("100.00"));
    EXPECT_EQ(w->currentPage().rows[2].cell(debit), QString());   // a zero amount stays blank

    const QString pdf = e.tmp.filePath(QStringLiteral("mx.pdf"));
    EXPECT_EQ(w->printToPdf(pdf), 0);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("期初"))) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("销售甲")));
    // The report keeps to its page: one sheet, with the dates and the amounts on it together.
    const QString info = programOutput(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("15.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("100.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2025-11-20"))) << text.toStdString(); // a narrowed date is never cut
    const QString xlsx = e.tmp.filePath(QStringLiteral("mx.xlsx"));
    EXPECT_EQ(w->exportTo(xlsx), 0);
    const QString strings = programOutput(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml")});
    EXPECT_TRUE(strings.contains(QStringLiteral("收款甲")));
    EXPECT_TRUE(strings.contains(QStringLiteral("制单日期")));
    w->close();
}

// 辅助明细表 from a date of a year whose period 12 is missing: the opening cannot be read up to
// that year's end, and the filter is refused instead of showing the rows without their 期初 —
// with or without an upper date in the next year. Without its period 1 the year still holds
// the date and the opening is read there. With the periods in place the filter opens with its
// 期初 row.
TEST(ReportManager, FilterRefusedWhenTheOpeningsYearHasNoLastPeriod)
{
    WinEnv e;
    RptFilter preset;
    preset.ibook = QStringLiteral("是");
    frmRptFilter dlg(e.sp, kAssDetail, preset);
    dlg.show();
    auto type = [](QLineEdit* box, const char* text) {
        box->clear();
        box->setFocus();
        QTest::keyClicks(box, QString::fromUtf8(text));
    };
    const int digest = AssDetailCaptions().indexOf(QStringLiteral("摘要"));
    const int amount = AssDetailCaptions().indexOf(QStringLiteral("金额"));
    const int date = AssDetailCaptions().indexOf(QStringLiteral("制单日期"));
    const QString period = QStringLiteral("UPDATE UA_Period SET iId = ? WHERE cAcc_id = '001' AND iYear = 2025 AND iId = ?");
    const struct {
        const char* to;
        int missing; // period of 2025 taken away, 0 none
        bool refused;
    } cases[] = {
        {"", 12, true}, {"2026-12-31", 12, true}, {"2026-12-31", 1, false}, {"", 0, false}, {"2026-12-31", 0, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string("to ") + k.to + " without period " + std::to_string(k.missing));
        type(dlg.txtDateFrom, "2025-11-15");
        type(dlg.txtDateTo, k.to);
        type(dlg.txtKm, "9901");
        type(dlg.txtCus, "C01");
        if (k.missing) e.db.system()->Execute(period, {90 + k.missing, k.missing});
        ui::clearShownMessages();
        dlg.setResult(0);
        dlg.cmdOK->click();
        if (k.missing) e.db.system()->Execute(period, {k.missing, 90 + k.missing});
        if (k.refused) {
            ASSERT_FALSE(ui::shownMessages().isEmpty());
            EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("无日期范围内的年度数据！"));
            EXPECT_NE(dlg.result(), int(QDialog::Accepted));
            EXPECT_TRUE(dlg.isVisible());
            continue;
        }
        ASSERT_EQ(dlg.result(), int(QDialog::Accepted)) << ui::shownMessages().value(0).text.toStdString();
        const QVector<QVariantList>& rows = dlg.rows().rows;
        ASSERT_GE(rows.size(), 3);
        EXPECT_EQ(rows[0].value(digest).toString(), QStringLiteral("期初"));
        EXPECT_EQ(rows[0].value(amount).value<Money>(), RY(15));
        // The lines from the lower date on, the March line (in the opening) not among them.
        EXPECT_EQ(rows[1].value(date).toDate(), QDate(2025, 11, 20));
        dlg.show();
    }
}

// The filter dialog names an unknown code and keeps it for correction; a full-width code or a
// name is shown as the archive's code once the filter is read. The salesperson's department is
// an item of its own.
TEST(ReportManager, FilterDialogNamesUnknownCodesAndShowsResolvedOnes)
{
    WinEnv e;
    RptFilter preset;
    preset.from = QDate(2025, 11, 15);
    preset.to = QDate(2026, 1, 31);
    preset.ibook = QStringLiteral("是");
    preset.ccode = QStringLiteral("9901");
    frmRptFilter dlg(e.sp, kAssDetail, preset);
    ASSERT_TRUE(dlg.findChild<QLineEdit*>(QStringLiteral("txtName_业务员所属部门")));
    dlg.txtDept->setText(QStringLiteral("99"));
    dlg.cmdOK->click();
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("部门非法！"));
    EXPECT_NE(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.txtDept->text(), QStringLiteral("99"));
    dlg.txtDept->clear();
    dlg.txtCus->setText(QStringLiteral("Ｃ０１"));
    dlg.cmdOK->click();
    ASSERT_EQ(dlg.result(), int(QDialog::Accepted)) << ui::shownMessages().last().text.toStdString();
    EXPECT_EQ(dlg.txtCus->text(), QStringLiteral("C01"));
    EXPECT_EQ(dlg.rows().rows.size(), 4);
    shootWindow(&dlg, "rptfilter.png", "GL_SHOT_REPORTS");
}
