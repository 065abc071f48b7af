// The weave structure library: its file format, the order of the list, the first entry's
// structure, the preview square, and the Structure Library list window on the Weaving card.
#include "weave_design.h"
#include "weave_window_fixture.h"

#include "shell/user_settings.h"
#include "weave/weave_card.h"
#include "weave/weave_document.h"
#include "weave/weave_structure_file.h"
#include "weave/weave_structure_library.h"
#include "weave/weave_structure_preview.h"
#include "weave/weave_structure_window.h"
#include "weave/weave_windows.h"

#include "platform/controls.h"
#include "platform/input.h"

#include "../platform_files/temp_folder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Tests weave structures from the bytes of one file up to clicks in the list window. The file and
// preview tests work on memory alone. The window tests use a fixture that fills a temporary
// program folder first, because entering Weaving loads the first usable library entry into the
// shared g_WeaveDocument. A pick in the list replaces that document's grid, and Undo brings the
// previous grid back. Grids are compared as byte vectors with row 0 first.
std::string Bytes(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

// The four bytes come out in the host's own byte order, so the header checks compare against the
// order this machine uses for an int32_t.
std::string Int32(int32_t v) {
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

// Copies the cells, so the result stays valid when a later pick or undo replaces the grid. A 4 x 2
// structure gives 8 bytes.
std::vector<uint8_t> Grid(const WeaveDocument& d) {
    return {d.structureGrid, d.structureGrid + size_t(d.structureWidth) * d.structureHeight};
}

// The two rows differ, so swapped rows or a swapped width and height would show in a comparison.
const std::vector<uint8_t> kTwill = {1, 2, 2, 2, 2, 1, 2, 2}; // 4 x 2

// A row of w cells is stored w times after an 8-byte header, so 4 x 2 takes 8 + 2 x 4 x 4 = 40
// bytes. Row 0 starts at offset 8 and row 1 at 24.
TEST(WeaveStructureFile, RowsAreStoredWidthTimesAndTheLastCopyCounts) {
    std::vector<uint8_t> file = EncodeWeaveStructure(kTwill.data(), 4, 2);
    ASSERT_EQ(file.size(), 40u);
    EXPECT_EQ(Bytes(file).substr(0, 8), Int32(4) + Int32(2));
    for (int copy = 0; copy < 4; ++copy) {
        EXPECT_EQ(Bytes(file).substr(8 + 4 * copy, 4), std::string("\1\2\2\2", 4));
        EXPECT_EQ(Bytes(file).substr(24 + 4 * copy, 4), std::string("\2\1\2\2", 4));
    }
    file[8] = 7;      // an earlier copy of row 0
    // The fourth copy of row 0 starts at 8 + 3 x 4 = 20. Cell 0 must therefore decode to 2, not to
    // the 7 at offset 8 or the 1 still in the copies between.
    file[8 + 12] = 2; // its last copy
    WeaveStructureGrid grid;
    ASSERT_EQ(DecodeWeaveStructure(file.data(), int64_t(file.size()), &grid), 1);
    EXPECT_EQ(grid.width, 4);
    EXPECT_EQ(grid.height, 2);
    EXPECT_EQ(grid.cells, (std::vector<uint8_t>{2, 2, 2, 2, 2, 1, 2, 2}));
}

TEST(WeaveStructureFile, MalformedFilesAreRefused) {
    // Exactly the body of a 4 x 2 file, so the last two cases differ from a well-formed file by a
    // single byte.
    std::string rows(32, '\1');
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The 2^31 - 1 cases need a size computed in more than 32 bits: that height times 4 x 4 is
    // about 2^35 bytes.
    const Case cases[] = {
        {"empty", ""},
        {"truncated header", Int32(4) + "\0\0"},
        {"width 0", Int32(0) + Int32(2)},
        {"height 0", Int32(4) + Int32(0)},
        {"width -1", Int32(-1) + Int32(2) + rows},
        {"height -1", Int32(4) + Int32(-1) + rows},
        {"width 2^31 - 1", Int32(0x7FFFFFFF) + Int32(1) + rows},
        {"height 2^31 - 1", Int32(4) + Int32(0x7FFFFFFF) + rows},
        {"one byte short", Int32(4) + Int32(2) + rows.substr(1)},
        {"one byte over", Int32(4) + Int32(2) + rows + "x"},
    };
    for (const Case& c : cases) {
        WeaveStructureGrid grid;
        EXPECT_EQ(DecodeWeaveStructure(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                       int64_t(c.bytes.size()), &grid),
                  0)
            << c.what;
    }
    // A file larger than 16 MiB is refused by its length before anything is read.
    std::string header = Int32(4) + Int32(2);
    // Just 8 bytes lie behind the pointer although the length claims more than 16 MiB, so a length
    // check made after reading the rows would run past the string.
    WeaveStructureGrid grid;
    EXPECT_EQ(DecodeWeaveStructure(reinterpret_cast<const uint8_t*>(header.data()),
                                   kMaxWeaveStructureFileSize + 1, &grid),
              0);
}

TEST(WeaveStructureLibrary, NamesSortIgnoringCaseWithTiesInByteOrder) {
    std::vector<std::string> names = {"twill", "Basket", "plain", "Satin", "basket", "2x2"};
    // std::sort is not stable, so Basket and basket have a fixed order only because the comparison
    // breaks the tie: 'B' is 66 and 'b' is 98.
    std::sort(names.begin(), names.end(),
              [](const auto& a, const auto& b) { return CompareStructureNames(a, b) < 0; });
    EXPECT_EQ(names,
              (std::vector<std::string>{"2x2", "Basket", "basket", "plain", "Satin", "twill"}));
}

TEST(WeaveStructurePreview, RepeatsFromTheLeftAndTheBottomEdge) {
    // 5 columns by 2 rows: row 0 white in column 0 only, row 1 white in column 4 only.
    const uint8_t cells[10] = {1, 2, 2, 2, 2, 2, 2, 2, 2, 1};
    // Each cell is 3 x 3 pixels, so 72 x 6 pixels hold 24 cells across and 2 down.
    const int width = 72, height = 6, stride = width * 3;
    std::vector<uint8_t> bits(size_t(stride) * height);
    FillStructurePreview(bits.data(), stride, width, height, cells, 5, 2);
    auto white = [&](int x, int yFromBottom) { return bits[size_t(yFromBottom) * stride + 3 * x]; };
    // 24 cells across: four whole repeats and four columns of a fifth.
    for (int cell = 0; cell < 24; ++cell) {
        // The offsets 1 and 4 hit the middle pixel of a cell. White falls on cells 4, 9, 14 and 19
        // in the bottom row and on 0, 5, 10, 15 and 20 above it; the cut-off fifth repeat never
        // reaches its column 4.
        EXPECT_EQ(white(cell * 3 + 1, 1), cell % 5 == 4 ? 255 : 0) << "bottom row is row 1";
        EXPECT_EQ(white(cell * 3 + 1, 4), cell % 5 == 0 ? 255 : 0) << "above it row 0";
    }
}

// The Weaving card over a program folder whose library holds three structures and a file that
// is not one.
struct StructureLibraryTest : WeaveWindowTest {
    TempFolder program;
    // g_ProgramDir is shared by the whole test program, so TearDown has to put this value back.
    std::string programBefore;

    void SetUp() override {
        WeaveWindowTest::SetUp();
        programBefore = g_ProgramDir;
        SetProgramDir(program.path.c_str());
        std::filesystem::create_directory(program / "weave");
        const uint8_t basket[16] = {1, 1, 2, 2, 1, 1, 2, 2, 2, 2, 1, 1, 2, 2, 1, 1};
        ASSERT_EQ(WriteWeaveStructureFile(WeaveStructurePath("Twill").c_str(), kTwill.data(), 4, 2),
                  1);
        ASSERT_EQ(WriteWeaveStructureFile(WeaveStructurePath("basket").c_str(), basket, 4, 4), 1);
        const uint8_t plain[4] = {2, 1, 1, 2};
        ASSERT_EQ(WriteWeaveStructureFile(WeaveStructurePath("plain").c_str(), plain, 2, 2), 1);
        // The list shows this file by name although it does not decode, while the subfolder made
        // next must not appear. The picking test relies on both.
        WriteBytes(program / "weave/notes", "not a structure");
        std::filesystem::create_directory(program / "weave/folder");
    }
    void TearDown() override {
        // Ending the command closes a list window that a test left open, before the base class
        // takes its windows down.
        SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
        WeaveWindowTest::TearDown();
        g_ProgramDir = programBefore;
        // The window preselects an item from this global, so a name left here would leak into the
        // next test.
        g_SelectedStructureName[0] = 0;
    }
    static WindowHandle List() { return GetDialogItem(g_hWeaveStructureWindow, kStructureListId); }
    static std::vector<std::string> Items() {
        std::vector<std::string> items;
        auto count = SendMessage(List(), LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            // LB_GETTEXT is given no buffer size, so the names used in these tests must stay
            // shorter than 64 characters.
            char text[64] = {};
            SendMessage(List(), LB_GETTEXT, WPARAM(i), LPARAM(text));
            items.push_back(text);
        }
        return items;
    }
    static void ClickItem(int i) {
        Rect r;
        ASSERT_NE(SendMessage(List(), LB_GETITEMRECT, WPARAM(i), LPARAM(&r)), LB_ERR);
        ClickIn(List(), Centre(r));
    }
};

TEST_F(StructureLibraryTest, TheFirstEntryTakesTheFirstLibraryFileWithoutAnUndoCopy) {
    EnterWeaving();
    const WeaveDocument& d = g_WeaveDocument;
    EXPECT_STREQ(d.structureName, "basket");
    EXPECT_EQ(d.structureWidth, 4);
    EXPECT_EQ(d.structureHeight, 4);
    // A warp count of -1 marks the undo copy as absent: loading the first structure is not a step
    // the user can undo.
    EXPECT_EQ(g_WeaveUndoDocument.warpCount, -1);
}

TEST_F(StructureLibraryTest, ABrokenOnlyFileLeavesTheDefaultPlainWeave) {
    for (const char* name : {"Twill", "basket", "plain"})
        std::filesystem::remove(program / ("weave/" + std::string(name)));
    // The header promises 32 bytes of rows and 5 follow. Aaa sorts ahead of notes, which is still
    // in the folder and does not decode either.
    WriteBytes(program / "weave/Aaa", Int32(4) + Int32(2) + "short");
    EnterWeaving();
    EXPECT_EQ(Grid(g_WeaveDocument), (std::vector<uint8_t>{1, 2, 2, 1}));
    EXPECT_STREQ(g_WeaveDocument.structureName, "");
}

TEST_F(StructureLibraryTest, PickingItemsChangesTheClothAndUndoBringsTheOldOneBack) {
    const uint8_t custom[3] = {1, 2, 1};
    ASSERT_EQ(AppendWeaveStructureNode("Custom", custom, 3, 1), 0);
    EnterWeaving();
    SetTestDesign({{0x0000FF, 10}}, {{0xFFFFFF, 8}}, {1, 2, 2, 1}, 2);
    // A prefix is enough to preselect plain at index 3. Preselecting must not apply it: the cloth
    // keeps 1 2 2 1, where plain would give 2 1 1 2.
    std::strcpy(g_SelectedStructureName, "pl");
    Click(Centre(WeavingCard[9].rect));
    ASSERT_NE(g_hWeaveStructureWindow, nullptr);
    EXPECT_EQ(Items(), (std::vector<std::string>{"basket", "Custom", "notes", "plain", "Twill"}));
    EXPECT_EQ(SendMessage(List(), LB_GETCURSEL, 0, 0), 3) << "the item beginning with \"pl\"";
    // Undo with no undo copy is refused and changes nothing.
    SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(&UndoRecord));
    Pump();
    EXPECT_EQ(Grid(g_WeaveDocument), (std::vector<uint8_t>{1, 2, 2, 1}));

    ClickItem(4);
    EXPECT_STREQ(g_SelectedStructureName, "Twill");
    EXPECT_STREQ(g_WeaveDocument.structureName, "Twill");
    EXPECT_EQ(Grid(g_WeaveDocument), kTwill);
    ClickItem(1);
    EXPECT_EQ(Grid(g_WeaveDocument), (std::vector<uint8_t>{1, 2, 1}));
    EXPECT_STREQ(g_WeaveDocument.structureName, "Twill") << "an applied structure keeps the name";
    ClickItem(2); // not a structure file: nothing changes
    EXPECT_EQ(Grid(g_WeaveDocument), (std::vector<uint8_t>{1, 2, 1}));
    // One undo must lead from Custom to Twill. Had the refused click on notes saved an undo copy,
    // this would bring back Custom's 1 2 1 instead.
    SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(&UndoRecord));
    Pump();
    EXPECT_EQ(Grid(g_WeaveDocument), kTwill);
    EXPECT_NE(g_hWeaveStructureWindow, nullptr) << "Undo leaves the list open";
    // The list lies over the card, so the command is ended as Esc ends it.
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(g_CurrentCommand, &WeavingDefaultRecord);
    EXPECT_EQ(g_hWeaveStructureWindow, nullptr);
}

} // namespace
