/*
 * Keeps the client area and the caption strip of windows as 32-bit images and decides what must be
 * painted and what must reach the screen. Invalid areas gather on the window until
 * FindWindowToPaint or UpdateWindow makes a WM_PAINT of them; BeginPaint then takes the region,
 * sends the caption and erase messages and hands out a clipped context for EndPaint to finish.
 * Drawn client areas gather in g_ScreenDue until PutDueSurfacesOnScreen shows them. A handler may
 * destroy the window, so it is tested again after a sent message before it is touched.
 */
#include "surface_widget.h"

#include "dc_internal.h"
#include "draw_internal.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "screen_put.h"
#include "window_caption.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr QRgb kUnpaintedPixel = 0xFFFFFFFF; // what a window without background starts as
constexpr QRgb kActiveCaption = 0xFF000080;
constexpr QRgb kInactiveCaption = 0xFF808080;

QRgb ToRgb(Colour c) {
    return qRgb(ColourRed(c), ColourGreen(c), ColourBlue(c));
}

QRgb BackgroundOf(const WindowRecord* w) {
    Colour c = w->cls->info.background;
    return c == kNoBackground ? kUnpaintedPixel : ToRgb(c);
}

QRect ToQRect(const Rect& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}
Rect ToRect(const QRect& r) {
    // QRect's right and bottom are the last pixels inside, while Rect's lie one past: left 10 and
    // width 5 give a QRect right of 14 and a Rect right of 15.
    return Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

QRect ClientQRect(const WindowRecord* w) {
    Size s = ClientSizeOf(w);
    return QRect(0, 0, s.cx, s.cy);
}

// Whole rows at a time: no painter, so that it never competes with an open context's.
void FillRegion(QImage& image, const QRegion& region, QRgb colour) {
    for (QRect r : region) {
        // Keeps the raw row writes inside the image; a rectangle wholly outside becomes empty and
        // the row loop does not run.
        r &= image.rect();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(row + r.left(), row + r.right() + 1, colour);
        }
    }
}

void CopyPixels(QImage& image, const QRect& from, QPoint to) {
    // Goes through a copy because source and target may overlap, and copying in place could read
    // rows already overwritten. Both rectangles must lie inside the image, as the writes below are
    // not clipped.
    QImage part = image.copy(from);
    size_t bytes = size_t(part.width()) * sizeof(QRgb);
    for (int y = 0; y < part.height(); ++y)
        std::memcpy(reinterpret_cast<QRgb*>(image.scanLine(to.y() + y)) + to.x(),
                    part.constScanLine(y), bytes);
}

