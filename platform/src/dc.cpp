// Drawing contexts: creation, saved states, colours and modes.
#include "dc_internal.h"
#include "draw_internal.h"

#include "platform/print.h"

namespace {

// Builds a registered context with default pen and brush. The surface is borrowed: FreeDc doesn't
// delete it.
DrawContext* NewDc(Surface* surface) {
    auto* dc = new DrawContext;
    dc->surface = surface;
    dc->state.pen = static_cast<PenObject*>(GetStockObject(BLACK_PEN));
    dc->state.brush = static_cast<BrushObject*>(GetStockObject(WHITE_BRUSH));
    // Takes the holds that ReleaseState gives back in FreeDc; objects put into the state later
    // need a hold of their own.
    HoldState(dc->state);
    RegisterDc(dc);
    return dc;
}

void FreeDc(DrawContext* dc) {
    // The open painter and the pending bounds refer to this context and its surface, so both are
    // settled before anything is released.
    EndShapeBatch(dc);
    ReportDrawnBounds(dc);
    for (const DcState& s : dc->saved)
        ReleaseState(s);
    // Done while the context still holds the bitmap, which then counts as free for another context
    // to select.
    if (dc->state.bitmap) dc->state.bitmap->selectedIn = nullptr;
    ReleaseState(dc->state);
    UnregisterDc(dc);
    delete dc;
}

// Filters handles through the register of contexts, so one that was already freed turns into null
// before its fields are read.
DrawContext* Live(DcHandle dc) {
    return IsLiveDc(dc) ? dc : nullptr;
}

} // namespace

DcHandle CreateSurfaceDc(Surface* surface, const QRegion* clip) {
    if (!surface) return nullptr;
    DrawContext* dc = NewDc(surface);
    SetSurfaceDcClip(dc, clip);
    return dc;
}

void DestroySurfaceDc(DcHandle dc) {
    // Memory contexts are left to DeleteDc, which in turn refuses the surface ones.
    if (!Live(dc) || dc->memory) return;
    FreeDc(dc);
}

void SetSurfaceDcOffset(DcHandle dc, QPoint offset) {
    if (Live(dc)) dc->offset = offset;
}

void SetSurfaceDcClip(DcHandle dc, const QRegion* clip) {
    if (!Live(dc)) return;
    // The flag tells no clip from an empty one: null allows the whole surface, an empty region
    // lets nothing be drawn.
    dc->hasSurfaceClip = clip != nullptr;
    dc->surfaceClip = clip ? *clip : QRegion();
}

void SetSurfaceDcResolution(DcHandle dc, int x, int y) {
    // Zero is refused because GetDeviceCaps divides by these values.
    if (Live(dc) && x > 0 && y > 0) dc->pixelsPerInch = {x, y};
}

DcHandle CreateMemoryDc(DcHandle like) {
    // Starts on the default bitmap, which several contexts may share; that is why selectedIn isn't
    // set for it.
    BitmapObject* bitmap = DefaultBitmap();
    DrawContext* dc = NewDc(&bitmap->surface);
    dc->memory = true;
    dc->state.bitmap = bitmap;
    // NewDc took its holds before the bitmap was in the state, so this one is taken separately.
    HoldObject(bitmap);
    if (Live(like)) dc->pixelsPerInch = like->pixelsPerInch;
    return dc;
}

bool DeleteDc(DcHandle dc) {
    if (IsPrinterDc(dc)) return DeletePrinterDc(dc);
    if (!Live(dc) || !dc->memory) return false;
    FreeDc(dc);
    return true;
}

int SaveDc(DcHandle dc) {
    if (!Live(dc)) return 0;
    dc->saved.push_back(dc->state);
    // The copy and the live state now refer to the same objects, and each needs its own hold. The
    // returned level counts from 1.
    HoldState(dc->state);
    return int(dc->saved.size());
}

