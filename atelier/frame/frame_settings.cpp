#include "frame/frame_settings.h"

int32_t g_MeasureUnit = 0;
Colour g_TransparentColour = MakeColour(255, 255, 255);
Colour g_FrameColour = MakeColour(255, 255, 0);
