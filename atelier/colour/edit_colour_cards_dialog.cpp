/*
 * Runs the modal dialog that shows the resident cards beside a set read from a file, and lets the
 * user delete, add, clear, recolour, load, save and undo. Messages arrive in
 * EditColorCardsDlgProc, which hands clicks, scrolling and commands to the helpers above it;
 * changes act on g_ColourCards, are written to the resident file and repaint the Colour Box. A
 * click on a viewed chip opens a small captured window that follows the pointer, and the next
 * click either copies the chip into a resident card or ends the drag without a change.
 */
#include "colour/edit_colour_cards_dialog.h"

#include "colour/colour_box_area.h"
#include "colour/colour_card_file.h"
#include "colour/colour_drag.h"
#include "colour/edit_colour_cards.h"
#include "colour/edit_colour_cards_view.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/file_dialog.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>
#include <string>

WindowHandle g_hEditColorCardsDlg = nullptr;
// The resident first row to go back to on Undo; it is -1 until the first change after the dialog
// opens, and that value makes Undo return at once.
int g_EditUndoFirstRow = -1;
char g_EditColorCardsFileName[kEditCardsFileNameSize] = "";
// Borrowed from the viewed set while the drag window exists; it must be cleared before those cards
// are freed.
const ColourEntry* g_DraggedColourEntry = nullptr;

