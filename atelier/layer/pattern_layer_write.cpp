// Writing pattern-layer blocks: a raster layer's framed pixels as an image stream, or the
// object layer's objects that touch the frame, each closed by record, header and trailer.
#include "layer/pattern_layer_block.h"

#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "layer/object_records.h"
#include "layer/object_transforms.h"
#include "shell/alloc.h"
#include "shell/private_messages.h"
#include "shell/shared_services.h"
#include "shell/status_area.h"
#include "shell/ui_string.h"

#include "platform/imaging_stream.h"
#include "platform/messages.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace {

// Appends one block to the end of a file: payload, layer record, bitmap header and, last, the
// trailer, so that a reader can walk back from the file's end. Both entry points check slot and
// frame, open the file and hand it to a writer. The raster writer streams the pixels where layer
// and frame overlap, fetched in batches through SupplyLayerRows, which also polls Esc. The object
// writer saves whole objects that touch the frame, then the frame's corner. Changed bounds and
// counts go into a copy of the layer.
constexpr int kTextSaving = 155;

// What SupplyLayerRows needs, passed as user data. It lives on AppendRasterBlock's stack, so it
// serves only while WriteImageStream runs. The area must lie inside the layer's bounds.
struct RasterRows {
    const LayerRecord* layer;
    Rect area;
    int32_t* abort;
};

// Rectangles that do not meet give right <= left or bottom <= top, which the caller must test: 0
// to 10 against 20 to 30 gives left 20 and right 10.
Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// Rows from firstRow (0 = the area's bottom row) out of the layer's bottom-up rows.
int SupplyLayerRows(uint8_t* buffer, int32_t firstRow, int32_t rowCount, int32_t rowBytes,
                    void* userData) {
    auto* s = static_cast<RasterRows*>(userData);
    if (PollKeyPressed(VK_ESCAPE)) {
        *s->abort = 1;
        return 0;
    }
    const LayerRecord& l = *s->layer;
    int32_t layerWidth = l.bounds.right - l.bounds.left;
    int32_t width = s->area.right - s->area.left;
    size_t column = size_t(s->area.left - l.bounds.left);
    for (int32_t i = 0; i < rowCount; ++i) {
        // Row 0 is the layer's bottom row. With the layer ending at 100 and the area at 80,
        // firstRow 0 reads layer row 20, past the 20 rows below the area.
        size_t row = size_t(l.bounds.bottom - s->area.bottom + firstRow + i);
        const uint8_t* from = l.bits + (row * size_t(layerWidth) + column) * kBytesPerPixel;
        std::memcpy(buffer + size_t(i) * size_t(rowBytes), from, size_t(width) * kBytesPerPixel);
    }
    g_ProgressFraction += double(rowCount) / (s->area.bottom - s->area.top);
    SendToMain(UM_STATUS_REPAINT, 0, 0);
    return 1;
}

// The slot argument is saved as the index, not the layer's own, and the reader keeps it for a
// layer file's block. Zeroing first gives unset bytes a fixed value in the file.
LayerRecordFile EncodeLayerRecord(const LayerRecord& l, int32_t slot) {
    LayerRecordFile f;
    std::memset(&f, 0, sizeof f);
    f.kind = l.kind;
    std::memcpy(f.name, l.name, sizeof f.name);
    f.name[kLayerNameSize - 1] = 0;
    f.index = slot;
    f.shown = l.shown;
    f.selected = l.selected;
    f.bounds[0] = l.bounds.left, f.bounds[1] = l.bounds.top;
    f.bounds[2] = l.bounds.right, f.bounds[3] = l.bounds.bottom;
    f.objectCount = l.objectCount;
    f.objectBounds[0] = l.objectBounds.left, f.objectBounds[1] = l.objectBounds.top;
    f.objectBounds[2] = l.objectBounds.right, f.objectBounds[3] = l.objectBounds.bottom;
    return f;
}

