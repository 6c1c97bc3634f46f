#pragma once
// A reference box for the header of a book window: an edit box ("txtRef") with a drop button
// ("cmdDrop") over a searchable grid ("grdRef") of archive rows (departments, persons,
// accounts, ...). Typing filters the grid (code from its start, any column anywhere; full-width
// letters and digits as their ASCII forms), Up/Down/PgUp/PgDn move, Enter takes the row, Esc
// closes the grid, F2, F4 and Alt+Down drop it. The grid's rows are asked for each time it drops
// when a filler is set. Only the user's choice raises picked(); setCode() shows a row quietly.
//
// In look-up mode the button and F2 run a look-up (a modal archive reference) on the typed text
// instead of dropping the grid. The box then also serves as a grid cell's editor: the look-up is
// the action "actRef" inside the box, and the cell takes the chosen code.
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

class QAbstractItemDelegate;
class QAction;
class QModelIndex;
class QLineEdit;
class QTableWidget;
class QToolButton;
class QFrame;

namespace gl::books {

struct RefPickRow {
    QString code;      // what picked() hands out
    QStringList cells; // one text per column (the code usually first)
};

class BookRefPicker : public QWidget {
    Q_OBJECT
    // What a delegate reads and writes of its editor: the typed text.
    Q_PROPERTY(QString text READ text WRITE setText USER true)
public:
    explicit BookRefPicker(QWidget* parent = nullptr);
    ~BookRefPicker() override;

    void setRows(QVector<RefPickRow> rows);
    const QVector<RefPickRow>& rows() const { return rows_; }
    // Asked for the rows each time the grid drops (the rows set stay otherwise).
    void setFiller(std::function<QVector<RefPickRow>()> fill) { fill_ = std::move(fill); }

    // The row shown: its code, or "" for none. setCode shows the row of code (its code as the
    // text when no row has it); no signal.
    QString code() const { return code_; }
    void setCode(const QString& code);
    QString text() const;
    // Puts a text in the box as if typed, without a signal and without dropping the grid.
    void setText(const QString& text);

    // Look-up mode: the button and F2 (the box's action "actRef") run lookup on the typed text
    // instead of dropping the grid; typing drops nothing. A code it returns is taken (picked());
    // a null text (nothing chosen) leaves the box as it was; an error it throws is shown, not
    // passed on.
    using Lookup = std::function<QString(const QString& typed)>;
    void setLookup(Lookup lookup);

    // A look-up box as the editor of a grid cell, for a delegate's createEditor: no frame, the
    // action "actRef" inside the box in place of the button. Tab, Enter and Esc in the box and
    // leaving it end the edit as they end a plain box's; the look-up closes the editor first and
    // the cell takes the chosen code.
    static BookRefPicker* cellEditor(QWidget* parent, const QAbstractItemDelegate* delegate, const QModelIndex& index,
                                     Lookup lookup);

    // Rows matching a text (codes from the start, any column anywhere, full-width folded).
    QVector<int> matches(const QString& text) const;
    // The row the typed text stands for: a whole code or column text, or the one row that
    // matches; -1 for none.
    int resolve(const QString& text) const;

    void showList();
    void hideList();
    bool isListShown() const;
    // Rows the grid shows and its current one (-1 none), as indexes into rows().
    QVector<int> shownRows() const { return shown_; }
    int currentRow() const;

    QLineEdit* edit() const { return edit_; }
    QToolButton* button() const { return btn_; }
    QTableWidget* list() const { return grid_; }
    QWidget* popup() const;

Q_SIGNALS:
    // The user took a row (Enter, a click on the grid, a typed text that names one row).
    void picked(const QString& code);
    // Enter on a text that names no row; the box shows the row it had again.
    void unmatched(const QString& text);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void filterBy(const QString& text);
    void moveCurrent(int delta);
    void take(int row);
    void takeTyped();
    void restoreText();
    void placePopup();
    void runLookup();
    bool cellKey(QEvent* e);

    QLineEdit* edit_ = nullptr;
    QToolButton* btn_ = nullptr;
    QFrame* popup_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QStringList captions_;
    QVector<RefPickRow> rows_;
    QVector<int> shown_;
    std::function<QVector<RefPickRow>()> fill_;
    QString code_;
    int textCol_ = 1;
    bool quiet_ = false;
    Lookup lookup_;
    QAction* actRef_ = nullptr;
    // The delegate and cell, while the box edits a grid cell.
    struct CellEdit;
    std::unique_ptr<CellEdit> cell_;
};

} // namespace gl::books
