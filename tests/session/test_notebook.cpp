// The operators' notebook in the system database: each operator's own notes, a save or
// removal of a note changed since it was read refused, the window over it, and the table
// added to a system database made before it.
#include "TestDb.h"

#include "platform/db/DbConnection.h"
#include "platform/session/Notebook.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/frmNotebook.h"

#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace gl;
using gl::test::TestDb;

namespace {
const QDate kDay(2026, 3, 14);

QStringList texts(const QList<Note>& notes)
{
    QStringList out;
    for (const Note& n : notes) out << n.date.toString(QStringLiteral("MM-dd")) + QLatin1Char(' ') + n.text;
    return out;
}
} // namespace

TEST(Notebook, EachOperatorKeepsHisOwnNotesAndAChangedNoteRefusesTheSave)
{
    TestDb db;
    db.createAccountSet();
    auto sys = db.system();
    Notebook mine(*sys, QStringLiteral("demo")), theirs(*sys, QStringLiteral("u2"));
    ASSERT_EQ(mine.add(kDay, QStringLiteral("月末结账前核对银行")).outcome, NoteOutcome::Saved);
    ASSERT_EQ(mine.add(kDay.addDays(3), QStringLiteral("交税\n增值税")).outcome, NoteOutcome::Saved);
    const NoteResult other = theirs.add(kDay, QStringLiteral("别人的"));
    ASSERT_EQ(other.outcome, NoteOutcome::Saved);
    EXPECT_EQ(texts(mine.notes()), (QStringList{"03-17 交税\n增值税", "03-14 月末结账前核对银行"}));
    EXPECT_EQ(texts(theirs.notes()), QStringList{"03-14 别人的"});

    // Another operator's note is neither changed nor removed through mine.
    EXPECT_EQ(mine.save(other.note, kDay, QStringLiteral("改掉")).outcome, NoteOutcome::Changed);
    EXPECT_EQ(mine.remove(other.note).outcome, NoteOutcome::Changed);
    EXPECT_EQ(texts(theirs.notes()), QStringList{"03-14 别人的"});

    // Two copies of one note: the first save wins, the second is refused and changes nothing.
    const Note first = mine.notes().last(), second = first;
    const NoteResult saved = mine.save(first, kDay.addDays(1), QStringLiteral("核对银行"));
    ASSERT_EQ(saved.outcome, NoteOutcome::Saved);
    const NoteResult stale = mine.save(second, kDay, QStringLiteral("旧的"));
    EXPECT_EQ(stale.outcome, NoteOutcome::Changed);
    EXPECT_FALSE(stale.message.isEmpty());
    EXPECT_EQ(mine.remove(second).outcome, NoteOutcome::Changed);
    EXPECT_EQ(texts(mine.notes()), (QStringList{"03-17 交税\n增值税", "03-15 核对银行"}));
    EXPECT_EQ(mine.remove(saved.note).outcome, NoteOutcome::Saved);
    EXPECT_EQ(mine.notes().size(), 1);

    // Every value is checked before anything is written.
    struct Case {
        const char* name;
        QDate date;
        QString text;
        const char* message;
    };
    const Case bad[] = {
        {"empty", kDay, QStringLiteral("  \n "), "记事内容不能为空！"},
        {"no date", QDate(), QStringLiteral("x"), "日期不正确！"},
        {"too long", kDay, QString(kNoteMaxLength + 1, QChar(0x8BB0)), "记事内容不能超过2000个字！"},
    };
    const Note kept = mine.notes().first();
    for (const Case& c : bad) {
        SCOPED_TRACE(c.name);
        const NoteResult a = mine.add(c.date, c.text), s = mine.save(kept, c.date, c.text);
        EXPECT_EQ(a.outcome, NoteOutcome::Invalid);
        EXPECT_EQ(s.outcome, NoteOutcome::Invalid);
        EXPECT_EQ(a.message, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(mine.notes(), QList<Note>{kept});
    // The longest note is kept whole.
    const QString longest(kNoteMaxLength, QChar(0x8BB0));
    ASSERT_EQ(mine.save(kept, kDay, longest).outcome, NoteOutcome::Saved);
    EXPECT_EQ(mine.notes().first().text, longest);
}

TEST(Notebook, ASystemDatabaseMadeBeforeTheNotebookGetsItsTable)
{
    TestDb db;
    db.createAccountSet();
    auto sys = db.system();
    EXPECT_TRUE(sys->tableExists(QStringLiteral("UA_Notebook")));
    sys->Execute(QStringLiteral("DROP TABLE UA_Notebook"));
    sys->Execute(QStringLiteral("DELETE FROM schema_version WHERE iversion >= 3"));
    Notebook book(*sys, QStringLiteral("demo"));
    EXPECT_TRUE(sys->tableExists(QStringLiteral("UA_Notebook")));
    EXPECT_EQ(sys->scalar(QStringLiteral("SELECT count(*) FROM schema_version WHERE iversion = 3")).toInt(), 1);
    EXPECT_EQ(book.add(kDay, QStringLiteral("升级后")).outcome, NoteOutcome::Saved);
}

TEST(NotebookWindow, AddsEditsAndDeletesAndReloadsANoteChangedMeanwhile)
{
    TestDb db;
    db.createAccountSet();
    auto sys = db.system();
    ui::setMessageScript([](const ui::ShownMessage& m) { return int((m.style & ui::vbYesNo) ? ui::vbYes : ui::vbOK); });
    ui::clearShownMessages();
    ui::frmNotebook w(sys, QStringLiteral("demo"), QStringLiteral("演示"), kDay);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("记事簿 - 演示"));
    EXPECT_EQ(w.lstNotes->rowCount(), 0);
    EXPECT_EQ(w.dtpDate->date(), kDay);
    EXPECT_FALSE(w.cmdDelete->isEnabled());

    w.txtNote->setPlainText(QStringLiteral("第一条\n第二行"));
    w.cmdSave->click();
    ASSERT_EQ(w.lstNotes->rowCount(), 1);
    EXPECT_EQ(w.lstNotes->item(0, 0)->text(), QStringLiteral("2026-03-14"));
    EXPECT_EQ(w.lstNotes->item(0, 1)->text(), QStringLiteral("第一条 …"));
    EXPECT_TRUE(w.cmdDelete->isEnabled());

    // 增加 starts an empty note of today; an empty one is refused.
    w.cmdAdd->click();
    EXPECT_TRUE(w.txtNote->toPlainText().isEmpty());
    w.cmdSave->click();
    ASSERT_EQ(ui::shownMessages().size(), 1u);
    EXPECT_EQ(ui::shownMessages().back().text, QStringLiteral("记事内容不能为空！"));
    w.dtpDate->setDate(kDay.addDays(2));
    w.txtNote->setPlainText(QStringLiteral("新的"));
    w.cmdSave->click();
    ASSERT_EQ(w.lstNotes->rowCount(), 2);
    EXPECT_EQ(w.lstNotes->currentRow(), 0); // the newest date first, the stored note chosen

    // The first note changed elsewhere since the window read it: the save is refused and the
    // window shows the stored note.
    w.lstNotes->setCurrentCell(1, 0);
    EXPECT_EQ(w.txtNote->toPlainText(), QStringLiteral("第一条\n第二行"));
    sys->Execute(QStringLiteral("UPDATE UA_Notebook SET cNote = ?, iVersion = iVersion + 1 WHERE cNote = ?"),
                 {QStringLiteral("别处改的"), QStringLiteral("第一条\n第二行")});
    w.txtNote->setPlainText(QStringLiteral("我改的"));
    ui::clearShownMessages();
    w.cmdSave->click();
    ASSERT_EQ(ui::shownMessages().size(), 1u);
    EXPECT_EQ(w.txtNote->toPlainText(), QStringLiteral("别处改的"));
    // Saved again from what is stored now.
    w.txtNote->setPlainText(QStringLiteral("我改的"));
    w.cmdSave->click();
    EXPECT_EQ(Notebook(*sys, QStringLiteral("demo")).notes().last().text, QStringLiteral("我改的"));

    // 删除 asks, then removes the chosen note.
    w.lstNotes->setCurrentCell(0, 0);
    ui::clearShownMessages();
    w.cmdDelete->click();
    EXPECT_EQ(ui::shownMessages().front().text, QStringLiteral("确定删除吗？"));
    EXPECT_EQ(texts(Notebook(*sys, QStringLiteral("demo")).notes()), QStringList{"03-14 我改的"});
    EXPECT_EQ(w.lstNotes->rowCount(), 1);
    ui::clearMessageScript();
}
