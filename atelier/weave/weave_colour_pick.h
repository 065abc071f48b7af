// The Colour Box Area's two weaving buttons: the cloth colour under the pointer becomes the
// current colour, and every band colour goes onto new colour cards.
#pragma once

#include "platform/types.h"

#include <cstdint>

LRESULT GetClrWeaveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT SuckFullDAProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
