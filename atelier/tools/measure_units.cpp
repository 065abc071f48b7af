/*
 * Turns pixel or stitch counts into inches, centimetres or millimetres and writes them with the
 * decimals of the unit. The conversion, the format and the captions follow g_MeasureUnit, which
 * ChangeUnitCmd steps round.
 */
#include "tools/measure_units.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/rulers.h"
#include "frame/frame_messages.h"
#include "knit/knit_tension.h"
#include "shell/private_messages.h"

#include <cstdio>

int32_t g_MeasureUnit = 0;

double CountPerInchX() {
    return KnitWorkMode() ? g_KnitGauge.stitchesPerInch : double(g_Resolution);
}

double CountPerInchY() {
    return KnitWorkMode() ? g_KnitGauge.rowsPerInch : double(g_Resolution);
}

double InchesInUnit(double inches) {
    switch (g_MeasureUnit) {
    case 1:
        return inches * 2.54;
    case 2:
        return inches * 25.4;
    }
    return inches;
}

void FormatUnitNumber(char* out, size_t size, double value) {
    const char* format = g_MeasureUnit == 0 ? "%.2lf" : g_MeasureUnit == 1 ? "%.1lf" : "%.lf";
    std::snprintf(out, size, format, value);
}

void FormatUnitValue(char* out, size_t size, double pixels, double perInch) {
    // Unit 3 and a density of zero or less leave the count unscaled, which also keeps the division
    // from a zero divisor. In centimetres, 300 pixels at 150 per inch are 2 inches, or 5.08,
    // written as 5.1.
    double value = g_MeasureUnit == 3 || perInch <= 0 ? pixels : InchesInUnit(pixels / perInch);
    FormatUnitNumber(out, size, value);
}

const char* PixelCaption() {
    return KnitWorkMode() ? "S t i t c h e s" : "P i x e l s";
}

const char* UnitCaption() {
    static const char* const kUnits[4] = {"I n c h", "C M", "M M", "P i x e l"};
    if (g_MeasureUnit < 0 || g_MeasureUnit > 3) return nullptr;
    if (g_MeasureUnit == 3 && KnitWorkMode()) return "S t i t c h";
    return kUnits[g_MeasureUnit];
}

void ChangeUnitCmd() {
    g_MeasureUnit = (g_MeasureUnit + 1) % 4;
    SendToMain(UM_PANEL_UPDATE, 1, 0);
}
