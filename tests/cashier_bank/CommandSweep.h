#pragma once
// Pressing a window's commands as a user does and telling what each showed: a message, a dialog
// or a pop-up by class, a window, the program's help at its topic, a drill to another book, a
// file written and whether it holds the rows shown, or a change the user sees in the window. The
// toolbar tables and the command sweeps of every window share it, and check each command's
// effect against the one its window names.
#include "books/frame/BookDrill.h"
#include "books/frame/BookServices.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>

namespace gl::test {

// A button's key as the rows' rules read it: lower case, without the "tb" or "TB_" that some
// windows put before it ("tbHelp", "TB_Help", "Help" and "help" are all "help").
inline QString plainKey(const QString& name)
{
    if (name.startsWith(QLatin1String("TB_"))) return name.mid(3).toLower();
    const bool book = name.size() > 2 && name.startsWith(QLatin1String("tb")) && name.at(2).isUpper();
    return (book ? name.mid(2) : name).toLower();
}

// The button of a row's key, whatever its case or "tb" ("help", "Help" or "tbHelp").
inline QAction* buttonOf(QToolBar* bar, const QString& key)
{
    if (!bar) return nullptr;
    for (QAction* a : bar->actions())
        if (!a->isSeparator() && plainKey(a->objectName()) == plainKey(key) && a->isVisible()) return a;
    return nullptr;
}

inline QAction* menuEntry(QMenu* m, const QString& caption)
{
    for (QAction* a : m->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

// Set while the sweep itself picks an entry from a menu it popped up: that menu is not a
// command's effect.
inline bool& pickingFromMenu()
{
    static bool on = false;
    return on;
}

// A right click on the window where it asks for one: on the control that requests its menu (a
// grid), else on the window. The toolbar's own menu is not the window's.
inline void rightClick(QWidget* w)
{
    const QPoint at(2, 2);
    QWidget* target = w->contextMenuPolicy() == Qt::CustomContextMenu ? w : nullptr;
    for (QWidget* c : w->findChildren<QWidget*>())
        if (!target && c->isVisibleTo(w) && c->contextMenuPolicy() == Qt::CustomContextMenu && !qobject_cast<QToolBar*>(c)) target = c;
    if (target) {
        emit target->customContextMenuRequested(at);
    } else {
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &e);
    }
}

// Right-clicks the window (or its control on, a toolbar) and hands the menu that pops up to
// pick while it shows (a menu that waits in its own loop is picked from there); the menu is
// closed after.
inline void withPoppedMenu(QWidget* w, const std::function<void(QMenu*)>& pick, QWidget* on = nullptr)
{
    bool done = false;
    QTimer t;
    t.setInterval(0);
    QObject::connect(&t, &QTimer::timeout, [&] {
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!m || done) return;
        done = true;
        // What the picked entry opens is its own effect.
        pickingFromMenu() = false;
        if (pick) pick(m);
        if (QApplication::activePopupWidget() == m) m->close();
    });
    t.start();
    pickingFromMenu() = true;
    if (on) emit on->customContextMenuRequested(QPoint(2, 2));
    else rightClick(w);
    QElapsedTimer waited;
    waited.start();
    while (!done && waited.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    pickingFromMenu() = false;
    if (!done)
        if (QWidget* p = QApplication::activePopupWidget()) p->close();
    // A menu built for the click goes with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The entry of a window's own menu as a right click on the window shows it: a window that
// sets its entries' state as the menu pops up has done so.
inline QAction* menuEntryAsShown(QWidget* w, const QString& menuName, const QString& caption)
{
    auto* m = w->findChild<QMenu*>(menuName);
    if (!m) return nullptr;
    withPoppedMenu(w, {});
    return menuEntry(m, caption);
}

// The captions of the menu a right click on the window pops up ("-" a separator); empty when
// nothing pops up.
inline QStringList poppedMenu(QWidget* w, QWidget* on = nullptr)
{
    QStringList out;
    withPoppedMenu(
        w,
        [&out](QMenu* m) {
            for (QAction* a : m->actions())
                if (a->isVisible()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        },
        on);
    return out;
}

// The entry of the menu a right click on the window pops up, for menus the window builds anew
// at each click: an action of the window, in the entry's state, that right-clicks and picks the
// entry as the user does. Null when no such entry pops up.
inline QAction* poppedEntry(QWidget* w, const QString& caption, QWidget* on = nullptr)
{
    bool found = false, enabled = false;
    withPoppedMenu(
        w,
        [&](QMenu* m) {
            if (QAction* a = menuEntry(m, caption); a && a->isVisible()) {
                found = true;
                enabled = a->isEnabled();
            }
        },
        on);
    if (!found) return nullptr;
    auto* click = new QAction(caption, w);
    click->setEnabled(enabled);
    QPointer<QWidget> at(on);
    QObject::connect(click, &QAction::triggered, w, [w, caption, at] {
        withPoppedMenu(
            w,
            [&caption](QMenu* m) {
                QAction* a = menuEntry(m, caption);
                m->close();
                if (a) a->trigger();
            },
            at.data());
    });
    return click;
}

// Every help the windows ask for, with the window asking, and every drill to a book of another
// area (the books whose names watchDrills gave), with what the drill asked for.
struct HelpLog {
    QList<QPair<QWidget*, QString>> asked;
    QStringList drills;
    QStringList watched;
    HelpLog()
    {
        ui::setHelpViewer([this](QWidget* from, const QString& topic) { asked << qMakePair(from, topic); });
        books::bookServices().help = [this](const QString& topic) { asked << qMakePair(static_cast<QWidget*>(nullptr), topic); };
    }
    ~HelpLog()
    {
        ui::setHelpViewer({});
        books::bookServices().help = {};
        for (const QString& name : watched) books::registerDrillTarget(name, {});
    }
    HelpLog(const HelpLog&) = delete;
    HelpLog& operator=(const HelpLog&) = delete;
    // A drill to the voucher notes the voucher it opens ("drill 凭证 3-记-2"), one to another book
    // its name ("drill 总账").
    void watchDrills(const QStringList& names)
    {
        for (const QString& name : names) {
            if (watched.contains(name)) continue;
            watched << name;
            books::registerDrillTarget(name, [this, name](const books::DrillRequest& r) {
                QString d = QStringLiteral("drill ") + name;
                if (name == books::drillVoucher())
                    d += r.voucher.valid() ? QStringLiteral(" %1-%2-%3").arg(r.voucher.month).arg(r.voucher.type).arg(r.voucher.number)
                                           : QStringLiteral(" without a voucher");
                drills << d;
            });
        }
    }
};

// The effect the commands every window shares are to show, by the command's key ("tbPreview",
// "rPreview", "Preview", "PrnPreview", "mnuPreview", ...) or its caption in a menu: the page
// set-up dialog, the print to a PDF file (no printer here), the preview, an output holding the
// rows shown, the help and the window closed. Empty for any other command, whose effect its
// window's rows name.
inline QString namedEffect(const QString& keyOrCaption)
{
    static const QMap<QString, QString> byCaption{
        {QStringLiteral("打印设置"), QStringLiteral("setup")}, {QStringLiteral("打印"), QStringLiteral("print")},
        {QStringLiteral("打印预览"), QStringLiteral("preview")}, {QStringLiteral("预览"), QStringLiteral("preview")},
        {QStringLiteral("数据输出"), QStringLiteral("output")}, {QStringLiteral("输出"), QStringLiteral("output")},
        {QStringLiteral("帮助"), QStringLiteral("help")}, {QStringLiteral("退出"), QStringLiteral("exit")}};
    QString k = byCaption.value(keyOrCaption);
    if (k.isEmpty()) {
        k = keyOrCaption;
        for (const char* prefix : {"Popup", "right", "menu", "mnu"})
            if (k.startsWith(QLatin1String(prefix)) && k.size() > int(qstrlen(prefix)) && k.at(int(qstrlen(prefix))).isUpper()) k = k.mid(int(qstrlen(prefix)));
        if (k.size() > 1 && k.startsWith(QLatin1Char('r')) && k.at(1).isUpper()) k = k.mid(1);
        k = plainKey(k);
    }
    if (k == QLatin1String("setup") || k == QLatin1String("printset") || k == QLatin1String("prnset")) return QStringLiteral("dialog QPageSetupDialog");
    if (k == QLatin1String("print")) return QStringLiteral("dialog QFileDialog rtpPdfFile");
    if (k == QLatin1String("preview") || k == QLatin1String("prnpreview")) return QStringLiteral("dialog QPrintPreviewDialog");
    if (k == QLatin1String("dataout") || k == QLatin1String("dout") || k == QLatin1String("export") || k == QLatin1String("output")
        || k == QLatin1String("out"))
        return QStringLiteral("wrote the rows shown");
    if (k == QLatin1String("help")) return QStringLiteral("help ");
    if (k == QLatin1String("exit")) return QStringLiteral("closed");
    return {};
}

// True when what showed holds the effect (an entry starting with it).
inline bool showed(const QStringList& seen, const QString& effect)
{
    for (const QString& s : seen)
        if (s.startsWith(effect)) return true;
    return false;
}

// The complaint about a command that did not show the effect wanted; empty when it did or when
// nothing is wanted.
inline QString missedEffect(const QString& name, const QString& want, const QStringList& seen)
{
    if (want.isEmpty() || showed(seen, want)) return {};
    return name + QStringLiteral(" wanted \"") + want + QStringLiteral("\", showed: ") + seen.join(QStringLiteral(" | "));
}

// What a user can see of a window: its grids' headings, cells and rows, its texts and choices, the state and
// captions of its commands and whether it shows.
inline QString stateOf(QWidget* w)
{
    QStringList out{w->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"), w->windowTitle()};
    for (QAbstractItemView* view : w->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* m = view->model();
        if (!m) continue;
        out << QStringLiteral("%1x%2@%3,%4").arg(m->rowCount()).arg(m->columnCount()).arg(view->currentIndex().row()).arg(view->currentIndex().column());
        // The headings, which some commands rewrite in place.
        for (int c = 0; c < m->columnCount(); ++c) out << m->headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < qMin(m->rowCount(), 200); ++r) {
            if (auto* t = qobject_cast<QTableView*>(view); t && t->isRowHidden(r)) out << QStringLiteral("-");
            for (int c = 0; c < m->columnCount(); ++c) out << m->index(r, c).data().toString();
        }
        // The columns as they stand: a column shown in another's place, widths restored.
        if (auto* t = qobject_cast<QTableView*>(view))
            for (int c = 0; c < m->columnCount(); ++c) out << QString::number(t->isColumnHidden(c) ? -1 : t->columnWidth(c));
    }
    for (QLabel* l : w->findChildren<QLabel*>()) out << (l->isVisible() ? l->text() : QString());
    for (QLineEdit* e : w->findChildren<QLineEdit*>()) out << e->text();
    for (QComboBox* c : w->findChildren<QComboBox*>()) out << c->currentText() << QString::number(c->count());
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) out << (b->isChecked() ? QStringLiteral("x") : QStringLiteral("o"));
    if (QWidget* f = QApplication::focusWidget()) out << f->objectName();
    for (QAction* a : w->findChildren<QAction*>())
        out << QStringLiteral("%1%2%3").arg(a->isChecked()).arg(a->isEnabled()).arg(a->isVisible()) << a->text();
    return out.join(QChar(0x1f));
}

// The rows a window shows in its grids, each row's texts in its visible columns (at most 200
// rows of each grid).
inline QList<QStringList> shownRows(QWidget* w)
{
    QList<QStringList> out;
    for (QAbstractItemView* view : w->findChildren<QAbstractItemView*>()) {
        // Headings, the frozen columns over a grid and the lists of closed boxes are no grids of their own.
        if (!view->isVisible() || qobject_cast<QHeaderView*>(view) || view->objectName() == QLatin1String("frozenCols")) continue;
        const QAbstractItemModel* m = view->model();
        if (!m) continue;
        auto* table = qobject_cast<QTableView*>(view);
        for (int r = 0; r < qMin(m->rowCount(), 200); ++r) {
            if (table && table->isRowHidden(r)) continue;
            QStringList row;
            for (int c = 0; c < m->columnCount(); ++c) {
                if (table && (table->isColumnHidden(c) || table->columnWidth(c) <= 0)) continue;
                row << m->index(r, c).data().toString();
            }
            out << row;
        }
    }
    return out;
}

// The cells of a written .csv file, trimmed and without thousands separators.
inline QSet<QString> csvCells(const QString& path)
{
    QFile f(path);
    QSet<QString> out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xfeff))) text.remove(0, 1);
    QString cell;
    bool quoted = false;
    auto take = [&] {
        out.insert(cell.trimmed().remove(QLatin1Char(',')));
        cell.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) cell += text.at(++i);
            else if (ch == QLatin1Char('"')) quoted = false;
            else cell += ch;
        } else if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == QLatin1Char(',') || ch == QLatin1Char('\n')) {
            take();
        } else if (ch != QLatin1Char('\r')) {
            cell += ch;
        }
    }
    if (!cell.isEmpty()) take();
    return out;
}

