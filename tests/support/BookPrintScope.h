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

// Books of a fixture print with the build's templates into a print database in the given
// folder, which is also their continuous-paper template folder, on the given company database.
inline void useBookPrintFolder(const QTemporaryDir& dir, const DbConnectionPtr& conn)
{
    BookPrintEnv& env = bookPrintEnv();
    env = BookPrintEnv{};
    env.progPath = progFolder();
    env.repPath = dir.path();
    env.prnTempBase = dir.filePath(QStringLiteral("print.db"));
    env.accConn = conn;
}

} // namespace gl::test
