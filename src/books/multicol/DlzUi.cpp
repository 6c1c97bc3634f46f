/*
 * Builds the controls that the multi-column ledger dialogs have in common and wires up how they
 * depend on each other. The builders create named widgets and hand them back through references or
 * through the DlzAuxRange and DlzPrintButtons structures; other functions here then fill or reset
 * those same widgets. So buildDlzAuxRange must come before fillDlzAuxAccounts, addDlzPrintButtons
 * before initDlzPrintOptions, and the month combos stay empty until setupDlzMonths runs. Some
 * lookups pass their request and answer through the session's single RefParam, which is reset
 * after each use.
 */
#include "books/multicol/DlzUi.h"

#include "books/frame/BookUtil.h"
#include "books/multicol/engine/DlzEngine.h"
#include "common/Refer.h"
#include "common/widgets/BoxLookups.h"
#include "platform/db/DbRecordset.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ToolTable.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QPointer>
#include <memory>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>

namespace gl::books::multicol {

// Fills both combos with the months from the book's first month to 12 and selects the login period
// in each. Both must be empty on entry, because the code takes index i to be month first + i.
void setupDlzMonths(SysObject& sys, QComboBox* start, QComboBox* end)
{
    const int first = GetBeginMonth(sys);
    for (int m = first; m <= 12; ++m) {
        const QString t = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        start->addItem(t, m);
        end->addItem(t, m);
    }
    // The login period is held within the listed months so that the index is valid. With first =
    // 4, a login period of 6 gives index 2, "06"; a login period of 2 is raised to 4 and gives
    // index 0.
    const int login = std::clamp(sys.LoginInfo().Period, first, 12);
    start->setCurrentIndex(login - first);
    end->setCurrentIndex(login - first);
    // Both combos hold the same list, so comparing indexes compares months. The signal activated
    // comes only from a user's choice, so the correction made here does not set off the opposite
    // handler; months set by code are not checked against each other.
    QObject::connect(start, &QComboBox::activated, end, [end](int i) {
        if (end->currentIndex() < i) end->setCurrentIndex(i);
    });
    QObject::connect(end, &QComboBox::activated, start, [start](int i) {
        if (start->currentIndex() > i) start->setCurrentIndex(i);
    });
}

// Takes four grid columns (label, start, dash, end), which is why the single fields of
// buildDlzAuxRange span columns 1 to 3.
void addDlzMonthRow(QGridLayout* g, int row, QWidget* owner, QComboBox*& start, QComboBox*& end)
{
    start = new QComboBox(owner);
    end = new QComboBox(owner);
    start->setObjectName(QStringLiteral("cboMonthStart"));
    end->setObjectName(QStringLiteral("cboMonthEnd"));
    g->addWidget(new QLabel(QStringLiteral("月份"), owner), row, 0);
    g->addWidget(start, row, 1);
    g->addWidget(new QLabel(QStringLiteral("-"), owner), row, 2);
    g->addWidget(end, row, 3);
}

namespace {

// Keeps a lookup button enabled exactly when its box is.
class DlzFollowEnabled : public QObject {
public:
    // The filter is a child of the box and goes away with it. The button's state is copied once
    // here because the event reports later changes only.
    DlzFollowEnabled(QWidget* box, QPushButton* button) : QObject(box), button_(button) { button->setEnabled(box->isEnabled()); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The event arrives after the box's state has changed, also when a parent widget was
        // enabled or disabled, so isEnabled() gives the new value. The button may be destroyed
        // before the box, hence the guarded pointer.
        if (e->type() == QEvent::EnabledChange && button_) button_->setEnabled(static_cast<QWidget*>(o)->isEnabled());
        return QObject::eventFilter(o, e);
    }

private:
    QPointer<QPushButton> button_;
};

QPushButton* dlzBoxLookup(QWidget* owner, QLineEdit* box, const char* name, std::function<void()> pick)
{
    QPushButton* b = LookupButton(owner, name, std::move(pick));
    PressOnF2(box, b);
    box->installEventFilter(new DlzFollowEnabled(box, b));
    return b;
}

} // namespace

// The row counter advances only for fields the kind shows, so a left-out field leaves no gap. Both
// text boxes and their buttons exist for every kind, hidden when not used, so fillDlzAuxAccounts
// can set them without a test. The class combo is created only for the project kinds; for
// departments r.cboClass is not assigned. The session and itemClass are used when a button is
// pressed, so the session must outlive the widgets.
void buildDlzAuxRange(QWidget* owner, QGridLayout* g, int kind, DlzAuxRange& r, SysObject& sys,
                      const std::function<QString()>& itemClass)
{
    int row = 0;
    // Never shown: it holds the plain account list from which fillDlzAuxAccounts has the visible
    // combo filled.
    r.cboKm1 = new QComboBox(owner);
    r.cboKm1->setObjectName(QStringLiteral("cboKm1"));
    r.cboKm1->hide();
    if (kind != dlzDept) {
        r.cboClass = new QComboBox(owner);
        r.cboClass->setObjectName(QStringLiteral("cboClass"));
        g->addWidget(new QLabel(QStringLiteral("项目大类"), owner), row, 0);
        g->addWidget(r.cboClass, row++, 1, 1, 3);
    }
    r.cboKM = new QComboBox(owner);
    r.cboKM->setObjectName(QStringLiteral("cboKM"));
    r.cboKM->setMinimumWidth(240);
    g->addWidget(new QLabel(QStringLiteral("科目"), owner), row, 0);
    g->addWidget(r.cboKM, row++, 1, 1, 3);
    r.txtDept = new QLineEdit(owner);
    r.txtDept->setObjectName(QStringLiteral("txtDept"));
    r.txtItem = new QLineEdit(owner);
    r.txtItem->setObjectName(QStringLiteral("txtItem"));
    QLineEdit* dept = r.txtDept;
    SysObject* s = &sys;
    // After the department lookup the department books leave the keyboard on the button, the
    // project books on the box.
    auto deptButton = std::make_shared<QPointer<QPushButton>>();
    // The handler needs the very button this call returns, so it captures a shared holder that is
    // filled right afterwards. An empty code from the lookup leaves the typed text as it was;
    // otherwise the box takes the name, not the code.
    r.cmdDept = dlzBoxLookup(owner, dept, "cmdDept", [s, dept, kind, deptButton] {
        QString text = dept->text().trimmed(), code;
        QVariant name;
        common::ShowRefer(dlzReferContext(*s), common::rfDept, text, code, name);
        if (!code.isEmpty()) dept->setText(name.toString());
        if (kind == dlzDept && *deptButton) (*deptButton)->setFocus();
        else dept->setFocus();
    });
    *deptButton = r.cmdDept;
    QLineEdit* item = r.txtItem;
    // Calling an empty std::function throws, so a missing itemClass is replaced by one that
    // returns an empty text. It is called at each press and so gives the class of that moment.
    const std::function<QString()> cls = itemClass ? itemClass : [] { return QString(); };
    r.cmdItem = dlzBoxLookup(owner, item, "cmdItem", [s, item, kind, cls] {
        if (kind == dlzItemCategory) {
            RefParam p;
            p.Para1 = cls();
            p.Para2 = item->text().trimmed();
            s->SetRefParam(p);
            common::ShowXmClassSel(*s);
            if (s->RefParam().Chosen) item->setText(s->RefParam().Result2.toString());
            // Read the result before this reset. Clearing the shared slot keeps this choice from
            // being taken for the answer to a later lookup.
            s->SetRefParam(RefParam());
        } else {
            // The lookup gets class and typed text in one string: class "01" with "A1" typed gives
            // "01 A1".
            QString text = cls() + QLatin1Char(' ') + item->text().trimmed(), code;
            QVariant name;
            common::ShowRefer(dlzReferContext(*s), common::rfItem, text, code, name);
            if (!code.isEmpty()) item->setText(name.toString());
        }
        item->setFocus();
    });
    if (kind != dlzItemCategory) {
        g->addWidget(new QLabel(QStringLiteral("部门"), owner), row, 0);
        g->addWidget(WithButton(owner, r.txtDept, r.cmdDept), row++, 1, 1, 3);
    } else {
        // These are children of the owner but in no layout, so unless hidden they would appear in
        // its top left corner.
        r.txtDept->hide();
        r.cmdDept->hide();
    }
    if (kind != dlzDept) {
        g->addWidget(new QLabel(kind == dlzItem ? QStringLiteral("项目") : QStringLiteral("项目分类"), owner), row, 0);
        g->addWidget(WithButton(owner, r.txtItem, r.cmdItem), row++, 1, 1, 3);
    } else {
        r.txtItem->hide();
        r.cmdItem->hide();
    }
    addDlzMonthRow(g, row, owner, r.cboMonthStart, r.cboMonthEnd);
}

namespace {

// Replaces what was typed in a box by its resolved form when the focus leaves, except when it
// moves to one of the keepOut widgets, such as a lookup button that still needs the text as typed.
class DlzResolveOnLeave : public QObject {
public:
    DlzResolveOnLeave(QLineEdit* box, std::function<QString(const QString&)> shown, std::initializer_list<QWidget*> keepOut)
        : QObject(box), box_(box), shown_(std::move(shown))
    {
        for (QWidget* w : keepOut) keepOut_ << w;
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // During FocusOut, focusWidget() already names the widget receiving the focus, which is
        // what makes this test possible.
        if (e->type() == QEvent::FocusOut && !keepOut_.contains(QApplication::focusWidget())) {
            const QString t = box_->text().trimmed();
            if (!t.isEmpty()) {
                const QString shown = shown_(t);
                // An empty answer means the text was not resolved; it stays in the box for the
                // user to correct.
                if (!shown.isEmpty()) box_->setText(shown);
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    // A plain pointer is enough, since the filter is the box's child and cannot outlive it.
    QLineEdit* box_;
    std::function<QString(const QString&)> shown_;
    QList<QPointer<QWidget>> keepOut_;
};

} // namespace

// Call it once per box: each call installs one more filter and none is removed.
void resolveDlzBoxOnLeave(QLineEdit* box, std::function<QString(const QString&)> shown, std::initializer_list<QWidget*> keepOut)
{
    box->installEventFilter(new DlzResolveOnLeave(box, std::move(shown), keepOut));
}

// Each entry starts with the account code followed by a space, so "5502 abc" is looked up as
// "5502". One account with a value in field 22 is enough for true; an empty list gives false.
bool dlzAccountsKeepDepartments(SysObject& sys, const QComboBox* accounts)
{
    for (int i = 0; i < accounts->count(); ++i)
        if (!sys.KmField(accounts->itemText(i).trimmed().section(QLatin1Char(' '), 0, 0), 22).toString().isEmpty()) return true;
    return false;
}

// Can be run again when the class changes. itemClass is used for the project kinds only. With no
// accounts, the account combo and both text boxes are disabled, and the lookup buttons follow
// through DlzFollowEnabled; the class combo is left alone, so another class can still be picked.
void fillDlzAuxAccounts(SysObject& sys, int kind, const QString& itemClass, DlzAuxRange& r)
{
    r.cboKm1->clear();
    DbRecordset rs = kind == dlzDept
        ? sys.AccConn()->OpenRecordset(QStringLiteral("SELECT ccode, ccode_name FROM code WHERE bdept = 1 ORDER BY ccode"))
        : sys.AccConn()->OpenRecordset(QStringLiteral("SELECT ccode, ccode_name FROM code WHERE bitem = 1 AND cass_item = ? ORDER BY ccode"),
                                       {itemClass});
    QStringList items;
    for (; !rs.Eof(); rs.MoveNext()) items << rs.str(QStringLiteral("ccode")) + QLatin1Char(' ') + rs.str(QStringLiteral("ccode_name"));
    r.cboKm1->addItems(items);
    FillParentKmCombo(sys, r.cboKm1, r.cboKM);
    const bool any = r.cboKM->count() > 0;
    r.cboKM->setEnabled(any);
    r.txtDept->setEnabled(any);
    r.txtItem->setEnabled(any);
}

common::ReferContext dlzReferContext(SysObject& sys) { return common::referContextOf(&sys); }

// Returns the chosen account code, or an empty text when nothing was chosen. Whatever RefParam
// held before the call is lost.
QString dlzPickAccount(SysObject& sys, const QString& typed)
{
    RefParam p;
    p.Para1 = typed.trimmed();
    sys.SetRefParam(p);
    common::ShowAccountRefShared(sys);
    const QString code = sys.RefParam().Chosen ? sys.RefParam().Result1.toString() : QString();
    sys.SetRefParam(RefParam());
    return code;
}

// The two buttons exclude each other because they share the group box as parent; exactly one is
// checked from the start.
void addDlzAnalysis(QWidget* owner, QBoxLayout* v, QRadioButton*& opt1, QRadioButton*& opt2)
{
    auto* fra = new QGroupBox(QStringLiteral("分析方式"), owner);
    auto* fl = new QHBoxLayout(fra);
    opt1 = new QRadioButton(QStringLiteral("余额分析"), fra);
    opt2 = new QRadioButton(QStringLiteral("金额分析"), fra);
    opt1->setObjectName(QStringLiteral("opt1"));
    opt2->setObjectName(QStringLiteral("opt2"));
    opt1->setChecked(true);
    fl->addWidget(opt1);
    fl->addWidget(opt2);
    v->addWidget(fra);
}

// okName is the object name of the confirm button, not its caption. Neither button is connected
// here; that is left to the caller.
void addDlzOkCancel(QWidget* owner, QBoxLayout* v, const QString& okName, QPushButton*& ok, QPushButton*& cancel)
{
    auto* h = new QHBoxLayout;
    h->addStretch();
    ok = new QPushButton(QStringLiteral("确认"), owner);
    cancel = new QPushButton(QStringLiteral("取消"), owner);
    ok->setObjectName(okName);
    cancel->setObjectName(QStringLiteral("cmdExit"));
    ok->setDefault(true);
    h->addWidget(ok);
    h->addWidget(cancel);
    v->addItem(h);
}

// Only the dependencies between the check boxes are wired here; the five buttons get names and
// places but no action.
void addDlzPrintButtons(QDialog* owner, QBoxLayout* v, const QString& previewCaption, const QString& setupCaption,
                        DlzPrintButtons& b)
{
    b.chkAllNone = new QCheckBox(QStringLiteral("无期初余额,本期无发生也打"), owner);
    b.chkHaveQc = new QCheckBox(QStringLiteral("有期初余额但本期无发生也打印"), owner);
    b.chkLastPage = new QCheckBox(QStringLiteral("若最后一页未满页也打印"), owner);
    b.chkAllNone->setObjectName(QStringLiteral("chkAllNone"));
    b.chkHaveQc->setObjectName(QStringLiteral("chkHaveQc"));
    b.chkLastPage->setObjectName(QStringLiteral("chkLastPage"));
    v->addWidget(b.chkAllNone);
    v->addWidget(b.chkHaveQc);
    v->addWidget(b.chkLastPage);
    b.lblInfo = new QLabel(owner);
    b.lblInfo->setObjectName(QStringLiteral("lblInfo"));
    auto* h = new QHBoxLayout;
    b.cmdCommit = new QPushButton(QStringLiteral("打印"), owner);
    b.cmdPreview = new QPushButton(previewCaption, owner);
    b.cmdSetup = new QPushButton(setupCaption, owner);
    b.cmdExit = new QPushButton(QStringLiteral("取消"), owner);
    b.cmdStop = new QPushButton(QStringLiteral("停止处理"), owner);
    for (auto [w, n] : {std::pair{b.cmdCommit, "cmdCommit"}, std::pair{b.cmdPreview, "cmdPreview"}, std::pair{b.cmdSetup, "cmdSetup"},
                        std::pair{b.cmdExit, "cmdExit"}, std::pair{b.cmdStop, "cmdStop"}}) {
        w->setObjectName(QLatin1String(n));
        h->addWidget(w);
    }
    b.cmdStop->hide();
    b.cmdCommit->setDefault(true);
    // Printing books with an opening balance prints their last pages too.
    QObject::connect(b.chkHaveQc, &QCheckBox::clicked, b.chkLastPage, [last = b.chkLastPage](bool on) {
        if (on) last->setChecked(true);
    });
    // Every book printed takes those with an opening too: that box is ticked and greyed.
    QObject::connect(b.chkAllNone, &QCheckBox::toggled, b.chkHaveQc, [qc = b.chkHaveQc, last = b.chkLastPage](bool on) {
        // setChecked does not emit clicked, so the handler above does not run and the last-page
        // box has to be ticked here as well. Unticking clears and frees the opening-balance box,
        // even if it was ticked before, but leaves the last-page box ticked.
        qc->setChecked(on);
        qc->setEnabled(!on);
        if (on) last->setChecked(true);
    });
    b.RTPrn1 = new print::RTPrn(owner);
    b.RTPrn1->hide();
    // The status line goes under the options, the buttons at the foot.
    v->addWidget(b.lblInfo);
    v->addItem(h);
}

void initDlzPrintOptions(const DlzPrintButtons& b, bool pageByYear, bool lastPage)
{
    // Books paged by year print what has entries: neither option applies.
    b.chkAllNone->setChecked(false);
    b.chkAllNone->setEnabled(!pageByYear);
    b.chkHaveQc->setChecked(false);
    // Must follow the reset of chkAllNone: if that box was ticked, its toggled handler has just
    // enabled this one, and a book paged by year would otherwise be left with it enabled.
    b.chkHaveQc->setEnabled(!pageByYear);
    b.chkLastPage->setChecked(lastPage && !pageByYear);
}

namespace {

// A definition list's buttons in their order (a null key a separator), each with the name of its
// menu item; the item's caption is the button's tip.
struct DlzListCommand {
    const char* key;
    const char* caption;
    const char* tip; // null: the caption
    int picture;
    // Object name of the menu item; separators have one too.
    const char* menu;
};

const DlzListCommand kDlzListCommands[] = {
    {"Setup", "设置", "打印设置", 263, "mnuSetup"},
    {"Print", "打印", nullptr, 141, "mnuPrint"},
    {"Preview", "预览", "打印预览", 140, "mnuPreview"},
    {"OutPut", "输出", "数据输出", 235, "mnuExport"},
    {nullptr, nullptr, nullptr, 0, "mnuSep1"},
    {"Add", "增加", nullptr, 100, "mnuAdd"},
    {"Modify", "修改", nullptr, 253, "mnuModify"},
    {"Delete", "删除", nullptr, 114, "mnuDele"},
    {nullptr, nullptr, nullptr, 0, "mnuSep2"},
    {"Query", "查询", nullptr, 122, "mnuFind"},
    {nullptr, nullptr, nullptr, 0, "mnuSep3"},
    {"Help", "帮助", nullptr, 125, "mnuHelp"},
    {"Exit", "退出", nullptr, 118, "mnuExit"},
};

} // namespace

// Builds the toolbar and the grid's context menu from one table, so both keep the same order.
// "Setup" shows "设置" on the button and "打印设置" in the menu; "Add" has no tip and shows "增加" in
// both.
void fillDlzListCommands(QWidget* owner, QToolBar* bar, QWidget* grid, const std::function<void(const QString&)>& run)
{
    QList<ui::ToolButton> buttons;
    QList<ui::MenuEntry> entries;
    for (const DlzListCommand& c : kDlzListCommands) {
        const QString menu = QLatin1String(c.menu);
        if (!c.key) {
            buttons << ui::ToolButton{};
            entries << ui::MenuEntry{menu, QStringLiteral("-"), {}};
            continue;
        }
        const QString key = QLatin1String(c.key), caption = QString::fromUtf8(c.caption);
        const QString tip = c.tip ? QString::fromUtf8(c.tip) : QString();
        buttons << ui::ToolButton{key, caption, tip, c.picture};
        // The menu item triggers the toolbar button instead of calling run itself. The button is
        // looked up at the click, so an item whose button is disabled at that moment does nothing.
        // The bar is held by plain pointer and must live as long as the menu.
        entries << ui::MenuEntry{menu, tip.isEmpty() ? caption : tip, [bar, key] {
                                     if (QAction* b = ui::toolButton(bar, key); b && b->isEnabled()) b->trigger();
                                 }, {}, key};
    }
    ui::fillToolbar(bar, buttons, run);
    ui::buildRightMenu(owner, entries, {grid})->setObjectName(QStringLiteral("mnuBar"));
}

} // namespace gl::books::multicol
