#include "knitedit/knit_undo.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "knit/knit_insert_undo.h"
#include "knit/knit_planes.h"
#include "layer/layer_table.h"
#include "shell/alloc.h"

#include "platform/cursor.h"

#include <algorithm>
#include <cstring>
#include <utility>

FrameKnitCopy g_FrameKnitCopy = {nullptr, nullptr};

namespace {

constexpr size_t kValueBytes = 2;

void CopyKnitColumns(int32_t left, int32_t right, int32_t y) {
    KnitRestoreSpanFromUndo(g_UndoBits, g_ImageBits, g_KnitStitchPlaneUndo, g_KnitStitchPlane,
                            g_KnitValuePlaneUndo, g_KnitValuePlane, left, right, y);
}

void SwapKnitColumns(int32_t left, int32_t right, int32_t y) {
    size_t at = ImagePixelIndex(left, y);
    size_t count = size_t(right - left + 1);
    std::swap_ranges(g_ImageBits + at * kBytesPerPixel, g_ImageBits + (at + count) * kBytesPerPixel,
                     g_UndoBits + at * kBytesPerPixel);
    std::swap_ranges(g_KnitStitchPlane + at, g_KnitStitchPlane + at + count,
                     g_KnitStitchPlaneUndo + at);
    std::swap_ranges(g_KnitValuePlane + at * kValueBytes,
                     g_KnitValuePlane + (at + count) * kValueBytes,
                     g_KnitValuePlaneUndo + at * kValueBytes);
}

void RestoreKnitColumns(int32_t left, int32_t right, int32_t y) {
    KnitRestoreSpanFromUndo(g_ImageBits, g_UndoBits, g_KnitStitchPlane, g_KnitStitchPlaneUndo,
                            g_KnitValuePlane, g_KnitValuePlaneUndo, left, right, y);
}

int KnitPlanesReady() {
    return g_ImageBits && g_UndoBits && g_KnitStitchPlane && g_KnitStitchPlaneUndo &&
           g_KnitValuePlane && g_KnitValuePlaneUndo;
}

// Span 1 then span 2 of row 0, then of row 1, and so on.
void ForEachRecordedSpan(SpanCopy action) {
    if (!g_UndoRowSpans || !KnitPlanesReady()) return;
    for (int32_t y = 0; y < g_ImageHeight; ++y) {
        const RowSpanPair& e = g_UndoRowSpans[y];
        if (e.left1 <= e.right1) action(e.left1, e.right1, y);
        if (e.left2 <= e.right2) action(e.left2, e.right2, y);
    }
}

bool RowSavedWhole(const RowSpanPair& e) {
    const int32_t last = g_ImageWidth - 1;
    if (e.left1 != 0 || e.right1 < 0) return false;
    return e.right1 == last || (e.left2 == e.right1 + 1 && e.right2 == last);
}

int EveryRowSavedWhole() {
    if (!g_UndoRowSpans) return 0;
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        if (!RowSavedWhole(g_UndoRowSpans[y])) return 0;
    return 1;
}

// The undo level that owns g_UndoBits; null when none does.
UndoLevel* LevelHoldingUndoBits() {
    for (UndoLevel& level : g_UndoLevelTable)
        if (level.imageCopy && level.imageCopy == g_UndoBits) return &level;
    return nullptr;
}

// The layered modes keep g_ImageBits in their tables too; only a sole owner may trade it.
int ImageBitsSolelyOwned() {
    return g_LayerCount == 0 && !g_LayerBaseBits && !g_SavedImageBits;
}

// A rewrite that keeps every value saves the value plane without copying it: its undo copy is
// taken only when something of the level is about to change a value or read the copy. That holds
// for these buffers while every row stays saved whole, so until the next snapshot.
struct DeferredValueCopy {
    const uint8_t* value;
    const uint8_t* undo;
};
DeferredValueCopy s_DeferredValueCopy = {nullptr, nullptr};

int ValueCopyDeferred() {
    const DeferredValueCopy& d = s_DeferredValueCopy;
    if (!d.value) return 0;
    if (d.value == g_KnitValuePlane && d.undo == g_KnitValuePlaneUndo && EveryRowSavedWhole())
        return 1;
    s_DeferredValueCopy = {nullptr, nullptr};
    return 0;
}

void TakeDeferredValueCopy() {
    if (ValueCopyDeferred())
        std::memcpy(g_KnitValuePlaneUndo, g_KnitValuePlane,
                    size_t(g_ImageWidth) * size_t(g_ImageHeight) * kValueBytes);
    s_DeferredValueCopy = {nullptr, nullptr};
}

int NoRowSaved() {
    if (!g_UndoRowSpans) return 0;
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        if (g_UndoRowSpans[y].right1 >= 0 || g_UndoRowSpans[y].right2 >= 0) return 0;
    return 1;
}

// The colour and stitch buffers trade owners with their undo copies. The colour buffers' spare
// row above the image is no part of any span, so it goes back to the buffer it came from.
void TradeColourAndStitchBuffers(UndoLevel* level) {
    std::swap(g_ImageBits, g_UndoBits);
    level->imageCopy = g_UndoBits;
    size_t spare = size_t(g_ImageHeight) * size_t(g_ImageWidth) * kBytesPerPixel;
    std::swap_ranges(g_ImageBits + spare,
                     g_ImageBits + spare + size_t(g_ImageWidth) * kBytesPerPixel,
                     g_UndoBits + spare);
    std::swap(g_KnitStitchPlane, g_KnitStitchPlaneUndo);
}

// With every row saved whole, exchanging the planes' contents is exchanging the planes: the
// buffers trade owners instead of bytes.
int ExchangeWholePlanes() {
    UndoLevel* level = LevelHoldingUndoBits();
    if (!level || !ImageBitsSolelyOwned() || !EveryRowSavedWhole()) return 0;
    TradeColourAndStitchBuffers(level);
    if (!ValueCopyDeferred()) std::swap(g_KnitValuePlane, g_KnitValuePlaneUndo);
    return 1;
}

} // namespace

