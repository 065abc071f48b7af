// The Line tool: clicks draw a connected polyline in the current colour and pen width, one
// undo level for the whole polyline, with a rubber band under the cursor, the line types of
// its panel, vertical and horizontal constraints, take-back of the last point and the
// hand-over to the Curve tool.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

struct LineSegmentRecord {
    int32_t x0, y0, x1, y1;
    int32_t startRound, endRound;
    int32_t penWidth;
    uint32_t colour; // COLORREF, red in the low byte
};

extern Point g_LineStart;
extern Point g_LineEnd;
extern Point g_LineCursorPoint;
extern RowSpanPair* g_LineSpans;
// The segments drawn since the start or the last Undo; the list grows as the polyline does.
extern LineSegmentRecord* g_LineSegments;
extern int32_t g_LineSegmentCount;
extern int32_t g_LineUndoPending;
extern int32_t g_LineVerticalOnly;
extern int32_t g_LineHorizontalOnly;

// The head record and eight sub-commands of the "DrawLine" button.
extern SubCommandTable<8> DrawLineSubCommands;
void FillDrawLineSubCommands(CommandRecord* table);

LRESULT DrawLineProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// The rubber band of the segment under construction, while a start point is set.
void EraseLineToolRubberBand(WindowHandle window);
void ShowLineToolRubberBand(WindowHandle window);
LRESULT LineTypePanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintLineReadout(WindowHandle window, DcHandle dc, int left, int top, int right, int bottom);

struct JointAngles {
    Point previous1, previous2; // along the previous segment at the two radii
    Point current1, current2;
    int32_t a, b; // degrees: the blue and the red angle
};
// The angles at common point o between the directions to p and to e, drawn round c; 0 when
// either direction has no length.
int ComputeLineJointAngles(Point o, Point p, Point e, Point c, double r1, double r2,
                           JointAngles* out);

void DrawLineCancelLastPointCmd();
void DrawNLCmd();
void DrawVLCmd();
void DrawHLCmd();
void SwitchToCurveCmd();
void RoundedEndPointsCmd();
void RectangularEndPointsCmd();
// The keys N and C while the Line or the Curve tool runs: C in Line switches to Curve, N in
// Curve to Line; the key of the tool that runs does nothing.
void LineOrCurveKey(int toCurve);
