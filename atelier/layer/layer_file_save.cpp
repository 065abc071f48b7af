#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "file/safe_replace.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "layer/layer_file_blocks.h"
#include "layer/layer_files.h"
#include "layer/layered_composite.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/shared_services.h"
#include "shell/status_area.h"
#include "shell/user_settings.h"

#include "platform/cursor.h"
#include "platform/files.h"
#include "platform/loop.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kThumbnailBox = 120;
constexpr int kTextNotWritten = 1367;
constexpr int kTextDiskFull = 97;
constexpr uint32_t kWarningStyle = MB_TASKMODAL | MB_ICONWARNING;
constexpr char kSavingText[] = "Saving...  (Press <Esc> to abort)";

// What one writing of a layer file covers: every slot or only the shown ones.
struct LayerFileJob {
    Rect frame;
    int allLayers;
};

// The rows of one block's area for the kit.
struct RowSupply {
    const LayerRecord* layer;
    Rect area; // image pixels, inside the layer's bounds
};

void Send(uint32_t message) {
    if (g_hMainWindow) SendMessage(g_hMainWindow, message, 0, 0);
}

Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

int IsEmpty(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Rows from the bottom of the area, as the kit asks for them; it never stops here.
int SupplyLayerSaveRows(uint8_t* buffer, int32_t firstRow, int32_t rowCount, int32_t rowBytes,
                        void* user) {
    const RowSupply& s = *static_cast<const RowSupply*>(user);
    const LayerRecord& l = *s.layer;
    int32_t layerWidth = l.bounds.right - l.bounds.left, w = s.area.right - s.area.left;
    for (int32_t k = 0; k < rowCount; ++k) {
        int32_t y = s.area.bottom - 1 - (firstRow + k);
        size_t row = size_t(l.bounds.bottom - 1 - y) * size_t(layerWidth);
        const uint8_t* from = l.bits + (row + size_t(s.area.left - l.bounds.left)) * 3;
        std::memcpy(buffer + size_t(k) * size_t(rowBytes), from,
                    std::min(size_t(w) * 3, size_t(rowBytes)));
    }
    g_ProgressFraction += double(rowCount) / double(s.area.bottom - s.area.top);
    Send(UM_STATUS_REPAINT);
    return 1;
}

// One slot's block; 1 when written or when the slot has nothing to write.
int WriteLayerFileBlock(int fd, const LayerFileJob& job, int32_t slot) {
    const LayerRecord& l = g_LayerTable[slot];
    if ((!job.allLayers && !l.shown) || !l.bits) return 1;
    Rect area = Intersect(l.bounds, job.frame);
    if (IsEmpty(area)) return 1;
    RowSupply supply = {&l, area};
    KitSaveRequest request;
    request.format = KIT_FORMAT_PCX;
    request.width = area.right - area.left;
    request.height = area.bottom - area.top;
    request.resolution = g_Resolution;
    request.rows = SupplyLayerSaveRows;
    request.userData = &supply;
    std::snprintf(g_ProgressText, sizeof g_ProgressText, "%s", kSavingText);
    g_ProgressFraction = 0;
    int64_t length = WriteKitStream(fd, &request);
    Send(UM_STATUS_CLEAR_NAME);
    if (length < 1 || length > INT32_MAX - kPatternLayerTail) return 0;
    const Rect& f = job.frame;
    Rect relative = {area.left - f.left, area.top - f.top, area.right - f.left,
                     area.bottom - f.top};
    TrailerRecord trailer;
    std::strcpy(trailer.marker, kPatternLayerMarker);
    trailer.kind = kLayerFileBlockKind;
    trailer.width = f.right - f.left;
    trailer.height = f.bottom - f.top;
    trailer.blockSize = int32_t(length + kPatternLayerTail);
    trailer.tag = job.allLayers ? 0 : uint8_t(slot);
    LayerRecord written = l;
    written.index = slot;
    return WritePatternLayerTail(fd, written, relative, request.width, request.height, trailer);
}

int WriteTrailer(int fd, const char* marker, int32_t kind, int32_t w, int32_t h, int32_t size) {
    TrailerRecord trailer;
    std::strcpy(trailer.marker, marker);
    trailer.kind = kind;
    trailer.width = w;
    trailer.height = h;
    trailer.blockSize = size;
    uint8_t bytes[kTrailerRecordSize];
    EncodeTrailerRecord(&trailer, bytes);
    return WriteFileDescriptorFully(fd, bytes, sizeof bytes);
}

// The shown layers inside the frame fitted into 120 x 120, lower slots over higher ones.
int AppendLayerHeaderBlock(int fd, const Rect& f, int32_t kind) {
    int32_t fw = f.right - f.left, fh = f.bottom - f.top, w = fw, h = fh;
    FitSizeIntoBox(&w, &h, kThumbnailBox, kThumbnailBox);
    w = std::max(w, 1), h = std::max(h, 1);
    double stepX = w > 1 ? double(fw - 1) / (w - 1) : 1,
           stepY = h > 1 ? double(fh - 1) / (h - 1) : 1;
    std::vector<uint8_t> bits(size_t(w) * size_t(h) * 3, 0);
    uint32_t ground = BgrOfColour(g_LayerGroundColour);
    for (int32_t slot = g_LayerCount - 1; slot >= 0; --slot) {
        const LayerRecord& l = g_LayerTable[slot];
        if (!l.shown || !l.bits || IsEmpty(Intersect(l.bounds, f))) continue;
        double rowAt = 0;
        for (int32_t i = 0; i < h; ++i, rowAt += stepY) {
            int32_t y = f.bottom - 1 - int32_t(std::floor(rowAt + 0.5));
            double columnAt = 0;
            for (int32_t j = 0; j < w; ++j, columnAt += stepX) {
                int32_t x = f.left + int32_t(std::floor(columnAt + 0.5));
                uint32_t pixel;
                if (LayerPixelAt(l, x, y, &pixel) && pixel != ground)
                    WriteBgr(bits.data() + (size_t(i) * size_t(w) + size_t(j)) * 3, pixel);
            }
        }
    }
    return WriteFileDescriptorFully(fd, bits.data(), bits.size()) &&
           WriteTrailer(fd, kHeaderBlockMarker, kind, w, h,
                        int32_t(bits.size()) + kTrailerRecordSize);
}

int AppendLayerWindowBlock(int fd, const Rect& f) {
    int32_t rect[4] = {f.left, f.top, f.right, f.bottom};
    return WriteFileDescriptorFully(fd, rect, sizeof rect) &&
           WriteTrailer(fd, kWindowBlockMarker, 1, f.right - f.left, f.bottom - f.top,
                        kLayerFrameBlockSize);
}

// The whole file into the temporary file that then replaces the path.
int WriteLayerFileContents(int fd, void* context) {
    const LayerFileJob& job = *static_cast<const LayerFileJob*>(context);
    for (int32_t slot = g_LayerCount - 1; slot >= 0; --slot)
        if (!WriteLayerFileBlock(fd, job, slot)) return 0;
    return AppendLayerHeaderBlock(fd, job.frame, kLayerThumbnailKind) &&
           AppendLayerWindowBlock(fd, job.frame);
}

int WriteLayerFile(const char* path, void* context) {
    return ReplaceFileByWriter(path, WriteLayerFileContents, context) ? SAVE_WRITE_DONE
                                                                      : SAVE_WRITE_FAILED;
}

void ShowSaveText(int text) {
    ShowUiTextMessage(nullptr, kWarningStyle, text, "");
}

int AcceptsPattern(char* pattern) {
    for (char* c = pattern; *c; ++c)
        *c = char(std::toupper(static_cast<unsigned char>(*c)));
    int32_t flag, format, bits;
    return GetLayerFileFormat(pattern, &flag, &format, &bits);
}

} // namespace

