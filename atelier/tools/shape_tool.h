// The protocol the Circle and Rectangle tools share: state 1 waits for the first point, state 2
// shows a rubber shape; the second click (or the snapping step) draws it as one undo level.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"

#include <cstdint>

struct ShapeToolOps {
    RowSpanPair** spans;
    Point* cursor; // the image point last seen under the cursor
    // The first point; also makes it the second.
    void (*setFirst)(Point p);
    // The second point, derived as the kind asks (a circle's radius, a square's corner).
    void (*setSecond)(Point p);
    void (*preview)(WindowHandle window);
    // Opens the undo level and paints; `snapped` is the point of the snapping step, else null.
    void (*draw)(WindowHandle window, const Point* snapped);
    // The read-out panel of the kind; 0 when no kind is chosen.
    LPARAM (*panel)();
};

constexpr int32_t kShapeWaitFirst = 1;
constexpr int32_t kShapeFirstSet = 2;

LRESULT RunShapeTool(const ShapeToolOps& ops, WindowHandle window, uint32_t message, WPARAM wParam,
                     LPARAM lParam);
// State 1 with a kind chosen: point p becomes the first point and state 2 begins.
void StartShapeAt(const ShapeToolOps& ops, Point p);
