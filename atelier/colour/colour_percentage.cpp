/*
 * Counts the pixels of each colour inside the frame and lists the shares in a popup window, one
 * page at a time. UM_COMMAND_START opens the window, and its WM_CREATE does the whole count into
 * two global tables; painting and paging only read them, so later changes to the image do not show
 * until the window is opened again. The tables live from WM_CREATE to WM_DESTROY. The command ends
 * through UM_COMMAND_END, both from the exit button and after a failed count.
 */
#include "colour/colour_percentage.h"

#include "drawarea/image_buffers.h"
#include "fill/colour_set.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"

#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Colour i of the first table has its pixel count at index i of the second. Only the first
// g_PercentColourCount places are in use, in the order the colours were first met.
uint32_t* g_PercentColours = nullptr;
int32_t* g_PercentCounts = nullptr;
int32_t g_PercentColourCount = 0;
int64_t g_PercentPixelTotal = 0;
int32_t g_PercentPage = 0;
WindowHandle g_hColourPercentage = nullptr;

namespace {

constexpr int kPrevious = 100, kNext = 101, kPrint = 102, kExit = 1;
constexpr int kTextTooMany = 87, kTextTitle = 204;
constexpr Colour kTextBackground = MakeColour(233, 233, 233);

struct Heading {
    int text;
    Rect r;
};
// Positions are in unscaled units. The cells must not overlap, because DrawCell closes each one to
// later drawing.
constexpr Heading kHeadings[5] = {{1103, {10, 15, 160, 35}},
                                  {1102, {160, 5, 330, 25}},
                                  {1103, {330, 5, 480, 25}},
                                  {1104, {160, 27, 330, 49}},
                                  {1105, {330, 27, 480, 49}}};

Rect ScaledRect(const Rect& r) {
    return {ScaleX(r.left), ScaleY(r.top), ScaleX(r.right), ScaleY(r.bottom)};
}

void DrawCell(DcHandle dc, const char* text, Rect r, uint32_t align) {
    DrawText(dc, text, -1, &r, align | DT_SINGLELINE | DT_NOPREFIX);
    // Closing the cell keeps the background fill at the end of Paint from covering the text.
    ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
}

int CreatePageButtons(WindowHandle window) {
    const int ids[4] = {kPrevious, kNext, kPrint, kExit};
    const int texts[4] = {1100, 1101, 18, 17};
    for (int i = 0; i < 4; ++i) {
        char caption[64];
        GetUiString(texts[i], caption, sizeof caption);
        WindowParams p;
        p.className = kButtonClass;
        p.text = caption;
        p.style = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
        p.x = ScaleX(580), p.y = ScaleY(400 + 50 * i);
        p.width = ScaleX(170), p.height = ScaleY(30);
        p.parent = window;
        p.id = ids[i];
        if (!CreateWindow(p)) return 0;
    }
    return 1;
}

void FreeTables() {
    FreeBlock(g_PercentColours);
    FreeBlock(g_PercentCounts);
    // Cleared so that a WM_DESTROY following a failed WM_CREATE does not free the same blocks
    // twice.
    g_PercentColours = nullptr;
    g_PercentCounts = nullptr;
}

LRESULT OnCreate(WindowHandle window) {
    g_PercentColours = static_cast<uint32_t*>(AllocOrWarn(kMaxPercentColours * 4, 0));
    // The counts must start at zero, because counting only ever adds to them.
    g_PercentCounts = static_cast<int32_t*>(AllocOrWarn(kMaxPercentColours * 4, 1));
    g_PercentColourCount = 0;
    g_PercentPixelTotal = 0;
    if (!CountPercentColours()) {
        FreeTables();
        // Posted, not sent, so that it is handled only after window creation has returned and
        // ColourPercentProc has stored the result. The -1 makes the creation fail.
        PostMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
        return -1;
    }
    CreatePageButtons(window);
    g_PercentPage = 0;
    char title[64];
    GetUiString(kTextTitle, title, sizeof title);
    SetWindowText(window, title);
    return 0;
}

void Paint(WindowHandle window) {
    PaintInfo info;
    DcHandle dc = BeginPaint(window, &info);
    PaintColourPercentagePage(dc, g_PercentPage);
    Rect client;
    GetClientRect(window, &client);
    // Fills only what the cells and swatches have left open, so it has to follow the page.
    FillRect(dc, client, BrushHandle(GetStockObject(LTGRAY_BRUSH)));
    EndPaint(window, &info);
}

int32_t LastPage() {
    // Subtracting one keeps a full last page from being followed by an empty one: twice the page
    // size gives page 1, the second page. Without colours the answer is page 0.
    return std::max(g_PercentColourCount - 1, 0) / kPercentScreenPage;
}

} // namespace

