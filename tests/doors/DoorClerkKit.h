#pragma once
// Doors of the multi-column books tried by a clerk u2 (王二) of a multi-column fixture's set who
// may read one record of an archive: the right granted under its option, the clerk logged in,
// the books printing with the build's templates into a folder of the door's own, and every
// setting given back when the door is done.
#include "DoorTable.h"
#include "DoorSeenText.h"

#include "../multicol/DlzFixture.h"
#include "BookPrintScope.h"
#include "ClerkRights.h"

#include "books/frame/BookServices.h"
#include "platform/ui/MsgBox.h"

#include <QTemporaryDir>

#include <optional>

namespace gl::test::doors {

// Puts object (an account "code" under bQryCtlSubj, a "department" or "fitem" under
// bPZFZCtlFZ) under rights and lets u2 read the one code of it (cls: the project class).
inline void grantClerkOne(DlzEnv& e, const char* object, const QString& code, const QString& cls = {})
{
    const bool accounts = QLatin1String(object) == QLatin1String("code");
    EXPECT_TRUE(e.sys.SetOption(QStringLiteral("GL"), accounts ? QStringLiteral("bQryCtlSubj") : QStringLiteral("bPZFZCtlFZ"),
                                QStringLiteral("True")));
    controlRights(*e.c, {QString::fromLatin1(object)});
    grantRead(*e.c, QString::fromLatin1(object), QStringLiteral("u2"), code, cls);
}

// The clerk u2 logged in as the books' session while the scope lives; boxes answered OK (and
// questions 是 when yesToQuestions), the messages shown so far forgotten. clerk.sys is null when
// the login failed.
struct ClerkBooksScope {
    QTemporaryDir dir;
    Clerk clerk;
    std::optional<BookPrintScope> prints;

    ClerkBooksScope(DlzEnv& e, bool yesToQuestions) : clerk(e.db.settings(), QStringLiteral("u2"), QStringLiteral("王二"))
    {
        if (!clerk.sys) return;
        prints.emplace(dir);
        books::bookServices().session = [s = clerk.sys] { return s; };
        if (yesToQuestions)
            ui::setMessageScript([](const ui::ShownMessage& m) { return (m.style & 7) == ui::vbYesNo ? int(ui::vbYes) : int(ui::vbOK); });
        else
            ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
        ui::clearShownMessages();
    }
    ~ClerkBooksScope()
    {
        if (!clerk.sys) return;
        books::bookServices() = books::BookServices{};
        prints.reset();
        ui::clearMessageScript();
        clerk.lo->ShutDown();
    }
    ClerkBooksScope(const ClerkBooksScope&) = delete;
    ClerkBooksScope& operator=(const ClerkBooksScope&) = delete;
};

} // namespace gl::test::doors
