#pragma once
// What a key pressed in a book window did, as the user sees it, for the key tables of the book
// families: "print" when it printed, the object name of the modal window it opened, "closed"
// when the window went, "widths" when the grid's columns changed (a name switch), "msg:" and
// the text of a message it showed, "" when nothing happened.
#include "ModalOfKey.h"
#include "ProgFolder.h"

#include "books/frame/BookDrill.h"
#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "books/frame/BookWindow.h"
#include "glshared/BookPrint.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolBar>

namespace gl::test {

inline QList<int> gridWidths(books::BookWindow* w)
{
    QList<int> out;
    for (int c = 0; c < w->grid()->Cols(); ++c) out << w->grid()->colWidthTwips(c);
    return out;
}

inline QString bookKeyEffect(books::BookWindow* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QPointer<books::BookWindow> alive(w);
    const QList<int> before = gridWidths(w);
    ui::clearShownMessages();
    const QString seen = effectOfKey(w, key, mods);
    QCoreApplication::processEvents();
    if (!seen.isEmpty()) return seen;
    if (!alive || !alive->isVisible()) return QStringLiteral("closed");
    if (gridWidths(w) != before) return QStringLiteral("widths");
    if (!ui::shownMessages().isEmpty()) return QStringLiteral("msg:") + ui::shownMessages().last().text;
    return QString();
}

// Turns the toolbar button of command ("rPrint" -> tbPrint) on or off.
inline void setButtonOn(books::BookWindow* w, const QString& command, bool on)
{
    for (QAction* a : w->toolBar()->actions())
        if (a->objectName() == QStringLiteral("tb") + command.mid(1)) a->setEnabled(on);
}

// What a key table needs around its windows: prints into a folder of its own, the vouchers a
// drill asks for counted, boxes answered with OK.
struct KeyTableScope {
    QTemporaryDir tmp;
    int vouchers = 0;
    KeyTableScope()
    {
        BookPrintEnv& p = bookPrintEnv();
        p = BookPrintEnv{};
        p.progPath = progFolder();
        p.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
        books::registerDrillTarget(books::drillVoucher(), [this](const books::DrillRequest&) { ++vouchers; });
        ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    }
    // The books' session: s, left to its owner.
    void useSession(SysObject& s)
    {
        std::shared_ptr<SysObject> sp(&s, [](SysObject*) {});
        books::bookServices() = books::BookServices{};
        books::bookServices().session = [sp] { return sp; };
    }
    ~KeyTableScope()
    {
        books::bookServices() = books::BookServices{};
        books::registerDrillTarget(books::drillVoucher(), {});
        bookPrintEnv() = BookPrintEnv{};
        ui::setMessageScript({});
    }
    // Presses key in w, its 查询 and 打印 buttons first turned off when buttonsOff. Enter goes to
    // the grid and gives what drilled() tells ("voucher" when a voucher was asked for); any other
    // key gives bookKeyEffect.
    QString press(books::BookWindow* w, Qt::Key key, Qt::KeyboardModifiers mods, bool buttonsOff, const std::function<QString()>& drilled)
    {
        if (buttonsOff) {
            setButtonOn(w, QStringLiteral("rSearch"), false);
            setButtonOn(w, QStringLiteral("rPrint"), false);
        }
        vouchers = 0;
        if (key != Qt::Key_Return) return bookKeyEffect(w, key, mods);
        const QString seen = ::effectOfKey(w->grid(), key, mods);
        if (!seen.isEmpty()) return seen;
        return vouchers > 0 ? QStringLiteral("voucher") : drilled();
    }
};

} // namespace gl::test
