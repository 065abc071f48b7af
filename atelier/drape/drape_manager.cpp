/*
 * Runs the Draping control window: a mouse click is hit-tested against the scaled layout and
 * becomes a button command or a change of the current part. While g_DrapeManagerState holds a
 * button number, the painter draws that button engaged and further button clicks are ignored. Read
 * and Read Pattern finish when UM_DRAPING_1059 brings the bitmap, while Fill and the views hide
 * the window and leave their state set. Creation computes the layout; destruction releases the
 * picture, pattern and thumbnails.
 */
#include "drape/drape_manager.h"
#include "drape/drape_grid_editor.h"

#include "drape/drape_fill_window.h"
#include "drape/drape_grid_file.h"
#include "drape/drape_pattern_fill.h"
#include "drape/drape_view.h"
#include "drape/draping_tool.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "file/floating_image.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "tools/tool_protocol.h"

#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>

WindowHandle g_DrapeWindow = nullptr;
int32_t g_DrapeManagerState = 0;
DrapeLayout g_DrapeLayout = {};

namespace {

constexpr int kTextNoPicture = 60;
constexpr int kTextNoArea = 67;
constexpr int kTextNoBasicShape = 68;
constexpr int kTextNoPattern = 69;
constexpr int kTextTooLarge = 73;
constexpr int kButtonTops[kDrapeButtonCount + 1] = {0,   23,  46,  69,  92,  116,
                                                    139, 162, 185, 208, 232, 255};
// The values serve as index into kButtonTops and the layout's buttons, and as the engaged state.
// kExit must stay last, since HitTest runs its command loop up to it.
enum DrapeButton {
    kRead = 1,
    kCreate,
    kDelete,
    kEdit,
    kReadPattern,
    kFill,
    kViewSingle,
    kViewAll,
    kSave,
    kAcquire,
    kExit
};

Rect ScaledRect(int left, int top, int width, int height) {
    int32_t x = ScaleX(left), y = ScaleY(top);
    return {x, y, x + ScaleX(width), y + ScaleY(height)};
}

void WarnDrape(int text) {
    ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, text, "");
}

int HavePicture() {
    if (g_DrapePicture) return 1;
    WarnDrape(kTextNoPicture);
    return 0;
}

void RepaintRect(const Rect& r) {
    InvalidateRect(g_DrapeWindow, &r, false);
    // UpdateWindow paints at once instead of waiting for the message loop, so an engaged button
    // shows before its command keeps the program busy.
    UpdateWindow(g_DrapeWindow);
}

void SetManagerState(int32_t state, int button) {
    // Set before the repaint, because the painter compares each button with this value.
    g_DrapeManagerState = state;
    RepaintRect(g_DrapeLayout.buttons[button]);
}

void RepaintPartList() {
    for (const Rect& r : g_DrapeLayout.slots)
        InvalidateRect(g_DrapeWindow, &r, false);
    for (const Rect& r : g_DrapeLayout.letters)
        InvalidateRect(g_DrapeWindow, &r, false);
    UpdateWindow(g_DrapeWindow);
}

// Create and Delete: the data model says why it refuses.
void ChangeParts(int button, int (*change)()) {
    SetManagerState(button, button);
    change();
    RepaintPartList();
    SetManagerState(0, button);
}

void FillCmd() {
    if (!HavePicture()) return;
    int32_t p = g_DrapeCurrentPart;
    if (g_DrapePartBox[p].left == -1) return WarnDrape(kTextNoArea);
    if (!g_DrapePartGrid[p]) return WarnDrape(kTextNoBasicShape);
    if (!g_DrapePattern) return WarnDrape(kTextNoPattern);
    g_DrapeManagerState = kFill;
    ShowWindow(g_DrapeWindow, SW_HIDE);
    g_DrapeFillWindow = RegisterDrapeFillWindowClass(g_hMainWindow);
}

void ViewCmd(int button) {
    if (!HavePicture()) return;
    g_DrapeManagerState = button;
    ShowWindow(g_DrapeWindow, SW_HIDE);
    int single = button == kViewSingle;
    // A single view uses the current part and its mask; the view of all passes -1 to the composite
    // and shows it with the mask of part 0.
    BuildDrapeComposite(single ? g_DrapeCurrentPart : -1);
    ShowDrapePicture(g_DrapeComposite, g_DrapePartMask[single ? g_DrapeCurrentPart : 0], 0, 5);
    SendToolState(13, 2);
}

void SaveCmd() {
    if (!HavePicture()) return;
    SetManagerState(kSave, kSave);
    SaveDrapePicture();
    SetManagerState(0, kSave);
}

