/*
 * Reduces the framed image to an index plane and a colour table, then makes colourways by
 * rewriting the table while the plane stays as collected. CollectComboBase builds the base,
 * RecountCombos derives positions and items from the pool and its flags, and a combo number is
 * unranked into an arrangement that ApplyArrangement writes to the table. Base, state and store
 * are globals shared with the tool and its windows. Any change to the pool or its flags needs
 * RecountCombos before the next step, since positions, items and the count are derived from them.
 */
#include "colour/combo_generator.h"

#include "colour/combo_pattern.h"
#include "colour/combo_tool.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "knitedit/knit_undo.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"

#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>

ComboBase g_ComboBase = {};
ComboState g_ComboState = {};
ComboStore g_ComboStore = {};

namespace {

constexpr int kTextTooManyColours = 26, kTextNoBase = 27, kTextNoSource = 28;
constexpr int kTextNoDestination = 29, kTextCycling = 1147, kTextDisabled = 1384;
constexpr int kPaletteEntries = 256;
// Open addressing over the colours met so far: a slot holds index + 1, 0 empty.
constexpr uint32_t kHashSlots = 512;

// Image bytes run blue, green, red while a COLORREF has red lowest: bytes 10, 20, 30 (hex) become
// 0x00102030.
uint32_t PixelColourRef(const uint8_t* bgr) {
    return uint32_t(bgr[2]) | uint32_t(bgr[1]) << 8 | uint32_t(bgr[0]) << 16;
}

// The product wraps modulo 2^32 and its top 9 bits pick the slot, so the shift and kHashSlots must
// change together.
uint32_t HashSlot(uint32_t colour) {
    return (colour * 2654435761u) >> 23; // 9 bits: 512 slots
}

// Index of the colour in the table, appended when new; -1 when 200 are listed.
int FindOrAppendComboColour(uint32_t* table, int32_t* count, uint16_t* slots, uint32_t colour) {
    // Linear probing ends because at most 200 of the 512 slots fill. The wrapping mask needs a
    // power of two.
    for (uint32_t s = HashSlot(colour);; s = (s + 1) & (kHashSlots - 1)) {
        if (!slots[s]) {
            // Tested on an empty slot, so with 200 colours listed a known colour is still found
            // and just a new one fails.
            if (*count == kMaxComboColours) return -1;
            table[*count] = colour;
            slots[s] = uint16_t(++*count);
            return *count - 1;
        }
        if (table[slots[s] - 1] == colour) return slots[s] - 1;
    }
}

void WarnCycling() {
    WarnUiText(kTextCycling);
}

int HaveBase() {
    return g_ComboBase.baseCount > 0;
}

void RefreshSelectionWindow(int now) {
    WindowHandle w = g_ComboState.hSelection;
    if (!w) return;
    InvalidateRect(w, nullptr, true);
    if (now) UpdateWindow(w);
}

// The new colouring of combo `number`: the table recoloured, view and selection window shown.
int ShowCombo(int32_t number) {
    ComboState& s = g_ComboState;
    uint8_t arrangement[kMaxComboColours];
    if (!UnrankArrangement(s.positionCount, s.itemCount, number, arrangement)) return 0;
    // Set after unranking succeeds, so a refused number leaves the state alone, and before the
    // repaint, which prints it.
    s.currentCombo = number;
    ApplyArrangement(arrangement);
    RedrawViewInPlace();
    RefreshSelectionWindow(1);
    return 1;
}

// UI texts 27 to 29 when there is nothing to step through.
int CanStep() {
    const ComboState& s = g_ComboState;
    int text = !HaveBase()        ? kTextNoBase
               : !s.positionCount ? kTextNoSource
               : !s.itemCount     ? kTextNoDestination
                                  : 0;
    if (text) WarnUiText(text);
    return !text;
}

void StepCombo(int32_t steps, int forward) {
    if (!CanStep()) return;
    ComboState& s = g_ComboState;
    // comboCount is 0 when the arrangements exceed the limit: 12 base colours without extras give
    // 12! = 479001600, but 13 give 0 and stepping just beeps.
    if (s.currentCombo >= s.comboCount) return Beep();
    // The sum is 64-bit because 1999999999 plus a tenth of the count passes the int32 range. Both
    // directions clamp to the ends, and a step that moves nowhere beeps.
    int32_t next =
        forward ? int32_t(std::min<int64_t>(int64_t(s.currentCombo) + steps, s.comboCount - 1))
                : std::max(s.currentCombo - steps, 0);
    if (next == s.currentCombo || !ShowCombo(next)) Beep();
}

void FreeComboStore() {
    ComboStore& store = g_ComboStore;
    for (int i = 0; i < store.count; ++i)
        FreeBlock(store.tables[i]), store.tables[i] = nullptr;
    store.count = 0;
}

void PublishComboPattern() {
    // These are borrowed pointers, so this must run whenever the base's blocks are replaced or
    // freed. Recolouring in place needs no new call.
    const ComboBase& b = g_ComboBase;
    g_ComboPatternIndices = b.indexPlane;
    g_ComboPatternWidth = b.width;
    g_ComboPatternHeight = b.height;
    g_CurrentComboColours = b.colourTable;
}

// The first pool entry holding the colour and entry p swap their colours.
void SwapIntoPool(int32_t p, uint32_t colour) {
    ComboState& s = g_ComboState;
    for (int32_t j = 0; j < s.poolCount; ++j) {
        if (uint32_t(s.pool[j]) != colour) continue;
        std::swap(s.pool[j], s.pool[p]);
        return;
    }
}

void ResetPoolToBase() {
    ComboState& s = g_ComboState;
    s.poolCount = g_ComboBase.baseCount;
    for (int32_t i = 0; i < s.poolCount; ++i) {
        s.pool[i] = int32_t(g_ComboBase.colourTable[i]);
        s.participates[i] = 1;
    }
    RecountCombos();
}

} // namespace

