/*
 * Keeps one operator's notes as rows of the system database and guards them against overwriting.
 * New and changed notes pass the same check before any SQL runs, and each statement is bound to
 * the user id given at construction. Save and remove also match the version the caller loaded, so
 * a stale copy touches no row and comes back as Changed. The connection is held by reference and
 * must outlive the object.
 */
#include "Notebook.h"

#include "platform/db/DbRecordset.h"
#include "platform/schema/AccountSet.h"

namespace gl {

namespace {
const QString kChanged = QStringLiteral("该记事已被修改或删除，请重新读取后再操作！");
}

Notebook::Notebook(DbConnection& sys, QString userId) : sys_(sys), user_(std::move(userId))
{
    if (!sys_.tableExists(QStringLiteral("UA_Notebook"))) schema::upgradeSystem(sys_);
}

// Notes of the same day come with the higher id first, so the order is stable.
QList<Note> Notebook::notes()
{
    QList<Note> out;
    DbRecordset rs = sys_.OpenRecordset(QStringLiteral("SELECT i_id, dDate, cNote, iVersion FROM UA_Notebook WHERE cUser_Id = ? "
                                                       "ORDER BY dDate DESC, i_id DESC"),
                                        {user_});
    for (; !rs.Eof(); rs.MoveNext())
        out << Note{rs.value(QStringLiteral("i_id")).toLongLong(), rs.date(QStringLiteral("dDate")), rs.str(QStringLiteral("cNote")),
                    rs.integer(QStringLiteral("iVersion"))};
    return out;
}

// The first failing rule supplies the message, and an empty message leaves the default outcome
// Saved, which callers read as "go on". Trimming serves the blank test alone: the text is stored
// with its spaces, and they count towards the length. 2000 units of QString pass, 2001 are
// refused.
NoteResult Notebook::check(const QDate& date, const QString& text) const
{
    NoteResult r;
    if (user_.trimmed().isEmpty()) r.message = QStringLiteral("没有登录的操作员，不能使用记事簿！");
    else if (!date.isValid()) r.message = QStringLiteral("日期不正确！");
    else if (text.trimmed().isEmpty()) r.message = QStringLiteral("记事内容不能为空！");
    else if (text.size() > kNoteMaxLength) r.message = QStringLiteral("记事内容不能超过%1个字！").arg(kNoteMaxLength);
    if (!r.message.isEmpty()) r.outcome = NoteOutcome::Invalid;
    return r;
}

NoteResult Notebook::add(const QDate& date, const QString& text)
{
    NoteResult r = check(date, text);
    if (r.outcome != NoteOutcome::Saved) return r;
    const qint64 id = sys_.insertReturningId(
        QStringLiteral("INSERT INTO UA_Notebook (cUser_Id, dDate, cNote, iVersion) VALUES (?, ?, ?, 1)"), {user_, date, text});
    // Version 1 matches the literal in the INSERT, so the returned note can go straight to save or
    // remove.
    r.note = Note{id, date, text, 1};
    return r;
}

NoteResult Notebook::save(const Note& loaded, const QDate& date, const QString& text)
{
    NoteResult r = check(date, text);
    if (r.outcome != NoteOutcome::Saved) return r;
    // Test and increment happen in one statement. If two windows loaded version 3, the first save
    // stores 4 and the second, still asking for 3, updates 0 rows.
    const qint64 n = sys_.Execute(QStringLiteral("UPDATE UA_Notebook SET dDate = ?, cNote = ?, iVersion = iVersion + 1 "
                                                 "WHERE i_id = ? AND cUser_Id = ? AND iVersion = ?"),
                                  {date, text, loaded.id, user_, loaded.version});
    if (n != 1) return NoteResult{NoteOutcome::Changed, kChanged, {}};
    r.note = Note{loaded.id, date, text, loaded.version + 1};
    return r;
}

NoteResult Notebook::remove(const Note& loaded)
{
    const qint64 n = sys_.Execute(QStringLiteral("DELETE FROM UA_Notebook WHERE i_id = ? AND cUser_Id = ? AND iVersion = ?"),
                                  {loaded.id, user_, loaded.version});
    if (n != 1) return NoteResult{NoteOutcome::Changed, kChanged, {}};
    return NoteResult{NoteOutcome::Saved, {}, loaded};
}

} // namespace gl
