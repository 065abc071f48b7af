// The System Settings window: drawing-area size, resolution, undo count, printing, taskbar
// and colour model, and the users. It is the tool of its command and applies on OK.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Control identifiers.
constexpr int kSettingsWidthField = 100;
constexpr int kSettingsHeightField = 101;
constexpr int kSettingsResolutionField = 102;
constexpr int kSettingsSizeList = 103;
constexpr int kSettingsPortrait = 104;
constexpr int kSettingsLandscape = 105;
constexpr int kSettingsOk = 107;
constexpr int kSettingsCancel = 108;
constexpr int kSettingsByProgram = 109;
constexpr int kSettingsByDriver = 110;
constexpr int kSettingsRipPrinter = 111;
constexpr int kSettingsNormalPrinter = 112;
constexpr int kSettingsTensionList = 113;
constexpr int kSettingsHideTaskbar = 115;
constexpr int kSettingsUndoField = 116;
constexpr int kSettingsUndoArrows = 117;
constexpr int kSettingsRecalculate = 118;
constexpr int kSettingsUserList = 119;
constexpr int kSettingsNewUser = 120;
constexpr int kSettingsRgb = 121;
constexpr int kSettingsCmyk = 122;

constexpr int kDrawingAreaSizePresetCount = 12;
struct DrawingAreaSizePreset {
    char name[32];
    double widthInches;
    double heightInches;
};
extern const DrawingAreaSizePreset g_DrawingAreaSizePresets[kDrawingAreaSizePresetCount];

extern WindowHandle g_hSystemSettingsWnd;
extern int32_t g_HideTaskbarAtOpen;

// The pixel size of preset `index` at `resolution`; landscape swaps the sides. 0 for
// "User-defined" or an index outside the table.
int PresetPixelSize(int index, int32_t resolution, int landscape, int32_t* width, int32_t* height);

// The command's tool procedure.
LRESULT SysSettingProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
WindowHandle CreateSystemSettingsWindow(WindowHandle mainWindow);
LRESULT SystemSettingsWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void LayoutSystemSettingsWindow();
intptr_t NewUserDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);