bool RestoreDc(DcHandle dc, int level) {
    if (!Live(dc)) return false;
    int count = int(dc->saved.size());
    // Negative levels count back from the newest: with 3 saved, -1 means 3 and -3 means 1, while
    // -4 gives 0 and is refused.
    if (level < 0) level = count + 1 + level;
    if (level < 1 || level > count) return false;
    DcState restored = dc->saved[level - 1];
    // The bitmap of a memory context must stay its own while it is selected.
    if (dc->memory && restored.bitmap != dc->state.bitmap) {
        BitmapObject* b = restored.bitmap;
        // Refused while another context has the bitmap selected. Nothing has been changed yet, so
        // the state and the saved levels remain intact.
        if (b->selectedIn && b->selectedIn != dc && b != DefaultBitmap()) return false;
        dc->state.bitmap->selectedIn = nullptr;
        if (b != DefaultBitmap()) b->selectedIn = dc;
        // Drawing goes through the surface pointer, so it has to follow the bitmap.
        dc->surface = &b->surface;
    }
    ReleaseState(dc->state);
    dc->state = restored; // the saved copy's hold passes to the state
    // Releases just the levels above the restored one. Going back to level 1 of 3 releases the
    // second and third copies, then empties the stack.
    for (int i = level; i < count; ++i)
        ReleaseState(dc->saved[i]);
    dc->saved.resize(level - 1);
    return true;
}

int GetDeviceCaps(DcHandle dc, int index) {
    if (!Live(dc)) return 0;
    const QImage& image = dc->surface->image;
    switch (index) {
    case HORZRES:
        return image.width();
    case VERTRES:
        return image.height();
    case HORZSIZE:
        // Millimetres in integer arithmetic, 25.4 per inch written as 254 / 10: 960 pixels at 96
        // per inch give 254.
        return image.width() * 254 / (dc->pixelsPerInch.cx * 10);
    case VERTSIZE:
        return image.height() * 254 / (dc->pixelsPerInch.cy * 10);
    case BITSPIXEL:
        return IsMonoTarget(dc) ? 1 : 32;
    case PLANES:
        return 1;
    case LOGPIXELSX:
        return dc->pixelsPerInch.cx;
    case LOGPIXELSY:
        return dc->pixelsPerInch.cy;
    default:
        return 0;
    }
}

Colour SetTextColour(DcHandle dc, Colour colour) {
    if (!Live(dc)) return kInvalidColour;
    Colour previous = dc->state.textColour;
    // Keeps the three colour bytes and drops the top one.
    dc->state.textColour = colour & 0xFFFFFF;
    return previous;
}

Colour GetTextColour(DcHandle dc) {
    return Live(dc) ? dc->state.textColour : kInvalidColour;
}

Colour SetBackColour(DcHandle dc, Colour colour) {
    if (!Live(dc)) return kInvalidColour;
    Colour previous = dc->state.backColour;
    dc->state.backColour = colour & 0xFFFFFF;
    return previous;
}

Colour GetBackColour(DcHandle dc) {
    return Live(dc) ? dc->state.backColour : kInvalidColour;
}

int SetBackMode(DcHandle dc, int mode) {
    // An unknown mode changes nothing; the 0 returned differs from both valid modes.
    if (!Live(dc) || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int previous = dc->state.backMode;
    dc->state.backMode = mode;
    return previous;
}

int GetBackMode(DcHandle dc) {
    return Live(dc) ? dc->state.backMode : 0;
}

int SetRop2(DcHandle dc, int rop2) {
    // The operations are numbered without gaps from R2_BLACK to R2_WHITE, so a range check is
    // enough.
    if (!Live(dc) || rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
    int previous = dc->state.rop2;
    dc->state.rop2 = rop2;
    return previous;
}

int GetRop2(DcHandle dc) {
    return Live(dc) ? dc->state.rop2 : 0;
}

int SetPolyFillMode(DcHandle dc, int mode) {
    if (!Live(dc) || (mode != ALTERNATE && mode != WINDING)) return 0;
    int previous = dc->state.polyFillMode;
    dc->state.polyFillMode = mode;
    return previous;
}

int SetArcDirection(DcHandle dc, int direction) {
    if (!Live(dc) || (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE)) return 0;
    int previous = dc->state.arcDirection;
    dc->state.arcDirection = direction;
    return previous;
}

bool SetAntialiasing(DcHandle dc, bool on) {
    if (!Live(dc)) return false;
    // Read afresh for each shape, so the change applies from the next one, even within an open
    // batch.
    dc->state.antialias = on;
    return true;
}
