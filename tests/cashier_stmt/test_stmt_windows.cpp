// The statement and the opening items as the cashier uses them: lines typed into the grid
// with their refusals and running balance, the import through the mapping dialog, and the
// opening items of both sides opened from the reconciliation opening.
#include "../cashier_bank/BankWindowKit.h"
#include "ModalShown.h"
#include "OnDialog.h"
#include "Typing.h"

#include "cashier/BankWindows.h"
#include "cashier/frmYHFilter.h"
#include "cashier/stmt/StmtWindows.h"
#include "common/core/Globals.h"
#include "platform/db/DbRecordset.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace gl;
using namespace gl::cashier;
using namespace gl::test;

namespace {

// The session for one test, with no scripted answer left behind.
struct StmtSession : Session {
    explicit StmtSession(BankEnv& e) : Session(e), prints(dir) { ui::clearShownMessages(); }
    QTemporaryDir dir;
    PrintsInto prints; // this test's own print database and page set-ups
    ~StmtSession()
    {
        // Windows closed by the test go while their account set is still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setStmtDialogScript({});
        ui::clearMessageScript();
    }
};

QStringList rowText(QTableWidget* g, int r, std::initializer_list<int> cols)
{
    QStringList out;
    for (int c : cols) out << g->item(r, c)->text();
    return out;
}

QStringList messages()
{
    QStringList out;
    for (const auto& m : ui::shownMessages()) out << m.text;
    ui::clearShownMessages();
    return out;
}

void type(QTableWidget* g, int r, int c, const QString& text) { g->item(r, c)->setText(text); }

// Account 1002 started on 1 February with 1,000.00 on the statement (credit side), one
// opening item, one ticked line.
void february(BankEnv& e)
{
    e.c->Execute(QStringLiteral("UPDATE code SET dbegin = ? WHERE ccode = '1002'"), {e.d(2, 1)});
    SaveYhQcYe(*e.c, QStringLiteral("1002"), Y(1000));
    e.yh(e.d(1, 20), false, Y(40), "3");
    const qint64 t = e.yh(e.d(2, 3), true, Y(200), "202", "ZP1");
    e.setYhTick(t, 14);
}

// The statement and the opening items of both sides of 1002 from 1 January.
struct GridWindows {
    frmYHDZDNew statement;
    frmYHFQCNew bank;
    frmQYFQCNew company;
    explicit GridWindows(BankEnv& e) : statement(e.sys), bank(e.sys), company(e.sys)
    {
        statement.LoadData(QStringLiteral("1002"), e.d(1, 1));
        bank.LoadData(QStringLiteral("1002"), e.d(1, 1));
        company.LoadData(QStringLiteral("1002"), e.d(1, 1), QString());
    }
};

QString shownRows(QTableWidget* g)
{
    QString out;
    for (int r = 0; r < g->rowCount(); ++r) out += g->isRowHidden(r) ? QLatin1Char('0') : QLatin1Char('1');
    return out;
}

} // namespace

// 过滤 of the statement keeps the lines that meet the conditions typed; "取消过滤" shows all.
TEST(StatementWindow, FilterShowsOnlyTheLinesMeetingTheConditions)
{
    BankEnv e;
    StmtSession s(e);
    february(e);
    frmYHDZDNew* w = openStatement(e.sys, QStringLiteral("1002"), {});
    ASSERT_NE(w, nullptr);
    onDialog<frmYHFilter>([](frmYHFilter* d) {
        d->Text3->setText(QStringLiteral("ZP1"));
        d->Command1->click();
    });
    w->findChild<QAction*>(QStringLiteral("filt"))->trigger();
    EXPECT_EQ(shownRows(w->MsGrid1), QStringLiteral("01"));
    EXPECT_EQ(w->MsGrid1->currentRow(), 1);
    onDialog<frmYHFilter>([](frmYHFilter* d) {
        d->Check1->setChecked(true);
        d->Command1->click();
    });
    w->findChild<QAction*>(QStringLiteral("filt"))->trigger();
    EXPECT_EQ(shownRows(w->MsGrid1), QStringLiteral("11"));
    w->close();
}

