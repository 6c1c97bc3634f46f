// The voucher window's keys, one table: each key pressed as a real key event in the cell the
// bookkeeper stands in, in the window mode of its row, and the effect its command has.
#include "EntryWindowFixture.h"
#include "ModalShown.h"
#include "../voucher/QueryAnswer.h"

#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"
#include "voucher/query/frmPZT.h"
#include "voucher/query/frmpzcx.h"
#include "voucher/window/frmPz.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace gl;
using namespace gl::pz;

namespace {

struct Seen {
    QStringList dialogs; // class names of the dialogs the key opened
    QStringList messages;
    int stateBefore = 0, stateAfter = 0;
    int linesBefore = 0, linesAfter = 0;
    QString digestBefore, digestAfter, accountBefore, accountAfter, editorAfter;
    bool visibleAfter = true;
};

class PzKeyTable : public test::EntryWindowTest {
protected:
    PzHead stored;
    QStringList dialogs;
    bool listing = false; // the query and its list come first: they are answered, not named

    void SetUp() override
    {
        VoucherTest::SetUp();
        auto s = openCall();
        // This month: the month the query dialog proposes.
        newVoucher(QDate(2026, QDate::currentDate().month(), 1), {line(1, QStringLiteral("1001"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("备用金")),
                                        line(2, QStringLiteral("6001"), QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("收入"))});
        ASSERT_TRUE(SaveIfValid()) << messages().join(QLatin1Char('|')).toStdString();
        stored = pzc().head;
    }
    // The window in entry mode on the voucher (the newest), or in query mode on the voucher
    // the query dialog's proposal lists; a dialog a key opens is named and cancelled.
    void openIn(int mode)
    {
        listing = mode == ModeQuery;
        setModalRunner([this](QDialog* d) -> int {
            if (listing)
                if (const std::optional<int> answer = test::answerQueryAndList(d)) return *answer;
            dialogs << QString::fromLatin1(d->metaObject()->className());
            return QDialog::Rejected;
        });
        if (mode == ModeEntry) {
            openWindow();
        } else {
            scope = openCall(mode);
            pzc().head = stored;
            w = std::make_unique<frmPz>();
            pzg().window = w.get();
            ASSERT_TRUE(w->load());
            w->show();
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        }
        listing = false;
        ASSERT_EQ(pzc().head.ino_id, stored.ino_id);
        ASSERT_EQ(pzc().state, StateShown);
    }
    void closeWindow()
    {
        setModalRunner({});
        pzg().window = nullptr;
        w.reset();
        scope.reset();
    }
    Seen press(Qt::Key k, Qt::KeyboardModifiers m)
    {
        Seen s;
        bill()->SetCell(PZBill::ColDigest, 0);
        s.stateBefore = pzc().state;
        s.linesBefore = bill()->Lines();
        s.digestBefore = bill()->DigestText(0);
        s.accountBefore = bill()->AccText(0);
        dialogs.clear();
        ui::clearShownMessages();
        {
            ModalShown shown;
            QWidget* target = QApplication::focusWidget();
            if (!target) target = ed();
            QTest::keyClick(target, k, m);
            if (!shown.name.isEmpty()) dialogs << shown.name;
        }
        s.dialogs = dialogs;
        s.messages = messages();
        s.stateAfter = pzc().state;
        s.linesAfter = bill()->Lines();
        s.digestAfter = bill()->DigestText(0);
        s.accountAfter = bill()->AccText(0);
        s.editorAfter = ed()->text();
        s.visibleAfter = w->isVisible();
        return s;
    }
};

} // namespace

// What a row expects: the dialog its command opens, the message it shows, or a check of the
// window; a row with none of them expects nothing: no dialog, no message, the voucher as it was.
struct KeyRow {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int mode;
    const char* dialog;
    const char* message;
    std::function<void(const Seen&, frmPz&)> check;
};

TEST_F(PzKeyTable, EachKeyOfTheWindowDoesWhatItsCommandDoesInTheModeOfTheRow)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier;
    auto unchanged = [](const Seen& s) {
        EXPECT_EQ(s.stateAfter, s.stateBefore);
        EXPECT_EQ(s.linesAfter, s.linesBefore);
        EXPECT_EQ(s.digestAfter, s.digestBefore);
    };
    const KeyRow rows[] = {
        // Entry mode, a saved voucher on screen, the cursor in the digest of its first line.
        {"F3 查询", Qt::Key_F3, none, ModeEntry, "gl::pz::frmpzcx"},
        {"F4 调用常用凭证", Qt::Key_F4, none, ModeEntry, "gl::pz::frmTyCyPz"},
        {"F5 增加凭证", Qt::Key_F5, none, ModeEntry, nullptr, nullptr,
         [](const Seen& s, frmPz& f) {
             EXPECT_EQ(s.stateAfter, int(StateNew));
             EXPECT_TRUE(f.bill()->Row() < 0) << "the cursor starts in the header";
             EXPECT_TRUE(s.digestAfter.isEmpty());
         }},
        {"F6 保存 (nothing changed)", Qt::Key_F6, none, ModeEntry, nullptr, "凭证没修改,不需保存!"},
        {"F7 会计日历", Qt::Key_F7, none, ModeEntry, "gl::AccCalendarDialog"},
        {"F8 科目转换", Qt::Key_F8, none, ModeEntry, nullptr, nullptr,
         [&](const Seen& s, frmPz&) {
             unchanged(s);
             EXPECT_TRUE(s.accountBefore.contains(QStringLiteral("库存现金")));
             EXPECT_EQ(s.accountAfter, QStringLiteral("1001"));
         }},
        {"F9 计算器 (digest: nothing written)", Qt::Key_F9, none, ModeEntry, "gl::ui::Calculator", nullptr,
         [&](const Seen& s, frmPz&) { unchanged(s); }},
        {"F12 审核 (no audit in entry)", Qt::Key_F12, none, ModeEntry},
        {"Shift+F8 (no command)", Qt::Key_F8, Qt::ShiftModifier, ModeEntry},
        {"Ctrl+A 合并 (merged display off)", Qt::Key_A, ctrl, ModeEntry},
        {"Ctrl+I 插入分录", Qt::Key_I, ctrl, ModeEntry, nullptr, nullptr,
         [](const Seen& s, frmPz& f) {
             EXPECT_EQ(s.stateAfter, int(StateModified));
             EXPECT_EQ(f.bill()->Col(), int(PZBill::ColAccount));
             EXPECT_TRUE(s.accountAfter.isEmpty());
             EXPECT_EQ(f.bill()->DigestText(0), QStringLiteral("备用金")) << "the new line starts with the digest of the line below";
             EXPECT_EQ(f.bill()->DigestText(1), QStringLiteral("备用金"));
         }},
        {"Ctrl+D 删除分录 (answered Yes)", Qt::Key_D, ctrl, ModeEntry, nullptr, "确定要删除该分录吗?",
         [](const Seen& s, frmPz&) {
             EXPECT_EQ(s.stateAfter, int(StateModified));
             EXPECT_EQ(s.linesAfter, s.linesBefore - 1);
             EXPECT_EQ(s.digestAfter, QStringLiteral("收入"));
         }},
        {"Ctrl+E 凭证草稿保存", Qt::Key_E, ctrl, ModeEntry, nullptr, "凭证草稿保存成功！", [&](const Seen& s, frmPz&) { unchanged(s); }},
        {"Ctrl+F 自动复制", Qt::Key_F, ctrl, ModeEntry, nullptr, nullptr,
         [](const Seen& s, frmPz& f) {
             EXPECT_EQ(s.stateAfter, int(StateNew));
             EXPECT_TRUE(f.bill()->HeadText(2).isEmpty()) << "the copy has no number yet";
             EXPECT_EQ(s.digestAfter, QStringLiteral("备用金"));
         }},
        {"Ctrl+M 查辅助明细 (cash has no items)", Qt::Key_M, ctrl, ModeEntry, nullptr, "没有辅助明细！"},
        {"Ctrl+N 显示空凭证号 (automatic numbers)", Qt::Key_N, ctrl, ModeEntry, nullptr, "只能在填制凭证并且在手工编号时可显示空凭证号"},
        {"Ctrl+P 打印", Qt::Key_P, ctrl, ModeEntry, "gl::pz::frmPZprn"},
        {"Ctrl+W 备查资料 (no memo items)", Qt::Key_W, ctrl, ModeEntry, nullptr, "该科目没有指定备查资料项！"},
        {"Ctrl+X 现金流量", Qt::Key_X, ctrl, ModeEntry, "gl::pz::frmCashFL"},
        {"Ctrl+Z 票据结算 (no cashier menu in entry)", Qt::Key_Z, ctrl, ModeEntry},
        {"Ctrl+Alt+C 清除断点", Qt::Key_C, ctrl | Qt::AltModifier, ModeEntry, nullptr, "断点已清除，请继续进行凭证处理",
         [this](const Seen&, frmPz&) {
             EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GL_mvcontrol WHERE cmachine = ?"), {st->station()}), 0);
         }},
        {"' typed (dropped, the voucher stays unchanged)", Qt::Key_Apostrophe, none, ModeEntry, nullptr, nullptr,
         [&](const Seen& s, frmPz&) {
             unchanged(s);
             EXPECT_EQ(s.editorAfter, QStringLiteral("备用金"));
         }},
        {"\" typed", Qt::Key_QuoteDbl, Qt::ShiftModifier, ModeEntry, nullptr, nullptr,
         [&](const Seen& s, frmPz&) {
             unchanged(s);
             EXPECT_EQ(s.editorAfter, QStringLiteral("备用金"));
         }},
        {"Ctrl+Q 退出", Qt::Key_Q, ctrl, ModeEntry, nullptr, nullptr, [](const Seen& s, frmPz&) { EXPECT_FALSE(s.visibleAfter); }},
        {"Esc", Qt::Key_Escape, none, ModeEntry, nullptr, nullptr, [](const Seen& s, frmPz&) { EXPECT_FALSE(s.visibleAfter); }},
        // Query mode: the 制单 and 审核 menus are not offered, so their keys do nothing.
        {"F3 查询 (query)", Qt::Key_F3, none, ModeQuery, "gl::pz::frmpzcx"},
        {"F5 (query)", Qt::Key_F5, none, ModeQuery},
        {"F6 (query)", Qt::Key_F6, none, ModeQuery},
        {"F4 (query)", Qt::Key_F4, none, ModeQuery},
        {"F12 (query)", Qt::Key_F12, none, ModeQuery},
        {"Ctrl+I (query)", Qt::Key_I, ctrl, ModeQuery},
        {"Ctrl+D (query)", Qt::Key_D, ctrl, ModeQuery},
        {"Ctrl+F (query)", Qt::Key_F, ctrl, ModeQuery},
        {"Ctrl+E (query)", Qt::Key_E, ctrl, ModeQuery},
        {"' typed (query)", Qt::Key_Apostrophe, none, ModeQuery},
        {"Ctrl+P 打印 (query)", Qt::Key_P, ctrl, ModeQuery, "gl::pz::frmPZprn"},
        // 现金流量 is offered there on the toolbar, and so on its key.
        {"Ctrl+X 现金流量 (query)", Qt::Key_X, ctrl, ModeQuery, "gl::pz::frmCashFL"},
        {"Esc (query)", Qt::Key_Escape, none, ModeQuery, nullptr, nullptr, [](const Seen& s, frmPz&) { EXPECT_FALSE(s.visibleAfter); }},
    };
    for (const KeyRow& r : rows) {
        SCOPED_TRACE(r.name);
        openIn(r.mode);
        if (HasFatalFailure()) return;
        const Seen s = press(r.key, r.mods);
        const QString msgs = s.messages.join(QLatin1Char('|'));
        if (r.dialog) EXPECT_EQ(s.dialogs, QStringList{QString::fromLatin1(r.dialog)}) << msgs.toStdString();
        else EXPECT_TRUE(s.dialogs.isEmpty()) << s.dialogs.join(QLatin1Char(',')).toStdString();
        if (r.message) EXPECT_TRUE(s.messages.contains(QString::fromUtf8(r.message))) << msgs.toStdString();
        else EXPECT_TRUE(s.messages.isEmpty()) << msgs.toStdString();
        if (r.check) r.check(s, *w);
        if (!r.dialog && !r.message && !r.check) {
            unchanged(s);
            EXPECT_EQ(s.accountAfter, s.accountBefore);
            EXPECT_TRUE(s.visibleAfter);
        }
        closeWindow();
    }
}

