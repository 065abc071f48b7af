/*
 * Writes the prepared save image to disk, picture first and trailer blocks after it, through a
 * temporary file that the replacing functions put in place. SaveArea picks the path by bytes per
 * pixel: SaveBgrArea for three, SaveIndexArea for one; SaveBmpQuietly serves the two BMP entry
 * points. Each fills a SaveJob and passes WriteJob as a callback, and the kit then fetches the
 * pixels back through SupplySaveRows. The g_Save globals that describe the image must be set
 * before an entry point is called and stay unchanged until it returns, because rows are read from
 * them during the write.
 */
#include "file/save_engine.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "file/colour_count.h"
#include "file/safe_replace.h"
#include "file/save_area.h"
#include "file/save_formats.h"
#include "file/save_palette.h"
#include "file/saved_file_fixups.h"
#include "file/trailer_blocks.h"
#include "file/window_block.h"
#include "knit/knit_pattern_file.h"
#include "layer/vector_file.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/program_texts.h"
#include "shell/shared_services.h"
#include "shell/status_area.h"
#include "shell/ui_string.h"

#include "platform/cursor.h"
#include "platform/files.h"
#include "platform/imaging.h"
#include "platform/imaging_save.h"
#include "platform/interrupted_saves.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <cstring>
#include <string>

// PrepareJob and PreparePaletteJob copy this into the request whatever the format is, so a change
// counts from the next job prepared.
int32_t g_SaveJpegQuality = 100;

