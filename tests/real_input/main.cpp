// The running program, driven as a designer drives it.
#include "platform/app.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    int result = RUN_ALL_TESTS();
    PlatformShutdown();
    return result;
}
