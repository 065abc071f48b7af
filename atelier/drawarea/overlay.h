// What the renderers show over or instead of the image.
#pragma once

#include <cstdint>

// 0 the image alone (before the frame plane exists), 1 the standard overlays; the tools set the
// other modes while they run.
extern int32_t g_OverlayMode;
