/*
 * Draws the command pane and turns clicks, keys and private messages into commands.
 * CommandAreaWndProc handles window and mouse messages itself and passes private ones to
 * OnPrivate. A click is hit-tested against the fixed layout and the rectangles stored in the
 * command records, then the matching record is sent to the main window to be started. Painting and
 * hit testing share those rectangles, so LayOutCards has to run before either. The work mode,
 * command set, current card and undo levels are shared globals that select what is shown, while
 * shown texts and finished button pictures are kept here.
 */
#include "shell/command_area.h"

#include "colour/colour_entry.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_settings.h"
#include "knit/knit_command_set.h"
#include "knit/knit_mode.h"
#include "knits2/command_area_knits2.h"
#include "knits2/knits2_mode.h"
#include "knits2/stitch_pages.h"
#include "shell/command_records.h"
#include "shell/command_start.h"
#include "shell/function_status_area.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/shared_services.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "shell/view_toggles.h"
#include "shell/work_mode_switch.h"
#include "tools/line_tool.h"
#include "tools/pen_state.h"
#include "weave/weave_card.h"

#include "platform/bitmap.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/paint.h"
#include "platform/timer.h"
#include "platform/window.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

CommandAreaLayout g_CommandAreaLayout;
// 1 or 2 while a held tab button scrolls on the timer; with other values OnLeftButtonUp leaves the
// timer and the capture alone.
int32_t g_TabAutoScroll = 0;