namespace {

constexpr int kTextSaving = 155;
constexpr int kTextNotWritten = 1367;
constexpr int kTextDiskError = 97;
constexpr uint32_t kWarningStyle = MB_TASKMODAL | MB_ICONWARNING;

// All that one save carries through the void pointer of WriteJob. The request's userData points at
// rows in the same object, so a prepared job must not be copied or moved, and it has to outlive
// the write.
struct SaveJob {
    KitSaveRequest request;
    SaveRowsState rows;
    // Stays at 24 for a three-byte area even when PrepareJob turns it into palette indices;
    // PreparePaletteJob alone changes it.
    int32_t headerKind = THUMB_KIND_24;
    SaveBlockWriter extraBlocks = nullptr;
};

// Turns one row of BGR pixels into one-byte indices of g_SaveKitPalette. IndexSavePalette must
// have run on the current palette first.
void WriteIndexRow(uint8_t* out, const uint8_t* bgr, int32_t width) {
    // Neighbouring pixels mostly share a colour, so the last answer is kept.
    uint32_t lastKey = 0xFFFFFFFF;
    uint8_t lastIndex = 0;
    for (int32_t x = 0; x < width; ++x, bgr += 3) {
        // A key has 24 bits, so the starting 0xFFFFFFFF equals no pixel and the first one is
        // looked up. Blue 1, green 2, red 3 gives 0x030201.
        uint32_t key = uint32_t(bgr[0]) | uint32_t(bgr[1]) << 8 | uint32_t(bgr[2]) << 16;
        if (key != lastKey) {
            lastKey = key;
            lastIndex = uint8_t(SavePaletteIndexOf(bgr[2], bgr[1], bgr[0]));
        }
        out[x] = lastIndex;
    }
}

// The fraction restarts at zero because SupplySaveRows adds to it as rows are handed over.
void SetSavingProgress() {
    GetUiString(kTextSaving, g_ProgressText, sizeof g_ProgressText);
    g_ProgressFraction = 0;
}

// The kit's request for the prepared save image; counts its colours for a palette format.
void PrepareJob(const SaveFormatRow& row, SaveJob* job) {
    KitSaveRequest& request = job->request;
    request.format = row.formatCode;
    request.width = g_SaveWidth;
    request.height = g_SaveHeight;
    request.resolution = g_Resolution;
    request.quality = g_SaveJpegQuality;
    request.rows = SupplySaveRows;
    request.userData = &job->rows;
    request.fileBits = row.bitsPerPixel;
    job->rows.pollEsc = 1;
    // Formats without a palette keep the depth of their table row and receive BGR rows.
    if (!row.palette) return;
    // The stride is held in pixels, hence the factor 3 for bytes.
    int32_t count = CountColoursUpTo256(g_SaveBits, g_SaveWidth, g_SaveHeight, g_SaveStride * 3,
                                        g_SaveKitPalette);
    // A count below 1 leaves the request as filled so far: BGR rows at the row's own depth.
    if (count < 1) return;
    // The lookup is built from g_SaveKitPalette, so it has to follow the count and come before the
    // first row is asked for. A 24-bit BMP area of 10 colours thus goes out as 8-bit indices with
    // 10 palette entries.
    IndexSavePalette();
    request.areaBits = 8;
    request.palette = g_SaveKitPalette;
    request.paletteCount = count;
    request.fileBits = 8;
    job->rows.toIndices = 1;
}

int WriteImage(const SaveTemporary& temporary, SaveJob* job) {
    job->rows.stopped = 0;
    g_ProgressFraction = 0;
    int result = WriteImageArea(temporary.fd, &job->request);
    // Tested before the kit's result: a stop makes the row callback answer 0, and taking that for
    // a failure would show an error after the user's own Esc.
    if (job->rows.stopped) return SAVE_WRITE_STOPPED;
    if (result != IMAGING_OK) return SAVE_WRITE_FAILED;
    ReachSaveStep("image written");
    return SAVE_WRITE_DONE;
}

// The whole file into the temporary: the picture, every block after it, then what the
// format's header must know of them.
int WriteJob(const SaveTemporary& temporary, void* context) {
    SaveJob* job = static_cast<SaveJob*>(context);
    int result = WriteImage(temporary, job);
    if (result != SAVE_WRITE_DONE) return result;
    const char* path = temporary.path.c_str();
    // The blocks are appended by path while the temporary is still open as fd, in the order
    // header, window, further blocks. The first one that fails ends the job.
    if (!AppendHeaderBlock(path, job->headerKind)) return SAVE_WRITE_FAILED;
    ReachSaveStep("header block written");
    if (!AppendWindowBlock(path)) return SAVE_WRITE_FAILED;
    ReachSaveStep("window block written");
    if (job->extraBlocks && !job->extraBlocks(path)) return SAVE_WRITE_FAILED;
    if (job->extraBlocks) ReachSaveStep("further blocks written");
    // Must come last, as it records the length of the file with its blocks; a block appended later
    // would make that length wrong.
    if (!FixUpSavedFile(path, job->request.format)) return SAVE_WRITE_FAILED;
    return SAVE_WRITE_DONE;
}

int SaveNewFile(const char* path, SaveJob* job, int failureText) {
    int result = WriteFileBeside(path, WriteJob, job);
    // A stop by Esc returns 0 without a message; a failed write is the one outcome reported.
    if (result == SAVE_WRITE_FAILED) ShowUiTextMessage(nullptr, kWarningStyle, failureText, "");
    return result == SAVE_WRITE_DONE;
}

int SaveBgrArea(const char* path, const SaveFormatRow& row, SaveBlockWriter extraBlocks) {
    SaveJob job;
    PrepareJob(row, &job);
    job.extraBlocks = extraBlocks;
    SetSavingProgress();
    // With no file at the path there is nothing to keep, so the job goes through the simpler route
    // with its own message.
    if (!PathExists(path)) return SaveNewFile(path, &job, kTextNotWritten);
    return ReplaceFileSafely(path, WriteJob, &job);
}

// The source palette, Red and Blue exchanged, into the kit's table.
void TakeSourcePalette() {
    // The source has four bytes an entry, red first. Red 10, green 20, blue 30 becomes 30, 20, 10,
    // 0. The second bound keeps the copy inside the 256 entries of the kit's table.
    for (int32_t i = 0; i < g_SavePaletteCount && i < kSavePaletteEntries; ++i) {
        const uint8_t* rgb = g_SaveSourcePalette + 4 * i;
        uint8_t* entry = g_SaveKitPalette + 4 * i;
        entry[0] = rgb[2];
        entry[1] = rgb[1];
        entry[2] = rgb[0];
        entry[3] = 0;
    }
}

// For an area that already holds indices: toIndices stays 0, so SupplySaveRows copies the bytes as
// they are. Polling for Esc is left off, and a caller that wants it sets it afterwards.
void PreparePaletteJob(int32_t format, SaveJob* job) {
    TakeSourcePalette();
    KitSaveRequest& request = job->request;
    request.format = format;
    request.width = g_SaveWidth;
    request.height = g_SaveHeight;
    request.areaBits = 8;
    request.palette = g_SaveKitPalette;
    request.paletteCount = g_SavePaletteCount;
    request.fileBits = 8;
    request.quality = g_SaveJpegQuality;
    request.rows = SupplySaveRows;
    request.userData = &job->rows;
    job->headerKind = THUMB_KIND_8;
}

// One-byte areas replace an existing file without asking; the old one goes to the trash
// once the new one is in its place.
int SaveIndexArea(const char* path, const SaveFormatRow& row, SaveBlockWriter extraBlocks) {
    SaveJob job;
    PreparePaletteJob(row.formatCode, &job);
    job.request.resolution = g_Resolution;
    job.rows.pollEsc = 1;
    job.extraBlocks = extraBlocks;
    SetSavingProgress();
    int result = ReplaceFileTrashingOld(path, WriteJob, &job);
    if (result == SAVE_WRITE_FAILED) ShowUiTextMessage(nullptr, kWarningStyle, kTextDiskError, "");
    return result == SAVE_WRITE_DONE;
}

// MacPaint's page is fixed: a larger frame is refused with the reason, not blamed on the folder.
bool FitsTheFormat(const SaveFormatRow& row) {
    if (row.formatCode != KIT_FORMAT_MAC ||
        (g_SaveWidth <= kMacPaintWidth && g_SaveHeight <= kMacPaintHeight))
        return true;
    auto size = [](int32_t w, int32_t h) { return std::to_string(w) + " x " + std::to_string(h); };
    std::string text =
        UiTextWithInserts(kOwnTextMacPaintTooLarge,
                          {size(g_SaveWidth, g_SaveHeight), size(kMacPaintWidth, kMacPaintHeight)});
    // The text is passed as an argument of "%s", so a percent sign in it is not read as a format.
    ShowMessageBox(nullptr, kWarningStyle, nullptr, "%s", text.c_str());
    return false;
}

// Answers 0 without a message for an unknown extension, a missing image or an empty area. The
// height check also protects the division by g_SaveHeight in SupplySaveRows.
int SaveArea(const char* path, SaveBlockWriter extraBlocks) {
    const SaveFormatRow* row = FindSaveFormat(path);
    if (!row || !g_SaveBits || g_SaveWidth < 1 || g_SaveHeight < 1) return 0;
    if (!FitsTheFormat(*row)) return 0;
    if (g_SaveBytesPerPixel == 3) return SaveBgrArea(path, *row, extraBlocks);
    if (g_SaveBytesPerPixel == 1 && g_SaveSourcePalette && g_SavePaletteCount > 0)
        return SaveIndexArea(path, *row, extraBlocks);
    return 0;
}

// Writes a BMP whatever extension the path has. Esc is not polled and no message is shown, so the
// return value is the caller's one sign of failure.
int SaveBmpQuietly(const char* path, SaveBlockWriter extraBlocks) {
    if (!g_SaveBits || g_SaveWidth < 1 || g_SaveHeight < 1) return 0;
    SaveJob job;
    if (g_SaveBytesPerPixel == 1) {
        if (!g_SaveSourcePalette || g_SavePaletteCount < 1) return 0;
        PreparePaletteJob(KIT_FORMAT_BMP, &job);
    } else {
        job.request.format = KIT_FORMAT_BMP;
        job.request.width = g_SaveWidth;
        job.request.height = g_SaveHeight;
        job.request.resolution = g_Resolution;
        job.request.rows = SupplySaveRows;
        job.request.userData = &job.rows;
    }
    job.extraBlocks = extraBlocks;
    return ReplaceFileTrashingOld(path, WriteJob, &job) == SAVE_WRITE_DONE;
}

} // namespace

