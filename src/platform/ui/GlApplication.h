#pragma once
// The program's application object: an exception that escapes an event handler or a slot is
// caught where the event is delivered, shown through the message-box service, and the event
// loop goes on, so the window that raised it keeps its data.
#include <QApplication>

namespace gl::ui {

class GlApplication : public QApplication {
    Q_OBJECT
public:
    GlApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Text shown for an exception caught at the event boundary (for tests and logs).
    static QString describeCurrentException();
};

} // namespace gl::ui