namespace {

enum EditCardsControl {
    ID_EXIT = 107,
    ID_RIGHT_BAR = 108,
    ID_UNDO = 109,
    ID_CAPTION = 110,
    ID_SAVE = 111,
    ID_LOAD = 112,
    ID_VIEW = 113,
    ID_FILE_NAME = 114,
    ID_LEFT_BAR = 104,
};
constexpr int kTextResidentCaption = 1132, kTextTitle = 1245;
constexpr int kTextNoCards = 21, kTextWriteError = 97;

struct PictureButton {
    int id;
    const char* base;
    int x, y, width, height;
};
// Positions and sizes are in EditCardsUnits coordinates; the table serves both to create the
// buttons and to find the picture when one is drawn.
constexpr PictureButton kButtons[] = {
    {ID_VIEW, "ColourCardView", 532, 10, 142, 30},
    {ID_UNDO, "ColourCardUndo", 156, 585, 66, 30},
    {ID_EXIT, "ColourCardExit", 232, 585, 66, 30},
    {ID_SAVE, "ColourCardSave", 156, 620, 142, 30},
    {ID_LOAD, "ColourCardReplace", 156, 655, 142, 30},
};
const FileFilter kAllFiles[] = {{"*.* - All Files", "*.*"}};

WindowHandle s_PreviousFocus = nullptr;
BrushHandle s_Background = nullptr;

void ToMain(uint32_t message, WPARAM wParam = 0) {
    if (g_hMainWindow) SendMessage(g_hMainWindow, message, wParam, 0);
}

void RequestBackup() {
    ToMain(UM_COLOURBOX_BACKUP_CARDS);
}

void RepaintColourBox() {
    ToMain(UM_COLOURBOX_REPAINT, 0);
}

void WriteResidentCards() {
    WriteResidentColourCards();
}

void Repaint(WindowHandle dialog) {
    InvalidateRect(dialog, nullptr, true);
}

std::string UiText(int number) {
    char text[1024];
    GetUiString(number, text, sizeof text);
    return text;
}

void CreateControl(WindowHandle dialog, const char* cls, uint32_t style, int id, const Rect& r,
                   const char* text = "") {
    WindowParams p;
    p.className = cls;
    p.text = text;
    p.style = WS_CHILD | WS_VISIBLE | style;
    p.x = r.left, p.y = r.top, p.width = r.right - r.left, p.height = r.bottom - r.top;
    p.parent = dialog;
    p.id = id;
    WindowHandle control = CreateWindow(p);
    if (control) SendMessage(control, WM_SETFONT, WPARAM(g_hUiFont), 0);
}

// The range runs to the last card's index, so the last card can be scrolled to the top row: five
// cards give 0 to 4, an empty set 0 to 0. The range is set without redrawing because the position
// call redraws the bar.
void SetBar(WindowHandle dialog, int id, int cardCount, int position) {
    WindowHandle bar = GetDialogItem(dialog, id);
    SetScrollRange(bar, SB_CTL, 0, cardCount > 0 ? cardCount - 1 : 0, false);
    SetScrollPos(bar, SB_CTL, position, true);
}

void ShowResidentBar(WindowHandle dialog) {
    SetBar(dialog, ID_LEFT_BAR, g_ColourCards.cardCount, g_ResidentFirstRow);
}

void CreateControls(WindowHandle dialog) {
    std::string caption = UiText(kTextResidentCaption);
    CreateControl(dialog, kStaticClass, SS_CENTER, ID_CAPTION, EditCardsUnits(78, 15, 298, 30),
                  caption.c_str());
    CreateControl(dialog, kStaticClass, SS_CENTER, ID_FILE_NAME, EditCardsUnits(454, 65, 298, 30));
    for (const PictureButton& b : kButtons)
        CreateControl(dialog, kButtonClass, BS_OWNERDRAW, b.id,
                      EditCardsUnits(b.x, b.y, b.width, b.height));
    CreateControl(dialog, kScrollBarClass, SBS_VERT | WS_BORDER, ID_LEFT_BAR,
                  EditCardsUnits(350, 56, 20, 524));
    CreateControl(dialog, kScrollBarClass, SBS_VERT | WS_BORDER, ID_RIGHT_BAR,
                  EditCardsUnits(726, 106, 20, 418));
}

void InitDialog(WindowHandle dialog) {
    // Kept for Destroy, which gives the focus back if that window still exists.
    s_PreviousFocus = GetFocus();
    g_hEditColorCardsDlg = dialog;
    s_Background = CreateSolidBrush(kUiBackground);
    LayoutEditColorCards();
    // No change has been made yet, so Undo does nothing until one is, even if a backup file exists
    // from earlier.
    g_EditUndoFirstRow = -1;
    g_ResidentFirstRow = g_ViewedFirstRow = 0;
    InitColourCardSet(&g_ViewedColourCards);
    MoveWindow(dialog, ScaleX(5), ScaleY(28), ScaleX(765), ScaleY(715));
    CreateControls(dialog);
    ShowResidentBar(dialog);
    SetBar(dialog, ID_RIGHT_BAR, 0, 0);
    SetWindowText(dialog, UiText(kTextTitle).c_str());
}

void Destroy() {
    // A drag still running carries a viewed chip, which goes with the viewed cards.
    if (WindowHandle drag = FindWindowByClass(kEditColourDragClass, nullptr)) DestroyWindow(drag);
    FreeColourCards(&g_ViewedColourCards);
    InitColourCardSet(&g_ViewedColourCards);
    // DrawItem and the control colour messages use this brush, so it has to live until the dialog
    // is destroyed.
    DeleteObject(s_Background);
    s_Background = nullptr;
    g_hEditColorCardsDlg = nullptr;
    if (s_PreviousFocus && IsWindow(s_PreviousFocus)) SetFocus(s_PreviousFocus);
}

void Paint(WindowHandle dialog) {
    PaintInfo ps;
    DcHandle dc = BeginPaint(dialog, &ps);
    Rect client;
    GetClientRect(dialog, &client);
    PaintEditColorCards(dc, {client.left, client.top});
    EndPaint(dialog, &ps);
}

// Class 0 has no pictures: the button stays a plain face.
void DrawItem(const DrawItemInfo* item) {
    for (const PictureButton& b : kButtons) {
        if (b.id != item->controlId) continue;
        BitmapHandle bitmap = LoadButtonPicture(g_hLanguageModule, b.base, 1);
        if (bitmap)
            DrawScaledBitmap(item->dc, item->rect, bitmap, 0);
        else
            FillRect(item->dc, item->rect, s_Background);
    }
}

// ---- Clicks ---------------------------------------------------------------------------

void PressButton(WindowHandle dialog, void (*draw)(DcHandle, int, int), int row) {
    DcHandle dc = GetWindowDc(dialog);
    draw(dc, row, 1);
    ReleaseWindowDc(dialog, dc);
}

void AfterResidentChange() {
    // Must run before the first row is moved, so that Undo returns to the row shown when the
    // change was made.
    g_EditUndoFirstRow = g_ResidentFirstRow;
    RepaintColourBox();
}

void DeleteCardAt(WindowHandle dialog, int row) {
    PressButton(dialog, DrawDeleteCardButton, row);
    if (!DeleteResidentCard(g_ResidentFirstRow + row)) return Repaint(dialog);
    AfterResidentChange();
    // Deleting removes one card, so one step back is enough: with five cards and first row 4, four
    // remain and the first row becomes 3.
    if (g_ResidentFirstRow >= g_ColourCards.cardCount && g_ResidentFirstRow != 0)
        --g_ResidentFirstRow;
    ShowResidentBar(dialog);
    Repaint(dialog);
}

void AddCardAt(WindowHandle dialog, int row) {
    PressButton(dialog, DrawAddCardButton, row);
    if (!InsertViewedCard(g_ViewedFirstRow + row, row)) return Repaint(dialog);
    AfterResidentChange();
    ShowResidentBar(dialog);
    Repaint(dialog);
}

void ClearChip(WindowHandle dialog, int card, int chip) {
    // The backup must be taken before the entry is emptied, or Undo would bring back the empty
    // chip.
    RequestBackup();
    g_EditUndoFirstRow = g_ResidentFirstRow;
    MakeEmptyColourEntry(&GetColourCardNode(&g_ColourCards, card)->entries[chip]);
    WriteResidentCards();
    Repaint(dialog);
    RepaintColourBox();
}

void LeftButtonDown(WindowHandle dialog, LPARAM lParam) {
    int x = PointX(lParam), y = PointY(lParam);
    // Each test runs whatever the one before it found, so the button and chip areas must not
    // overlap, or one click would do two things.
    int row = HitTestDeleteCardButton(x, y, g_ResidentFirstRow, g_ColourCards.cardCount);
    if (row >= 0) DeleteCardAt(dialog, row);
    row = HitTestAddCardButton(x, y, g_ViewedFirstRow, g_ViewedColourCards.cardCount);
    if (row >= 0) AddCardAt(dialog, row);
    int card = 0, chip = 0;
    Rect box;
    // The box is that of the card, from which the drag window takes its size, and the pointer
    // passed on leads into the viewed card itself, not to a copy.
    if (HitTestViewedChip(x, y, &card, &chip, &box))
        CreateEditColourDragWindow(g_hMainWindow, box,
                                   &GetColourCardNode(&g_ViewedColourCards, card)->entries[chip]);
    if (HitTestResidentChip(x, y, &card, &chip, &box)) ClearChip(dialog, card, chip);
}

// ---- Scrolling ------------------------------------------------------------------------

int ScrolledPosition(int code, int position, int current) {
    // A page is four cards. The result may lie outside the range, and Scroll clamps it; codes not
    // listed, such as the end of scrolling, leave the position as it is.
    switch (code) {
    case SB_LINEUP:
        return current - 1;
    case SB_LINEDOWN:
        return current + 1;
    case SB_PAGEUP:
        return current - 4;
    case SB_PAGEDOWN:
        return current + 4;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return position;
    }
    return current;
}

void Scroll(WindowHandle dialog, WPARAM wParam, LPARAM lParam) {
    auto bar = reinterpret_cast<WindowHandle>(lParam);
    int left = bar == GetDialogItem(dialog, ID_LEFT_BAR);
    if (!left && bar != GetDialogItem(dialog, ID_RIGHT_BAR)) return;
    int count = left ? g_ColourCards.cardCount : g_ViewedColourCards.cardCount;
    int current = GetScrollPos(bar, SB_CTL);
    int position = ScrolledPosition(LowWord(wParam), int(HighWord(wParam)), current);
    // Page up from 1 gives -3, which becomes 0, and an empty set also gives 0.
    position = std::clamp(position, 0, count > 0 ? count - 1 : 0);
    if (position == current) return;
    (left ? g_ResidentFirstRow : g_ViewedFirstRow) = position;
    SetScrollPos(bar, SB_CTL, position, true);
    Repaint(dialog);
}

// ---- Commands -------------------------------------------------------------------------

int ChooseFile(WindowHandle dialog, const char* title, int save) {
    std::string folder = ColourCardPath("color_cards");
    FileDialogRequest r;
    r.owner = dialog;
    r.flags = OFN_HIDEREADONLY | OFN_NONETWORKBUTTON | (save ? OFN_OVERWRITEPROMPT : 0);
    r.title = title;
    r.filters = kAllFiles;
    r.filterCount = 1;
    r.filterIndex = 1;
    r.path = g_EditColorCardsFileName;
    r.pathSize = kEditCardsFileNameSize;
    r.initialFolder = folder.c_str();
    return save ? RunSaveFileDialog(&r) : RunOpenFileDialog(&r);
}

void WarnNoCards() {
    // Passing the text through "%s" keeps a percent sign in it from being read as a format.
    ShowMessageBox(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, nullptr, "%s",
                   UiText(kTextNoCards).c_str());
}

// Uses the last '/' as the separator: cards/blue gives blue, and a name without one comes back
// whole. The result points into path.
const char* FileNamePart(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void View(WindowHandle dialog) {
    if (!ChooseFile(dialog, "View Color Cards", 0)) return;
    if (ReadColourCardFile(g_EditColorCardsFileName, &g_ViewedColourCards, 0, 0) != kCardReadLoaded)
        return WarnNoCards();
    // The new set may be shorter than the one before, so its view starts again at the first card.
    g_ViewedFirstRow = 0;
    SetBar(dialog, ID_RIGHT_BAR, g_ViewedColourCards.cardCount, 0);
    SetDialogItemText(dialog, ID_FILE_NAME, FileNamePart(g_EditColorCardsFileName));
    Repaint(dialog);
}

// A cancelled confirmation leaves the resident cards and everything else as they were.
void Load(WindowHandle dialog) {
    if (!ChooseFile(dialog, "Load Color Cards", 0)) return;
    // The last argument is 1 here and 0 in View and Undo; a cancelled answer is handled apart from
    // the failures so that no warning appears.
    int answer = ReadColourCardFile(g_EditColorCardsFileName, &g_ColourCards, 0, 1);
    if (answer == kCardReadCancelled) return;
    if (answer != kCardReadLoaded) return WarnNoCards();
    g_EditUndoFirstRow = g_ResidentFirstRow;
    g_ResidentFirstRow = g_ColourCards.currentCard = g_ColourCards.firstVisibleTab = 0;
    ShowResidentBar(dialog);
    Repaint(dialog);
    RepaintColourBox();
    WriteResidentCards();
}

void Save(WindowHandle dialog) {
    if (!ChooseFile(dialog, "Save Color Cards", 1)) return;
    if (!WriteColourCardFile(g_EditColorCardsFileName, &g_ColourCards))
        ShowMessageBox(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, nullptr, "%s",
                       UiText(kTextWriteError).c_str());
}

// The backup holds the set before the last change; reading it backs up the current set,
// so a second Undo brings the change back.
void Undo(WindowHandle dialog) {
    if (g_EditUndoFirstRow == -1) return;
    // On a failed read the rows are not swapped and Undo stays available.
    if (ReadColourCardFile(ColourCardPath("clrcards.tmp").c_str(), &g_ColourCards, 0, 0) !=
        kCardReadLoaded)
        return;
    // Swapping the rows lets a second Undo return to the place the first one left: 2 shown and 5
    // kept become 5 shown and 2 kept. The clamp then covers a set with fewer cards.
    std::swap(g_ResidentFirstRow, g_EditUndoFirstRow);
    g_ResidentFirstRow = std::min(g_ResidentFirstRow, g_ColourCards.cardCount - 1);
    ShowResidentBar(dialog);
    Repaint(dialog);
    RepaintColourBox();
    WriteResidentCards();
}

void Command(WindowHandle dialog, int id) {
    switch (id) {
    case ID_EXIT:
        EndDialog(dialog, 0);
        break;
    case ID_UNDO:
        Undo(dialog);
        break;
    case ID_SAVE:
        Save(dialog);
        break;
    case ID_LOAD:
        Load(dialog);
        break;
    case ID_VIEW:
        View(dialog);
        break;
    }
}

// ---- The drag window ------------------------------------------------------------------

void PaintDragWindow(WindowHandle window) {
    PaintInfo ps;
    DcHandle dc = BeginPaint(window, &ps);
    Rect r;
    GetClientRect(window, &r);
    if (g_DraggedColourEntry)
        FillColourRect(dc, r.left, r.top, r.right, r.bottom,
                       EntryColourRef(g_DraggedColourEntry->screen));
    EndPaint(window, &ps);
}

void DropDraggedColour(WindowHandle window) {
    Point p;
    GetCursorPos(&p);
    WindowHandle dialog = g_hEditColorCardsDlg;
    int card = 0, chip = 0;
    Rect box;
    const ColourEntry* entry = g_DraggedColourEntry;
    // The order matters: ScreenToClient turns p into dialog coordinates before the hit test reads
    // it. A click away from a resident chip closes the drag window and changes nothing.
    if (!dialog || !entry || !ScreenToClient(dialog, &p) ||
        !HitTestResidentChip(p.x, p.y, &card, &chip, &box))
        return void(DestroyWindow(window));
    RequestBackup();
    g_EditUndoFirstRow = g_ResidentFirstRow;
    // The entry is copied by assignment while the pointer is still valid, before DestroyWindow
    // ends the drag.
    GetColourCardNode(&g_ColourCards, card)->entries[chip] = *entry;
    WriteResidentCards();
    DestroyWindow(window);
    InvalidateRect(dialog, &box, true);
    RepaintColourBox();
}

} // namespace

void RunEditColourCards() {
    RunModalDialog(g_hLanguageModule, kEditColourCardsTemplate, g_hMainWindow,
                   EditColorCardsDlgProc, 0);
}

intptr_t EditColorCardsDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                               LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        InitDialog(dialog);
        return 0;
    case WM_PAINT:
        Paint(dialog);
        return 1;
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<const DrawItemInfo*>(lParam));
        return 1;
    case WM_COMMAND:
        // Every other command, Esc's Cancel too, is ignored.
        Command(dialog, LowWord(wParam));
        return 1;
    case WM_VSCROLL:
        Scroll(dialog, wParam, lParam);
        return 1;
    case WM_LBUTTONDOWN:
        LeftButtonDown(dialog, lParam);
        return 1;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        SetBackColour(reinterpret_cast<DcHandle>(wParam), kUiBackground);
        SetTextColour(reinterpret_cast<DcHandle>(wParam), MakeColour(0, 0, 0));
        // The returned brush paints the background of the dialog and its static controls; it stays
        // owned by the dialog and is deleted in Destroy.
        return intptr_t(s_Background);
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return 1;
    case WM_DESTROY:
        Destroy();
        return 0;
    }
    return 0;
}

