// The corresponding-transfer definition window and its auxiliary-item dialog: checks before
// saving, the stored rows, numbers, browsing and deletion, and a save refused after another
// session's change.
#include "CorrFixture.h"
#include "../transfer_def/DefFixture.h"
#include "Typing.h"
#include "RefusedCell.h"

#include "periodend/transfer/def/frmDYJZdy1.h"
#include "periodend/transfer/def/frmFZRef.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QApplication>
#include <QToolBar>

using namespace gl;
using namespace gl::transfer;
using namespace gl::test;

namespace {

// Messages answered by answer (Yes / No questions), recorded.
struct Answers {
    int answer = ui::vbYes;
    Answers()
    {
        ui::setMessageScript([this](const ui::ShownMessage& m) { return (m.style & 7) == ui::vbYesNo ? answer : int(ui::vbOK); });
        ui::clearShownMessages();
    }
};

// Three pairs of one-sub-account trees 8810..8850 and department accounts 8861/8862.
void accounts(CorrEnv& e)
{
    for (const char* a : {"8810", "8820", "8830", "8840", "8850"}) e.tree(QString::fromLatin1(a), 1);
    e.leaf(QStringLiteral("8861"), true, QStringLiteral("d"));
    e.leaf(QStringLiteral("8862"), true, QStringLiteral("d"));
}

// The accounts above, with messages answered.
struct WindowEnv : CorrEnv {
    Answers a;
    WindowEnv() { accounts(*this); }
};

// Types an in account and a coefficient into a new line.
void addLine(frmDYJZdy1& w, const QString& code, const QString& coef = {})
{
    w.AddInAccLine();
    const int r = w.SuperGrid1->rowCount() - 1;
    w.SuperGrid1->item(r, 6)->setText(code);
    w.SuperGrid1->item(r, 9)->setText(coef);
}

// A new transfer typed into the window.
void typeNew(frmDYJZdy1& w, const QString& no, const QString& out, const QStringList& ins)
{
    w.runCommand(QStringLiteral("Add"));
    w.txtRecord->setText(no);
    emit w.txtRecord->textEdited(no);
    w.txtPZSign->setText(QStringLiteral("分摊"));
    w.txtOutCode->setText(out);
    for (const QString& in : ins) addLine(w, in);
}

QStringList stored(CorrEnv& e, const QString& no)
{
    QStringList out;
    DbRecordset rs = e.c->OpenRecordset(
        QStringLiteral("SELECT inid, ccode, cdigest, ctext, cdept_id FROM GL_bautotran WHERE itype = 20 AND ctran_id = ? ORDER BY inid"), {no});
    for (; !rs.Eof(); rs.MoveNext())
        out << QStringLiteral("%1 %2 %3 %4 %5").arg(rs.integer("inid")).arg(rs.str("ccode"), rs.str("cdigest"), rs.str("ctext"), rs.str("cdept_id"));
    return out;
}

} // namespace

