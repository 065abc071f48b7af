/*
 * Carries out the four layer sub-commands: save or print one layer of the selected colours, or one
 * layer for each colour of the separation list. A layer is described by an array of flags, one per
 * colour, from which a mask of the frame is built. Saving asks for a path once and passes the mask
 * to the save engine through its globals; printing opens the dialog once and hands the printer to
 * PrintSeparationLayer. Each command ends by setting the state of its sub-command record to 0,
 * also after Cancel.
 */
#include "colour/colour_separation.h"
#include "drawarea/image_buffers.h"
#include "file/file_dialog_hook.h"
#include "file/file_settings.h"
#include "file/print_job.h"
#include "file/save_area.h"
#include "file/save_command.h"
#include "file/save_engine.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/program_texts.h"
#include "shell/ui_string.h"

#include "platform/bitmap.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/file_dialog.h"
#include "platform/msgbox.h"
#include "platform/print.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr int kSaveRecord = 1, kPrintRecord = 2, kSaveAllRecord = 3, kPrintAllRecord = 4;
constexpr int kPathSize = 300;
// The hook and template flags are needed for the FILEOPENDIALOG template and its hook procedure,
// which AskLayerPath fills in.
constexpr uint32_t kSaveFlags =
    OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY | OFN_ENABLEINCLUDENOTIFY;
constexpr uint32_t kPrintFlags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION;

// The program's save types without the metafile: a layer is a picture.
struct LayerTypes {
    FileFilter rows[kSaveTypeCount];
    int count = 0;
};

const LayerTypes& Types() {
    // Built at the first call and kept, so the row pointers given to the file dialog stay valid.
    static const LayerTypes types = [] {
        LayerTypes t;
        for (const FileFilter& f : kSaveTypes)
            if (strcasecmp(f.pattern, "*.wmf") != 0) t.rows[t.count++] = f;
        return t;
    }();
    return types;
}

// The name (without folder) last chosen in this dialog; eight spaces before the first use.
char s_LastLayerName[kPathSize] = "        ";

void Release(int record) {
    ColourSeparationSubCommands[record].state = 0;
}

// Counts from 1 like the dialog's filterIndex. A pattern missing from the table, such as "*.wmf",
// falls back to the first row.
int TypeOfLastPattern() {
    for (int i = 0; i < Types().count; ++i)
        if (strcasecmp(Types().rows[i].pattern, g_SaveFilePattern) == 0) return i + 1;
    return 1;
}

// A dot inside a folder name is no extension: "/a.b/cyan" gives npos, "/a.b/cyan.tif" the position
// of the last dot.
size_t ExtensionStart(const std::string& path) {
    size_t slash = path.find_last_of('/'), dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string::npos;
    return dot;
}

// The save dialog of both save sub-commands; 1 with the chosen path and its row's extension.
int AskLayerPath(std::string* path, std::string* rowExtension) {
    char chosen[kPathSize];
    std::strncpy(chosen, s_LastLayerName, sizeof chosen - 1);
    chosen[sizeof chosen - 1] = 0;
    FileDialogParams params;
    params.dialogKind = kFileDialogSave;
    params.filterTable = Types().rows;
    params.filterCount = Types().count;
    FileDialogRequest request;
    request.owner = g_hMainWindow;
    request.flags = kSaveFlags;
    request.title = "Save";
    request.filters = Types().rows;
    request.filterCount = Types().count;
    request.filterIndex = TypeOfLastPattern();
    request.path = chosen;
    request.pathSize = sizeof chosen;
    request.initialFolder = g_SaveDirectory;
    request.templateModule = g_hLanguageModule;
    request.templateName = "FILEOPENDIALOG";
    request.hook = FileOpenDialogDlgProc;
    request.hookData = LPARAM(&params);
    g_FileDialogReading = 0;
    int ok = RunSaveFileDialog(&request);
    // An index outside 1 .. count would read past the table, so the row of the last pattern takes
    // its place.
    int row = request.filterIndex >= 1 && request.filterIndex <= Types().count
                  ? request.filterIndex
                  : TypeOfLastPattern();
    // Done before the result is tested, so the chosen type is remembered even after Cancel. The
    // path and name below change only on success, and the extension is the pattern without its
    // star: "*.bmp" gives ".bmp".
    std::strncpy(g_SaveFilePattern, Types().rows[row - 1].pattern, sizeof g_SaveFilePattern - 1);
    if (!ok) return 0;
    *path = chosen;
    *rowExtension = Types().rows[row - 1].pattern + 1;
    size_t slash = path->find_last_of('/');
    std::string name = slash == std::string::npos ? *path : path->substr(slash + 1);
    std::strncpy(s_LastLayerName, name.c_str(), sizeof s_LastLayerName - 1);
    return 1;
}

// A typed extension wins over the chosen row: with ".bmp", "cyan" becomes "cyan.bmp" and
// "cyan.tif" stays.
std::string WithExtension(const std::string& path, const std::string& extension) {
    return ExtensionStart(path) == std::string::npos ? path + extension : path;
}

