/*
 * Turns a knit printout into image files, from the save dialog to the last page on disk.
 * ChooseOutputFile runs the dialog, whose hook checks paper and resolution at OK and stores them
 * in the g_Output globals. SaveKnitGraphToFile and SaveKnitImageToFile lay the printout out for
 * that page size, so the dialog has to come first. WritePages cuts the layout into tiles, has each
 * one rendered by the callback it was given and passes the picture to SavePage. The first page
 * that fails ends the run with a warning.
 */
#include "knit/knit_print_file.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "file/file_dialog_hook.h"
#include "file/safe_replace.h"
#include "file/save_command.h"
#include "frame/frame_messages.h"
#include "knit/convert_bitmap.h"
#include "knit/knit_graph_dialog.h"
#include "knit/knit_print_command.h"
#include "knit/knit_print_pages.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/program_texts.h"
#include "shell/status_area.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/imaging_save.h"
#include "platform/interrupted_saves.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

int32_t g_OutputJpegQuality = 0;
int32_t g_OutputPageWidth = 0;
int32_t g_OutputPageHeight = 0;
int32_t g_OutputResolution = 0;
int32_t g_OutputDpiSetting = 0;
char g_OutputPaperName[32] = "A4     210 x 297 mm";
char g_OutputFileName[300] = "";

namespace {

constexpr int kTextTitle = 1347, kTextBadResolution = 1356;
constexpr int kPaperList = 50045, kResolutionEdit = 50046, kFileList = 1120, kScrollBar = 10026;
constexpr int kTextSaving = 155;

// Extensions are in upper case because FindPageFileFormat raises the name's extension before
// comparing. The match is exact: a name ending in .jpeg finds no entry.
const PageFileFormat kPageFormats[] = {
    {".BMP", KIT_FORMAT_BMP, 24}, {".CAL", KIT_FORMAT_CAL, 1},  {".EPS", KIT_FORMAT_EPS, 8},
    {".GIF", KIT_FORMAT_GIF, 8},  {".JPG", KIT_FORMAT_JPG, 24}, {".MAC", KIT_FORMAT_MAC, 1},
    {".MSP", KIT_FORMAT_MSP, 1},  {".OS2", KIT_FORMAT_OS2, 24}, {".PCT", KIT_FORMAT_PCT, 24},
    {".PCX", KIT_FORMAT_PCX, 24}, {".PNG", KIT_FORMAT_PNG, 24}, {".PSD", KIT_FORMAT_PSD, 24},
    {".RAS", KIT_FORMAT_RAS, 24}, {".TGA", KIT_FORMAT_TGA, 24}, {".TIF", KIT_FORMAT_TIF, 24},
    {".WMF", KIT_FORMAT_WMF, 24}, {".WPG", KIT_FORMAT_WPG, 8},
};

FileDialogParams s_DialogParams;

// Looks for the dot only after the last slash, so "/charts.v2/scarf" has no extension. The result
// points into path and includes the dot.
const char* Extension(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return std::strrchr(slash ? slash + 1 : path, '.');
}

// filterIndex counts from 1. Adding 1 to the pattern skips its leading character, so "*.bmp" would
// give ".bmp". The strict less-than leaves room for the terminator: 295 characters plus 4 fit the
// 300 bytes, 296 plus 4 do not and the name stays as it was.
void AppendFilterExtension(int filterIndex) {
    if (Extension(g_OutputFileName)) return;
    int k = std::clamp(filterIndex, 1, kSaveTypeCount) - 1;
    const char* ext = kSaveTypes[k].pattern + 1;
    size_t length = std::strlen(g_OutputFileName);
    if (length + std::strlen(ext) < sizeof g_OutputFileName) std::strcat(g_OutputFileName, ext);
}

KnitPrintTarget FileTarget() {
    return {g_OutputResolution, g_OutputResolution, g_OutputPageWidth, g_OutputPageHeight};
}

// AcceptSettings uses the selected position as an index into kOutputPapers, so the list has to
// keep the table's order. A remembered name that matches no paper selects entry 0.
void FillPaperList(WindowHandle panel) {
    for (const OutputPaper& p : kOutputPapers)
        SendDialogItemMessage(panel, kPaperList, CB_ADDSTRING, 0, LPARAM(p.name));
    int chosen = std::max(FindOutputPaper(g_OutputPaperName), 0);
    SendDialogItemMessage(panel, kPaperList, CB_SETCURSEL, WPARAM(chosen), 0);
}

void StartHook(WindowHandle panel) {
    SendMessage(GetParent(panel), CDM_HIDECONTROL, kFileList, 0);
    SendDialogItemMessage(panel, kScrollBar, SBM_SETPOS, 0, 1);
    FillPaperList(panel);
    if (g_OutputDpiSetting < 1) g_OutputDpiSetting = g_Resolution;
    SetDialogItemInt(panel, kResolutionEdit, g_OutputDpiSetting, true);
}

// The resolution is refused below 11 and where the page would pass the platform's bitmaps.
int AcceptSettings(WindowHandle panel) {
    bool ok = false;
    int resolution = GetDialogItemInt(panel, kResolutionEdit, &ok, true);
    int paper = int(SendDialogItemMessage(panel, kPaperList, CB_GETCURSEL, 0, 0));
    // CB_GETCURSEL gives -1 when nothing is selected; the clamp makes that entry 0.
    paper = std::clamp(paper, 0, kOutputPaperCount - 1);
    if (!ok || !OutputResolutionFits(resolution, paper)) {
        char text[512];
        GetUiString(kTextBadResolution, text, sizeof text);
        ShowMessageBox(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, nullptr, "%s", text);
        return 0;
    }
    // Nothing is stored until both values have passed, so a refused OK leaves the earlier settings
    // whole.
    g_OutputDpiSetting = resolution;
    std::snprintf(g_OutputPaperName, sizeof g_OutputPaperName, "%s", kOutputPapers[paper].name);
    OutputPageSize(resolution, paper, &g_OutputPageWidth, &g_OutputPageHeight);
    g_OutputResolution = resolution;
    // OnFileOk zeroes the shared quality first, so a positive value was set during this
    // confirmation; otherwise the earlier quality stays.
    if (g_FileDialogParams.jpegQuality > 0) g_OutputJpegQuality = g_FileDialogParams.jpegQuality;
    return 1;
}

// The shared procedure goes first, and when it answers nonzero the paper and resolution are not
// looked at. Keeping the dialog open after a refused resolution takes both a nonzero message
// result and a nonzero return, so the last two lines belong together.
LRESULT OnFileOk(WindowHandle panel, WPARAM wParam, LPARAM lParam) {
    g_FileDialogParams.jpegQuality = 0;
    if (FileOpenDialogDlgProc(panel, WM_NOTIFY, wParam, lParam)) return 1;
    if (AcceptSettings(panel)) return 0;
    SetDialogMessageResult(panel, 1);
    return 1;
}

void WarnFile(int text, const char* path) {
    ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, text, path);
}

