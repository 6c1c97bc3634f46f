/*
 * Shows a user's dated notes as a list with an editor below it. Row r of the table is notes_[r],
 * and an empty current_ means that the editor holds a new note. Picking a row runs choose, which
 * fills the editor; saving and deleting go to book_ and then to reload, which reads all notes
 * again, except when a save is judged invalid or the database fails. ShowNotebook keeps one window
 * and reuses it while the user stays the same.
 */
#include "frmNotebook.h"

#include "platform/db/DbError.h"
#include "platform/ui/MsgBox.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gl::ui {

namespace {
const QString kTitle = QStringLiteral("记事簿");

// Trimming first keeps leading blank lines from giving an empty cell, and the mark is added only
// when more lines follow: "\nRent \nPaid" becomes "Rent …", while "Rent\n" stays "Rent".
QString firstLine(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype i = t.indexOf(QLatin1Char('\n'));
    return i < 0 ? t : t.left(i).trimmed() + QStringLiteral(" …");
}

// Database failures are told, never thrown out of a handler.
template <class F> bool guarded(QWidget* w, F&& f)
{
    // Only DbError is caught. The result is f's own, so false means either a database failure or a
    // refusal that f has already told.
    try {
        return f();
    } catch (const DbError& e) {
        MsgBox(e.description(), vbCritical, kTitle, w);
        return false;
    }
}
} // namespace

// sys must not be null, since book_ is built on *sys_; ShowNotebook checks that before it gets
// here.
frmNotebook::frmNotebook(DbConnectionPtr sys, const QString& userId, const QString& userName, const QDate& today, QWidget* owner)
    : QDialog(owner), sys_(std::move(sys)), book_(*sys_, userId), today_(today)
{
    setObjectName(QStringLiteral("frmNotebook"));
    setWindowTitle(userName.isEmpty() ? kTitle : kTitle + QStringLiteral(" - ") + userName);

    lstNotes = new QTableWidget(0, 2, this);
    lstNotes->setObjectName(QStringLiteral("lstNotes"));
    lstNotes->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("内容")});
    lstNotes->verticalHeader()->hide();
    lstNotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstNotes->setSelectionMode(QAbstractItemView::SingleSelection);
    lstNotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstNotes->setTabKeyNavigation(false);
    lstNotes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    lstNotes->horizontalHeader()->setStretchLastSection(true);

    dtpDate = new QDateEdit(this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpDate->setCalendarPopup(true);
    txtNote = new QPlainTextEdit(this);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setTabChangesFocus(true);

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(true);
        return b;
    };
    cmdAdd = button("cmdAdd", QStringLiteral("增加(&A)"));
    cmdSave = button("cmdSave", QStringLiteral("保存(&S)"));
    cmdDelete = button("cmdDelete", QStringLiteral("删除(&D)"));
    cmdClose = button("cmdClose", QStringLiteral("退出(&X)"));
    cmdSave->setDefault(true);

    auto* dateRow = new QHBoxLayout;
    auto* dateLabel = new QLabel(QStringLiteral("日期(&T)："), this);
    dateLabel->setBuddy(dtpDate);
    dateRow->addWidget(dateLabel);
    dateRow->addWidget(dtpDate);
    dateRow->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdAdd, cmdSave, cmdDelete, cmdClose}) buttons->addWidget(b);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lstNotes, 3);
    lay->addLayout(dateRow);
    lay->addWidget(txtNote, 2);
    lay->addLayout(buttons);
    resize(560, 460);

    connect(cmdAdd, &QPushButton::clicked, this, &frmNotebook::newNote);
    connect(cmdSave, &QPushButton::clicked, this, [this] { saveNote(); });
    connect(cmdDelete, &QPushButton::clicked, this, &frmNotebook::deleteNote);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(lstNotes, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { choose(row); });
    // Ctrl+S stores from the text box too, where Enter starts a new line.
    auto* save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this, [this] { saveNote(); });

    // A failed first load is told and leaves notes_ empty, so the window still opens, on a new
    // note.
    guarded(this, [this] {
        reload();
        return true;
    });
    if (notes_.isEmpty()) newNote();
}

