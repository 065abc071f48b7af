// The knit views are tested on real bitmaps and windows of the layer.
#include "shell/startup.h"

#include "platform/app.h"
#include "platform/module.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    // The built-in stitch pictures are resources of the program.
    g_hInstance = GetProgramModule();
    int result = RUN_ALL_TESTS();
    PlatformShutdown();
    return result;
}
