/*
 * Moves the image and undo globals into and out of a record by copying pointers, not pixels: after
 * a save both name the same buffers, and a restore overwrites the globals without freeing what
 * they held.
 */
#include "drawarea/image_set.h"

#include "shell/alloc.h"

void SaveImageSet(ImageSet* set) {
    set->bits = g_ImageBits;
    set->info = g_ImageInfo;
    set->infoCopy = g_ImageInfoCopy;
    set->width = g_ImageWidth;
    set->height = g_ImageHeight;
    set->undoBits = g_UndoBits;
    set->undoRowSpans = g_UndoRowSpans;
    set->undoSavedImage = g_UndoSavedImage;
    set->undoLevelKind = g_UndoLevelKind;
}

void RestoreImageSet(const ImageSet& set) {
    g_ImageBits = set.bits;
    g_ImageInfo = set.info;
    g_ImageInfoCopy = set.infoCopy;
    g_ImageWidth = set.width;
    g_ImageHeight = set.height;
    g_UndoBits = set.undoBits;
    g_UndoRowSpans = set.undoRowSpans;
    g_UndoSavedImage = set.undoSavedImage;
    g_UndoLevelKind = set.undoLevelKind;
}

// The record's buffers must not be current, or the globals would dangle.
void FreeParkedImageSet(ImageSet* set) {
    FreeBlock(set->bits);
    FreeBlock(set->info);
    FreeBlock(set->infoCopy);
    *set = {};
}