// Only the flag of colour j set.
void OneColourFlags(int j, int32_t* flags) {
    std::fill(flags, flags + kMaxSeparationColours, 0);
    flags[j] = 1;
}

} // namespace

// Puts the number between stem and extension: "/out/cyan.tif" with number 3 gives
// "/out/cyan_003.tif", and without a typed extension the row's is used. A result longer than limit
// comes back empty rather than cut, since a cut path would lose its number or extension.
std::string SeparationLayerPath(const std::string& chosen, const std::string& extension, int number,
                                size_t limit) {
    size_t dot = ExtensionStart(chosen);
    std::string stem = dot == std::string::npos ? chosen : chosen.substr(0, dot);
    std::string typed = dot == std::string::npos ? extension : chosen.substr(dot);
    char digits[16];
    std::snprintf(digits, sizeof digits, "_%03d", number);
    std::string path = stem + digits + typed;
    return path.size() <= limit ? path : std::string();
}

int SaveSeparationLayer(const char* path, const int32_t* selected) {
    uint8_t* mask = BuildSeparationMask(selected);
    if (!mask) return 0;
    // Static because g_SaveSourcePalette still points to it after the return. Entries take four
    // bytes, so entry 1 starts at byte 4.
    static uint8_t palette[256 * 4] = {};
    std::memset(palette + 4, 255, 3); // entry 0 black, entry 1 white
    const Rect& f = g_FrameRect;
    g_SaveBits = mask;
    g_SaveBytesPerPixel = 1;
    // The mask has one byte per pixel and no padding at the row ends, so stride and width are
    // equal.
    g_SaveWidth = g_SaveStride = f.right - f.left;
    g_SaveHeight = f.bottom - f.top;
    g_SaveSourcePalette = palette;
    g_SavePaletteCount = 256;
    int saved = SaveFrameByExtension(path);
    // Cleared before the block is freed, so the global does not keep pointing to released memory.
    g_SaveBits = nullptr;
    FreeBlock(mask);
    return saved;
}

void SaveSeparationCmd() {
    std::string path, extension;
    if (AskLayerPath(&path, &extension)) {
        CursorHandle cursor = ShowWaitCursor();
        SaveSeparationLayer(WithExtension(path, extension).c_str(), g_SeparationList.selected);
        SetCursor(cursor);
    }
    Release(kSaveRecord);
}

void SaveSepAllCmd() {
    std::string path, extension;
    if (AskLayerPath(&path, &extension)) {
        CursorHandle cursor = ShowWaitCursor();
        int32_t flags[kMaxSeparationColours];
        for (int j = 0; j < g_SeparationList.count; ++j) {
            // The file number is one more than the list index, so the first colour is saved as
            // _001. The limit leaves room for the closing zero in a buffer of kPathSize.
            std::string layer = SeparationLayerPath(path, extension, j + 1, kPathSize - 1);
            if (layer.empty()) {
                ShowUiTextMessage(g_hMainWindow, MB_OK | MB_ICONWARNING | MB_TASKMODAL,
                                  kOwnTextLayerPathTooLong, path);
                break;
            }
            OneColourFlags(j, flags);
            // The first failure ends the run; layers already written stay on disk.
            if (!SaveSeparationLayer(layer.c_str(), flags)) break;
        }
        SetCursor(cursor);
    }
    Release(kSaveAllRecord);
}

// ---- Printing ----------------------------------------------------------------------------

namespace {

DcHandle OpenLayerPrinter() {
    // Reset each time, so no page range or number of copies is left from an earlier print. The
    // caller owns the returned printer context and closes it with ClosePrintContext; null means
    // there is nothing to print on.
    g_PrintDlg = PrintRequest{};
    g_PrintDlg.owner = g_hMainWindow;
    g_PrintDlg.flags = kPrintFlags;
    g_PrintDlg.minPage = 1;
    g_PrintDlg.maxPage = 1000;
    g_PrintDlg.copies = 1;
    g_PrintDlg.pdfPath = g_PrintPdfPath;
    g_PrintDlg.pdfDotsPerInch = g_PrintPdfDotsPerInch;
    if (!RunPrintDialog(&g_PrintDlg)) return nullptr;
    return g_PrintDlg.dc;
}

} // namespace

void PrintSeparationCmd() {
    if (DcHandle printer = OpenLayerPrinter()) {
        for (int copy = 0; copy < g_PrintDlg.copies; ++copy)
            PrintSeparationLayer(printer, g_SeparationList.selected);
        ClosePrintContext(printer);
    }
    Release(kPrintRecord);
}

void PrintSepAllCmd() {
    if (DcHandle printer = OpenLayerPrinter()) {
        int32_t flags[kMaxSeparationColours];
        // Copies are printed set by set: 2 copies of 3 colours come out as 1, 2, 3, 1, 2, 3.
        for (int copy = 0; copy < g_PrintDlg.copies; ++copy) {
            for (int j = 0; j < g_SeparationList.count; ++j) {
                OneColourFlags(j, flags);
                PrintSeparationLayer(printer, flags);
            }
        }
        ClosePrintContext(printer);
    }
    Release(kPrintAllRecord);
}
