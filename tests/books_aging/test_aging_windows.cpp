// The aging windows offscreen: condition dialog to book window, toggles, print to PDF and
// export; the personal aging window.
#include "AgingFixture.h"
#include "PdfFileChoice.h"
#include "ModalShown.h"
#include "ModalOfKey.h"
#include "PdfText.h"
#include "WindowShot.h"
#include "books/aging/AgeWindows.h"
#include "books/aging/GrAgeWindows.h"
#include "ProgFolder.h"
#include "FailingInserts.h"
#include "books/aging/frmSetRange.h"
#include "books/frame/BookCommands.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookIcons.h"
#include "books/frame/BookServices.h"
#include "common/core/Globals.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintLocalDb.h"
#include "platform/print/RTPrn.h"
#include "platform/schema/PrintTemplateRows.h"
#include "RightClick.h"
#include "ReferPick.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <QTest>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QKeyEvent>
#include <QImage>
#include <QToolBar>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QRegularExpression>

using namespace gl;
using namespace gl::books::aging;

namespace {

class AgingWindows : public test::AgingEnv {
protected:
    void SetUp() override
    {
        AgingEnv::SetUp();
        BookPrintEnv& pe = bookPrintEnv();
        pe = BookPrintEnv{};
        pe.progPath = test::progFolder();
        pe.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
        c->Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName) VALUES ('C1', '甲公司'), ('C2', '乙公司')"));
        line({"8801", "C1", aged(10), 100});
        line({"8801", "C1", aged(100), 50});
        line({"8801", "C1", aged(5), 0, 70});
        line({"8801", "C2", aged(31), 40});
        line({"8801", "C2", aged(20), 0, 90});
    }
    QTemporaryDir tmp;
    // The customer condition dialog run on account 8801 to 2026-12-31.
    FrmYEZLFX2* runCustomerDialog(frmYEZLFX1** dialog = nullptr)
    {
        auto* dlg = new frmYEZLFX1(sys, false);
        if (dialog) *dialog = dlg;
        dlg->cboKM->setCurrentIndex(dlg->cboKM->findText(QStringLiteral("8801"), Qt::MatchStartsWith));
        dlg->txtLastDate->setText(QStringLiteral("2026-12-31"));
        return dlg->runOk();
    }
    // What the calendar pop-up opened by press showed: picked day (closed without a choice
    // when day is no date), its caption and whether it stood under box.
    struct CalendarSeen {
        bool popped = false, under = false;
        QString title;
    };
    static CalendarSeen pickOnCalendar(QLineEdit* box, const QDate& day, const std::function<void()>& press)
    {
        CalendarSeen seen;
        QTimer::singleShot(0, [&] {
            auto* pop = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!pop || pop->objectName() != QStringLiteral("CalendarPopup")) return;
            seen.popped = true;
            seen.title = pop->windowTitle();
            seen.under = pop->pos() == box->mapToGlobal(QPoint(0, box->height()));
            if (!day.isValid()) return pop->reject();
            if (auto* c = pop->findChild<QCalendarWidget*>()) c->setSelectedDate(day);
            pop->accept();
        });
        press();
        return seen;
    }
    // Writes whether the customers (id "40") or suppliers ("41") are classified.
    void setClassed(const char* id, bool on)
    {
        c->Execute(QStringLiteral("DELETE FROM AccInformation WHERE cSysID = 'AA' AND cID = ?"), {QString::fromLatin1(id)});
        c->Execute(QStringLiteral("INSERT INTO AccInformation (cSysID, cID, cName, cValue) VALUES ('AA', ?, ?, ?)"),
                   {QString::fromLatin1(id), QString::fromLatin1(id) == QLatin1String("40") ? QStringLiteral("bCusClassed") : QStringLiteral("bVenClassed"), on ? QStringLiteral("True") : QStringLiteral("False")});
    }
    // The personal condition dialog of a session run on account 8804 to 2026-12-31.
    static frmGRZLFX* runGrDialog(const std::shared_ptr<SysObject>& session)
    {
        auto* dlg = new frmGRZLFXCond(session);
        dlg->cboKM->setCurrentIndex(dlg->cboKM->findText(QStringLiteral("8804"), Qt::MatchStartsWith));
        if (dlg->cboKM->currentIndex() < 0) return nullptr;
        dlg->txtLastDate->setText(QStringLiteral("2026-12-31"));
        return dlg->runOk();
    }
};

// The personal aging runs only while no other station holds the whole account set; after ten
// tries the dialog stays with a sharing conflict, and once the set is free the window comes.
TEST_F(AgingWindows, PersonalAgingWaitsForTheAccountSetToBeFree)
{
    line({"8804", "P1", aged(10), 100});
    SysObject other;
    other.Init(db.company(), {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 12, 31));
    ASSERT_TRUE(other.LockCode(QStringLiteral("********"), -1, QStringLiteral("GL1006")));
    auto* dlg = new frmGRZLFXCond(sys);
    dlg->cboKM->setCurrentIndex(dlg->cboKM->findText(QStringLiteral("8804"), Qt::MatchStartsWith));
    ASSERT_GE(dlg->cboKM->currentIndex(), 0);
    dlg->txtLastDate->setText(QStringLiteral("2026-12-31"));
    ui::clearShownMessages();
    EXPECT_EQ(dlg->runOk(), nullptr);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(std::tuple(ui::shownMessages()[0].text, ui::shownMessages()[0].title, ui::shownMessages()[0].style & 0x70),
              std::tuple(QStringLiteral("网络共享冲突，请稍候再试！"), QStringLiteral("网络信息"), int(ui::vbCritical)));
    other.LockCode(QStringLiteral("********"), 0);
    ui::clearShownMessages();
    frmGRZLFX* w = dlg->runOk();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM GL_mccontrol WHERE ccode = '********'")).toInt(), 0);
    delete w;
}

