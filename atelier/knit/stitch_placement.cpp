/*
 * Runs one stitch tool for two commands, Knit S1's and Knit S2's: both window procedures set
 * s_InS2 and hand the message to StitchToolMessage. A mouse move shows the placement rectangle; a
 * click takes an undo snapshot and then either writes one copy of the stitch or fills the region
 * at the point. A written pixel gets the current colour, the stitch's table index and its column
 * and row inside the stitch, in three planes that must stay in step.
 */
#include "knit/stitch_placement.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"
#include "file/floating_place.h"
#include "fill/fill_engine.h"
#include "fill/fill_walk.h"
#include "fill/pattern_map.h"
#include "frame/drag_placement.h"
#include "frame/frame_band.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "knit/knit_planes.h"
#include "knit/stitch_library_dialog.h"
#include "knit/stitch_table.h"
#include "knitedit/knit_undo.h"
#include "knits2/stitch_pages.h"
#include "shell/private_messages.h"
#include "shell/shared_services.h"
#include "tools/tool_protocol.h"

#include "platform/cursor.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>
#include <vector>

int32_t g_StitchAnchor = 0;
Rect g_StitchPlacementRect = {-1, 0, 0, 0};
Rect g_StitchPlacementRectS2 = {-1, 0, 0, 0};
SubCommandTable<3> KnitStitchLibrarySubCommands;
SubCommandTable<2> KnitS2FillStitchSubCommands;
int32_t g_KnitContinueFill = 0;

namespace {

constexpr int32_t kPlacing = 1;

const StitchRecord* CurrentStitch() {
    if (g_CurrentStitch < 0 || g_CurrentStitch >= kStitchSlots) return nullptr;
    return g_StitchTable[g_CurrentStitch];
}

void WritePixel(int32_t x, int32_t y, uint8_t column, uint8_t row) {
    std::memcpy(g_ImageBits + ImagePixelIndex(x, y) * 3, g_CurrentColour, 3);
    size_t at = KnitPlaneIndex(x, y);
    g_KnitStitchPlane[at] = uint8_t(g_CurrentStitch);
    g_KnitValuePlane[2 * at] = column;
    g_KnitValuePlane[2 * at + 1] = row;
}

// The tool that runs: Knit S2's keeps its own rectangle, mode and continuation.
bool s_InS2 = false;

Rect& PlacementRect() {
    return s_InS2 ? g_StitchPlacementRectS2 : g_StitchPlacementRect;
}

bool FillMode() {
    if (s_InS2) return KnitS2FillStitchSubCommands[kS2FillToggleRecord].state != 0;
    return KnitStitchFillMode();
}

// Knit S2's preview lies under the band: the whole rectangle's screen comes back.
void EraseBand(WindowHandle w) {
    // A left of -1 means that nothing is drawn. The rectangle itself is kept here, so a caller
    // that is done with it must set left to -1, or the next call erases the same place again.
    Rect& r = PlacementRect();
    if (r.left < 0) return;
    EraseRubberBand(w, r.left, r.top, r.right, r.bottom);
    if (s_InS2) RestoreScreenUnderRect(w, r.left, r.top, r.right, r.bottom, -1, 0, 0, 0);
}

// The old band goes before the rectangle is overwritten, since EraseBand finds it by that
// rectangle. In Knit S2 the preview is drawn before the band that lies on it.
void ShowBandAt(WindowHandle w, Point p) {
    EraseBand(w);
    Rect next;
    if (!GetStitchPlacementRect(&next, p.x, p.y, g_StitchAnchor)) {
        PlacementRect().left = -1;
        return;
    }
    PlacementRect() = next;
    if (s_InS2) DrawStitchPlacementPreview(w, next);
    DrawRubberBand(w, next.left, next.top, next.right, next.bottom);
}

Point ImagePoint(WindowHandle w, LPARAM lParam) {
    return WindowToImagePoint(w, PointX(lParam), PointY(lParam));
}

void SetToolCursor(int fill) {
    SendToMain(UM_SET_TOOL_CURSOR, WPARAM(fill), 0);
}

void MakeBlockTheFrame(const Rect& r) {
    const Rect& f = g_FrameRect;
    // `f` refers to g_FrameRect itself, so the old marks must go before SetFrameRect changes it.
    // The block's right and bottom are inclusive and the frame's exclusive: columns 10 to 17 give
    // a frame from 10 to 18, cut at the image's edge.
    ClearFrameBorderMarks(f.left, f.top, f.right, f.bottom);
    int32_t right = std::min(r.right + 1, g_ImageWidth),
            bottom = std::min(r.bottom + 1, g_ImageHeight);
    SetFrameRect(r.left, r.top, right, bottom);
    MarkFrameBorder(r.left, r.top, right, bottom);
}

// Drops the top three bits, among them the run marks 0x80 and 0x40, and keeps the lower five. The
// bounds are inclusive.
void ClearFillMarks(const Rect& b) {
    for (int32_t y = b.top; y <= b.bottom; ++y)
        for (int32_t x = b.left; x <= b.right; ++x)
            g_FramePlane[ImagePixelIndex(x, y)] &= 0x1F;
}

void LayAt(WindowHandle w, Point p) {
    Rect r;
    EraseBand(w);
    PlacementRect().left = -1;
    if (!GetStitchPlacementRect(&r, p.x, p.y, g_StitchAnchor)) return;
    // The snapshot must precede the first write, because a stopped fill goes back to it.
    TakeUndoSnapshot(1);
    if (!FillMode()) {
        PlaceStitchBlock(r, g_UndoRowSpans);
        MakeBlockTheFrame(r);
        RedrawViewInPlace();
        return;
    }
    Rect bounds = {-1, 0, 0, 0};
    if (FillStitchRegion(p.x, p.y, r, &bounds)) {
        RedrawViewInPlace();
        return;
    }
    // A stopped fill may have painted some rows and left marks in others. The image is put back,
    // the marks are cleared if the fill got far enough to report bounds, and the snapshot is taken
    // anew.
    KnitRevertToUndo();
    if (bounds.left >= 0) ClearFillMarks(bounds);
    TakeUndoSnapshot(1);
    RedrawViewInPlace();
}

// Steps through anchors 0 to 4 and back to 0. The band moves at once only while the pointer is
// inside the client area; otherwise the new anchor shows from the next mouse move.
void NextAnchor(WindowHandle w) {
    g_StitchAnchor = (g_StitchAnchor + 1) % kStitchAnchorCount;
    Point p;
    Rect client;
    GetCursorPos(&p);
    ScreenToClient(w, &p);
    GetClientRect(w, &client);
    if (p.x < client.left || p.y < client.top || p.x >= client.right || p.y >= client.bottom)
        return;
    ShowBandAt(w, WindowToImagePoint(w, p.x, p.y));
}

void SetReadFillStates(int fill) {
    KnitStitchLibrarySubCommands[kStitchReadRecord].state = !fill;
    KnitStitchLibrarySubCommands[kStitchFillRecord].state = fill;
    SetToolCursor(fill);
}

} // namespace

