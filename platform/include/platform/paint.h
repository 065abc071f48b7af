// Painting. Every custom-drawn window owns a retained surface: what it shows. A window
// context draws into it at once, also outside WM_PAINT (rubber bands, previews), and
// reading from a window context reads what is shown. Invalid areas produce WM_PAINT.
#pragma once

#include "platform/types.h"

struct PaintInfo {
    DcHandle dc = nullptr;
    Rect paint;         // bounds of the area to paint, client coordinates
    bool erase = false; // true when WM_ERASEBKGND left the background to the painter
};

// A context clipped to the invalid area; validates it. First sends WM_NCPAINT when the
// caption strip needs painting, and WM_ERASEBKGND when the invalidation asked to erase.
DcHandle BeginPaint(WindowHandle window, PaintInfo* info);
bool EndPaint(WindowHandle window, const PaintInfo* info);

// A context on the client area. For CS_OWNDC classes the same context every time, keeping
// its selections. Null for a destroyed window or a window without surface (a control).
DcHandle GetWindowDc(WindowHandle window);
// A context on the whole window, origin at its top-left corner, for painting the caption
// strip (the rest of it is the client area's; drawing there is clipped away).
DcHandle GetWholeWindowDc(WindowHandle window);
// False when the context is not an open context of the window.
bool ReleaseWindowDc(WindowHandle window, DcHandle dc);

// Null rect: the whole client area.
bool InvalidateRect(WindowHandle window, const Rect* rect, bool erase);
bool ValidateRect(WindowHandle window, const Rect* rect);
// Marks the caption strip for WM_NCPAINT with the next paint.
bool InvalidateCaption(WindowHandle window);
bool GetUpdateRect(WindowHandle window, Rect* bounds); // false when nothing is invalid
// Sends WM_PAINT at once when the window has an invalid area.
bool UpdateWindow(WindowHandle window);
// Paints a hidden window and its children that are marked visible now, into their surfaces, so
// that showing the window puts these pixels on the screen instead of painting it afresh. False
// for a visible window.
bool PaintBeforeShowing(WindowHandle window);

// Moves the pixels of `scroll` (null: the client area) by (dx, dy) on the window's surface;
// only pixels inside `clip` (null: the client area) change. The part of the clip that no
// moved pixel covers is exposed: the caller repaints it. Pixels are not invalidated.
struct ExposedArea {
    Rect bounds;
    int count = 0;
    Rect rects[4]; // disjoint; together the exposed area
};
bool ScrollWindowSurface(WindowHandle window, int dx, int dy, const Rect* scroll, const Rect* clip,
                         ExposedArea* exposed);
