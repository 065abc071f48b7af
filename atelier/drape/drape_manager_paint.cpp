// Painting of the Draping manager. The part slots show the draped picture with the part's
// outline; those thumbnails are built once per change of the parts and kept, since a repaint
// would otherwise copy and scale the whole picture for every slot.
#include "drape/drape_manager.h"

#include "shell/alloc.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

#include "platform/draw.h"
#include "platform/font.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kTextPart = 59;
constexpr Colour kLightGrey = MakeColour(192, 192, 192);
constexpr Colour kSlotGrey = MakeColour(233, 233, 233);
constexpr Colour kBlack = MakeColour(0, 0, 0);
constexpr Colour kWhite = MakeColour(255, 255, 255);
constexpr Colour kCurrentBlue = MakeColour(0, 0, 255);

// Holds one thumbnail of all parts composited and, per part, a copy of it with that part's
// outline. A generation equal to g_DrapePartsGeneration marks an entry as current. partGeneration
// starts at 0, which could match by chance, so PartThumb also asks for bits.
struct SlotThumbCache {
    DrapeThumb composite;
    int32_t compositeGeneration = -1;
    DrapeThumb parts[DRAPE_MAX_PARTS];
    int32_t partGeneration[DRAPE_MAX_PARTS];
};
SlotThumbCache s_thumbs = {{}, -1, {}, {}};

void FillColour(DcHandle dc, const Rect& r, Colour c) {
    BrushHandle brush = CreateSolidBrush(c);
    FillRect(dc, r, brush);
    DeleteObject(brush);
}

void FrameColour(DcHandle dc, const Rect& r, Colour c) {
    BrushHandle brush = CreateSolidBrush(c);
    FrameRect(dc, r, brush);
    DeleteObject(brush);
}

Rect Inset(const Rect& r, int d) {
    return {r.left + d, r.top + d, r.right - d, r.bottom - d};
}

void BlitThumb(DcHandle dc, const DrapeThumb& t, int x, int y) {
    if (!t.bits) return;
    BgrBuffer b;
    b.bits = t.bits;
    b.width = t.width;
    b.height = t.height;
    // DrapeThumbStride counts pixels and the buffer's stride counts bytes, hence the factor 3.
    b.stride = DrapeThumbStride(t.width) * 3;
    BlitBgrBuffer(dc, x, y, b, nullptr);
}

const DrapeThumb& CompositeThumb() {
    // A rebuild also rewrites the shared g_DrapeComposite with all parts. When no composite comes
    // of it, the generation is stamped all the same, so repaints do not retry until the parts
    // change or the thumbnails are released.
    if (s_thumbs.compositeGeneration != g_DrapePartsGeneration) {
        FreeDrapeThumb(&s_thumbs.composite);
        BuildDrapeComposite(-1);
        if (g_DrapeComposite) {
            s_thumbs.composite = {nullptr, g_DrapeThumbWidth, g_DrapeThumbHeight};
            size_t bytes =
                size_t(DrapeThumbStride(g_DrapeThumbWidth)) * 3 * size_t(g_DrapeThumbHeight);
            s_thumbs.composite.bits = static_cast<uint8_t*>(AllocOrWarn(bytes, 1));
            ScaleDrapeThumbnail(g_DrapeComposite, s_thumbs.composite.bits, g_DrapePictureWidth,
                                g_DrapePictureHeight, g_DrapeThumbWidth, g_DrapeThumbHeight);
        }
        s_thumbs.compositeGeneration = g_DrapePartsGeneration;
    }
    return s_thumbs.composite;
}

// The picture is scaled once for all slots; a part's thumbnail is a byte copy of the composite one
// with the outline traced on top. The returned reference points into the cache, so its bits last
// only until the next rebuild or FreeDrapeSlotThumbs.
const DrapeThumb& PartThumb(int32_t part) {
    DrapeThumb& t = s_thumbs.parts[part];
    if (s_thumbs.partGeneration[part] == g_DrapePartsGeneration && t.bits) return t;
    const DrapeThumb& composite = CompositeThumb();
    FreeDrapeThumb(&t);
    if (!composite.bits) return t;
    size_t bytes = size_t(DrapeThumbStride(composite.width)) * 3 * size_t(composite.height);
    t = {static_cast<uint8_t*>(AllocOrWarn(bytes, 1)), composite.width, composite.height};
    std::memcpy(t.bits, composite.bits, bytes);
    TraceDrapePartOutline(t.bits, part, t.width, t.height);
    s_thumbs.partGeneration[part] = g_DrapePartsGeneration;
    return t;
}

