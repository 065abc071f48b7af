/*
 * Keeps the pixels, frame mask and header that an edit is about to change, and exchanges them with
 * the live ones for Undo and Redo. A snapshot empties the row spans of the level it uses. The edit
 * then reports each stretch of columns before writing it, and the ones not yet recorded are
 * copied. The path splits in two: several levels in a table, walked by StepUndoLevel, or a single
 * level that swaps back and forth. Both work through the g_Undo... pointers, which
 * MakeLevelCurrent aims at one level of the table.
 */
#include "drawarea/undo.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/stream_copy.h"
#include "frame/frame_state.h"
#include "knit/knit_insert_undo.h"
#include "knitedit/knit_undo.h"
#include "layer/layer_table.h"
#include "shell/alloc.h"
#include "shell/command_area.h"

#include "platform/cursor.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <cstring>
#include <utility>

UndoLevel g_UndoLevelTable[kMaxUndoLevels];
// The number of levels in use, which ApplyUndoCount forces to 1 in the layered and the weaving to
// knit modes. g_UndoCountSetting keeps the number the normal mode goes back to.
int32_t g_UndoLevels = kDefaultUndoCount;
int32_t g_UndoCountSetting = kDefaultUndoCount;
// Index of the level the next Undo exchanges, -1 when there is none. After three snapshots this
// and g_UndoNewest are 2; two Undos bring it to 0, and Redo may climb again up to g_UndoNewest.
int32_t g_UndoCurrent = -1;
int32_t g_UndoNewest = -1;
// This and the pointers below, as far as g_UndoFrameRect, borrow from the current level, which
// owns the buffers. They go stale when a level's buffers are swapped or freed and have to be set
// again.
uint8_t* g_UndoBits = nullptr;
RowSpanPair* g_UndoRowSpans = nullptr;
uint8_t* g_UndoFramePlane = nullptr;
RowSpanPair* g_UndoFrameRowSpans = nullptr;
Rect* g_UndoFrameRect = nullptr;
int32_t g_UndoLevelKind = 0;
// What the one-level snapshot holds. With several levels, g_UndoLevelKind answers this instead.
int32_t g_UndoSavedImage = 0;
int32_t g_UndoSavedFrame = 0;
uint8_t* g_PrevFramePlane = nullptr;
RowSpanPair* g_PrevFrameRowSpans = nullptr;
Rect g_PrevFrameRect = {-1, 0, 0, 0};
// Non-null while the Previous Frame copy has not really been made: its content still lies in this
// level's framePlaneCopy, and g_PrevFramePlane is out of date.
uint8_t* g_PrevFramePlaneSource = nullptr;

