// What the grid editor and the Draping tool share while a part's Area, basic shape and
// segments are drawn: the editor's sub-state, the edge being drawn and the Area outline.
#pragma once

#include "drape/drape_state.h"

#include "platform/types.h"

#include <cstdint>

constexpr int32_t DRAPE_MAX_AREA_SEGMENTS = 2000;

// One piece of the Area outline: from (x1, y1) to (x2, y2).
struct DrapeAreaSegment {
    int32_t x1, y1, x2, y2;
};

// 0 idle, 1 Area, 2 Basic Shape, 3 Add Segment, 4 Reshape, 5 Grid.
extern int32_t g_DrapeEditorState;
// The editor's panel while it is installed, else null.
extern WindowHandle g_DrapeEditorPanel;
// The edge (0 to 3) being drawn, also the direction of a segment being drawn.
extern int32_t g_DrapeEdgeCursor;
// The basic shape being drawn; it becomes the part's edges when it is accepted.
extern DrapeEdgeSet g_DrapeWorkEdges;
// The edge that the first piece of the segment being drawn crosses.
extern int32_t g_DrapeSegmentStartEdge;
extern DrapeAreaSegment g_DrapeAreaSegments[DRAPE_MAX_AREA_SEGMENTS];
extern int32_t g_DrapeAreaSegmentCount;
extern Point g_DrapeAreaFirstPoint;
extern Point g_DrapeAreaLastPoint;
// Inclusive bounds of the Area outline drawn so far.
extern Rect g_DrapeAreaBox;
// Picture-sized planes the Drawing Area shows while the editor is installed: the mask view and
// the edges and segments of the shape being drawn; null while not allocated.
extern uint8_t* g_DrapeMaskView;
extern uint8_t* g_DrapeShapeOverlay;
// "Show Other Areas": the mask view shows every part's outline.
extern int32_t g_DrapeShowOtherAreas;
// The part's mask and box as they were when the Area sub-state began.
extern uint8_t* g_DrapeMaskBackup;
extern Rect g_DrapeBoxBackup;
