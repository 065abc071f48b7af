/*
 * Keeps the current frame as a rectangle and as mark bits in a plane of one byte per pixel, and
 * saves what undo needs before the marks change. Marking and clearing a border first copy a row's
 * mark bits to the undo plane and record the saved columns in that row's spans, then change the
 * plane eight bytes at a time. SetFrameRect hands the old rectangle and the span table to the
 * previous-frame copy. The region bit has its own span routines, which save nothing, and most
 * changes end in a note to the change tracker.
 */
#include "frame/frame_state.h"

#include "drawarea/image_buffers.h"

#include <algorithm>
#include <cstring>
#include <vector>

uint8_t* g_FramePlane = nullptr;
Rect g_FrameRect = {-1, 0, 0, 0};
int32_t g_FrameHighlightOn = 1;
int32_t g_FrameHistoryDepth = 0;
int32_t g_FrameHistoryPosition = 0;
int32_t g_FrameRestoreActive = 0;

namespace {

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// Going through memcpy allows the eight bytes to start at an unaligned address without breaking
// aliasing rules.
inline uint64_t Load(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline void Store(uint8_t* p, uint64_t v) {
    std::memcpy(p, &v, 8);
}

// b = b & andMask | orMask over count bytes, eight at a time.
void MaskBytes(uint8_t* p, size_t count, uint8_t andMask, uint8_t orMask) {
    // The multiplication repeats the mask in all eight bytes, so 0x1F becomes 0x1F1F1F1F1F1F1F1F
    // and no carry crosses a byte.
    uint64_t a = andMask * kEveryByte, o = orMask * kEveryByte;
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
        Store(p + i, (Load(p + i) & a) | o);
    for (; i < count; ++i)
        p[i] = uint8_t((p[i] & andMask) | orMask);
}

void SaveMarks(int32_t left, int32_t right, int32_t y) {
    // Has to come before the copy: the previous-frame record may still name this undo plane as its
    // source, and the write below changes it.
    BeforeUndoFramePlaneWrite();
    size_t at = ImagePixelIndex(left, y);
    CopyFrameMarkBits(g_UndoFramePlane + at, g_FramePlane + at, size_t(right - left + 1));
}

// The span saver without a change note: the caller reports its own, smaller summary.
void SaveRowQuietly(int32_t left, int32_t right, int32_t y) {
    if (!g_UndoFrameRowSpans || !g_UndoFramePlane) return;
    if (!ClampSpanToImage(&left, &right, y)) return;
    WidenRowSpans(&g_UndoFrameRowSpans[y], left, right, y, SaveMarks);
}

// The rectangle inside the image; 0 when nothing of it is.
int ClipToImage(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
    *left = std::max(*left, 0);
    *top = std::max(*top, 0);
    *right = std::min(*right, g_ImageWidth);
    *bottom = std::min(*bottom, g_ImageHeight);
    return *left < *right && *top < *bottom;
}

} // namespace

void SetFrameRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The depth stops at 2, and each frame change puts the position back at the newest entry.
    if (g_FrameHistoryDepth < 2) ++g_FrameHistoryDepth;
    g_FrameHistoryPosition = g_FrameHistoryDepth;
    // With left -1 the previous and undo rectangles stay as they are, while the history counters,
    // the current rectangle and, below, the span copy are still updated.
    if (left != -1) {
        g_PrevFrameRect = g_FrameRect;
        if (g_UndoFrameRect) *g_UndoFrameRect = g_FrameRect;
    }
    // Undo puts a level's "no frame" back through here, so left -1 is stored too.
    g_FrameRect = {left, top, right, bottom};
    if (g_FrameRestoreActive || !g_UndoFrameRowSpans || !g_PrevFrameRowSpans) return;
    std::memcpy(g_PrevFrameRowSpans, g_UndoFrameRowSpans,
                (size_t(g_ImageHeight) + 1) * sizeof(RowSpanPair));
    // The plane copy is large: it is handed over when its level is next emptied.
    g_PrevFramePlaneSource = g_UndoFramePlane;
}

void SaveFrameMaskRowSpan(RowSpanPair* entry, int32_t left, int32_t right, int32_t y) {
    if (!ClampSpanToImage(&left, &right, y)) return;
    // The span is inclusive and the noted rectangle exclusive, hence the added 1 on both axes.
    NoteFrameRowsTouched({left, y, right + 1, y + 1});
    WidenRowSpans(entry, left, right, y, SaveMarks);
}

