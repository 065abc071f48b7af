// The print preview: where the frame lies on the page, moved with the mouse or the arrow keys.
#include "file/print_job.h"
#include "file/print_layout.h"

#include "drawarea/draw_area.h"
#include "drawarea/rulers.h"
#include "drawarea/view_layout.h"
#include "frame/frame_settings.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "shell/view_toggles.h"

#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>

// Shared by the dialog procedure and the drawing functions, so one preview can be open at a time.
// LayOutPrintPreview must fill it before anything is drawn or moved.
PrintPreviewLayout g_PrintPreview;

namespace {

// The arrow keys' commands, as the keys' own identifiers of the preview.
constexpr int kStepLeft = 40011;
constexpr int kStepRight = 40012;
constexpr int kStepUp = 40013;
constexpr int kStepDown = 40014;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 20;

// What the preview has to give back or clean up: the focus it took, the rulers it created, and the
// button procedure it replaced.
struct PreviewWindows {
    WindowHandle focus;
    WindowHandle rulers[3];
    WindowProc buttonProc;
};
PreviewWindows s_preview;

int PageWidth(const PrintPreviewLayout& l) {
    return l.page.right - l.page.left;
}
int PageHeight(const PrintPreviewLayout& l) {
    return l.page.bottom - l.page.top;
}

// Moves the picture without changing its size. Left and top count from the page's corner, and
// nothing is clamped here, so the callers clamp afterwards.
void PlacePicture(PrintPreviewLayout* l, int left, int top) {
    int w = l->picture.right - l->picture.left;
    int h = l->picture.bottom - l->picture.top;
    l->picture = {left, top, left + w, top + h};
}

int StepCommand(WPARAM key) {
    switch (key) {
    case VK_LEFT:
        return kStepLeft;
    case VK_RIGHT:
        return kStepRight;
    case VK_UP:
        return kStepUp;
    case VK_DOWN:
        return kStepDown;
    }
    // 0 stands for any other key, which then goes on to the button as usual.
    return 0;
}

// The buttons hold the focus; their arrow keys move the picture instead of the focus.
LRESULT PreviewButtonProc(WindowHandle button, uint32_t message, WPARAM wParam, LPARAM lParam) {
    int step = message == WM_KEYDOWN ? StepCommand(wParam) : 0;
    // The step is sent to the dialog as a command and ends in OnCommand. The key stops here;
    // passed on, it would also move the focus between the buttons.
    if (step) return SendMessage(GetParent(button), WM_COMMAND, WPARAM(step), 0);
    return s_preview.buttonProc(button, message, wParam, lParam);
}

void AddButton(WindowHandle dialog, int id, int text, int x, int y, bool visible) {
    char words[128];
    GetUiString(text, words, sizeof words);
    WindowParams p;
    p.className = kButtonClass;
    p.text = words;
    p.style = WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON | (visible ? WS_VISIBLE : 0);
    p.x = x;
    p.y = y;
    p.width = kButtonWidth;
    p.height = kButtonHeight;
    p.parent = dialog;
    p.id = id;
    WindowHandle button = CreateWindow(p);
    if (!button) return;
    SendMessage(button, WM_SETFONT, WPARAM(g_hUiFont), 0);
    // Each new button still has the procedure of its class, so every call stores the same value
    // and one field serves all the buttons.
    s_preview.buttonProc = SetWindowProc(button, PreviewButtonProc);
}

void CoverDrawArea(WindowHandle dialog) {
    Rect client;
    GetClientRect(g_hDrawArea, &client);
    Point corner{0, 0};
    ClientToScreen(g_hDrawArea, &corner);
    // The client rectangle starts at 0, 0, so its right and bottom are the width and height. The
    // corner is converted because the dialog is placed in screen coordinates.
    MoveWindow(dialog, corner.x, corner.y, client.right, client.bottom);
    ShowWindow(dialog, SW_SHOW);
}

void CreatePreviewRulers(WindowHandle dialog, const PrintPage& page) {
    // Whole inches, rounded down: 4960 pixels at 600 dpi count as 8.
    g_PrintAreaWidthInches = page.logX > 0 ? page.horzRes / page.logX : 0;
    g_PrintAreaHeightInches = page.logY > 0 ? page.vertRes / page.logY : 0;
    const Rect& r = g_PrintPreview.page;
    s_preview.rulers[0] = CreatePrintAreaHorizontalRuler(dialog, r.left, r.top, r.right, r.bottom);
    s_preview.rulers[1] = CreatePrintAreaVerticalRuler(dialog, r.left, r.top, r.right, r.bottom);
    s_preview.rulers[2] = CreatePrintAreaRulerUnit(dialog, r.left, r.top, r.right, r.bottom);
}

void InitPreview(WindowHandle dialog, LPARAM frameSize) {
    // The focus is noted before the preview takes it, and DestroyPreview hands it back.
    s_preview.focus = GetFocus();
    // The dialog gets its final size first, because the buttons and the page are laid out from its
    // client area.
    CoverDrawArea(dialog);
    Rect client;
    GetClientRect(dialog, &client);
    int w = client.right;
    int y = client.bottom - 30;
    // This button stays hidden; its command is still used below to centre the picture.
    AddButton(dialog, kPreviewCentreButton, 1155, (w - 340) / 2, y, false);
    // OK and Cancel are 100 wide with 20 between them, 220 together. In a client 1000 wide they
    // start at 390 and 510.
    AddButton(dialog, IDOK, 1192, (w - 220) / 2, y, true);
    AddButton(dialog, IDCANCEL, 1193, (w - 220) / 2 + 120, y, true);
    PrintPage page = MeasurePrintPage(g_PrinterDC);
    LayOutPrintPreview(&g_PrintPreview, client.right, client.bottom, page, PointX(frameSize),
                       PointY(frameSize));
    CreatePreviewRulers(dialog, page);
    char title[128];
    GetUiString(1303, title, sizeof title);
    SetWindowText(dialog, title);
    SetFocus(GetDialogItem(dialog, IDOK));
    // The layout puts the picture in the page's top left corner, and this command centres it. It
    // must follow the layout, since it moves and draws the picture held there.
    SendMessage(dialog, WM_COMMAND, kPreviewCentreButton, 0);
}

// The old outline goes in white, then the picture moves and is outlined again.
template <typename Move> void MovePicture(WindowHandle dialog, Move move) {
    DcHandle dc = GetWindowDc(dialog);
    // White is the colour PaintPreview fills the page with, so this wipes the outline. It has to
    // happen before the move, while the old position is still known.
    DrawPreviewOutline(dc, MakeColour(255, 255, 255));
    move(&g_PrintPreview);
    DrawPreviewOutline(dc, g_FrameColour);
    ReleaseWindowDc(dialog, dc);
}

void UpdateCrosshair(WindowHandle dialog, Point at) {
    // Only cursor style 2 has a crosshair.
    if (g_CursorStyle != 2) return;
    DcHandle dc = GetWindowDc(dialog);
    // The last cross is wiped at its stored place; after a fresh layout there is none yet.
    if (g_PrintPreview.cross.x != -1)
        DrawPreviewCross(dc, g_PrintPreview.cross, GetStockObject(WHITE_PEN));
    DrawPreviewCross(dc, at, GetStockObject(BLACK_PEN));
    g_PrintPreview.cross = at;
    ReleaseWindowDc(dialog, dc);
}

bool OnPage(LPARAM lParam, Point* at) {
    *at = {int(LowWord(uintptr_t(lParam))), int(HighWord(uintptr_t(lParam)))};
    return PointInRect(g_PrintPreview.page, *at);
}

void OnMouse(WindowHandle dialog, uint32_t message, WPARAM keys, LPARAM lParam) {
    Point at;
    // Off the page nothing moves, and the arrow replaces a cursor that may have been blank.
    if (!OnPage(lParam, &at)) {
        SetCursor(g_hArrowCursor);
        return;
    }
    // A press moves the picture whatever keys are held, a mouse move only while the left button is
    // the sole flag.
    bool drag = message == WM_LBUTTONDOWN || keys == MK_LBUTTON;
    // Without a drag the picture stays where it is, but its outline is still drawn again.
    MovePicture(dialog, [&](PrintPreviewLayout* l) {
        if (drag) MovePreviewPictureTo(l, at);
    });
    UpdateCrosshair(dialog, at);
    bool crossShown = g_CursorStyle == 2 && g_PrintPreview.cross.x != -1;
    // The crosshair takes the pointer's place, so the pointer is hidden while it shows.
    SetCursor(crossShown ? g_hBlankCursor : g_hArrowCursor);
}

void PaintPreview(WindowHandle dialog) {
    PaintInfo info;
    DcHandle dc = BeginPaint(dialog, &info);
    BrushHandle white = CreateSolidBrush(MakeColour(255, 255, 255));
    FillRect(dc, g_PrintPreview.page, white);
    DeleteObject(white);
    DrawPreviewOutline(dc, g_FrameColour);
    EndPaint(dialog, &info);
}

void EndPreview(WindowHandle dialog, int result) {
    if (result) {
        // Dividing by the scale turns preview pixels back into printer pixels: at scale 0.125, a
        // left edge of 50 becomes 400. After Cancel the offsets keep their values.
        g_PrintOffsetX = int32_t(g_PrintPreview.picture.left / g_PrintPreview.scale);
        g_PrintOffsetY = int32_t(g_PrintPreview.picture.top / g_PrintPreview.scale);
    }
    EndDialog(dialog, result);
}

intptr_t OnCommand(WindowHandle dialog, int id) {
    switch (id) {
    case kPreviewCentreButton:
        MovePicture(dialog, CentrePreviewPicture);
        SetFocus(GetDialogItem(dialog, IDOK));
        return 1;
    case kStepLeft:
    case kStepRight:
    case kStepUp:
    case kStepDown: {
        // A step is counted in preview pixels, so on paper it grows as the scale shrinks: 3 at
        // scale 0.125 are 24 printer pixels.
        int dx = id == kStepLeft ? -kPreviewStep : id == kStepRight ? kPreviewStep : 0;
        int dy = id == kStepUp ? -kPreviewStep : id == kStepDown ? kPreviewStep : 0;
        MovePicture(dialog, [&](PrintPreviewLayout* l) { StepPreviewPicture(l, dx, dy); });
        return 1;
    }
    case IDOK:
        EndPreview(dialog, 1);
        return 1;
    case IDCANCEL:
        EndPreview(dialog, 0);
        return 1;
    }
    return 1;
}

void DestroyPreview() {
    if (s_preview.focus) SetFocus(s_preview.focus);
    for (WindowHandle& ruler : s_preview.rulers) {
        // A ruler that could not be created is skipped, and the handles are cleared so that none
        // outlives its window.
        if (IsWindow(ruler)) DestroyWindow(ruler);
        ruler = nullptr;
    }
}

} // namespace

