#pragma once
// The texts a label shows each time it is drawn, in order (a text drawn again in a row once).
#include <QEvent>
#include <QLabel>
#include <QStringList>

namespace gl::test {

struct DrawnTexts : QObject {
    QLabel* label;
    QStringList seen;
    explicit DrawnTexts(QLabel* l) : label(l) { l->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* ev) override
    {
        if (o == label && ev->type() == QEvent::Paint && (seen.isEmpty() || seen.last() != label->text())) seen << label->text();
        return false;
    }
};

} // namespace gl::test
