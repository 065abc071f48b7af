// The Knit S2 tests run against real windows of the layer and the program's own pictures.
#include "shell/startup.h"

#include "platform/app.h"
#include "platform/module.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    g_hInstance = GetProgramModule(); // the built-in stitch pictures
    int result = RUN_ALL_TESTS();
    PlatformShutdown();
    return result;
}