void KnitSaveUndoRowSpan(RowSpanPair* entry, int32_t left, int32_t right, int32_t y) {
    if (!entry || !KnitPlanesReady()) return;
    ExpandShiftRecord();
    if (!ClampSpanToImage(&left, &right, y)) return;
    TakeDeferredValueCopy();
    WidenRowSpans(entry, left, right, y, CopyKnitColumns);
}

int KnitSaveEveryRowForRewrite(int rewritesValues) {
    ExpandShiftRecord();
    if (!KnitPlanesReady() || !NoRowSaved() || !ImageBitsSolelyOwned()) return 0;
    UndoLevel* level = LevelHoldingUndoBits();
    if (!level) return 0;
    TradeColourAndStitchBuffers(level);
    s_DeferredValueCopy = {nullptr, nullptr};
    if (rewritesValues) std::swap(g_KnitValuePlane, g_KnitValuePlaneUndo);
    const RowSpanPair whole = {0, g_ImageWidth - 1, g_ImageWidth + 1, -1};
    std::fill(g_UndoRowSpans, g_UndoRowSpans + g_ImageHeight, whole);
    if (!rewritesValues) s_DeferredValueCopy = {g_KnitValuePlane, g_KnitValuePlaneUndo};
    return 1;
}

void KnitRewriteValuesToo() {
    s_DeferredValueCopy = {nullptr, nullptr};
    std::swap(g_KnitValuePlane, g_KnitValuePlaneUndo);
}

void KnitRestoreSpanFromUndo(uint8_t* colour, const uint8_t* colourSource, uint8_t* stitch,
                             const uint8_t* stitchSource, uint8_t* value,
                             const uint8_t* valueSource, int32_t left, int32_t right, int32_t y) {
    if (!ClampSpanToImage(&left, &right, y)) return;
    size_t at = ImagePixelIndex(left, y);
    size_t count = size_t(right - left + 1);
    std::memcpy(colour + at * kBytesPerPixel, colourSource + at * kBytesPerPixel,
                count * kBytesPerPixel);
    std::memcpy(stitch + at, stitchSource + at, count);
    std::memcpy(value + at * kValueBytes, valueSource + at * kValueBytes, count * kValueBytes);
}

void KnitSwapUndo() {
    CursorHandle previous = SetCursor(LoadSystemCursor(IDC_WAIT));
    if (g_UndoSavedImage && KnitPlanesReady() && !ExchangeShiftRecord() && !ExchangeWholePlanes()) {
        TakeDeferredValueCopy();
        ForEachRecordedSpan(SwapKnitColumns);
    }
    if (g_UndoSavedFrame) SwapFramePlaneUndo();
    if (g_ImageInfo && g_ImageInfoCopy) std::swap(*g_ImageInfo, *g_ImageInfoCopy);
    RefreshImageRect(g_hDrawArea, g_VisibleRect);
    SetCursor(previous);
}

void KnitRevertToUndo() {
    ExpandShiftRecord();
    if (g_UndoSavedImage) {
        TakeDeferredValueCopy();
        ForEachRecordedSpan(RestoreKnitColumns);
    }
    if (g_UndoSavedFrame) RestoreFramePlaneFromUndo();
    if (g_ImageInfo && g_ImageInfoCopy) *g_ImageInfo = *g_ImageInfoCopy;
}

void CopyFrameKnitPlanes(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    g_FrameKnitCopy = {nullptr, nullptr};
    if (g_WorkMode != kWorkModeKnitS1 && g_WorkMode != kWorkModeKnitS2) return;
    if (right <= left || bottom <= top || !g_KnitStitchPlane || !g_KnitValuePlane) return;
    size_t width = size_t(right - left);
    size_t pixels = width * size_t(bottom - top);
    // Cleared, so that cells of a frame reaching past the image read as jersey.
    auto* stitch = static_cast<uint8_t*>(AllocOrWarn(pixels, 1));
    auto* value = static_cast<uint8_t*>(AllocOrWarn(pixels * kValueBytes, 1));
    int32_t a = std::max(left, 0);
    int32_t b = std::min(right, g_ImageWidth);
    for (int32_t y = bottom - 1; y >= top; --y) {
        if (y < 0 || y >= g_ImageHeight || b <= a) continue;
        size_t row = size_t(bottom - 1 - y) * width + size_t(a - left);
        size_t at = ImagePixelIndex(a, y);
        std::memcpy(stitch + row, g_KnitStitchPlane + at, size_t(b - a));
        std::memcpy(value + row * kValueBytes, g_KnitValuePlane + at * kValueBytes,
                    size_t(b - a) * kValueBytes);
    }
    g_FrameKnitCopy = {stitch, value};
}