void AcquireCmd() {
    if (!HavePicture()) return;
    SetManagerState(kAcquire, kAcquire);
    int tooLarge = g_DrapePictureWidth > g_ImageWidth || g_DrapePictureHeight > g_ImageHeight;
    if (tooLarge && ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING | MB_OKCANCEL,
                                      kTextTooLarge, "") != IDOK) {
        SetManagerState(0, kAcquire);
        return;
    }
    // Only the overlap is acquired: an 800 x 600 picture with a 640 x 700 image gives 640 x 600.
    int32_t w = std::min(g_DrapePictureWidth, g_ImageWidth);
    int32_t h = std::min(g_DrapePictureHeight, g_ImageHeight);
    CursorHandle cursor = ShowWaitCursor();
    TakeUndoSnapshot(3);
    const Rect& f = g_FrameRect;
    // f refers to g_FrameRect itself, so the old border marks must be cleared before SetFrameRect
    // gives the frame its new corners; the new marks follow after that.
    ClearFrameBorderMarks(f.left, f.top, f.right, f.bottom);
    SetFrameRect(0, 0, w, h);
    MarkFrameBorder(0, 0, w, h);
    RefillAllDrapeParts();
    SetCursor(cursor);
    RedrawViewInPlace();
    // The state is cleared before the end of the command is sent, as handling that message may
    // destroy this window; the IsWindow test below covers both outcomes.
    g_DrapeManagerState = 0;
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    if (IsWindow(g_DrapeWindow)) SetManagerState(0, kAcquire);
}

void ClickButton(int button) {
    switch (button) {
    case kRead:
        return ReadDrapePictureCmd();
    case kCreate:
        return ChangeParts(kCreate, AddDrapePart);
    case kDelete:
        return ChangeParts(kDelete, DeleteDrapePart);
    case kEdit:
        if (HavePicture()) OpenDrapeGridEditor();
        return;
    case kReadPattern:
        return ReadDrapePatternCmd();
    case kFill:
        return FillCmd();
    case kViewSingle:
    case kViewAll:
        return ViewCmd(button);
    case kSave:
        return SaveCmd();
    case kAcquire:
        return AcquireCmd();
    }
}

void PickPart(int32_t part, int alsoFirstShown) {
    // Clicks on empty slots and on letters past the last part arrive here as well and are ignored.
    if (part < 0 || part >= g_DrapePartCount) return;
    g_DrapeCurrentPart = part;
    if (alsoFirstShown) g_DrapeFirstShownPart = part;
    RepaintPartList();
}

void HitTest(Point p) {
    const DrapeLayout& l = g_DrapeLayout;
    if (g_DrapeManagerState == 0 && PointInRect(l.buttons[kExit], p)) {
        SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
        return;
    }
    // Slots and letters respond even while a button is engaged, unlike the buttons. With
    // g_DrapeFirstShownPart at 2, a click in slot 1 picks part 3; a letter also scrolls the list
    // so that its part comes first.
    for (int k = 0; k < kDrapeSlotCount; ++k)
        if (PointInRect(l.slots[k], p)) return PickPart(g_DrapeFirstShownPart + k, 0);
    for (int n = kRead; n < kExit; ++n)
        if (g_DrapeManagerState == 0 && PointInRect(l.buttons[n], p)) return ClickButton(n);
    for (int i = 0; i < DRAPE_MAX_PARTS; ++i)
        if (PointInRect(l.letters[i], p)) return PickPart(i, 1);
}

void Paint(WindowHandle window) {
    PaintInfo ps;
    DcHandle dc = BeginPaint(window, &ps);
    Rect client;
    GetClientRect(window, &client);
    BrushHandle grey = CreateSolidBrush(MakeColour(192, 192, 192));
    FillRect(dc, client, grey);
    DeleteObject(grey);
    for (int n = 1; n <= kDrapeButtonCount; ++n)
        PaintDrapeManagerButton(dc, n);
    PaintDrapePartList(dc);
    PaintDrapePatternBox(dc);
    EndPaint(window, &ps);
}

