/*
 * Tests a command that gathers colours into a table of chips, floats the table over the image and
 * puts it down where the user clicks. The colours come either from the pixels of a frame or from
 * the entries of a colour card. A test prepares that source, sends the start message, then checks
 * the floating table, the status fields and the chip list, which are globals shared with the
 * program. Settings must therefore be in place before the start, and the fixtures set them anew
 * for the next test. A second fixture adds the Colour Box window, so that the command can be
 * started by a click on its picture.
 */
#include "colour_tool_fixture.h"

#include "colour/chip_grid.h"
#include "colour/colour_box_area.h"
#include "colour/colour_box_layout.h"
#include "colour/colour_cards.h"
#include "colour/colour_chips.h"
#include "file/floating_image.h"
#include "shell/panes.h"
#include "shell/program_texts.h"
#include "shell/user_settings.h"

#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/paint.h"
#include "platform/test_input.h"

#include <cstring>
#include <filesystem>

namespace {

// A 3000 x 400 image at 300 dpi, so that a table of ten chips a row fits.
struct ColourChips : ColourToolTest {
    // A chip's cell is 270 x 135 pixels at 300 dpi, so ten columns take 2700 of the 3000 pixels
    // and two rows 270 of the 400. The chip settings are written here because tests change them
    // and TearDown puts back only the resolution.
    void SetUp() override {
        ColourToolTest::SetUp();
        FreeTestImage();
        ASSERT_EQ(AllocTestImage(3000, 400, 3), 1);
        SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, MakeLParam(0, 0));
        g_Resolution = 300;
        g_ChipColumns = 10, g_ChipResizePercent = 100;
        g_ChipShowName = g_ChipShowRgb = 1;
        FillPlaceColourChipsSubCommands(PlaceColourChipsSubCommands, PlaceColourChipsProc);
    }
    void TearDown() override {
        ColourToolTest::TearDown();
        g_Resolution = kDefaultResolution;
    }
    // `colours` distinct colours in the first pixels of the frame's bottom row.
    void Frame(int colours) {
        // Right and bottom lie just outside the frame, so row 9 is its last.
        g_FrameRect = {0, 0, 100, 10};
        for (int32_t y = 0; y < 10; ++y)
            for (int32_t x = 0; x < 100; ++x)
                SetPixel(x, y, 10, 20, 30);
        // Starts at 1 because the filler (10, 20, 30) at pixel 0 is already the first colour.
        // Frame(12) adds (1, 0, 200) to (11, 0, 200), and chip i then has colour i. The row has
        // room for 100 colours.
        for (int i = 1; i < colours; ++i)
            SetPixel(i, 9, uint8_t(i), 0, 200);
    }
    // SendMessage returns only after the command has handled the start, so a test can check the
    // outcome on the next line.
    void Start() { SendMessage(main, UM_COMMAND_START, 0, LPARAM(&g_PlaceColourChipsRecord)); }
    static Rect Table() { return g_FloatSourceRect; }
    // Three bytes a pixel in the order blue, green, red, with y counted down from the top of the
    // table.
    static const uint8_t* FloatPixel(int32_t x, int32_t y) { return FloatRow(y) + x * 3; }
    // Enters a value as a user would: the new text takes effect through the IDOK sent to the
    // field's parent. A refused value shows in Field, which then gives the old number again.
    void Type(int id, const char* text) {
        WindowHandle field = FindChildById(g_hFunctionStatusArea, id);
        SetFocus(field);
        SetWindowText(field, text);
        SendMessage(g_hFunctionStatusArea, WM_COMMAND, IDOK, 0);
    }
    static std::string Field(int id) {
        char text[16] = "";
        GetWindowText(FindChildById(g_hFunctionStatusArea, id), text, sizeof text);
        return text;
    }
};

