/*
 * Loads a picture file into the global floating image and later writes it into the drawing.
 * Loading asks the imaging kit first and falls back to the program's own readers; a window block
 * in a file the kit read adds a shape plane. Committing saves undo data, composites row by row
 * under the shape and transparency settings, and moves the frame to the new rectangle. The pixels
 * and the shape stay in globals between these steps, until FreeFloatingImage releases them.
 */
#include "file/floating_image.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "file/byte_source.h"
#include "file/drawing_file.h"
#include "file/legacy_image.h"
#include "file/window_block.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "knit/knit_pattern_file.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/shared_services.h"
#include "shell/status_area.h"
#include "shell/view_toggles.h"

#include "platform/cursor.h"
#include "platform/files.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/pixel_rows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

ImageBuffer g_FloatBitmap;
uint8_t* g_FloatShapePlane = nullptr;
int32_t g_FloatWidth = 0;
int32_t g_FloatHeight = 0;
std::string g_LoadedFilePath;
std::string g_ReadFilePath;
Rect g_FloatSourceRect = {0, 0, 0, 0};
int32_t g_ChangeBlackToNearBlack = 0;
LoadFailure g_LoadFailure;

namespace {

constexpr char kLoadingText[] = "Loading...  (Press <Esc> to abort)";

void StartProgress() {
    std::snprintf(g_ProgressText, sizeof g_ProgressText, "%s", kLoadingText);
}

void EndProgress() {
    SendToMain(UM_STATUS_CLEAR_NAME, 0, 0);
}

// The pixel buffer changes hands here without a copy: g_FloatBitmap owns it from now on, and
// FreeFloatingImage releases it.
int TakeOwnReaderPicture(const ImageBuffer& picture) {
    g_FloatBitmap = picture;
    g_FloatWidth = picture.width;
    g_FloatHeight = picture.height;
    return kLoadRead;
}

// Files that no imaging library reads: the drawing and texture files, then the legacy images.
// Neither carries a frame shape.
int LoadWithOwnReaders(const char* path) {
    FILE* file = OpenRegularFileForReading(path);
    if (!file) return kLoadUnreadable;
    FileByteSource source(file);
    ImageBuffer picture;
    int stopped = 0;
    uint16_t status = 0;
    StartProgress();
    int read = ReadDrawingFile(&source, &picture, PollDrawingRowWithProgress, &stopped, &status);
    EndProgress();
    if (read) {
        std::fclose(file);
        return stopped ? kLoadStopped : TakeOwnReaderPicture(picture);
    }
    // The first reader has already moved through the file, so the second must start again at byte
    // 0.
    read = source.Seek(0) && ReadLegacyImage(&source, &picture);
    std::fclose(file);
    return read ? TakeOwnReaderPicture(picture) : kLoadUnreadable;
}

// The kit knows the file: its answer stands, whatever the own readers might make of it.
int KitRowsWithProgress(void*, int32_t rows, int32_t height) {
    // Returning 0 stops the kit's read, which the loader then sees as IMAGING_STOPPED.
    if (PollKeyPressed(VK_ESCAPE)) return 0;
    // Adds this call's share of the picture: 16 rows of 400 add 0.04. Without the casts the
    // integer division would give 0.
    g_ProgressFraction += double(rows) / double(height);
    SendMessage(g_hMainWindow, UM_STATUS_REPAINT, 0, 0);
    return 1;
}

int Unreadable(int result, const ImageFileInfo& known) {
    g_LoadFailure = {result, known.width, known.height};
    return kLoadUnreadable;
}

// One read of the file: a file the kit does not know goes on to the own readers.
int LoadWithKitOrOwnReaders(const char* path) {
    StartProgress();
    ImageBuffer picture;
    ImageFileInfo known;
    int result = LoadImageFileBgr24(path, &picture, &known, KitRowsWithProgress, nullptr);
    EndProgress();
    if (result == IMAGING_STOPPED) return kLoadStopped;
    // A known width means the kit recognised the header, so the failure is final and is reported
    // with the picture's size; the own readers are not tried.
    if (result != IMAGING_OK && known.width > 0) return Unreadable(result, known);
    if (result != IMAGING_OK) {
        int own = LoadWithOwnReaders(path);
        // When the own readers fail too, the kit's result is what gets reported; a stop by the
        // user passes through unchanged.
        return own == kLoadUnreadable ? Unreadable(result, known) : own;
    }
    g_FloatBitmap = picture;
    g_FloatWidth = picture.width;
    g_FloatHeight = picture.height;
    // Must follow the assignment of g_FloatBitmap, whose width and height give the plane its size.
    ReadFloatShapePlane(path);
    return kLoadRead;
}

// Marks a full rectangle: every byte inside, the outer ones also with their edge. Row 0 is the
// bottom row, so for 4 x 3 the top row starts at byte 8. Corners collect two edge flags, because
// the flags are added with |=.
void MarkWholeShape(uint8_t* plane, int32_t w, int32_t h) {
    std::memset(plane, kFrameInside, size_t(w) * size_t(h));
    uint8_t* bottom = plane;
    uint8_t* top = plane + size_t(h - 1) * size_t(w);
    for (int32_t x = 0; x < w; ++x) {
        bottom[x] |= kFrameBottom;
        top[x] |= kFrameTop;
    }
    for (int32_t y = 0; y < h; ++y) {
        plane[size_t(y) * size_t(w)] |= kFrameLeft;
        plane[size_t(y) * size_t(w) + size_t(w - 1)] |= kFrameRight;
    }
}

// Copies only the overlap, as the block's size may differ from the picture's. For a 100 x 80
// picture and a 120 x 60 shape, 60 rows of 100 bytes are copied, stepping 100 bytes in the plane
// and 120 in the marks.
void CopyShapeRows(uint8_t* plane, int32_t w, int32_t h, const WindowShape& shape) {
    int32_t rows = std::min(h, shape.height), columns = std::min(w, shape.width);
    for (int32_t i = 0; i < rows; ++i)
        std::memcpy(plane + size_t(i) * size_t(w), shape.marks + size_t(i) * size_t(shape.width),
                    size_t(columns));
}

int PixelEquals(const uint8_t* p, uint32_t colour) {
    return p[0] == ColourBlue(colour) && p[1] == ColourGreen(colour) && p[2] == ColourRed(colour);
}

// The transparent colour as the image stores it, blue in the low byte.
uint32_t TransparentPixel() {
    // Red 255, green 128, blue 0 gives 0xFF8000.
    const Colour c = g_TransparentColour;
    return uint32_t(ColourBlue(c)) | uint32_t(ColourGreen(c)) << 8 | uint32_t(ColourRed(c)) << 16;
}

// Pixel by pixel: the transparent colour turned near black, or a shape with transparency.
void CompositePixels(uint8_t* target, const uint8_t* source, const uint8_t* shape, int32_t w) {
    for (int32_t j = 0; j < w; ++j, target += 3, source += 3) {
        if (shape && !shape[j]) continue;
        // Takes precedence over transparency: a pixel in the transparent colour is written as blue
        // 1, green 0, red 0 instead of being skipped.
        if (g_ChangeBlackToNearBlack) {
            int transparent = PixelEquals(source, g_TransparentColour);
            target[0] = transparent ? 1 : source[0];
            target[1] = transparent ? 0 : source[1];
            target[2] = transparent ? 0 : source[2];
            continue;
        }
        if (g_TransparencyOn && PixelEquals(source, g_TransparentColour)) continue;
        std::memcpy(target, source, 3);
    }
}

// Picks the cheapest copy that honours the settings. The pixel loop is needed only for the
// near-black change or when shape and transparency apply together; each of the other cases has a
// whole-row copy.
void CompositeRow(uint8_t* target, const uint8_t* source, const uint8_t* shape, int32_t w) {
    if (g_ChangeBlackToNearBlack || (shape && g_TransparencyOn))
        CompositePixels(target, source, shape, w);
    else if (shape)
        CopyMarkedRow24(target, source, shape, 0xFF, size_t(w));
    else if (g_TransparencyOn)
        CopyOpaqueRow24(target, source, size_t(w), TransparentPixel());
    else
        std::memcpy(target, source, size_t(w) * 3);
}

} // namespace

