#pragma once
// What the voucher core asks of the voucher window. The window registers a factory; without
// one, StartUpPz stops after its set-up, and the engines take the voucher from the work tables.
#include <QString>
#include <functional>
#include <memory>

namespace gl::pz {

class PzWindow {
public:
    virtual ~PzWindow() = default;

    // Loads the window for the running call; false when it cannot show a voucher.
    virtual bool load() = 0;
    // Shows the window modally; returns when it is closed.
    virtual void showModal() = 0;

    // The current line: finish the edit of the current cell (false = refused).
    virtual bool finishCellEdit() = 0;
    virtual bool lineModified() = 0;          // FLModify
    virtual void storeLine() = 0;             // SaveFL
    // The line checks of a changed current line before it is stored (false = refused).
    virtual bool checkCurrentLine() { return true; }
    virtual bool billReadOnly() = 0;          // both read-only switches on
    virtual int currentLine() = 0;            // bill line of the cursor, 0 when in the header
    // The current line is being added or inserted: it has no row of its own in the line table
    // yet, and the row under its number (if any) is another line.
    virtual bool currentLineIsNew() { return false; }

    // Header cells and marks.
    virtual void setHeadCell(int index, const QString& text) = 0;
    virtual QString headCell(int index) = 0;
    virtual void setStamp(int stamp) = 0;
    virtual void setStatusText(const QString& text) = 0; // Label1
    // The status picture of the account-plan control: shown with its text, or taken away.
    virtual void showPlanStatus(bool on) { (void)on; }
    // After a refused amount control: the cursor to the line's credit or debit cell.
    virtual void focusAmountCell(int line, bool credit) { (void)line, (void)credit; }
    // After a refused line: the cursor to the cell of the line where it is corrected.
    virtual void focusLineCell(int line, int col) { (void)line, (void)col; }
    // After a refused voucher number: the cursor to the header's number cell.
    virtual void focusNumberCell() {}
    // Shows the voucher of the header record and the line table; keepKey leaves the old key.
    virtual void showVoucher(bool keepKey) = 0;
};

using PzWindowFactory = std::function<std::unique_ptr<PzWindow>()>;

// Registered by the window's library; an empty factory removes it.
void setPzWindowFactory(PzWindowFactory f);
PzWindowFactory pzWindowFactory();

// Runs the voucher print dialog of the print function, modally; registered with the window.
using PzPrintDialogRunner = std::function<void()>;
void setPzPrintDialog(PzPrintDialogRunner f);
PzPrintDialogRunner pzPrintDialog();

} // namespace gl::pz
