// Reshape's quadrilaterals, its strip and its modes. Corners run 0 bottom-left, 1 top-left,
// 2 top-right, 3 bottom-right; edge e joins corner e to corner e + 1 (mod 4).
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

// The strip: Re-Define 1st Point, Normal, Parallel, Trapezoidal, Horizontal Drag, Vertical
// Drag. The normal and knit sets share the table.
constexpr int kReshapeBackStepRecord = 1;
constexpr int kNormalReshapeRecord = 2;
constexpr int kParallelReshapeRecord = 3;
constexpr int kTrapezoidalReshapeRecord = 4;
constexpr int kReshapeHorizontalRecord = 5;
constexpr int kReshapeVerticalRecord = 6;
extern SubCommandTable<6> ReshapeSubCommands;

extern Point ReshapeQuad[4];
extern Point ReshapeOriginalQuad[4];
// Before the last applied move; x -1 in corner 0: no move applied in this command yet.
extern Point ReshapePreviousQuad[4];
extern int32_t g_ReshapeCorner;
extern RowSpanPair* g_ReshapeSpans;
// The dragged corner and its partner as last accepted.
extern Point g_ReshapeDragPoint[2];
// Image-sized, the frame rectangle's pixels at their own offsets: the source of every mapping.
extern uint8_t* ReshapeSourceCopy;

// 1 in Parallel or Trapezoidal, where a partner corner moves too.
int ReshapePairMode();
// The corner that moves with k in the pair modes (by the drag direction).
int ReshapePartner(int k);
