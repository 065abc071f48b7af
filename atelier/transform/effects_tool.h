// The image effects Emboss, Mosaic and Posterize: tools on no card that open a small popup
// with one value. OK applies the effect to the framed rectangle from its pixels as they were
// when the tool started, Undo brings those back, EXIT keeps the result as one undo level.
#pragma once

#include "platform/imaging.h"
#include "platform/types.h"

#include <cstdint>

// The frame rectangle's pixels from before the effect, bottom row first, while a tool runs.
extern ImageBuffer g_EffectBitmap;
// 1 after a successful OK, 0 at the start and after Undo.
extern int32_t g_EffectApplied;

LRESULT EmbossProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT MosaicProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT PosterizeProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// 1 when the effect was written into the image; 0 when the value was refused ("Invalid
// input!") or the kit could not make its working copy (a message says so).
int ApplyEmboss(WindowHandle popup);
int ApplyMosaic(WindowHandle popup);
int ApplyPosterize(WindowHandle popup);

// 1 when g_EffectBitmap holds the frame; 0 when it could not be made (a message says so).
int CopyFrameToEffectBitmap();
void RestoreEffectBitmap();
// A new undo level holding the frame's pixels from before the effect.
void WriteEffectBitmap();
// The leading decimal digits of the value box's text (at most 30 characters); 0 without any.
int32_t ReadEffectValue(WindowHandle box);