TEST_F(AgingWindows, ConditionToWindowPrintAndExport)
{
    auto* dlg = new frmYEZLFX1(sys, false);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("客户往来账龄"));
    dlg->cboKM->setCurrentIndex(dlg->cboKM->findText(QStringLiteral("8801"), Qt::MatchStartsWith));
    ASSERT_GE(dlg->cboKM->currentIndex(), 0);
    EXPECT_EQ(dlg->grdQJ->rowCount(), 6);
    EXPECT_EQ(dlg->grdQJ->item(5, 1)->text(), QStringLiteral("365天以上"));
    // Refusals keep the dialog.
    dlg->txtRange1->setText(QStringLiteral("无此客户"));
    EXPECT_FALSE(dlg->checkConditions());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("起始分析对象输入有误！"));
    dlg->txtRange1->clear();
    dlg->txtLastDate->setText(QStringLiteral("2027-01-01"));
    EXPECT_FALSE(dlg->checkConditions());
    EXPECT_EQ(ui::shownMessages().last().text, QStringLiteral("分析的截止日期必须在本年度范围内！"));
    dlg->txtLastDate->setText(QStringLiteral("2026-12-31"));

    test::shootWindow(dlg, "aging_cond.png", "GL_SHOTS");
    FrmYEZLFX2* w = dlg->runOk();
    ASSERT_TRUE(w);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(w->LblPeriod->text(), QStringLiteral("2026-12-31"));
    // 4 x 7 + 5 columns; C1 80 in 1-30天, C2 a credit balance of 50 in 1-30天 (marked).
    ASSERT_EQ(w->grid()->Cols(), 33);
    const books::BookPage& p = w->currentPage();
    ASSERT_GE(p.rows.size(), 4);
    EXPECT_EQ(p.rows[0].cell(0), QStringLiteral("C1"));
    EXPECT_EQ(p.rows[0].cell(10), QStringLiteral("80.00"));
    EXPECT_EQ(p.rows[0].cell(11), QStringLiteral("100.00"));
    bool marked = false;
    for (const books::BookRow& r : p.rows)
        if (r.cell(0) == QLatin1String("C2")) {
            marked = true;
            EXPECT_EQ(r.cell(3), QStringLiteral("-50.00"));
            EXPECT_EQ(r.backColor, 0xEEEED6);
        }
    EXPECT_TRUE(marked);

    // 比率 has its picture on the toolbar like the other buttons.
    w->show();
    const QAction* bl = w->toolBar()->findChild<QAction*>(QStringLiteral("tbBL"));
    ASSERT_TRUE(bl);
    EXPECT_FALSE(bl->icon().isNull());
    EXPECT_NE(bl->icon().pixmap(32).toImage(), w->toolBar()->findChild<QAction*>(QStringLiteral("tbXX"))->icon().pixmap(32).toImage());

    // 详细 adds the account rows; 比率 hides the share columns without a new run.
    w->rXX();
    EXPECT_TRUE(w->detailOn());
    EXPECT_EQ(w->currentPage().rows[0].cell(0), QStringLiteral("8801"));
    EXPECT_EQ(w->currentPage().rows[1].cell(0), QStringLiteral("小计：C1"));
    w->rBL();
    EXPECT_FALSE(w->ratioOn());
    EXPECT_TRUE(w->grid()->isColumnHidden(11));
    w->rBL();

    const QString pdf = tmp.filePath(QStringLiteral("aging.pdf"));
    ASSERT_EQ(w->printToPdf(pdf), 0);
    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("往来账龄分析"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("小计：C1")));
    EXPECT_TRUE(text.contains(QStringLiteral("80.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("1-30天")));

    const QString csv = tmp.filePath(QStringLiteral("aging.csv"));
    ASSERT_EQ(w->exportTo(csv), 0);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString out = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(out.contains(QStringLiteral("信用额度")));
    EXPECT_TRUE(out.contains(QStringLiteral("-50.00")));

    w->resize(1280, 800);
    test::shootWindow(w, "aging.png", "GL_SHOTS");
    // One object chosen in the window: only that unit.
    w->cboClass->setCurrentIndex(w->cboClass->findData(QStringLiteral("C2")));
    Q_EMIT w->cboClass->activated(w->cboClass->currentIndex());
    for (const books::BookRow& r : w->currentPage().rows) EXPECT_NE(r.cell(0), QStringLiteral("小计：C1"));
    w->close();
    delete w;
}

// The code and name columns name the rows' units whatever the kind of object (the kind stands
// beside the object combo), 科目 with 详细; the columns take the account set's widths.
TEST_F(AgingWindows, HeadNamesTheUnitsAndTakesTheSetsWidths)
{
    c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, bDepEnd) VALUES ('Q1', '一部', 1)"));
    c->Execute(QStringLiteral("UPDATE GL_accvouch SET cdept_id = 'Q1'"));
    // No widths kept by the operator from an earlier window.
    for (const char* fid : {"GL1605", "GL1705"})
        for (int style = 0; style < 4; ++style) sys->SaveColWidths(QLatin1String(fid), style, {});
    const long je = glJeColWidth, wb = glWbColWidth, hl = glHlColWidth;
    glJeColWidth = 2100;
    glWbColWidth = 1700;
    glHlColWidth = 900;
    for (bool supplier : {false, true}) {
        auto* dlg = new frmYEZLFX1(sys, supplier);
        dlg->cboKM->setCurrentIndex(dlg->cboKM->findText(supplier ? QStringLiteral("8803") : QStringLiteral("8801"), Qt::MatchStartsWith));
        ASSERT_GE(dlg->cboKM->currentIndex(), 0);
        dlg->txtLastDate->setText(QStringLiteral("2026-12-31"));
        dlg->cboClass->setCurrentIndex(dlg->cboClass->findText(QStringLiteral("部门")));
        FrmYEZLFX2* w = dlg->runOk();
        ASSERT_TRUE(w);
        const QString unit = supplier ? QStringLiteral("供应商") : QStringLiteral("客户");
        EXPECT_EQ(w->lblClass->text(), QStringLiteral("部门"));
        const books::BookLayout& l = w->grid()->bookLayout();
        EXPECT_EQ(std::tuple(l.columns[0].group, l.columns[1].group), std::tuple(unit, unit));
        const QList<int> widths = w->grid()->colWidthsTwips();
        // Column 3 the total, 10 and 11 the amount of 1-30天 and its share, 8 the hidden 账期内.
        EXPECT_EQ(std::tuple(widths[3], widths[10], widths[11], widths[8]), std::tuple(2100, 2100, 900, 0));
        w->rXX();
        EXPECT_EQ(w->grid()->bookLayout().columns[0].group, QStringLiteral("科目"));
        w->rXX();
        EXPECT_EQ(w->grid()->bookLayout().columns[1].group, unit);
        w->close();
        delete w;
    }
    glJeColWidth = je;
    glWbColWidth = wb;
    glHlColWidth = hl;
}

// A foreign currency chosen: CombOut offers and shows 外币金额式; 金额式 hides the foreign columns
// and keeps the rows of the run (a unit shown by its foreign balance alone stays).
TEST_F(AgingWindows, CombOutSwitchesTheColumnsWithoutANewRun)
{
    c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, bdept, bitem, bperson, cexch_name)"
                              " VALUES ('资产', '8802', '外币往来', 1, 1, 1, 1, 0, 0, 0, 0, 'USD')"));
    // C1 owes 10 USD and nothing in local money (the 100 paid back carried no foreign amount).
    line({"8802", "C1", aged(10), 100});
    line({"8802", "C1", aged(5), 0, 100});
    c->Execute(QStringLiteral("UPDATE GL_accvouch SET md_f = CASE WHEN md <> 0 THEN ? ELSE 0 END, mc_f = 0, cexch_name = 'USD' WHERE ccode = '8802'"),
               {Money::fromDouble(10).toDb()});
    auto* dlg = new frmYEZLFX1(sys, false);
    dlg->cboKM->setCurrentIndex(dlg->cboKM->findText(QStringLiteral("8802"), Qt::MatchStartsWith));
    dlg->cboWB->setCurrentIndex(dlg->cboWB->findText(QStringLiteral("USD")));
    ASSERT_GE(dlg->cboWB->currentIndex(), 0);
    dlg->txtLastDate->setText(QStringLiteral("2026-12-31"));
    FrmYEZLFX2* w = dlg->runOk();
    ASSERT_TRUE(w);
    auto* out = w->findChild<QComboBox*>(QStringLiteral("CombOut"));
    ASSERT_TRUE(out);
    EXPECT_EQ(std::tuple(out->count(), out->currentText()), std::tuple(2, QStringLiteral("外币金额式")));
    EXPECT_FALSE(w->grid()->isColumnHidden(2));
    auto firsts = [w] {
        QStringList out;
        for (const books::BookRow& r : w->currentPage().rows) out << r.cell(0) + QLatin1Char('/') + r.cell(2) + QLatin1Char('/') + r.cell(3);
        return out;
    };
    const QStringList shown = firsts();
    EXPECT_TRUE(shown.contains(QStringLiteral("C1/10.00/"))) << shown.join(QLatin1Char(' ')).toStdString();
    out->setCurrentIndex(out->findText(QStringLiteral("金额式")));
    Q_EMIT out->activated(out->currentIndex());
    EXPECT_TRUE(w->grid()->isColumnHidden(2));
    EXPECT_EQ(firsts(), shown);
    w->close();
    delete w;
}

// A clerk with a right on customer C1 alone (and on department D1 alone): the dialog refuses
// C2 by name as a start or an end of a range, and the window never lists it.
TEST_F(AgingWindows, ObjectsOutsideTheRightsAreRefusedAndNotListed)
{
    c->Execute(QStringLiteral("UPDATE customer SET iID = 9001, cCusAbbName = '甲' WHERE cCusCode = 'C1'"));
    c->Execute(QStringLiteral("UPDATE customer SET iID = 9002, cCusAbbName = '乙' WHERE cCusCode = 'C2'"));
    c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, bDepEnd) VALUES ('D1', '一部', 1), ('D2', '二部', 1)"));
    test::auxRightsInForce(*c);
    test::controlRights(*c, {QStringLiteral("customer"), QStringLiteral("department")});
    test::grantRead(*c, QStringLiteral("customer"), QStringLiteral("u9"), QStringLiteral("C1"));
    test::grantRead(*c, QStringLiteral("department"), QStringLiteral("u9"), QStringLiteral("D1"));
    // C3 and D3 readable too, so that C2 and D2 stand inside a range of readable ends.
    c->Execute(QStringLiteral("INSERT INTO customer (cCusCode, cCusName, cCusAbbName, iID) VALUES ('C3', '丙公司', '丙', 9003)"));
    c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, bDepEnd) VALUES ('D3', '三部', 1)"));
    test::grantRead(*c, QStringLiteral("customer"), QStringLiteral("u9"), QStringLiteral("C3"));
    test::grantRead(*c, QStringLiteral("department"), QStringLiteral("u9"), QStringLiteral("D3"));
    c->Execute(QStringLiteral("INSERT INTO customerclass (cCCCode, cCCName, iCCGrade, bCCEnd) VALUES ('K1', '重点', 1, 1), ('K2', '一般', 1, 1)"));
    c->Execute(QStringLiteral("UPDATE customer SET cCCCode = CASE WHEN cCusCode = 'C1' THEN 'K1' ELSE 'K2' END WHERE cCusCode IN ('C1', 'C2')"));
    setClassed("40", true);
    auto clerk = session(QStringLiteral("u9"));
    ASSERT_TRUE(clerk->AccInfo().AssRight);

    auto* dlg = new frmYEZLFX1(clerk, false);
    dlg->cboKM->setCurrentIndex(dlg->cboKM->findText(QStringLiteral("8801"), Qt::MatchStartsWith));
    dlg->txtLastDate->setText(QStringLiteral("2026-12-31"));
    struct Case {
        int object;
        const char *start, *end, *refusal;
    };
    for (const Case& k : {Case{int(AgeObject::Unit), "C2", "", "此操作员无客户：乙的权限"},
                          Case{int(AgeObject::Unit), "乙公司", "", "此操作员无客户：乙的权限"},
                          Case{int(AgeObject::Unit), "C1", "C2", "此操作员无客户：乙的权限"},
                          Case{int(AgeObject::HeadOffice), "C2", "", "此操作员无客户：乙的权限"},
                          Case{int(AgeObject::Dept), "D2", "", "此操作员无部门：二部的权限"},
                          Case{int(AgeObject::Dept), "D1", "D2", "此操作员无部门：二部的权限"},
                          Case{int(AgeObject::Unit), "C1", "C3", "此操作员无客户：乙的权限"},
                          Case{int(AgeObject::Dept), "D1", "D3", "此操作员无部门：二部的权限"},
                          Case{int(AgeObject::UnitClass), "K2", "", "此操作员无客户：乙的权限"},
                          Case{int(AgeObject::UnitClass), "K1", "K2", "此操作员无客户：乙的权限"}}) {
        SCOPED_TRACE(k.start + std::string(" ") + k.end);
        dlg->cboClass->setCurrentIndex(dlg->cboClass->findData(k.object));
        dlg->txtRange1->setText(QString::fromUtf8(k.start));
        dlg->chkRange->setChecked(*k.end);
        dlg->txtRange2->setText(QString::fromUtf8(k.end));
        ui::clearShownMessages();
        EXPECT_FALSE(dlg->checkConditions());
        ASSERT_FALSE(ui::shownMessages().isEmpty());
        EXPECT_EQ(ui::shownMessages().last().text, QString::fromUtf8(k.refusal));
    }
    // Readable objects pass; the window lists C1 and C3, never C2.
    dlg->cboClass->setCurrentIndex(dlg->cboClass->findData(int(AgeObject::UnitClass)));
    dlg->txtRange1->setText(QStringLiteral("K1"));
    dlg->chkRange->setChecked(false);
    EXPECT_TRUE(dlg->checkConditions());
    dlg->cboClass->setCurrentIndex(dlg->cboClass->findData(int(AgeObject::Dept)));
    dlg->txtRange1->setText(QStringLiteral("D1"));
    dlg->chkRange->setChecked(false);
    EXPECT_TRUE(dlg->checkConditions());
    dlg->cboClass->setCurrentIndex(dlg->cboClass->findData(int(AgeObject::Unit)));
    dlg->txtRange1->clear();
    FrmYEZLFX2* w = dlg->runOk();
    ASSERT_TRUE(w);
    QStringList listed;
    for (int i = 0; i < w->cboClass->count(); ++i) listed << w->cboClass->itemText(i);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("全部"), QStringLiteral("C1 甲公司"), QStringLiteral("C3 丙公司")}));
    for (const books::BookRow& r : w->currentPage().rows) EXPECT_NE(r.cell(0), QStringLiteral("C2"));
    w->close();
    delete w;

    // The supervisor sees both.
    auto* all = new frmYEZLFX1(sys, false);
    all->cboKM->setCurrentIndex(all->cboKM->findText(QStringLiteral("8801"), Qt::MatchStartsWith));
    all->txtLastDate->setText(QStringLiteral("2026-12-31"));
    all->txtRange1->setText(QStringLiteral("C2"));
    EXPECT_TRUE(all->checkConditions());
    all->txtRange1->clear();
    FrmYEZLFX2* w2 = all->runOk();
    ASSERT_TRUE(w2);
    EXPECT_GE(w2->cboClass->findData(QStringLiteral("C2")), 1);
    w2->close();
    delete w2;
}

