// Bend: a copy of the framed image placed with a click and its bottom edge bent into an arc
// (Linear Bend), or wrapped around part or the whole of a circle (Circular Bend, Full Circle).
// The framed image stays where it is.
#pragma once

#include "drawarea/undo.h"
#include "shell/command_records.h"

#include "platform/types.h"

#include <cstdint>

// Records of the strip, by position.
constexpr int kLinearBendRecord = 1;
constexpr int kCircularBendRecord = 2;
constexpr int kFullCircleRecord = 3;

extern SubCommandTable<3> BendSubCommands;
void FillBendSubCommands(CommandRecord* table);

LRESULT BendProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT CircularBendProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

void LinearBendCmd();
void CircularBendCmd();
void FullCircleCmd();

// The rubber-band radius line at pen width 1 through the shape span table.
void DrawBendRadiusLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        RowSpanPair* spans);
