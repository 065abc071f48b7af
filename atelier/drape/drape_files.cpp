// The manager's file buttons: Read and Read Pattern through the open dialog and the floating
// image loader, Save through the save dialog, the save engine and the grid file.
#include "drape/drape_grid_file.h"
#include "drape/drape_manager.h"
#include "drape/drape_settings.h"
#include "file/file_dialog_hook.h"
#include "file/file_settings.h"
#include "file/floating_image.h"
#include "file/save_area.h"
#include "file/save_engine.h"
#include "file/save_formats.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/program_texts.h"
#include "shell/ui_string.h"

#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/paint.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kTextUnreadable = 33;
constexpr int kTextReadTitle = 42;
constexpr int kTextSaveTitle = 50;
constexpr int kTextReplacePicture = 70;
// Positions in g_DrapeLayout.buttons, used to repaint the pressed button.
constexpr int kReadButton = 1, kReadPatternButton = 5;
constexpr int kDrapeFilterCount = 15;
constexpr int kAllFilesIndex = 1;
constexpr uint32_t kWarningStyle = MB_TASKMODAL | MB_ICONWARNING;

// The order matters: dialog filter indices are positions here plus one, kAllFilesIndex means the
// first entry, and the fallback index 2 means BMP. SaveDrapePicture also takes the extension from
// the pattern by skipping its star.
const FileFilter kDrapeFilters[kDrapeFilterCount] = {
    {"*.* - All Files", "*.*"},
    {"BMP - Microsoft Windows Bitmap", "*.bmp"},
    {"DCX - DCX File", "*.dcx"},
    {"GIF - Graphics Interchange Format", "*.gif"},
    {"JPG - JPEG File Interchange Format", "*.jpg"},
    {"MPT - MPT File", "*.mpt"},
    {"OS2 - OS2 Files", "*.os2"},
    {"PCT - Macintosh PICT", "*.pct"},
    {"PCX - PC Paintbrush File", "*.pcx"},
    {"PNG - Portable Network Graphics", "*.png"},
    {"PSD - Adobe Photoshop", "*.psd"},
    {"RAS - Sun Raster Data Format", "*.ras"},
    {"TGA - Truevision Targa", "*.tga"},
    {"TIF - Tagged Image File", "*.tif"},
    {"WMF - Microsoft Windows Metafile", "*.wmf"},
};

// The Draping dialogs' file name: the last name chosen, "*.bmp" at first.
std::string s_drapeFileName = "*.bmp";

// "*.gif" is found at i = 3 and gives 4, as dialog indices start at 1. An unknown pattern gives 2,
// the BMP entry.
int FilterIndexOf(const char* pattern) {
    for (int i = 0; i < kDrapeFilterCount; ++i)
        if (NamesEqualIgnoringCase(kDrapeFilters[i].pattern, pattern)) return i + 1;
    return 2;
}

// The previous name without its folder; a pattern name ("*.bmp") gives none.
std::string InitialName() {
    std::string name = s_drapeFileName;
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    // rfind with position 0 only tests the start, so "*.bmp" gives an empty name while "/a/b.png"
    // has already become "b.png".
    return name.rfind("*", 0) == 0 ? "" : name;
}

// Runs the open (kind 1) or save dialog; `pattern` is the remembered filter, updated also after
// a Cancel. 1 with the chosen path.
int RunDrapeFileDialog(int32_t kind, const char* folder, char* pattern, size_t patternSize,
                       std::string* chosen, int* filterIndex) {
    char title[kMessageScratchOffset];
    GetUiString(kind == kFileDialogOpen ? kTextReadTitle : kTextSaveTitle, title, sizeof title);
    // One buffer serves both ways: it carries the suggested name in and the chosen path out.
    char path[4096] = "";
    std::snprintf(path, sizeof path, "%s", InitialName().c_str());
    FileDialogParams params;
    params.dialogKind = kind;
    params.filterTable = kDrapeFilters;
    params.filterCount = kDrapeFilterCount;
    FileDialogRequest r;
    r.owner = g_hMainWindow;
    // As the program's own Read and Save: the save engine asks before it replaces a file.
    r.flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY |
              OFN_ENABLEINCLUDENOTIFY;
    r.title = title;
    r.filters = kDrapeFilters;
    r.filterCount = kDrapeFilterCount;
    r.filterIndex = FilterIndexOf(pattern);
    r.path = path;
    r.pathSize = int(sizeof path);
    r.initialFolder = folder;
    r.templateModule = g_hLanguageModule;
    r.templateName = "FILEOPENDIALOG";
    r.hook = FileOpenDialogDlgProc;
    // The hook gets the address of a local, which holds because the dialog has finished before
    // this function returns.
    r.hookData = LPARAM(&params);
    g_FileDialogReading = kind == kFileDialogOpen;
    int ok = kind == kFileDialogOpen ? RunOpenFileDialog(&r) : RunSaveFileDialog(&r);
    FreeListedFileNames();
    // An index outside the table falls back to BMP. Index 5, for example, stores "*.jpg" as the
    // remembered pattern.
    int index = r.filterIndex >= 1 && r.filterIndex <= kDrapeFilterCount ? r.filterIndex : 2;
    std::snprintf(pattern, patternSize, "%s", kDrapeFilters[index - 1].pattern);
    if (!ok) return 0;
    // Reached only after OK, so a cancelled dialog leaves the last name as it was.
    s_drapeFileName = path;
    *chosen = path;
    *filterIndex = index;
    return 1;
}

