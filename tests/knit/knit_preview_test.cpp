// Knit shape previews on the Drawing Area of Knit S1: a rubber band painted and erased at every
// zoom level leaves the window as it was; at zoom 4 it shows the default stitch's picture.
#include "knit_window_fixture.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/rubber_band.h"
#include "drawarea/view_geometry.h"
#include "knit/knit_planes.h"
#include "knit/stitch_table.h"
#include "knitedit/knit_shape_preview.h"
#include "knitedit/knit_spans.h"
#include "shell/command_area.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "tools/rect_tool.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/paint.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The defaulted comparison covers the size as well as the bytes, so shots of windows of different
// size never compare equal.
struct WindowShot {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> bytes; // top-down, 4 bytes a pixel
    bool operator==(const WindowShot&) const = default;
    // Reads four bytes at (y * width + x) * 4: in a shot 100 wide, pixel (3, 2) starts at byte
    // 812. Nothing checks the range, so the caller must stay inside width and height.
    uint32_t At(int32_t x, int32_t y) const {
        uint32_t v;
        std::memcpy(&v, bytes.data() + (size_t(y) * size_t(width) + size_t(x)) * 4, 4);
        return v;
    }
};

// The whole client area, copied through a 32-bit section.
WindowShot WindowPixels() {
    Rect client;
    GetClientRect(g_hDrawArea, &client);
    WindowShot shot;
    shot.width = client.right, shot.height = client.bottom;
    uint8_t* bits = nullptr;
    // The negative height makes the section top-down, the order At counts on; at 32 bits a row
    // needs no padding.
    BitmapHandle bitmap = CreateDibSection(shot.width, -shot.height, 32, &bits);
    DcHandle dc = GetWindowDc(g_hDrawArea);
    DcHandle memory = CreateMemoryDc(dc);
    GdiHandle previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, shot.width, shot.height, dc, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDc(memory);
    ReleaseWindowDc(g_hDrawArea, dc);
    // The section owns the bits, so they are copied out before DeleteObject frees them.
    shot.bytes.assign(bits, bits + size_t(shot.width) * size_t(shot.height) * 4);
    DeleteObject(bitmap);
    return shot;
}

// Rounds towards minus infinity where plain division rounds towards zero: with b = 8, -1 and -8
// give -1, and -9 gives -2. It needs b above zero.
int32_t FloorDiv(int32_t a, int32_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

std::vector<RowSpanPair> StrokeSpans() {
    // A span whose first column is greater than its last covers no cell; rows not set below keep
    // this value in both halves.
    const RowSpanPair empty = {g_ImageWidth + 1, -1, g_ImageWidth + 1, -1};
    std::vector<RowSpanPair> spans(size_t(g_ImageHeight) + 1, empty);
    spans[1] = {-5, 3, g_ImageWidth - 2, g_ImageWidth + 9}; // reaches past both edges
    spans[2] = {1, 8, 12, 14};
    spans[3] = {2, 2, g_ImageWidth + 1, -1};
    return spans;
}

// The redraw is forced before returning, so a shot taken right afterwards already shows the new
// level.
void ShowLevel(int32_t level) {
    g_ZoomLevel = level;
    g_ViewPercent = 50;
    SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, 0);
    UpdateWindow(g_hDrawArea);
}

TEST_F(KnitWindow, RubberBandPaintedAndErasedLeavesTheWindowAtEveryZoom) {
    Click(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[1]));
    Click(g_hCommandArea, Centre(NormalCard2[19].rect));
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS1);
    g_CurrentColour[0] = 0x20, g_CurrentColour[1] = 0xC0, g_CurrentColour[2] = 0x40;
    std::vector<RowSpanPair> spans = StrokeSpans();
    for (int32_t level = -1; level <= 5; ++level) {
        ShowLevel(level);
        WindowShot before = WindowPixels();
        RubberBandPaintSpans(g_hDrawArea, 0, 0, 0, g_ImageHeight, spans.data());
        // Without this check a paint that did nothing would let the comparison after the erase
        // pass.
        EXPECT_FALSE(WindowPixels() == before) << "level " << level << " drew nothing";
        RubberBandEraseSpans(g_hDrawArea, 0, 0, 0, g_ImageHeight, spans.data());
        EXPECT_TRUE(WindowPixels() == before) << "level " << level;
    }
}

struct ChangedCells {
    int32_t own = 0, above = 0, elsewhere = 0;
};

// Changed window pixels by the image cell they lie in: columns 2..4 of image row 3, the cell row
// above, or anywhere else.
ChangedCells CountChanges(const WindowShot& before, const WindowShot& after) {
    ChangedCells c;
    for (int32_t y = 0; y < after.height; ++y)
        for (int32_t x = 0; x < after.width; ++x) {
            // The same coordinates index both shots, so they must be of one size.
            if (after.At(x, y) == before.At(x, y)) continue;
            // Window pixel to image cell: with cells 8 high and row 1 at the top of the view, y =
            // 17 lies in row 2 + 1 = 3.
            int32_t row = FloorDiv(y, g_KnitCellHeight) + g_VisibleRect.top;
            int32_t column = FloorDiv(x, g_KnitCellWidth) + g_VisibleRect.left;
            // Columns are tested first, so a change in row 3 outside columns 2 to 4 still counts
            // as elsewhere.
            if (column < 2 || column > 4)
                ++c.elsewhere;
            else if (row == 3)
                ++c.own;
            else if (row == 2)
                ++c.above;
            else
                ++c.elsewhere;
        }
    return c;
}

