// Change Yarn Density (dialog 100) and Resize (dialog 101): the densities per inch or per
// cm, keeping the yarns or the overall size, and every band's yarns scaled by a percentage.
#pragma once

#include "platform/types.h"

#include <cstdint>

// The density dialog shows densities per cm (1) or per inch (0); kept between openings.
extern int32_t g_DensityPerCm;
// Its last choice: 1 "Maintain No. of Yarns", 0 "Maintain Overall Size".
extern int32_t g_DensityKeepYarns;

LRESULT YarnDensityProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
intptr_t ChangeYarnDensityDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                  LPARAM lParam);
LRESULT ResizeWeaveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
intptr_t ApplyNewDensityAndResizeDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                         LPARAM lParam);

// Sets both densities (yarns per inch), rescaling the bands unless the yarns are kept. 0 and
// nothing changed for a density that is not a finite number above 0, or when a band's new
// yarns would not be finite.
int ApplyWeaveDensities(double warpDensity, double weftDensity, int keepYarns);
// Every band's yarns times percent / 100; refused like the densities.
int ResizeWeaveBands(double percent);

// A number field of a weaving dialog: read as a real, written with four decimals.
double ReadDialogReal(WindowHandle dialog, int id);
void WriteDialogReal(WindowHandle dialog, int id, double value);