int SupplySaveRows(uint8_t* buffer, int32_t firstRow, int32_t rowCount, int32_t rowBytes,
                   void* userData) {
    SaveRowsState* state = static_cast<SaveRowsState*>(userData);
    if (state->pollEsc && PollKeyPressed(VK_ESCAPE)) {
        state->stopped = 1;
        return 0;
    }
    // Both this and the offset below are computed in 64 bits, so a large image does not overflow
    // them.
    int64_t strideBytes = int64_t(g_SaveStride) * g_SaveBytesPerPixel;
    const uint8_t* source = g_SaveBits + firstRow * strideBytes;
    // Source and buffer advance by their own row lengths; bytes of a buffer row beyond the pixels
    // are not written.
    for (int32_t i = 0; i < rowCount; ++i, source += strideBytes, buffer += rowBytes) {
        if (state->toIndices)
            WriteIndexRow(buffer, source, g_SaveWidth);
        else
            std::memcpy(buffer, source, size_t(g_SaveWidth) * size_t(g_SaveBytesPerPixel));
    }
    // The shares of the rows add up to 1: 100 rows of a 400-row image add 0.25.
    g_ProgressFraction += double(rowCount) / g_SaveHeight;
    SendMessage(g_hMainWindow, UM_STATUS_REPAINT, 0, 0);
    return 1;
}

int SaveFrameByExtension(const char* path) {
    return SaveFrameWithBlocks(path, nullptr);
}

int SaveFrameWithBlocks(const char* path, SaveBlockWriter extraBlocks) {
    // Vector mode has its own writer and leaves before the cursor and the status area are touched.
    if (g_WorkMode == kWorkModeVector) return SaveVectorImageFile(path);
    CursorHandle previous = SetCursor(LoadSystemCursor(IDC_WAIT));
    int written = SaveArea(path, extraBlocks);
    // Sent after failure as well as success, as is the return of the earlier cursor.
    SendMessage(g_hMainWindow, UM_STATUS_CLEAR_NAME, 0, 0);
    SetCursor(previous);
    return written;
}

int SaveFrameAsBmp(const char* path) {
    return SaveBmpQuietly(path, nullptr);
}

int SaveFrameAsBmpKnit(const char* path) {
    return SaveBmpQuietly(path, WriteKnitInformation);
}
