/*
 * Builds a temporary account set with a logged-in session for a test and takes the session down
 * again when the DefEnv goes out of scope. The session is also published through the process-wide
 * gLoginObj and gSysObj, so two DefEnv objects must not live at once. Message boxes are answered
 * by a script, and their texts can be read back afterwards. onNextModal serves real dialogs and
 * has to be armed before the call that opens the window, because a modal call returns only once
 * the dialog closes.
 */
#pragma once
// The demo account set with a logged-in session: accounts 6602xx keep departments, 1221
// persons, 1122 customers, 2202 suppliers, 1604 projects of class 01. Messages are recorded
// and answered by a script (OK / Yes unless a test says otherwise).
#include "ProgFolder.h"
#include "TestDb.h"
#include "common/core/Globals.h"
#include "glshared/BookPrint.h"
#include "platform/db/DbRecordset.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace gl::test {

class DefEnv {
public:
    TestDb db;
    DbConnectionPtr c;
    std::shared_ptr<SysObject> sys;
    QTemporaryDir dir;
    int answer = ui::vbYes;

    DefEnv()
    {
        // QSettings::setPath affects only objects created later, so it comes before login and
        // session setup.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        c = db.createAccountSet();
        gLoginObj = loginDemo(db.settings(), QStringLiteral("2026-01-31"));
        sys = std::make_shared<SysObject>();
        sys->Init(*gLoginObj);
        gSysObj = sys;
        initBookPrintEnv(*sys, progFolder() + QLatin1Char('/'));
        bookPrintEnv().progPath = progFolder() + QLatin1Char('/');
        ui::setMessageScript([this](const ui::ShownMessage& m) {
            // The low three bits of the style hold the button set; icon flags lie above them. The
            // answer member is read at each message, so a test can change it midway.
            const int buttons = m.style & 7;
            if (buttons == ui::vbYesNo || buttons == ui::vbYesNoCancel) return answer;
            return int(ui::vbOK);
        });
        ui::clearShownMessages();
    }
    ~DefEnv()
    {
        ui::clearMessageScript();
        gSysObj.reset();
        if (gLoginObj) gLoginObj->ShutDown();
        gLoginObj.reset();
    }

    QStringList messages() const
    {
        QStringList out;
        for (const ui::ShownMessage& m : ui::shownMessages()) out << m.text;
        return out;
    }
    QString lastMessage() const { return ui::shownMessages().isEmpty() ? QString() : ui::shownMessages().last().text; }

    int count(const QString& sql, const QVariantList& p = {}) { return c->scalar(sql, p).toInt(); }

    // Flags "dp" with class "01" set bdept, bperson and bitem to 1 and cass_item to 01; without a
    // class bitem is 0 and cass_item NULL.
    void account(const QString& code, int grade, bool end, const QString& flags = {}, const QString& itemClass = {})
    {
        c->Execute(QStringLiteral("INSERT INTO code (cclass, ccode, ccode_name, igrade, bproperty, bend, bcus, bsup, bperson, bdept, "
                                  "bitem, cass_item) VALUES ('资产', ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?)"),
                   {code, QStringLiteral("科目") + code, grade, end ? 1 : 0, flags.contains(QLatin1Char('c')) ? 1 : 0,
                    flags.contains(QLatin1Char('s')) ? 1 : 0, flags.contains(QLatin1Char('p')) ? 1 : 0,
                    flags.contains(QLatin1Char('d')) ? 1 : 0, itemClass.isEmpty() ? 0 : 1,
                    itemClass.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(itemClass)});
    }
};

// Runs fn on the next modal window as soon as it is up (polling, for nested dialogs).
inline void onNextModal(std::function<void(QWidget*)> fn, QWidget* before = nullptr)
{
    auto* t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, fn, before] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == before) return;
        // Stopped before fn runs, since fn may start a nested event loop in which a live timer
        // would call it again.
        t->stop();
        t->deleteLater();
        fn(w);
    });
    t->start();
}

} // namespace gl::test
