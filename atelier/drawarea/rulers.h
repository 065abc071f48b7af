// The rulers around the Drawing Area: a horizontal one on top, a vertical one on the left and
// the unit box in the corner between them; they follow the view's zoom and origin.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <vector>

// 1: ask the Ruler Settings question when the knit unit becomes stitches; lasts one run.
extern int32_t g_RulerAskHandKnit;

extern WindowHandle g_hHorizontalRuler;
extern WindowHandle g_hVerticalRuler;
extern WindowHandle g_hRulerUnit;

// One tick of a ruler: its window position along the ruler, its length and its label
// (-1: none).
struct RulerMark {
    int32_t position;
    int32_t length;
    int32_t label;
};

// The unit the rulers show in the current work mode: 1 cm, 2 inches, 3 stitches and rows.
int32_t CurrentRulerUnit();
// The marks of the horizontal (vertical) ruler of `length` window pixels in the current unit,
// zoom level and view origin; empty when nothing is to be drawn.
std::vector<RulerMark> HorizontalRulerMarks(int32_t length);
std::vector<RulerMark> VerticalRulerMarks(int32_t length);

// The print-area rulers around a print preview: unit 1 centimetres, 2 inches (lasts one run),
// and the physical size in inches their preview rectangle spans.
extern int32_t g_PrintAreaRulerUnit;
extern double g_PrintAreaWidthInches;
extern double g_PrintAreaHeightInches;

// The marks of a print-area ruler of `length` pixels in g_PrintAreaRulerUnit, counted from its
// inner edge; empty without a size.
std::vector<RulerMark> PrintAreaRulerMarks(bool vertical, int32_t length);

// The three print-area windows beside the rectangle (parent coordinates).
WindowHandle CreatePrintAreaHorizontalRuler(WindowHandle parent, int left, int top, int right,
                                            int bottom);
WindowHandle CreatePrintAreaVerticalRuler(WindowHandle parent, int left, int top, int right,
                                          int bottom);
WindowHandle CreatePrintAreaRulerUnit(WindowHandle parent, int left, int top, int right,
                                      int bottom);

// The three windows next to the Drawing Area, as children of its parent.
WindowHandle CreateHorizontalRuler(WindowHandle drawArea);
WindowHandle CreateVerticalRuler(WindowHandle drawArea);
WindowHandle CreateRulerUnit(WindowHandle drawArea);
// Creates (destroys) all three into the handles above; Refresh shows and repaints them.
void CreateRulers(WindowHandle drawArea);
void DestroyRulers();
void RefreshRulers();

// A left click on the unit box: steps the unit of the work mode.
void StepRulerUnit();
// Asks whether the knit stitch count starts centred or at the left, when due.
void ShowRulerSettings();