int GetLayerFileFormat(const char* pattern, int32_t* flag, int32_t* format, int32_t* bits) {
    if (!NamesEqualIgnoringCase(pattern, "*.LYR")) return 0;
    *flag = 1;
    *format = KIT_FORMAT_PCX;
    *bits = 24;
    return 1;
}

void SaveLayerFile(const char* path, char* pattern) {
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
        return;
    }
    CursorHandle cursor = ShowWaitCursor();
    LayerFileJob job = {g_FrameRect, 0};
    if (AcceptsPattern(pattern)) {
        // An existing file is replaced only through the verified backup; a new one appears
        // only whole.
        if (PathExists(path))
            ReplaceFileSafely(path, WriteLayerFile, &job, kNoSaveBlocks);
        else if (WriteLayerFile(path, &job) != SAVE_WRITE_DONE)
            ShowSaveText(kTextNotWritten);
    }
    SetCursor(cursor);
}

void SaveAllLayersFile(const char* path, char* pattern) {
    CursorHandle cursor = ShowWaitCursor();
    LayerFileJob job = {{0, 0, g_ImageWidth, g_ImageHeight}, 1};
    if (AcceptsPattern(pattern) && WriteLayerFile(path, &job) != SAVE_WRITE_DONE)
        ShowSaveText(kTextDiskFull);
    SetCursor(cursor);
}

int SaveTempPatternLayer() {
    std::string folder = g_ProgramDir + "Normal DA";
    if (!CreateFolder(folder.c_str())) return 0;
    CursorHandle cursor = ShowWaitCursor();
    LayerRecord whole = {};
    whole.bits = g_ImageBits;
    whole.bounds = {0, 0, g_ImageWidth, g_ImageHeight};
    struct Job {
        RowSupply supply;
    } job = {{&whole, whole.bounds}};
    auto write = [](int fd, void* context) {
        auto* j = static_cast<Job*>(context);
        KitSaveRequest request;
        request.format = KIT_FORMAT_PCX;
        request.width = g_ImageWidth;
        request.height = g_ImageHeight;
        request.resolution = g_Resolution;
        request.rows = SupplyLayerSaveRows;
        request.userData = &j->supply;
        std::snprintf(g_ProgressText, sizeof g_ProgressText, "%s", kSavingText);
        g_ProgressFraction = 0;
        int64_t length = WriteKitStream(fd, &request);
        Send(UM_STATUS_CLEAR_NAME);
        return int(length > 0 && length <= INT32_MAX - kTrailerRecordSize &&
                   WriteTrailer(fd, kTempPatternLayerMarker, 1, g_ImageWidth, g_ImageHeight,
                                int32_t(length + kTrailerRecordSize)));
    };
    int written = ReplaceFileByWriter(folder + "/pattern.tmp", write, &job);
    SetCursor(cursor);
    return written;
}