TEST(CorrespondWindow, CoefficientsNumbersAndStoredRows)
{
    WindowEnv e;
    frmDYJZdy1 w(e.sys);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("对应结转设置"));
    EXPECT_TRUE(w.txtRecord->text().isEmpty()); // an empty table: an empty window
    EXPECT_TRUE(w.numbers().isEmpty());

    typeNew(w, QStringLiteral("7"), QStringLiteral("8810"), {QStringLiteral("8820")});
    EXPECT_EQ(w.SuperGrid1->item(0, 7)->text(), QStringLiteral("科目8820"));
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {{"2.5", "2.50"}, {"", "1.00"}, {"0", "1.00"}, {"abc", "1.00"}, {"0.123456", "0.12346"}, {"-2", "-2.00"}};
    for (const Case& c : cases) {
        w.SuperGrid1->item(0, 9)->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(w.SuperGrid1->item(0, 9)->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    addLine(w, QStringLiteral("8830"), QStringLiteral("0.5"));
    ASSERT_TRUE(w.SaveCorrespondDef()) << e.lastShown().toStdString();
    EXPECT_EQ(w.txtRecord->text(), QStringLiteral("0007"));
    EXPECT_EQ(stored(e, QStringLiteral("0007")),
              (QStringList{"1 8810 1 分摊 ", "2 8820 -2.00 分摊 ", "3 8830 0.50 分摊 "}));
    EXPECT_EQ(w.numbers(), QStringList{QStringLiteral("0007")});
}

// A coefficient typed in full width (a Chinese input method's digits) reads as its digits,
// is shown in the coefficient's form and saved as such.
TEST(CorrespondWindow, FullWidthCoefficientTypedIntoTheCellReadsAsItsDigits)
{
    WindowEnv e;
    frmDYJZdy1 w(e.sys);
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    typeNew(w, QStringLiteral("8"), QStringLiteral("8810"), {QStringLiteral("8820"), QStringLiteral("8830")});
    w.activateWindow();
    QApplication::processEvents();
    struct Case {
        int row;
        QString typed, shown;
    };
    const Case cases[] = {{0, QStringLiteral("０．２５"), QStringLiteral("0.25")}, {1, QStringLiteral("－１２"), QStringLiteral("-12.00")}};
    for (const Case& c : cases) {
        w.SuperGrid1->setCurrentCell(c.row, 9);
        QLineEdit* ed = typeIntoCell(w.SuperGrid1, c.typed);
        ASSERT_NE(ed, nullptr);
        QTest::keyClick(ed, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(w.SuperGrid1->item(c.row, 9)->text(), c.shown) << c.typed.toStdString();
    }
    ASSERT_TRUE(w.SaveCorrespondDef()) << e.lastShown().toStdString();
    EXPECT_EQ(stored(e, QStringLiteral("0008")), (QStringList{"1 8810 1 分摊 ", "2 8820 0.25 分摊 ", "3 8830 -12.00 分摊 "}));
}

TEST(CorrespondWindow, SaveRefusesBadInputAndWritesNothing)
{
    WindowEnv e;
    struct Case {
        const char* what;
        std::function<void(frmDYJZdy1&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"no number", [](frmDYJZdy1& w) { w.txtRecord->clear(); }, "编号不能为空"},
        {"no digest", [](frmDYJZdy1& w) { w.txtPZSign->setText(QStringLiteral("  ")); }, "摘要不能为空"},
        {"unknown out account", [](frmDYJZdy1& w) { w.txtOutCode->setText(QStringLiteral("9999")); }, "转出科目非法"},
        {"no in account", [](frmDYJZdy1& w) { w.SuperGrid1->setRowCount(0); }, "请输入[转入科目]"},
        {"empty in account", [](frmDYJZdy1& w) { w.AddInAccLine(); }, "转入科目不能为空"},
        {"in equals out", [](frmDYJZdy1& w) { w.SuperGrid1->item(0, 6)->setText(QStringLiteral("8810")); }, "转出与转入科目不能相同"},
        {"coefficient that shows as zero", [](frmDYJZdy1& w) { w.SuperGrid1->item(0, 9)->setText(QStringLiteral("0.000001")); },
         "第1行结转系数[0.000001]过小,请输入不小于0.00001的系数"},
        {"auxiliary values on one side only",
         [](frmDYJZdy1& w) {
             w.txtOutCode->setText(QStringLiteral("8861"));
             w.SuperGrid1->item(0, 6)->setText(QStringLiteral("8862"));
             w.SuperGrid1->item(0, 3)->setText(QStringLiteral("01"));
         },
         "转出、转入辅助项不对应"},
    };
    for (const Case& c : cases) {
        frmDYJZdy1 w(e.sys);
        typeNew(w, QStringLiteral("1"), QStringLiteral("8810"), {QStringLiteral("8820")});
        c.spoil(w);
        ui::clearShownMessages();
        EXPECT_FALSE(w.SaveCorrespondDef()) << c.what;
        EXPECT_EQ(e.lastShown(), QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(e.count(QStringLiteral("SELECT COUNT(*) FROM GL_bautotran WHERE itype = 20")), 0) << c.what;
        EXPECT_TRUE(w.modified()) << c.what; // the edits stay
    }
}

TEST(CorrespondWindow, StaleSaveIsRefused)
{
    WindowEnv e;
    e.define(QStringLiteral("0001"), QStringLiteral("8810"), {{QStringLiteral("8820"), QStringLiteral("1.00")}});
    frmDYJZdy1 w(e.sys);
    ASSERT_EQ(w.txtRecord->text(), QStringLiteral("0001"));
    // Another session changes the coefficient meanwhile.
    e.define(QStringLiteral("0001"), QStringLiteral("8810"), {{QStringLiteral("8820"), QStringLiteral("0.60")}});
    w.SuperGrid1->item(0, 9)->setText(QStringLiteral("0.8"));
    ui::clearShownMessages();
    EXPECT_FALSE(w.SaveCorrespondDef());
    EXPECT_TRUE(e.lastShown().contains(QStringLiteral("已被其他操作员修改或删除"))) << e.lastShown().toStdString();
    EXPECT_EQ(stored(e, QStringLiteral("0001")).value(1), QStringLiteral("2 8820 0.60 对应结转0001 "));
    // Stepping to another definition saves first: refused, the window stays on this one with
    // the user's edit.
    e.define(QStringLiteral("0002"), QStringLiteral("8810"), {{QStringLiteral("8820"), QStringLiteral("1.00")}});
    for (const char* key : {"NextNo", "LastNo", "Add"}) {
        SCOPED_TRACE(key);
        w.SuperGrid1->item(0, 9)->setText(QStringLiteral("0.8"));
        ui::clearShownMessages();
        w.runCommand(QString::fromLatin1(key));
        EXPECT_TRUE(e.lastShown().contains(QStringLiteral("已被其他操作员修改或删除"))) << e.lastShown().toStdString();
        EXPECT_EQ(w.txtRecord->text(), QStringLiteral("0001"));
        ASSERT_EQ(w.SuperGrid1->rowCount(), 1);
        EXPECT_EQ(w.SuperGrid1->item(0, 9)->text(), QStringLiteral("0.80"));
    }
    // After Undo the other session's version is shown and may be changed.
    w.runCommand(QStringLiteral("Undo"));
    EXPECT_EQ(w.SuperGrid1->item(0, 9)->text(), QStringLiteral("0.60"));
    w.SuperGrid1->item(0, 9)->setText(QStringLiteral("0.8"));
    EXPECT_TRUE(w.SaveCorrespondDef());
    EXPECT_EQ(stored(e, QStringLiteral("0001")).value(1), QStringLiteral("2 8820 0.80 对应结转0001 "));
}

TEST(CorrespondWindow, OtherNumberCopiesOrAsksToOverwrite)
{
    WindowEnv e;
    e.define(QStringLiteral("0002"), QStringLiteral("8810"), {{QStringLiteral("8820"), QString()}});
    e.define(QStringLiteral("0003"), QStringLiteral("8830"), {{QStringLiteral("8840"), QString()}});
    frmDYJZdy1 w(e.sys);
    EXPECT_EQ(w.txtRecord->text(), QStringLiteral("0002")); // the lowest number first
    w.runCommand(QStringLiteral("NextNo"));
    ASSERT_EQ(w.txtRecord->text(), QStringLiteral("0003"));
    auto renumber = [&w](const char* no) {
        w.txtRecord->setText(QString::fromLatin1(no));
        emit w.txtRecord->textEdited(QString::fromLatin1(no));
    };
    renumber("5");
    ASSERT_TRUE(w.SaveCorrespondDef());
    EXPECT_EQ(w.numbers(), (QStringList{"0002", "0003", "0005"}));
    EXPECT_EQ(stored(e, QStringLiteral("0005")).value(0), stored(e, QStringLiteral("0003")).value(0));

    renumber("2");
    e.a.answer = ui::vbNo;
    ui::clearShownMessages();
    EXPECT_TRUE(w.SaveCorrespondDef()); // No: nothing written, the caller goes on
    EXPECT_EQ(e.lastShown(), QStringLiteral("凭证已存在，是否覆盖？"));
    EXPECT_EQ(stored(e, QStringLiteral("0002")).value(0), QStringLiteral("1 8810 1 对应结转0002 "));
    e.a.answer = ui::vbYes;
    EXPECT_TRUE(w.SaveCorrespondDef());
    EXPECT_EQ(stored(e, QStringLiteral("0002")).value(0), QStringLiteral("1 8830 1 对应结转0003 "));
}

// 增加, then a number typed that is stored already: the save asks before it replaces that
// transfer, also when it is the number that was shown before 增加; No keeps the stored one.
TEST(CorrespondWindow, AddThenAStoredNumberAsksBeforeReplacingIt)
{
    const struct {
        const char* name;
        bool secondShown; // 0002 on screen when 增加 is pressed
        int answer;
        const char* stored; // out account of 0001 afterwards
    } cases[] = {
        {"the number shown, No", false, ui::vbNo, "8810"},
        {"the number shown, Yes", false, ui::vbYes, "8840"},
        {"another number shown, No", true, ui::vbNo, "8810"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        WindowEnv e;
        e.define(QStringLiteral("0001"), QStringLiteral("8810"), {{QStringLiteral("8820"), QString()}});
        e.define(QStringLiteral("0002"), QStringLiteral("8830"), {{QStringLiteral("8820"), QString()}});
        frmDYJZdy1 w(e.sys);
        w.show();
        if (k.secondShown) w.command(QStringLiteral("NextNo"))->trigger();
        w.command(QStringLiteral("Add"))->trigger();
        ASSERT_TRUE(w.txtRecord->text().isEmpty());
        typeText(w.txtRecord, QStringLiteral("1"));
        w.txtPZSign->clear();
        typeText(w.txtPZSign, QStringLiteral("分摊"));
        w.txtOutCode->clear();
        typeText(w.txtOutCode, QStringLiteral("8840"));
        addLine(w, QStringLiteral("8850"));
        e.a.answer = k.answer;
        ui::clearShownMessages();
        w.command(QStringLiteral("Save"))->trigger();
        EXPECT_EQ(e.lastShown(), QStringLiteral("凭证已存在，是否覆盖？"));
        EXPECT_EQ(stored(e, QStringLiteral("0001")).value(0).section(QLatin1Char(' '), 1, 1), QString::fromLatin1(k.stored));
        EXPECT_EQ(stored(e, QStringLiteral("0002")).value(0).section(QLatin1Char(' '), 1, 1), QStringLiteral("8830"));
    }
}

TEST(CorrespondWindow, BrowsingAndDeleting)
{
    WindowEnv e;
    for (const char* no : {"0001", "0002", "0003"})
        e.define(QString::fromLatin1(no), QStringLiteral("8810"), {{QStringLiteral("8820"), QString()}, {QStringLiteral("8830"), QString()}});
    frmDYJZdy1 w(e.sys);
    auto enabled = [&w] {
        QString s;
        for (const char* k : {"FirstNo", "PreNo", "NextNo", "LastNo"}) s += w.command(QString::fromLatin1(k))->isEnabled() ? u'1' : u'0';
        return s;
    };
    EXPECT_EQ(enabled(), QStringLiteral("0011"));
    w.runCommand(QStringLiteral("LastNo"));
    EXPECT_EQ(w.txtRecord->text(), QStringLiteral("0003"));
    EXPECT_EQ(enabled(), QStringLiteral("1100"));
    w.runCommand(QStringLiteral("PreNo"));
    EXPECT_EQ(w.txtRecord->text(), QStringLiteral("0002"));
    EXPECT_EQ(enabled(), QStringLiteral("1111"));

    // 删行 takes the line and its stored row away (more in DeletedLineLeavesStorageAtOnce).
    w.SuperGrid1->setCurrentCell(0, 6);
    w.runCommand(QStringLiteral("DelInCode"));
    EXPECT_EQ(e.lastShown(), QStringLiteral("确实要删除当前行？"));
    ASSERT_EQ(w.SuperGrid1->rowCount(), 1);
    EXPECT_EQ(stored(e, QStringLiteral("0002")), (QStringList{"1 8810 1 对应结转0002 ", "3 8830 1.00 对应结转0002 "}));
    // The only line: the whole transfer after a question naming it; the one before is shown.
    w.SuperGrid1->setCurrentCell(0, 6);
    w.runCommand(QStringLiteral("DelInCode"));
    EXPECT_EQ(e.lastShown(), QStringLiteral("确实要删除[0002]吗？"));
    EXPECT_TRUE(stored(e, QStringLiteral("0002")).isEmpty());
    EXPECT_EQ(w.txtRecord->text(), QStringLiteral("0001"));
    // Deleting the first shows the new first; deleting the last leaves an empty window.
    w.runCommand(QStringLiteral("Del"));
    EXPECT_EQ(w.txtRecord->text(), QStringLiteral("0003"));
    w.runCommand(QStringLiteral("NextNo"));
    EXPECT_EQ(w.txtRecord->text(), QStringLiteral("0003"));
    EXPECT_EQ(enabled(), QStringLiteral("0000"));
    w.runCommand(QStringLiteral("Del"));
    EXPECT_TRUE(w.txtRecord->text().isEmpty());
    EXPECT_EQ(w.SuperGrid1->rowCount(), 0);
    EXPECT_EQ(e.count(QStringLiteral("SELECT COUNT(*) FROM GL_bautotran WHERE itype = 20")), 0);
}

namespace {
void clickLine(frmDYJZdy1& w, int row)
{
    QTableWidget* g = w.SuperGrid1;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, 6)).center());
}
void clickCommand(frmDYJZdy1& w, const char* key)
{
    QTest::mouseClick(w.Toolbar1->widgetForAction(w.command(QString::fromLatin1(key))), Qt::LeftButton);
}
QStringList lines(const frmDYJZdy1& w)
{
    QStringList out;
    for (int r = 0; r < w.SuperGrid1->rowCount(); ++r) out << w.SuperGrid1->item(r, 6)->text();
    return out;
}
} // namespace

// 删行 on a line of a stored transfer removes that line's own row at once, by the row it was
// read from, so that the next 删行 before any save still finds the right one; the changed flag
// stays as it was, and 退出 or 放弃 does not bring the line back.
TEST(CorrespondWindow, DeletedLineLeavesStorageAtOnce)
{
    WindowEnv e;
    e.define(QStringLiteral("0001"), QStringLiteral("8810"),
             {{QStringLiteral("8820"), QStringLiteral("0.1")}, {QStringLiteral("8830"), QStringLiteral("0.2")},
              {QStringLiteral("8840"), QStringLiteral("0.3")}, {QStringLiteral("8850"), QStringLiteral("0.4")}});
    const QString no = QStringLiteral("0001");
    {
        frmDYJZdy1 w(e.sys);
        w.show();
        QApplication::processEvents();
        ASSERT_EQ(lines(w), (QStringList{"8820", "8830", "8840", "8850"}));
        // No keeps the line and its row.
        e.a.answer = ui::vbNo;
        clickLine(w, 1);
        clickCommand(w, "DelInCode");
        EXPECT_EQ(e.lastShown(), QStringLiteral("确实要删除当前行？"));
        EXPECT_EQ(lines(w).size(), 4);
        EXPECT_EQ(stored(e, no).size(), 5);
        // Yes: 8830 goes (row 3), then 8840, now the second line, goes by its own row 4.
        e.a.answer = ui::vbYes;
        clickCommand(w, "DelInCode");
        EXPECT_EQ(stored(e, no), (QStringList{"1 8810 1 对应结转0001 ", "2 8820 0.10 对应结转0001 ", "4 8840 0.30 对应结转0001 ",
                                              "5 8850 0.40 对应结转0001 "}));
        clickLine(w, 1);
        clickCommand(w, "DelInCode");
        EXPECT_EQ(lines(w), (QStringList{"8820", "8850"}));
        EXPECT_EQ(stored(e, no), (QStringList{"1 8810 1 对应结转0001 ", "2 8820 0.10 对应结转0001 ", "5 8850 0.40 对应结转0001 "}));
        EXPECT_FALSE(w.modified());
        clickCommand(w, "Exit");
        EXPECT_FALSE(w.isVisible());
    }
    {
        // Reopened: the lines deleted stay gone. An edit of the head is still pending after a
        // 删行, and 放弃 takes back the edit, not the deletion.
        frmDYJZdy1 w(e.sys);
        w.show();
        QApplication::processEvents();
        ASSERT_EQ(lines(w), (QStringList{"8820", "8850"}));
        clickLine(w, 0);
        w.txtPZSign->setFocus();
        QTest::keyClick(w.txtPZSign, Qt::Key_A);
        ASSERT_TRUE(w.modified());
        clickCommand(w, "DelInCode");
        EXPECT_TRUE(w.modified());
        EXPECT_EQ(stored(e, no), (QStringList{"1 8810 1 对应结转0001 ", "5 8850 0.40 对应结转0001 "}));
        clickCommand(w, "Undo");
        EXPECT_EQ(lines(w), QStringList{"8850"});
        EXPECT_EQ(w.txtPZSign->text(), QStringLiteral("对应结转0001"));
        // A line added and never saved has no row of its own: its deletion removes none.
        clickCommand(w, "AddInCode");
        ASSERT_EQ(lines(w).size(), 2);
        clickCommand(w, "DelInCode");
        EXPECT_EQ(lines(w), QStringList{"8850"});
        EXPECT_EQ(stored(e, no).size(), 2);
        // After a save the rows are numbered anew; a 删行 then takes the row the save gave.
        w.txtPZSign->setFocus();
        QTest::keyClick(w.txtPZSign, Qt::Key_B);
        addLine(w, QStringLiteral("8820"), QStringLiteral("0.5"));
        ASSERT_TRUE(w.SaveCorrespondDef()) << e.lastShown().toStdString();
        EXPECT_EQ(stored(e, no).size(), 3);
        clickLine(w, 0);
        clickCommand(w, "DelInCode");
        EXPECT_EQ(stored(e, no), (QStringList{"1 8810 1 对应结转0001b ", "3 8820 0.50 对应结转0001b "}));
        clickCommand(w, "Exit");
    }
    {
        // Another session changed the transfer meanwhile: the deletion is refused, the line and
        // the stored rows stay.
        e.define(no, QStringLiteral("8810"), {{QStringLiteral("8820"), QStringLiteral("0.1")}, {QStringLiteral("8830"), QStringLiteral("0.2")}});
        frmDYJZdy1 w(e.sys);
        w.show();
        QApplication::processEvents();
        e.define(no, QStringLiteral("8810"), {{QStringLiteral("8820"), QStringLiteral("0.7")}, {QStringLiteral("8830"), QStringLiteral("0.2")}});
        clickLine(w, 1);
        ui::clearShownMessages();
        clickCommand(w, "DelInCode");
        EXPECT_TRUE(e.lastShown().contains(QStringLiteral("已被其他操作员修改或删除"))) << e.lastShown().toStdString();
        EXPECT_EQ(lines(w), (QStringList{"8820", "8830"}));
        EXPECT_EQ(stored(e, no).size(), 3);
    }
}

TEST(CorrespondWindow, IndustryKindRenamesCaptionAndDigest)
{
    WindowEnv e;
    transfer::CorrespondTransfer t;
    t.tranId = QStringLiteral("0001");
    t.out.code = QStringLiteral("8810");
    t.in << CorrespondLine{QStringLiteral("8820")};
    saveCorrespondTransfer(*e.c, t);
    e.sys.AccInfo().TradeKind = 19;
    frmDYJZdy1 w(e.sys);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("自动分摊管理费用设置"));
    EXPECT_EQ(w.txtPZSign->text(), QStringLiteral("自动分摊管理费用"));
    EXPECT_EQ(w.SuperGrid1->item(0, 9)->text(), QStringLiteral("1.00"));
}

