// The framed runs of every row of the frame, kept while the frame floats: its plane marks stay
// as they are until the put-down or the tool's end, whose keeper frees them, so each preview
// takes a row's runs without reading the plane.
#pragma once

#include <cstdint>

// Image columns first .. end - 1 of a row, all marked inside the frame.
struct FramedRun {
    int32_t first, end;
};

// Makes the kept runs those of the rows of g_FrameRect, rescanning the plane only when the
// frame is another rectangle or nothing is kept. A frame of too many runs keeps none.
void KeepFramedRuns();
// The kept runs of image row y in column order, *count of them, or null when the runs of
// columns left .. left + count - 1 of that row are not all kept.
const FramedRun* KeptFramedRunsOfRow(int32_t y, int32_t left, int32_t width, int32_t* count);
void FreeKeptFramedRuns();