TEST(StatementWindow, EntryWithItsRefusalsAndTheRunningBalance)
{
    BankEnv e;
    StmtSession s(e);
    february(e);
    frmYHDZDNew* w = openStatement(e.sys, QStringLiteral("1002"), {});
    ASSERT_NE(w, nullptr);
    QTableWidget* g = w->MsGrid1;
    EXPECT_EQ(w->Label1->text(), QStringLiteral("科目：工行存款(1002)"));
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(rowText(g, 0, {0, 2, 3, 4, 5, 6}), (QStringList{"2026.01.20", "3", "", "", "40.00", "1,000.00"}));
    EXPECT_EQ(rowText(g, 1, {0, 2, 3, 4, 5, 6}), (QStringList{"2026.02.03", "202", "ZP1", "200.00", "", "800.00"}));
    // The opening item and the ticked line cannot be edited.
    EXPECT_FALSE(g->item(0, 4)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(g->item(1, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(g->item(1, 0)->background().color(), QColor(238, 238, 214));

    // A new row takes the date above; a date before the start is refused on the cell and on save.
    w->rAdd();
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(g->item(2, 0)->text(), QStringLiteral("2026.02.03"));
    type(g, 2, 0, QStringLiteral("2026-1-31"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("业务日期不能小于启用日期！")});
    EXPECT_FALSE(w->commit());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("业务日期不能小于启用日期！")});
    type(g, 2, 0, QStringLiteral("2026/2/10"));
    EXPECT_EQ(g->item(2, 0)->text(), QStringLiteral("2026.02.10"));
    type(g, 2, 4, QStringLiteral("0"));
    EXPECT_FALSE(w->commit());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("借贷方不能同时为零")});
    EXPECT_EQ(g->currentColumn(), 4);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM RP_bankrecp WHERE ibegin = 2")), 2);

    type(g, 2, 2, QStringLiteral("202 转账支票"));
    EXPECT_EQ(g->item(2, 2)->text(), QStringLiteral("202"));
    type(g, 2, 5, QStringLiteral("1500"));
    EXPECT_EQ(g->item(2, 4)->text(), QString());   // one amount per line
    w->rSave();
    EXPECT_TRUE(messages().isEmpty());
    const qint64 id = w->lineAt(2).id;
    ASSERT_NE(id, 0);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM RP_bankrecp WHERE i_id = ? AND bd_c = 0 AND mmoney = ? AND csettle = '202'"
                                     " AND ddate = ? AND bdelete = 0"),
                      {id, Y(1500).toDb(), e.d(2, 10)}),
              1);
    EXPECT_EQ(g->item(2, 6)->text(), QStringLiteral("2,300.00"));
    // The debit typed over the credit turns the line round.
    type(g, 2, 4, QStringLiteral("100"));
    EXPECT_EQ(g->item(2, 5)->text(), QString());
    w->rSave();
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM RP_bankrecp WHERE i_id = ? AND bd_c = 1 AND mmoney = ?"), {id, Y(100).toDb()}), 1);
    EXPECT_EQ(rowText(g, 2, {4, 5, 6}), (QStringList{"100.00", "", "700.00"}));

    // Another workstation changed the line meanwhile: the save is refused.
    e.c->Execute(QStringLiteral("UPDATE RP_bankrecp SET cn_id = 'X' WHERE i_id = ?"), {id});
    type(g, 2, 3, QStringLiteral("ZP2"));
    EXPECT_FALSE(w->commit());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("该行已被他人修改，请重新调入")});
    w->LoadData(QStringLiteral("1002"), e.d(2, 1));

    // Deletes: the opening item and the ticked line are refused; the new line goes after Yes.
    g->setCurrentCell(0, 0);
    w->rDel();
    g->setCurrentCell(1, 0);
    w->rDel();
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("银行对账单期初请在银行期初录入功能中删除"), QStringLiteral("已勾对，不能删除")}));
    // The question shows its row selected whole; after either answer the cursor is on the date.
    const auto askedWithRowSelected = [g](int row, int answer) {
        return [g, row, answer](const ui::ShownMessage&) {
            EXPECT_TRUE(g->selectionModel()->isRowSelected(row, QModelIndex()));
            for (const QModelIndex& i : g->selectionModel()->selectedIndexes()) EXPECT_EQ(i.row(), row);
            return answer;
        };
    };
    g->setCurrentCell(2, 4);
    ui::setMessageScript(askedWithRowSelected(2, ui::vbNo));
    w->rDel();
    EXPECT_EQ(g->rowCount(), 3);
    EXPECT_EQ(g->currentRow(), 2);
    EXPECT_EQ(g->currentColumn(), 0);
    g->setCurrentCell(2, 5);
    ui::setMessageScript(askedWithRowSelected(2, ui::vbYes));
    w->rDel();
    EXPECT_EQ(messages().last(), QStringLiteral("是否删除当前行？"));
    EXPECT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->currentColumn(), 0);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM RP_bankrecp WHERE i_id = ?"), {id}), 0);

    // The list prints (here to PDF) and goes out to a spreadsheet with its balance column.
    QTemporaryDir out;
    EXPECT_EQ(w->PrintToPdf(out.filePath(QStringLiteral("stmt.pdf"))), 0);
    EXPECT_GT(QFile(out.filePath(QStringLiteral("stmt.pdf"))).size(), 1000);
    const QString csv = out.filePath(QStringLiteral("stmt.csv"));
    ASSERT_EQ(w->OutputTo(csv), QString());
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(written.contains(QStringLiteral("余额"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("800.00"))) << written.toStdString();

    shoot(w, "statement.png");
    // The window holds the account while it is open and gives it back on close.
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_mccontrol WHERE ccode = '1002'")), 1);
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_mccontrol WHERE ccode = '1002'")), 0);
}

