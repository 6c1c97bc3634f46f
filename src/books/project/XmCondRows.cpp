/*
 * Supplies the windows of the project books with ready-made parts: the rows of their condition
 * dialogs, the department and project boxes of their head bars, and the checks on what the
 * operator may read. The row functions take the grid and a running row number by reference and
 * advance it, so a dialog is laid out in the order of the calls. The head boxes call back when the
 * choice changes. The checks come in two layers: the refusal functions return a text, empty when
 * nothing is refused, and the readable functions show that text and turn it into a bool.
 */
#include "books/project/XmCondRows.h"

#include "books/frame/BookServices.h"
#include "books/frame/CondKit.h"
#include "books/project/XmStructFilter.h"
#include "books/dept/BmEngine.h"
#include "books/project/XmZzEngine.h"
#include "books/deptproj/mdlXmZ.h"
#include "common/DataRights.h"
#include "common/Refer.h"
#include "common/widgets/BoxLookups.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/SelList.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace gl::books::project {

namespace {

// Puts w with its caption on the row and moves to the next.
template <class W>
W* xmCondRow(QWidget* owner, QGridLayout* g, int& row, const QString& caption, W* w, bool top = false)
{
    // A tall widget such as a list would otherwise have its caption centred beside it.
    if (top)
        g->addWidget(new QLabel(caption, owner), row, 0, Qt::AlignTop);
    else
        g->addWidget(new QLabel(caption, owner), row, 0);
    // The widget takes columns 1 to 3 next to the caption in column 0; row moves on only after it
    // has been used here.
    g->addWidget(w, row++, 1, 1, 3);
    return w;
}

} // namespace

// Without a session the row is still built, with no classes in it.
QComboBox* XmClassRow(QWidget* owner, QGridLayout* g, int& row, SysObject* sys, const QString& name)
{
    QComboBox* box = condCombo(owner, name);
    if (sys) box->addItems(XmClasses(*sys));
    return xmCondRow(owner, g, row, QStringLiteral("项目大类"), box);
}

// Creates the row only; the accounts are left for the caller to fill in.
QComboBox* XmAccountRow(QWidget* owner, QGridLayout* g, int& row)
{
    return xmCondRow(owner, g, row, QStringLiteral("科目"), condCombo(owner, QStringLiteral("cboKM")));
}

QListWidget* XmAccountListRow(QWidget* owner, QGridLayout* g, int& row, int minHeight)
{
    auto* list = new QListWidget(owner);
    list->setObjectName(QStringLiteral("lstKM"));
    list->setMinimumHeight(minHeight);
    return xmCondRow(owner, g, row, QStringLiteral("科目范围"), list, true);
}

ui::CtlSelList* XmAccountSelRow(QWidget* owner, QGridLayout* g, int& row)
{
    auto* frame = new QGroupBox(QStringLiteral("科目范围"), owner);
    frame->setObjectName(QStringLiteral("Frame2"));
    auto* list = new ui::CtlSelList(QString(), QString(), frame);
    list->setObjectName(QStringLiteral("CtlSelList1"));
    list->lblLeft->hide();
    list->lblRight->hide();
    list->SetPictures(220, 214, 218, 216);
    auto* v = new QVBoxLayout(frame);
    v->addWidget(list);
    // This frame carries its own title, so it spans all four columns and has no caption label.
    g->addWidget(frame, row++, 0, 1, 4);
    return list;
}

QLineEdit* XmProjectRefRow(QWidget* owner, QGridLayout* g, int& row, SysObject* sys, std::function<QString()> itemClass,
                           bool keepOnCancel)
{
    QLineEdit* box = condEdit(owner, QStringLiteral("txtXm"));
    // itemClass is called at each press, so the look-up follows the class chosen at that moment.
    // sys is held as a plain pointer and must outlive the button; when it is null the button does
    // nothing.
    QPushButton* b = LookupButton(owner, "cmdXmRef", [box, sys, itemClass, keepOnCancel] {
        if (sys) PickProject(*sys, itemClass(), box, keepOnCancel);
    });
    PressOnF2(box, b);
    xmCondRow(owner, g, row, QStringLiteral("项目"), WithButton(owner, box, b));
    return box;
}

