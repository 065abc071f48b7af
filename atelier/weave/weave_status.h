// The WeaveStatus window in the FunctionStatusArea: the unit, the overall warp and weft
// lengths, and the widths of the current warp and weft bands in two edits, where a typed
// width and Enter set the band's yarns (and finish a band edit on a drag ruler).
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int kWarpWidthEditId = 101;
constexpr int kWeftWidthEditId = 102;
constexpr int kMaxTypedWidth = 100;

extern WindowHandle g_hWarpWidthEdit;
extern WindowHandle g_hWeftWidthEdit;

// Registers the class and has the Command Area create the window over the
// FunctionStatusArea; answers it (also kept in g_hWeaveStatus).
WindowHandle CreateWeaveStatusWindow(WindowHandle owner);
LRESULT WeaveStatusWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void DrawWeaveStatus(WindowHandle window, DcHandle dc, const Rect& client);
WindowHandle WeaveWidthEditOf(int side);

// A length of `yarns` at `density` yarns per inch in `unit` (1 cm, 2 inch, 3 yarns).
void FormatWeaveLength(int32_t unit, double yarns, double density, char* out, size_t size);
// The yarns a typed width stands for: its leading number (0 when there is none) in `unit`.
double TypedWidthToYarns(const char* text, int32_t unit, double density);
// Enter in the width edit of `side`: 1 when the current band took the width; a width that
// is negative or not finite is refused with a beep and the edit shows the band's width again.
int ApplyTypedBandWidth(int side);
