#include "shell/ui_metrics.h"

#include "shell/ui_string.h"

#include "platform/draw.h"
#include "platform/font.h"

#include <cstring>

int32_t g_ScreenSizeClass = 2;
double g_UiScaleX = 1.0;
double g_UiScaleY = 1.0;
int32_t g_UiFontHeight = 12;
FontHandle g_hUiFont = nullptr;

static int32_t SizeClassOf(int32_t height) {
    if (height >= 1024) return 3;
    if (height >= 768) return 2;
    if (height >= 600) return 1;
    return 0;
}

void SetUiMetrics(int32_t screenWidth, int32_t screenHeight) {
    static const int32_t kFontHeights[4] = {8, 10, 12, 16};
    g_ScreenSizeClass = SizeClassOf(screenHeight);
    g_UiScaleX = screenWidth == 1024 ? 1.0 : screenWidth * (1.0 / 1024);
    g_UiScaleY = screenHeight == 768 ? 1.0 : screenHeight * 0.0013020833333333333;
    g_UiFontHeight = kFontHeights[g_ScreenSizeClass];
}

int32_t ScaleX(double units) {
    return int32_t(units * g_UiScaleX);
}

int32_t ScaleY(double units) {
    return int32_t(units * g_UiScaleY);
}

static FontSpec UiFontSpec() {
    FontSpec spec;
    spec.height = g_UiFontHeight;
    // The design's small face averages 5 pixels a letter at 1024 x 768 and its texts are laid
    // out in lengths that grow with the screen's width; the substitute's own letters are far
    // wider on a larger screen, so it keeps to that average at the width's scale there too.
    spec.width = g_ScreenSizeClass >= 2 ? ScaleX(5) : 0;
    spec.charSet = g_UiCharSet;
    std::strcpy(spec.face, "Small Fonts");
    return spec;
}

void CreateMainUiFont() {
    DeleteMainUiFont();
    g_hUiFont = CreateFontFromSpec(UiFontSpec());
}

void DeleteMainUiFont() {
    if (g_hUiFont) DeleteObject(g_hUiFont);
    g_hUiFont = nullptr;
}

FontHandle CreateUiFont() {
    return CreateFontFromSpec(UiFontSpec());
}

FontHandle CreateUnderlinedUiFont() {
    FontSpec spec = UiFontSpec();
    spec.underline = true;
    return CreateFontFromSpec(spec);
}

PaneRects ComputePaneRects(const Rect& c) {
    PaneRects p;
    int32_t split = c.right - (c.right - c.left + 2) / 4;
    int32_t statusTop = c.bottom - g_UiFontHeight - 8;
    p.drawArea = {c.left, c.top, split, statusTop};
    p.statusArea = {c.left, statusTop, c.right, c.bottom};
    p.colourBoxArea = {split, c.top, c.right, ScaleY(204)};
    p.commandArea = {split, p.colourBoxArea.bottom, c.right, statusTop};
    return p;
}