WindowHandle CreateEditColourDragWindow(WindowHandle owner, const Rect& cardBox,
                                        const ColourEntry* entry) {
    WindowClass cls;
    cls.name = kEditColourDragClass;
    cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cls.proc = EditColourDragWndProc;
    cls.cursor = g_hHandCursor;
    cls.background = kUiBackground;
    RegisterWindowClass(cls); // fails when already registered; the class is then used
    // Chips have one size throughout a box, so chip 0 gives the size of the drag window for
    // whichever chip was clicked.
    Rect chip = EditCardChipRect(cardBox.left, cardBox.top, cardBox.right - cardBox.left,
                                 cardBox.bottom - cardBox.top, 0);
    // The cast is needed because the creation parameter is not const; the window procedure takes
    // it back as a const pointer and does not write through it.
    return CreateChipDragWindow(kEditColourDragClass, owner, chip.right - chip.left,
                                chip.bottom - chip.top, const_cast<ColourEntry*>(entry));
}

LRESULT EditColourDragWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        g_DraggedColourEntry =
            static_cast<const ColourEntry*>(reinterpret_cast<WindowParams*>(lParam)->createParam);
        // Capture sends the mouse messages here even when the pointer is outside this small
        // window, so a click over the dialog reaches DropDraggedColour.
        SetCapture(window);
        return 0;
    case WM_DESTROY:
        // The capture is given up only if this window still holds it.
        if (GetCapture() == window) ReleaseCapture();
        g_DraggedColourEntry = nullptr;
        return 0;
    case WM_PAINT:
        return PaintDragWindow(window), 0;
    case WM_MOUSEMOVE:
        return FollowPointerWithDragWindow(window, lParam), 0;
    // The drop happens on the next press of the button, not on its release.
    case WM_LBUTTONDOWN:
        return DropDraggedColour(window), 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
