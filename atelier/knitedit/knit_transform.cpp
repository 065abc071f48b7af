/*
 * Resizes and rotates the framed part of a knit image, moving each pixel's stitch and two value
 * bytes along with its colour. The preview rules only fill shown pixels, while the commits write
 * the live planes and the frame. A commit reads its pixels from the undo copies, so a source pixel
 * already overwritten still reads as it was; the undo snapshot therefore has to exist before the
 * first row is written. The resize rule works on planes chosen beforehand through
 * SetKnitResizeSource, whereas the rotate rules read the live image.
 */
#include "knitedit/knit_transform.h"

#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "fill/fill_walk.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "knit/knit_planes.h"
#include "knitedit/knit_repeat.h"
#include "knitedit/knit_undo.h"
#include "transform/resize_geometry.h"
#include "transform/resize_rows.h"
#include "transform/rotate_geometry.h"
#include "transform/rotate_write.h"
#include "transform/trace_marked_region.h"

#include "platform/cursor.h"

#include <cstring>
#include <vector>

namespace {

// Borrowed pointers to planes that share one pixel index: colour takes kBytesPerPixel bytes a
// pixel, value two, the others one.
struct KnitSourcePlanes {
    const uint8_t* colour;
    const uint8_t* plane;
    const uint8_t* stitch;
    const uint8_t* value;
};
KnitSourcePlanes g_ResizeSource = {};
std::vector<uint8_t> g_ColourRow;

KnitSourcePlanes SourcePlanesOf(const uint8_t* colour, const uint8_t* plane) {
    // The colour pointer alone decides: the undo colours go with the undo stitches and values,
    // anything else with the live ones, so one pixel's data comes from one state.
    int undo = colour == g_UndoBits;
    return {colour, plane, undo ? g_KnitStitchPlaneUndo : g_KnitStitchPlane,
            undo ? g_KnitValuePlaneUndo : g_KnitValuePlane};
}

// The colour comes separately from the index because a resized colour may be smoothed, while a
// stitch and its values can only be copied from one source pixel.
KnitShownPixel ShownFrom(const KnitSourcePlanes& s, const uint8_t* colour, size_t i) {
    const uint8_t* v = s.value + i * 2;
    return {PixelValueAt(colour), s.stitch[i], v[0], v[1], 0};
}

// The nearest source of a resized pixel counts where it lies in the shape and is not
// transparent; coverage looks at it also when the colours are smoothed.
int64_t ResizeSourceIndex(const KnitSourcePlanes& s, int32_t x, int32_t sourceRow) {
    size_t i = ImagePixelIndex(NearestSourceColumn(x), sourceRow);
    if (!(s.plane[i] & kFrameInside) || KnitSkipsTransparent(s.colour + i * kBytesPerPixel))
        return -1;
    return int64_t(i);
}

void WriteResizedKnitRow(const KnitSourcePlanes& s, const Rect& t, int32_t y) {
    KnitSaveUndoRowSpan(&g_UndoRowSpans[y], t.left, t.right, y);
    size_t at = ImagePixelIndex(t.left, y);
    ResizeRow({s.colour, s.plane}, t.left, y, t.right - t.left + 1,
              g_ImageBits + at * kBytesPerPixel, nullptr);
    int32_t sourceRow = NearestSourceRow(y);
    // The target index steps in the loop header, so a pixel without a usable source keeps its
    // stitch and values and the next one still lands in its own place.
    for (int32_t x = t.left; x <= t.right; ++x, ++at) {
        int64_t i = ResizeSourceIndex(s, x, sourceRow);
        if (i < 0) continue;
        g_KnitStitchPlane[at] = s.stitch[i];
        std::memcpy(g_KnitValuePlane + at * 2, s.value + i * 2, 2);
    }
}

// The member pointer picks the centre to turn about, so both previews share one walk. Each pixel
// starts as the image's own and changes only when its source lies in the frame's shape and is not
// transparent.
template <Point RotationParams::*Centre>
void RotateRule(int32_t left, int32_t y, int32_t count, KnitShownPixel* out) {
    const Rect& f = g_FrameRect;
    size_t own = ImagePixelIndex(left, y);
    RotatedRowWalk walk(g_RotationParams.*Centre, left, y);
    for (int32_t i = 0; i < count; ++i) {
        Point s = walk.Next();
        size_t shown = own + size_t(i);
        // The unsigned compare tests both edges at once: with a frame from 10 to 20, column 9
        // wraps to a huge number and fails, 19 gives 9 and passes, and 20 gives 10 and fails.
        if (uint32_t(s.x - f.left) < uint32_t(f.right - f.left) &&
            uint32_t(s.y - f.top) < uint32_t(f.bottom - f.top)) {
            size_t k = ImagePixelIndex(s.x, s.y);
            if ((g_FramePlane[k] & kFrameInside) &&
                !KnitSkipsTransparent(g_ImageBits + k * kBytesPerPixel))
                shown = k;
        }
        out[i] = KnitImagePixel(shown);
    }
}

// One row of the rotate write from the undo copies; the old frame's bytes, in the undo frame
// plane, are the source's shape.
void WriteRotatedKnitRow(const Rect& placed, int32_t y, Point* seed) {
    const Rect& f = g_FrameRect;
    size_t target = ImagePixelIndex(placed.left, y);
    RotatedRowWalk walk(g_RotationParams.placingCentre, placed.left, y);
    for (int32_t x = placed.left; x <= placed.right; ++x, ++target) {
        // The walk must step for every column, also those skipped below, or later columns would
        // read the wrong source.
        Point s = walk.Next();
        if (uint32_t(s.x - f.left) >= uint32_t(f.right - f.left) ||
            uint32_t(s.y - f.top) >= uint32_t(f.bottom - f.top))
            continue;
        size_t source = ImagePixelIndex(s.x, s.y);
        const uint8_t* colour = g_UndoBits + source * kBytesPerPixel;
        if (!(g_UndoFramePlane[source] & kFrameInside) || KnitSkipsTransparent(colour)) continue;
        std::memcpy(g_ImageBits + target * kBytesPerPixel, colour, kBytesPerPixel);
        g_KnitStitchPlane[target] = g_KnitStitchPlaneUndo[source];
        std::memcpy(g_KnitValuePlane + target * 2, g_KnitValuePlaneUndo + source * 2, 2);
        g_FramePlane[target] = kFrameInside;
        *seed = {x, y};
    }
}

// Returns 0 when Esc stops it; rows written by then stay written, with their undo spans saved.
// Rows run bottom to top and columns left to right, so the seed ends as the rightmost placed pixel
// of the topmost row that has one, or stays -1, -1 when nothing was placed.
int WriteRotatedKnitRows(const Rect& placed, Point* seed) {
    *seed = {-1, -1};
    FillPoll poll;
    poll.countdown = 1; // an Esc already queued stops the write before its first row
    int32_t width = placed.right - placed.left + 1;
    for (int32_t y = placed.bottom; y >= placed.top; --y) {
        if (FillEscPressed(&poll, width)) return 0;
        KnitSaveUndoRowSpan(&g_UndoRowSpans[y], placed.left, placed.right, y);
        // The row's frame bytes are saved as well, since placing a pixel also marks it in the
        // frame plane.
        SaveFrameMaskRowSpan(&g_UndoFrameRowSpans[y], placed.left, placed.right, y);
        WriteRotatedKnitRow(placed, y, seed);
    }
    return 1;
}

int TraceRotatedFrame(const Rect& placed, Point seed) {
    Rect out;
    int64_t area = int64_t(placed.right - placed.left + 1) * (placed.bottom - placed.top + 1);
    // The trace counts rows from the bottom: in an image 100 high, seed row 10 goes in as 89.
    if (!TraceMarkedRegion(g_FramePlane, g_FramePlane, kFrameInside, kFrameEdgeMarks, seed.x,
                           g_ImageHeight - 1 - seed.y, 4 * area + 4, &out))
        return kRotateStopped;
    // Turns the inclusive bottom-up result into a top-down rectangle with exclusive right and
    // bottom: at height 100, rows 20 to 89 become top 10 and bottom 80.
    SetFrameRect(out.left, g_ImageHeight - 1 - out.bottom, out.right + 1, g_ImageHeight - out.top);
    return kRotatePlaced;
}

} // namespace

