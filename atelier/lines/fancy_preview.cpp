#include "lines/fancy_preview.h"

#include "drawarea/image_buffers.h"
#include "drawarea/tool_preview.h"
#include "lines/fancy_geometry.h"

namespace {

const PatternLineCommand* g_PreviewCommand = nullptr;
Rect g_PreviewRect = {-1, 0, 0, 0};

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

void PreviewPatternLine(const PatternLineCommand& command, WindowHandle drawArea, Rect rect) {
    if (rect.left == -1 || !PatternPictureLoaded(*command.picture)) return;
    SetPatternPreview(&command, rect);
    DrawToolPreview(drawArea, rect, PatternLinePreviewRule);
}

void PreviewPatternFrame(const PatternLineCommand& command, WindowHandle drawArea, Rect rect) {
    if (rect.left == -1 || !PatternPictureLoaded(*command.picture)) return;
    SetPatternPreview(&command, rect);
    DrawToolPreview(drawArea, rect, PatternFramePreviewRule);
}