void DrawPreviewOutline(DcHandle dc, Colour colour) {
    const Rect& p = g_PrintPreview.page;
    const Rect& r = g_PrintPreview.picture;
    PenHandle pen = CreatePen(PS_SOLID, 1, colour);
    GdiHandle oldPen = SelectObject(dc, pen);
    // The null brush leaves the inside unfilled, so only the outline is drawn.
    GdiHandle oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // The picture is stored relative to the page, so the page's corner is added for drawing.
    Rectangle(dc, p.left + r.left, p.top + r.top, p.left + r.right, p.top + r.bottom);
    SelectObject(dc, oldBrush);
    // The pen must be out of the context before it can be deleted.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void DrawPreviewCross(DcHandle dc, Point at, GdiHandle pen) {
    const Rect& p = g_PrintPreview.page;
    GdiHandle old = SelectObject(dc, pen);
    // Both lines end at the page's edges, so wiping them in white leaves the area around the page
    // alone. The pen stays the caller's.
    MoveTo(dc, p.left, at.y, nullptr);
    LineTo(dc, p.right, at.y);
    MoveTo(dc, at.x, p.top, nullptr);
    LineTo(dc, at.x, p.bottom);
    SelectObject(dc, old);
}

void ClampPreviewPicture(PrintPreviewLayout* l) {
    int w = l->picture.right - l->picture.left;
    int h = l->picture.bottom - l->picture.top;
    // On a page 600 wide, a picture 200 wide keeps its left edge between 0 and 400. The far limit
    // is applied last and wins if the picture is wider than the page.
    int left = std::min(std::max(l->picture.left, 0), PageWidth(*l) - w);
    int top = std::min(std::max(l->picture.top, 0), PageHeight(*l) - h);
    PlacePicture(l, left, top);
}

