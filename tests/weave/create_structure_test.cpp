// The Create Structure editor through the real main window: toggles, right-click selections,
// blocks from the frame, the clipboard and files dropped from the drag window, Save, Apply
// with its undo, copy and cut, and the guards for a missing selection or a drop off the grid.
#include "weave/weave_create_structure.h"

#include "weave_design.h"
#include "weave_window_fixture.h"

#include "drawarea/image_buffers.h"
#include "frame/frame_state.h"
#include "shell/user_settings.h"
#include "weave/weave_card.h"
#include "weave/weave_structure_file.h"
#include "weave/weave_structure_library.h"
#include "weave/weave_structure_window.h"
#include "weave/weave_windows.h"

#include "platform/clipboard.h"
#include "platform/files.h"
#include "platform/imaging.h"
#include "platform/test_input.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Index into WeavingCard of the button that opens the editor; SetUp clicks the centre of its
// rectangle.
constexpr int kCreatePosition = 10;

// Tests drive the editor with window messages and read the result from g_CreateStructure. Points
// come from CellPoint, so a test speaks of columns and rows and does not depend on the window's
// size.
struct CreateStructureTest : WeaveWindowTest {
    std::string root;
    WindowHandle editor = nullptr;

    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/atelier-create-structure-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = std::string(name) + "/";
        // The program folder is redirected before the main window is set up. Save then writes
        // below root + "weave/", which is why root ends in a slash.
        SetProgramDir(root.c_str());
        WeaveWindowTest::SetUp();
        EnterWeaving();
        SetTestDesign({{0x0000FF, 4}}, {{0xFF0000, 4}}, {1, 2, 2, 1}, 2);
        std::strcpy(g_WeaveDocument.structureName, "plain");
        Click(Centre(WeavingCard[kCreatePosition].rect));
        editor = g_CreateStructure.window;
        ASSERT_NE(editor, nullptr);
    }
    // The command ends while the main window still exists, and the folder goes last. A left edge
    // of -1 in g_FrameRect stands for no frame.
    void TearDown() override {
        SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
        FreeWeaveStructureList();
        g_FrameRect = {-1, 0, 0, 0};
        WeaveWindowTest::TearDown();
        std::filesystem::remove_all(root);
    }
    // The geometry is computed again from the current client area, and the half-cell offset keeps
    // the point away from the lines between cells.
    Point CellPoint(int32_t column, int32_t row) const {
        Rect client;
        GetClientRect(editor, &client);
        StructureGridGeometry g = CreateStructureGrid(client);
        return {g.left + column * g.cellWidth + g.cellWidth / 2,
                g.top + row * g.cellHeight + g.cellHeight / 2};
    }
    void Mouse(uint32_t message, Point p) const {
        SendMessage(editor, message, 0, MakeLParam(p.x, p.y));
    }
    static uint8_t Cell(int32_t column, int32_t row) {
        return g_CreateStructure.grid[row * kCreateStructureSide + column];
    }
    // The first right click fixes one corner, the move carries the other along and the second
    // right click ends the selection. The corners may come in either order.
    void Select(Point a, Point b) const {
        Mouse(WM_RBUTTONDOWN, a);
        Mouse(WM_MOUSEMOVE, b);
        Mouse(WM_RBUTTONDOWN, b);
    }
    // Clicks the drag window with the cursor over the editor's point `p`.
    void DropAt(Point p) const {
        WindowHandle drag = g_CreateStructure.dragWindow;
        // A fatal assertion in a helper returns from the helper only; the calling test goes on and
        // has to notice by its own checks.
        ASSERT_NE(drag, nullptr);
        // The drag window reads the click in its own client coordinates, so the point goes from
        // the editor to the screen and from there to the drag window.
        ClientToScreen(editor, &p);
        ScreenToClient(drag, &p);
        SendMessage(drag, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(p.x, p.y));
    }
    // The editor's bounds include the last cell: right and bottom are the last selected column and
    // row, and a single cell gives equal edges, as in {40, 40, 40, 40}.
    static Rect Selection() {
        const CreateStructureEditor& e = g_CreateStructure;
        return {e.selLeft, e.selTop, e.selRight, e.selBottom};
    }
    static void PaintImage(int32_t x, int32_t y, uint8_t shade) {
        std::memset(g_ImageBits + ImagePixelIndex(x, y) * 3, shade, 3);
    }
};

