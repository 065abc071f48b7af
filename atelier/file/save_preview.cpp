/*
 * Shows the framed part of the image, scaled to fit over the Drawing Area, and asks whether the
 * save should go ahead. SavePreviewDlgProc builds the buttons on WM_INITDIALOG and paints on
 * WM_PAINT. PaintSavePreview fits the frame into the space above the buttons, and
 * SampleSavePreview picks the source pixels for it. The picture is sampled afresh from the frame
 * globals at each paint, so a changed frame needs just a repaint.
 */
#include "file/save_preview.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "frame/frame_state.h"
#include "frame/previous_frame.h"
#include "shell/main_window.h"
#include "shell/shared_services.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <cmath>
#include <vector>

// Holds the window that had the focus from WM_INITDIALOG until WM_DESTROY gives it back.
WindowHandle g_SavePreviewPrevFocus = nullptr;

namespace {

constexpr int kTextTitle = 1385;
constexpr int kTextGoAhead = 1386;
constexpr int kTextLastFrame = 1387;
constexpr int kTextCancel = 1193;
// These sizes are unscaled; they pass through ScaleX or ScaleY where they are used.
constexpr int kButtonStrip = 40;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 20;
constexpr Colour kOutlineColour = 0x0000FFFF; // yellow, as 0x00BBGGRR

void AddButton(WindowHandle dialog, int text, int id, int x, int y) {
    char label[256];
    GetUiString(text, label, sizeof label);
    WindowParams p;
    p.className = "BUTTON";
    p.text = label;
    p.style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON;
    p.x = x;
    p.y = y;
    p.width = ScaleX(kButtonWidth);
    p.height = ScaleY(kButtonHeight);
    p.parent = dialog;
    p.id = id;
    WindowHandle button = CreateWindow(p);
    SendMessage(button, WM_SETFONT, WPARAM(g_hUiFont), 0);
}

// The dialog covers the Drawing Area, its buttons in a strip along the bottom.
void StartPreview(WindowHandle dialog) {
    g_SavePreviewPrevFocus = SetFocus(dialog);
    // The area is stored in the main window's client coordinates, while the dialog is moved in
    // screen coordinates.
    Point corner{g_DrawAreaClient.left, g_DrawAreaClient.top};
    ClientToScreen(g_hMainWindow, &corner);
    int width = g_DrawAreaClient.right - g_DrawAreaClient.left;
    MoveWindow(dialog, corner.x, corner.y, width, g_DrawAreaClient.bottom - g_DrawAreaClient.top);
    Rect client;
    GetClientRect(dialog, &client);
    // The strip grows with the screen, as the font of its texts does.
    int x = (width - ScaleX(340)) / 2, y = client.bottom - ScaleY(30);
    // Buttons 100 wide stand 120 apart, leaving gaps of 20. The third starts at 240 and ends at
    // 340, the width centred above. A change to the button width or spacing must change that 340
    // too.
    AddButton(dialog, kTextGoAhead, kGoAheadButtonId, x, y);
    AddButton(dialog, kTextLastFrame, kLastFrameButtonId, x + ScaleX(120), y);
    AddButton(dialog, kTextCancel, IDCANCEL, x + ScaleX(240), y);
    char title[256];
    GetUiString(kTextTitle, title, sizeof title);
    SetWindowText(dialog, title);
    SetFocus(GetDialogItem(dialog, kGoAheadButtonId));
}

void PaintPreview(WindowHandle dialog) {
    PaintInfo info;
    DcHandle dc = BeginPaint(dialog, &info);
    Rect client;
    GetClientRect(dialog, &client);
    PaintSavePreview(dc, client);
    EndPaint(dialog, &info);
}

// Steps of (size - 1) / (count - 1), rounded to the nearest source pixel.
std::vector<int32_t> SampleSteps(int32_t sourceSize, int32_t count) {
    std::vector<int32_t> steps(static_cast<size_t>(count));
    // The first and last samples fall on the first and last source pixels. Size 4 and count 3 give
    // a step of 1.5, so the sums 0, 1.5 and 3 pick pixels 0, 2 and 3. A count of 1 takes a step of
    // 0, which avoids dividing by zero.
    double step = count > 1 ? double(sourceSize - 1) / (count - 1) : 0, sum = 0;
    for (int32_t i = 0; i < count; ++i, sum += step)
        steps[size_t(i)] = int32_t(std::floor(sum + 0.5));
    return steps;
}

} // namespace

