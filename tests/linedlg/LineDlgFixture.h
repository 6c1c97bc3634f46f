#pragma once
// Fixture of the line-dialog tests: a voucher call, the dialogs, a voucher window.
#include "Typing.h"
#include "../voucher/VoucherFixture.h"

#include "platform/suite/ReferDialog.h"
#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/window/frmCashFL.h"
#include "voucher/window/frmCodeRemark.h"
#include "voucher/window/frmPz.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace gl::test {

using namespace gl::pz;


inline Money M(const char* s) { return Money::parse(QString::fromLatin1(s)); }

// Types text into a grid cell and ends the edit as the dialog's buttons do.
inline bool typeCell(LineGrid* g, int row, int col, const QString& text)
{
    g->setCurrentCell(row, col);
    g->editItem(g->item(row, col));
    QWidget* ed = g->cellEditor();
    if (!ed) return false;
    if (auto* le = qobject_cast<QLineEdit*>(ed)) le->setText(text);
    else if (auto* cb = qobject_cast<QComboBox*>(ed)) cb->setCurrentIndex(cb->findText(text));
    return g->endEdit();
}

// Shows the dialog under a real display when GL_SHOT names a file, and photographs the screen.
inline void photograph(QWidget* w)
{
    const QString shot = qEnvironmentVariable("GL_SHOT");
    if (shot.isEmpty()) return;
    w->show();
    w->raise();
    QTest::qWait(600);
    EXPECT_EQ(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}), 0);
}

class LineDlgTest : public VoucherTest {
protected:
    std::unique_ptr<PzCallScope> scope;
    std::unique_ptr<frmPz> w;

