/*
 * Runs the panel where the user chooses the target colour for the marked pixels. The three scroll
 * bars hold that colour; arrows, typed numbers and colour entries sent by message all end in new
 * slider positions and a repaint, which refreshes the value fields, the swatch and the preview.
 * Moving the sliders leaves the image alone until a target is applied by Show or Restore, and the
 * last two applied targets are kept so that they can be exchanged. Creation allocates the preview
 * buffer, measures the mean and sets the sliders to it; destruction frees the buffer, font and
 * brushes.
 */
#include "colour/change_colour_preview.h"
#include "colour/colour_entry.h"
#include "colour/colour_precision.h"
#include "colour/tonal_change.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/shared_services.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

#include "platform/controls.h"
#include "platform/cursor.h"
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
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kSliders[3] = {101, 102, 103}; // red, green, blue
constexpr int kValues[3] = {104, 105, 106};
constexpr int kShow = 107, kRestore = 108, kAddColours = 109;
constexpr int kTextShow = 144, kTextRestore = 231, kTextAddColours = 232;
constexpr uintptr_t kRepeatTimer = 110;
constexpr int kRepeatMs = 150;
constexpr int kLighter = 1, kDarker = 2;

// The arrow button being held, kLighter or kDarker; 0 means that no repeat timer is running.
int s_HeldButton = 0;
FontHandle s_ValueFont = nullptr;
BrushHandle s_SliderBrushes[3] = {};

WindowHandle Child(WindowHandle panel, int id) {
    return FindChildById(panel, id);
}

// A vertical bar counts its position from the top, so the channel is the complement: position 55
// reads as 200, and the top end is 255.
int Channel(WindowHandle panel, int i) {
    return 255 - GetScrollPos(Child(panel, kSliders[i]), SB_CTL);
}

void SetChannel(WindowHandle panel, int i, int value) {
    SetScrollPos(Child(panel, kSliders[i]), SB_CTL, 255 - std::clamp(value, 0, 255), true);
}

void SetSlidersTo(WindowHandle panel, uint32_t rgb) {
    SetChannel(panel, 0, int(rgb >> 16 & 0xFF));
    SetChannel(panel, 1, int(rgb >> 8 & 0xFF));
    SetChannel(panel, 2, int(rgb & 0xFF));
}

// The mean is stored B, G, R, so {10, 20, 30} becomes 0x1E140A.
uint32_t MeanTarget() {
    const uint8_t* m = g_MarkedMeanColour;
    return uint32_t(m[2]) << 16 | uint32_t(m[1]) << 8 | m[0];
}

// The second pen carries on from the top right corner where the first one stopped, so the order of
// the lines matters. White then black looks raised, as on the arrow buttons; black then white
// looks sunken, as round the swatch. The old pen is selected again before the deletions, since a
// pen must not be deleted while a DC holds it.
void DrawEdges(DcHandle dc, const Rect& r, Colour topLeft, Colour bottomRight) {
    PenHandle light = CreatePen(0, 1, topLeft), dark = CreatePen(0, 1, bottomRight);
    GdiHandle old = SelectObject(dc, light);
    MoveTo(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right - 1, r.top);
    SelectObject(dc, dark);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.left, r.bottom - 1);
    SelectObject(dc, old);
    DeleteObject(light);
    DeleteObject(dark);
}

void DrawArrowButton(DcHandle dc, const Rect& r, bool up) {
    BrushHandle face = CreateSolidBrush(kUiBackground);
    FillRect(dc, r, face);
    DeleteObject(face);
    DrawEdges(dc, r, MakeColour(255, 255, 255), MakeColour(0, 0, 0));
    int cx = r.left + (r.right - r.left) / 2;
    int tip = up ? r.top + 3 : r.bottom - 3, base = up ? r.top + 12 : r.bottom - 12;
    Point triangle[3] = {{cx, tip}, {cx - 5, base}, {cx + 5, base}};
    GdiHandle oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Polygon(dc, triangle, 3);
    SelectObject(dc, oldBrush);
}

