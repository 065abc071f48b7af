// Reading pattern-layer blocks into the loaded layer set. Every size a block gives is checked
// against the block's own bytes and the image before it sizes a buffer.
#include "layer/pattern_layer_block.h"

#include "drawarea/image_buffers.h"
#include "frame/frame_messages.h"
#include "layer/object_records.h"
#include "layer/vector_render.h"
#include "shell/alloc.h"
#include "shell/private_messages.h"
#include "shell/shared_services.h"
#include "shell/status_area.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/imaging_stream.h"
#include "platform/messages.h"

#include <algorithm>
#include <cstring>
#include <string>

// Rebuilds saved layers from the end of a file: a walk steps back from trailer to trailer, and
// each pattern-layer block found fills one record of a LoadedLayerSet. FindTrailerBlockFrom reads
// the block's layer record and header first, because the raster and object readers check and size
// their payload by them. Pixels are decoded and cut to the image; objects are read into a list and
// then drawn. The set owns what was read, even after a refusal, until FreeLoadedLayerSet. Reading
// does not advance nextSlot, so the caller must do so before the next block.
LoadedLayerSet g_LoadedLayers = {};

namespace {

constexpr char kLoadingText[] = "Loading...  (Press <Esc> to abort)";
constexpr int32_t kCornerBytes = 8;
// 63 bytes out of two is a gain of 31.5, rounded up so that a sound stream is not refused.
constexpr int64_t kMaxRunGain = 32;

// The markers the walk steps over; any other ends it.
const char* const kWalkMarkers[] = {
    kHeaderBlockMarker,          "Knit Information",      "Knit Stitch Header",
    "S1 Stitch Information",     "S2 Stitch Information", "S1 Stitch Information (1)",
    "S2 Stitch Information (1)", "Stitch Thumbnail",      "Print Stitch Information",
    kPatternLayerMarker,         kTempPatternLayerMarker, kWindowBlockMarker,
};

int IsWalkMarker(const char* marker) {
    for (const char* known : kWalkMarkers)
        if (std::strcmp(marker, known) == 0) return 1;
    return 0;
}

// Works back from the block's end, since the tail has a fixed size and the payload does not. The
// header buffer is hung on the layer before anything is read, so a failed read leaves it to
// FreeLoadedLayerSet. The four zero bytes behind the header stay unread.
int ReadLayerRecordAndHeader(ByteSource* source, int64_t recordEnd, LayerRecord* layer) {
    LayerRecordFile f;
    ImageInfoBlock* info = static_cast<ImageInfoBlock*>(AllocOrWarn(sizeof(ImageInfoBlock), 1));
    layer->info = info;
    if (!source->Seek(recordEnd - kPatternBlockTail) ||
        source->Read(&f, sizeof f) != int64_t(sizeof f) ||
        source->Read(info, sizeof *info) != int64_t(sizeof *info))
        return 0;
    layer->kind = f.kind;
    std::memcpy(layer->name, f.name, sizeof layer->name);
    layer->name[kLayerNameSize - 1] = 0;
    layer->index = f.index;
    layer->shown = f.shown;
    layer->selected = f.selected;
    layer->bounds = {f.bounds[0], f.bounds[1], f.bounds[2], f.bounds[3]};
    layer->objectCount = f.objectCount;
    layer->objectBounds = {f.objectBounds[0], f.objectBounds[1], f.objectBounds[2],
                           f.objectBounds[3]};
    return 1;
}

int ReadAt(ByteSource* source, int64_t at, void* out, int64_t count) {
    return source->Seek(at) && source->Read(out, count) == count;
}

// --- raster blocks ---

int ReportLoadRows(void* user, int32_t rows, int32_t height) {
    auto* set = static_cast<LoadedLayerSet*>(user);
    if (PollKeyPressed(VK_ESCAPE)) {
        if (set->abort) *set->abort = 1;
        return 0;
    }
    g_ProgressFraction += double(rows) / std::max(height, 1);
    SendToMain(UM_STATUS_REPAINT, 0, 0);
    return 1;
}

// The decoded rows cut to the image: the bottom rows and right columns past it are dropped.
void TakeCutRows(LayerRecord* l, const ImageBuffer& picture) {
    // Both come out at least 1, because ReadRasterBlock has refused empty sizes and corners
    // outside the image. With bounds from 80 to 120 in an image 100 high, h is 20 of the picture's
    // 40 rows and copying starts at picture row 20.
    int32_t w = std::min(l->bounds.right, g_ImageWidth) - l->bounds.left;
    int32_t h = std::min(l->bounds.bottom, g_ImageHeight) - l->bounds.top;
    l->bits = static_cast<uint8_t*>(AllocOrWarn(size_t(w) * size_t(h) * kBytesPerPixel, 0));
    // The picture's bottom row is its last: the kept rows are its top h rows.
    for (int32_t i = 0; i < h; ++i) {
        const uint8_t* from =
            picture.bits + size_t(picture.height - h + i) * size_t(picture.stride);
        std::memcpy(l->bits + size_t(i) * size_t(w) * kBytesPerPixel, from,
                    size_t(w) * kBytesPerPixel);
    }
    l->bounds.right = l->bounds.left + w;
    l->bounds.bottom = l->bounds.top + h;
    l->info->header.width = w;
    l->info->header.height = h;
    l->info->header.sizeImage = uint32_t(size_t(w) * size_t(h) * kBytesPerPixel);
}

int ReadRasterBlock(ByteSource* source, LoadedLayerSet* set, LayerRecord* l, const TrailerRecord& t,
                    int64_t payloadStart) {
    const Rect& b = l->bounds;
    int32_t hw = l->info->header.width, hh = l->info->header.height;
    // The corner must lie in the image, though the far edges may pass it and are cut later. The
    // differences are taken in 64 bits, since edges from a file could overflow 32.
    if (b.left < 0 || b.top < 0 || b.left >= g_ImageWidth || b.top >= g_ImageHeight || hw < 1 ||
        hh < 1 || hw > kMaxImageSide || hh > kMaxImageSide || int64_t(b.right) - b.left != hw ||
        int64_t(b.bottom) - b.top != hh)
        return kBlockRefused;
    // What the tail leaves of the block is the stream. A 100 x 100 layer needs 30000 bytes, so 938
    // stream bytes pass (938 * 32 = 30016) and 937 are refused (29984).
    int64_t streamLength = int64_t(t.blockSize) - kPatternBlockTail;
    // Run-length coding repeats a byte at most 63 times for two: a stream that short cannot
    // hold its header's pixels, and decoding it would only fill memory.
    if (streamLength <= 0 || int64_t(hw) * hh * kBytesPerPixel > streamLength * kMaxRunGain)
        return kBlockRefused;
    std::string stream;
    stream.resize(size_t(streamLength));
    if (!ReadAt(source, payloadStart, stream.data(), streamLength)) return kBlockRefused;
    // The block's kind and tag chose this reader, so they overrule the kind the record names.
    l->kind = kLayerRaster;
    l->shown = 1;
    l->objectCount = 0;
    set->width = t.width, set->height = t.height;
    std::snprintf(g_ProgressText, sizeof g_ProgressText, "%s", kLoadingText);
    g_ProgressFraction = 0;
    ImageBuffer picture;
    int result = LoadImageStreamBgr24(stream, KIT_FORMAT_PCX, &picture, ReportLoadRows, set);
    SendToMain(UM_STATUS_CLEAR_NAME, 0, 0);
    if (result == IMAGING_STOPPED) return kBlockStopped;
    // A stream of another size than its header would not fill, or would overrun, the layer.
    int sound = result == IMAGING_OK && picture.width == hw && picture.height == hh;
    if (sound) TakeCutRows(l, picture);
    FreeImage(&picture);
    if (!sound) return kBlockRefused;
    set->width = std::max(set->width, l->bounds.right - l->bounds.left);
    set->height = std::max(set->height, l->bounds.bottom - l->bounds.top);
    return kBlockRead;
}

// --- object blocks ---

int ReadObjectBlock(ByteSource* source, LoadedLayerSet* set, LayerRecord* l, const TrailerRecord& t,
                    int64_t payloadStart, int64_t recordEnd) {
    int64_t cornerAt = recordEnd - kPatternBlockTail - kCornerBytes;
    int32_t count = l->objectCount;
    // Every object takes at least its node and the smallest data record.
    constexpr int64_t kSmallestObject = sizeof(VectorObjectFile) + sizeof(BoxDataFile);
    // Dividing the room by the smallest object, instead of multiplying the count, keeps a huge
    // count from overflowing.
    if (cornerAt < payloadStart || count < 0 || count > (cornerAt - payloadStart) / kSmallestObject)
        return kBlockRefused;
    int32_t hw = l->info->header.width, hh = l->info->header.height;
    if (hw < 1 || hh < 1 || hw > kMaxImageSide || hh > kMaxImageSide) return kBlockRefused;
    NewObjectList(l);
    l->objectCount = 0;
    if (!source->Seek(payloadStart)) return kBlockRefused;
    for (int32_t i = 0; i < count; ++i)
        if (!ReadObjectRecord(l, source, cornerAt)) return kBlockRefused;
    int32_t corner[2];
    // The objects must end where the frame corner begins.
    if (source->Tell() != cornerAt || !ReadAt(source, cornerAt, corner, sizeof corner))
        return kBlockRefused;
    if (corner[0] < 0 || corner[1] < 0 || corner[0] > kMaxImageSide || corner[1] > kMaxImageSide)
        return kBlockRefused;
    l->savedFrameCorner = {corner[0], corner[1]};
    // Only the part inside the image can ever be placed.
    int32_t w = std::min(hw, g_ImageWidth), h = std::min(hh, g_ImageHeight);
    l->bits = RenderReadObjectLayer(l, w, h, corner[0], corner[1]);
    if (!l->bits) return kBlockRefused;
    // The pixels start at the saved frame's corner, so the bounds are restated from 0,0 and the
    // record's own are dropped.
    l->bounds = {0, 0, w, h};
    l->kind = kLayerObjects;
    set->width = t.width, set->height = t.height;
    return kBlockRead;
}

// The pointers are nulled so that a second release does not free the same blocks again.
void FreeRecord(LayerRecord* l) {
    FreeObjectList(l);
    FreeBlock(l->info);
    FreeBlock(l->bits);
    l->info = nullptr;
    l->bits = nullptr;
}

} // namespace

