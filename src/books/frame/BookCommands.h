#pragma once
// The commands of the book windows and their shared right-click menu. A window registers the
// argument-less commands it implements under their item names ("rSetup", "rPrint", ...); the
// menu shows the asked keywords, in one fixed order, of those commands only, and runs the
// chosen one on the window. The window's toolbar runs the same commands.
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QToolBar;
class QWidget;

namespace gl {

class BookCommands {
public:
    virtual ~BookCommands() = default;
    // name is the item name ("rSetup", "rPrint", ...).
    void registerCommand(const QString& name, std::function<void()> fn) { commands_.insert(name, std::move(fn)); }
    void unregisterCommand(const QString& name) { commands_.remove(name); }
    bool implements(const QString& name) const { return commands_.contains(name); }
    // False when the window does not implement it.
    bool runCommand(const QString& name) const;
    QStringList commandNames() const { return commands_.keys(); }
    // A window whose right-click menu words a command otherwise than the shared menu
    // ("预览" for rPreview) gives that caption here.
    void setMenuCaption(const QString& name, const QString& caption) { menuCaptions_.insert(name, caption); }
    QString menuCaption(const QString& name) const { return menuCaptions_.value(name); }
    // The menu's entries in the order of the window's keywords instead of the shared order.
    void setMenuInKeywordOrder(bool on) { menuInKeywordOrder_ = on; }
    bool menuInKeywordOrder() const { return menuInKeywordOrder_; }

private:
    QMap<QString, std::function<void()>> commands_;
    QMap<QString, QString> menuCaptions_;
    bool menuInKeywordOrder_ = false;
};

struct RightMenuItem {
    QString name;     // "rSetup"
    QString caption;  // "打印设置"; "-" for a separator
    QString keyword;  // "setup"
};
// The 66 items in popup order.
const QList<RightMenuItem>& rightMenuItems();
// Item of a keyword (exact); null for an unknown one.
const RightMenuItem* rightMenuItemByKeyword(const QString& keyword);
const RightMenuItem* rightMenuItemByName(const QString& name);

// The toolbar button of a window's command: the button of one of its toolbars that names the
// command (its "command" property, or the frame's name "tb" + the command without its "r").
// Null when no toolbar shows the command.
QAction* commandButton(QWidget* window, const QString& name);
// Names the command of each button of a toolbar filled by keys: commandOf maps a button's key
// (its object name) to the command it runs ("dout" -> "rDataOut").
void nameButtonCommands(QToolBar* bar, const QHash<QString, QString>& commandOf);
// False while the window's toolbar button of the command is off (the button or its bar
// disabled); true for a command without a button.
bool commandButtonOn(QWidget* window, const QString& name);

// Builds the menu for the keywords over window (which must be a BookCommands). Returns null
// and shows "至少要给出一个右键菜单关键字" for an empty list. Commands the window does not
// implement are left out; items of disabled, and items whose toolbar button is off, are shown
// disabled. The entries stand in the shared order with the shared captions unless the window
// asks for its own.
QMenu* buildRightMenu(QWidget* window, const QStringList& keywords, const QStringList& disabled = {});
// The toolbar menu of a book window with its one entry "文字标签": ticked when the first
// button of the window's QToolBar "Toolbar1" has a caption. Unticking clears the captions;
// ticking runs the window's "TBReDraw" command, which rebuilds them.
QMenu* buildToolbarMenu(QWidget* window);
// A right click on the window's toolbar bar pops its toolbar menu up.
void offerToolbarMenu(QWidget* window, QToolBar* bar);
// Shows the menu for window at the mouse position; nothing when no command would show.
void PopupRightMenu(QWidget* window, const QStringList& keywords, const QStringList& disabled = {});

} // namespace gl