// An account of 查询科目 that the operator may not read: chosen in the window, it is refused
// with its prompt and shows no rows; the readable one shows its rows again.
TEST_F(AgingWindows, WindowRefusesAnAccountWithoutTheReadRight)
{
    c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, bdept, bitem, bperson)"
                              " VALUES ('资产', '8805', '往来8805', 1, 1, 1, 1, 0, 0, 0, 0)"));
    line({"8801", "C1", aged(10), 100});
    line({"8805", "C1", aged(10), 70});
    ASSERT_TRUE(sys->SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
    test::controlRights(*c, {QStringLiteral("code")});
    test::grantRead(*c, QStringLiteral("code"), QStringLiteral("u9"), QStringLiteral("8801"));
    auto clerk = session(QStringLiteral("u9"));
    ASSERT_TRUE(clerk->AccInfo().QryByKm);
    auto* dlg = new frmYEZLFX1(clerk, false);
    dlg->cboKM->setCurrentIndex(dlg->cboKM->findText(QStringLiteral("8801"), Qt::MatchStartsWith));
    dlg->txtLastDate->setText(QStringLiteral("2026-12-31"));
    std::unique_ptr<FrmYEZLFX2> w(dlg->runOk());
    ASSERT_TRUE(w);
    ASSERT_FALSE(w->currentPage().rows.isEmpty());
    const int other = w->pageCombo()->findText(QStringLiteral("8805"), Qt::MatchStartsWith);
    ASSERT_GE(other, 0);
    ui::clearShownMessages();
    w->pageCombo()->setCurrentIndex(other);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(std::tuple(ui::shownMessages().first().text, ui::shownMessages().first().title),
              std::tuple(QStringLiteral("您没有科目[8805]的查询权限！"), QStringLiteral("提示信息")));
    EXPECT_TRUE(w->currentPage().rows.isEmpty());
    EXPECT_EQ(w->grid()->bookRows().size(), 0);
    ui::clearShownMessages();
    w->pageCombo()->setCurrentIndex(w->pageCombo()->findText(QStringLiteral("8801"), Qt::MatchStartsWith));
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    EXPECT_FALSE(w->currentPage().rows.isEmpty());
}

// A clerk who may read only the second current account chooses it: the window runs that
// account alone, and nothing refuses the first account of the side on the way.
TEST_F(AgingWindows, APermittedAccountIsRunWithoutRefusingTheFirstAccount)
{
    c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, bdept, bitem, bperson)"
                              " VALUES ('资产', '8805', '往来8805', 1, 1, 1, 1, 0, 0, 0, 0)"));
    line({"8805", "C1", aged(10), 70});
    ASSERT_TRUE(sys->SetOption(QStringLiteral("GL"), QStringLiteral("bQryCtlSubj"), QStringLiteral("True")));
    test::controlRights(*c, {QStringLiteral("code")});
    test::grantRead(*c, QStringLiteral("code"), QStringLiteral("u9"), QStringLiteral("8805"));
    auto clerk = session(QStringLiteral("u9"));
    auto* dlg = new frmYEZLFX1(clerk, false);
    dlg->show();
    dlg->cboKM->setCurrentIndex(dlg->cboKM->findText(QStringLiteral("8805"), Qt::MatchStartsWith));
    dlg->txtLastDate->setText(QStringLiteral("2026-12-31"));
    ui::clearShownMessages();
    QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    for (const auto& m : ui::shownMessages()) ADD_FAILURE() << m.text.toStdString();
    FrmYEZLFX2* found = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* x = dynamic_cast<FrmYEZLFX2*>(t)) found = x;
    std::unique_ptr<FrmYEZLFX2> w(found);
    ASSERT_TRUE(w);
    // Another account of the side comes first in the window's list.
    ASSERT_GT(w->pageCombo()->count(), 1);
    ASSERT_FALSE(w->pageCombo()->itemText(0).startsWith(QStringLiteral("8805")));
    EXPECT_EQ(w->currentPage().ref.key, QStringLiteral("8805"));
    ASSERT_FALSE(w->currentPage().rows.isEmpty());
    QStringList cells;
    for (const books::BookRow& r : w->currentPage().rows) cells << r.cells.join(QLatin1Char('|'));
    EXPECT_TRUE(cells.join(QLatin1Char('\n')).contains(QStringLiteral("70.00"))) << cells.join(QLatin1Char('\n')).toStdString();
}

// The dialog shown again lists the intervals as they are stored now: another window saved a
// new list while it was hidden.
TEST_F(AgingWindows, ConditionsListTheStoredIntervalsWhenActivated)
{
    auto dlg = std::make_unique<frmYEZLFX1>(sys, false);
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    ASSERT_GT(dlg->grdQJ->rowCount(), 1);
    const QString before = dlg->grdQJ->item(0, 1)->text();
    dlg->hide();
    // As the editor writes it: the bound, the label rebuilt from the bounds.
    c->Execute(QStringLiteral("UPDATE Ap_BillAge SET iCount = CASE WHEN cNum = '01' THEN 20 ELSE iCount END, cDays = 'GLAR' WHERE cflag = ?"),
               {gl::aging::ageFlag(gl::aging::AgeKind::Customer)});
    gl::aging::rebuildIntervalLabels(*c, gl::aging::AgeKind::Customer);
    const gl::aging::AgeIntervals stored = gl::aging::readAgeIntervals(*c, gl::aging::AgeKind::Customer);
    ASSERT_FALSE(stored.empty());
    ASSERT_NE(stored[0].label, before);
    dlg->show();
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    ASSERT_EQ(dlg->grdQJ->rowCount(), int(stored.size()));
    for (int r = 0; r < int(stored.size()); ++r) {
        EXPECT_EQ(dlg->grdQJ->item(r, 1)->text(), stored[size_t(r)].label) << r;
        EXPECT_EQ(dlg->grdQJ->item(r, 2)->text(), stored[size_t(r)].bound ? QString::number(stored[size_t(r)].bound) : QString()) << r;
    }
}

TEST_F(AgingWindows, PersonalAgingWindow)
{
    c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, bDepEnd) VALUES ('D1', '财务部', 1)"));
    c->Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName, cDepCode) VALUES ('P1', '张三', 'D1'), ('P2', '李四', 'D1')"));
    line({"8804", "P1", aged(1), 100});
    line({"8804", "P1", aged(120), 50});
    line({"8804", "P2", aged(365), 30});
    frmGRZLFX* w = runGrDialog(sys);
    ASSERT_TRUE(w);
    // 部门 and 姓名 fixed at 2000 and 1000 twips, the amounts at 1400.
    QStringList heads;
    QList<int> widths;
    for (const auto& col : w->grid()->bookLayout().columns) {
        heads << col.caption;
        widths << col.width;
    }
    EXPECT_EQ(heads, (QStringList{"部门", "姓名", "余额", "1-30天", "31-60天", "61-90天", "91-120天", "121-365天", "365天以上"}));
    EXPECT_EQ(widths, (QList<int>{2000, 1000, 1400, 1400, 1400, 1400, 1400, 1400, 1400}));
    EXPECT_EQ(w->grid()->bookLayout().fixedCols, 2);
    // The heading: the account, the cut-off date; no account or style box.
    for (const char* box : {"cboKM", "cboStyle"}) EXPECT_TRUE(w->findChild<QWidget*>(QLatin1String(box))->isHidden()) << box;
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblPageInfo"))->text(), QStringLiteral("科目：往来8804(8804)"));
    EXPECT_EQ(w->lblLastDate->text(), QStringLiteral("截止日期：2026.12.31"));
    const books::BookPage& p = w->currentPage();
    ASSERT_EQ(p.rows.size(), 5);
    EXPECT_EQ(p.rows[0].cell(1), QStringLiteral("张三"));
    EXPECT_EQ(p.rows[0].cell(2), QStringLiteral("150.00"));
    EXPECT_EQ(p.rows[0].cell(3), QStringLiteral("100.00"));
    EXPECT_EQ(p.rows[0].cell(6), QStringLiteral("50.00"));
    EXPECT_EQ(p.rows[1].cell(7), QStringLiteral("30.00"));
    EXPECT_EQ(p.rows[2].cell(1), QStringLiteral("人    数"));
    EXPECT_EQ(p.rows[2].cell(2), QStringLiteral("2.00"));
    EXPECT_EQ(p.rows[3].cell(2), QStringLiteral("180.00"));
    EXPECT_EQ(p.rows[4].cell(3), QStringLiteral("55.56"));
    const QString pdf = tmp.filePath(QStringLiteral("gr.pdf"));
    ASSERT_EQ(w->printToPdf(pdf), 0);
    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("个人往来账龄分析表"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("张三")));
    test::shootWindow(w, "gr_aging.png", "GL_SHOTS");
    w->close();
    delete w;
}

