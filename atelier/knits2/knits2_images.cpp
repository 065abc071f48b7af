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

// A set's block taken front to back, each part 8-byte aligned for the pointers and pictures
// that follow it.
struct SetBlock {
    uint8_t* next;
};

size_t Aligned(size_t bytes) {
    return (bytes + 7) / 8 * 8;
}

template <class T> T* Take(SetBlock* block, size_t count) {
    T* part = reinterpret_cast<T*>(block->next);
    block->next += Aligned(count * sizeof(T));
    return part;
}

// What a step of `count` w x h pictures takes of the block: its array, its pictures and, when
// they are built, their rows; in the order they are taken.
size_t StepBytes(size_t count, int32_t w, int32_t h, int withRows) {
    size_t rows = withRows ? count * StitchPictureBytes(w, h) : 0;
    return Aligned(count * sizeof(StitchPicture*)) + Aligned(count * sizeof(StitchPicture)) +
           Aligned(rows);
}

// Blocks of freed sets, kept for the next build up to kSpareBytes in all: a block returned to
// the heap is given back to the system, and each of its fresh pages faults again on the next
// entry, which costs far more than building the pictures.
constexpr size_t kSpareBytes = size_t(16) << 20;

struct SpareBlock {
    uint8_t* block;
    size_t bytes;
};

// Plain storage, never destroyed: the kept blocks stay reachable to the very end.
SpareBlock s_spares[kStitchSlots];
int32_t s_spareCount = 0;

size_t SpareTotal() {
    size_t total = 0;
    for (int32_t i = 0; i < s_spareCount; ++i)
        total += s_spares[i].bytes;
    return total;
}

// A kept block of at least `bytes`, or a new one of exactly that.
SpareBlock TakeBlock(size_t bytes) {
    for (int32_t i = 0; i < s_spareCount; ++i) {
        if (s_spares[i].bytes < bytes) continue;
        SpareBlock found = s_spares[i];
        s_spares[i] = s_spares[--s_spareCount];
        return found;
    }
    return {static_cast<uint8_t*>(AllocOrWarn(bytes, 0)), bytes};
}

void GiveBackBlock(uint8_t* block, size_t bytes) {
    if (!block) return;
    if (s_spareCount == kStitchSlots || SpareTotal() + bytes > kSpareBytes) return FreeBlock(block);
    s_spares[s_spareCount++] = {block, bytes};
}

// One block for all of a set's pictures: thousands of small ones would cost more in the
// allocator than scaling them, and more still on a heap that earlier work left fragmented.
KnitS2StitchImageSet* NewSet(int32_t count, size_t bytes) {
    auto* set = static_cast<KnitS2StitchImageSet*>(AllocOrWarn(sizeof(KnitS2StitchImageSet), 1));
    set->count = count;
    if (!bytes) return set;
    SpareBlock block = TakeBlock(bytes);
    set->block = block.block;
    set->blockBytes = block.bytes;
    return set;
}

int BothRead(const StitchSource* pair) {
    return !pair[0].rows.empty() && !pair[1].rows.empty();
}

// A built-in picture from both sources scaled to w x h, its rows taken from the block; width 0
// when either cannot be read.
StitchPicture BuiltInPicture(const StitchSource* pair, int32_t w, int32_t h, SetBlock* block) {
    if (!BothRead(pair)) return {};
    std::vector<uint8_t> picture, mask;
    ScaleStitchSource(pair[0], w, h, &picture);
    ScaleStitchSource(pair[1], w, h, &mask);
    uint8_t* rows = Take<uint8_t>(block, StitchPictureBytes(w, h));
    return BuildStitchPictureOfRowsIn(rows, picture.data(), mask.data(), ptrdiff_t(w) * 3, w, h, 0);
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
    const StitchSource small[2] = {ResourceSource(ids.smallPicture), ResourceSource(ids.smallMask)};
    const StitchSource large[2] = {ResourceSource(ids.largePicture), ResourceSource(ids.largeMask)};
    auto pairOf = [&](int32_t step) { return step < kFirstLargeStep ? small : large; };
    size_t bytes = 0;
    for (int32_t s = 0; s < kKnitS2Steps; ++s)
        bytes += StepBytes(1, g_KnitS2CellWidths[s], g_KnitS2CellHeights[s], BothRead(pairOf(s)));
    KnitS2StitchImageSet* set = NewSet(1, bytes);
    g_KnitS2StitchImages[slot] = set;
    SetBlock block = {set->block};
    for (int32_t s = 0; s < kKnitS2Steps; ++s) {
        StitchPicture** array = Take<StitchPicture*>(&block, 1);
        array[0] = Take<StitchPicture>(&block, 1);
        *array[0] =
            BuiltInPicture(pairOf(s), g_KnitS2CellWidths[s], g_KnitS2CellHeights[s], &block);
        StepArray(set, s) = array;
    }
}