// The search comes before the limit test, so a full table still finds its known colours and
// answers -1 only for a new one. The caller does the counting; a new place is not given a count
// here.
int32_t FindOrAddPercentColour(uint32_t* table, uint32_t colour, int32_t* counter) {
    for (int32_t i = 0; i < *counter; ++i)
        if (table[i] == colour) return i;
    if (*counter >= kMaxPercentColours) return -1;
    table[*counter] = colour;
    return (*counter)++;
}

int CountPercentColours() {
    // The frame is cut to the image, with right and bottom exclusive. If nothing is left, the
    // loops do not run and the count succeeds with a total of 0.
    const Rect& f = g_FrameRect;
    int32_t left = std::max(f.left, 0), right = std::min(f.right, g_ImageWidth);
    int32_t top = std::max(f.top, 0), bottom = std::min(f.bottom, g_ImageHeight);
    // The run of one colour along a row needs no new search.
    for (int32_t y = bottom - 1; y >= top; --y) {
        const uint8_t* p = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
        // Must differ from any pixel's colour, so that the first pixel of a row is searched for;
        // otherwise the index would stay -1 and look like a full table.
        uint32_t last = kInvalidColour;
        int32_t index = -1;
        for (int32_t x = left; x < right; ++x, p += kBytesPerPixel) {
            // The image bytes are blue, green, red, while a COLORREF has red lowest: bytes 10, 20,
            // 200 give 0x0A14C8.
            uint32_t colour = uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
            if (colour != last)
                index = FindOrAddPercentColour(g_PercentColours, colour, &g_PercentColourCount),
                last = colour;
            // One colour too many gives up the whole count, as shares of a partial count would
            // mislead; OnCreate then frees the tables.
            if (index < 0) {
                WarnUiText(kTextTooMany);
                return 0;
            }
            ++g_PercentCounts[index];
            ++g_PercentPixelTotal;
        }
    }
    return 1;
}