// 输出 of the personal analysis: 部门 and 姓名 as text 20 characters wide, every amount column
// (a foreign analysis too) as money 17 wide, whatever the columns' widths on screen.
TEST_F(AgingWindows, PersonalAgingOutputWidths)
{
    c->Execute(QStringLiteral("UPDATE code SET cexch_name = 'USD' WHERE ccode = '8804'"));
    line({"8804", "P1", aged(10), 100});
    print::RTPrn::setDialogScript([this](QDialog* d) {
        auto* f = qobject_cast<QFileDialog*>(d);
        if (!f) return int(QDialog::Rejected);
        f->selectFile(tmp.filePath(QStringLiteral("gr.xlsx")));
        return int(QDialog::Accepted);
    });
    struct Reset {
        ~Reset() { print::RTPrn::setDialogScript({}); }
    } reset;
    for (bool foreign : {false, true}) {
        SCOPED_TRACE(foreign ? "foreign" : "local");
        QFile::remove(tmp.filePath(QStringLiteral("gr.xlsx")));
        auto* dlg = new frmGRZLFXCond(sys);
        dlg->cboKM->setCurrentIndex(dlg->cboKM->findText(QStringLiteral("8804"), Qt::MatchStartsWith));
        dlg->txtLastDate->setText(QStringLiteral("2026-12-31"));
        dlg->chkWB->setChecked(foreign);
        std::unique_ptr<frmGRZLFX> w(dlg->runOk());
        ASSERT_TRUE(w);
        w->grid()->setColWidthTwips(0, 3000);
        w->grid()->setColWidthTwips(2, 900);
        QAction* out = w->toolBar()->findChild<QAction*>(QStringLiteral("tbDataOut"));
        ASSERT_TRUE(out);
        out->trigger();
        const QString sheet = test::programOutput(QStringLiteral("unzip"), {QStringLiteral("-p"), tmp.filePath(QStringLiteral("gr.xlsx")),
                                                                            QStringLiteral("xl/worksheets/sheet1.xml")});
        QStringList widths;
        const QRegularExpression col(QStringLiteral("<col [^>]*width=\"([0-9.]+)\""));
        for (auto m = col.globalMatch(sheet); m.hasNext();) widths << m.next().captured(1);
        const int amounts = w->grid()->bookLayout().count() - 2;
        EXPECT_EQ(amounts, foreign ? 8 : 7);
        QStringList want{QStringLiteral("20"), QStringLiteral("20")};
        for (int k = 0; k < amounts; ++k) want << QStringLiteral("17");
        EXPECT_EQ(widths, want) << sheet.left(600).toStdString();
    }
}

// A clerk reading department D1 and person P1 alone: P2 (department D2) and P3 (D1, person
// unreadable) stay out of the rows, the counts, the totals and the print.
TEST_F(AgingWindows, PersonalAgingKeepsOutUnreadableDepartmentsAndPersons)
{
    c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName, bDepEnd) VALUES ('D1', '一部', 1), ('D2', '二部', 1)"));
    c->Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName, cDepCode) VALUES ('P1', '张三', 'D1'),"
                              " ('P2', '李四', 'D2'), ('P3', '王五', 'D1')"));
    test::auxRightsInForce(*c);
    test::controlRights(*c, {QStringLiteral("department"), QStringLiteral("person")});
    test::grantRead(*c, QStringLiteral("department"), QStringLiteral("u9"), QStringLiteral("D1"));
    for (const char* p : {"P1", "P2"}) test::grantRead(*c, QStringLiteral("person"), QStringLiteral("u9"), QString::fromLatin1(p));
    line({"8804", "P1", aged(1), 100});
    line({"8804", "P2", aged(1), 7777, 0, 0, QStringLiteral("D2")});
    line({"8804", "P3", aged(1), 8888});
    auto clerk = session(QStringLiteral("u9"));
    ASSERT_TRUE(clerk->AccInfo().AssRight);

    frmGRZLFX* w = runGrDialog(clerk);
    ASSERT_TRUE(w);
    const books::BookPage& p = w->currentPage();
    ASSERT_EQ(p.rows.size(), 4);
    EXPECT_EQ(p.rows[0].cell(1), QStringLiteral("张三"));
    EXPECT_EQ(p.rows[1].cell(1), QStringLiteral("人    数"));
    EXPECT_EQ(p.rows[1].cell(2), QStringLiteral("1.00"));
    EXPECT_EQ(p.rows[2].cell(2), QStringLiteral("100.00"));
    const QString pdf = tmp.filePath(QStringLiteral("gr_rights.pdf"));
    ASSERT_EQ(w->printToPdf(pdf), 0);
    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("张三"))) << text.toStdString();
    for (const char* hidden : {"李四", "王五", "7,777", "8,888", "7777", "8888"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(hidden))) << hidden;
    w->close();
    delete w;

    // The supervisor sees all three.
    const GrAgeResult all = runGrAging(*sys, {QStringLiteral("8804"), QDate(2026, 12, 31)});
    ASSERT_EQ(all.rows.size(), 6u);
    EXPECT_EQ(all.rows[4].balance, Money::fromUnits(16765));
}

} // namespace

namespace gl::books::aging {

// The analysis prints through its report row: without the row 打印 says so and prints
// nothing; with it the print takes the row's orientation and the print table the window's
// heading.
TEST_F(AgingWindows, AnalysisPrintsThroughItsReportRow)
{
    FrmYEZLFX2* w = runCustomerDialog();
    ASSERT_TRUE(w);
    const QString pdf = tmp.filePath(QStringLiteral("row.pdf"));
    {
        test::PdfFileChoice choice(pdf);
        c->Execute(QStringLiteral("DELETE FROM PrintEx WHERE cSystemName = 'AR' AND ntablenum = 7"));
        ui::clearShownMessages();
        w->runCommand(QStringLiteral("rPrint"));
        ASSERT_EQ(ui::shownMessages().size(), 1);
        EXPECT_EQ(ui::shownMessages().first().text, QStringLiteral("未找到打印模版，请检查！"));
        EXPECT_FALSE(QFile::exists(pdf));

        c->Execute(QStringLiteral("INSERT INTO PrintEx (cSystemName, ntablenum, ititleres, cResPathHead, cResPathtail, bOrientation) "
                                  "VALUES ('AR', 7, 2, '', '', 1)"));
        ui::clearShownMessages();
        w->runCommand(QStringLiteral("rPrint"));
        EXPECT_TRUE(ui::shownMessages().isEmpty());
        ASSERT_TRUE(QFile::exists(pdf));
    }
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"))
                       .match(test::programOutput(QStringLiteral("pdfinfo"), {pdf}));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_GT(m.captured(1).toDouble(), m.captured(2).toDouble());
    EXPECT_TRUE(test::pdfText(pdf).contains(QStringLiteral("往来账龄分析")));
    const auto head = PrintLocalDb(tmp.filePath(QStringLiteral("print.db"))).rows(QStringLiteral("SELECT * FROM print"));
    ASSERT_EQ(head.size(), 1);
    EXPECT_EQ(head[0].value(QStringLiteral("caption")).toString(), QStringLiteral("往来账龄分析"));
    EXPECT_EQ(head[0].value(QStringLiteral("sdate")).toString(), QStringLiteral("月份：2026-12-31"));
    EXPECT_TRUE(head[0].value(QStringLiteral("exch")).toString().startsWith(QStringLiteral("币种：")));

    w->close();
    delete w;
}

// The analysis takes the left and right margins kept in its report's row when it opens and
// keeps the control's when it closes; top and bottom stay the control's.
TEST_F(AgingWindows, AnalysisKeepsItsPrintMargins)
{
    c->Execute(QStringLiteral("DELETE FROM PrintEx WHERE cSystemName = 'AR' AND ntablenum = 7"));
    c->Execute(QStringLiteral("INSERT INTO PrintEx (cSystemName, ntablenum, ititleres, cResPathHead, cResPathtail, bOrientation, "
                              "iLeftMargin, iRightMargin) VALUES ('AR', 7, 2, '', '', 1, 123, 234)"));
    FrmYEZLFX2* w = runCustomerDialog();
    ASSERT_TRUE(w);
    long l = 0, t = 0, r = 0, b = 0;
    w->printControl()->rtpGetMargin(l, t, r, b);
    EXPECT_EQ(l, 123);
    EXPECT_EQ(r, 234);
    w->printControl()->rtpSetMargin(150, t, 160, b);
    w->close();
    delete w;
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT iLeftMargin FROM PrintEx WHERE cSystemName = 'AR' AND ntablenum = 7")).toLongLong(), 150);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT iRightMargin FROM PrintEx WHERE cSystemName = 'AR' AND ntablenum = 7")).toLongLong(), 160);
}

} // namespace gl::books::aging

