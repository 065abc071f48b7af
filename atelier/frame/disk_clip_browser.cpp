/*
 * Runs as the hook of the system's file dialog and works a page of twelve thumbnails with labels
 * in it. The dialog's own file list and name field are hidden but stay in use: listing
 * notifications rebuild the entry table, and a click can write an entry's name into the field,
 * which RefusePaste checks when the dialog is accepted. s_scrollRow holds the first visible row,
 * and EntryAt maps a slot to a table entry for painting, clicking and colouring alike. The
 * selection lives in the entry table, so clicks that change it are followed by Repaint.
 */
#include "frame/disk_clipboard.h"

#include "colour/checked_text.h"
#include "file/file_thumbnail.h"
#include "frame/disk_clip_list.h"
#include "shell/message_box.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

#include "platform/bars.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <string>

WindowHandle g_hDiskClipDialog = nullptr;

namespace {

constexpr int kFirstButton = 10014;
constexpr int kLastButton = 10025;
constexpr int kFirstLabel = 10027;
constexpr int kLastLabel = 10038;
constexpr int kScrollBar = 10026;
constexpr int kDelete = 10044;
constexpr int kNameEdit = 1152;
constexpr int kTypeList = 1136;
// Hidden controls still work: the name field carries the choice and the type list is used to force
// a relisting. IDOK comes back when exactly one entry is selected.
constexpr int kHiddenControls[] = {1120, 1121, kNameEdit, kTypeList, 1137, IDOK};
constexpr int kSlots = kLastButton - kFirstButton + 1;
constexpr int kPerRow = 3;
constexpr int kPageRows = 4;
// Enough for a time-stamped name without its ending: 140507_090324.bmp shows as 140507_090324.
constexpr size_t kLabelLength = 13;
constexpr int kTextDelete = 1139;
constexpr int kTextPaste = 1250;
constexpr int kTextCancel = 1193;
constexpr int kTextCaption = 1249;
constexpr int kTextDeleteOne = 15;
constexpr int kTextDeleteMany = 1140;
constexpr Colour kSelectedLabel = MakeColour(0, 0, 255);

int32_t s_scrollRow = 0;

std::string UiText(int number) {
    char text[kMessageScratchOffset];
    GetUiString(number, text, sizeof text);
    return text;
}

// The closing slash is guaranteed, so callers append a file name directly; an empty answer gives
// "/".
std::string ListedFolder(WindowHandle dialog) {
    char folder[4096] = "";
    SendMessage(dialog, CDM_GETFOLDERPATH, sizeof folder, LPARAM(folder));
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string FieldName(WindowHandle dialog) {
    char text[4096] = "";
    GetDialogItemText(dialog, kNameEdit, text, sizeof text);
    return FileNameFromWindowText(text);
}

void SetFieldName(WindowHandle dialog, const std::string& name) {
    SetDialogItemText(dialog, kNameEdit, WindowTextFromFileName(name.c_str()).c_str());
}

// The number of the last row, which may be scrolled up to the top: 14 entries give 13 / 3 = 4, and
// row 4 shows entries 12 and 13 alone. An empty table gives 0.
int32_t ScrollLimit() {
    return DiskClipCount() > 0 ? (DiskClipCount() - 1) / kPerRow : 0;
}

// Slot 4 with s_scrollRow 2 gives 4 + 6 = 10. The result may lie beyond the table; GetDiskClipName
// then returns "" and the label stays blank.
int32_t EntryAt(int slot) {
    return slot + kPerRow * s_scrollRow;
}

void ShowLabel(WindowHandle dialog, int slot) {
    std::string name = WindowTextFromFileName(GetDiskClipName(EntryAt(slot)).c_str());
    SetDialogItemText(dialog, kFirstLabel + slot, name.substr(0, kLabelLength).c_str());
}

void Repaint(WindowHandle dialog) {
    SendDialogItemMessage(dialog, kScrollBar, SBM_SETRANGE, 0, ScrollLimit());
    SendDialogItemMessage(dialog, kScrollBar, SBM_SETPOS, WPARAM(s_scrollRow), 1);
    for (int slot = 0; slot < kSlots; ++slot) {
        ShowLabel(dialog, slot);
        // Invalidating a button brings WM_DRAWITEM, which draws its thumbnail. The label is
        // invalidated too, because its colour can change with the selection while its text does
        // not.
        InvalidateRect(GetDialogItem(dialog, kFirstButton + slot), nullptr, false);
        InvalidateRect(GetDialogItem(dialog, kFirstLabel + slot), nullptr, true);
    }
}

// After every listing: the table anew, nothing selected, the first row shown.
void TakeListing(WindowHandle dialog) {
    BuildDiskClipList(dialog, ListedFolder(dialog));
    s_scrollRow = 0;
    Repaint(dialog);
}

void StartBrowser(WindowHandle dialog) {
    g_hDiskClipDialog = dialog;
    s_scrollRow = 0;
    for (int id : kHiddenControls)
        ShowDialogItem(dialog, id, false);
    for (int id = kFirstLabel; id <= kLastLabel; ++id)
        SendDialogItemMessage(dialog, id, WM_SETFONT, WPARAM(g_hUiFont), 0);
    SetDialogItemText(dialog, kDelete, UiText(kTextDelete).c_str());
    SetDialogItemText(dialog, IDOK, UiText(kTextPaste).c_str());
    SetDialogItemText(dialog, IDCANCEL, UiText(kTextCancel).c_str());
    SetWindowText(dialog, UiText(kTextCaption).c_str());
}

void ShowPasteForOneSelected(WindowHandle dialog) {
    ShowDialogItem(dialog, IDOK, CountSelectedDiskClips() == 1);
}

// Shift selects from the entry named in the field to the clicked one and leaves the field alone,
// so further Shift clicks keep the same anchor: with entry 2 in the field, clicking 5 selects 2 to
// 5, and then clicking 0 selects 0 to 2. A name not in the table anchors at entry 0. Control with
// Shift adds the range to the selection. A plain or Control click makes the clicked entry the next
// anchor.
void ClickEntry(WindowHandle dialog, int32_t index) {
    int shift = GetKeyState(VK_SHIFT) < 0;
    int control = GetKeyState(VK_CONTROL) < 0;
    if (shift) {
        int32_t anchor = FindDiskClipName(FieldName(dialog));
        if (!control) ClearDiskClipSelection();
        SelectDiskClipRange(anchor, index);
    } else if (control) {
        ToggleDiskClipSelected(index);
        SetFieldName(dialog, GetDiskClipName(index));
    } else {
        ClearDiskClipSelection();
        // After the clearing, the toggle can only switch the entry on.
        ToggleDiskClipSelected(index);
        SetFieldName(dialog, GetDiskClipName(index));
    }
    ShowPasteForOneSelected(dialog);
    Repaint(dialog);
}

// Slots past the last entry ignore clicks. A double click sends IDOK through the dialog itself, so
// it passes the same RefusePaste check as the button.
void PickSlot(WindowHandle dialog, int slot, int doubleClick) {
    int32_t index = EntryAt(slot);
    if (index >= DiskClipCount()) return;
    if (!doubleClick) {
        ClickEntry(dialog, index);
        return;
    }
    SetFieldName(dialog, GetDiskClipName(index));
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
}

// 1 keeps the dialog open: the name no longer stands for a file of the folder.
int RefusePaste(WindowHandle dialog) {
    std::string folder = ListedFolder(dialog);
    std::string found;
    if (!FindNameIgnoringCase(folder.c_str(), FieldName(dialog).c_str(), found) ||
        !IsPlainFile((folder + found).c_str()))
        return 1;
    // The folder's own spelling goes back into the field, so that the dialog gets the real name
    // even where the case differed.
    SetFieldName(dialog, found);
    return 0;
}

int ConfirmDelete(WindowHandle dialog, int32_t count) {
    std::string question = count == 1 ? UiText(kTextDeleteOne)
                                      : FormatUiText(kTextDeleteMany, {std::to_string(count)});
    // The question goes in as the argument of "%s", so a percent sign in it is not read as a
    // format.
    return ShowMessageBox(dialog, MB_TASKMODAL | MB_ICONWARNING | MB_YESNO, nullptr, "%s",
                          question.c_str()) == IDYES;
}

void DeleteSelected(WindowHandle dialog) {
    int32_t count = CountSelectedDiskClips();
    if (count == 0 || !ConfirmDelete(dialog, count)) return;
    std::string folder = ListedFolder(dialog);
    // The table is left as it is during the loop, so indexes and flags keep matching while files
    // go. The results are not looked at: what is still in the folder comes back with the relisting
    // below.
    for (int32_t i = 0; i < DiskClipCount(); ++i)
        if (IsDiskClipSelected(i)) DeleteDiskClipEntry(folder, GetDiskClipName(i));
    // The field may still name a deleted file.
    SetFieldName(dialog, "");
    // The dialog lists its folder again, which rebuilds the table (TakeListing).
    SendMessage(dialog, WM_COMMAND, MakeWParam(kTypeList, CBN_SELCHANGE),
                LPARAM(GetDialogItem(dialog, kTypeList)));
    // The relisting leaves nothing selected, so this hides Paste.
    ShowPasteForOneSelected(dialog);
}

// Codes without a branch leave the row as it was and return before the repaint. With 14 entries
// the limit is 4, so a page down from row 2 asks for 6 and gets 4.
void Scroll(WindowHandle dialog, int code, int thumb) {
    int32_t row = s_scrollRow;
    if (code == SB_LINEUP) row -= 1;
    if (code == SB_LINEDOWN) row += 1;
    if (code == SB_PAGEUP) row -= kPageRows;
    if (code == SB_PAGEDOWN) row += kPageRows;
    if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) row = thumb;
    row = std::clamp(row, 0, ScrollLimit());
    if (row == s_scrollRow) return;
    s_scrollRow = row;
    Repaint(dialog);
}

// 1 when the layer is to stay out; Cancel, an accepted Paste and the relisting are its own.
int OnCommand(WindowHandle dialog, int id, int code) {
    if (id == IDOK) return RefusePaste(dialog);
    if (id == IDCANCEL) g_hDiskClipDialog = nullptr;
    if (id == kNameEdit && code == EN_CHANGE) Repaint(dialog);
    if (id == kDelete) {
        DeleteSelected(dialog);
        return 1;
    }
    if (id >= kFirstButton && id <= kLastButton) {
        if (code == BN_CLICKED || code == BN_DOUBLECLICKED)
            PickSlot(dialog, id - kFirstButton, code == BN_DOUBLECLICKED);
        return 1;
    }
    // The labels act like their buttons, but static controls report clicks with notification codes
    // of their own.
    if (id >= kFirstLabel && id <= kLastLabel) {
        if (code == STN_CLICKED || code == STN_DBLCLK)
            PickSlot(dialog, id - kFirstLabel, code == STN_DBLCLK);
        return 1;
    }
    return 0;
}

void DrawDiskClipThumbnail(WindowHandle dialog, const DrawItemInfo* item) {
    int slot = item->controlId - kFirstButton;
    std::string name = GetDiskClipName(EntryAt(slot));
    std::string path = ListedFolder(dialog) + name;
    // An empty slot passes nullptr, since its path would be the bare folder.
    DrawThumbnailButton(dialog, item, name.empty() ? nullptr : path.c_str());
    ShowLabel(dialog, slot);
}

// The control's id tells labels from the rest, and the range test has to come first because the
// subtraction gives a slot for labels alone. A selected entry shows as blue label text.
LRESULT ControlColour(DcHandle dc, WindowHandle control) {
    int id = GetWindowId(control);
    int selected =
        id >= kFirstLabel && id <= kLastLabel && IsDiskClipSelected(EntryAt(id - kFirstLabel));
    SetTextColour(dc, selected ? kSelectedLabel : MakeColour(0, 0, 0));
    SetBackColour(dc, kUiBackground);
    return LRESULT(g_hBackgroundBrush);
}

} // namespace

