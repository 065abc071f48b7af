/*
 * Draws a two-pixel crosshair through the pointer, reports the pointer's image position to the
 * parent window, and reads image colours. The back buffer keeps the pixels under the crosshair:
 * drawing can first save the two strips there, and erasing copies them back. Both snap the point
 * in the same way, so the zoom and visible rectangle must not change between a draw and its erase.
 * Erase the old lines before a draw that saves, or they are saved as image.
 */
#include "drawarea/default_tool.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"
#include "frame/auto_frame.h"
#include "layer/vector_mode.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/view_toggles.h"

#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <cstring>

// Holds the last point drawn, in window coordinates before snapping; -1, -1 means none so far.
Point g_CrossHairPos = {-1, -1};

namespace {

// The pointer's own 2 x 2 spot stays out of the lines.
void ExcludeSpot(DcHandle dc, Point p) {
    ExcludeClipRect(dc, p.x, p.y, p.x + 2, p.y + 2);
}

// The two 2-pixel strips through p: the row strip and the column strip.
void CrossStrips(const Rect& c, Point p, Rect* row, Rect* column) {
    *row = {c.left, p.y, c.right, p.y + 2};
    *column = {p.x, c.top, p.x + 2, c.bottom};
}

void Blit(DcHandle to, DcHandle from, const Rect& r) {
    BitBlt(to, r.left, r.top, r.right - r.left, r.bottom - r.top, from, r.left, r.top, SRCCOPY);
}

// Copies the crosshair strips through p between the window and the back buffer.
void CopyStrips(WindowHandle window, Point p, int toWindow) {
    if (!g_hBackBuffer) return;
    Rect c, row, column;
    GetClientRect(window, &c);
    CrossStrips(c, p, &row, &column);
    DcHandle dc = GetWindowDc(window);
    if (!dc) return;
    DcHandle memory = CreateMemoryDc(dc);
    GdiHandle previous = SelectObject(memory, g_hBackBuffer);
    // Both contexts are clipped because either can be the destination. The strips overlap just in
    // this spot, so no pixel is copied twice.
    ExcludeSpot(dc, p);
    ExcludeSpot(memory, p);
    DcHandle to = toWindow ? dc : memory;
    DcHandle from = toWindow ? memory : dc;
    Blit(to, from, row);
    Blit(to, from, column);
    // The back buffer has to leave the memory context before that is deleted, and stays alive for
    // the next copy.
    SelectObject(memory, previous);
    DeleteDc(memory);
    ReleaseWindowDc(window, dc);
}

// White and black lie side by side so that one of them shows on light and dark pixels alike.
void PaintLines(WindowHandle window, Point p) {
    Rect c;
    GetClientRect(window, &c);
    DcHandle dc = GetWindowDc(window);
    if (!dc) return;
    ExcludeSpot(dc, p);
    BrushHandle white = BrushHandle(GetStockObject(WHITE_BRUSH));
    BrushHandle black = BrushHandle(GetStockObject(BLACK_BRUSH));
    FillRect(dc, {c.left, p.y, c.right, p.y + 1}, white);
    FillRect(dc, {p.x, c.top, p.x + 1, c.bottom}, white);
    FillRect(dc, {c.left, p.y + 1, c.right, p.y + 2}, black);
    FillRect(dc, {p.x + 1, c.top, p.x + 2, c.bottom}, black);
    ReleaseWindowDc(window, dc);
}

// The key A arrives as this code.
constexpr WPARAM kAutoFrameKey = 70;

void AutoFrameUnderCursor(WindowHandle window) {
    // The key message's position is not used: the pointer is asked for, and the key does nothing
    // while it is outside the client area. AutoFrameAtPoint receives window coordinates, not image
    // ones.
    Point p;
    Rect client;
    if (!GetCursorPos(&p) || !ScreenToClient(window, &p)) return;
    GetClientRect(window, &client);
    if (PointInRect(client, p)) AutoFrameAtPoint(p.x, p.y);
}

uint32_t PackColourRef(uint8_t red, uint8_t green, uint8_t blue) {
    return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16;
}

} // namespace

