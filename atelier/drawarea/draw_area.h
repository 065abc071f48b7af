// View state of the Drawing Area window, read by the mapping, the refresh and the tools.
#pragma once

#include "platform/types.h"

#include <cstdint>

// The Drawing Area window; null until it is created.
extern WindowHandle g_hDrawArea;
// 0 normal, 1 Weaving, 2 Knit S1, 3 Knit S2, 4 Vector Mode.
extern int32_t g_WorkMode;
// Knit S1 (2) or Knit S2 (3), where the knit twins take over.
inline bool KnitWorkMode() {
    return g_WorkMode == 2 || g_WorkMode == 3;
}
// -1 percentage view, 0 fit, 1 one to one, 2 twice, 3 four times, 4 and 5 cells.
extern int32_t g_ZoomLevel;
// The image rectangle shown (right and bottom exclusive); its top-left corner is the view origin.
extern Rect g_VisibleRect;
// The pane reserved for the Drawing Area in the main window's client area.
extern Rect g_DrawAreaClient;
// The Drawing Area window's client rectangle as the layout last sized it (left and top 0). The
// window changes size only through the layout, so this is what its client query would answer.
extern Rect g_ViewClient;
extern int32_t g_GridState;
// 1 = every redraw is also copied into the back buffer; 0 while a pan runs.
extern int32_t g_BackBufferSync;
// Copy of what the window shows, of the pane's size; overlays are erased from it.
extern BitmapHandle g_hBackBuffer;
