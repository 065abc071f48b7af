// The font dialog: families and styles of the installed fonts, sizes, effects and colour.
//
// Its controls, by customary identifier: 1136 the family (a list with an edit), 1137 the
// style, 1138 the size in points, 1040 strike-out and 1041 underline in the 1072 effects
// group (with CF_EFFECTS, like the colour label 1091 and list 1139), 1092 the sample in
// the 1073 group, 1026 Apply (with CF_APPLY), 1038 Help (with CF_SHOWHELP), 1 OK,
// 2 Cancel; 1088 to 1090 label the three lists. The application's template
// (CF_ENABLETEMPLATE) replaces the dialog; the controls above that it holds are used. The
// hook (CF_ENABLEHOOK) sees every message first and gets WM_INITDIALOG with lParam = the
// FontRequest; Apply and Help reach it as WM_COMMAND.
#pragma once

#include "platform/dialog.h"
#include "platform/font.h"

constexpr uint32_t CF_SCREENFONTS = 0x00000001;
constexpr uint32_t CF_SHOWHELP = 0x00000004;
constexpr uint32_t CF_ENABLEHOOK = 0x00000008;
constexpr uint32_t CF_ENABLETEMPLATE = 0x00000010;
constexpr uint32_t CF_INITTOLOGFONTSTRUCT = 0x00000040; // start from `font`
constexpr uint32_t CF_EFFECTS = 0x00000100;
constexpr uint32_t CF_APPLY = 0x00000200;
constexpr uint32_t CF_LIMITSIZE = 0x00002000; // sizes minSize..maxSize points only

struct FontRequest {
    WindowHandle owner = nullptr;
    uint32_t flags = CF_SCREENFONTS;
    FontSpec font;     // in with CF_INITTOLOGFONTSTRUCT; out on OK (height in pixels)
    int pointSize = 0; // out: tenths of a point
    Colour colour = 0; // in and out with CF_EFFECTS
    int minSize = 1;   // points, with CF_LIMITSIZE
    int maxSize = 1638;
    ModuleHandle templateModule = nullptr;
    int templateId = 0; // used when templateName is null
    const char* templateName = nullptr;
    DialogProc hook = nullptr;
    LPARAM hookData = 0;
};

// True on OK. An unknown family or a size out of range is refused with a message and the
// dialog stays open.
bool RunFontDialog(FontRequest* request);

// The font the open dialog shows now (for the hook's Apply); false when the family or
// size is not valid or the window is no font dialog.
bool GetFontDialogSelection(WindowHandle dialog, FontSpec* font, int* pointSize);