// The item dialog: boxes by the account's kind, values resolved and handed back whole.
TEST(CorrespondWindow, AuxiliaryItemDialog)
{
    CorrEnv e;
    e.leaf(QStringLiteral("8871"), true, QStringLiteral("cd"));
    e.leaf(QStringLiteral("8872"), true, QStringLiteral("p"));
    e.leaf(QStringLiteral("8873"), true, QStringLiteral("i"));
    Answers a;
    CorrespondKeys before;
    before.person = QStringLiteral("005");
    before.cus = QStringLiteral("002");
    {
        frmFZRef d(e.sys, QStringLiteral("8871"), 9, before);
        EXPECT_EQ(d.Label1->text(), QStringLiteral("客户："));
        EXPECT_EQ(d.Label2->text(), QStringLiteral("部门："));
        EXPECT_EQ(d.txtRef1->text(), e.sys.ResolveCus(QStringLiteral("002"), 1));
        d.txtRef1->setText(QStringLiteral("001"));
        d.txtRef2->setText(QStringLiteral("01"));
        ASSERT_TRUE(d.takeBoxes());
        EXPECT_EQ(d.RetString, e.sys.ResolveCus(QStringLiteral("001"), 1) + QLatin1Char(',') + e.sys.ResolveDept(QStringLiteral("01"), 1));
        EXPECT_EQ(d.values().cus, QStringLiteral("001"));
        EXPECT_EQ(d.values().dept, QStringLiteral("01"));
        EXPECT_EQ(d.values().person, QStringLiteral("005")); // a kind the dialog does not show keeps its value
        d.txtRef1->clear();
        d.txtRef2->clear();
        ASSERT_TRUE(d.takeBoxes());
        EXPECT_TRUE(d.RetString.isEmpty());
        EXPECT_TRUE(d.values().cus.isEmpty() && d.values().dept.isEmpty());
    }
    {
        frmFZRef d(e.sys, QStringLiteral("8872"), 1, {});
        EXPECT_EQ(d.boxes(), 1);
        d.txtRef1->setText(QStringLiteral("003"));
        ASSERT_TRUE(d.takeBoxes());
        EXPECT_EQ(d.values().dept, QStringLiteral("03")); // the person's department comes along
    }
    {
        frmFZRef d(e.sys, QStringLiteral("8873"), 5, {});
        d.txtRef1->setText(QStringLiteral("999"));
        ui::clearShownMessages();
        EXPECT_FALSE(d.takeBoxes());
        EXPECT_EQ(e.lastShown(), QStringLiteral("[项目]输入有误!请重输."));
        d.txtRef1->setText(QStringLiteral("001"));
        ASSERT_TRUE(d.takeBoxes());
        EXPECT_EQ(d.values().itemClass, QStringLiteral("01")); // always the account's class
    }
    // Cancel in the window leaves the out account's values as they were.
    e.leaf(QStringLiteral("8874"), true, QStringLiteral("cd"));
    frmDYJZdy1 w(e.sys);
    w.txtOutCode->setText(QStringLiteral("8871"));
    w.LblPara[1]->setText(QStringLiteral("002"));
    w.lblFZDisp->setText(QStringLiteral("东方"));
    onNextModal([](QWidget* d) {
        auto* f = qobject_cast<frmFZRef*>(d);
        ASSERT_NE(f, nullptr);
        f->txtRef1->setText(QStringLiteral("001"));
        f->cmdCancel->click();
    });
    w.cmdFZRef->click();
    EXPECT_EQ(w.LblPara[1]->text(), QStringLiteral("002"));
    EXPECT_EQ(w.lblFZDisp->text(), QStringLiteral("东方"));
}