namespace {

constexpr size_t kSwapChunk = 4096;

int32_t ClampUndoCount(int32_t count) {
    return std::clamp(count, 1, kMaxUndoLevels);
}

// An empty span has right -1, which the tests look for, and a left beyond the last column, so that
// right < left holds as well.
void EmptySpans(RowSpanPair* table) {
    const RowSpanPair empty = {g_ImageWidth + 1, -1, g_ImageWidth + 1, -1};
    std::fill(table, table + g_ImageHeight, empty);
}

RowSpanPair* AllocSpanTable() {
    size_t entries = size_t(g_ImageHeight) + 1;
    auto* table = static_cast<RowSpanPair*>(AllocOrWarn(entries * sizeof(RowSpanPair), 1));
    EmptySpans(table);
    return table;
}

template <typename T> void Release(T*& block) {
    FreeBlock(block);
    block = nullptr;
}

void MakeLevelCurrent(int32_t i) {
    UndoLevel& level = g_UndoLevelTable[i];
    g_UndoBits = level.imageCopy;
    g_UndoRowSpans = level.rowSpans;
    g_UndoFramePlane = level.framePlaneCopy;
    g_UndoFrameRowSpans = level.frameRowSpans;
    g_UndoFrameRect = &level.frameRect;
    g_UndoLevelKind = level.kind;
}

// Both columns are included, so 10 .. 12 copies three pixels. The copy has the image's own layout,
// hence one offset serves both.
void CopyImageColumns(int32_t left, int32_t right, int32_t y) {
    size_t at = ImagePixelIndex(left, y) * kBytesPerPixel;
    CopyBypassingCaches(g_UndoBits + at, g_ImageBits + at,
                        size_t(right - left + 1) * kBytesPerPixel);
}

// Goes through a small stack buffer instead of a block as large as the span: 10000 bytes take
// rounds of 4096, 4096 and 1808. The two ranges must not overlap.
void SwapBytes(uint8_t* a, uint8_t* b, size_t n) {
    uint8_t chunk[kSwapChunk];
    while (n > 0) {
        size_t k = std::min(n, kSwapChunk);
        std::memcpy(chunk, a, k);
        std::memcpy(a, b, k);
        std::memcpy(b, chunk, k);
        a += k;
        b += k;
        n -= k;
    }
}

using SpanAction = void (*)(uint8_t* plane, uint8_t* copy, size_t bytes);

void ExchangeAction(uint8_t* plane, uint8_t* copy, size_t bytes) {
    SwapBytes(plane, copy, bytes);
}
void RestoreAction(uint8_t* plane, uint8_t* copy, size_t bytes) {
    std::memcpy(plane, copy, bytes);
}

// Runs the action on every recorded span of a plane and its undo copy.
void ForEachSpan(const RowSpanPair* spans, uint8_t* plane, uint8_t* copy, size_t bytesPerPixel,
                 SpanAction action) {
    // The two spans of a row must be disjoint. With ExchangeAction, a column lying in both would
    // be swapped twice and so end up unchanged.
    if (!spans || !plane || !copy) return;
    for (int32_t y = 0; y < g_ImageHeight; ++y) {
        const RowSpanPair& e = spans[y];
        if (e.right1 >= 0) {
            size_t at = ImagePixelIndex(e.left1, y) * bytesPerPixel;
            action(plane + at, copy + at, size_t(e.right1 - e.left1 + 1) * bytesPerPixel);
        }
        if (e.right2 >= 0) {
            size_t at = ImagePixelIndex(e.left2, y) * bytesPerPixel;
            action(plane + at, copy + at, size_t(e.right2 - e.left2 + 1) * bytesPerPixel);
        }
    }
}

void ExchangeImageSpans() {
    ForEachSpan(g_UndoRowSpans, g_ImageBits, g_UndoBits, kBytesPerPixel, ExchangeAction);
}

void ExchangeHeaders() {
    if (!g_ImageInfo || !g_ImageInfoCopy) return;
    std::swap(*g_ImageInfo, *g_ImageInfoCopy);
}

void CopyHeaderToCopy() {
    if (!g_ImageInfo || !g_ImageInfoCopy) return;
    *g_ImageInfoCopy = *g_ImageInfo;
}

int UsesMultiLevelUndo() {
    return g_WorkMode == kWorkModeNormal && g_UndoLevels != 1;
}

// An exchange walks every row of a possibly large image; answers the cursor to put back.
CursorHandle ShowWaitCursor() {
    return SetCursor(LoadSystemCursor(IDC_WAIT));
}

// Its own inverse: the first call takes the edit back, the second brings it in again. That is why
// the one-level path needs neither a direction nor a position.
void OneLevelExchange() {
    CursorHandle previous = ShowWaitCursor();
    if (g_UndoSavedImage) ExchangeImageSpans();
    if (g_UndoSavedFrame) SwapFramePlaneUndo();
    ExchangeHeaders();
    RefreshImageRect(g_hDrawArea, g_VisibleRect);
    SetCursor(previous);
}

// Both directions after the refusal test: exchange the current level, and step back on Undo.
void ExchangeCurrentLevel(int32_t direction) {
    if (g_UndoLevelKind == kUndoImageRows || g_UndoLevelKind == kUndoBoth) ExchangeImageSpans();
    if (g_UndoLevelKind == kUndoFrameRows || g_UndoLevelKind == kUndoBoth) {
        SwapLevelFramePlane(direction);
    }
    // Only after the exchange, since the step points g_UndoBits and the rest at the level below.
    // Redo has already stepped forward in MultiLevelUndoRedo: from level 2, Undo swaps 2 and moves
    // to 1, then Redo moves to 2 and swaps it again.
    if (direction != 1) StepUndoLevel(0);
    ExchangeHeaders();
    RefreshImageRect(g_hDrawArea, g_VisibleRect);
}

void SetSpan1(RowSpanPair* e, int32_t a, int32_t b) {
    e->left1 = a;
    e->right1 = b;
}

void SetSpan2(RowSpanPair* e, int32_t a, int32_t b) {
    e->left2 = a;
    e->right2 = b;
}

// Span 1 grows right to b (> right1); reaching span 2 swallows it.
void ExtendSpan1(RowSpanPair* e, int32_t b, int32_t y, SpanCopy copy) {
    if (b < e->left2) {
        copy(e->right1 + 1, b, y);
        e->right1 = b;
        return;
    }
    // Spans 10 .. 20 and 30 .. 40 widened to 45 copy 21 .. 29 here and 41 .. 45 below, leaving the
    // single span 10 .. 45. Where the spans touch, this range is empty and copies zero bytes.
    copy(e->right1 + 1, e->left2 - 1, y);
    if (b <= e->right2) {
        e->right1 = e->right2;
    } else {
        copy(e->right2 + 1, b, y);
        e->right1 = b;
    }
    SetSpan2(e, g_ImageWidth + 1, -1);
}

// The request sticks out of span 1 on at least one side. Clear of it, it becomes a span of its
// own, with span 1 kept as the left one; otherwise only the parts sticking out are copied. Span 10
// .. 20 asked for 5 .. 25 copies 5 .. 9 and 21 .. 25.
void WidenSingleSpan(RowSpanPair* e, int32_t a, int32_t b, int32_t y, SpanCopy copy) {
    if (a > e->right1) {
        copy(a, b, y);
        SetSpan2(e, a, b);
        return;
    }
    if (b < e->left1) {
        SetSpan2(e, e->left1, e->right1);
        copy(a, b, y);
        SetSpan1(e, a, b);
        return;
    }
    if (a < e->left1) {
        copy(a, e->left1 - 1, y);
        if (b > e->right1) {
            copy(e->right1 + 1, b, y);
            e->right1 = b;
        }
        e->left1 = a;
        return;
    }
    copy(e->right1 + 1, b, y);
    e->right1 = b;
}

// There is no third span, so a request in a gap or beyond the ends stretches a neighbour and takes
// the columns between along. Spans 10 .. 20 and 50 .. 60 asked for 30 .. 35 copy 30 .. 49, and
// span 2 becomes 30 .. 60.
void WidenTwoSpans(RowSpanPair* e, int32_t a, int32_t b, int32_t y, SpanCopy copy) {
    if (a >= e->left2) {
        if (b <= e->right2) return;
        copy(e->right2 + 1, b, y);
        e->right2 = b;
        return;
    }
    if (a > e->right1) {
        copy(a, e->left2 - 1, y);
        e->left2 = a;
        if (b > e->right2) {
            copy(e->right2 + 1, b, y);
            e->right2 = b;
        }
        return;
    }
    if (a < e->left1) {
        copy(a, e->left1 - 1, y);
        e->left1 = a;
        if (b <= e->right1) return;
    }
    ExtendSpan1(e, b, y, copy);
}

// A level whose frame record is about to be emptied hands its copy to the Previous Frame copy
// that stands for it, and takes the old Previous Frame buffer in its place.
void HandOverPrevFramePlane(UndoLevel& level) {
    if (!g_PrevFramePlaneSource || g_PrevFramePlaneSource != level.framePlaneCopy) return;
    // Swapping pointers spares a copy of the whole plane. It works because both buffers hold one
    // byte for each image pixel. g_UndoFramePlane may still name the buffer given away, so callers
    // set it again afterwards.
    std::swap(level.framePlaneCopy, g_PrevFramePlane);
    g_PrevFramePlaneSource = nullptr;
}

// The one-level path's record is the level holding the current copy.
void HandOverCurrentPrevFramePlane() {
    for (int32_t i = 0; i < g_UndoLevels; ++i) {
        UndoLevel& level = g_UndoLevelTable[i];
        if (level.framePlaneCopy != g_UndoFramePlane) continue;
        HandOverPrevFramePlane(level);
        g_UndoFramePlane = level.framePlaneCopy;
        return;
    }
}

} // namespace

