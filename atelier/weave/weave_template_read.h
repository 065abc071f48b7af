// Read in scanned plaid/stripe template: the top rows and the left columns of a picture (the
// frame, an image file, the clipboard or the disk clipboard) become the two template strips
// the dummy rulers show.
#pragma once

#include "shell/command_records.h"

#include "platform/imaging.h"
#include "platform/types.h"

#include <cstdint>

// Its four sources, shown while the command runs.
extern SubCommandTable<4> g_ReadTemplateSubCommands;

// The most rows of the horizontal strip and columns of the vertical one: 20 x g_UiScaleX.
int32_t TemplateStripLimit();
// Both strips from a picture given by its rows, top row first, Blue, Green, Red; the old
// strips are freed first and the dummy rulers repainted. 1 on success.
int MakeTemplateStrips(const uint8_t* (*rowOf)(const void* picture, int32_t y), const void* picture,
                       int32_t width, int32_t height);
// The same from a 24-bit bitmap in either row order.
int LoadTemplateStrips(const ImageBuffer& bitmap);

LRESULT ReadTemplateProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void TextureReadFrameCmd();
void TextureReadFileCmd();
void TextureReadClipboardCmd();
void TextureReadDiskClipCmd();
// Fills the four sub-command records of the card.
void FillReadTemplateSubCommands();
