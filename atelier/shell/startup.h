// The life of the process: start-up, the message loop and the ordered shut-down.
#pragma once

#include "platform/types.h"

#include <cstdint>

// How long the splash stays on the screen before the main window is shown.
constexpr int kSplashMilliseconds = 2000;

extern ModuleHandle g_hInstance;
extern int32_t g_DisplayWidth;
extern int32_t g_DisplayHeight;
extern int32_t g_ScreenWidth;
extern int32_t g_ScreenHeight;
extern BrushHandle g_hBackgroundBrush;
extern CursorHandle g_hHandCursor;
extern CursorHandle g_hArrowCursor;
extern CursorHandle g_hBlankCursor;
extern BrushHandle g_hDotBrush;
extern Rect g_DrawAreaPaneRect;
extern Rect g_StatusAreaRect;
extern Rect g_ColourBoxAreaRect;
extern Rect g_CommandAreaRect;

// Start-up with the program folder (ending in '/'), the splash time and the command line;
// answers the main window, or null when it could not be made.
WindowHandle StartAtelier(const char* programFolder, int splashMilliseconds,
                          const char* commandLine);
// Runs until the quit message; answers its code.
int RunMessageLoop();
// Serves one message as the loop does: the wheel over the Drawing Area, the modeless
// dialogs, then the accelerators.
void DispatchLoopMessage(Message* message);

// Builds everything that needs the main window; answers the Command Area.
WindowHandle CreatePanes(WindowHandle mainWindow);
// Releases everything in order; a second call does nothing.
void ShutDown();