int LoadFileToFloatingImage(const char* path) {
    CursorHandle cursor = ShowWaitCursor();
    g_LoadedFilePath = path;
    // Drops the previous picture's shape, so that a file without one, or a failed load, does not
    // inherit it.
    g_FloatShapePlane = nullptr;
    g_LoadFailure = LoadFailure{};
    int result = LoadWithKitOrOwnReaders(path);
    SetCursor(cursor);
    return result;
}

void ReadFloatShapePlane(const char* path) {
    g_FloatShapePlane = nullptr;
    FILE* file = OpenRegularFileForReading(path);
    if (!file) return;
    FileByteSource source(file);
    WindowShape shape;
    int found = ReadWindowBlock(&source, &shape);
    std::fclose(file);
    // No window block means no shape: the plane stays null and the whole rectangle counts as
    // picture.
    if (!found) return;
    int32_t w = g_FloatBitmap.width, h = g_FloatBitmap.height;
    // Quiet: a shape too large for memory only loses the shape, never the program.
    uint8_t* plane = static_cast<uint8_t*>(AllocQuiet(size_t(w) * size_t(h), 1));
    if (plane && shape.kind == WINDOW_KIND_RECT) MarkWholeShape(plane, w, h);
    if (plane && shape.kind == WINDOW_KIND_ROWS) CopyShapeRows(plane, w, h, shape);
    // The marks have been copied into the plane by now, so the block's own memory can go.
    FreeWindowShape(&shape);
    g_FloatShapePlane = plane;
}

