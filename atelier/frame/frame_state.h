// The current frame and the frame plane, as the image buffers and the undo levels use them.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"

#include <cstdint>

// Frame-plane bits: 0x01 inside, 0x02 top, 0x04 right, 0x08 bottom, 0x10 left edge, 0x20 region
// of an irregular frame; 0x40 and 0x80 are scratch marks of the fill and tracing tools.
constexpr uint8_t kFrameMarkBits = 0x1F;

// One byte per image pixel in the image's bottom-up row order, w x (h + 1) bytes.
extern uint8_t* g_FramePlane;
// Counts the changes of frame-plane bytes: the fit view keeps the frame edges it found until
// the count moves. Whoever changes the bytes calls NoteFramePlaneChange afterwards;
// SaveFrameMaskRowSpan and SetFrameRect count as a change, which covers a tool that records its
// change for undo and renders only after writing.
extern uint32_t g_FramePlaneVersion;
void NoteFramePlaneChange();
// Right and bottom exclusive; left -1 = no frame.
extern Rect g_FrameRect;
extern int32_t g_FrameHighlightOn;
// Number of remembered frames, 0 to 2.
extern int32_t g_FrameHistoryDepth;
// 1 while Previous Frame puts a remembered frame back: SetFrameRect then keeps the copy.
extern int32_t g_PrevFrameRestoring;

void SetFrameRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Before frame-plane bytes [left, right] of image row y change: saves their mark bits into
// g_UndoFramePlane and widens the row's spans.
void SaveFrameMaskRowSpan(RowSpanPair* entry, int32_t left, int32_t right, int32_t y);