// What a written output says of the rows shown: "wrote the rows shown" when it holds every text
// of them, else "wrote without" and the first texts it lacks.
inline QString outputVerdict(const QString& path, const QList<QStringList>& rows)
{
    const QSet<QString> cells = csvCells(path);
    QStringList missing;
    for (const QStringList& row : rows)
        for (const QString& text : row) {
            const QString t = QString(text).trimmed().remove(QLatin1Char(','));
            if (!t.isEmpty() && !cells.contains(t) && !missing.contains(t)) missing << t;
        }
    return missing.isEmpty() ? QStringLiteral("wrote the rows shown")
                             : QStringLiteral("wrote without ") + missing.mid(0, 5).join(QLatin1Char('|'));
}

// Closes every dialog and pop-up a command opens, noting it. A dialog asking for a file to save
// (an output) is given outputPath instead.
struct DialogCloser {
    QStringList seen;
    QTimer timer;
    QString outputPath;
    QPointer<QWidget> answered;
    explicit DialogCloser(const QString& outputPath = {}) : outputPath(outputPath)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (QWidget* p = QApplication::activePopupWidget(); p && !pickingFromMenu()) {
                seen << QString::fromLatin1(p->metaObject()->className());
                p->close();
            }
            if (QWidget* m = QApplication::activeModalWidget()) {
                seen << QString::fromLatin1(m->metaObject()->className()) + QLatin1Char(' ') + m->objectName();
                auto* file = qobject_cast<QFileDialog*>(m);
                if (file && file->acceptMode() == QFileDialog::AcceptSave && m->objectName() != QLatin1String("rtpPdfFile")
                    && !this->outputPath.isEmpty() && answered != m) {
                    // Chosen as the user does; a dialog still up after that is closed.
                    answered = m;
                    file->selectFile(this->outputPath);
                    // The name box holds the whole path: what the dialog reads in the background
                    // of its folder cannot change the choice.
                    if (auto* name = file->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(this->outputPath);
                    static_cast<QDialog*>(file)->done(QDialog::Accepted);
                } else if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
                else m->close();
            }
        });
        timer.start();
    }
};

