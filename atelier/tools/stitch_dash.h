// Stitch dashes along a curve: the stitch-line drivers meter the curve's dots into stitches
// and gaps, record each stitch's parameter range, and replay the recorded stitches.
#pragma once

#include "lines/line_settings.h"
#include "platform/types.h"
#include "tools/curve_geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct StitchRange {
    double first, last;
};

extern int32_t g_StitchDashOn;
// 0 measure only; 1, 2 meter (shown by rubber band, wiped from the back buffer); 3, 4 replay
// (the same).
extern int32_t g_StitchDashMode;
// 1 or 2: the segment of a three-point curve; 2 adds 1 to the dot parameter.
extern int32_t g_StitchDashSegment;
extern double g_StitchDotCount;
extern double g_StitchGapCount;
// The stitch and gap lengths in dots are g_StitchLength and g_SkipLength.
extern StitchRange* g_StitchRanges;
extern int32_t g_StitchRangeCapacity;
extern int32_t g_StitchRangeLast;
extern int32_t g_StitchReplayIndex;
extern int32_t g_StitchReplayInGap;

// The table of a metering pass, room for `first` stitches to begin with: the metering grows it,
// since nothing bounds the stitches of a long curve. 0 when memory ran out.
int AllocStitchRanges(int32_t first);
void FreeStitchRanges();

// Around each quadratic piece that a following track replays the recorded stitches along.
void BeginStitchDashPiece();
void EndStitchDashPiece();
// 1 when the dot of parameter u is to be stamped; advances the dash state. A replay moves on
// past every recorded stitch that u has passed; one it stepped over without a dot inside gets
// the dot that passed it, so fine stitches stay on a track whose steps are longer.
int MeterStitchDot(double u);
// MeterStitchDot at each dot of a walk in turn, without putting out a dash: events[i] tells what
// the dot is to do, in order, for the same result (kStampDot: stamp it; kFlushBeforeStamp: first
// FlushStitchDash, which the dot's metering would have called).
constexpr uint8_t kStampDot = 1, kFlushBeforeStamp = 2;
void MeterStitchDots(const CurveWalkDot* dots, size_t count, uint8_t* events);
// A stamped dot's row in a shown dash: the rows that the dash's flush puts out.
void NoteStitchDotRow(double y);
// The shown dash put out (painted in modes 1 and 3, wiped from the back buffer in 2 and 4) and
// its rows emptied; nothing outside the table mode.
void FlushStitchDash();
// Around the shown tracks of a pass: their dashes go through one window surface, not one each
// (erasing: one with the back buffer). Without it each dash opens its own.
void OpenStitchDashSurface(WindowHandle window, int erasing);
void CloseStitchDashSurface();

// While set, the window areas that erasing each shown dash copies are added here as the dashes
// go out through a surface without grid cells; a dash put out any other way clears `whole`. A
// rubber band's erase can then copy them without walking its curve again.
struct StitchDashAreaLog {
    std::vector<Rect> areas;
    int whole;
};
extern StitchDashAreaLog* g_StitchDashAreaLog;
// Logged areas copied back through the erase surface, as the erase of their dashes copies them;
// 0 (nothing put out) when no surface with the back buffer and without grid cells is open.
int PutOutErasedDashAreas(const std::vector<Rect>& areas);
