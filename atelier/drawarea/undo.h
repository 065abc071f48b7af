// Undo levels and row spans: every edit saves the columns it is about to change.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int32_t kMaxUndoLevels = 100;
constexpr int32_t kDefaultUndoCount = 3;

// Up to two disjoint inclusive column ranges of one image row, span 2 right of span 1. An empty
// span is right -1 with left w + 1.
struct RowSpanPair {
    int32_t left1;
    int32_t right1;
    int32_t left2;
    int32_t right2;
    bool operator==(const RowSpanPair&) const = default;
};

// Kinds of a level: what it holds.
constexpr int32_t kUndoImageRows = 0;
constexpr int32_t kUndoFrameRows = 1;
constexpr int32_t kUndoBoth = 2;

struct UndoLevel {
    RowSpanPair* rowSpans;   // h + 1 entries, indexed by image row
    uint8_t* imageCopy;      // same layout as g_ImageBits; only the recorded spans matter
    uint8_t* framePlaneCopy; // same layout as g_FramePlane
    RowSpanPair* frameRowSpans;
    Rect frameRect; // the frame kept with the level; left -1 at allocation
    int32_t kind;
};

extern UndoLevel g_UndoLevelTable[kMaxUndoLevels];
extern int32_t g_UndoLevels;
extern int32_t g_UndoCountSetting;
// Newest level that Undo would take back (-1 = nothing); highest index Redo can reach.
extern int32_t g_UndoCurrent;
extern int32_t g_UndoNewest;
// The current level's buffers.
extern uint8_t* g_UndoBits;
extern RowSpanPair* g_UndoRowSpans;
extern uint8_t* g_UndoFramePlane;
extern RowSpanPair* g_UndoFrameRowSpans;
extern Rect* g_UndoFrameRect;
extern int32_t g_UndoLevelKind;
// One-level path: the last snapshot saved image rows, frame-plane rows.
extern int32_t g_UndoSavedImage;
extern int32_t g_UndoSavedFrame;
// The Previous Frame copy, allocated and reset with the levels.
extern uint8_t* g_PrevFramePlane;
extern RowSpanPair* g_PrevFrameRowSpans;
extern Rect g_PrevFrameRect;
// While set, g_PrevFramePlane stands for this undo plane copy as it is now: a frame change
// names the copy rather than copying it. The level takes the old Previous Frame buffer when its
// record is next emptied, so nothing is copied then; a write into the copy before that, or a
// read of the Previous Frame copy, copies it first.
extern uint8_t* g_PrevFramePlaneSource;
// Copies the named undo plane copy into g_PrevFramePlane now, if one is named.
void SettlePrevFramePlane();
// Before a write into the current level's frame plane copy outside a fresh record.
inline void BeforeUndoFramePlaneWrite() {
    if (g_PrevFramePlaneSource && g_PrevFramePlaneSource == g_UndoFramePlane)
        SettlePrevFramePlane();
}

// Validated entry of the UndoCount setting: sets both counts, kept within 1 .. kMaxUndoLevels.
void SetUndoCountSetting(int32_t count);

void AllocUndoLevels();
// Frees every slot that holds buffers, whatever the count in use, and the Previous Frame copy.
void FreeUndoLevels();
void ApplyUndoCount();
void SetUndoCount(int32_t count);

// kind 1 image, 2 frame plane, 3 both; once before an edit's first change.
void TakeUndoSnapshot(int32_t kind);
int TakeMultiLevelUndoSnapshot(int32_t kind);
// op 0 back, 1 forward, 2..4 new level of kind op - 2; answers 0 when refused.
int StepUndoLevel(int32_t op);

// Before columns [left, right] of image row y change, saves what is not yet saved.
void SaveUndoRowSpan(RowSpanPair* entry, int32_t left, int32_t right, int32_t y);
// direction 0 Undo, 1 Redo.
void UndoRedo(int32_t direction);
void MultiLevelUndoRedo(int32_t direction);
void SwapFramePlaneUndo();
void SwapLevelFramePlane(int32_t direction);
// Takes back the changes since the current snapshot without keeping them; the caller redraws.
void RestoreImageFromUndo();
// Only the image rows, whatever the level holds: the frame plane stays as it is.
void RestoreImageRowsFromUndo();
void RestoreFramePlaneFromUndo();
void SaveFrameAreaForUndo(int32_t copyImage, int32_t copyFrame, int32_t clearImage,
                          int32_t clearFrame);

// Shared by the image and frame-plane span savers.
using SpanCopy = void (*)(int32_t left, int32_t right, int32_t y);
// Clamps [left, right] into the image; 0 when nothing of it lies in row y of the image.
int ClampSpanToImage(int32_t* left, int32_t* right, int32_t y);
// Widens the entry to cover [a, b] (inside the image), calling copy for each newly covered range.
void WidenRowSpans(RowSpanPair* entry, int32_t a, int32_t b, int32_t y, SpanCopy copy);
// The copy for a caller that saves the newly covered bytes itself, in the pass that writes them.
inline void SpanCopiedByCaller(int32_t, int32_t, int32_t) {}
// What image row y's entry covers and `old`, the same entry before, did not, copied into the
// undo copy: the saves of a caller that widened the entry with SpanCopiedByCaller.
void CopyNewlyCoveredColumns(const RowSpanPair& entry, const RowSpanPair& old, int32_t y);