QImage NewSurfaceImage(int width, int height, QRgb fill) {
    // At least one pixel each way, since a QImage of zero width or height is null and has no rows
    // to write to.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// Windows whose surfaces have areas due on the screen.
std::vector<WindowRecord*> g_ScreenDue;

void MarkScreenDue(WindowRecord* w, const QRegion& area) {
    if (area.isEmpty()) return;
    // An empty screenDue means that the window is not in g_ScreenDue, which keeps it from being
    // listed twice. Code that empties one must take care of the other.
    if (w->screenDue.isEmpty()) g_ScreenDue.push_back(w);
    w->screenDue += area;
}

void OnClientDrawn(void* owner, const QRect& area) {
    auto* w = static_cast<WindowRecord*>(owner);
    if (w->alive && w->surfaceWidget) MarkScreenDue(w, area);
}

void OnCaptionDrawn(void* owner, const QRect& area) {
    auto* w = static_cast<WindowRecord*>(owner);
    if (w->alive && w->caption) w->caption->update(area);
}

void ResizeImageKeeping(QImage& image, Size size, QRgb fill) {
    QImage next = NewSurfaceImage(size.cx, size.cy, fill);
    // The old pixels stay at the top left; a larger image has the fill colour in the rest, a
    // smaller one loses what lies outside.
    QRect kept = image.rect() & next.rect();
    size_t bytes = size_t(kept.width()) * sizeof(QRgb);
    for (int y = 0; y < kept.height(); ++y)
        std::memcpy(next.scanLine(y), image.constScanLine(y), bytes);
    image = next;
}

void InvalidateAfterResize(WindowRecord* w, Size old, Size now) {
    uint32_t cs = w->cls->info.style;
    bool redrawAll =
        ((cs & CS_HREDRAW) && old.cx != now.cx) || ((cs & CS_VREDRAW) && old.cy != now.cy);
    // Growing from 100x80 to 120x80 makes only the columns 100 to 119 invalid, but the whole
    // client area if the class has CS_HREDRAW. Shrinking without these styles adds nothing and
    // only cuts the old invalid region to the new size.
    QRegion fresh = redrawAll ? QRegion(0, 0, now.cx, now.cy)
                              : QRegion(0, 0, now.cx, now.cy) - QRegion(0, 0, old.cx, old.cy);
    w->invalid = (w->invalid + fresh) & QRegion(0, 0, now.cx, now.cy);
    if (!fresh.isEmpty()) w->eraseNeeded = true;
}

bool NeedsPaint(const WindowRecord* w) {
    return !w->invalid.isEmpty() || w->captionInvalid;
}

WindowHandle FindInTree(WindowHandle w, const MessageFilter& filter) {
    // A hidden window also hides its children from the search, whatever their own style says. A
    // parent is found before its children, so it is painted first.
    if (!(w->style & WS_VISIBLE)) return nullptr;
    if (NeedsPaint(w) && PassesFilter(filter, w, WM_PAINT)) return w;
    for (WindowHandle child : w->children)
        if (WindowHandle found = FindInTree(child, filter)) return found;
    return nullptr;
}

DcHandle OpenDc(WindowRecord* w, Surface* surface, const QRegion* clip) {
    DcHandle dc = CreateSurfaceDc(surface, clip);
    // Recorded so that FreeSurfaces can close contexts that were not released.
    if (dc) w->openDcs.push_back(dc);
    return dc;
}

bool CloseDc(WindowRecord* w, DcHandle dc) {
    auto it = std::find(w->openDcs.begin(), w->openDcs.end(), dc);
    // Refuses null and a context not open on this window, so releasing one twice returns false the
    // second time.
    if (!dc || it == w->openDcs.end()) return false;
    w->openDcs.erase(it);
    DestroySurfaceDc(dc);
    return true;
}

// A class's own context keeps its selections through painting; only its clip changes.
DcHandle PaintDc(WindowRecord* w, const QRegion& region) {
    if (!(w->cls->info.style & CS_OWNDC)) return OpenDc(w, &w->surface, &region);
    DcHandle dc = GetWindowDc(w);
    if (dc) SetSurfaceDcClip(dc, &region);
    return dc;
}

void FillExposed(const QRegion& region, ExposedArea* out) {
    *out = ExposedArea{};
    if (region.isEmpty()) return;
    out->bounds = ToRect(region.boundingRect());
    // A region in more than four pieces is given as its bounding rectangle, which may take in
    // pixels that were not exposed.
    if (region.rectCount() > 4) {
        out->count = 1;
        out->rects[0] = out->bounds;
        return;
    }
    for (const QRect& r : region)
        out->rects[out->count++] = ToRect(r);
}

} // namespace

void CreateSurfaces(WindowRecord* w) {
    if (w->surfaceWidget) {
        Size s = ClientSizeOf(w);
        SyncMirroredSurface(&w->surface);
        w->surface.image = NewSurfaceImage(s.cx, s.cy, BackgroundOf(w));
        w->surface.onDrawn = OnClientDrawn;
        w->surface.owner = w;
    }
    if (w->caption) {
        w->captionSurface.image =
            NewSurfaceImage(w->rect.right - w->rect.left, kCaptionStripHeight, kInactiveCaption);
        w->captionSurface.onDrawn = OnCaptionDrawn;
        w->captionSurface.owner = w;
    }
}

void ResizeSurfaces(WindowRecord* w, Size oldClient, int oldWidth) {
    Size now = ClientSizeOf(w);
    if (w->surfaceWidget && (now.cx != oldClient.cx || now.cy != oldClient.cy)) {
        // Must come first, because the next call copies the old pixels out of the image and
        // replaces it.
        SyncMirroredSurface(&w->surface);
        ResizeImageKeeping(w->surface.image, now, BackgroundOf(w));
        InvalidateAfterResize(w, oldClient, now);
    }
    int width = w->rect.right - w->rect.left;
    if (w->caption && width != oldWidth) {
        ResizeImageKeeping(w->captionSurface.image, Size{width, kCaptionStripHeight},
                           kInactiveCaption);
        InvalidateCaption(w);
    }
}

void FreeSurfaces(WindowRecord* w) {
    // The list holds plain pointers, so the window must leave it before its record can go away.
    std::erase(g_ScreenDue, w);
    w->screenDue = QRegion();
    // The callbacks go before the contexts are closed, so that drawing reported on closing cannot
    // list the window again.
    w->surface.onDrawn = nullptr;
    w->captionSurface.onDrawn = nullptr;
    // Loops over a copy because CloseDc erases from openDcs. The window's own context is not in
    // that list and is destroyed separately below.
    std::vector<DcHandle> open = w->openDcs;
    for (DcHandle dc : open)
        CloseDc(w, dc);
    if (w->ownDc) DestroySurfaceDc(w->ownDc);
    w->ownDc = nullptr;
    w->surface = Surface{};
    w->captionSurface = Surface{};
    w->invalid = QRegion();
}

