// The program's dialogs and panels laid out at the screen sizes a designer uses.
#include "platform/app.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    int result = RUN_ALL_TESTS();
    PlatformShutdown();
    return result;
}