// What came of pressing one command.
enum class Pressed { Shown, Quiet, Disabled, Missing };

// Presses the command find picks in the shown window and tells what the user saw; whatever the
// command opened is closed after, the window is left as the command left it. Message boxes are
// answered by the script the caller set. drawn reads what a window paints itself (a bill's
// cells and stamp), which its child widgets do not tell. seen, when given, gets what showed:
// "dialog <class> <name>", "message <text>", "help <topic>", "drill <book>", "window <class>
// <name>", "wrote the rows shown" (or "wrote without" and the texts an output lacks), "changed"
// or "closed". An output is written as a .csv file and read back against the rows shown before.
inline Pressed pressInWindow(QWidget* window, const std::function<QAction*(QWidget*)>& find, HelpLog& log,
                             const std::function<QString(QWidget*)>& drawn = {}, QStringList* seen = nullptr)
{
    auto stateOf = [&drawn](QWidget* w) { return gl::test::stateOf(w) + (drawn ? drawn(w) : QString()); };
    QPointer<QWidget> w(window);
    QAction* a = find(w);
    if (!a || !a->isEnabled()) return a ? Pressed::Disabled : Pressed::Missing;
    const QString before = stateOf(w);
    QSet<QWidget*> tops;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->isVisible()) tops.insert(t);
    ui::clearShownMessages();
    log.asked.clear();
    log.drills.clear();
    const QList<QStringList> rows = shownRows(w);
    static int outputs = 0;
    const QString output = QDir(QDir::tempPath()).filePath(QStringLiteral("sweep-%1-%2.csv").arg(QCoreApplication::applicationPid()).arg(++outputs));
    QFile::remove(output);
    DialogCloser closer(output);
    a->trigger();
    // A loaded machine may show the effect a moment later: wait a little for it.
    auto effect = [&] {
        return !ui::shownMessages().isEmpty() || !closer.seen.isEmpty() || !log.asked.isEmpty() || !log.drills.isEmpty() || !w
            || stateOf(w) != before;
    };
    QElapsedTimer waited;
    waited.start();
    do QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while (!effect() && waited.elapsed() < 300);
    bool shown = effect();
    if (seen) {
        for (const QString& d : closer.seen) *seen << QStringLiteral("dialog ") + d;
        for (const ui::ShownMessage& m : ui::shownMessages()) *seen << QStringLiteral("message ") + m.text;
        for (const auto& asked : log.asked) *seen << QStringLiteral("help ") + asked.second;
        *seen << log.drills;
        if (QFile::exists(output)) *seen << outputVerdict(output, rows);
        if (!w || !w->isVisible()) *seen << QStringLiteral("closed");
        else if (stateOf(w) != before) *seen << QStringLiteral("changed");
    }
    for (QWidget* t : QApplication::topLevelWidgets())
        if (!tops.contains(t) && t->isVisible()) {
            shown = true;
            // A modal dialog the closer had no turn to see yet is a dialog all the same.
            const QString what = QStringLiteral("%1 %2").arg(QString::fromLatin1(t->metaObject()->className()), t->objectName());
            if (seen && t->windowModality() != Qt::NonModal) {
                if (!seen->contains(QStringLiteral("dialog ") + what)) *seen << QStringLiteral("dialog ") + what;
            } else if (seen)
                *seen << QStringLiteral("window ") + what;
            t->close();
        }
    QFile::remove(output);
    return shown ? Pressed::Shown : Pressed::Quiet;
}

// Opens a fresh window from make, shows it and presses the command find picks in it, as
// pressInWindow does; the window is closed after.
inline Pressed pressInFreshWindow(const std::function<QWidget*()>& make, const std::function<QAction*(QWidget*)>& find, HelpLog& log,
                                  const std::function<QString(QWidget*)>& drawn = {}, QStringList* seen = nullptr)
{
    QPointer<QWidget> w(make());
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    QTest::qWait(20);
    const Pressed r = pressInWindow(w, find, log, drawn, seen);
    delete w.data();
    return r;
}

} // namespace gl::test