void PaintTonalPanel(WindowHandle panel, DcHandle dc) {
    const TonalLayout& l = g_TonalLayout;
    int saved = SaveDc(dc);
    ExcludeClipRect(dc, l.preview.left, l.preview.top, l.preview.left + g_TonalPreviewWidth,
                    l.preview.top + g_TonalPreviewHeight);
    Rect client;
    GetClientRect(panel, &client);
    DrawPanelFrame(dc, client);
    DrawArrowButton(dc, l.lighter, true);
    DrawArrowButton(dc, l.darker, false);
    DrawEdges(dc, l.swatch, MakeColour(0, 0, 0), MakeColour(255, 255, 255));
    BrushHandle target =
        CreateSolidBrush(MakeColour(Channel(panel, 0), Channel(panel, 1), Channel(panel, 2)));
    FillRect(dc, {l.swatch.left + 1, l.swatch.top + 1, l.swatch.right - 1, l.swatch.bottom - 1},
             target);
    DeleteObject(target);
    for (int i = 0; i < 3; ++i) {
        const Rect& v = l.values[i];
        // The edges lie one pixel outside the field, because the edit control covers the rectangle
        // itself.
        DrawEdges(dc, {v.left - 1, v.top - 1, v.right + 1, v.bottom + 1}, MakeColour(0, 0, 0),
                  MakeColour(255, 255, 255));
        // A repaint overwrites the fields with the slider values, so a typed number that has not
        // been entered yet is replaced here.
        SetWindowText(Child(panel, kValues[i]), std::to_string(Channel(panel, i)).c_str());
    }
    // Lifts the clipping again, as the preview is drawn next with the same DC.
    RestoreDc(dc, saved);
}

// Renders at the slider colour, not at the last applied target, so the preview can run ahead of
// the image. The picture is centred: in a box 155 wide, a picture 101 wide starts 27 in.
void PaintTonalPreview(WindowHandle panel, DcHandle dc) {
    RenderTonalPreview(TonalSliderTarget(panel));
    const Rect& box = g_TonalLayout.preview;
    BgrBuffer picture;
    picture.bits = g_TonalPreviewBits;
    picture.width = g_TonalPreviewWidth;
    picture.height = g_TonalPreviewHeight;
    picture.stride = PreviewStride(g_TonalPreviewWidth);
    BlitBgrBuffer(dc, box.left + (box.right - box.left - picture.width) / 2,
                  box.top + (box.bottom - box.top - picture.height) / 2, picture, nullptr);
}

// Draws at once, without waiting for WM_PAINT, using the same two steps in the same order.
void Repaint(WindowHandle panel) {
    DcHandle dc = GetWindowDc(panel);
    PaintTonalPanel(panel, dc);
    PaintTonalPreview(panel, dc);
    ReleaseWindowDc(panel, dc);
}

WindowHandle CreateControl(WindowHandle panel, const char* cls, uint32_t style, int id, int text,
                           const Rect& r) {
    char caption[64] = "";
    if (text) GetUiString(text, caption, sizeof caption);
    WindowParams p;
    p.className = cls;
    p.text = caption;
    p.style = WS_CHILD | WS_VISIBLE | style;
    p.x = r.left, p.y = r.top, p.width = r.right - r.left, p.height = r.bottom - r.top;
    p.parent = panel;
    p.id = id;
    return CreateWindow(p);
}

