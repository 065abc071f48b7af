/*
 * Fills and serves the table of stitches, in which a slot number stands for a stitch.
 * BuildStitchTable empties the table and puts two one-cell stitches, made from bitmap resources,
 * in slots 0 and 1; StitchCellPicture then finds the picture for a cell at the current zoom level.
 * The table owns its records and their bitmaps, and FreeStitchTable releases them together with
 * the small and large picture grids.
 */
#include "knit/stitch_table.h"

#include "drawarea/draw_area.h"
#include "shell/alloc.h"
#include "shell/startup.h"

#include "platform/bitmap.h"
#include "platform/draw.h"

#include <cstring>

StitchRecord* g_StitchTable[kStitchSlots] = {};
int32_t g_CurrentStitch = 0;

namespace {

struct BuiltInPictures {
    int32_t smallPicture, smallMask, largePicture, largeMask;
};

constexpr BuiltInPictures kJerseyPictures = {100, 102, 101, 103};
constexpr BuiltInPictures kReversePictures = {104, 106, 105, 107};

StitchPicture** NewPictureGrid(int32_t count) {
    return static_cast<StitchPicture**>(AllocOrWarn(sizeof(StitchPicture*) * size_t(count), 1));
}

StitchPicture* PictureFromResources(int32_t pictureId, int32_t maskId, int32_t w, int32_t h) {
    BitmapHandle picture = LoadBitmapResourceById(g_hInstance, pictureId);
    BitmapHandle mask = LoadBitmapResourceById(g_hInstance, maskId);
    auto* out = static_cast<StitchPicture*>(AllocOrWarn(sizeof(StitchPicture), 1));
    *out = BuildStitchPicture(picture, mask, w, h, 0);
    // The bitmaps are needed just while the picture is built, so both are released here and the
    // record keeps no handle to them.
    if (picture) DeleteObject(picture);
    if (mask) DeleteObject(mask);
    return out;
}

StitchRecord* BuildBuiltInStitch(int32_t state, const BuiltInPictures& ids) {
    auto* record = static_cast<StitchRecord*>(AllocOrWarn(sizeof(StitchRecord), 1));
    record->state = state;
    record->stitches = 1;
    record->rows = 1;
    record->smallPictures = NewPictureGrid(1);
    record->smallPictures[0] = PictureFromResources(ids.smallPicture, ids.smallMask, 8, 5);
    record->largePictures = NewPictureGrid(1);
    record->largePictures[0] = PictureFromResources(ids.largePicture, ids.largeMask, 20, 13);
    record->printPictures = NewPictureGrid(1);
    // A width of 0 marks a picture that could not be built. One such picture makes the whole
    // stitch unusable, so lookups answer null at both sizes.
    if (!record->smallPictures[0]->width || !record->largePictures[0]->width)
        record->state = kStitchUnusable;
    return record;
}

// Gives the address of the grid field, not the grid, so that FreeStitchPictures can clear the
// field too.
StitchPicture*** GridOfKind(int32_t kind, StitchRecord* record) {
    if (kind == 1) return &record->smallPictures;
    if (kind == 2) return &record->largePictures;
    if (kind == 3) return &record->printPictures;
    return nullptr;
}

void DeleteBitmapIfAny(BitmapHandle bitmap) {
    if (bitmap) DeleteObject(bitmap);
}

} // namespace

void FreeStitchPictures(int32_t kind, StitchRecord* record) {
    if (!record) return;
    StitchPicture*** grid = GridOfKind(kind, record);
    if (!grid || !*grid) return;
    // Needs stitches and rows to be still those the grid was built with: 3 stitches by 2 rows
    // frees 6 entries.
    int32_t count = record->stitches * record->rows;
    for (int32_t i = 0; i < count; ++i) {
        StitchPicture* picture = (*grid)[i];
        if (!picture) continue;
        FreeStitchPicture(picture);
        FreeBlock(picture);
    }
    FreeBlock(*grid);
    *grid = nullptr;
}

void FreeStitchTable() {
    for (int32_t slot = 0; slot < kStitchSlots; ++slot) {
        StitchRecord*& record = g_StitchTable[slot];
        if (!record) continue;
        FreeStitchPictures(1, record);
        FreeStitchPictures(2, record);
        // The built-ins' print grid is their one empty entry, also when their pictures could
        // not be loaded; other print grids belong to their builders.
        if (slot < kStitchLibrary) FreeStitchPictures(3, record);
        DeleteBitmapIfAny(record->smallBitmap);
        DeleteBitmapIfAny(record->largeBitmap);
        DeleteBitmapIfAny(record->printBitmap);
        FreeBlock(record);
        // The reference is to the table slot itself, so this makes the slot free again for
        // FindFreeStitchSlot.
        record = nullptr;
    }
}

void BuildStitchTable() {
    FreeStitchTable();
    g_StitchTable[kStitchJersey] = BuildBuiltInStitch(kStitchJersey, kJerseyPictures);
    g_StitchTable[kStitchReverseJersey] =
        BuildBuiltInStitch(kStitchReverseJersey, kReversePictures);
}

int32_t FindFreeStitchSlot() {
    for (int32_t i = 0; i < kStitchSlots; ++i)
        if (!g_StitchTable[i]) return i;
    return -1;
}

int32_t FindStitchByName(const char* name) {
    // The search ends at the first empty slot, so it relies on used slots following each other
    // without a gap.
    for (int32_t i = 0; i < kStitchSlots && g_StitchTable[i]; ++i)
        if (std::strcmp(g_StitchTable[i]->name, name) == 0) return i;
    return -1;
}

const StitchPicture* StitchCellPicture(int32_t stitch, int32_t column, int32_t row) {
    if (stitch < 0 || stitch >= kStitchSlots) return nullptr;
    return StitchRecordCellPicture(g_StitchTable[stitch], column, row);
}

const StitchPicture* StitchRecordCellPicture(const StitchRecord* record, int32_t column,
                                             int32_t row) {
    if (!record) return nullptr;
    StitchPicture* const* grid = g_ZoomLevel == 4 ? record->smallPictures : record->largePictures;
    // A built-in has one cell that repeats everywhere, so any column and row lead to entry 0.
    if (record->state == kStitchJersey || record->state == kStitchReverseJersey) {
        column = 0;
        row = 0;
    } else if (record->state != kStitchLibrary) {
        return nullptr;
    }
    if (!grid || column >= record->stitches || row >= record->rows) return nullptr;
    // With 3 stitches, column 2 of row 1 is entry 2 + 1 x 3 = 5. Column and row must not be
    // negative, as just their upper ends are tested above.
    const StitchPicture* picture = grid[column + row * record->stitches];
    return picture && picture->width ? picture : nullptr;
}
