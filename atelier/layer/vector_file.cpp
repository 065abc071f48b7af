/*
 * Writes the base raster and the object layer as blocks of a vector image file and reads them
 * back. Saving goes through WriteFileBeside, whose callback appends base layer, object layer,
 * thumbnail and frame shape in that order to a temporary file. Loading meets the layer blocks from
 * the last one back, so the objects land in the first loaded record and the raster in the second,
 * and only a sound set then takes its frame shape. Loaded layers and shape plane are globals, and
 * a new load frees them first.
 */
#include "layer/vector_file.h"

#include "drawarea/image_buffers.h"
#include "file/floating_image.h"
#include "file/safe_replace.h"
#include "file/trailer_blocks.h"
#include "file/window_block.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "layer/pattern_layer_block.h"
#include "layer/vector_render.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/shared_services.h"

#include "platform/bitmap.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "platform/imaging_save.h"
#include "platform/interrupted_saves.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kTextNotWritten = 1367;
constexpr int32_t kMaxVectorFileBlocks = 2;
constexpr int32_t kFirstVectorRecord = kObjectLayerSlot;

int32_t g_VectorReadAbort = 0;

} // namespace

namespace {

// The order matters to the reader: LoadedLayersSound expects the object layer as the last layer
// block. Each step runs only when the one before it succeeded, and abort lets the caller tell a
// stop from a failure.
int WriteVectorBlocks(const char* path, int32_t* abort) {
    if (!AppendPatternLayerBlock(path, KIT_FORMAT_PCX, 24, kBaseLayerSlot, abort) || *abort)
        return 0;
    if (!AppendPatternLayerBlock(path, KIT_FORMAT_PCX, 24, kObjectLayerSlot, abort)) return 0;
    return AppendVectorThumbnailBlock(path, THUMB_KIND_24_PADDED) && AppendWindowBlock(path);
}

int WriteVectorFile(const SaveTemporary& temporary, void*) {
    int32_t abort = 0;
    if (WriteVectorBlocks(temporary.path.c_str(), &abort)) return SAVE_WRITE_DONE;
    return abort ? SAVE_WRITE_STOPPED : SAVE_WRITE_FAILED;
}

int IsTransparent(const uint8_t* p) {
    Colour t = g_TransparentColour;
    return p[0] == ColourBlue(t) && p[1] == ColourGreen(t) && p[2] == ColourRed(t);
}

// Samples one layer pixel per thumbnail pixel. Both store the bottom row first, so r = 0 reads
// image row f.bottom - 1. Pixels outside the layer, outside the frame's marks or of the
// transparent colour leave the buffer as it was.
void RenderRasterThumbnail(uint8_t* buffer, double xStep, double yStep, int32_t width,
                           int32_t height, int32_t rowLength, const LayerRecord& l) {
    const Rect& f = g_FrameRect;
    int32_t layerWidth = l.bounds.right - l.bounds.left;
    for (int32_t r = 0; r < height; ++r) {
        int32_t y = f.bottom - 1 - int32_t(std::floor(r * yStep + 0.5));
        if (y < l.bounds.top || y >= l.bounds.bottom) continue;
        uint8_t* out = buffer + size_t(r) * size_t(rowLength) * kBytesPerPixel;
        const uint8_t* row =
            l.bits + size_t(l.bounds.bottom - 1 - y) * size_t(layerWidth) * kBytesPerPixel;
        for (int32_t c = 0; c < width; ++c) {
            int32_t x = f.left + int32_t(std::floor(c * xStep + 0.5));
            if (x < l.bounds.left || x >= l.bounds.right) continue;
            if (!(g_FramePlane[ImagePixelIndex(x, y)] & kFrameInside)) continue;
            const uint8_t* p = row + size_t(x - l.bounds.left) * kBytesPerPixel;
            if (!IsTransparent(p)) std::memcpy(out + size_t(c) * kBytesPerPixel, p, 3);
        }
    }
}

void RenderObjectThumbnail(uint8_t* buffer, int32_t width, int32_t height, int32_t rowLength,
                           const LayerRecord& l) {
    uint8_t* section = nullptr;
    // The negative height asks for a top-down section, which is why row r of the bottom-first
    // thumbnail is read from section row height - 1 - r.
    BitmapHandle bitmap = CreateDibSection(width, -height, 32, &section);
    if (!bitmap) return;
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle old = SelectObject(dc, bitmap);
    const Rect& f = g_FrameRect;
    // The mapping scales the frame to the thumbnail, with the frame's top-left corner at 0, 0. The
    // mode has to be set before the extents, which the default mode ignores.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtent(dc, f.right - f.left, f.bottom - f.top, nullptr);
    SetViewportExtent(dc, width, height, nullptr);
    SetWindowOrigin(dc, f.left, f.top, nullptr);
    DrawLayerObjects(&l, dc, 1, nullptr);
    int32_t stride = BitmapRowBytes(width, 32);
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* from = section + size_t(height - 1 - r) * size_t(stride);
        uint8_t* to = buffer + size_t(r) * size_t(rowLength) * kBytesPerPixel;
        // The section has four bytes a pixel, the thumbnail three. A pixel whose three colour
        // bytes are zero counts as undrawn and keeps what the base raster left there.
        for (int32_t c = 0; c < width; ++c, from += 4, to += 3)
            if (from[0] | from[1] | from[2]) std::memcpy(to, from, 3);
    }
    SelectObject(dc, old);
    DeleteDc(dc);
    DeleteObject(bitmap);
}

