/*
 * Runs the small windows in which one value for an image effect is typed or scrolled, then
 * applied, taken back or kept. Each effect has a static EffectPopup record and a window procedure
 * that passes its messages, with that record, to PopupProc. A button press ends in Command, which
 * changes the image and the undo level only through functions of effects_tool. g_EffectApplied
 * carries the outcome from one press to the next. Font and drag state live in the record, so an
 * effect can have only one window open at a time.
 */
#include "transform/effects_popup.h"

#include "transform/effects_tool.h"

#include "drawarea/draw_area.h"
#include "shell/private_messages.h"
#include "shell/shared_services.h"

#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kPopupWidth = 210;
constexpr int kPopupHeight = 70;
// The same limits as in kPosterize of effects_tool.cpp, so that OK accepts each level the bar can
// reach; change both together.
constexpr int kPosterizeLow = 2;
constexpr int kPosterizeHigh = 64;
constexpr Colour kPanelGrey = MakeColour(214, 214, 214);

// One popup's look and its state while it is open.
struct EffectPopup {
    const char* className;
    WindowProc proc;
    const char* label;
    Rect labelBox; // opaque behind the label, which ends at its right
    // The id of OK; Undo and EXIT take the next two, so 101 gives 101, 102 and 103.
    int firstButton;
    // Non-zero adds the scroll bar, uses the other value box id and lets IDOK act as OK.
    int posterize;
    // Answers 0 when the image was left as it was.
    int (*apply)(WindowHandle popup);
    // The value box draws with this font, so it has to live until the window is destroyed.
    FontHandle font;
    int dragging;
    // Window corner minus cursor, in screen coordinates, fixed when the drag starts.
    Point dragOffset;
};

EffectPopup g_Emboss = {"EmbossDialog",
                        EmbossDialogWndProc,
                        "Emboss depth : ",
                        {30, 10, 100, 30},
                        101,
                        0,
                        ApplyEmboss,
                        nullptr,
                        0,
                        {0, 0}};
EffectPopup g_Mosaic = {"MosaicDialog",
                        MosaicDialogWndProc,
                        "Tile Size : ",
                        {30, 10, 100, 30},
                        101,
                        0,
                        ApplyMosaic,
                        nullptr,
                        0,
                        {0, 0}};
// The buttons start at 102 because the bar and the value box use 100 and 101. The label ends at 65
// to leave room for the bar, which runs from 70 to 170.
EffectPopup g_Posterize = {"PosterizeDialog",
                           PosterizeDialogWndProc,
                           "Level : ",
                           {10, 10, 65, 30},
                           102,
                           1,
                           ApplyPosterize,
                           nullptr,
                           0,
                           {0, 0}};

// In the order of the ids counted from firstButton; Command relies on that order.
const char* const kButtonTexts[3] = {"OK", "Undo", "EXIT"};

// Makes a new font on each call, which the caller has to delete.
FontHandle CreateValueFont() {
    FontSpec spec;
    spec.height = 10;
    spec.escapement = spec.orientation = 1;
    spec.weight = FW_NORMAL;
    spec.charSet = ANSI_CHARSET;
    std::strcpy(spec.face, "Helv");
    return CreateFontFromSpec(spec);
}

// Here r holds x, y, width and height, not two corners: {70, 10, 100, 20} is a control 100 wide
// and 20 high.
WindowHandle AddChild(WindowHandle parent, const char* cls, const char* text, uint32_t style,
                      Rect r, int id) {
    WindowParams p;
    p.className = cls;
    p.text = text;
    p.style = WS_CHILD | WS_VISIBLE | style;
    p.x = r.left, p.y = r.top, p.width = r.right, p.height = r.bottom;
    p.parent = parent;
    p.id = id;
    return CreateWindow(p);
}