void CentrePreviewPicture(PrintPreviewLayout* l) {
    int w = l->picture.right - l->picture.left;
    int h = l->picture.bottom - l->picture.top;
    // For a page from 220 to 820 and a picture 200 wide this gives 520 - 100 - 220 = 200, a place
    // relative to the page.
    PlacePicture(l, (l->page.left + l->page.right) / 2 - w / 2 - l->page.left,
                 (l->page.top + l->page.bottom) / 2 - h / 2 - l->page.top);
    ClampPreviewPicture(l);
}

void MovePreviewPictureTo(PrintPreviewLayout* l, Point client) {
    int w = l->picture.right - l->picture.left;
    int h = l->picture.bottom - l->picture.top;
    // Half the picture's size is taken off so that its middle lands on the point, and near an edge
    // the clamp pulls it back.
    PlacePicture(l, client.x - l->page.left - w / 2, client.y - l->page.top - h / 2);
    ClampPreviewPicture(l);
}

void StepPreviewPicture(PrintPreviewLayout* l, int dx, int dy) {
    PlacePicture(l, l->picture.left + dx, l->picture.top + dy);
    ClampPreviewPicture(l);
}

void LayOutPrintPreview(PrintPreviewLayout* l, int clientWidth, int clientHeight,
                        const PrintPage& page, int32_t frameWidth, int32_t frameHeight) {
    int t = g_RulerThickness;
    int availableWidth = clientWidth - t;
    // The ruler takes its thickness at the top, and 40 pixels at the bottom are left for the
    // buttons.
    int availableHeight = clientHeight - t - 40;
    // The smaller ratio lets the whole page fit. With 1000 x 800 available for 4800 x 6400 printer
    // pixels the ratios are about 0.208 and 0.125, so the page becomes 600 x 800.
    l->scale =
        std::min(double(availableWidth) / page.horzRes, double(availableHeight) / page.vertRes);
    int w = int(page.horzRes * l->scale);
    int h = int(page.vertRes * l->scale);
    // The page is centred in the space beside the ruler: with a thickness of 20, the left edge is
    // (1000 - 600) / 2 + 20 = 220.
    l->page.left = (availableWidth - w) / 2 + t;
    l->page.top = (availableHeight - h) / 2 + t;
    l->page.right = l->page.left + w;
    l->page.bottom = l->page.top + h;
    // Image pixels go through inches to printer pixels and then to the preview: 1200 pixels at
    // resolution 300, 600 dpi and scale 0.125 become 300.
    l->picture = {0, 0, int(double(frameWidth) * page.logX * l->scale / g_PrintResolution),
                  int(double(frameHeight) * page.logY * l->scale / g_PrintResolution)};
    l->cross = {-1, 0};
}

intptr_t PrintPreviewDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        InitPreview(dialog, lParam);
        // 0 keeps the focus that InitPreview has set; 1 would let the dialog choose its own
        // default.
        return 0;
    case WM_PAINT:
        PaintPreview(dialog);
        return 1;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
        OnMouse(dialog, message, wParam, lParam);
        return 1;
    case WM_COMMAND:
        return OnCommand(dialog, LowWord(wParam));
    case WM_DESTROY:
        DestroyPreview();
        return 0;
    }
    return 0;
}
