#include "shell/ui_string.h"

#include "platform/module.h"

#include <gtest/gtest.h>

namespace {

struct LanguageModuleTest : ::testing::Test {
    void SetUp() override { g_hLanguageModule = LoadModule(TEXTPACK_PATH); }
    void TearDown() override { FreeLanguageModule(); }
};

TEST_F(LanguageModuleTest, BlankAndLanguageTexts) {
    ASSERT_NE(g_hLanguageModule, nullptr);
    char out[kMessageScratchOffset];
    GetUiString(0, out);
    EXPECT_STREQ(out, " ");
    GetUiString(8, out);  // blank button positions show nothing
    EXPECT_STREQ(out, "");
    GetUiString(7, out);
    EXPECT_STREQ(out, "English");
}

TEST(LanguageModuleMissing, EveryTextIsEmpty) {
    g_hLanguageModule = LoadModule("/nonexistent/textpack.so");
    EXPECT_EQ(g_hLanguageModule, nullptr);
    char out[64] = "junk";
    GetUiString(1, out);
    EXPECT_STREQ(out, "");
}

} // namespace
