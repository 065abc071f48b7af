// The Layouts and Life Images galleries: picture libraries beside the program, one tab per
// theme folder, thumbnails three a row; the chosen picture is read into the floating image
// and placed as the Read command places it.
#pragma once

#include "file/galleries_browser.h"

#include "platform/types.h"

#include <cstdint>
#include <string>

// The file name last chosen in each gallery.
extern std::string g_LayoutsChoice;
extern std::string g_LifeImagesChoice;

LRESULT LayoutsProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT LifeImagesProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
intptr_t LayoutsDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);
intptr_t LifeImagesDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);
// A gallery command's procedure: on its start the browser runs and the chosen picture is
// placed; the file name goes into `choice`.
LRESULT PlacingGalleryProc(const GalleryBrowser& gallery, std::string* choice, WindowHandle window,
                           uint32_t message, WPARAM wParam, LPARAM lParam);