// Makes up the WM_PAINT from the window's state and clears nothing, so the same window is found
// again until BeginPaint or a validation leaves it nothing to paint.
bool FindWindowToPaint(const MessageFilter& filter, Message* out) {
    for (WindowHandle top : TopLevelWindows()) {
        WindowHandle w = FindInTree(top, filter);
        if (!w) continue;
        *out = Message{w, WM_PAINT, 0, 0, 0, {}};
        return true;
    }
    return false;
}

// Put on the screen at once: an update() posts a request that wakes the toolkit's loop through
// its pipe, which costs more than putting a small rectangle on the screen.
void PutDueSurfacesOnScreen() {
    std::vector<WindowRecord*> due;
    // Swapped out first, so that an area marked during the loop goes to the fresh list and waits
    // for the next call.
    due.swap(g_ScreenDue);
    for (WindowRecord* w : due) {
        QRegion area = std::exchange(w->screenDue, QRegion());
        if (w->alive && w->surfaceWidget)
            PutSurfaceOnScreen(w->surfaceWidget, w->surface.image, area);
    }
}

void EraseBackground(WindowRecord* w) {
    if (!w->surfaceWidget || w->cls->info.background == kNoBackground) return;
    // BeginPaint sets paintRegion while it sends WM_ERASEBKGND; when it is empty the whole client
    // area is filled.
    QRegion area = w->paintRegion.isEmpty() ? QRegion(ClientQRect(w)) : w->paintRegion;
    SyncMirroredArea(&w->surface, area.boundingRect());
    FillRegion(w->surface.image, area, BackgroundOf(w));
    // The fill writes to the image without a context, so no onDrawn call reports it and the area
    // is marked here.
    MarkScreenDue(w, area);
}

void PaintDefaultCaption(WindowRecord* w, const QRegion* limit) {
    if (!w->caption || CaptionHeightOf(w) == 0) return;
    QImage& image = w->captionSurface.image;
    QPainter painter(&image);
    if (limit) painter.setClipRegion(*limit);
    painter.fillRect(image.rect(), QColor::fromRgb(w->active ? kActiveCaption : kInactiveCaption));
    painter.setPen(Qt::white);
    // Leaves four pixels on either side: with the buttons starting at 100, the text takes the
    // columns 4 to 95.
    QRect text(4, 0, CaptionButtonsLeft(w) - 8, image.height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     QStringFromWindowText(w->text.c_str()));
    PaintCaptionButtons(painter, w);
    painter.end();
    w->caption->update();
}

DcHandle BeginPaint(WindowHandle window, PaintInfo* info) {
    if (!IsLiveWindow(window) || !info) return nullptr;
    *info = PaintInfo{};
    if (window->captionInvalid) {
        // Cleared before the message, so that a caption invalidated by its handler is still due at
        // the next paint.
        window->captionInvalid = false;
        if (CaptionHeightOf(window) > 0) SendMessage(window, WM_NCPAINT, 1, 0);
        if (!IsLiveWindow(window)) return nullptr;
    }
    QRegion region = window->invalid;
    bool erase = window->eraseNeeded;
    // Taken before the erase message is sent, so what a handler invalidates counts towards the
    // next WM_PAINT. It is cleared even if no context follows; otherwise a window without a
    // surface widget would be found for painting again and again.
    window->invalid = QRegion();
    window->eraseNeeded = false;
    if (!window->surfaceWidget) return nullptr;
    DcHandle dc = PaintDc(window, region);
    if (!dc) return nullptr;
    info->dc = dc;
    info->paint = ToRect(region.boundingRect());
    if (erase) {
        window->paintRegion = region;
        // A handler that returns 0 has not erased the background, and erase then tells the caller
        // to do it.
        info->erase = SendMessage(window, WM_ERASEBKGND, WPARAM(dc), 0) == 0;
        if (IsLiveWindow(window)) window->paintRegion = QRegion();
    }
    return dc;
}

bool EndPaint(WindowHandle window, const PaintInfo* info) {
    if (!IsLiveWindow(window) || !info) return false;
    // Ordinary contexts end here. A class's own context lives on, so its drawing is reported and
    // its paint clip lifted instead.
    if (!info->dc || info->dc != window->ownDc) return CloseDc(window, info->dc);
    ReportDrawnBounds(info->dc);
    SetSurfaceDcClip(info->dc, nullptr);
    return true;
}

