// Drawing objects: handle checks, pens, brushes, stock objects, selection and deletion.
#include "draw_internal.h"

#include "platform/bitmap.h"
#include "platform/region.h"

#include <unordered_set>

namespace {

// The set is allocated once and never destroyed, so a handle check made while static objects are
// being torn down still finds it.
std::unordered_set<const void*>& LiveDcs() {
    static auto* set = new std::unordered_set<const void*>;
    return *set;
}

std::unordered_set<const void*>& LiveObjects() {
    static auto* set = new std::unordered_set<const void*>;
    return *set;
}

// Stock pens keep the default width of 1. The stock flag makes DeleteObject leave them alone.
PenObject* MakeStockPen(int style, Colour colour) {
    auto* pen = new PenObject;
    pen->style = style;
    pen->colour = colour;
    pen->stock = true;
    RegisterObject(pen);
    return pen;
}

BrushObject* MakeStockBrush(BrushStyle style, Colour colour) {
    auto* brush = new BrushObject;
    brush->style = style;
    brush->colour = colour;
    brush->stock = true;
    RegisterObject(brush);
    return brush;
}

GdiObject* MakeStockObject(int index) {
    switch (index) {
    case WHITE_BRUSH:
        return MakeStockBrush(BrushStyle::Solid, MakeColour(255, 255, 255));
    case LTGRAY_BRUSH:
        return MakeStockBrush(BrushStyle::Solid, MakeColour(192, 192, 192));
    case GRAY_BRUSH:
        return MakeStockBrush(BrushStyle::Solid, MakeColour(128, 128, 128));
    case DKGRAY_BRUSH:
        return MakeStockBrush(BrushStyle::Solid, MakeColour(64, 64, 64));
    case BLACK_BRUSH:
        return MakeStockBrush(BrushStyle::Solid, 0);
    case NULL_BRUSH:
        return MakeStockBrush(BrushStyle::Null, 0);
    case WHITE_PEN:
        return MakeStockPen(PS_SOLID, MakeColour(255, 255, 255));
    case BLACK_PEN:
        return MakeStockPen(PS_SOLID, 0);
    case NULL_PEN:
        return MakeStockPen(PS_NULL, 0);
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT:
        return DefaultFont();
    default:
        return nullptr;
    }
}

// Puts an object in a context's slot and moves the selection count with it. Releasing only lowers
// the count and frees nothing, so the returned object is still there for the caller to select
// again later. Selecting the object already in the slot leaves its count unchanged.
GdiObject* SwapSelection(GdiObject** slot, GdiObject* object) {
    GdiObject* previous = *slot;
    HoldObject(object);
    ReleaseObject(previous);
    *slot = object;
    return previous;
}

// A bitmap can be selected into one memory context at a time, which selectedIn records. The
// default bitmap is exempt, since any number of contexts may hold it at once.
GdiHandle SelectBitmap(DrawContext* dc, BitmapObject* bitmap) {
    if (!dc->memory) return nullptr;
    BitmapObject* previous = dc->state.bitmap;
    // This comes before the selectedIn test, which would otherwise refuse a bitmap that this same
    // context already holds.
    if (bitmap == previous) return previous;
    if (bitmap->selectedIn && bitmap != DefaultBitmap()) return nullptr;
    if (previous) previous->selectedIn = nullptr;
    SwapSelection(reinterpret_cast<GdiObject**>(&dc->state.bitmap), bitmap);
    if (bitmap != DefaultBitmap()) bitmap->selectedIn = dc;
    // Drawing goes through dc->surface, so it must follow the selection or the context would keep
    // drawing on the previous bitmap.
    dc->surface = &bitmap->surface;
    return previous;
}

} // namespace

void RegisterDc(DrawContext* dc) {
    LiveDcs().insert(dc);
}
void UnregisterDc(DrawContext* dc) {
    LiveDcs().erase(dc);
}
bool IsLiveDc(DcHandle dc) {
    return dc && LiveDcs().count(dc);
}
void RegisterObject(GdiObject* object) {
    LiveObjects().insert(object);
}

GdiObject* LiveObject(GdiHandle handle, GdiKind kind) {
    // The handle is looked up by address before its kind is read, so a handle that has been
    // deleted is turned away without touching its memory.
    if (!handle || !LiveObjects().count(handle)) return nullptr;
    return handle->kind == kind ? handle : nullptr;
}

// A one-by-one monochrome bitmap, created on the first call and shared from then on. Being stock,
// it survives DeleteObject.
BitmapObject* DefaultBitmap() {
    static BitmapObject* bitmap = [] {
        auto* b = static_cast<BitmapObject*>(CreateMonochromeBitmap(1, 1));
        b->stock = true;
        return b;
    }();
    return bitmap;
}

// Null is accepted here and in ReleaseObject because the slots of a new DcState start out null.
void HoldObject(GdiObject* object) {
    if (object) ++object->selections;
}

