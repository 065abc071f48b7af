/*
 * Draws the framed knit design as fabric: an output pixel is traced back to a knit pixel and a
 * place inside it, and that place picks a shade from the stitch's print picture to tint the yarn
 * colour. ConvertKnitToBitmap builds the pictures, renders the whole result and frees them in one
 * call. A print job calls BuildKnitPrintPictures once, RenderImagePrintRows per tile and
 * FreeKnitPrintPictures last. In both cases the library grids hang on the shared g_StitchTable
 * records, so a conversion in the middle of a print job would free the job's grids.
 */
#include "knit/convert_bitmap.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "knit/knit_planes.h"
#include "knit/knit_tension.h"
#include "knit/stitch_picture_grid.h"
#include "knit/stitch_table.h"
#include "shell/shared_services.h"
#include "shell/startup.h"

#include "platform/bitmap.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/messages.h"

#include <algorithm>
#include <cmath>
#include <vector>

int32_t g_ConvertScale = 5;

namespace {

constexpr int32_t kVariants = 4;

struct PrintCellSet {
    int32_t width, height;
    int32_t jersey, jerseyMask, reverse, reverseMask; // first resource of each four
};

constexpr PrintCellSet kKnitS1Print = {58, 38, 108, 112, 116, 120};
constexpr PrintCellSet kKnitS2Print = {68, 52, 132, 136, 140, 144};

// The built-in stitches' print pictures, [stitch][variant], for one conversion.
struct BuiltInPrint {
    // ShadePixel uses the stitch state as the first index, so the values of kStitchJersey and
    // kStitchReverseJersey must match the order in which LoadBuiltIns fills the rows.
    StitchPicture pictures[2][kVariants] = {};
};

void FreeBuiltIns(BuiltInPrint* b) {
    for (auto& stitch : b->pictures)
        for (StitchPicture& p : stitch)
            FreeStitchPicture(&p);
}

// Stops at the first picture that comes out without a width and leaves the earlier ones in place;
// the caller must run FreeBuiltIns after a 0 too.
int LoadBuiltIns(BuiltInPrint* b) {
    const PrintCellSet& set = g_WorkMode == kWorkModeKnitS2 ? kKnitS2Print : kKnitS1Print;
    const int32_t first[2][2] = {{set.jersey, set.jerseyMask}, {set.reverse, set.reverseMask}};
    for (int s = 0; s < 2; ++s)
        for (int v = 0; v < kVariants; ++v) {
            BitmapHandle picture = LoadBitmapResourceById(g_hInstance, first[s][0] + v);
            BitmapHandle mask = LoadBitmapResourceById(g_hInstance, first[s][1] + v);
            b->pictures[s][v] = BuildStitchPicture(picture, mask, set.width, set.height, 1);
            if (picture) DeleteObject(picture);
            if (mask) DeleteObject(mask);
            if (!b->pictures[s][v].width) return 0;
        }
    return 1;
}

void FreeLibraryPrintGrids() {
    for (int32_t s = kStitchLibrary; s < kStitchSlots; ++s)
        if (g_StitchTable[s]) FreeStitchPictures(3, g_StitchTable[s]);
}

// The print grids of the library stitches the frame uses; 0 when one cannot be built.
int BuildLibraryPrintGrids(const Rect& f) {
    // The scan covers the whole frame rectangle, so a stitch that occurs just at unframed pixels
    // inside it gets its grid as well.
    bool used[kStitchSlots] = {};
    for (int32_t y = f.top; y < f.bottom; ++y)
        for (int32_t x = f.left; x < f.right; ++x)
            used[g_KnitStitchPlane[KnitPlaneIndex(x, y)]] = true;
    for (int32_t s = kStitchLibrary; s < kStitchSlots; ++s) {
        StitchRecord* r = g_StitchTable[s];
        BitmapInfo info;
        if (!used[s] || !r || r->state != kStitchLibrary) continue;
        if (!GetBitmapInfo(r->printBitmap, &info)) return 0;
        // Whole pixels per stitch: a bitmap 125 wide for 4 stitches gives cells of 31 and a grid
        // 124 wide, without the odd column.
        int32_t cw = info.width / r->stitches, ch = info.height / r->rows;
        BuildStitchPictureGrid(r, 3, cw, ch, cw * r->stitches, ch * r->rows);
        if (r->state == kStitchUnusable) {
            // A failed build marks the record unusable; putting the state back keeps it a library
            // stitch for later use.
            r->state = kStitchLibrary;
            return 0;
        }
    }
    return 1;
}

struct Band {
    int32_t knit;   // the knit column or row
    int32_t offset; // the output pixel's place in its band
    int32_t size;   // the band's output pixels, at least 1
};

// Maps output pixels to knit pixels along one axis. With out 10 and knit 4, pixel 4 gives k = 16 /
// 10 = 1, whose band runs from 2 to 5, so offset 2 and size 3. With fewer output pixels than knit
// pixels some knit pixels are skipped: out 3 and knit 10 show 0, 3 and 6.
std::vector<Band> MakeBands(int32_t out, int32_t knit) {
    std::vector<Band> bands(static_cast<size_t>(out));
    for (int32_t i = 0; i < out; ++i) {
        int32_t k = int32_t(int64_t(i) * knit / out);
        int32_t start = int32_t(int64_t(k) * out / knit);
        int32_t end = int32_t(int64_t(k + 1) * out / knit);
        // Rounding can put offset at size: with out 10 and knit 4, pixel 2 falls to k = 0, whose
        // band ends at 2. A band can also come out empty, and the minimum of 1 keeps ShadePixel
        // from dividing by zero.
        bands[size_t(i)] = {k, i - start, std::max(end - start, 1)};
    }
    return bands;
}

int32_t StitchState(int32_t x, int32_t y) {
    const StitchRecord* r = g_StitchTable[g_KnitStitchPlane[KnitPlaneIndex(x, y)]];
    return r ? r->state : kStitchUnusable;
}

const uint8_t* ImagePixel(int32_t x, int32_t y) {
    return g_ImageBits + ImagePixelIndex(x, y) * 3;
}

struct RowContext {
    const BuiltInPrint* builtIns;
    int32_t y, oy, ch; // the knit row, the output row's place in its band
    // Whether the neighbouring knit row lies in the frame's rectangle; the neighbour's own plane
    // byte is not looked at.
    bool above, below;
};

// The output colour of one knit pixel, Blue, Green, Red; false for white.
bool ShadePixel(const RowContext& row, int32_t x, const Band& column, uint8_t* out) {
    if (!(g_FramePlane[ImagePixelIndex(x, row.y)] & 0x01)) return false;
    const StitchRecord* s = g_StitchTable[g_KnitStitchPlane[KnitPlaneIndex(x, row.y)]];
    if (!s) return false;
    const StitchPicture* picture = nullptr;
    const uint8_t* source = ImagePixel(x, row.y);
    if (s->state == kStitchLibrary) {
        if (!s->printPictures) return false;
        // Two bytes per knit pixel: the column and the row inside the stitch's repeat. In a repeat
        // 4 stitches wide, column 1 of row 2 is picture 1 + 2 * 4 = 9. Values outside the repeat
        // give white.
        const uint8_t* v = g_KnitValuePlane + 2 * KnitPlaneIndex(x, row.y);
        if (v[0] >= s->stitches || v[1] >= s->rows) return false;
        picture = s->printPictures[v[0] + v[1] * s->stitches];
    } else if (s->state == kStitchJersey || s->state == kStitchReverseJersey) {
        // The variant is a two-bit number, 2 for the row above and 1 for the row below. A jersey
        // stitch sets a bit where the neighbour is reverse jersey; a reverse stitch sets it where
        // the neighbour is missing or anything but jersey. So a reverse stitch in the frame's top
        // row with jersey below it takes variant 2.
        int32_t other = s->state == kStitchJersey ? kStitchReverseJersey : kStitchJersey;
        int v;
        if (s->state == kStitchJersey)
            v = 2 * (row.above && StitchState(x, row.y - 1) == other) +
                (row.below && StitchState(x, row.y + 1) == other);
        else
            v = 2 * (!row.above || StitchState(x, row.y - 1) != other) +
                (!row.below || StitchState(x, row.y + 1) != other);
        picture = &row.builtIns->pictures[s->state][v];
    } else {
        return false;
    }
    if (!picture || !picture->width) return false;
    // The limit is needed because offset can equal size: offset 2 in a band of 2 with a picture 58
    // wide gives 58, one past the last column.
    int32_t px = std::min(column.offset * picture->width / column.size, picture->width - 1);
    int32_t py = std::min(picture->height * row.oy / row.ch, picture->height - 1);
    // py counts from the top while the picture's rows are stored from the bottom, so py 0 reads
    // row height - 1.
    size_t at = size_t(picture->height - 1 - py) * size_t(picture->width) + size_t(px);
    if (s->state != kStitchLibrary) {
        // Parts of a built-in picture belong to the yarn of the stitch above or below and take
        // that stitch's colour. At the edge of the frame's rectangle there is no such neighbour,
        // and the stitch's own colour stays.
        uint8_t cls = picture->mask[at];
        if (cls == kMaskBelow && row.below) source = ImagePixel(x, row.y + 1);
        if (cls == kMaskAbove && row.above) source = ImagePixel(x, row.y - 1);
    }
    const uint8_t* p = picture->pixels + at * 3;
    // White yarn skips ShadeValue and takes the picture's shade halfway to white, so a shade of
    // 100 becomes 177 and nothing gets darker than 127.
    if (source[0] == 255 && source[1] == 255 && source[2] == 255) {
        for (int c = 0; c < 3; ++c)
            out[c] = uint8_t((p[c] + 255) / 2);
        return true;
    }
    for (int c = 0; c < 3; ++c)
        out[c] = ShadeValue(source[c], p[c]);
    return true;
}

// Rows and columns of the P x Q picture from (x0, y0) (row 0 at the bottom) into `out`.
int RenderConvertedKnitRows(ImageBuffer* out, const BuiltInPrint& builtIns, int32_t escFlag,
                            int32_t P, int32_t Q, int32_t x0, int32_t y0) {
    const Rect& f = g_FrameRect;
    int32_t W = f.right - f.left, H = f.bottom - f.top;
    // The bands are made for the full P x Q picture even when a tile shows a part of it, so
    // stitches continue without a break from one tile to the next.
    std::vector<Band> columns = MakeBands(P, W);
    std::vector<Band> rows = MakeBands(Q, H);
    int32_t width = std::min(out->width, P - x0), height = std::min(out->height, Q - y0);
    for (int32_t r = 0; r < height; ++r) {
        if (escFlag && PollKeyPressed(VK_ESCAPE)) return 0;
        // Output rows run from the bottom and knit rows from the top: with Q 100 and y0 0, the
        // first row written is y = 99, in the frame's last knit row.
        int32_t y = Q - 1 - (y0 + r);
        const Band& band = rows[size_t(y)];
        RowContext row = {&builtIns, f.top + band.knit, band.offset,
                          band.size, band.knit > 0,     band.knit < H - 1};
        uint8_t* to = out->bits + size_t(r) * size_t(out->stride);
        for (int32_t x = 0; x < width; ++x, to += 3) {
            const Band& column = columns[size_t(x0 + x)];
            if (!ShadePixel(row, f.left + column.knit, column, to)) to[0] = to[1] = to[2] = 255;
        }
    }
    return 1;
}

// Held from BuildKnitPrintPictures to FreeKnitPrintPictures and read for the tiles in between.
BuiltInPrint s_JobPictures;

} // namespace

