#include "frame/frame_state.h"

#include "drawarea/image_buffers.h"

#include <cstring>

uint8_t* g_FramePlane = nullptr;
uint32_t g_FramePlaneVersion = 0;
Rect g_FrameRect = {-1, 0, 0, 0};
int32_t g_FrameHighlightOn = 1;
int32_t g_FrameHistoryDepth = 0;
int32_t g_PrevFrameRestoring = 0;

namespace {

void CopyFrameMarks(int32_t left, int32_t right, int32_t y) {
    size_t at = ImagePixelIndex(left, y);
    for (int32_t x = left; x <= right; ++x, ++at) {
        g_UndoFramePlane[at] = g_FramePlane[at] & kFrameMarkBits;
    }
}

} // namespace

void NoteFramePlaneChange() {
    ++g_FramePlaneVersion;
}

void SetFrameRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    NoteFramePlaneChange();
    if (g_FrameHistoryDepth < 2) ++g_FrameHistoryDepth;
    if (left != -1) {
        g_PrevFrameRect = g_FrameRect;
        if (g_UndoFrameRect) *g_UndoFrameRect = g_FrameRect;
    }
    g_FrameRect = {left, top, right, bottom};
    if (g_PrevFrameRestoring || !g_UndoFrameRowSpans || !g_PrevFrameRowSpans) return;
    std::memcpy(g_PrevFrameRowSpans, g_UndoFrameRowSpans,
                (size_t(g_ImageHeight) + 1) * sizeof(RowSpanPair));
    std::memcpy(g_PrevFramePlane, g_UndoFramePlane, size_t(g_ImageWidth) * size_t(g_ImageHeight));
}

void SaveFrameMaskRowSpan(RowSpanPair* entry, int32_t left, int32_t right, int32_t y) {
    NoteFramePlaneChange();
    if (!ClampSpanToImage(&left, &right, y)) return;
    WidenRowSpans(entry, left, right, y, CopyFrameMarks);
}
