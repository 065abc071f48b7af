// The Save Preview: the frame's shape on white over the Drawing Area, before the save dialog.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int kSavePreviewTemplate = 127;
constexpr int kGoAheadButtonId = 50047;
constexpr int kLastFrameButtonId = 50048;

extern WindowHandle g_SavePreviewPrevFocus;

// Ends with 1 for "Go Ahead With Save", 0 for "Cancel".
intptr_t SavePreviewDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintSavePreview(DcHandle dc, const Rect& client);
// Fills the previewWidth x previewHeight picture (bottom row first, rows rowBytes apart)
// from the frame rectangle: pixels inside the frame as they are, the rest white.
void SampleSavePreview(uint8_t* out, int32_t rowBytes, int32_t previewWidth, int32_t previewHeight);
