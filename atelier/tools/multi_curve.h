// The open and closed multi-point curve tools: the clicked points are shown as a polyline of
// region marks, and the smooth curve through them is painted when the command ends. No card
// offers them.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"

#include <cstdint>

constexpr int32_t kMaxCurvePoints = 1000;

// The clicked points; their count is g_CurvePointCount.
extern Point* g_CurvePoints;

LRESULT OpenCurveToolProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT ClosedCurveToolProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Appends the point; past kMaxCurvePoints it says so instead.
void AddCurvePoint(WindowHandle owner, int32_t x, int32_t y);
// The pen segment marked with the region bit in the frame plane and shown.
void MarkPenSegmentInFramePlane(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                RowSpanPair* spans);
// Clears the region bits 0x20, 0x40 and 0x80 in the rectangle (inclusive), keeping the frame's.
void ClearFrameRegionMarks(int32_t left, int32_t top, int32_t right, int32_t bottom);
// The curve through g_CurvePoints painted into the image with undo; fewer than three points
// after pruning are refused with a message.
void PaintOpenSpline(WindowHandle window, Rect clip);
void PaintClosedSpline(WindowHandle window, Rect clip);
