// The Apply Texture command: Read In Texture Effect chooses a picture in the texture library,
// Apply blends it into the frame by the panel's percent.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

constexpr int kTextureReadRecord = 1;
constexpr int kTextureApplyRecord = 2;
extern SubCommandTable<2> TextureSubCommands;
void FillTextureSubCommands(CommandRecord* table);

LRESULT TextureProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void TextureReadCmd();
void TextureApplyCmd();

// The browser over <program folder>Textures; a chosen picture that reads becomes the texture.
void OpenTextureLibrary();
intptr_t TextureLibraryDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);
// Reads a picture file as the texture; 0 (the old texture kept) when it cannot be read.
int ReadTextureFile(const char* path);
// Reached by no command: the clipboard's picture as the texture; 0 when it holds none.
int TextureFromClipboard();
// Reached by no command: a picture of the user's disk clipboard chosen in an open dialog.
int TextureFromDiskClipboard();
// Reached by no command: the library's picture placed into the image as the Read command
// places it.
LRESULT ReadTextureImageProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// The panel: the thumbnail, the keep percent on a vertical trackbar (top 100) and an edit.
LRESULT TexturePanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void TexturePanelPainter(WindowHandle window, DcHandle dc, int left, int top, int right,
                         int bottom);
void DrawTextureThumbBox(DcHandle dc, int left, int top, int right, int bottom);