QLineEdit* XmDeptRow(QWidget* owner, QGridLayout* g, int& row)
{
    QLineEdit* box = condEdit(owner, QStringLiteral("txtBm"));
    QPushButton* b = LookupButton(owner, "cmdBmRef", [box] { PickArchive(box, common::rfDept, nullptr, true); });
    PressOnF2(box, b);
    xmCondRow(owner, g, row, QStringLiteral("部门"), WithButton(owner, box, b));
    return box;
}

XmStructFilter* XmFilterRow(QWidget* owner, QGridLayout* g, int& row)
{
    return xmCondRow(owner, g, row, QStringLiteral("项目"), new XmStructFilter(owner), true);
}

// Hands both boxes back through start and end, overwriting what the caller had there. They share
// one row, and without a session they are left unfilled.
void XmMonthRows(QWidget* owner, QGridLayout* g, int& row, SysObject* sys, QComboBox*& start, QComboBox*& end)
{
    start = condCombo(owner, QStringLiteral("cboMonth1"));
    end = condCombo(owner, QStringLiteral("cboMonth2"));
    if (sys) fillMonthRange(*sys, start, end);
    addMonthRow(owner, g, row++, start, end);
}

// Starts afresh with every account ticked, so ticks the user had removed are lost on a refill.
void XmFillAccountList(QListWidget* list, const QStringList& accounts)
{
    list->clear();
    for (const QString& a : accounts) {
        // Constructing the item with the list as its parent also inserts it, and the list then
        // owns it; clear above deletes the earlier ones.
        auto* it = new QListWidgetItem(a, list);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
    }
}

// Always returns false, so that a check can show its message and fail in a single return
// statement. focus may be null when there is no box to go back to.
bool XmRefuse(QWidget* focus, const QString& text)
{
    ui::MsgBox(text, ui::vbInformation, QStringLiteral("提示信息"));
    if (focus) focus->setFocus();
    return false;
}

// Without a session there is nothing to look up, and the answer is true with no message.
bool XmHaveClasses()
{
    if (auto s = bookSession(); s && XmClasses(*s).isEmpty()) {
        ui::MsgBox(QStringLiteral("没有定义项目大类!"), ui::vbInformation, QStringLiteral("提示信息"));
        return false;
    }
    return true;
}

namespace {

// A labelled list in the window's head bar; a choice runs `chosen`, whose errors are shown.
QComboBox* headBox(QWidget* owner, QHBoxLayout* bar, const QString& name, const QString& label, std::function<void()> chosen,
                   QLabel* caption = nullptr, int at = -1)
{
    auto* box = new QComboBox(owner);
    box->setObjectName(name);
    box->setMinimumWidth(160);
    // A caption passed in takes the place of label, which then goes unused; this lets the caller
    // keep hold of the label.
    QLabel* l = caption ? caption : new QLabel(label, owner);
    if (at < 0) {
        bar->addSpacing(16);
        bar->addWidget(l);
        bar->addWidget(box);
    } else {
        // With at = 2 the label goes to position 2, the box to 3 and the gap to 4, and whatever
        // stood there moves right.
        bar->insertWidget(at, l);
        bar->insertWidget(at + 1, box);
        bar->insertSpacing(at + 2, 16);
    }
    // Errors are caught here because an exception must not travel out of a slot into Qt's event
    // loop. With owner as context the connection ends when the window is destroyed.
    QObject::connect(box, &QComboBox::currentIndexChanged, owner, [chosen = std::move(chosen)](int) {
        try {
            chosen();
        } catch (const std::exception& e) {
            ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
        }
    });
    return box;
}

} // namespace

QComboBox* XmDeptBox(QWidget* owner, QHBoxLayout* bar, SysObject& sys, std::function<void()> chosen)
{
    QComboBox* box = headBox(owner, bar, QStringLiteral("RefGridBm"), QStringLiteral("部门"), std::move(chosen));
    // headBox has already connected the box, and the first item added moves the index from -1 to
    // 0. Blocking the signals keeps chosen from running before the caller has received the box.
    const QSignalBlocker quiet(box);
    box->addItem(QString());
    box->addItems(dept::BmDepartments(sys, true));
    return box;
}

// A code that is not in the list leaves the empty item selected. Changes of the index emit the
// signal, so chosen may run from here unless the caller blocks it.
void XmShowDept(QComboBox* box, const QString& code)
{
    box->setCurrentIndex(0);
    for (int i = 1; i < box->count(); ++i)
        if (box->itemText(i).section(QLatin1Char(' '), 0, 0) == code) box->setCurrentIndex(i);
}