namespace gl::books::aging {

namespace {

// The toolbar left to right ("|" a separator) and each button's picture as the program draws
// that number.
QString ageToolRow(BookWindow* w)
{
    QStringList out;
    for (QAction* a : w->toolBar()->actions()) out << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return out.join(QLatin1Char(' '));
}

QList<int> ageToolPictures(BookWindow* w, const QList<int>& expected)
{
    QList<int> out;
    int i = 0;
    for (QAction* a : w->toolBar()->actions()) {
        if (a->isSeparator()) continue;
        const int n = expected.value(i++);
        out << (a->icon().pixmap(24).toImage() == bookPicture(n).pixmap(24).toImage() ? n : -1);
    }
    return out;
}

} // namespace

// Both aging windows lay out their toolbars as their tables: no 设置 or 定位 in the customer
// one, 详细 and 比率 staying down (比率 down from the start, its share columns shown), and the
// personal one's menu; every button pressed does its work.
TEST_F(AgingWindows, ToolbarsAndMenusFollowTheirTablesAndEveryButtonWorks)
{
    line({"8804", "P1", aged(10), 100});
    c->Execute(QStringLiteral("DELETE FROM PrintEx WHERE cSystemName = 'AR' AND ntablenum = 7"));
    c->Execute(QStringLiteral("INSERT INTO PrintEx (cSystemName, ntablenum, ititleres, cResPathHead, cResPathtail, bOrientation) "
                              "VALUES ('AR', 7, 2, '', '', 1)"));
    QStringList topics, dialogs;
    bookServices().help = [&topics](const QString& t) { topics << t; };
    print::RTPrn::setDialogScript([&](QDialog* d) {
        dialogs << d->metaObject()->className();
        if (auto* f = qobject_cast<QFileDialog*>(d)) {
            f->selectFile(tmp.filePath(f->windowTitle() == QStringLiteral("输出") ? QStringLiteral("out.csv") : QStringLiteral("out.pdf")));
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    struct Reset {
        ~Reset()
        {
            print::RTPrn::setDialogScript({});
            bookServices().help = {};
        }
    } reset;
    // Presses a button; what the print dialogs were asked meanwhile.
    auto press = [&dialogs](BookWindow* w, const char* name) {
        dialogs.clear();
        QAction* a = w->toolBar()->findChild<QAction*>(QLatin1String(name));
        EXPECT_TRUE(a) << name;
        if (a) a->trigger();
        return dialogs.join(QLatin1Char(' '));
    };
    auto fileMade = [this](const char* name) {
        const bool made = QFile::exists(tmp.filePath(QLatin1String(name)));
        QFile::remove(tmp.filePath(QLatin1String(name)));
        return made;
    };

    frmYEZLFX1* dlg = nullptr;
    QPointer<FrmYEZLFX2> w = runCustomerDialog(&dlg);
    ASSERT_TRUE(w);
    w->show();
    EXPECT_EQ(ageToolRow(w), QStringLiteral("打印 预览 输出 | 查询 详细 比率 | 帮助 退出"));
    EXPECT_EQ(ageToolPictures(w, {141, 140, 235, 122, 200, 150, 125, 118}), (QList<int>{141, 140, 235, 122, 200, 150, 125, 118}));
    EXPECT_FALSE(w->runCommand(QStringLiteral("rSetup")));
    EXPECT_FALSE(w->runCommand(QStringLiteral("rFind")));
    QAction* xx = w->toolBar()->findChild<QAction*>(QStringLiteral("tbXX"));
    QAction* bl = w->toolBar()->findChild<QAction*>(QStringLiteral("tbBL"));
    ASSERT_TRUE(xx && bl);
    EXPECT_TRUE(xx->isCheckable() && !xx->isChecked());
    EXPECT_TRUE(bl->isCheckable() && bl->isChecked());
    const int share = w->grid()->bookLayout().indexOf(QStringLiteral("pa1"));
    ASSERT_GT(share, 0);
    // The column groups: 账期内 (kept hidden), then the customers' intervals.
    EXPECT_EQ(w->grid()->bookLayout().columns[4].group, QStringLiteral("账期内"));
    EXPECT_EQ(w->grid()->bookLayout().columns[share].group, QStringLiteral("1-30天"));
    EXPECT_FALSE(w->grid()->isColumnHidden(share));

    EXPECT_EQ(press(w, "tbPrint"), QStringLiteral("QFileDialog"));
    EXPECT_TRUE(fileMade("out.pdf"));
    EXPECT_EQ(press(w, "tbPreview"), QStringLiteral("QPrintPreviewDialog"));
    EXPECT_EQ(press(w, "tbDataOut"), QStringLiteral("QFileDialog"));
    EXPECT_TRUE(fileMade("out.csv"));
    press(w, "tbQuery");
    EXPECT_TRUE(dlg->isVisible());
    dlg->hide();
    press(w, "tbXX");
    EXPECT_TRUE(xx->isChecked() && w->detailOn());
    EXPECT_EQ(w->currentPage().rows[0].cell(0), QStringLiteral("8801"));
    press(w, "tbXX");
    EXPECT_FALSE(xx->isChecked() || w->detailOn());
    press(w, "tbBL");
    EXPECT_FALSE(bl->isChecked() || w->ratioOn());
    EXPECT_TRUE(w->grid()->isColumnHidden(share));
    press(w, "tbBL");
    EXPECT_TRUE(bl->isChecked());
    EXPECT_FALSE(w->grid()->isColumnHidden(share));
    press(w, "tbHelp");
    EXPECT_EQ(topics, QStringList{QStringLiteral("90200102")});
    press(w, "tbExit");
    EXPECT_TRUE(!w || !w->isVisible());
    delete w.data();

    QPointer<frmGRZLFX> g = runGrDialog(sys);
    ASSERT_TRUE(g);
    g->show();
    EXPECT_EQ(ageToolRow(g), QStringLiteral("设置 打印 预览 输出 | 查询 | 帮助 退出"));
    EXPECT_EQ(ageToolPictures(g, {263, 141, 140, 235, 122, 125, 118}), (QList<int>{263, 141, 140, 235, 122, 125, 118}));
    EXPECT_FALSE(g->runCommand(QStringLiteral("rFind")));
    QStringList items;
    {
        std::unique_ptr<QMenu> menu(buildRightMenu(g, g->menuKeywords()));
        ASSERT_TRUE(menu);
        for (QAction* a : menu->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    EXPECT_EQ(items.join(QLatin1Char(' ')), QStringLiteral("打印设置 打印 打印预览 数据输出 - 查询 - 帮助 退出"));
    EXPECT_EQ(press(g, "tbSetup"), QStringLiteral("QPageSetupDialog"));
    EXPECT_EQ(press(g, "tbPrint"), QStringLiteral("QFileDialog"));
    EXPECT_TRUE(fileMade("out.pdf"));
    EXPECT_EQ(press(g, "tbPreview"), QStringLiteral("QPrintPreviewDialog"));
    EXPECT_EQ(press(g, "tbDataOut"), QStringLiteral("QFileDialog"));
    EXPECT_TRUE(fileMade("out.csv"));
    press(g, "tbSearch");
    ASSERT_TRUE(g->condDialog);
    EXPECT_TRUE(g->condDialog->isVisible());
    g->condDialog->hide();
    topics.clear();
    press(g, "tbHelp");
    EXPECT_EQ(topics, QStringList{QStringLiteral("个人往来账龄分析")});
    press(g, "tbExit");
    EXPECT_TRUE(!g || !g->isVisible());
    delete g.data();
}

// The customer aging conditions and the personal ones say so when the default intervals cannot
// be written, and list none.
TEST_F(AgingWindows, ConditionsSayWhenTheDefaultIntervalsCannotBeWritten)
{
    test::FailingInserts boom(*c, QStringLiteral("Ap_BillAge"), QStringLiteral("1 = 1"));
    using Make = std::function<QWidget*()>;
    for (const Make& make : {Make([this] { return new frmYEZLFX1(sys, false); }), Make([this] { return new frmGRZLFXCond(sys); })}) {
        ui::clearShownMessages();
        std::unique_ptr<QWidget> d(make());
        SCOPED_TRACE(d->objectName().toStdString());
        ASSERT_EQ(ui::shownMessages().size(), 1);
        EXPECT_EQ(std::tuple(ui::shownMessages()[0].text, ui::shownMessages()[0].title, ui::shownMessages()[0].style & 0x70),
                  std::tuple(QStringLiteral("账龄区间增加有误，请稍侯再试！"), QStringLiteral("提示信息"), int(ui::vbInformation)));
        auto* grid = d->findChild<QTableWidget*>(QStringLiteral("grdQJ"));
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->rowCount(), 0);
    }
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM Ap_BillAge")).toInt(), 0);
}

// The personal conditions list the persons' intervals (the defaults written when there are
// none); after 账龄区间设置 they list the new ones, and the next run's columns are those.
TEST_F(AgingWindows, PersonalConditionsListTheirIntervalsAndTheRunFollowsThem)
{
    line({"8804", "P1", aged(10), 100});
    auto* dlg = new frmGRZLFXCond(sys);
    auto* grid = dlg->findChild<QTableWidget*>(QStringLiteral("grdQJ"));
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("1-30天"));
    EXPECT_EQ(grid->item(5, 2)->text(), QString());
    dlg->show();
    bool hidden = false;
    QTimer::singleShot(0, [&] {
        hidden = !dlg->isVisible();
        auto* r = dynamic_cast<frmSetRange*>(QApplication::activeModalWidget());
        ASSERT_TRUE(r);
        ASSERT_TRUE(r->enterBound(0, QStringLiteral("45")));
        r->cmdExit->click();
    });
    dlg->cmdZLSet->click();
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("1-45天"));
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("46-60天"));
    dlg->cboKM->setCurrentIndex(dlg->cboKM->findText(QStringLiteral("8804"), Qt::MatchStartsWith));
    dlg->txtLastDate->setText(QStringLiteral("2026-12-31"));
    frmGRZLFX* w = dlg->runOk();
    ASSERT_TRUE(w);
    const BookLayout l = w->grid()->bookLayout();
    ASSERT_GE(l.count(), 9);
    EXPECT_EQ(l.columns[3].caption, QStringLiteral("1-45天"));
    EXPECT_EQ(l.columns[4].caption, QStringLiteral("46-60天"));
    delete w;
}

// 外币币种 of the personal conditions: the account's currency, or "无" and then 外币账龄分析
// cannot be ticked; ticked, the currency is enabled. All entries are chosen at first.
TEST_F(AgingWindows, PersonalConditionsOfferTheAccountsCurrency)
{
    c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, bdept, bitem, bperson,"
                              " cexch_name) VALUES ('资产', '8805', '往来8805', 1, 1, 1, 0, 0, 0, 0, 1, 'USD')"));
    auto fresh = std::make_shared<SysObject>();
    fresh->Init(c, {}, QStringLiteral("001"), 2026, QStringLiteral("demo"), QDate(2026, 12, 31));
    frmGRZLFXCond dlg(fresh);
    EXPECT_TRUE(dlg.optSYWL->isChecked());
    EXPECT_EQ(dlg.txtLastDate->text(), QStringLiteral("2026.12.31"));
    struct Case {
        const char* account;
        const char* currency;
        bool tickable;
    };
    for (const Case& k : {Case{"8805", "USD", true}, Case{"8804", "无", false}}) {
        SCOPED_TRACE(k.account);
        dlg.cboKM->setCurrentIndex(dlg.cboKM->findText(QLatin1String(k.account), Qt::MatchStartsWith));
        ASSERT_GE(dlg.cboKM->currentIndex(), 0);
        EXPECT_EQ(dlg.cboWB->count(), 1);
        EXPECT_EQ(dlg.cboWB->currentText(), QString::fromUtf8(k.currency));
        EXPECT_FALSE(dlg.chkWB->isChecked());
        EXPECT_EQ(dlg.chkWB->isEnabled(), k.tickable);
        EXPECT_FALSE(dlg.cboWB->isEnabled());
        if (k.tickable) {
            dlg.chkWB->setChecked(true);
            EXPECT_TRUE(dlg.cboWB->isEnabled());
        }
    }
}