// Makes the postponed Previous Frame copy real, after which the level's plane may be overwritten
// without changing it.
void SettlePrevFramePlane() {
    if (!g_PrevFramePlaneSource) return;
    // Read back only by Previous Frame: the whole plane goes past the caches, so that the
    // edit that settles it keeps its own planes cached.
    CopyBypassingCaches(g_PrevFramePlane, g_PrevFramePlaneSource, ImagePixelCount());
    g_PrevFramePlaneSource = nullptr;
}

void SetUndoCountSetting(int32_t count) {
    g_UndoCountSetting = ClampUndoCount(count);
    g_UndoLevels = g_UndoCountSetting;
}

// Overwrites the table's pointers without releasing them, so existing levels must go through
// FreeUndoLevels first.
void AllocUndoLevels() {
    DropShiftRecord();
    if (g_ImageInfo) WriteImageHeader(g_ImageInfo);
    g_UndoLevels = ClampUndoCount(g_UndoLevels);
    size_t pixels = ImagePixelCount();
    for (int32_t i = 0; i < g_UndoLevels; ++i) {
        UndoLevel& level = g_UndoLevelTable[i];
        level.imageCopy = static_cast<uint8_t*>(AllocOrWarn(pixels * kBytesPerPixel, 1));
        level.rowSpans = AllocSpanTable();
        level.framePlaneCopy = static_cast<uint8_t*>(AllocOrWarn(pixels, 1));
        level.frameRowSpans = AllocSpanTable();
        level.frameRect = {-1, 0, 0, 0};
        level.kind = kUndoImageRows;
    }
    g_PrevFramePlane = static_cast<uint8_t*>(AllocOrWarn(pixels, 1));
    g_PrevFrameRowSpans = AllocSpanTable();
    g_PrevFrameRect = {-1, 0, 0, 0};
    g_PrevFramePlaneSource = nullptr;
    g_UndoCurrent = -1;
    g_UndoNewest = -1;
    // Level 0 is made current although g_UndoCurrent is -1: the one-level path stays on it and
    // never steps.
    MakeLevelCurrent(0);
    // The one-level path has no refusal: fresh levels hold nothing, so Undo must find nothing,
    // neither rows nor a frame nor a header of an edit made before.
    g_UndoSavedImage = 0;
    g_UndoSavedFrame = 0;
    CopyHeaderToCopy();
}

