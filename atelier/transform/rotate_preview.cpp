#include "transform/rotate_preview.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/tool_preview.h"
#include "drawarea/turned_copy.h"
#include "drawarea/turned_frame_row.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "knitedit/knit_transform.h"
#include "layer/layer_table.h"
#include "shell/view_toggles.h"
#include "transform/rotate_geometry.h"

#include <algorithm>
#include <cstring>

namespace {

TurnedCopy g_Copy = {};
// The angle of the angle phase's last draw.
TurnTerms g_LastAngle = {};
// Sources that show without reading their plane bytes; set only while a zoomed draw turns its
// rows, so the knit twins' calls of the rules see none.
Rect g_SolidSources = {};

// Pixels of one layout (the image's, or a layer's over its bounds), read at rotated sources.
struct RotationLayer {
    const uint8_t* bits;
    Rect bounds; // right and bottom exclusive
    int transparencyOn;
    uint8_t key[3];

    const uint8_t* Pixel(int32_t x, int32_t y) const {
        if (x < bounds.left || x >= bounds.right || y < bounds.top || y >= bounds.bottom)
            return nullptr;
        size_t row = size_t(bounds.bottom - 1 - y), width = size_t(bounds.right - bounds.left);
        return bits + (row * width + size_t(x - bounds.left)) * kBytesPerPixel;
    }
    // The rotated source shows when it lies in the frame's region and is not transparent.
    const uint8_t* Shown(Point s) const {
        const Rect& f = g_FrameRect;
        if (uint32_t(s.x - f.left) >= uint32_t(f.right - f.left) ||
            uint32_t(s.y - f.top) >= uint32_t(f.bottom - f.top))
            return nullptr;
        if (!(g_FramePlane[ImagePixelIndex(s.x, s.y)] & kFrameInside)) return nullptr;
        const uint8_t* p = Pixel(s.x, s.y);
        if (!p || !transparencyOn) return p;
        return p[0] == key[0] && p[1] == key[1] && p[2] == key[2] ? nullptr : p;
    }
};

RotationLayer LayerOver(const uint8_t* bits, Rect bounds) {
    Colour t = g_TransparentColour;
    return {bits, bounds, g_TransparencyOn, {ColourBlue(t), ColourGreen(t), ColourRed(t)}};
}

// Slot 8 holds Vector Mode's rendered objects, black where there is none.
const LayerRecord* ObjectLayer() {
    if (g_WorkMode != kWorkModeVector) return nullptr;
    const LayerRecord& l = g_LayerTable[kObjectLayerSlot];
    return l.bits ? &l : nullptr;
}

void DrawObjectsOver(const LayerRecord& objects, Point c, int32_t left, int32_t y, int32_t count,
                     uint8_t* out) {
    RotationLayer layer = LayerOver(objects.bits, objects.bounds);
    RotatedRowWalk walk(c, left, y);
    for (int32_t i = 0; i < count; ++i, out += 3) {
        const uint8_t* p = layer.Shown(walk.Next());
        if (!p) p = layer.Pixel(left + i, y);
        if (p && (p[0] | p[1] | p[2])) std::memcpy(out, p, 3);
    }
}

TurnTerms Terms() {
    const RotationParams& p = g_RotationParams;
    return {p.sin, p.cos, p.sourceCentre};
}

// The carried pixels over the row of the image.
void RotateRow(Point c, int32_t left, int32_t y, int32_t count, uint8_t* out) {
    const uint8_t* image = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    LayTurnedFrameRow(Terms(), c, left, y, count, g_SolidSources, image, out);
    if (const LayerRecord* objects = ObjectLayer())
        DrawObjectsOver(*objects, c, left, y, count, out);
}

// The same for a block at 1:1, which the frame's rows turn tile by tile.
void RotateBlock(Point c, const Rect& block, uint8_t* out, int32_t strideBytes) {
    LayTurnedFrameBlock(Terms(), c, block, g_SolidSources, out, strideBytes);
    const LayerRecord* objects = ObjectLayer();
    for (int32_t y = block.bottom - 1; objects && y >= block.top; --y, out += strideBytes)
        DrawObjectsOver(*objects, c, block.left, y, block.right - block.left, out);
}

// The scaled views' image columns, for the render under way.
const uint32_t* g_SampledColumns = nullptr;
int32_t g_SampledCount = 0;

int KeepSampledColumns(const uint32_t* columns, int32_t width) {
    g_SampledColumns = columns;
    g_SampledCount = width;
    return 1;
}

// The carried pixels at the sampled columns of row y only.
void RotateSampledRow(Point c, int32_t y, uint8_t* out) {
    LayTurnedFrameSamples(Terms(), c, g_SampledColumns, g_SampledCount, y, out);
    const LayerRecord* objects = ObjectLayer();
    for (int32_t i = 0; objects && i < g_SampledCount; ++i)
        DrawObjectsOver(*objects, c, int32_t(g_SampledColumns[i]), y, 1, out + size_t(i) * 3);
}

void RotateAngleSampledRow(int32_t y, uint8_t* out) {
    RotateSampledRow(g_RotationParams.definingCentre, y, out);
}

void RotatePlacedSampledRow(int32_t y, uint8_t* out) {
    RotateSampledRow(g_RotationParams.placingCentre, y, out);
}

void RotateAngleBlock(const Rect& block, uint8_t* out, int32_t strideBytes) {
    RotateBlock(g_RotationParams.definingCentre, block, out, strideBytes);
}

void RotatePlacedBlock(const Rect& block, uint8_t* out, int32_t strideBytes) {
    RotateBlock(g_RotationParams.placingCentre, block, out, strideBytes);
}

// The kept copy in place of turning each pixel of the row; the objects go over it as before.
void KeptRow(Point c, int32_t left, int32_t y, int32_t count, uint8_t* out) {
    LayTurnedCopyRow(g_Copy, c, left, y, count, out);
    if (const LayerRecord* objects = ObjectLayer())
        DrawObjectsOver(*objects, c, left, y, count, out);
}

void KeptAngleRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    KeptRow(g_RotationParams.definingCentre, left, y, count, out);
}

void KeptPlacedRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    KeptRow(g_RotationParams.placingCentre, left, y, count, out);
}

// The zoomed views ask for whole rows, which the kept copy serves; the scaled ones sample
// single pixels far apart.
int UseKeptCopy() {
    return EffectiveZoomLevel() >= 1 && KeepTurnedCopy(g_Copy, Terms());
}

// The angle phase turns the copy with nearly every move, and a new copy costs more than the
// plain rows: it keeps one only for an angle drawn a second time (a held pointer, step mode's
// steps, a repaint).
int AngleHeld() {
    const TurnTerms t = Terms();
    const TurnTerms last = g_LastAngle;
    g_LastAngle = t;
    return t.sin == last.sin && t.cos == last.cos && t.origin.x == last.origin.x &&
           t.origin.y == last.origin.y;
}

// Image rectangle r (inclusive) as the preview engine cuts it to the view, right and bottom
// exclusive.
Rect ShownPart(const Rect& r) {
    const Rect& v = g_VisibleRect;
    if (r.left == -1) return {};
    return {std::max({r.left, v.left, 0}), std::max({r.top, v.top, 0}),
            std::min({r.right + 1, v.right, g_ImageWidth}),
            std::min({r.bottom + 1, v.bottom, g_ImageHeight})};
}

// The zoomed levels ask for every row of the shown part: whether the frame is solid under its
// sources is worth finding out once for them all.
void DrawTurnedRows(WindowHandle window, Rect r, Point c, const PreviewSampledRule& rule,
                    PreviewBlockRule block) {
    if (EffectiveZoomLevel() >= 1) g_SolidSources = SolidTurnedSources(Terms(), c, ShownPart(r));
    DrawToolPreviewSampledBlocks(window, r, rule, block);
    g_SolidSources = {};
}

} // namespace

void RotateAngleRowRule(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    RotateRow(g_RotationParams.definingCentre, left, y, count, out);
}

void RotatePlacedRowRule(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    RotateRow(g_RotationParams.placingCentre, left, y, count, out);
}

void DrawRotate(WindowHandle window, Rect r) {
    // The knit preview engine draws Knit S1's cell levels and Knit S2's cell views.
    if (DrawKnitToolPreview(window, r, KnitRotateRule)) return;
    if (AngleHeld() && UseKeptCopy())
        DrawToolPreview(window, r, KeptAngleRow);
    else
        DrawTurnedRows(window, r, g_RotationParams.definingCentre,
                       {RotateAngleRowRule, KeepSampledColumns, RotateAngleSampledRow},
                       RotateAngleBlock);
}

void DrawRotatePlaced(WindowHandle window, Rect r) {
    if (DrawKnitToolPreview(window, r, KnitRotatePlacedRule)) return;
    if (UseKeptCopy())
        DrawToolPreview(window, r, KeptPlacedRow);
    else
        DrawTurnedRows(window, r, g_RotationParams.placingCentre,
                       {RotatePlacedRowRule, KeepSampledColumns, RotatePlacedSampledRow},
                       RotatePlacedBlock);
}

void ForgetRotatePreviewCopy() {
    ForgetTurnedCopy(g_Copy);
}

void FreeRotatePreviewCopy() {
    FreeTurnedCopy(g_Copy);
}
