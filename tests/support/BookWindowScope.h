#pragma once
// The book windows of one test: the fixture's session and login are the books' own, and their
// prints go into the test's folder; both are given back when the scope ends.
#include "BookPrintScope.h"

#include "books/frame/BookServices.h"
#include "platform/login/LoginObject.h"
#include "platform/session/SysObject.h"

#include <memory>

namespace gl::test {

struct BookWindowScope : BookPrintScope {
    // The fixture's session, not owned.
    std::shared_ptr<SysObject> sp;

    BookWindowScope(const QTemporaryDir& dir, SysObject& sys, std::shared_ptr<LoginObject> lo)
        : BookPrintScope(dir), sp(&sys, [](SysObject*) {})
    {
        books::bookServices() = books::BookServices{};
        books::bookServices().session = [s = sp] { return s; };
        books::bookServices().login = [lo] { return lo; };
    }
    ~BookWindowScope() { books::bookServices() = books::BookServices{}; }
};

} // namespace gl::test