void Create(WindowHandle panel) {
    const TonalLayout& l = g_TonalLayout;
    int32_t width = l.preview.right - l.preview.left, height = l.preview.bottom - l.preview.top;
    const Rect& f = g_FrameRect;
    FitSizeIntoBox(&width, &height, f.right - f.left, f.bottom - f.top);
    // At least one pixel each way keeps the stride and the buffer size above zero, even for a very
    // long, thin frame.
    g_TonalPreviewWidth = std::max(width, 1), g_TonalPreviewHeight = std::max(height, 1);
    g_TonalPreviewBits = static_cast<uint8_t*>(
        AllocOrWarn(size_t(PreviewStride(g_TonalPreviewWidth)) * g_TonalPreviewHeight + 10, 0));
    RegisterModelessDialog(panel);
    s_ValueFont = CreateSimpleFont(10, "Helv");
    s_SliderBrushes[0] = CreateSolidBrush(MakeColour(255, 0, 0));
    s_SliderBrushes[1] = CreateSolidBrush(MakeColour(0, 255, 0));
    s_SliderBrushes[2] = CreateSolidBrush(MakeColour(0, 0, 255));
    for (int i = 0; i < 3; ++i) {
        WindowHandle bar = CreateControl(panel, kScrollBarClass, SBS_VERT | WS_BORDER, kSliders[i],
                                         0, l.sliders[i]);
        SetScrollRange(bar, SB_CTL, 0, 255, false);
        WindowHandle value =
            CreateControl(panel, kEditClass, WS_TABSTOP, kValues[i], 0, l.values[i]);
        SendMessage(value, WM_SETFONT, WPARAM(s_ValueFont), 1);
    }
    const int ids[3] = {kShow, kRestore, kAddColours};
    const int texts[3] = {kTextShow, kTextRestore, kTextAddColours};
    const Rect rects[3] = {l.show, l.restore, l.addColours};
    for (int i = 0; i < 3; ++i)
        SendMessage(CreateControl(panel, kButtonClass, BS_PUSHBUTTON, ids[i], texts[i], rects[i]),
                    WM_SETFONT, WPARAM(g_hUiFont), 1);
    // Gray Tone may have been switched on before the panel opened. The greys have to be in the
    // image before the mean is taken, because the mean is read from there.
    if (g_GrayToneOn) {
        MakeMarkedGrayTone();
        RedrawViewInPlace();
    }
    ComputeMarkedMeanColour();
    // With both targets at the mean, a Restore after the first Show is a shift by zero and brings
    // the starting colours back.
    g_TonalTarget = g_TonalPreviousTarget = MeanTarget();
    SetSlidersTo(panel, g_TonalTarget);
}

// Leaves g_hTonalPanel alone: the code that destroys the window clears it.
void Destroy(WindowHandle panel) {
    for (BrushHandle& b : s_SliderBrushes)
        DeleteObject(b), b = nullptr;
    DeleteObject(s_ValueFont);
    s_ValueFont = nullptr;
    UnregisterModelessDialog(panel);
    FreeBlock(g_TonalPreviewBits);
    g_TonalPreviewBits = nullptr;
}

// Moving up lowers the position and so raises the channel, by 1 for a line and 4 for a page. Other
// scroll codes leave next equal to pos and end without a repaint, as does pushing against either
// limit.
void Scroll(WindowHandle panel, WPARAM wParam, LPARAM lParam) {
    WindowHandle bar = WindowHandle(lParam);
    int pos = GetScrollPos(bar, SB_CTL), next = pos;
    switch (LowWord(wParam)) {
    case SB_LINEUP:
        next = pos - 1;
        break;
    case SB_LINEDOWN:
        next = pos + 1;
        break;
    case SB_PAGEUP:
        next = pos - 4;
        break;
    case SB_PAGEDOWN:
        next = pos + 4;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        next = HighWord(wParam);
        break;
    }
    next = std::clamp(next, 0, 255);
    if (next == pos) return;
    // In gray tone the three bars move together, which keeps the target a grey: dragging one bar
    // to position 55 gives 200, 200, 200.
    for (int id : kSliders)
        if (g_GrayToneOn || Child(panel, id) == bar)
            SetScrollPos(Child(panel, id), SB_CTL, next, true);
    Repaint(panel);
}

// One step lighter (+1) or darker (-1) of all three values while none passes its limit.
bool StepAll(WindowHandle panel, int step) {
    // All three are checked before one is moved, so the differences between the channels survive.
    // From 250, 255, 100 a lighter step would need 256, and nothing moves.
    for (int i = 0; i < 3; ++i) {
        int v = Channel(panel, i) + step;
        if (v < 0 || v > 255) return false;
    }
    for (int i = 0; i < 3; ++i)
        SetChannel(panel, i, Channel(panel, i) + step);
    Repaint(panel);
    return true;
}