void FreeUndoLevels() {
    FreeShiftRecord();
    // Walks the whole table, not just g_UndoLevels entries, because SetUndoCount changes that
    // number before the old buffers are freed. A null imageCopy marks an unused level, so a second
    // call does no harm.
    for (UndoLevel& level : g_UndoLevelTable) {
        if (!level.imageCopy) continue;
        Release(level.rowSpans);
        Release(level.frameRowSpans);
        Release(level.framePlaneCopy);
        Release(level.imageCopy);
    }
    Release(g_PrevFramePlane);
    Release(g_PrevFrameRowSpans);
    g_PrevFramePlaneSource = nullptr;
    g_UndoBits = nullptr;
    g_UndoRowSpans = nullptr;
    g_UndoFramePlane = nullptr;
    g_UndoFrameRowSpans = nullptr;
    g_UndoFrameRect = nullptr;
    g_UndoCurrent = -1;
    g_UndoNewest = -1;
}

void ApplyUndoCount() {
    FreeUndoLevels();
    // The layered mode keeps one level, as the other modes do.
    if (g_WorkMode == kWorkModeNormal) g_UndoLevels = g_LayeredMode ? 1 : g_UndoCountSetting;
    if (g_WorkMode >= kWorkModeWeaving && g_WorkMode <= kWorkModeKnitS2) g_UndoLevels = 1;
    AllocUndoLevels();
    // One Undo button below 2 levels, Undo1 and Redo1 from 2 on.
    RepaintUndoButtons();
}

