// RGB and CMYK through the two colour profiles of the program folder. Ink values are bytes,
// 255 full ink; shown as percentages or lever positions they go through the helpers below.
#pragma once

#include <cstdint>
#include <string>

extern std::string g_CmykProfilePath;
extern std::string g_RgbProfilePath;

// Sets both paths from g_ProgramDir; the next conversion opens the profiles again.
void GetIccProfilePaths();
// 0 with all outputs 0 when a profile is missing or unreadable.
int RgbToCmyk(int32_t red, int32_t green, int32_t blue, int32_t* cyan, int32_t* magenta,
              int32_t* yellow, int32_t* black);
int CmykToRgb(int32_t cyan, int32_t magenta, int32_t yellow, int32_t black, int32_t* red,
              int32_t* green, int32_t* blue);

inline int CmykByteToLeverPos(int v) {
    return 100 - v * 100 / 255;
}
inline int LeverPosToCmykByte(int position) {
    return (100 - position) * 255 / 100;
}
inline int CmykByteToPercent(int v) {
    return v * 100 / 255;
}
inline int CmykPercentToByte(int p) {
    return p * 255 / 100;
}
