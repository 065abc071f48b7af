// The "Graph Print" dialog of the knit print: Hand Knit or Machine Intarsia, Reversed, Filled
// Squares, No Grid, No Outter Markings, the grid colour and, for files, the grid thickness.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Runs template 104 (printer) or 125 (files, with the thickness group), owned by the Drawing
// Area. Its OK prints or writes; the dialog stays open while that answers 0.
intptr_t RunGraphPrintDialog(int32_t toFile);
intptr_t GraphPrintDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);
