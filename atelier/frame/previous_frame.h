// Previous Frame: the current frame and the remembered previous frame change places.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"

#include <cstdint>

// SaveFrameMaskRowSpan with the marks moved into g_PrevFramePlane instead of copied into the
// undo copy: the columns not yet in the row's record join it.
void SplitFrameRowSpanToHistory(RowSpanPair* entry, int32_t left, int32_t right, int32_t y);
// The exchange step: the table's spans become the undo level's, the plane and the previous
// frame's copy exchange their bytes there, and the current frame's marks move into the copy.
void SwapFramePlaneWithHistory(const RowSpanPair* spans);
// The previous frame made current as one undo step and the view redrawn; answers 0 after
// text 4 when there is none. Does not end the running command.
int RestorePreviousFrame();

// The tool of the "LastWindow" button: does its work on UM_COMMAND_START and ends itself.
LRESULT LastWindowProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
