#pragma once
// The kit the books' condition dialogs are built from: named controls, account boxes (F2 and
// the button beside them look the account up; ', | and " are refused as typed), the account
// range and the grade range with their checks, the month range, the 确认/取消 row, the
// saved-conditions column and the last condition of the session per book.
#include "books/frame/SavedConditions.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>
#include <memory>
#include <tuple>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace gl {
class SysObject;
}

namespace gl::books {

// ---- named controls
QLineEdit* condEdit(QWidget* owner, const QString& name, const QString& text = QString());
// A box that drops a typed apostrophe.
void refuseApostrophe(QLineEdit* e);
// A button that Enter presses when it has the focus.
QPushButton* condButton(QWidget* owner, const QString& name, const QString& text);
QComboBox* condCombo(QWidget* owner, const QString& name);
QCheckBox* condCheck(QWidget* owner, const QString& name, const QString& text);
// An up-down beside box (named name, its arrows name + "Up" / "Down"): each arrow, and the Up
// and Down keys in the box, step the whole number in the box by one within min..max.
QWidget* condUpDown(QWidget* owner, const QString& name, QLineEdit* box, int min, int max);

// Several named boxes or combos at once ({&member, "name"}); owner may be null when a layout
// adopts them later.
void condEdits(QWidget* owner, std::initializer_list<std::pair<QLineEdit**, const char*>> boxes);
void condCombos(QWidget* owner, std::initializer_list<std::pair<QComboBox**, const char*>> combos);

// ---- items of a saved condition
CondItem condItem(int number, const QString& value);
QString condFlag(bool on);
bool condFlagOn(const QString& value);
// The item with the text; the first when the text is empty or not listed.
void selectComboText(QComboBox* box, const QString& text);
// The item with the data; unchanged when none has it.
void selectComboData(QComboBox* box, int data);

// ---- account boxes
// Refuses ', | and " as typed; F2 and a click of lookup (when given) run the account lookup.
void setupAccountBox(QLineEdit* box, QPushButton* lookup = nullptr, bool readableOnly = false);

// "科目": start box and lookup, "—", end box and lookup, in one row of a grid.
struct AccountRange {
    QLineEdit* start = nullptr;
    QLineEdit* end = nullptr;
    QPushButton* startButton = nullptr;
    QPushButton* endButton = nullptr;
    // The lookups list only the accounts the operator may read (set before build).
    bool readableOnly = false;

    // names: start box, end box, start button, end button.
    void build(QWidget* owner, QGridLayout* grid, int row, const QString (&names)[4]);
    // The four controls, for std::tie into a dialog's members.
    std::tuple<QLineEdit*&, QLineEdit*&, QPushButton*&, QPushButton*&> widgets() { return {start, end, startButton, endButton}; }
    // Both boxes resolved to codes ("科目输入非法！" otherwise), then "起始科目不能大于终止科目！"
    // when the start comes after the end.
    bool resolve(SysObject& sys) const;
};

// "级次": start and end boxes with their spin buttons (1..maxGrade) and the last-grade switch
// 末级科目, which empties and disables the range.
struct GradeRange {
    QLabel* label = nullptr;
    QLineEdit* start = nullptr;
    QLineEdit* end = nullptr;
    QToolButton *startUp = nullptr, *startDown = nullptr, *endUp = nullptr, *endDown = nullptr;
    QCheckBox* allEnd = nullptr;
    std::function<int()> maxGrade;