TEST(StatementWindow, ImportThroughTheMappingDialog)
{
    BankEnv e;
    StmtSession s(e);
    february(e);
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.csv")), good = dir.filePath(QStringLiteral("good.csv"));
    const QString text = QStringLiteral("日期,摘要,支出,收入,票号\n2026-02-11,手续费,12.50,,\n2026-02-12,货款,,800,ZP7\n");
    for (const auto& [path, body] : {std::pair{bad, QString(text).replace(QStringLiteral("2026-02-12"), QStringLiteral("2026-13-12"))},
                                     std::pair{good, text}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body.toUtf8());
    }
    frmYHDZDNew* w = openStatement(e.sys, QStringLiteral("1002"), {});
    ASSERT_NE(w, nullptr);
    QStringList mapped;
    setStmtDialogScript([&](QDialog* d) {
        auto* m = qobject_cast<frmYHDZDImport*>(d);
        if (!m) return int(QDialog::Rejected);
        mapped = QStringList{m->cboDate->currentText(), m->cboDebit->currentText(), m->cboCredit->currentText(), m->cboBill->currentText()};
        EXPECT_EQ(m->MSGrid1->rowCount(), 2);
        shoot(m, "mapping.png");
        QTest::mouseClick(m->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        return m->result();
    });
    EXPECT_FALSE(w->ImportFile(bad));
    EXPECT_EQ(mapped, (QStringList{"第1列 日期", "第3列 支出", "第4列 收入", "第5列 票号"}));
    const QStringList said = messages();
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0], QStringLiteral("对账单文件有错误，未引入任何数据：\n第3行：日期非法（2026-13-12）"));
    EXPECT_EQ(w->MsGrid1->rowCount(), 2);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM RP_bankrecp WHERE ibegin = 2")), 2);

    EXPECT_TRUE(w->ImportFile(good));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("已引入 2 条对账单")});
    QTableWidget* g = w->MsGrid1;
    ASSERT_EQ(g->rowCount(), 4);
    EXPECT_EQ(rowText(g, 2, {0, 3, 4, 5, 6}), (QStringList{"2026.02.11", "", "12.50", "", "787.50"}));
    EXPECT_EQ(rowText(g, 3, {0, 3, 4, 5, 6}), (QStringList{"2026.02.12", "ZP7", "", "800.00", "1,587.50"}));
    // The same file again is asked about, with its lines; No stores nothing, Yes stores it.
    for (const int answer : {int(ui::vbNo), int(ui::vbYes)}) {
        ui::clearShownMessages();
        ui::setMessageScript([answer](const ui::ShownMessage& m) { return (m.style & 0xF) == ui::vbYesNo ? answer : int(ui::vbOK); });
        EXPECT_EQ(w->ImportFile(good), answer == ui::vbYes);
        const QStringList asked = messages();
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_EQ(asked[0], QStringLiteral("对账单文件（2026.02.11 至 2026.02.12，共 2 行）已导入过：\n2026.02.11 借 12.50\n"
                                           "2026.02.12 贷 800.00 票号ZP7\n是否再次引入这些行？"));
        EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM RP_bankrecp WHERE ibegin = 2")), answer == ui::vbYes ? 6 : 4);
    }
    // A file overlapping the stored lines: No stores only its new line.
    const QString overlap = dir.filePath(QStringLiteral("overlap.csv"));
    {
        QFile f(overlap);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("日期,摘要,支出,收入,票号\n2026-02-12,货款,,800,ZP7\n2026-02-13,货款,,90,\n").toUtf8());
    }
    ui::clearShownMessages();
    ui::setMessageScript([](const ui::ShownMessage& m) { return (m.style & 0xF) == ui::vbYesNo ? int(ui::vbNo) : int(ui::vbOK); });
    EXPECT_TRUE(w->ImportFile(overlap));
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("对账单文件中有 1 行已导入过（共 2 行）：\n2026.02.12 贷 800.00 票号ZP7\n"
                                                      "是否再次引入这些行？（选“否”只引入其余 1 行）"),
                                       QStringLiteral("已引入 1 条对账单")}));
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM RP_bankrecp WHERE ibegin = 2 AND ddate = ?"), {e.d(2, 12)}), 2);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM RP_bankrecp WHERE ibegin = 2")), 7);
    // A mapping without a date column is refused in the dialog itself.
    setStmtDialogScript([&](QDialog* d) {
        auto* m = qobject_cast<frmYHDZDImport*>(d);
        m->cboDate->setCurrentIndex(0);
        QTest::mouseClick(m->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        EXPECT_EQ(m->result(), int(QDialog::Rejected));
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(w->ImportFile(good));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("请指定日期所在的列")});
    w->close();
}