void SetUndoCount(int32_t count) {
    g_UndoLevels = ClampUndoCount(count);
    ApplyUndoCount();
}

void TakeUndoSnapshot(int32_t kind) {
    // An insertion's record dies with the image spans it stands for; kept ones are written out.
    // One level: after a frame-only snapshot Undo and revert leave the image alone, and the next
    // image snapshot empties the spans, so nothing would read the written-out rows.
    if (!UsesMultiLevelUndo() && kind >= 1 && kind <= 3)
        DropShiftRecord();
    else
        ExpandShiftRecord();
    if (UsesMultiLevelUndo()) {
        TakeMultiLevelUndoSnapshot(kind);
        return;
    }
    // Kind 1 starts a new image record, 2 a new frame record, 3 both. With another kind the spans
    // and the saved flags stay, and the edit adds to the record already there.
    if (kind == 1 || kind == 3) EmptySpans(g_UndoRowSpans);
    if (kind == 2 || kind == 3) {
        HandOverCurrentPrevFramePlane();
        EmptySpans(g_UndoFrameRowSpans);
    }
    // A record kept on may still be written by this edit.
    BeforeUndoFramePlaneWrite();
    if (kind >= 1 && kind <= 3) {
        g_UndoSavedImage = kind != 2;
        g_UndoSavedFrame = kind != 1;
    }
    CopyHeaderToCopy();
    g_ImageChanged = 1;
}

int TakeMultiLevelUndoSnapshot(int32_t kind) {
    // Kinds 1 .. 3 become operations 2 .. 4 of StepUndoLevel, whose 0 and 1 are the steps back and
    // forward.
    int done = StepUndoLevel(kind + 1);
    CopyHeaderToCopy();
    g_ImageChanged = 1;
    return done;
}

// Operation 0 steps back, 1 steps forward, and 2 .. 4 open a new level of kind op - 2. Only the
// position and the pointers move here; exchanging pixels is up to the caller. Answers 0, after a
// beep, when there is no level to step to.
int StepUndoLevel(int32_t op) {
    if (op == 0) {
        if (g_UndoCurrent < 0) return Beep(), 0;
        --g_UndoCurrent;
        // Below the first level the index is -1, but the pointers stay on level 0 so that they
        // remain valid.
        MakeLevelCurrent(std::max(g_UndoCurrent, 0));
        return 1;
    }
    if (op == 1) {
        if (g_UndoCurrent >= g_UndoNewest) return Beep(), 0;
        MakeLevelCurrent(++g_UndoCurrent);
        return 1;
    }
    if (op < 2 || op > 4) return 1;
    // A new edit ends the chance to redo: with current 2 and newest 4, both become 3, and the old
    // level 3 is reused.
    g_UndoNewest = g_UndoCurrent;
    // With three levels A, B, C all taken, the rotation gives B, C, A. The index stays 2, now
    // naming A's buffers, which are emptied below.
    if (g_UndoCurrent < g_UndoLevels - 1) {
        g_UndoNewest = ++g_UndoCurrent;
    } else {
        // The ring is full: the oldest level's buffers become the newest level.
        std::rotate(g_UndoLevelTable, g_UndoLevelTable + 1, g_UndoLevelTable + g_UndoLevels);
    }
    UndoLevel& level = g_UndoLevelTable[g_UndoCurrent];
    EmptySpans(level.rowSpans);
    // Must precede MakeLevelCurrent, as it may exchange the level's frame buffer.
    HandOverPrevFramePlane(level);
    EmptySpans(level.frameRowSpans);
    level.frameRect = g_FrameRect;
    level.kind = op - 2;
    MakeLevelCurrent(g_UndoCurrent);
    return 1;
}

// Narrows the span in place and answers whether anything is left. In an image 100 wide, -5 .. 120
// becomes 0 .. 99, while 100 .. 110 becomes 100 .. 99 and answers 0.
int ClampSpanToImage(int32_t* left, int32_t* right, int32_t y) {
    if (y < 0 || y >= g_ImageHeight) return 0;
    *left = std::max(*left, 0);
    *right = std::min(*right, g_ImageWidth - 1);
    return *right >= *left;
}

