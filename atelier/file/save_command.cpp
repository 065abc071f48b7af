/*
 * Runs the Save command on the framed part of the drawing. RunSave goes through a preview and then
 * the save dialog, and stops without saving if there is no frame or either is cancelled.
 * SaveChosenPath then completes the file name, describes the frame's pixels in the g_Save globals
 * and calls the save engine, which relies on those globals being set. The file type travels as a
 * 1-based index into kSaveTypes and is remembered between saves as a pattern in g_SaveFilePattern.
 */
#include "file/save_command.h"

#include "drawarea/image_buffers.h"
#include "file/file_dialog_hook.h"
#include "file/file_settings.h"
#include "file/save_area.h"
#include "file/save_engine.h"
#include "file/save_preview.h"
#include "frame/frame_state.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"

#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <cstring>

const FileFilter kSaveTypes[kSaveTypeCount] = {
    {"BMP - Microsoft Windows Bitmap", "*.bmp"},
    {"CAL - CALS Raster", "*.cal"},
    {"GIF - Graphics Interchange Format", "*.gif"},
    {"JPG - JPEG File Interchange Format", "*.jpg"},
    {"MAC - Macintosh Paint", "*.mac"},
    {"MSP - MS Paint", "*.msp"},
    {"OS2 - OS2 Files", "*.os2"},
    {"PCT - Macintosh PICT", "*.pct"},
    {"PCX - PC Paintbrush File", "*.pcx"},
    {"PNG - Portable Network Graphics", "*.png"},
    {"PSD - Adobe Photoshop", "*.psd"},
    {"RAS - Sun Raster Data Format", "*.ras"},
    {"TGA - Truevision Targa", "*.tga"},
    {"TIF - Tagged Image File", "*.tif"},
    {"WMF - Microsoft Windows Metafile", "*.wmf"},
    {"WPG - WordPerfect Graphics Metafile", "*.wpg"},
};

// Serves the dialog both ways: the proposed name goes in and the chosen path comes out.
char g_SaveFileName[1024] = {};

namespace {

constexpr int kTextNoFrame = 1;
constexpr int kTextSaveTitle = 235;
constexpr uint32_t kWarningStyle = MB_TASKMODAL | MB_ICONWARNING;
constexpr uint32_t kSaveDialogFlags =
    OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY | OFN_ENABLEINCLUDENOTIFY;

// The result includes the dot. A dot in a folder name does not count: "/a.b/rose" has no
// extension, "/a.b/rose.tif" has ".tif".
std::string ExtensionOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return path.substr(dot);
}

// The common save dialog on the panel of thumbnails; 1 on OK with g_SaveFileName filled.
int AskSavePath(int* typeIndex) {
    char title[256];
    GetUiString(kTextSaveTitle, title, sizeof title);
    FileDialogParams params;
    params.dialogKind = kFileDialogSave;
    params.filterTable = kSaveTypes;
    params.filterCount = kSaveTypeCount;
    FileDialogRequest request;
    request.owner = g_hMainWindow;
    request.flags = kSaveDialogFlags;
    request.title = title;
    request.filters = kSaveTypes;
    request.filterCount = kSaveTypeCount;
    request.filterIndex = *typeIndex;
    request.path = g_SaveFileName;
    request.pathSize = sizeof g_SaveFileName;
    request.initialFolder = g_SaveDirectory;
    request.templateModule = g_hLanguageModule;
    request.templateName = "FILEOPENDIALOG";
    request.hook = FileOpenDialogDlgProc;
    request.hookData = LPARAM(&params);
    g_FileDialogReading = 0;
    int ok = RunSaveFileDialog(&request);
    // Done after Cancel too, so the Read command opens in the folder this dialog was left in.
    if (g_SameReadSaveDirectory)
        std::memcpy(g_ReadDirectory, g_SaveDirectory, sizeof g_ReadDirectory);
    // An index outside the table is ignored and the caller's kept, so the caller must pass one
    // from 1 to kSaveTypeCount for the lookup below to stay in range.
    if (request.filterIndex >= 1 && request.filterIndex <= kSaveTypeCount)
        *typeIndex = request.filterIndex;
    std::strncpy(g_SaveFilePattern, kSaveTypes[*typeIndex - 1].pattern,
                 sizeof g_SaveFilePattern - 1);
    return ok;
}

