/*
 * Supplies the parts of a query-condition dialog: functions that make named Qt controls and wire
 * their behaviour, range structs that pair two boxes with their checks, and a dialog base that
 * sets them beside a tree of saved conditions. The widgets themselves hold the entered state;
 * handlers capture pointers to them and read them when a signal arrives. A derived dialog calls
 * conditionColumns(), fills the grid it returns, then calls finishColumns(). Tree and button
 * events then go to a SavedConditions value, assembled afresh for each use, which calls back into
 * items() and applyItems(). The name asker and the last condition of each book are static, so all
 * dialogs share them.
 */
#include "books/frame/CondKit.h"

#include "books/frame/BookServices.h"
#include "books/frame/BookUtil.h"
#include "platform/db/NumText.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/Captions.h"
#include "platform/ui/MsgBox.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace gl::books {

namespace {

// F2 in an account box runs the lookup.
class AccountLookupKey : public QObject {
public:
    // The box is the parent, so the filter dies with it. Unlike UpDownKeys below, it does not
    // install itself; setupAccountBox() does that.
    AccountLookupKey(QLineEdit* box, bool readableOnly) : QObject(box), box_(box), readableOnly_(readableOnly) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_F2) return false;
        if (readableOnly_) RefKmReadable(box_);
        else RefKm(box_);
        return true;
    }

private:
    QLineEdit* box_;
    bool readableOnly_;
};

std::function<QString(QWidget*)>& condNameAsker()
{
    // Empty until setNameAsker() fills it. savedConditions() copies it on each call, so a new
    // asker counts from the next use, also in dialogs already open.
    static std::function<QString(QWidget*)> f;
    return f;
}

} // namespace

// ---- named controls

QLineEdit* condEdit(QWidget* owner, const QString& name, const QString& text)
{
    auto* e = new QLineEdit(text, owner);
    e->setObjectName(name);
    return e;
}

void refuseApostrophe(QLineEdit* e)
{
    // textEdited reports the user's edits, pasting included, but not setText(), so the correction
    // below does not call this handler again. For the same reason, text set by code is not
    // filtered.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (!t.contains(QLatin1Char('\''))) return;
        // Read before setText(), which moves the cursor to the end.
        const int pos = e->cursorPosition();
        QString clean = t;
        clean.remove(QLatin1Char('\''));
        e->setText(clean);
        // The shortened text may end before the old position: "ab'" with the cursor at 3 becomes
        // "ab", and the cursor goes to 2.
        e->setCursorPosition(std::min(pos, int(clean.size())));
    });
}

QPushButton* condButton(QWidget* owner, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, owner);
    b->setObjectName(name);
    // Qt turns this on by itself only for buttons whose parent is a QDialog; setting it here
    // covers any other owner, or none.
    b->setAutoDefault(true);
    return b;
}

QComboBox* condCombo(QWidget* owner, const QString& name)
{
    auto* c = new QComboBox(owner);
    c->setObjectName(name);
    return c;
}

QCheckBox* condCheck(QWidget* owner, const QString& name, const QString& text)
{
    auto* c = new QCheckBox(text, owner);
    c->setObjectName(name);
    return c;
}

