/*
 * Runs a copy or move in which one frame floats over the composite of the layer stack and a click
 * puts it down on each layer. LayeredProc answers the tool messages for both commands; a mouse
 * move goes through MoveTo, which hides the old target and then shows the next. Each preview sets
 * the shared offset and transparency switch, brings the kept composites and framed runs up to
 * date, and only then draws, since the row functions read all of these. The commit frees the kept
 * copies once the layers' pixels have changed, moves the frame to the target and ends the command.
 */
#include "layer/layered_copy_move.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/surface_rows.h"
#include "drawarea/tool_preview.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "fill/pattern_preview.h"
#include "frame/copy_move.h"
#include "frame/drag_placement.h"
#include "frame/frame_band.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "frame/put_down.h"
#include "layer/layer_table.h"
#include "layer/layered_composite.h"
#include "layer/layered_composite_cache.h"
#include "layer/layered_frame_runs.h"
#include "shell/alloc.h"
#include "shell/private_messages.h"
#include "shell/view_toggles.h"
#include "tools/tool_protocol.h"

#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>

int32_t g_LayeredPlacementActive = 0;

namespace {

// The g_ToolState value while the frame floats; the mouse messages below do nothing in another
// state.
constexpr int32_t kPlacing = 1;

// The preview's target-to-frame offset, and row room for the composite at the source and for
// a row on its way to the window's surface.
int32_t g_PreviewDx = 0, g_PreviewDy = 0;
// g_TransparencyOn as it stood when the preview began, so that the rows of one drawing follow the
// same rule.
int g_PreviewTransparency = 0;
// A block that grows and is then reused, so that a drag does not allocate for each row. The
// capacity is in bytes and is 0 whenever bits is null.
struct RowRoom {
    uint8_t* bits = nullptr;
    size_t capacity = 0;
};
// These must stay two blocks: SurfacePreviewRow hands the surface room to CopyMovePreviewRow as
// its output while the source composite may lie in the source room.
RowRoom g_SourceRoom, g_SurfaceRoom;

// Gives room for count pixels of three bytes, or null without memory. 500 pixels reserve 1500
// bytes, and a later request for 400 needs 1200 and takes the same block. Growing frees the old
// block first and does not carry its content over, so no pointer from an earlier call may be used
// after a larger request.
uint8_t* ReserveRow(RowRoom& room, int32_t count) {
    size_t bytes = size_t(count) * 3;
    if (bytes > room.capacity) {
        FreeBlock(room.bits);
        room.bits = static_cast<uint8_t*>(AllocOrWarn(bytes, 0));
        room.capacity = room.bits ? bytes : 0;
    }
    return room.bits;
}

// Transparency on: per layer its pixel at s, or at t where the one at s has the transparent
// colour; the lowest layer with a non-empty one gives the colour.
uint32_t TransparentFloatPixel(int32_t sx, int32_t sy, int32_t x, int32_t y) {
    uint32_t ground = BgrOfColour(g_LayerGroundColour);
    uint32_t transparent = BgrOfColour(g_TransparentColour);
    for (int32_t i = 0; i < g_LayerCount; ++i) {
        // Starting from the ground colour makes a layer that gives no pixel here count as empty,
        // so the search goes on to the next one.
        uint32_t c = ground;
        LayerPixelAt(g_LayerTable[i], sx, sy, &c);
        if (c == transparent) {
            // Back to the ground colour before the second read: otherwise a layer without a pixel
            // at the target would keep the transparent colour in c and return it as a real one.
            c = ground;
            LayerPixelAt(g_LayerTable[i], x, y, &c);
        }
        if (c != ground) return c;
    }
    return BgrOfColour(g_BackgroundColour);
}

// The composite row, from the kept copy when it holds the row, else composed into room.
const uint8_t* CompositeRow(int32_t left, int32_t y, int32_t count, uint8_t* room) {
    if (const uint8_t* kept = KeptLayeredRow(left, y, count)) return kept;
    // The result is null only when no kept copy has the row and room is null too. Callers may read
    // it but not write to it, as it can point into the kept copy.
    if (room) ComposeLayeredRow(left, y, count, room);
    return room;
}

// run(first, n) for the framed runs of the count plane bytes from (sx0, sy): from the kept runs
// where they hold the row, else from the plane.
template <typename Run> void ForEachSourceRun(int32_t sx0, int32_t sy, int32_t count, Run run) {
    int32_t n = 0;
    const FramedRun* runs = KeptFramedRunsOfRow(sy, sx0, count, &n);
    if (!runs) {
        ForEachFramedRun(g_FramePlane + ImagePixelIndex(sx0, sy), count, run);
        return;
    }
    // Kept runs are in image columns and cover the whole frame row, so they are cut to the wanted
    // columns and made relative to sx0. With sx0 100 and count 50, a run 90 .. 120 becomes run(0,
    // 20), and a run starting at 160 ends the loop, which relies on the runs being in column
    // order.
    int32_t end = sx0 + count;
    for (int32_t i = 0; i < n && runs[i].first < end; ++i) {
        int32_t first = std::max(runs[i].first, sx0), last = std::min(runs[i].end, end);
        if (first < last) run(first - sx0, last - first);
    }
}

void CopyPixels(uint8_t* out, const uint8_t* from, int32_t first, int32_t end) {
    // Skips empty gaps, such as the one before a run that starts at column 0, and rows composed
    // directly in out, where source and destination are the same bytes.
    if (end > first && out != from)
        std::memcpy(out + size_t(first) * 3, from + size_t(first) * 3, size_t(end - first) * 3);
}

// The view's composite in the gaps between the framed runs, the frame's in the runs: each
// pixel is copied once.
void PlainRowWithFramedRuns(int32_t left, int32_t y, int32_t count, const uint8_t* source,
                            uint8_t* out) {
    const uint8_t* plain = KeptLayeredRow(left, y, count);
    // Without a kept row the composite is made in out itself. Plain then equals out, CopyPixels
    // leaves the gaps alone, and only the runs are written over.
    if (!plain) {
        ComposeLayeredRow(left, y, count, out);
        plain = out;
    }
    // The first column not yet settled. With count 10 and runs of 3 at 2 and of 1 at 7, the gaps
    // copied are 0 .. 1, 5 .. 6 and, after the last run, 8 .. 9.
    int32_t done = 0;
    ForEachSourceRun(left + g_PreviewDx, y + g_PreviewDy, count, [&](int32_t first, int32_t n) {
        CopyPixels(out, plain, done, first);
        std::memcpy(out + size_t(first) * 3, source + size_t(first) * 3, size_t(n) * 3);
        done = first + n;
    });
    CopyPixels(out, plain, done, count);
}

// The row rule for the ordinary preview, and the fallback of the surface one. It takes whole runs
// when a source composite row is at hand and the overlay mode is not 3; in the other cases it
// decides pixel by pixel from the frame plane.
void CopyMovePreviewRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    int32_t sy = y + g_PreviewDy, sx0 = left + g_PreviewDx;
    // With transparency on a finished composite row is of no use: each layer has to choose between
    // its own pixels at the source and at the target before the stack is resolved.
    const uint8_t* source = g_PreviewTransparency
                                ? nullptr
                                : CompositeRow(sx0, sy, count, ReserveRow(g_SourceRoom, count));
    int outsideIsPlain = g_OverlayMode != 3;
    if (source && outsideIsPlain) {
        PlainRowWithFramedRuns(left, y, count, source, out);
        return;
    }
    const uint8_t* plane = g_FramePlane + ImagePixelIndex(sx0, sy);
    // The view's composite is laid over the whole row first, so the loop below has to write only
    // the framed pixels. In overlay mode 3 nothing is laid down, and the loop writes the pixels
    // outside the frame too.
    if (outsideIsPlain) {
        const uint8_t* plain = KeptLayeredRow(left, y, count);
        if (plain)
            std::memcpy(out, plain, size_t(count) * 3);
        else
            ComposeLayeredRow(left, y, count, out);
    }
    for (int32_t k = 0; k < count; ++k) {
        uint8_t* d = out + size_t(k) * 3;
        if (plane[k] & kFrameInside) {
            if (source)
                std::memcpy(d, source + size_t(k) * 3, 3);
            else
                WriteBgr(d, TransparentFloatPixel(sx0 + k, sy, left + k, y));
        } else if (!outsideIsPlain) {
            WriteBgr(d, LayeredPixelOutsideFloat(left + k, y));
        }
    }
}