// Without a completed JPG field the quality is the field's own default, not the worst.
void TakeJpegQuality() {
    int32_t quality = g_FileDialogParams.jpegQuality;
    g_SaveJpegQuality = quality >= 1 && quality <= 100 ? quality : 100;
}

void SaveChosenPath(int typeIndex) {
    std::string path = g_SaveFileName;
    // The extension is settled before the save, because the engine is given only the path and no
    // type index.
    GiveSaveTypeExtension(path, typeIndex);
    DescribeFrameSaveArea();
    TakeJpegQuality();
    // Only a written file makes the image saved and gives the window its name.
    if (!SaveFrameByExtension(path.c_str())) return;
    g_ImageChanged = 0;
    SendMessage(g_hMainWindow, UM_SET_DOCUMENT_TITLE, 0, LPARAM(path.c_str()));
}

void RunSave() {
    // A negative left edge marks that no frame has been drawn.
    if (g_FrameRect.left < 0) {
        ShowUiTextMessage(g_hMainWindow, kWarningStyle, kTextNoFrame, "");
        return;
    }
    if (RunModalDialog(g_hLanguageModule, kSavePreviewTemplate, g_hMainWindow, SavePreviewDlgProc,
                       0) != 1)
        return;
    // Only the name is proposed, without its folder; the dialog starts in g_SaveDirectory instead.
    std::string name = DocumentFileName();
    std::strncpy(g_SaveFileName, name.c_str(), sizeof g_SaveFileName - 1);
    int typeIndex = SaveTypeIndexOfPattern();
    if (AskSavePath(&typeIndex)) SaveChosenPath(typeIndex);
}

} // namespace

// Asks the main window for the document's path and cuts the folders off: "/pics/rose.tif" gives
// "rose.tif", while "*.bmp" gives an empty name.
std::string DocumentFileName() {
    char spec[1024] = "";
    SendMessage(g_hMainWindow, UM_GET_DOCUMENT_FILESPEC, sizeof spec, LPARAM(spec));
    std::string path = spec;
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string extension = ExtensionOf(name);
    // An untitled image is named "*".
    if (name.substr(0, name.size() - extension.size()) == "*") return "";
    return name;
}

// Falls back to 1, the BMP entry, so the result is a valid index for AskSavePath whatever the
// stored pattern.
int SaveTypeIndexOfPattern() {
    for (int i = 0; i < kSaveTypeCount; ++i)
        if (NamesEqualIgnoringCase(kSaveTypes[i].pattern, g_SaveFilePattern)) return i + 1;
    return 1;
}

// An extension of any type in the table wins over the type chosen: "rose.gif" stays so with PNG
// selected. Others are treated as part of the name, so "rose.v2" becomes "rose.v2.png". The + 1
// skips the asterisk of "*.png".
void GiveSaveTypeExtension(std::string& path, int typeIndex) {
    std::string extension = ExtensionOf(path);
    for (const FileFilter& type : kSaveTypes)
        if (!extension.empty() && NamesEqualIgnoringCase(extension.c_str(), type.pattern + 1))
            return;
    path += kSaveTypes[typeIndex - 1].pattern + 1;
}

// Points the save at the frame inside the working image without copying, so the image buffer has
// to stay in place until the save is done. The stride is therefore the whole image's width, not
// the frame's.
void DescribeFrameSaveArea() {
    const Rect& frame = g_FrameRect;
    g_SaveBytesPerPixel = 3;
    g_SaveStride = g_ImageWidth;
    g_SaveWidth = frame.right - frame.left;
    g_SaveHeight = frame.bottom - frame.top;
    // Rows are stored from the bottom up and frame.bottom is the row just below the frame. In an
    // image 100 wide and 80 high, a frame with left 10 and bottom 60 starts in stored row 20, at
    // pixel 2010, byte 6030. The product is taken in 64 bits so that a large image does not
    // overflow it.
    g_SaveBits =
        g_ImageBits + 3 * (frame.left + int64_t(g_ImageWidth) * (g_ImageHeight - frame.bottom));
}

// The end message follows RunSave whatever its outcome, so a cancelled or failed save ends the
// command just as a finished one does.
LRESULT SaveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_COMMAND_END) return 0;
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    RunSave();
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    return 0;
}
