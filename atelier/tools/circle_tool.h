// The Circle command: circles and ellipses, outline or solid, by a centre and a radius point,
// with a rubber shape, the size read-out, Re-Define Center Point and Last Centre.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

extern Point g_CircleCursorPoint;
extern RowSpanPair* g_CircleSpans;
// The centre of the last shape drawn; x -1 until then.
extern Point g_LastCircleCentre;
extern int32_t g_EllipseOutlineMode;
extern int32_t g_EllipseSolidMode;
extern int32_t g_CircleOutlineMode;
extern int32_t g_CircleSolidMode;

// The head record and seven sub-commands of the "DrawCircle" button.
extern SubCommandTable<7> DrawCircleSubCommands;
void FillDrawCircleSubCommands(CommandRecord* table);

LRESULT DrawCircleProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

void DrawCircleRedefineCentrePointCmd();
void LastCentreCmd();
void DrawEllipseNCmd();
void DrawEllipseSCmd();
void DrawCircleNCmd();
void DrawCircleSCmd();