TEST_F(CreateStructureTest, ALeftClickTogglesACellAndRightClicksSelectInEveryDirection) {
    EXPECT_EQ(Cell(5, 7), 1);
    Mouse(WM_LBUTTONDOWN, CellPoint(5, 7));
    EXPECT_EQ(Cell(5, 7), 2);
    Mouse(WM_LBUTTONDOWN, CellPoint(5, 7));
    EXPECT_EQ(Cell(5, 7), 1);
    // Both corners of each pair span the same rectangle, once along each diagonal direction, so
    // the four drags must all end as {2, 3, 6, 9}.
    struct Case {
        Point from, to;
    } cases[] = {{{2, 3}, {6, 9}}, {{6, 9}, {2, 3}}, {{6, 3}, {2, 9}}, {{2, 9}, {6, 3}}};
    for (const Case& c : cases) {
        Select(CellPoint(c.from.x, c.from.y), CellPoint(c.to.x, c.to.y));
        EXPECT_EQ(Selection(), (Rect{2, 3, 6, 9}));
        EXPECT_EQ(g_CreateStructure.selecting, 0);
    }
    // While selecting, left clicks change nothing; a second right click on the cell takes one.
    Mouse(WM_RBUTTONDOWN, CellPoint(40, 40));
    Mouse(WM_LBUTTONDOWN, CellPoint(40, 40));
    EXPECT_EQ(Cell(40, 40), 1);
    Mouse(WM_RBUTTONDOWN, CellPoint(40, 40));
    EXPECT_EQ(Selection(), (Rect{40, 40, 40, 40}));
}

TEST_F(CreateStructureTest, ABlockDroppedAtColumnSixtyKeepsItsFirstFourColumns) {
    std::vector<uint8_t> block(8 * 2, 2);
    // Marks the last column that still fits. Column 60 of a grid 64 wide leaves room for block
    // columns 0 to 3, so this cell lands at (63, 5), while the 2 below it lands at (63, 6).
    block[3] = 1;
    StartStructureBlock(editor, block.data(), 8, 2);
    DropAt(CellPoint(60, 5));
    EXPECT_EQ(g_CreateStructure.dragWindow, nullptr);
    EXPECT_EQ(Cell(60, 5), 2);
    EXPECT_EQ(Cell(63, 5), 1);
    EXPECT_EQ(Cell(63, 6), 2);
    EXPECT_EQ(Selection(), (Rect{60, 5, 63, 6}));
    // Between the grid's left edge and the drop area's: nothing is copied.
    StartStructureBlock(editor, block.data(), 8, 2);
    Rect client;
    GetClientRect(editor, &client);
    StructureGridGeometry g = CreateStructureGrid(client);
    // Taken after the first drop, so the comparison shows whether either of the next two changes a
    // cell. They aim one pixel left of the grid and just below its last row.
    std::vector<uint8_t> before(g_CreateStructure.grid, g_CreateStructure.grid + 64 * 64);
    DropStructureBlock(editor, {g.left - 1, g.top + 1});
    DropStructureBlock(editor, {g.left + 1, g.top + 64 * g.cellHeight + 1});
    EXPECT_EQ(std::memcmp(before.data(), g_CreateStructure.grid, before.size()), 0);
}

