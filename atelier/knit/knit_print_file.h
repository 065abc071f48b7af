// Knit print Output To File: the save dialog with paper, resolution and JPEG quality, and the
// printout written as one image file per page.
#pragma once

#include "knit/knit_graph_page.h"
#include "knit/knit_print_layout.h"

#include "platform/types.h"

#include <cstdint>

extern int32_t g_OutputJpegQuality; // 1..100; 0 before any JPEG was confirmed
extern int32_t g_OutputPageWidth;   // pixels
extern int32_t g_OutputPageHeight;
extern int32_t g_OutputResolution; // dots per inch
extern int32_t g_OutputDpiSetting; // shown by the dialog; below 1: g_Resolution
extern char g_OutputPaperName[32];
extern char g_OutputFileName[300];

void RunOutputToFile();
// 1 when written or cancelled; 0 after a warning when a page could not be written.
int SaveKnitGraphToFile(WindowHandle graphDialog);
int SaveKnitImageToFile();
// 1 when a name was chosen (with the selected type's extension when it had none).
int ChooseOutputFile(WindowHandle owner);
intptr_t OutputToFileDlgHookProc(WindowHandle panel, uint32_t message, WPARAM wParam,
                                 LPARAM lParam);
// The page files of a printout; 1 when all were written, 0 after the warning naming the file
// that was not (an unknown extension names g_OutputFileName).
int WriteGraphPageFiles(const GraphLayout& g);
int WriteImagePageFiles(int32_t width, int32_t height);

// The kit format and file bits of a page file's extension; 0 for an extension not written.
struct PageFileFormat {
    const char* extension;
    int32_t format;
    int32_t bits;
};
const PageFileFormat* FindPageFileFormat(const char* path);