    void TearDown() override
    {
        setModalRunner({});
        if (w) {
            pzg().window = nullptr;
            w.reset();
        }
        scope.reset();
        VoucherTest::TearDown();
    }
    // A cash line of 1,000.00 (line 1, account 1001) on a new voucher.
    LineDlgContext cashLine(const char* debit = "1,000.00", const char* credit = "")
    {
        LineDlgContext ctx;
        ctx.inid = 1;
        ctx.ccode = QStringLiteral("1001");
        ctx.debitText = QString::fromLatin1(debit);
        ctx.creditText = QString::fromLatin1(credit);
        return ctx;
    }
    std::unique_ptr<frmCashFL> cashDialog(const LineDlgContext& ctx)
    {
        auto d = std::make_unique<frmCashFL>(ctx);
        d->bEdit = true;
        d->inid = ctx.inid;
        d->LoadData();
        d->show();
        return d;
    }
    QList<std::pair<QString, Money>> workCash(int inid)
    {
        QList<std::pair<QString, Money>> out;
        auto rs = conn->OpenRecordset(QStringLiteral("SELECT cCashItem, Je FROM %1 WHERE inid = ? ORDER BY i_ID").arg(pzc().tmpVouchCash), {inid});
        for (; !rs.Eof(); rs.MoveNext()) out.append({rs.str(QStringLiteral("cCashItem")), rs.money(QStringLiteral("Je"))});
        return out;
    }
    // The voucher window of a call in mode, of the fixture's station or of sys, up and active.
    void openWindow(int mode = ModeEntry, PzSessionPtr sys = {})
    {
        if (sys) {
            scope = std::make_unique<PzCallScope>(sys, QStringLiteral("GL"), QStringLiteral("GL0201"));
            pzc().mode = mode;
            scope->createWorkTables();
        } else {
            scope = openCall(mode);
        }
        w = std::make_unique<frmPz>();
        pzg().window = w.get();
        ASSERT_TRUE(w->load());
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    void closeWindow()
    {
        setModalRunner({});
        pzg().window = nullptr;
        w.reset();
        scope.reset();
    }
    PZBill* bill() { return w->bill(); }
    void key(Qt::Key k) { QTest::keyClick(bill()->editor(), k); }
    void type(const QString& s) { typeText(bill()->editor(), s); }
    void newVoucherToLines()
    {
        w->action(QStringLiteral("menuPzzj"))->trigger();
        ASSERT_EQ(pzc().state, StateNew);
        for (int i = 0; i < 8 && bill()->Row() < 0; ++i) key(Qt::Key_Return);
        ASSERT_EQ(bill()->Row(), 0) << messages().join(QLatin1Char('|')).toStdString();
    }

    // Memo items: a text, a date, a number and a yes/no item, kept on account 6001. Their
    // columns are text, or with typed a date, a number and a small integer column.
    void defineMemoItems(bool typed = false)
    {
        const char* text[][2] = {{"cContract", "VARCHAR(60)"}, {"cDue", "VARCHAR(20)"}, {"cQty", "VARCHAR(40)"}, {"cChecked", "VARCHAR(4)"}};
        const char* types[][2] = {{"cContract", "VARCHAR(60)"}, {"cDue", "DATE"}, {"cQty", "NUMERIC(12,2)"}, {"cChecked", "SMALLINT"}};
        for (auto& c : typed ? types : text)
            conn->Execute(QStringLiteral("ALTER TABLE GL_CodeRemark ADD %1 %2").arg(QString::fromLatin1(c[0]), QString::fromLatin1(c[1])));
        struct Def { const char* e; const char* c; const char* type; int len; const char* def; };
        const Def defs[] = {{"cContract", "合同号", "文本", 10, ""}, {"cDue", "到期日", "日期", 0, ""},
                            {"cQty", "数量", "数字", 0, "1"}, {"cChecked", "已核对", "逻辑", 0, ""}};
        for (const Def& d : defs) {
            conn->Execute(QStringLiteral("INSERT INTO AutoSetFieldInf (CTableCode, cFieldEName, cFieldCName, cFieldType, CFieldLen, cFieldDecLen, cFieldDefault) "
                                         "VALUES ('CodeRemark', ?, ?, ?, ?, 2, ?)"),
                          {QString::fromLatin1(d.e), QString::fromUtf8(d.c), QString::fromUtf8(d.type), d.len,
                           *d.def ? QVariant(QString::fromLatin1(d.def)) : QVariant(QMetaType::fromType<QString>())});
            conn->Execute(QStringLiteral("INSERT INTO GL_CodeRemarkItem (ccode, RemarkItem) VALUES ('6001', ?)"), {QString::fromLatin1(d.e)});
        }
    }
    // With memo data asked for while entering: a new voucher of a sales line (6001, credit
    // 1,000.00) whose memo dialog fill fills before it is confirmed, and its cash line; saved.
    // Returns how often the memo dialog opened.
    int enterVoucherWithMemo(const std::function<void(frmCodeRemark*)>& fill)
    {
        conn->Execute(QStringLiteral("UPDATE AccInformation SET cValue = 'True' WHERE cSysID = 'GL' AND cName = 'bCodeRemark'"));
        openWindow();
        int opened = 0;
        setModalRunner([&](QDialog* dlg) -> int {
            auto* d = qobject_cast<frmCodeRemark*>(dlg);
            if (!d) return QDialog::Rejected; // the cash-flow items of the cash line are left out
            ++opened;
            fill(d);
            EXPECT_TRUE(d->cmdSave_Click()) << messages().join(QLatin1Char('|')).toStdString();
            return d->result();
        });
        newVoucherToLines();
        type(QStringLiteral("销售收入"));
        key(Qt::Key_Return);
        type(QStringLiteral("6001"));
        key(Qt::Key_Return);
        EXPECT_EQ(opened, 1);
        key(Qt::Key_Return); // debit empty
        type(QStringLiteral("1000"));
        key(Qt::Key_Return);
        EXPECT_EQ(bill()->CurLine(), 2) << messages().join(QLatin1Char('|')).toStdString();
        type(QStringLiteral("销售收入"));
        key(Qt::Key_Return);
        type(QStringLiteral("1001"));
        key(Qt::Key_Return);
        type(QStringLiteral("="));
        w->action(QStringLiteral("menuSave"))->trigger();
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_accvouch WHERE iperiod BETWEEN 1 AND 12")), 2)
            << messages().join(QLatin1Char('|')).toStdString();
        return opened;
    }
    std::unique_ptr<frmCodeRemark> memoDialog(const LineDlgContext& ctx, bool edit = true)
    {
        PzLine rec;
        rec.inid = ctx.inid;
        rec.ccode = ctx.ccode;
        auto d = std::make_unique<frmCodeRemark>(ctx, rec);
        d->bEdit = edit;
        d->inid = ctx.inid;
        d->show();
        d->Load();
        return d;
    }
};

} // namespace gl::test
