#include "file/galleries.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "file/file_thumbnail.h"
#include "file/floating_image.h"
#include "file/floating_place.h"
#include "frame/frame_messages.h"
#include "shell/command_records.h"
#include "shell/private_messages.h"
#include "shell/shared_services.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include "platform/bars.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

std::string g_LayoutsChoice;
std::string g_LifeImagesChoice;
WindowHandle g_hGalleryDialog = nullptr;

namespace {

constexpr int kGalleryTemplate = 129;
constexpr int kTabs = 100;
constexpr int kFolderName = 10082;
constexpr int kFirstButton = 10014;
constexpr int kLastButton = 10025;
constexpr int kFirstCaption = 10027;
constexpr int kLastCaption = 10038;
constexpr int kScrollBar = 10026;
constexpr int kFileList = 1120;
constexpr int kNameEdit = 1152;
constexpr int kHiddenControls[] = {kFileList, 1121, kNameEdit, 1136, 1137};
constexpr int kSlots = kLastButton - kFirstButton + 1;
constexpr int kPerRow = 3;
constexpr int kTextOk = 1192;
constexpr int kTextCancel = 1193;
constexpr int kTextUnreadable = 33;
constexpr int kNameSize = 200;
constexpr Colour kSelectedCaption = MakeColour(0, 0, 255);

struct Gallery {
    const char* folder; // under the program folder
    int title;
    std::string* choice;
    DialogProc dialogProc;
};

const Gallery kLayouts = {"Layouts", 1416, &g_LayoutsChoice, LayoutsDlgProc};
const Gallery kLifeImages = {"LifeImages", 1413, &g_LifeImagesChoice, LifeImagesDlgProc};

// The open gallery: the selected theme folder is held here, the process's folder stays.
struct OpenGallery {
    const Gallery* gallery = nullptr;
    std::string subFolder;
    int32_t scrollRow = 0;
};
OpenGallery s_open;

std::string LibraryFolder(const Gallery& gallery) {
    return g_ProgramDir + gallery.folder + "/";
}

std::string DialogText(WindowHandle dialog, int id) {
    char text[kNameSize + 1] = "";
    GetDialogItemText(dialog, id, text, sizeof text);
    return text;
}

void SetUiTextOf(WindowHandle window, int number) {
    char text[kMessageScratchOffset];
    GetUiString(number, text, sizeof text);
    SetWindowText(window, text);
}

int32_t ListedCount(WindowHandle dialog) {
    return int32_t(
        std::max<LRESULT>(0, SendDialogItemMessage(dialog, kFileList, LB_GETCOUNT, 0, 0)));
}

// The listed name at the index; empty past the end.
std::string ListedName(WindowHandle dialog, int32_t index) {
    if (index < 0 || index >= ListedCount(dialog)) return "";
    LRESULT length = SendDialogItemMessage(dialog, kFileList, LB_GETTEXTLEN, WPARAM(index), 0);
    if (length < 0) return "";
    std::string name(size_t(length) + 1, '\0');
    SendDialogItemMessage(dialog, kFileList, LB_GETTEXT, WPARAM(index), LPARAM(name.data()));
    name.resize(std::strlen(name.c_str()));
    return name;
}

std::string SlotName(WindowHandle dialog, int slot) {
    return ListedName(dialog, slot + kPerRow * s_open.scrollRow);
}

void FillGalleryTabs(WindowHandle dialog) {
    WindowHandle tabs = GetDialogItem(dialog, kTabs);
    SendMessage(tabs, TCM_DELETEALLITEMS, 0, 0);
    std::vector<std::string> themes;
    ListFolder(LibraryFolder(*s_open.gallery).c_str(), LIST_FOLDERS, themes);
    for (std::string& theme : themes) {
        TabItem item;
        item.mask = TCIF_TEXT;
        item.text = theme.data();
        SendMessage(tabs, TCM_INSERTITEM, SendMessage(tabs, TCM_GETITEMCOUNT, 0, 0), LPARAM(&item));
    }
}

void SelectGalleryTab(WindowHandle dialog, int tab) {
    WindowHandle tabs = GetDialogItem(dialog, kTabs);
    int count = int(SendMessage(tabs, TCM_GETITEMCOUNT, 0, 0));
    s_open.subFolder.clear();
    if (count <= 0) return;
    tab = std::clamp(tab, 0, count - 1);
    SendMessage(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
    char text[kNameSize] = "";
    TabItem item;
    item.mask = TCIF_TEXT;
    item.text = text;
    item.textMax = sizeof text;
    SendMessage(tabs, TCM_GETITEM, WPARAM(tab), LPARAM(&item));
    SetDialogItemText(dialog, kFolderName, text);
    s_open.subFolder = LibraryFolder(*s_open.gallery) + text + "/";
}

void ListGalleryFiles(WindowHandle dialog) {
    SendDialogItemMessage(dialog, kFileList, LB_RESETCONTENT, 0, 0);
    if (s_open.subFolder.empty()) return;
    std::vector<std::string> names;
    ListFolder(s_open.subFolder.c_str(), LIST_FILES, names);
    for (const std::string& name : names)
        SendDialogItemMessage(dialog, kFileList, LB_ADDSTRING, 0, LPARAM(name.c_str()));
}

// The caption of a slot: its name without a leading number.
void ShowCaption(WindowHandle dialog, int slot) {
    std::string name = SlotName(dialog, slot);
    std::vector<char> caption(name.size() + 1, '\0');
    StripLeadingNumber(name.c_str(), caption.data());
    SetDialogItemText(dialog, kFirstCaption + slot, caption.data());
}

void RepaintSlots(WindowHandle dialog) {
    for (int slot = 0; slot < kSlots; ++slot) {
        ShowCaption(dialog, slot);
        InvalidateRect(GetDialogItem(dialog, kFirstButton + slot), nullptr, false);
        InvalidateRect(GetDialogItem(dialog, kFirstCaption + slot), nullptr, true);
    }
}

void SetScrollRow(WindowHandle dialog, int32_t row) {
    s_open.scrollRow = row;
    SendDialogItemMessage(dialog, kScrollBar, SBM_SETPOS, WPARAM(row), 1);
}

// After a change of theme: the range for the listed pictures, the first row shown.
void ShowSelectedTheme(WindowHandle dialog) {
    SendDialogItemMessage(dialog, kScrollBar, SBM_SETRANGE, 0,
                          GalleryScrollLimit(ListedCount(dialog)));
    SetScrollRow(dialog, 0);
    InvalidateRect(dialog, nullptr, true);
    RepaintSlots(dialog);
}

void CreateTabs(WindowHandle dialog) {
    Rect r{6, 6, 181, 21};
    MapDialogRect(dialog, &r);
    WindowParams p;
    p.className = kTabControlClass;
    p.style = WS_CHILD | WS_VISIBLE | TCS_OWNERDRAWFIXED | TCS_FIXEDWIDTH | TCS_FOCUSNEVER;
    p.x = r.left;
    p.y = r.top;
    p.width = r.right - r.left;
    p.height = r.bottom - r.top;
    p.parent = dialog;
    p.id = kTabs;
    WindowHandle tabs = CreateWindow(p);
    WPARAM font = SendMessage(dialog, WM_GETFONT, 0, 0);
    SendMessage(tabs, WM_SETFONT, font, 0);
    Size extent{0, 0};
    DcHandle dc = GetWindowDc(dialog);
    GdiHandle old = SelectObject(dc, GdiHandle(font));
    GetTextExtent(dc, "WW", 2, &extent);
    SelectObject(dc, old);
    ReleaseWindowDc(dialog, dc);
    SendMessage(tabs, TCM_SETMINTABWIDTH, 0, extent.cx + 2);
    SendMessage(tabs, TCM_SETITEMSIZE, 0, LPARAM((extent.cx + 2) | ((extent.cy + 2) << 16)));
}

void StartDialog(WindowHandle dialog) {
    g_hGalleryDialog = dialog;
    CreateTabs(dialog);
    FillGalleryTabs(dialog);
    SelectGalleryTab(dialog, 0);
    ListGalleryFiles(dialog);
    for (int id : kHiddenControls)
        ShowDialogItem(dialog, id, false);
    SetUiTextOf(GetDialogItem(dialog, IDOK), kTextOk);
    SetUiTextOf(GetDialogItem(dialog, IDCANCEL), kTextCancel);
    SetUiTextOf(dialog, s_open.gallery->title);
    for (int id = kFirstCaption; id <= kLastCaption; ++id)
        SendDialogItemMessage(dialog, id, WM_SETFONT, WPARAM(g_hUiFont), 0);
    ShowSelectedTheme(dialog);
    SetFocus(GetDialogItem(dialog, kNameEdit));
}

void EndGallery(WindowHandle dialog, intptr_t result) {
    g_hGalleryDialog = nullptr;
    EndDialog(dialog, result);
}

// OK takes the typed name only when the theme folder holds that file.
void AcceptChoice(WindowHandle dialog) {
    std::string typed = DialogText(dialog, kNameEdit);
    std::string found;
    if (s_open.subFolder.empty() || typed.empty() ||
        !FindNameIgnoringCase(s_open.subFolder.c_str(), typed.c_str(), found) ||
        !IsPlainFile((s_open.subFolder + found).c_str())) {
        EndGallery(dialog, IDCANCEL);
        return;
    }
    *s_open.gallery->choice = found;
    EndGallery(dialog, IDOK);
}

void PickSlot(WindowHandle dialog, int slot, int open) {
    std::string name = SlotName(dialog, slot);
    if (name.empty()) return;
    SetDialogItemText(dialog, kNameEdit, name.c_str());
    if (open) AcceptChoice(dialog);
}

void OnCommand(WindowHandle dialog, int id, int code) {
    if (id == IDOK) AcceptChoice(dialog);
    if (id == IDCANCEL) EndGallery(dialog, IDCANCEL);
    if (id == kNameEdit && code == EN_CHANGE) RepaintSlots(dialog);
    if (id >= kFirstButton && id <= kLastButton && (code == BN_CLICKED || code == BN_DOUBLECLICKED))
        PickSlot(dialog, id - kFirstButton, code == BN_DOUBLECLICKED);
    if (id >= kFirstCaption && id <= kLastCaption && (code == STN_CLICKED || code == STN_DBLCLK))
        PickSlot(dialog, id - kFirstCaption, code == STN_DBLCLK);
}

void OnScroll(WindowHandle dialog, int code, int thumb) {
    int32_t row = s_open.scrollRow;
    if (code == SB_LINEUP) row -= 1;
    if (code == SB_LINEDOWN) row += 1;
    if (code == SB_PAGEUP) row -= 4;
    if (code == SB_PAGEDOWN) row += 4;
    if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) row = thumb;
    int32_t count = ListedCount(dialog);
    if (count == 0) return;
    row = std::clamp(row, 0, GalleryScrollLimit(count));
    if (row == s_open.scrollRow) return;
    SetScrollRow(dialog, row);
    RepaintSlots(dialog);
}

void OnTabChanged(WindowHandle dialog, WindowHandle tabs) {
    SelectGalleryTab(dialog, int(SendMessage(tabs, TCM_GETCURSEL, 0, 0)));
    ListGalleryFiles(dialog);
    ShowSelectedTheme(dialog);
}

void DrawGalleryTab(const DrawItemInfo* item) {
    FillRect(item->dc, item->rect, g_hBackgroundBrush);
    char number[16];
    std::snprintf(number, sizeof number, "%d", item->itemId + 1);
    SetTextColour(item->dc, MakeColour(0, 0, 0));
    SetBackColour(item->dc, kUiBackground);
    SetBackMode(item->dc, OPAQUE);
    Rect r = item->rect;
    r.bottom -= 2;
    DrawText(item->dc, number, -1, &r, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
}

void DrawGalleryThumbnail(WindowHandle dialog, const DrawItemInfo* item) {
    int slot = item->controlId - kFirstButton;
    std::string name = SlotName(dialog, slot);
    std::string path = s_open.subFolder + name;
    DrawThumbnailButton(dialog, item, name.empty() ? nullptr : path.c_str());
    ShowCaption(dialog, slot);
}

void OnDrawItem(WindowHandle dialog, const DrawItemInfo* item) {
    if (item->controlType == ODT_TAB) DrawGalleryTab(item);
    if (item->controlId >= kFirstButton && item->controlId <= kLastButton)
        DrawGalleryThumbnail(dialog, item);
}

LRESULT ControlColour(WindowHandle dialog, DcHandle dc, WindowHandle control) {
    int id = GetWindowId(control);
    SetTextColour(dc, MakeColour(0, 0, 0));
    if (id >= kFirstCaption && id <= kLastCaption) {
        std::string name = SlotName(dialog, id - kFirstCaption);
        std::string typed = DialogText(dialog, kNameEdit);
        if (!name.empty() && NamesEqualIgnoringCase(name.c_str(), typed.c_str()))
            SetTextColour(dc, kSelectedCaption);
    }
    SetBackColour(dc, kUiBackground);
    return LRESULT(g_hBackgroundBrush);
}

intptr_t GalleryDlgProc(const Gallery& gallery, WindowHandle dialog, uint32_t message,
                        WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        s_open = {&gallery, "", 0};
        StartDialog(dialog);
        return 0;
    case WM_DRAWITEM:
        OnDrawItem(dialog, reinterpret_cast<const DrawItemInfo*>(lParam));
        return 1;
    case WM_NOTIFY: {
        const NotifyHeader* header = reinterpret_cast<const NotifyHeader*>(lParam);
        if (header->id == kTabs && header->code == TCN_SELCHANGE)
            OnTabChanged(dialog, header->from);
        return 0;
    }
    case WM_COMMAND:
        OnCommand(dialog, LowWord(wParam), HighWord(wParam));
        return 1;
    case WM_VSCROLL:
        OnScroll(dialog, LowWord(wParam), HighWord(wParam));
        return 1;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR:
        return ControlColour(dialog, DcHandle(wParam), WindowHandle(lParam));
    }
    return 0;
}

WindowHandle MainWindow() {
    return g_hDrawArea ? GetParent(g_hDrawArea) : nullptr;
}

// The document's own name goes where the placement takes the title from, so it stays.
void KeepDocumentTitle() {
    std::vector<char> name(4096, '\0');
    SendToMain(UM_GET_DOCUMENT_FILESPEC, name.size(), LPARAM(name.data()));
    g_ReadFilePath = name.data();
}

// 1 when the placement tool now runs and will end the command itself.
int PlacePicture(const std::string& path) {
    int result = LoadFileToFloatingImage(path.c_str());
    if (result == kLoadUnreadable) WarnUiText(kTextUnreadable);
    if (result != kLoadRead) return 0;
    KeepDocumentTitle();
    if (g_FloatWidth < g_ImageWidth && g_FloatHeight < g_ImageHeight) {
        g_ToolProc = PlaceFloatingImageProc;
        g_PlacingWithoutCommand = 0;
        SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
        return 1;
    }
    CommitFloatingImage(0, 0, std::min(g_ImageWidth, g_FloatWidth) - 1,
                        std::min(g_ImageHeight, g_FloatHeight) - 1);
    FreeFloatingImage(1);
    RedrawViewInPlace();
    return 0;
}

void RunGallery(const Gallery& gallery) {
    intptr_t result =
        RunModalDialog(g_hLanguageModule, kGalleryTemplate, MainWindow(), gallery.dialogProc, 0);
    std::string path = s_open.subFolder + *gallery.choice;
    s_open = {};
    if (result == IDOK && PlacePicture(path)) return;
    SendToMain(UM_COMMAND_END, 0, 0);
}

LRESULT GalleryProc(const Gallery& gallery, WindowHandle window, uint32_t message, WPARAM wParam,
                    LPARAM lParam) {
    if (message == UM_COMMAND_END) return 0;
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    RunGallery(gallery);
    return 0;
}

} // namespace

LRESULT LayoutsProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return GalleryProc(kLayouts, window, message, wParam, lParam);
}

LRESULT LifeImagesProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return GalleryProc(kLifeImages, window, message, wParam, lParam);
}

intptr_t LayoutsDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return GalleryDlgProc(kLayouts, dialog, message, wParam, lParam);
}

intptr_t LifeImagesDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return GalleryDlgProc(kLifeImages, dialog, message, wParam, lParam);
}

const std::string& GallerySubFolder() {
    return s_open.subFolder;
}

int32_t GalleryScrollLimit(int32_t count) {
    return count > 0 ? (count - 1) / kPerRow : 0;
}