int32_t CountArrangements(int32_t k, int32_t m) {
    // A double holds each partial product exactly, where int32 could overflow before the limit
    // test. For k = 3 and m = 5 the result is 5 x 4 x 3 = 60; k above m meets a zero factor and
    // gives 0.
    double product = 1;
    for (int32_t i = 0; i < k; ++i) {
        product *= double(m - i);
        if (product > kMaxComboCount) return 0;
    }
    return int32_t(product);
}

int UnrankArrangement(int32_t k, int32_t m, int32_t n, uint8_t* out) {
    if (m < k || n < 0 || n >= CountArrangements(k, m) || m > kMaxComboColours) return 0;
    if (k <= 0) return 1;
    bool used[kMaxComboColours] = {};
    for (int32_t i = 0; i < k; ++i) {
        // Each choice for position i covers `block` consecutive numbers. With k = 2, m = 3, n = 3
        // the first block is 2, so item 1 is chosen with n = 1 left; then the second unused item,
        // 2, giving 1, 2.
        int32_t block = i < k - 1 ? CountArrangements(k - 1 - i, m - 1 - i) : 1;
        int32_t wanted = n / block;
        n %= block;
        for (int32_t item = 0; item < m; ++item) {
            // Used items are skipped without counting; `wanted` falls for unused ones and the item
            // met at zero is taken.
            if (used[item] || wanted--) continue;
            used[item] = true;
            out[i] = uint8_t(item);
            break;
        }
    }
    return 1;
}

void RecountCombos() {
    ComboState& s = g_ComboState;
    s.positionCount = s.itemCount = 0;
    // Base colours supply both positions and items, added pool colours items alone. Two of three
    // base colours participating plus one added colour give 2 positions, 3 items and 6 combos.
    for (int32_t i = 0; i < s.poolCount; ++i) {
        if (!s.participates[i]) continue;
        if (i < g_ComboBase.baseCount) s.positions[s.positionCount++] = uint8_t(i);
        s.items[s.itemCount++] = s.pool[i];
    }
    // Items start with the participating base colours in position order, so combo 0 is the
    // colouring now shown and every recount renumbers from there.
    s.currentCombo = 0;
    s.comboCount = CountArrangements(s.positionCount, s.itemCount);
}