void Create(EffectPopup& e, WindowHandle window) {
    e.font = CreateValueFont();
    e.dragging = 0;
    WindowHandle box;
    if (e.posterize) {
        WindowHandle bar =
            AddChild(window, "SCROLLBAR", "", SBS_HORZ, {70, 10, 100, 20}, kPosterizeScrollBar);
        // The range goes first, since a scroll bar holds its position within the range it has. The
        // box's starting text "2" matches the lowest level set here.
        SendMessage(bar, SBM_SETRANGE, kPosterizeLow, kPosterizeHigh);
        SendMessage(bar, SBM_SETPOS, kPosterizeLow, 1);
        box = AddChild(window, "EDIT", "2", ES_AUTOHSCROLL, {180, 10, 20, 20}, kPosterizeValueBox);
        RegisterModelessDialog(window);
    } else {
        box = AddChild(window, "EDIT", "", ES_AUTOHSCROLL, {110, 10, 50, 20}, kEffectValueBox);
    }
    if (box) SendMessage(box, WM_SETFONT, WPARAM(e.font), 0);
    for (int i = 0; i < 3; ++i)
        AddChild(window, "BUTTON", kButtonTexts[i], BS_OWNERDRAW, {10 + 65 * i, 40, 60, 20},
                 e.firstButton + i);
}

// Draws `width` nested one-pixel rings with right and bottom exclusive: for {0, 0, 210, 90} the
// first ring covers 0 to 209 across, the second 1 to 208. One path runs from the bottom left up,
// right, down and back. LineTo leaves out its end pixel, so each corner takes the colour of the
// line that starts there.
void DrawEdges(DcHandle dc, const Rect& r, int width, Colour topLeft, Colour bottomRight) {
    for (int k = 0; k < width; ++k) {
        PenHandle light = CreatePen(PS_SOLID, 1, topLeft);
        PenHandle dark = CreatePen(PS_SOLID, 1, bottomRight);
        GdiHandle old = SelectObject(dc, light);
        MoveTo(dc, r.left + k, r.bottom - 1 - k, nullptr);
        LineTo(dc, r.left + k, r.top + k);
        LineTo(dc, r.right - 1 - k, r.top + k);
        SelectObject(dc, dark);
        LineTo(dc, r.right - 1 - k, r.bottom - 1 - k);
        LineTo(dc, r.left + k, r.bottom - 1 - k);
        // A pen must not be deleted while it is selected, so the old one goes back first.
        SelectObject(dc, old);
        DeleteObject(light);
        DeleteObject(dark);
    }
}

// The box's one-pixel edge, black at the top and left, white at the right and bottom.
void DrawEffectEditBorder(DcHandle dc, WindowHandle window, const EffectPopup& e) {
    WindowHandle box = FindChildById(window, e.posterize ? kPosterizeValueBox : kEffectValueBox);
    Rect r;
    if (!box || !GetWindowRect(box, &r)) return;
    Point corner = {r.left, r.top};
    ScreenToClient(window, &corner);
    // The box's rectangle grown by one pixel on each side, in client coordinates: a box at (110,
    // 10) of 50 by 20 gives {109, 9, 161, 31}, so the lines fall just outside the control.
    Rect edge = {corner.x - 1, corner.y - 1, corner.x + r.right - r.left + 1,
                 corner.y + r.bottom - r.top + 1};
    DrawEdges(dc, edge, 1, MakeColour(0, 0, 0), MakeColour(255, 255, 255));
}

void PaintEffectPanel(WindowHandle window, const EffectPopup& e) {
    PaintInfo info;
    DcHandle dc = BeginPaint(window, &info);
    Rect client;
    GetClientRect(window, &client);
    BrushHandle grey = CreateSolidBrush(kPanelGrey);
    FillRect(dc, client, grey);
    Colour white = MakeColour(255, 255, 255), dark = MakeColour(60, 60, 60);
    DrawEdges(dc, {0, 0, client.right, 90}, 2, white, dark);
    DrawEdges(dc, {0, 90, client.right, client.bottom}, 2, dark, white);
    FillRect(dc, e.labelBox, grey);
    FontHandle font = CreateValueFont();
    GdiHandle old = SelectObject(dc, font);
    SetTextColour(dc, MakeColour(0, 0, 0));
    SetBackColour(dc, kPanelGrey);
    SetBackMode(dc, OPAQUE);
    // With right alignment the x passed to TextOut is where the text ends, so labels of different
    // lengths all stop just before the control that follows.
    SetTextAlign(dc, TA_RIGHT | TA_TOP);
    TextOut(dc, e.labelBox.right, 12, e.label, int(std::strlen(e.label)));
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteObject(grey);
    // Comes after the grey fill, which would otherwise paint over it.
    DrawEffectEditBorder(dc, window, e);
    EndPaint(window, &info);
}

