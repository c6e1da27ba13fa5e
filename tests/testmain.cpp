// Shared entry point of every test executable: one QApplication, headless,
// under the shipped locale as the programs run.
#include "platform/sys/sanitizeroptions.h"
#include "platform/ui/application.h"
#include "platform/ui/msgbox.h"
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
    // A clerk reading a box keeps every other program out of a file a
    // transaction holds: whichever scripted service a test uses, such a box
    // fails it.
    platform::ScriptedMsgBoxService::setViolationHandler([](const platform::MsgBoxRequest& request) {
        ADD_FAILURE() << "a box came up while a transaction was open: " << request.text.toStdString();
    });
    return RUN_ALL_TESTS();
}
