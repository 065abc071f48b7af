// Marking objects into the frame: "Restart & Click in 1 Object" marks one object in place of
// the old marks, "Click in More Objects" adds to them; the frame becomes the marked box.
#pragma once

#include "platform/types.h"

#include <cstdint>

extern int32_t g_OneObjectMarked;

LRESULT RestartClickInOneObjectProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                    LPARAM lParam);
LRESULT ClickInMoreObjectsProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
