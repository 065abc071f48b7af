// The working image's buffers held together as one record, so that a knit mode can park the
// normal image and install its own. Routines keep using the globals; the record only carries
// them across the swap.
#pragma once

#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"

#include <cstdint>

struct ImageSet {
    uint8_t* bits;
    ImageInfoBlock* info;
    ImageInfoBlock* infoCopy;
    int32_t width;
    int32_t height;
    // The current undo level's buffers and flags.
    uint8_t* undoBits;
    RowSpanPair* undoRowSpans;
    int32_t undoSavedImage;
    int32_t undoLevelKind;
};

// Copies the globals into the record.
void SaveImageSet(ImageSet* set);
// Makes the record's buffers, size and undo pointers current.
void RestoreImageSet(const ImageSet& set);
// Releases a parked record's pixels and headers and empties it; the undo buffers belong to the
// level table and are not touched.
void FreeParkedImageSet(ImageSet* set);