// A bitmap delivered for the engaged Read or Read Pattern button (lParam an ImageBuffer).
void TakeDeliveredBitmap(WPARAM status, LPARAM lParam) {
    const auto* bitmap = reinterpret_cast<const ImageBuffer*>(lParam);
    int button = g_DrapeManagerState;
    if (button != kRead && button != kReadPattern) return;
    // The question comes before ReadGridFile, which replaces picture and parts. The bitmap remains
    // the sender's, as TakePicture works from a copy.
    if (status == 0 && bitmap && button == kRead && ConfirmPictureReplaced() &&
        ReadGridFile(*bitmap, g_LoadedFilePath))
        RepaintPartList();
    if (status == 0 && bitmap && button == kReadPattern &&
        LoadDrapePattern(bitmap->bits, bitmap->width, bitmap->height, bitmap->stride,
                         bitmap->bottomUp))
        RepaintRect(g_DrapeLayout.patternBox);
    // Reached after a nonzero status or a refusal too; otherwise the button would stay engaged and
    // block the others.
    SetManagerState(0, button);
}

void TakeSavedPath(WPARAM status, LPARAM lParam) {
    if (status == 1 && lParam) WriteGridFile(reinterpret_cast<const char*>(lParam));
    RepaintRect(g_DrapeLayout.buttons[kSave]);
}

void DestroyManager() {
    if (IsWindow(g_DrapeFillWindow)) DestroyWindow(g_DrapeFillWindow);
    g_DrapeFillWindow = nullptr;
    FreeDrapePattern();
    FreeDrapePicture();
    FreeDrapeSlotThumbs();
}

} // namespace

void LayoutDrapeWindows() {
    DrapeLayout& l = g_DrapeLayout;
    for (int n = 1; n <= kDrapeButtonCount; ++n)
        l.buttons[n] = ScaledRect(387, kButtonTops[n], 146, 21);
    for (int k = 0; k < kDrapeSlotCount; ++k) {
        // k % 2 picks the column and k / 2 the row: slot 3 starts at 8 + 186 = 194 and 71 + 228 =
        // 299.
        int left = 8 + 186 * (k % 2), top = 71 + 228 * (k / 2);
        l.slots[k] = ScaledRect(left, top, 183, 206);
        l.captions[k] = ScaledRect(left + 1, top + 1, 181, 16);
        // The same 176 x 184 as the thumbnail box in drape_grid_file.cpp; the two must agree for
        // the thumbnails to fit.
        l.thumbBoxes[k] = ScaledRect(left + 3, top + 19, 176, 184);
    }
    for (int i = 0; i < DRAPE_MAX_PARTS; ++i)
        l.letters[i] = ScaledRect(38 + 17 * i, 532, 16, 16);
    l.patternBox = ScaledRect(384, 280, 141, 176);
}

WindowHandle CreateMap3DManagerWindow(WindowHandle parent) {
    WindowClass cls;
    cls.name = "Map3DManager";
    cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cls.proc = Map3DManagerWndProc;
    cls.cursor = LoadSystemCursor(IDC_ARROW);
    RegisterWindowClass(cls); // already registered by an earlier run of the mode
    WindowParams p;
    p.className = cls.name;
    p.text = "Draping";
    p.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME;
    p.x = ScaleX(90);
    p.y = ScaleY(70);
    p.width = ScaleX(548);
    p.height = ScaleY(584);
    p.parent = parent;
    return CreateWindow(p);
}

LRESULT Map3DManagerWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // The layout must exist before the first paint or click. The state is reset because it
        // outlives the window, and Fill or a view may have left it set.
        LayoutDrapeWindows();
        g_DrapeManagerState = 0;
        return 0;
    case WM_DESTROY:
        DestroyManager();
        return 0;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_LBUTTONDOWN:
        HitTest({PointX(lParam), PointY(lParam)});
        return 0;
    case UM_DRAPING_1059:
        TakeDeliveredBitmap(wParam, lParam);
        return 0;
    case UM_DRAPING_1061:
        TakeSavedPath(wParam, lParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// The caller must keep w and h within both picture and image, as nothing is clipped here, and the
// composite must already be built. Its rows are packed, width * 3 bytes without padding.
void CopyDrapedPictureIntoImage(int32_t w, int32_t h) {
    size_t pictureRow = size_t(g_DrapePictureWidth) * 3;
    for (int32_t i = 0; i < h; ++i) {
        int32_t y = h - 1 - i; // the draped picture's bottom row lands on image row h - 1
        // The old pixels are recorded for undo before memcpy overwrites them. With h = 3, i = 0
        // fills image row 2 and i = 2 fills row 0.
        SaveUndoRowSpan(&g_UndoRowSpans[y], 0, w - 1, y);
        std::memcpy(g_ImageBits + ImagePixelIndex(0, y) * 3,
                    g_DrapeComposite + pictureRow * size_t(i), size_t(w) * 3);
    }
    g_ImageChanged = 1;
}
