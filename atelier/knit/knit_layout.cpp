#include "knit/knit_layout.h"

// The knit layouts come with the knit modes; until then the window keeps its place.
void LayoutKnitDrawArea(WindowHandle, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                        WindowHandle, WindowHandle, WindowHandle) {}
