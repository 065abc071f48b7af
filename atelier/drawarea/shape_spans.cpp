/*
 * Keeps two sets of per-row span tables and paints image rows from them or takes those rows back
 * from the undo copy. In one pass a reset moves the live table into the saved copy and empties it,
 * writers store spans and report their rows, and the fill and restore walk only the range
 * FilledSpanRows answers. Both sets run through the same SpanSet helpers. Tables have
 * g_ImageHeight entries and their empty value depends on g_ImageWidth, so a set must be allocated
 * again before it is used with another image size.
 */
#include "drawarea/shape_spans.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "knitedit/knit_spans.h"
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

// The flags are only set on rows that get a span, so the table's range covers them too.
// filled holds only while reported is 1; savedFilled always holds.
struct SpanSet {
    // References to the public pointers, so an allocation or a free in the helpers shows at once
    // to code that uses the globals.
    RowSpanPair*& table;
    RowSpanPair*& saved;
    int32_t*& flags;
    SpanRowRange filled;
    int reported;
    SpanRowRange savedFilled;
};

// Neutral start for the min/max widening in NoteSpanRows: the first reported range replaces it
// whole. InImage turns it into {0, 0}.
constexpr SpanRowRange kNoRows = {INT32_MAX, INT32_MIN};

SpanSet g_ShapeSet = {g_ShapeSpans, g_ShapeSpansSaved, g_ShapeRowFlags, kNoRows, 0, kNoRows};
SpanSet g_CurveSet = {g_CurveSpans, g_CurveSpansSaved, g_CurveRowFlags, kNoRows, 0, kNoRows};

// The range within the image; an empty one as top == bottom.
SpanRowRange InImage(SpanRowRange r) {
    int32_t top = std::max(r.top, 0), bottom = std::min(r.bottom, g_ImageHeight);
    return bottom > top ? SpanRowRange{top, bottom} : SpanRowRange{0, 0};
}

RowSpanPair EmptySpan() {
    // Left lies beyond right in both spans, even after clamping to the image, so fills, copies and
    // previews skip them without a separate flag.
    return {g_ImageWidth + 1, -1, g_ImageWidth + 1, -1};
}

void EmptySpans(RowSpanPair* table, SpanRowRange rows) {
    rows = InImage(rows);
    std::fill(table + rows.top, table + rows.bottom, EmptySpan());
}

// The rows from the first to the last that differ from an empty row.
SpanRowRange ScanFilledRows(const RowSpanPair* table) {
    RowSpanPair empty = EmptySpan();
    int32_t top = 0, bottom = g_ImageHeight;
    // On a table with no spans top runs to g_ImageHeight and the second loop stops at once, which
    // gives an empty range.
    while (top < bottom && table[top] == empty)
        ++top;
    while (bottom > top && table[bottom - 1] == empty)
        --bottom;
    return {top, bottom};
}

void FreeSet(SpanSet& s) {
    FreeBlock(s.table);
    FreeBlock(s.saved);
    FreeBlock(s.flags);
    s.table = s.saved = nullptr;
    s.flags = nullptr;
}

RowSpanPair* AllocSet(SpanSet& s) {
    // Frees the old blocks first, so a repeated allocation does not leak. The set is complete or
    // absent: if one block fails, all three go and the pointers are null.
    FreeSet(s);
    size_t rows = size_t(g_ImageHeight);
    s.table = static_cast<RowSpanPair*>(AllocOrWarn(rows * sizeof(RowSpanPair), 0));
    s.saved = static_cast<RowSpanPair*>(AllocOrWarn(rows * sizeof(RowSpanPair), 1));
    s.flags = static_cast<int32_t*>(AllocOrWarn(rows * sizeof(int32_t), 1));
    if (!s.table || !s.saved || !s.flags) {
        FreeSet(s);
        return nullptr;
    }
    EmptySpans(s.table, {0, g_ImageHeight});
    EmptySpans(s.saved, {0, g_ImageHeight});
    s.filled = s.savedFilled = kNoRows;
    s.reported = 0;
    return s.table;
}

// What a copy of the whole table into the saved copy and an emptying of every row leave.
void ResetSet(SpanSet& s) {
    if (!s.table) return;
    // Without a report the rows are unknown, so the table is scanned. The range is fixed here,
    // before the table is emptied below.
    SpanRowRange rows = InImage(s.reported ? s.filled : ScanFilledRows(s.table));
    // The saved copy must lose its old rows before it gets new ones. With old rows 5..11 and new
    // rows 10..19, rows 5..9 would otherwise stay and be erased again by the next preview.
    EmptySpans(s.saved, s.savedFilled);
    size_t count = size_t(rows.bottom - rows.top);
    std::memcpy(s.saved + rows.top, s.table + rows.top, count * sizeof(RowSpanPair));
    EmptySpans(s.table, rows);
    std::memset(s.flags + rows.top, 0, count * sizeof(int32_t));
    s.savedFilled = rows;
    s.filled = kNoRows;
    s.reported = 0;
}

