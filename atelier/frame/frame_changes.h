// What changed in the frame plane since the overlays last listed the frame's edges, so that the
// fit view lists again only what a writer touched instead of scanning the frame's box.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <vector>

// Counts the changes of frame-plane bytes; the edge list is current while it holds the count.
extern uint32_t g_FramePlaneVersion;

// Boxes in image coordinates (right and bottom exclusive, y from the top). Rows touched: the
// edge bits inside may be anything now and are read again. Edges cleared: no byte inside carries
// an edge bit any more, so the listed ones are dropped without reading the plane. Edge pixels:
// pixels first .. first + count - 1 of g_FrameChangePixels, each read again alone.
constexpr int32_t kFrameRowsTouched = 0;
constexpr int32_t kFrameEdgesCleared = 1;
constexpr int32_t kFrameEdgePixels = 2;
struct FrameChange {
    Rect box;
    int32_t kind;
    int32_t first;
    int32_t count;
};
// The pixels of the edge-pixel changes; past kMaxFrameChangePixels a walk counts as its box.
constexpr int32_t kMaxFrameChangePixels = 1 << 22;
extern std::vector<Point> g_FrameChangePixels;
constexpr int32_t kFrameChangeLimit = 16;
// The changes in the order they were made, from version `base` on; `whole` 1 when some change
// has no box (a new plane, a block restored) and everything must be read again.
struct FrameChangeSummary {
    uint32_t base;
    int32_t whole;
    // A new plane took the listed one's place (Auto Frame parks the old plane): the changes
    // then lead from movedFrom's listing to movedTo; null while no plane moved.
    const uint8_t* movedFrom;
    const uint8_t* movedTo;
    int32_t count;
    FrameChange changes[kFrameChangeLimit];
};
extern FrameChangeSummary g_FrameChanges;

// A change no box describes.
void NoteFramePlaneChange();
// g_FramePlane now points at `to` instead of `from`; the boxes noted say how they differ.
void NoteFramePlaneMoved(const uint8_t* from, const uint8_t* to);
void NoteFrameRowsTouched(const Rect& box);
void NoteFrameEdgesCleared(const Rect& box);
// A rectangle's border marked over a box whose edges were cleared: only its four lines changed.
void NoteFrameBorderMarked(const Rect& frame);
// A pixel whose edge bits a contour walk set or erased.
void NoteFrameEdgePixel(int32_t x, int32_t y);
// The edge list took every change up to the current version.
void TakeFrameChanges();

// The 1:1 view's memory of plane columns without edge bits, one run a row, so that a row is not
// read again while no change is noted in it. Every note forgets the rows of its box, whatever
// its kind; a new plane or a change without a box forgets them all.
// Begins a pass of the view over `plane`: another plane or size forgets everything.
void BeginEdgeFreeRows(const uint8_t* plane, int32_t width, int32_t height);
// 1 when columns left .. right - 1 of image row y are known to hold no edge bit.
int EdgeFreeColumnsKnown(int32_t y, int32_t left, int32_t right);
// A scan found no edge bit in columns left .. right - 1 of image row y.
void KeepEdgeFreeColumns(int32_t y, int32_t left, int32_t right);
