/*
 * Defines the state shared by the grid editor and the Draping tool, starting idle, with -1 for no
 * start edge and no Area box.
 */
#include "drape/drape_editor_state.h"

int32_t g_DrapeEditorState = 0;
WindowHandle g_DrapeEditorPanel = nullptr;
int32_t g_DrapeEdgeCursor = 0;
DrapeEdgeSet g_DrapeWorkEdges = {};
int32_t g_DrapeSegmentStartEdge = -1;
DrapeAreaSegment g_DrapeAreaSegments[DRAPE_MAX_AREA_SEGMENTS] = {};
int32_t g_DrapeAreaSegmentCount = 0;
Point g_DrapeAreaFirstPoint = {};
Point g_DrapeAreaLastPoint = {};
Rect g_DrapeAreaBox = {-1, -1, -1, -1};
uint8_t* g_DrapeMaskView = nullptr;
uint8_t* g_DrapeShapeOverlay = nullptr;
int32_t g_DrapeShowOtherAreas = 0;
