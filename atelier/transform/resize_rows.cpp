#include "transform/resize_rows.h"

#include "drawarea/image_buffers.h"
#include "frame/frame_settings.h"
#include "shell/alloc.h"
#include "shell/view_toggles.h"
#include "transform/resize_geometry.h"

#include <cstring>

namespace {

// Per prepared column: the nearest source column and, for smoothing, the footprint.
struct ResizeColumns {
    int32_t first;
    int32_t count;
    int32_t capacity;
    int32_t* nearest;
    FootprintSpan* footprints;
};
ResizeColumns g_Columns = {};

// The source row and footprint of the last target row: the fit view asks for one pixel at a
// time along a row.
struct ResizeRowCache {
    int32_t y; // -1: none
    int32_t sourceRow;
    FootprintSpan footprint;
};
ResizeRowCache g_RowCache = {-1, 0, {}};

const ResizeRowCache& RowOf(int32_t y) {
    ResizeRowCache& c = g_RowCache;
    if (c.y != y) {
        c.y = y;
        c.sourceRow = NearestSourceRow(y);
        if (g_ResizeParams.smooth) c.footprint = RowFootprint(y);
    }
    return c;
}

int Reserve(int32_t count) {
    if (count <= g_Columns.capacity) return 1;
    FreeResizeColumns();
    g_Columns.nearest = static_cast<int32_t*>(AllocOrWarn(size_t(count) * sizeof(int32_t), 0));
    g_Columns.footprints =
        static_cast<FootprintSpan*>(AllocOrWarn(size_t(count) * sizeof(FootprintSpan), 0));
    if (!g_Columns.nearest || !g_Columns.footprints) {
        FreeResizeColumns();
        return 0;
    }
    g_Columns.capacity = count;
    return 1;
}

void PutColour(uint8_t* out, uint32_t c) {
    out[0] = uint8_t(c);
    out[1] = uint8_t(c >> 8);
    out[2] = uint8_t(c >> 16);
}

} // namespace

int PrepareResizeColumns(int32_t left, int32_t right) {
    int32_t count = right - left + 1;
    if (count < 1 || !Reserve(count)) return 0;
    g_RowCache.y = -1;
    g_Columns.first = left;
    g_Columns.count = count;
    int smooth = g_ResizeParams.smooth;
    for (int32_t i = 0; i < count; ++i) {
        g_Columns.nearest[i] = NearestSourceColumn(left + i);
        if (smooth) g_Columns.footprints[i] = ColumnFootprint(left + i);
    }
    return 1;
}

void FreeResizeColumns() {
    FreeBlock(g_Columns.nearest);
    FreeBlock(g_Columns.footprints);
    g_Columns = {};
}

void ResizeRow(const ResizeSource& source, int32_t left, int32_t y, int32_t count, uint8_t* out,
               const uint8_t* background) {
    const ResizeRowCache& cached = RowOf(y);
    size_t sourceRow = ImagePixelIndex(0, cached.sourceRow);
    const uint8_t* rowPixels = source.bits + sourceRow * kBytesPerPixel;
    const uint8_t* rowPlane = source.plane + sourceRow;
    int smooth = g_ResizeParams.smooth;
    const FootprintSpan& rows = cached.footprint;
    int transparency = g_TransparencyOn;
    Colour t = g_TransparentColour;
    const uint8_t key[3] = {ColourBlue(t), ColourGreen(t), ColourRed(t)};
    int32_t at = left - g_Columns.first;
    for (int32_t i = 0; i < count; ++i, out += 3) {
        int32_t sx = g_Columns.nearest[at + i];
        const uint8_t* s = rowPixels + size_t(sx) * kBytesPerPixel;
        // Coverage and transparency look at the nearest source pixel, also when smoothing.
        bool covered = rowPlane[sx] & 0x01;
        if (covered && transparency) covered = s[0] != key[0] || s[1] != key[1] || s[2] != key[2];
        if (!covered) {
            if (background) std::memcpy(out, background + size_t(i) * 3, 3);
            continue;
        }
        if (smooth) {
            PutColour(out, AverageFootprint(source.bits, g_Columns.footprints[at + i], rows));
        } else {
            std::memcpy(out, s, 3);
        }
    }
}