TEST_F(KnitWindow, StitchPreviewDrawsTheDefaultStitchAndSeeThroughPixelsInTheRowAbove) {
    Click(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[1]));
    Click(g_hCommandArea, Centre(NormalCard2[19].rect));
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS1);
    // The default stitch has to be chosen before the preview picture is asked for; the check below
    // expects the first small picture of that stitch.
    ReverseJerseyProc();
    ShowLevel(4);
    ASSERT_NE(KnitPreviewPicture(), nullptr);
    EXPECT_EQ(KnitPreviewPicture(), g_StitchTable[kStitchReverseJersey]->smallPictures[0]);
    const RowSpanPair empty = {g_ImageWidth + 1, -1, g_ImageWidth + 1, -1};
    std::vector<RowSpanPair> spans(size_t(g_ImageHeight) + 1, empty);
    spans[3] = {2, 4, g_ImageWidth + 1, -1};
    WindowShot before = WindowPixels();
    RubberBandPaintSpans(g_hDrawArea, 0, 0, 0, g_ImageHeight, spans.data());
    ChangedCells c = CountChanges(before, WindowPixels());
    // How many pixels change depends on the stitch's picture, so only their presence is tested
    // here; the exact count comes with the made-up picture below.
    EXPECT_GT(c.own, 0);
    EXPECT_EQ(c.elsewhere, 0);
    RubberBandEraseSpans(g_hDrawArea, 0, 0, 0, g_ImageHeight, spans.data());
    EXPECT_TRUE(WindowPixels() == before);

    // A picture whose top line is see-through: that line lands on the top line of the cell
    // row above, the rest in the span's own cells.
    int32_t w = g_KnitCellWidth, h = g_KnitCellHeight;
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 3, 200);
    std::vector<uint8_t> mask(size_t(w) * size_t(h), kMaskStitch);
    // The last w entries are the picture's top line, so the mask is stored bottom line first.
    std::fill(mask.end() - w, mask.end(), kMaskBelow);
    // The picture only points into the two vectors, which must outlive every draw that uses it.
    StitchPicture picture = {pixels.data(), mask.data(), w, h, {}};
    SpanSurface s;
    ASSERT_EQ(OpenSpanSurface(g_hDrawArea, 1, &s), 1);
    KnitDrawSpanRowAtZoom(s.dc, s.brush, 2, 4, 3, s.view, &picture);
    WindowShot drawn = WindowPixels();
    c = CountChanges(before, drawn);
    // One see-through line over three columns changes 3 * w pixels in the row above: 30 for cells
    // 10 wide.
    EXPECT_EQ(c.above, 3 * w);
    EXPECT_EQ(c.elsewhere, 0);
    int32_t topOfAbove = (2 - g_VisibleRect.top) * h;
    int32_t x0 = (2 - g_VisibleRect.left) * w;
    EXPECT_NE(drawn.At(x0, topOfAbove), before.At(x0, topOfAbove));
    // Takes the same columns, row and picture as the draw, so the line in the row above is put
    // back too. It uses the surface's two contexts and must come before the close.
    KnitBlitSpanRow(s.dc, s.memory, 2, 4, 3, s.view, &picture);
    CloseSpanSurface(&s);
    EXPECT_TRUE(WindowPixels() == before);
}

TEST_F(KnitWindow, ARectangleAtZoom4PaintsReverseJerseyAndUndoRedoExchangeThePlanes) {
    EnterKnitS1AtZoom4();
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS1);
    ASSERT_EQ(g_ZoomLevel, 4);
    ReverseJerseyProc();
    g_CurrentColour[0] = 10, g_CurrentColour[1] = 200, g_CurrentColour[2] = 30;
    // The value plane is addressed in bytes, two to a cell, hence the doubled index.
    g_KnitValuePlane[2 * KnitPlaneIndex(4, 3)] = 7; // a value word the paint must keep
    PlaneCopy before = Planes();

    DrawSolidRectangle(CellCentre(2, 2), CellCentre(6, 5));
    PlaneCopy after = Planes();
    // Cell (4, 3) lies within the dragged corners (2, 2) and (6, 5), while (10, 10) below lies
    // outside and must keep its stitch.
    size_t inside = KnitPlaneIndex(4, 3);
    EXPECT_EQ(after.stitch[inside], kStitchReverseJersey);
    EXPECT_EQ(after.colour[inside * 3 + 1], 200);
    EXPECT_EQ(after.value, before.value);
    EXPECT_EQ(after.stitch[KnitPlaneIndex(10, 10)], kStitchJersey);

    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_TRUE(Planes() == before);
    // Undo swaps the planes with their copy, so a second Undo brings the rectangle back.
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_TRUE(Planes() == after);
    SendMessage(main, UM_COMMAND_END, 0, 0);
    DrawRectNCmd();
}

} // namespace
