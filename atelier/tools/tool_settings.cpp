/*
 * Holds the drawing tools' settings with their defaults, checks text sizes against the image, and
 * saves the settings section.
 */
#include "tools/tool_settings.h"

#include "drawarea/image_buffers.h"
#include "shell/main_window.h"
#include "shell/settings_notices.h"
#include "shell/settings_sections.h"
#include "shell/user_settings.h"

#include <algorithm>

int32_t g_PenType = 1;
int32_t g_PenWidthPresets[kPenPresetCount] = {1, 10, 20, 30};
int32_t g_LineEndsRounded = 1;
int32_t g_AlignLinesOn = 1;
// Height -24 is what TextFontDefaultHeight gives at 96 pixels per inch: 18 * 96 / 72.
LogFont g_TextFont = {-24, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"};

int32_t TextFontDefaultHeight(int32_t pixelsPerInch) {
    // Rounded half away from zero, as the platform's multiply-divide rounds.
    return -((18 * pixelsPerInch + 36) / 72);
}

int32_t MaxTextFontPoints() {
    return std::max(std::min(g_ImageWidth, g_ImageHeight), 1);
}

// The sign is ignored, and 64 bits keep the negation and the product from overflowing. Height -24
// at 96 gives (1728 + 48) / 96 = 18 points; height 0 gives 0 and is refused.
int TextFontHeightAcceptable(int32_t height, int32_t pixelsPerInch) {
    if (pixelsPerInch <= 0) return 0;
    int64_t pixels = height < 0 ? -int64_t(height) : int64_t(height);
    int64_t points = (pixels * 72 + pixelsPerInch / 2) / pixelsPerInch;
    return points >= 1 && points <= MaxTextFontPoints();
}

void SaveToolSystemSettings() {
    if (!WriteSystemSettings(g_UserName))
        ReportSettingsNotSaved(g_hMainWindow, UserFolderPath(g_UserName));
}
