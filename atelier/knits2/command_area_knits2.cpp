/*
 * Runs the stitch page tabs and the page card of the Command Area in Knit S2. Tabs below
 * g_CardCount are command cards; a higher tab stands for page tab + g_TabFirstPage - g_CardCount,
 * so scrolling only changes g_TabFirstPage and repaints. A press moves that first page once, then
 * starts a timer and the mouse capture, and the timer steps repeat the move. Choosing a page tab
 * loads the page, keeps its index and lays out its buttons, which hit testing then reads.
 * ComputeTabScrollLayout has to run before the scroll buttons are drawn or tested.
 */
#include "knits2/command_area_knits2.h"

#include "drawarea/draw_area.h"
#include "knits2/stitch_pages.h"
#include "shell/command_area.h"
#include "shell/command_records.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/module.h"
#include "platform/paint.h"
#include "platform/timer.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

TabScrollLayout g_TabScrollLayout;

namespace {

// The values of g_TabAutoScroll while a button is held; StepHeldTabScroll ignores other values.
constexpr int32_t kScrollingLeft = 1;
constexpr int32_t kScrollingRight = 2;
// The stitch page shown while g_CurrentCard is beyond the command cards. Kept from the
// switch, so that scrolling the tabs leaves the buttons of the chosen page in place.
int s_shownPage = -1;

int FreeTabs() {
    // Clamped, since more cards than kCardTabs would otherwise make StitchPageTabCount negative.
    return std::max(0, kCardTabs - g_CardCount);
}

// The last first page: the last page's tab is then the tenth tab.
int LastFirstPage() {
    // With ten tabs, 4 cards and 12 pages this is 6: tab 9 then stands for page 9 + 6 - 4 = 11,
    // the last one. The result is above 0 exactly when the page test in TabScrollButtonsShown
    // holds.
    return StitchPageCount() + g_CardCount - kCardTabs;
}

BitmapHandle LoadTabScrollPicture(ModuleHandle instance, const char* base, char variant) {
    char name[40];
    std::snprintf(name, sizeof name, "%sM%d%c", base, g_ScreenSizeClass, variant);
    return LoadBitmapResource(g_ScreenSizeClass == 1 ? g_hLanguageModule : instance, name);
}

void DrawTabScrollPicture(DcHandle dc, const Rect& r, ModuleHandle instance, const char* base,
                          int active) {
    BitmapHandle bitmap = active ? nullptr : LoadTabScrollPicture(instance, base, 'I');
    if (!bitmap) bitmap = LoadTabScrollPicture(instance, base, 'A');
    BitmapInfo info;
    if (!bitmap || !GetBitmapInfo(bitmap, &info)) {
        if (bitmap) DeleteObject(bitmap);
        return;
    }
    DcHandle mem = CreateMemoryDc(dc);
    GdiHandle old = SelectObject(mem, bitmap);
    StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, 0, 0, info.width,
               info.height, SRCCOPY);
    // The old object goes back first, because a bitmap still selected into a device context cannot
    // be deleted.
    SelectObject(mem, old);
    DeleteDc(mem);
    DeleteObject(bitmap);
}

void HoldTabScroll(WindowHandle window, int32_t direction) {
    // The caller has already changed g_TabFirstPage, so this repaint shows the moved tabs before
    // the first timer tick. The capture lets the window receive the button release even when the
    // pointer has left it.
    RepaintCommandArea(window);
    g_TabAutoScroll = direction;
    SetTimer(window, kTabScrollTimer, kTabScrollInterval);
    SetCapture(window);
}

// The part of "row <R> <C> <name>" after its third blank-separated word.
std::string AfterThreeWords(std::string_view name) {
    // Each pass skips blanks and then one word, so a run of blanks counts as one separator. "row 2
    // 5 Cable left" gives "Cable left", while "row 2 5" ends inside the third word and gives an
    // empty string.
    size_t at = 0;
    for (int word = 0; word < 3; ++word) {
        at = name.find_first_not_of(' ', at);
        if (at == name.npos) return "";
        at = name.find(' ', at);
        if (at == name.npos) return "";
    }
    at = name.find_first_not_of(' ', at);
    return at == name.npos ? "" : std::string(name.substr(at));
}

void CarryTogglesToEveryCommandCard(const CommandCard& shown) {
    for (int c = 0; c < g_CardCount && c < kMaxSetCards; ++c)
        if (&g_CommandSet->cards[c] != &shown) CarryToggleStates(shown, &g_CommandSet->cards[c]);
}

} // namespace

void ComputeTabScrollLayout(int clientWidth) {
    // Measured back from the right edge, so the buttons keep their distance from it at any client
    // width. With a scale of 1 and a width of 1000, the left button spans 966 to 979 and the right
    // one 981 to 994.
    auto fromRight = [clientWidth](double units) { return int(clientWidth - units * g_UiScaleX); };
    g_TabScrollLayout.left = {fromRight(34), ScaleY(209), fromRight(21), ScaleY(223)};
    g_TabScrollLayout.right = {fromRight(19), ScaleY(209), fromRight(6), ScaleY(223)};
}

