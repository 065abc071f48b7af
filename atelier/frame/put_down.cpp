#include "frame/put_down.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "fill/texture_blend.h"
#include "frame/frame_changes.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "frame/put_down_plane_rows.h"
#include "knitedit/knit_put_down.h"
#include "layer/object_transforms.h"
#include "repeat/repeat_neighbours.h"
#include "repeat/repeat_state.h"
#include "shell/view_toggles.h"

#include "platform/cursor.h"
#include "platform/pixel_rows.h"

#include <algorithm>
#include <cstring>
#include <vector>

int32_t g_CopyBlendPercent = 0;
int32_t g_PutDownSavesUndo = 1;

namespace {

void SaveRowForUndo(int32_t left, int32_t right, int32_t y) {
    if (!g_PutDownSavesUndo) return;
    SaveUndoRowSpan(&g_UndoRowSpans[y], left, right, y);
    SaveFrameMaskRowSpan(&g_UndoFrameRowSpans[y], left, right, y);
}

void ClearInsideToBackground(uint8_t* pixels, const uint8_t* plane, int32_t w) {
    uint32_t bg = g_BackgroundColour;
    uint8_t blue = uint8_t(bg >> 16), green = uint8_t(bg >> 8), red = uint8_t(bg);
    for (int32_t i = 0; i < w; ++i, pixels += kBytesPerPixel) {
        if (!(plane[i] & kFrameInside)) continue;
        pixels[0] = blue, pixels[1] = green, pixels[2] = red;
    }
}

// The plane row into its undo copy whole, the frame taken off the plane in the same pass.
void LiftPlaneRow(uint8_t* saved, uint8_t* plane, int32_t w) {
    for (int32_t i = 0; i < w; ++i) {
        uint8_t m = plane[i];
        saved[i] = m;
        plane[i] = (m & kFrameInside) ? 0 : m;
    }
}

// The frame-plane span of a row joins the undo record, with copy saving the newly covered
// columns the caller does not save itself.
void CoverFrameRowSpan(int32_t left, int32_t right, int32_t y, SpanCopy copy) {
    if (!ClampSpanToImage(&left, &right, y)) return;
    BeforeUndoFramePlaneWrite();
    NoteFrameRowsTouched({left, y, right + 1, y + 1});
    WidenRowSpans(&g_UndoFrameRowSpans[y], left, right, y, copy);
}

void SaveMarkColumns(int32_t left, int32_t right, int32_t y) {
    if (right < left) return;
    size_t at = ImagePixelIndex(left, y);
    CopyFrameMarkBits(g_UndoFramePlane + at, g_FramePlane + at, size_t(right - left + 1));
}

// The lift saves the frame's own columns whole; widening between two spans can take in
// columns beyond them, whose marks are saved here.
void SaveMarksBesideFrame(int32_t left, int32_t right, int32_t y) {
    const Rect& f = g_FrameRect;
    SaveMarkColumns(left, std::min(right, f.left - 1), y);
    SaveMarkColumns(std::max(left, f.right), right, y);
}

// keepPixels (only while put-downs save undo): the frame's pixels stay where they are and are
// read from the image, so only its plane bytes go into the undo copies.
void LiftFrame(int clearToBackground, int keepPixels) {
    const Rect& f = g_FrameRect;
    int32_t w = f.right - f.left;
    BeforeUndoFramePlaneWrite();
    for (int32_t y = f.bottom - 1; y >= f.top; --y) {
        if (g_PutDownSavesUndo) {
            if (!keepPixels) SaveUndoRowSpan(&g_UndoRowSpans[y], f.left, f.right - 1, y);
            CoverFrameRowSpan(f.left, f.right - 1, y, SaveMarksBesideFrame);
        }
        size_t at = ImagePixelIndex(f.left, y);
        uint8_t* pixels = g_ImageBits + at * kBytesPerPixel;
        uint8_t* plane = g_FramePlane + at;
        if (!g_PutDownSavesUndo)
            std::memcpy(g_UndoBits + at * kBytesPerPixel, pixels, size_t(w) * kBytesPerPixel);
        // The writer carries the other bits along, so the plane's bytes are kept whole.
        if (clearToBackground) ClearInsideToBackground(pixels, plane, w);
        LiftPlaneRow(g_UndoFramePlane + at, plane, w);
    }
}

// A target row with nothing saved yet whose pixels all float (a copy beside its frame): each
// byte is saved as it is blended or written, so the row comes from memory once. 0 when the
// caller must save and write it.
int SaveAndWriteWholeRow(const uint8_t* s, const uint8_t* sm, const Rect& target, int32_t y,
                         const FloatingRule& rule, int upsideDown) {
    RowSpanPair* pixels = &g_UndoRowSpans[y];
    int32_t n = target.right - target.left, left = target.left, right = target.right - 1;
    if (!g_PutDownSavesUndo || KnitWorkMode() || rule.step < 0 || rule.percent == 0 ||
        rule.percent == 100 || pixels->right1 != -1 || g_UndoFrameRowSpans[y].right1 != -1 ||
        !ClampSpanToImage(&left, &right, y) || left != target.left || n != right - left + 1 ||
        FloatingRunEnd(s, sm, 0, n, 1, rule) != n)
        return 0;
    WidenRowSpans(pixels, left, right, y, SpanCopiedByCaller);
    CoverFrameRowSpan(left, right, y, SpanCopiedByCaller);
    size_t at = ImagePixelIndex(left, y);
    SaveAndBlendSourceBytes(g_ImageBits + at * kBytesPerPixel, g_UndoBits + at * kBytesPerPixel, s,
                            size_t(n) * kBytesPerPixel, rule.percent);
    CopyFrameMarkBits(g_UndoFramePlane + at, g_FramePlane + at, size_t(n));
    WritePlaneRow(g_FramePlane + at, sm, n, 0, upsideDown);
    return 1;
}

// Pixels first .. first + count - 1 of the source row over the target's.
void WriteRun(uint8_t* t, const uint8_t* s, int32_t first, int32_t count, const FloatingRule& r) {
    // At 100 % the pixel under the copy is kept exactly.
    if (r.percent == 100) return;
    uint8_t* to = t + first * 3;
    if (r.step < 0 && r.percent != 0)
        return BlendReversedInto(to, s - first * 3, to, count, r.percent);
    const uint8_t* from = RunPixels(s, first, count, r);
    if (r.percent == 0)
        std::memcpy(to, from, size_t(count) * 3);
    else
        BlendOver(to, from, size_t(count) * 3, r.percent);
}

// Rows of the target from source pixels in `bits` (the image's layout) and plane bytes in the
// undo plane copy.
void WriteRowsFrom(const uint8_t* bits, int32_t srcX, int32_t srcY, const Rect& target,
                   int mirrored, int upsideDown) {
    int32_t n = target.right - target.left;
    FloatingRule rule = CurrentFloatingRule(mirrored);
    for (int32_t y = target.bottom - 1; y >= target.top; --y) {
        int32_t j = y - target.top;
        int32_t sy = upsideDown ? srcY - j : srcY + j;
        size_t at = ImagePixelIndex(target.left, y), from = ImagePixelIndex(srcX, sy);
        uint8_t* t = g_ImageBits + at * kBytesPerPixel;
        const uint8_t* s = bits + from * kBytesPerPixel;
        const uint8_t* sm = g_UndoFramePlane + from;
        if (SaveAndWriteWholeRow(s, sm, target, y, rule, upsideDown)) continue;
        SaveRowForUndo(target.left, target.right - 1, y);
        ForEachFloatingRun(s, sm, n, rule, [&](int32_t first, int32_t count) {
            WriteRun(t, s, first, count, rule);
        });
        WritePlaneRow(g_FramePlane + at, sm, n, mirrored, upsideDown);
    }
}

// Rows touched, noted as the row savers note them: bottom row first.
void NoteRowsTouched(const Rect& r) {
    for (int32_t y = r.bottom - 1; y >= r.top; --y)
        NoteFrameRowsTouched({r.left, y, r.right, y + 1});
}

// The target row's pixels from source row s, whose plane bytes were sm: saved and blended in
// one pass when every pixel floats (whole), else saved and written run by run.
void WriteTargetPixels(const uint8_t* s, const uint8_t* sm, const Rect& target, int32_t y,
                       int whole, const FloatingRule& rule) {
    int32_t n = target.right - target.left;
    uint8_t* t = g_ImageBits + ImagePixelIndex(target.left, y) * kBytesPerPixel;
    whole = whole && rule.percent != 0 && rule.percent != 100 &&
            (!rule.transparency || FloatingRunEnd(s, sm, 0, n, 1, rule) == n);
    if (!whole) {
        SaveUndoRowSpan(&g_UndoRowSpans[y], target.left, target.right - 1, y);
        ForEachFloatingRun(s, sm, n, rule, [&](int32_t first, int32_t count) {
            WriteRun(t, s, first, count, rule);
        });
        return;
    }
    WidenRowSpans(&g_UndoRowSpans[y], target.left, target.right - 1, y, SpanCopiedByCaller);
    SaveAndBlendSourceBytes(t, g_UndoBits + (t - g_ImageBits), s, size_t(n) * kBytesPerPixel,
                            rule.percent);
}

// An unturned copy, its pixels kept, to rows the frame does not cover: the plane bytes of each
// row pair in one pass, then the target's pixels in a pass of their own, each over fewer rows of
// memory at a time. Every row's record is fresh and no row is both source and target, so the
// spans and saved bytes are what lifting first and writing after would leave; the rows touched
// are noted in that order too.
void CopyToOtherRows(const Rect& t) {
    const Rect& f = g_FrameRect;
    FloatingRule rule = CurrentFloatingRule(0);
    BeforeUndoFramePlaneWrite();
    std::vector<uint8_t> wholeRows(size_t(t.bottom - t.top));
    for (int32_t y = t.bottom - 1; y >= t.top; --y) {
        int32_t sy = f.top + (y - t.top);
        size_t from = ImagePixelIndex(f.left, sy), at = ImagePixelIndex(t.left, y);
        WidenRowSpans(&g_UndoFrameRowSpans[sy], f.left, f.right - 1, sy, SpanCopiedByCaller);
        WidenRowSpans(&g_UndoFrameRowSpans[y], t.left, t.right - 1, y, SpanCopiedByCaller);
        wholeRows[size_t(y - t.top)] =
            uint8_t(CarryPlaneRow(g_FramePlane + from, g_UndoFramePlane + from, g_FramePlane + at,
                                  g_UndoFramePlane + at, size_t(f.right - f.left)));
    }
    for (int32_t y = t.bottom - 1; y >= t.top; --y) {
        size_t from = ImagePixelIndex(f.left, f.top + (y - t.top));
        WriteTargetPixels(g_ImageBits + from * kBytesPerPixel, g_UndoFramePlane + from, t, y,
                          wholeRows[size_t(y - t.top)], rule);
    }
    NoteRowsTouched(f);
    NoteRowsTouched(t);
}

int FreshRows(const RowSpanPair* spans, const Rect& r) {
    for (int32_t y = r.top; y < r.bottom; ++y)
        if (spans[y].right1 != -1) return 0;
    return 1;
}

// The unturned copy above applies: the target inside the image on rows of its own, of the
// frame's size, nothing of either recorded yet.
int CopiesToOtherRows(const Rect& t, int keepPixels, int mirrored, int upsideDown) {
    const Rect& f = g_FrameRect;
    return keepPixels && !mirrored && !upsideDown && (t.bottom <= f.top || f.bottom <= t.top) &&
           t.bottom - t.top == f.bottom - f.top && t.right - t.left == f.right - f.left &&
           t.left >= 0 && t.top >= 0 && t.right <= g_ImageWidth && t.bottom <= g_ImageHeight &&
           FreshRows(g_UndoRowSpans, t) && FreshRows(g_UndoFrameRowSpans, t) &&
           FreshRows(g_UndoFrameRowSpans, f);
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// target inclusive; the frame's place is the source, read as the orientation turns it.
void PutDown(const Rect& inclusive, int move, int mirrored, int upsideDown) {
    CursorHandle cursor = ShowWaitCursor();
    TakeUndoSnapshot(3);
    Rect t = {inclusive.left, inclusive.top, inclusive.right + 1, inclusive.bottom + 1};
    const Rect& f = g_FrameRect;
    int wrapIntoTile = g_RepeatDropOn && ClipToRepeatTile(t);
    // A copy beside its frame changes none of the frame's pixels: they are read where they are
    // rather than saved and read back from the undo copy.
    int keepPixels = g_PutDownSavesUndo && !move && !wrapIntoTile && !Overlap(f, t);
    if (CopiesToOtherRows(t, keepPixels, mirrored, upsideDown)) {
        CopyToOtherRows(t);
    } else {
        LiftFrame(move, keepPixels);
        if (wrapIntoTile) CopyEditToNeighbours(f, t);
        WriteRowsFrom(keepPixels ? g_ImageBits : g_UndoBits, mirrored ? f.right - 1 : f.left,
                      upsideDown ? f.bottom - 1 : f.top, t, mirrored, upsideDown);
    }
    if (g_WorkMode == kWorkModeVector)
        PutDownObjects(f, inclusive, move, mirrored, upsideDown, kObjectLayerSlot);
    if (wrapIntoTile) {
        RecopyNeighbours();
        if (move) {
            RestoreOutsideRepeatTileClear(t.left, t.top, t.right, t.bottom, f.left, f.top, f.right,
                                          f.bottom);
        } else {
            RestoreOutsideRepeatTile(t.left, t.top, t.right, t.bottom);
        }
    }
    SetFrameRect(t.left, t.top, t.right, t.bottom);
    SetCursor(cursor);
}

} // namespace

// Edge marks turned as the copy is; the other bits stay.
uint8_t TurnedMarks(uint8_t m, int mirrored, int upsideDown) {
    if (mirrored)
        m = uint8_t((m & ~(kFrameLeft | kFrameRight)) | ((m & kFrameRight) << 2) |
                    ((m & kFrameLeft) >> 2));
    if (upsideDown)
        m = uint8_t((m & ~(kFrameTop | kFrameBottom)) | ((m & kFrameTop) << 2) |
                    ((m & kFrameBottom) >> 2));
    return m;
}

void WritePlaneRow(uint8_t* tm, const uint8_t* sm, int32_t n, int mirrored, int upsideDown) {
    if (!mirrored && !upsideDown) {
        std::memcpy(tm, sm, size_t(n));
        return;
    }
    int32_t step = mirrored ? -1 : 1;
    for (int32_t i = 0; i < n; ++i)
        tm[i] = TurnedMarks(sm[i * step], mirrored, upsideDown);
}

void BlendOver(uint8_t* t, const uint8_t* s, size_t count, int32_t percent) {
    BlendRows(t, s, t, count, percent);
}

void BlendInto(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t count, int32_t percent) {
    BlendRows(out, a, b, count, percent);
}

namespace {

// The mirrored pixels turned a piece at a time into a row the blend kernel can take.
constexpr int32_t kTurnedPixels = 512;

} // namespace

void BlendReversedInto(uint8_t* out, const uint8_t* a, const uint8_t* b, int32_t count,
                       int32_t percent) {
    uint8_t turned[3 * kTurnedPixels];
    for (int32_t done = 0; done < count; done += kTurnedPixels) {
        int32_t n = std::min(kTurnedPixels, count - done);
        for (int32_t i = 0; i < n; ++i)
            std::memcpy(turned + 3 * i, a - 3 * (done + i), 3);
        BlendRows(out + 3 * done, turned, b + 3 * done, size_t(n) * 3, percent);
    }
}

FloatingRule CurrentFloatingRule(int mirrored) {
    return {mirrored ? -1 : 1,
            g_CopyBlendPercent,
            g_TransparencyOn,
            ColourBlue(g_TransparentColour),
            ColourGreen(g_TransparentColour),
            ColourRed(g_TransparentColour)};
}

const uint8_t* RunPixels(const uint8_t* s, int32_t first, int32_t count, const FloatingRule& r) {
    const uint8_t* from = s + first * r.step * 3;
    if (r.step > 0) return from;
    static std::vector<uint8_t> room;
    if (room.size() < size_t(count) * 3) room.resize(size_t(count) * 3);
    uint8_t* t = room.data();
    // A pixel a step as one word read from the byte before it (the next pixel's, inside the
    // run), so nothing outside the run is read; the word's spare byte is overwritten next.
    int32_t i = 0;
    for (uint32_t v; i + 1 < count; ++i) {
        std::memcpy(&v, from - 3 * i - 1, 4);
        v >>= 8;
        std::memcpy(t + 3 * i, &v, 4);
    }
    if (i < count) std::memcpy(t + 3 * i, from - 3 * i, 3);
    return room.data();
}

uint32_t BlendRgbPercent(uint32_t a, uint32_t b, int32_t percent) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= uint32_t(BlendChannel(uint8_t(a >> shift), uint8_t(b >> shift), percent)) << shift;
    return out;
}

