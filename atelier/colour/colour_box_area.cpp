/*
 * Runs the colour area: the current colour, command buttons, tabbed colour cards with their chips,
 * and the pen width. ColourBoxAreaWndProc passes each message to a helper; clicks that start a
 * tool or choose a colour become messages to the main window, and the current entry held here
 * changes when UM_SET_CURRENT_COLOUR arrives at this window. Painting and hit testing share the
 * rectangles in g_ColourBoxLayout, which Create computes first. The cards in g_ColourCards are
 * loaded on creation, written to the user's file after edits made here, and written again and
 * freed on destruction.
 */
#include "colour/colour_box_area.h"

#include "colour/colour_card_file.h"
#include "colour/colour_chips.h"
#include "colour/colour_convert.h"
#include "colour/colour_drag.h"
#include "colour/colour_entry.h"
#include "colour/colour_finder.h"
#include "colour/colour_information.h"
#include "colour/colour_settings.h"
#include "colour/colour_state.h"
#include "colour/display_mode_buttons.h"
#include "colour/edit_colour_cards_dialog.h"
#include "colour/extract_colours.h"
#include "colour/rgb_glides.h"
#include "colour/system_colours_window.h"
#include "drawarea/draw_area.h"
#include "shell/keyboard_shortcuts.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/shared_services.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "tools/pen_state.h"

#include "platform/bars.h"
#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/module.h"
#include "platform/paint.h"
#include "platform/timer.h"
#include "platform/window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

WindowHandle g_hColourBoxArea = nullptr;
ColourBoxLayout g_ColourBoxLayout;

// The rect and hwnd of the button records are filled in by Create. LeftButtonDown carries out the
// kKindImmediate ones itself and hands the kKindTool ones to the main window through StartRecord.
CommandRecord g_PrevCurClrRecord = {
    771, 315, nullptr, {}, "PrevCurClr", "PrevCurClr", kKindImmediate, 0, 0, 0, 0};
CommandRecord g_FindCurClrRecord = {
    772, 316, nullptr, {}, "FindCurClr", "FindCurClr", kKindImmediate, 0, 0, 0, 0};
CommandRecord g_DropCurClrRecord = {
    773, 317, nullptr, {}, "DropCurClrToClrCard", "DropCurClrToClrCard", kKindImmediate,
    0,   0,   0,       0};
CommandRecord g_GetClrRecord = {
    787, 329, nullptr, {}, "GetClr", "GetClr", kKindTool, 0, 0, 0, intptr_t(GetClrProc)};
CommandRecord g_RainbowRecord = {
    788, 331, nullptr, {}, "Rainbow", "Rainbow", kKindTool, 0, 0, 0, intptr_t(RainbowProc)};
CommandRecord g_ClrCardStoreRecord = {790,
                                      334,
                                      nullptr,
                                      {},
                                      "ClrCardStore",
                                      "ClrCardStore",
                                      kKindTool,
                                      0,
                                      0,
                                      0,
                                      intptr_t(ClrCardStoreProc)};
CommandRecord g_ColourFinderRecord = {795,
                                      614,
                                      nullptr,
                                      {},
                                      "ColourFinder",
                                      "ColourFinder",
                                      kKindTool,
                                      0,
                                      0,
                                      0,
                                      intptr_t(ColourFinderProc)};
CommandRecord g_EditColourCardRecord = {
    792, 336, nullptr, {}, "EditColourCard", "EditColourCard", kKindImmediate, 0, 0, 0, 0};
CommandRecord g_KeyDefRecord = {796, 340, nullptr, {}, "KeyDef", "KeyDef", kKindImmediate,
                                0,   0,   0,       0};

// Extract This Color in the work modes other than Weaving: the head record, All Colors
// Within Framed Area and Color Libraries.
SubCommandTable<2> g_ExtractColourTable = {
    {787, 329, nullptr, {}, "GetClr", "GetClr", kKindTool, 0, 0, 0, intptr_t(GetClrProc)},
    {769, 313, nullptr, {}, "SuckRect", "SuckRect", kKindTool, 0, 0, 0, intptr_t(SuckRectProc)},
    {790,
     334,
     nullptr,
     {},
     "ClrCardStore",
     "ClrCardStore",
     kKindTool,
     0,
     0,
     0,
     intptr_t(ClrCardStoreProc)},
};

