// Test entry: a Qt application (offscreen) around GoogleTest.
#include "BackendUse.h"
#include "platform/ui/GlApplication.h"
#include "platform/ui/BoxInTransaction.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each test process keeps its settings (column widths, print setups, last choices) in a
    // folder of its own, gone when it ends: tests run side by side, and one shared file let a
    // window closed in one test write its widths over the widths another had just kept. A
    // process a test starts shares its parent's folder.
    std::unique_ptr<QTemporaryDir> settings;
    if (qEnvironmentVariableIsEmpty("GL_TEST_SETTINGS")) {
        settings = std::make_unique<QTemporaryDir>();
        if (!settings->isValid()) {
            std::fprintf(stderr, "no folder for the settings: %s\n", qPrintable(settings->errorString()));
            return 2;
        }
        qputenv("GL_TEST_SETTINGS", settings->path().toLocal8Bit());
    }
    qputenv("XDG_CONFIG_HOME", qgetenv("GL_TEST_SETTINGS"));
    gl::ui::GlApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    gl::test::installBackendFilter();
    // A box asked for while a transaction is open fails the test that asked for it.
    gl::ui::setOpenTransactionHandler([](const gl::ui::ShownMessage& m, const QStringList& connections) {
        ADD_FAILURE() << "a message was asked for inside an open transaction (" << qPrintable(connections.join(QStringLiteral(", ")))
                      << "): " << qPrintable(m.text);
    });
    return RUN_ALL_TESTS();
}
