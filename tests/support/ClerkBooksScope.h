#pragma once
// A clerk as the books' session and login while the scope lives; the services in place before
// come back when it ends.
#include "ClerkRights.h"

#include "books/frame/BookServices.h"

namespace gl::test {

struct ClerkBooksScope {
    books::BookServices kept = books::bookServices();
    explicit ClerkBooksScope(const Clerk& c)
    {
        auto s = c.sys;
        auto lo = c.lo;
        books::bookServices().session = [s] { return s; };
        books::bookServices().login = [lo] { return lo; };
    }
    ~ClerkBooksScope() { books::bookServices() = kept; }
    ClerkBooksScope(const ClerkBooksScope&) = delete;
    ClerkBooksScope& operator=(const ClerkBooksScope&) = delete;
};

} // namespace gl::test
