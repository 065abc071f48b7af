// The picture library browser on template 129, shared by the Layouts and Life Images
// galleries, the texture library and the Fancy Lines and Ribbons libraries: one tab per
// category folder, twelve thumbnails three a row with their captions, a scroll bar by rows.
// It works on full paths: the process's current folder never changes.
#pragma once

#include "platform/dialog.h"
#include "platform/types.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct GalleryBrowser {
    const char* folder; // the library, under the program folder
    int32_t title;      // UI text of the caption
    int tabId;
    DialogProc dialogProc; // hands its messages to GalleryBrowserDlgProc with this record
    // The settings field naming the category last opened; null when the library keeps none.
    char* pageLastUsed;
    size_t pageLastUsedSize;
    int whiteBehindThumbnails; // else the UI background
};

// The browser dialog while it is open.
extern WindowHandle g_hGalleryDialog;

// Runs the browser modally; answers the full path of the file chosen with OK, or an empty
// string for Cancel and for a name that is no file of the category shown.
std::string RunGalleryBrowser(const GalleryBrowser& browser);
intptr_t GalleryBrowserDlgProc(const GalleryBrowser& browser, WindowHandle dialog, uint32_t message,
                               WPARAM wParam, LPARAM lParam);

// The selected category folder of the open browser ("" without one), ending in '/'.
const std::string& GallerySubFolder();
// The highest scroll position for `count` pictures, three a row.
int32_t GalleryScrollLimit(int32_t count);