// Whether a step of the library stitch gets pictures: a grid within the bitmap limit and a
// source to scale. Without them the step stays null.
int StepBuilds(const StitchRecord& record, const StitchSource& source, int32_t step) {
    int64_t totalWidth = int64_t(g_KnitS2CellWidths[step]) * record.stitches;
    int64_t totalHeight = int64_t(g_KnitS2CellHeights[step]) * record.rows;
    return totalWidth > 0 && totalHeight > 0 && totalWidth * totalHeight <= kMaxBitmapPixels &&
           !source.rows.empty();
}

// One step of one library stitch from its read source, into the set's block.
void BuildLibraryStep(const StitchRecord& record, const StitchSource& source,
                      KnitS2StitchImageSet* set, int32_t step, SetBlock* block,
                      std::vector<uint8_t>* scaled) {
    int32_t w = g_KnitS2CellWidths[step], h = g_KnitS2CellHeights[step];
    ScaleStitchSource(source, w * record.stitches, h * record.rows, scaled);
    size_t count = size_t(record.stitches) * size_t(record.rows);
    StitchPicture** array = Take<StitchPicture*>(block, count);
    StitchPicture* pictures = Take<StitchPicture>(block, count);
    uint8_t* rows = Take<uint8_t>(block, count * StitchPictureBytes(w, h));
    BuildStitchPictureCellsIn(array, pictures, rows, record.stitches, record.rows, *scaled, w, h);
    StepArray(set, step) = array;
}

void BuildSlot(StitchRecord* const* table, KnitS2StitchImageSet** cache, int32_t slot) {
    if (slot < 0 || slot >= kStitchSlots) return;
    const StitchRecord* record = table[slot];
    if (!record || record->state == kStitchUnusable || record->stitches <= 0 || record->rows <= 0)
        return;
    // Each source is read once for all the steps that scale it.
    StitchSource small, large;
    if (!ReadStitchSource(record->smallBitmap, &small)) small.rows.clear();
    if (!ReadStitchSource(record->largeBitmap, &large)) large.rows.clear();
    auto sourceOf = [&](int32_t step) -> const StitchSource& {
        return step < kFirstLargeStep ? small : large;
    };
    size_t count = size_t(record->stitches) * size_t(record->rows), bytes = 0;
    for (int32_t s = 0; s < kKnitS2Steps; ++s)
        if (StepBuilds(*record, sourceOf(s), s))
            bytes += StepBytes(count, g_KnitS2CellWidths[s], g_KnitS2CellHeights[s], 1);
    KnitS2StitchImageSet* set = NewSet(record->stitches * record->rows, bytes);
    cache[slot] = set;
    SetBlock block = {set->block};
    std::vector<uint8_t> scaled;
    for (int32_t s = 0; s < kKnitS2Steps; ++s)
        if (StepBuilds(*record, sourceOf(s), s))
            BuildLibraryStep(*record, sourceOf(s), set, s, &block, &scaled);
}

void FreeCache(KnitS2StitchImageSet** cache) {
    for (int32_t slot = 0; slot < kStitchSlots; ++slot) {
        if (!cache[slot]) continue;
        FreeKnitS2StitchImageSet(cache[slot]);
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

void FreeKnitS2StitchImageSet(KnitS2StitchImageSet* set) {
    if (!set) return;
    GiveBackBlock(set->block, set->blockBytes);
    set->block = nullptr;
    set->blockBytes = 0;
    std::fill(std::begin(set->steps), std::end(set->steps), nullptr);
}

void FreeKnitS2StitchImages() {
    FreeCache(g_KnitS2StitchImages);
}

void FreeKnitS2ReadStitchImages() {
    FreeCache(g_KnitS2ReadStitchImages);
}

void ReleaseKnitS2SpareBlocks() {
    for (int32_t i = 0; i < s_spareCount; ++i)
        FreeBlock(s_spares[i].block);
    s_spareCount = 0;
}

size_t KnitS2SpareBlockBytes() {
    return SpareTotal();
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