void DrawSlotCaption(DcHandle dc, const Rect& bar, int32_t part) {
    char word[64], caption[80];
    GetUiString(kTextPart, word, sizeof word);
    std::snprintf(caption, sizeof caption, "%s %c", word, char('A' + part));
    Colour back = part == g_DrapeCurrentPart ? kCurrentBlue : kBlack;
    FillColour(dc, bar, back);
    GdiHandle oldFont = SelectObject(dc, g_hUiFont);
    SetTextColour(dc, kWhite);
    SetBackColour(dc, back);
    SetBackMode(dc, OPAQUE);
    TextOut(dc, bar.left + 2, bar.top + 2, caption, int(std::strlen(caption)));
    SelectObject(dc, oldFont);
}

// Bit 0x01 of the mask at (x, row), rows bottom-up; outside the picture counts as unset.
struct OutlineMask {
    const uint8_t* bits;
    int32_t width;
    int32_t height;
    // The bounds test lets StepOutline probe beyond the picture's edge, which it does whenever the
    // outline runs along the border.
    int Set(int32_t x, int32_t row) const {
        return x >= 0 && row >= 0 && x < width && row < height &&
               (bits[size_t(row) * size_t(width) + size_t(x)] & kDrapeMaskOutline);
    }
};

// The first byte with the outline bit, eight bytes a test; null when there is none.
const uint8_t* FindFirstOutlineByte(const uint8_t* bits, size_t count) {
    // Repeats the outline bit in all eight bytes of a word, so one AND tests eight pixels in
    // either byte order.
    constexpr uint64_t kOutlineBits = 0x0101010101010101ull * kDrapeMaskOutline;
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, bits + i, 8);
        if (word & kOutlineBits) break;
    }
    // Finds the exact byte within the word that hit, and also covers the tail shorter than a word.
    // With 20 bytes and a hit at 11, the first loop stops at i = 8 and this one goes on to 11.
    for (; i < count; ++i)
        if (bits[i] & kDrapeMaskOutline) return bits + i;
    return nullptr;
}

// The values index kRules, so their order is that of its rows. Down means towards row 0, the
// bottom of the picture.
enum Heading { kDown, kRight, kUp, kLeft };

struct OutlineWalk {
    int32_t x;
    int32_t row;
    int heading;
    bool operator==(const OutlineWalk&) const = default;
};

// One step of the outline walk: a move along the outline, or a turn in place.
void StepOutline(const OutlineMask& m, int32_t* x, int32_t* row, int* heading) {
    // For each heading: the diagonal tried first, the heading it gives, the straight step, and
    // the turn when neither is set.
    static const struct {
        int dx, drow, diagonalHeading, sx, srow, turn;
    } kRules[4] = {
        {-1, -1, kLeft, 0, -1, kRight}, // down
        {1, -1, kDown, 1, 0, kUp},      // right
        {1, 1, kRight, 0, 1, kLeft},    // up
        {-1, 1, kUp, -1, 0, kDown},     // left
    };
    // The walk keeps the unset side on its right hand. On a 2 x 2 block it starts at (0, 0)
    // heading down, finds nothing, turns to kRight and moves to (1, 0), then goes up to (1, 1),
    // left to (0, 1) and down to (0, 0).
    const auto& r = kRules[*heading];
    if (m.Set(*x + r.dx, *row + r.drow)) {
        *x += r.dx, *row += r.drow, *heading = r.diagonalHeading;
    } else if (m.Set(*x + r.sx, *row + r.srow)) {
        *x += r.sx, *row += r.srow;
    } else {
        *heading = r.turn;
    }
}

} // namespace

void PaintDrapeManagerButton(DcHandle dc, int n) {
    char caption[64];
    // The captions are consecutive texts: buttons 1 to 11 take 42 to 52.
    GetUiString(41 + n, caption, sizeof caption);
    DrawButtonFace(dc, g_DrapeLayout.buttons[n], caption, kBlack, n == g_DrapeManagerState);
}

void PaintDrapePartList(DcHandle dc) {
    for (int k = 0; k < kDrapeSlotCount; ++k)
        PaintDrapePartSlot(dc, g_DrapeFirstShownPart + k);
    for (int i = 0; i < DRAPE_MAX_PARTS; ++i) {
        const Rect& r = g_DrapeLayout.letters[i];
        if (i >= g_DrapePartCount) {
            FillColour(dc, r, kLightGrey);
            continue;
        }
        const char letter[2] = {char('A' + i), 0};
        DrawButtonFace(dc, r, letter, kBlack, 0);
    }
}

