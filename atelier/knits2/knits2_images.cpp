#include "knits2/knits2_images.h"

#include "drawarea/draw_area.h"
#include "drawarea/view_geometry.h"
#include "knit/knit_pattern_file.h"
#include "knit/knit_tension.h"
#include "knit/stitch_picture_grid.h"
#include "shell/alloc.h"
#include "shell/startup.h"

#include "platform/bitmap.h"
#include "platform/draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

const int32_t kKnitS2StepLevels[kKnitS2Steps] = {-1, -1, -1, -1, -1, 1, 2, 3, 4, 5};
const int32_t kKnitS2StepPercents[kKnitS2Steps] = {50, 60, 70, 80, 90, 0, 0, 0, 0, 0};

int32_t g_KnitS2CellWidths[kKnitS2Steps] = {};
int32_t g_KnitS2CellHeights[kKnitS2Steps] = {};
KnitS2StitchImageSet* g_KnitS2StitchImages[kStitchSlots] = {};
KnitS2StitchImageSet* g_KnitS2ReadStitchImages[kStitchSlots] = {};

namespace {

constexpr int32_t kLevelWidths[5] = {16, 18, 20, 22, 24};
constexpr int32_t kPercentWidths[5] = {6, 8, 10, 12, 14};
constexpr int32_t kMaxCellRatio = 8;
// Steps below this one take the small pictures.
constexpr int32_t kFirstLargeStep = 2;

struct BuiltInIds {
    int32_t smallPicture, largePicture, smallMask, largeMask;
};
constexpr BuiltInIds kJerseyIds = {124, 125, 126, 127};
constexpr BuiltInIds kReverseIds = {128, 129, 130, 131};

StitchPicture**& StepArray(KnitS2StitchImageSet* set, int32_t step) {
    return set->steps[kKnitS2Steps + step];
}

KnitS2StitchImageSet* NewSet(int32_t count) {
    auto* set = static_cast<KnitS2StitchImageSet*>(AllocOrWarn(sizeof(KnitS2StitchImageSet), 1));
    set->count = count;
    return set;
}

StitchPicture** NewPictureArray(int32_t count) {
    return static_cast<StitchPicture**>(AllocOrWarn(sizeof(StitchPicture*) * size_t(count), 1));
}

// A built-in picture from both sources scaled to w x h; width 0 when either cannot be read.
StitchPicture* BuiltInPicture(const StitchSource* pair, int32_t w, int32_t h) {
    auto* out = static_cast<StitchPicture*>(AllocOrWarn(sizeof(StitchPicture), 1));
    if (pair[0].rows.empty() || pair[1].rows.empty()) return out;
    std::vector<uint8_t> picture, mask;
    ScaleStitchSource(pair[0], w, h, &picture);
    ScaleStitchSource(pair[1], w, h, &mask);
    *out = BuildStitchPictureOfRows(picture.data(), mask.data(), ptrdiff_t(w) * 3, w, h, 0);
    return out;
}

// The resource bitmap's rows; none when it is missing or unreadable.
StitchSource ResourceSource(int32_t id) {
    StitchSource source;
    BitmapHandle bitmap = LoadBitmapResourceById(g_hInstance, id);
    if (!bitmap) return source;
    if (!ReadStitchSource(bitmap, &source)) source.rows.clear();
    DeleteObject(bitmap);
    return source;
}

void BuildBuiltInSet(int32_t slot, const BuiltInIds& ids) {
    KnitS2StitchImageSet* set = NewSet(1);
    g_KnitS2StitchImages[slot] = set;
    const StitchSource small[2] = {ResourceSource(ids.smallPicture), ResourceSource(ids.smallMask)};
    const StitchSource large[2] = {ResourceSource(ids.largePicture), ResourceSource(ids.largeMask)};
    for (int32_t s = 0; s < kKnitS2Steps; ++s) {
        StepArray(set, s) = NewPictureArray(1);
        StepArray(set, s)[0] = BuiltInPicture(s < kFirstLargeStep ? small : large,
                                              g_KnitS2CellWidths[s], g_KnitS2CellHeights[s]);
    }
}

// One step of one library stitch from its read source; the step stays null when its pictures
// cannot be made.
void BuildLibraryStep(const StitchRecord& record, const StitchSource& source,
                      KnitS2StitchImageSet* set, int32_t step) {
    int32_t w = g_KnitS2CellWidths[step], h = g_KnitS2CellHeights[step];
    int64_t totalWidth = int64_t(w) * record.stitches, totalHeight = int64_t(h) * record.rows;
    if (totalWidth <= 0 || totalHeight <= 0 || totalWidth * totalHeight > kMaxBitmapPixels) return;
    if (source.rows.empty()) return;
    std::vector<uint8_t> scaled;
    ScaleStitchSource(source, int32_t(totalWidth), int32_t(totalHeight), &scaled);
    StepArray(set, step) = NewPictureArray(record.stitches * record.rows);
    BuildStitchPictureCells(StepArray(set, step), record.stitches, record.rows, scaled, w, h);
}

void BuildSlot(StitchRecord* const* table, KnitS2StitchImageSet** cache, int32_t slot) {
    if (slot < 0 || slot >= kStitchSlots) return;
    const StitchRecord* record = table[slot];
    if (!record || record->state == kStitchUnusable || record->stitches <= 0 || record->rows <= 0)
        return;
    KnitS2StitchImageSet* set = NewSet(record->stitches * record->rows);
    cache[slot] = set;
    // Each source is read once for all the steps that scale it.
    StitchSource small, large;
    if (!ReadStitchSource(record->smallBitmap, &small)) small.rows.clear();
    if (!ReadStitchSource(record->largeBitmap, &large)) large.rows.clear();
    for (int32_t s = 0; s < kKnitS2Steps; ++s)
        BuildLibraryStep(*record, s < kFirstLargeStep ? small : large, set, s);
}

void FreeCache(StitchRecord* const* table, KnitS2StitchImageSet** cache) {
    for (int32_t slot = 0; slot < kStitchSlots; ++slot) {
        if (!cache[slot]) continue;
        FreeKnitS2StitchImageSet(table[slot], cache[slot]);
        FreeBlock(cache[slot]);
        cache[slot] = nullptr;
    }
}

} // namespace

