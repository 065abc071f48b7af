// The weaving side windows around the Drawing Area; null outside weaving mode.
#pragma once

#include "platform/types.h"

extern WindowHandle g_hHorizontalWeaveButton;
extern WindowHandle g_hVerticalWeaveButton;
extern WindowHandle g_hHorizontalWeaveDummyRuler;
extern WindowHandle g_hVerticalWeaveDummyRuler;
extern WindowHandle g_hHorizontalWeaveDragRuler;
extern WindowHandle g_hVerticalWeaveDragRuler;
extern WindowHandle g_hHorizontalWeavePourRuler;
extern WindowHandle g_hVerticalWeavePourRuler;
extern WindowHandle g_hWeaveStatus;
extern WindowHandle g_hWeaveStructureWindow;

// The two "X" buttons, then the dummy, drag and pour rulers, as children of the main window;
// the Drawing Area's layout puts them in place.
void CreateWeaveWindows();
// Destroys every weaving window that exists, in the order of creation.
void DestroyWeaveWindows();
// Invalidates the six rulers without erasing; update 1 also paints the drag and pour rulers now.
void InvalidateWeaveRulers(int update);
// Invalidates the four drag and pour rulers without erasing.
void InvalidateWeaveBandRulers();
// Enables or disables the four drag and pour rulers.
void EnableWeaveBandRulers(int enable);
// Hides or shows again the ten weaving windows that exist (the placement of the cloth).
void ShowWeaveWindows(int show);
