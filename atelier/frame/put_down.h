// Copy and Move put-down: the floating frame written into the image at a target of its size, in
// one of four orientations, blended with what lies under it, as one undo step; afterwards the
// frame stands at the target. The frame's pixels and plane bytes go into the current undo
// level's copies first, so source and target may overlap in any way.
#pragma once

#include "frame/frame_state.h"

#include "platform/types.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// 0..100: the share of the pixel underneath in every written pixel.
extern int32_t g_CopyBlendPercent;
// 1 while the lifts and row writers record their row spans for undo.
extern int32_t g_PutDownSavesUndo;

// One byte: the floating one at 100 - percent, the one under it at percent, rounded down.
inline uint8_t BlendChannel(uint8_t a, uint8_t b, int32_t percent) {
    return uint8_t((a * (100 - percent) + b * percent) / 100);
}
// BlendChannel over runs of bytes, exact: t[i] takes s[i] over it; out[i] takes a[i] over
// b[i]. The buffers of one call do not overlap.
void BlendOver(uint8_t* t, const uint8_t* s, size_t count, int32_t percent);
void BlendInto(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t count, int32_t percent);
// BlendInto over count pixels whose floating pixels are read leftwards from a (a mirrored
// run); out may be b itself.
void BlendReversedInto(uint8_t* out, const uint8_t* a, const uint8_t* b, int32_t count,
                       int32_t percent);

// Which pixels of a source row float, walked leftwards (step -1) for a mirrored copy: framed,
// and with transparency on not of the transparent colour.
struct FloatingRule {
    int32_t step;
    int32_t percent;
    int transparency;
    uint8_t blue, green, red;
};
FloatingRule CurrentFloatingRule(int mirrored);

inline int FloatsAt(const uint8_t* s, const uint8_t* sm, int32_t i, const FloatingRule& r) {
    if (!(sm[i * r.step] & kFrameInside)) return 0;
    if (!r.transparency) return 1;
    const uint8_t* p = s + i * r.step * 3;
    return !(p[0] == r.blue && p[1] == r.green && p[2] == r.red);
}

// The first index from i on (below n) whose pixel floats, or does not (floats 0), eight
// plane bytes at a time while no colour needs looking at.
inline int32_t FloatingRunEnd(const uint8_t* s, const uint8_t* sm, int32_t i, int32_t n, int floats,
                              const FloatingRule& r) {
    if (!r.transparency || !floats) {
        constexpr uint64_t kInsideBits = 0x0101010101010101ull * kFrameInside;
        uint64_t wanted = floats ? kInsideBits : 0;
        for (uint64_t word; i + 8 <= n; i += 8) {
            std::memcpy(&word, r.step > 0 ? sm + i : sm - i - 7, 8);
            if ((word & kInsideBits) != wanted) break;
        }
    }
    while (i < n && FloatsAt(s, sm, i, r) == floats)
        ++i;
    return i;
}

// Whether all count plane bytes from p are inside the frame: one sequential pass the compiler
// widens, cheaper than walking the bytes run by run.
inline int AllInsideFrame(const uint8_t* p, int32_t count) {
    uint8_t all = kFrameInside;
    for (int32_t i = 0; i < count; ++i)
        all &= p[i];
    return all != 0;
}

// run(first, count) for each run of floating pixels among the n of source row s (plane sm).
template <typename Run>
void ForEachFloatingRun(const uint8_t* s, const uint8_t* sm, int32_t n, const FloatingRule& r,
                        Run run) {
    // A row wholly inside the frame, as most are, is one run.
    if (n > 0 && !r.transparency && AllInsideFrame(r.step > 0 ? sm : sm - (n - 1), n)) {
        run(0, n);
        return;
    }
    int32_t i = 0;
    while (i < n) {
        int32_t first = FloatingRunEnd(s, sm, i, n, 0, r);
        i = FloatingRunEnd(s, sm, first, n, 1, r);
        if (i > first) run(first, i - first);
    }
}

// The run's source pixels in target order: in place, or reversed into room kept between calls.
const uint8_t* RunPixels(const uint8_t* s, int32_t first, int32_t count, const FloatingRule& r);
// Packed 24-bit pixels, blue in the low byte: a the floating pixel, b the pixel under it.
uint32_t BlendRgbPercent(uint32_t a, uint32_t b, int32_t percent);

// The frame's rows into the undo copies with their plane bytes, the frame taken off the plane;
// Move's lift also leaves the background colour where the frame's pixels were.
void PutDownFrameRows();
void PutDownMoveFrameRows();

// Writes the target (image pixels, right and bottom exclusive) from the undo copies: (srcX,
// srcY) is the source pixel shown at the target's top-left; mirrored walks the source leftwards,
// upside down upwards. Framed pixels not of the transparent colour (when transparency is on) are
// blended in; every target plane byte takes its source byte, edge marks turned with it.
void WriteFloatingRows(int32_t srcX, int32_t srcY, const Rect& target, int mirrored,
                       int upsideDown);

// Edge marks turned as the copy is; the other bits stay.
uint8_t TurnedMarks(uint8_t m, int mirrored, int upsideDown);
// n target plane bytes from source row sm (walked leftwards when mirrored), marks turned.
void WritePlaneRow(uint8_t* tm, const uint8_t* sm, int32_t n, int mirrored, int upsideDown);

// The eight put-downs at a target of the frame's size inside the image, right and bottom
// inclusive.
void PutDownCopy(int32_t left, int32_t top, int32_t right, int32_t bottom);
void PutDownCopyMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom);
void PutDownCopyUpsideDown(int32_t left, int32_t top, int32_t right, int32_t bottom);
void PutDownCopyUpsideDownMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom);
void PutDownMove(int32_t left, int32_t top, int32_t right, int32_t bottom);
void PutDownMoveMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom);
void PutDownMoveUpsideDown(int32_t left, int32_t top, int32_t right, int32_t bottom);
void PutDownMoveUpsideDownMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom);
