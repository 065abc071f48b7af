/*
 * Samples the framed part of the image into a pattern, traces the area under a point in the frame
 * plane and paints the pattern into that area. BuildPatternFromFrame has to run before
 * PatternFillRegion, because painting reads the pixels, the shape and the size it stores. The
 * variants skip that pattern and read the frame straight from the undo copy. Painting also leaves
 * marks in g_FillMaskPlane, and the position preview and the later repaint use them to tell filled
 * pixels from the rest. Points come in image rows counted from the top, while the buffers start at
 * the bottom row, so y is flipped on the way in.
 */
#include "fill/pattern_fill.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "file/floating_image.h"
#include "fill/colour_set.h"
#include "fill/colour_set_fill.h"
#include "fill/colour_set_window.h"
#include "fill/fill_engine.h"
#include "fill/pattern_fill_tool.h"
#include "fill/pattern_paint.h"
#include "frame/frame_messages.h"
#include "knit/knit_pattern_file.h"
#include "knitedit/knit_pattern_fill.h"
#include "shell/alloc.h"

#include "platform/cursor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

uint8_t* g_PatternPixels = nullptr;
uint8_t* g_PatternMask = nullptr;
int32_t g_PatternResizePercent = 100;
Point g_PatternPointer = {0, 0};
int32_t g_PatternDragPoint = 0;
Rect g_PatternPlaceRect = {-1, 0, 0, 0};
Rect g_PatternPositionRect = {-1, 0, 0, 0};
Rect g_LastFillRect = {-1, 0, 0, 0};
uint8_t* g_FillMaskPlane = nullptr;