void ReleaseObject(GdiObject* object) {
    if (object) --object->selections;
}

// Each HoldState needs one matching ReleaseState: a missing release leaves the counts above zero,
// and DeleteObject then refuses those objects for good.
void HoldState(const DcState& state) {
    HoldObject(state.pen);
    HoldObject(state.brush);
    HoldObject(state.font);
    HoldObject(state.bitmap);
}

void ReleaseState(const DcState& state) {
    ReleaseObject(state.pen);
    ReleaseObject(state.brush);
    ReleaseObject(state.font);
    ReleaseObject(state.bitmap);
}

// Frees without looking at the stock flag or the selection count; DeleteObject checks both first.
// GdiObject has no virtual destructor, so the object must be deleted as its real type, which is
// what the switch on kind is for.
void FreeObject(GdiObject* object) {
    LiveObjects().erase(object);
    switch (object->kind) {
    case GdiKind::Pen:
        delete static_cast<PenObject*>(object);
        return;
    case GdiKind::Brush:
        delete static_cast<BrushObject*>(object);
        return;
    case GdiKind::Font:
        delete static_cast<FontObject*>(object);
        return;
    case GdiKind::Bitmap: {
        auto* bitmap = static_cast<BitmapObject*>(object);
        // Only a shadowed bitmap's bits are released here, and they must have come from malloc or
        // its relatives.
        if (bitmap->shadowed) free(bitmap->bits);
        delete bitmap;
        return;
    }
    case GdiKind::Region:
        delete static_cast<RegionObject*>(object);
        return;
    }
}

PenHandle CreatePen(int style, int width, Colour colour) {
    if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL)
        return nullptr;
    if (width < 0 || width > 1000) return nullptr;
    auto* pen = new PenObject;
    pen->style = style;
    // Width 0 is stored as 1, so both count as thin in IsThinPen.
    pen->width = width == 0 ? 1 : width;
    // Only the low 24 bits of a colour are kept.
    pen->colour = colour & 0xFFFFFF;
    RegisterObject(pen);
    return pen;
}

BrushHandle CreateSolidBrush(Colour colour) {
    auto* brush = new BrushObject;
    brush->colour = colour & 0xFFFFFF;
    RegisterObject(brush);
    return brush;
}

// The brush takes its own copy of the bitmap's pixels, so later drawing on the bitmap, or deleting
// it, does not change the pattern.
BrushHandle CreatePatternBrush(BitmapHandle pattern) {
    auto* bitmap = static_cast<BitmapObject*>(LiveObject(pattern, GdiKind::Bitmap));
    if (!bitmap) return nullptr;
    SyncMirroredSurface(&bitmap->surface);
    auto* brush = new BrushObject;
    brush->style = BrushStyle::Pattern;
    brush->pattern = OpaqueImageOfBitmap(bitmap);
    // A monochrome pattern gets its colours at painting time, when BrushPixel substitutes the
    // context's text and background colours.
    brush->patternMono = bitmap->mono;
    RegisterObject(brush);
    return brush;
}

GdiHandle GetStockObject(int index) {
    static GdiObject* stock[DEFAULT_GUI_FONT + 1] = {};
    if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
    // Each object is made on first request and kept, so later calls return the same handle. An
    // index without an object stays null.
    if (!stock[index]) stock[index] = MakeStockObject(index);
    return stock[index];
}

// Returns what was selected before, so that the caller can restore it. A region is the exception:
// it goes to SelectClipRegion, its selection count is not raised here, and success returns the
// region itself.
GdiHandle SelectObject(DcHandle dc, GdiHandle object) {
    if (!IsLiveDc(dc) || !object || !LiveObjects().count(object)) return nullptr;
    DcState& s = dc->state;
    switch (object->kind) {
    case GdiKind::Pen:
        return SwapSelection(reinterpret_cast<GdiObject**>(&s.pen), object);
    case GdiKind::Brush:
        return SwapSelection(reinterpret_cast<GdiObject**>(&s.brush), object);
    case GdiKind::Font: {
        GdiObject* previous = SwapSelection(reinterpret_cast<GdiObject**>(&s.font), object);
        // A context whose font was never set reports the default font instead of null, which would
        // read as a failure.
        return previous ? previous : DefaultFont();
    }
    case GdiKind::Bitmap:
        return SelectBitmap(dc, static_cast<BitmapObject*>(object));
    case GdiKind::Region:
        return SelectClipRegion(dc, object) == REGION_ERROR ? nullptr : object;
    }
    return nullptr;
}

bool DeleteObject(GdiHandle object) {
    if (!object || !LiveObjects().count(object)) return false;
    // Deleting a stock object reports success but does nothing, whether or not it is selected.
    if (object->stock) return true;
    // Freeing a selected object would leave the context pointing at freed memory.
    if (object->selections > 0) return false;
    FreeObject(object);
    return true;
}