namespace {
// Up and Down in the box step it as the arrows do.
class UpDownKeys : public QObject {
public:
    UpDownKeys(QLineEdit* box, std::function<void(int)> step) : QObject(box), step_(std::move(step)) { box->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                // A held key sends repeated presses, so it keeps stepping. Returning true keeps
                // the key from the box.
                step_(key == Qt::Key_Up ? 1 : -1);
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void(int)> step_;
};
} // namespace

// Needs min <= max, as std::clamp requires. The arrows and the key filter get copies of one step
// function, so mouse and keyboard give the same result.
QWidget* condUpDown(QWidget* owner, const QString& name, QLineEdit* box, int min, int max)
{
    auto* w = new QWidget(owner);
    w->setObjectName(name);
    auto* spin = new QVBoxLayout(w);
    spin->setContentsMargins(0, 0, 0, 0);
    spin->setSpacing(0);
    auto step = [box, min, max](int d) {
        bool ok = false;
        const double v = gl::toNumber(box->text(), &ok);
        // With 1..12, "5" goes up to 6, "12" stays at 12, and "40" goes down to 39 and is clamped
        // to 12. For unreadable text, min - d cancels the added d, so either arrow first gives
        // min.
        box->setText(QString::number(std::clamp((ok ? qRound(v) : min - d) + d, min, max)));
        box->setFocus();
        box->selectAll();
    };
    for (const auto& [suffix, arrow, d] : {std::tuple{"Up", Qt::UpArrow, 1}, std::tuple{"Down", Qt::DownArrow, -1}}) {
        auto* b = new QToolButton(w);
        b->setObjectName(name + QLatin1String(suffix));
        b->setArrowType(arrow);
        b->setFixedSize(18, 12);
        // An arrow never takes the focus; step() puts it in the box and selects the number, so
        // typing replaces it.
        b->setFocusPolicy(Qt::NoFocus);
        spin->addWidget(b);
        // d = d copies the loop's value into the handler, which runs long after the loop has
        // ended.
        QObject::connect(b, &QToolButton::clicked, w, [step, d = d] { step(d); });
    }
    // Not leaked: the filter makes itself a child of the box.
    new UpDownKeys(box, step);
    return w;
}

void condEdits(QWidget* owner, std::initializer_list<std::pair<QLineEdit**, const char*>> boxes)
{
    for (const auto& [member, name] : boxes) *member = condEdit(owner, QLatin1String(name));
}

void condCombos(QWidget* owner, std::initializer_list<std::pair<QComboBox**, const char*>> combos)
{
    for (const auto& [member, name] : combos) *member = condCombo(owner, QLatin1String(name));
}

// ---- items

CondItem condItem(int number, const QString& value)
{
    CondItem i;
    i.ObjectNum = number;
    i.Value = value;
    return i;
}

QString condFlag(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// Only the exact lower-case text written by condFlag() counts as on; an empty value, "True" or "1"
// reads as off.
bool condFlagOn(const QString& value) { return value == QLatin1String("true"); }

void selectComboText(QComboBox* box, const QString& text)
{
    // findText() matches the whole text and its case. Empty text is not looked up, so it gives the
    // first item even if a later one is blank.
    const int i = text.isEmpty() ? 0 : box->findText(text);
    box->setCurrentIndex(i >= 0 ? i : 0);
}

void selectComboData(QComboBox* box, int data)
{
    const int i = box->findData(data);
    // Without this test a failed search would pass -1 and clear the selection.
    if (i >= 0) box->setCurrentIndex(i);
}

// ---- account boxes

void setupAccountBox(QLineEdit* box, QPushButton* lookup, bool readableOnly)
{
    installKeyFilter(box, 3);
    box->installEventFilter(new AccountLookupKey(box, readableOnly));
    if (lookup) {
        // Undoes what condButton() set: Enter on a focused lookup button then goes to the dialog's
        // default button instead of opening the lookup.
        lookup->setAutoDefault(false);
        lookup->setMaximumWidth(28);
        QObject::connect(lookup, &QPushButton::clicked, box, [box, readableOnly] {
            if (readableOnly) RefKmReadable(box);
            else RefKm(box);
            box->setFocus();
        });
    }
}

void AccountRange::build(QWidget* owner, QGridLayout* grid, int row, const QString (&names)[4])
{
    start = condEdit(owner, names[0]);
    end = condEdit(owner, names[1]);
    startButton = condButton(owner, names[2], QStringLiteral("..."));
    endButton = condButton(owner, names[3], QStringLiteral("..."));
    setupAccountBox(start, startButton, readableOnly);
    setupAccountBox(end, endButton, readableOnly);
    auto* label = new QLabel(QStringLiteral("科目"), owner);
    label->setBuddy(start);
    grid->addWidget(label, row, 0);
    grid->addWidget(start, row, 1);
    grid->addWidget(startButton, row, 2);
    grid->addWidget(new QLabel(QStringLiteral("—"), owner), row, 3);
    grid->addWidget(end, row, 4);
    grid->addWidget(endButton, row, 5);
}

bool AccountRange::resolve(SysObject& sys) const
{
    // Both boxes are resolved before the comparison, since it is meant for codes, not for what was
    // typed. A failure at the start box leaves the end box unresolved.
    if (!ResolveAccountBox(sys, start) || !ResolveAccountBox(sys, end)) return false;
    // Codes compare as text, so a parent comes before its children: "1001" < "100101" < "1002".
    // With either box empty there is no order to check.
    if (!start->text().isEmpty() && !end->text().isEmpty() && start->text() > end->text()) {
        ui::MsgBox(QStringLiteral("起始科目不能大于终止科目！"), ui::vbInformation, kMsgTitle);
        start->setFocus();
        return false;
    }
    return true;
}

// ---- grades

void GradeRange::build(QWidget* owner, QGridLayout* grid, int gridRow, std::function<int()> maxGradeOf, bool allEndInRow)
{
    // Must be set before the copy r is taken below; the copy keeps its own maxGrade, and later
    // changes to this struct's do not reach the buttons.
    maxGrade = std::move(maxGradeOf);
    label = new QLabel(QStringLiteral("级次"), owner);
    label->setObjectName(QStringLiteral("Label3"));
    start = condEdit(owner, QStringLiteral("txtGradeStart"), QStringLiteral("1"));
    end = condEdit(owner, QStringLiteral("txtGradeEnd"), QStringLiteral("1"));
    for (QLineEdit* e : {start, end}) {
        // The user changes the grades only through the spin buttons and 末级科目, not by typing.
        e->setReadOnly(true);
        e->setMaximumWidth(50);
    }
    auto* row = new QHBoxLayout;
    row->addWidget(start);
    row->addWidget(GradeSpinPair(owner, QStringLiteral("UpDownGradeStartUp"), QStringLiteral("UpDownGradeStartDown"), startUp, startDown));
    row->addWidget(new QLabel(QStringLiteral("—"), owner));
    row->addWidget(end);
    row->addWidget(GradeSpinPair(owner, QStringLiteral("UpDownGradeEndUp"), QStringLiteral("UpDownGradeEndDown"), endUp, endDown));
    allEnd = condCheck(owner, QStringLiteral("chkAllEnd"), QStringLiteral("末级科目"));
    // Otherwise the caller has to place allEnd in a layout itself.
    if (allEndInRow) row->addWidget(allEnd);
    row->addStretch();
    grid->addWidget(label, gridRow, 0);
    grid->addLayout(row, gridRow, 1, 1, 5);
    // The buttons read the boxes when clicked: the range is copied by value.
    const GradeRange r = *this;
    // maxGrade is called at each click, so the limit is the current one. It must not be empty
    // here: calling an empty std::function throws.
    QObject::connect(startUp, &QToolButton::clicked, owner, [r] { GradeStartUp(r.start, r.end, r.maxGrade()); });
    QObject::connect(startDown, &QToolButton::clicked, owner, [r] { GradeStartDown(r.start); });
    QObject::connect(endUp, &QToolButton::clicked, owner, [r] { GradeEndUp(r.end, r.maxGrade()); });
    QObject::connect(endDown, &QToolButton::clicked, owner, [r] { GradeEndDown(r.start, r.end); });
    // clicked is not sent by setChecked(), so code that sets the switch has to call
    // allEndClicked() itself to bring the boxes in step.
    QObject::connect(allEnd, &QCheckBox::clicked, owner, [r] { r.allEndClicked(); });
}

void GradeRange::allEndClicked() const
{
    const bool on = allEnd->isChecked();
    // allEnd is left out of the list, so that it can be switched off again.
    for (QWidget* w : std::initializer_list<QWidget*>{label, start, end, startUp, startDown, endUp, endDown}) w->setEnabled(!on);
    if (on) {
        start->clear();
        end->clear();
    } else {
        start->setText(QStringLiteral("1"));
        end->setText(QString::number(maxGrade ? maxGrade() : 1));
    }
}

bool GradeRange::check() const
{
    const QString g1 = start->text().trimmed(), g2 = end->text().trimmed();
    // Compared as numbers because as text "10" would come before "2". Empty boxes, as 末级科目 leaves
    // them, pass.
    if (!g1.isEmpty() && !g2.isEmpty() && gl::toInt(g1) > gl::toInt(g2)) {
        ui::MsgBox(QStringLiteral("起始级次不能大于终止级次！"), ui::vbInformation, kMsgTitle);
        return false;
    }
    return true;
}

// ---- months

QString openingMonthText() { return QStringLiteral("期初"); }

// Items are appended, so the combos should be empty on entry.
void fillMonthRange(SysObject& sys, QComboBox* start, QComboBox* end, bool opening)
{
    const int first = std::max(1, GetBeginMonth(sys));
    if (opening) {
        start->addItem(openingMonthText(), 0);
        end->addItem(openingMonthText(), 0);
    }
    for (int p = first; p <= sys.Periods().Count(); ++p) {
        // Periods count from 1 in the item data, but MonthText() takes an index from 0.
        const QString t = sys.Periods().MonthText(p - 1);
        start->addItem(t, p);
        end->addItem(t, p);
    }
    // A login before the first month of the books falls back to that month: books from 4 and login
    // 3 select 4. The search goes by data, since the index shifts with first and opening: with
    // books from 4, month 6 is at index 2, or 3 after the opening entry.
    const int login = std::max(first, sys.LoginInfo().Period);
    start->setCurrentIndex(std::max(0, start->findData(login)));
    end->setCurrentIndex(std::max(0, end->findData(login)));
}

void keepMonthsInStep(QComboBox* start, QComboBox* end)
{
    // activated comes only from the user's choice, so moving the other combo does not set off its
    // handler. With 3 to 5 shown, choosing start 8 moves the end to 8. Both lists need the same
    // month data; lists from fillYearMonths() carry none, so every month reads as 0 and nothing
    // moves.
    QObject::connect(start, &QComboBox::activated, end, [start, end] {
        if (start->currentData().toInt() > end->currentData().toInt()) end->setCurrentIndex(end->findData(start->currentData()));
    });
    QObject::connect(end, &QComboBox::activated, start, [start, end] {
        if (end->currentData().toInt() < start->currentData().toInt()) start->setCurrentIndex(start->findData(end->currentData()));
    });
}

void fillYearMonths(const SysObject* sys, QComboBox* start, QComboBox* end, bool opening)
{
    if (!sys) return;
    if (opening) {
        start->addItem(openingMonthText());
        end->addItem(openingMonthText());
    }
    for (int i = 0; i < sys->Periods().Count(); ++i) {
        start->addItem(sys->Periods().MonthText(i));
        end->addItem(sys->Periods().MonthText(i));
    }
    // Login period 3 is index 2 in the plain list and index 3 when the opening entry takes index
    // 0.
    const int login = std::max(0, sys->LoginInfo().Period - (opening ? 0 : 1));
    start->setCurrentIndex(login);
    end->setCurrentIndex(login);
}

// Leaves columns 2 and 5 free, where AccountRange puts its lookup buttons, so that both rows line
// up in one grid.
void addMonthRow(QWidget* owner, QGridLayout* grid, int row, QComboBox* start, QComboBox* end)
{
    auto* label = new QLabel(QStringLiteral("月份"), owner);
    label->setBuddy(start);
    grid->addWidget(label, row, 0);
    grid->addWidget(start, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("—"), owner), row, 3);
    grid->addWidget(end, row, 4);
}

// ---- 确认/取消

QHBoxLayout* condButtonRow(QDialog* dlg, QPushButton* ok, QPushButton* cancel, std::function<void()> onOk)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    ok->setDefault(true);
    // The row does not close the dialog on ok; onOk has to do that. Errors are caught here because
    // an exception must not pass through Qt's event loop.
    QObject::connect(ok, &QPushButton::clicked, dlg, [onOk = std::move(onOk)] {
        try {
            onOk();
        } catch (const std::exception& e) {
            // onOk may have thrown with a wait cursor set. It is undone before the message
            // appears; without an override cursor the call does nothing.
            QApplication::restoreOverrideCursor();
            ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, kMsgTitle);
        }
    });
    QObject::connect(cancel, &QPushButton::clicked, dlg, &QDialog::reject);
    return row;
}

