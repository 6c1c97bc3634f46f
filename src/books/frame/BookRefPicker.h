#pragma once
// A reference box for the header of a book window: an edit box ("txtRef") with a drop button
// ("cmdDrop") over a searchable grid ("grdRef") of archive rows (departments, persons,
// accounts, ...). Typing filters the grid (code from its start, any column anywhere; full-width
// letters and digits as their ASCII forms), Up/Down/PgUp/PgDn move, Enter takes the row, Esc
// closes the grid, F2, F4 and Alt+Down drop it. The grid's rows are asked for each time it drops
// when a filler is set. Only the user's choice raises picked(); setCode() shows a row quietly.
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>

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
public:
    explicit BookRefPicker(QWidget* parent = nullptr);
    ~BookRefPicker() override;

    // Column captions of the grid (default "编码", "名称").
    void setColumns(const QStringList& captions);
    // Column whose text the box shows for a row (default 1, the name).
    void setTextColumn(int col) { textCol_ = col; }
    void setRows(QVector<RefPickRow> rows);
    const QVector<RefPickRow>& rows() const { return rows_; }
    // Asked for the rows each time the grid drops (the rows set stay otherwise).
    void setFiller(std::function<QVector<RefPickRow>()> fill) { fill_ = std::move(fill); }

    // The row shown: its code, or "" for none. setCode shows the row of code (its code as the
    // text when no row has it); no signal.
    QString code() const { return code_; }
    void setCode(const QString& code);
    QString text() const;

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
};

} // namespace gl::books