void CopyFrameMarkBits(uint8_t* destination, const uint8_t* source, size_t count) {
    uint64_t m = kFrameMarkBits * kEveryByte;
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
        Store(destination + i, Load(source + i) & m);
    for (; i < count; ++i)
        destination[i] = source[i] & kFrameMarkBits;
}

void SplitFrameMarkBits(uint8_t* destination, uint8_t* plane, size_t count) {
    // The copy must come first, as the next step wipes the marks from the plane. A byte 0x35
    // leaves 0x15 in the destination and 0x20 in the plane.
    CopyFrameMarkBits(destination, plane, count);
    MaskBytes(plane, count, kFrameKeptBits, 0);
}

void ClearFrameBorderMarks(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (left == -1 || !ClipToImage(&left, &top, &right, &bottom)) return;
    for (int32_t y = bottom - 1; y >= top; --y) {
        // The saver takes right as inclusive, so it covers one column more than is cleared, unless
        // the image edge cuts it off.
        SaveRowQuietly(left, right, y);
        MaskBytes(g_FramePlane + ImagePixelIndex(left, y), size_t(right - left), kFrameKeptBits, 0);
    }
    NoteFrameEdgesCleared({left, top, right, bottom});
}

namespace {

// A row not yet saved in this level is saved and marked in one pass: the first save of a row is
// the whole request, as the span rule's first case says.
int SaveAndMarkFreshRow(int32_t left, int32_t right, int32_t y, uint8_t bits) {
    if (!g_UndoFrameRowSpans || !g_UndoFramePlane) return 0;
    RowSpanPair& e = g_UndoFrameRowSpans[y];
    // A right1 of -1 means nothing of this row is saved yet. Otherwise the caller must take the
    // path that widens the spans, or marks already changed in this level would overwrite the saved
    // originals.
    if (e.right1 != -1) return 0;
    BeforeUndoFramePlaneWrite();
    // With left 10 and right 20 in an image 100 wide, last is 20, so 11 bytes are saved and 10
    // marked: eight in one word, two singly, and the eleventh only copied. At the image edge both
    // counts are equal.
    int32_t last = std::min(right, g_ImageWidth - 1);
    e.left1 = left;
    e.right1 = last;
    size_t at = ImagePixelIndex(left, y), count = size_t(last - left + 1);
    uint8_t* plane = g_FramePlane + at;
    uint8_t* copy = g_UndoFramePlane + at;
    // The column right of the frame is saved but not marked.
    size_t marked = size_t(right - left), i = 0;
    uint64_t m = kFrameMarkBits * kEveryByte, o = bits * kEveryByte;
    for (; i + 8 <= marked; i += 8) {
        // The old word is read once and stored to the undo copy from v, so the order of the two
        // stores cannot lose the original marks.
        uint64_t v = Load(plane + i);
        Store(copy + i, v & m);
        Store(plane + i, v | o);
    }
    for (; i < count; ++i) {
        copy[i] = plane[i] & kFrameMarkBits;
        if (i < marked) plane[i] |= bits;
    }
    return 1;
}

} // namespace

void MarkFrameBorder(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!ClipToImage(&left, &top, &right, &bottom)) return;
    size_t width = size_t(right - left);
    for (int32_t y = bottom - 1; y >= top; --y) {
        uint8_t* row = g_FramePlane + ImagePixelIndex(left, y);
        // Edges are those of the clipped rectangle. A frame one row high gets top and bottom
        // together, giving 0x0B with the inside bit.
        uint8_t edges = uint8_t((y == bottom - 1 ? kFrameBottom : 0) | (y == top ? kFrameTop : 0));
        uint8_t bits = uint8_t(kFrameInside | edges);
        if (!SaveAndMarkFreshRow(left, right, y, bits)) {
            SaveRowQuietly(left, right, y);
            MaskBytes(row, width, 0xFF, bits);
        }
        // The side marks wait until the row is saved, so the undo copy does not contain them. A
        // single-pixel frame collects both and ends with all five bits, 0x1F.
        row[0] |= kFrameLeft;
        row[width - 1] |= kFrameRight;
    }
    NoteFrameBorderMarked({left, top, right, bottom});
}

