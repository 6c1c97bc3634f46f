#pragma once
// Answers the archive pick list as a user does: notes its caption and the codes it lists, then
// picks the row of a code (or cancels when the code is empty or not listed).
#include "platform/suite/ReferDialog.h"

#include <QStringList>
#include <QTableWidget>

struct ReferPick {
    QString choose;      // code to pick
    QString title;       // caption of the last list shown
    QStringList listed;  // its codes
    int shown = 0;
    ReferPick()
    {
        gl::suite::setReferHook([this](gl::suite::ReferDialog& r) {
            ++shown;
            title = r.windowTitle();
            listed.clear();
            for (int i = 0; i < r.rowCount(); ++i) listed << r.grdRefer->item(i, 0)->text();
            const int at = listed.indexOf(choose);
            if (!choose.isEmpty() && at >= 0) r.chooseRow(at);
        });
    }
    ~ReferPick() { gl::suite::clearReferHook(); }
    ReferPick(const ReferPick&) = delete;
    ReferPick& operator=(const ReferPick&) = delete;
};
