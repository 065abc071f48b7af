// Read and Save on the Weaving card: their file dialogs start in the remembered folders, a
// typed name of another extension is saved as .wve, and Read brings the saved design back.
#include "weave_design.h"
#include "weave_window_fixture.h"

#include "file/file_settings.h"
#include "weave/weave_card.h"
#include "weave/weave_document.h"
#include "weave/weave_pattern_commands.h"
#include "weave/weave_settings.h"

#include "../platform_files/temp_folder.h"

#include <cstring>
#include <filesystem>

namespace {

constexpr int kFileNameEdit = 1152;

// Each test starts in Weaving mode with a temporary save folder, an empty read folder and one
// folder shared by both, so a Save has to fill in the read folder.
struct PatternCardTest : WeaveWindowTest {
    TempFolder folder;

    void SetUp() override {
        WeaveWindowTest::SetUp();
        EnterWeaving();
        std::snprintf(g_WeaveSaveDirectory, sizeof g_WeaveSaveDirectory, "%s", folder.path.c_str());
        g_WeaveReadDirectory[0] = 0;
        g_SameReadSaveDirectory = 1;
        g_WeaveFileName[0] = 0;
    }
    void TearDown() override {
        g_WeaveReadDirectory[0] = g_WeaveSaveDirectory[0] = 0;
        g_WeaveFileName[0] = 0;
        WeaveWindowTest::TearDown();
    }
    // The callback prepares the file dialog's answer before the click opens it. Position 11 of the
    // card is Read and 12 is Save.
    void RunWithName(int position, const char* name) {
        Click(Centre(WeavingCard[position].rect),
              [name] { SetNextDialogEdit(kFileNameEdit, name); });
        EXPECT_EQ(g_CurrentCommand, &WeavingDefaultRecord) << "the command ends itself";
    }
};

TEST_F(PatternCardTest, SaveForcesWveInTheSaveFolderAndReadBringsTheDesignBack) {
    SetTestDesign({{0x0000FF, 10.5}, {0x00FF00, 4}}, {{0xFFFFFF, 8}}, {1, 2, 2, 1}, 2);
    std::strcpy(g_WeaveDocument.structureName, "Twill");
    RunWithName(12, "plaid.txt");
    std::string saved = folder / "plaid.wve";
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_FALSE(std::filesystem::exists(folder / "plaid.txt"));
    // 248 bytes are fixed: a 48-byte name block, 52 bytes of numbers and a 148-byte trailer. Three
    // bands of 32 bytes and four cells of one byte make 348 in all.
    EXPECT_EQ(std::filesystem::file_size(saved), 248u + 32 * 3 + 4);
    EXPECT_STREQ(g_WeaveReadDirectory, g_WeaveSaveDirectory) << "one folder for both";

    // Overwrites the bands, structure and name, so the values checked after Read can only come
    // from the file.
    SetTestDesign({{0xFF0000, 3}}, {}, {2}, 1);
    g_WeaveDocument.structureName[0] = 0;
    RunWithName(11, "plaid.wve");
    const WeaveDocument& d = g_WeaveDocument;
    ASSERT_EQ(d.warpCount, 2);
    EXPECT_EQ(d.warpBands[0].yarns, 10.5);
    EXPECT_EQ(d.weftCount, 1);
    EXPECT_STREQ(d.structureName, "Twill");
    EXPECT_EQ(d.structureWidth, 2);
}

TEST_F(PatternCardTest, ACancelledDialogChangesNothing) {
    SetTestDesign({{0x0000FF, 10}}, {{0xFFFFFF, 8}}, {1, 2, 2, 1}, 2);
    // Cancelling Read must leave the design alone and cancelling Save must leave the folder empty;
    // both have to hand control back to the default command.
    for (int position : {11, 12}) {
        Click(Centre(WeavingCard[position].rect), [] { CancelNextDialog(); });
        EXPECT_EQ(g_CurrentCommand, &WeavingDefaultRecord);
    }
    EXPECT_EQ(g_WeaveDocument.warpCount, 1);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
}

} // namespace
