/*
 * Defines the shared pane handles, null until something assigns them.
 */
#include "shell/panes.h"

WindowHandle g_hDrawAreaPane = nullptr;
WindowHandle g_hCommandArea = nullptr;
WindowHandle g_hFunctionStatusArea = nullptr;