TEST_F(ColourChips, TwelveColoursInTenColumnsMakeTwoRowsOfCellsAndHalfSizeHalvesThem) {
    Frame(12);
    Start();
    ASSERT_EQ(g_ToolState, 2);
    EXPECT_EQ(g_ChipList.chipCount, 12);
    EXPECT_EQ(Table(), (Rect{0, 0, 2700, 270}));
    EXPECT_EQ(g_FloatBitmap.width, 2704);
    // The first chip: its colour above (the bottom row's first pixel), white below its text.
    EXPECT_EQ(FloatPixel(5, 5)[2], 30);
    EXPECT_EQ(FloatPixel(135, 60)[0], 10);
    EXPECT_EQ(FloatPixel(135, 67)[0], 0); // the black middle line
    EXPECT_EQ(FloatPixel(5, 130)[0], 255);
    EXPECT_EQ(FloatPixel(270, 5)[0], 0); // the black right edge
    // The second row holds two chips; the rest of it stays black.
    EXPECT_EQ(FloatPixel(275, 260)[0], 255);
    // The third cell of the second row starts at x = 540, and chips 11 and 12 fill only the first
    // two.
    EXPECT_EQ(FloatPixel(545, 260)[0], 0);
    Type(105, "50");
    EXPECT_EQ(g_ChipResizePercent, 50);
    EXPECT_EQ(Table(), (Rect{0, 0, 1350, 135}));
    Type(105, "999"); // 26,973 pixels wide: larger than the image
    EXPECT_EQ(g_ChipResizePercent, 50);
    EXPECT_EQ(Field(105), "50");
    EXPECT_EQ(Table(), (Rect{0, 0, 1350, 135}));
}

TEST_F(ColourChips, ColumnsBeyondTheChipCountAreRefusedAndAClickPutsTheTableDown) {
    Frame(2);
    Start();
    int beeps = BeepCount();
    // Two chips cannot fill three columns, so the entry is refused with one beep and the field
    // goes back to 10.
    Type(104, "3");
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(g_ChipColumns, 10);
    EXPECT_EQ(Field(104), "10");
    Type(104, "1");
    EXPECT_EQ(g_ChipColumns, 1);
    // One column of two chips: 270 wide and 2 x 135 high.
    EXPECT_EQ(Table(), (Rect{0, 0, 270, 270}));
    ShowRgbValueCmd();
    ShowColourNameCmd(); // neither text: colour and white only
    EXPECT_EQ(PlaceColourChipsSubCommands[1].state, 0);
    EXPECT_EQ(PlaceColourChipsImportSubCommands[1].state, 0);
    // Covers the first cell's lower half, from below the middle line at y = 67 to its last row,
    // 134. Column 269 is left out for the black edge.
    for (int32_t y = 68; y < 135; ++y)
        for (int32_t x = 0; x < 269; ++x)
            ASSERT_EQ(FloatPixel(x, y)[1], 255) << x << "," << y;
    g_ChipShowName = g_ChipShowRgb = 1;
    SendMessage(g_hDrawArea, WM_MOUSEMOVE, 0, MakeLParam(150, 150));
    const Rect& shown = g_ChipsFloatRect;
    EXPECT_EQ(shown.right - shown.left, 269);
    EXPECT_EQ(shown.bottom - shown.top, 269);
    // The floating rectangle includes its right and bottom pixels, hence 269 for a width of 270,
    // while the frame excludes them, hence the + 1. It is copied before the click because `shown`
    // refers to the live global.
    Rect placed = {shown.left, shown.top, shown.right + 1, shown.bottom + 1};
    SendMessage(g_hDrawArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(150, 150));
    EXPECT_EQ(g_ToolProc, g_DefaultToolProc);
    EXPECT_EQ(g_FrameRect, placed);
    // The first chip's colour, (30, 20, 10) as red, green, blue.
    EXPECT_EQ(Bgr(placed.left + 5, placed.top + 5), 0x1E140Au);
}

