// View state of the Drawing Area window, read by the mapping, the refresh and the tools.
#pragma once

#include "platform/types.h"

#include <cstdint>

// The Drawing Area window; null until it is created.
extern WindowHandle g_hDrawArea;
// The work modes, the values of g_WorkMode.
constexpr int32_t kWorkModeNormal = 0;
constexpr int32_t kWorkModeWeaving = 1;
constexpr int32_t kWorkModeKnitS1 = 2;
constexpr int32_t kWorkModeKnitS2 = 3;
constexpr int32_t kWorkModeVector = 4;
extern int32_t g_WorkMode;
// Knit S1 or Knit S2, where the knit twins take over.
inline bool KnitWorkMode() {
    return g_WorkMode == kWorkModeKnitS1 || g_WorkMode == kWorkModeKnitS2;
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
