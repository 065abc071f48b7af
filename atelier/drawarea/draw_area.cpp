/*
 * Holds the view state's starting values: normal mode, fit zoom, the default image, the back
 * buffer in step.
 */
#include "drawarea/draw_area.h"

#include "drawarea/image_buffers.h"

WindowHandle g_hDrawArea = nullptr;
int32_t g_WorkMode = kWorkModeNormal;
int32_t g_ZoomLevel = 0;
Rect g_VisibleRect = {0, 0, kDefaultImageWidth, kDefaultImageHeight};
Rect g_DrawAreaClient = {};
Rect g_ViewClient = {};
int32_t g_GridState = 0;
int32_t g_BackBufferSync = 1;
BitmapHandle g_hBackBuffer = nullptr;
