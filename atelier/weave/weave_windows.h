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
