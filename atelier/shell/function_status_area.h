// The FunctionStatusArea: the running command's sub-command strip (F1 to F8) and the host
// of the running tool's panel procedure, which sees every message the area does not end.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr const char* kFunctionStatusAreaClass = "FunctionStatusArea";

LRESULT FunctionStatusAreaWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                  LPARAM lParam);
// The procedure installed while no panel is: empty paints, everything else the default.
LRESULT DefaultPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Sub-command button i (0..7) inside the area's client rectangle `client`.
Rect GetSubCommandButtonRect(const Rect& client, int i);
// The part of `client` left of the strip for `shown` buttons.
Rect PanelAreaRect(const Rect& client, int32_t shown);
// The shown button under a client point, else -1.
int HitTestSubCommand(WindowHandle window, Point p);
