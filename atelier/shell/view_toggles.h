// The view toggles: handlers of the toggle records and the settings they flip. Each
// handler only changes its global; the Command Area then updates the record's picture.
#pragma once

#include <cstdint>

// g_GridState (0, or a knit grid level 1..3) lives with the Drawing Area's view state.
extern int32_t g_TransparencyOn;
extern int32_t g_RulersOn;
extern int32_t g_CursorStyle; // 1 arrow, 2 crosshair
extern int32_t g_SmoothLinesOn;
extern int32_t g_PressureSensitive;

constexpr int32_t kArrowCursor = 1;
constexpr int32_t kCrossCursor = 2;

// Start values, set when the Drawing Area is created (the rulers go on at start-up).
void ResetViewToggles();

// Steps through grid levels 0..3 where the knit views draw them, else flips 0 and 1.
void GridOnOffProc();
void SupImpOnOffProc();
void RulerOnOffProc();
void CrossCursorOnOffProc();
void SmoothOnOffProc();
void PressureSensitiveOnOffProc();