TEST(OpeningItemsWindows, BothSidesFromTheReconciliationOpening)
{
    BankEnv e;
    StmtSession s(e);
    e.c->Execute(QStringLiteral("UPDATE code SET dbegin = ?, bd_c = 1 WHERE ccode = '1002'"), {e.d(2, 1)});
    const qint64 voucher = e.qy(e.d(1, 25), {}, Y(30), "3", "DH1");
    std::unique_ptr<frmYHDZQCNew> q(openOpening(e.sys, QStringLiteral("1002")));
    ASSERT_TRUE(q);

    // Bank side: a date on the start is refused, the day before is stored.
    setStmtDialogScript([&](QDialog* d) {
        auto* w = d->findChild<frmYHFQCNew*>();
        if (!w) return int(QDialog::Rejected);
        QTableWidget* g = w->MsGrid1;
        EXPECT_TRUE(g->isColumnHidden(6));
        w->rAdd();
        EXPECT_EQ(g->item(0, 0)->text(), QString());
        type(g, 0, 0, QStringLiteral("2026.02.01"));
        EXPECT_EQ(messages(), QStringList{QStringLiteral("业务日期不能大于或等于启用日期！")});
        type(g, 0, 0, QStringLiteral("2026.01.31"));
        EXPECT_FALSE(w->commit());
        EXPECT_EQ(messages(), QStringList{QStringLiteral("借贷方不能同时为零")});
        type(g, 0, 4, QStringLiteral("250"));
        d->accept();   // closing saves the row in edit
        return d->result();
    });
    QTest::mouseClick(q->Command1, Qt::LeftButton);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM RP_bankrecp WHERE ibegin = 2 AND ddate = ? AND bd_c = 1"), {e.d(1, 31)}), 1);
    EXPECT_EQ(q->Label16->text(), QStringLiteral("250.00"));
    EXPECT_TRUE(q->Command1->isEnabled());

    // Company side: the voucher line is listed read-only; an item is entered; the voucher line
    // is taken out only after a question that names it.
    setStmtDialogScript([&](QDialog* d) {
        auto* w = d->findChild<frmQYFQCNew*>();
        if (!w) return int(QDialog::Rejected);
        QTableWidget* g = w->MsGrid1;
        EXPECT_EQ(g->rowCount(), 1);
        EXPECT_EQ(w->itemAt(0).id, voucher);
        EXPECT_FALSE(g->item(0, 0)->flags() & Qt::ItemIsEditable);
        w->rAdd();
        type(g, 1, 0, QStringLiteral("2026.01.28"));
        type(g, 1, 11, QStringLiteral("2026.01.29"));
        type(g, 1, 9, QStringLiteral("60"));
        EXPECT_FALSE(w->commit());
        EXPECT_EQ(messages(), QStringList{QStringLiteral("票据日期不能大于凭证日期")});
        type(g, 1, 11, QStringLiteral("2026.01.20"));
        type(g, 1, 5, QStringLiteral("记 记账凭证"));
        EXPECT_TRUE(w->commit());
        g->setCurrentCell(0, 0);
        ui::setMessageScript([](const ui::ShownMessage&) { return ui::vbYes; });
        w->rDel();
        const QStringList said = messages();
        EXPECT_TRUE(!said.isEmpty() && said.last().contains(QStringLiteral("记-1"))) << said.join(' ').toStdString();
        EXPECT_EQ(g->rowCount(), 1);
        d->accept();
        return d->result();
    });
    QTest::mouseClick(q->Command2, Qt::LeftButton);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod = 21 AND md = ? AND csign = '记' AND bdelete = 0"), {Y(60).toDb()}), 1);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE i_id = ? AND bdelete = 1"), {voucher}), 1);
    EXPECT_EQ(q->Label18->text(), QStringLiteral("60.00"));
    EXPECT_EQ(q->Label19->text(), QStringLiteral("0.00"));
}

