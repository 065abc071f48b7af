// Weave pattern files: the byte layout, the exact round trip through a file, the plain form and
// the malformed files that are refused before the design changes.
#include "weave_design.h"

#include "file/trailer_chain.h"
#include "weave/weave_document.h"
#include "weave/weave_pattern_commands.h"
#include "weave/weave_pattern_file.h"

#include "platform/files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The sum of the parts before the trailer: 48 name block, 52 fixed numbers, 5 bands of 32 bytes
// and 4 cells.
constexpr int kTrailerAt = 264; // of the 3 warp, 2 weft, 2 x 2 design

// Copied byte by byte, because the offset need not be aligned for an int32_t.
int32_t Int32At(const std::vector<uint8_t>& b, size_t at) {
    int32_t v;
    std::memcpy(&v, &b[at], sizeof v);
    return v;
}

// T fixes how many bytes are overwritten, 4 for an int32_t and 8 for a double. The caller must
// keep at + sizeof(T) within the buffer.
template <typename T> void Poke(std::vector<uint8_t>* b, size_t at, T value) {
    std::memcpy(&(*b)[at], &value, sizeof value);
}

struct PatternFileTest : ::testing::Test {
    std::string folder;
    void SetUp() override {
        ASSERT_EQ(AllocWeaveBandTables(), 1);
        WeaveDocument& d = g_WeaveDocument;
        // The design touches every part of the format: uneven counts of 3 and 2 bands, fractional
        // yarns and a structure cell of 0. The totals set below match the bands, 10.25 + 100 +
        // 10.45 = 120.7 and 30 + 50 = 80.
        SetTestDesign({{0xFF, 10.25}, {0xFF00, 100}, {0x123456, 10.45}}, {{0xFF0000, 30}, {7, 50}},
                      {1, 2, 0, 1}, 2);
        d.warpBands[1].reserved1 = 0xDEADBEEF; // carried byte for byte
        d.unit = 2;
        d.totalWarpYarns = 120.7;
        d.totalWeftYarns = 80;
        d.warpDensity = 64;
        d.weftDensity = 40.5;
        std::strcpy(d.structureName, "Twill 2/2");
        char pattern[] = "/tmp/weave_file_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        RemoveFolder(folder.c_str());
        FreeWeaveDesign();
    }
};

TEST_F(PatternFileTest, TheFullFormIsLaidOutAsTheFormatSays) {
    std::vector<uint8_t> b = EncodeWeavePattern(g_WeaveDocument);
    ASSERT_EQ(b.size(), 412u); // 48 + 52 + 160 + 4 + 148
    EXPECT_STREQ(reinterpret_cast<const char*>(b.data()), "Twill 2/2");
    // The name block repeats the structure's width. The reader compares it with the one at 252, as
    // the case "info width differs" shows.
    EXPECT_EQ(Int32At(b, 36), 2);
    EXPECT_EQ(Int32At(b, 48), 2);  // unit
    EXPECT_EQ(Int32At(b, 52), 3);  // warp bands
    // The 52 fixed bytes lie on both sides of the bands: 44 from byte 48, then the bands from 92
    // to 252, then width and height. The cells follow at 260 and the trailer at 264.
    EXPECT_EQ(Int32At(b, 252), 2); // structure width after the bands
    TrailerRecord record;
    ASSERT_EQ(DecodeTrailerRecord(&b[kTrailerAt], &record), 1);
    EXPECT_STREQ(record.marker, "Weave Pattern Information");
    EXPECT_EQ(record.kind, 1);
    // The trailer holds whole yarns, with the fraction dropped: 120.7 becomes 120.
    EXPECT_EQ(record.width, 120);
    EXPECT_EQ(record.height, 80);
    // Counts the whole file, the trailer included.
    EXPECT_EQ(record.blockSize, 412);
}

TEST_F(PatternFileTest, SaveThenReadRestoresTheDesignExactlyAndUndoTakesTheReadBack) {
    std::string path = folder + "/plaid.wve";
    ASSERT_EQ(SaveWeavePatternFile(path.c_str()), 1);
    std::vector<uint8_t> saved = EncodeWeavePattern(g_WeaveDocument);
    SetTestDesign({{5, 1}}, {}, {1}, 1);
    g_WeaveDocument.unit = 1;
    std::strcpy(g_WeaveDocument.structureName, "Plain");
    ASSERT_EQ(ReadWeavePatternFile(path.c_str()), 1);
    // Comparing the encoded bytes covers the fields that have no check of their own, such as the
    // reserved one and the densities.
    EXPECT_EQ(EncodeWeavePattern(g_WeaveDocument), saved);
    EXPECT_EQ(g_WeaveDocument.warpBands[2].yarns, 10.45);
    EXPECT_EQ(g_WeaveDocument.selectedWarp, 1);
    EXPECT_EQ(g_WeaveDocument.selectedWeft, 0);
    // ReadWeavePatternFile keeps the design it replaces, so one swap brings back the single warp
    // band and its name.
    SwapWeaveUndo();
    EXPECT_EQ(g_WeaveDocument.warpCount, 1);
    EXPECT_STREQ(g_WeaveDocument.structureName, "Plain");
    // Saving again replaces the file and leaves no temporary file beside it.
    ASSERT_EQ(SaveWeavePatternFile(path.c_str()), 1);
    std::vector<std::string> names;
    ListFolder(folder.c_str(), LIST_ALL, names);
    EXPECT_EQ(names.size(), 1u);
}

