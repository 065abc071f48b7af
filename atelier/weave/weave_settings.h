// Stored settings of weaving mode: the folders of the weave file dialogs.
#pragma once

extern char g_WeaveReadDirectory[260];
extern char g_WeaveSaveDirectory[260];