// Loads the chosen file into the floating image; 1 when it is there.
int LoadChosenFile(const char* folder, std::string* path) {
    int index;
    if (!RunDrapeFileDialog(kFileDialogOpen, folder, g_ReadFilePattern, sizeof g_ReadFilePattern,
                            path, &index))
        return 0;
    // Only an unreadable file gets a message here; any other failure just returns 0. After a 1 the
    // caller has to free the floating image.
    int result = LoadFileToFloatingImage(path->c_str());
    if (result == kLoadUnreadable)
        ShowUiTextMessage(g_hMainWindow, kWarningStyle, kTextUnreadable, "");
    return result == kLoadRead;
}

void EngageButton(int button, int32_t state) {
    g_DrapeManagerState = state;
    InvalidateRect(g_DrapeWindow, &g_DrapeLayout.buttons[button], false);
    // Paints the button at once; otherwise its new look would wait until the command returns to
    // the message loop or a dialog runs one.
    UpdateWindow(g_DrapeWindow);
}

void RepaintArea(const Rect& r) {
    InvalidateRect(g_DrapeWindow, &r, false);
}

std::string ExtensionOfName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder, so "/a.b/c" has no extension while
    // "/a/c.bmp" gives ".bmp".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return path.substr(dot);
}

} // namespace

// With no picture loaded there is nothing to lose, so it answers 1 without asking.
int ConfirmPictureReplaced() {
    if (!g_DrapePicture) return 1;
    return ShowUiTextMessage(g_hMainWindow, kWarningStyle | MB_OKCANCEL, kTextReplacePicture, "") ==
           IDOK;
}

void ReadDrapePictureCmd() {
    EngageButton(kReadButton, 1);
    std::string path;
    if (LoadChosenFile(g_DrapeReadDirectory, &path)) {
        // The question comes after the load, so an unreadable file never raises it. Whether it is
        // refused or the grid file fails, the floating image is freed below.
        if (ConfirmPictureReplaced() && ReadGridFile(g_FloatBitmap, path)) {
            for (const Rect& r : g_DrapeLayout.slots)
                RepaintArea(r);
            for (const Rect& r : g_DrapeLayout.letters)
                RepaintArea(r);
        }
        FreeFloatingImage(0);
    }
    EngageButton(kReadButton, 0);
}

void ReadDrapePatternCmd() {
    EngageButton(kReadPatternButton, 5);
    std::string path;
    if (LoadChosenFile(g_DrapePatternDirectory, &path)) {
        // b refers to the floating image itself, so it must not be used after FreeFloatingImage.
        const ImageBuffer& b = g_FloatBitmap;
        LoadDrapePattern(b.bits, b.width, b.height, b.stride, b.bottomUp);
        FreeFloatingImage(0);
        RepaintArea(g_DrapeLayout.patternBox);
    }
    EngageButton(kReadPatternButton, 0);
}

// Saves the picture and then its grid file. A typed name without an extension takes that of the
// chosen filter: "cloth" with index 2 becomes "cloth.bmp".
int SaveDrapePicture() {
    std::string path;
    int index;
    if (!RunDrapeFileDialog(kFileDialogSave, g_DrapeSaveDirectory, g_SaveFilePattern,
                            sizeof g_SaveFilePattern, &path, &index))
        return 0;
    // "All Files" has no extension to give: the typed name must say which format it is.
    if (ExtensionOfName(path).empty() && index != kAllFilesIndex)
        path += kDrapeFilters[index - 1].pattern + 1;
    // Checked before the g_Save values are touched, so an unknown type leaves them unchanged.
    if (!FindSaveFormat(path.c_str())) {
        ShowUiTextMessage(g_hMainWindow, kWarningStyle, kOwnTextNoFileType, "");
        return 0;
    }
    g_SaveBits = g_DrapePicture;
    g_SaveBytesPerPixel = 3;
    // The rows follow one another without padding, so the stride equals the width.
    g_SaveWidth = g_SaveStride = g_DrapePictureWidth;
    g_SaveHeight = g_DrapePictureHeight;
    g_SaveWholePicture = 1;
    int saved = SaveFrameByExtension(path.c_str());
    // Lowered again whatever the result, so the flag does not carry over into a later save.
    g_SaveWholePicture = 0;
    // The grid file is written only once the picture is saved, and the result is 1 only if both
    // succeed.
    return saved && WriteGridFile(path);
}
