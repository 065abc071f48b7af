/*
 * Shows the whole image scaled down in a popup window and turns mouse input there into view
 * changes. Left clicks and drags send the parent window an image point to scroll to, or set
 * g_ZoomLevel and ask the parent to redraw. The thumbnail and its outline are rebuilt from
 * g_ImageBits and g_VisibleRect at each drawing, so those globals must be current before a redraw
 * message arrives here. The right button moves the popup itself, using drag state kept between
 * messages.
 */
#include "drawarea/pan_area.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"
#include "platform/bitmap.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "shell/private_messages.h"
#include "shell/startup.h"

#include <vector>

namespace {

constexpr const char* kClassName = "PanArea";
// Bytes, not pixels: 168 thumbnail pixels and 8 spare ones a row, 3 bytes each.
constexpr int kThumbStride = 176 * 3;
constexpr int kZoomButtons = 6;
constexpr int kButtonSize = 18;
constexpr int kButtonTop = 250;
constexpr int kCloseRight = 26;
constexpr int kCloseBottom = 276;
constexpr Colour kOutline = MakeColour(255, 255, 0);
constexpr Colour kShadow = MakeColour(80, 80, 80);

// Drag state of the one window.
bool s_dragging = false;
// Window corner minus pointer, both in screen coordinates; it stays fixed for the whole drag.
Point s_dragOffset;

int ButtonLeft(int i) {
    return 65 + 20 * i;
}

// Does no range check, so callers must keep x and row inside the thumbnail.
void SetThumbPixel(std::vector<uint8_t>& thumb, int x, int row, Colour c) {
    uint8_t* p = &thumb[size_t(row) * kThumbStride + size_t(x) * 3];
    p[0] = ColourBlue(c);
    p[1] = ColourGreen(c);
    p[2] = ColourRed(c);
}

// Outlines the visible rectangle; rows count from the bottom.
void OutlineVisibleRect(std::vector<uint8_t>& thumb) {
    int64_t w1 = g_ImageWidth - 1, h1 = g_ImageHeight - 1;
    // An image one pixel wide or high would make the divisions below divide by zero.
    if (w1 <= 0 || h1 <= 0) return;
    const Rect& v = g_VisibleRect;
    // Scales the first and last pixels onto each other: in an image 336 wide, column 100 lands on
    // 100 * 167 / 335 = 49. The right edge is exclusive, hence the - 1.
    int l = int(v.left * int64_t(kPanThumbWidth - 1) / w1);
    int r = int((v.right - 1) * int64_t(kPanThumbWidth - 1) / w1);
    // Flips the rows: the last visible row is v.bottom - 1, which lies g_ImageHeight - v.bottom
    // rows above the image's bottom.
    int b = int((g_ImageHeight - v.bottom) * int64_t(kPanThumbHeight - 1) / h1);
    int t = int((g_ImageHeight - v.top - 1) * int64_t(kPanThumbHeight - 1) / h1);
    // The visible rectangle may reach past a small image, so each outline pixel is tested before
    // it is written.
    auto inside = [](int x, int y) {
        return x >= 0 && x < kPanThumbWidth && y >= 0 && y < kPanThumbHeight;
    };
    for (int x = l; x <= r; ++x)
        for (int y : {b, t})
            if (inside(x, y)) SetThumbPixel(thumb, x, y, kOutline);
    for (int y = b; y <= t; ++y)
        for (int x : {l, r})
            if (inside(x, y)) SetThumbPixel(thumb, x, y, kOutline);
}

void DrawThumbnail(DcHandle dc) {
    if (!g_ImageBits || g_ImageWidth <= 0 || g_ImageHeight <= 0) return;
    std::vector<uint8_t> thumb(size_t(kThumbStride) * kPanThumbHeight, 0);
    std::vector<uint32_t> columns(kPanThumbWidth), rows(kPanThumbHeight);
    BuildZoomMappingTables(kPanThumbWidth, kPanThumbHeight, columns.data(), rows.data(), nullptr,
                           nullptr, 2);
    for (int y = 0; y < kPanThumbHeight; ++y) {
        for (int x = 0; x < kPanThumbWidth; ++x) {
            // Row entries are already multiplied by the image width, so row plus column gives a
            // pixel index.
            const uint8_t* src = g_ImageBits + (size_t(rows[y]) + columns[x]) * kBytesPerPixel;
            uint8_t* dst = &thumb[size_t(y) * kThumbStride + size_t(x) * 3];
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    }
    // Drawn into the buffer before the blit, so a new thumbnail replaces the old outline in one
    // step.
    OutlineVisibleRect(thumb);
    BgrBuffer buffer{thumb.data(), kPanThumbWidth, kPanThumbHeight, kThumbStride};
    BlitBgrBuffer(dc, kPanThumbLeft, kPanThumbTop, buffer, nullptr);
}

// Draws two nested L-shaped strokes in each pen. LineTo leaves out its end point, so the light
// stroke aims one pixel past the right edge and the dark one starts a pixel lower.
void DrawBevel(DcHandle dc, int left, int top, bool sunken) {
    int right = left + kButtonSize - 1, bottom = top + kButtonSize - 1;
    GdiHandle light = GetStockObject(sunken ? BLACK_PEN : WHITE_PEN);
    GdiHandle dark = GetStockObject(sunken ? WHITE_PEN : BLACK_PEN);
    GdiHandle old = SelectObject(dc, light);
    for (int i = 0; i < 2; ++i) {
        MoveTo(dc, left + i, bottom - i, nullptr);
        LineTo(dc, left + i, top + i);
        LineTo(dc, right - i + 1, top + i);
    }
    SelectObject(dc, dark);
    for (int i = 0; i < 2; ++i) {
        MoveTo(dc, right - i, top + i + 1, nullptr);
        LineTo(dc, right - i, bottom - i);
        LineTo(dc, left + i, bottom - i);
    }
    SelectObject(dc, old);
}

// The button of the current level is drawn sunken; a level outside 0 to 5 leaves all six raised.
void DrawButtons(DcHandle dc) {
    for (int i = 0; i < kZoomButtons; ++i)
        DrawBevel(dc, ButtonLeft(i), kButtonTop, i == g_ZoomLevel);
}

void RedrawParts(WindowHandle window) {
    DcHandle dc = GetWindowDc(window);
    if (!dc) return;
    DrawThumbnail(dc);
    DrawButtons(dc);
    ReleaseWindowDc(window, dc);
}

// Draws the picture resource in its own size after its shadow; answers nothing when missing.
void DrawPicture(DcHandle dc, int id, int x, int y, int shadowX, int shadowY) {
    BitmapHandle picture = LoadBitmapResourceById(g_hInstance, id);
    if (!picture) return;
    BitmapInfo info;
    GetBitmapInfo(picture, &info);
    BrushHandle shadow = CreateSolidBrush(kShadow);
    FillRect(dc, {shadowX, shadowY, shadowX + info.width, shadowY + info.height}, shadow);
    DeleteObject(shadow);
    DcHandle memory = CreateMemoryDc(dc);
    GdiHandle old = SelectObject(memory, picture);
    BitBlt(dc, x, y, info.width, info.height, memory, 0, 0, SRCCOPY);
    // GDI cannot delete a bitmap that is still selected into a context, so the old one goes back
    // first.
    SelectObject(memory, old);
    DeleteDc(memory);
    DeleteObject(picture);
}

void OnPaint(WindowHandle window) {
    PaintInfo info;
    DcHandle dc = BeginPaint(window, &info);
    Rect client;
    GetClientRect(window, &client);
    FillRect(dc, client, BrushHandle(GetStockObject(WHITE_BRUSH)));
    DrawPicture(dc, 105, 0, 0, 5, 5);
    DrawPicture(dc, 106, 194, 100, 196, 98);
    DrawThumbnail(dc);
    DrawButtons(dc);
    EndPaint(window, &info);
}

bool OnThumbnail(int x, int y) {
    // Both ends are inclusive: 15 to 182 is 168 columns and 17 to 237 is 221 rows. The literals
    // must follow the thumbnail constants.
    return x >= kPanThumbLeft && x <= 182 && y >= kPanThumbTop && y <= 237;
}

void ScrollOwnerTo(WindowHandle window, int x, int y) {
    Point p = PanThumbToImagePoint(x, y);
    SendMessage(GetParent(window), UM_SCROLL_VIEW, 1, MakeLParam(p.x, p.y));
}

void OnLeftButton(WindowHandle window, int x, int y) {
    if (x <= kCloseRight && y >= kButtonTop && y <= kCloseBottom) {
        ShowWindow(window, SW_HIDE);
        return;
    }
    if (x >= 64 && x < 184 && y >= 249 && y < 269) {
        // Each button owns a 20-pixel slice, gap included: x = 104 gives 40 / 20 = level 2, and x
        // = 183 gives 5.
        g_ZoomLevel = (x - 64) / 20;
        RedrawParts(window);
        const Rect& v = g_VisibleRect;
        SendMessage(GetParent(window), UM_REDRAW_VIEW, 1,
                    MakeLParam((v.left + v.right) / 2, (v.top + v.bottom) / 2));
        return;
    }
    if (OnThumbnail(x, y)) ScrollOwnerTo(window, x, y);
}

void OnMouseMove(WindowHandle window, WPARAM keys, int x, int y) {
    // An exact match: with Shift, Ctrl or another button also held, the move does not scroll.
    if (keys == MK_LBUTTON && OnThumbnail(x, y)) {
        ScrollOwnerTo(window, x, y);
        return;
    }
    if (!s_dragging) return;
    Point pointer = {x, y};
    // Client coordinates shift as the window moves, so the drag is reckoned in screen coordinates.
    ClientToScreen(window, &pointer);
    SetWindowPos(window, nullptr, pointer.x + s_dragOffset.x, pointer.y + s_dragOffset.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

void StartDrag(WindowHandle window, int x, int y) {
    // Capture keeps the moves and the button release coming when the pointer leaves the window.
    SetCapture(window);
    Rect r;
    GetWindowRect(window, &r);
    Point pointer = {x, y};
    ClientToScreen(window, &pointer);
    // With the window's left at 400 and the pointer at 430 the offset is -30, so a pointer at 500
    // puts the window at 470.
    s_dragOffset = {r.left - pointer.x, r.top - pointer.y};
    s_dragging = true;
}

} // namespace

// Dividing by size minus one makes the thumbnail's last column, x = 182, give exactly g_ImageWidth
// - 1. Nothing is clamped: a point off the thumbnail gives one off the image.
Point PanThumbToImagePoint(int x, int y) {
    return {int((x - kPanThumbLeft) * int64_t(g_ImageWidth - 1) / (kPanThumbWidth - 1)),
            int((y - kPanThumbTop) * int64_t(g_ImageHeight - 1) / (kPanThumbHeight - 1))};
}

WindowHandle CreatePanArea(WindowHandle owner, int left, int top, int right, int bottom) {
    WindowClass known;
    // The class is registered once; later calls find it and go straight to creating the window.
    if (!GetWindowClassInfo(kClassName, &known)) {
        WindowClass cls;
        cls.name = kClassName;
        cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        cls.proc = PanAreaWndProc;
        cls.cursor = LoadSystemCursor(IDC_ARROW);
        if (!RegisterWindowClass(cls)) return nullptr;
    }
    WindowHandle window =
        CreateWindowInRect(kClassName, WS_POPUP, owner, {left, top, right, bottom});
    if (!window) return nullptr;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    return window;
}

LRESULT PanAreaWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        s_dragging = false;
        return 0;
    case WM_PAINT:
        OnPaint(window);
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftButton(window, PointX(lParam), PointY(lParam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(window, wParam, PointX(lParam), PointY(lParam));
        return 0;
    case WM_RBUTTONDOWN:
        StartDrag(window, PointX(lParam), PointY(lParam));
        return 0;
    case WM_RBUTTONUP:
        s_dragging = false;
        ReleaseCapture();
        return 0;
    case UM_SCROLL_VIEW:
    case UM_VIEW_CHANGED:
        // The message parameters are ignored; the outline's position comes from g_VisibleRect
        // alone.
        RedrawParts(window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
