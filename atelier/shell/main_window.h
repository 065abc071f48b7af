// The main window: the switchboard that forwards the private messages between the panes
// and the running tool, the accelerator keys, the title, closing, and its caption bar.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>

constexpr const char* kMainWindowClass = "PN48";

extern WindowHandle g_hMainWindow;
extern AccelHandle g_hAccel;
extern std::string g_WindowTitle;
extern std::string g_DocumentFileSpec;
extern int32_t g_CaptionActive;
extern FontHandle g_hCaptionFont; // created by the first caption paint

// Windows that tools and other areas open; 0 while they are not.
extern WindowHandle g_LayerWindow;
extern WindowHandle g_hKnitView;
extern WindowHandle g_hZoomPreview;
extern WindowHandle g_hTonalPanel;
extern WindowHandle g_DrapeFillWindow;
extern WindowHandle g_hRepeatArea;
// Routes exist for these; nothing creates them.
extern WindowHandle g_hSecondPanelArea;
extern WindowHandle g_hAuxPane;
extern WindowHandle g_hAuxRefreshPane;

LRESULT MainWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void GetMainWindowClassName(char* out, size_t size);

// The title for a document path and the document's name with its extension.
std::string ComposeDocumentTitle(const char* path, std::string* fileSpec);

// The card position a key command starts in a work mode, -1 when the key starts none
// there. The Command Area starts it on the card it shows, after showing the first card
// when KeyShowsFirstCard says so.
int KeyCardPosition(int command, int32_t workMode);
int KeyShowsFirstCard(int command);

// The image point under the mouse cursor over the Drawing Area (it may lie beyond the image);
// 0 when the cursor is not over the Drawing Area.
int CursorImagePoint(Point* imagePoint);

struct CommandRecord;
// A record of the normal command set by its bitmap base name; null when there is none.
CommandRecord* FindNormalRecord(const char* name);

void IncreasePenWidth();
void DecreasePenWidth();
// The caption bar's pixels for a width and height; without a context it deletes the caption
// font.
void PaintCaptionBar(DcHandle dc, int width, int height, int active);
