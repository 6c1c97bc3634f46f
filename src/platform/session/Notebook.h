#pragma once
// The operator's notebook: dated notes kept in the system database (UA_Notebook), each for
// the operator who wrote it. An operator reads and changes only his own notes; a change or
// removal refuses when the stored note changed since it was read. No widgets.
#include "platform/db/DbConnection.h"

#include <QDate>
#include <QList>
#include <QString>

namespace gl {

struct Note {
    qint64 id = 0;
    QDate date;
    QString text;
    int version = 0;
    bool operator==(const Note&) const = default;
};

inline constexpr int kNoteMaxLength = 2000;

enum class NoteOutcome { Saved, Changed, Invalid };
struct NoteResult {
    NoteOutcome outcome = NoteOutcome::Saved;
    QString message; // for the operator when not Saved
    Note note;       // the stored note when Saved
};

class Notebook {
public:
    // sys: the system database; userId: the logged-in operator. A system database made before
    // the notebook existed gets its table through the schema upgrade.
    Notebook(DbConnection& sys, QString userId);

    // The operator's notes, newest date first.
    QList<Note> notes();
    // Checks the date and text, then stores a new note.
    NoteResult add(const QDate& date, const QString& text);
    // Stores the new date and text over the note as it was read (loaded); Changed when the
    // stored note is another version or gone.
    NoteResult save(const Note& loaded, const QDate& date, const QString& text);
    // Removes the note as it was read; Changed as for save.
    NoteResult remove(const Note& loaded);

private:
    NoteResult check(const QDate& date, const QString& text) const;
    DbConnection& sys_;
    QString user_;
};

} // namespace gl