void ButtonDown(WindowHandle panel, Point p) {
    const TonalLayout& l = g_TonalLayout;
    int held = PointInRect(l.lighter, p) ? kLighter : PointInRect(l.darker, p) ? kDarker : 0;
    // The first step happens at once, and if a limit refuses it, no repeat starts. The capture
    // below lets the button-up arrive even when the pointer has left the panel.
    if (!held || !StepAll(panel, held == kLighter ? 1 : -1)) return;
    s_HeldButton = held;
    SetTimer(panel, kRepeatTimer, kRepeatMs);
    SetCapture(panel);
}

// Steps only while the pointer is over the button that was pressed. Sliding off pauses the repeat
// and coming back resumes it, since the timer runs until the mouse button is released. The cursor
// position is in screen coordinates and has to be converted before it is compared with the layout.
void RepeatStep(WindowHandle panel) {
    Point p;
    GetCursorPos(&p);
    ScreenToClient(panel, &p);
    const TonalLayout& l = g_TonalLayout;
    if (s_HeldButton == kLighter && PointInRect(l.lighter, p)) StepAll(panel, 1);
    if (s_HeldButton == kDarker && PointInRect(l.darker, p)) StepAll(panel, -1);
}

// Typed values: clamped to 0 .. 255, text that is not a number counts as 0.
int TypedValue(WindowHandle field) {
    char text[16] = "";
    GetWindowText(field, text, sizeof text);
    // Leading digits are enough, so "12x" gives 12. A number too large for long saturates in
    // strtol and ends as 255.
    long v = std::strtol(text, nullptr, 10);
    return int(std::clamp(v, 0L, 255L));
}

// Does nothing unless one of the value fields has the focus. Normally each field sets its own
// slider; in gray tone the focused field sets all three. The repaint then writes the clamped
// numbers back into the fields.
void EnterValues(WindowHandle panel) {
    WindowHandle focus = GetFocus();
    int focused = -1;
    for (int i = 0; i < 3; ++i)
        if (focus == Child(panel, kValues[i])) focused = i;
    if (focused < 0) return;
    for (int i = 0; i < 3; ++i)
        SetChannel(panel, i, TypedValue(Child(panel, kValues[g_GrayToneOn ? focused : i])));
    Repaint(panel);
}

void ApplyTarget(uint32_t target) {
    CursorHandle cursor = ShowWaitCursor();
    ApplyTonalChange(target);
    RedrawViewInPlace();
    SetCursor(cursor);
}

// The colour applied before becomes the previous target. Showing the same colour twice therefore
// makes both targets equal, and Restore then has no other colour to return to.
void Show(WindowHandle panel) {
    uint32_t target = TonalSliderTarget(panel);
    ApplyTarget(target);
    g_TonalPreviousTarget = g_TonalTarget;
    g_TonalTarget = target;
}

// A click exchanges the two targets, so a second click undoes the first: with A applied and B
// previous, B is applied and A becomes previous. Without a click, as for the tool's undo, the mean
// is applied instead and the abandoned colour can still be fetched back with the button. The new
// target has to be read before g_TonalPreviousTarget is overwritten.
void RestorePrevious(WindowHandle panel, bool clicked) {
    uint32_t target = clicked ? g_TonalPreviousTarget : MeanTarget();
    g_TonalPreviousTarget = g_TonalTarget;
    g_TonalTarget = target;
    ApplyTarget(target);
    SetSlidersTo(panel, target);
    Repaint(panel);
}

// Goes back to collecting colours. The selection dialog was only hidden, so it is shown again
// rather than created. The panel is destroyed inside its own message handler, so nothing after
// DestroyWindow may use its handle.
void AddColours(WindowHandle panel) {
    const Rect& r = g_BackupRect;
    PreviewColourPrecision(r.left, r.top, r.right, r.bottom, 1);
    DestroyWindow(panel);
    g_hTonalPanel = nullptr;
    if (g_hTonalDialog) ShowWindow(g_hTonalDialog, SW_SHOW);
    SendToMain(UM_TOOL_STATE, MakeLParam(1, 2), 0);
}