// Keeps the pointers without copying the planes, so it must be called before KnitResizeRule runs
// and again whenever those buffers are replaced.
void SetKnitResizeSource(const uint8_t* colour, const uint8_t* plane) {
    g_ResizeSource = SourcePlanesOf(colour, plane);
}

void KnitResizeRule(int32_t left, int32_t y, int32_t count, KnitShownPixel* out) {
    const KnitSourcePlanes& s = g_ResizeSource;
    if (g_ColourRow.size() < size_t(count) * 3) g_ColourRow.resize(size_t(count) * 3);
    uint8_t* colours = g_ColourRow.data();
    size_t own = ImagePixelIndex(left, y);
    ResizeRow({s.colour, s.plane}, left, y, count, colours, s.colour + own * kBytesPerPixel);
    int32_t sourceRow = NearestSourceRow(y);
    for (int32_t i = 0; i < count; ++i) {
        int64_t k = ResizeSourceIndex(s, left + i, sourceRow);
        // Without a usable source the stitch and values come from the pixel's own place in the
        // source planes; the colour is the one ResizeRow left in the row buffer.
        out[i] = ShownFrom(s, colours + size_t(i) * 3, k < 0 ? own + size_t(i) : size_t(k));
    }
}

void KnitCommitResize(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t reapply) {
    // Leaves before the snapshot, so a resize that can't be prepared changes neither the image nor
    // the undo copies.
    if (!g_KnitStitchPlane || !PrepareResizeColumns(left, right)) return;
    CursorHandle cursor = ShowWaitCursor();
    // A reapplied resize starts again from the undo copies of the first one, shape included, so it
    // takes no new snapshot. A first resize takes one and reads its shape from the live frame
    // plane, which stays unchanged until all rows are written.
    const uint8_t* plane = g_UndoFramePlane;
    if (!reapply) {
        TakeUndoSnapshot(3);
        KnitCopyFrameToUndo();
        plane = g_FramePlane;
    }
    KnitSourcePlanes s = {g_UndoBits, plane, g_KnitStitchPlaneUndo, g_KnitValuePlaneUndo};
    const Rect t = {left, top, right, bottom};
    for (int32_t y = bottom; y >= top; --y)
        WriteResizedKnitRow(s, t, y);
    const Rect& f = g_FrameRect;
    // The old border has to be cleared while g_FrameRect still holds the old rectangle.
    ClearFrameBorderMarks(f.left, f.top, f.right, f.bottom);
    if (reapply)
        g_FrameRect = {left, top, right + 1, bottom + 1};
    else
        SetFrameRect(left, top, right + 1, bottom + 1);
    // The arguments are inclusive and the frame's right and bottom exclusive: columns 10 to 19
    // give 10 and 20.
    MarkFrameBorder(left, top, right + 1, bottom + 1);
    SetCursor(cursor);
}

