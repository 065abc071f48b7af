/*
 * Looks up a file's small preview picture and paints it into an owner-drawn dialog button.
 * DrawThumbnailButton ties the steps together: FindFileThumbnail tries its readers in turn,
 * DrawThumbnailPicture paints the result, and the caption gets the bare file name. The found
 * pixels belong to whoever asked for them, so DrawThumbnailButton frees them after painting.
 */
#include "file/file_thumbnail.h"

#include "file/byte_source.h"
#include "file/drawing_file.h"
#include "file/trailer_blocks.h"
#include "shell/startup.h"
#include "shell/ui_painters.h"

#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/region.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kCaptionOffset = 13;
constexpr int kThumbnailMargin = 14;
constexpr Colour kNoThumbnailText = MakeColour(0, 0, 128);

const char* NamePart(const char* path) {
    // The result points into path itself, so it lives only as long as path does; a path without a
    // slash comes back whole.
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Each reader gets the file freshly opened, as a reader of its own would.
int ReadWithFile(const char* path, int (*reader)(ByteSource*, ImageBuffer*), ImageBuffer* image) {
    FILE* file = OpenRegularFileForReading(path);
    if (!file) return 0;
    FileByteSource source(file);
    int found = reader(&source, image);
    std::fclose(file);
    return found;
}

void DrawNotAvailable(DcHandle dc, const Rect& r, BrushHandle behind) {
    FillRect(dc, r, behind);
    DrawBevelRect(dc, r, 1);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, kNoThumbnailText);
    SetTextAlign(dc, TA_CENTER | TA_BASELINE);
    TextOut(dc, (r.left + r.right) / 2, (r.top + r.bottom) / 2, "N.A.", 4);
    // The DC belongs to the caller, so its default alignment is put back.
    SetTextAlign(dc, TA_LEFT | TA_TOP);
}

// The thumbnail scaled down into the room left inside the margins, centred.
void DrawPicture(DcHandle dc, const Rect& r, const ImageBuffer& t, BrushHandle behind) {
    int32_t roomWidth = r.right - r.left - kThumbnailMargin;
    int32_t roomHeight = r.bottom - r.top - kThumbnailMargin;
    int32_t w = t.width, h = t.height;
    // Only shrinks, never enlarges. With r 94 x 74 the room is 80 x 60; a 160 x 240 picture gets
    // the factor min(0.5, 0.25) = 0.25 and becomes 40 x 60.
    if (w > roomWidth || h > roomHeight) {
        double factor = std::min(double(roomWidth) / w, double(roomHeight) / h);
        // A very flat or narrow picture would truncate to 0 pixels on its short side, so 1 is the
        // least.
        w = std::max(int32_t(w * factor), 1);
        h = std::max(int32_t(h * factor), 1);
    }
    int32_t left = r.left + (r.right - r.left - w) / 2 - 1;
    int32_t top = r.top + (r.bottom - r.top - h) / 2 - 1;
    Rect area = {left, top, left + w + 2, top + h + 2};
    DrawBevelRect(dc, area, 0);
    StretchBgrBuffer(dc, {left + 1, top + 1, left + 1 + w, top + 1 + h},
                     {t.bits, t.width, t.height, t.stride}, nullptr);
    int saved = SaveDc(dc);
    // The background is filled around the picture just drawn, not over it; restoring the DC lifts
    // the exclusion again.
    ExcludeClipRect(dc, area.left, area.top, area.right, area.bottom);
    FillRect(dc, r, behind);
    RestoreDc(dc, saved);
    DrawBevelRect(dc, r, 1);
}

} // namespace

int FindFileThumbnail(const char* path, ImageBuffer* thumbnail) {
    *thumbnail = ImageBuffer{};
    if (NamesEqualIgnoringCase(NamePart(path), "thumbs.db")) return 0;
    if (ReadWithFile(path, ReadHeaderThumbnail, thumbnail)) return 1;
    if (ReadWithFile(path, ReadDrawingFileThumbnail, thumbnail)) return 1;
    std::string sideCar = path;
    MakeHdrFileName(sideCar);
    return ReadWithFile(sideCar.c_str(), ReadHdrSideCarThumbnail, thumbnail);
}

void DrawThumbnailPicture(const DrawItemInfo* item, int hasFile, const ImageBuffer* thumbnail,
                          BrushHandle behind) {
    DcHandle dc = item->dc;
    Rect r = item->rect;
    if (!hasFile) {
        FillRect(dc, r, g_hBackgroundBrush);
        return;
    }
    FrameRect(dc, r, BrushHandle(GetStockObject(BLACK_BRUSH)));
    // One pixel in on each side, so that what follows does not paint over the black frame.
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (thumbnail)
        DrawPicture(dc, r, *thumbnail, behind);
    else
        DrawNotAvailable(dc, r, behind);
}

void DrawThumbnailButton(WindowHandle panel, const DrawItemInfo* item, const char* path) {
    ImageBuffer thumbnail;
    int found = path && FindFileThumbnail(path, &thumbnail);
    DrawThumbnailPicture(item, path != nullptr, found ? &thumbnail : nullptr, g_hBackgroundBrush);
    if (found) FreeImage(&thumbnail);
    SetDialogItemText(panel, item->controlId + kCaptionOffset, path ? NamePart(path) : "");
}