namespace {

// Both are zero while there is no pattern. The width is also the row length of g_PatternPixels and
// g_PatternMask, whose rows have no padding.
int32_t s_PatternWidth = 0, s_PatternHeight = 0;
// The traced rectangle (storage rows) whose mask bytes the last painting set: only it needs
// clearing before the next fill.
Rect s_MaskedRect = {-1, 0, 0, 0};

// The floating image that previews the pattern at the pointer: the pattern's rows bottom-up,
// its shape the pattern's. The pattern owns both; FreePattern lets go of them.
void MakePatternPreview(int32_t pw, int32_t ph) {
    ImageBuffer& b = g_FloatBitmap;
    b.width = pw, b.height = ph, b.bitsPerPixel = 24, b.bottomUp = 1;
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and give a stride of 16.
    // The pattern's own rows are packed, so they are copied one at a time.
    b.stride = (pw * 3 + 3) & ~3;
    b.bits = static_cast<uint8_t*>(std::calloc(size_t(b.stride) * size_t(ph), 1));
    if (!b.bits) HandleAllocFailure();
    for (int32_t i = 0; i < ph; ++i)
        std::memcpy(b.bits + size_t(i) * size_t(b.stride),
                    g_PatternPixels + size_t(i) * size_t(pw) * kBytesPerPixel, size_t(pw) * 3);
    // The shape is shared, not copied. FreePattern compares these two pointers before it frees the
    // mask.
    g_FloatShapePlane = g_PatternMask;
}

// Nearest-neighbour sampling of the frame: pattern row i from the frame's row i x fh / ph
// counted up from its bottom row.
void SampleFrame(int32_t pw, int32_t ph) {
    const Rect& f = g_FrameRect;
    const bool knit = KnitWorkMode();
    if (knit) MakeKnitPatternPlanes(pw, ph);
    // The frame's right and bottom are exclusive, so the plain differences are its size.
    int32_t fw = f.right - f.left, fh = f.bottom - f.top;
    for (int32_t i = 0; i < ph; ++i) {
        // Storage row g_ImageHeight - bottom is the frame's bottom row. With image height 100,
        // frame bottom 40, fh 20 and ph 10, pattern row 3 reads storage row 60 + 3 * 20 / 10 = 66.
        // The product is taken in 64 bits so that large sizes cannot overflow it.
        int32_t row = g_ImageHeight - f.bottom + int32_t(int64_t(i) * fh / ph);
        size_t source = size_t(row) * size_t(g_ImageWidth);
        for (int32_t j = 0; j < pw; ++j) {
            size_t s = source + size_t(f.left) + size_t(int64_t(j) * fw / pw);
            size_t d = size_t(i) * size_t(pw) + size_t(j);
            // Just the inside bit is kept, so other flags in the frame plane do not count as
            // shape. Pixels outside the shape are skipped and need no colour.
            g_PatternMask[d] = g_FramePlane[s] & kFrameInside;
            if (!g_PatternMask[d]) continue;
            std::memcpy(g_PatternPixels + d * 3, g_ImageBits + s * kBytesPerPixel, 3);
            if (knit) SampleKnitPatternPixel(d, s);
        }
    }
}

// Pixels laid out as the pattern's, read with its shape.
PatternSource PatternSourceOf(const uint8_t* pixels) {
    return {pixels, g_PatternMask, size_t(s_PatternWidth)};
}

int SeedInside(int32_t x, int32_t y, Rect* traced) {
    // Reset before the test, so that a caller which gets 0 can report success with nothing traced,
    // recognisable by left being -1.
    traced->left = -1;
    return g_ImageBits && x >= 0 && y >= 0 && x < g_ImageWidth && y < g_ImageHeight;
}

// The variants' frame pattern as a source: the undo copy, its shape the frame plane's.
int PaintFramePattern(const Rect& p, const Rect& q, const Rect& traced) {
    int32_t h = g_ImageHeight;
    // The frame plane is passed twice: as the shape of the pattern and as the plane that holds the
    // traced marks. p and q arrive in image rows and are flipped here.
    return PaintFramePatternSpans(g_UndoBits, g_FramePlane, g_ImageBits, g_FramePlane, traced,
                                  g_UndoRowSpans, ToStorageRows(p, h), ToStorageRows(q, h));
}

// A multi-single pattern fill of the area of set colours under (x, y).
int FillColourSetAreaWithFrame(int32_t x, int32_t y, const Rect& p, const Rect& q, Rect* traced,
                               const uint8_t* bits) {
    g_FillDiagonals = PatternFillDiagonalsOn();
    // SeedInside stands first because it also resets traced; a missing or empty colour set then
    // still reports nothing traced.
    if (!SeedInside(x, y, traced) || !bits || g_ColourSetCount == 0) return 1;
    int32_t row = g_ImageHeight - 1 - y;
    if (!TestSetBit(FillPixelValue(g_ImageBits, x, row), bits)) return 1;
    CursorHandle previous = ShowWaitCursor();
    // Each step runs only if the one before it finished. A stop gives 0, and the wait cursor is
    // put back either way.
    int done = TraceColourSetOutline(g_ImageBits, g_FramePlane, x, row, bits, traced) &&
               TraceColourSetHoles(g_ImageBits, g_FramePlane, *traced, bits) &&
               PaintFramePattern(p, q, *traced);
    SetCursor(previous);
    return done;
}

} // namespace

void ClearFillMaskFor(const Rect& traced) {
    Rect r = s_MaskedRect;
    // Remembered before the early return, so the next call clears what the coming fill marks. The
    // rectangle is inclusive, hence the <= and the + 1 below.
    s_MaskedRect = traced;
    if (!g_FillMaskPlane || !ClampFillRect(&r)) return;
    for (int32_t row = r.top; row <= r.bottom; ++row)
        std::memset(g_FillMaskPlane + size_t(row) * size_t(g_ImageWidth) + size_t(r.left), 0,
                    size_t(r.right - r.left + 1));
}

int TraceColourArea(int32_t x, int32_t row, Rect* traced) {
    uint32_t seed = FillPixelValue(g_ImageBits, x, row);
    // The outline comes first because it supplies the rectangle in which the islands are searched.
    return TraceFillOutline(g_ImageBits, g_FramePlane, x, row, traced) &&
           TraceFillHoles(g_ImageBits, g_FramePlane, *traced, seed);
}