void PutDownFrameRows() {
    LiftFrame(0, 0);
}

void PutDownMoveFrameRows() {
    LiftFrame(1, 0);
}

void WriteFloatingRows(int32_t srcX, int32_t srcY, const Rect& target, int mirrored,
                       int upsideDown) {
    WriteRowsFrom(g_UndoBits, srcX, srcY, target, mirrored, upsideDown);
}

void PutDownCopy(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (KnitWorkMode()) return KnitPutDownCopy(left, top, right, bottom);
    PutDown({left, top, right, bottom}, 0, 0, 0);
}
void PutDownCopyMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (KnitWorkMode()) return KnitPutDownCopyMirrored(left, top, right, bottom);
    PutDown({left, top, right, bottom}, 0, 1, 0);
}
void PutDownCopyUpsideDown(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (KnitWorkMode()) return KnitPutDownCopyUpsideDown(left, top, right, bottom);
    PutDown({left, top, right, bottom}, 0, 0, 1);
}
void PutDownCopyUpsideDownMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (KnitWorkMode()) return KnitPutDownCopyUpsideDownMirrored(left, top, right, bottom);
    PutDown({left, top, right, bottom}, 0, 1, 1);
}
void PutDownMove(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (KnitWorkMode()) return KnitPutDownMove(left, top, right, bottom);
    PutDown({left, top, right, bottom}, 1, 0, 0);
}
void PutDownMoveMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (KnitWorkMode()) return KnitPutDownMoveMirrored(left, top, right, bottom);
    PutDown({left, top, right, bottom}, 1, 1, 0);
}
void PutDownMoveUpsideDown(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (KnitWorkMode()) return KnitPutDownMoveUpsideDown(left, top, right, bottom);
    PutDown({left, top, right, bottom}, 1, 0, 1);
}
void PutDownMoveUpsideDownMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (KnitWorkMode()) return KnitPutDownMoveUpsideDownMirrored(left, top, right, bottom);
    PutDown({left, top, right, bottom}, 1, 1, 1);
}