DcHandle GetWindowDc(WindowHandle window) {
    if (!IsLiveWindow(window) || !window->surfaceWidget) return nullptr;
    if (!(window->cls->info.style & CS_OWNDC)) return OpenDc(window, &window->surface, nullptr);
    // Created at the first request and returned from then on, until FreeSurfaces destroys it.
    if (!window->ownDc) window->ownDc = CreateSurfaceDc(&window->surface, nullptr);
    return window->ownDc;
}

DcHandle GetWholeWindowDc(WindowHandle window) {
    if (!IsLiveWindow(window)) return nullptr;
    // With a caption the context draws on the caption strip's image, not on the client area;
    // without one it draws on the client surface.
    if (CaptionHeightOf(window) == 0) {
        if (!window->surfaceWidget) return nullptr;
        return OpenDc(window, &window->surface, nullptr);
    }
    return OpenDc(window, &window->captionSurface, nullptr);
}

bool ReleaseWindowDc(WindowHandle window, DcHandle dc) {
    if (!IsLiveWindow(window)) return false;
    if (dc && dc == window->ownDc) {
        ReportDrawnBounds(dc);
        return true;
    }
    return CloseDc(window, dc);
}

bool InvalidateRect(WindowHandle window, const Rect* rect, bool erase) {
    if (!IsLiveWindow(window)) return false;
    if (!window->surfaceWidget) {
        window->client->update();
        return true;
    }
    QRect area = ClientQRect(window);
    if (rect) area &= ToQRect(*rect);
    // An area wholly outside the client succeeds without effect, and does not ask for an erase
    // either.
    if (area.isEmpty()) return true;
    window->invalid += area;
    // Only ever switched on here: a later call with erase false does not cancel an earlier
    // request.
    if (erase) window->eraseNeeded = true;
    return true;
}

bool ValidateRect(WindowHandle window, const Rect* rect) {
    if (!IsLiveWindow(window)) return false;
    if (rect) {
        // Validating a part leaves eraseNeeded as it was; only validating the whole window drops
        // it.
        window->invalid -= ToQRect(*rect);
        return true;
    }
    window->invalid = QRegion();
    window->eraseNeeded = false;
    return true;
}

bool InvalidateCaption(WindowHandle window) {
    if (!IsLiveWindow(window)) return false;
    if (CaptionHeightOf(window) > 0) window->captionInvalid = true;
    return true;
}

bool GetUpdateRect(WindowHandle window, Rect* bounds) {
    if (!IsLiveWindow(window) || window->invalid.isEmpty()) return false;
    if (bounds) *bounds = ToRect(window->invalid.boundingRect());
    return true;
}

bool UpdateWindow(WindowHandle window) {
    if (!IsLiveWindow(window)) return false;
    // Sent straight to the window rather than left for FindWindowToPaint, so the painting is done
    // when this returns.
    if (IsWindowVisible(window) && NeedsPaint(window)) SendMessage(window, WM_PAINT, 0, 0);
    return true;
}

namespace {

// Paints all of each window, as its show would have it painted.
void PaintTreeHidden(WindowHandle w) {
    InvalidateRect(w, nullptr, true);
    InvalidateCaption(w);
    SendMessage(w, WM_PAINT, 0, 0);
    if (!IsLiveWindow(w)) return;
    // Stays false if the handler left something invalid.
    w->paintedHidden = !NeedsPaint(w);
    std::vector<WindowHandle> children = w->children; // a paint may add or remove windows
    for (WindowHandle child : children)
        if (IsLiveWindow(child) && (child->style & WS_VISIBLE)) PaintTreeHidden(child);
}

} // namespace

bool PaintBeforeShowing(WindowHandle window) {
    if (!IsLiveWindow(window) || IsWindowVisible(window)) return false;
    PaintTreeHidden(window);
    return true;
}

bool ScrollWindowSurface(WindowHandle window, int dx, int dy, const Rect* scroll, const Rect* clip,
                         ExposedArea* exposed) {
    if (!IsLiveWindow(window) || !window->surfaceWidget) return false;
    QRect client = ClientQRect(window);
    QRect source = scroll ? ToQRect(*scroll) & client : client;
    QRect limit = clip ? ToQRect(*clip) & client : client;
    // Scrolling a 100x80 client by dy -10 moves the source to rows -10 to 69, which the limit cuts
    // to 0 to 69. Those are copied from rows 10 to 79, and rows 70 to 79 are reported as exposed.
    QRect target = source.translated(dx, dy) & limit;
    if (!target.isEmpty()) {
        SyncMirroredArea(&window->surface, source | target);
        CopyPixels(window->surface.image, target.translated(-dx, -dy), target.topLeft());
        MarkScreenDue(window, target);
    }
    // The exposed area is only reported, not added to the window's invalid region, so repainting
    // it is left to the caller.
    if (exposed) FillExposed(QRegion(source & limit) - QRegion(target), exposed);
    return true;
}