// The 1064-byte header of width x height at 24 bits, then four zero bytes.
int WriteBlockHeader(FILE* file, const ImageInfoBlock* source, int32_t width, int32_t height) {
    uint8_t bytes[kPatternHeaderSize] = {};
    ImageInfoBlock info = *(source ? source : g_ImageInfo);
    info.header.width = width;
    info.header.height = height;
    info.header.sizeImage = uint32_t(int64_t(width) * height * kBytesPerPixel);
    std::memcpy(bytes, &info, sizeof info);
    return std::fwrite(bytes, 1, sizeof bytes, file) == sizeof bytes;
}

// Width and height are the frame's, not the written layer's, and the reader takes them as the
// set's size. The block size must count the tail, the trailer itself included.
TrailerRecord PatternTrailer(int32_t kind, uint8_t tag, int64_t blockSize) {
    TrailerRecord t;
    std::strcpy(t.marker, kPatternLayerMarker);
    t.kind = kind;
    t.width = g_FrameRect.right - g_FrameRect.left;
    t.height = g_FrameRect.bottom - g_FrameRect.top;
    t.blockSize = int32_t(blockSize);
    t.tag = tag;
    return t;
}

int CloseFailed(FILE* file) {
    std::fclose(file);
    return 0;
}

int AppendRasterBlock(FILE* file, int32_t format, int32_t fileBits, int32_t slot, int32_t* abort,
                      int32_t kind, uint8_t tag) {
    const LayerRecord& l = g_LayerTable[slot];
    Rect area = Intersect(l.bounds, g_FrameRect);
    // A layer without pixels in the frame is not a failure, so the answer is 1 and nothing is
    // appended.
    if (area.right <= area.left || area.bottom <= area.top || !l.bits) {
        std::fclose(file);
        return 1;
    }
    GetUiString(kTextSaving, g_ProgressText, sizeof g_ProgressText);
    g_ProgressFraction = 0;
    RasterRows rows = {&l, area, abort};
    KitSaveRequest request;
    request.format = format;
    request.width = area.right - area.left;
    request.height = area.bottom - area.top;
    request.fileBits = fileBits;
    request.resolution = g_Resolution;
    request.rows = SupplyLayerRows;
    request.userData = &rows;
    int64_t streamLength = 0;
    int written = WriteImageStream(file, &request, &streamLength) == IMAGING_OK;
    SendToMain(UM_STATUS_CLEAR_NAME, 0, 0);
    // The block size is a 32-bit field.
    if (!written || streamLength + kPatternBlockTail > INT32_MAX) return CloseFailed(file);
    // The record keeps positions relative to the frame: with the frame's left at 50, an area from
    // 60 to 90 is saved as 10 to 40, matching the width of 30 in the header.
    LayerRecord cut = l;
    cut.bounds = {area.left - g_FrameRect.left, area.top - g_FrameRect.top,
                  area.right - g_FrameRect.left, area.bottom - g_FrameRect.top};
    LayerRecordFile record = EncodeLayerRecord(cut, slot);
    int ok = std::fwrite(&record, 1, sizeof record, file) == sizeof record;
    ok = ok && WriteBlockHeader(file, l.info, request.width, request.height);
    TrailerRecord trailer = PatternTrailer(kind, tag, streamLength + kPatternBlockTail);
    // The trailer call stands before `ok` so that it runs even after a failed write; the answer 1
    // needs both.
    return FinishTrailerAppend(file, &trailer) && ok;
}

