/*
 * Writes the layers into a .LYR file as a chain of blocks, and the whole image into a temporary
 * pattern file. The save functions hand a writer callback to the file-replacing routines, which
 * give it the path of a temporary to fill. The layer writer appends the layer blocks first, then
 * the thumbnail and the frame rectangle, and stops at the first block that fails. The last two
 * blocks read the global g_FrameRect, so saving all layers swaps that global for the whole image
 * while the write runs.
 */
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "file/safe_replace.h"
#include "file/trailer_chain.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "layer/layer_files.h"
#include "layer/layered_composite.h"
#include "layer/vector_file.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/shared_services.h"
#include "shell/status_area.h"
#include "shell/user_settings.h"

#include "platform/cursor.h"
#include "platform/files.h"
#include "platform/imaging_stream.h"
#include "platform/interrupted_saves.h"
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

// Which layers a layer file holds: the shown ones (tagged with their slot), or all (tag 0).
struct LayerFileJob {
    int allLayers;
};

Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

int IsEmpty(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// The size must count the payload and the record together, and must fit in 32 bits because it is
// narrowed here.
TrailerRecord Trailer(const char* marker, int32_t kind, int32_t w, int32_t h, int64_t size) {
    TrailerRecord t;
    std::snprintf(t.marker, sizeof t.marker, "%s", marker);
    t.kind = kind;
    t.width = w;
    t.height = h;
    t.blockSize = int32_t(size);
    return t;
}

// Appends the bytes and their record; 1 when both went to the file whole.
int AppendBlock(const char* path, const void* bytes, size_t size, const TrailerRecord& record) {
    FILE* file = OpenTrailerAppend(path);
    if (!file) return 0;
    // A short write is only remembered here, so that the append is still finished before the
    // failure is reported.
    int written = std::fwrite(bytes, 1, size, file) == size;
    return FinishTrailerAppend(file, &record) && written;
}

// The shown layers inside the frame fitted into 120 x 120, unpadded rows bottom row first,
// lower slots over higher ones.
int AppendLayerHeaderBlock(const char* path, int32_t kind) {
    const Rect& f = g_FrameRect;
    int32_t fw = f.right - f.left, fh = f.bottom - f.top, w = kThumbnailBox, h = kThumbnailBox;
    // w and h go in as the box and come back as the fitted size; raising both to at least 1 keeps
    // the pixel buffer from being empty for a very thin frame.
    FitSizeIntoBox(&w, &h, fw, fh);
    w = std::max(w, 1), h = std::max(h, 1);
    // The steps run from the first to the last pixel of the frame: a frame 240 wide shown in 120
    // columns steps by 239/119, so column 119 lands on frame column 239. A single column or row
    // takes only the first sample, so its step does not matter.
    double stepX = w > 1 ? double(fw - 1) / (w - 1) : 1;
    double stepY = h > 1 ? double(fh - 1) / (h - 1) : 1;
    std::vector<uint8_t> bits(size_t(w) * size_t(h) * 3, 0);
    uint32_t ground = BgrOfColour(g_LayerGroundColour);
    // Pixels of the ground colour are not written, so the higher slots painted earlier show
    // through them. Places that no layer covers keep the zero bytes of the buffer.
    for (int32_t slot = g_LayerCount - 1; slot >= 0; --slot) {
        const LayerRecord& l = g_LayerTable[slot];
        if (!l.shown || !l.bits || IsEmpty(Intersect(l.bounds, f))) continue;
        double rowAt = 0;
        for (int32_t i = 0; i < h; ++i, rowAt += stepY) {
            // Thumbnail row 0 is the bottom one: with the frame's bottom at 100 it reads image row
            // 99, and later rows move upwards.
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
    // The block size is the pixels plus the 148 bytes of the record: a 120 x 60 thumbnail gives
    // 21600 + 148 = 21748.
    return AppendBlock(path, bits.data(), bits.size(),
                       Trailer(kHeaderBlockMarker, kind, w, h, int64_t(bits.size()) + 148));
}

// The frame rectangle itself, unlike the shape that saved images carry.
int AppendLayerWindowBlock(const char* path) {
    const Rect& f = g_FrameRect;
    int32_t rect[4] = {f.left, f.top, f.right, f.bottom};
    return AppendBlock(
        path, rect, sizeof rect,
        Trailer(kWindowBlockMarker, 1, f.right - f.left, f.bottom - f.top, kLayerFrameBlockSize));
}

// The blocks from the highest slot down, then the thumbnail and the frame.
int WriteLayerFileBlocks(const char* path, const LayerFileJob& job, int32_t* abort) {
    for (int32_t slot = g_LayerCount - 1; slot >= 0; --slot) {
        const LayerRecord& l = g_LayerTable[slot];
        // A slot without bits is left out even when all layers are saved. If no slot qualifies,
        // the file still gets its thumbnail and frame blocks.
        if ((!job.allLayers && !l.shown) || !l.bits) continue;
        uint8_t tag = job.allLayers ? 0 : uint8_t(slot);
        // The abort flag is tested even after a successful append, so a stop noticed while a block
        // was being finished ends the save as well. The flag stays set for the caller to tell a
        // stop from a failure.
        if (!AppendLayerFileBlock(path, slot, tag, abort) || *abort) return 0;
    }
    return AppendLayerHeaderBlock(path, kLayerThumbnailKind) && AppendLayerWindowBlock(path);
}

// The context must point to a LayerFileJob. Keeping a user's stop apart from a failure matters to
// the callers, which show a message for SAVE_WRITE_FAILED but stay silent for SAVE_WRITE_STOPPED.
int WriteLayerFile(const SaveTemporary& temporary, void* context) {
    int32_t abort = 0;
    if (WriteLayerFileBlocks(temporary.path.c_str(), *static_cast<LayerFileJob*>(context), &abort))
        return SAVE_WRITE_DONE;
    return abort ? SAVE_WRITE_STOPPED : SAVE_WRITE_FAILED;
}

void ShowSaveText(int text) {
    ShowUiTextMessage(nullptr, kWarningStyle, text, "");
}

// Turns the caller's text into upper case in place, so the pattern must be writable. The cast is
// needed because toupper is undefined for negative char values.
int AcceptsPattern(char* pattern) {
    for (char* c = pattern; *c; ++c)
        *c = char(std::toupper(static_cast<unsigned char>(*c)));
    int32_t flag, format, bits;
    return GetLayerFileFormat(pattern, &flag, &format, &bits);
}

// The whole image's rows, bottom row first, as the kit asks for them.
int SupplyImageRows(uint8_t* buffer, int32_t firstRow, int32_t rowCount, int32_t rowBytes, void*) {
    // The image rows are packed without padding, while the receiving buffer has its own row length
    // in rowBytes, so each row is copied separately.
    size_t row = size_t(g_ImageWidth) * 3;
    for (int32_t i = 0; i < rowCount; ++i)
        std::memcpy(buffer + size_t(i) * size_t(rowBytes), g_ImageBits + size_t(firstRow + i) * row,
                    row);
    // Each call adds its share of the rows: 100 rows of a 400-row image add 0.25, and the fraction
    // reaches about 1 at the end. The writer must therefore reset it before the stream starts.
    g_ProgressFraction += double(rowCount) / g_ImageHeight;
    SendToMain(UM_STATUS_REPAINT, 0, 0);
    return 1;
}

int WriteTempPatternLayer(const SaveTemporary& temporary, void*) {
    FILE* file = std::fopen(temporary.path.c_str(), "wb");
    if (!file) return SAVE_WRITE_FAILED;
    KitSaveRequest request;
    request.format = KIT_FORMAT_PCX;
    request.width = g_ImageWidth;
    request.height = g_ImageHeight;
    request.resolution = g_Resolution;
    request.rows = SupplyImageRows;
    std::snprintf(g_ProgressText, sizeof g_ProgressText, "%s", kSavingText);
    g_ProgressFraction = 0;
    int64_t length = 0;
    // The length is limited so that adding the record size below still fits the 32-bit block size;
    // a longer stream counts as a failure.
    int written = WriteImageStream(file, &request, &length) == IMAGING_OK &&
                  length <= INT32_MAX - kTrailerRecordSize;
    SendToMain(UM_STATUS_CLEAR_NAME, 0, 0);
    TrailerRecord t = Trailer(kTempPatternLayerMarker, 1, g_ImageWidth, g_ImageHeight,
                              length + kTrailerRecordSize);
    // The trailer call stands first so that it runs even when the image stream failed; the result
    // is still SAVE_WRITE_FAILED then.
    return FinishTrailerAppend(file, &t) && written ? SAVE_WRITE_DONE : SAVE_WRITE_FAILED;
}

} // namespace

// For any other pattern the three outputs are left untouched, so they may be read only after an
// answer of 1.
int GetLayerFileFormat(const char* pattern, int32_t* flag, int32_t* format, int32_t* bits) {
    if (!NamesEqualIgnoringCase(pattern, "*.LYR")) return 0;
    *flag = 1;
    *format = KIT_FORMAT_PCX;
    *bits = 24;
    return 1;
}

void SaveLayerFile(const char* path, char* pattern) {
    // A left edge of -1 marks that there is no frame; the check comes before the wait cursor is
    // shown, so this return has no cursor to restore.
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
        return;
    }
    CursorHandle cursor = ShowWaitCursor();
    LayerFileJob job = {0};
    if (AcceptsPattern(pattern)) {
        // An existing file is replaced only through the verified backup.
        if (PathExists(path))
            ReplaceFileSafely(path, WriteLayerFile, &job);
        else if (WriteFileBeside(path, WriteLayerFile, &job) == SAVE_WRITE_FAILED)
            ShowSaveText(kTextNotWritten);
    }
    SetCursor(cursor);
}

// g_FrameRect holds the whole image only for the duration of the write. It must be put back on
// every way out, so an early return added between the swap and the last line would lose the user's
// frame.
void SaveAllLayersFile(const char* path, char* pattern) {
    Rect frame = g_FrameRect;
    g_FrameRect = {0, 0, g_ImageWidth, g_ImageHeight};
    CursorHandle cursor = ShowWaitCursor();
    LayerFileJob job = {1};
    if (AcceptsPattern(pattern) && WriteFileBeside(path, WriteLayerFile, &job) == SAVE_WRITE_FAILED)
        ShowSaveText(kTextDiskFull);
    SetCursor(cursor);
    g_FrameRect = frame;
}

// Answers 1 only when the writer reported SAVE_WRITE_DONE; a folder that cannot be created ends
// the save before the cursor changes.
int SaveTempPatternLayer() {
    std::string folder = g_ProgramDir + "Normal DA";
    std::string path = folder + "/pattern.tmp";
    if (!CreateFolder(folder.c_str())) return 0;
    CursorHandle cursor = ShowWaitCursor();
    int written = WriteFileBeside(path.c_str(), WriteTempPatternLayer, nullptr) == SAVE_WRITE_DONE;
    SetCursor(cursor);
    return written;
}
