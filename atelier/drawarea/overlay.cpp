#include "drawarea/overlay.h"

int32_t g_OverlayMode = 0;
