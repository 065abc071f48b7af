#include "tools/watercolour.h"

#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "drawarea/undo.h"
#include "shell/command_records.h"
#include "shell/private_messages.h"
#include "tools/pen_state.h"
#include "tools/span_stroke.h"
#include "tools/tool_protocol.h"

#include "platform/messages.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>

namespace {

// The piece being softened: its ends, centre, half length and reach.
struct WatercolourPiece {
    double x0, y0, x1, y1, cx, cy, halfLength, reach;
};

WatercolourPiece g_Piece = {};
RowSpanPair* g_WatercolourSpans = nullptr;
Point g_WatercolourLast = {0, 0};
int32_t g_WatercolourPainting = 0;

// Squared distance of (x, y) from the piece: from its axis beside it, from the nearer end
// beyond it. Compared squared, so no root is taken per pixel.
double SquaredDistanceFromPiece(double x, double y) {
    const WatercolourPiece& p = g_Piece;
    double dc2 = (x - p.cx) * (x - p.cx) + (y - p.cy) * (y - p.cy);
    if (p.halfLength == 0) return dc2;
    double d02 = (x - p.x0) * (x - p.x0) + (y - p.y0) * (y - p.y0);
    double d12 = (x - p.x1) * (x - p.x1) + (y - p.y1) * (y - p.y1);
    double g = (d02 - d12) / (4 * p.halfLength);
    if (std::fabs(g) <= p.halfLength) return std::fabs(dc2 - g * g);
    return g > 0 ? d12 : d02;
}

uint8_t* PixelAt(int32_t x, int32_t y) {
    return g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
}

// The sum of nine bytes divided by 9 in whole numbers is the rounded-down mean.
void SoftenInterior(uint8_t* pixel, size_t stride) {
    for (int c = 0; c < 3; ++c) {
        const uint8_t* up = pixel + stride + c;
        const uint8_t* down = pixel - stride + c;
        const uint8_t* mid = pixel + c;
        int32_t sum =
            up[-3] + up[0] + up[3] + mid[-3] + mid[0] + mid[3] + down[-3] + down[0] + down[3];
        pixel[c] = uint8_t(sum / 9);
    }
}

// A neighbour beyond the border counts as the nearest pixel inside, so a uniform area stays
// unchanged up to the edge.
void SoftenBorder(int32_t x, int32_t y) {
    const uint8_t* rows[3] = {PixelAt(0, std::max(y - 1, 0)), PixelAt(0, y),
                              PixelAt(0, std::min(y + 1, g_ImageHeight - 1))};
    int32_t columns[3] = {std::max(x - 1, 0) * kBytesPerPixel, x * kBytesPerPixel,
                          std::min(x + 1, g_ImageWidth - 1) * kBytesPerPixel};
    uint8_t* pixel = PixelAt(x, y);
    for (int c = 0; c < 3; ++c) {
        int32_t sum = 0;
        for (const uint8_t* row : rows)
            sum += row[columns[0] + c] + row[columns[1] + c] + row[columns[2] + c];
        pixel[c] = uint8_t(sum / 9);
    }
}

void StartPainting(WindowHandle window, Point p) {
    WatercolourStroke(window, p.x, p.y, p.x, p.y);
    g_WatercolourPainting = 1;
    g_WatercolourLast = p;
}

} // namespace

void WatercolourRowSpan(int32_t left, int32_t right, int32_t y) {
    double reach2 = g_Piece.reach * g_Piece.reach;
    // Storage rows run bottom-up, so the row above is one stride further on.
    size_t stride = size_t(g_ImageWidth) * kBytesPerPixel;
    int borderRow = y == 0 || y == g_ImageHeight - 1;
    uint8_t* pixel = PixelAt(left, y);
    for (int32_t x = left; x <= right; ++x, pixel += kBytesPerPixel) {
        if (SquaredDistanceFromPiece(x, y) > reach2) continue;
        if (borderRow || x == 0 || x == g_ImageWidth - 1) {
            SoftenBorder(x, y);
        } else {
            SoftenInterior(pixel, stride);
        }
    }
}

void WatercolourStroke(WindowHandle window, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    WatercolourPiece& p = g_Piece;
    p = {double(x0),      double(y0),      double(x1), double(y1),
         (x0 + x1) / 2.0, (y0 + y1) / 2.0, 0,          double((g_PenWidth - 1) / 2)};
    p.halfLength = std::hypot(p.x1 - p.x0, p.y1 - p.y0) / 2;
    // Callers outside the command bring no table: they get one for the piece.
    int own = g_WatercolourSpans == nullptr;
    RowSpanPair* spans = own ? AllocShapeSpans() : g_WatercolourSpans;
    if (!spans) return;
    ApplyPenStrokePiece(window, spans, {x0, y0}, {x1, y1}, WatercolourRowSpan);
    if (own) FreeShapeSpans();
}

LRESULT WaterColourProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        g_WatercolourSpans = AllocShapeSpans();
        g_WatercolourPainting = 0;
        SendToolState(1, 1);
        return 0;
    case UM_COMMAND_END:
        g_WatercolourPainting = 0;
        if (g_WatercolourSpans) FreeShapeSpans();
        g_WatercolourSpans = nullptr;
        return 0;
    case WM_LBUTTONDOWN:
        if (g_ToolState == 1) {
            TakeUndoSnapshot(1);
            StartPainting(window, MouseImagePoint(window, lParam));
            SendToolState(2, 2);
        } else {
            StartPainting(window, MouseImagePoint(window, lParam));
        }
        return 0;
    case WM_MOUSEMOVE: {
        if (wParam != MK_LBUTTON) {
            g_WatercolourPainting = 0;
            return 0;
        }
        if (!g_WatercolourPainting) return 0;
        Point p = MouseImagePoint(window, lParam);
        WatercolourStroke(window, g_WatercolourLast.x, g_WatercolourLast.y, p.x, p.y);
        g_WatercolourLast = p;
        return 0;
    }
    case WM_LBUTTONUP:
        g_WatercolourPainting = 0;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
