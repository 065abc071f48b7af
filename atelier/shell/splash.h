// The splash picture shown while the program starts.
#pragma once

#include "platform/types.h"

// Reads the splash picture of the program folder on a worker, so that the decode overlaps the
// toolkit's start; the splash takes the picture from there.
void ReadSplashPictureAhead(const char* programFolder);
// Starts the imaging kit on a worker while the splash waits, so that neither the splash nor
// the first picture read after it waits for the kit.
void StartImagingKitBehindSplash();
// A frameless window centred on the screen showing the program folder's splash picture;
// null when the picture cannot be loaded. White pixels of the picture are transparent: the
// window's shape leaves them out.
WindowHandle ShowSplashScreen(ModuleHandle instance);
// Copies the whole bitmap to (x, y), leaving the target where the bitmap is `transparent`.
void DrawTransparentBitmap(DcHandle target, BitmapHandle bitmap, int x, int y, Colour transparent);
