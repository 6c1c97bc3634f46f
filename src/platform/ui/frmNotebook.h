#pragma once
// The notebook window ("记事簿"): the logged-in operator's dated notes in a list, the chosen
// one below it to edit; 增加 starts a new note, 保存 stores it, 删除 removes the chosen one.
#include "platform/session/Notebook.h"

#include <QDialog>
#include <memory>
#include <optional>

class QDateEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace gl::ui {

class frmNotebook : public QDialog {
public:
    // sys: the system database; userId the operator whose notes it shows, userName for the
    // caption; today the date a new note starts with.
    frmNotebook(DbConnectionPtr sys, const QString& userId, const QString& userName, const QDate& today, QWidget* owner = nullptr);

    // Reads the operator's notes again; chooses the note of id when it is still there.
    void reload(qint64 id = 0);
    // Starts a new note (today's date, empty text).
    void newNote();
    // Stores the note in the editors: a new one or the chosen one. False when refused.
    bool saveNote();
    // Removes the chosen note after the question.
    void deleteNote();

    QTableWidget* lstNotes = nullptr;
    QDateEdit* dtpDate = nullptr;
    QPlainTextEdit* txtNote = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    void choose(int row);

    DbConnectionPtr sys_;
    Notebook book_;
    QDate today_;
    QList<Note> notes_;
    std::optional<Note> current_; // the chosen note as read; none for a new one
};

// Shows the notebook of the operator over the owner, or brings forward the one already open.
frmNotebook* ShowNotebook(DbConnectionPtr sys, const QString& userId, const QString& userName, const QDate& today, QWidget* owner);

} // namespace gl::ui