int32_t PickConvertStitchSize(double rowsPerInch, int32_t resolution) {
    (void)rowsPerInch;
    (void)resolution;
    return 0;
}

void LightenColour(uint8_t* red, uint8_t* green, uint8_t* blue) {
    *red = uint8_t((*red + 255) / 2);
    *green = uint8_t((*green + 255) / 2);
    *blue = uint8_t((*blue + 255) / 2);
}

int ConvertedBitmapSize(int32_t frameWidth, int32_t frameHeight, int32_t maxWidth,
                        int32_t maxHeight, int32_t* width, int32_t* height) {
    double spi = g_KnitGauge.stitchesPerInch, rpi = g_KnitGauge.rowsPerInch;
    // Written as !(x > 0) so that a gauge that is not a number is refused along with zero and
    // negative ones.
    if (!(spi > 0) || !(rpi > 0) || g_ConvertScale < 1 || maxWidth < 1 || maxHeight < 1) return 0;
    // With 300 dots per inch, 100 stitches, scale 5 and 6 stitches per inch: 300 * 100 / 30 = 1000
    // pixels.
    double w = std::trunc(double(g_Resolution) * frameWidth / (g_ConvertScale * spi));
    double h = std::trunc(double(g_Resolution) * frameHeight / (g_ConvertScale * rpi));
    // A side truncated to 0 becomes 1 before it is used as a divisor below.
    w = std::max(w, 1.0);
    h = std::max(h, 1.0);
    if (w > maxWidth || h > maxHeight) {
        // One factor for both sides keeps the proportions: 1000 x 750 into 500 x 600 takes the
        // smaller of 0.5 and 0.8 and gives 500 x 375.
        double fit = std::min(maxWidth / w, maxHeight / h);
        w = std::floor(w * fit + 0.5);
        h = std::floor(h * fit + 0.5);
    }
    *width = int32_t(std::clamp(w, 1.0, double(maxWidth)));
    *height = int32_t(std::clamp(h, 1.0, double(maxHeight)));
    return 1;
}