void PaintDrapePartSlot(DcHandle dc, int32_t part) {
    int k = part - g_DrapeFirstShownPart;
    if (k < 0 || k >= kDrapeSlotCount) return;
    const Rect& slot = g_DrapeLayout.slots[k];
    if (part >= g_DrapePartCount) {
        FillColour(dc, slot, kLightGrey);
        return;
    }
    const Rect& bar = g_DrapeLayout.captions[k];
    Rect below = {slot.left, bar.bottom + 1, slot.right, slot.bottom};
    FrameColour(dc, slot, kBlack);
    FrameColour(dc, Inset(below, 1), kSlotGrey);
    FrameColour(dc, Inset(below, 2), kBlack);
    FillColour(dc, Inset(below, 3), kWhite);
    FillColour(dc, {slot.left, bar.bottom, slot.right, bar.bottom + 1}, kBlack);
    DrawSlotCaption(dc, bar, part);
    const DrapeThumb& t = PartThumb(part);
    const Rect& box = g_DrapeLayout.thumbBoxes[k];
    BlitThumb(dc, t, box.left + (box.right - box.left - t.width) / 2,
              box.top + (box.bottom - box.top - t.height) / 2);
}

void PaintDrapePatternBox(DcHandle dc) {
    const Rect& box = g_DrapeLayout.patternBox;
    if (!g_DrapePattern) {
        FillColour(dc, box, kLightGrey);
        return;
    }
    FillColour(dc, box, kWhite);
    FrameColour(dc, box, kBlack);
    FrameColour(dc, Inset(box, 2), kBlack);
    const DrapeThumb& t = g_DrapePatternThumb;
    int width = box.right - box.left, height = box.bottom - box.top;
    // Three pixels on each side are kept for the double frame. A thumbnail 101 wide in a box 141
    // wide starts at 3 + (141 - 101 - 6) / 2 = 20.
    BlitThumb(dc, t, box.left + 3 + (width - t.width - 6) / 2,
              box.top + 3 + (height - t.height - 6) / 2);
}

void TraceDrapePartOutline(uint8_t* thumb, int32_t part, int32_t thumbWidth, int32_t thumbHeight) {
    const OutlineMask m = {g_DrapePartMask[part], g_DrapePictureWidth, g_DrapePictureHeight};
    if (!m.bits || thumbWidth < 1 || thumbHeight < 1) return;
    size_t pixels = size_t(m.width) * size_t(m.height);
    // Rows are scanned from the bottom, so this is the leftmost outline pixel of the lowest row
    // that has one. No outline pixel lies below it or to its left in the row, which makes kDown a
    // fitting first heading.
    const uint8_t* first = FindFirstOutlineByte(m.bits, pixels);
    if (!first) return;
    // Maps the first pixel to the first and the last to the last: from 401 to 101 wide, fx is 0.25
    // and x = 6 gives floor(1.5 + 0.5) = 2. A side of one pixel takes 0, which avoids a division
    // by zero.
    double fx = m.width > 1 ? double(thumbWidth - 1) / (m.width - 1) : 0;
    double fy = m.height > 1 ? double(thumbHeight - 1) / (m.height - 1) : 0;
    size_t stride = size_t(DrapeThumbStride(thumbWidth)) * 3;
    size_t start = size_t(first - m.bits);
    const int32_t x0 = int32_t(start % size_t(m.width)), row0 = int32_t(start / size_t(m.width));
    OutlineWalk walk = {x0, row0, kDown}, checkpoint = walk;
    // A lone pixel or an open line never leads back to the start: the walk then runs round a
    // loop of its own, found by comparing with a checkpoint kept at doubling distances.
    for (size_t sinceCheckpoint = 0, span = 1;;) {
        uint8_t* p = thumb + stride * size_t(std::floor(walk.row * fy + 0.5)) +
                     size_t(std::floor(walk.x * fx + 0.5)) * 3;
        p[0] = 255, p[1] = 0, p[2] = 0;
        OutlineWalk before = walk;
        StepOutline(m, &walk.x, &walk.row, &walk.heading);
        int moved = walk.x != before.x || walk.row != before.row;
        // A turn in place on the start pixel must not end the walk, so only a move counts.
        if (moved && walk.x == x0 && walk.row == row0) return;
        if (walk == checkpoint) return;
        // Position and heading alone decide the next step, so a repeated state proves a loop, and
        // the doubling span finally exceeds any loop's length. A lone pixel only turns: the
        // checkpoint moves to kRight after step 1 and to kLeft after step 3, and step 7 meets
        // kLeft again and returns.
        if (++sinceCheckpoint == span) {
            checkpoint = walk;
            span *= 2;
            sinceCheckpoint = 0;
        }
    }
}

void FreeDrapeSlotThumbs() {
    FreeDrapeThumb(&s_thumbs.composite);
    // -1 forces a rebuild even when g_DrapePartsGeneration has not moved. The part entries keep
    // their generation, since PartThumb tests their bits as well.
    s_thumbs.compositeGeneration = -1;
    for (DrapeThumb& t : s_thumbs.parts)
        FreeDrapeThumb(&t);
}