struct OutputRows {
    const ImageBuffer* page;
    double total;
};

// Copies width x 3 bytes per row, so the page has to be 24-bit whatever fileBits the format has.
// In a top-down page of height 10, output row 0 comes from stored row 9.
int SupplyOutputRows(uint8_t* buffer, int32_t firstRow, int32_t rowCount, int32_t rowBytes,
                     void* userData) {
    auto* rows = static_cast<OutputRows*>(userData);
    const ImageBuffer& p = *rows->page;
    for (int32_t r = 0; r < rowCount; ++r) {
        int32_t row = firstRow + r; // 0 = bottom, as the page is stored
        const uint8_t* from = p.bits + size_t(p.bottomUp ? row : p.height - 1 - row) * p.stride;
        std::memcpy(buffer + size_t(r) * size_t(rowBytes), from, size_t(p.width) * 3);
    }
    // total covers the rows of all pages: with 6000, a block of 60 rows adds 0.01. SendMessage is
    // synchronous, so the repaint request is handled before encoding goes on.
    if (rows->total > 0) g_ProgressFraction += rowCount / rows->total;
    SendMessage(g_hMainWindow, UM_STATUS_REPAINT, 0, 0);
    return 1;
}

// Called back with the temporary file. The page is encoded completely in memory first, so an
// encoding error is reported before a byte is written.
int WritePage(const SaveTemporary& temporary, void* context) {
    std::string bytes;
    if (EncodeImageArea(static_cast<const KitSaveRequest*>(context), &bytes) != IMAGING_OK)
        return SAVE_WRITE_FAILED;
    return WriteFileDescriptorFully(temporary.fd, bytes.data(), bytes.size()) ? SAVE_WRITE_DONE
                                                                              : SAVE_WRITE_FAILED;
}

