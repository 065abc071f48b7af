// The page guide dialog: choose a guide from the recent or the whole list, or make one of the
// frame's size.
#include "file/file_settings.h"
#include "file/page_guide.h"
#include "file/page_guide_list.h"

#include "drawarea/image_buffers.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/settings_sections.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include "platform/bars.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <cstdio>

namespace {

constexpr int kTemplate = 131;
// This control is made at run time by CreateTabs, so its id must not clash with the other ids of
// the dialog.
constexpr int kTabs = 100;
constexpr int kRecentList = 1120;
constexpr int kAllList = 1121;
constexpr int kSelectRecent = 1024;
constexpr int kClearRecent = 1025;
constexpr int kSelectAll = 1026;
constexpr int kPortrait = 1040;
constexpr int kLandscape = 1041;
constexpr int kNameEdit = 1152;
constexpr int kCreate = 1027;
constexpr int kCreateCancel = 1028;
constexpr const char* kAllListName = "pageGuides";
constexpr const char* kRecentListName = "recentlyUsedPageGuides";

// ShowPageGuideTab shows and hides the controls of these two lists; a control missing from both
// would stay as it is on either tab.
const int kTab0Controls[] = {1088,         1089,       kRecentList, kAllList,  kSelectRecent,
                             kClearRecent, kSelectAll, IDCANCEL,    kPortrait, kLandscape};
const int kTab1Controls[] = {1090, kNameEdit, kCreate, kCreateCancel};

// Drawing objects owned by the open dialog, created in InitGuideDialog and released on WM_DESTROY.
// The panel brush is handed out for control backgrounds, so it has to last as long as the dialog.
struct GuideDialog {
    BrushHandle panel;
    FontHandle bold;
};
GuideDialog s_dialog;

int ListCount(WindowHandle dialog, int list) {
    return int(SendDialogItemMessage(dialog, list, LB_GETCOUNT, 0, 0));
}

// The extra byte takes the terminator that LB_GETTEXT writes and is cut off again: a length of 12
// reads into 13 bytes and ends as 12. An invalid index gives a negative length and an empty
// string.
std::string ListEntry(WindowHandle dialog, int list, int index) {
    LRESULT length = SendDialogItemMessage(dialog, list, LB_GETTEXTLEN, WPARAM(index), 0);
    if (length < 0) return "";
    std::string text(size_t(length) + 1, '\0');
    SendDialogItemMessage(dialog, list, LB_GETTEXT, WPARAM(index), LPARAM(text.data()));
    text.resize(size_t(length));
    return text;
}

// The list boxes hold the raw guide lines, which DrawListEntry formats while painting, so what is
// read back here can be written to the list file unchanged.
PageGuideLines ListLines(WindowHandle dialog, int list) {
    PageGuideLines lines;
    for (int i = 0; i < ListCount(dialog, list); ++i)
        lines.push_back(ListEntry(dialog, list, i));
    return lines;
}

// LB_ADDSTRING appends or, in a sorted list box, inserts in order, so callers find a line's
// position by its text and not by its place in lines.
void FillList(WindowHandle dialog, int list, const PageGuideLines& lines) {
    SendDialogItemMessage(dialog, list, LB_RESETCONTENT, 0, 0);
    for (const std::string& line : lines)
        SendDialogItemMessage(dialog, list, LB_ADDSTRING, 0, LPARAM(line.c_str()));
}

void WriteList(WindowHandle dialog, int list, const char* name) {
    WritePageGuideList(g_UserName, name, ListLines(dialog, list));
}

// The first entry that begins with the text, without regard to case; -1 for none.
int FindEntry(WindowHandle dialog, int list, const std::string& prefix) {
    for (int i = 0; i < ListCount(dialog, list); ++i)
        if (BeginsWithIgnoringCase(ListEntry(dialog, list, i), prefix)) return i;
    return -1;
}

void SetOrientation(WindowHandle dialog, bool portrait) {
    SendDialogItemMessage(dialog, kPortrait, BM_SETCHECK, portrait ? BST_CHECKED : 0, 0);
    SendDialogItemMessage(dialog, kLandscape, BM_SETCHECK, portrait ? 0 : BST_CHECKED, 0);
}

// Without a selection the buttons keep their state. An orientation field other than "1" counts as
// landscape.
void ShowPageGuideOrientation(WindowHandle dialog) {
    int at = int(SendDialogItemMessage(dialog, kAllList, LB_GETCURSEL, 0, 0));
    if (at < 0) return;
    SetOrientation(dialog,
                   GetPageGuideField(ListEntry(dialog, kAllList, at), kGuideOrientation) == "1");
}

void ShowPageGuideTab(WindowHandle dialog, int tab) {
    for (int id : kTab0Controls)
        ShowDialogItem(dialog, id, tab == 0);
    for (int id : kTab1Controls)
        ShowDialogItem(dialog, id, tab != 0);
    // The page pictures are painted on the dialog itself and belong to the first tab, so a switch
    // needs a full repaint to remove or restore them.
    InvalidateRect(dialog, nullptr, true);
}

void SetUiText(WindowHandle dialog, int text) {
    char words[256];
    GetUiString(text, words, sizeof words);
    SetWindowText(dialog, words);
}

void AddTab(WindowHandle tabs, int index, int text) {
    char words[256];
    GetUiString(text, words, sizeof words);
    TabItem item;
    item.mask = TCIF_TEXT;
    item.text = words;
    SendMessage(tabs, TCM_INSERTITEM, WPARAM(index), LPARAM(&item));
}

void CreateTabs(WindowHandle dialog) {
    // Dialog units, which MapDialogRect turns into pixels so that the tabs scale with the dialog
    // font like the template's controls.
    Rect r{6, 6, 330, 21};
    MapDialogRect(dialog, &r);
    WindowParams p;
    p.className = kTabControlClass;
    // Owner drawing sends WM_DRAWITEM to the dialog, where DrawTab paints the tabs in the panel
    // colour.
    p.style = WS_CHILD | WS_VISIBLE | TCS_OWNERDRAWFIXED | TCS_FOCUSNEVER;
    p.x = r.left;
    p.y = r.top;
    p.width = r.right - r.left;
    p.height = r.bottom - r.top;
    p.parent = dialog;
    p.id = kTabs;
    WindowHandle tabs = CreateWindow(p);
    // A control made with CreateWindow does not take over the dialog's font, so it is passed on by
    // hand.
    SendMessage(tabs, WM_SETFONT, SendMessage(dialog, WM_GETFONT, 0, 0), 0);
    AddTab(tabs, 0, 1516);
    AddTab(tabs, 1, 1517);
}

void InitGuideDialog(WindowHandle dialog) {
    s_dialog.panel = CreateSolidBrush(kUiBackground);
    FontSpec spec;
    // The bold font copies the dialog font and changes just the weight, so both fit on one line in
    // DrawListEntry.
    GetFontSpec(FontHandle(SendMessage(dialog, WM_GETFONT, 0, 0)), &spec);
    spec.weight = FW_BOLD;
    s_dialog.bold = CreateFontFromSpec(spec);
    CreateTabs(dialog);
    SetUiText(dialog, 1415);
    FillList(dialog, kRecentList,
             ReadPageGuideList(PageGuideListPath(g_UserName, kRecentListName)));
    PageGuideLines all = ReadPageGuideList(PageGuideListPath(g_UserName, kAllListName));
    // The program's guides are merged into the user's list and the result is saved at once, so the
    // user's file is updated even when the dialog is cancelled.
    MergeProgramPageGuides(&all, ReadPageGuideList(g_ProgramDir + "pageGuides.txt"));
    FillList(dialog, kAllList, all);
    WriteList(dialog, kAllList, kAllListName);
    // With the selection cleared, ShowPageGuideOrientation below does nothing unless a last used
    // guide is found.
    SendDialogItemMessage(dialog, kAllList, LB_SETCURSEL, WPARAM(-1), 0);
    ShowPageGuideTab(dialog, 0);
    // The comma ends the stored text at a field boundary, so "Letter" cannot match a line that
    // begins with "Letter Small". The ending ",1" is tried before ",2".
    int last = FindEntry(dialog, kAllList, std::string(g_PageGuideLastUsed) + ",1");
    if (last < 0) last = FindEntry(dialog, kAllList, std::string(g_PageGuideLastUsed) + ",2");
    if (last >= 0) SendDialogItemMessage(dialog, kAllList, LB_SETCURSEL, WPARAM(last), 0);
    ShowPageGuideOrientation(dialog);
}

// Turns the selected line into the size globals that the caller reads after the dialog closes,
// then updates the recent list, saves and ends with 1. Without a selection the dialog stays open.
void ChooseGuide(WindowHandle dialog, int list) {
    int at = int(SendDialogItemMessage(dialog, list, LB_GETCURSEL, 0, 0));
    if (at < 0) return;
    std::string entry = ListEntry(dialog, list, at);
    // A recent entry carries the orientation it was used with, while an entry of the whole list
    // takes the one set by the buttons, so the user can turn it.
    bool portrait = list == kRecentList ? GetPageGuideField(entry, kGuideOrientation) == "1"
                                        : SendDialogItemMessage(dialog, kPortrait, BM_GETCHECK, 0,
                                                                0) == BST_CHECKED;
    PageGuideChoice choice = ChoosePageGuide(entry, portrait, g_Resolution);
    g_PageGuideWidth = choice.width;
    g_PageGuideHeight = choice.height;
    std::snprintf(g_PageGuideLastUsed, sizeof g_PageGuideLastUsed, "%s", choice.lastUsed.c_str());
    PageGuideLines recent = ListLines(dialog, kRecentList);
    // Removing the line before adding it moves a guide used again to the end instead of listing it
    // twice.
    RemoveFromRecentPageGuides(&recent, choice.recentLine);
    recent.push_back(choice.recentLine);
    FillList(dialog, kRecentList, recent);
    WriteList(dialog, kRecentList, kRecentListName);
    WriteSystemSettings(g_UserName);
    EndDialog(dialog, 1);
}

void ClearRecent(WindowHandle dialog) {
    char question[512];
    GetUiString(1522, question, sizeof question);
    // Any answer but Yes leaves the list alone. After Yes the box is emptied first, because
    // WriteList saves what the box then holds.
    if (ShowMessageBox(dialog, MB_YESNO | MB_ICONQUESTION, "", "%s", question) != IDYES) return;
    SendDialogItemMessage(dialog, kRecentList, LB_RESETCONTENT, 0, 0);
    WriteList(dialog, kRecentList, kRecentListName);
}

// Makes a guide line from the frame's size and the typed name, adds it to the whole list, saves
// that and returns to the first tab with the line selected. Without a frame it warns and changes
// nothing. The dialog stays open, as the new guide still has to be chosen.
void CreateGuide(WindowHandle dialog) {
    if (g_FrameRect.left == -1) {
        char text[kMessageScratchOffset];
        GetUiString(1, text, sizeof text);
        ShowMessageBox(dialog, MB_TASKMODAL | MB_ICONWARNING, nullptr, "%s", text);
        return;
    }
    char name[200] = "";
    GetDialogItemText(dialog, kNameEdit, name, sizeof name);
    std::string line = PageGuideLineOfFrame(name, g_FrameRect.right - g_FrameRect.left,
                                            g_FrameRect.bottom - g_FrameRect.top, g_Resolution);
    SendDialogItemMessage(dialog, kAllList, LB_ADDSTRING, 0, LPARAM(line.c_str()));
    // The line is looked up again because a sorted list box may have put it anywhere.
    SendDialogItemMessage(dialog, kAllList, LB_SETCURSEL, WPARAM(FindEntry(dialog, kAllList, line)),
                          0);
    WriteList(dialog, kAllList, kAllListName);
    ShowPageGuideOrientation(dialog);
    SendDialogItemMessage(dialog, kTabs, TCM_SETCURSEL, 0, 0);
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the controls have to be switched here as well.
    ShowPageGuideTab(dialog, 0);
}

intptr_t OnCommand(WindowHandle dialog, int id, int code) {
    switch (id) {
    case kSelectRecent:
    case kSelectAll:
        ChooseGuide(dialog, id == kSelectRecent ? kRecentList : kAllList);
        return 1;
    case kRecentList:
    case kAllList:
        if (code == LBN_DBLCLK) ChooseGuide(dialog, id);
        // A selection in the recent list leaves the buttons alone, since its entries bring their
        // own orientation.
        if (code == LBN_SELCHANGE && id == kAllList) ShowPageGuideOrientation(dialog);
        return 1;
    case kClearRecent:
        ClearRecent(dialog);
        return 1;
    case kPortrait:
    case kLandscape:
        SetOrientation(dialog, id == kPortrait);
        return 1;
    case IDCANCEL:
    case kCreateCancel:
        // Ending with 0 makes ReadInPageGuideCmd return without touching the guide or the tool
        // state.
        EndDialog(dialog, 0);
        return 1;
    case kCreate:
        CreateGuide(dialog);
        return 1;
    }
    return 0;
}

// "Letter ( 8.5" X 11" )", or the size alone for a guide without a name.
std::string EntryText(const std::string& line) {
    std::string name = GetPageGuideField(line, kGuideName);
    std::string size = GetPageGuideField(line, kGuideWidth) + "\" X " +
                       GetPageGuideField(line, kGuideHeight) + "\"";
    return name.empty() ? size : name + " ( " + size + " )";
}

void DrawListEntry(const DrawItemInfo* item) {
    // An empty list box that has the focus asks for item -1, which has no text to draw.
    if (item->itemId < 0) return;
    WindowHandle dialog = GetParent(item->control);
    std::string line = ListEntry(dialog, item->controlId, item->itemId);
    bool selected = item->itemState & ODS_SELECTED;
    DcHandle dc = item->dc;
    SetTextColour(dc, selected ? MakeColour(255, 255, 255) : MakeColour(0, 0, 0));
    SetBackColour(dc, selected ? MakeColour(0, 0, 255) : MakeColour(255, 255, 255));
    BrushHandle back =
        CreateSolidBrush(selected ? MakeColour(0, 0, 255) : MakeColour(255, 255, 255));
    FillRect(dc, item->rect, back);
    DeleteObject(back);
    std::string text = EntryText(line);
    Rect r = item->rect;
    DrawText(dc, text.c_str(), -1, &r, DT_LEFT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
    // The whole list shows no orientation, because there it depends on the buttons and not on the
    // entry.
    if (item->controlId != kRecentList) return;
    Size extent;
    // Measured while the regular font is still selected, since the bold one would give another
    // width. Text 120 pixels wide starting at 4 puts the orientation at 124.
    GetTextExtent(dc, text.c_str(), int(text.size()), &extent);
    GdiHandle old = SelectObject(dc, s_dialog.bold);
    const char* orientation =
        GetPageGuideField(line, kGuideOrientation) == "1" ? "  Portrait" : "  Landscape";
    r.left += extent.cx;
    DrawText(dc, orientation, -1, &r, DT_LEFT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
}

void DrawTab(const DrawItemInfo* item) {
    FillRect(item->dc, item->rect, s_dialog.panel);
    TabItem tab;
    // The buffer starts empty, so a tab whose text cannot be fetched is drawn blank.
    char text[256] = "";
    tab.mask = TCIF_TEXT;
    tab.text = text;
    tab.textMax = sizeof text;
    SendMessage(item->control, TCM_GETITEM, WPARAM(item->itemId), LPARAM(&tab));
    SetTextColour(item->dc, MakeColour(0, 0, 0));
    Rect r = item->rect;
    r.bottom -= 2;
    DrawText(item->dc, text, -1, &r, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
}

// Small pictures of a portrait and a landscape page beside the two buttons.
void PaintOrientationPages(WindowHandle dialog) {
    PaintInfo info;
    // BeginPaint and EndPaint run on both tabs, because they validate the window; without them
    // WM_PAINT would keep coming.
    DcHandle dc = BeginPaint(dialog, &info);
    if (SendDialogItemMessage(dialog, kTabs, TCM_GETCURSEL, 0, 0) == 0) {
        PenHandle red = CreatePen(PS_SOLID, 2, MakeColour(255, 0, 0));
        GdiHandle oldPen = SelectObject(dc, red);
        GdiHandle oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        // Dialog units again: 16 x 24 for the upright page and 24 x 16 for the wide one. Each is
        // copied into r because MapDialogRect changes it in place.
        for (Rect r : {Rect{312, 42, 328, 66}, Rect{308, 86, 332, 102}}) {
            MapDialogRect(dialog, &r);
            Rectangle(dc, r.left, r.top, r.right, r.bottom);
        }
        // The old objects go back first, as a pen still selected into a device context must not be
        // deleted.
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(red);
    }
    EndPaint(dialog, &info);
}

void FreeDialogObjects() {
    DeleteObject(s_dialog.panel);
    DeleteObject(s_dialog.bold);
    s_dialog = {};
}

} // namespace

intptr_t PageGuideDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        InitGuideDialog(dialog);
        return 1;
    case WM_COMMAND:
        return OnCommand(dialog, LowWord(wParam), HighWord(wParam));
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
        if (header->id != kTabs || header->code != TCN_SELCHANGE) return 0;
        // TCN_SELCHANGE arrives after the switch, so TCM_GETCURSEL already gives the new tab.
        ShowPageGuideTab(dialog, int(SendMessage(header->from, TCM_GETCURSEL, 0, 0)));
        return 1;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<const DrawItemInfo*>(lParam);
        // The tab control and the list boxes share this message, so whatever is not a tab is drawn
        // as a list entry.
        item->controlType == ODT_TAB ? DrawTab(item) : DrawListEntry(item);
        return 1;
    }
    case WM_PAINT:
        PaintOrientationPages(dialog);
        return 1;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR:
        SetTextColour(DcHandle(wParam), MakeColour(0, 0, 0));
        SetBackColour(DcHandle(wParam), kUiBackground);
        // For the colour messages the result is the background brush itself, not a handled flag.
        // The dialog still owns it and frees it on WM_DESTROY.
        return intptr_t(s_dialog.panel);
    case WM_DESTROY:
        FreeDialogObjects();
        return 0;
    }
    return 0;
}

// The result is the value given to EndDialog: 1 from ChooseGuide, 0 from either cancel button.
int OpenPageGuideDialog() {
    return int(RunModalDialog(g_hLanguageModule, kTemplate, g_hMainWindow, PageGuideDlgProc, 0));
}