int PatternSizeAtPercent(int32_t percent, int32_t* width, int32_t* height) {
    const Rect& f = g_FrameRect;
    if (f.left == -1 || percent < 1) return 0;
    double w = (double(f.right - f.left) * percent) * 0.01;
    double h = (double(f.bottom - f.top) * percent) * 0.01;
    // Tested before the fraction is cut off. In an image 200 wide, 200.6 passes and becomes 200,
    // while 201 is refused; a frame 1 wide at 50 percent gives 0.5 and is refused too. The outputs
    // are written only on success.
    if (w < 1 || h < 1 || w >= g_ImageWidth + 1 || h >= g_ImageHeight + 1) return 0;
    *width = int32_t(w), *height = int32_t(h);
    return 1;
}

Rect BuildPatternFromFrame() {
    // Lets go of the previous pattern, so a rebuild can call this again at any time while a frame
    // exists. Without a frame neither percent yields a size.
    FreePattern();
    int32_t pw = 0, ph = 0;
    // A kept percent that does not fit this frame falls back to the frame's own size.
    if (!PatternSizeAtPercent(g_PatternResizePercent, &pw, &ph)) {
        g_PatternResizePercent = 100;
        PatternSizeAtPercent(100, &pw, &ph);
    }
    g_PatternPixels = static_cast<uint8_t*>(AllocOrWarn(size_t(pw) * size_t(ph) * 3, 1));
    g_PatternMask = static_cast<uint8_t*>(AllocOrWarn(size_t(pw) * size_t(ph), 1));
    s_PatternWidth = pw, s_PatternHeight = ph;
    SampleFrame(pw, ph);
    MakePatternPreview(pw, ph);
    return {0, 0, pw, ph};
}

void FreePattern() {
    // Must come before the mask is freed. A shape plane that is not this pattern's is left alone,
    // and the test on g_PatternPixels likewise keeps the floating bitmap when no pattern was
    // built.
    if (g_FloatShapePlane == g_PatternMask) g_FloatShapePlane = nullptr;
    // The pattern's stitch and value planes go with the floating image that previews it.
    if (g_PatternPixels) FreeImage(&g_FloatBitmap), FreeReadKnitPattern();
    FreeBlock(g_PatternPixels);
    FreeBlock(g_PatternMask);
    g_PatternPixels = g_PatternMask = nullptr;
    s_PatternWidth = s_PatternHeight = 0;
}

int PatternFillRegion(int32_t x, int32_t y, const Rect& p, const Rect& q, Rect* traced) {
    g_FillDiagonals = PatternFillDiagonalsOn();
    if (!SeedInside(x, y, traced)) return 1;
    CursorHandle previous = ShowWaitCursor();
    const int32_t row = g_ImageHeight - 1 - y;
    // Only q is flipped: p already counts its rows from the pattern's bottom.
    const Rect placed = ToStorageRows(q, g_ImageHeight);
    // Either the area is painted while it is being scanned, or it is traced completely first and
    // its marked runs are painted afterwards. Both ways take the pattern as source and pass
    // g_FillMaskPlane on.
    int done =
        ColourAreaPaintsAsItScans()
            ? TraceAndPaintColourArea(x, row, traced,
                                      MappedRunPainter(PatternSourceOf(g_PatternPixels), g_UndoBits,
                                                       g_ImageBits, p, placed, g_FillMaskPlane))
            : TraceColourArea(x, row, traced) &&
                  PaintPatternSpans(g_UndoBits, g_PatternPixels, g_ImageBits, g_FramePlane, *traced,
                                    g_UndoRowSpans, p, placed);
    SetCursor(previous);
    return done;
}

int PaintPatternSpans(const uint8_t* undo, const uint8_t* pattern, uint8_t* image, uint8_t* plane,
                      const Rect& traced, RowSpanPair* undoSpans, const Rect& p, const Rect& q) {
    ClearFillMaskFor(traced);
    const PatternSource source = PatternSourceOf(pattern);
    // The pattern's stitch planes are read only at the pattern's own size.
    if (KnitWorkMode() && g_ReadKnitStitchPlane && g_ReadKnitWidth == s_PatternWidth &&
        g_ReadKnitHeight == s_PatternHeight)
        return KnitPaintPatternSpans(source, KnitFillPatternPlanes(), traced, p, q,
                                     g_FillMaskPlane);
    return PaintMappedSpans(source, undo, image, plane, traced, undoSpans, p, q, g_FillMaskPlane);
}