void DrawEffectButton(const DrawItemInfo& item) {
    BrushHandle grey = CreateSolidBrush(kPanelGrey);
    FillRect(item.dc, item.rect, grey);
    DeleteObject(grey);
    DrawEdges(item.dc, item.rect, 1, MakeColour(255, 255, 255), MakeColour(0, 0, 0));
    FontSpec spec;
    spec.height = 12;
    spec.width = 8;
    std::strcpy(spec.face, "Courier");
    FontHandle font = CreateFontFromSpec(spec);
    GdiHandle old = SelectObject(item.dc, font);
    char text[16] = {};
    // The caption comes from the control itself, so one function draws all three buttons. The
    // item's state is not consulted: a pressed button looks the same.
    GetWindowText(item.control, text, sizeof text);
    SetBackMode(item.dc, TRANSPARENT);
    SetTextColour(item.dc, MakeColour(0, 0, 0));
    SetTextAlign(item.dc, TA_CENTER | TA_TOP);
    TextOut(item.dc, (item.rect.left + item.rect.right) / 2, item.rect.top + 2, text,
            int(std::strlen(text)));
    SelectObject(item.dc, old);
    DeleteObject(font);
}

void RedrawOwnerView(WindowHandle window) {
    // For a popup window GetParent gives the owner that CreatePopup was passed.
    SendMessage(GetParent(window), UM_REDRAW_VIEW, 2,
                MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
}

void ShowPosterizeLevel(WindowHandle window, int32_t level) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", level);
    SetWindowText(FindChildById(window, kPosterizeValueBox), text);
}

void Command(EffectPopup& e, WindowHandle window, int id) {
    if (id == e.firstButton || (e.posterize && id == IDOK)) {
        // A refused value leaves g_EffectApplied alone, so the result of an earlier OK can still
        // be undone or kept.
        if (!e.apply(window)) return;
        if (e.posterize) {
            // A typed level moves the bar along. It is within the bar's range here, because apply
            // has just accepted it.
            int32_t level = ReadEffectValue(FindChildById(window, kPosterizeValueBox));
            SendMessage(FindChildById(window, kPosterizeScrollBar), SBM_SETPOS, level, 1);
        }
        RedrawOwnerView(window);
        g_EffectApplied = 1;
    } else if (id == e.firstButton + 1) {
        RestoreEffectBitmap();
        RedrawOwnerView(window);
        // The image is back to its old pixels, so EXIT after this adds no undo level.
        g_EffectApplied = 0;
    } else if (id == e.firstButton + 2) {
        if (g_EffectApplied) WriteEffectBitmap();
        // Cleared before the end message, because EndEffect also writes an undo level while the
        // flag is set and the effect would then take two.
        g_EffectApplied = 0;
        SendMessage(GetParent(window), UM_COMMAND_END, 0, 0);
    }
}

// Scrolling shows the level in the box without applying it.
void Scroll(WindowHandle window, WPARAM wParam) {
    WindowHandle bar = FindChildById(window, kPosterizeScrollBar);
    // Steps count from the bar's position, not from the text: with the bar at 2 and an unapplied
    // 30 typed in, one step right shows 3.
    int32_t position = int32_t(SendMessage(bar, SBM_GETPOS, 0, 0));
    int32_t level = position;
    switch (LowWord(wParam)) {
    case SB_LINELEFT:
        level -= 1;
        break;
    case SB_LINERIGHT:
        level += 1;
        break;
    case SB_PAGELEFT:
        level -= 4;
        break;
    case SB_PAGERIGHT:
        level += 4;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        level = HighWord(wParam);
        break;
    }
    // Four up from 63 gives 67 and is cut to 64. At a limit, or for a code not handled above, the
    // level equals the position and the box keeps its text.
    level = std::clamp(level, kPosterizeLow, kPosterizeHigh);
    if (level == position) return;
    SendMessage(bar, SBM_SETPOS, level, 1);
    ShowPosterizeLevel(window, level);
}

