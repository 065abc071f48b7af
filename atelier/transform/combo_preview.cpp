/*
 * Previews the current combo pattern over the image without changing it. Both entry points first
 * clip the rectangle to the pattern, which also sets the shared origin, and then pass ComboRowRule
 * to the preview engine, which turns pattern indices into pixels row by row.
 */
#include "transform/combo_preview.h"

#include "colour/combo_generator.h"
#include "colour/combo_pattern.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/tool_preview.h"
#include "frame/frame_settings.h"
#include "shell/view_toggles.h"

#include <algorithm>
#include <cstring>

namespace {

// The pattern's top-left pixel in the image while a preview is drawn.
Point g_PatternOrigin = {0, 0};

// A negative count becomes 0, and then every pixel shows the image.
int32_t ComboColourCount() {
    return std::clamp(g_ComboBase.baseCount, 0, kMaxComboColours);
}

// An index past the combo's colours, or a colour that is the transparent one, shows the image.
void ComboRowRule(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    // The pattern is stored bottom row first: with height 8 and origin row 20, y 20 reads row 7
    // and y 27 row 0. Nothing checks the range here, so y must lie in the clipped rectangle.
    int32_t row = g_ComboPatternHeight - 1 - (y - g_PatternOrigin.y);
    const uint8_t* index = g_ComboPatternIndices + size_t(row) * size_t(g_ComboPatternWidth) +
                           size_t(left - g_PatternOrigin.x);
    const uint8_t* own = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    int32_t colours = ComboColourCount();
    int transparency = g_TransparencyOn;
    uint32_t key = g_TransparentColour & 0xFFFFFF;
    for (int32_t i = 0; i < count; ++i, out += 3, own += 3) {
        uint32_t c = index[i] < colours ? g_CurrentComboColours[index[i]] & 0xFFFFFF : 0;
        if (index[i] >= colours || (transparency && c == key)) {
            std::memcpy(out, own, 3);
            continue;
        }
        // The colour holds red in its low byte and the pixel starts with blue: 0x0000FF becomes 0,
        // 0, 255.
        out[0] = uint8_t(c >> 16);
        out[1] = uint8_t(c >> 8);
        out[2] = uint8_t(c);
    }
}

// Only the pattern is drawn, however large the rectangle; 0 when no pattern is made yet.
int ClipToPattern(Rect* r) {
    if (!g_ComboPatternIndices || !g_CurrentComboColours || !g_ImageBits) return 0;
    // Edges are inclusive: left 10 and width 8 end at 17, and an empty pattern ends before left,
    // which returns 0 below.
    r->right = std::min(r->right, r->left + g_ComboPatternWidth - 1);
    r->bottom = std::min(r->bottom, r->top + g_ComboPatternHeight - 1);
    g_PatternOrigin = {r->left, r->top};
    return r->right >= r->left && r->bottom >= r->top;
}

// r is inclusive and the view exclusive, so r ending at column 9 misses a view starting at 10.
int MeetsView(const Rect& r) {
    const Rect& v = g_VisibleRect;
    return std::max(r.left, v.left) < std::min(r.right + 1, v.right) &&
           std::max(r.top, v.top) < std::min(r.bottom + 1, v.bottom);
}

} // namespace

int RenderComboPatternPreview(Rect r, Rect* place) {
    if (!ClipToPattern(&r)) return 0;
    return RenderToolPreview(r, ComboRowRule, place);
}

int DrawComboPatternPreview(WindowHandle window, int32_t left, int32_t top, int32_t right,
                            int32_t bottom) {
    Rect r = {left, top, right, bottom};
    // Tested after clipping, since the pattern may be out of view where the full rectangle is not.
    if (!ClipToPattern(&r) || !MeetsView(r)) return 0;
    DrawToolPreview(window, r, ComboRowRule);
    return 1;
}
