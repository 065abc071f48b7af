// Painters of the UI: module texts, bevels, buttons, card tabs, framed panels and the
// button and arrow pictures. Colours are 0x00BBGGRR values.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr Colour kUiBackground = MakeColour(215, 216, 222);
constexpr Colour kPressedFace = MakeColour(198, 199, 204);
constexpr Colour kButtonFrame = MakeColour(151, 152, 155);
constexpr Colour kBevelShadow = MakeColour(64, 64, 64);
constexpr Colour kPictureFace = MakeColour(192, 192, 192);

// Draws the module's text `number` line by line from (x, y), `lineStep` apart.
void DrawUiStringAt(DcHandle dc, int x, int y, int number, int lineStep);
void DrawBevelRect(DcHandle dc, const Rect& rect, int sunken);
void DrawButtonFrame(DcHandle dc, const Rect& rect, int pressed);
void DrawButtonFace(DcHandle dc, const Rect& rect, const char* caption, Colour textColour,
                    int pressed);
// Takes ownership of the bitmap.
void DrawScaledBitmap(DcHandle dc, const Rect& rect, BitmapHandle bitmap, int pressed);
// A new 32-bit copy with every `from` pixel turned `to`; null when anything fails.
BitmapHandle ReplaceBitmapColour(BitmapHandle bitmap, Colour from, Colour to, DcHandle dc);
void DrawCardTab(DcHandle dc, const Rect& rect, const char* caption, int selected);
void DrawPanelFrame(DcHandle dc, const Rect& rect);
void DrawUpArrowBitmap(DcHandle dc, int x, int y, ModuleHandle instance, int pressed);
void DrawLUpArrowBitmap(DcHandle dc, int x, int y, ModuleHandle instance, int pressed);
void DrawDownArrowBitmap(DcHandle dc, int x, int y, ModuleHandle instance, int pressed);
void DrawLDownArrowBitmap(DcHandle dc, int x, int y, ModuleHandle instance, int pressed);
// WM_CTLCOLOREDIT of a panel's edit field: a sunken bevel two pixels outside the field and
// black text on the panel background.
LRESULT ColourPanelEdit(WindowHandle panel, WPARAM wParam, LPARAM lParam);