TEST_F(ColourChips, TheStartIsRefusedWithoutAFrameWithTooManyColoursOrATooLargeTable) {
    // The start does not return while its message box is open, so it runs inside AnsweringBox,
    // which gives back the text shown.
    EXPECT_EQ(AnsweringBox([&] { Start(); }), UiText(1));
    EXPECT_EQ(g_ToolProc, g_DefaultToolProc);
    Frame(41);
    EXPECT_EQ(AnsweringBox([&] { Start(); }), UiText(248));
    EXPECT_EQ(g_ToolProc, g_DefaultToolProc);
    EXPECT_EQ(g_ChipList.chipColours, nullptr);
    // Forty colours are within the limit, so here only the width, 40 x 270, can cause the refusal.
    Frame(40);
    g_ChipColumns = 40; // 10,800 pixels wide
    EXPECT_EQ(AnsweringBox([&] { Start(); }), UiText(kOwnTextChipsTableTooLarge));
    EXPECT_EQ(g_ToolProc, g_DefaultToolProc);
}

TEST_F(ColourChips, TheSelectionWindowChoosesTheChipsAndAFortyFirstColourBeeps) {
    // Must come before the start. At 300 dpi the four rows of forty chips would be 540 pixels
    // high, more than the image's 400.
    g_Resolution = 100; // cells of 90 x 45
    Frame(40);
    Start();
    ASSERT_EQ(g_ChipList.chipCount, 40);
    int beeps = BeepCount();
    uint32_t picked = 0x0A0B0C;
    Pick(picked);
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(g_ChipList.chipCount, 40);
    WindowHandle w = g_ChipList.hChipSelection;
    ASSERT_NE(w, nullptr);
    Rect client;
    GetClientRect(w, &client);
    auto clickAt = [&](const Rect& r) {
        SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON,
                    MakeLParam((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    };
    // The click points come from the program's own layout functions, so the test follows the
    // window's size instead of fixed coordinates.
    ChipGridButtons buttons = LayoutChipGridButtons(client);
    clickAt(buttons.none);
    EXPECT_EQ(Table().left, -1); // no chip selected: no table floats
    clickAt(ColourChipGridRect(client, 33));
    EXPECT_EQ(g_ChipList.chipSelected[33], 1);
    // The table shrinks to the chips selected: one chip gives one cell, although ten columns are
    // set.
    EXPECT_EQ(Table(), (Rect{0, 0, 90, 45}));
    EXPECT_EQ(FloatPixel(5, 5)[0], 33); // colour 33 is (33, 0, 200) as blue, green, red
    clickAt(buttons.all);
    EXPECT_EQ(Table(), (Rect{0, 0, 900, 180}));
}

TEST_F(ColourChips, ACardGivesItsColoursAndNamesAndAPickedColourJoins) {
    // The program's card set is put aside and restored at the end. The checks are all EXPECTs,
    // which carry on after a failure, so the restoring lines are still reached.
    ColourCardSet saved = g_ColourCards;
    InitColourCardSet(&g_ColourCards);
    ColourCard* card = AllocColourCard();
    LinkColourCard(&g_ColourCards, card, nullptr);
    g_ColourCards.cardCount = 1;
    // An entry with 233 in all three channels counts as empty, so this makes a card without
    // colours.
    for (int i = 0; i < kEntriesPerCard; ++i)
        SetEntryColour(card->entries[i].screen, 233, 233, 233);
    FillPlaceColourChipsSubCommands(PlaceColourChipsImportSubCommands, PlaceColourChipsImportProc);
    // An empty card lists no chip: nothing floats and a click ends the command unchanged.
    std::vector<uint8_t> before = Image();
    SendMessage(main, UM_COMMAND_START, 0, LPARAM(&g_PlaceColourChipsImportRecord));
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_EQ(g_FloatBitmap.bits, nullptr);
    SendMessage(g_hDrawArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(150, 150));
    EXPECT_EQ(g_ToolProc, g_DefaultToolProc);
    EXPECT_EQ(Image(), before);
    SetEntryColour(card->entries[3].screen, 1, 2, 3);
    CopyCardText(card->entries[3].name, 100, "Moss");
    CopyCardText(card->entries[3].pantone, 30, "17-0230");
    SetEntryColour(card->entries[7].screen, 4, 5, 6);
    SendMessage(main, UM_COMMAND_START, 0, LPARAM(&g_PlaceColourChipsImportRecord));
    EXPECT_EQ(g_ChipList.chipCount, 2);
    EXPECT_EQ(g_ChipList.fromCard, 1);
    // Bytes 1, 2, 3 make the value 0x030201, the first byte lowest. The name is joined with the
    // second text in brackets, and entry 7, given no text, yields an empty string.
    EXPECT_EQ(FindColourName(0x030201), "Moss(17-0230)");
    EXPECT_EQ(FindColourName(0x060504), "");
    uint32_t picked = 0x0A0B0C;
    Pick(picked);
    EXPECT_EQ(g_ChipList.chipCount, 3);
    // Three chips do not fill ten columns, so the table is one row of 3 x 270 pixels.
    EXPECT_EQ(Table(), (Rect{0, 0, 810, 135}));
    // The command ends before the cards it was started from are freed.
    SendMessage(main, UM_COMMAND_END, 0, 0);
    FreeColourCards(&g_ColourCards);
    g_ColourCards = saved;
}

} // namespace

namespace {

// The Colour Box Area over a program folder of its own, for its cards.
struct ColourChipsFromTheBox : ColourChips {
    std::string root;
    WindowHandle box = nullptr;
    void SetUp() override {
        // mkdtemp writes the unique ending into this array, so it must be writable, and `root` is
        // copied from it only afterwards.
        char name[] = "/tmp/atelier-chips-box-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        SetProgramDir(name);
        g_UserName = "Tester";
        // The folder and user come before the box is created, so that it finds them in place.
        ASSERT_TRUE(MakeUserFolder(g_UserName));
        ColourChips::SetUp();
        box = CreateColourBoxArea(main, 0, 300, 300, 504);
        ASSERT_NE(box, nullptr);
        DispatchPendingMessages(1000);
    }
    // The folder is removed last, after the base fixture has finished with the program.
    void TearDown() override {
        ColourChips::TearDown();
        std::filesystem::remove_all(root);
        g_UserName = kDefaultUserName;
    }
    Colour BoxPixel(Point p) {
        DcHandle dc = GetWindowDc(box);
        Colour c = GetPixelColour(dc, p.x, p.y);
        ReleaseWindowDc(box, dc);
        return c;
    }
};

// The Place Color Chips picture is drawn at its place, and a click on it starts placing the
// chips of the current card.
TEST_F(ColourChipsFromTheBox, ItsPictureIsDrawnAndAClickOnItStartsTheCommand) {
    const Point at = g_ColourBoxLayout.chipsPicture;
    const Point topLeftChip = {at.x + 3, at.y + 3}, bottomRightChip = {at.x + 16, at.y + 12};
    // Taken two pixels left of the picture, this is the bare background that the chips must differ
    // from.
    Colour face = BoxPixel({at.x - 2, at.y + 8});
    EXPECT_NE(BoxPixel(topLeftChip), face);
    EXPECT_NE(BoxPixel(bottomRightChip), face);
    EXPECT_NE(BoxPixel(topLeftChip), BoxPixel(bottomRightChip)) << "chips of two colours";

    ColourCard* card = GetColourCardNode(&g_ColourCards, g_ColourCards.currentCard);
    ASSERT_NE(card, nullptr);
    SetEntryColour(card->entries[0].screen, 1, 2, 3);
    SetEntryColour(card->entries[5].screen, 4, 5, 6);
    InjectClick(box, {at.x + 10, at.y + 8});
    // The injected click waits in the queue until the messages are dispatched, unlike the clicks
    // sent directly in the tests above.
    DispatchPendingMessages(1000);
    EXPECT_EQ(g_ToolProc, PlaceColourChipsImportProc);
    EXPECT_EQ(g_ChipList.fromCard, 1);
    // At least two, not exactly two, because the box's current card may already hold other
    // colours.
    EXPECT_GE(g_ChipList.chipCount, 2);
    SendMessage(main, UM_COMMAND_END, 0, 0);
}

} // namespace