// The offset runs from the source's end to the end of the block being looked at. In 10000 bytes at
// offset 0, a block of 3000 with another marker moves it to 3000, and the next trailer is read
// just below byte 7000. A block size is at least a trailer's, so each step goes back and the loop
// ends.
int FindTrailerBlockFrom(ByteSource* source, const char* marker, TrailerRecord* trailer,
                         int64_t* offset, LoadedLayerSet* set) {
    int64_t size = source->Size();
    uint8_t bytes[kTrailerRecordSize];
    for (;;) {
        int64_t recordEnd = size - *offset;
        if (*offset < 0 || recordEnd < kTrailerRecordSize) return kNoBlockLeft;
        if (!ReadAt(source, recordEnd - kTrailerRecordSize, bytes, kTrailerRecordSize))
            return kNoBlockLeft;
        // An undecodable or unknown trailer counts as the chain's end, not as damage, so a plain
        // image without blocks is not refused.
        if (!DecodeTrailerRecord(bytes, trailer) || !IsWalkMarker(trailer->marker))
            return kNoBlockLeft;
        int64_t blockSize = trailer->blockSize;
        // Either would walk in place or out of the file.
        if (blockSize < kTrailerRecordSize || blockSize > recordEnd) return kBlockRefused;
        if (std::strcmp(trailer->marker, marker) != 0) {
            *offset += blockSize;
            continue;
        }
        // For other markers, and for pattern-layer kinds outside 1 to 3, the offset stays at the
        // found block and the set is not touched.
        int patternLayer = std::strcmp(marker, kPatternLayerMarker) == 0 &&
                           trailer->kind >= kPatternLayerFileKind &&
                           trailer->kind <= kPatternObjectKind;
        if (patternLayer) {
            if (blockSize < kPatternBlockTail || !set || set->nextSlot < 0 ||
                set->nextSlot >= kLayerSlots)
                return kBlockRefused;
            LayerRecord* l = &set->records[set->nextSlot];
            // A used record is refused, because reading over it would lose the pointers to its
            // memory.
            if (l->info || l->bits || l->head) return kBlockRefused;
            if (!ReadLayerRecordAndHeader(source, recordEnd, l)) return kBlockRefused;
            *offset += blockSize;
        }
        return source->Seek(recordEnd - blockSize) ? kBlockRead : kBlockRefused;
    }
}