int PaintFramePatternSpans(const uint8_t* undo, const uint8_t* shape, uint8_t* image,
                           uint8_t* plane, const Rect& traced, RowSpanPair* undoSpans,
                           const Rect& p, const Rect& q) {
    // The row length is the image width, since the undo copy and the shape are image-sized planes.
    // This is why p is the frame's place in the image here and does not start at 0.
    PatternSource source = {undo, shape, size_t(g_ImageWidth)};
    if (KnitWorkMode())
        return KnitPaintPatternSpans(source, KnitUndoPatternPlanes(), traced, p, q, nullptr);
    // Without a mask plane the variants leave no marks for sliding the fill afterwards.
    return PaintMappedSpans(source, undo, image, plane, traced, undoSpans, p, q, nullptr);
}

int PatternPositionShown() {
    return g_OverlayMode == 11 && g_LastFillRect.left != -1 && g_FillMaskPlane && g_PatternPixels;
}

uint32_t PatternPositionPixel(int32_t x, int32_t y) {
    int32_t row = g_ImageHeight - 1 - y;
    size_t at = size_t(row) * size_t(g_ImageWidth) + size_t(x);
    // Starts from the pixel before the fill. It is replaced only where the fill left a mark and
    // the pattern has a pixel to give; At answers null otherwise.
    const uint8_t* shown = g_UndoBits + at * kBytesPerPixel;
    if (g_FillMaskPlane[at]) {
        const PatternSource source = PatternSourceOf(g_PatternPixels);
        Rect p = {0, 0, s_PatternWidth - 1, s_PatternHeight - 1};
        Rect q = ToStorageRows(g_PatternPositionRect, g_ImageHeight);
        if (const uint8_t* v = source.At(PatternFillSourcePoint(x, row, p, q))) shown = v;
    }
    return PixelValueAt(shown);
}

void RepaintPatternFillAtPosition(const Rect& lastFill) {
    Rect r = lastFill;
    r.left = std::max(r.left, 0), r.top = std::max(r.top, 0);
    r.right = std::min(r.right, g_ImageWidth), r.bottom = std::min(r.bottom, g_ImageHeight);
    // The colours come from the undo copy and the pattern, not from the image, so writing the
    // image during the loop cannot affect later pixels.
    for (int32_t y = r.bottom - 1; y >= r.top; --y)
        for (int32_t x = r.left; x < r.right; ++x) {
            uint32_t v = PatternPositionPixel(x, y);
            uint8_t* d = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
            // Blue sits in the lowest byte: 0x123456 is stored as 0x56, 0x34, 0x12.
            d[0] = uint8_t(v), d[1] = uint8_t(v >> 8), d[2] = uint8_t(v >> 16);
        }
}

int HalfDropPatternFillRegion(int32_t x, int32_t y, const Rect& p, const Rect& q, Rect* traced) {
    g_FillDiagonals = PatternFillDiagonalsOn();
    if (!SeedInside(x, y, traced)) return 1;
    CursorHandle previous = ShowWaitCursor();
    // The trace is the one PatternFillRegion uses, but the paint comes from the frame in the undo
    // copy, so no built pattern is needed.
    int done =
        TraceColourArea(x, g_ImageHeight - 1 - y, traced) && PaintFramePattern(p, q, *traced);
    SetCursor(previous);
    return done;
}

int MultiSinglePatternFillRegion(int32_t x, int32_t y, const Rect& p, const Rect& q, Rect* traced) {
    return FillColourSetAreaWithFrame(x, y, p, q, traced, g_ColourSetSourceBits);
}

int MultiSingleHalfDropFillRegion(int32_t x, int32_t y, const Rect& p, const Rect& q,
                                  Rect* traced) {
    // Its window previews a reduced image as the other multi-single tools do, so it tests the
    // colours that the preview showed as set colours, as they do.
    return FillColourSetAreaWithFrame(x, y, p, q, traced, g_ColourSetSourceBits);
}