// Pixels first..first+n of window row k converted from the Blue-Green-Red pixels at from.
void ConvertRun(const PixelRows& rows, int32_t k, int32_t first, int32_t n, const uint8_t* from) {
    // Gaps can be empty, as when a run starts at column 0 or ends at the last one. The shift by
    // first is applied to the surface position and to the source pixels alike, so both stay on the
    // same column.
    if (n <= 0) return;
    PixelRows run = rows;
    run.first += first;
    run.width = n;
    ConvertBgrRow(run, k, from + size_t(first) * 3);
}

// One 1:1 row straight onto the surface: the kept view composite in the gaps, the frame's in
// the framed runs, each pixel converted once; any other row through the row rule.
void SurfacePreviewRow(const PixelRows& rows, int32_t k, int32_t left, int32_t y, int32_t count,
                       uint8_t* room) {
    int32_t sy = y + g_PreviewDy, sx0 = left + g_PreviewDx;
    const uint8_t* plain = KeptLayeredRow(left, y, count);
    // Only kept rows are taken here, so that nothing is composed or copied on the way to the
    // surface. Transparency and overlay mode 3 need the pixel rule and force the fallback below.
    const uint8_t* source =
        g_PreviewTransparency || g_OverlayMode == 3 ? nullptr : KeptLayeredRow(sx0, sy, count);
    // The fallback makes the full row in room, which must hold count pixels, and converts it in
    // one go.
    if (!plain || !source) {
        CopyMovePreviewRow(left, y, count, room);
        ConvertBgrRow(rows, k, room);
        return;
    }
    int32_t done = 0;
    ForEachSourceRun(sx0, sy, count, [&](int32_t first, int32_t n) {
        ConvertRun(rows, k, done, first - done, plain);
        ConvertRun(rows, k, first, n, source);
        done = first + n;
    });
    ConvertRun(rows, k, done, count - done, plain);
}