// The print grid: one line per in account, the out side repeated, the first line marked.
TEST(CorrespondWindow, PrintGridLinesPerInAccount)
{
    WindowEnv e;
    e.define(QStringLiteral("0001"), QStringLiteral("8810"),
             {{QStringLiteral("8820"), QStringLiteral("0.2")}, {QStringLiteral("8830"), QStringLiteral("0.3")}, {QStringLiteral("8840"), QString()}});
    e.define(QStringLiteral("0002"), QStringLiteral("8830"), {{QStringLiteral("8850"), QString()}});
    frmDYJZdy1 w(e.sys);
    w.FillCorrespondPrintGrid();
    ASSERT_EQ(w.scGrid->rowCount(), 4);
    QStringList lines;
    for (int r = 0; r < 4; ++r) {
        QStringList cells;
        for (int c : {0, 2, 3, 6, 11, 24}) cells << w.scGrid->item(r, c)->text();
        lines << cells.join(QLatin1Char('|'));
    }
    EXPECT_EQ(lines, (QStringList{"0001|对应结转0001|8810|8820|0.20|0", "0001|对应结转0001|8810|8830|0.30|",
                                  "0001|对应结转0001|8810|8840|1.00|", "0002|对应结转0002|8830|8850|1.00|0"}));
}