bool TabScrollButtonsShown() {
    return g_WorkMode == kWorkModeKnitS2 && StitchPageCount() > kCardTabs - g_CardCount;
}

bool OnTabScrollButton(Point p) {
    return PointInRect(g_TabScrollLayout.left, p) || PointInRect(g_TabScrollLayout.right, p);
}

void DrawTabScrollLeftButton(DcHandle dc, int left, int top, int right, int bottom,
                             ModuleHandle instance, int active) {
    DrawTabScrollPicture(dc, {left, top, right, bottom}, instance, "TabScrollLeft", active);
}

void DrawTabScrollRightButton(DcHandle dc, int left, int top, int right, int bottom,
                              ModuleHandle instance, int active) {
    DrawTabScrollPicture(dc, {left, top, right, bottom}, instance, "TabScrollRight", active);
}

void DrawTabScrollButtons(DcHandle dc) {
    if (!TabScrollButtonsShown()) return;
    const Rect& l = g_TabScrollLayout.left;
    const Rect& r = g_TabScrollLayout.right;
    DrawTabScrollLeftButton(dc, l.left, l.top, l.right, l.bottom, GetProgramModule(), 0);
    DrawTabScrollRightButton(dc, r.left, r.top, r.right, r.bottom, GetProgramModule(), 0);
}

bool PressTabScrollButton(WindowHandle window, Point p) {
    if (!TabScrollButtonsShown()) return false;
    // At the first or last position a press moves nothing, starts neither timer nor capture, and
    // falls through to false.
    if (PointInRect(g_TabScrollLayout.left, p) && g_TabFirstPage >= 1) {
        --g_TabFirstPage;
        HoldTabScroll(window, kScrollingLeft);
        return true;
    }
    if (PointInRect(g_TabScrollLayout.right, p) && g_TabFirstPage < LastFirstPage()) {
        ++g_TabFirstPage;
        HoldTabScroll(window, kScrollingRight);
        return true;
    }
    return false;
}

void StepHeldTabScroll(WindowHandle window) {
    if (g_TabAutoScroll != kScrollingLeft && g_TabAutoScroll != kScrollingRight) return;
    Point p;
    if (!GetCursorPos(&p) || !ScreenToClient(window, &p)) return;
    bool left = g_TabAutoScroll == kScrollingLeft;
    // Leaving the button only skips this step. The timer is not stopped here, so scrolling goes on
    // when the pointer returns.
    if (!PointInRect(left ? g_TabScrollLayout.left : g_TabScrollLayout.right, p)) return;
    if (!TabScrollButtonsShown()) return;
    int next = g_TabFirstPage + (left ? -1 : 1);
    if (next < 0 || next > LastFirstPage()) return;
    g_TabFirstPage = next;
    RepaintCommandArea(window);
}

int StitchPageTabCount() {
    if (g_WorkMode != kWorkModeKnitS2) return 0;
    return std::min(StitchPageCount(), FreeTabs());
}

StitchPage* TabStitchPage(int tab) {
    if (g_WorkMode != kWorkModeKnitS2 || tab < g_CardCount) return nullptr;
    return FindStitchPage(tab + g_TabFirstPage - g_CardCount);
}

StitchPage* ShownStitchPage() {
    if (g_WorkMode != kWorkModeKnitS2 || g_CurrentCard < g_CardCount) return nullptr;
    return FindStitchPage(s_shownPage);
}

int HitTestStitchPageButton(Point p) {
    StitchPage* page = ShownStitchPage();
    if (!page) return -1;
    for (int i = 0; i < kCardRecords; ++i)
        if (PointInRect(page->records[i].rect, p) && *page->records[i].nameUp) return i;
    return -1;
}

std::string StitchButtonHint(const CommandRecord& record) {
    const char* path = StitchFilePath(StitchPathIndex(record));
    if (!path) return "";
    std::string_view name = path;
    size_t slash = name.find_last_of("/\\");
    if (slash != name.npos) name.remove_prefix(slash + 1);
    return AfterThreeWords(name);
}

std::string StitchPageTabHint(int tab) {
    StitchPage* page = TabStitchPage(tab);
    // The length test also protects substr(2), which throws on a name shorter than two characters.
    return page && page->folder.size() > 2 ? page->folder.substr(2) : "";
}

void ShowKnitS2Card(WindowHandle window, int tab) {
    // Done before g_CurrentCard changes below, while the card being left is still the one shown.
    if (CommandCard* shown = ShownCommandCard()) CarryTogglesToEveryCommandCard(*shown);
    if (tab >= g_CardCount) {
        // With 4 cards and first page 3, tab 6 gives page 5.
        s_shownPage = tab + g_TabFirstPage - g_CardCount;
        LoadStitchLibraryPage(s_shownPage);
    }
    g_CurrentCard = tab;
    g_PreviousCommand = nullptr;
    // Both layouts follow the page load and the change of card, and the repaint comes last so that
    // it draws the new positions.
    LayOutCards();
    const CommandAreaLayout& l = g_CommandAreaLayout;
    LayoutStitchPageButtons(l.gridLeft, l.gridTop, l.gridRight);
    RepaintCommandArea(window);
}
