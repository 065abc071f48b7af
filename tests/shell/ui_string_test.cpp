#include "shell/ui_string.h"

#include "shell/program_texts.h"

#include "platform/module.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

using LookupFn = char* (*)(int);

const char* const kEmptyEntryText = "Cannot load message string\n(low memory?)";

struct LanguageModuleTest : ::testing::Test {
    LookupFn lookup = nullptr;

    void SetUp() override {
        g_hLanguageModule = LoadModule(TEXTPACK_PATH);
        ASSERT_NE(g_hLanguageModule, nullptr);
        lookup =
            reinterpret_cast<LookupFn>(FindModuleSymbol(g_hLanguageModule, "_Z15SystemGetStringi"));
        ASSERT_NE(lookup, nullptr);
    }
    void TearDown() override { FreeLanguageModule(); }

    // The text of a chain as the module stores it: the pieces from `first` to `last`
    // without their trailing 0x01, each checked to carry it.
    std::string JoinedEntries(int first, int last) {
        std::string joined;
        for (int n = first; n <= last; ++n) {
            std::string piece = lookup(n);
            bool continued = !piece.empty() && piece.back() == '\x01';
            EXPECT_EQ(continued, n < last) << "text " << n;
            if (continued) piece.pop_back();
            joined += piece;
        }
        return joined;
    }
};

TEST_F(LanguageModuleTest, LookupByNumber) {
    struct Case {
        int number;
        const char* text;
    } cases[] = {
        {-1, " "},      {1525, " "},    {100000, " "},
        {INT_MIN, " "}, {INT_MAX, " "}, {0, " "},
        {8, " "},       {7, "English"}, {1524, "Create Page Guide"},
        {219, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(lookup(c.number), c.text) << "text " << c.number;
    // Out of range is entry 0 itself, not another blank entry past the table.
    for (int number : {-1, 1525, 1526, kProgramTextBase, 100000})
        EXPECT_EQ(lookup(number), lookup(0)) << "text " << number;
}

// The program's own texts are shown whole through the same call, empty like every text
// without the module, and none of them is a module number.
TEST_F(LanguageModuleTest, ProgramTextsAreShownThroughTheSameCall) {
    struct Case {
        int number;
        const char* shown;
    } cases[] = {
        {kOwnTextTooManyPoints, "Too Many Points !"},
        {kOwnTipKnitS1, "Knit S1 Mode"},
        {kOwnTextNoPatternPicture, "There is no picture to repeat: the library is empty or its "
                                   "pictures cannot be read.\n\nPut pictures into the library "
                                   "folder %s and choose one with Read In."},
    };
    for (bool loaded : {true, false}) {
        if (!loaded) FreeLanguageModule();
        for (const Case& c : cases) {
            char out[kMessageScratchOffset] = "junk";
            GetUiString(c.number, out);
            EXPECT_STREQ(out, loaded ? c.shown : "") << "text " << c.number << " " << loaded;
        }
    }
    static_assert(kProgramTextBase > 1524);
    for (int n = kProgramTextBase; n < kProgramTextEnd; ++n) {
        const char* text = FindProgramText(n);
        ASSERT_NE(text, nullptr);
        size_t len = std::strlen(text);
        EXPECT_GT(len, 0u) << n;
        EXPECT_NE(text[len - 1], '\x01') << n; // never continued into a neighbour
    }
    EXPECT_EQ(FindProgramText(kProgramTextEnd), nullptr);
    EXPECT_EQ(FindProgramText(1524), nullptr);
}

TEST_F(LanguageModuleTest, TextsAsShown) {
    struct Case {
        int number;
        std::string shown;
    } cases[] = {
        {0, " "},
        {8, ""}, // blank button positions show nothing
        {7, "English"},
        {219, kEmptyEntryText},
        {559, kEmptyEntryText},
        {1, "Frame has not been defined !\n\nDefine a frame and\nselect this command again."},
        {180, "Please \"Register\" a \"Repeat Position\" before using this command."},
        {331, JoinedEntries(331, 333)}, // a chain of three
        {332, JoinedEntries(332, 333)}, // entering a chain in the middle
    };
    for (const Case& c : cases) {
        char out[kMessageScratchOffset] = "junk";
        GetUiString(c.number, out);
        EXPECT_EQ(std::string(out), c.shown) << "text " << c.number;
    }
    char out[kMessageScratchOffset];
    GetUiString(331, out);
    EXPECT_EQ(std::strchr(out, '\x01'), nullptr);
    EXPECT_EQ(std::string(out).rfind("RGB Glides: ", 0), 0u);
}

TEST_F(LanguageModuleTest, LongestChainIntoTheMessageBufferItself) {
    std::string expected = JoinedEntries(463, 469);
    ASSERT_GT(expected.size(), std::strlen(lookup(463))); // several pieces through the scratch area
    GetUiString(463, g_MessageBuffer);
    EXPECT_EQ(std::string(g_MessageBuffer), expected);
}

// Said once, by the check before start-up; the load itself stays silent.
TEST(LanguageModuleMissing, IsReportedOnceAndTheProgramGoesOn) {
    char folder[] = "/tmp/atelier-no-module-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string programFolder = std::string(folder) + "/";
    testing::internal::CaptureStderr();
    EXPECT_EQ(CheckLanguageModule(programFolder.c_str()), 1);
    g_hLanguageModule = LoadModule((programFolder + "textpack.so").c_str());
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_hLanguageModule, nullptr);
    EXPECT_EQ(said, "atelier: the language module " + programFolder +
                        "textpack.so is missing; texts and dialogs will be empty\n");
    rmdir(folder);
}

TEST(LanguageModuleMissing, EveryTextIsEmpty) {
    g_hLanguageModule = LoadModule("/nonexistent/textpack.so");
    EXPECT_EQ(g_hLanguageModule, nullptr);
    char out[64] = "junk";
    GetUiString(1, out);
    EXPECT_STREQ(out, "");
}

} // namespace
