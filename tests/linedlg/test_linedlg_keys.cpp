// The keys of the line dialogs with a grid (cash-flow items, account memo data), one table:
// each key pressed as a real key event in the dialog, in the state of its row.
#include "LineDlgFixture.h"

#include <functional>

using namespace gl;
using namespace gl::test;

namespace {

// The dialog of a row, whichever it is: its grid, whether it is still up, and how many rows
// the line keeps in the work table.
struct Dlg {
    QDialog* dialog = nullptr;
    LineGrid* grid = nullptr;
};

struct KeyRow {
    const char* name;
    const char* dialog; // "cash" or "memo"
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    // The state before the key: bEdit, and what is done in the dialog first.
    bool editable;
    std::function<void(Dlg&)> before;
    int answer;          // the answer to a question (vbYes / vbNo)
    const char* message; // the message the key shows ("" none)
    bool closes;         // the dialog is gone after the key
    int gridRows;        // rows of the grid after the key (when it stays), -1 not checked
    int workRows;        // rows the line keeps in its work table after the key
};

class LineDlgKeys : public LineDlgTest {
protected:
    int workRows(const char* dialog)
    {
        const QString t = QString::fromLatin1(dialog) == QLatin1String("cash") ? pzc().tmpVouchCash : pzc().tmpCodeRemark;
        return count(QStringLiteral("SELECT count(*) FROM %1 WHERE inid = 1").arg(t));
    }
};

} // namespace