void ApplyArrangement(const uint8_t* arrangement) {
    ComboState& s = g_ComboState;
    for (int32_t i = 0; i < s.positionCount; ++i) {
        int32_t p = s.positions[i];
        // Items are a snapshot from the last recount. The swaps below reorder the pool but not the
        // items, so combo numbers keep their meaning while stepping.
        uint32_t colour = uint32_t(s.items[arrangement[i]]);
        SwapIntoPool(p, colour);
        g_ComboBase.colourTable[p] = colour;
    }
}

int ComboPoolContains(uint32_t colour) {
    const ComboState& s = g_ComboState;
    for (int32_t i = 0; i < s.poolCount; ++i)
        if (uint32_t(s.pool[i]) == colour) return 1;
    return 0;
}

void ShowPreviousCombo(int32_t steps) {
    StepCombo(steps, 0);
}

void ShowNextCombo(int32_t steps) {
    StepCombo(steps, 1);
}

void CycleComboStep() {
    ComboState& s = g_ComboState;
    uint8_t arrangement[kMaxComboColours];
    int forward = s.direction == 1;
    // Each call shows the current number and then moves on. Going forward through 6 combos the
    // number reaches 6, fails here, and returns to 5, the last one shown.
    if (!UnrankArrangement(s.positionCount, s.itemCount, s.currentCombo, arrangement)) {
        s.cycling = 0;
        s.currentCombo += forward ? -1 : 1;
        return;
    }
    ApplyArrangement(arrangement);
    RedrawViewInPlace();
    RefreshSelectionWindow(1);
    int atEnd = forward ? s.currentCombo >= s.comboCount : s.currentCombo == 0;
    if (atEnd)
        s.cycling = 0;
    else if (s.cycling)
        s.currentCombo += forward ? 1 : -1;
}

int CollectComboBase() {
    // The caller must have checked that a frame exists, as GetPatComboCmd does.
    const Rect& f = g_FrameRect;
    int32_t width = f.right - f.left, height = f.bottom - f.top;
    auto* plane = static_cast<uint8_t*>(AllocOrWarn(size_t(width) * size_t(height), 0));
    auto* table = static_cast<uint32_t*>(AllocOrWarn(kPaletteEntries * sizeof(uint32_t), 1));
    uint16_t slots[kHashSlots] = {};
    int32_t count = 0;
    uint8_t* out = plane;
    // Image rows are walked from the frame's bottom upwards, which makes the plane bottom row
    // first.
    for (int32_t y = f.bottom - 1; y >= f.top; --y) {
        const uint8_t* p = g_ImageBits + ImagePixelIndex(f.left, y) * kBytesPerPixel;
        for (int32_t x = 0; x < width; ++x, p += kBytesPerPixel) {
            int index = FindOrAppendComboColour(table, &count, slots, PixelColourRef(p));
            if (index < 0) {
                WarnUiText(kTextTooManyColours);
                FreeBlock(plane);
                FreeBlock(table);
                return 0;
            }
            *out++ = uint8_t(index);
        }
    }
    // The old base goes once the whole scan has succeeded. Kept combos go with it, because their
    // tables are indexed by the old base's colour numbers.
    FreeComboBase();
    ComboBase& b = g_ComboBase;
    b.indexPlane = plane;
    b.colourTable = table;
    b.width = width, b.height = height, b.baseCount = count;
    CopyFrameKnitPlanes(f.left, f.top, f.right, f.bottom);
    b.knitStitchCopy = g_FrameKnitCopy.stitch;
    b.knitValueCopy = g_FrameKnitCopy.value;
    // The base owns and frees them from here on.
    g_FrameKnitCopy = {nullptr, nullptr};
    PublishComboPattern();
    return 1;
}