// At 1:1 with the target wholly drawable the rows go straight into the window's surface, without
// the 24-bit buffer between; false where the ordinary preview must draw.
bool DrawPreviewOnSurface(WindowHandle window, Rect target) {
    int32_t level = EffectiveZoomLevel(), cw = 0, ch = 0;
    if (level < 1 || !g_ImageBits) return false;
    ZoomCellSize(level, &cw, &ch);
    if (cw != 1 || ch != 1) return false;
    // The target's right and bottom are inclusive and those of whole are not: columns 10 .. 19
    // become 10 .. 20, a width of 10.
    const Rect whole = {target.left, target.top, target.right + 1, target.bottom + 1};
    // Reserved once for the widest row, before drawing starts, while a failure can still be
    // answered with false. At least one pixel is asked for, as a request for none on an unused
    // room would return null and look like a failure.
    uint8_t* room = ReserveRow(g_SurfaceRoom, std::max(whole.right - whole.left, 1));
    if (!room) return false;
    return DrawShownRowsOnSurface(
        window, whole,
        [&](const PixelRows& rows, int32_t row, int32_t y, int32_t left, int32_t count) {
            SurfacePreviewRow(rows, row, left, y, count, room);
        });
}

// Must run while g_CopyTargetRect still holds the target on the screen. The band was drawn last,
// so it is taken off first.
void HideAt(WindowHandle w, const Rect& next) {
    const Rect& o = g_CopyTargetRect;
    EraseRubberBand(w, o.left, o.top, o.right, o.bottom);
    RestoreScreenUnderRect(w, o.left, o.top, o.right, o.bottom, next.left, next.top, next.right,
                           next.bottom);
}

// Stores the target for the next HideAt and for the click that commits it. The band comes after
// the preview, which would otherwise paint over it.
void ShowAt(WindowHandle w, const Rect& r) {
    g_CopyTargetRect = r;
    DrawLayeredCopyMovePreview(w, r);
    DrawRubberBand(w, r.left, r.top, r.right, r.bottom);
}

void MoveTo(WindowHandle w, Point p) {
    Rect next = PlaceRectAtDragPoint(p.x, p.y, g_CopyDragPoint);
    HideAt(w, next);
    ShowAt(w, next);
}

void OnStart(WindowHandle w, int move) {
    // A left of -1 means there is no frame. The command ends before the placing state is set, so
    // no preview or put-down can start.
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
        SendToMain(UM_COMMAND_END, 0, 0);
        return;
    }
    if (!move) g_LayeredPlacementActive = 1;
    // Whatever an earlier run left behind may show layers or plane marks that have changed since,
    // so the first preview builds both anew.
    FreeKeptLayeredComposite();
    FreeKeptFramedRuns();
    g_CopyDragPoint = 0;
    // No target yet: until ShowAt stores one, a click commits nothing.
    g_CopyTargetRect.left = -1;
    if (!move) SetFocus(w);
    SendToMain(UM_SET_TOOL_CURSOR, 3, 0);
    SendToolState(kPlacing, 3, LPARAM(BlendPercentPanelProc));
}