QList<CondItem>& lastCondition(const QString& book)
{
    static QHash<QString, QList<CondItem>> last;
    // A book not seen before gets an empty list. Use the reference at once: adding another book
    // can move the hash's entries and leave it dangling.
    return last[book];
}

// ---- the dialog

CondDialog::CondDialog(std::shared_ptr<SysObject> sys, const QString& book, QWidget* parent)
    : QDialog(parent), sys_(sys ? std::move(sys) : bookSession()), book_(book)
{
}

void CondDialog::setNameAsker(std::function<QString(QWidget*)> asker) { condNameAsker() = std::move(asker); }

QVBoxLayout* CondDialog::savedConditionsColumn(const QString& buttonName)
{
    // Comes before the connections, which need the tree to exist.
    QVBoxLayout* column = SavedConditionsPanel(this, TreeView1, Command1, buttonName, [this](int i) { Command1_Click(i); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { nodeClicked(it); });
    // Moving through the tree by keyboard keeps 保存 and 删除 in step with the node.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* it) { savedConditions().buttonsFor(it); });
    return column;
}

QGridLayout* CondDialog::conditionColumns(QLayout* above)
{
    // Becomes the layout of the dialog itself, which can have only one, so call this once per
    // dialog.
    columns_ = new QHBoxLayout(this);
    left_ = new QVBoxLayout;
    columns_->addLayout(left_, 2);
    if (above) left_->addLayout(above);
    auto* box = new QGroupBox(this);
    auto* grid = new QGridLayout(box);
    left_->addWidget(box);
    left_->addStretch();
    return grid;
}

// Call after conditionColumns(), which creates left_ and columns_; both are null before. The
// columns share the width 2 to 1.
void CondDialog::finishColumns(QPushButton* ok, QPushButton* cancel, std::function<void()> onOk)
{
    left_->addLayout(condButtonRow(this, ok, cancel, std::move(onOk)));
    columns_->addLayout(savedConditionsColumn(), 1);
}

int CondDialog::maxGrade() const { return sys_ ? sys_->MaxGrade() : 1; }

SavedConditions CondDialog::savedConditions()
{
    // Built from the current members on each call, so a later setBook() or rule change takes
    // effect. The callbacks capture this, so the value must not outlive the dialog.
    SavedConditions c;
    c.tree = TreeView1;
    c.save = Command1[1];
    c.remove = Command1[2];
    c.book = book_;
    c.session = [this] { return sys_.get(); };
    c.user = [this] { return userId(); };
    c.items = [this] { return items(); };
    c.apply = [this](const QList<CondItem>& i) { applyItems(i); };
    c.asker = condNameAsker();
    c.saveAddsNew = saveAddsNew_;
    c.rootLocks = rootLocks_;
    c.rootClickLocks = rootClickLocks_;
    return c;
}

void CondDialog::fillTree()
{
    try {
        savedConditions().fill();
    } catch (const std::exception&) {
        // A dialog without its saved conditions still queries.
    }
}

void CondDialog::Command1_Click(int index)
{
    // 删除 takes nothing from the controls, so unfinished entries do not block it.
    if (index != 2 && !checkBeforeSaving()) return;
    savedConditions().command(index, this);
}

void CondDialog::nodeClicked(QTreeWidgetItem* item) { savedConditions().clicked(item); }

QString CondDialog::userId() const { return sys_ ? sys_->CurUser().Id : QString(); }

bool CondDialog::adminLogin() const { return bookAdminLogin(sys_.get()); }

void CondDialog::info(const QString& text) { ui::MsgBox(text, ui::vbInformation, kMsgTitle); }

} // namespace gl::books
