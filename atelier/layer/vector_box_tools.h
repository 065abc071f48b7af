// The Vector Mode Circle and Rectangle tools: ellipse and rectangle objects between two
// corners, outline or solid, the circle and square variants kept square, with size read-outs.
#pragma once

#include "layer/layer_table.h"
#include "shell/command_records.h"

#include <cstdint>

extern SubCommandTable<5> VectorCircleSubCommands;
extern SubCommandTable<5> VectorRectSubCommands;
void FillVectorCircleSubCommands(CommandRecord* table);
void FillVectorRectSubCommands(CommandRecord* table);

// Append an object of the normalised box of the two points and re-render it.
void AppendEllipseObject(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t solid);
void AppendRectObject(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t solid);
// Reshape the layer's last object and re-render the union of its old and new box.
void UpdateEllipseObject(LayerRecord* layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         int32_t solid);
void UpdateRectObject(LayerRecord* layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      int32_t solid);

LRESULT VectorDrawCircleProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT VectorDrawRectProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT VectorEllipseReadoutPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                      LPARAM lParam);
LRESULT VectorCircleReadoutPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                     LPARAM lParam);

void VectorCircleBackstepCmd();
void VectorEllipseNCmd();
void VectorEllipseSCmd();
void VectorCircleNCmd();
void VectorCircleSCmd();
void VectorRectBackstepCmd();
void VectorRectNCmd();
void VectorRectSCmd();
void VectorSquareNCmd();
void VectorSquareSCmd();