void MoveFrameAndMark(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const bool names = !g_FrameRestoreActive && g_UndoFrameRowSpans && g_PrevFrameRowSpans;
    std::vector<RowSpanPair> record;
    // Marking widens the live span table, so its earlier state is kept here. The condition matches
    // the one under which SetFrameRect copies the table.
    if (names) record.assign(g_UndoFrameRowSpans, g_UndoFrameRowSpans + g_ImageHeight + 1);
    MarkFrameBorder(left, top, right, bottom);
    SetFrameRect(left, top, right, bottom);
    // SetFrameRect has just copied the widened spans; this puts back the ones from before the
    // marking.
    if (names) std::copy(record.begin(), record.end(), g_PrevFrameRowSpans);
}

void ClearFrameBitsInRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (left == -1 || !ClipToImage(&left, &top, &right, &bottom)) return;
    for (int32_t y = top; y < bottom; ++y)
        MaskBytes(g_FramePlane + ImagePixelIndex(left, y), size_t(right - left), kFrameKeptBits, 0);
    NoteFrameEdgesCleared({left, top, right, bottom});
}

void SaveFrameRowsOfRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (left == -1 || !ClipToImage(&left, &top, &right, &bottom)) return;
    // The rectangle's right is exclusive and the span's inclusive, so here, unlike in the border
    // routines, no extra column is saved.
    for (int32_t y = bottom - 1; y >= top; --y)
        SaveFrameMaskRowSpan(&g_UndoFrameRowSpans[y], left, right - 1, y);
}

void SaveParkedFrameRowsOfRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (left == -1 || !ClipToImage(&left, &top, &right, &bottom)) return;
    for (int32_t y = bottom - 1; y >= top; --y)
        SaveRowQuietly(left, right - 1, y);
}

void MarkFrameMaskSpan(uint8_t* plane, int32_t left, int32_t right, int32_t y) {
    if (!ClampSpanToImage(&left, &right, y)) return;
    // The AND mask 0xFF keeps every bit, so only the region bit is added.
    MaskBytes(plane + ImagePixelIndex(left, y), size_t(right - left + 1), 0xFF, kFrameRegion);
    NoteFrameRowsTouched({left, y, right + 1, y + 1});
}

void ClearFrameMaskSpan(uint8_t* plane, int32_t left, int32_t right, int32_t y) {
    if (!ClampSpanToImage(&left, &right, y)) return;
    MaskBytes(plane + ImagePixelIndex(left, y), size_t(right - left + 1), uint8_t(~kFrameRegion),
              0);
    NoteFrameRowsTouched({left, y, right + 1, y + 1});
}

void MarkFrameMaskSpans(int32_t top, int32_t bottom, const RowSpanPair* spans) {
    // The table is indexed by image row, not from top, so it must reach up to the last row
    // visited.
    for (int32_t y = std::max(top, 0); y < std::min(bottom, g_ImageHeight); ++y) {
        const RowSpanPair& s = spans[y];
        if (s.right1 >= s.left1) MarkFrameMaskSpan(g_FramePlane, s.left1, s.right1, y);
        if (s.right2 >= s.left2) MarkFrameMaskSpan(g_FramePlane, s.left2, s.right2, y);
    }
}

void ClearFrameMaskSpans(int32_t top, int32_t bottom, const RowSpanPair* spans) {
    for (int32_t y = std::max(top, 0); y < std::min(bottom, g_ImageHeight); ++y) {
        const RowSpanPair& s = spans[y];
        if (s.right1 >= s.left1) ClearFrameMaskSpan(g_FramePlane, s.left1, s.right1, y);
        if (s.right2 >= s.left2) ClearFrameMaskSpan(g_FramePlane, s.left2, s.right2, y);
    }
}

void NoteFrameSpansTouched(const RowSpanPair* spans) {
    if (!spans) return;
    for (int32_t y = 0; y < g_ImageHeight; ++y) {
        const RowSpanPair& s = spans[y];
        if (s.right1 < 0) continue;
        // One rectangle covers both spans and the gap between them: 3 to 5 and 9 to 12 are noted
        // as columns 3 up to, not including, 13.
        int32_t right = s.right2 >= 0 ? s.right2 : s.right1;
        NoteFrameRowsTouched({s.left1, y, right + 1, y + 1});
    }
}