// The page is written beside an old file of its name, which goes to the trash once the new
// one is in place.
int SavePage(const char* path, const PageFileFormat& format, const ImageBuffer& page,
             double total) {
    OutputRows rows = {&page, total};
    KitSaveRequest request;
    request.format = format.format;
    request.width = page.width;
    request.height = page.height;
    request.fileBits = format.bits;
    request.resolution = g_OutputResolution;
    request.quality = std::clamp(g_OutputJpegQuality, 1, 100);
    request.rows = SupplyOutputRows;
    request.userData = &rows;
    return ReplaceFileTrashingOld(path, WritePage, &request) == SAVE_WRITE_DONE;
}

// render gets a save callback instead of returning a picture, so it can free the picture right
// after the save, and its result carries both rendering and saving failures. Pages written before
// a failure stay on disk.
template <typename Render> int WritePages(int32_t width, int32_t height, Render render) {
    const PageFileFormat* format = FindPageFileFormat(g_OutputFileName);
    if (!format) {
        WarnFile(kOwnTextKnitPageUnknownType, g_OutputFileName);
        return 0;
    }
    CursorHandle cursor = ShowWaitCursor();
    auto tiles = KnitPageTiles(width, height, g_OutputPageWidth, g_OutputPageHeight);
    int32_t perRow = KnitPagesPerRow(width, g_OutputPageWidth);
    // Pages side by side share the same printout rows, so each row counts once per page across: 3
    // pages and 4000 rows make 12000.
    double total = double(perRow) * height;
    g_ProgressFraction = 0;
    GetUiString(kTextSaving, g_ProgressText, sizeof g_ProgressText);
    int done = 1;
    for (const KnitPageTile& tile : tiles) {
        // The 64 extra bytes hold the page suffix: 11 characters of fixed text and three ints of
        // at most 11 each, 44 in all.
        char path[sizeof g_OutputFileName + 64];
        if (tiles.size() == 1)
            std::snprintf(path, sizeof path, "%s", g_OutputFileName);
        else
            KnitPageFileName(g_OutputFileName, tile.row, tile.page, perRow, path, sizeof path);
        if (!render(tile, [&](const ImageBuffer& page) {
                return SavePage(path, *format, page, total);
            })) {
            SendMessage(g_hMainWindow, UM_STATUS_CLEAR_NAME, 0, 0);
            WarnFile(kOwnTextKnitPageNotWritten, path);
            done = 0;
            break;
        }
    }
    if (done) SendMessage(g_hMainWindow, UM_STATUS_CLEAR_NAME, 0, 0);
    SetCursor(cursor);
    return done;
}

} // namespace

const PageFileFormat* FindPageFileFormat(const char* path) {
    const char* dot = Extension(path);
    if (!dot) return nullptr;
    std::string upper = dot;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const PageFileFormat& f : kPageFormats)
        if (upper == f.extension) return &f;
    return nullptr;
}

// FreeKnitPagePicture keeps the picture for the next tile, so ReleaseSparePagePicture has to
// follow the loop whether it succeeded or not. The resolution is set per tile because
// RenderGraphTile resets it to 0.
int WriteGraphPageFiles(const GraphLayout& g) {
    GraphPageStyle s = MakeGraphPageStyle(KnitPrintOption(kKnitColourPrint), g_OutputResolution, 1);
    int done = WritePages(g.width, g.height, [&](const KnitPageTile& tile, auto save) {
        KnitPagePicture page;
        if (!RenderGraphTile(&page, tile.rect, g, s)) return 0;
        page.view.xResolution = page.view.yResolution = g_OutputResolution;
        int saved = save(page.view);
        FreeKnitPagePicture(&page);
        return saved;
    });
    ReleaseSparePagePicture();
    return done;
}