void FillKnitStitchLibrarySubCommands(CommandRecord* t) {
    SetCommandRecord(&t[kStitchLoadRecord], 996, 540, "STITCHSTRUCTURE", "STITCHSTRUCTURE",
                     kKindImmediate, 0, 0, 0, HandlerAction(StitchStructureProc));
    SetCommandRecord(&t[kStitchReadRecord], 855, 501, "KnitStitchRead", "KnitStitchRead",
                     kKindSelfToggling, 1, 0, 0, HandlerAction(KnitStitchReadProc));
    SetCommandRecord(&t[kStitchFillRecord], 857, 483, "KnitStitchFill", "KnitStitchFill",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(KnitStitchFillProc));
}

int GetStitchPlacementRect(Rect* out, int32_t x, int32_t y, int32_t anchor) {
    const StitchRecord* s = CurrentStitch();
    if (!s || s->stitches < 1 || s->rows < 1) return 0;
    // The shift below moves both sides, so the size is kept: a stitch of 20 columns at -3 to 16
    // becomes 0 to 19. Its far side may then pass the image's edge and is cut when painted.
    Rect r = HangRectAtDragPoint(x, y, anchor, s->stitches, s->rows);
    // A stitch larger than the image starts at its edge rather than before it.
    int32_t dx = std::max(0, -r.left), dy = std::max(0, -r.top);
    *out = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    return 1;
}

void GetStitchCellAt(int32_t x, int32_t y, int32_t columns, int32_t rows, const Rect& rect,
                     int32_t* column, int32_t* row) {
    *column = FloorMod(x - rect.left, columns);
    *row = FloorMod(y - rect.top, rows);
}