// Answers 1 if a colour may be put at this screen point, which is only over the swatch, and -1
// otherwise. Gray tone refuses everywhere, as a colour could set the three sliders apart.
LRESULT Query(WindowHandle panel, LPARAM lParam) {
    if (g_GrayToneOn) return -1;
    Point p = {PointX(lParam), PointY(lParam)};
    ScreenToClient(panel, &p);
    return PointInRect(g_TonalLayout.swatch, p) ? 1 : -1;
}

void TakeChip(WindowHandle panel, const ColourEntry* entry) {
    // Slider 0 is red while the entry's screen bytes run B, G, R, hence 2 - i. The image waits for
    // Show.
    for (int i = 0; i < 3; ++i)
        SetChannel(panel, i, entry->screen[2 - i]);
    Repaint(panel);
}

} // namespace

uint32_t TonalSliderTarget(WindowHandle panel) {
    return uint32_t(Channel(panel, 0)) << 16 | uint32_t(Channel(panel, 1)) << 8 |
           uint32_t(Channel(panel, 2));
}

void SetTonalPanelToMean(WindowHandle panel) {
    // The caller has to refresh g_MarkedMeanColour first, as GrayToneCmd does.
    g_TonalTarget = g_TonalPreviousTarget = MeanTarget();
    SetSlidersTo(panel, g_TonalTarget);
    Repaint(panel);
}

// Also creates the window and returns its handle. The class is registered only once, since the
// panel can be opened repeatedly. The main window gets a pointer to the local cls, which is valid
// only during the SendMessage call.
WindowHandle RegisterTonalClass() {
    WindowClass cls;
    cls.name = "Tonal";
    cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cls.proc = TonalWndProc;
    cls.cursor = LoadSystemCursor(IDC_ARROW);
    cls.background = kUiBackground;
    WindowClass existing;
    if (!GetWindowClassInfo(cls.name, &existing)) RegisterWindowClass(cls);
    return WindowHandle(SendMessage(g_hMainWindow, UM_CREATE_AREA_WINDOW, 0, LPARAM(&cls)));
}

LRESULT TonalWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return Create(window), 0;
    case WM_DESTROY:
        return Destroy(window), 0;
    case WM_PAINT: {
        PaintInfo info;
        DcHandle dc = BeginPaint(window, &info);
        PaintTonalPanel(window, dc);
        PaintTonalPreview(window, dc);
        EndPaint(window, &info);
        return 0;
    }
    // Gives each bar its own red, green or blue brush; other scroll bars fall through to the
    // default.
    case WM_CTLCOLORSCROLLBAR:
        for (int i = 0; i < 3; ++i)
            if (WindowHandle(lParam) == Child(window, kSliders[i]))
                return LRESULT(s_SliderBrushes[i]);
        break;
    case WM_CTLCOLOREDIT:
        SetBackColour(DcHandle(wParam), MakeColour(255, 255, 255));
        SetTextColour(DcHandle(wParam), MakeColour(0, 0, 0));
        return LRESULT(GetStockObject(WHITE_BRUSH));
    case WM_VSCROLL:
        return Scroll(window, wParam, lParam), 0;
    case WM_LBUTTONDOWN:
        return ButtonDown(window, {PointX(lParam), PointY(lParam)}), 0;
    case WM_TIMER:
        if (wParam == kRepeatTimer) RepeatStep(window);
        return 0;
    case WM_LBUTTONUP:
        // A release that follows no accepted arrow press has no timer or capture to end.
        if (!s_HeldButton) return 0;
        s_HeldButton = 0;
        KillTimer(window, kRepeatTimer);
        ReleaseCapture();
        return 0;
    case WM_COMMAND:
        switch (LowWord(wParam)) {
        case IDOK:
            return EnterValues(window), 0;
        case IDCANCEL:
            return SetFocus(GetParent(window)), 0;
        case kShow:
            return Show(window), 0;
        case kRestore:
            // A real button click carries the button's handle in lParam; the tool's undo sends 0.
            return RestorePrevious(window, lParam != 0), 0;
        case kAddColours:
            return AddColours(window), 0;
        }
        return 0;
    case UM_TONAL_QUERY:
        return Query(window, lParam);
    case UM_TONAL_NOTIFY:
        return TakeChip(window, reinterpret_cast<const ColourEntry*>(lParam)), 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
