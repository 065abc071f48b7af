// The Layers Control dialog (template LAYERDLG) of the layered Drawing Area mode: a row per
// layer slot 0 to 5 with its thumbnail and its active, display, blink and display-only
// buttons, reordering by dragging thumbnails, and the layer-wide commands. Nothing in the
// program opens it; it lives as g_LayerWindow until it is closed.
#pragma once

#include "shell/command_records.h"

#include "platform/imagelist.h"
#include "platform/types.h"

#include <cstdint>

constexpr int kLayerLabelId = 201;
constexpr int kLayerThumbId = 211;
constexpr int kLayerActiveId = 221;
constexpr int kLayerDisplayId = 231;
constexpr int kLayerBlinkId = 241;
constexpr int kLayerOnlyId = 251;
constexpr int kLayerCheckId = 301;
constexpr int kLayerCommandsId = 500;
constexpr int kLayerCommandCount = 8;
// Hover blink (one shot, then repeating) and label blink timers.
constexpr uintptr_t kHoverStartTimer = 1;
constexpr uintptr_t kHoverBlinkTimer = 2;
constexpr uintptr_t kLabelBlinkTimer = 3;
constexpr int kLayerTimerMs = 200;

// Copy, Move, Resize, Clear, Read, Save, Print and Flatten Layers.
extern CommandRecord LayersPanelTable[kLayerCommandCount];
// Fills the eight records once.
void FillLayersPanelTable();
// The set-up dialog's choice, 0 to 2.
extern int32_t g_LayerSetChoice;

intptr_t LayerDlgDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);
intptr_t DrawAreaPutLayerSetDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                    LPARAM lParam);
// The slot's thumbnail centred in the rectangle.
void DrawLayerThumbnail(DcHandle dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        int32_t slot);
void LayoutLayerButtons(WindowHandle dialog);
// A one-image list holding a dark grey bar as wide as the dialog and as high as the thumbnail.
ImageListHandle CreateLayerDragImage(WindowHandle thumbnail);
LRESULT LayerThumbButtonProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT LayerButtonTipProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// 1 when the cursor has left the dialog: the hover blinking is then ended.
int EndLayerHover(WindowHandle dialog, int* hovering);