// The source pictures are built once for all tiles and freed after the last, also when a page
// failed. A failed build warns here because WritePages is not reached.
int WriteImagePageFiles(int32_t width, int32_t height) {
    if (!BuildKnitPrintPictures()) {
        WarnFile(kOwnTextKnitPageNotWritten, g_OutputFileName);
        return 0;
    }
    KnitPrintTarget t = FileTarget();
    int done = WritePages(width, height, [&](const KnitPageTile& tile, auto save) {
        ImageBuffer page;
        if (!RenderImagePrintTile(&page, t, width, height, tile.rect)) return 0;
        page.xResolution = page.yResolution = g_OutputResolution;
        int saved = save(page);
        FreeImage(&page);
        return saved;
    });
    FreeKnitPrintPictures();
    return done;
}

void RunOutputToFile() {
    g_KnitPrintToFile = 1;
    if (KnitPrintOption(kKnitGraphPrint))
        RunGraphPrintDialog(1);
    else if (KnitPrintOption(kKnitImagePrint))
        SaveKnitImageToFile();
}

int ChooseOutputFile(WindowHandle owner) {
    s_DialogParams = FileDialogParams{};
    s_DialogParams.dialogKind = kFileDialogSave;
    s_DialogParams.filterTable = kSaveTypes;
    s_DialogParams.filterCount = kSaveTypeCount;
    g_FileDialogReading = 0;
    char title[128];
    GetUiString(kTextTitle, title, sizeof title);
    FileDialogRequest request;
    request.owner = owner;
    request.flags = OFN_EXPLORER | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_OVERWRITEPROMPT |
                    OFN_HIDEREADONLY | OFN_ENABLEINCLUDENOTIFY;
    request.title = title;
    request.filters = kSaveTypes;
    request.filterCount = kSaveTypeCount;
    request.filterIndex = 1;
    request.path = g_OutputFileName;
    request.pathSize = int(sizeof g_OutputFileName);
    request.templateModule = g_hLanguageModule;
    request.templateName = "OUTPUTTOFILEDIALOG";
    request.hook = OutputToFileDlgHookProc;
    request.hookData = LPARAM(&s_DialogParams);
    bool chosen = RunSaveFileDialog(&request);
    // Comes before the test of chosen so that a cancelled dialog runs it too.
    FreeListedFileNames();
    if (!chosen) return 0;
    AppendFilterExtension(request.filterIndex);
    return 1;
}

// CDN_FILEOK is taken out first because OnFileOk calls the shared procedure itself; passing it on
// below as well would run that twice. At WM_INITDIALOG the shared procedure goes first and
// StartHook adds to it.
intptr_t OutputToFileDlgHookProc(WindowHandle panel, uint32_t message, WPARAM wParam,
                                 LPARAM lParam) {
    if (message == WM_NOTIFY && reinterpret_cast<const NotifyHeader*>(lParam)->code == CDN_FILEOK)
        return OnFileOk(panel, wParam, lParam);
    intptr_t answer = FileOpenDialogDlgProc(panel, message, wParam, lParam);
    if (message == WM_INITDIALOG) StartHook(panel);
    return answer;
}

// FileTarget reads what the dialog stored, so the first two steps cannot be swapped. A layout
// without a size also returns 1; 0 means a warning has been shown.
int SaveKnitGraphToFile(WindowHandle graphDialog) {
    if (!ChooseOutputFile(graphDialog)) return 1;
    GraphLayout g;
    if (!LayOutKnitGraph(FileTarget(), CurrentKnitSizeOptions(), 1, &g)) return 1;
    g_KnitPrintOffsetX = g_KnitPrintOffsetY = 0;
    return WriteGraphPageFiles(g);
}

// LayOutKnitImage hands its size back through g_KnitPrintWidth and g_KnitPrintHeight, so no other
// layout may run before they are read here.
int SaveKnitImageToFile() {
    if (!ChooseOutputFile(g_hMainWindow)) return 1;
    if (!LayOutKnitImage(FileTarget(), CurrentKnitSizeOptions(), 1)) return 1;
    g_KnitPrintOffsetX = g_KnitPrintOffsetY = 0;
    return WriteImagePageFiles(g_KnitPrintWidth, g_KnitPrintHeight);
}
