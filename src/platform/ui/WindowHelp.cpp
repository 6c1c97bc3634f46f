#include "WindowHelp.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace gl::ui {

namespace {

HelpViewer& viewer()
{
    static HelpViewer v;
    return v;
}

// The topic a window names for itself (its "helpTopic" property), else its caption (without
// the blanks some captions end in).
QString ownTopic(QWidget* window)
{
    const QString topic = window->property("helpTopic").toString();
    return topic.isEmpty() ? window->windowTitle().trimmed() : topic;
}

// Takes the F1 key that reaches the window unanswered by its controls.
class HelpKey : public QObject {
public:
    HelpKey(QWidget* window, const QString& topic) : QObject(window), window_(window), topic_(topic) {}

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == window_ && e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_F1 && k->modifiers() == Qt::NoModifier) {
                show();
                return true;
            }
        }
        return false;
    }

    void show() { showHelp(window_, topic_.isEmpty() ? ownTopic(window_) : topic_); }

private:
    QWidget* window_;
    QString topic_;
};

} // namespace

void setHelpViewer(HelpViewer v)
{
    viewer() = std::move(v);
}

void showHelp(QWidget* from, const QString& topic)
{
    if (const HelpViewer v = viewer()) v(from, topic);
}

void showWindowHelp(QWidget* window)
{
    if (!window) return;
    for (QObject* child : window->children())
        if (auto* key = dynamic_cast<HelpKey*>(child)) return key->show();
    showHelp(window, ownTopic(window));
}

void bindHelpKey(QWidget* window, const QString& topic)
{
    if (!window) return;
    window->installEventFilter(new HelpKey(window, topic));
}

} // namespace gl::ui
