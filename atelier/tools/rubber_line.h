// The one-pixel rubber-band line and the wipe of the tools that draw a line or marker on the
// shape span table only as a preview (Clone, the brushes' and the Shade's ramp line).
#pragma once

#include "platform/types.h"

// The line from a to b (image points) in the current colour replaces the previous preview.
void PreviewRubberLine(WindowHandle window, Point a, Point b);
// The previous preview wiped.
void ErasePreviewSpans(WindowHandle window);
