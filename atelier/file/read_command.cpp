/*
 * Runs the Read command: asks for a picture file, loads it and either commits it to the drawing or
 * hands over to a placement tool. ReadProc and OpenCommandLineFile both lead to LoadAndPlace,
 * which takes the path from g_ReadFilePath, so that must be set first. Its return value decides
 * who ends the command: on 0 the caller sends UM_COMMAND_END, on 1 the placement tool does so
 * later. The filter picked in the dialog is kept as a pattern and turned back into a 1-based index
 * for the next dialog.
 */
#include "file/read_command.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "file/file_dialog_hook.h"
#include "file/file_settings.h"
#include "file/floating_image.h"
#include "file/floating_place.h"
#include "file/unreadable_file.h"
#include "frame/frame_messages.h"
#include "layer/layer_table.h"
#include "layer/layered_placement.h"
#include "layer/vector_file.h"
#include "layer/vector_placement.h"
#include "shell/command_records.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"

#include "platform/files.h"
#include "platform/loop.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

const FileFilter kReadFilters[kReadFilterCount] = {
    {"*.* - All Files", "*.*"},
    {"BMP - Microsoft Windows Bitmap", "*.bmp"},
    {"BRK - Brooktrout File", "*.brk"},
    {"CLP - Windows Clipboard", "*.clp"},
    {"DCX - DCX File", "*.dcx"},
    {"DIB - Microsoft Device Independent Bitmap", "*.dib"},
    {"GIF - Graphics Interchange Format", "*.gif"},
    {"ICA - Image Object Content Architecture", "*.ica"},
    {"ICO - Icon Resource File", "*.ico"},
    {"IFF - Electronic Art's Interchange File", "*.iff"},
    {"IMG - GEM Raster", "*.img"},
    {"JPG - JPEG File Interchange Format", "*.jpg"},
    {"MAC - Macintosh Paint", "*.mac"},
    {"MPT - MPT File", "*.mpt"},
    {"MSP - MS Paint", "*.msp"},
    {"OS2 - OS2 Files", "*.os2"},
    {"PBM - Portable Bitmap File", "*.pbm"},
    {"PCD - Kodak Photo CD", "*.pcd"},
    {"PCT - Macintosh PICT", "*.pct"},
    {"PCX - PC Paintbrush File", "*.pcx"},
    {"PGM - Portable Graymap File", "*.pgm"},
    {"PNG - Portable Network Graphics", "*.png"},
    {"PNM - Portable Any-Map File", "*.pnm"},
    {"PPM - Portable Pixmap File", "*.ppm"},
    {"PSD - Adobe Photoshop", "*.psd"},
    {"RAS - Sun Raster Data Format", "*.ras"},
    {"RLE - Run-length encoded File", "*.rle"},
    {"SGI - SGI Image File", "*.sgi"},
    {"TGA - Truevision Targa", "*.tga"},
    {"TIF - Tagged Image File", "*.tif"},
    {"TXT - ASCII Text", "*.txt"},
    {"WMF - Microsoft Windows Metafile", "*.wmf"},
    {"WPG - WordPerfect Graphics Metafile", "*.wpg"},
};