TEST_F(PatternFileTest, EmptyListsAndThePlainFormReadBack) {
    std::vector<uint8_t> full = EncodeWeavePattern(g_WeaveDocument);
    // The plain form is the body alone: cutting 48 bytes from the front and the trailer's 148 from
    // the end leaves 216 of the 412.
    std::vector<uint8_t> plain(full.begin() + 48, full.end() - kTrailerRecordSize);
    WeavePattern p;
    ASSERT_EQ(DecodeWeavePattern(plain.data(), int64_t(plain.size()), &p), 1);
    EXPECT_EQ(p.hasName, 0); // the reader keeps the document's name
    EXPECT_EQ(p.weftCount, 2);
    SetTestDesign({}, {}, {1}, 1);
    std::vector<uint8_t> empty = EncodeWeavePattern(g_WeaveDocument);
    ASSERT_EQ(DecodeWeavePattern(empty.data(), int64_t(empty.size()), &p), 1);
    // Lists without bands are valid, unlike the negative counts refused below.
    EXPECT_EQ(p.warpCount + p.weftCount, 0);
    EXPECT_EQ(p.hasName, 1);
}

TEST_F(PatternFileTest, MalformedFilesAreRefused) {
    const std::vector<uint8_t> good = EncodeWeavePattern(g_WeaveDocument);
    struct Case {
        const char* what;
        void (*spoil)(std::vector<uint8_t>*);
    };
    // Each case changes one thing in a good file. Offsets 48 to 84 are the unit, counts and
    // densities, 100 the first warp band's yarns, 252 and 256 the structure's size; 296 and 308
    // lie in the trailer. Warp count 4 fails because six bands need 192 bytes where 160 are
    // present, and 2^31-1 times 32 bytes does not fit in 32 bits.
    const Case cases[] = {
        {"empty", [](std::vector<uint8_t>* b) { b->clear(); }},
        {"truncated", [](std::vector<uint8_t>* b) { b->pop_back(); }},
        {"one byte more", [](std::vector<uint8_t>* b) { b->push_back(0); }},
        {"warp count -1", [](std::vector<uint8_t>* b) { Poke<int32_t>(b, 52, -1); }},
        {"weft count 1001", [](std::vector<uint8_t>* b) { Poke<int32_t>(b, 56, 1001); }},
        {"warp count 2^31-1", [](std::vector<uint8_t>* b) { Poke<int32_t>(b, 52, 2147483647); }},
        {"warp count 4", [](std::vector<uint8_t>* b) { Poke<int32_t>(b, 52, 4); }},
        {"unit 0", [](std::vector<uint8_t>* b) { Poke<int32_t>(b, 48, 0); }},
        {"unit 4", [](std::vector<uint8_t>* b) { Poke<int32_t>(b, 48, 4); }},
        {"width 0", [](std::vector<uint8_t>* b) { Poke<int32_t>(b, 252, 0); }},
        {"height -2", [](std::vector<uint8_t>* b) { Poke<int32_t>(b, 256, -2); }},
        {"info width differs", [](std::vector<uint8_t>* b) { Poke<int32_t>(b, 36, 4); }},
        {"NaN density", [](std::vector<uint8_t>* b) { Poke(b, 76, std::nan("")); }},
        {"zero density", [](std::vector<uint8_t>* b) { Poke(b, 84, 0.0); }},
        {"negative yarns", [](std::vector<uint8_t>* b) { Poke(b, 100, -1.0); }},
        {"infinite yarns", [](std::vector<uint8_t>* b) { Poke(b, 100, HUGE_VAL); }},
        // Not the full form, so the name bytes are read as a body.
        {"foreign trailer kind", [](std::vector<uint8_t>* b) { Poke<int32_t>(b, 296, 2); }},
        {"lying block size", [](std::vector<uint8_t>* b) { Poke<int32_t>(b, 308, 400); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        c.spoil(&b);
        WeavePattern p;
        EXPECT_EQ(DecodeWeavePattern(b.data(), int64_t(b.size()), &p), 0) << c.what;
    }
}

TEST(WeaveNames, NamesAreCutAtACharacterAndSavedNamesGetTheWveExtension) {
    char out[32];
    // The buffer holds 31 bytes and a terminator. A plain cut would keep the first byte of the
    // two-byte é at index 30 and lose the second, so the whole character has to go.
    std::string longName = std::string(30, 'a') + "\xC3\xA9" + "b"; // é straddles byte 31
    CopyStructureName(out, longName.c_str(), longName.size());
    EXPECT_EQ(std::string(out), std::string(30, 'a'));
    CopyStructureName(out, "Sateen \xC3\xA9", 9);
    EXPECT_STREQ(out, "Sateen \xC3\xA9");
    struct Case {
        const char *typed, *saved;
    };
    // In "/d.x/plaid" the dot belongs to the folder, so the extension is added at the end and the
    // folder name stays whole.
    for (Case c : {Case{"/d/plaid.txt", "/d/plaid.wve"}, Case{"/d.x/plaid", "/d.x/plaid.wve"},
                   Case{"/d/plaid.wve", "/d/plaid.wve"}}) {
        char path[300];
        std::strcpy(path, c.typed);
        ForceWeaveExtension(path, sizeof path);
        EXPECT_STREQ(path, c.saved);
    }
}

} // namespace
