#include "drawarea/shape_spans.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "knit/knit_spans.h"
#include "shell/alloc.h"

#include <algorithm>
#include <cstring>

RowSpanPair* g_ShapeSpans = nullptr;
RowSpanPair* g_ShapeSpansSaved = nullptr;
int32_t* g_ShapeRowFlags = nullptr;
RowSpanPair* g_CurveSpans = nullptr;
RowSpanPair* g_CurveSpansSaved = nullptr;
int32_t* g_CurveRowFlags = nullptr;

namespace {

struct SpanSet {
    RowSpanPair*& table;
    RowSpanPair*& saved;
    int32_t*& flags;
};

SpanSet g_ShapeSet = {g_ShapeSpans, g_ShapeSpansSaved, g_ShapeRowFlags};
SpanSet g_CurveSet = {g_CurveSpans, g_CurveSpansSaved, g_CurveRowFlags};

void EmptySpans(RowSpanPair* table) {
    RowSpanPair empty = {g_ImageWidth + 1, -1, g_ImageWidth + 1, -1};
    std::fill(table, table + g_ImageHeight, empty);
}

void FreeSet(SpanSet& s) {
    FreeBlock(s.table);
    FreeBlock(s.saved);
    FreeBlock(s.flags);
    s.table = s.saved = nullptr;
    s.flags = nullptr;
}

RowSpanPair* AllocSet(SpanSet& s) {
    FreeSet(s);
    size_t rows = size_t(g_ImageHeight);
    s.table = static_cast<RowSpanPair*>(AllocOrWarn(rows * sizeof(RowSpanPair), 0));
    s.saved = static_cast<RowSpanPair*>(AllocOrWarn(rows * sizeof(RowSpanPair), 1));
    s.flags = static_cast<int32_t*>(AllocOrWarn(rows * sizeof(int32_t), 1));
    if (!s.table || !s.saved || !s.flags) {
        FreeSet(s);
        return nullptr;
    }
    EmptySpans(s.table);
    return s.table;
}

void ResetSet(SpanSet& s) {
    if (!s.table) return;
    size_t rows = size_t(g_ImageHeight);
    std::memcpy(s.saved, s.table, rows * sizeof(RowSpanPair));
    EmptySpans(s.table);
    std::memset(s.flags, 0, rows * sizeof(int32_t));
}

uint8_t* RowPixel(uint8_t* buffer, int32_t x, int32_t y) {
    return buffer + ImagePixelIndex(x, y) * kBytesPerPixel;
}

int ClampRow(int32_t* left, int32_t* right, int32_t y) {
    if (y < 0 || y >= g_ImageHeight) return 0;
    *left = std::max(*left, 0);
    *right = std::min(*right, g_ImageWidth - 1);
    return *right >= *left;
}

uint32_t PackedCurrentColour() {
    return uint32_t(g_CurrentColour[0]) | uint32_t(g_CurrentColour[1]) << 8 |
           uint32_t(g_CurrentColour[2]) << 16;
}

void FillSpan(int32_t left, int32_t right, int32_t y, uint32_t colour, RowSpanPair* undoSpans) {
    if (right < left) return;
    if (undoSpans) SaveUndoRowSpan(&undoSpans[y], left, right, y);
    FillImageRowSpan(g_ImageBits, left, right, y, colour);
}

} // namespace

RowSpanPair* AllocShapeSpans() {
    return AllocSet(g_ShapeSet);
}

void FreeShapeSpans() {
    FreeSet(g_ShapeSet);
}

void ResetShapeSpans() {
    ResetSet(g_ShapeSet);
}

RowSpanPair* AllocCurveSpans() {
    return AllocSet(g_CurveSet);
}

void FreeCurveSpans() {
    FreeSet(g_CurveSet);
}

void ResetCurveSpans() {
    ResetSet(g_CurveSet);
}

void FillShapeSpansWithCurrentColour(WindowHandle window, int32_t left, int32_t top, int32_t right,
                                     int32_t bottom, const RowSpanPair* spans,
                                     RowSpanPair* undoSpans) {
    if (g_WorkMode == 2 || g_WorkMode == 3) {
        return KnitFillShapeSpansWithCurrentColour(window, left, top, right, bottom, spans,
                                                   undoSpans);
    }
    uint32_t colour = PackedCurrentColour();
    top = std::max(top, 0);
    bottom = std::min(bottom, g_ImageHeight);
    for (int32_t y = top; y < bottom; ++y) {
        FillSpan(spans[y].left1, spans[y].right1, y, colour, undoSpans);
        FillSpan(spans[y].left2, spans[y].right2, y, colour, undoSpans);
    }
}

void RestoreShapeSpansFromUndo(WindowHandle window, int32_t left, int32_t top, int32_t right,
                               int32_t bottom, const RowSpanPair* spans) {
    if (g_WorkMode == 2 || g_WorkMode == 3) {
        return KnitRestoreShapeSpansFromUndo(window, left, top, right, bottom, spans);
    }
    if (!g_UndoBits) return;
    top = std::max(top, 0);
    bottom = std::min(bottom, g_ImageHeight);
    for (int32_t y = top; y < bottom; ++y) {
        CopyImageRowSpan(g_ImageBits, g_UndoBits, spans[y].left1, spans[y].right1, y);
        CopyImageRowSpan(g_ImageBits, g_UndoBits, spans[y].left2, spans[y].right2, y);
    }
}

void FillImageRowSpan(uint8_t* buffer, int32_t left, int32_t right, int32_t y, uint32_t colour) {
    if (!ClampRow(&left, &right, y)) return;
    FillPixels24(RowPixel(buffer, left, y), size_t(right - left + 1), colour);
}

void CopyImageRowSpan(uint8_t* destination, const uint8_t* source, int32_t left, int32_t right,
                      int32_t y) {
    if (!ClampRow(&left, &right, y)) return;
    size_t offset = ImagePixelIndex(left, y) * kBytesPerPixel;
    std::memcpy(destination + offset, source + offset, size_t(right - left + 1) * kBytesPerPixel);
}
