// Entering and leaving weaving mode, the procedure that runs between its commands, and the
// Drawing Area's hooks while the mode is on.
#pragma once

#include "weave/weave_card.h"

#include "platform/types.h"

#include <cstdint>

// The tool between weaving commands: UM_COMMAND_START enters the mode, UM_COMMAND_END reverts
// an unfinished band edit and answers 2.
LRESULT WeavingModeProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Reverts a band edit between its two clicks to the undo copy, re-enables the rulers and
// ends Insert Bands; answers 2, the end accepted.
LRESULT RevertWeaveBandEdit();
// Back to the normal work mode; refresh 1 asks for a redraw. Nothing of the design is freed.
void LeaveWeaveMode(int32_t refresh);
// After a scroll: repaints the six rulers.
void RefreshWeaveRulers();
// At the start of every redraw: the cloth for the current view, handed to the Drawing Area.
void RefreshWeaveCloth();
// A colour clicked in the Colour Box Area goes to both drag rulers.
void ForwardPickedColourToWeaveRulers(WPARAM wParam, LPARAM lParam);