namespace {

constexpr int kHandCursor = 101;
constexpr int kTextSelectAsCurrent = 124, kTextEdit = 125, kTextHelp = 106;
constexpr int kTextPenWidth = 123, kTextShowThisCard = 805, kTextPlaceChips = 1134;
constexpr int kHelpPlaceChips = 697, kHelpTab = 349;
constexpr Colour kPenCaptionColour = MakeColour(25, 25, 117);
// Characters without the terminating zero. The edit field is limited to this number and
// AcceptField passes one more as the buffer size.
constexpr int kMaxCardNameLength = 49;

// The head record and the one sub-command of Color Libraries.
SubCommandTable<1> s_ColourLibraries = {
    {790,
     334,
     nullptr,
     {},
     "ClrCardStore",
     "ClrCardStore",
     kKindTool,
     0,
     0,
     0,
     intptr_t(ClrCardStoreProc)},
    {791,
     335,
     nullptr,
     {},
     "SystemLibrary",
     "SystemLibrary",
     kKindSelfToggling,
     0,
     0,
     0,
     intptr_t(SystemLibraryCmd)},
};

// The order must match the rects array in Create, which assigns the button rectangles by position.
// Painting, hints and help texts also walk this list, so a button added here takes part in all
// three.
CommandRecord* const kRecordButtons[] = {
    &g_PrevCurClrRecord,   &g_FindCurClrRecord,     &g_DropCurClrRecord,
    &g_GetClrRecord,       &g_RainbowRecord,        &g_ClrCardStoreRecord,
    &g_ColourFinderRecord, &g_EditColourCardRecord, &g_KeyDefRecord,
};

// The buttons of the card row and the pen width: picture, hint, help.
enum SmallButton { TAB_LEFT, TAB_RIGHT, CREATE_CARD, DEC_PEN, INC_PEN, SMALL_BUTTONS };
// The hint is shown while the mouse is over the button, the help after a right click; both are
// numbers for UiText. The entries of kSmallButtons stand in the order of SmallButton.
struct SmallButtonInfo {
    const char* base;
    int hint, help;
};
constexpr SmallButtonInfo kSmallButtons[SMALL_BUTTONS] = {
    {"TabScrollLeft", 797, 341}, {"TabScrollRight", 798, 342}, {"CreateColourCard", 799, 343},
    {"DecPenW", 801, 345},       {"IncPenW", 803, 347},
};
// 0 none, else the held button's number: 1 tab left, 2 tab right, 3 pen down, 4 pen up.
enum HeldButton { HELD_NONE, HELD_TAB_LEFT, HELD_TAB_RIGHT, HELD_DEC_PEN, HELD_INC_PEN };

// Chip n has the tooltip id 115 + n, and AnswerTooltipRequest subtracts the base again, so id 118
// asks for chip 3.
constexpr uintptr_t kFirstChipTool = 115;

// Differs from HELD_NONE only between PressHeldButton and ReleaseHeldButton, while the repeat
// timer runs.
int s_HeldButton = HELD_NONE;
WindowHandle s_Tooltip = nullptr;
// Index of the chip whose frame blinks on the current card, or -1 for none. Blink checks it on
// every tick.
int s_BlinkChip = -1;
int s_BlinkWhite = 1;
// Set when the picture is painted, because its size comes from the bitmap. It is empty until then,
// so the picture cannot be hit before it has been drawn.
Rect s_ChipsPictureRect;

const Rect& SmallButtonRect(int button) {
    const ColourBoxLayout& l = g_ColourBoxLayout;
    // One rectangle for each SmallButton value, in the order of that enum.
    const Rect* rects[SMALL_BUTTONS] = {&l.tabLeftButton, &l.tabRightButton, &l.createCardButton,
                                        &l.decPenButton, &l.incPenButton};
    return *rects[button];
}

// Without a main window the message is dropped and the answer is 0. The message is sent, not
// posted, so pointers to local data in lParam are valid while it is handled.
LRESULT ToMain(uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return g_hMainWindow ? SendMessage(g_hMainWindow, message, wParam, lParam) : 0;
}

// May be null, as the callers allow for, when the set has no card at the current index.
ColourCard* CurrentCard() {
    return GetColourCardNode(&g_ColourCards, g_ColourCards.currentCard);
}

std::string UiText(int number) {
    char text[1024];
    GetUiString(number, text, sizeof text);
    return text;
}

void DrawRecordButton(DcHandle dc, const CommandRecord& r) {
    // The state picks the picture, so a record whose state is 1 is drawn pressed at the next
    // paint. A missing picture leaves the place blank.
    BitmapHandle bitmap = LoadButtonPicture(RecordModule(), r.nameUp, r.state);
    if (bitmap) DrawScaledBitmap(dc, r.rect, bitmap, r.state);
}

void DrawSmallButton(DcHandle dc, int button) {
    BitmapHandle bitmap = LoadButtonPicture(GetProgramModule(), kSmallButtons[button].base, 0);
    if (bitmap) DrawScaledBitmap(dc, SmallButtonRect(button), bitmap, 0);
}

void FillRectWith(DcHandle dc, const Rect& r, Colour colour) {
    BrushHandle brush = CreateSolidBrush(colour);
    FillRect(dc, r, brush);
    DeleteObject(brush);
}

// The bytes are in the order blue, green, red, which is why the indexes run backwards.
void DrawColourRect(DcHandle dc, const Rect& r, const uint8_t bgr[4]) {
    BrushHandle brush = CreateSolidBrush(MakeColour(bgr[2], bgr[1], bgr[0]));
    PenHandle pen = CreatePen(PS_SOLID, 1, MakeColour(0, 0, 0));
    GdiHandle oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    // The old objects go back into the DC before the deletes, since GDI does not delete a brush or
    // pen that is still selected.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void DrawLine(DcHandle dc, int x0, int y0, int x1, int y1, Colour colour) {
    PenHandle pen = CreatePen(PS_SOLID, 1, colour);
    GdiHandle old = SelectObject(dc, pen);
    MoveTo(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void DrawCurrentColourBox(DcHandle dc) {
    DrawColourRect(dc, g_ColourBoxLayout.currentBox, g_CurrentColourEntry.screen);
    DrawButtonFrame(dc, g_ColourBoxLayout.currentBox, 0);
}

// The chip shown in Colour Information is drawn pressed.
void DrawColourChip(DcHandle dc, const Rect& cardBox, int n) {
    ColourCard* card = CurrentCard();
    if (!card) return;
    Rect r = ColourChipRect(cardBox, n);
    DrawColourRect(dc, r, card->entries[n].screen);
    if (g_hColourInfoDialog && g_ColourInfoCard == card && g_ColourInfoChip == n)
        DrawButtonFrame(dc, r, 1);
}

void DrawChipFrame(DcHandle dc, const Rect& cardBox, int n, Colour colour) {
    DrawOutlineRect(dc, ColourChipRect(cardBox, n), colour);
}

// Tab i shows card firstVisibleTab + i: 'A'..'Z', 'a'..'z', then no letter.
void DrawColourCardTab(DcHandle dc, int i) {
    const Rect& r = g_ColourBoxLayout.tabs[i];
    int k = g_ColourCards.firstVisibleTab + i;
    // Places beyond the last card are cleared and keep only a black bottom line, so the edge of
    // the tab row runs on.
    if (k >= g_ColourCards.cardCount) {
        FillRectWith(dc, r, kUiBackground);
        DrawLine(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, MakeColour(0, 0, 0));
        return;
    }
    char caption[2] = {k <= 25 ? char('A' + k) : k <= 51 ? char('a' + k - 26) : '\0', '\0'};
    DrawCardTab(dc, r, caption, k == g_ColourCards.currentCard);
}

void DrawPlaceChipsPicture(DcHandle dc) {
    BitmapHandle bitmap = LoadBitmapResource(GetProgramModule(), "CurColChips");
    BitmapInfo info;
    if (!bitmap || !GetBitmapInfo(bitmap, &info)) return;
    const Point& at = g_ColourBoxLayout.chipsPicture;
    // Recorded here for the hints, the left click and the help text, which all test against this
    // rectangle.
    s_ChipsPictureRect = {at.x, at.y, at.x + info.width, at.y + info.height};
    DcHandle mem = CreateMemoryDc(dc);
    GdiHandle old = SelectObject(mem, bitmap);
    BitBlt(dc, at.x, at.y, info.width, info.height, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDc(mem);
    DeleteObject(bitmap);
}

// Draws straight away without WM_PAINT after the current card or the tab range changes. Each tab
// and chip covers its own old picture, so nothing needs erasing first.
void DrawTabsAndChips(WindowHandle window) {
    DcHandle dc = GetWindowDc(window);
    for (int i = 0; i < kVisibleTabs; ++i)
        DrawColourCardTab(dc, i);
    for (int n = 0; n < kEntriesPerCard; ++n)
        DrawColourChip(dc, g_ColourBoxLayout.cardBox, n);
    ReleaseWindowDc(window, dc);
}

void ShowCardName(WindowHandle window) {
    ColourCard* card = CurrentCard();
    SetWindowText(FindChildById(window, kCardNameField), card ? card->name : "");
}

void ShowPenWidth(WindowHandle window) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", g_PenWidth);
    SetWindowText(FindChildById(window, kPenWidthField), text);
}

void RepaintCurrentColourBox(WindowHandle window) {
    DcHandle dc = GetWindowDc(window);
    DrawCurrentColourBox(dc);
    ReleaseWindowDc(window, dc);
}

// Used with black to wipe out whatever frame the blinking left behind, whichever chip it was on.
void DrawAllChipFrames(WindowHandle window, Colour colour) {
    DcHandle dc = GetWindowDc(window);
    for (int n = 0; n < kEntriesPerCard; ++n)
        DrawChipFrame(dc, g_ColourBoxLayout.cardBox, n, colour);
    ReleaseWindowDc(window, dc);
}

void Paint(WindowHandle window) {
    PaintInfo ps;
    DcHandle dc = BeginPaint(window, &ps);
    Rect client;
    GetClientRect(window, &client);
    FillRectWith(dc, client, kUiBackground);
    const ColourBoxLayout& l = g_ColourBoxLayout;
    DrawCurrentColourBox(dc);
    for (const CommandRecord* r : kRecordButtons)
        DrawRecordButton(dc, *r);
    for (int b : {TAB_LEFT, TAB_RIGHT, CREATE_CARD})
        DrawSmallButton(dc, b);
    PaintDisplayButtons(dc);
    Colour white = MakeColour(255, 255, 255);
    DrawLine(dc, l.separatorX[0], l.separatorTop, l.separatorX[0], l.separatorBottom, white);
    // Keeps the caption from painting a box of the text background colour behind its letters.
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, kPenCaptionColour);
    GdiHandle oldFont = SelectObject(dc, g_hUiFont);
    std::string caption = UiText(kTextPenWidth);
    Size extent;
    GetTextExtent(dc, caption.c_str(), int(caption.size()), &extent);
    // penCaption.x is the middle of the text: with x 200 and a width of 60 the caption starts at
    // 170.
    TextOut(dc, l.penCaption.x - extent.cx / 2, l.penCaption.y, caption.c_str(),
            int(caption.size()));
    SelectObject(dc, oldFont);
    DrawSmallButton(dc, DEC_PEN);
    DrawSmallButton(dc, INC_PEN);
    FillRectWith(dc, l.penFrame, kUiBackground);
    DrawOutlineRect(dc, l.penFrame, MakeColour(0, 0, 0));
    DrawLine(dc, l.separatorX[1], l.separatorTop, l.separatorX[1], l.separatorBottom, white);
    DrawOutlineRect(dc, l.cardBox, MakeColour(0, 0, 0));
    for (int i = 0; i < kVisibleTabs; ++i)
        DrawColourCardTab(dc, i);
    for (int n = 0; n < kEntriesPerCard; ++n)
        DrawColourChip(dc, l.cardBox, n);
    ShowCardName(window);
    DrawPlaceChipsPicture(dc);
    EndPaint(window, &ps);
}

// ---- Hints and hover ------------------------------------------------------------------

int32_t s_HoverColour;

void SendHints(const std::string& left, const std::string& right) {
    ToMain(UM_MOUSE_HINT, 1, LPARAM(left.c_str()));
    ToMain(UM_MOUSE_HINT, 2, LPARAM(right.c_str()));
}

// The percentage buttons send their left hint only.
void SendDisplayButtonHints(int button) {
    std::string left, right;
    DisplayButtonHints(button, &left, &right);
    ToMain(UM_MOUSE_HINT, 1, LPARAM(left.c_str()));
    if (!right.empty()) ToMain(UM_MOUSE_HINT, 2, LPARAM(right.c_str()));
}

// The receiver gets a pointer, so the colour is kept in a file-level variable that stays valid
// after the message returns.
void SendHover(const uint8_t bgr[4]) {
    s_HoverColour = int32_t(EntryColourRef(bgr));
    ToMain(UM_COLOUR_HOVER, 0, LPARAM(&s_HoverColour));
}

// Hints for the element under the point; 1 when it is one the hand cursor points at.
int ShowElementHints(Point p) {
    const ColourBoxLayout& l = g_ColourBoxLayout;
    std::string help = UiText(kTextHelp);
    if (PointInRect(s_ChipsPictureRect, p)) return SendHints(UiText(kTextPlaceChips), help), 1;
    for (const CommandRecord* r : kRecordButtons)
        if (PointInRect(r->rect, p)) return SendHints(UiText(r->tipString), help), 1;
    for (int b = 0; b < SMALL_BUTTONS; ++b)
        if (PointInRect(SmallButtonRect(b), p))
            return SendHints(UiText(kSmallButtons[b].hint), help), 1;
    int displayButton = HitTestDisplayButton(p);
    if (displayButton != kNoDisplayButton) return SendDisplayButtonHints(displayButton), 1;
    // The current colour has no hint text, so both hints are cleared and only the colour under the
    // mouse is reported.
    if (PointInRect(l.currentBox, p)) {
        SendHints("", "");
        SendHover(g_CurrentColourEntry.screen);
        return 1;
    }
    int chip = HitTestColourChip(p, l.cardBox);
    ColourCard* card = CurrentCard();
    // HitTestColourChip knows only the geometry. The card is checked as well, because its entries
    // are read next.
    if (chip >= 0 && card) {
        SendHints(UiText(kTextSelectAsCurrent), UiText(kTextEdit));
        SendHover(card->entries[chip].screen);
        return 1;
    }
    if (HitTestColourCardTab(p, &g_ColourCards) >= 0)
        return SendHints(UiText(kTextShowThisCard), help), 1;
    SendHints("", "");
    return 0;
}

void MouseMove(WindowHandle window, Point p) {
    int hand = ShowElementHints(p);
    // The cursor is changed on the window class, since that is the one default processing shows
    // for WM_SETCURSOR.
    SetWindowClassCursor(window, hand ? LoadCursorResource(GetProgramModule(), kHandCursor)
                                      : LoadSystemCursor(IDC_ARROW));
}

// ---- Left button ----------------------------------------------------------------------

void SetCurrentColour(const ColourEntry& entry) {
    // The caller may pass g_PreviousColour itself, which SetCurrentColourEntry overwrites while
    // handling this same message. The copy keeps the value steady for the whole call.
    ColourEntry copy = entry;
    ToMain(UM_SET_CURRENT_COLOUR, 0, LPARAM(&copy));
}

void SendColourPicked(const uint8_t bgr[4]) {
    // Static, so the pointer stays good after the message returns; the next pick overwrites the
    // value. Red is in the low byte, as the receiver in the CMYK panel expects.
    static int32_t picked;
    picked = int32_t(EntryColourRef(bgr));
    ToMain(UM_COLOUR_PICKED, 0, LPARAM(&picked));
}

// Makes the card current and brings its tab into view. The index must belong to an existing card;
// callers check this beforehand.
void ShowCard(WindowHandle window, int card) {
    ColourCardSet& set = g_ColourCards;
    set.currentCard = card;
    // A card outside the visible range becomes the leftmost tab. Stepping left from card 3 when
    // tab 3 is the first visible one gives firstVisibleTab 2; stepping past the right end moves
    // the whole row on so that the new card leads it.
    if (card < set.firstVisibleTab || card >= set.firstVisibleTab + kVisibleTabs)
        set.firstVisibleTab = card;
    DrawTabsAndChips(window);
    ShowCardName(window);
}

// One step of a held button; 0 when its guard stops it.
int StepHeldButton(WindowHandle window, int held) {
    const ColourCardSet& set = g_ColourCards;
    if (held == HELD_TAB_LEFT && set.currentCard > 0)
        return ShowCard(window, set.currentCard - 1), 1;
    if (held == HELD_TAB_RIGHT && set.currentCard < set.cardCount - 1)
        return ShowCard(window, set.currentCard + 1), 1;
    // The old width goes along with UM_PEN_WIDTH_CHANGED, while the receiver can find the new one
    // in g_PenWidth. The guards keep the width between 1 and kMaxPenWidth.
    int previous = g_PenWidth;
    if (held == HELD_DEC_PEN && g_PenWidth >= 2)
        --g_PenWidth;
    else if (held == HELD_INC_PEN && g_PenWidth <= kMaxPenWidth - 1)
        ++g_PenWidth;
    else
        return 0;
    ShowPenWidth(window);
    ToMain(UM_PEN_WIDTH_CHANGED, WPARAM(previous));
    return 1;
}

void PressHeldButton(WindowHandle window, int held) {
    // The first step happens on the press itself. If it is refused, for example at the first card,
    // neither timer nor capture is started and there is nothing to release.
    if (!StepHeldButton(window, held)) return;
    s_HeldButton = held;
    SetTimer(window, kHeldButtonTimer, 150);
    // With the capture, the button release reaches this window even when the mouse has left it,
    // and that release is what stops the timer.
    SetCapture(window);
}

// Called for every left button release, so it returns at once when no button is held.
void ReleaseHeldButton(WindowHandle window) {
    if (s_HeldButton == HELD_NONE) return;
    s_HeldButton = HELD_NONE;
    KillTimer(window, kHeldButtonTimer);
    ReleaseCapture();
}

const Rect& HeldButtonRect(int held) {
    // Indexed by HeldButton. The first element only fills the place of HELD_NONE, which
    // RepeatHeldButton never passes on.
    static const int buttons[] = {TAB_LEFT, TAB_LEFT, TAB_RIGHT, DEC_PEN, INC_PEN};
    return SmallButtonRect(buttons[held]);
}

void RepeatHeldButton(WindowHandle window) {
    Point p;
    if (s_HeldButton == HELD_NONE || !GetCursorPos(&p)) return;
    ScreenToClient(window, &p);
    // Stepping pauses while the mouse is off the button and goes on when it returns, because the
    // timer keeps running until the release.
    if (PointInRect(HeldButtonRect(s_HeldButton), p)) StepHeldButton(window, s_HeldButton);
}

void CreateCard(WindowHandle window) {
    if (!AppendDefaultColourCard()) return;
    // The file is written right away, so a new card does not depend on the area being closed
    // normally.
    WriteColourCardFile(ColourCardPath("clrcards").c_str(), &g_ColourCards);
    g_ColourCards.spare = 0;
    DrawTabsAndChips(window);
    ShowCardName(window);
}

void StartRecord(WindowHandle window, CommandRecord* r) {
    // The record carries the window it was started from, so this must be set before the main
    // window receives it.
    r->hwnd = window;
    ToMain(UM_COMMAND_START, 0, LPARAM(r));
}

void StartPlaceColourChips(WindowHandle window) {
    // The sub-commands are filled in before the start message, which already hands the record
    // over.
    FillPlaceColourChipsSubCommands(PlaceColourChipsImportSubCommands, PlaceColourChipsImportProc);
    StartRecord(window, &g_PlaceColourChipsImportRecord);
}

// Draws the button directly instead of invalidating it, so the pressed look is on screen before
// the search begins.
void DrawFindButton(WindowHandle window, int pressed) {
    DcHandle dc = GetWindowDc(window);
    DrawButtonFace(dc, g_FindCurClrRecord.rect, "F", MakeColour(0, 0, 255), pressed);
    ReleaseWindowDc(window, dc);
}

void RunKeyboardShortcutsDialog() {
    RunModalDialog(g_hLanguageModule, kKeyboardShortcutsTemplate, g_hMainWindow,
                   KeyboardShortcutsDlgProc, 0);
}

// The button shows pressed while its modal dialog runs.
void RunDialogOfButton(WindowHandle window, CommandRecord* r, void (*run)()) {
    r->state = 1;
    // Only marks the button for painting. The pressed picture appears when the dialog's own
    // message loop delivers WM_PAINT, so the state has to stay 1 until run returns.
    InvalidateRect(window, &r->rect, false);
    run();
    r->state = 0;
    InvalidateRect(window, &r->rect, false);
}

void StartColourDrag(WindowHandle window) {
    // Only one drag window may exist at a time; a second click on the button during a drag does
    // nothing.
    if (FindWindowByClass(kColourDragClass, nullptr)) return;
    const Rect& box = g_ColourBoxLayout.cardBox;
    if (!CreateColourDragWindow(g_hMainWindow, box.left, box.top, box.right, box.bottom)) return;
    // Set only once the drag window exists, so a failed creation leaves the button looking
    // released.
    g_DropCurClrRecord.state = 1;
    InvalidateRect(window, &g_DropCurClrRecord.rect, false);
}

// Esc ends a colour drag and is used up (-1); without one the running command ends.
LRESULT PassEscape(WPARAM key) {
    WindowHandle drag = FindWindowByClass(kColourDragClass, nullptr);
    return drag ? SendMessage(drag, WM_CHAR, key, 0) : 0;
}

// The first element that contains the point decides.
void LeftButtonDown(WindowHandle window, Point p) {
    const ColourBoxLayout& l = g_ColourBoxLayout;
    if (PointInRect(s_ChipsPictureRect, p)) return StartPlaceColourChips(window);
    if (PointInRect(g_PrevCurClrRecord.rect, p)) return SetCurrentColour(g_PreviousColour);
    if (PointInRect(l.tabLeftButton, p)) return PressHeldButton(window, HELD_TAB_LEFT);
    if (PointInRect(l.tabRightButton, p)) return PressHeldButton(window, HELD_TAB_RIGHT);
    if (PointInRect(l.createCardButton, p)) return CreateCard(window);
    if (PointInRect(g_FindCurClrRecord.rect, p)) {
        g_FindCurClrRecord.state = 1;
        DrawFindButton(window, 1);
        FindCurrentColourInCards(window, l.cardBox);
        g_FindCurClrRecord.state = 0;
        return DrawFindButton(window, 0);
    }
    if (PointInRect(g_DropCurClrRecord.rect, p)) return StartColourDrag(window);
    int displayButton = HitTestDisplayButton(p);
    if (displayButton != kNoDisplayButton) return ClickDisplayButton(window, displayButton);
    if (PointInRect(l.decPenButton, p)) return PressHeldButton(window, HELD_DEC_PEN);
    if (PointInRect(l.incPenButton, p)) return PressHeldButton(window, HELD_INC_PEN);
    for (CommandRecord* r : {&g_GetClrRecord, &g_RainbowRecord, &g_ColourFinderRecord})
        if (PointInRect(r->rect, p)) return StartRecord(window, r);
    if (PointInRect(g_ClrCardStoreRecord.rect, p)) {
        // The count leaves out the head record at the start of the table: s_ColourLibraries holds
        // two records and the count is 1. g_ExtractColourTable is counted in the same way.
        g_ClrCardStoreRecord.subCount = 1;
        g_ClrCardStoreRecord.action = intptr_t(s_ColourLibraries);
        return StartRecord(window, &g_ClrCardStoreRecord);
    }
    if (PointInRect(g_EditColourCardRecord.rect, p))
        return RunDialogOfButton(window, &g_EditColourCardRecord, RunEditColourCards);
    if (PointInRect(g_KeyDefRecord.rect, p))
        return RunDialogOfButton(window, &g_KeyDefRecord, RunKeyboardShortcutsDialog);
    // The colour is already current, so only the pick is reported. A click on a chip below both
    // makes the colour current and reports it.
    if (PointInRect(l.currentBox, p)) return SendColourPicked(g_CurrentColourEntry.screen);
    int chip = HitTestColourChip(p, l.cardBox);
    ColourCard* card = CurrentCard();
    if (chip >= 0 && card) {
        CloseColourInformation();
        SetCurrentColour(card->entries[chip]);
        return SendColourPicked(card->entries[chip].screen);
    }
    int tab = HitTestColourCardTab(p, &g_ColourCards);
    // The hit test returns a position in the visible row, so the first visible card is added:
    // position 2 with firstVisibleTab 5 shows card 7.
    if (tab >= 0) ShowCard(window, g_ColourCards.firstVisibleTab + tab);
}

// ---- Right button: help texts ---------------------------------------------------------

int HelpTextAt(Point p) {
    if (PointInRect(s_ChipsPictureRect, p)) return kHelpPlaceChips;
    for (const CommandRecord* r : kRecordButtons)
        if (PointInRect(r->rect, p)) return r->helpString;
    for (int b = 0; b < SMALL_BUTTONS; ++b)
        if (PointInRect(SmallButtonRect(b), p)) return kSmallButtons[b].help;
    if (HitTestColourCardTab(p, &g_ColourCards) >= 0) return kHelpTab;
    return 0;
}

void RightButtonDown(WindowHandle window, Point p) {
    const Rect& cardBox = g_ColourBoxLayout.cardBox;
    // The current colour belongs to no card, which the null card and the chip number -1 express.
    if (PointInRect(g_ColourBoxLayout.currentBox, p))
        return ShowColourInformation(&g_CurrentColourEntry, nullptr, -1);
    int chip = HitTestColourChip(p, cardBox);
    ColourCard* card = CurrentCard();
    if (chip >= 0 && card) {
        ShowColourInformation(&card->entries[chip], card, chip);
        // A full repaint draws the chips again, so the pressed frame appears on the chip now
        // described and goes from the one described before.
        InvalidateRect(window, nullptr, false);
        return;
    }
    int displayButton = HitTestDisplayButton(p);
    int help = HelpTextAt(p);
    if (!help && displayButton == kNoDisplayButton) return;
    std::string text = help ? UiText(help) : DisplayButtonHelp(displayButton);
    // The text is passed as an argument of "%s", so a percent sign in a help text is printed and
    // not read as a format.
    ShowMessageBox(g_hMainWindow, MB_TASKMODAL | MB_ICONEXCLAMATION, nullptr, "%s", text.c_str());
}

// ---- The two edit fields --------------------------------------------------------------

void ShowStoredFieldValue(WindowHandle window, int field) {
    if (field == kCardNameField) ShowCardName(window);
    if (field == kPenWidthField) ShowPenWidth(window);
}

// A whole decimal number 1..99, or 0.
int ParsePenWidth(const char* text) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // Refuses empty text, anything after the number and values out of range: "12" gives 12, while
    // "12px" and "0" both give 0. Leading spaces are accepted, since strtol skips them.
    if (end == text || *end || value < 1 || value > kMaxPenWidth) return 0;
    return int(value);
}

// Takes over the text of the field when Enter is pressed in it. The value is stored before the
// focus moves, because losing the focus makes Command show the stored value again.
void AcceptField(WindowHandle window, int field) {
    char text[256] = {};
    GetWindowText(FindChildById(window, field), text, sizeof text);
    if (field == kCardNameField) {
        ColourCard* card = CurrentCard();
        if (card) CopyCardText(card->name, kMaxCardNameLength + 1, text);
        WriteColourCardFile(ColourCardPath("clrcards").c_str(), &g_ColourCards);
        SetFocus(window);
        return;
    }
    int width = ParsePenWidth(text);
    // A width that is not accepted changes nothing and leaves the focus in the field, so the text
    // can be corrected.
    if (!width) return;
    int previous = g_PenWidth;
    g_PenWidth = width;
    // Writes the number back in plain form, so a typed "007" becomes "7".
    ShowPenWidth(window);
    ToMain(UM_PEN_WIDTH_CHANGED, WPARAM(previous));
    if (g_hDrawArea) SetFocus(g_hDrawArea);
}

int FocusedField(WindowHandle window) {
    WindowHandle focus = GetFocus();
    // The test for a null focus matters: without it, no focus and a missing field would compare
    // equal.
    for (int field : {kCardNameField, kPenWidthField})
        if (focus && focus == FindChildById(window, field)) return field;
    return 0;
}

void Command(WindowHandle window, WPARAM wParam) {
    int id = LowWord(wParam), code = HighWord(wParam);
    // Leaving a field without Enter drops the typed text, since the stored value is shown in its
    // place.
    if ((id == kCardNameField || id == kPenWidthField) && code == EN_KILLFOCUS)
        return ShowStoredFieldValue(window, id);
    int field = FocusedField(window);
    if (!field) return;
    if (id == IDOK) return AcceptField(window, field);
    if (id == IDCANCEL) {
        ShowStoredFieldValue(window, field);
        if (g_hDrawArea) SetFocus(g_hDrawArea);
    }
}

// ---- Messages from the main window ----------------------------------------------------

void SetCurrentColourEntry(WindowHandle window, const ColourEntry* entry) {
    if (!entry) return;
    // Copied before either global is written, so the pointer may refer to g_PreviousColour or
    // g_CurrentColourEntry.
    ColourEntry next = *entry;
    g_PreviousColour = g_CurrentColourEntry;
    g_CurrentColourEntry = next;
    g_ColourCards.savedColour = EntryColourRef(g_CurrentColourEntry.screen);
    RepaintCurrentColourBox(window);
}

// wParam: count in the low word, first chip in the high word; stops at the last chip.
void StoreColours(WPARAM wParam, const ColourEntry* entries) {
    ColourCard* card = CurrentCard();
    if (!card || !entries) return;
    // With wParam 0x00050003 three entries go to chips 5, 6 and 7. The caller's array must hold as
    // many entries as are stored.
    int count = LowWord(wParam), first = HighWord(wParam);
    for (int i = 0; i < count && first + i < kEntriesPerCard; ++i)
        card->entries[first + i] = entries[i];
    WriteColourCardFile(ColourCardPath("clrcards").c_str(), &g_ColourCards);
}

LRESULT HitTest(WindowHandle window, LPARAM lParam) {
    // lParam carries screen coordinates here, unlike in the mouse messages, so they are converted
    // first. The answer is the chip number, or a negative value off the chips.
    Point p = {PointX(lParam), PointY(lParam)};
    ScreenToClient(window, &p);
    return HitTestColourChip(p, g_ColourBoxLayout.cardBox);
}

void Blink(WindowHandle window) {
    if (s_BlinkChip < 0) return;
    DcHandle dc = GetWindowDc(window);
    DrawChipFrame(dc, g_ColourBoxLayout.cardBox, s_BlinkChip,
                  s_BlinkWhite ? MakeColour(255, 255, 255) : MakeColour(0, 0, 0));
    ReleaseWindowDc(window, dc);
    // The colour flips on every tick, so the frame changes between white and black until the timer
    // is stopped.
    s_BlinkWhite = !s_BlinkWhite;
}

// The set's cards from the user's file, a default card when there is none, written back
// at once so that an older layout becomes the current one (its backup keeps the old).
void LoadResidentCards() {
    InitColourCardSet(&g_ColourCards);
    // The backup has to come before the write at the end, which replaces the file it copies.
    BackupColourCardFile();
    std::string resident = ColourCardPath("clrcards");
    if (ReadColourCardFile(resident.c_str(), &g_ColourCards, 1, 0) != kCardReadLoaded)
        AppendDefaultColourCard();
    WriteColourCardFile(resident.c_str(), &g_ColourCards);
}

// ---- Chip tooltips --------------------------------------------------------------------

void AppendTriple(std::string& text, const uint8_t bgr[4]) {
    char values[48];
    int32_t c, m, y, k;
    // The CMYK form is used only when the model is switched on and the conversion succeeds;
    // otherwise the values are red, green and blue. The bytes 10, 20, 30 are shown as "30-20-10".
    if (g_CmykColourModel && RgbToCmyk(bgr[2], bgr[1], bgr[0], &c, &m, &y, &k))
        std::snprintf(values, sizeof values, "%d-%d-%d-%d", CmykByteToPercent(c),
                      CmykByteToPercent(m), CmykByteToPercent(y), CmykByteToPercent(k));
    else
        std::snprintf(values, sizeof values, "%d-%d-%d", bgr[2], bgr[1], bgr[0]);
    text += values;
}

std::string ChipTooltipText(const ColourEntry& e) {
    // The length is bounded by the size of the field, so a name that fills it without a
    // terminating zero is still read correctly.
    std::string text = std::string(e.name, strnlen(e.name, sizeof e.name)) + "  ";
    AppendTriple(text, e.screen);
    // The printer values are added only where they differ from the screen colour. Three bytes are
    // compared; the fourth does not count.
    if (std::memcmp(e.screen, e.printer, 3) != 0) {
        text += "  (P):";
        AppendTriple(text, e.printer);
    }
    return text + " ";
}

void AnswerTooltipRequest(ToolTextRequest* request) {
    // Static, because the tooltip reads the text through the pointer after this function has
    // returned. The next request replaces it.
    static std::string text;
    int n = int(request->header.id - kFirstChipTool);
    ColourCard* card = CurrentCard();
    if (!card || n < 0 || n >= kEntriesPerCard) return;
    text = ChipTooltipText(card->entries[n]);
    request->text = text.data();
}

void AddChipTooltip(WindowHandle window, WindowHandle tooltip, const Rect& cardBox, int n) {
    ToolInfo tool;
    tool.window = window;
    tool.id = kFirstChipTool + uintptr_t(n);
    tool.rect = ColourChipRect(cardBox, n);
    // The text is asked for each time a tip is about to show, so it follows the current card and
    // its edits without the tools being registered again.
    tool.text = kTextCallback;
    SendMessage(tooltip, TTM_ADDTOOL, 0, LPARAM(&tool));
}

void CreateChipTooltips(WindowHandle window) {
    WindowParams p;
    p.className = kTooltipClass;
    p.style = WS_POPUP | TTS_ALWAYSTIP;
    p.parent = window;
    s_Tooltip = CreateWindow(p);
    if (!s_Tooltip) return;
    for (int n = 0; n < kEntriesPerCard; ++n)
        AddChipTooltip(window, s_Tooltip, g_ColourBoxLayout.cardBox, n);
    SendMessage(s_Tooltip, TTM_ACTIVATE, 1, 0);
}

// The tooltip does not see the mouse messages of this window by itself. They are relayed so that
// it can time its tips and take them down on a click.
void RelayToTooltip(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (!s_Tooltip) return;
    if (message != WM_MOUSEMOVE && message != WM_LBUTTONDOWN && message != WM_LBUTTONUP &&
        message != WM_RBUTTONDOWN && message != WM_RBUTTONUP)
        return;
    Message relayed;
    relayed.window = window, relayed.message = message;
    relayed.wParam = wParam, relayed.lParam = lParam;
    SendMessage(s_Tooltip, TTM_RELAYEVENT, 0, LPARAM(&relayed));
}

WindowHandle CreateField(WindowHandle window, int id, const Rect& r) {
    WindowParams p;
    p.className = "EDIT";
    p.style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | ES_AUTOHSCROLL;
    p.x = r.left, p.y = r.top, p.width = r.right - r.left, p.height = r.bottom - r.top;
    p.parent = window;
    p.id = id;
    WindowHandle field = CreateWindow(p);
    if (field) SendMessage(field, WM_SETFONT, WPARAM(g_hUiFont), 0);
    return field;
}

// A message without a table shows no strip.
void SetExtractMode(WPARAM count, LPARAM table) {
    g_GetClrRecord.subCount = table ? int32_t(count) : 0;
    // Holds either the sub-command table or, without one, the tool procedure itself; subCount 0
    // tells the two apart. Only the address is kept, so the table must outlive its use by the
    // record.
    g_GetClrRecord.action = table ? table : intptr_t(GetClrProc);
}

void Create(WindowHandle window) {
    RegisterModelessDialog(window);
    // The program starts in the normal work mode, whose Extract records the button carries
    // before any mode change.
    SetExtractMode(2, LPARAM(g_ExtractColourTable));
    GetIccProfilePaths();
    // Has to precede the fields below, since ShowCardName reads the current card.
    LoadResidentCards();
    s_HeldButton = HELD_NONE;
    s_BlinkChip = -1;
    s_ChipsPictureRect = {};
    Rect client;
    GetClientRect(window, &client);
    // Everything below takes its place from this layout: button rectangles, edit fields and
    // tooltip areas.
    ComputeColourBoxLayout(client.right, &g_ColourBoxLayout);
    const ColourBoxLayout& l = g_ColourBoxLayout;
    // In the order of kRecordButtons, with which it is walked in step.
    const Rect* rects[] = {&l.prevButton,   &l.findButton,      &l.dropButton,
                           &l.getClrButton, &l.rainbowButton,   &l.librariesButton,
                           &l.finderButton, &l.editCardsButton, &l.keyDefButton};
    for (size_t i = 0; i < std::size(kRecordButtons); ++i)
        kRecordButtons[i]->rect = *rects[i], kRecordButtons[i]->hwnd = window;
    CreateField(window, kCardNameField, l.nameField);
    CreateField(window, kPenWidthField, l.penField);
    SendMessage(FindChildById(window, kCardNameField), EM_LIMITTEXT, kMaxCardNameLength, 0);
    ShowCardName(window);
    ShowPenWidth(window);
    CreateChipTooltips(window);
}

void Destroy(WindowHandle window) {
    // Written before the cards are freed. The set is then initialised again, so it does not go on
    // pointing at freed cards.
    WriteColourCardFile(ColourCardPath("clrcards").c_str(), &g_ColourCards);
    FreeColourCards(&g_ColourCards);
    InitColourCardSet(&g_ColourCards);
    UnregisterModelessDialog(window);
    s_Tooltip = nullptr; // owned by the window, destroyed with it
    // Cleared only if it still names this window, so the handle of another area is left alone.
    if (g_hColourBoxArea == window) g_hColourBoxArea = nullptr;
}

Point ClientPoint(LPARAM lParam) {
    return {PointX(lParam), PointY(lParam)};
}

} // namespace