intptr_t DiskClipboardDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        StartBrowser(dialog);
        return 1;
    case WM_NOTIFY: {
        int code = reinterpret_cast<const NotifyHeader*>(lParam)->code;
        // DeleteSelected imitates a choice in the type list, which the dialog reports as
        // CDN_TYPECHANGE, so that is taken like a change of folder.
        if (code == CDN_FOLDERCHANGE || code == CDN_TYPECHANGE) TakeListing(dialog);
        // The dialog ends with the chosen file.
        if (code == CDN_FILEOK) g_hDiskClipDialog = nullptr;
        return 0;
    }
    case WM_DRAWITEM: {
        const DrawItemInfo* item = reinterpret_cast<const DrawItemInfo*>(lParam);
        if (item->controlId < kFirstButton || item->controlId > kLastButton) return 0;
        DrawDiskClipThumbnail(dialog, item);
        return 1;
    }
    case WM_COMMAND:
        return OnCommand(dialog, LowWord(wParam), HighWord(wParam));
    case WM_VSCROLL:
        Scroll(dialog, LowWord(wParam), HighWord(wParam));
        return 1;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR:
        // For the colour messages the result is the background brush itself, not a yes or no.
        return ControlColour(DcHandle(wParam), WindowHandle(lParam));
    }
    return 0;
}
