/*
 * Runs a modal picture browser over a library of category folders and returns the path of the file
 * picked. s_open holds the state of the open dialog: choosing a tab sets the folder, the folder is
 * listed, and twelve button and caption slots show a scrolled window of that list. Picking a slot
 * writes its name into a hidden edit field, which both marks the caption and is what OK reads
 * back. Thumbnails are read and drawn when first needed and live until the next listing or the end
 * of the dialog.
 */
#include "file/galleries_browser.h"

#include "drawarea/draw_area.h"
#include "file/file_thumbnail.h"
#include "shell/shared_services.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include "platform/bars.h"
#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

WindowHandle g_hGalleryDialog = nullptr;

namespace {

constexpr int kGalleryTemplate = 129;
constexpr int kFolderName = 10082;
constexpr int kFirstButton = 10014;
constexpr int kLastButton = 10025;
constexpr int kFirstCaption = 10027;
constexpr int kLastCaption = 10038;
constexpr int kScrollBar = 10026;
constexpr int kFileList = 1120;
constexpr int kNameEdit = 1152;
// Hidden from the user but still at work: the name field holds the current pick, and its change
// notice repaints the slots.
constexpr int kHiddenControls[] = {kFileList, 1121, kNameEdit, 1136, 1137};
// Twelve slots, shown as four rows of three. The caption ids run parallel to the button ids, so
// one slot number serves both.
constexpr int kSlots = kLastButton - kFirstButton + 1;
constexpr int kPerRow = 3;
constexpr int kTextOk = 1192;
constexpr int kTextCancel = 1193;
constexpr int kNameSize = 200;
constexpr Colour kSelectedCaption = MakeColour(0, 0, 255);

// A file's thumbnail, read from disk the first time its button is drawn, and the button's
// picture drawn from it at the size and background it was last drawn with.
struct CachedThumbnail {
    // Set by the first search whether or not it finds anything, so a file without a thumbnail is
    // not searched again.
    int probed = 0;
    int found = 0;
    ImageBuffer image;
    // Owned here and deleted with the entry. The brush and font below are kept just for comparison
    // and are not freed.
    BitmapHandle button = nullptr;
    int32_t buttonWidth = 0, buttonHeight = 0;
    BrushHandle buttonBehind = nullptr;
    GdiHandle buttonFont = nullptr;
};

// The open browser: the selected category folder, its files in list order and their
// thumbnails are held here, the process's folder stays.
struct OpenBrowser {
    // Points at the caller's description, which must outlive the dialog.
    const GalleryBrowser* browser = nullptr;
    std::vector<std::string> categories;
    // Ends in a slash, so that a file name can be appended directly. Empty means that no category
    // is open.
    std::string subFolder;
    std::vector<std::string> names;
    std::vector<CachedThumbnail> thumbnails;
    // Each slot's caption as last set, so that a repaint sets only a changed one.
    std::vector<std::string> captions = std::vector<std::string>(kSlots);
    std::vector<int> captionSet = std::vector<int>(kSlots);
    // The list index and listing each slot's caption was made from: a repaint of the same
    // picture makes it again only after the list is read anew.
    std::vector<int32_t> captionIndex = std::vector<int32_t>(kSlots, -1);
    std::vector<int32_t> captionListing = std::vector<int32_t>(kSlots);
    // Goes up with each reading of the list, which makes captions from an earlier listing count as
    // outdated even at the same index.
    int32_t listing = 0;
    DcHandle buttonDc = nullptr;
    int32_t scrollRow = 0;
};
OpenBrowser s_open;

std::string LibraryFolder(const GalleryBrowser& browser) {
    // The folder is appended without a separator, so g_ProgramDir has to end in one.
    return g_ProgramDir + browser.folder + "/";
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

int32_t ListedCount() {
    return int32_t(s_open.names.size());
}

// The file name (as on disk) at the list index; empty past the end.
std::string ListedName(int32_t index) {
    if (index < 0 || index >= ListedCount()) return "";
    return s_open.names[size_t(index)];
}

int32_t SlotIndex(int slot) {
    // With scrollRow 2, slot 4 shows list index 10. The result may lie past the end of the list,
    // where ListedName answers with an empty name.
    return slot + kPerRow * s_open.scrollRow;
}

void FreeThumbnails() {
    // The bitmaps can be deleted here because DrawCachedButton takes each one out of the memory
    // context again after use.
    for (CachedThumbnail& t : s_open.thumbnails) {
        FreeImage(&t.image);
        if (t.button) DeleteObject(t.button);
    }
    s_open.thumbnails.clear();
}

const ImageBuffer* SlotThumbnail(int32_t index) {
    // The index is not checked, so callers first make sure that the slot has a name. The returned
    // image belongs to the cache and is gone after the next listing.
    CachedThumbnail& t = s_open.thumbnails[size_t(index)];
    if (!t.probed) {
        t.probed = 1;
        t.found = FindFileThumbnail((s_open.subFolder + ListedName(index)).c_str(), &t.image);
    }
    return t.found ? &t.image : nullptr;
}

void FillGalleryTabs(WindowHandle dialog) {
    WindowHandle tabs = GetDialogItem(dialog, s_open.browser->tabId);
    SendMessage(tabs, TCM_DELETEALLITEMS, 0, 0);
    s_open.categories.clear();
    ListFolder(LibraryFolder(*s_open.browser).c_str(), LIST_FOLDERS, s_open.categories);
    // Tabs are added in the order of s_open.categories, so a tab number is also an index into that
    // list.
    for (const std::string& category : s_open.categories) {
        std::string text = WindowTextFromFileName(category.c_str());
        TabItem item;
        item.mask = TCIF_TEXT;
        item.text = text.data();
        SendMessage(tabs, TCM_INSERTITEM, SendMessage(tabs, TCM_GETITEMCOUNT, 0, 0), LPARAM(&item));
    }
}

// The tab of the category last opened, else the first.
int StartingTab() {
    const GalleryBrowser& b = *s_open.browser;
    if (!b.pageLastUsed) return 0;
    for (size_t i = 0; i < s_open.categories.size(); ++i)
        if (s_open.categories[i] == b.pageLastUsed) return int(i);
    // A remembered category whose folder no longer exists also falls back to the first tab.
    return 0;
}

// The settings field keeps the name only when it fits; the browser works on without it.
void RememberCategory(const std::string& category) {
    const GalleryBrowser& b = *s_open.browser;
    // The strict comparison leaves room for the closing zero: a field of 20 bytes takes names of
    // up to 19.
    if (b.pageLastUsed && category.size() < b.pageLastUsedSize)
        std::memcpy(b.pageLastUsed, category.c_str(), category.size() + 1);
}

void SelectGalleryTab(WindowHandle dialog, int tab) {
    // Cleared first, so that a library without categories leaves no folder behind and the listing
    // comes out empty. The file list still belongs to the previous category until the caller runs
    // ListGalleryFiles.
    s_open.subFolder.clear();
    int count = int(s_open.categories.size());
    if (count <= 0) return;
    // Also turns the -1 of a tab control without a selection into the first tab.
    tab = std::clamp(tab, 0, count - 1);
    SendDialogItemMessage(dialog, s_open.browser->tabId, TCM_SETCURSEL, WPARAM(tab), 0);
    const std::string& category = s_open.categories[size_t(tab)];
    SetDialogItemText(dialog, kFolderName, WindowTextFromFileName(category.c_str()).c_str());
    s_open.subFolder = LibraryFolder(*s_open.browser) + category + "/";
    RememberCategory(category);
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The cast is needed because tolower is undefined for negative values, which bytes above
        // 127 have where char is signed.
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

void ListGalleryFiles(WindowHandle dialog) {
    SendDialogItemMessage(dialog, kFileList, LB_RESETCONTENT, 0, 0);
    // The thumbnails go by list index, so they are dropped together with the old names.
    FreeThumbnails();
    s_open.names.clear();
    ++s_open.listing;
    if (s_open.subFolder.empty()) return;
    ListFolder(s_open.subFolder.c_str(), LIST_FILES, s_open.names);
    // Names that differ only in case compare as equal and keep the order in which the folder gave
    // them.
    std::stable_sort(s_open.names.begin(), s_open.names.end(), LessIgnoringCase);
    // One fresh, unsearched entry for each name keeps both lists the same length, which
    // SlotThumbnail relies on.
    s_open.thumbnails.resize(s_open.names.size());
    for (const std::string& name : s_open.names)
        SendDialogItemMessage(dialog, kFileList, LB_ADDSTRING, 0,
                              LPARAM(WindowTextFromFileName(name.c_str()).c_str()));
}

// The caption of a slot: its name without a leading number.
void ShowCaption(WindowHandle dialog, int slot) {
    size_t i = size_t(slot);
    int32_t index = SlotIndex(slot);
    // The first of two checks: with the same index from the same listing the name need not even be
    // looked up. The second compares the finished text, for instance when an empty slot stays
    // empty in a new category.
    if (s_open.captionSet[i] && s_open.captionIndex[i] == index &&
        s_open.captionListing[i] == s_open.listing)
        return;
    s_open.captionIndex[i] = index;
    s_open.captionListing[i] = s_open.listing;
    std::string name = WindowTextFromFileName(ListedName(index).c_str());
    // Room for the full name, in case there is no number to strip.
    std::vector<char> caption(name.size() + 1, '\0');
    StripLeadingNumber(name.c_str(), caption.data());
    // Setting an equal text again would repaint the caption for nothing.
    if (s_open.captionSet[i] && s_open.captions[i] == caption.data()) return;
    SetDialogItemText(dialog, kFirstCaption + slot, caption.data());
    s_open.captions[i] = caption.data();
    s_open.captionSet[i] = 1;
}

void RepaintSlots(WindowHandle dialog) {
    for (int slot = 0; slot < kSlots; ++slot) {
        ShowCaption(dialog, slot);
        // The button is not erased, since its picture covers it, which avoids flicker. The caption
        // is erased and repainted even when its text is unchanged, because ControlColour decides
        // during that repaint whether it is the marked one.
        InvalidateRect(GetDialogItem(dialog, kFirstButton + slot), nullptr, false);
        InvalidateRect(GetDialogItem(dialog, kFirstCaption + slot), nullptr, true);
    }
}

void SetScrollRow(WindowHandle dialog, int32_t row) {
    s_open.scrollRow = row;
    SendDialogItemMessage(dialog, kScrollBar, SBM_SETPOS, WPARAM(row), 1);
}

// After a change of category: the range for the listed pictures, the first row shown.
void ShowSelectedCategory(WindowHandle dialog) {
    // The position is set after the range, and always to 0, since the old row may lie beyond the
    // end of a shorter category.
    SendDialogItemMessage(dialog, kScrollBar, SBM_SETRANGE, 0, GalleryScrollLimit(ListedCount()));
    SetScrollRow(dialog, 0);
    InvalidateRect(dialog, nullptr, true);
    RepaintSlots(dialog);
}

void CreateTabs(WindowHandle dialog) {
    // Given in dialog units and turned into pixels by MapDialogRect, so that the tabs follow the
    // dialog's font.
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
    p.id = s_open.browser->tabId;
    WindowHandle tabs = CreateWindow(p);
    WPARAM font = SendMessage(dialog, WM_GETFONT, 0, 0);
    SendMessage(tabs, WM_SETFONT, font, 0);
    Size extent{0, 0};
    DcHandle dc = GetWindowDc(dialog);
    // The text must be measured in the font the tabs use. The former font is put back before the
    // context is released.
    GdiHandle old = SelectObject(dc, GdiHandle(font));
    GetTextExtent(dc, "WW", 2, &extent);
    SelectObject(dc, old);
    ReleaseWindowDc(dialog, dc);
    SendMessage(tabs, TCM_SETMINTABWIDTH, 0, extent.cx + 2);
    // Width goes into the low word and height into the high one: a text of 20 x 16 gives 22 | (18
    // << 16).
    SendMessage(tabs, TCM_SETITEMSIZE, 0, LPARAM((extent.cx + 2) | ((extent.cy + 2) << 16)));
}

// The order matters: the tab control must exist before it is filled, the categories must be known
// before one is selected, and the files must be listed before the scroll range and captions are
// set.
void StartDialog(WindowHandle dialog) {
    g_hGalleryDialog = dialog;
    CreateTabs(dialog);
    FillGalleryTabs(dialog);
    SelectGalleryTab(dialog, StartingTab());
    ListGalleryFiles(dialog);
    for (int id : kHiddenControls)
        ShowDialogItem(dialog, id, false);
    SetUiTextOf(GetDialogItem(dialog, IDOK), kTextOk);
    SetUiTextOf(GetDialogItem(dialog, IDCANCEL), kTextCancel);
    SetUiTextOf(dialog, s_open.browser->title);
    for (int id = kFirstCaption; id <= kLastCaption; ++id)
        SendDialogItemMessage(dialog, id, WM_SETFONT, WPARAM(g_hUiFont), 0);
    ShowSelectedCategory(dialog);
    SetFocus(GetDialogItem(dialog, kNameEdit));
}

void EndGallery(WindowHandle dialog, intptr_t result) {
    g_hGalleryDialog = nullptr;
    EndDialog(dialog, result);
}

// Kept outside s_open because CloseBrowser resets that before RunGalleryBrowser has read the path.
std::string s_chosenPath;

// OK takes the typed name only when the category shown holds that file.
void AcceptChoice(WindowHandle dialog) {
    // The window text is turned back into a file name before the search. The path is then built
    // from the spelling found on disk, not from the typed one. An empty, unknown or unusable name
    // closes the dialog as a cancel.
    std::string typed = FileNameFromWindowText(DialogText(dialog, kNameEdit).c_str());
    std::string found;
    if (s_open.subFolder.empty() || typed.empty() ||
        !FindNameIgnoringCase(s_open.subFolder.c_str(), typed.c_str(), found) ||
        !IsPlainFile((s_open.subFolder + found).c_str())) {
        EndGallery(dialog, IDCANCEL);
        return;
    }
    s_chosenPath = s_open.subFolder + found;
    EndGallery(dialog, IDOK);
}

// A single click just selects, a double click also accepts; slots past the end of the list ignore
// both. The name travels through the edit field, whose change notice repaints the captions and
// from which AcceptChoice reads it.
void PickSlot(WindowHandle dialog, int slot, int open) {
    std::string name = ListedName(SlotIndex(slot));
    if (name.empty()) return;
    SetDialogItemText(dialog, kNameEdit, WindowTextFromFileName(name.c_str()).c_str());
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
    // Four rows are the twelve slots of one full page.
    if (code == SB_PAGEUP) row -= 4;
    if (code == SB_PAGEDOWN) row += 4;
    if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) row = thumb;
    int32_t count = ListedCount();
    if (count == 0) return;
    row = std::clamp(row, 0, GalleryScrollLimit(count));
    // Scroll codes not handled above leave the row as it was and end here, without a repaint.
    if (row == s_open.scrollRow) return;
    SetScrollRow(dialog, row);
    RepaintSlots(dialog);
}

void OnTabChanged(WindowHandle dialog, WindowHandle tabs) {
    // The same sequence as at the start of the dialog: select the folder, list it, then show it
    // from its first row.
    SelectGalleryTab(dialog, int(SendMessage(tabs, TCM_GETCURSEL, 0, 0)));
    ListGalleryFiles(dialog);
    ShowSelectedCategory(dialog);
}

void DrawGalleryTab(const DrawItemInfo* item) {
    FillRect(item->dc, item->rect, g_hBackgroundBrush);
    char number[16];
    // Tabs carry a running number from 1, so the first item reads "1"; the category's name appears
    // in the kFolderName field once its tab is selected.
    std::snprintf(number, sizeof number, "%d", item->itemId + 1);
    SetTextColour(item->dc, MakeColour(0, 0, 0));
    SetBackColour(item->dc, kUiBackground);
    SetBackMode(item->dc, OPAQUE);
    Rect r = item->rect;
    r.bottom -= 2;
    DrawText(item->dc, number, -1, &r, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
}

// The font selected into the context, which a missing thumbnail's text is drawn with.
GdiHandle CurrentFont(DcHandle dc) {
    // Selecting another font is what returns the current one, so a stock font is swapped in and at
    // once swapped out again.
    GdiHandle font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SelectObject(dc, font);
    return font;
}

// The button's picture drawn once into a bitmap of its own, then copied at each repaint;
// 0 when no bitmap can be had.
int DrawCachedButton(const DrawItemInfo* item, int32_t index, BrushHandle behind) {
    const ImageBuffer* thumbnail = SlotThumbnail(index);
    CachedThumbnail& t = s_open.thumbnails[size_t(index)];
    int32_t width = item->rect.right - item->rect.left, height = item->rect.bottom - item->rect.top;
    if (width <= 0 || height <= 0) return 0;
    // Made at the first drawing and shared by the buttons; CloseBrowser deletes it.
    if (!s_open.buttonDc) s_open.buttonDc = CreateMemoryDc(nullptr);
    if (!s_open.buttonDc) return 0;
    // Only a missing thumbnail's text is drawn with the font: a picture never looks it up.
    GdiHandle font = thumbnail ? nullptr : CurrentFont(item->dc);
    // The bitmap is reused while size, background and font match. For a real thumbnail the font is
    // null both times, so a change of font does not cause it to be drawn again.
    int fresh = !t.button || t.buttonWidth != width || t.buttonHeight != height ||
                t.buttonBehind != behind || t.buttonFont != font;
    if (fresh) {
        if (t.button) DeleteObject(t.button);
        t.button = CreateCompatibleBitmap(item->dc, width, height);
        // The entry's bitmap is now null, so the next repaint tries again, while the caller draws
        // straight into the button this time.
        if (!t.button) return 0;
        t.buttonWidth = width, t.buttonHeight = height, t.buttonBehind = behind;
        t.buttonFont = font;
    }
    GdiHandle old = SelectObject(s_open.buttonDc, t.button);
    if (fresh) {
        GdiHandle oldFont = font ? SelectObject(s_open.buttonDc, font) : nullptr;
        // The copy aims the drawing at the bitmap, whose origin is 0, 0, instead of at the
        // button's place in the original context.
        DrawItemInfo local = *item;
        local.dc = s_open.buttonDc;
        local.rect = {0, 0, width, height};
        DrawThumbnailPicture(&local, 1, thumbnail, behind);
        if (oldFont) SelectObject(s_open.buttonDc, oldFont);
    }
    BitBlt(item->dc, item->rect.left, item->rect.top, width, height, s_open.buttonDc, 0, 0,
           SRCCOPY);
    // A bitmap still selected into a context cannot be deleted, so it is taken out after each use.
    SelectObject(s_open.buttonDc, old);
    return 1;
}

void DrawGalleryThumbnail(WindowHandle dialog, const DrawItemInfo* item) {
    int slot = item->controlId - kFirstButton;
    int32_t index = SlotIndex(slot);
    std::string name = ListedName(index);
    BrushHandle behind = s_open.browser->whiteBehindThumbnails
                             ? BrushHandle(GetStockObject(WHITE_BRUSH))
                             : g_hBackgroundBrush;
    int hasFile = !name.empty();
    // An empty slot has no cache entry, so hasFile must be tested before DrawCachedButton uses the
    // index. The direct drawing serves empty slots and the case that no bitmap could be made.
    if (!hasFile || !DrawCachedButton(item, index, behind))
        DrawThumbnailPicture(item, hasFile, hasFile ? SlotThumbnail(index) : nullptr, behind);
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
        std::string name = ListedName(SlotIndex(id - kFirstCaption));
        std::string typed = FileNameFromWindowText(DialogText(dialog, kNameEdit).c_str());
        // The caption whose file is named in the hidden edit field is shown in blue. The full name
        // on disk is compared, not the shortened caption text.
        if (!name.empty() && NamesEqualIgnoringCase(name.c_str(), typed.c_str()))
            SetTextColour(dc, kSelectedCaption);
    }
    SetBackColour(dc, kUiBackground);
    return LRESULT(g_hBackgroundBrush);
}

void CloseBrowser() {
    // Bitmaps and images have to be freed before the reset, which would otherwise lose their
    // handles. On a browser that was never opened this does nothing, so it may be called at both
    // ends of a run.
    FreeThumbnails();
    if (s_open.buttonDc) DeleteDc(s_open.buttonDc);
    s_open = {};
}

WindowHandle MainWindow() {
    return g_hDrawArea ? GetParent(g_hDrawArea) : nullptr;
}

} // namespace

intptr_t GalleryBrowserDlgProc(const GalleryBrowser& browser, WindowHandle dialog, uint32_t message,
                               WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        CloseBrowser();
        s_open.browser = &browser;
        StartDialog(dialog);
        // Zero tells the dialog manager to leave the focus where StartDialog has put it.
        return 0;
    case WM_DRAWITEM:
        OnDrawItem(dialog, reinterpret_cast<const DrawItemInfo*>(lParam));
        return 1;
    case WM_NOTIFY: {
        const NotifyHeader* header = reinterpret_cast<const NotifyHeader*>(lParam);
        if (int(header->id) == browser.tabId && header->code == TCN_SELCHANGE)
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
    case WM_DESTROY:
        // Covers a dialog destroyed without passing through EndGallery; the comparison leaves the
        // handle of another dialog alone.
        if (g_hGalleryDialog == dialog) g_hGalleryDialog = nullptr;
        return 0;
    }
    return 0;
}

std::string RunGalleryBrowser(const GalleryBrowser& browser) {
    s_chosenPath.clear();
    // The description's own dialogProc must lead back to GalleryBrowserDlgProc with the same
    // description. The call returns once the dialog has ended, and any result but IDOK gives an
    // empty path.
    intptr_t result =
        RunModalDialog(g_hLanguageModule, kGalleryTemplate, MainWindow(), browser.dialogProc, 0);
    CloseBrowser();
    std::string path = result == IDOK ? s_chosenPath : "";
    s_chosenPath.clear();
    return path;
}

const std::string& GallerySubFolder() {
    // A reference into the live state: it changes with the selected tab and is empty once the
    // browser has closed.
    return s_open.subFolder;
}

int32_t GalleryScrollLimit(int32_t count) {
    // The last row that may stand at the top: 13 pictures give (13 - 1) / 3 = 4, and row 4 begins
    // with index 12, the last picture. An empty list gives 0.
    return count > 0 ? (count - 1) / kPerRow : 0;
}