// Builds the resource name from the base, the screen size class and a letter for the state:
// "DecPenW" in size class 2 gives "DecPenWM2I" released and "DecPenWM2A" pressed. If the released
// picture is missing the pressed one is used; if the pressed one is missing the result is null, so
// the call repeats at most once.
BitmapHandle LoadButtonPicture(ModuleHandle module, const char* base, int pressed) {
    char name[64];
    std::snprintf(name, sizeof name, "%sM%d%c", base, g_ScreenSizeClass, pressed ? 'A' : 'I');
    BitmapHandle bitmap = LoadBitmapResource(module, name);
    if (bitmap || pressed) return bitmap;
    return LoadButtonPicture(module, base, 1);
}

// In screen size class 1 the pictures of the command buttons come from the language module. The
// small buttons take theirs from the program module in every class.
ModuleHandle RecordModule() {
    return g_ScreenSizeClass == 1 ? g_hLanguageModule : GetProgramModule();
}

// Walks all cards from the first, not from the current one, and compares the blue, green and red
// bytes of the screen colour. Each match is shown, blinks and asks whether to go on; Yes continues
// with the next chip, and reaching the end brings the other message.
void FindCurrentColourInCards(WindowHandle window, const Rect&) {
    ColourCard* card = g_ColourCards.firstCard;
    for (int i = 0; i < g_ColourCards.cardCount && card; ++i, card = card->next) {
        for (int j = 0; j < kEntriesPerCard; ++j) {
            if (std::memcmp(card->entries[j].screen, g_CurrentColour, 3) != 0) continue;
            ShowCard(window, i);
            // The timer is started before the message box opens. The box runs its own message
            // loop, which delivers the ticks, so the chip blinks while the question is open.
            SendMessage(window, UM_COLOURBOX_START_TIMER, WPARAM(j), 0);
            int again = ShowMessageBox(g_hMainWindow, MB_TASKMODAL | MB_YESNO | MB_ICONWARNING,
                                       nullptr, "%s", UiText(kTextColourFound).c_str());
            SendMessage(window, UM_COLOURBOX_REPAINT, 2, 0);
            KillTimer(window, kBlinkTimer);
            // A tick already in the queue may still arrive after KillTimer; with -1 Blink ignores
            // it.
            s_BlinkChip = -1;
            if (again != IDYES) return;
        }
    }
    ShowMessageBox(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, nullptr, "%s",
                   UiText(kTextColourNotFound).c_str());
}