void OnEnd(int move) {
    // A move that never reached the placing state leaves the overlay mode and the view as they
    // are; a copy redraws in either case.
    if (!move || g_ToolState == kPlacing) {
        if (move) g_OverlayMode = 1;
        RedrawViewInPlace();
    }
    if (!move) g_LayeredPlacementActive = 0;
    // Needed here as well as in the commit, because a command can end without a put-down.
    FreeKeptLayeredComposite();
    FreeKeptFramedRuns();
    SendToMain(UM_SET_TOOL_CURSOR, 0, 0);
}

void NextDragPoint(WindowHandle w) {
    // Steps round the drag points, from the last back to 0. If the cursor gives no image point,
    // the new one takes effect at the next mouse move.
    g_CopyDragPoint = (g_CopyDragPoint + 1) % kDragPointCount;
    Point p;
    if (CursorImagePoint(w, &p)) MoveTo(w, p);
}

LRESULT LayeredProc(int move, WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        OnStart(window, move);
        return 0;
    case WM_MOUSEMOVE:
        // With just the right button down the float stays hidden: the press took it off the screen
        // and the release shows it again.
        if (g_ToolState == kPlacing && wParam != MK_RBUTTON)
            MoveTo(window, MouseImagePoint(window, lParam));
        return 0;
    case WM_LBUTTONDOWN:
        // Commits at the target last shown, not at a position worked out from the click.
        if (g_ToolState == kPlacing && g_CopyTargetRect.left != -1) CommitLayeredCopyMove(move);
        return 0;
    case WM_RBUTTONDOWN:
        if (g_ToolState == kPlacing) {
            const Rect& o = g_CopyTargetRect;
            EraseRubberBand(window, o.left, o.top, o.right, o.bottom);
            RestoreScreenUnderRect(window, o.left, o.top, o.right, o.bottom, -1, 0, 0, 0);
        }
        return 0;
    case WM_RBUTTONUP:
        if (g_ToolState == kPlacing) {
            Point p = MouseImagePoint(window, lParam);
            // ShowAt without HideAt, since the button press has already cleared the old target
            // from the screen.
            ShowAt(window, PlaceRectAtDragPoint(p.x, p.y, g_CopyDragPoint));
        }
        return 0;
    case UM_TOOL_NEXT_POINT:
        NextDragPoint(window);
        return 0;
    case UM_COMMAND_END:
        OnEnd(move);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// The frame's rows, lifted from the layer in the image into a scratch copy; a move leaves the
// ground colour where they were framed.
uint8_t* LiftFrameRows(int move) {
    const Rect& f = g_FrameRect;
    // The frame's right and bottom are exclusive, so w and h are plain differences. The scratch
    // rows run from the top with no padding: a frame 4 wide and 3 high takes 36 bytes, and its
    // last row starts at byte 24. The caller frees the block.
    int32_t w = f.right - f.left, h = f.bottom - f.top;
    auto* scratch = static_cast<uint8_t*>(AllocOrWarn(size_t(w) * size_t(h) * 3, 0));
    // Returns before the image is touched, so a move without memory does not clear the frame's
    // pixels.
    if (!scratch) return nullptr;
    uint32_t ground = BgrOfColour(g_LayerGroundColour);
    for (int32_t y = f.bottom - 1; y >= f.top; --y) {
        uint8_t* row = g_ImageBits + ImagePixelIndex(f.left, y) * 3;
        // Each row is saved before its pixels are cleared. As the whole frame is lifted before
        // anything is put down, a target that overlaps the frame cannot overwrite pixels still to
        // be read.
        std::memcpy(scratch + size_t(y - f.top) * size_t(w) * 3, row, size_t(w) * 3);
        if (!move) continue;
        const uint8_t* plane = g_FramePlane + ImagePixelIndex(f.left, y);
        for (int32_t k = 0; k < w; ++k)
            if (plane[k] & kFrameInside) WriteBgr(row + size_t(k) * 3, ground);
    }
    return scratch;
}

// The scratch rows' framed pixels (not of the transparent colour with transparency on) blended
// into the target.
void PutDownScratchRows(const uint8_t* scratch, const Rect& target) {
    // Only the left and top of the target are used; the size comes from the frame. Nothing is
    // clipped here, so a frame-sized area at that corner must lie within the image.
    const Rect& f = g_FrameRect;
    int32_t w = f.right - f.left, h = f.bottom - f.top;
    FloatingRule rule = CurrentFloatingRule(0);
    for (int32_t i = 0; i < h; ++i) {
        const uint8_t* s = scratch + size_t(i) * size_t(w) * 3;
        // The mask is read at the frame's old place, which is why the frame must not move until
        // the last layer is done.
        const uint8_t* sm = g_FramePlane + ImagePixelIndex(f.left, f.top + i);
        uint8_t* t = g_ImageBits + ImagePixelIndex(target.left, target.top + i) * 3;
        ForEachFloatingRun(s, sm, w, rule, [&](int32_t first, int32_t count) {
            BlendOver(t + size_t(first) * 3, s + size_t(first) * 3, size_t(count) * 3,
                      rule.percent);
        });
    }
}

void CommitOnActiveLayer(Rect target, int move) {
    CursorHandle cursor = ShowWaitCursor();
    uint8_t* scratch = LiftFrameRows(move);
    if (scratch) PutDownScratchRows(scratch, target);
    FreeBlock(scratch);
    SetCursor(cursor);
}

} // namespace