SpanSet* SetOf(const RowSpanPair* table) {
    // A set that is not allocated has null pointers, which a null table would match.
    if (!table) return nullptr;
    for (SpanSet* s : {&g_ShapeSet, &g_CurveSet})
        if (table == s->table || table == s->saved) return s;
    return nullptr;
}

uint8_t* RowPixel(uint8_t* buffer, int32_t x, int32_t y) {
    return buffer + ImagePixelIndex(x, y) * kBytesPerPixel;
}

int ClampRow(int32_t* left, int32_t* right, int32_t y) {
    // Answers 0 when no pixel is left. In an image 100 wide, columns -5..120 become 0..99, while
    // 100..120 end with right 99 below left 100.
    if (y < 0 || y >= g_ImageHeight) return 0;
    *left = std::max(*left, 0);
    *right = std::min(*right, g_ImageWidth - 1);
    return *right >= *left;
}

void FillSpan(int32_t left, int32_t right, int32_t y, uint32_t colour, RowSpanPair* undoSpans) {
    if (right < left) return;
    // The undo copy must get the old pixels before the fill below overwrites them.
    if (undoSpans) SaveUndoRowSpan(&undoSpans[y], left, right, y);
    FillImageRowSpan(g_ImageBits, left, right, y, colour);
}

} // namespace

uint32_t PackedCurrentColour() {
    // Bytes 0x10, 0x20, 0x30 give 0x302010.
    return uint32_t(g_CurrentColour[0]) | uint32_t(g_CurrentColour[1]) << 8 |
           uint32_t(g_CurrentColour[2]) << 16;
}

// Once a range is reported, the reset trusts it and no longer scans. A writer must therefore
// report every row it filled, or the spans outside the range survive the reset.
void NoteSpanRows(const RowSpanPair* table, int32_t top, int32_t bottom) {
    SpanSet* s = SetOf(table);
    if (!s || table != s->table || bottom <= top) return;
    // One range covers all reports, gaps included: rows 10..14 and then 30..39 give top 10 and
    // bottom 40.
    s->filled = {std::min(s->filled.top, top), std::max(s->filled.bottom, bottom)};
    s->reported = 1;
}

void NoteSpanTableEmpty(const RowSpanPair* table) {
    SpanSet* s = SetOf(table);
    if (!s || table != s->table || s->reported) return;
    s->filled = kNoRows;
    s->reported = 1;
}

SpanRowRange FilledSpanRows(const RowSpanPair* table) {
    SpanSet* s = SetOf(table);
    // Nothing is known about a table outside the two sets, so the whole image height is answered.
    if (!s) return {0, g_ImageHeight};
    if (table == s->saved) return InImage(s->savedFilled);
    return s->reported ? InImage(s->filled) : SpanRowRange{0, g_ImageHeight};
}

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
    if (g_WorkMode == kWorkModeKnitS1 || g_WorkMode == kWorkModeKnitS2) {
        return KnitFillShapeSpansWithCurrentColour(window, left, top, right, bottom, spans,
                                                   undoSpans);
    }
    uint32_t colour = PackedCurrentColour();
    // The caller's rows are cut to the filled range, which lies within the image, so spans[y] and
    // undoSpans[y] stay within tables of image height.
    SpanRowRange rows = FilledSpanRows(spans);
    top = std::max(top, rows.top);
    bottom = std::min(bottom, rows.bottom);
    for (int32_t y = top; y < bottom; ++y) {
        FillSpan(spans[y].left1, spans[y].right1, y, colour, undoSpans);
        FillSpan(spans[y].left2, spans[y].right2, y, colour, undoSpans);
    }
}

void RestoreShapeSpansFromUndo(WindowHandle window, int32_t left, int32_t top, int32_t right,
                               int32_t bottom, const RowSpanPair* spans) {
    if (g_WorkMode == kWorkModeKnitS1 || g_WorkMode == kWorkModeKnitS2) {
        return KnitRestoreShapeSpansFromUndo(window, left, top, right, bottom, spans);
    }
    // Without an undo copy there is nothing to take back, and the image stays as it is.
    if (!g_UndoBits) return;
    SpanRowRange rows = FilledSpanRows(spans);
    top = std::max(top, rows.top);
    bottom = std::min(bottom, rows.bottom);
    for (int32_t y = top; y < bottom; ++y) {
        // Empty spans need no test here, since CopyImageRowSpan drops them in ClampRow.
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
    // One offset serves both buffers, so both must have the image's row layout and size.
    size_t offset = ImagePixelIndex(left, y) * kBytesPerPixel;
    std::memcpy(destination + offset, source + offset, size_t(right - left + 1) * kBytesPerPixel);
}
