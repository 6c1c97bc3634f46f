#pragma once
// Prints of one test: the books print with the templates of the build into a print database
// in the given folder; the print settings are cleared again when the scope ends.
#include "ProgFolder.h"
#include "glshared/BookPrint.h"

#include <QTemporaryDir>

namespace gl::test {

struct BookPrintScope {
    explicit BookPrintScope(const QTemporaryDir& dir)
    {
        BookPrintEnv& env = bookPrintEnv();
        env = BookPrintEnv{};
        env.progPath = progFolder();
        env.prnTempBase = dir.filePath(QStringLiteral("print.db"));
    }
    ~BookPrintScope() { bookPrintEnv() = BookPrintEnv{}; }
    BookPrintScope(const BookPrintScope&) = delete;
    BookPrintScope& operator=(const BookPrintScope&) = delete;
};

} // namespace gl::test
