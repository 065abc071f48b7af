// The grid editor: the panel in which the designer gives the current part its Area, basic
// shape, segments, grid size and reshaped grid points; it drives the Draping tool's states.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <initializer_list>

LRESULT DrapeGridEditorProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintDrapeGridEditor(WindowHandle window, DcHandle dc, int left, int top, int right,
                          int bottom);
// The manager's Edit: the editor installed for the current part, the manager hidden.
void OpenDrapeGridEditor();
// The Draping tool's end while the editor runs: the end or abort of the running sub-state.
void EndDrapeEditorStep();
void CloseDrapeGridEditor();
void AbortDrapeArea();
void AbortDrapeBasicShape();
void EndDrapeSegments();
void EndDrapeReshape();
void EndDrapeGridSize();

// Sub-state steps, also pressed by the panel's controls.
void StartDrapeArea();
void CloseDrapeAreaLoop();
void RedefineLastAreaPoint();
void ToggleShowOtherAreas();
void StartDrapeBasicShape();
void MapNextDrapeEdge();
void StartDrapeSegments();
void ConfirmDrapeSegment();
void ChangeDrapeSegmentType();
void StartDrapeReshape();
void StartDrapeGridSize();
// The typed grid size: 1 after the grid was rebuilt, 0 after a message (the old grid stays).
int ApplyDrapeGridSize(const char* text);

// Shared by the editor's files.
void ShowDrapeEditorMessage(int text);
void MakeDrapeEditorButton(int id, int slot, int text);
void DestroyDrapeEditorControls(std::initializer_list<int> ids);
void ShowDrapeMaskView(uint8_t highlightBits);
void FinishDrapeEditorStep();