// The box of the coordinates the objects keep as data: line points, the boxes of
// rectangles, ellipses and texts; curves add nothing.
void WidenByObjectData(const VectorObject* o, Rect* box, int* any) {
    // The first call sets the box outright, otherwise the zero start would pull it to 0,0: a first
    // box of 30,40 to 50,60 stays so. Taking both corners into min and max also copes with swapped
    // ones. The object's transform is not applied.
    auto widen = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        if (!*any) *box = {x1, y1, x2, y2}, *any = 1;
        *box = {std::min({box->left, x1, x2}), std::min({box->top, y1, y2}),
                std::max({box->right, x1, x2}), std::max({box->bottom, y1, y2})};
    };
    if (o->type == kObjectLine) {
        auto* d = static_cast<const LineData*>(o->data);
        for (int32_t i = 0; i < std::clamp(d->pointCount, 0, kMaxLinePoints); ++i)
            widen(d->points[i].x, d->points[i].y, d->points[i].x, d->points[i].y);
    } else if (o->type == kObjectRect || o->type == kObjectEllipse) {
        const Rect& b = static_cast<const BoxData*>(o->data)->box;
        widen(b.left, b.top, b.right, b.bottom);
    } else if (o->type == kObjectText) {
        const Rect& b = static_cast<const TextData*>(o->data)->box;
        widen(b.left, b.top, b.right, b.bottom);
    }
}

int AppendObjectBlock(FILE* file, int32_t slot) {
    const LayerRecord& l = g_LayerTable[slot];
    int32_t count = 0;
    VectorObject** objects = CollectObjects(g_FrameRect, &l, 1, &count);
    int64_t blockSize = 0;
    int ok = 1, any = 0;
    Rect box = {0, 0, 0, 0};
    for (int32_t i = 0; i < count; ++i) {
        // The running blockSize later sizes the trailer. With `ok` on the right, the remaining
        // objects are still written after a failure, while the 0 is kept.
        ok = WriteObjectRecord(file, objects[i], &blockSize) && ok;
        WidenByObjectData(objects[i], &box, &any);
    }
    FreeBlock(objects);
    // Objects are saved in image coordinates, unlike raster bounds, so the reader needs the corner
    // to draw them relative to the frame.
    const int32_t corner[2] = {g_FrameRect.left, g_FrameRect.top};
    ok = std::fwrite(corner, 1, sizeof corner, file) == sizeof corner && ok;
    // The saved record describes what was written; the live layer keeps its own counts.
    LayerRecord saved = l;
    saved.objectCount = count;
    saved.objectBounds = box;
    LayerRecordFile record = EncodeLayerRecord(saved, slot);
    ok = std::fwrite(&record, 1, sizeof record, file) == sizeof record && ok;
    int32_t fw = g_FrameRect.right - g_FrameRect.left, fh = g_FrameRect.bottom - g_FrameRect.top;
    ok = WriteBlockHeader(file, g_ImageInfo, fw, fh) && ok;
    TrailerRecord trailer = PatternTrailer(kPatternObjectKind, kPatternObjectTag,
                                           blockSize + int64_t(sizeof corner) + kPatternBlockTail);
    return FinishTrailerAppend(file, &trailer) && ok;
}

} // namespace

int AppendPatternLayerBlock(const char* path, int32_t format, int32_t fileBits, int32_t slot,
                            int32_t* abort) {
    *abort = 0;
    // Tested before opening, since "ab" would create a missing file even when nothing can be
    // written.
    if (slot < 0 || slot >= kLayerSlots || g_FrameRect.left < 0) return 0;
    FILE* file = std::fopen(path, "ab");
    if (!file) return 0;
    if (g_LayerTable[slot].kind == kLayerObjects) return AppendObjectBlock(file, slot);
    return AppendRasterBlock(file, format, fileBits, slot, abort, kPatternRasterKind,
                             kPatternRasterTag);
}

int AppendLayerFileBlock(const char* path, int32_t slot, uint8_t tag, int32_t* abort) {
    *abort = 0;
    if (slot < 0 || slot >= kLayerSlots || g_FrameRect.left < 0) return 0;
    FILE* file = std::fopen(path, "ab");
    if (!file) return 0;
    // ReadRasterBlock decodes PCX, and kind 1 is read without looking at the tag, so the caller
    // may choose it.
    return AppendRasterBlock(file, KIT_FORMAT_PCX, 24, slot, abort, kPatternLayerFileKind, tag);
}