LRESULT LayeredCopyProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return LayeredProc(0, window, message, wParam, lParam);
}

LRESULT LayeredMoveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return LayeredProc(1, window, message, wParam, lParam);
}

void DrawLayeredCopyMovePreview(WindowHandle window, Rect target) {
    if (target.left == -1 || g_FrameRect.left == -1) return;
    // What is added to a target position to reach the frame: with the frame at column 40 and the
    // target at 100 it is -60, so target column 110 shows source column 50.
    g_PreviewDx = g_FrameRect.left - target.left;
    g_PreviewDy = g_FrameRect.top - target.top;
    g_PreviewTransparency = g_TransparencyOn;
    // The layers stay as they are while the frame floats: the view's composite and the
    // frame's are kept from one move to the next.
    const Rect& v = g_VisibleRect;
    const Rect& f = g_FrameRect;
    KeepLayeredComposite(0, v);
    bool frameInView =
        f.left >= v.left && f.top >= v.top && f.right <= v.right && f.bottom <= v.bottom;
    // When the view contains the whole frame, slot 0 already holds the source rows and slot 1 is
    // given an empty rectangle. With a view of columns 0 .. 800 and a frame of 700 .. 900 it does
    // not, so slot 1 keeps the frame's own composite.
    KeepLayeredComposite(1, frameInView ? Rect{0, 0, 0, 0} : f);
    KeepFramedRuns();
    if (!DrawPreviewOnSurface(window, target))
        DrawToolPreviewByRows(window, target, CopyMovePreviewRow);
}

void CommitLayeredCopy(Rect target) {
    CommitOnActiveLayer(target, 0);
}

void CommitLayeredMove(Rect target) {
    CommitOnActiveLayer(target, 1);
}

void CommitLayeredCopyMove(int move) {
    // The loop changes the active layer, so the user's choice is remembered and selected again at
    // the end.
    int32_t active = g_ActiveLayer;
    g_PutDownSavesUndo = 0;
    for (int32_t i = 0; i < g_LayerCount; ++i) {
        // The put-down works on the image buffer, so layer i has to be selected into it first.
        SelectLayerAndRefresh(i);
        (move ? CommitLayeredMove : CommitLayeredCopy)(g_CopyTargetRect);
    }
    // The pixels have changed and the frame marks are about to, so neither kept copy matches any
    // longer.
    FreeKeptLayeredComposite();
    FreeKeptFramedRuns();
    // Taken after the layers are written but before the frame changes, so that the step covers the
    // frame's change alone.
    TakeUndoSnapshot(2);
    const Rect f = g_FrameRect;
    ClearFrameBorderMarks(f.left, f.top, f.right, f.bottom);
    // The inclusive target becomes an exclusive frame rectangle: 10 .. 19 turns into 10 .. 20.
    // This changes g_CopyTargetRect itself, so from here on it must not be passed to anything that
    // expects an inclusive target.
    Rect& t = g_CopyTargetRect;
    ++t.right;
    ++t.bottom;
    SetFrameRect(t.left, t.top, t.right, t.bottom);
    MarkFrameBorder(g_FrameRect.left, g_FrameRect.top, g_FrameRect.right, g_FrameRect.bottom);
    SelectLayerAndRefresh(active);
    g_PutDownSavesUndo = 1;
    SendToMain(UM_COMMAND_END, 0, 0);
}

void FillLayeredCopyMoveRecords(CommandRecord* copy, CommandRecord* move) {
    SetCommandRecord(copy, 851, 729, "Copy", "Copy", kKindTool, 0, 0, 0,
                     ToolAction(LayeredCopyProc));
    SetCommandRecord(move, 853, 731, "Move", "Move", kKindTool, 0, 0, 0,
                     ToolAction(LayeredMoveProc));
}