void PlaceStitchBlock(const Rect& rect, RowSpanPair* undoSpans) {
    if (!CurrentStitch()) return;
    CursorHandle cursor = ShowWaitCursor();
    int32_t left = std::max(rect.left, 0), right = std::min(rect.right, g_ImageWidth - 1);
    int32_t bottom = std::min(rect.bottom, g_ImageHeight - 1);
    // Each row is saved before its first write, into the span of its image row. Columns and rows
    // count from the uncut rectangle, so a block cut at an edge keeps its proper part: with left
    // -2, pixel 0 gets column 2.
    for (int32_t y = std::max(rect.top, 0); y <= bottom && left <= right; ++y) {
        KnitSaveUndoRowSpan(&undoSpans[y], left, right, y);
        for (int32_t x = left; x <= right; ++x)
            WritePixel(x, y, uint8_t(x - rect.left), uint8_t(y - rect.top));
    }
    SetCursor(cursor);
}

namespace {

// The value words of a fill: each column's place inside the stitch in the low byte, computed
// once for the bounds; a row adds its own place as the high byte.
struct StitchFillWords {
    std::vector<uint16_t> columns;
    int32_t left;
};

// Only the first column needs the modulo; the rest count up and wrap. With bounds from 10, a
// placement at 12 and 5 columns, the words run 3, 4, 0, 1, 2, 3.
StitchFillWords ColumnWords(const StitchRecord& s, const Rect& bounds, const Rect& placement) {
    StitchFillWords w = {std::vector<uint16_t>(size_t(bounds.right - bounds.left + 1)),
                         bounds.left};
    int32_t column, row;
    GetStitchCellAt(bounds.left, bounds.top, s.stitches, s.rows, placement, &column, &row);
    for (uint16_t& word : w.columns) {
        word = uint16_t(column);
        if (++column == s.stitches) column = 0;
    }
    return w;
}

// One marked run of row y painted with the stitch tiled from `placement`: the colour, the
// stitch index, and each pixel's column and row inside the stitch as its value word.
void PaintStitchRun(const StitchRecord& s, const Rect& placement, const StitchFillWords& words,
                    int32_t first, int32_t last, int32_t y) {
    size_t at = ImagePixelIndex(first, y), count = size_t(last - first + 1);
    uint32_t colour = uint32_t(g_CurrentColour[0]) | uint32_t(g_CurrentColour[1]) << 8 |
                      uint32_t(g_CurrentColour[2]) << 16;
    FillPixels24(g_ImageBits + at * 3, count, colour);
    std::memset(g_KnitStitchPlane + at, g_CurrentStitch, count);
    int32_t column, row;
    GetStitchCellAt(first, y, s.stitches, s.rows, placement, &column, &row);
    // Row 3 and column 2 make the word 0x0302, which a little-endian machine stores as 2, 3: the
    // same column-then-row bytes that WritePixel writes.
    const uint16_t rowBits = uint16_t(row << 8);
    const uint16_t* columns = words.columns.data() + (first - words.left);
    uint8_t* value = g_KnitValuePlane + 2 * at;
    for (size_t i = 0; i < count; ++i) {
        uint16_t word = uint16_t(columns[i] | rowBits);
        std::memcpy(value + 2 * i, &word, 2);
    }
}

} // namespace

int FillStitchSpans(const Rect& bounds, const Rect& placement, RowSpanPair* undoSpans) {
    const StitchRecord* s = CurrentStitch();
    if (!s || bounds.right < bounds.left) return 1;
    const StitchFillWords words = ColumnWords(*s, bounds, placement);
    FillPoll poll;
    for (int32_t y = bounds.bottom; y >= bounds.top; --y) {
        // Stopping here leaves the lower rows painted and the others still marked, which LayAt
        // then undoes. Having no stitch or empty bounds counts as done, not as stopped.
        if (FillEscPressed(&poll, bounds.right - bounds.left + 1)) return 0;
        KnitSaveUndoRowSpan(&undoSpans[y], bounds.left, bounds.right, y);
        uint8_t* marks = g_FramePlane + ImagePixelIndex(0, y);
        // A run reaches from a start mark to the first end mark at or after it.
        for (int32_t x = bounds.left; x <= bounds.right; ++x) {
            x = FindMarkedPixel(marks, x, bounds.right, kRunBeginMark);
            if (x > bounds.right) break;
            // With a start mark at 4 and an end mark at 7, pixels 4 to 7 are painted and the
            // search goes on at 8. A run of one pixel has both marks on it, and a run without an
            // end mark stops at the right bound.
            int32_t end =
                std::min(FindMarkedPixel(marks, x, bounds.right, kRunEndMark), bounds.right);
            for (int32_t i = x; i <= end; ++i)
                marks[i] &= uint8_t(~kRunMarks);
            PaintStitchRun(*s, placement, words, x, end, y);
            x = end;
        }
    }
    return 1;
}

