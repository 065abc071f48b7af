/*
 * Keeps a set of 24-bit colours in two forms: a bit array that decides membership, and a list of
 * the set colours that the swatch grid draws and hit-tests. The list is derived, so after a change
 * to the bits it is stale until RebuildColourSetList runs or the caller adjusts it. Drawing and
 * hit-testing share one cell geometry and one starting entry, which keeps a click on the swatch
 * that was painted.
 */
#include "fill/colour_set.h"

#include "shell/alloc.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"

#include "platform/draw.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <cstdlib>
#include <cstring>

uint8_t* g_ColourSetBits = nullptr;
uint8_t* g_PreviousColourSetBits = nullptr;
uint8_t* g_ColourSetUndoBits = nullptr;
uint32_t* g_ColourSetList = nullptr;
int32_t g_ColourSetCount = 0;
int32_t g_ColourSetPreset = 2;

namespace {

// The list grows a page of 4096 bytes at a time, up to one entry per colour.
constexpr int32_t kEntriesPerPage = 1024;
constexpr int32_t kMaxEntries = 1 << 24;
// Entries allocated in g_ColourSetList, not entries used; g_ColourSetCount never passes it.
int32_t s_Capacity = 0;

} // namespace

uint8_t* AllocColourSetBits() {
    return static_cast<uint8_t*>(AllocOrWarn(kColourSetBytes, 1));
}

void SetColourSetPreset(WindowHandle window, int32_t preset) {
    // The presets' spacing values belong to the fill windows, which read them by number.
    if (preset >= 1 && preset <= 3) g_ColourSetPreset = preset;
    RebuildColourSetList();
    if (window) InvalidateRect(window, nullptr, true);
}

// The capacity is reset with the pointer, so the next AppendSwatch allocates afresh instead of
// writing through null.
void FreeColourSetList() {
    std::free(g_ColourSetList);
    g_ColourSetList = nullptr;
    g_ColourSetCount = 0;
    s_Capacity = 0;
}

int32_t AppendSwatch(uint32_t colour) {
    if (g_ColourSetCount == s_Capacity) {
        if (s_Capacity >= kMaxEntries) return 0;
        // The result goes to a separate pointer because a failed realloc leaves the old block
        // valid, and the list must still own it. Entry 1025 makes the capacity go from 1024 to
        // 2048.
        void* grown =
            std::realloc(g_ColourSetList, size_t(s_Capacity + kEntriesPerPage) * sizeof(uint32_t));
        if (!grown) return 0;
        g_ColourSetList = static_cast<uint32_t*>(grown);
        s_Capacity += kEntriesPerPage;
    }
    g_ColourSetList[g_ColourSetCount++] = colour;
    return g_ColourSetCount;
}

// Skips 32 absent colours at a time by testing a whole word for zero. The single bits are then
// read through TestSetBit, so the machine's byte order does not affect the ascending result. If
// memory runs out, the list stops early and holds the lowest colours.
void RebuildColourSetList() {
    FreeColourSetList();
    if (!g_ColourSetBits) return;
    for (uint32_t word = 0; word < kColourSetBytes / 4; ++word) {
        uint32_t bits;
        std::memcpy(&bits, g_ColourSetBits + word * 4, 4);
        if (!bits) continue;
        for (uint32_t n = word * 32; n < word * 32 + 32; ++n)
            if (TestSetBit(n, g_ColourSetBits) && !AppendSwatch(n)) return;
    }
}

void RemoveSwatchFromSet(int32_t index) {
    if (!g_ColourSetBits || index < 0 || index >= g_ColourSetCount) return;
    uint32_t n = g_ColourSetList[index] & 0xFFFFFF;
    // Colour 10 sits in byte 1 under mask 0x80 >> 2 = 0x20.
    g_ColourSetBits[n >> 3] &= uint8_t(~(0x80 >> (n & 7)));
}

int SameColour24(uint32_t a, uint32_t b) {
    return ((a ^ b) & 0xFFFFFF) == 0;
}

int32_t FindColourInSet(uint32_t colour) {
    for (int32_t i = 0; i < g_ColourSetCount; ++i)
        if (SameColour24(g_ColourSetList[i], colour)) return i;
    return -1;
}

// With both scales 1, a 407 x 358 area gives cells of 24 x 20. Cell 17 is column 1, row 1, and
// becomes {29, 30, 52, 49}.
Rect ColourSetSwatchRect(int left, int top, int right, int bottom, int32_t cell) {
    double w = (right - left - 23 * g_UiScaleX) / 16;
    double h = (bottom - top - 38 * g_UiScaleY) / 16;
    int x = int(w * (cell % 16) + 5 * g_UiScaleX);
    int y = int(h * (cell / 16) + 10 * g_UiScaleY);
    return {x, y, int(w + x - 2 * g_UiScaleX) + 1, int(h + y - 2 * g_UiScaleY) + 1};
}

void DrawColourSetSwatches(WindowHandle, DcHandle dc, int left, int top, int right, int bottom,
                           int32_t first) {
    GdiHandle oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    for (int32_t k = 0; k < kSwatchGridCells && first + k < g_ColourSetCount; ++k) {
        uint32_t c = g_ColourSetList[first + k];
        BrushHandle brush = CreateSolidBrush(MakeColour(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF));
        GdiHandle oldBrush = SelectObject(dc, brush);
        Rect r = ColourSetSwatchRect(left, top, right, bottom, k);
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
        // Takes the finished swatch out of the clip region, so the background fill below paints
        // only around the swatches and they do not flicker.
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
    SelectObject(dc, oldPen);
    BrushHandle background = CreateSolidBrush(kUiBackground);
    FillRect(dc, {left, top, right, bottom}, background);
    DeleteObject(background);
    DrawPanelFrame(dc, {left, top, right, bottom});
}

// Answers a list index, not a cell: with `first` 256, cell 3 gives 259. A point in the gap between
// swatches gives -1.
int32_t HitTestColourSetSwatch(int left, int top, int right, int bottom, int x, int y,
                               int32_t first) {
    for (int32_t k = 0; k < kSwatchGridCells && first + k < g_ColourSetCount; ++k)
        if (PointInRect(ColourSetSwatchRect(left, top, right, bottom, k), {x, y})) return first + k;
    return -1;
}