void FreeComboBase() {
    ComboBase& b = g_ComboBase;
    // The overlay borrows the plane and table, so its pointers are dropped before the blocks are
    // freed.
    if (g_OverlayBits == b.indexPlane) g_OverlayBits = nullptr, g_OverlayPalette = nullptr;
    FreeBlock(b.indexPlane);
    FreeBlock(b.colourTable);
    FreeBlock(b.knitStitchCopy);
    FreeBlock(b.knitValueCopy);
    b = ComboBase{};
    FreeComboStore();
    PublishComboPattern();
}

void SetComboOverlay() {
    const ComboBase& b = g_ComboBase;
    g_OverlayBits = b.indexPlane;
    g_OverlayBytesPerPixel = 1;
    // The palette is the live colour table, so writing a combo there and redrawing is enough to
    // show it.
    g_OverlayPalette = reinterpret_cast<uint8_t*>(b.colourTable);
    g_OverlayWidth = b.width;
    g_OverlayHeight = b.height;
    int32_t left = (g_ImageWidth - b.width) / 2, top = (g_ImageHeight - b.height) / 2;
    g_OverlayRect =
        b.indexPlane ? Rect{left, top, left + b.width, top + b.height} : Rect{-1, -1, -1, -1};
}

void RestoreKeptCombo(int32_t entry) {
    if (entry < 0 || entry >= g_ComboStore.count) return;
    const uint32_t* kept = g_ComboStore.tables[entry];
    for (int32_t i = 0; i < g_ComboBase.baseCount; ++i) {
        g_ComboBase.colourTable[i] = kept[i];
        SwapIntoPool(i, kept[i]);
    }
    // The restored colouring becomes combo 0 of a fresh numbering; its stored number remains a
    // label.
    RecountCombos();
    RefreshSelectionWindow(0);
    RedrawViewInPlace();
}

void AddComboPoolColour(uint32_t colour) {
    ComboState& s = g_ComboState;
    // The full test comes first, so a full pool beeps even for a colour it already holds.
    if (s.poolCount == kMaxComboColours) return Beep();
    // Duplicates are dropped silently: SwapIntoPool matches by value and needs distinct colours.
    if (ComboPoolContains(colour)) return;
    s.pool[s.poolCount] = int32_t(colour);
    s.participates[s.poolCount++] = 1;
    RecountCombos();
    RefreshSelectionWindow(0);
}

void GetPatComboCmd() {
    ComboButtonRelease release{1};
    if (g_ComboState.cycling) return WarnCycling();
    if (g_FrameRect.left == -1) return WarnNoFrame();
    if (!CollectComboBase()) return;
    // Needed after every collection, since freeing the old base cleared the overlay pointers into
    // it.
    SetComboOverlay();
    RedrawViewInPlace();
    // Starts the pool again from the new base's colours, dropping colours added for the previous
    // pattern.
    ResetPoolToBase();
    RefreshSelectionWindow(0);
    // The previous/next popup is made once and lives for the whole run.
    if (!g_ComboState.hPreviousNext)
        g_ComboState.hPreviousNext = CreatePreviousOrNextComboWindow(g_hDrawArea);
}

void AutoComboCmd() {
    ComboButtonRelease release{2};
    // The cycling worker is not started in this build: one thread runs the program.
    WarnUiText(kTextDisabled);
}

void KeepComboCmd() {
    ComboButtonRelease release{3};
    if (g_ComboState.cycling) return WarnCycling();
    if (!HaveBase()) return WarnUiText(kTextNoBase);
    ComboStore& store = g_ComboStore;
    if (store.count == kComboStoreSize) return Beep();
    auto* block = static_cast<uint32_t*>(AllocOrWarn(kMaxComboColours * sizeof(uint32_t), 1));
    // A copy is needed because stepping rewrites the table in place.
    std::memcpy(block, g_ComboBase.colourTable, size_t(g_ComboBase.baseCount) * sizeof(uint32_t));
    store.tables[store.count] = block;
    store.numbers[store.count++] = g_ComboState.currentCombo;
    SendToMain(UM_PANEL_UPDATE, 0, 0);
}
