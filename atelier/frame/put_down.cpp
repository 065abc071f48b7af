#include "frame/put_down.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "repeat/repeat_neighbours.h"
#include "repeat/repeat_state.h"
#include "shell/view_toggles.h"

#include "platform/cursor.h"

#include <cstring>

int32_t g_CopyBlendPercent = 0;
int32_t g_PutDownSavesUndo = 1;

namespace {

void SaveRowForUndo(int32_t left, int32_t right, int32_t y) {
    if (!g_PutDownSavesUndo) return;
    SaveUndoRowSpan(&g_UndoRowSpans[y], left, right, y);
    SaveFrameMaskRowSpan(&g_UndoFrameRowSpans[y], left, right, y);
}

void LiftFrame(int clearToBackground) {
    const Rect& f = g_FrameRect;
    int32_t w = f.right - f.left;
    uint32_t bg = g_BackgroundColour;
    uint8_t blue = uint8_t(bg >> 16), green = uint8_t(bg >> 8), red = uint8_t(bg);
    for (int32_t y = f.bottom - 1; y >= f.top; --y) {
        SaveRowForUndo(f.left, f.right - 1, y);
        size_t at = ImagePixelIndex(f.left, y);
        uint8_t* pixels = g_ImageBits + at * kBytesPerPixel;
        uint8_t* plane = g_FramePlane + at;
        std::memcpy(g_UndoBits + at * kBytesPerPixel, pixels, size_t(w) * kBytesPerPixel);
        std::memcpy(g_UndoFramePlane + at, plane, size_t(w));
        for (int32_t i = 0; i < w; ++i) {
            if (!(plane[i] & kFrameInside)) continue;
            plane[i] = 0;
            if (!clearToBackground) continue;
            uint8_t* p = pixels + size_t(i) * kBytesPerPixel;
            p[0] = blue, p[1] = green, p[2] = red;
        }
    }
}

uint8_t SwapBits(uint8_t m, uint8_t a, uint8_t b) {
    uint8_t out = m & uint8_t(~(a | b));
    if (m & a) out |= b;
    if (m & b) out |= a;
    return out;
}

// Every byte with its edge marks turned as the copy is.
struct EdgeTurn {
    uint8_t turned[256];
};

EdgeTurn MakeEdgeTurn(int mirrored, int upsideDown) {
    EdgeTurn t;
    for (int m = 0; m < 256; ++m) {
        uint8_t b = uint8_t(m);
        if (mirrored) b = SwapBits(b, kFrameLeft, kFrameRight);
        if (upsideDown) b = SwapBits(b, kFrameBottom, kFrameTop);
        t.turned[m] = b;
    }
    return t;
}

// One target row from one source row; step is -1 for a mirrored copy.
void WriteRow(uint8_t* t, uint8_t* tm, const uint8_t* s, const uint8_t* sm, int32_t n, int32_t step,
              const EdgeTurn& turn, const uint8_t* blend) {
    int transparency = g_TransparencyOn;
    uint8_t tb = ColourBlue(g_TransparentColour), tg = ColourGreen(g_TransparentColour),
            tr = ColourRed(g_TransparentColour);
    for (int32_t i = 0; i < n; ++i, t += 3, s += step * 3, sm += step) {
        uint8_t m = *sm;
        tm[i] = turn.turned[m];
        if (!(m & kFrameInside)) continue;
        if (transparency && s[0] == tb && s[1] == tg && s[2] == tr) continue;
        t[0] = blend[s[0] << 8 | t[0]];
        t[1] = blend[s[1] << 8 | t[1]];
        t[2] = blend[s[2] << 8 | t[2]];
    }
}

// target inclusive; the frame's place is the source, read as the orientation turns it.
void PutDown(const Rect& inclusive, int move, int mirrored, int upsideDown) {
    // Work modes 2 and 3: the knit twins (KnitPutDownCopy, KnitPutDownMove and their turned
    // forms, Knit editing) do the whole put-down.
    if (g_WorkMode == 2 || g_WorkMode == 3) return;
    CursorHandle cursor = ShowWaitCursor();
    TakeUndoSnapshot(3);
    LiftFrame(move);
    Rect t = {inclusive.left, inclusive.top, inclusive.right + 1, inclusive.bottom + 1};
    const Rect& f = g_FrameRect;
    int wrapIntoTile = g_RepeatDropOn && ClipToRepeatTile(t);
    if (wrapIntoTile) CopyEditToNeighbours(f, t);
    WriteFloatingRows(mirrored ? f.right - 1 : f.left, upsideDown ? f.bottom - 1 : f.top, t,
                      mirrored, upsideDown);
    // Work mode 4: PutDownCopyObjects / PutDownMoveObjects and their turned forms (F, t, layer
    // 8) carry the objects (Vector Mode).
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

const uint8_t* BlendTable(int32_t percent) {
    static uint8_t table[256 * 256];
    static int32_t built = -1;
    if (percent != built) {
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b)
                table[a << 8 | b] = BlendChannel(uint8_t(a), uint8_t(b), percent);
        built = percent;
    }
    return table;
}

uint32_t BlendRgbPercent(uint32_t a, uint32_t b, int32_t percent) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= uint32_t(BlendChannel(uint8_t(a >> shift), uint8_t(b >> shift), percent)) << shift;
    return out;
}

void PutDownFrameRows() {
    LiftFrame(0);
}

void PutDownMoveFrameRows() {
    LiftFrame(1);
}

void WriteFloatingRows(int32_t srcX, int32_t srcY, const Rect& target, int mirrored,
                       int upsideDown) {
    int32_t n = target.right - target.left;
    int32_t step = mirrored ? -1 : 1;
    EdgeTurn turn = MakeEdgeTurn(mirrored, upsideDown);
    const uint8_t* blend = BlendTable(g_CopyBlendPercent);
    for (int32_t y = target.bottom - 1; y >= target.top; --y) {
        int32_t j = y - target.top;
        int32_t sy = upsideDown ? srcY - j : srcY + j;
        SaveRowForUndo(target.left, target.right - 1, y);
        size_t at = ImagePixelIndex(target.left, y), from = ImagePixelIndex(srcX, sy);
        WriteRow(g_ImageBits + at * kBytesPerPixel, g_FramePlane + at,
                 g_UndoBits + from * kBytesPerPixel, g_UndoFramePlane + from, n, step, turn, blend);
    }
}

void PutDownCopy(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    PutDown({left, top, right, bottom}, 0, 0, 0);
}
void PutDownCopyMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    PutDown({left, top, right, bottom}, 0, 1, 0);
}
void PutDownCopyUpsideDown(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    PutDown({left, top, right, bottom}, 0, 0, 1);
}
void PutDownCopyUpsideDownMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    PutDown({left, top, right, bottom}, 0, 1, 1);
}
void PutDownMove(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    PutDown({left, top, right, bottom}, 1, 0, 0);
}
void PutDownMoveMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    PutDown({left, top, right, bottom}, 1, 1, 0);
}
void PutDownMoveUpsideDown(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    PutDown({left, top, right, bottom}, 1, 0, 1);
}
void PutDownMoveUpsideDownMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    PutDown({left, top, right, bottom}, 1, 1, 1);
}