void CompositeFloatingImage(int32_t left, int32_t top, int32_t right, int32_t bottom,
                            int32_t knitFlag) {
    // In knit mode the knit code does the whole job, and nothing below runs.
    if (KnitWorkMode()) return KnitCompositeFloatingImage(left, top, right, bottom, knitFlag);
    if (!g_FloatBitmap.bits) return;
    // Both edges are inclusive: left 10 and right 19 make 10 columns.
    int32_t w = right - left + 1, n = bottom - top + 1;
    for (int32_t i = 0; i < n; ++i) {
        int32_t y = top + i;
        // The old pixels have to be saved before CompositeRow overwrites them; the frame plane's
        // row below follows the same order.
        SaveUndoRowSpan(&g_UndoRowSpans[y], left, right, y);
        const uint8_t* shape = FloatShapeRow(i);
        if (shape) {
            SaveFrameMaskRowSpan(&g_UndoFrameRowSpans[y], left, right, y);
            // Zero bytes are copied too, so old frame marks inside the rectangle but outside the
            // shape disappear.
            std::memcpy(g_FramePlane + ImagePixelIndex(left, y), shape, size_t(w));
        }
        CompositeRow(g_ImageBits + ImagePixelIndex(left, y) * 3, FloatRow(i), shape, w);
    }
}

void CommitFloatingImage(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    CursorHandle cursor = ShowWaitCursor();
    TakeUndoSnapshot(3);
    const Rect& f = g_FrameRect;
    // The old frame's border marks go first; clearing them after the composite could wipe marks
    // the new shape has just written.
    ClearFrameBorderMarks(f.left, f.top, f.right, f.bottom);
    CompositeFloatingImage(left, top, right, bottom, 1);
    // The frame's right and bottom are exclusive, hence the + 1 on the inclusive edges.
    SetFrameRect(left, top, right + 1, bottom + 1);
    // A shape has brought its own marks along in the composite; only a plain rectangle still needs
    // its border drawn into the plane.
    if (!g_FloatShapePlane) MarkFrameBorder(left, top, right + 1, bottom + 1);
    SetCursor(cursor);
}

void FreeFloatingImage(int32_t withKnit) {
    FreeImage(&g_FloatBitmap);
    FreeBlock(g_FloatShapePlane);
    // Null tells FloatShapeRow that there is no shape; a stale pointer would be read as one.
    g_FloatShapePlane = nullptr;
    if (withKnit) FreeReadKnitPattern();
}
