#pragma once
// Answering a modal dialog that a step is about to open.
#include <QApplication>
#include <QTest>
#include <QTimer>

// Runs fill on the next modal dialog of type D once it is shown.
template <class D, class F>
void onDialog(F fill)
{
    QTimer::singleShot(0, [fill] {
        for (int i = 0; i < 200; ++i) {
            if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
                fill(d);
                return;
            }
            QTest::qWait(10);
        }
    });
}
