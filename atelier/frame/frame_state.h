// The current frame, the frame plane and the routines every frame-defining tool shares: the
// frame change with its previous frame, the plane's undo spans, and marking and clearing.
#pragma once

#include "drawarea/undo.h"
#include "frame/frame_changes.h"
#include "platform/types.h"

#include <cstdint>
#include <cstring>

// Frame-plane bits: 0x01 inside, 0x02 top, 0x04 right, 0x08 bottom, 0x10 left edge, 0x20 region
// of an irregular frame; 0x40 and 0x80 are scratch marks of the fill and tracing tools.
constexpr uint8_t kFrameInside = 0x01;
constexpr uint8_t kFrameTop = 0x02;
constexpr uint8_t kFrameRight = 0x04;
constexpr uint8_t kFrameBottom = 0x08;
constexpr uint8_t kFrameLeft = 0x10;
constexpr uint8_t kFrameRegion = 0x20;
constexpr uint8_t kFrameMarkBits = 0x1F;
// What clearing keeps: the region and scratch marks.
constexpr uint8_t kFrameKeptBits = 0xE0;

// One byte per image pixel in the image's bottom-up row order, w x (h + 1) bytes.
extern uint8_t* g_FramePlane;

inline uint64_t FramePlaneWord(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Calls run(first, count) for each run of the count plane bytes marked inside the frame,
// eight bytes a step through the long runs and gaps a frame's rows are made of.
template <typename Run> void ForEachFramedRun(const uint8_t* plane, int32_t count, Run run) {
    constexpr uint64_t kAllInside = uint64_t(kFrameInside) * 0x0101010101010101ull;
    for (int32_t k = 0; k < count;) {
        while (k + 8 <= count && !(FramePlaneWord(plane + k) & kAllInside))
            k += 8;
        while (k < count && !(plane[k] & kFrameInside))
            ++k;
        if (k == count) return;
        int32_t end = k + 1;
        while (end + 8 <= count && (FramePlaneWord(plane + end) & kAllInside) == kAllInside)
            end += 8;
        while (end < count && (plane[end] & kFrameInside))
            ++end;
        run(k, end - k);
        k = end;
    }
}

// Right and bottom exclusive; left -1 = no frame.
extern Rect g_FrameRect;
extern int32_t g_FrameHighlightOn;
// Number of remembered frames, 0 to 2, and the position among them.
extern int32_t g_FrameHistoryDepth;
extern int32_t g_FrameHistoryPosition;
// 1 while Previous Frame puts the previous frame back: SetFrameRect then keeps its copy.
extern int32_t g_FrameRestoreActive;

// Makes the rectangle the frame; the old one becomes the previous frame and the undo level's.
// With left -1 only the previous-frame copy is refreshed.
void SetFrameRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Before frame-plane bytes [left, right] of image row y change: saves their mark bits into
// g_UndoFramePlane and widens the row's spans, at most two a row.
void SaveFrameMaskRowSpan(RowSpanPair* entry, int32_t left, int32_t right, int32_t y);

// count bytes, each ANDed with 0x1F.
void CopyFrameMarkBits(uint8_t* destination, const uint8_t* source, size_t count);
// The marks move out of the plane: destination = byte & 0x1F, byte &= 0xE0.
void SplitFrameMarkBits(uint8_t* destination, uint8_t* plane, size_t count);

// Removes the five frame marks of a rectangle (right and bottom exclusive), saving the rows for
// undo first; left -1 does nothing.
void ClearFrameBorderMarks(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Marks a rectangular frame of at least one pixel, saving the rows for undo first.
void MarkFrameBorder(int32_t left, int32_t top, int32_t right, int32_t bottom);
// SetFrameRect and MarkFrameBorder of the same rectangle, the marks' saves taken before the
// Previous Frame copy names the undo plane: its record is the one before those saves, which lie
// outside it, so no copy of the plane is taken for them.
void MoveFrameAndMark(int32_t left, int32_t top, int32_t right, int32_t bottom);
// ANDs every byte of the rectangle with 0xE0 without saving anything; left -1 does nothing.
void ClearFrameBitsInRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Saves every row of the rectangle for undo; left -1 does nothing.
void SaveFrameRowsOfRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
// The same for rows that stay as they are in the plane the overlays show (Auto Frame saves the
// parked plane's marks), so no change is noted.
void SaveParkedFrameRowsOfRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

// Columns left .. right of image row y (clamped to the image) get the region mark 0x20, or lose
// it.
void MarkFrameMaskSpan(uint8_t* plane, int32_t left, int32_t right, int32_t y);
void ClearFrameMaskSpan(uint8_t* plane, int32_t left, int32_t right, int32_t y);
// Both spans of every row top .. bottom - 1 of the table.
void MarkFrameMaskSpans(int32_t top, int32_t bottom, const RowSpanPair* spans);
void ClearFrameMaskSpans(int32_t top, int32_t bottom, const RowSpanPair* spans);

// After bytes of the plane were exchanged or copied over the spans of the table.
void NoteFrameSpansTouched(const RowSpanPair* spans);
