#include "drawarea/image_buffers.h"
#include "file/floating_image.h"
#include "frame/frame_messages.h"
#include "layer/layer_file_blocks.h"
#include "layer/layer_files.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/status_area.h"
#include "shell/user_settings.h"

#include "platform/cursor.h"
#include "platform/files.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

LoadedLayerSet g_LoadedLayerSet = {};

namespace {

constexpr int kTextDamagedLayerFile = 1641;
constexpr uint32_t kWarningStyle = MB_TASKMODAL | MB_ICONWARNING;
constexpr char kLoadingText[] = "Loading...  (Press <Esc> to abort)";

enum BlockResult {
    kBlockRead,  // one more layer in the set
    kBlocksDone, // no further block, a layer beyond the image, or Esc
    kFileDamaged,
};

struct LayerLoad {
    FILE* file;
    BlockWalk walk;
    ImagingRowCallback rows;
    const char* reason; // why a damaged file is refused
};

void Send(uint32_t message) {
    if (g_hMainWindow) SendMessage(g_hMainWindow, message, 0, 0);
}

// Esc among the queued key-downs stops the kit and is taken out of the queue.
int ReceiveLoadedLayerRows(void*, int32_t rows, int32_t height) {
    Message m;
    while (PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, true)) {
        if (int(m.wParam) != VK_ESCAPE) continue;
        if (g_LoadedLayerSet.abort) *g_LoadedLayerSet.abort = 1;
        return 0;
    }
    g_ProgressFraction += double(rows) / double(std::max(height, 1));
    Send(UM_STATUS_REPAINT);
    return 1;
}

int Damaged(LayerLoad* load, const char* reason) {
    load->reason = reason;
    return kFileDamaged;
}

// The decoded rows (bottom row first) cut to the image: the rows below its bottom edge and
// the columns beyond its right edge are dropped.
int StoreClippedBits(LayerRecord* layer, const ImageBuffer& picture) {
    Rect& b = layer->bounds;
    int32_t w = std::min(b.right, g_ImageWidth) - b.left;
    int32_t h = std::min(b.bottom, g_ImageHeight) - b.top;
    int32_t skipped = b.bottom - b.top - h;
    layer->bits = static_cast<uint8_t*>(AllocOrWarn(size_t(w) * size_t(h) * 3, 0));
    if (!layer->bits) return 0;
    for (int32_t i = 0; i < h; ++i) {
        const uint8_t* from = picture.bits + size_t(i + skipped) * size_t(picture.stride);
        std::memcpy(layer->bits + size_t(i) * size_t(w) * 3, from, size_t(w) * 3);
    }
    b.right = b.left + w;
    b.bottom = b.top + h;
    CopyImageHeaderToLayer(layer, w, h);
    return 1;
}

int LoadNextLayerBlock(LayerLoad* load) {
    LoadedLayerSet& set = g_LoadedLayerSet;
    TrailerRecord trailer;
    int64_t payload;
    if (!FindNextBlock(&load->walk, kPatternLayerMarker, &trailer, &payload)) return kBlocksDone;
    if (set.nextSlot >= kMaxLayerFileBlocks) return Damaged(load, "it holds more than 12 layers");
    int64_t blockEnd = payload + trailer.blockSize;
    int64_t streamLength = int64_t(trailer.blockSize) - kPatternLayerTail;
    LayerRecord& layer = set.layers[set.nextSlot];
    ImageInfoHeader header;
    if (trailer.kind != kLayerFileBlockKind || streamLength < 1 ||
        !ReadPatternLayerTail(load->file, blockEnd, &layer, &header))
        return Damaged(load, "a layer block is incomplete");
    const Rect& b = layer.bounds;
    if (layer.index < 0 || layer.index >= kLayerSlots)
        return Damaged(load, "a layer's number is out of range");
    if (header.width < 1 || header.height < 1 || header.width > kImagingMaxSide ||
        header.height > kImagingMaxSide || b.left < 0 || b.top < 0 ||
        int64_t(b.right) - b.left != header.width || int64_t(b.bottom) - b.top != header.height ||
        trailer.width < 0 || trailer.height < 0)
        return Damaged(load, "a layer's size does not match its place");
    if (b.left >= g_ImageWidth || b.top >= g_ImageHeight) return kBlocksDone;
    set.placementWidth = trailer.width;
    set.placementHeight = trailer.height;
    layer.shown = 1;
    std::snprintf(g_ProgressText, sizeof g_ProgressText, "%s", kLoadingText);
    g_ProgressFraction = 0;
    ImageBuffer picture;
    int result = ReadKitStream(load->file, payload, streamLength, &picture, load->rows, nullptr);
    int stored = 0;
    if (result == IMAGING_OK) {
        if (picture.width != header.width || picture.height != header.height) {
            FreeImage(&picture);
            return Damaged(load, "a layer's picture does not match its size");
        }
        stored = StoreClippedBits(&layer, picture);
        FreeImage(&picture);
    }
    if (!stored) {
        FreeLayerBuffers(&layer);
        if (result == IMAGING_STOPPED) return kBlocksDone;
        return Damaged(load, "a layer's picture cannot be decoded");
    }
    set.placementWidth = std::max(set.placementWidth, b.right - b.left);
    set.placementHeight = std::max(set.placementHeight, b.bottom - b.top);
    return kBlockRead;
}

void ResetLoadedLayerSet(int32_t* abort) {
    FreeLoadedLayerSet();
    g_LoadedLayerSet.abort = abort;
}

} // namespace

