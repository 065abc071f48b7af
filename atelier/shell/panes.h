// The panes of the main window; each lives in its area's files (the Colour Box Area in
// colour/, the Command Area and its FunctionStatusArea in shell/).
#pragma once

#include "colour/colour_box_area.h"
#include "shell/command_area.h"
#include "shell/function_status_area.h"

#include "platform/types.h"

#include <cstdint>

extern WindowHandle g_hDrawAreaPane; // the Drawing Area (drawarea/draw_area_window.h)
extern WindowHandle g_hCommandArea;
extern WindowHandle g_hFunctionStatusArea; // a child of the Command Area