int LayerMeetsFrame(const LayerRecord& l) {
    const Rect& f = g_FrameRect;
    return l.bounds.left < f.right && l.bounds.right > f.left && l.bounds.top < f.bottom &&
           l.bounds.bottom > f.top;
}

// The shape of the saved frame over the placement rectangle (its top-left part when the
// saved frame was larger than the image); null for a plain rectangle.
void TakeWindowShape(ByteSource* source) {
    WindowShape shape;
    if (!ReadWindowBlock(source, &shape)) return;
    int32_t w = LoadedPlacementWidth(), h = LoadedPlacementHeight();
    // The plane is cut to the placement rectangle, so the layers must be loaded by now. Rows are
    // stored bottom first but matched from the top: with h = 80 and a saved height of 100, i = 0
    // copies marks row 99 to plane row 79.
    if (shape.kind == WINDOW_KIND_ROWS && w > 0 && h > 0) {
        // When the allocation fails the plane stays null, which stands for a plain rectangle.
        auto* plane = static_cast<uint8_t*>(AllocQuiet(size_t(w) * size_t(h), 1));
        int32_t rows = std::min(h, shape.height), columns = std::min(w, shape.width);
        for (int32_t i = 0; plane && i < rows; ++i)
            std::memcpy(plane + size_t(h - 1 - i) * size_t(w),
                        shape.marks + size_t(shape.height - 1 - i) * size_t(shape.width),
                        size_t(columns));
        g_FloatShapePlane = plane;
    }
    FreeWindowShape(&shape);
}

// A vector file holds its object layer last and its base raster before it.
int LoadedLayersSound(const LoadedLayerSet& set) {
    if (set.loaded < 1 || set.records[kFirstVectorRecord].kind != kLayerObjects) return 0;
    return set.loaded == 1 || set.records[kFirstVectorRecord + 1].kind == kLayerRaster;
}

} // namespace

int SaveVectorImageFile(const char* path) {
    CursorHandle cursor = ShowWaitCursor();
    int result = WriteFileBeside(path, WriteVectorFile, nullptr);
    SetCursor(cursor);
    if (result == SAVE_WRITE_FAILED)
        ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, kTextNotWritten, "");
    return result == SAVE_WRITE_DONE;
}

