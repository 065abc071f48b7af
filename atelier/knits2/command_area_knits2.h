// The Command Area in Knit S2 mode: after the mode's command cards come tabs for the stitch
// pages, two buttons scroll those tabs while held, and a chosen page shows as a card.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>

struct CommandRecord;
struct StitchPage;

constexpr uintptr_t kTabScrollTimer = 101;
constexpr int kTabScrollInterval = 150; // milliseconds

struct TabScrollLayout {
    Rect left;
    Rect right;
};
extern TabScrollLayout g_TabScrollLayout;
// With the rest of the layout, from the client width.
void ComputeTabScrollLayout(int clientWidth);

// Work mode 3 with more stitch pages than the tabs that the command cards leave free.
bool TabScrollButtonsShown();
bool OnTabScrollButton(Point p);
// The pictures "TabScrollLeftM<class>I" / "TabScrollRightM<class>I" stretched into the
// rectangle, or the "A" ones when active or when there is no "I" picture.
void DrawTabScrollLeftButton(DcHandle dc, int left, int top, int right, int bottom,
                             ModuleHandle instance, int active);
void DrawTabScrollRightButton(DcHandle dc, int left, int top, int right, int bottom,
                              ModuleHandle instance, int active);
// Both buttons, up, when they are shown.
void DrawTabScrollButtons(DcHandle dc);

// A press moves the tabs one page and holds the button: timer 101 and the capture run until
// the button is released. False when the point is on no scroll button that can move.
bool PressTabScrollButton(WindowHandle window, Point p);
// Timer 101: one more page while the pointer is still on the held button.
void StepHeldTabScroll(WindowHandle window);

// The stitch pages' tabs that can be chosen after the command cards' (0 outside Knit S2).
int StitchPageTabCount();
// The page tab `tab` stands for, null for a command card's tab or a tab beyond the pages.
StitchPage* TabStitchPage(int tab);
// The page shown, null while a command card is shown.
StitchPage* ShownStitchPage();
// The first button of the page shown that holds a stitch and the point, -1 when none.
int HitTestStitchPageButton(Point p);
// A page button's hint: the stitch name after "row <R> <C> " in its stitch file's name.
std::string StitchButtonHint(const CommandRecord& record);
// A page tab's hint: its folder name from the third character on.
std::string StitchPageTabHint(int tab);

// The card switch in Knit S2, once the running command accepted its end: the toggles go
// from a command card shown to every command card, and a page tab fills its page first.
void ShowKnitS2Card(WindowHandle window, int tab);