// The personal analysis keeps one page set-up under GLGrZl: 设置 stores it there, the print
// reads it, and every set carries the template row of that key.
TEST_F(AgingWindows, PersonalAgingPrintsUnderItsOwnKey)
{
    line({"8804", "P1", aged(10), 100});
    QStringList saved, read;
    BookPrintEnv& pe = bookPrintEnv();
    pe.savePrnSetup = [&saved](const QString& key, const QStringList&) { saved << key; };
    pe.getPrnSetup = [&read](const QString& key) {
        read << key;
        return QStringList();
    };
    print::RTPrn::setDialogScript([](QDialog* d) {
        return qobject_cast<QPageSetupDialog*>(d) ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    struct Reset {
        ~Reset() { print::RTPrn::setDialogScript({}); }
    } reset;
    std::unique_ptr<frmGRZLFX> w(runGrDialog(sys));
    ASSERT_TRUE(w);
    QAction* setup = w->toolBar()->findChild<QAction*>(QStringLiteral("tbSetup"));
    ASSERT_TRUE(setup);
    setup->trigger();
    EXPECT_EQ(saved, QStringList{QStringLiteral("GLGrZl")});
    read.clear();
    ASSERT_EQ(w->printToPdf(tmp.filePath(QStringLiteral("gr.pdf"))), 0);
    EXPECT_EQ(read, QStringList{QStringLiteral("GLGrZl")});
    schema::addPrintTemplateRows(*c);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM PrintEx WHERE cSystemName = 'GL' AND cTableCode = 'GLGrZl'")).toInt(), 1);
}

// The calendar of the cut-off date: its button, and F2 wherever the focus is in the dialog,
// open it under the date box; the chosen day lands in the box, which gets the focus back.
TEST_F(AgingWindows, PersonalConditionsCalendar)
{
    frmGRZLFXCond dlg(sys);
    dlg.show();
    test::shootWindow(&dlg, "gr_aging_cond.png", "GL_SHOTS");
    auto* cal = dlg.findChild<QPushButton*>(QStringLiteral("cmdCal"));
    ASSERT_TRUE(cal);
    EXPECT_EQ(cal, dlg.cmdCal);
    EXPECT_FALSE(cal->icon().isNull());
    EXPECT_EQ(dlg.findChild<QPushButton*>(QStringLiteral("cmdCancal")), dlg.cmdCancal);
    struct Case {
        const char* how;
        std::function<void()> press;
        QDate day;
    };
    auto f2 = [](QWidget* on) {
        return [on] {
            QKeyEvent e(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
            QApplication::sendEvent(on, &e);
        };
    };
    const QList<Case> cases{{"cmdCal", [&] { dlg.cmdCal->click(); }, QDate(2026, 5, 6)},
                            {"F2 in chkBook", f2(dlg.chkBook), QDate(2026, 7, 8)},
                            {"F2 in cboKM", f2(dlg.cboKM), QDate(2026, 9, 10)},
                            {"F2 in grdQJ", f2(dlg.grdQJ), QDate(2026, 11, 12)}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        dlg.chkBook->setFocus();
        const CalendarSeen seen = pickOnCalendar(dlg.txtLastDate, k.day, k.press);
        EXPECT_TRUE(seen.popped);
        EXPECT_TRUE(seen.under);
        EXPECT_EQ(dlg.txtLastDate->text(), k.day.toString(QStringLiteral("yyyy.MM.dd")));
        EXPECT_EQ(dlg.focusWidget(), dlg.txtLastDate);
    }
}

// The cut-off date of the customer and supplier conditions has its calendar: the button and
// F2 in the date box open it under the box as "截止日期"; the day comes back as yyyy-mm-dd and
// the box has the focus again. Closed without a choice, the box keeps its date.
TEST_F(AgingWindows, ConditionsCalendarOfTheCutoffDate)
{
    frmYEZLFX1 dlg(sys, true);
    dlg.show();
    auto* cal = dlg.findChild<QPushButton*>(QStringLiteral("cmdCal"));
    ASSERT_TRUE(cal);
    EXPECT_EQ(cal, dlg.cmdCal);
    EXPECT_FALSE(cal->icon().isNull());
    struct Case {
        const char* how;
        std::function<void()> press;
        QDate day;
        const char* after;
    };
    auto f2 = [&dlg] {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(dlg.txtLastDate, &e);
    };
    const QList<Case> cases{{"cmdCal", [&] { dlg.cmdCal->click(); }, QDate(2026, 5, 6), "2026-05-06"},
                            {"F2 in txtLastDate", f2, QDate(2026, 11, 2), "2026-11-02"},
                            {"closed", f2, QDate(), "2026-11-02"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        dlg.chkInclude->setFocus();
        const CalendarSeen seen = pickOnCalendar(dlg.txtLastDate, k.day, k.press);
        EXPECT_TRUE(seen.popped);
        EXPECT_TRUE(seen.under);
        EXPECT_EQ(seen.title, QStringLiteral("截止日期"));
        EXPECT_EQ(dlg.txtLastDate->text(), QString::fromUtf8(k.after));
        EXPECT_EQ(dlg.focusWidget(), dlg.txtLastDate);
    }
}

// The conditions start on 制单日期分析, 按所有往来明细分析 and 余额分析法, with one object and no
// unposted vouchers; a saved condition brings its own choices back.
TEST_F(AgingWindows, ConditionsStartOnAllEntriesAndRestoreTheSavedChoice)
{
    frmYEZLFX1 dlg(sys, false);
    EXPECT_TRUE(dlg.optBillDate->isChecked());
    EXPECT_TRUE(dlg.optSYWL->isChecked());
    EXPECT_FALSE(dlg.optLQ_NO->isChecked());
    EXPECT_TRUE(dlg.OptRemWay->isChecked());
    EXPECT_FALSE(dlg.chkRange->isChecked());
    EXPECT_FALSE(dlg.chkInclude->isChecked());
    EXPECT_EQ(dlg.cboClass->currentIndex(), 0);
    dlg.cboKM->setCurrentIndex(dlg.cboKM->findText(QStringLiteral("8801"), Qt::MatchStartsWith));
    dlg.txtLastDate->setText(QStringLiteral("2026-12-31"));
    ASSERT_TRUE(dlg.checkConditions());
    EXPECT_FALSE(dlg.cond().openOnly);

    for (bool open : {true, false}) {
        SCOPED_TRACE(open);
        (open ? dlg.optLQ_NO : dlg.optSYWL)->setChecked(true);
        const QList<CondItem> saved = dlg.items();
        frmYEZLFX1 again(sys, false);
        (open ? again.optSYWL : again.optLQ_NO)->setChecked(true);
        again.applyItems(saved);
        EXPECT_EQ(again.optLQ_NO->isChecked(), open);
        EXPECT_EQ(again.optSYWL->isChecked(), !open);
    }
}

// The object boxes have their lookups: cmdRange(0) / cmdRange(1) and F2 in the box list the
// objects of the chosen kind filtered by the box's text; the chosen name goes into the box,
// which keeps its text when nothing is chosen. The second lookup goes with 范围.
TEST_F(AgingWindows, ConditionsLookUpTheObjectsOfTheChosenKind)
{
    c->Execute(QStringLiteral("INSERT INTO vendor (cVenCode, cVenName, cVenAbbName) VALUES ('V7', '丁贸易公司', '丁贸易')"));
    c->Execute(QStringLiteral("INSERT INTO vendorclass (cVCCode, cVCName) VALUES ('07', '原料商')"));
    c->Execute(QStringLiteral("INSERT INTO districtclass (cDCCode, cDCName) VALUES ('07', '华东')"));
    c->Execute(QStringLiteral("INSERT INTO department (cDepCode, cDepName) VALUES ('D7', '稽核部'), ('D8', '后勤部')"));
    c->Execute(QStringLiteral("INSERT INTO person (cPersonCode, cPersonName, cDepCode) VALUES ('P7', '周军', 'D7')"));
    setClassed("41", true);
    ReferPick pick;
    frmYEZLFX1 dlg(sys, true);
    dlg.show();
    const QList<RangeLookup> cases{{"供应商", 0, false, "", "V7", "供应商参照", "丁贸易"},
                            {"供应商分类", 1, true, "", "07", "供应商分类参照", "原料商"},
                            {"地区分类", 0, true, "", "07", "地区分类参照", "华东"},
                            {"主管部门", 1, false, "稽核", "D7", "部门参照", "稽核部"},
                            {"业务员", 0, true, "周", "P7", "职员参照", "周军"},
                            {"部门", 1, true, " 后勤 ", "", "部门参照", " 后勤 "}};
    QPushButton* buttons[2] = {dlg.findChild<QPushButton*>(QStringLiteral("cmdRange(0)")),
                               dlg.findChild<QPushButton*>(QStringLiteral("cmdRange(1)"))};
    checkRangeLookups(dlg, dlg.cboClass, dlg.chkRange, dlg.chkInclude, dlg.txtRange1, dlg.txtRange2, pick, cases);
    // The chosen name is what 确定 reads back as the object.
    dlg.cboClass->setCurrentIndex(dlg.cboClass->findText(QStringLiteral("供应商")));
    dlg.chkRange->setChecked(false);
    dlg.txtRange1->clear();
    pick.choose = QStringLiteral("V7");
    buttons[0]->click();
    dlg.cboKM->setCurrentIndex(dlg.cboKM->findText(QStringLiteral("8803"), Qt::MatchStartsWith));
    ui::clearShownMessages();
    ASSERT_TRUE(dlg.checkConditions()) << (ui::shownMessages().isEmpty() ? std::string() : ui::shownMessages().last().text.toStdString());
    EXPECT_EQ(dlg.cond().start, QStringLiteral("V7"));
    // Unticking 范围 takes the second lookup away again.
    dlg.chkRange->setChecked(true);
    EXPECT_TRUE(buttons[1]->isEnabled());
    dlg.chkRange->setChecked(false);
    EXPECT_FALSE(buttons[1]->isEnabled());
}

// Unticking 范围 empties and disables the last object; a kind the user picks starts without
// objects, one set by the program keeps them.
TEST_F(AgingWindows, ConditionsRangeAndKindClearTheObjects)
{
    frmYEZLFX1 dlg(sys, false);
    dlg.show();
    dlg.chkRange->setChecked(true);
    dlg.txtRange1->setText(QStringLiteral("C1"));
    dlg.txtRange2->setText(QStringLiteral("C2"));
    dlg.chkRange->setChecked(false);
    EXPECT_TRUE(dlg.txtRange2->text().isEmpty());
    EXPECT_FALSE(dlg.txtRange2->isEnabled());
    EXPECT_EQ(dlg.txtRange1->text(), QStringLiteral("C1"));

    dlg.chkRange->setChecked(true);
    dlg.txtRange2->setText(QStringLiteral("C2"));
    dlg.cboClass->setCurrentIndex(dlg.cboClass->findText(QStringLiteral("部门")));
    EXPECT_EQ(dlg.txtRange1->text(), QStringLiteral("C1"));
    EXPECT_EQ(dlg.txtRange2->text(), QStringLiteral("C2"));
    EXPECT_TRUE(dlg.chkRange->isChecked());
    // The user's pick, as the combo reports it.
    const int dist = dlg.cboClass->findText(QStringLiteral("地区分类"));
    dlg.cboClass->setCurrentIndex(dist);
    emit dlg.cboClass->activated(dist);
    EXPECT_TRUE(dlg.txtRange1->text().isEmpty());
    EXPECT_TRUE(dlg.txtRange2->text().isEmpty());
    EXPECT_FALSE(dlg.chkRange->isChecked());
}

// Leaving the cut-off date writes a date as yyyy-mm-dd (full-width digits too) and leaves any
// other text as it is.
TEST_F(AgingWindows, ConditionsWriteTheCutoffDateOnLeave)
{
    frmYEZLFX1 dlg(sys, false);
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    const std::pair<const char*, const char*> cases[] = {{"2026.5.6", "2026-05-06"}, {"２０２６/１１/２", "2026-11-02"},
                                                         {"2026-13-01", "2026-13-01"}, {"月底", "月底"}};
    for (const auto& [typed, after] : cases) {
        SCOPED_TRACE(typed);
        dlg.txtLastDate->setFocus();
        EXPECT_TRUE(dlg.txtLastDate->hasFocus());
        dlg.txtLastDate->setText(QString::fromUtf8(typed));
        dlg.txtRange1->setFocus();
        EXPECT_TRUE(dlg.txtRange1->hasFocus());
        EXPECT_EQ(dlg.txtLastDate->text(), QString::fromUtf8(after));
    }
}

// The class kind is offered only where the units of the direction are classified, whatever
// the other direction says; a saved condition comes back by its kind, and one saved on the
// class kind falls back to the first kind where the class is not offered.
TEST_F(AgingWindows, ClassKindOnlyForClassifiedUnits)
{
    struct Case {
        bool supplier, classed;
    };
    for (const Case& k : {Case{false, true}, Case{false, false}, Case{true, true}, Case{true, false}}) {
        SCOPED_TRACE(std::to_string(k.supplier) + std::to_string(k.classed));
        setClassed(k.supplier ? "41" : "40", k.classed);
        setClassed(k.supplier ? "40" : "41", !k.classed);
        frmYEZLFX1 dlg(sys, k.supplier);
        EXPECT_EQ(dlg.cboClass->findText(k.supplier ? QStringLiteral("供应商分类") : QStringLiteral("客户分类")) >= 0, k.classed);
        EXPECT_EQ(dlg.cboClass->count(), k.classed ? 8 : 7);
        EXPECT_EQ(dlg.cboClass->currentIndex(), 0);
    }

    setClassed("40", true);
    QList<CondItem> dept, cls;
    {
        frmYEZLFX1 dlg(sys, false);
        dlg.cboClass->setCurrentIndex(dlg.cboClass->findText(QStringLiteral("部门")));
        dept = dlg.items();
        dlg.cboClass->setCurrentIndex(dlg.cboClass->findText(QStringLiteral("客户分类")));
        cls = dlg.items();
    }
    setClassed("40", false);
    frmYEZLFX1 dlg(sys, false);
    dlg.applyItems(dept);
    EXPECT_EQ(dlg.cboClass->currentText(), QStringLiteral("部门"));
    EXPECT_EQ(dlg.objectKind(), AgeObject::Dept);
    dlg.applyItems(cls);
    EXPECT_EQ(dlg.objectKind(), AgeObject::Unit);
    setClassed("40", true);
    frmYEZLFX1 again(sys, false);
    again.applyItems(dept);
    EXPECT_EQ(again.objectKind(), AgeObject::Dept);
    again.applyItems(cls);
    EXPECT_EQ(again.objectKind(), AgeObject::UnitClass);
}

// Enter in the cut-off date only checks it: a date is written back as the program reads it,
// anything else is 日期非法！ and the box keeps it; no analysis opens. 确定 says the same.
TEST_F(AgingWindows, PersonalConditionsCheckTheDateOnEnter)
{
    line({"8804", "P1", aged(10), 100});
    frmGRZLFXCond dlg(sys);
    dlg.cboKM->setCurrentIndex(dlg.cboKM->findText(QStringLiteral("8804"), Qt::MatchStartsWith));
    dlg.show();
    auto analysisOpen = [] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == QStringLiteral("frmGRZLFX")) return true;
        return false;
    };
    struct Case {
        const char* typed;
        const char* after;
        bool refused;
    };
    for (const Case& k : {Case{"2026.12.31", "2026-12-31", false}, Case{"2026-13-01", "2026-13-01", true}, Case{"", "", true}}) {
        SCOPED_TRACE(k.typed);
        dlg.txtLastDate->setText(QString::fromUtf8(k.typed));
        dlg.txtLastDate->setFocus();
        ui::clearShownMessages();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(dlg.txtLastDate, &enter);
        EXPECT_EQ(dlg.txtLastDate->text(), QString::fromUtf8(k.after));
        if (k.refused) {
            ASSERT_EQ(ui::shownMessages().size(), 1);
            EXPECT_EQ(std::tuple(ui::shownMessages()[0].text, ui::shownMessages()[0].title, ui::shownMessages()[0].style & 0x70),
                      std::tuple(QStringLiteral("日期非法！"), QStringLiteral("提示信息"), int(ui::vbInformation)));
        } else {
            EXPECT_TRUE(ui::shownMessages().isEmpty());
        }
        EXPECT_FALSE(analysisOpen());
        EXPECT_TRUE(dlg.isVisible());
    }
    ui::clearShownMessages();
    dlg.txtLastDate->setText(QStringLiteral("2026-02-30"));
    EXPECT_EQ(dlg.runOk(), nullptr);
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages()[0].text, QStringLiteral("日期非法！"));
}

// 输出 of an analysis without rows writes nothing and asks for no file.
TEST_F(AgingWindows, OutputOfAnEmptyAnalysisDoesNothing)
{
    QStringList dialogs;
    print::RTPrn::setDialogScript([&dialogs](QDialog* d) {
        dialogs << d->metaObject()->className();
        return int(QDialog::Rejected);
    });
    struct Reset {
        ~Reset() { print::RTPrn::setDialogScript({}); }
    } reset;
    auto* dlg = new frmYEZLFX1(sys, true);
    dlg->cboKM->setCurrentIndex(dlg->cboKM->findText(QStringLiteral("8803"), Qt::MatchStartsWith));
    dlg->txtLastDate->setText(QStringLiteral("2026-12-31"));
    QPointer<FrmYEZLFX2> w = dlg->runOk();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->currentPage().rows.isEmpty());
    QAction* out = w->toolBar()->findChild<QAction*>(QStringLiteral("tbDataOut"));
    ASSERT_TRUE(out);
    ui::clearShownMessages();
    out->trigger();
    EXPECT_EQ(dialogs, QStringList());
    EXPECT_TRUE(ui::shownMessages().isEmpty());
    w->close();
    delete w.data();
}

