/*
 * Runs the thumbnail panel of the file dialog: twelve buttons with captions show three rows of
 * g_ListedFileNames, starting at g_ThumbnailScrollRow. The dialog's notices queue a refresh
 * message; Refresh then rebuilds the list from the dialog's list box and resets the scroll bar,
 * and the buttons draw by index from the list. Picks go the other way, into the dialog's name
 * field. StartPanel has to run first, as later steps read the g_FileDialogParams it fills in.
 */
#include "file/file_dialog_hook.h"

#include "drawarea/draw_area.h"
#include "file/default_extension.h"
#include "file/file_settings.h"
#include "file/file_thumbnail.h"
#include "knit/knit_settings.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>

FileDialogParams g_FileDialogParams;
int32_t g_FileDialogReading = 1;
std::vector<std::string> g_ListedFileNames;
WindowHandle g_hThumbnailDialog = nullptr;
int32_t g_ThumbnailScrollRow = 0;

namespace {

constexpr int kFirstButton = 10014;
constexpr int kLastButton = 10025;
constexpr int kFirstCaption = 10027;
constexpr int kLastCaption = 10038;
constexpr int kScrollBar = 10026;
constexpr int kSameFolderBox = 50034;
constexpr int kJpegLabel = 1092;
constexpr int kJpegEdit = 1153;
constexpr int kNameEdit = 1152;
constexpr int kTypeList = 1136;
constexpr int kFileList = 1120;
constexpr int kThumbnailsPerRow = 4;
constexpr int kTextBadJpegQuality = 91;
constexpr Colour kSelectedCaption = MakeColour(0, 0, 255);

// The panel is a child of the dialog that holds the name, type and file list controls.
WindowHandle DialogOf(WindowHandle panel) {
    return GetParent(panel);
}

// Empty when no type is selected. The text is cut at its zero, since a std::string with the zero
// still inside would not equal kJpegTypeText.
std::string SelectedTypeText(WindowHandle panel) {
    WindowHandle dialog = DialogOf(panel);
    LRESULT index = SendDialogItemMessage(dialog, kTypeList, CB_GETCURSEL, 0, 0);
    if (index < 0) return "";
    LRESULT length = SendDialogItemMessage(dialog, kTypeList, CB_GETLBTEXTLEN, WPARAM(index), 0);
    if (length < 0) return "";
    std::string text(size_t(length) + 1, '\0');
    SendDialogItemMessage(dialog, kTypeList, CB_GETLBTEXT, WPARAM(index), LPARAM(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

// A CDM_GET* answer in full, whatever its length.
std::string AskDialog(WindowHandle panel, uint32_t message) {
    // Asked twice: without a buffer the answer is the length needed, which then sizes the buffer.
    WindowHandle dialog = DialogOf(panel);
    LRESULT length = SendMessage(dialog, message, 0, 0);
    if (length <= 0) return "";
    std::string text(size_t(length), '\0');
    SendMessage(dialog, message, WPARAM(length), LPARAM(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

int IsSaveWithJpeg(WindowHandle panel) {
    return g_FileDialogParams.dialogKind == kFileDialogSave &&
           SelectedTypeText(panel) == kJpegTypeText;
}

// A field that is shown starts again at 100.
void ShowJpegField(WindowHandle panel) {
    int show = IsSaveWithJpeg(panel);
    if (show) SetDialogItemText(panel, kJpegEdit, "100");
    ShowDialogItem(panel, kJpegEdit, show);
    ShowDialogItem(panel, kJpegLabel, show);
}

void InvalidateThumbnails(WindowHandle panel, bool erase) {
    for (int id = kFirstButton; id <= kLastButton; ++id)
        InvalidateRect(GetDialogItem(panel, id), nullptr, erase);
}

// A folder too long for the stored setting keeps the one stored before.
void RememberFolder(WindowHandle panel) {
    std::string folder = AskDialog(panel, CDM_GETFOLDERPATH);
    // One of four settings: reading or saving, in knit mode or outside it.
    char* target = KnitWorkMode()
                       ? (g_FileDialogReading ? g_KnitReadDirectory : g_KnitSaveDirectory)
                       : (g_FileDialogReading ? g_ReadDirectory : g_SaveDirectory);
    // The strict comparison leaves room for the closing zero.
    if (folder.size() < sizeof g_ReadDirectory)
        std::memcpy(target, folder.c_str(), folder.size() + 1);
}

// AppendDefaultExtension leaves the name alone when the type is not in the table, and the same
// text is then written back.
void GiveTypeExtension(WindowHandle panel) {
    char text[4096];
    GetDialogItemText(DialogOf(panel), kNameEdit, text, sizeof text);
    std::string name = text;
    std::string type = SelectedTypeText(panel);
    AppendDefaultExtension(g_FileDialogParams.filterTable, g_FileDialogParams.filterCount,
                           type.c_str(), &name);
    SetDialogItemText(DialogOf(panel), kNameEdit, name.c_str());
}

void StartPanel(WindowHandle panel, const FileDialogRequest* request) {
    g_ListedFileNames.clear();
    g_hThumbnailDialog = panel;
    g_ThumbnailScrollRow = 0;
    // The params are copied, so the panel does not depend on the request staying in place. This
    // comes before ShowJpegField, which reads dialogKind from them.
    if (request && request->hookData)
        g_FileDialogParams = *reinterpret_cast<const FileDialogParams*>(request->hookData);
    SendDialogItemMessage(panel, kSameFolderBox, BM_SETCHECK, g_SameReadSaveDirectory ? 1 : 0, 0);
    for (int id = kFirstCaption; id <= kLastCaption; ++id)
        SendDialogItemMessage(panel, id, WM_SETFONT, WPARAM(g_hUiFont), 0);
    ShowJpegField(panel);
}

// 1 when the OK may go on: a save of JPG type needs a quality of 1 to 100.
int AcceptJpegQuality(WindowHandle panel) {
    if (!IsSaveWithJpeg(panel)) return 1;
    bool ok = false;
    int quality = GetDialogItemInt(panel, kJpegEdit, &ok, true);
    if (!ok || quality < 1 || quality > 100) {
        char text[kMessageScratchOffset];
        GetUiString(kTextBadJpegQuality, text, sizeof text);
        ShowMessageBox(panel, MB_TASKMODAL | MB_ICONWARNING, nullptr, "%s", text);
        return 0;
    }
    g_FileDialogParams.jpegQuality = quality;
    return 1;
}

// One rebuild after the last item of a listing.
void QueueRefresh(WindowHandle panel) {
    // Waiting refreshes are taken out before one is posted, so fifty item notices handled in a row
    // leave one rebuild.
    Message queued;
    while (PeekMessage(&queued, panel, UM_FILEDIALOG_REFRESH, UM_FILEDIALOG_REFRESH, true)) {
    }
    PostMessage(panel, UM_FILEDIALOG_REFRESH, 0, 0);
}

LRESULT OnNotify(WindowHandle panel, const FileDialogNotify* notify) {
    switch (notify->header.code) {
    case CDN_INCLUDEITEM:
        QueueRefresh(panel);
        return 0;
    case CDN_FOLDERCHANGE:
    case CDN_TYPECHANGE:
        // A listing without a single item sends no item notice, and the thumbnails of the
        // listing before must not stay.
        QueueRefresh(panel);
        if (g_FileDialogParams.dialogKind == kFileDialogSave) ShowJpegField(panel);
        RememberFolder(panel);
        // Only a new type changes the extension; a new folder leaves the typed name alone.
        if (notify->header.code == CDN_TYPECHANGE &&
            g_FileDialogParams.dialogKind == kFileDialogSave)
            GiveTypeExtension(panel);
        return 0;
    case CDN_FILEOK:
        if (AcceptJpegQuality(panel)) return 0;
        // A dialog procedure hands its real answer over through the message result; a nonzero one
        // refuses the OK and keeps the dialog open.
        SetDialogMessageResult(panel, 1);
        return 1;
    }
    return 0;
}

// slot counts from the first visible button, so with scroll row 2, slot 3 is list entry 11. A
// double click enters the full path and sends the dialog an OK; a single click enters the name
// only.
void PickThumbnail(WindowHandle panel, int slot, int open) {
    std::string path = GetListedFileName(slot + kThumbnailsPerRow * g_ThumbnailScrollRow);
    // Slots past the end of the list have no file and ignore the click.
    if (path.empty()) return;
    WindowHandle dialog = DialogOf(panel);
    if (open) {
        SetDialogItemText(dialog, kNameEdit, path.c_str());
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
        return;
    }
    SetDialogItemText(dialog, kNameEdit, path.substr(path.find_last_of('/') + 1).c_str());
    InvalidateRect(panel, nullptr, true);
    InvalidateThumbnails(panel, false);
}

// Button and caption of a slot act alike. The id range tells them apart, as BN_CLICKED and
// STN_CLICKED are both 0.
LRESULT OnCommand(WindowHandle panel, int id, int code) {
    if (id >= kFirstButton && id <= kLastButton && (code == BN_CLICKED || code == BN_DOUBLECLICKED))
        PickThumbnail(panel, id - kFirstButton, code == BN_DOUBLECLICKED);
    if (id >= kFirstCaption && id <= kLastCaption && (code == STN_CLICKED || code == STN_DBLCLK))
        PickThumbnail(panel, id - kFirstCaption, code == STN_DBLCLK);
    if (id == kSameFolderBox && code == BN_CLICKED)
        g_SameReadSaveDirectory =
            SendDialogItemMessage(panel, kSameFolderBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
    return 0;
}

void OnScroll(WindowHandle panel, int code, int thumb) {
    int32_t row = g_ThumbnailScrollRow;
    if (code == SB_LINEUP) row -= 1;
    if (code == SB_LINEDOWN) row += 1;
    if (code == SB_PAGEUP) row -= kThumbnailsPerRow;
    if (code == SB_PAGEDOWN) row += kThumbnailsPerRow;
    if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) row = thumb;
    // Held to the bar's range, so the last position still shows three rows of thumbnails.
    row = std::clamp(row, 0, ThumbnailScrollLimit(int32_t(g_ListedFileNames.size())));
    if (row == g_ThumbnailScrollRow) return;
    g_ThumbnailScrollRow = row;
    // A scroll bar only reports the wish to move; the program has to set the new position itself.
    SendDialogItemMessage(panel, kScrollBar, SBM_SETPOS, WPARAM(row), 1);
    InvalidateThumbnails(panel, true);
}

// The row goes back to 0 because the old one may lie past the end of the new list.
void Refresh(WindowHandle panel) {
    ListDialogFiles(panel);
    int32_t limit = ThumbnailScrollLimit(int32_t(g_ListedFileNames.size()));
    SendDialogItemMessage(panel, kScrollBar, SBM_SETRANGE, 0, limit);
    g_ThumbnailScrollRow = 0;
    SendDialogItemMessage(panel, kScrollBar, SBM_SETPOS, 0, 1);
    InvalidateThumbnails(panel, false);
}

// The caption of the dialog's current file is blue, the others black. The answer is the brush that
// fills the control's background, not a yes or no.
LRESULT CaptionColour(WindowHandle panel, DcHandle dc, WindowHandle control) {
    int id = GetWindowId(control);
    if (id >= kFirstCaption && id <= kLastCaption) {
        std::string path =
            GetListedFileName(id - kFirstCaption + kThumbnailsPerRow * g_ThumbnailScrollRow);
        std::string chosen = AskDialog(panel, CDM_GETFILEPATH);
        // An empty slot must not count as selected when the dialog has no choice either, since two
        // empty names would be equal.
        int selected = !path.empty() && NamesEqualIgnoringCase(path.c_str(), chosen.c_str());
        SetTextColour(dc, selected ? kSelectedCaption : MakeColour(0, 0, 0));
    }
    SetBackColour(dc, kUiBackground);
    return LRESULT(g_hBackgroundBrush);
}

void DrawThumbnail(WindowHandle panel, const DrawItemInfo* item) {
    if (item->controlId < kFirstButton || item->controlId > kLastButton) return;
    std::string path = GetListedFileName(item->controlId - kFirstButton +
                                         kThumbnailsPerRow * g_ThumbnailScrollRow);
    DrawThumbnailButton(panel, item, path.empty() ? nullptr : path.c_str());
}

} // namespace

// Messages not named here answer 0, which leaves them to the dialog's default handling.
intptr_t FileOpenDialogDlgProc(WindowHandle panel, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        StartPanel(panel, reinterpret_cast<const FileDialogRequest*>(lParam));
        return 1;
    case WM_DRAWITEM:
        DrawThumbnail(panel, reinterpret_cast<const DrawItemInfo*>(lParam));
        return 1;
    case WM_NOTIFY:
        return OnNotify(panel, reinterpret_cast<const FileDialogNotify*>(lParam));
    case WM_COMMAND:
        return OnCommand(panel, LowWord(wParam), HighWord(wParam));
    case WM_VSCROLL:
        OnScroll(panel, LowWord(wParam), HighWord(wParam));
        return 1;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return CaptionColour(panel, DcHandle(wParam), WindowHandle(lParam));
    case UM_FILEDIALOG_REFRESH:
        Refresh(panel);
        return 1;
    }
    return 0;
}

// Full paths are stored, in list box order. Entries whose length cannot be had or that are not
// plain files are left out, so an index here can be smaller than the one in the list box.
void ListDialogFiles(WindowHandle panel) {
    WindowHandle dialog = DialogOf(panel);
    std::string folder = AskDialog(panel, CDM_GETFOLDERPATH);
    // The root folder already ends in a slash and must not get a second.
    if (folder.empty() || folder.back() != '/') folder += '/';
    g_ListedFileNames.clear();
    LRESULT count = SendDialogItemMessage(dialog, kFileList, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT length = SendDialogItemMessage(dialog, kFileList, LB_GETTEXTLEN, WPARAM(i), 0);
        if (length < 0) continue;
        std::string name(size_t(length) + 1, '\0');
        SendDialogItemMessage(dialog, kFileList, LB_GETTEXT, WPARAM(i), LPARAM(name.data()));
        name.resize(std::strlen(name.c_str()));
        std::string path = folder + FileNameFromWindowText(name.c_str());
        if (IsPlainFile(path.c_str())) g_ListedFileNames.push_back(path);
    }
}

// Rows may be only partly filled: with 5 files, slots 5 to 11 get the empty string that callers
// test for.
std::string GetListedFileName(int index) {
    if (index < 0 || index >= int(g_ListedFileNames.size())) return "";
    return g_ListedFileNames[size_t(index)];
}

void FreeListedFileNames() {
    g_ListedFileNames.clear();
    // clear alone would keep the vector's memory; this asks for its release.
    g_ListedFileNames.shrink_to_fit();
}

int32_t ThumbnailScrollLimit(int32_t count) {
    // Thirteen files end in row 3, and three rows are visible, so the limit is 1; twelve files fit
    // and give 0.
    int32_t lastRow = count > 0 ? (count - 1) / kThumbnailsPerRow : 0;
    return std::max(0, lastRow - 2);
}
