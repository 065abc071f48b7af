/*
 * Shows the framed area, fitted to the window, with the from-colour already replaced, while the
 * image itself stays as it is. WM_CREATE sizes and allocates the shared buffer from the client
 * area and the frame, each WM_PAINT samples the image into it again and blits it, and WM_DESTROY
 * frees it. Since the colours are read from the globals at paint time, invalidating the window is
 * enough to show a new choice. The frame must be set before the window is created, because the
 * size is worked out just once.
 */
#include "colour/change_colour_preview.h"
#include "colour/area_window.h"

#include "colour/change_colour.h"
#include "drawarea/image_buffers.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/shared_services.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"

#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>

WindowHandle g_hChangePreview = nullptr;
int32_t g_ChangePreviewWidth = 0;
int32_t g_ChangePreviewHeight = 0;
uint8_t* g_ChangePreviewBits = nullptr;

namespace {

constexpr const char* kPreviewClass = "ChangeSingleToSingleDialog";

void CreatePreviewBuffer(WindowHandle window) {
    Rect client;
    GetClientRect(window, &client);
    int32_t width = int32_t(client.right - 20 * g_UiScaleX);
    int32_t height = int32_t(client.bottom - 20 * g_UiScaleY);
    const Rect& f = g_FrameRect;
    FitSizeIntoBox(&width, &height, f.right - f.left, f.bottom - f.top);
    // Both sides are held at 1 or more, so the buffer has at least one pixel. At width 100 a row
    // takes (100 / 8 + 1) * 24 = 312 bytes, 12 more than its pixels need.
    g_ChangePreviewWidth = std::max(width, 1);
    g_ChangePreviewHeight = std::max(height, 1);
    g_ChangePreviewBits = static_cast<uint8_t*>(
        AllocOrWarn(size_t(PreviewStride(g_ChangePreviewWidth)) * g_ChangePreviewHeight, 0));
}

void Paint(WindowHandle window) {
    PaintInfo info;
    DcHandle dc = BeginPaint(window, &info);
    Rect client;
    GetClientRect(window, &client);
    if (g_ChangePreviewBits && g_FrameRect.left != -1)
        PaintColourChangePreview(dc, client, g_ChangePreviewBits, g_ChangePreviewWidth,
                                 g_ChangePreviewHeight);
    EndPaint(window, &info);
}

} // namespace

// Both ends of the source are hit: 101 pixels shown on 51 give a step of 100 / 50 = 2, so the last
// sample is pixel 100. One picture pixel gives 0, which avoids dividing by zero.
double SampleStep(int32_t source, int32_t picture) {
    return picture > 1 ? double(source - 1) / double(picture - 1) : 0.0;
}

void RenderColourChangePreview(const uint8_t* image, uint8_t* buffer, const uint8_t* plane,
                               int32_t sourceWidth, int32_t sourceHeight, int32_t width,
                               int32_t height) {
    double stepX = SampleStep(sourceWidth, width), stepY = SampleStep(sourceHeight, height);
    // Unchosen is -1, whose three bytes read as 255, 255, 255, so without this test white pixels
    // would match an unchosen from-colour.
    bool chosen = g_ChangeFromColour != uint32_t(-1) && g_ChangeToColour != uint32_t(-1);
    PixelBytes from = ToPixelBytes(g_ChangeFromColour), to = ToPixelBytes(g_ChangeToColour);
    PixelBytes panel = ToPixelBytes(kUiBackground);
    double rowPosition = 0.0;
    for (int32_t j = 0; j < height; ++j, rowPosition += stepY) {
        // Positions are rounded to the nearest source pixel, 2.5 going to 3, and rows step by the
        // full image width because the frame is a part of the image.
        size_t row = size_t(std::floor(rowPosition + 0.5)) * size_t(g_ImageWidth);
        uint8_t* out = buffer + size_t(PreviewStride(width)) * j;
        double column = 0.0;
        for (int32_t i = 0; i < width; ++i, column += stepX, out += 3) {
            size_t at = row + size_t(std::floor(column + 0.5));
            const uint8_t* p = image + at * kBytesPerPixel;
            if (!(plane[at] & kFrameInside))
                PutPixel(out, panel);
            else if (chosen && PixelIs(p, from))
                PutPixel(out, to);
            else
                out[0] = p[0], out[1] = p[1], out[2] = p[2];
        }
    }
}

void PaintColourChangePreview(DcHandle dc, const Rect& client, uint8_t* buffer, int32_t width,
                              int32_t height) {
    const Rect& f = g_FrameRect;
    // bottom is exclusive, so bottom - 1 is the lowest framed row, where the sampling starts.
    size_t origin = ImagePixelIndex(f.left, f.bottom - 1);
    RenderColourChangePreview(g_ImageBits + origin * kBytesPerPixel, buffer, g_FramePlane + origin,
                              f.right - f.left, f.bottom - f.top, width, height);
    int saved = SaveDc(dc);
    DrawPanelFrame(dc, client);
    int x = (client.right - width) / 2, y = (client.bottom - height) / 2;
    BgrBuffer picture;
    picture.bits = buffer;
    picture.width = width;
    picture.height = height;
    picture.stride = PreviewStride(width);
    BlitBgrBuffer(dc, x, y, picture, nullptr);
    // Clipping out the picture keeps the grey fill below from covering it; RestoreDc lifts the
    // clip again.
    ExcludeClipRect(dc, x, y, x + width, y + height);
    BrushHandle background = CreateSolidBrush(kUiBackground);
    FillRect(dc, {client.left + 4, client.top + 4, client.right - 5, client.bottom - 5},
             background);
    DeleteObject(background);
    RestoreDc(dc, saved);
}

WindowHandle RegisterChangeSingleToSingleClass() {
    return CreateLowerAreaWindow(g_hMainWindow, kPreviewClass, ChangeSingleToSingleDialogWndProc);
}

LRESULT ChangeSingleToSingleDialogWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                          LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        CreatePreviewBuffer(window);
        return 0;
    case WM_DESTROY:
        FreeBlock(g_ChangePreviewBits);
        g_ChangePreviewBits = nullptr;
        return 0;
    case WM_PAINT:
        return Paint(window), 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