// A right click on the aging grid opens nothing; the toolbar's gives 文字标签, which takes the
// captions off and puts them back with 比率 still down. The personal window's grid and strips
// give its own menu.
TEST_F(AgingWindows, RightClickMenusOfTheAgingWindows)
{
    line({"8804", "P1", aged(10), 100});
    frmYEZLFX1* dlg = nullptr;
    QPointer<FrmYEZLFX2> w = runCustomerDialog(&dlg);
    ASSERT_TRUE(w);
    w->show();
    EXPECT_EQ(test::menuOnRightClick(w->grid()), QStringList());
    EXPECT_EQ(test::menuOnRightClick(w->toolBar()), QStringList{QStringLiteral("文字标签")});
    {
        std::unique_ptr<QMenu> m(buildToolbarMenu(w));
        QAction* xz = m->findChild<QAction*>(QStringLiteral("mnuTBXZ"));
        ASSERT_TRUE(xz && xz->isChecked());
        xz->trigger();
    }
    for (QAction* a : w->toolBar()->actions()) EXPECT_EQ(a->text(), QString());
    {
        std::unique_ptr<QMenu> m(buildToolbarMenu(w));
        QAction* xz = m->findChild<QAction*>(QStringLiteral("mnuTBXZ"));
        ASSERT_TRUE(xz && !xz->isChecked());
        xz->trigger();
    }
    EXPECT_EQ(ageToolRow(w), QStringLiteral("打印 预览 输出 | 查询 详细 比率 | 帮助 退出"));
    QAction* bl = w->toolBar()->findChild<QAction*>(QStringLiteral("tbBL"));
    ASSERT_TRUE(bl);
    EXPECT_TRUE(bl->isChecked());
    w->close();
    delete w.data();

    std::unique_ptr<frmGRZLFX> g(runGrDialog(sys));
    ASSERT_TRUE(g);
    g->show();
    const QStringList menu{"打印设置", "打印", "打印预览", "数据输出", "-", "查询", "-", "帮助", "退出"};
    EXPECT_EQ(test::menuOnRightClick(g->grid()), menu);
    EXPECT_EQ(test::menuOnRightClick(g->lblLastDate), menu);
    EXPECT_EQ(test::menuOnRightClick(g->toolBar()), QStringList{QStringLiteral("文字标签")});
}

