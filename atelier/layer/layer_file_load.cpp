/*
 * Reads layer files into g_LoadedLayers and puts them, or the temporary pattern layer, into the
 * image. ReadLayerFileLayers collects the blocks one after another, and LoadLayerFile wraps it
 * with the wait cursor and the warning. PutLayerFileAtSavedPlace does not read the layers itself:
 * the set must already hold those of the same path, and it hands their buffers to the layer table.
 * The active layer is the exception, as its pixels are copied into g_ImageBits.
 */
#include "drawarea/image_buffers.h"
#include "file/byte_source.h"
#include "file/floating_image.h"
#include "frame/frame_messages.h"
#include "layer/layer_files.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/program_texts.h"
#include "shell/status_area.h"
#include "shell/user_settings.h"

#include "platform/cursor.h"
#include "platform/files.h"
#include "platform/imaging_stream.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kWarningStyle = MB_TASKMODAL | MB_ICONWARNING;
constexpr char kLoadingText[] = "Loading...  (Press <Esc> to abort)";

// The file as a byte source for the block walks; closes itself.
struct OpenedFile {
    explicit OpenedFile(const char* path) : file(OpenRegularFileForReading(path)), source(file) {}
    ~OpenedFile() {
        if (file) std::fclose(file);
    }
    // Must stay declared before `source`, which is built from it: members are initialised in the
    // order of declaration.
    FILE* file;
    FileByteSource source;
};

// Record r of the set loses what it read.
void FreeRecord(LoadedLayerSet* set, int32_t r) {
    LayerRecord& l = set->records[r];
    FreeLayerBuffers(&l);
    l = {};
}

} // namespace

// Answers 1 only for a refused file, whose layers are all dropped, even those read whole. A file
// that cannot be opened, a stop by Esc and the normal end of the blocks all give 0.
int ReadLayerFileLayers(const char* path) {
    LoadedLayerSet& set = g_LoadedLayers;
    FreeLoadedLayerSet(&set);
    // The set keeps this address after the return, so the flag must be static; that is also why it
    // is cleared by hand for each read.
    static int32_t abort;
    abort = 0;
    set.abort = &abort;
    OpenedFile opened(path);
    if (!opened.file) return 0;
    int64_t offset = 0;
    int result;
    while ((result = ReadPatternLayerBlock(&opened.source, &set, &offset)) == kBlockRead) {
        ++set.loaded;
        ++set.nextSlot;
    }
    if (result == kBlockStopped) {
        // Esc keeps the layers read before the one it stopped.
        FreeRecord(&set, set.nextSlot);
        return 0;
    }
    if (result != kBlockRefused) return 0;
    FreeLoadedLayerSet(&set);
    return 1;
}

int LoadLayerFile(const char* path) {
    CursorHandle cursor = ShowWaitCursor();
    g_ReadFilePath = path;
    int refused = ReadLayerFileLayers(path);
    SendToMain(UM_STATUS_CLEAR_NAME, 0, 0);
    // The former cursor comes back before the warning, so the message box does not appear under
    // the wait cursor.
    SetCursor(cursor);
    if (refused)
        ShowUiTextMessage(nullptr, kWarningStyle, kOwnTextDamagedLayerFile,
                          "it is damaged or is not a layer file.");
    return refused;
}

// Any failure gives a rectangle of zeros, which moves the layers nowhere when added to their
// bounds. The read relies on the search having left the source at the start of the block's
// payload.
Rect ReadLayerWindowRect(const char* path) {
    Rect rect = {0, 0, 0, 0};
    OpenedFile opened(path);
    if (!opened.file) return rect;
    TrailerRecord trailer;
    int64_t offset = 0;
    int32_t r[4];
    if (FindTrailerBlockFrom(&opened.source, kWindowBlockMarker, &trailer, &offset, nullptr) ==
            kBlockRead &&
        trailer.blockSize == kLayerFrameBlockSize &&
        opened.source.Read(r, sizeof r) == int64_t(sizeof r))
        rect = {r[0], r[1], r[2], r[3]};
    return rect;
}