// What the company-side items keep between fills: the conditions of the last 过滤 while the
// window lives. Each 过滤 tests every row again and offers the kept conditions; a row added
// meanwhile shows until the next 过滤; "取消过滤" shows every row and keeps the conditions; a
// cancelled dialog changes nothing; the window opened again starts with every row and no
// condition.
TEST(OpeningItemsWindows, CompanySideFilterKeptWhileTheWindowLives)
{
    BankEnv e;
    StmtSession s(e);
    e.c->Execute(QStringLiteral("UPDATE code SET dbegin = ? WHERE ccode = '1002'"), {e.d(2, 1)});
    e.qy(e.d(1, 10), Y(10), {}, "3", "B1");
    e.qy(e.d(1, 12), {}, Y(20), "3", "B2");
    e.qy(e.d(1, 15), Y(30), {}, "202", "B1");
    std::unique_ptr<frmYHDZQCNew> q(openOpening(e.sys, QStringLiteral("1002")));
    ASSERT_TRUE(q);
    struct Offered {
        QString bill;
        int side = -1;
    };
    // 过滤 through the dialog: what it offered, then its answer.
    auto filter = [](CashierGridWindow* w, const std::function<void(frmYHFilter*)>& answer) {
        Offered o;
        onDialog<frmYHFilter>([&](frmYHFilter* d) {
            o.bill = d->Text3->text();
            for (int i = 0; i < 3; ++i)
                if (d->Option1[i]->isChecked()) o.side = i;
            answer(d);
        });
        w->findChild<QAction*>(QStringLiteral("filt"))->trigger();
        return o;
    };
    auto ok = [](frmYHFilter* d) { d->Command1->click(); };
    setStmtDialogScript([&](QDialog* d) {
        auto* w = d->findChild<frmQYFQCNew*>();
        if (!w) return int(QDialog::Rejected);
        QTableWidget* g = w->MsGrid1;
        EXPECT_EQ(shownRows(g), QStringLiteral("111"));
        Offered o = filter(w, [](frmYHFilter* f) {
            f->Text3->setText(QStringLiteral("B1"));
            f->Command1->click();
        });
        EXPECT_EQ(o.bill, QString());
        EXPECT_EQ(o.side, 0);
        EXPECT_EQ(shownRows(g), QStringLiteral("101"));
        EXPECT_EQ(g->currentRow(), 0);
        // The next 过滤 offers B1 and tests every row again: credits of any bill.
        o = filter(w, [](frmYHFilter* f) {
            f->Text3->clear();
            f->Option1[2]->setChecked(true);
            f->Command1->click();
        });
        EXPECT_EQ(o.bill, QStringLiteral("B1"));
        EXPECT_EQ(shownRows(g), QStringLiteral("010"));
        EXPECT_EQ(g->currentRow(), 1);
        // A debit item added under the filter shows until the next 过滤.
        w->rAdd();
        type(g, 3, 0, QStringLiteral("2026.01.20"));
        type(g, 3, 5, QStringLiteral("记 记账凭证"));
        type(g, 3, 9, QStringLiteral("5"));
        EXPECT_TRUE(w->commit());
        EXPECT_EQ(shownRows(g), QStringLiteral("0101"));
        // "取消过滤": every row, the conditions kept for the next 过滤.
        filter(w, [](frmYHFilter* f) {
            f->Check1->setChecked(true);
            f->Command1->click();
        });
        EXPECT_EQ(shownRows(g), QStringLiteral("1111"));
        o = filter(w, [](frmYHFilter* f) { f->Command2->click(); });
        EXPECT_EQ(o.side, 2);
        EXPECT_EQ(shownRows(g), QStringLiteral("1111"));
        o = filter(w, ok);
        EXPECT_EQ(shownRows(g), QStringLiteral("0100"));
        // 删除 on a row the filter hides does nothing.
        g->setCurrentCell(0, 0);
        EXPECT_EQ(g->currentRow(), 0);
        if (g->currentRow() == 0) {
            messages();
            w->rDel();
            EXPECT_EQ(g->rowCount(), 4);
            EXPECT_EQ(messages(), QStringList());
        }
        d->accept();
        return d->result();
    });
    QTest::mouseClick(q->Command2, Qt::LeftButton);
    // Opened again: every row, nothing offered.
    Offered again;
    setStmtDialogScript([&](QDialog* d) {
        auto* w = d->findChild<frmQYFQCNew*>();
        if (!w) return int(QDialog::Rejected);
        EXPECT_EQ(shownRows(w->MsGrid1), QStringLiteral("1111"));
        again = filter(w, [](frmYHFilter* f) { f->Command2->click(); });
        d->accept();
        return d->result();
    });
    QTest::mouseClick(q->Command2, Qt::LeftButton);
    EXPECT_EQ(again.bill, QString());
    EXPECT_EQ(again.side, 0);
}

