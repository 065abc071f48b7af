// What the grid editor and the Draping tool write into the picture-sized byte planes: the Area
// outline and its fill in the part mask, the grid mesh, the edges and segments of the shape
// overlay, the mask view the Drawing Area shows, and a part's mean colour.
#pragma once

#include "drape/drape_state.h"
#include "drawarea/undo.h"

#include "platform/types.h"

#include <cstdint>

// Bit 0x01 of the current part's mask set (or cleared) along the piece; RefreshDrapeMaskView
// shows it. DrawAreaSegment answers the inclusive box it wrote, left -1 for none.
Rect DrawAreaSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, RowSpanPair* spans);
void EraseAreaSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, RowSpanPair* spans);
// Bit 0x02 on every pixel of the inclusive box that the outline (bit 0x01) encloses, the
// outline included.
void FillAreaInterior(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Bit 0x04 of the current part's mask rewritten: the grid's mesh without the pieces that touch
// grid point (column, row); (-1, -1) leaves nothing out. The caller redraws.
void DrawGridMesh(int32_t column, int32_t row);
// To be called whenever a mask is replaced or rewritten other than through DrawGridMesh: the
// next mesh drawing then clears its whole box again.
void ForgetDrawnMesh();
// Overlay value of an edge number or segment direction kept in g_DrapeEdgeCursor.
uint8_t DrapeOverlayValue(int32_t cursor);
// Rubber band of an edge or segment piece in the colour g_DrapeEdgeCursor selects.
void PreviewSegmentLine(WindowHandle window, DrapePoint a, DrapePoint b, RowSpanPair* spans);
// Rubber band of an Area piece in the frame colour, whatever the current colour.
void PreviewAreaSegment(WindowHandle window, DrapePoint a, DrapePoint b, RowSpanPair* spans);
// The piece written into g_DrapeShapeOverlay with the value of g_DrapeEdgeCursor.
void DrawOverlaySegment(WindowHandle window, DrapePoint a, DrapePoint b, RowSpanPair* spans);
// The current part's edges and committed segments written into g_DrapeShapeOverlay.
void DrawShapeOverlay(WindowHandle window);
// g_DrapeMaskView rebuilt from the masks; what changed in it redrawn.
void RefreshDrapeMaskView();
// The same after one Area piece drawn since the last refresh, which wrote only its `spans`
// inside the inclusive box `written`: only those pixels are rebuilt and redrawn.
void RefreshDrapeMaskViewAfterPiece(Rect written, const RowSpanPair* spans);
// The current part's base colour: the mean of its box on the picture.
void ComputePartMeanColour();
