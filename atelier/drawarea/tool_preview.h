// The shared preview engine of the repeat, fill and transform tools: a tool gives the colours of
// image points, the engine lays them out at the current zoom level into a buffer kept between
// mouse moves and blits it onto the Drawing Area without touching the back buffer, so that
// RestoreScreenUnderRect erases it.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Writes `count` Blue-Green-Red pixels for image columns left .. left + count - 1 of image row
// y into out. A rule walks its row by stepping, so one call costs one lookup of its start.
using PreviewRowRule = void (*)(int32_t left, int32_t y, int32_t count, uint8_t* out);

// The preview's buffer as the last RenderToolPreview left it: rows bottom-up.
struct ToolPreviewBuffer {
    uint8_t* bits;
    int32_t width;
    int32_t height;
    int32_t stride; // pixels
    size_t capacity;
};
extern ToolPreviewBuffer g_ToolPreviewBuffer;

// Image rectangle r (inclusive) cut to the view, in the rule's colours at the current level, into
// g_ToolPreviewBuffer. Answers 1 with the window rectangle to blit it to, 0 when nothing shows.
int RenderToolPreview(Rect inclusive, PreviewRowRule rule, Rect* place);
// Renders and blits onto the window.
void DrawToolPreview(WindowHandle window, Rect inclusive, PreviewRowRule rule);
// The same for rules whose runs cost little per pixel: at fit and in the percentage view each
// window row asks the rule once for the image columns it samples and reads them from that run,
// instead of asking once per window pixel.
int RenderToolPreviewByRows(Rect inclusive, PreviewRowRule rule, Rect* place);
void DrawToolPreviewByRows(WindowHandle window, Rect inclusive, PreviewRowRule rule);
// The same, and at fit and in the percentage view `draw` then paints over g_ToolPreviewBuffer
// what those views draw at their own scale rather than sample: `w` is the window rectangle the
// buffer covers, `extent` the whole shown image's size in window pixels.
struct PreviewScaledOverlay {
    void (*draw)(const Rect& w, Size extent, const void* context);
    const void* context;
};
void DrawToolPreviewByRowsOver(WindowHandle window, Rect inclusive, PreviewRowRule rule,
                               const PreviewScaledOverlay& overlay);
// Rules that do per-column work once per render: at fit and in the percentage view `columns` is
// called once with the image column of each window column, then `row` once per window row with
// the colours of those columns in order (a window row repeating the image row above it is copied
// instead). 0 from `columns` draws nothing. The zoomed levels ask `run` as above.
struct PreviewSampledRule {
    PreviewRowRule run;
    int (*columns)(const uint32_t* imageColumns, int32_t width);
    void (*row)(int32_t y, uint8_t* out);
};
int RenderToolPreviewSampled(Rect inclusive, const PreviewSampledRule& rule, Rect* place);
void DrawToolPreviewSampled(WindowHandle window, Rect inclusive, const PreviewSampledRule& rule);
// Rules whose neighbouring rows read neighbouring sources: at 1:1 `block` fills the whole shown
// part at once (image rectangle block, right and bottom exclusive; out holds its rows bottom-up,
// strideBytes apart, starting with the last), so that it can walk it in tiles; the other levels
// ask `run` per row.
using PreviewBlockRule = void (*)(const Rect& block, uint8_t* out, int32_t strideBytes);
void DrawToolPreviewBlocks(WindowHandle window, Rect inclusive, PreviewRowRule run,
                           PreviewBlockRule block);
// Both: the scaled views ask `sampled`, 1:1 `block` and the other zoomed levels sampled.run.
void DrawToolPreviewSampledBlocks(WindowHandle window, Rect inclusive,
                                  const PreviewSampledRule& sampled, PreviewBlockRule block);
void FreeToolPreviewBuffer();
// The buffer for width x height pixels, kept between calls (a twin engine renders into it); null
// when memory ran out.
uint8_t* ReserveToolPreviewBuffer(int32_t width, int32_t height);

// A grid cell of the cell levels at `cell` (its bottom-left pixel, rows bottom-up): a grey ring,
// a black ring and the colour in the centre.
void DrawGridCell12(uint8_t* cell, int32_t strideBytes, const uint8_t* colour);
void DrawGridCell20(uint8_t* cell, int32_t strideBytes, const uint8_t* colour);