// The amount cells of the statement and of the opening items of both sides take an amount as
// it is typed: the editor holds the plain amount; letters, a sign, a second point and a third
// decimal are refused; full-width digits are read.
TEST(OpeningItemsWindows, AmountCellsTakeOnlyAnAmountAsItIsTyped)
{
    BankEnv e;
    StmtSession s(e);
    GridWindows g(e);
    const std::pair<CashierGridWindow*, int> windows[] = {{&g.statement, 4}, {&g.bank, 4}, {&g.company, 9}};
    for (const auto& [w, debit] : windows) {
        w->show();
        QApplication::setActiveWindow(w);
        w->rAdd();
        QTableWidget* grid = w->MsGrid1;
        const int r = grid->rowCount() - 1;
        for (int col : {debit, debit + 1}) {
            grid->setItem(r, col, new QTableWidgetItem(QStringLiteral("1,234.50")));
            grid->setCurrentCell(r, col);
            grid->edit(grid->currentIndex());
            auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(box, nullptr) << w->objectName().toStdString();
            EXPECT_EQ(box->text(), QStringLiteral("1234.50"));
            box->selectAll();
            typeText(box, QStringLiteral("-1x２.3.45a"));
            EXPECT_EQ(box->text(), QStringLiteral("12.34")) << w->objectName().toStdString() << " " << col;
            QTest::keyClick(box, Qt::Key_Escape); // the edit is dropped
        }
        w->hide();
    }
}

// F7 shows the accounting calendar and F9 the calculator in the statement and in the opening
// items of both sides (these open modally, out of reach of the main window's menu).
TEST(OpeningItemsWindows, F7ShowsTheAccountingCalendarAndF9TheCalculator)
{
    BankEnv e;
    StmtSession s(e);
    GridWindows g(e);
    for (CashierGridWindow* w : std::initializer_list<CashierGridWindow*>{&g.statement, &g.bank, &g.company}) {
        w->show();
        for (const auto& [key, name] : {std::pair{Qt::Key_F7, QStringLiteral("frmKJYL")}, std::pair{Qt::Key_F9, QStringLiteral("CalculatorPopup")}}) {
            ModalShown shown;
            QTest::keyClick(w->MsGrid1, key);
            EXPECT_EQ(shown.name, name) << w->objectName().toStdString();
        }
        w->hide();
    }
}

// The company-side items: F2 on the voucher date or the bill date opens the calendar, whose
// day lands in the cell.
TEST(OpeningItemsWindows, CompanySideDatesTakeTheCalendarOnF2)
{
    BankEnv e;
    StmtSession s(e);
    e.c->Execute(QStringLiteral("UPDATE code SET dbegin = ? WHERE ccode = '1002'"), {e.d(2, 1)});
    frmQYFQCNew w(e.sys);
    w.LoadData(QStringLiteral("1002"), e.d(2, 1), QString());
    w.show();
    w.rAdd();
    QTableWidget* g = w.MsGrid1;
    ASSERT_EQ(g->rowCount(), 1);
    for (const auto& [col, day] : {std::pair{0, QDate(2026, 1, 28)}, std::pair{11, QDate(2026, 1, 20)}}) {
        auto* t = new QTimer;
        t->setInterval(20);
        QObject::connect(t, &QTimer::timeout, [t, day = day] {
            auto* m = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* cal = m ? m->findChild<QCalendarWidget*>() : nullptr;
            if (!cal) return;
            t->stop();
            t->deleteLater();
            cal->setSelectedDate(day);
            emit cal->activated(day);
        });
        t->start();
        g->setCurrentCell(0, col);
        QTest::keyClick(g, Qt::Key_F2);
        EXPECT_EQ(g->item(0, col)->text(), day.toString(QStringLiteral("yyyy.MM.dd"))) << col;
    }
    EXPECT_TRUE(messages().isEmpty());
    w.hide();
}