TEST_F(LineDlgKeys, EachKeyOfTheGridDialogsDoesWhatItsButtonDoes)
{
    defineMemoItems(); // before the work tables take the memo columns
    scope = openCall();
    pzc().head.iperiod = 3;
    pzc().head.csign = QStringLiteral("记");
    pzc().head.ino_id = 7;
    auto typeCash = [](const char* item, const char* amount) {
        return [item, amount](Dlg& d) {
            d.grid->setRowCount(0);
            QTest::keyClick(d.dialog, Qt::Key_I, Qt::ControlModifier);
            ASSERT_TRUE(typeCell(d.grid, 0, 0, QString::fromLatin1(item)));
            ASSERT_TRUE(typeCell(d.grid, 0, 2, QString::fromLatin1(amount)));
        };
    };
    auto typeMemo = [](Dlg& d) {
        QTest::keyClick(d.dialog, Qt::Key_I, Qt::ControlModifier);
        ASSERT_TRUE(typeCell(d.grid, d.grid->rowCount() - 1, 0, QStringLiteral("HT-1")));
    };
    // The work table holds one cash-flow row of the line (item 07, 300) before each row.
    const KeyRow rows[] = {
        {"Ctrl+I 增加", "cash", Qt::Key_I, Qt::ControlModifier, true, {}, 0, "", false, 2, 1},
        {"Ctrl+D 删除", "cash", Qt::Key_D, Qt::ControlModifier, true, {}, 0, "", false, 0, 1},
        {"F6 确认", "cash", Qt::Key_F6, {}, true, typeCash("09", "300"), 0, "", true, -1, 1},
        {"F6 确认, the amounts do not add up", "cash", Qt::Key_F6, {}, true, typeCash("09", "100"), 0, "现金流量总金额不正确，不能保存！", false, 1, 1},
        {"Esc unchanged", "cash", Qt::Key_Escape, {}, true, {}, 0, "", true, -1, 1},
        {"Esc after a delete, not saved", "cash", Qt::Key_Escape, {}, true,
         [](Dlg& d) { QTest::keyClick(d.dialog, Qt::Key_D, Qt::ControlModifier); }, ui::vbNo, "数据已经修改，你要保存吗？", true, -1, 1},
        {"Esc after a delete, saved", "cash", Qt::Key_Escape, {}, true,
         [](Dlg& d) { QTest::keyClick(d.dialog, Qt::Key_D, Qt::ControlModifier); }, ui::vbYes, "数据已经修改，你要保存吗？", true, -1, 0},
        {"Ctrl+I read-only", "cash", Qt::Key_I, Qt::ControlModifier, false, {}, 0, "", false, 1, 1},
        {"Ctrl+D read-only", "cash", Qt::Key_D, Qt::ControlModifier, false, {}, 0, "", false, 1, 1},
        {"F6 read-only", "cash", Qt::Key_F6, {}, false, {}, 0, "", false, 1, 1},
        // The memo dialog starts without rows for the line.
        {"Ctrl+I 增加 (memo)", "memo", Qt::Key_I, Qt::ControlModifier, true, {}, 0, "", false, 1, 0},
        {"Ctrl+I on an empty last row (memo)", "memo", Qt::Key_I, Qt::ControlModifier, true,
         [](Dlg& d) {
             QTest::keyClick(d.dialog, Qt::Key_I, Qt::ControlModifier);
             ASSERT_TRUE(typeCell(d.grid, 0, 2, QString())); // the quantity's default taken out
         },
         0, "最后一行都为空", false, 1, 0},
        {"Ctrl+D 删除 (memo)", "memo", Qt::Key_D, Qt::ControlModifier, true, typeMemo, 0, "", false, 0, 0},
        {"F6 确认 (memo)", "memo", Qt::Key_F6, {}, true, typeMemo, 0, "", true, -1, 1},
        {"Esc (memo)", "memo", Qt::Key_Escape, {}, true, {}, 0, "", true, -1, 0},
        {"Ctrl+I read-only (memo)", "memo", Qt::Key_I, Qt::ControlModifier, false, {}, 0, "", false, 0, 0},
    };
    for (const KeyRow& r : rows) {
        SCOPED_TRACE(r.name);
        conn->Execute(QStringLiteral("DELETE FROM %1").arg(pzc().tmpVouchCash));
        conn->Execute(QStringLiteral("DELETE FROM %1").arg(pzc().tmpCodeRemark));
        conn->Execute(QStringLiteral("INSERT INTO %1 (inid, cCashItem, je) VALUES (1, '07', 300)").arg(pzc().tmpVouchCash));
        const bool cash = QString::fromLatin1(r.dialog) == QLatin1String("cash");
        std::unique_ptr<frmCashFL> cf;
        std::unique_ptr<frmCodeRemark> memo;
        Dlg d;
        if (cash) {
            LineDlgContext ctx = cashLine("300", "");
            cf = std::make_unique<frmCashFL>(ctx);
            cf->bEdit = r.editable;
            cf->inid = 1;
            cf->LoadData();
            cf->show();
            d = {cf.get(), cf->SuperGrid1};
        } else {
            LineDlgContext ctx = cashLine("300", "");
            ctx.ccode = QStringLiteral("6001");
            memo = memoDialog(ctx, r.editable);
            d = {memo.get(), memo->SuperGrid1};
        }
        const int loaded = d.grid->rowCount();
        d.dialog->activateWindow();
        QApplication::setActiveWindow(d.dialog);
        if (r.before) r.before(d);
        if (HasFatalFailure()) return;
        ui::clearShownMessages();
        ui::setMessageScript([&r](const ui::ShownMessage& m) {
            return (m.style & 0xF) == ui::vbYesNo ? (r.answer ? r.answer : int(ui::vbYes)) : int(ui::vbOK);
        });
        QTest::keyClick(d.dialog, r.key, r.mods);
        const QString msgs = messages().join(QLatin1Char('|'));
        if (*r.message) EXPECT_TRUE(messages().contains(QString::fromUtf8(r.message))) << msgs.toStdString();
        else EXPECT_TRUE(messages().isEmpty()) << msgs.toStdString();
        EXPECT_EQ(!d.dialog->isVisible(), r.closes) << msgs.toStdString();
        if (!r.closes && r.gridRows >= 0) { EXPECT_EQ(d.grid->rowCount(), r.gridRows) << "rows when loaded: " << loaded; }
        EXPECT_EQ(workRows(r.dialog), r.workRows);
    }
}
