/*
 * Runs the caller's write with the window's buttons locked and the progress text up, and opens the
 * voucher window only after a write that returned true.
 */
#include "TrialOk.h"

#include "VouchTemp.h"

#include <QLabel>
#include <QPushButton>

namespace gl::transfer {

bool writeAndHandOver(SysObject& sys, LoginObject* login, const QString& functionId, const QList<QPushButton*>& buttons,
                      QLabel* progress, const QString& text, const std::function<bool()>& write)
{
    // No second OK can start while the table is written.
    const bool hidden = progress->isHidden();
    // Every listed button ends up enabled, whatever its state was before; the label goes back to
    // its earlier visibility.
    auto restore = [&] {
        progress->clear();
        progress->setHidden(hidden);
        for (QPushButton* b : buttons) b->setEnabled(true);
    };
    for (QPushButton* b : buttons) b->setEnabled(false);
    progress->setText(text);
    progress->show();
    progress->repaint();
    bool written = false;
    try {
        written = write();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    if (!written) return false;
    handOverVouchTemp(sys, login, functionId);
    return true;
}

} // namespace gl::transfer
