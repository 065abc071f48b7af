/*
 * Owns the buffers of the garment picture, its parts, the pattern and the draped result. Parts
 * stay packed in slots 0 to g_DrapePartCount - 1, and one slot number ties together a part's
 * entries in the parallel arrays, so deletion shifts them all down. BuildDrapeComposite starts
 * from the untouched picture and lays the part fills over it in slot order. Adding, deleting or
 * freeing parts ends by raising g_DrapePartsGeneration.
 */
#include "drape/drape_state.h"

#include "drape/drape_fill_view.h"
#include "drape/drape_mask_draw.h"
#include "drape/drape_pattern_fill.h"

#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/shared_services.h"
#include "shell/ui_metrics.h"

#include <cstring>

uint8_t* g_DrapePicture = nullptr;
int32_t g_DrapePictureWidth = 0;
int32_t g_DrapePictureHeight = 0;
int32_t g_DrapeThumbWidth = 0;
int32_t g_DrapeThumbHeight = 0;
uint8_t* g_DrapeComposite = nullptr;

int32_t g_DrapePartCount = 0;
int32_t g_DrapeCurrentPart = 0;
int32_t g_DrapeFirstShownPart = 0;
uint8_t* g_DrapePartMask[DRAPE_MAX_PARTS] = {};
uint8_t* g_DrapePartFill[DRAPE_MAX_PARTS] = {};
Rect g_DrapePartSpareRect[DRAPE_MAX_PARTS] = {};
DrapeEdgeSet g_DrapePartEdges[DRAPE_MAX_PARTS] = {};
DrapeSegmentSet g_DrapePartSegments[DRAPE_MAX_PARTS] = {};
Rect g_DrapePartBox[DRAPE_MAX_PARTS] = {};
uint8_t g_DrapePartBaseColour[DRAPE_MAX_PARTS][4] = {};
DrapePoint* g_DrapePartGrid[DRAPE_MAX_PARTS] = {};
int32_t g_DrapeGridColumns[DRAPE_MAX_PARTS] = {};
int32_t g_DrapeGridRows[DRAPE_MAX_PARTS] = {};

uint8_t* g_DrapePattern = nullptr;
int32_t g_DrapePatternWidth = 0;
int32_t g_DrapePatternHeight = 0;
DrapeThumb g_DrapePatternThumb = {};
DrapeThumb g_DrapePatternThumb2 = {};

int32_t g_DrapeTransparency = 0;
int32_t g_DrapeDropOn = 0;
double g_DrapeDropPercent = 0.0;
int32_t g_DrapeShiftOn = 0;
double g_DrapeShiftPercent = 0.0;
int32_t g_DrapeSmoothen = 1;

int32_t g_DrapePartsGeneration = 0;

namespace {

constexpr int kTextNoPicture = 60;
constexpr int kTextTooManyParts = 61;
constexpr int kTextLastPart = 62;
constexpr Rect kNoRect = {-1, -1, -1, -1};
// The manager's pattern box and the fill window's, less 6 pixels each way, in base units.
constexpr int32_t kPatternBoxWidth = 141 - 6, kPatternBoxHeight = 176 - 6;
constexpr int32_t kFillPatternBoxWidth = 96 - 6, kFillPatternBoxHeight = 96 - 6;

void WarnDrape(int text) {
    ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, text, "");
}

// Clearing the pointers after the release lets the slot be reused without a stale address or a
// second release.
void FreePartBuffers(int32_t p) {
    FreeBlock(g_DrapePartMask[p]);
    FreeBlock(g_DrapePartFill[p]);
    FreeBlock(g_DrapePartGrid[p]);
    g_DrapePartMask[p] = nullptr;
    g_DrapePartFill[p] = nullptr;
    g_DrapePartGrid[p] = nullptr;
}

// Hands over the buffer pointers without copying the buffers, so both slots name the same memory
// until the caller overwrites or clears the source. A new per-part array has to be added here too,
// or its data would stay behind when parts shift.
void MovePart(int32_t to, int32_t from) {
    g_DrapePartMask[to] = g_DrapePartMask[from];
    g_DrapePartFill[to] = g_DrapePartFill[from];
    g_DrapePartGrid[to] = g_DrapePartGrid[from];
    g_DrapePartSpareRect[to] = g_DrapePartSpareRect[from];
    g_DrapePartEdges[to] = g_DrapePartEdges[from];
    g_DrapePartSegments[to] = g_DrapePartSegments[from];
    g_DrapePartBox[to] = g_DrapePartBox[from];
    std::memcpy(g_DrapePartBaseColour[to], g_DrapePartBaseColour[from], 4);
    g_DrapeGridColumns[to] = g_DrapeGridColumns[from];
    g_DrapeGridRows[to] = g_DrapeGridRows[from];
}

// Four consecutive slots are shown at a time: with g_DrapeFirstShownPart at 2 these are parts 2 to
// 5.
int IsShown(int32_t part) {
    return part >= g_DrapeFirstShownPart && part < g_DrapeFirstShownPart + 4;
}

} // namespace

