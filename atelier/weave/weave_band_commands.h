// The Weaving card's commands that change the band lists as a whole: the measurement unit,
// Reflect Warp/Weft Bands, Flip Right & Over and Clear, with the Delete key's Clear. Each
// does its work on UM_COMMAND_START and ends itself.
#pragma once

#include "platform/types.h"

#include <cstdint>

LRESULT YarnMeasurementProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT ReflectYarnProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
intptr_t ReflectBandsDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT FlipCopyProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT ClearYarnProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// The Delete key in Weaving mode: both lists emptied after an undo snapshot.
void ClearWeaveCmd();

// Cuts to whole yarns in proportion when a density changed: a band keeps its width in inches
// as far as whole yarns allow.
void RescaleBandYarns(double oldWarpDensity, double oldWeftDensity);
// One band's yarns as RescaleBandYarns makes them.
double RescaledYarns(double yarns, double density, double oldDensity);
// Mirrors each list after itself: A, B, C becomes A, B, C, C, B, A. 0 and nothing changed when
// a list is empty or would pass the band limit.
int FlipWeaveBands();

// The common end of the card's commands: rulers and WeaveStatus repainted, the cloth
// rendered, the command ended.
void FinishWeaveCommand();
void InvalidateWeaveStatus();
// The colour messages of the weaving dialogs: black on RGB(233, 233, 233), light grey brush.
intptr_t WeaveDialogColours(WPARAM wParam);