int ReadPatternLayerBlock(ByteSource* source, LoadedLayerSet* set, int64_t* offset) {
    TrailerRecord t;
    int found = FindTrailerBlockFrom(source, kPatternLayerMarker, &t, offset, set);
    if (found != kBlockRead) return found;
    // Only kinds 1 to 3 move the offset on; any other would be found again and again.
    if (t.kind < kPatternLayerFileKind || t.kind > kPatternObjectKind) return kBlockRefused;
    // The walk has already moved the offset past this block, so its size is taken off again. With
    // 10000 bytes, a block of 3000 and the offset now 3000, recordEnd is 10000 and payloadStart
    // 7000.
    int64_t recordEnd = source->Size() - (*offset - t.blockSize);
    int64_t payloadStart = recordEnd - t.blockSize;
    if (t.width < 1 || t.height < 1 || t.width > kMaxImageSide || t.height > kMaxImageSide)
        return kBlockRefused;
    LayerRecord* l = &set->records[set->nextSlot];
    // A layer file's block keeps the index from the file, hence the range check; kinds 2 and 3 get
    // nextSlot instead, whatever slot they were saved from.
    if (t.kind == kPatternLayerFileKind) {
        if (l->index < 0 || l->index >= kLayerSlots) return kBlockRefused;
        return ReadRasterBlock(source, set, l, t, payloadStart);
    }
    l->index = set->nextSlot;
    if (t.tag == kPatternObjectTag)
        return ReadObjectBlock(source, set, l, t, payloadStart, recordEnd);
    if (t.tag == kPatternRasterTag) return ReadRasterBlock(source, set, l, t, payloadStart);
    return kBlockRefused;
}

