#include "weave/weave_windows.h"

WindowHandle g_hHorizontalWeaveButton = nullptr;
WindowHandle g_hVerticalWeaveButton = nullptr;
WindowHandle g_hHorizontalWeaveDummyRuler = nullptr;
WindowHandle g_hVerticalWeaveDummyRuler = nullptr;
WindowHandle g_hHorizontalWeaveDragRuler = nullptr;
WindowHandle g_hVerticalWeaveDragRuler = nullptr;
WindowHandle g_hHorizontalWeavePourRuler = nullptr;
WindowHandle g_hVerticalWeavePourRuler = nullptr;