int ConvertKnitToBitmap(ImageBuffer* out, int32_t maxWidth, int32_t maxHeight, int32_t escFlag) {
    const Rect& f = g_FrameRect;
    int32_t w = 0, h = 0;
    if (f.left < 0 || !g_KnitStitchPlane ||
        !ConvertedBitmapSize(f.right - f.left, f.bottom - f.top, maxWidth, maxHeight, &w, &h))
        return 0;
    CursorHandle cursor = ShowWaitCursor();
    PickConvertStitchSize(g_KnitGauge.rowsPerInch, g_Resolution);
    BuiltInPrint builtIns;
    int done = LoadBuiltIns(&builtIns) && BuildLibraryPrintGrids(f) &&
               CreateImageBgr24(out, w, h, 1) == IMAGING_OK;
    if (done) done = RenderConvertedKnitRows(out, builtIns, escFlag, w, h, 0, 0);
    FreeLibraryPrintGrids();
    FreeBuiltIns(&builtIns);
    SetCursor(cursor);
    // This also runs when the failure came before CreateImageBgr24, so out must arrive empty or
    // holding an image that may be freed.
    if (!done) FreeImage(out);
    return done;
}

// The frame must stay the same until the job ends: rendering reads g_FrameRect again, and a
// library stitch without a grid is drawn white.
int BuildKnitPrintPictures() {
    PickConvertStitchSize(g_KnitGauge.rowsPerInch, g_Resolution);
    if (LoadBuiltIns(&s_JobPictures) && BuildLibraryPrintGrids(g_FrameRect)) return 1;
    FreeKnitPrintPictures();
    return 0;
}

void FreeKnitPrintPictures() {
    FreeLibraryPrintGrids();
    FreeBuiltIns(&s_JobPictures);
}

void RenderImagePrintRows(ImageBuffer* tile, int32_t P, int32_t Q, int32_t x0, int32_t y0) {
    // A start outside the picture leaves the tile untouched; a negative one would index before the
    // first band.
    if (x0 < 0 || y0 < 0 || x0 >= P || y0 >= Q) return;
    RenderConvertedKnitRows(tile, s_JobPictures, 0, P, Q, x0, y0);
}
