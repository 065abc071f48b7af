/*
 * Checks how GetUiString joins table entries: a text whose last byte is 0x01 continues with the
 * next number, and that byte is dropped. The fixture puts the probe module in g_hLanguageModule
 * before each test and frees it afterwards.
 */
#include "shell/ui_string.h"

#include "platform/module.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct ProbeModuleTest : ::testing::Test {
    void SetUp() override {
        g_hLanguageModule = LoadModule(PROBE_MODULE_PATH);
        ASSERT_NE(g_hLanguageModule, nullptr);
    }
    void TearDown() override { FreeLanguageModule(); }
};

TEST_F(ProbeModuleTest, ContinuationOnlyByTheLastByte) {
    struct Case {
        int number;
        std::string shown;
    } cases[] = {
        {1, "inner \x01 byte"},
        {2, "ends \x01 "},
        {3, "one two\nthree"},
        {4, "two\nthree"},
        {6, "Cannot load message string\n(low memory?)"},
        {7, "Cannot load message string\n(low memory?)"},
        {8, ""},
        {9, "last  "},
    };
    for (const Case& c : cases) {
        char out[kMessageScratchOffset] = "junk";
        GetUiString(c.number, out);
        EXPECT_EQ(std::string(out), c.shown) << "text " << c.number;
    }
}

TEST_F(ProbeModuleTest, JoinedTextIsCutToTheBuffer) {
    char out[16];
    std::memset(out, 'x', sizeof out);
    // The limit of 8 includes the terminating NUL, so seven characters remain and out[8] keeps its
    // 'x'.
    GetUiString(3, out, 8);
    EXPECT_STREQ(out, "one two");
    EXPECT_EQ(out[8], 'x');
}

} // namespace
