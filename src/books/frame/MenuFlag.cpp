/*
 * Carries the fact that a condition dialog was opened from the menu over to that dialog.
 * MenuFlagScope puts the dialog's name into a shared set, and the event filter installed by
 * attachMenuFlag takes it out on showing and turns it into a property of the dialog. menuFlagQuery
 * or a rejection then clears the property. The name in the table must equal the dialog's
 * objectName exactly, case included.
 */
#include "books/frame/MenuFlag.h"

#include "books/frame/BookGrid.h"

#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QSet>

namespace gl::books {

namespace {

const char kMenuFlagProp[] = "MenuFlag";

// The names raised but not yet taken, shared by the scopes and the watchers. A static inside the
// function is built on first use.
QSet<QString>& raisedMenuFlags()
{
    static QSet<QString> s;
    return s;
}

class MenuFlagWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The event type is tested first, because remove() also consumes the name and must not run
        // for other events. Returning false lets the dialog handle its Show as usual.
        if (e->type() == QEvent::Show && raisedMenuFlags().remove(o->objectName())) o->setProperty(kMenuFlagProp, true);
        return false;
    }
};

} // namespace

// For example, GL1004 gives frmGRWLLQTJ; an id not in the table gives an empty text, and the scope
// then raises nothing.
QString menuFlagDialog(const QString& functionId)
{
    static const QHash<QString, QString> dialogs{
        {QStringLiteral("GL100101"), QStringLiteral("frmGrKmYeCond")}, {QStringLiteral("GL100102"), QStringLiteral("frmGrBmYeCond")},
        {QStringLiteral("GL100103"), QStringLiteral("frmGrGrYeCOnd")}, {QStringLiteral("GL100104"), QStringLiteral("frmGrSlYeCond")},
        {QStringLiteral("GL100201"), QStringLiteral("frmGrkmmxCond")}, {QStringLiteral("GL100202"), QStringLiteral("frmGrBmmxCond")},
        {QStringLiteral("GL100203"), QStringLiteral("frmGrGrmxCond")}, {QStringLiteral("GL100204"), QStringLiteral("frmGrmxCond")},
        {QStringLiteral("GL100205"), QStringLiteral("frmGrDlCond")},   {QStringLiteral("GL110204"), QStringLiteral("frmBmDlCond")},
        {QStringLiteral("GL120406"), QStringLiteral("frmXmDlCond")},   {QStringLiteral("GL120407"), QStringLiteral("frmXmFLDlCond")},
        {QStringLiteral("GL1004"), QStringLiteral("frmGRWLLQTJ")},     {QStringLiteral("GL1005"), QStringLiteral("frmGRWLDZDTJ")},
        {QStringLiteral("GL1302"), QStringLiteral("frmXJLLTJBCond")},  {QStringLiteral("GL1301"), QStringLiteral("frmXJLLMXBCond")},
    };
    return dialogs.value(functionId);
}

MenuFlagScope::MenuFlagScope(const QString& functionId) : dialog_(menuFlagDialog(functionId))
{
    if (!dialog_.isEmpty()) raisedMenuFlags().insert(dialog_);
}

MenuFlagScope::~MenuFlagScope()
{
    // A launcher that refused before its dialog showed leaves nothing behind.
    if (!dialog_.isEmpty()) raisedMenuFlags().remove(dialog_);
}

void attachMenuFlag(QDialog* dialog)
{
    if (!dialog) return;
    dialog->setProperty(kMenuFlagProp, false);
    // The dialog is the watcher's parent and deletes it with itself.
    dialog->installEventFilter(new MenuFlagWatch(dialog));
    QObject::connect(dialog, &QDialog::rejected, dialog, [dialog] { dialog->setProperty(kMenuFlagProp, false); });
}

bool menuFlag(const QWidget* dialog) { return dialog && dialog->property(kMenuFlagProp).toBool(); }

bool menuFlagQuery(QDialog* dialog, QWidget* openWindow)
{
    if (!menuFlag(dialog)) return false;
    // Cleared before the grids are emptied, so only the first query after a menu opening does
    // this. The result is true even when no window is open.
    dialog->setProperty(kMenuFlagProp, false);
    if (openWindow)
        for (BookGrid* g : openWindow->findChildren<BookGrid*>()) {
            g->setRows({});
            g->scrollToTop();
        }
    return true;
}

} // namespace gl::books