int KnitStitchFillMode() {
    return KnitStitchLibrarySubCommands[kStitchFillRecord].state != 0;
}

void KnitStitchReadProc() {
    SetReadFillStates(0);
}

void KnitStitchFillProc() {
    SetReadFillStates(1);
}

void FillKnitS2FillStitchSubCommands() {
    CommandRecord* t = KnitS2FillStitchSubCommands;
    SetCommandRecord(&t[0], 978, 522, "KnitStitchFill", "KnitStitchFill", kKindImmediate, 0, 0, 0,
                     ToolAction(KnitS2FillStitchProc));
    SetCommandRecord(&t[kS2FillToggleRecord], 857, 483, "KnitStitchFill", "KnitStitchFill",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(KnitStitchFillToggleProc));
    SetCommandRecord(&t[kS2ContinueRecord], 1160, 719, "continueWeaveCopy", "continueWeaveCopy",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(ContinueWeaveCopyKnitCmd));
}

void ContinueWeaveCopyKnitCmd() {
    g_KnitContinueFill = !g_KnitContinueFill;
    KnitS2FillStitchSubCommands[kS2ContinueRecord].state = g_KnitContinueFill;
}

void KnitStitchFillToggleProc() {
    CommandRecord& toggle = KnitS2FillStitchSubCommands[kS2FillToggleRecord];
    toggle.state = !toggle.state;
    SetToolCursor(toggle.state);
}

namespace {

void StartTool() {
    g_StitchAnchor = 0;
    PlacementRect().left = -1;
    if (FillMode()) SetToolCursor(1);
    SendToolState(kPlacing, 3, LPARAM(DragPointIndicatorProc));
}

// Knit S2 loads the stitch of the page button that started it; 0 when there is none.
int StartS2Tool() {
    const char* path =
        g_CurrentCommand ? StitchFilePath(StitchPathIndex(*g_CurrentCommand)) : nullptr;
    if (path) LoadLibraryStitch(path);
    if (!path || !CurrentStitch()) return 0;
    // Both switches go off before StartTool asks FillMode, so Knit S2 starts by laying single
    // copies, and filling has to be switched on while the tool runs.
    KnitS2FillStitchSubCommands[kS2FillToggleRecord].state = 0;
    KnitS2FillStitchSubCommands[kS2ContinueRecord].state = 0;
    g_KnitContinueFill = 0;
    return 1;
}

LRESULT StitchToolMessage(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        if (s_InS2 && !StartS2Tool()) {
            SendToMain(UM_COMMAND_END, 0, 0);
            return 0;
        }
        StartTool();
        return 0;
    case WM_MOUSEMOVE:
        // While the right button is held the band stays hidden: WM_RBUTTONDOWN erased it and
        // WM_RBUTTONUP brings it back.
        if (g_ToolState != kPlacing || (wParam & MK_RBUTTON)) return 0;
        ShowBandAt(window, ImagePoint(window, lParam));
        return 0;
    case WM_LBUTTONDOWN:
        if (g_ToolState != kPlacing) return 0;
        LayAt(window, ImagePoint(window, lParam));
        // LayAt has already erased and forgotten the band, so when the tool stays open the band
        // returns with the next mouse move.
        if (!s_InS2 || !g_KnitContinueFill) SendToMain(UM_COMMAND_END, 0, 0);
        return 0;
    case WM_RBUTTONDOWN:
        EraseBand(window);
        return 0;
    case WM_RBUTTONUP:
        // Button down erased the band but kept its rectangle, so left is reset here to stop
        // ShowBandAt from erasing it a second time.
        PlacementRect().left = -1;
        ShowBandAt(window, ImagePoint(window, lParam));
        return 0;
    case UM_TOOL_NEXT_POINT:
        NextAnchor(window);
        return 0;
    case UM_COMMAND_END:
        EraseBand(window);
        PlacementRect().left = -1;
        SetToolCursor(0);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

LRESULT KnitStitchLibraryProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    s_InS2 = false;
    return StitchToolMessage(window, message, wParam, lParam);
}

LRESULT KnitS2FillStitchProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    s_InS2 = true;
    return StitchToolMessage(window, message, wParam, lParam);
}