    // "级次" and the row of boxes and spin buttons (with 末级科目 at its end when allEndInRow)
    // in one row of a grid.
    void build(QWidget* owner, QGridLayout* grid, int row, std::function<int()> maxGradeOf, bool allEndInRow);
    // label, start, end, the four spin buttons and 末级科目, for std::tie into a dialog's members.
    auto widgets() { return std::tie(label, start, end, startUp, startDown, endUp, endDown, allEnd); }
    // 末级科目 clicked: on empties the boxes, off sets 1 to the deepest grade.
    void allEndClicked() const;
    // "起始级次不能大于终止级次！" when the start is deeper than the end (compared as numbers).
    bool check() const;
};

// ---- months
// The periods of the year from the first month of the books into both combos (data: period),
// both on the login period. opening: the detail ledgers' lists, led by the opening entry
// "期初" (data 0: the opening items listed as lines).
void fillMonthRange(SysObject& sys, QComboBox* start, QComboBox* end, bool opening = false);
// A start month chosen after the end month moves the end month to it, an end month chosen
// before the start month moves the start month to it (the combos' data are the months).
void keepMonthsInStep(QComboBox* start, QComboBox* end);
// Every period of the year into both combos (no data), both on the login period; a null
// session leaves them empty. opening: led by the opening entry "期初", so that the list index
// is the month number.
void fillYearMonths(const SysObject* sys, QComboBox* start, QComboBox* end, bool opening = false);
// The text of the opening entry of a detail ledger's month list.
QString openingMonthText();
// "月份": start combo, "—", end combo, in one row of a grid.
void addMonthRow(QWidget* owner, QGridLayout* grid, int row, QComboBox* start, QComboBox* end);

// ---- 确认/取消
// Stretch, ok (the default button), cancel; a click of ok runs onOk and shows an error as
// "出错:" + its text.
QHBoxLayout* condButtonRow(QDialog* dlg, QPushButton* ok, QPushButton* cancel, std::function<void()> onOk);

// ---- the session's last confirmed condition of a book, offered again by its next dialog
QList<CondItem>& lastCondition(const QString& book);

// A condition dialog with saved conditions: the tree TreeView1 and its buttons 增加, 保存,
// 删除 (Command1_0..2) under the book key, the items of the dialog's own controls.
class CondDialog : public QDialog {
    Q_OBJECT
public:
    // Asks the name of a new saved condition (tests replace it); empty = cancelled.
    static void setNameAsker(std::function<QString(QWidget*)> asker);

    // The items of the dialog's controls and their recall; a dialog without saved conditions
    // keeps these (none).
    virtual QList<CondItem> items() const { return {}; }
    virtual void applyItems(const QList<CondItem>&) {}
    // The entries checked before 增加 and 保存 take them; false when refused (the dialog has
    // said why and nothing is saved).
    virtual bool checkBeforeSaving() { return true; }

    // Saved conditions: 增加 (0), 保存 (1), 删除 (2); node click.
    void Command1_Click(int index);
    void nodeClicked(QTreeWidgetItem* item);
    SavedConditions savedConditions();
    void fillTree();

    QTreeWidget* TreeView1 = nullptr;
    QPushButton* Command1[3] = {nullptr, nullptr, nullptr};

protected:
    CondDialog(std::shared_ptr<SysObject> sys, const QString& book, QWidget* parent);
    void setBook(const QString& book) { book_ = book; }
    // How 保存 and the root node treat the saved conditions (see SavedConditions).
    void setSavedConditionRules(bool saveAddsNew, bool rootLocks, bool rootClickLocks = false)
    {
        saveAddsNew_ = saveAddsNew;
        rootLocks_ = rootLocks;
        rootClickLocks_ = rootClickLocks;
    }
    // The saved-conditions column (tree over its three buttons, named buttonName + "_0".."_2").
    QVBoxLayout* savedConditionsColumn(const QString& buttonName = QStringLiteral("Command1"));
    // The dialog's two columns: on the left what above gives (may be null) over a framed grid
    // of conditions, returned to be filled; then finishColumns adds the 确认/取消 row under it
    // (ok runs onOk) and the saved conditions on the right, after the conditions in tab order.
    QGridLayout* conditionColumns(QLayout* above);
    void finishColumns(QPushButton* ok, QPushButton* cancel, std::function<void()> onOk);
    // The deepest account grade of the set (1 without a session).
    int maxGrade() const;
    QString userId() const;
    // Whether the login is an administrator (data rights do not bind it).
    bool adminLogin() const;
    static void info(const QString& text);

    std::shared_ptr<SysObject> sys_;

private:
    QString book_;
    bool saveAddsNew_ = false, rootLocks_ = false, rootClickLocks_ = false;
    QHBoxLayout* columns_ = nullptr;
    QVBoxLayout* left_ = nullptr;
};

// A condition dialog that fills a book window of type W (made by its OK when there is none).
template <class W>
class BookCondDialog : public CondDialog {
public:
    void setWindow(W* w) { window_ = w; }
    W* window() const { return window_; }

protected:
    BookCondDialog(std::shared_ptr<SysObject> sys, const QString& book, W* window, QWidget* parent)
        : CondDialog(std::move(sys), book, parent), window_(window)
    {
        // The open window of an earlier login stays with its set: this session's query opens
        // a window of its own.
        if (window && sys_ && window->session() && window->session() != sys_.get()) window_ = nullptr;
    }
    QPointer<W> window_;
};

} // namespace gl::books