LRESULT DefaultToolProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_TOOL_KEY) {
        if (wParam == kAutoFrameKey) AutoFrameUnderCursor(window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

Point SnapCrossHairPoint(WindowHandle window, Point p) {
    int32_t w, h;
    if (g_WorkMode == kWorkModeKnitS2 && CellViewSize(&w, &h)) {
        // The middle of the cell under the pointer.
        Point image = WindowToImagePoint(window, p.x, p.y);
        return {w * (image.x - g_VisibleRect.left) + w / 2,
                h * (image.y - g_VisibleRect.top) + h / 2};
    }
    // Knit mode without a cell size keeps the raw point and must not fall through to the zoom
    // levels' cells.
    if (g_WorkMode == kWorkModeKnitS2) return p;
    int32_t level = EffectiveZoomLevel();
    if (level <= 1) return p;
    Point image = WindowToImagePoint(window, p.x, p.y);
    int32_t cw, ch;
    ZoomCellSize(level, &cw, &ch);
    // Level 2 snaps to the cell's top left corner, higher levels to its middle. With cw = 12, an
    // image column 3 past the visible left edge gives 12 * 3 + 6 = 42.
    int32_t half = level == 2 ? 0 : 1;
    return {cw * (image.x - g_VisibleRect.left) + half * (cw / 2),
            ch * (image.y - g_VisibleRect.top) + half * (ch / 2)};
}

void DrawCrossHair(WindowHandle window, int32_t x, int32_t y, int saveUnder) {
    Point p = SnapCrossHairPoint(window, {x, y});
    // Saving comes before painting, or the lines themselves would end up in the back buffer.
    // Without saveUnder, the buffer must already hold these pixels.
    if (saveUnder) CopyStrips(window, p, 0);
    PaintLines(window, p);
}

void EraseCrossHair(WindowHandle window) {
    if (g_CrossHairPos.x == -1 && g_CrossHairPos.y == -1) return;
    CopyStrips(window, SnapCrossHairPoint(window, g_CrossHairPos), 1);
}

void HideCrossHair(WindowHandle window) {
    if (g_CursorStyle != kCrossCursor) return;
    SetWindowClassCursor(window, g_hBlankCursor);
    EraseCrossHair(window);
}

void TrackCursor(WindowHandle window, int32_t x, int32_t y, int saveUnder) {
    Rect c;
    GetClientRect(window, &c);
    if (!PointInRect(c, {x, y})) return;
    if (g_CursorStyle == kCrossCursor) {
        SetWindowClassCursor(window, g_hBlankCursor);
        DrawCrossHair(window, x, y, saveUnder);
        // The raw point is kept because EraseCrossHair snaps it again.
        g_CrossHairPos = {x, y};
    }
    Point image = WindowToImagePoint(window, x, y);
    SendMessage(GetParent(window), UM_SHOW_CURSOR_POS, 0, MakeLParam(image.x, image.y));
}

uint32_t GetImagePixelColour(int32_t x, int32_t y) {
    // A picked point can come from anywhere over the window; only the image's are read.
    if (!g_ImageBits || x < 0 || y < 0 || x >= g_ImageWidth || y >= g_ImageHeight)
        return kInvalidColour;
    if (g_WorkMode == kWorkModeVector) return GetVectorPixelColour(x, y);
    // Without an image header the pixels are read as 24-bit, so the palette lookup at the end is
    // reached just when g_ImageInfo exists.
    int32_t bits = g_ImageInfo ? g_ImageInfo->header.bitCount : 24;
    int32_t bytes = bits == 24 ? 3 : bits == 16 ? 2 : 1;
    // Rows are stored bottom up without padding: in an image 100 high, y = 0 is stored row 99.
    const uint8_t* p =
        g_ImageBits + size_t(bytes) * (size_t(g_ImageHeight - 1 - y) * g_ImageWidth + x);
    if (bytes == 3) return PackColourRef(p[2], p[1], p[0]);
    if (bytes == 2) {
        // Five bits a channel, red highest. The shift leaves the low three bits 0, so a full
        // channel of 31 becomes 248, not 255.
        uint16_t v;
        std::memcpy(&v, p, 2);
        return PackColourRef(uint8_t((v >> 10 & 31) << 3), uint8_t((v >> 5 & 31) << 3),
                             uint8_t((v & 31) << 3));
    }
    // The byte is a palette index; entries are stored blue, green, red, like the 24-bit pixels.
    const uint8_t* entry = g_ImageInfo->colours[p[0]];
    return PackColourRef(entry[2], entry[1], entry[0]);
}