void PaintColourPercentagePage(DcHandle dc, int32_t page) {
    SetBackColour(dc, kTextBackground);
    SetBackMode(dc, OPAQUE);
    char text[64];
    for (const Heading& h : kHeadings) {
        GetUiString(h.text, text, sizeof text);
        DrawCell(dc, text, ScaledRect(h.r), DT_CENTER);
    }
    int32_t first = page * kPercentScreenPage;
    int32_t end = std::min(g_PercentColourCount, first + kPercentScreenPage);
    for (int32_t i = first; i < end; ++i) {
        // Rows are 19 units apart: the third row of a page has d = 38, its swatch from 96 to 113
        // and its texts from 94 to 111.
        int d = 19 * (i - first);
        uint32_t c = g_PercentColours[i];
        BrushHandle brush = CreateSolidBrush(c);
        GdiHandle old = SelectObject(dc, brush);
        Rect swatch = ScaledRect({50, d + 58, 120, d + 75});
        Rectangle(dc, swatch.left, swatch.top, swatch.right, swatch.bottom);
        // The brush has to be out of the device context before it is deleted.
        SelectObject(dc, old);
        DeleteObject(brush);
        ExcludeClipRect(dc, swatch.left, swatch.top, swatch.right, swatch.bottom);
        std::snprintf(text, sizeof text, "%d", i + 1);
        DrawCell(dc, text, ScaledRect({12, d + 56, 39, d + 73}), DT_RIGHT);
        // Red is in the low byte, so 0x0A14C8 reads "200-20-10".
        std::snprintf(text, sizeof text, "%d-%d-%d", int(c & 0xFF), int(c >> 8 & 0xFF),
                      int(c >> 16 & 0xFF));
        DrawCell(dc, text, ScaledRect({160, d + 56, 330, d + 73}), DT_CENTER);
        // The factor 100.0 makes the division a floating-point one: 1 pixel of 3 gives 33.33. The
        // test avoids dividing by a total of zero.
        double share = g_PercentPixelTotal ? g_PercentCounts[i] * 100.0 / g_PercentPixelTotal : 0;
        std::snprintf(text, sizeof text, "%6.2f", share);
        DrawCell(dc, text, ScaledRect({360, d + 56, 420, d + 73}), DT_RIGHT);
    }
}

WindowHandle CreateColourPercentageWindow(WindowHandle mainWindow) {
    WindowClass cls;
    cls.name = "ColourPercentage";
    cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cls.proc = ColourPercentageWndProc;
    cls.cursor = LoadSystemCursor(IDC_ARROW);
    cls.background = MakeColour(192, 192, 192);
    WindowClass existing;
    // The class stays registered after the window closes, and registering the same name again
    // would fail, so later openings skip it.
    if (!GetWindowClassInfo(cls.name, &existing)) RegisterWindowClass(cls);
    Rect r = g_DrawAreaPaneRect;
    Point origin = {r.left, r.top};
    // A popup is placed in screen coordinates, while the pane's rectangle is relative to the main
    // window.
    ClientToScreen(mainWindow, &origin);
    WindowParams p;
    p.className = cls.name;
    p.text = "Colour Percentage";
    p.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME;
    p.x = origin.x, p.y = origin.y;
    p.width = r.right - r.left, p.height = r.bottom - r.top;
    p.parent = mainWindow;
    // WM_CREATE runs inside this call, so the count is finished when it returns; after a failed
    // count the handle is null.
    return CreateWindow(p);
}

LRESULT ColourPercentageWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return OnCreate(window);
    case WM_DESTROY:
        FreeTables();
        return 0;
    case WM_PAINT:
        return Paint(window), 0;
    case WM_COMMAND:
        switch (LowWord(wParam)) {
        case kExit:
            // Sent, so the window may already be destroyed on return; nothing may use it after
            // this.
            SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
            return 0;
        case kPrevious:
            // The page changes only within 0 to LastPage, and a repaint is asked for only when it
            // does.
            if (g_PercentPage > 0) --g_PercentPage, InvalidateRect(window, nullptr, true);
            return 0;
        case kNext:
            if (g_PercentPage < LastPage()) ++g_PercentPage, InvalidateRect(window, nullptr, true);
            return 0;
        case kPrint:
            PrintColourPercentage();
            return 0;
        }
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT ColourPercentProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        g_hColourPercentage = nullptr;
        // A left edge of -1 stands for no frame. The command then ends itself without opening a
        // window.
        if (g_FrameRect.left == -1) {
            WarnNoFrame();
            SendToMain(UM_COMMAND_END, 0, 0);
            return 0;
        }
        g_hColourPercentage = CreateColourPercentageWindow(g_hMainWindow);
        return 0;
    case UM_COMMAND_END:
        // The end message also arrives when no window was opened, hence the test. Destroying the
        // window frees the tables through WM_DESTROY.
        if (g_hColourPercentage) DestroyWindow(g_hColourPercentage);
        g_hColourPercentage = nullptr;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