// A header cell takes none of them either: the cells of a new voucher's header.
TEST_F(PzKeyTable, TheCharactersNoTextMayHoldAreDroppedInTheHeaderCellsToo)
{
    openIn(ModeEntry);
    w->action(QStringLiteral("menuPzzj"))->trigger();
    ASSERT_EQ(pzc().state, StateNew);
    for (int cell = 0; cell < 3 && bill()->Row() < 0; ++cell) {
        const QString before = ed()->text();
        QTest::keyClick(ed(), Qt::Key_Apostrophe);
        QTest::keyClick(ed(), Qt::Key_Bar, Qt::ShiftModifier);
        QTest::keyClick(ed(), Qt::Key_QuoteDbl, Qt::ShiftModifier);
        EXPECT_EQ(ed()->text(), before) << "header cell " << cell;
        key(Qt::Key_Return);
    }
}

// While a guarded command runs (here the cash-flow items of Ctrl+X, its dialog up), the window
// refuses to close and another command started meanwhile returns at once.
TEST_F(PzKeyTable, WhileACommandRunsTheWindowNeitherClosesNorStartsAnother)
{
    openIn(ModeEntry);
    bool ran = false, visible = false;
    int state = -1;
    setModalRunner([&](QDialog* d) -> int {
        if (d->metaObject()->className() == QByteArray("gl::pz::frmCashFL")) {
            ran = true;
            w->close();
            visible = w->isVisible();
            w->action(QStringLiteral("menuPzzj"))->trigger();
            w->action(QStringLiteral("menuCF"))->trigger(); // the same command again: nothing
            state = pzc().state;
        }
        return QDialog::Rejected;
    });
    bill()->SetCell(PZBill::ColDigest, 0);
    QTest::keyClick(ed(), Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(visible);
    EXPECT_EQ(state, int(StateShown));
    // Once it ended the window closes again.
    QTest::keyClick(ed(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}