int AppendVectorThumbnailBlock(const char* path, int32_t kind) {
    const Rect& f = g_FrameRect;
    int32_t fw = f.right - f.left, fh = f.bottom - f.top;
    int32_t tw = kThumbnailBox, th = kThumbnailBox;
    FitSizeIntoBox(&tw, &th, fw, fh);
    tw = std::max(tw, 1), th = std::max(th, 1);
    // Steps built on size - 1 put the first and last thumbnail pixels on the frame's first and
    // last: a width of 300 shown in 120 gives 299 / 119, and column 119 reads column 299. A single
    // pixel has no such step, and 1.0 avoids dividing by zero.
    double xStep = tw == 1 ? 1.0 : double(fw - 1) / (tw - 1);
    double yStep = th == 1 ? 1.0 : double(fh - 1) / (th - 1);
    // A width of 120 gives rows of 128 pixels and 119 gives 120, so a row ends with at least one
    // spare pixel.
    int32_t rowLength = tw / 8 * 8 + 8;
    std::vector<uint8_t> rows(size_t(rowLength) * size_t(th) * kBytesPerPixel, 0);
    // The base goes first so that the objects are laid over it.
    for (int32_t slot : {kBaseLayerSlot, kObjectLayerSlot})
        if (LayerMeetsFrame(g_LayerTable[slot]))
            RenderLayerThumbnail(rows.data(), xStep, yStep, tw, th, rowLength, slot);
    FILE* file = OpenTrailerAppend(path);
    if (!file) return 0;
    int ok = std::fwrite(rows.data(), 1, rows.size(), file) == rows.size();
    TrailerRecord record;
    std::strcpy(record.marker, kHeaderBlockMarker);
    record.kind = kind;
    record.width = tw;
    record.height = th;
    record.blockSize = int32_t(rows.size()) + kTrailerRecordSize;
    // FinishTrailerAppend stands before ok so that it also runs after a short write; the result is
    // then still 0.
    return FinishTrailerAppend(file, &record) && ok;
}

void RenderLayerThumbnail(uint8_t* buffer, double xStep, double yStep, int32_t width,
                          int32_t height, int32_t rowLength, int32_t slot) {
    const LayerRecord& l = g_LayerTable[slot];
    if (l.kind == kLayerObjects) return RenderObjectThumbnail(buffer, width, height, rowLength, l);
    if (l.bits) RenderRasterThumbnail(buffer, xStep, yStep, width, height, rowLength, l);
}

int LoadVectorImageFile(const char* path) {
    // The path may be g_ReadFilePath's own text.
    std::string name = path;
    g_ReadFilePath = name;
    FILE* file = OpenRegularFileForReading(name.c_str());
    if (!file) return kLoadUnreadable;
    FileByteSource source(file);
    int result = LoadVectorImageSource(&source);
    std::fclose(file);
    return result;
}

int LoadVectorImageSource(ByteSource* source) {
    CursorHandle cursor = ShowWaitCursor();
    FreeLoadedLayers();
    LoadedLayerSet& set = g_LoadedLayers;
    set.nextSlot = kFirstVectorRecord;
    g_VectorReadAbort = 0;
    set.abort = &g_VectorReadAbort;
    int64_t offset = 0;
    int result;
    while ((result = ReadPatternLayerBlock(source, &set, &offset)) == kBlockRead) {
        ++set.loaded;
        ++set.nextSlot;
        // More blocks than a vector file holds: not one the system wrote.
        if (set.loaded > kMaxVectorFileBlocks) {
            result = kBlockRefused;
            break;
        }
    }
    // Running out of blocks is the normal end, but a file without any ends the same way, and
    // LoadedLayersSound turns that into a refusal.
    if (result == kNoBlockLeft && !LoadedLayersSound(set)) result = kBlockRefused;
    if (result == kNoBlockLeft)
        TakeWindowShape(source);
    else
        FreeLoadedLayers();
    SetCursor(cursor);
    if (result == kBlockStopped) return kLoadStopped;
    return result == kNoBlockLeft ? kLoadRead : kLoadUnreadable;
}

int32_t LoadedPlacementWidth() {
    return std::min(g_LoadedLayers.width, g_ImageWidth);
}

int32_t LoadedPlacementHeight() {
    return std::min(g_LoadedLayers.height, g_ImageHeight);
}

void FreeLoadedLayers() {
    FreeLoadedLayerSet(&g_LoadedLayers);
    FreeBlock(g_FloatShapePlane);
    // Null reads as a plain rectangle and keeps a second call from freeing the same plane again.
    g_FloatShapePlane = nullptr;
}