// Calls copy just for columns the entry does not cover yet. Covered ones may have been edited
// since, and copying them again would replace the saved original with the edited pixel. Expects a
// <= b, both within the image.
void WidenRowSpans(RowSpanPair* e, int32_t a, int32_t b, int32_t y, SpanCopy copy) {
    if (e->right1 == -1) {
        copy(a, b, y);
        SetSpan1(e, a, b);
        return;
    }
    if (a >= e->left1 && b <= e->right1) return;
    if (e->right2 == -1) {
        WidenSingleSpan(e, a, b, y, copy);
        return;
    }
    WidenTwoSpans(e, a, b, y, copy);
}

namespace {

// The columns of a .. b that none of the old entry's spans covered, copied into the undo copy.
void CopyColumnsNotIn(int32_t a, int32_t b, const RowSpanPair& old, int32_t y) {
    // Relies on span 1 lying left of span 2, as a moves right past each. For 5 .. 50 against 10 ..
    // 20 and 30 .. 40, it copies 5 .. 9, 21 .. 29 and, after the loop, 41 .. 50.
    for (auto [left, right] : {std::pair{old.left1, old.right1}, {old.left2, old.right2}}) {
        if (right < left || right < a || left > b) continue;
        if (left > a) CopyImageColumns(a, left - 1, y);
        a = std::max(a, right + 1);
    }
    if (a <= b) CopyImageColumns(a, b, y);
}

} // namespace

// For an entry widened without copying: old is its state before. Has to run while the new columns
// still hold their original pixels.
void CopyNewlyCoveredColumns(const RowSpanPair& entry, const RowSpanPair& old, int32_t y) {
    if (entry.right1 >= 0) CopyColumnsNotIn(entry.left1, entry.right1, old, y);
    if (entry.right2 >= 0) CopyColumnsNotIn(entry.left2, entry.right2, old, y);
}

// To be called before the pixels are written, since it saves what the image holds at that moment.
void SaveUndoRowSpan(RowSpanPair* entry, int32_t left, int32_t right, int32_t y) {
    if (g_WorkMode == kWorkModeKnitS1 || g_WorkMode == kWorkModeKnitS2)
        return KnitSaveUndoRowSpan(entry, left, right, y);
    if (!ClampSpanToImage(&left, &right, y)) return;
    WidenRowSpans(entry, left, right, y, CopyImageColumns);
}

void UndoRedo(int32_t direction) {
    if (g_WorkMode == kWorkModeKnitS1 || g_WorkMode == kWorkModeKnitS2) return KnitSwapUndo();
    if (UsesMultiLevelUndo()) {
        MultiLevelUndoRedo(direction);
        return;
    }
    OneLevelExchange();
}

// A refused Redo beeps twice: once in the refused step, once here.
void MultiLevelUndoRedo(int32_t direction) {
    CursorHandle previous = ShowWaitCursor();
    // Redo steps forward as part of the test, whereas Undo is only tested here and steps after its
    // exchange.
    bool refused = direction == 1 ? !StepUndoLevel(1) : g_UndoCurrent < 0;
    if (refused)
        Beep();
    else
        ExchangeCurrentLevel(direction);
    SetCursor(previous);
}

void SwapFramePlaneUndo() {
    // Without a frame to restore, no SetFrameRect below names the copy again.
    if (!g_UndoFrameRect) BeforeUndoFramePlaneWrite();
    ForEachSpan(g_UndoFrameRowSpans, g_FramePlane, g_UndoFramePlane, 1, ExchangeAction);
    NoteFrameSpansTouched(g_UndoFrameRowSpans);
    if (!g_UndoFrameRect) return;
    // Exchanged here rather than through SetFrameRect's store, which skips frames of left -1
    // and would leave such a step's frame unrestored.
    Rect outgoing = g_FrameRect;
    // Both rectangles are read before SetFrameRect and the copy is written after it, so a store
    // made by that call cannot spoil the exchange.
    Rect incoming = *g_UndoFrameRect;
    SetFrameRect(incoming.left, incoming.top, incoming.right, incoming.bottom);
    *g_UndoFrameRect = outgoing;
}