namespace {

constexpr int kTextReadTitle = 234;
// Counted from 1 as the dialog does: entry 2 is kReadFilters[1].
constexpr int kBmpFilterIndex = 2;
// Room for any path the system gives; a longer one is refused by the dialog, never cut.
constexpr int kReadPathSize = 4096;

WindowHandle MainWindow() {
    return g_hDrawArea ? GetParent(g_hDrawArea) : nullptr;
}

// The current document's name and extension; empty before there is one ("*").
// Without a document the spec is "*" and its extension ("*.bmp"): no name is offered, or it
// would list as a pattern and hide every other type under "*.* - All Files".
std::string DocumentName() {
    char name[kReadPathSize] = "";
    SendToMain(UM_GET_DOCUMENT_FILESPEC, sizeof name, LPARAM(name));
    std::string spec = name;
    // "*.bmp" is cut to "*" and gives an empty name; a bare "*" has no dot, stays whole and gives
    // the same. "rose.tif" comes back with its extension.
    return spec.substr(0, spec.rfind('.')) == "*" ? "" : spec;
}

// Puts the picture down at the drawing's corner without the mouse. The corners passed are the last
// column and row both pictures share: a 1000 x 400 picture on an 800 x 600 drawing gives 799 and
// 399. The floating image is freed only after the commit has used it.
void CommitAtOnce() {
    int32_t right = std::min(g_ImageWidth, g_FloatWidth) - 1;
    int32_t bottom = std::min(g_ImageHeight, g_FloatHeight) - 1;
    CommitFloatingImage(0, 0, right, bottom);
    FreeFloatingImage(1);
    RedrawViewInPlace();
    SendToMain(UM_SET_DOCUMENT_TITLE, 0, LPARAM(g_ReadFilePath.c_str()));
}

// Loads g_ReadFilePath; 1 when the placement tool now runs and will end the command itself.
int LoadAndPlace(int withoutCommand) {
    g_ChangeBlackToNearBlack = 0;
    // Black is the layers' empty ground colour, so the layered mode offers to keep it.
    if (g_LayeredMode)
        g_ChangeBlackToNearBlack = ShowMessageBox(MainWindow(), MB_YESNO, nullptr, "%s",
                                                  "Change all RGB(0,0,0) to RGB(0,0,1)?") == IDYES;
    // Vector Mode reads its own files into the loaded layer set; only Read places them, so
    // the other readers of pictures keep the floating image.
    const char* path = g_ReadFilePath.c_str();
    // Cleared before each load, so that nothing recorded by an earlier one is left.
    g_LoadFailure = LoadFailure{};
    int result =
        g_WorkMode == kWorkModeVector ? LoadVectorImageFile(path) : LoadFileToFloatingImage(path);
    if (result == kLoadUnreadable) WarnUnreadableFile(path);
    // Only a picture that was read goes on; of the other results, just kLoadUnreadable gets a
    // warning here.
    if (result != kLoadRead) return 0;
    if (g_WorkMode == kWorkModeVector) return StartVectorPlacement(withoutCommand);
    // One side that reaches the drawing's size is enough: an 800 x 100 picture on an 800 x 600
    // drawing is put down at once.
    if (g_FloatWidth >= g_ImageWidth || g_FloatHeight >= g_ImageHeight) {
        CommitAtOnce();
        return 0;
    }
    // SendMessage returns only after the message has been handled, so the tool procedure and the
    // flag have to be set before it.
    g_ToolProc = g_LayeredMode ? PlaceFloatingImageLayeredProc : PlaceFloatingImageProc;
    g_PlacingWithoutCommand = withoutCommand;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
    return 1;
}

// Runs after Cancel too, so the folder and the file type last shown are kept even when no file was
// chosen.
void RememberDialogChoices(const FileDialogRequest& r) {
    if (g_SameReadSaveDirectory)
        std::memcpy(g_SaveDirectory, g_ReadDirectory, sizeof g_ReadDirectory);
    FreeListedFileNames();
    // The clamp keeps the table access in range: an index of 0 becomes 1, and one past the table
    // becomes the last entry.
    int index = std::clamp(r.filterIndex, 1, kReadFilterCount);
    std::snprintf(g_ReadFilePattern, sizeof g_ReadFilePattern, "%s",
                  kReadFilters[index - 1].pattern);
}

void RunReadCommand() {
    std::vector<char> path(kReadPathSize, '\0');
    std::string name = DocumentName();
    // The buffer starts zeroed and its last byte is never copied over, so even a cut name stays
    // terminated.
    std::memcpy(path.data(), name.c_str(), std::min(name.size(), path.size() - 1));
    char title[kMessageScratchOffset];
    GetUiString(kTextReadTitle, title, sizeof title);
    FileDialogParams params;
    FileDialogRequest r;
    r.owner = MainWindow();
    r.flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLEINCLUDENOTIFY |
              OFN_HIDEREADONLY;
    r.title = title;
    r.filters = kReadFilters;
    r.filterCount = kReadFilterCount;
    r.filterIndex = ReadFilterIndex(g_ReadFilePattern);
    r.path = path.data();
    r.pathSize = int(path.size());
    r.initialFolder = g_ReadDirectory;
    r.templateModule = g_hLanguageModule;
    r.templateName = "FILEOPENDIALOG";
    r.hook = FileOpenDialogDlgProc;
    r.hookData = LPARAM(&params);
    // The save dialog uses the same hook procedure and sets this to 0, so it has to be set before
    // the dialog runs.
    g_FileDialogReading = 1;
    int chosen = RunOpenFileDialog(&r);
    RememberDialogChoices(r);
    if (chosen) {
        g_ReadFilePath = path.data();
        if (LoadAndPlace(0)) return;
    }
    // Reached after Cancel, after a failed load and after a picture put down at once; a running
    // placement tool has returned above.
    SendToMain(UM_COMMAND_END, 0, 0);
}

} // namespace

// The result counts from 1, ready for the dialog's filterIndex, so subtract 1 before using it on
// kReadFilters.
int ReadFilterIndex(const char* pattern) {
    for (int i = 0; i < kReadFilterCount; ++i)
        if (NamesEqualIgnoringCase(kReadFilters[i].pattern, pattern)) return i + 1;
    return kBmpFilterIndex;
}

// The whole command runs inside UM_COMMAND_START, dialog included, so there is nothing left to
// undo when UM_COMMAND_END arrives.
LRESULT ReadProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_COMMAND_END) return 0;
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    RunReadCommand();
    return 0;
}

void OpenCommandLineFile(const char* path) {
    g_ReadFilePath = path;
    // The 1 is passed on to the placement as the mark that no Read command started it.
    if (!LoadAndPlace(1)) SendToMain(UM_COMMAND_END, 0, 0);
}