// An item such as "01 name" gives "01", and the empty item gives an empty code.
QString XmDeptOf(const QComboBox* box) { return box->currentText().section(QLatin1Char(' '), 0, 0); }

bool XmDeptReadable(SysObject& sys, const QString& code, bool every)
{
    const QString refused = XmDeptRefusal(sys, code, every);
    // XmRefuse returns false, so the right-hand side both shows the text and makes the result
    // false; it is not reached when nothing is refused.
    return refused.isEmpty() || XmRefuse(nullptr, refused);
}

QComboBox* XmProjectBox(QWidget* owner, QHBoxLayout* bar, std::function<void()> chosen, QLabel* caption, int at)
{
    return headBox(owner, bar, QStringLiteral("RefGridXm"), QStringLiteral("项目"), std::move(chosen), caption, at);
}

// Refills the box for the class. Unlike the department box there is no empty item, so an unknown
// code leaves the first project selected. Clearing and filling emit index changes as well.
void XmShowProject(QComboBox* box, SysObject& sys, const QString& itemClass, const QString& code)
{
    box->clear();
    box->addItems(XmProjects(sys, itemClass));
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).section(QLatin1Char(' '), 0, 0) == code) box->setCurrentIndex(i);
}

QString XmProjectOf(const QComboBox* box) { return box->currentText().section(QLatin1Char(' '), 0, 0); }

bool XmProjectReadable(SysObject& sys, const QString& itemClass, const QComboBox* box)
{
    const QString refused = XmProjectRefusal(sys, itemClass, XmProjectOf(box));
    return refused.isEmpty() || XmRefuse(nullptr, refused);
}

namespace {

// The data-rights object of the session's operator, or null when option leaves him unbound.
std::unique_ptr<DataAuth> xmRights(SysObject& sys, bool option)
{
    // The functions below take null to mean that there is nothing to check, and so return no
    // refusal.
    if (!common::NeedAuthCheck(option, sys.CurUser().IsMaster)) return nullptr;
    auto auth = std::make_unique<DataAuth>();
    auth->Init(sys.AccConn(), sys.CurUser().Id, false);
    return auth;
}

} // namespace

// The switch for accounts is QryByKm, whereas projects and departments go by AssRight. A blank
// account names nothing to refuse.
QString XmAccountRefusal(SysObject& sys, const QString& account)
{
    const QString code = account.trimmed();
    if (code.isEmpty()) return {};
    const auto auth = xmRights(sys, sys.AccInfo().QryByKm);
    QString prompt;
    // The order matters: auth may be null and is dereferenced only after that test, and prompt is
    // read only once CheckDataAuth has said no.
    if (!auth || !common::OpenDataAuth(*auth, 0) || common::CheckDataAuth(*auth, *sys.AccConn(), common::AuthAccount, code, prompt)) return {};
    return prompt;
}

QString XmProjectRefusal(SysObject& sys, const QString& itemClass, const QString& project)
{
    const QString code = project.trimmed();
    if (code.isEmpty()) return {};
    const auto auth = xmRights(sys, sys.AccInfo().AssRight);
    if (!auth || !common::OpenDataAuth(*auth, 2)) return {};
    // Project rights are kept by class, so the class record has to be found before the project can
    // be checked.
    ItemClassRec cls;
    if (!deptproj::XmGetItemClass(sys, itemClass.trimmed(), cls)) return {};
    QString prompt;
    return common::CheckItemAuth(*auth, *sys.AccConn(), 1, cls, prompt, code) ? QString() : prompt;
}

// every only matters for a blank code: blank with every asks for the right to all departments,
// blank without it refuses nothing, and a given code is checked by itself either way.
QString XmDeptRefusal(SysObject& sys, const QString& dept, bool every)
{
    const QString code = dept.trimmed();
    if (code.isEmpty() && !every) return {};
    const auto auth = xmRights(sys, sys.AccInfo().AssRight);
    if (!auth || !common::OpenDataAuth(*auth, 1)) return {};
    QString prompt;
    const bool readable = code.isEmpty() ? common::CheckAllDeptAuth(*auth, *sys.AccConn(), prompt)
                                         : common::CheckDataAuth(*auth, *sys.AccConn(), common::AuthDepartment, code, prompt);
    return readable ? QString() : prompt;
}

} // namespace gl::books::project
