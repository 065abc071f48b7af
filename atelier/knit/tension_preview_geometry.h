// The Knit Tension Preview's arithmetic: which part of the drawing its view shows, how the
// rendered cells are stretched to the tension's proportions, and how panning and zooming move
// its scroll positions. Positions are pixels of the stretched drawing.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int32_t kKnitViewMaxZoom = 5;

// Screen pixels a row at zoom step 0..5: 1, 1, 2, 4, 8, 20.
int32_t KnitViewCellFactor(int32_t step);

struct KnitViewFrame {
    double spi, rpi; // stitches and rows per inch of the current tension, both above 0
    int32_t factor;  // KnitViewCellFactor of the step
    int32_t h, v;    // scroll positions
    int32_t w, ht;   // the view's client size
    int32_t iw, ih;  // the image size
};

// The image rectangle (right and bottom exclusive) the view shows.
Rect KnitViewImageRegion(const KnitViewFrame& f);
// The whole drawing stretched, and the stretched point at the centre of image rectangle r.
void KnitViewStretchedSize(const KnitViewFrame& f, int32_t* width, int32_t* height);
void KnitViewStretchedCentre(const KnitViewFrame& f, const Rect& r, int32_t* x, int32_t* y);
// The image point under view point (x, y).
Point KnitViewImagePoint(const KnitViewFrame& f, int32_t x, int32_t y);

// Nearest neighbour from a bottom-up a x b buffer of DisplayStride(a) pixels a row into a
// w x ht one of DisplayStride(w) pixels a row.
void ScalePreviewRows(const uint8_t* source, int32_t a, int32_t b, uint8_t* target, int32_t w,
                      int32_t ht);

// The 3 x 3 zone of a view point, 0 top-left to 8 bottom-right; a view too small to divide
// counts as its middle column or row.
int32_t GetPanZone(int32_t x, int32_t y, int32_t w, int32_t ht);
// One pan step towards the zone at zoom step `step`, never below 0.
void GetKnitViewPanPos(int32_t zone, int32_t step, int32_t* h, int32_t* v);
// The rectangle the next zoom step will show, centred on `point` and kept inside the view.
Rect GetKnitViewZoomTargetRect(int32_t step, Point point, int32_t w, int32_t ht);

// One axis's scroll position when a key zooms from `from` to `to` around pointer offset p.
int32_t KnitViewKeyZoomPosition(int32_t from, int32_t to, int32_t position, int32_t p);
// One axis's position when the toolbar zooms out to `to` around the view's middle (size n).
int32_t KnitViewZoomOutPosition(int32_t to, int32_t position, int32_t n);
// One axis's position when a click zooms in from `from` on a target starting at `start`.
int32_t KnitViewZoomInPosition(int32_t from, int32_t start, int32_t position);
