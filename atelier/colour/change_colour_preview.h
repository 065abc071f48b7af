// The preview of Change Color's single-to-single mode over the Command Area's lower area: the
// framed area with the from-colour shown as the to-colour, sampled to the window's size.
#pragma once

#include "platform/types.h"

#include <cstdint>

extern WindowHandle g_hChangePreview;
extern int32_t g_ChangePreviewWidth;
extern int32_t g_ChangePreviewHeight;
// Rows of (width / 8 + 1) x 8 pixels, bottom-up.
extern uint8_t* g_ChangePreviewBits;

// Bytes of one preview row of `width` pixels.
inline int32_t PreviewStride(int32_t width) {
    return (width / 8 + 1) * 24;
}

// Registers "ChangeSingleToSingleDialog" and has the main window create it; null on failure.
WindowHandle RegisterChangeSingleToSingleClass();
LRESULT ChangeSingleToSingleDialogWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                          LPARAM lParam);
void PaintColourChangePreview(DcHandle dc, const Rect& client, uint8_t* buffer, int32_t width,
                              int32_t height);
// Nearest-neighbour sampling of the frame from its bottom-left pixel `image` (plane `plane`);
// framed pixels of the from-colour show the to-colour once both are chosen, unframed ones the
// panel colour. A picture one pixel wide or high samples the first column or row.
void RenderColourChangePreview(const uint8_t* image, uint8_t* buffer, const uint8_t* plane,
                               int32_t sourceWidth, int32_t sourceHeight, int32_t width,
                               int32_t height);
// Sampling steps of a source onto a picture; 0 for a picture one pixel long.
double SampleStep(int32_t source, int32_t picture);
