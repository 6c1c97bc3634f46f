#pragma once
// The clerk u2 (王二) of a door: one archive put under rights (with the option that puts those
// rights in force), u2 allowed to read the given codes of it, and u2 logged in as the books'
// session, every task check passing and every box answered OK.
#include "ClerkRights.h"

#include "books/frame/BookServices.h"
#include "platform/ui/MsgBox.h"

#include <initializer_list>

namespace gl::test::doors {

// The option that puts the rights of object in force: accounts ("code") under bQryCtlSubj, the
// auxiliary archives under bPZFZCtlFZ.
inline QString rightsOptionOf(const QString& object)
{
    return object == QLatin1String("code") ? QStringLiteral("bQryCtlSubj") : QStringLiteral("bPZFZCtlFZ");
}

// option (empty: the one of object) switched on, object under rights, u2 reading each code
// (cls: the project class of "fitem" codes).
inline void grantClerkReads(SysObject& admin, DbConnection& c, const QString& option, const QString& object,
                            std::initializer_list<const char*> codes, const QString& cls = {})
{
    EXPECT_TRUE(admin.SetOption(QStringLiteral("GL"), option.isEmpty() ? rightsOptionOf(object) : option, QStringLiteral("True")));
    controlRights(c, {object});
    for (const char* code : codes) grantRead(c, object, QStringLiteral("u2"), QLatin1String(code), cls);
}

// u2 logged in, its session the books' session. sys is null when the login failed.
struct ClerkSession {
    std::shared_ptr<SysObject> sys;
    std::shared_ptr<LoginObject> lo;
};

inline ClerkSession clerkAsBooksSession(const DbSettings& settings)
{
    Clerk u2(settings, QStringLiteral("u2"), QStringLiteral("王二"));
    auto s = u2.sys;
    books::bookServices() = books::BookServices{};
    books::bookServices().session = [s] { return s; };
    books::bookServices().taskCheck = [](const QString&, int) { return true; };
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    ui::clearShownMessages();
    return {u2.sys, u2.lo};
}

} // namespace gl::test::doors