namespace {
// Opens the editor of cell (r, c) as the user does, by typing its first character into the
// grid, and types the rest into the editor; the editor that has the focus.
QWidget* typeIntoCell(QTableWidget* g, int r, int c, const QString& text)
{
    g->setCurrentCell(r, c);
    g->setFocus();
    QTest::keyClick(g, text.at(0).toLatin1());
    QWidget* ed = QApplication::focusWidget();
    if (auto* box = qobject_cast<QLineEdit*>(ed)) QTest::keyClicks(box, text.mid(1));
    return ed;
}
QString editorText(QWidget* ed)
{
    auto* box = qobject_cast<QLineEdit*>(ed);
    return box ? box->text() : QString();
}
} // namespace

// A refused date stays in the cell's editor with the cursor on the cell, whichever way the
// user leaves it (Tab, Enter, Down, a click on another row, 保存); nothing is stored; Esc drops
// the text. In the statement and in the company-side opening items alike.
TEST(StatementWindow, RefusedCellStaysInEditingWithItsText)
{
    BankEnv e;
    StmtSession s(e);
    february(e);
    frmYHDZDNew* stmt = openStatement(e.sys, QStringLiteral("1002"), {});
    ASSERT_NE(stmt, nullptr);
    frmQYFQCNew company(e.sys);
    company.LoadData(QStringLiteral("1002"), e.d(2, 1), QString());
    struct Case {
        CashierGridWindow* w;
        const char* bad;
        const char* refusal;
        const char* good;
        const char* stored; // the cell's text once taken
        QString count;      // the rows stored
    };
    const Case cases[] = {
        {stmt, "2026-1-31", "业务日期不能小于启用日期！", "2026/2/10", "2026.02.10", QStringLiteral("SELECT count(*) FROM RP_bankrecp WHERE ccode = '1002'")},
        {&company, "2026-2-1", "凭证日期不能大于或等于启用日期！", "2026/1/30", "2026.01.30",
         QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod = 21")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w->objectName().toStdString());
        CashierGridWindow* w = c.w;
        QTableWidget* g = w->MsGrid1;
        w->show();
        w->activateWindow();
        QApplication::processEvents();
        const qint64 stored = e.count(c.count);
        w->rAdd();
        const int r = g->rowCount() - 1;
        const QString before = g->item(r, 0)->text();
        QWidget* ed = typeIntoCell(g, r, 0, QString::fromUtf8(c.bad));
        ASSERT_TRUE(qobject_cast<QLineEdit*>(ed));
        ui::clearShownMessages();
        QTest::keyClick(ed, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_EQ(QApplication::focusWidget(), ed);
        EXPECT_EQ(editorText(ed), QString::fromUtf8(c.bad));
        EXPECT_EQ(g->currentRow(), r);
        EXPECT_EQ(g->currentColumn(), 0);
        EXPECT_EQ(g->item(r, 0)->text(), before);
        for (Qt::Key k : {Qt::Key_Return, Qt::Key_Down}) {
            QTest::keyClick(ed, k);
            QApplication::processEvents();
            EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.refusal)}) << int(k);
            EXPECT_EQ(QApplication::focusWidget(), ed) << int(k);
            EXPECT_EQ(g->rowCount(), r + 1) << int(k);
            EXPECT_EQ(g->currentRow(), r) << int(k);
        }
        // A click on another row leaves the cursor where it was.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->visualRect(g->model()->index(0, 0)).center());
        QApplication::processEvents();
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_EQ(QApplication::focusWidget(), ed);
        EXPECT_EQ(g->currentRow(), r);
        // 保存 from the toolbar finishes nothing and stores nothing.
        QAction* save = w->Toolbar1->findChild<QAction*>(QStringLiteral("save"));
        ASSERT_NE(save, nullptr);
        save->trigger();
        QApplication::processEvents();
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_EQ(editorText(ed), QString::fromUtf8(c.bad));
        EXPECT_EQ(e.count(c.count), stored);
        // Esc drops the refused text; a good one typed again is taken and moves on.
        QTest::keyClick(ed, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(g->item(r, 0)->text(), before);
        ed = typeIntoCell(g, r, 0, QString::fromUtf8(c.good));
        QTest::keyClick(ed, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(g->item(r, 0)->text(), QString::fromUtf8(c.stored));
        EXPECT_NE(g->currentColumn(), 0);
        w->hide();
    }
    company.close();
    stmt->close();
}

// The company side's 凭证类别 and 结算方式 are chosen from the lists of voucher types and
// settlement methods; a type that is gone by the time of the save is refused and not stored.
TEST(OpeningItemsWindows, CompanySideTypeAndSettlementFromTheirLists)
{
    BankEnv e;
    StmtSession s(e);
    e.c->Execute(QStringLiteral("UPDATE code SET dbegin = ? WHERE ccode = '1002'"), {e.d(2, 1)});
    frmQYFQCNew w(e.sys);
    w.LoadData(QStringLiteral("1002"), e.d(2, 1), QString());
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    QTableWidget* g = w.MsGrid1;
    w.rAdd();
    QTest::keyClick(typeIntoCell(g, 0, 0, QStringLiteral("2026/1/20")), Qt::Key_Tab);
    QTest::keyClick(typeIntoCell(g, 0, 9, QStringLiteral("60")), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(messages().isEmpty());

    QStringList signs{QString()}, settles{QString()};
    for (DbRecordset rs = e.c->OpenRecordset(QStringLiteral("SELECT csign, ctext FROM dsign ORDER BY isignseq")); !rs.Eof(); rs.MoveNext())
        signs << rs.str(QStringLiteral("csign")) + QLatin1Char(' ') + rs.str(QStringLiteral("ctext"));
    for (DbRecordset rs = e.c->OpenRecordset(QStringLiteral("SELECT cSSCode, cSSName FROM SettleStyle ORDER BY cSSCode")); !rs.Eof(); rs.MoveNext())
        settles << rs.str(QStringLiteral("cSSCode")).trimmed() + QLatin1Char(' ') + rs.str(QStringLiteral("cSSName")).trimmed();
    ASSERT_GT(signs.size(), 1);
    ASSERT_GT(settles.size(), 1);
    QString firstSign, firstSettle;
    for (auto [col, items, picked] : {std::tuple{5, signs, &firstSign}, std::tuple{7, settles, &firstSettle}}) {
        SCOPED_TRACE(col);
        g->setCurrentCell(0, col);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_F2);
        // F2 opens the cell's list.
        QComboBox* list = nullptr;
        for (QComboBox* b : g->viewport()->findChildren<QComboBox*>())
            if (b->isVisible()) list = b;
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->view()->isVisible());
        QStringList shown;
        for (int i = 0; i < list->count(); ++i) shown << list->itemText(i);
        EXPECT_EQ(shown, items);
        QTest::keyClick(list->view(), Qt::Key_Down);
        QTest::keyClick(list->view(), Qt::Key_Return);
        // The window active again once the list has closed (the offscreen platform does not
        // hand the activation back by itself).
        QApplication::setActiveWindow(&w);
        QTest::keyClick(list, Qt::Key_Tab);
        QApplication::processEvents();
        *picked = items[1].section(QLatin1Char(' '), 0, 0);
        EXPECT_EQ(g->item(0, col)->text(), *picked);
    }
    w.rSave();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod = 21 AND csign = ? AND csettle = ? AND md = ?"),
                      {firstSign, firstSettle, Y(60).toDb()}),
              1);
    // Another station takes the type away; the next save of the row is refused on its type.
    e.c->Execute(QStringLiteral("DELETE FROM dsign WHERE csign = ?"), {firstSign});
    QTest::keyClick(typeIntoCell(g, 0, 9, QStringLiteral("70")), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_FALSE(w.commit());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("凭证类别[%1]不存在！").arg(firstSign)});
    EXPECT_EQ(g->currentColumn(), 5);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod = 21 AND md = ?"), {Y(60).toDb()}), 1);
    EXPECT_EQ(e.count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod = 21 AND md = ?"), {Y(70).toDb()}), 0);
    w.close();
}
