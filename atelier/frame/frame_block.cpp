/*
 * Moves one image's frame state between the globals and a block. Only pointers and values are
 * copied, so after a save the block and the globals name the same buffers until one side is
 * replaced.
 */
#include "frame/frame_block.h"

#include "drawarea/overlay.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"

void SaveFrameBlock(FrameBlock* block) {
    block->framePlane = g_FramePlane;
    block->frameRect = g_FrameRect;
    block->overlayMode = g_OverlayMode;
    block->undoFramePlane = g_UndoFramePlane;
    block->undoFrameRowSpans = g_UndoFrameRowSpans;
    block->undoFrameRect = g_UndoFrameRect;
    block->undoSavedFrame = g_UndoSavedFrame;
    block->frameColour = g_FrameColour;
    block->frameHighlightOn = g_FrameHighlightOn;
    block->frameHistoryDepth = g_FrameHistoryDepth;
}

void RestoreFrameBlock(const FrameBlock& block) {
    g_FramePlane = block.framePlane;
    g_FrameRect = block.frameRect;
    g_OverlayMode = block.overlayMode;
    g_UndoFramePlane = block.undoFramePlane;
    g_UndoFrameRowSpans = block.undoFrameRowSpans;
    g_UndoFrameRect = block.undoFrameRect;
    g_UndoSavedFrame = block.undoSavedFrame;
    g_FrameColour = block.frameColour;
    g_FrameHighlightOn = block.frameHighlightOn;
    g_FrameHistoryDepth = block.frameHistoryDepth;
    // The restored plane may differ everywhere from the listed one, so the overlays must read it
    // whole.
    NoteFramePlaneChange();
}

// Call it only for a block whose plane the globals no longer use.
void FreeParkedFrameBlock(FrameBlock* block) {
    FreeBlock(block->framePlane);
    *block = {};
}