void KnitRotateRule(int32_t left, int32_t y, int32_t count, KnitShownPixel* out) {
    RotateRule<&RotationParams::definingCentre>(left, y, count, out);
}

// Turns about the same centre as the commit's row writer, so the preview uses the geometry of the
// final write.
void KnitRotatePlacedRule(int32_t left, int32_t y, int32_t count, KnitShownPixel* out) {
    RotateRule<&RotationParams::placingCentre>(left, y, count, out);
}

int KnitCommitRotate(Rect placed) {
    CursorHandle cursor = ShowWaitCursor();
    TakeUndoSnapshot(3);
    KnitCopyFrameToUndo();
    // g_FrameRect must keep the old rectangle until the rows are written, because they take their
    // source bounds from it; only a successful trace replaces it.
    const Rect f = g_FrameRect;
    ClearFrameBorderMarks(f.left, f.top, f.right, f.bottom);
    Point seed;
    int result = kRotateStopped;
    if (WriteRotatedKnitRows(placed, &seed))
        result = seed.x == -1 ? kRotateNothingPlaced : TraceRotatedFrame(placed, seed);
    SetCursor(cursor);
    return result;
}

// Moves the stitch and value bytes but not the colour. Reading from the undo planes lets targets
// be written in any order; source 5 has its values at bytes 10 and 11.
void KnitReshapePixel(size_t target, size_t source) {
    g_KnitStitchPlane[target] = g_KnitStitchPlaneUndo[source];
    std::memcpy(g_KnitValuePlane + target * 2, g_KnitValuePlaneUndo + source * 2, 2);
}