TEST_F(CreateStructureTest, ReadFrameMakesBlackWarpWhilePasteMakesOnlyWhiteWeft) {
    // Middle grey tells the two rules apart: ReadFrameAsStructureBlock turns it into weft (1),
    // PasteStructureBlock into warp (2).
    const uint8_t shades[3] = {0, 255, 128};
    for (int32_t x = 0; x < 3; ++x)
        PaintImage(10 + x, 20, shades[x]);
    // Right and bottom of the frame are exclusive, unlike the editor's selection: 10 to 13 is
    // three columns and 20 to 21 one row.
    g_FrameRect = {10, 20, 13, 21};
    ReadFrameAsStructureBlock(editor);
    EXPECT_EQ(g_CreateStructure.block, (std::vector<uint8_t>{2, 1, 1}));
    ASSERT_NE(g_CreateStructure.dragWindow, nullptr);
    DestroyWindow(g_CreateStructure.dragWindow);
    // Three pixels need 9 bytes; the row is padded to 12, which is also the stride passed on.
    uint8_t row[12] = {0, 0, 0, 255, 255, 255, 128, 128, 128};
    ASSERT_EQ(PutClipboardImage(row, 3, 1, 12), 1);
    PasteStructureBlock(editor);
    EXPECT_EQ(g_CreateStructure.block, (std::vector<uint8_t>{2, 1, 2}));
    DestroyWindow(g_CreateStructure.dragWindow);
    // A frame larger than the grid brings only its top-left 64 x 64.
    g_FrameRect = {0, 0, 100, 90};
    ReadFrameAsStructureBlock(editor);
    EXPECT_EQ(g_CreateStructure.blockWidth, 64);
    EXPECT_EQ(g_CreateStructure.blockHeight, 64);
    g_FrameRect = {-1, 0, 0, 0};
    int answered = s_boxesAnswered;
    // Armed before the call, because a message box does not return until it is answered.
    AnswerNextBox();
    DestroyWindow(g_CreateStructure.dragWindow);
    ReadFrameAsStructureBlock(editor);
    EXPECT_EQ(s_boxesAnswered, answered + 1);
}

TEST_F(CreateStructureTest, SaveWritesTheSelectionToTheLibraryUnderTheBareName) {
    EXPECT_EQ(StructureNameOfPath("/somewhere/else/twill.txt"), "twill");
    Mouse(WM_LBUTTONDOWN, CellPoint(1, 0));
    Mouse(WM_LBUTTONDOWN, CellPoint(2, 1));
    Select(CellPoint(0, 0), CellPoint(3, 1));
    ASSERT_EQ(SaveWeaveStructureFile("twill"), 1);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(ReadFileBytes((root + "weave/twill").c_str(), 1000, &bytes), 1);
    EXPECT_EQ(bytes.size(), 40u);
    WeaveStructureGrid grid;
    ASSERT_EQ(ReadWeaveStructureFile((root + "weave/twill").c_str(), &grid), 1);
    EXPECT_EQ(grid.width, 4);
    EXPECT_EQ(grid.height, 2);
    // Row by row, four cells each. Only the two toggled cells hold 2: the editor starts with weft
    // everywhere, not with the document's {1, 2, 2, 1}, which would have put a 2 at (3, 0).
    EXPECT_EQ(grid.cells, (std::vector<uint8_t>{1, 2, 1, 1, 1, 1, 2, 1}));
    // Read back as a block and dropped elsewhere, the same cells.
    StartStructureBlock(editor, grid.cells.data(), grid.width, grid.height);
    DropAt(CellPoint(20, 30));
    // Offsets within the block are kept: its cell (1, 0) arrives at (21, 30) and its cell (2, 1)
    // at (22, 31).
    EXPECT_EQ(Cell(21, 30), 2);
    EXPECT_EQ(Cell(22, 31), 2);
    EXPECT_EQ(Cell(20, 31), 1);
}

