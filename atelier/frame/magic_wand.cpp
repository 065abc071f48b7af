/*
 * Frames the region of similar colour around a clicked point and runs the options panel that tunes
 * it. A click in the drawing area collects the distinct colours in a circle of radius g_WandStep,
 * stores the seed and starts RunMagicWand, which hands IsWandPixel to FrameRegionAt as the pixel
 * test. The panel's arrows and edit fields change g_WandDeviation or g_WandStep: a new Deviation
 * reruns the search from the stored seed and colours, while a new Step counts from the next click.
 * With no colours stored a run does nothing.
 */
#include "frame/magic_wand.h"

#include "drawarea/default_tool.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "frame/region_trace.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "tools/circle_marker.h"

#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/timer.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int32_t g_WandDeviation = 30;
int32_t g_WandStep = 5;
std::vector<uint32_t> g_WandColours;
Point g_WandSeed = {-1, 0};
Point g_WandCursorPoint = {-1, 0};

namespace {

constexpr int kDeviationField = 100, kStepField = 102;
constexpr int kTextInvalidInput = 5;
// Past this many reference colours each image colour is tested once a run and remembered.
constexpr size_t kColoursBeforeMemo = 8;
constexpr size_t kColourBits = size_t(1) << 21;

// Two bit sets over the 2^24 colours, allocated for a run with many reference colours: a colour
// tested, and its answer.
uint8_t* g_WandTested = nullptr;
uint8_t* g_WandPassed = nullptr;
int32_t g_WandLimit = 0; // (Deviation + 1)^2

// Packs a pixel as blue, green, red from the low byte up, the layout g_WandColours uses, so the
// two compare channel by channel. The coordinates are not checked here; they must lie inside the
// image.
uint32_t PixelKey(int32_t x, int32_t y) {
    const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

// d = isqrt(S / 3) <= D is the same as S / 3 < (D + 1)^2, without a root.
int PassesAgainstList(uint32_t key) {
    for (uint32_t c : g_WandColours) {
        int32_t db = int32_t(key & 0xFF) - int32_t(c & 0xFF);
        int32_t dg = int32_t(key >> 8 & 0xFF) - int32_t(c >> 8 & 0xFF);
        int32_t dr = int32_t(key >> 16 & 0xFF) - int32_t(c >> 16 & 0xFF);
        // With Deviation 30 the limit is 961: a pixel 30 off in every channel gives 2700 / 3 = 900
        // and passes, one 31 off gives 2883 / 3 = 961 and fails. One near colour in the list is
        // enough.
        if ((db * db + dg * dg + dr * dr) / 3 < g_WandLimit) return 1;
    }
    return 0;
}

// Eight colours share a byte: key 10 is bit 2 of byte 1.
int Bit(const uint8_t* set, uint32_t key) {
    return set[key >> 3] >> (key & 7) & 1;
}

void FreeMemo() {
    FreeBlock(g_WandTested);
    FreeBlock(g_WandPassed);
    g_WandTested = g_WandPassed = nullptr;
}

Point ImagePoint(WindowHandle w, LPARAM lParam) {
    return WindowToImagePoint(w, PointX(lParam), PointY(lParam));
}

int InsideImage(Point p) {
    return p.x >= 0 && p.y >= 0 && p.x < g_ImageWidth && p.y < g_ImageHeight;
}

// Uses the last mouse position, so a Step changed in the panel shows where the pointer last was in
// the drawing area. Without the spans allocated at the command's start nothing is drawn.
void ShowMarker(WindowHandle w, int32_t radius) {
    if (!g_ShapeSpans) return;
    PreviewCircleMarker(w, g_WandCursorPoint.x, g_WandCursorPoint.y, radius, g_ShapeSpans);
}

void WriteField(WindowHandle panel, int id, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetWindowText(GetDialogItem(panel, id), text);
}

// The panel's arrows, 1 Deviation up, 2 down, 3 Step up, 4 down: their tops in panel units.
constexpr int kArrowLeft = 175, kArrowRight = 190, kArrowHeight = 9;
constexpr int kArrowTop[5] = {0, 25, 36, 48, 59};
constexpr uintptr_t kArrowTimer = 101;
int32_t g_WandArrowState = 0;
WindowHandle g_WandPanel = nullptr;

int ArrowAt(int x, int y) {
    if (x < ScaleX(kArrowLeft) || x > ScaleX(kArrowRight)) return 0;
    for (int a = 1; a <= 4; ++a)
        if (y >= ScaleY(kArrowTop[a]) && y <= ScaleY(kArrowTop[a] + kArrowHeight)) return a;
    return 0;
}

void DrawArrow(DcHandle dc, int left, int top, int arrow, int pressed) {
    int x = left + ScaleX(kArrowLeft), y = top + ScaleY(kArrowTop[arrow]);
    if (arrow == 1 || arrow == 3) {
        DrawUpArrowBitmap(dc, x, y, g_hInstance, pressed);
    } else {
        DrawDownArrowBitmap(dc, x, y, g_hInstance, pressed);
    }
}

void DrawArrowNow(WindowHandle panel, int arrow, int pressed) {
    DcHandle dc = GetWindowDc(panel);
    if (!dc) return;
    DrawArrow(dc, 0, 0, arrow, pressed);
    ReleaseWindowDc(panel, dc);
}

// One step of the held arrow within the limits; 0 (after a beep) at a limit. Holding stops
// Step at 40, a click at 60.
int StepArrow(int arrow, int held) {
    int32_t stepTop = held ? 40 : 60;
    int32_t* value = arrow <= 2 ? &g_WandDeviation : &g_WandStep;
    int up = arrow == 1 || arrow == 3;
    int32_t limit = arrow == 1 ? 255 : arrow == 2 ? 0 : arrow == 3 ? stepTop : 1;
    // Clicks may have taken Step past 40; the timer's next step is then refused at once, since 50
    // >= 40 already counts as the limit.
    if (up ? *value >= limit : *value <= limit) {
        Beep();
        return 0;
    }
    int isStep = arrow >= 3;
    if (isStep && g_hDrawArea) ShowMarker(g_hDrawArea, 0);
    *value += up ? 1 : -1;
    if (isStep && g_hDrawArea) ShowMarker(g_hDrawArea, g_WandStep);
    WriteField(g_WandPanel, isStep ? kStepField : kDeviationField, *value);
    return 1;
}

void OnArrowDown(WindowHandle panel, int x, int y) {
    int arrow = ArrowAt(x, y);
    // At a limit nothing is armed: no timer, no capture, no state, so the release is ignored and
    // no run follows.
    if (!arrow || !StepArrow(arrow, 0)) return;
    DrawArrowNow(panel, arrow, 1);
    g_WandArrowState = arrow;
    SetTimer(panel, kArrowTimer, 150);
    SetCapture(panel);
}

// Repeats the step while the button is held. Off the arrow the steps pause but the state stays, so
// moving back resumes them.
void OnArrowTimer(WindowHandle panel) {
    if (!g_WandArrowState) return;
    Point p;
    if (!GetCursorPos(&p) || !ScreenToClient(panel, &p)) return;
    if (ArrowAt(p.x, p.y) == g_WandArrowState) StepArrow(g_WandArrowState, 1);
}

// The region is framed once, on release, not at each step of a held arrow. After a Step arrow this
// run still uses the colours from the last click.
void OnArrowUp(WindowHandle panel) {
    if (!g_WandArrowState) return;
    DrawArrowNow(panel, g_WandArrowState, 0);
    g_WandArrowState = 0;
    KillTimer(panel, kArrowTimer);
    RunMagicWand();
    ReleaseCapture();
}

void DrawCaption(DcHandle dc, int x, int y, int number) {
    char text[kMessageScratchOffset];
    GetUiString(number, text, sizeof text);
    TextOut(dc, x, y, text, int(std::strlen(text)));
}

} // namespace

void PaintMagicWandPanel(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    FontHandle font = CreateUnderlinedUiFont();
    GdiHandle previous = SelectObject(dc, font);
    SetTextAlign(dc, TA_TOP | TA_LEFT);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    DrawCaption(dc, left + ScaleX(20), top + ScaleY(30), 194);
    DrawCaption(dc, left + ScaleX(20), top + ScaleY(53), 195);
    // The old font goes back first, because a font must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, previous);
    DeleteObject(font);
    for (int arrow = 1; arrow <= 4; ++arrow)
        DrawArrow(dc, left, top, arrow, 0);
    // The bevels sit one pixel outside the edit fields that UM_PANEL_OPEN places at the same 150,
    // 27 and 50 units, so the two sets of numbers must change together.
    for (int row : {27, 50})
        DrawBevelRect(dc,
                      {left + ScaleX(150) - 1, top + ScaleY(row) - 1, left + ScaleX(170) + 1,
                       top + ScaleY(row + 15) + 1},
                      1);
    ExcludeClipRect(dc, left, top, right, bottom);
    if (!g_WandPanel) return;
    WriteField(g_WandPanel, kDeviationField, g_WandDeviation);
    WriteField(g_WandPanel, kStepField, g_WandStep);
}

// Starts a new list, keeping each colour once. The circle is strict: with radius 5 the offset (3,
// 4) gives 25 and is left out, radius 1 takes the centre pixel alone and radius 0 takes nothing.
// Parts of the circle beyond the image are skipped.
int CollectWandColours(int32_t x, int32_t y, int32_t radius) {
    g_WandColours.clear();
    for (int32_t dx = -radius; dx <= radius; ++dx)
        for (int32_t dy = -radius; dy <= radius; ++dy) {
            int32_t px = x + dx, py = y + dy;
            if (!InsideImage({px, py}) || dx * dx + dy * dy >= radius * radius) continue;
            uint32_t c = GetImagePixelColour(px, py);
            // Swaps the outer bytes so that the entries match PixelKey: 0x0000FF becomes 0xFF0000.
            uint32_t bgr = (c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16;
            if (std::find(g_WandColours.begin(), g_WandColours.end(), bgr) == g_WandColours.end())
                g_WandColours.push_back(bgr);
        }
    return !g_WandColours.empty();
}

// FrameRegionAt gets this as its test during a run. With the bit sets allocated, a colour goes
// through the list the first time it turns up and is answered from its bit afterwards; without
// them each call walks the list.
int IsWandPixel(int32_t x, int32_t y) {
    if (g_WandColours.empty() || g_WandDeviation < 0) return 0;
    uint32_t key = PixelKey(x, y);
    if (!g_WandTested) return PassesAgainstList(key);
    if (!Bit(g_WandTested, key)) {
        g_WandTested[key >> 3] |= uint8_t(1 << (key & 7));
        if (PassesAgainstList(key)) g_WandPassed[key >> 3] |= uint8_t(1 << (key & 7));
    }
    return Bit(g_WandPassed, key);
}

void RunMagicWand() {
    // A seed x of -1, set at the command's start, fails the image test, so edits in the panel
    // before the first click frame nothing.
    if (g_WandColours.empty() || !InsideImage(g_WandSeed)) return;
    CursorHandle cursor = ShowWaitCursor();
    // IsWandPixel depends on this limit, so it is set before the search. Deviation 0 gives a limit
    // of 1, and the whole-number division then still passes a colour one off in one or two
    // channels: 2 / 3 = 0.
    g_WandLimit = (std::max(g_WandDeviation, 0) + 1) * (std::max(g_WandDeviation, 0) + 1);
    if (g_WandColours.size() > kColoursBeforeMemo) {
        g_WandTested = static_cast<uint8_t*>(AllocOrWarn(kColourBits, 1));
        g_WandPassed = static_cast<uint8_t*>(AllocOrWarn(kColourBits, 1));
    }
    // The snapshot must precede the clearing and framing below, or undo would start from a plane
    // already changed.
    TakeUndoSnapshot(2);
    ClearFrameBorderMarks(0, 0, g_ImageWidth, g_ImageHeight);
    FrameRegionAt(g_WandSeed.x, g_WandSeed.y, &g_FrameRect, IsWandPixel, 0);
    // The answers hold for this limit and colour list only, so the sets must not survive into the
    // next run.
    FreeMemo();
    SendToMain(UM_STATUS_UNHANDLED_1068, 1, 0);
    if (g_hDrawArea) RefreshImageRect(g_hDrawArea, {0, 0, g_ImageWidth, g_ImageHeight});
    SetCursor(cursor);
}

int SetWandDeviationText(const char* text) {
    char* end = nullptr;
    long deviation = std::strtol(text, &end, 10);
    // Trailing spaces are allowed. When no digits were read, end still equals text and the guard
    // keeps it there; otherwise a field of spaces would be walked to its end and pass as 0.
    while (end != text && *end == ' ')
        ++end;
    if (end == text || *end || deviation < 0 || deviation > 255) return 0;
    g_WandDeviation = int32_t(deviation);
    return 1;
}

int SetWandStepText(const char* text) {
    long step = std::strtol(text, nullptr, 10);
    if (step < 1 || step > 40) return 0;
    g_WandStep = int32_t(step);
    return 1;
}

LRESULT MagicWandProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        g_WandSeed.x = -1;
        g_WandColours.clear();
        AllocShapeSpans();
        SendToMain(UM_TOOL_STATE, WPARAM(1u | 3u << 16), LPARAM(MagicWandOptionsProc));
        return 0;
    case WM_MOUSEMOVE:
        if (wParam == MK_RBUTTON) return 0;
        g_WandCursorPoint = ImagePoint(window, lParam);
        ShowMarker(window, g_WandStep);
        return 0;
    case WM_LBUTTONDOWN: {
        // A click beyond the image frames nothing.
        Point p = ImagePoint(window, lParam);
        // A click outside the image stops before the collection, so the earlier seed and colours
        // stay and can still be rerun from the panel.
        if (!InsideImage(p) || !CollectWandColours(p.x, p.y, g_WandStep)) return 0;
        g_WandSeed = p;
        RunMagicWand();
        return 0;
    }
    case WM_RBUTTONDOWN:
        ShowMarker(window, 0);
        return 0;
    case WM_RBUTTONUP:
        ShowMarker(window, g_WandStep);
        return 0;
    case UM_COMMAND_END:
        // The marker call needs the spans, so it comes before they are freed.
        ShowMarker(window, 0);
        FreeShapeSpans();
        g_WandColours.clear();
        g_WandColours.shrink_to_fit();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT MagicWandOptionsProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN: {
        const int ids[2] = {kDeviationField, kStepField};
        const int rows[2] = {27, 50};
        for (int i = 0; i < 2; ++i) {
            WindowParams p;
            p.className = kEditClass;
            p.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
            p.x = ScaleX(150);
            p.y = ScaleY(rows[i]);
            p.width = ScaleX(20);
            p.height = ScaleY(15);
            p.parent = window;
            p.id = ids[i];
            WindowHandle field = CreateWindow(p);
            if (!field) continue;
            SendMessage(field, WM_SETFONT, WPARAM(g_hUiFont), 1);
            // Three characters fit 255, the top Deviation, and two fit 40, the top typed Step.
            SendMessage(field, EM_LIMITTEXT, i == 0 ? 3 : 2, 0);
        }
        g_WandPanel = window;
        g_WandArrowState = 0;
        WriteField(window, kDeviationField, g_WandDeviation);
        WriteField(window, kStepField, g_WandStep);
        SendToMain(UM_SET_PANEL_PAINTER, 0, LPARAM(PaintMagicWandPanel));
        return 0;
    }
    case WM_LBUTTONDOWN:
        OnArrowDown(window, PointX(lParam), PointY(lParam));
        return 0;
    case WM_TIMER:
        if (wParam == kArrowTimer) OnArrowTimer(window);
        return 0;
    case WM_LBUTTONUP:
        OnArrowUp(window);
        return 0;
    case WM_DESTROY:
        if (g_WandPanel == window) g_WandPanel = nullptr;
        KillTimer(window, kArrowTimer);
        return 0;
    case WM_COMMAND: {
        if (LowWord(wParam) != IDOK && LowWord(wParam) != IDCANCEL) break;
        WindowHandle focus = GetFocus();
        char text[8] = {};
        if (focus) GetWindowText(focus, text, sizeof text);
        int id = focus ? GetWindowId(focus) : 0;
        if (LowWord(wParam) == IDOK && id == kDeviationField) {
            if (SetWandDeviationText(text))
                RunMagicWand();
            else
                ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, kTextInvalidInput,
                                  "");
        } else if (LowWord(wParam) == IDOK && id == kStepField && g_hDrawArea) {
            ShowMarker(g_hDrawArea, 0);
            SetWandStepText(text);
            ShowMarker(g_hDrawArea, g_WandStep);
        }
        // Refused or cancelled text is replaced by the values in force.
        WriteField(window, kDeviationField, g_WandDeviation);
        WriteField(window, kStepField, g_WandStep);
        if (g_hDrawArea) SetFocus(g_hDrawArea);
        return 0;
    }
    case UM_PANEL_UPDATE:
        InvalidateRect(window, nullptr, true);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