namespace {

constexpr Colour kHintColour = MakeColour(25, 25, 117);
constexpr Colour kNameColour = MakeColour(255, 0, 0);
constexpr Colour kCaptionBackground = MakeColour(233, 233, 233);
constexpr Colour kBlack = MakeColour(0, 0, 0);
constexpr Colour kLightGrey = MakeColour(192, 192, 192);
constexpr int kHandCursor = 101;
constexpr int kTextHelp = 106;
constexpr int kTextShowCard = 122;
constexpr int kTextSelectColour = 124;
constexpr int kTextExitHelp = 480;
constexpr int kTextUndoHelp = 482;
constexpr int kTextSwatchHelp = 603;
constexpr int kTextLanguage = 7;
constexpr int kShownTextSize = 512;

// The texts now on screen. Paint redraws from these copies, and ReplaceBoxText needs the old text
// to draw over it.
char s_nameText[kShownTextSize];
char s_hintText[2][kShownTextSize];
// Finished button pictures, owned by the map. A null entry is stored as well, so a picture that
// could not be made is not tried again until the map is cleared.
std::map<std::string, BitmapHandle> s_pictures;
// Counts the pictures made, not those held: FreeButtonPictures does not lower it.
int32_t s_preparedPictures = 0;

// A window that does not exist answers 0, which callers testing for 1 read as no objection.
LRESULT Send(WindowHandle window, uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return window ? SendMessage(window, message, wParam, lParam) : 0;
}

// Edges are scaled one by one rather than as a position and a size, so two parts that share a unit
// edge, such as 99 between Undo1 and Redo1, meet on the same pixel.
Rect Units(double left, double top, double right, double bottom) {
    return {ScaleX(left), ScaleY(top), ScaleX(right), ScaleY(bottom)};
}

// W - n: the client width less n units, truncated as one value.
int FromRight(int width, double units) {
    // With width 250, 7 units and a scale of 1.5 this is 250 - 10.5 = 239.5, so 239. Truncating
    // the margin to 10 first would give 240.
    return int(width - units * g_UiScaleX);
}

void ComputeLayout(int width) {
    CommandAreaLayout& l = g_CommandAreaLayout;
    l.nameBox = Units(36, 6, 249, 29);
    l.backgroundSwatch = Units(2, 6, 36, 19);
    l.transparentSwatch = Units(2, 19, 36, 32);
    l.leftHint = Units(36, 35, 249, 58);
    l.leftPicture = {ScaleX(31), ScaleY(35) - 4};
    l.functionStatusArea = {0, ScaleY(58), width, ScaleY(182)};
    l.exitButton = Units(13, 182, 63, 204);
    l.undoButton = Units(74, 182, 124, 204);
    l.undo1Button = Units(74, 182, 99, 204);
    l.redo1Button = Units(99, 182, 124, 204);
    l.rightPicture = {ScaleX(162), ScaleY(182)};
    l.rightHint = Units(167, 182, 249, 205);
    l.cardFrame = {ScaleX(7), ScaleY(229) - 1, FromRight(width, 7), ScaleY(519)};
    l.lowerFixedArea = {0, ScaleY(215) - 1, width, ScaleY(519)};
    // Tab n spans 9 + 20n to 29 + 20n units, so tab 3 covers 69 to 89. HitTestCardTab inverts this
    // formula with its own constants, so the two have to change together.
    for (int n = 0; n < kCardTabs; ++n)
        l.tabs[n] = Units(9 + 20 * n, 215, 29 + 20 * n, 229);
    l.gridLeft = ScaleX(12);
    l.gridTop = ScaleY(233);
    l.gridRight = FromRight(width, 12);
}

// ---- Pictures -----------------------------------------------------------------------

// Class 1 comes from the language module, classes 2 and 3 from the program. The few
// pictures that only the language module has for every class are looked up there next; a
// name found nowhere leaves the button without a picture.
BitmapHandle LoadClassPicture(const char* name) {
    if (g_ScreenSizeClass == 1) return LoadBitmapResource(g_hLanguageModule, name);
    BitmapHandle bitmap = LoadBitmapResource(GetProgramModule(), name);
    return bitmap ? bitmap : LoadBitmapResource(g_hLanguageModule, name);
}

BitmapHandle LoadButtonBitmap(const std::string& base, char variant) {
    char name[96];
    // Base "SPLIT" with size class 2 and variant 'A' gives the resource name "SPLITM2A".
    std::snprintf(name, sizeof name, "%sM%d%c", base.c_str(), g_ScreenSizeClass, variant);
    return LoadClassPicture(name);
}

// base and variant form the resource name; sunken is handed on to DrawScaledBitmap. All three are
// part of the cache key, so a change in any of them selects another finished picture.
struct PictureChoice {
    std::string base;
    char variant;
    int sunken;
};

PictureChoice ChoosePicture(const CommandRecord& r, ButtonPictureRule rule) {
    // Undo buttons keep the up name in both states and differ by variant: 'A' when the state is
    // set, 'I' when it is not.
    if (rule == ButtonPictureRule::Undo) return {r.nameUp, r.state ? 'A' : 'I', r.state ? 1 : 0};
    bool gridPicture = rule == ButtonPictureRule::Card && r.kind == kKindGrid &&
                       g_WorkMode == kWorkModeKnitS1 && g_ZoomLevel > 3 && g_GridState != 0;
    // The grid state becomes part of the name: nameDown "GRID" in state 2 gives base "GRID2". This
    // applies only in Knit S1 above zoom level 3 with the grid on; otherwise the grid button
    // follows the rules below.
    if (gridPicture) return {r.nameDown + std::to_string(g_GridState), 'A', 0};
    int sunken = r.state != 0;
    // Toggle and grid buttons on a card show their state by the picture alone and are not drawn
    // sunken.
    if (rule == ButtonPictureRule::Card && (r.kind == kKindToggle || r.kind == kKindGrid))
        sunken = 0;
    if (r.state) return {r.nameDown, 'A', sunken};
    return {r.nameUp, 'I', sunken};
}

// The fallback is the "A" picture of the down name (of the name itself for Undo buttons).
BitmapHandle LoadChosenPicture(const CommandRecord& r, ButtonPictureRule rule,
                               const PictureChoice& c) {
    BitmapHandle bitmap = LoadButtonBitmap(c.base, c.variant);
    if (bitmap) return bitmap;
    return LoadButtonBitmap(rule == ButtonPictureRule::Undo ? r.nameUp : r.nameDown, 'A');
}

// Renders the chosen picture once at the button's size. The caller owns the result and stores it
// in s_pictures; null means the bitmap could not be created, and the counter then stays unchanged.
BitmapHandle PreparePicture(DcHandle dc, const CommandRecord& r, ButtonPictureRule rule,
                            const PictureChoice& c, int width, int height) {
    BitmapHandle button = CreateCompatibleBitmap(dc, width, height);
    if (!button) return nullptr;
    DcHandle mem = CreateMemoryDc(dc);
    GdiHandle old = SelectObject(mem, button);
    DrawScaledBitmap(mem, {0, 0, width, height}, LoadChosenPicture(r, rule, c), c.sunken);
    // The bitmap outlives this context and is selected into another one at each drawing, so it has
    // to be released from here before the context is deleted.
    SelectObject(mem, old);
    DeleteDc(mem);
    ++s_preparedPictures;
    return button;
}

// ---- Texts --------------------------------------------------------------------------

bool LanguageIsChinese() {
    char language[kMessageScratchOffset];
    // The string table itself names its language, and it is asked on each call, so no stored
    // answer can go stale after a change of language.
    GetUiString(kTextLanguage, language);
    return std::strcmp(language, "Chinese") == 0;
}

// The font of the boxes and captions; a font made for the one drawing is deleted after it.
FontHandle CreateBoxFont(bool* created) {
    *created = LanguageIsChinese();
    // The shared font is returned with created still false, which keeps callers from deleting it.
    if (!*created) return g_hUiFont;
    FontSpec spec;
    // A negative height asks for the character height without internal leading. A screen 1024 or
    // more lines high gets 17, one of 800 lines gets 15, and one below 768 gets 11.
    spec.height = g_ScreenHeight >= 1024 ? -17 : g_ScreenHeight >= 768 ? -15 : -11;
    spec.charSet = g_UiCharSet;
    std::snprintf(spec.face, sizeof spec.face, "MS Sans serif");
    return CreateFontFromSpec(spec);
}

void DrawBoxText(DcHandle dc, const Rect& box, const char* text, Colour colour) {
    if (!*text) return;
    bool created = false;
    FontHandle font = CreateBoxFont(&created);
    GdiHandle oldFont = font ? SelectObject(dc, font) : nullptr;
    Colour oldColour = SetTextColour(dc, colour);
    int oldMode = SetBackMode(dc, TRANSPARENT);
    uint32_t oldAlign = SetTextAlign(dc, TA_CENTER | TA_TOP);
    // TA_CENTER makes x the middle of the text, while the vertical centring is worked out here: a
    // box from 6 to 29 with a font height of 13 puts the top at 6 + (23 - 13) / 2 = 11.
    TextOut(dc, (box.left + box.right) / 2, box.top + (box.bottom - box.top - g_UiFontHeight) / 2,
            text, int(std::strlen(text)));
    SetTextAlign(dc, oldAlign);
    SetBackMode(dc, oldMode);
    SetTextColour(dc, oldColour);
    // A font still selected into a context must not be deleted, so the old one goes back first.
    if (oldFont) SelectObject(dc, oldFont);
    if (created && font) DeleteObject(font);
}

// The old text is drawn over in the background colour, then the new one is drawn.
void ReplaceBoxText(WindowHandle window, const Rect& box, char* shown, const char* text,
                    Colour colour) {
    DcHandle dc = GetWindowDc(window);
    if (dc) DrawBoxText(dc, box, shown, kUiBackground);
    // Stored even when there is no device context, so the next Paint shows the new text. Null
    // becomes an empty text, and anything beyond 511 bytes is cut off.
    std::snprintf(shown, kShownTextSize, "%s", text ? text : "");
    if (!dc) return;
    DrawBoxText(dc, box, shown, colour);
    ReleaseWindowDc(window, dc);
}

// ---- Painting -----------------------------------------------------------------------

void FillBackground(DcHandle dc, const Rect& r) {
    BrushHandle brush = CreateSolidBrush(kUiBackground);
    FillRect(dc, r, brush);
    DeleteObject(brush);
}

void DrawSwatch(DcHandle dc, const Rect& r, const char* caption, Colour colour) {
    bool created = false;
    FontHandle font = CreateBoxFont(&created);
    GdiHandle oldFont = font ? SelectObject(dc, font) : nullptr;
    Colour oldText = SetTextColour(dc, kHintColour);
    Colour oldBack = SetBackColour(dc, kCaptionBackground);
    int oldMode = SetBackMode(dc, OPAQUE);
    uint32_t oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
    // The caption is drawn first and opaque; the colour rectangle then covers whatever part of it
    // reaches past the first 10 pixels.
    TextOut(dc, r.left, r.top, caption, int(std::strlen(caption)));
    SetTextAlign(dc, oldAlign);
    SetBackMode(dc, oldMode);
    SetBackColour(dc, oldBack);
    SetTextColour(dc, oldText);
    if (oldFont) SelectObject(dc, oldFont);
    if (created && font) DeleteObject(font);
    PenHandle pen = CreatePen(PS_SOLID, 1, kBlack);
    BrushHandle brush = CreateSolidBrush(colour);
    GdiHandle oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    // HitSwatch repeats the insets 10, 4 and 2, so a change here has to be made there too, or
    // clicks will no longer match the visible rectangle.
    Rectangle(dc, r.left + 10, r.top, r.right - 4, r.bottom - 2);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void DrawBackgroundSwatch(DcHandle dc) {
    DrawSwatch(dc, g_CommandAreaLayout.backgroundSwatch, "B:", Colour(g_BackgroundColour));
}

void DrawTransparentSwatch(DcHandle dc) {
    DrawSwatch(dc, g_CommandAreaLayout.transparentSwatch, "T:", g_TransparentColour);
}

// A mouse-button picture drawn at its own size, its right edge at `rightTop.x`.
void DrawMousePicture(DcHandle dc, const char* base, Point rightTop) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%d", base, g_ScreenSizeClass);
    BitmapHandle bitmap = LoadClassPicture(name);
    BitmapInfo info;
    // A missing picture is skipped without a trace on screen; one whose size cannot be read is
    // still deleted before returning.
    if (!bitmap || !GetBitmapInfo(bitmap, &info)) {
        if (bitmap) DeleteObject(bitmap);
        return;
    }
    DcHandle mem = CreateMemoryDc(dc);
    GdiHandle old = SelectObject(mem, bitmap);
    BitBlt(dc, rightTop.x - info.width, rightTop.y, info.width, info.height, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDc(mem);
    DeleteObject(bitmap);
}

void DrawUndoButtons(DcHandle dc) {
    const CommandAreaLayout& l = g_CommandAreaLayout;
    // The single button is drawn for zero levels as well as for one, but OnLeftButtonDown accepts
    // a click on it only at exactly one.
    if (g_UndoLevels < 2) {
        DrawCommandButtonPicture(dc, l.undoButton, UndoRecord, ButtonPictureRule::Undo);
        return;
    }
    DrawCommandButtonPicture(dc, l.undo1Button, Undo1Record, ButtonPictureRule::Undo);
    DrawCommandButtonPicture(dc, l.redo1Button, Redo1Record, ButtonPictureRule::Undo);
}

void DrawCardFrame(DcHandle dc) {
    const Rect& r = g_CommandAreaLayout.cardFrame;
    PenHandle pen = CreatePen(PS_SOLID, 1, kBlack);
    GdiHandle oldPen = SelectObject(dc, pen);
    // Rectangle fills its inside with the selected brush; the hollow stock brush leaves the inside
    // as it is.
    GdiHandle oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

// A tab without a card: filled, with a black line along its bottom edge.
void DrawBlankTab(DcHandle dc, const Rect& r, Colour fill) {
    BrushHandle brush = CreateSolidBrush(fill);
    FillRect(dc, r, brush);
    DeleteObject(brush);
    PenHandle pen = CreatePen(PS_SOLID, 1, kBlack);
    GdiHandle old = SelectObject(dc, pen);
    MoveTo(dc, r.left, r.bottom - 1, nullptr);
    // LineTo leaves out its end point, so the last pixel drawn is r.right - 1, the tab's last
    // column.
    LineTo(dc, r.right, r.bottom - 1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void DrawCommandTab(DcHandle dc, int n) {
    const Rect& r = g_CommandAreaLayout.tabs[n];
    if (n >= g_CardCount) return DrawBlankTab(dc, r, kUiBackground);
    char digit[12];
    // Cards are counted from 0 but labelled from 1, so card 0 shows "1".
    std::snprintf(digit, sizeof digit, "%d", n + 1);
    DrawCardTab(dc, r, digit, n == g_CurrentCard);
}

// Knit S2: the tabs after the command cards show their stitch pages' first characters.
void DrawCommandCardTab(DcHandle dc, int n) {
    if (n < g_CardCount) return DrawCommandTab(dc, n);
    const Rect& r = g_CommandAreaLayout.tabs[n];
    StitchPage* page = TabStitchPage(n);
    if (!page) return DrawBlankTab(dc, r, kLightGrey);
    // A single byte and its terminator; an empty folder name gives an empty caption.
    char caption[2] = {page->folder.empty() ? '\0' : page->folder[0], '\0'};
    DrawCardTab(dc, r, caption, n == g_CurrentCard);
}

void DrawCommandButton(DcHandle dc, const CommandRecord& r) {
    char tip[kMessageScratchOffset];
    GetUiString(r.tipString, tip);
    // An empty tip marks a position without a command. Its place is filled with the background,
    // and HitTestShownCard passes over it by the same test, so what is not drawn cannot be
    // clicked.
    if (!*tip) return FillBackground(dc, r.rect);
    DrawCommandButtonPicture(dc, r.rect, r, ButtonPictureRule::Card);
}

void DrawShownCardButtons(DcHandle dc) {
    if (CommandCard* card = ShownCommandCard())
        for (int p = 0; p < card->recordCount; ++p)
            DrawCommandButton(dc, card->records[p]);
}

void DrawCommandCardButtons(DcHandle dc) {
    // A stitch page takes the place of the command card while one is shown; its buttons have a
    // drawing routine of their own.
    StitchPage* page = ShownStitchPage();
    if (!page) return DrawShownCardButtons(dc);
    for (const CommandRecord& r : page->records)
        DrawStitchPageButton(dc, r);
}

// Draws the whole area whatever was invalidated and leaves it to the clipping set up by BeginPaint
// to limit the output. This lets RepaintUndoButtons invalidate one small rectangle without a
// drawing path of its own.
void Paint(WindowHandle window) {
    const CommandAreaLayout& l = g_CommandAreaLayout;
    bool knitS2 = g_WorkMode == kWorkModeKnitS2;
    PaintInfo info;
    DcHandle dc = BeginPaint(window, &info);
    DrawBevelRect(dc, l.nameBox, 0);
    DrawTabScrollButtons(dc);
    DrawBoxText(dc, l.nameBox, s_nameText, kNameColour);
    DrawBackgroundSwatch(dc);
    DrawTransparentSwatch(dc);
    DrawBevelRect(dc, l.leftHint, 1);
    DrawBoxText(dc, l.leftHint, s_hintText[0], kHintColour);
    DrawMousePicture(dc, "LMBM", l.leftPicture);
    DrawButtonFace(dc, l.exitButton, "EXIT", kHintColour, ExitRecord.state);
    DrawUndoButtons(dc);
    DrawBevelRect(dc, l.rightHint, 1);
    DrawBoxText(dc, l.rightHint, s_hintText[1], kHintColour);
    DrawMousePicture(dc, "RMBM", l.rightPicture);
    DrawCardFrame(dc);
    for (int n = 0; n < kCardTabs; ++n) {
        if (knitS2)
            DrawCommandCardTab(dc, n);
        else
            DrawCommandTab(dc, n);
    }
    if (knitS2)
        DrawCommandCardButtons(dc);
    else
        DrawShownCardButtons(dc);
    EndPaint(window, &info);
}

// ---- Mouse --------------------------------------------------------------------------

void SetHints(const char* left, const char* right) {
    // The texts often lie on the caller's stack. Sending, unlike posting, returns only after the
    // receiver has finished, so the pointers stay valid long enough.
    Send(g_hMainWindow, UM_MOUSE_HINT, 1, LPARAM(left));
    Send(g_hMainWindow, UM_MOUSE_HINT, 2, LPARAM(right));
}

void SetRecordHints(const CommandRecord& r) {
    // help starts out empty, so a record without a help text clears the right hint instead of
    // leaving the previous one standing.
    char tip[kMessageScratchOffset], help[kMessageScratchOffset] = "";
    GetUiString(r.tipString, tip);
    if (r.helpString) GetUiString(kTextHelp, help);
    SetHints(tip, help);
}

void SetTextHints(int number) {
    char text[kMessageScratchOffset], help[kMessageScratchOffset];
    GetUiString(number, text);
    GetUiString(kTextHelp, help);
    SetHints(text, help);
}

void ShowCardTabTip() {
    char text[kMessageScratchOffset];
    GetUiString(kTextShowCard, text);
    SetHints(text, "");
}

// The record at a position of the card shown: a stitch page's while one is shown.
CommandRecord* ShownButtonRecord(int position) {
    // The position is used without a range check, so it has to come from a hit test or another
    // source that knows the card now shown.
    if (StitchPage* page = ShownStitchPage()) return &page->records[position];
    CommandCard* card = ShownCommandCard();
    return card ? &card->records[position] : nullptr;
}

void ShowCommandCardButtonTip(int position) {
    CommandRecord* r = ShownButtonRecord(position);
    if (!r) return;
    // The string returned here lives to the end of the full expression, and so outlasts the call
    // that uses its characters.
    if (ShownStitchPage()) return SetHints(StitchButtonHint(*r).c_str(), "");
    SetRecordHints(*r);
}

void ShowCommandCardTabTip(int tab) {
    if (tab < g_CardCount) return ShowCardTabTip();
    SetHints(StitchPageTabHint(tab).c_str(), "");
}

// The parts are tested in a fixed order and the first match returns, having set the cursor and,
// except on the scroll buttons, the hints. A position that matches nothing falls through to the
// arrow and empty hints.
void OnMouseMove(WindowHandle window, Point p) {
    const CommandAreaLayout& l = g_CommandAreaLayout;
    bool knitS2 = g_WorkMode == kWorkModeKnitS2;
    CursorHandle hand = CommandAreaButtonCursor();
    CursorHandle arrow = LoadSystemCursor(IDC_ARROW);
    if (PointInRect(l.exitButton, p)) {
        SetWindowClassCursor(window, hand);
        return SetTextHints(ExitRecord.tipString);
    }
    // The Undo1 and Redo1 halves lie inside this rectangle, so they get the cursor and hint of the
    // single button.
    if (PointInRect(l.undoButton, p)) {
        SetWindowClassCursor(window, hand);
        return SetTextHints(UndoRecord.tipString);
    }
    if (TabScrollButtonsShown() && OnTabScrollButton(p)) {
        SetWindowClassCursor(window, hand);
        return;
    }
    if (PointInRect(l.transparentSwatch, p)) {
        SetWindowClassCursor(window, hand);
        SetTextHints(kTextSelectColour);
        Send(g_hMainWindow, UM_COLOUR_HOVER, 0, LPARAM(&g_TransparentColour));
        return;
    }
    int position = HitTestCommandButton(p);
    if (position >= 0) {
        SetWindowClassCursor(window, hand);
        if (knitS2) return ShowCommandCardButtonTip(position);
        // The card cannot be null here: outside Knit S2 a position of 0 or more comes from
        // HitTestShownCard, which answers -1 when there is no card.
        return SetRecordHints(ShownCommandCard()->records[position]);
    }
    int tab = HitTestCardTab(p);
    if (tab >= 0) {
        SetWindowClassCursor(window, hand);
        return knitS2 ? ShowCommandCardTabTip(tab) : ShowCardTabTip();
    }
    SetWindowClassCursor(window, arrow);
    // Sent again on each move over empty ground; ShowHintLine ignores a text that is already
    // shown, so this causes no redrawing.
    SetHints("", "");
}

// The message carries only the record, so the window and the button's rectangle are written into
// it before it is sent.
void StartFromArea(WindowHandle window, CommandRecord* r, const Rect& rect) {
    r->hwnd = window;
    r->rect = rect;
    Send(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(r));
}

void PickTransparentColour() {
    ColourEntry entry = {};
    // screen holds blue, green, red in that order, so a colour of red 10, green 20, blue 30 is
    // stored as 30, 20, 10. EntryColour reads the same order back.
    entry.screen[0] = ColourBlue(g_TransparentColour);
    entry.screen[1] = ColourGreen(g_TransparentColour);
    entry.screen[2] = ColourRed(g_TransparentColour);
    Send(g_hMainWindow, UM_SET_CURRENT_COLOUR, 0, LPARAM(&entry));
    Send(g_hMainWindow, UM_COLOUR_PICKED, 0, LPARAM(&g_TransparentColour));
}

void ShowCard(WindowHandle window, int card) {
    // When the switch is refused, neither the layout nor the screen is touched. After a switch the
    // rectangles are set before the repaint that reads them.
    if (!SwitchCommandCard(card)) return;
    LayOutCards();
    RepaintCommandArea(window);
}

void SwitchCardByTab(WindowHandle window, int tab) {
    // The running command is ended before the card changes. An answer of 1 means it goes on, and
    // the click on the tab is then dropped.
    if (Send(g_hMainWindow, UM_COMMAND_END, 0, 0) == 1) return;
    if (g_WorkMode == kWorkModeKnitS2) return ShowKnitS2Card(window, tab);
    ShowCard(window, tab);
}

// The same start for a command card's button and a stitch page's.
void StartCommandCardButton(WindowHandle window, int position) {
    if (CommandRecord* r = ShownButtonRecord(position)) StartFromArea(window, r, r->rect);
}

void OnLeftButtonDown(WindowHandle window, Point p) {
    const CommandAreaLayout& l = g_CommandAreaLayout;
    if (PointInRect(l.exitButton, p)) return StartFromArea(window, &ExitRecord, l.exitButton);
    // The pair and the single button share one place, so the number of undo levels decides which
    // of them a click means.
    if (g_UndoLevels >= 2 && PointInRect(l.redo1Button, p))
        return StartFromArea(window, &Redo1Record, l.redo1Button);
    if (g_UndoLevels >= 2 && PointInRect(l.undo1Button, p))
        return StartFromArea(window, &Undo1Record, l.undo1Button);
    if (g_UndoLevels == 1 && PointInRect(l.undoButton, p))
        return StartFromArea(window, &UndoRecord, l.undoButton);
    if (PressTabScrollButton(window, p)) return;
    if (PointInRect(l.transparentSwatch, p)) return PickTransparentColour();
    int position = HitTestCommandButton(p);
    if (position >= 0) {
        if (g_WorkMode == kWorkModeKnitS2) return StartCommandCardButton(window, position);
        CommandRecord* r = &ShownCommandCard()->records[position];
        return StartFromArea(window, r, r->rect);
    }
    int tab = HitTestCardTab(p);
    // Blank tabs answer -1, so a click on one neither ends the running command nor changes the
    // card.
    if (tab >= 0) SwitchCardByTab(window, tab);
}

void ShowHelpText(int number) {
    GetUiString(number, g_MessageBuffer);
    // The text is passed as an argument of "%s", so a percent sign in it is printed and not taken
    // as a format.
    ShowMessageBox(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, nullptr, "%s", g_MessageBuffer);
}

// A stitch page's buttons have no help.
void ShowCommandCardButtonHelp(int position) {
    if (ShownStitchPage()) return;
    if (CommandRecord* r = ShownButtonRecord(position)) ShowHelpText(r->helpString);
}

void OnRightButtonDown(Point p) {
    const CommandAreaLayout& l = g_CommandAreaLayout;
    if (PointInRect(l.exitButton, p)) return ShowHelpText(kTextExitHelp);
    if (PointInRect(l.undoButton, p)) return ShowHelpText(kTextUndoHelp);
    if (PointInRect(l.transparentSwatch, p)) return ShowHelpText(kTextSwatchHelp);
    int position = HitTestCommandButton(p);
    // Tabs and empty positions have no help, so a right click there does nothing.
    if (position < 0) return;
    if (g_WorkMode == kWorkModeKnitS2) return ShowCommandCardButtonHelp(position);
    ShowHelpText(ShownCommandCard()->records[position].helpString);
}

void OnLeftButtonUp(WindowHandle window) {
    // A button release that does not end a tab scroll must not release a capture that belongs to
    // something else.
    if (g_TabAutoScroll != 1 && g_TabAutoScroll != 2) return;
    g_TabAutoScroll = 0;
    KillTimer(window, kTabScrollTimer);
    ReleaseCapture();
}

// ---- Keys, swatches, windows --------------------------------------------------------

bool IsCardPositionKey(uint32_t message) {
    // The numbers have gaps: 40105 and 40108 are not position keys and go on to the switch in
    // OnPrivate.
    return message == 40040 || message == 40103 || message == 40104 || message == 40106 ||
           message == 40107 || (message >= 40109 && message <= 40112);
}

void StartKeyPosition(WindowHandle window, int command) {
    // The position depends on the work mode as well as the key; a negative one means the key does
    // nothing in this mode.
    int position = KeyCardPosition(command, g_WorkMode);
    if (position < 0) return;
    if (KeyShowsFirstCard(command)) {
        // Switching a running line or curve over belongs to the line tools.
        if ((command == 40109 || command == 40110) && g_LineOrCurveActive)
            return LineOrCurveKey(command == 40110);
        // StartCardPosition is given a position but no card, so the first card is brought up
        // before the call. If it is already current, the repaint is saved.
        if (g_CurrentCard != 0) ShowCard(window, 0);
    }
    StartCardPosition(window, position);
}

// Every set that carries the Transparency toggle shows the new state when it is next installed.
// The knit cards hold their toggles at other positions.
int ToggleKeyPosition(int normal, int knit) {
    return KnitWorkMode() ? knit : normal;
}

void SetTransparencyRecords(CommandSet* set) {
    for (CommandCard& card : set->cards) {
        for (int i = 0; card.records && i < card.recordCount; ++i) {
            CommandRecord& r = card.records[i];
            // The record is recognised by its handler, because its position differs between the
            // normal and the knit cards. Cards without records are skipped by the loop condition.
            if (r.action == HandlerAction(SupImpOnOffProc)) r.state = g_TransparencyOn;
        }
    }
}

// Changes the flag and the records directly, without starting the toggle's command. Weaving is
// left out altogether, so the flag keeps its value there.
void FlipTransparency(WindowHandle window) {
    if (g_WorkMode == kWorkModeWeaving) return;
    g_TransparencyOn = g_TransparencyOn ? 0 : 1;
    for (CommandSet* set : {&NormalCommandSet, &KnitS1CommandSet, &KnitS2CommandSet})
        SetTransparencyRecords(set);
    InvalidateRect(window, nullptr, true);
}

// Printing in the normal mode calls the print tool once, without making it current; weaving
// starts its Resize record; the knit sets that carry their own print record come with their
// subsystems.
void Print() {
    if (g_WorkMode == kWorkModeWeaving)
        return StartCommandRecord(g_hCommandArea, &WeavingCard[kWeaveResizePosition]);
    if (g_WorkMode == kWorkModeKnitS1 || g_WorkMode == kWorkModeKnitS2) {
        CommandRecord* card = g_WorkMode == kWorkModeKnitS1 ? KnitS1Card1 : KnitS2Card1;
        return StartCommandRecord(g_hCommandArea, &card[kKnitPrintPosition]);
    }
    if (g_WorkMode != kWorkModeNormal) return;
    if (Send(g_hMainWindow, UM_COMMAND_END, 0, 0) == 1) return;
    CommandRecord* print = FindNormalRecord("Print");
    WindowProc proc = print ? ToolProcOf(*print) : nullptr;
    // Nothing is printed when the record, its procedure or the drawing pane is missing. By then
    // the running command has already been ended.
    if (proc && g_hDrawAreaPane) proc(g_hDrawAreaPane, UM_COMMAND_START, 0, 0);
}

LRESULT HitSwatch(WindowHandle window, const Rect& s, LPARAM screen) {
    Point p = {PointX(screen), PointY(screen)};
    ScreenToClient(window, &p);
    // Right and bottom are exclusive. At scale 1 the background swatch spans 2 to 36 by 6 to 19,
    // so x from 12 to 31 and y from 6 to 16 count as hits. A miss answers -1, not 0.
    bool on = p.x >= s.left + 10 && p.x < s.right - 4 && p.y >= s.top && p.y < s.bottom - 2;
    return on ? 1 : -1;
}

Colour EntryColour(LPARAM lParam) {
    const ColourEntry* e = reinterpret_cast<const ColourEntry*>(lParam);
    return MakeColour(e->screen[2], e->screen[1], e->screen[0]);
}

void SetSwatchColour(WindowHandle window, uint32_t message, LPARAM lParam) {
    bool background = message == UM_SET_BACKGROUND_COLOUR;
    if (background)
        g_BackgroundColour = EntryColour(lParam);
    else
        g_TransparentColour = EntryColour(lParam);
    // Only the changed swatch is drawn, straight away and without invalidating the area. The
    // colour is already stored, so without a context the next Paint shows it.
    DcHandle dc = GetWindowDc(window);
    if (dc) {
        background ? DrawBackgroundSwatch(dc) : DrawTransparentSwatch(dc);
        ReleaseWindowDc(window, dc);
    }
    Send(g_hMainWindow, UM_REDRAW_VIEW, 2, MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
}

LRESULT CreateWindowOver(WindowHandle window, LPARAM lParam, const Rect& r) {
    const WindowClass* description = reinterpret_cast<const WindowClass*>(lParam);
    WindowClass registered;
    // Only the name is read from the caller's description. The class has to be registered
    // beforehand; otherwise nothing is created and the answer is 0.
    if (!description || !GetWindowClassInfo(description->name, &registered)) return 0;
    WindowParams p;
    p.className = description->name;
    p.style = WS_CHILD | WS_CLIPCHILDREN;
    p.x = r.left;
    p.y = r.top;
    p.width = r.right - r.left;
    p.height = r.bottom - r.top;
    p.parent = window;
    WindowHandle created = CreateWindow(p);
    if (!created) return 0;
    // A new child lies under its elder siblings; this one must cover the area it is put over.
    SetWindowPos(created, kPlaceOnTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ShowWindow(created, SW_SHOW);
    UpdateWindow(created);
    return LRESULT(created);
}

void ShowMouseHint(WindowHandle window, WPARAM line, LPARAM text) {
    if (line == 1) {
        Message dropped;
        // Left hints still waiting in the main window's queue are older than this one and would
        // overwrite it when handled later, so they are removed first.
        while (g_hMainWindow &&
               PeekMessage(&dropped, g_hMainWindow, UM_LEFT_HINT, UM_LEFT_HINT, true)) {
        }
    }
    if (line == 1 || line == 2)
        ShowHintLine(window, int(line), reinterpret_cast<const char*>(text));
}

// Registering the same class name twice fails, so a class that already exists counts as success.
bool RegisterFunctionStatusAreaClass() {
    WindowClass existing;
    if (GetWindowClassInfo(kFunctionStatusAreaClass, &existing)) return true;
    WindowClass cls;
    cls.name = kFunctionStatusAreaClass;
    cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cls.proc = FunctionStatusAreaWndProc;
    cls.cursor = LoadSystemCursor(IDC_ARROW);
    cls.background = kUiBackground;
    return RegisterWindowClass(cls);
}

void CreateFunctionStatusArea(WindowHandle window) {
    // Set before the window exists, because creating a window already sends messages to its
    // procedure.
    g_PanelProc = DefaultPanelProc;
    if (!RegisterFunctionStatusAreaClass()) return;
    const Rect& r = g_CommandAreaLayout.functionStatusArea;
    WindowParams p;
    p.className = kFunctionStatusAreaClass;
    p.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    p.x = r.left;
    p.y = r.top;
    p.width = r.right - r.left;
    p.height = r.bottom - r.top;
    p.parent = window;
    g_hFunctionStatusArea = CreateWindow(p);
    // Undone in OnDestroy, so the registration does not outlast this area.
    if (g_hFunctionStatusArea) RegisterModelessDialog(g_hFunctionStatusArea);
}

LRESULT OnCreate(WindowHandle window) {
    BuildCommandTable();
    g_CommandSet = &NormalCommandSet;
    g_CardCount = kNormalCardCount;
    g_TabAutoScroll = 0;
    g_CurrentCard = 0;
    g_CurrentCommand = &DefaultRecord;
    g_PreviousCommand = nullptr;
    // These buffers are static and outlive the window, so a new area would otherwise start with
    // the texts of the last one.
    s_nameText[0] = s_hintText[0][0] = s_hintText[1][0] = 0;
    Rect client;
    GetClientRect(window, &client);
    // Comes before LayOutCards and CreateFunctionStatusArea, since both read the layout. A client
    // rectangle starts at 0, so its right edge is the width.
    ComputeLayout(client.right);
    ComputeTabScrollLayout(client.right);
    LayOutCards();
    CreateFunctionStatusArea(window);
    return 0;
}

void OnDestroy(WindowHandle window) {
    if (g_hFunctionStatusArea) UnregisterModelessDialog(g_hFunctionStatusArea);
    // Cleared only when it names this window, so destroying another window of the class leaves the
    // shared handle in place.
    if (g_hCommandArea == window) g_hCommandArea = nullptr;
    FreeButtonPictures();
}

bool IsPanelMessage(uint32_t m) {
    return m == UM_PANEL_OPEN || m == UM_PANEL_CLOSE || m == UM_PANEL_UPDATE ||
           m == UM_SUBCOMMANDS_SHOW || m == UM_SET_PANEL_PAINTER || m == UM_PRESS_SUBCOMMAND;
}

// handled keeps a known message that answers 0 apart from an unknown one, which the window
// procedure passes on to DefWindowProc. Panel messages and position keys are sorted out before the
// switch, so a number that either test accepts does not reach the cases below.
LRESULT OnPrivate(WindowHandle window, uint32_t m, WPARAM w, LPARAM l, bool* handled) {
    *handled = true;
    // The panel's own answer is dropped; the sender gets 0.
    if (IsPanelMessage(m)) return Send(g_hFunctionStatusArea, m, w, l), 0;
    if (IsCardPositionKey(m)) return StartKeyPosition(window, int(m)), 0;
    switch (m) {
    case UM_COMMAND_START:
        return StartCommandRecord(window, reinterpret_cast<CommandRecord*>(l)), 0;
    case UM_COMMAND_END:
        return EndCommandInArea(window), 0;
    case UM_MOUSE_HINT:
        return ShowMouseHint(window, w, l), 0;
    case UM_CREATE_AREA_WINDOW:
        return CreateWindowOver(window, l, g_CommandAreaLayout.lowerFixedArea);
    case UM_CREATE_PANEL_WINDOW:
        return CreateWindowOver(window, l, g_CommandAreaLayout.functionStatusArea);
    case UM_REPEAT_LAST_COMMAND:
        return RepeatLastCommand(), 0;
    case UM_COMMAND_RESET:
        return ResetCurrentCommand(), 0;
    case UM_KEY_F12:
        return StartCardPosition(
                   window, ToggleKeyPosition(kTransparencyPosition, kKnitTransparencyPosition)),
               0;
    case UM_KEY_F11:
        return StartCardPosition(window, ToggleKeyPosition(kGridPosition, kKnitGridPosition)), 0;
    case UM_KEY_F9:
        return StartCardPosition(window,
                                 ToggleKeyPosition(kCrossCursorPosition, kKnitCrossCursorPosition)),
               0;
    case 50039:
        return FlipTransparency(window), 0;
    case UM_PRINT:
        return Print(), 0;
    case UM_ENTER_VECTOR_MODE:
        // The record is started by a message to this window itself, not through the main window,
        // so StartFromArea is bypassed and the window has to be filled in here.
        VectorModeRecord.hwnd = window;
        return SendMessage(window, UM_COMMAND_START, 0, LPARAM(&VectorModeRecord)), 0;
    case UM_ENTER_BITMAP_MODE:
        BitmapModeRecord.hwnd = window;
        return SendMessage(window, UM_COMMAND_START, 0, LPARAM(&BitmapModeRecord)), 0;
    case UM_HIT_BACKGROUND_SWATCH:
        return HitSwatch(window, g_CommandAreaLayout.backgroundSwatch, l);
    case UM_HIT_TRANSPARENT_SWATCH:
        return HitSwatch(window, g_CommandAreaLayout.transparentSwatch, l);
    case UM_SET_BACKGROUND_COLOUR:
    case UM_SET_TRANSPARENT_COLOUR:
        return SetSwatchColour(window, m, l), 0;
    case UM_LEAVE_KNIT_MODE:
        return LeaveKnitModeByMessage(window), 0;
    case UM_LEAVE_WEAVE_MODE:
        return LeaveWeaveModeByMessage(window), 0;
    case UM_CA_NOP:
        return 0;
    }
    *handled = false;
    return 0;
}

int HitTestShownCard(Point p) {
    CommandCard* card = ShownCommandCard();
    if (!card) return -1;
    char tip[kMessageScratchOffset];
    for (int i = 0; i < card->recordCount; ++i) {
        if (!PointInRect(card->records[i].rect, p)) continue;
        GetUiString(card->records[i].tipString, tip);
        // A position with an empty tip is no hit even when the point lies inside it; the search
        // goes on and normally ends with -1.
        if (*tip) return i;
    }
    return -1;
}

int HitTestCommandCardButton(Point p) {
    // Card numbers from g_CardCount upwards stand for stitch pages, whose tabs follow those of the
    // command cards.
    if (g_CurrentCard >= g_CardCount) return HitTestStitchPageButton(p);
    return HitTestShownCard(p);
}

} // namespace

WindowHandle CreateCommandArea(WindowHandle parent, int left, int top, int right, int bottom) {
    WindowClass existing;
    if (!GetWindowClassInfo(kCommandAreaClass, &existing)) {
        WindowClass cls;
        cls.name = kCommandAreaClass;
        cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        cls.proc = CommandAreaWndProc;
        cls.cursor = LoadSystemCursor(IDC_ARROW);
        cls.background = kUiBackground;
        if (!RegisterWindowClass(cls)) return nullptr;
    }
    // OnCreate runs inside this call, before the handle is stored, and therefore works with the
    // window it is passed and not with g_hCommandArea.
    g_hCommandArea =
        CreateWindowInRect(kCommandAreaClass, WS_CHILD, parent, {left, top, right, bottom});
    if (!g_hCommandArea) return nullptr;
    ShowWindow(g_hCommandArea, SW_SHOW);
    UpdateWindow(g_hCommandArea);
    return g_hCommandArea;
}

LRESULT CommandAreaWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // Unpacked for each message but meaningful only for the mouse messages, which carry client
    // coordinates in lParam.
    Point p = {PointX(lParam), PointY(lParam)};
    switch (message) {
    case WM_CREATE:
        return OnCreate(window);
    case WM_DESTROY:
        OnDestroy(window);
        return 0;
    case WM_PAINT:
        return Paint(window), 0;
    case WM_MOUSEMOVE:
        return OnMouseMove(window, p), 0;
    case WM_LBUTTONDOWN:
        return OnLeftButtonDown(window, p), 0;
    case WM_LBUTTONUP:
        return OnLeftButtonUp(window), 0;
    case WM_RBUTTONDOWN:
        return OnRightButtonDown(p), 0;
    case WM_TIMER:
        if (wParam == kTabScrollTimer) StepHeldTabScroll(window);
        return 0;
    }
    // The private messages lie at WM_USER and above; those that OnPrivate does not know still
    // reach the default procedure.
    if (message >= WM_USER) {
        bool handled = false;
        LRESULT answer = OnPrivate(window, message, wParam, lParam, &handled);
        if (handled) return answer;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Places the records in rows of seven: position 9 falls in row 1, column 2. A width of 250 gives
// columns of 35 and leaves 5 pixels unused at the right. All cards of the set are laid out, not
// just the current one, and the row height is returned even when there is no set.
int LayoutCommandCards(int left, int top, int right) {
    int w = (right - left) / 7;
    int h = ScaleY(40);
    if (!g_CommandSet) return h;
    for (int c = 0; c < g_CardCount && c < kMaxSetCards; ++c) {
        CommandCard& card = g_CommandSet->cards[c];
        for (int p = 0; p < card.recordCount; ++p) {
            int row = p / 7, column = p % 7;
            card.records[p].rect = {left + column * w, top + row * h, left + (column + 1) * w,
                                    top + (row + 1) * h};
        }
    }
    return h;
}

int HitTestCommandButton(Point p) {
    if (g_WorkMode == kWorkModeKnitS2) return HitTestCommandCardButton(p);
    return HitTestShownCard(p);
}

// The band is scaled like every other part of the area.
int HitTestCardTab(Point p) {
    if (p.x < ScaleX(9) || p.x >= ScaleX(209) || p.y < ScaleY(215) || p.y >= ScaleY(229)) return -1;
    // At scale 1, x = 75 gives (75 - 9) / 20 = 3.3, so tab 3, which is labelled 4. The result is
    // then checked against the tabs in use, stitch pages included.
    int n = int((p.x - 9 * g_UiScaleX) / (20 * g_UiScaleX));
    return n >= 0 && n < g_CardCount + StitchPageTabCount() ? n : -1;
}

// Unlike ShowHintLine, this draws again even when the name has not changed.
void ShowCommandName(WindowHandle window, const char* text) {
    ReplaceBoxText(window, g_CommandAreaLayout.nameBox, s_nameText, text, kNameColour);
}

void ShowHintLine(WindowHandle window, int line, const char* text) {
    if (line != 1 && line != 2) return;
    char* shown = s_hintText[line - 1];
    // Mouse moves send the same hint over and over; leaving early here avoids erasing and
    // redrawing it each time.
    if (std::strcmp(shown, text ? text : "") == 0) return;
    const Rect& box = line == 1 ? g_CommandAreaLayout.leftHint : g_CommandAreaLayout.rightHint;
    ReplaceBoxText(window, box, shown, text, kHintColour);
}

const char* ShownCommandName() {
    return s_nameText;
}

// Any line other than 2 answers with the left hint.
const char* ShownHintLine(int line) {
    return line == 2 ? s_hintText[1] : s_hintText[0];
}

void LayOutCards() {
    const CommandAreaLayout& l = g_CommandAreaLayout;
    LayoutCommandCards(l.gridLeft, l.gridTop, l.gridRight);
}

void RepaintCommandArea(WindowHandle window) {
    InvalidateRect(window, nullptr, true);
    // Paints at once instead of when the message queue is next idle, so the new state is visible
    // before the caller goes on.
    UpdateWindow(window);
}

void RepaintUndoButtons() {
    if (!g_hCommandArea) return;
    // The single Undo button covers the Undo1 and Redo1 pair, so one rectangle serves both.
    InvalidateRect(g_hCommandArea, &g_CommandAreaLayout.undoButton, true);
    UpdateWindow(g_hCommandArea);
}

CursorHandle CommandAreaButtonCursor() {
    // Loaded on the first call and kept for the life of the process. If loading fails, the
    // system's hand is used on each call.
    static CursorHandle hand = LoadCursorResource(GetProgramModule(), kHandCursor);
    return hand ? hand : LoadSystemCursor(IDC_HAND);
}

// Leaves a border of one pixel on each side: a button 35 pixels wide has a face of 33, the size
// its picture is made in.
Rect CommandButtonFace(const Rect& rect) {
    return {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
}

// The button's place is cleared first, so one that is too small or has no picture shows plain
// background. The picture comes from s_pictures and is made on first use; later drawings only copy
// it.
void DrawCommandButtonPicture(DcHandle dc, const Rect& rect, const CommandRecord& record,
                              ButtonPictureRule rule) {
    FillBackground(dc, rect);
    Rect face = CommandButtonFace(rect);
    int width = face.right - face.left, height = face.bottom - face.top;
    if (width <= 0 || height <= 0) return;
    PictureChoice c = ChoosePicture(record, rule);
    std::string fallback = rule == ButtonPictureRule::Undo ? record.nameUp : record.nameDown;
    // The key names everything that affects the result, for example "SAVE/I/SAVED/0/33x38". The
    // fallback name belongs in it because two records with the same base but different down names
    // can end up with different pictures.
    std::string key = c.base + '/' + c.variant + '/' + fallback + '/' + std::to_string(c.sunken) +
                      '/' + std::to_string(width) + 'x' + std::to_string(height);
    auto found = s_pictures.find(key);
    if (found == s_pictures.end())
        found = s_pictures.emplace(key, PreparePicture(dc, record, rule, c, width, height)).first;
    if (!found->second) return;
    DcHandle mem = CreateMemoryDc(dc);
    GdiHandle old = SelectObject(mem, found->second);
    BitBlt(dc, face.left, face.top, width, height, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDc(mem);
}

void FreeButtonPictures() {
    // The handles are deleted and the map is emptied together, so no later drawing can find a
    // deleted bitmap; pictures needed again are simply made anew.
    for (auto& [key, bitmap] : s_pictures)
        if (bitmap) DeleteObject(bitmap);
    s_pictures.clear();
}

int32_t PreparedButtonPictureCount() {
    return s_preparedPictures;
}