int32_t PutLayerFileAtSavedPlace(const char* path) {
    // The active layer's buffers are left alone here, because its picture lives in g_ImageBits,
    // which is blanked next.
    for (int32_t slot = 0; slot < g_LayerCount; ++slot)
        if (slot != g_ActiveLayer) FreeLayerBuffers(&g_LayerTable[slot]);
    std::memset(g_ImageBits, 0, ImagePixelCount() * kBytesPerPixel);
    Rect place = ReadLayerWindowRect(path);
    LoadedLayerSet& set = g_LoadedLayers;
    for (int32_t i = 0; i < set.loaded && i < kLayerSlots; ++i) {
        LayerRecord& loaded = set.records[i];
        Rect& b = loaded.bounds;
        // Bounds in the file are relative to the saved frame, so its left and top turn them into
        // image coordinates. Layers beyond g_LayerCount are shifted too but stay in the set, and
        // the answer still counts them.
        b = {b.left + place.left, b.top + place.top, b.right + place.left, b.bottom + place.top};
        if (i >= g_LayerCount) continue;
        if (i != g_ActiveLayer) {
            g_LayerTable[i] = loaded;
            // The table entry now owns the buffers; emptying the record keeps the set from freeing
            // them as well.
            loaded = {};
            continue;
        }
        // Only the part inside the image reaches it, wherever the file's frame says.
        int32_t w = b.right - b.left;
        int32_t x0 = std::max(b.left, 0), x1 = std::min(b.right, g_ImageWidth);
        for (int32_t y = std::max(b.top, 0); x0 < x1 && y < std::min(b.bottom, g_ImageHeight);
             ++y) {
            // The layer's rows are stored bottom up without padding. With bounds (-2, 5, 8, 9), w
            // is 10 and x0 is 0, so row y = 5 starts at pixel 3 x 10 + 2 = 32, byte 96.
            size_t from = size_t(b.bottom - 1 - y) * size_t(w) + size_t(x0 - b.left);
            std::memcpy(g_ImageBits + ImagePixelIndex(x0, y) * 3, loaded.bits + from * 3,
                        size_t(x1 - x0) * 3);
        }
        FreeRecord(&set, i);
    }
    return set.loaded;
}

// The image is blanked first, so it stays blank when the answer is 0.
int LoadTempPatternLayer() {
    std::memset(g_ImageBits, 0, ImagePixelCount() * kBytesPerPixel);
    CursorHandle cursor = ShowWaitCursor();
    std::string path = g_ProgramDir + "Normal DA/pattern.tmp";
    OpenedFile opened(path.c_str());
    TrailerRecord trailer;
    int64_t offset = 0;
    int loaded = 0;
    if (opened.file && FindTrailerBlockFrom(&opened.source, kTempPatternLayerMarker, &trailer,
                                            &offset, nullptr) == kBlockRead) {
        std::string stream(size_t(trailer.blockSize - kTrailerRecordSize), '\0');
        ImageBuffer picture;
        std::snprintf(g_ProgressText, sizeof g_ProgressText, "%s", kLoadingText);
        g_ProgressFraction = 0;
        // The tests run in order and stop at the first failure: the stream must be complete before
        // it is decoded, and the picture must have exactly the image's size, as nothing is scaled
        // or clipped.
        loaded =
            opened.source.Read(stream.data(), int64_t(stream.size())) == int64_t(stream.size()) &&
            LoadImageStreamBgr24(stream, KIT_FORMAT_PCX, &picture) == IMAGING_OK &&
            picture.width == g_ImageWidth && picture.height == g_ImageHeight;
        // Copied row by row because the picture's stride may be wider than its pixels, while the
        // image's rows are packed: at width 101 each row takes 303 bytes.
        for (int32_t i = 0; loaded && i < g_ImageHeight; ++i)
            std::memcpy(g_ImageBits + size_t(i) * size_t(g_ImageWidth) * 3,
                        picture.bits + size_t(i) * size_t(picture.stride),
                        size_t(g_ImageWidth) * 3);
        FreeImage(&picture);
    }
    SendToMain(UM_STATUS_CLEAR_NAME, 0, 0);
    SetCursor(cursor);
    return loaded;
}
