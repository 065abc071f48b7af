/*
 * Keeps a finished copy of the working view so that an unchanged fill need not be worked out pixel
 * by pixel at each render, and sets up single picture rows for the fill. A key of settings,
 * addresses and counters tells whether the copy still holds. PrepareKeptDrapeFillView builds it
 * only once the same key comes twice running and the last noted fill used the present tile
 * settings; KeptDrapeFillView hands it out only while the key still matches. Code that changes
 * buffer contents in place has to call DropKeptDrapeFillView, since the addresses in the key stay
 * the same.
 */
#include "drape/drape_fill_view.h"

#include "drape/drape_state.h"
#include "drawarea/overlay.h"
#include "drawarea/overlay_pixels.h"
#include "frame/frame_settings.h"
#include "shell/alloc.h"
#include "shell/view_toggles.h"

#include <cstring>
#include <vector>

namespace {

DrapeTile s_ViewTile = {};
DrapeSampler s_ViewSampler = {};

// Everything the shown pixels depend on besides buffer contents, whose writers drop the kept
// picture (s_Drops) or note the parts changed (g_DrapePartsGeneration).
constexpr int kTileFields = 14;
constexpr int kKeyFields = kDrapeViewKeyFields;
// A field added to MakeViewKey needs both counts raised; the tile fields stay first because
// SameKey also compares them alone.
static_assert(kKeyFields == kTileFields + 21);
using ViewKey = int64_t[kKeyFields];

int64_t s_Drops = 0;

// Compares percentages by their exact bits, so the smallest change of a double gives another key.
int64_t Bits(double v) {
    int64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

int64_t Address(const void* p) {
    return int64_t(reinterpret_cast<uintptr_t>(p));
}

void MakeTileKey(int64_t* k) {
    const Rect& t = g_DrapeTileRect;
    const int64_t tile[kTileFields] = {t.left,
                                       t.top,
                                       t.right,
                                       t.bottom,
                                       Bits(g_DrapeTileScaleX),
                                       Bits(g_DrapeTileScaleY),
                                       g_DrapeDropOn,
                                       Bits(g_DrapeDropPercent),
                                       g_DrapeShiftOn,
                                       Bits(g_DrapeShiftPercent),
                                       g_DrapeSmoothen,
                                       g_DrapeTransparency,
                                       Address(g_DrapePattern),
                                       int64_t(g_DrapePatternWidth) << 32 | g_DrapePatternHeight};
    std::copy(tile, tile + kTileFields, k);
}

void MakeViewKey(ViewKey& k) {
    MakeTileKey(k);
    int32_t p = g_DrapeCurrentPart;
    // A part number outside the table gives -1, which no packed colour can equal.
    const uint8_t* base = p >= 0 && p < DRAPE_MAX_PARTS ? g_DrapePartBaseColour[p] : nullptr;
    const int64_t rest[kKeyFields - kTileFields] = {
        g_TransparencyOn,
        p,
        base ? int64_t(base[0]) | int64_t(base[1]) << 8 | int64_t(base[2]) << 16 : -1,
        Address(g_OverlayBits),
        g_OverlayWidth,
        g_OverlayHeight,
        g_OverlayBytesPerPixel,
        Address(g_OverlayMask),
        g_OverlayMaskBit,
        int64_t(g_FrameColour),
        Address(g_DrapeTextureMap),
        g_DrapeTextureMapWidth,
        g_DrapeTextureMapHeight,
        Address(g_DrapePicture),
        g_DrapePictureWidth,
        g_DrapePictureHeight,
        Address(g_TextureMapBuffer),
        g_DrapePartsGeneration,
        s_Drops,
        g_OverlayMode,
        Address(g_OverlayPalette)};
    std::copy(rest, rest + (kKeyFields - kTileFields), k + kTileFields);
}

int SameKey(const int64_t* a, const int64_t* b, int fields) {
    return std::equal(a, a + fields, b);
}

uint8_t* s_Kept = nullptr;
// Compared as a byte count, so a view of other sides but equal area reuses the block.
size_t s_KeptBytes = 0;
int s_KeptValid = 0;
ViewKey s_KeptKey = {};
ViewKey s_LastRenderKey = {};
int64_t s_FillTileKey[kTileFields] = {};
int s_FillNoted = 0;

// Every row worked out pixel by pixel into the kept picture; 0 when it cannot be had.
int BuildKeptView() {
    int32_t w = g_OverlayWidth, h = g_OverlayHeight;
    size_t bytes = size_t(w) * size_t(h) * 3;
    if (!s_Kept || s_KeptBytes != bytes) {
        FreeBlock(s_Kept);
        // The last pixel of a row is read as a word.
        s_Kept = static_cast<uint8_t*>(AllocQuiet(bytes + 16, 0));
        s_KeptBytes = s_Kept ? bytes : 0;
        if (!s_Kept) return 0;
    }
    std::vector<uint32_t> row(static_cast<size_t>(w));
    auto column = [](int32_t i) { return i; };
    for (int32_t y = 0; y < h; ++y) {
        overlay_pixels::MaskedPictureRow(10, y, column, w, row.data(), 1);
        // The kept picture is bottom-up with 3 bytes per pixel and no padding between rows.
        uint8_t* d = s_Kept + size_t(h - 1 - y) * size_t(w) * 3;
        for (int32_t x = 0; x < w; ++x)
            overlay_pixels::Put(d + size_t(x) * 3, row[size_t(x)]);
    }
    return 1;
}

int KeptViewPossible() {
    return g_OverlayMode == 10 && g_OverlayBits && g_OverlayBytesPerPixel == 3 &&
           g_OverlayWidth > 0 && g_OverlayHeight > 0 && g_DrapeTextureMap;
}

} // namespace

void MakeDrapeViewKeyBesidesPosition(int64_t* key) {
    ViewKey k;
    MakeViewKey(k);
    const Rect& t = g_DrapeTileRect;
    // Replaces the four edges by two extents, so a tile moved from 10..109 to 30..129 keeps the
    // value 99 and the same key.
    k[0] = int64_t(t.right) - t.left, k[1] = int64_t(t.bottom) - t.top, k[2] = k[3] = 0;
    std::copy(k, k + kKeyFields, key);
}

void PrepareKeptDrapeFillView() {
    if (!KeptViewPossible()) return;
    ViewKey key;
    MakeViewKey(key);
    if (s_KeptValid && SameKey(key, s_KeptKey, kKeyFields)) return;
    s_KeptValid = 0;
    // The first render with a new key only records it, and the second builds the picture. During a
    // drag, where the key changes each time, no full picture is built in vain.
    int settled = SameKey(key, s_LastRenderKey, kKeyFields) && s_FillNoted &&
                  SameKey(key, s_FillTileKey, kTileFields);
    std::copy(key, key + kKeyFields, s_LastRenderKey);
    if (!settled || !BuildKeptView()) return;
    std::copy(key, key + kKeyFields, s_KeptKey);
    s_KeptValid = 1;
}

const uint8_t* KeptDrapeFillView() {
    if (!s_KeptValid) return nullptr;
    ViewKey key;
    // The key is made afresh at each call, so a setting changed since the build yields null even
    // though s_KeptValid is still 1.
    MakeViewKey(key);
    return SameKey(key, s_KeptKey, kKeyFields) ? s_Kept : nullptr;
}

void DropKeptDrapeFillView() {
    // The counter is part of the view key, so the last render's key stops matching too and two
    // more renders are needed before a rebuild.
    ++s_Drops;
    s_KeptValid = 0;
}

void NoteDrapeFillMade() {
    DropKeptDrapeFillView();
    // Remembers the tile settings the map was filled with; once one of them changes, no picture is
    // built until a fill is noted again or the settings return.
    MakeTileKey(s_FillTileKey);
    s_FillNoted = 1;
}

void ReleaseKeptDrapeFillView() {
    DropKeptDrapeFillView();
    FreeBlock(s_Kept);
    s_Kept = nullptr;
    s_KeptBytes = 0;
    s_FillNoted = 0;
    DropShiftedDrapeView();
}

int PrepareDrapeFillRow(int32_t y, DrapeFillRow* row) {
    if (!g_DrapeTextureMap || !g_DrapePicture || y < 0 || y >= g_DrapeTextureMapHeight ||
        g_DrapeTextureMapWidth != g_DrapePictureWidth || !PrepareDrapeTile(&s_ViewTile))
        return 0;
    // The tile and sampler are shared statics: the next call overwrites what an earlier row's
    // sampler pointer refers to.
    PrepareDrapeSampler(s_ViewTile, &s_ViewSampler);
    size_t memoryRow = size_t(g_DrapePictureHeight - 1 - y);
    // One pixel index serves all three buffers: 2 ints per pixel in the map, 3 bytes in the
    // picture and 1 in the mask. For a picture 100 wide and 50 high, y = 0 gives 4900.
    size_t first = memoryRow * size_t(g_DrapePictureWidth);
    row->map = g_DrapeTextureMap + first * 2;
    row->picture = g_DrapePicture + first * 3;
    row->mask = g_OverlayMask ? g_OverlayMask + first : nullptr;
    row->marks = uint8_t(0x20 | g_OverlayMaskBit);
    row->width = g_DrapePictureWidth;
    row->sampler = &s_ViewSampler;
    row->base = g_DrapePartBaseColour[g_DrapeCurrentPart];
    return 1;
}