// Only pointers and counts are cleared, so buffers still held have to be released first or their
// addresses are lost.
void ResetDrapeState() {
    g_DrapePicture = nullptr;
    g_DrapeCurrentPart = 0;
    g_DrapePartCount = 0;
    g_DrapeFirstShownPart = 0;
    g_DrapePattern = nullptr;
    g_DrapePatternThumb = {};
    g_DrapePatternThumb2 = {};
    NoteDrapePartsChanged();
}

uint8_t* AllocDrapeMask() {
    // A fresh mask may take the place of one the mesh was last drawn on.
    ForgetDrawnMesh();
    size_t bytes = size_t(g_DrapePictureWidth) * size_t(g_DrapePictureHeight);
    return static_cast<uint8_t*>(AllocOrWarn(bytes, 1));
}

int AddDrapePart() {
    if (g_DrapePartCount == 0) {
        WarnDrape(kTextNoPicture);
        return 0;
    }
    if (g_DrapePartCount >= DRAPE_MAX_PARTS) {
        WarnDrape(kTextTooManyParts);
        return 0;
    }
    int32_t n = g_DrapePartCount;
    g_DrapePartMask[n] = AllocDrapeMask();
    g_DrapePartBox[n] = kNoRect;
    g_DrapePartSpareRect[n] = kNoRect;
    g_DrapePartFill[n] = nullptr;
    g_DrapePartGrid[n] = nullptr;
    g_DrapeGridColumns[n] = g_DrapeGridRows[n] = 0;
    g_DrapePartSegments[n].count = 0;
    // A part outside the shown four becomes the first shown: adding part 4 while 0 to 3 are shown
    // moves the start to 4.
    if (!IsShown(n)) g_DrapeFirstShownPart = n;
    g_DrapeCurrentPart = n;
    g_DrapePartCount = n + 1;
    NoteDrapePartsChanged();
    return 1;
}

int DeleteDrapePart() {
    if (g_DrapePartCount == 0) {
        WarnDrape(kTextNoPicture);
        return 0;
    }
    if (g_DrapePartCount == 1) {
        WarnDrape(kTextLastPart);
        return 0;
    }
    FreePartBuffers(g_DrapeCurrentPart);
    // Closes the gap so that the parts stay contiguous. Deleting part 1 of four moves 2 to 1 and 3
    // to 2; the current index stays 1 and now means the former part 2.
    for (int32_t p = g_DrapeCurrentPart + 1; p < g_DrapePartCount; ++p)
        MovePart(p - 1, p);
    --g_DrapePartCount;
    // The moved-from last slot must not keep pointers that now belong to the slot below.
    g_DrapePartMask[g_DrapePartCount] = nullptr;
    g_DrapePartFill[g_DrapePartCount] = nullptr;
    g_DrapePartGrid[g_DrapePartCount] = nullptr;
    // Happens only when the last part was deleted; the current index then steps back to the new
    // last one.
    if (g_DrapeCurrentPart >= g_DrapePartCount) {
        g_DrapeCurrentPart = g_DrapePartCount - 1;
        if (!IsShown(g_DrapeCurrentPart)) g_DrapeFirstShownPart = g_DrapeCurrentPart;
    }
    NoteDrapePartsChanged();
    return 1;
}

void FreeDrapeComposite() {
    DropKeptDrapeFillView();
    FreeBlock(g_DrapeComposite);
    g_DrapeComposite = nullptr;
}

void FreeDrapePicture() {
    FreeBlock(g_DrapePicture);
    g_DrapePicture = nullptr;
    FreeDrapeComposite();
    // The loop needs the old count, so g_DrapePartCount is zeroed only afterwards.
    for (int32_t p = 0; p < g_DrapePartCount; ++p)
        FreePartBuffers(p);
    g_DrapePartCount = 0;
    NoteDrapePartsChanged();
}

uint8_t* CopyBottomUpRows(const uint8_t* bits, int32_t width, int32_t height, int32_t stride,
                          int32_t bottomUp) {
    size_t rowBytes = size_t(width) * 3;
    auto* out = static_cast<uint8_t*>(AllocQuiet(rowBytes * size_t(height), 0));
    if (!out) {
        ReportAllocFailure();
        return nullptr;
    }
    for (int32_t r = 0; r < height; ++r) {
        // Output row 0 is the bottom row. For a top-down source of height 3, output rows 0, 1, 2
        // come from source rows 2, 1, 0; only width x 3 bytes of each are taken, which drops the
        // padding.
        int32_t source = bottomUp ? r : height - 1 - r;
        std::memcpy(out + rowBytes * size_t(r), bits + size_t(stride) * size_t(source), rowBytes);
    }
    return out;
}

// Counted in pixels and always greater than the width: 7 gives 8, and 8 gives 16. At three bytes
// per pixel a row is a multiple of 24 bytes, which meets the 4-byte row alignment of Windows
// bitmaps.
int32_t DrapeThumbStride(int32_t width) {
    return (width / 8 + 1) * 8;
}

