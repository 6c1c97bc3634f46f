// Test entry: a Qt application (offscreen) around GoogleTest.
#include "BackendUse.h"
#include "platform/ui/GlApplication.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    gl::ui::GlApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    gl::test::installBackendFilter();
    return RUN_ALL_TESTS();
}
