// Audit of the module's text table against the texts fixed word for word, and the limits
// that the continuation rule and the shared message buffer put on it.
#include "shell/ui_string.h"

#include "platform/module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kTextCount = 1525;
constexpr size_t kLongestEntry = 1296;
constexpr char kContinued = 0x01;

using LookupFn = char* (*)(int);

struct FixedText {
    std::string text;
    bool beginningOnly = false; // the line ends in "...": only the start is fixed
};

// Reads the `<number> "<text>"` lines of the fixture; its texts are ASCII, so the bytes
// in the file are the bytes of the table.
std::map<int, FixedText> ReadTextFile(const char* path) {
    std::map<int, FixedText> texts;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        bool beginningOnly = line.ends_with("\"...");
        if (beginningOnly) line.resize(line.size() - 3);
        size_t open = line.find(" \"");
        if (open == std::string::npos || line.back() != '"') {
            ADD_FAILURE() << "bad fixture line: " << line;
            continue;
        }
        std::string body = line.substr(open + 2, line.size() - open - 3), text;
        for (size_t i = 0; i < body.size(); ++i) {
            char c = body[i];
            EXPECT_GE(c, 0x20) << line; // also rejects bytes of 0x80 and above
            if (c != '\\' || i + 1 == body.size()) {
                text += c;
                continue;
            }
            char e = body[++i];
            if (e == 'n')
                text += '\n';
            else if (e == 'x' && i + 2 < body.size()) {
                text += char(std::stoi(body.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else
                text += e; // \" and \\ stand for themselves
        }
        texts[std::stoi(line.substr(0, open))] = {text, beginningOnly};
    }
    return texts;
}

struct TextTableTest : ::testing::Test {
    ModuleHandle module = nullptr;
    LookupFn lookup = nullptr;
    std::vector<std::string> entries;

    void SetUp() override {
        module = LoadModule(TEXTPACK_PATH);
        ASSERT_NE(module, nullptr);
        lookup = reinterpret_cast<LookupFn>(FindModuleSymbol(module, "_Z15SystemGetStringi"));
        ASSERT_NE(lookup, nullptr);
        for (int n = 0; n < kTextCount; ++n)
            entries.emplace_back(lookup(n));
    }
    void TearDown() override { FreeModule(module); }

    static bool IsContinued(const std::string& text) {
        return !text.empty() && text.back() == kContinued;
    }
};

TEST_F(TextTableTest, FixedTextsMatchByteForByte) {
    auto fixed = ReadTextFile(QUOTED_TEXTS_PATH);
    ASSERT_FALSE(fixed.empty());
    for (const auto& [number, fixedText] : fixed) {
        ASSERT_GE(number, 0);
        ASSERT_LT(number, kTextCount);
        const auto& [text, beginningOnly] = fixedText;
        if (beginningOnly)
            EXPECT_EQ(entries[number].substr(0, text.size()), text) << "text " << number;
        else
            EXPECT_EQ(entries[number], text) << "text " << number;
    }
}

TEST_F(TextTableTest, BlankContinuedAndEmptyEntries) {
    EXPECT_EQ(entries[0], " ");
    EXPECT_EQ(entries[7], "English");
    EXPECT_EQ(entries[8], " ");
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), IsContinued), 169);

    std::vector<int> empty;
    for (int n = 0; n < kTextCount; ++n)
        if (entries[n].empty()) empty.push_back(n);
    const std::vector<int> expected = {219, 320, 322, 323, 324, 380, 382, 387,
                                       390, 391, 407, 424, 431, 446, 528, 559};
    EXPECT_EQ(empty, expected);
}

// The layer reads a well-formed UTF-8 sequence as the character of a file name; a text of the
// module, Windows-1252, must hold none, or it would be shown as another character.
TEST_F(TextTableTest, NoTextHoldsWhatReadsAsUtf8) {
    for (int n = 0; n < kTextCount; ++n)
        for (size_t i = 0; i + 1 < entries[n].size(); ++i) {
            auto lead = uint8_t(entries[n][i]), next = uint8_t(entries[n][i + 1]);
            EXPECT_FALSE(lead >= 0xC2 && lead <= 0xF4 && (next & 0xC0) == 0x80)
                << "text " << n << " at " << i;
        }
}

TEST_F(TextTableTest, TextsFitTheLimitsOfTheMessageBuffer) {
    for (int n = 0; n < kTextCount; ++n) {
        EXPECT_LE(entries[n].size(), kLongestEntry) << "text " << n;
        if (n > 0 && IsContinued(entries[n - 1])) continue;
        // A chain must end inside the table on a real text, and, joined, leave the scratch
        // area at the end of g_MessageBuffer untouched.
        size_t joined = 0;
        int k = n;
        for (; k < kTextCount && IsContinued(entries[k]); ++k)
            joined += entries[k].size() - 1;
        ASSERT_LT(k, kTextCount) << "chain from " << n << " runs past the table";
        EXPECT_TRUE(k == n || !entries[k].empty()) << "chain from " << n << " ends empty";
        joined += entries[k].size();
        EXPECT_LT(joined, size_t(kMessageScratchOffset)) << "chain from " << n;
    }
}

} // namespace