void ScaleDrapeThumbnail(const uint8_t* source, uint8_t* destination, int32_t sourceWidth,
                         int32_t sourceHeight, int32_t destinationWidth,
                         int32_t destinationHeight) {
    // Dividing the sizes less one maps first row to first and last to last: 101 source rows into
    // 11 give a step of 10, sampling 0, 10 up to 100. A single destination row would divide by
    // zero, so it takes step 0 and samples row 0.
    double rowStep = destinationHeight > 1 ? double(sourceHeight - 1) / (destinationHeight - 1) : 0;
    double columnStep = destinationWidth > 1 ? double(sourceWidth - 1) / (destinationWidth - 1) : 0;
    size_t stride = size_t(DrapeThumbStride(destinationWidth)) * 3;
    double v = 0;
    for (int32_t j = 0; j < destinationHeight; ++j, v += rowStep) {
        // Adding a half before truncating picks the nearest row and absorbs the small error of the
        // repeated additions, so a sum just under 100 still reads row 100.
        const uint8_t* row = source + size_t(v + 0.5) * size_t(sourceWidth) * 3;
        uint8_t* out = destination + stride * size_t(j);
        double u = 0;
        for (int32_t i = 0; i < destinationWidth; ++i, u += columnStep, out += 3) {
            const uint8_t* p = row + size_t(u + 0.5) * 3;
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
        }
    }
}

DrapeThumb MakeDrapeThumb(const uint8_t* source, int32_t width, int32_t height, int32_t boxWidth,
                          int32_t boxHeight) {
    DrapeThumb t = {nullptr, boxWidth, boxHeight};
    // The width and height go in as the box and come back as the fitted size. The caller owns the
    // returned bits and releases them with FreeDrapeThumb.
    FitSizeIntoBox(&t.width, &t.height, width, height);
    if (t.width < 1 || t.height < 1) return {nullptr, 0, 0};
    size_t bytes = size_t(DrapeThumbStride(t.width)) * 3 * size_t(t.height);
    t.bits = static_cast<uint8_t*>(AllocOrWarn(bytes, 1));
    ScaleDrapeThumbnail(source, t.bits, width, height, t.width, t.height);
    return t;
}

void FreeDrapeThumb(DrapeThumb* thumb) {
    FreeBlock(thumb->bits);
    *thumb = {};
}

// The pattern's width and height keep their old values, so test g_DrapePattern for null to learn
// whether a pattern is loaded.
void FreeDrapePattern() {
    DropKeptDrapeFillView();
    FreeBlock(g_DrapePattern);
    g_DrapePattern = nullptr;
    FreeDrapeThumb(&g_DrapePatternThumb);
    FreeDrapeThumb(&g_DrapePatternThumb2);
}

int LoadDrapePattern(const uint8_t* bits, int32_t width, int32_t height, int32_t stride,
                     int32_t bottomUp) {
    // Copying before the old pattern is freed keeps that pattern on failure, and also lets bits
    // point into the current pattern.
    uint8_t* copy = CopyBottomUpRows(bits, width, height, stride, bottomUp);
    if (!copy) return 0;
    FreeDrapePattern();
    g_DrapePattern = copy;
    g_DrapePatternWidth = width;
    g_DrapePatternHeight = height;
    g_DrapePatternThumb = MakeDrapeThumb(g_DrapePattern, width, height, ScaleX(kPatternBoxWidth),
                                         ScaleY(kPatternBoxHeight));
    g_DrapePatternThumb2 = MakeDrapeThumb(
        g_DrapePattern, width, height, ScaleX(kFillPatternBoxWidth), ScaleY(kFillPatternBoxHeight));
    return 1;
}

void BuildDrapeComposite(int32_t part) {
    if (!g_DrapePicture) return;
    size_t bytes = size_t(g_DrapePictureWidth) * size_t(g_DrapePictureHeight) * 3;
    // The buffer has the picture's size until the picture goes, so it is kept and rebuilt in
    // place: a fresh one of up to 72 MB per change would cost more than the copy itself.
    if (!g_DrapeComposite) g_DrapeComposite = static_cast<uint8_t*>(AllocOrWarn(bytes, 0));
    // Each build begins with the plain picture because fills are added to what the output holds;
    // building over the previous result would apply them twice. Asking for a single part therefore
    // also removes the other parts' fills.
    std::memcpy(g_DrapeComposite, g_DrapePicture, bytes);
    for (int32_t p = 0; p < g_DrapePartCount; ++p) {
        if (part != -1 && p != part) continue;
        const Rect& b = g_DrapePartBox[p];
        CompositeDrapePart(g_DrapeComposite, g_DrapePartFill[p], g_DrapePartMask[p], b.left, b.top,
                           b.right, b.bottom, g_DrapePictureWidth, g_DrapePictureHeight, p);
    }
}

// Only a change of the value matters, so a holder of cached data can compare it with the number it
// last saw.
void NoteDrapePartsChanged() {
    ++g_DrapePartsGeneration;
}
