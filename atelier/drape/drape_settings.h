// Stored settings of draping mode: the folders of its file dialogs.
#pragma once

extern char g_DrapeReadDirectory[260];
extern char g_DrapeSaveDirectory[260];
extern char g_DrapePatternDirectory[260];
