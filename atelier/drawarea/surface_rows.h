// Previews at 1:1 that write their rows straight onto the window's surface, without a buffer
// between them and the window.
#pragma once

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"

#include "platform/draw.h"
#include "platform/paint.h"

#include <algorithm>
#include <cstdint>

// Image rectangle `whole` (right and bottom exclusive) cut to the view and the image, each row
// written by row(rows, surfaceRow, y, left, count). True when done or nothing shows; false where
// the surface cannot be opened, and the caller draws otherwise.
template <typename F> bool DrawShownRowsOnSurface(WindowHandle window, const Rect& whole, F row) {
    const Rect& v = g_VisibleRect;
    Rect r = {std::max({whole.left, v.left, 0}), std::max({whole.top, v.top, 0}),
              std::min({whole.right, v.right, g_ImageWidth}),
              std::min({whole.bottom, v.bottom, g_ImageHeight})};
    if (r.right <= r.left || r.bottom <= r.top) return true;
    DcHandle dc = GetWindowDc(window);
    if (!dc) return false;
    Rect area = {r.left - v.left, r.top - v.top, r.right - v.left, r.bottom - v.top};
    PixelRows rows;
    bool opened = OpenPixelRows(dc, area, &rows);
    if (opened) {
        for (int32_t y = r.top; y < r.bottom; ++y)
            row(rows, y - r.top, y, r.left, r.right - r.left);
        ClosePixelRows(dc, area);
    }
    ReleaseWindowDc(window, dc);
    return opened;
}
