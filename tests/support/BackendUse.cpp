#include "BackendUse.h"
#include "TestDb.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <atomic>

namespace gl::test {

namespace {
std::atomic<bool> g_used{false};

// One empty file per backend-free test, beside the test programs. A mark older than the
// program is ignored: the test may have changed since.
QString markFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/backend-free/")
           + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

class Marker : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { g_used = false; }
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        const QString file = markFolder() + QLatin1Char('/') + QString::fromUtf8(info.test_suite_name())
                             + QLatin1Char('.') + QString::fromUtf8(info.name());
        if (g_used || !info.result()->Passed()) {
            QFile::remove(file);
            return;
        }
        QDir().mkpath(markFolder());
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
};
} // namespace

void noteBackendUse() { g_used = true; }

void installBackendFilter()
{
    // Test programs started by a test (child processes) inherit the variable and run as asked.
    if (GTEST_FLAG_GET(list_tests) || qEnvironmentVariableIsSet("GL_TEST_NESTED")) return;
    qputenv("GL_TEST_NESTED", "1");
    if (!usingPostgres()) {
        ::testing::UnitTest::GetInstance()->listeners().Append(new Marker);
        return;
    }
    const QDateTime built = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    QStringList skip;
    const QDir dir(markFolder());
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files))
        if (f.lastModified() >= built) skip << f.fileName();
    if (skip.isEmpty()) return;
    std::string filter = GTEST_FLAG_GET(filter);
    filter += filter.find('-') == std::string::npos ? "-" : ":";
    filter += skip.join(QLatin1Char(':')).toStdString();
    GTEST_FLAG_SET(filter, filter);
}

} // namespace gl::test