void SwapLevelFramePlane(int32_t) {
    SwapFramePlaneUndo();
}

// Copies one way, unlike UndoRedo: the record stays as it was, so an edit can be reverted and
// drawn anew repeatedly from one snapshot.
void RestoreImageFromUndo() {
    if (g_WorkMode == kWorkModeKnitS1 || g_WorkMode == kWorkModeKnitS2) return KnitRevertToUndo();
    int savedImage = g_UndoSavedImage;
    int savedFrame = g_UndoSavedFrame;
    if (UsesMultiLevelUndo()) {
        savedImage = g_UndoLevelKind == kUndoImageRows || g_UndoLevelKind == kUndoBoth;
        savedFrame = g_UndoLevelKind == kUndoFrameRows || g_UndoLevelKind == kUndoBoth;
    }
    if (savedImage) {
        ForEachSpan(g_UndoRowSpans, g_ImageBits, g_UndoBits, kBytesPerPixel, RestoreAction);
    }
    if (savedFrame) RestoreFramePlaneFromUndo();
    if (g_ImageInfo && g_ImageInfoCopy) *g_ImageInfo = *g_ImageInfoCopy;
}

// Goes by the recorded image spans alone, whatever the saved flags or the level's kind say, and
// leaves the frame plane as it is outside the knit modes.
void RestoreImageRowsFromUndo() {
    if (g_WorkMode == kWorkModeKnitS1 || g_WorkMode == kWorkModeKnitS2) return KnitRevertToUndo();
    ForEachSpan(g_UndoRowSpans, g_ImageBits, g_UndoBits, kBytesPerPixel, RestoreAction);
    if (g_ImageInfo && g_ImageInfoCopy) *g_ImageInfo = *g_ImageInfoCopy;
}

void RestoreFramePlaneFromUndo() {
    ForEachSpan(g_UndoFrameRowSpans, g_FramePlane, g_UndoFramePlane, 1, RestoreAction);
    NoteFrameSpansTouched(g_UndoFrameRowSpans);
}

void SaveFrameAreaForUndo(int32_t copyImage, int32_t copyFrame, int32_t clearImage,
                          int32_t clearFrame) {
    Rect r = g_FrameRect;
    if (r.left == -1) return;
    int32_t left = std::max(r.left, 0);
    // From here right is included while bottom stays excluded. A frame reaching to 120 in an image
    // 100 wide gives right 99.
    int32_t right = std::min(r.right, g_ImageWidth) - 1;
    int32_t top = std::max(r.top, 0);
    int32_t bottom = std::min(r.bottom, g_ImageHeight);
    if (right < left) return;
    size_t count = size_t(right - left + 1);
    // The rows below are copied straight into the level's plane, which may still stand for the
    // Previous Frame copy.
    if (copyFrame) BeforeUndoFramePlaneWrite();
    for (int32_t y = bottom - 1; y >= top; --y) {
        size_t at = ImagePixelIndex(left, y);
        uint8_t* pixels = g_ImageBits + at * kBytesPerPixel;
        // The direct copy records no span, so an exchange reaches these bytes only where the row's
        // spans already cover them. The other branch records the span and keeps columns saved
        // earlier.
        if (copyImage) {
            std::memcpy(g_UndoBits + at * kBytesPerPixel, pixels, count * kBytesPerPixel);
        } else {
            SaveUndoRowSpan(&g_UndoRowSpans[y], left, right, y);
        }
        // Clearing has to follow the save in the same row, or the undo copy would receive zeros.
        if (clearImage) std::memset(pixels, 0, count * kBytesPerPixel);
        if (copyFrame) {
            std::memcpy(g_UndoFramePlane + at, g_FramePlane + at, count);
        } else {
            SaveFrameMaskRowSpan(&g_UndoFrameRowSpans[y], left, right, y);
        }
        if (clearFrame) std::memset(g_FramePlane + at, 0, count);
    }
    if (clearFrame) NoteFrameEdgesCleared({left, top, right + 1, bottom});
}
