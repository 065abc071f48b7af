// The frame globals of one image held together, so that the knit-mode swap parks and restores
// them with the image they belong to.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"

#include <cstdint>

struct FrameBlock {
    uint8_t* framePlane;
    Rect frameRect;
    int32_t overlayMode;
    // The current undo level's frame-plane buffers and flag.
    uint8_t* undoFramePlane;
    RowSpanPair* undoFrameRowSpans;
    Rect* undoFrameRect;
    int32_t undoSavedFrame;
    Colour frameColour;
    int32_t frameHighlightOn;
    int32_t frameHistoryDepth;
};

void SaveFrameBlock(FrameBlock* block);
void RestoreFrameBlock(const FrameBlock& block);
// Releases a parked block's frame plane and empties it; the undo buffers belong to the level
// table and are not touched.
void FreeParkedFrameBlock(FrameBlock* block);
