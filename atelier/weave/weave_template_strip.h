// The scanned template's strips shown in the dummy rulers as a guide, scaled from template
// pixels to yarns, and the "X" buttons that discard them. Reading a template fills the
// strips (Weaving IV); shut-down frees them.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int kHorizontalStripButtonId = 114;
constexpr int kVerticalStripButtonId = 115;

// Blue, Green, Red pixels, rows bottom-up, each row exactly width x 3 bytes; null: no strip.
extern uint8_t* g_WeaveTemplateStripH; // g_TemplateWidth x g_TemplateStripRows
extern int32_t g_TemplateWidth;
extern int32_t g_TemplateStripRows;
extern uint8_t* g_WeaveTemplateStripV; // g_TemplateStripColumns x g_TemplateHeight
extern int32_t g_TemplateHeight;
extern int32_t g_TemplateStripColumns;

// Template pixels at the image resolution to yarn columns or rows.
int32_t TemplateStripYarns(int32_t pixels, double density, int32_t resolution);
// The source index of destination index j when `from` pixels are resampled to `to`; an index
// before or past the destination takes the strip's first or last pixel.
int32_t ResampleStrip(int32_t j, int32_t from, int32_t to);
// Window pixels per yarn at the zoom level: 2, 4, 12, 20 at levels 2 to 5, else 1.
int32_t StripZoomFactor(int32_t zoomLevel);
// The visible part of the horizontal strip, resampled to n yarn columns and each column from
// `first` on repeated `factor` times, into `out` (rows bottom-up, `outStride` bytes); c is
// the number of visible columns.
void ExpandStripColumns(int32_t n, int32_t first, int32_t c, int32_t factor, uint8_t* out,
                        int32_t outStride);
// The same for the vertical strip's rows; the output has c x factor rows.
void ExpandStripRows(int32_t n, int32_t first, int32_t c, int32_t factor, uint8_t* out,
                     int32_t outStride);
// Draws the strip at (1, 1) of the dummy ruler and excludes it from the clip; nothing when
// no strip exists or none of it is visible.
void DrawHorizontalTemplateStrip(DcHandle dc);
void DrawVerticalTemplateStrip(DcHandle dc);
void FreeWeaveTemplateStrips();

LRESULT HorizontalWeaveDummyRulerWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                         LPARAM lParam);
LRESULT VerticalWeaveDummyRulerWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                       LPARAM lParam);
LRESULT HorizontalWeaveButtonWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                     LPARAM lParam);
LRESULT VerticalWeaveButtonWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                   LPARAM lParam);
