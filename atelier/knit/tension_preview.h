// The Knit Tension Preview: a resizable window showing the drawing with the proportions of
// the current tension, linked to the Drawing Area's zoom and view or zoomed on its own.
// g_hKnitView and g_hZoomPreview (its view area) are the main window's.
#pragma once

#include "platform/imagelist.h"
#include "platform/types.h"

#include <cstdint>

extern int32_t g_KnitViewZoom;
extern int32_t g_KnitViewOwnZoom;
extern int32_t g_KnitViewZoomPending;
extern Point g_KnitViewZoomTargetPoint;
extern int32_t g_KnitViewPanning;
extern int32_t g_KnitViewScrollMaxX;
extern int32_t g_KnitViewScrollMaxY;
extern ImageListHandle g_KnitViewImageList;

// "KnitViewWindow": opens the window when it is not open and ends itself.
LRESULT KnitViewWindowProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
intptr_t KnitViewDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);
WindowHandle CreateKnitViewArea(WindowHandle dialog, int32_t left, int32_t top, int32_t right,
                                int32_t bottom);
LRESULT KnitViewAreaWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
WindowHandle CreateKnitViewToolBar(WindowHandle dialog);
LRESULT KnitViewToolBarWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Leaving a knit mode closes the window.
void CloseKnitView();