void StartDrag(EffectPopup& e, WindowHandle window) {
    Point cursor;
    Rect r;
    GetCursorPos(&cursor);
    GetWindowRect(window, &r);
    // A window at (500, 300) grabbed at (520, 310) stores (-20, -10); Drag adds this to the
    // cursor, so the grabbed point stays under it. Screen coordinates are used because client ones
    // shift with the window.
    e.dragOffset = {r.left - cursor.x, r.top - cursor.y};
    e.dragging = 1;
    // Capture keeps the moves and the button release coming here even when the cursor leaves the
    // window.
    SetCapture(window);
}

void Drag(const EffectPopup& e, WindowHandle window) {
    Point cursor;
    Rect r;
    GetCursorPos(&cursor);
    GetWindowRect(window, &r);
    MoveWindow(window, cursor.x + e.dragOffset.x, cursor.y + e.dragOffset.y, r.right - r.left,
               r.bottom - r.top);
}

LRESULT PopupProc(EffectPopup& e, WindowHandle window, uint32_t message, WPARAM wParam,
                  LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        Create(e, window);
        return 0;
    case WM_DESTROY:
        DeleteObject(e.font);
        e.font = nullptr;
        // Pairs with the registration in Create, which only Posterize makes.
        if (e.posterize) UnregisterModelessDialog(window);
        return 0;
    case WM_PAINT:
        PaintEffectPanel(window, e);
        return 0;
    case WM_DRAWITEM:
        DrawEffectButton(*reinterpret_cast<const DrawItemInfo*>(lParam));
        return 1;
    case WM_CTLCOLOREDIT:
        SetBackColour(DcHandle(wParam), MakeColour(255, 255, 255));
        SetTextColour(DcHandle(wParam), MakeColour(0, 0, 0));
        // A stock brush is owned by the system, so nobody has to delete it.
        return LRESULT(GetStockObject(WHITE_BRUSH));
    case WM_RBUTTONDOWN:
        StartDrag(e, window);
        return 0;
    case WM_MOUSEMOVE:
        if (e.dragging) Drag(e, window);
        return 0;
    case WM_RBUTTONUP:
        e.dragging = 0;
        ReleaseCapture();
        return 0;
    case WM_COMMAND:
        Command(e, window, LowWord(wParam));
        return 0;
    case WM_HSCROLL:
        if (e.posterize) Scroll(window, wParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

WindowHandle CreatePopup(const EffectPopup& e, WindowHandle owner) {
    WindowClass existing;
    // The class stays registered after a popup closes, so only the first opening registers it.
    if (!GetWindowClassInfo(e.className, &existing)) {
        WindowClass cls;
        cls.name = e.className;
        cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        cls.proc = e.proc;
        cls.cursor = LoadSystemCursor(IDC_ARROW);
        if (!RegisterWindowClass(cls)) return nullptr;
    }
    Rect client = {0, 0, 0, 0};
    if (owner) GetClientRect(owner, &client);
    // Centred in the owner's client area: for 800 by 600 the corner is (295, 265), which
    // ClientToScreen then turns into the screen position a popup window needs.
    Point corner = {client.left + (client.right - client.left - kPopupWidth) / 2,
                    client.top + (client.bottom - client.top - kPopupHeight) / 2};
    if (owner) ClientToScreen(owner, &corner);
    WindowParams p;
    p.className = e.className;
    p.style = WS_POPUP | WS_VISIBLE;
    p.x = corner.x, p.y = corner.y;
    p.width = kPopupWidth, p.height = kPopupHeight;
    p.parent = owner;
    return CreateWindow(p);
}

} // namespace

WindowHandle CreateEmbossDialog(WindowHandle owner) {
    return CreatePopup(g_Emboss, owner);
}

WindowHandle CreateMosaicDialog(WindowHandle owner) {
    return CreatePopup(g_Mosaic, owner);
}

WindowHandle CreatePosterizeDialog(WindowHandle owner) {
    return CreatePopup(g_Posterize, owner);
}

// The window keeps no pointer to its record; having a procedure per class is what ties the two
// together.
LRESULT EmbossDialogWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return PopupProc(g_Emboss, window, message, wParam, lParam);
}

LRESULT MosaicDialogWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return PopupProc(g_Mosaic, window, message, wParam, lParam);
}

LRESULT PosterizeDialogWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                               LPARAM lParam) {
    return PopupProc(g_Posterize, window, message, wParam, lParam);
}
