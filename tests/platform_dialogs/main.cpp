/*
 * Runs the GoogleTest suite between PlatformInit and PlatformShutdown, registering the standard
 * controls before the first test needs them.
 */
#include "platform/app.h"
#include "platform/controls.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    if (!PlatformInit(qtArgc, qtArgv)) return 1;
    RegisterStandardControls();
    int result = RUN_ALL_TESTS();
    PlatformShutdown();
    return result;
}