WindowHandle CreateColourBoxArea(WindowHandle parent, int left, int top, int right, int bottom) {
    WindowClass existing;
    // The class is registered only the first time; later areas reuse it.
    if (!GetWindowClassInfo("ColourBoxArea", &existing)) {
        WindowClass cls;
        cls.name = "ColourBoxArea";
        cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        cls.proc = ColourBoxAreaWndProc;
        cls.cursor = LoadSystemCursor(IDC_ARROW);
        cls.background = kUiBackground;
        if (!RegisterWindowClass(cls)) return nullptr;
    }
    // WM_CREATE is handled inside this call, before the global is assigned, so the code run by
    // Create works with the window handle it is given.
    g_hColourBoxArea = CreateWindowInRect("ColourBoxArea", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                          parent, {left, top, right, bottom});
    if (g_hColourBoxArea) UpdateWindow(g_hColourBoxArea);
    return g_hColourBoxArea;
}

LRESULT ColourBoxAreaWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // Comes before the switch because the cases return directly, and the tooltip needs the mouse
    // messages whatever is done with them.
    RelayToTooltip(window, message, wParam, lParam);
    switch (message) {
    case WM_NOTIFY:
        if (reinterpret_cast<NotifyHeader*>(lParam)->code == TTN_GETDISPINFO)
            AnswerTooltipRequest(reinterpret_cast<ToolTextRequest*>(lParam));
        return 0;
    case WM_CREATE:
        return Create(window), 0;
    case WM_DESTROY:
        return Destroy(window), 0;
    case WM_PAINT:
        return Paint(window), 0;
    case WM_MOUSEMOVE:
        return MouseMove(window, ClientPoint(lParam)), 0;
    case WM_LBUTTONDOWN:
        return LeftButtonDown(window, ClientPoint(lParam)), 0;
    case WM_LBUTTONUP:
        return ReleaseHeldButton(window), 0;
    case WM_RBUTTONDOWN:
        return RightButtonDown(window, ClientPoint(lParam)), 0;
    case WM_COMMAND:
        return Command(window, wParam), 0;
    case WM_TIMER:
        if (wParam == kHeldButtonTimer) RepeatHeldButton(window);
        if (wParam == kBlinkTimer) Blink(window);
        return 0;
    case WM_CHAR:
        return PassEscape(wParam);
    case UM_COLOURBOX_REPAINT:
        // wParam 1 redraws only the current colour, 2 sets the chip frames to black, and any other
        // value erases and repaints the whole area at once.
        if (wParam == 1) return RepaintCurrentColourBox(window), 0;
        if (wParam == 2) return DrawAllChipFrames(window, MakeColour(0, 0, 0)), 0;
        InvalidateRect(window, nullptr, true);
        UpdateWindow(window);
        return 0;
    case UM_SET_CURRENT_COLOUR:
        return SetCurrentColourEntry(window, reinterpret_cast<const ColourEntry*>(lParam)), 0;
    case UM_COLOURBOX_HIT_TEST:
        return HitTest(window, lParam);
    case UM_COLOURBOX_STORE_COLOURS:
        return StoreColours(wParam, reinterpret_cast<const ColourEntry*>(lParam)), 0;
    case UM_COLOURBOX_BACKUP_CARDS:
        return SaveResidentColourCards(), 0;
    case UM_COLOURBOX_START_TIMER:
        // wParam is the chip to blink. The first tick comes after half a second and draws the
        // frame white.
        s_BlinkChip = int(wParam), s_BlinkWhite = 1;
        SetTimer(window, kBlinkTimer, 500);
        return 0;
    case UM_COLOURBOX_SET_MODE:
        SetExtractMode(wParam, lParam);
        // The buttons of the mode left behind stand elsewhere: the whole area is painted anew.
        InvalidateRect(window, nullptr, true);
        return 0;
    case UM_COLOURBOX_SHOW_PEN_WIDTH:
        // The width comes from outside, so it is shown but not announced with
        // UM_PEN_WIDTH_CHANGED, unlike a change made in this area.
        g_PenWidth = int32_t(wParam);
        return ShowPenWidth(window), 0;
    case UM_VIEW_CHANGED:
        return RepaintDisplayModeButtons(window), 0;
    }
    // The remaining private messages are answered with 0 here and do not reach the default
    // procedure.
    if ((message >= WM_USER && message < WM_APP) || message == UM_TOOL_STEP) return 0;
    return DefWindowProc(window, message, wParam, lParam);
}