void GetKnitS2CellSize(int32_t level, int32_t percent, double stitchesPerInch, double rowsPerInch,
                       int32_t* width, int32_t* height) {
    int32_t w = 6;
    if (level >= 1 && level <= 5) w = kLevelWidths[level - 1];
    if (level == -1 && percent >= 50 && percent < 100) w = kPercentWidths[percent / 10 - 5];
    double h = double(w) * stitchesPerInch / rowsPerInch;
    // A gauge far from square, or a broken one, must give neither 0 nor a huge cell.
    if (!(h >= 1)) h = 1;
    *width = w;
    *height = std::min(int32_t(std::min(h, double(kMaxCellRatio * w))), kMaxCellRatio * w);
}

int32_t KnitS2StepOf(int32_t level, int32_t percent) {
    if (level >= 1 && level <= 5) return level + 4;
    if (level == -1 && percent >= 50 && percent < 100) return percent / 10 - 5;
    return -1;
}

int32_t KnitS2CurrentStep() {
    return KnitS2StepOf(g_ZoomLevel, g_ViewPercent);
}

void BuildKnitS2FixedStitchImages() {
    for (int32_t s = 0; s < kKnitS2Steps; ++s)
        GetKnitS2CellSize(kKnitS2StepLevels[s], kKnitS2StepPercents[s], g_KnitGauge.stitchesPerInch,
                          g_KnitGauge.rowsPerInch, &g_KnitS2CellWidths[s], &g_KnitS2CellHeights[s]);
    std::fill(std::begin(g_KnitS2StitchImages), std::end(g_KnitS2StitchImages), nullptr);
    if (g_StitchTable[kStitchJersey]) BuildBuiltInSet(kStitchJersey, kJerseyIds);
    if (g_StitchTable[kStitchReverseJersey]) BuildBuiltInSet(kStitchReverseJersey, kReverseIds);
}

void BuildKnitS2StitchImages(int32_t slot) {
    BuildSlot(g_StitchTable, g_KnitS2StitchImages, slot);
}

void KnitS2BuildReadStitchImages(int32_t slot) {
    BuildSlot(g_ReadStitchTable, g_KnitS2ReadStitchImages, slot);
}

void BuildKnitS2StitchImageCache() {
    BuildKnitS2FixedStitchImages();
    for (int32_t slot = kStitchLibrary; slot < kStitchSlots; ++slot)
        if (g_StitchTable[slot] && g_StitchTable[slot]->state >= kStitchLibrary)
            BuildKnitS2StitchImages(slot);
}

void BuildKnitS2ReadStitchImages() {
    std::fill(std::begin(g_KnitS2ReadStitchImages), std::end(g_KnitS2ReadStitchImages), nullptr);
    for (int32_t slot = 0; slot < kStitchSlots; ++slot)
        if (g_ReadStitchTable[slot] && g_ReadStitchTable[slot]->state >= kStitchLibrary)
            KnitS2BuildReadStitchImages(slot);
}

void FreeKnitS2StitchImageSet(const StitchRecord* record, KnitS2StitchImageSet* set) {
    if (!set) return;
    int32_t count = set->count;
    if (count <= 0 && record) count = record->stitches * record->rows;
    for (int32_t s = 0; s < kKnitS2Steps; ++s) {
        StitchPicture**& array = StepArray(set, s);
        if (!array) continue;
        for (int32_t i = 0; i < count; ++i) {
            if (!array[i]) continue;
            FreeStitchPicture(array[i]);
            FreeBlock(array[i]);
        }
        FreeBlock(array);
        array = nullptr;
    }
}

void FreeKnitS2StitchImages() {
    FreeCache(g_StitchTable, g_KnitS2StitchImages);
}

void FreeKnitS2ReadStitchImages() {
    FreeCache(g_ReadStitchTable, g_KnitS2ReadStitchImages);
}

const StitchPicture* KnitS2CellPicture(int32_t stitch, int32_t column, int32_t row, int32_t step,
                                       int32_t read) {
    StitchRecord* const* table = read ? g_ReadStitchTable : g_StitchTable;
    KnitS2StitchImageSet* const* cache = read ? g_KnitS2ReadStitchImages : g_KnitS2StitchImages;
    if (stitch < 0 || stitch >= kStitchSlots || step < 0 || step >= kKnitS2Steps) return nullptr;
    const StitchRecord* record = table[stitch];
    if (!record) return nullptr;
    int32_t slot = stitch, index = 0;
    if (record->state == kStitchJersey || record->state == kStitchReverseJersey) {
        // Built-ins are drawn from the working table's own slots.
        slot = record->state;
        cache = g_KnitS2StitchImages;
    } else if (record->state == kStitchLibrary) {
        if (column < 0 || row < 0 || column >= record->stitches || row >= record->rows)
            return nullptr;
        index = column + row * record->stitches;
    } else {
        return nullptr;
    }
    const KnitS2StitchImageSet* set = cache[slot];
    StitchPicture** array = set ? set->steps[kKnitS2Steps + step] : nullptr;
    const StitchPicture* picture = array ? array[index] : nullptr;
    return picture && picture->width > 0 && picture->height > 0 ? picture : nullptr;
}