void FreeLoadedLayerSet() {
    for (LayerRecord& l : g_LoadedLayerSet.layers)
        FreeLayerBuffers(&l);
    g_LoadedLayerSet = {};
}

int ReadLayerFileLayers(const char* path, ImagingRowCallback rows, const char** reason) {
    static int32_t abort;
    abort = 0;
    ResetLoadedLayerSet(&abort);
    LayerLoad load = {OpenRegularFileForReading(path), {}, rows, nullptr};
    if (!load.file) return 0;
    fseeko(load.file, 0, SEEK_END);
    load.walk = {load.file, ftello(load.file), 0};
    int result = kBlockRead;
    while (!abort && (result = LoadNextLayerBlock(&load)) == kBlockRead) {
        ++g_LoadedLayerSet.loadedCount;
        ++g_LoadedLayerSet.nextSlot;
    }
    fclose(load.file);
    if (result != kFileDamaged) return 0;
    ResetLoadedLayerSet(nullptr);
    *reason = load.reason;
    return 1;
}

int LoadLayerFile(const char* path) {
    CursorHandle cursor = ShowWaitCursor();
    g_ReadFilePath = path;
    const char* reason = nullptr;
    int refused = ReadLayerFileLayers(path, ReceiveLoadedLayerRows, &reason);
    Send(UM_STATUS_CLEAR_NAME);
    SetCursor(cursor);
    if (refused) ShowUiTextMessage(nullptr, kWarningStyle, kTextDamagedLayerFile, reason);
    return refused;
}

Rect ReadLayerWindowRect(const char* path) {
    Rect rect = {0, 0, 0, 0};
    FILE* file = OpenRegularFileForReading(path);
    if (!file) return rect;
    fseeko(file, 0, SEEK_END);
    BlockWalk walk = {file, ftello(file), 0};
    TrailerRecord trailer;
    int64_t payload;
    int32_t r[4];
    if (FindNextBlock(&walk, kWindowBlockMarker, &trailer, &payload) &&
        trailer.blockSize == kLayerFrameBlockSize && fseeko(file, payload, SEEK_SET) == 0 &&
        fread(r, 1, sizeof r, file) == sizeof r)
        rect = {r[0], r[1], r[2], r[3]};
    fclose(file);
    return rect;
}

int32_t PutLayerFileAtSavedPlace(const char* path) {
    for (int32_t slot = 0; slot < g_LayerCount; ++slot)
        if (slot != g_ActiveLayer) FreeLayerBuffers(&g_LayerTable[slot]);
    std::memset(g_ImageBits, 0, ImagePixelCount() * kBytesPerPixel);
    Rect place = ReadLayerWindowRect(path);
    LoadedLayerSet& set = g_LoadedLayerSet;
    for (int32_t i = 0; i < set.loadedCount && i < kLayerSlots; ++i) {
        LayerRecord& loaded = set.layers[i];
        Rect& b = loaded.bounds;
        b = {b.left + place.left, b.top + place.top, b.right + place.left, b.bottom + place.top};
        if (i >= g_LayerCount) continue;
        if (i != g_ActiveLayer) {
            g_LayerTable[i] = loaded;
            loaded = {};
            continue;
        }
        // Only the part inside the image reaches it, wherever the file's frame says.
        int32_t w = b.right - b.left;
        for (int32_t y = std::max(b.top, 0); y < std::min(b.bottom, g_ImageHeight); ++y) {
            int32_t x0 = std::max(b.left, 0), x1 = std::min(b.right, g_ImageWidth);
            if (x0 >= x1) break;
            const uint8_t* from =
                loaded.bits + (size_t(b.bottom - 1 - y) * size_t(w) + size_t(x0 - b.left)) * 3;
            std::memcpy(g_ImageBits + ImagePixelIndex(x0, y) * 3, from, size_t(x1 - x0) * 3);
        }
        FreeLayerBuffers(&loaded);
    }
    return set.loadedCount;
}

int LoadTempPatternLayer() {
    std::memset(g_ImageBits, 0, ImagePixelCount() * kBytesPerPixel);
    CursorHandle cursor = ShowWaitCursor();
    std::string path = g_ProgramDir + "Normal DA/pattern.tmp";
    FILE* file = OpenRegularFileForReading(path.c_str());
    int loaded = 0;
    if (file) {
        fseeko(file, 0, SEEK_END);
        BlockWalk walk = {file, ftello(file), 0};
        TrailerRecord trailer;
        int64_t payload;
        ImageBuffer picture;
        if (FindNextBlock(&walk, kTempPatternLayerMarker, &trailer, &payload)) {
            std::snprintf(g_ProgressText, sizeof g_ProgressText, "%s", kLoadingText);
            g_ProgressFraction = 0;
            int result = ReadKitStream(file, payload, trailer.blockSize - kTrailerRecordSize,
                                       &picture, ReceiveLoadedLayerRows, nullptr);
            loaded = result == IMAGING_OK && picture.width == g_ImageWidth &&
                     picture.height == g_ImageHeight;
            for (int32_t i = 0; loaded && i < g_ImageHeight; ++i)
                std::memcpy(g_ImageBits + size_t(i) * size_t(g_ImageWidth) * 3,
                            picture.bits + size_t(i) * size_t(picture.stride),
                            size_t(g_ImageWidth) * 3);
            FreeImage(&picture);
        }
        fclose(file);
    }
    Send(UM_STATUS_CLEAR_NAME);
    SetCursor(cursor);
    return loaded;
}
