// The Copy and Move tools: the framed area floats at the mouse, hung from a drag point, with a
// live blended preview and its outline, and a left click puts it down; or it is put down centred
// between two guides. Their sub-commands turn it upside down or mirror it, centre it, keep Copy
// running, and make a 2 x 2 reflection block of the frame.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

// Where the floating frame is shown (inclusive); left -1 = no preview.
extern Rect g_CopyTargetRect;
extern int32_t g_CopyDragPoint;
extern int32_t g_CopyUpsideDown;
extern int32_t g_CopyMirror;
extern int32_t g_CopyCentre;
// Kept from one Copy to the next until the program ends.
extern int32_t g_ContinueCopying;
extern int32_t g_MoveUpsideDown;
extern int32_t g_MoveMirror;
extern int32_t g_MoveCentre;
// 0 within a rectangle, 1 between horizontal lines, 2 between vertical lines.
extern int32_t g_CentreMode;
// The two guide points; x -1 = no guide placed.
extern Point g_GuideFirstPoint;
extern Point g_GuideSecondPoint;
extern int32_t g_SavedOverlayMode;
extern int32_t g_CopyMoveActive;

extern SubCommandTable<5> CopySubCommands;
extern SubCommandTable<3> MoveSubCommands;
void FillCopySubCommands(CommandRecord* table);
void FillMoveSubCommands(CommandRecord* table);

LRESULT CopyProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT MoveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

void CopyUSDCmd();
void CopyMirrCmd();
void CopyCenterCmd();
void ContinueWeaveCopyCmd();
void MoveUSDCmd();
void MoveMirrCmd();
void MoveCenterCmd();

// The panels: the copy percentage with its trackbar and field, and the centring mode's radios.
LRESULT BlendPercentPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintPercentPanel(WindowHandle window, DcHandle dc, int left, int top, int right, int bottom);
LRESULT CentringPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintCentringPanel(WindowHandle window, DcHandle dc, int left, int top, int right, int bottom);

// The target (inclusive) centred between the guide points in the centring mode, of the frame's
// size, shifted inside the image.
Rect CentredCopyTarget(Point a, Point b, int32_t mode);