// Selects the note with this id, else the first row, else none. With ids 7, 5 and 3, id 5 selects
// row 1 and id 9 selects row 0. The notes are read before the table is touched, so a DbError
// leaves the list and the editor as they were.
void frmNotebook::reload(qint64 id)
{
    notes_ = book_.notes();
    // Refilling would fire currentCellChanged and run choose halfway through; the signals stay
    // blocked and choose is called once at the end.
    const QSignalBlocker block(lstNotes);
    lstNotes->setRowCount(int(notes_.size()));
    int chosen = -1;
    for (int r = 0; r < notes_.size(); ++r) {
        const Note& n = notes_.at(r);
        lstNotes->setItem(r, 0, new QTableWidgetItem(n.date.toString(QStringLiteral("yyyy-MM-dd"))));
        lstNotes->setItem(r, 1, new QTableWidgetItem(firstLine(n.text)));
        if (n.id == id) chosen = r;
    }
    if (chosen < 0 && !notes_.isEmpty()) chosen = 0;
    lstNotes->setCurrentCell(chosen, 0);
    choose(chosen);
}

// Any row outside the list, such as the -1 of an empty table, prepares the editor for a new note
// dated today_.
void frmNotebook::choose(int row)
{
    if (row < 0 || row >= notes_.size()) {
        current_.reset();
        dtpDate->setDate(today_);
        txtNote->clear();
        cmdDelete->setEnabled(false);
        return;
    }
    // Holds the note as it was loaded; edits stay in the widgets until saveNote hands both to
    // book_.
    current_ = notes_.at(row);
    dtpDate->setDate(current_->date);
    txtNote->setPlainText(current_->text);
    cmdDelete->setEnabled(true);
}

void frmNotebook::newNote()
{
    {
        const QSignalBlocker block(lstNotes);
        lstNotes->clearSelection();
        // With no current cell left, a click on the row that was current before counts as a change
        // again and reaches choose.
        lstNotes->setCurrentCell(-1, -1);
    }
    choose(-1);
    txtNote->setFocus();
}

// Adds a note when current_ is empty, else saves over it. Returns true only when the note was
// stored and the list reloaded.
bool frmNotebook::saveNote()
{
    return guarded(this, [this] {
        const NoteResult r = current_ ? book_.save(*current_, dtpDate->date(), txtNote->toPlainText())
                                      : book_.add(dtpDate->date(), txtNote->toPlainText());
        // Nothing is reloaded here, so the typed text stays for correction.
        if (r.outcome == NoteOutcome::Invalid) {
            MsgBox(r.message, vbExclamation, kTitle, this);
            txtNote->setFocus();
            return false;
        }
        if (r.outcome == NoteOutcome::Changed) {
            MsgBox(r.message, vbExclamation, kTitle, this);
            // Shows the note as it is stored now, or the first row when its id is gone.
            reload(current_ ? current_->id : 0);
            return false;
        }
        // Finding the note by id keeps it selected wherever it now stands in the list, and makes a
        // newly added one current_, so that the next save changes it and adds no second note.
        reload(r.note.id);
        return true;
    });
}

void frmNotebook::deleteNote()
{
    if (!current_) return;
    if (MsgBox(QStringLiteral("确定删除吗？"), vbQuestion | vbYesNo, kTitle, this) != vbYes) return;
    guarded(this, [this] {
        const NoteResult r = book_.remove(*current_);
        if (r.outcome != NoteOutcome::Saved) MsgBox(r.message, vbExclamation, kTitle, this);
        // Runs after a refused removal too, so that the list matches the store again.
        reload();
        return r.outcome == NoteOutcome::Saved;
    });
}

// For a notebook already open for this user, the other arguments are ignored and the window just
// comes forward. Returns null when a new one is needed but sys is null or a DbError leaves the
// constructor.
frmNotebook* ShowNotebook(DbConnectionPtr sys, const QString& userId, const QString& userName, const QDate& today, QWidget* owner)
{
    // Turns null by itself once WA_DeleteOnClose has deleted the closed window.
    static QPointer<frmNotebook> open;
    // Another operator logged in since: his own notebook.
    if (open && open->property("userId").toString() != userId) {
        open->close();
        // The deletion after close waits for the event loop, so the pointer is cleared by hand;
        // otherwise the old user's window would be shown again below.
        open = nullptr;
    }
    if (!open) {
        if (!sys) return nullptr;
        try {
            open = new frmNotebook(std::move(sys), userId, userName, today, owner);
        } catch (const DbError& e) {
            MsgBox(e.description(), vbCritical, kTitle, owner);
            return nullptr;
        }
        open->setAttribute(Qt::WA_DeleteOnClose);
        // Read by the check above on the next call to tell whose notebook is open.
        open->setProperty("userId", userId);
    }
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}

} // namespace gl::ui
