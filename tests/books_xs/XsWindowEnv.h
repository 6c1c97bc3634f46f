/*
 * Sets up the global state a ledger window reads for one test, and takes it down afterwards. The
 * constructor hands the fixture's session and login to the book services, and points settings and
 * the print database into a temporary folder. The destructor deletes an open window first, while
 * the session behind it still exists, and only then resets the services and the print settings.
 * The dialog it builds works on that same session.
 */
#pragma once
// A chronological-ledger window test's surroundings: the detail ledger's small posted year,
// the session as the books' session, its own settings and print database, messages answered
// OK and kept.
#include "../books_mx/MxFixture.h"
#include "ProgFolder.h"

#include "books/BookDrill.h"
#include "books/BookServices.h"
#include "books/chrono/mxcond1.h"
#include "books/chrono/mxz_x.h"
#include "glshared/BookPrint.h"
#include "platform/ui/MsgBox.h"

#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>

namespace gl::test {
using books::chrono::mxcond1;
using books::chrono::mxz_x;
using books::chrono::openXszWindow;

struct WindowEnv : MxEnv {
    QTemporaryDir tmp;
    std::shared_ptr<SysObject> sp;
    WindowEnv()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tmp.path());
        // The session belongs to the fixture base, so the deleter does nothing; no copy of this
        // pointer may be used after the environment is gone.
        sp = std::shared_ptr<SysObject>(&sys, [](SysObject*) {});
        books::bookServices() = books::BookServices{};
        books::bookServices().session = [this] { return sp; };
        books::bookServices().login = [this] { return lo; };
        BookPrintEnv& e = bookPrintEnv();
        e = BookPrintEnv{};
        e.progPath = progFolder();
        e.prnTempBase = tmp.filePath(QStringLiteral("print.db"));
        ui::setMessageScript([](const ui::ShownMessage&) { return ui::vbOK; });
        ui::clearShownMessages();
    }
    ~WindowEnv()
    {
        if (mxz_x* w = openXszWindow()) delete w;
        // An empty handler replaces one a test may have registered with references to its own
        // locals.
        books::registerDrillTarget(books::drillVoucher(), {});
        books::bookServices() = books::BookServices{};
        bookPrintEnv() = BookPrintEnv{};
        ui::clearMessageScript();
    }
    // A dialog over the whole year.
    std::unique_ptr<mxcond1> dialog()
    {
        auto d = std::make_unique<mxcond1>(sp);
        d->txtBeginDate->setText(SysObject::DateToText(QDate(c->year(), 1, 1)));
        d->txtEndDate->setText(SysObject::DateToText(QDate(c->year(), 12, 31)));
        return d;
    }
    // Empty when nothing has been shown since the constructor cleared the list.
    QString lastMessage() const { return ui::shownMessages().isEmpty() ? QString() : ui::shownMessages().last().text; }
};

} // namespace gl::test
