// Cursors: system shapes, resource cursors, monochrome cursors made from two planes.
//
// Cursor resources (kResourceCursor) and icon resources (kResourceIcon) are image file
// bytes (PNG, or anything the toolkit reads) whose transparent pixels are transparent;
// the entry's hotX/hotY is the hot spot. Loaded and system cursors are shared and live
// until shutdown; only made cursors need DestroyCursor.
#pragma once

#include "platform/types.h"

// System cursor identifiers.
constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_UPARROW = 32516;
constexpr int IDC_SIZENWSE = 32642;
constexpr int IDC_SIZENESW = 32643;
constexpr int IDC_SIZEWE = 32644;
constexpr int IDC_SIZENS = 32645;
constexpr int IDC_SIZEALL = 32646;
constexpr int IDC_NO = 32648;
constexpr int IDC_HAND = 32649;
constexpr int IDC_APPSTARTING = 32650;

// Null for an unknown identifier, and before the layer runs.
CursorHandle LoadSystemCursor(int id);
// Null when the module has no such cursor or its bytes are not an image.
CursorHandle LoadCursorResource(ModuleHandle module, int id);
CursorHandle LoadCursorResourceByName(ModuleHandle module, const char* name);
IconHandle LoadIconResource(ModuleHandle module, int id);
IconHandle LoadIconResourceByName(ModuleHandle module, const char* name);
// Planes of width/8 bytes a row, most significant bit first. Per pixel: AND 0 XOR 0 black,
// AND 0 XOR 1 white, AND 1 XOR 0 transparent (an all-transparent cursor hides the pointer),
// AND 1 XOR 1 inverted. Null for sizes out of 1..256 or a width not a multiple of 8.
CursorHandle CreateMonochromeCursor(int width, int height, Point hotSpot, const uint8_t* andPlane,
                                    const uint8_t* xorPlane);
bool DestroyCursor(CursorHandle cursor); // false for shared cursors

// The cursor shown over the window under the pointer (or the capture window); null hides
// it. Answers the previous one.
CursorHandle SetCursor(CursorHandle cursor);
CursorHandle GetCursor();
