// Shared entry point of every test executable: one QApplication, headless,
// under the shipped locale as the programs run.
#include "platform/sys/sanitizeroptions.h"
#include "platform/ui/application.h"
#include "tests/support/shippedlocale.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!testsupport::useShippedLocale())
        return 1;
    // The programs' own application object: inputs sent to their windows
    // begin and end where they do in the programs.
    platform::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