uint8_t* RenderReadObjectLayer(const LayerRecord* layer, int32_t width, int32_t height,
                               int32_t frameLeft, int32_t frameTop) {
    uint8_t* section = nullptr;
    BitmapHandle bitmap = CreateDibSection(width, -height, 32, &section);
    if (!bitmap) return nullptr;
    uint8_t* bits =
        static_cast<uint8_t*>(AllocQuiet(size_t(width) * size_t(height) * kBytesPerPixel, 0));
    if (!bits) {
        DeleteObject(bitmap);
        return nullptr;
    }
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle old = SelectObject(dc, bitmap);
    // Maps the logical point frameLeft, frameTop to pixel 0,0: with a corner at 100,50, an object
    // at 120,60 is drawn at 20,10.
    SetWindowOrigin(dc, frameLeft, frameTop, nullptr);
    DrawLayerObjects(layer, dc, 1, nullptr);
    int32_t stride = BitmapRowBytes(width, 32);
    // The section is top-down, the layer bottom-up.
    for (int32_t i = 0; i < height; ++i) {
        const uint8_t* from = section + size_t(height - 1 - i) * size_t(stride);
        uint8_t* to = bits + size_t(i) * size_t(width) * kBytesPerPixel;
        for (int32_t x = 0; x < width; ++x, from += 4, to += 3)
            std::memcpy(to, from, 3);
    }
    // GDI does not delete a bitmap still selected into a device context, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteDc(dc);
    DeleteObject(bitmap);
    return bits;
}

void FreeLoadedLayerSet(LoadedLayerSet* set) {
    // Clearing the whole record after the release also drops names, counts and bounds, so nothing
    // of one file shows up in the next. The abort pointer is kept.
    for (LayerRecord& l : set->records) {
        FreeRecord(&l);
        l = {};
    }
    set->nextSlot = 0;
    set->loaded = 0;
    set->width = set->height = 0;
}