void SampleSavePreview(uint8_t* out, int32_t rowBytes, int32_t previewWidth,
                       int32_t previewHeight) {
    const Rect& frame = g_FrameRect;
    // The frame's right and bottom lie one past its last pixel, so the differences are its width
    // and height.
    std::vector<int32_t> columns = SampleSteps(frame.right - frame.left, previewWidth);
    std::vector<int32_t> rows = SampleSteps(frame.bottom - frame.top, previewHeight);
    for (int32_t i = 0; i < previewHeight; ++i, out += rowBytes) {
        // Preview row 0 is the bottom row, as is frame row 0 counted upwards.
        int64_t y = frame.bottom - 1 - rows[size_t(i)];
        // With a frame from top 10 to bottom 20, step 0 reads image row 19 and step 9 reads row
        // 10.
        for (int32_t j = 0; j < previewWidth; ++j) {
            int64_t at = ImagePixelIndex(frame.left + columns[size_t(j)], int32_t(y));
            uint8_t* pixel = out + j * 3;
            // Bit 0x01 of the frame plane marks a pixel inside the frame's shape; the others in
            // the rectangle turn white.
            if (g_FramePlane[at] & 0x01) {
                const uint8_t* source = g_ImageBits + at * 3;
                pixel[0] = source[0];
                pixel[1] = source[1];
                pixel[2] = source[2];
            } else {
                pixel[0] = pixel[1] = pixel[2] = 255;
            }
        }
    }
}

void PaintSavePreview(DcHandle dc, const Rect& client) {
    int32_t boxWidth = client.right, boxHeight = client.bottom - ScaleY(kButtonStrip);
    int32_t width = boxWidth, height = boxHeight;
    // Nothing is drawn when the frame's left is negative or the client area has no room above the
    // strip.
    if (g_FrameRect.left < 0 || boxWidth < 1 || boxHeight < 1) return;
    FitSizeIntoBox(&width, &height, g_FrameRect.right - g_FrameRect.left,
                   g_FrameRect.bottom - g_FrameRect.top);
    if (width < 1 || height < 1) return;
    // A multiple of 24 is also a multiple of 4 and has room for the pixels: width 10 gives 48
    // bytes for the 30 needed, width 16 gives 72 for 48.
    int32_t rowBytes = (width / 8 + 1) * 24;
    std::vector<uint8_t> pixels(size_t(rowBytes) * size_t(height));
    SampleSavePreview(pixels.data(), rowBytes, width, height);
    int x = (boxWidth - width) / 2, y = (boxHeight - height) / 2;
    BlitBgrBuffer(dc, x, y, BgrBuffer{pixels.data(), width, height, rowBytes}, nullptr);
    BrushHandle outline = CreateSolidBrush(kOutlineColour);
    Rect picture{x, y, x + width, y + height};
    FrameRect(dc, picture, outline);
    DeleteObject(outline);
    // The picture is cut out of the clip region so that the white fill touches just the margins
    // around it. Restoring the context removes that clip again.
    SaveDc(dc);
    ExcludeClipRect(dc, picture.left, picture.top, picture.right, picture.bottom);
    FillRect(dc, Rect{0, 0, boxWidth, boxHeight}, BrushHandle(GetStockObject(WHITE_BRUSH)));
    RestoreDc(dc, -1);
}

intptr_t SavePreviewDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        StartPreview(dialog);
        return 0; // the focus is set
    case WM_PAINT:
        PaintPreview(dialog);
        return 1;
    case WM_DESTROY:
        SetFocus(g_SavePreviewPrevFocus);
        return 0;
    case WM_COMMAND:
        break;
    default:
        return 0;
    }
    // Only WM_COMMAND arrives here; the low word of wParam is the button's id.
    int id = int(wParam & 0xFFFF);
    if (id == kGoAheadButtonId) EndDialog(dialog, 1);
    if (id == IDCANCEL) EndDialog(dialog, 0);
    // Previous Frame itself, not the key's command: the key's slot is another tool here.
    if (id == kLastFrameButtonId) {
        RestorePreviousFrame();
        // No erase is asked for, because painting covers the whole box above the strip with
        // picture and white.
        InvalidateRect(dialog, nullptr, false);
    }
    return 1;
}