// The aging condition dialogs are modal: when their menu entry opens them and when their window's
// 查询 shows them again after 确定.
TEST_F(AgingWindows, ConditionDialogsShowModallyFromTheMenuAndOnQuery)
{
    line({"8801", "C1", aged(10), 80});
    line({"8804", "P1", aged(10), 100});
    bookServices().session = [this] { return sys; };
    struct Reset {
        ~Reset() { bookServices() = BookServices{}; }
    } reset;
    auto shownDialog = [](const QString& name) -> QDialog* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible()) return qobject_cast<QDialog*>(w);
        return nullptr;
    };
    const struct {
        std::function<void()> open;
        QString dialog, query;
        std::function<BookWindow*(QDialog*)> ok;
    } rows[] = {
        {[] { OpenDwZlfxCond(0); }, QStringLiteral("frmYEZLFX1"), QStringLiteral("tbQuery"),
         [](QDialog* d) -> BookWindow* {
             auto* dlg = static_cast<frmYEZLFX1*>(d);
             dlg->cboKM->setCurrentIndex(dlg->cboKM->findText(QStringLiteral("8801"), Qt::MatchStartsWith));
             dlg->txtLastDate->setText(QStringLiteral("2026-12-31"));
             return dlg->runOk();
         }},
        {[] { OpenGrAging(); }, QStringLiteral("frmGRZLFXCond"), QStringLiteral("tbSearch"),
         [](QDialog* d) -> BookWindow* {
             auto* dlg = static_cast<frmGRZLFXCond*>(d);
             dlg->cboKM->setCurrentIndex(dlg->cboKM->findText(QStringLiteral("8804"), Qt::MatchStartsWith));
             dlg->txtLastDate->setText(QStringLiteral("2026-12-31"));
             return dlg->runOk();
         }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.dialog.toStdString());
        {
            ModalShown seen;
            r.open();
            QCoreApplication::processEvents();
            EXPECT_EQ(seen.name, r.dialog) << "the menu's dialog is not modal";
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        r.open();
        QDialog* dlg = shownDialog(r.dialog);
        ASSERT_TRUE(dlg);
        QPointer<BookWindow> w = r.ok(dlg);
        ASSERT_TRUE(w);
        EXPECT_FALSE(dlg->isVisible());
        {
            ModalShown seen;
            QAction* query = w->toolBar()->findChild<QAction*>(r.query);
            ASSERT_TRUE(query);
            query->trigger();
            QCoreApplication::processEvents();
            EXPECT_EQ(seen.name, r.dialog) << "查询 shows the dialog without modality";
        }
        delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Without a current account of the side the menu says so and opens no dialog: the task it
// began is ended at once, and the side with accounts still opens its dialog.
TEST_F(AgingWindows, NoCurrentAccountOfTheSideOpensNoDialog)
{
    c->Execute(QStringLiteral("UPDATE code SET bsup = 0"));
    QStringList tasks;
    bookServices().session = [this] { return sys; };
    bookServices().taskCheck = [&tasks](const QString& id, int op) {
        tasks << (op == -1 ? QStringLiteral("+") : QStringLiteral("-")) + id;
        return true;
    };
    struct Reset {
        ~Reset() { bookServices() = BookServices{}; }
    } reset;
    auto shownDialog = [] {
        QDialog* d = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmYEZLFX1") && w->isVisible()) d = qobject_cast<QDialog*>(w);
        return d;
    };
    ui::clearShownMessages();
    OpenDwZlfxCond(1);
    QCoreApplication::processEvents();
    ASSERT_EQ(ui::shownMessages().size(), 1);
    EXPECT_EQ(ui::shownMessages()[0].text, QStringLiteral("未设置往来科目，无法进行账龄分析！"));
    EXPECT_EQ(shownDialog(), nullptr);
    EXPECT_EQ(tasks, (QStringList{QStringLiteral("+GL1705"), QStringLiteral("-GL1705")}));

    tasks.clear();
    OpenDwZlfxCond(0);
    QDialog* dlg = shownDialog();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(tasks, QStringList{QStringLiteral("+GL1605")});
    dlg->reject();
    EXPECT_EQ(tasks.last(), QStringLiteral("-GL1605"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The keys of the two aging windows, pressed in the grid: F3 shows the condition dialog again and
// Ctrl+P prints while their buttons are on, F7 opens the accounting calendar, F9 the calculator,
// and Enter opens nothing (the analysis has no drill).
TEST_F(AgingWindows, KeysOfTheCustomerAndThePersonalAgingWindows)
{
    line({"8804", "P1", aged(10), 100});
    // What a key opened: a print, a dialog run modally, or one shown modally without waiting.
    auto effect = [](QWidget* at, Qt::Key key, Qt::KeyboardModifiers mods) {
        ModalShown shown;
        const QString seen = effectOfKey(at, key, mods);
        QCoreApplication::processEvents();
        return seen.isEmpty() ? shown.name : seen;
    };
    std::unique_ptr<BookWindow> customer(runCustomerDialog());
    std::unique_ptr<BookWindow> person(runGrDialog(sys));
    ASSERT_TRUE(customer && person);
    const std::tuple<BookWindow*, const char*, const char*> windows[] = {{customer.get(), "tbQuery", "frmYEZLFX1"},
                                                                         {person.get(), "tbSearch", "frmGRZLFXCond"}};
    for (const auto& [w, query, dialog] : windows) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->show();
        ASSERT_FALSE(w->currentPage().rows.isEmpty());
        w->grid()->setCurrentRowIndex(0);
        struct Key {
            const char* off; // button switched off first
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            const char* effect;
        };
        for (const Key& k : {Key{nullptr, Qt::Key_F3, {}, dialog}, Key{query, Qt::Key_F3, {}, ""},
                             Key{nullptr, Qt::Key_P, Qt::ControlModifier, "print"}, Key{"tbPrint", Qt::Key_P, Qt::ControlModifier, ""},
                             Key{nullptr, Qt::Key_F7, {}, "frmKJYL"}, Key{nullptr, Qt::Key_F9, {}, "CalculatorPopup"},
                             Key{nullptr, Qt::Key_Return, {}, ""}}) {
            SCOPED_TRACE(QKeySequence(k.key | k.mods).toString().toStdString() + (k.off ? std::string(" with ") + k.off + " off" : ""));
            QAction* off = k.off ? w->toolBar()->findChild<QAction*>(QLatin1String(k.off)) : nullptr;
            if (k.off) {
                ASSERT_TRUE(off);
                off->setEnabled(false);
            }
            EXPECT_EQ(effect(w->grid(), k.key, k.mods), QString::fromUtf8(k.effect));
            if (off) off->setEnabled(true);
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace gl::books::aging
