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

double DistanceFromPiece(double x, double y) {
    const WatercolourPiece& p = g_Piece;
    double dc2 = (x - p.cx) * (x - p.cx) + (y - p.cy) * (y - p.cy);
    if (p.halfLength == 0) return std::sqrt(dc2);
    double d02 = (x - p.x0) * (x - p.x0) + (y - p.y0) * (y - p.y0);
    double d12 = (x - p.x1) * (x - p.x1) + (y - p.y1) * (y - p.y1);
    double g = (d02 - d12) / (4 * p.halfLength);
    if (std::fabs(g) <= p.halfLength) return std::sqrt(std::fabs(dc2 - g * g));
    return std::sqrt(g > 0 ? d12 : d02);
}

const uint8_t* RowStart(int32_t y) {
    return g_ImageBits + ImagePixelIndex(0, y) * kBytesPerPixel;
}

// A neighbour beyond the border counts as the nearest pixel inside, so a uniform area stays
// unchanged up to the edge.
void SoftenPixel(int32_t x, int32_t y) {
    const uint8_t* rows[3] = {RowStart(std::max(y - 1, 0)), RowStart(y),
                              RowStart(std::min(y + 1, g_ImageHeight - 1))};
    int32_t columns[3] = {std::max(x - 1, 0), x, std::min(x + 1, g_ImageWidth - 1)};
    int32_t sum[3] = {0, 0, 0};
    for (const uint8_t* row : rows)
        for (int32_t column : columns)
            for (int c = 0; c < 3; ++c)
                sum[c] += row[column * kBytesPerPixel + c];
    uint8_t* pixel = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
    for (int c = 0; c < 3; ++c)
        pixel[c] = uint8_t(std::floor((sum[c] + 0.5) * 0.1111111111111111));
}

void StartPainting(WindowHandle window, Point p) {
    WatercolourStroke(window, p.x, p.y, p.x, p.y);
    g_WatercolourPainting = 1;
    g_WatercolourLast = p;
}

} // namespace

void WatercolourRowSpan(int32_t left, int32_t right, int32_t y) {
    for (int32_t x = left; x <= right; ++x)
        if (DistanceFromPiece(x, y) <= g_Piece.reach) SoftenPixel(x, y);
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
