#include "lines/fancy_preview.h"

#include "drawarea/image_buffers.h"
#include "drawarea/tool_preview.h"
#include "frame/drag_placement.h"
#include "lines/fancy_geometry.h"

namespace {

const PatternLineCommand* g_PreviewCommand = nullptr;
Rect g_PreviewRect = {-1, 0, 0, 0};
// The strips the last frame preview drew, so that taking it off restores just those.
Rect g_ShownFrameStrips[4];
int g_ShownFrameStripCount = 0;

const uint8_t* ImageAt(int32_t x, int32_t y) {
    return g_ImageBits + ImagePixelIndex(x, y) * 3;
}

} // namespace

void SetPatternPreview(const PatternLineCommand* command, Rect rect) {
    g_PreviewCommand = command;
    g_PreviewRect = rect;
}

void PatternLinePreviewRule(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    RenderPatternLineRow(*g_PreviewCommand, y, left, count, ImageAt(left, y), out);
}

void PatternFramePreviewRule(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    RenderPatternFrameRow(*g_PreviewCommand, g_PreviewRect, y, left, count, ImageAt(left, y), out);
}

// The rules' runs are cheap per pixel, so the scaled views ask them once per window row.
void PreviewPatternLine(const PatternLineCommand& command, WindowHandle drawArea, Rect rect) {
    if (rect.left == -1 || !PatternPictureLoaded(*command.picture)) return;
    SetPatternPreview(&command, rect);
    BeginPatternRuns(command, 0);
    DrawToolPreviewByRows(drawArea, rect, PatternLinePreviewRule);
    EndPatternRuns();
}

// Only the band is drawn: the interior shows the image, which the screen already holds.
void PreviewPatternFrame(const PatternLineCommand& command, WindowHandle drawArea, Rect rect) {
    if (rect.left == -1 || !PatternPictureLoaded(*command.picture)) return;
    SetPatternPreview(&command, rect);
    g_ShownFrameStripCount = PatternFrameStrips(command, rect, g_ShownFrameStrips);
    BeginPatternRuns(command, 1);
    for (int i = 0; i < g_ShownFrameStripCount; ++i)
        DrawToolPreviewByRows(drawArea, g_ShownFrameStrips[i], PatternFramePreviewRule);
    EndPatternRuns();
}

void RemovePatternLinePreview(WindowHandle drawArea, Rect shown, Rect next) {
    if (shown.left == -1) return;
    RestoreScreenUnderRect(drawArea, shown.left, shown.top, shown.right, shown.bottom, next.left,
                           next.top, next.right, next.bottom);
}

void RemovePatternFramePreview(WindowHandle drawArea, Rect shown, Rect) {
    if (shown.left == -1) return;
    for (int i = 0; i < g_ShownFrameStripCount; ++i) {
        const Rect& s = g_ShownFrameStrips[i];
        RestoreScreenUnderRect(drawArea, s.left, s.top, s.right, s.bottom, -1, 0, 0, 0);
    }
    g_ShownFrameStripCount = 0;
}
