// Tonal Color Change: a collected group of framed colours moved to a new colour while keeping
// their differences, optionally turned into grey tones first (Gray Tone). Every change is
// computed from the saved pixels of the frame rectangle, so changes never accumulate.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

extern int32_t g_GrayToneOn;
// Blue, Green, Red.
extern uint8_t g_MarkedMeanColour[3];
// 0x00RRGGBB of the last target applied and the one before it.
extern uint32_t g_TonalTarget;
extern uint32_t g_TonalPreviousTarget;
extern WindowHandle g_hTonalDialog;
extern int32_t g_TonalDialogState;
extern Point g_TonalAnchor;
extern Point g_TonalCorner;
extern uint8_t* g_TonalPreviewBits;
extern int32_t g_TonalPreviewWidth;
extern int32_t g_TonalPreviewHeight;

struct TonalLayout {
    Rect preview, sliders[3], lighter, darker, values[3], swatch, show, restore, addColours;
};
extern TonalLayout g_TonalLayout;

extern SubCommandTable<1> TonalChangeSubCommands;
void FillTonalChangeSubCommands(CommandRecord* table);

LRESULT TonalChangeProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void GrayToneCmd();
WindowHandle RegisterTonalDialogClass(WindowHandle ownerWindow);
LRESULT TonalDialogWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
WindowHandle RegisterTonalClass();
LRESULT TonalWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Both targets and the sliders become the marked pixels' mean; the panel repaints.
void SetTonalPanelToMean(WindowHandle panel);
// The sliders' colour, 0x00RRGGBB.
uint32_t TonalSliderTarget(WindowHandle panel);

// The grey of a colour: trunc(sqrt((R² + G² + B²) × 1/3)); a grey (v, v, v) keeps v.
int32_t GrayToneValue(int32_t r, int32_t g, int32_t b);
void ComputeMarkedMeanColour();
// Writes the change for target 0x00RRGGBB into the marked framed pixels.
void ApplyTonalChange(uint32_t target);
void MakeMarkedGrayTone();
// The tonal change of one saved pixel (B, G, R) for the target, as ApplyTonalChange makes it.
void TonalPixel(const uint8_t* saved, uint32_t target, uint8_t* out);
// Nearest-neighbour sampling of the frame's saved pixels into the preview at the slider target.
void RenderTonalPreview(uint32_t target);
void ComputeTonalLayout();
