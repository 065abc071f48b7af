// The Layouts and Life Images galleries: picture libraries beside the program, one tab per
// theme folder, thumbnails three a row; the chosen picture is read into the floating image
// and placed as the Read command places it.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>

// The file name last chosen in each gallery.
extern std::string g_LayoutsChoice;
extern std::string g_LifeImagesChoice;
// The gallery dialog while it is open.
extern WindowHandle g_hGalleryDialog;

LRESULT LayoutsProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT LifeImagesProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
intptr_t LayoutsDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);
intptr_t LifeImagesDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);

// The selected theme folder of the open gallery ("" without one), ending in '/'.
const std::string& GallerySubFolder();
// The highest scroll position for `count` pictures, three a row.
int32_t GalleryScrollLimit(int32_t count);