TEST_F(CreateStructureTest, SaveOnAFreshInstallMakesTheLibraryFolderAndListsTheFileOnce) {
    ASSERT_FALSE(std::filesystem::exists(root + "weave"));
    Mouse(WM_LBUTTONDOWN, CellPoint(1, 0));
    Select(CellPoint(0, 0), CellPoint(3, 1));
    int boxes = s_boxesAnswered;
    // The handler is armed first and runs once the dialog is open. It captures locals by
    // reference, so it has to finish before the test returns.
    ActOnNextDialog([&](WindowHandle dialog) {
        SetDialogItemText(dialog, 1152, "twill22");
        // A refusal opens a box inside the OK; answered, the dialog is cancelled.
        AnswerNextBox();
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
        // Without the cancel a refused name would leave the dialog open and the click below
        // waiting for it.
        if (s_boxesAnswered != boxes) SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    WindowHandle save = GetDialogItem(editor, 112);
    ASSERT_NE(save, nullptr);
    Rect r;
    GetClientRect(save, &r);
    ASSERT_TRUE(TestClick(save, Centre(r)));
    Pump();
    Pump(); // the answer left waiting finds no box
    EXPECT_EQ(s_boxesAnswered, boxes) << "no box refused the name";
    EXPECT_TRUE(std::filesystem::is_regular_file(root + "weave/twill22"));
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    // Opens the structure window, whose list is then searched for the saved name; a file listed
    // twice would make the count 2.
    Click(Centre(WeavingCard[9].rect));
    ASSERT_NE(g_hWeaveStructureWindow, nullptr);
    WindowHandle list = GetDialogItem(g_hWeaveStructureWindow, kStructureListId);
    int listed = 0;
    for (LRESULT i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
        char text[64] = {};
        SendMessage(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
        listed += std::strcmp(text, "twill22") == 0;
    }
    EXPECT_EQ(listed, 1);
}

TEST_F(CreateStructureTest, SaveAndApplyWithoutASelectionSayWhy) {
    // 112 is Save and 113 Apply. Each must raise exactly one box and add nothing to the structure
    // list.
    for (int button : {112, 113}) {
        int answered = s_boxesAnswered;
        AnswerNextBox();
        SendMessage(editor, WM_COMMAND, WPARAM(button), 0);
        EXPECT_EQ(s_boxesAnswered, answered + 1) << button;
    }
    EXPECT_EQ(g_WeaveStructureList, nullptr);
}

TEST_F(CreateStructureTest, ApplyAddsANamedStructureThatUndoTakesBack) {
    Mouse(WM_LBUTTONDOWN, CellPoint(0, 0));
    Select(CellPoint(0, 0), CellPoint(2, 0));
    // Longer than a node's name can hold: 31 characters stay, and the thirty-second byte is the
    // terminator.
    std::string longName(40, 'h');
    ActOnNextDialog([&](WindowHandle dialog) {
        SetDialogItemText(dialog, 10055, longName.c_str());
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    SendMessage(editor, WM_COMMAND, 113, 0);
    const WeaveStructureNode* node = WeaveStructureNodeAt(0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(std::string(node->name), std::string(31, 'h'));
    const WeaveDocument& d = g_WeaveDocument;
    ASSERT_EQ(d.structureWidth, 3);
    EXPECT_EQ(d.structureHeight, 1);
    EXPECT_EQ(d.structureGrid[0], 2);
    // Apply replaces the cells but leaves the document's structure name alone; the new name goes
    // to the list node and to g_SelectedStructureName.
    EXPECT_STREQ(d.structureName, "plain");
    EXPECT_STREQ(g_SelectedStructureName, node->name);
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    // d refers to the global document, so the checks below see the 2 x 2 structure that undo puts
    // back in place of the applied 3 x 1.
    SendMessage(g_hMainWindow, UM_UNDO, 0, 0);
    Pump();
    EXPECT_EQ(d.structureWidth, 2);
    EXPECT_EQ(d.structureHeight, 2);
}

TEST_F(CreateStructureTest, CutPutsAPictureOnTheClipboardAndLeavesWeftCells) {
    Mouse(WM_LBUTTONDOWN, CellPoint(4, 4));
    Select(CellPoint(4, 4), CellPoint(5, 4));
    SendMessage(g_hMainWindow, WM_COMMAND, 50038, 0); // Ctrl+X
    EXPECT_EQ(Cell(4, 4), 1);
    ImageBuffer picture;
    ASSERT_EQ(GetClipboardImage(&picture), IMAGING_OK);
    EXPECT_EQ(picture.width, 2);
    EXPECT_EQ(picture.height, 1);
    const uint8_t* p = picture.bits;
    // Warp cells become black and weft cells white, so PasteStructureBlock reads the picture back
    // as the same cells. Byte 3 is the start of the second pixel.
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[3], 255);
    FreeImage(&picture);
}

TEST_F(CreateStructureTest, AbortAndClosingEndTheCommand) {
    SendMessage(editor, WM_COMMAND, IDOK, 0);
    Pump();
    EXPECT_EQ(g_CreateStructure.window, nullptr);
    EXPECT_EQ(g_CurrentCommand, &WeavingDefaultRecord);
    Click(Centre(WeavingCard[kCreatePosition].rect));
    ASSERT_NE(g_CreateStructure.window, nullptr);
    // The cell holds 1 after an abort and a new click on the card, so the second opening works
    // like the first.
    EXPECT_EQ(Cell(5, 7), 1);
    SendMessage(g_CreateStructure.window, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_EQ(g_CreateStructure.window, nullptr);
}

} // namespace
