/*
 * Drives scroll bars, trackbars, up-down controls, tabs, tooltips, image lists and toolbars with
 * messages and injected input, then compares the state they answer with and the messages their
 * parent received. The parent's side is played by g_ParentHook: a lambda sees each message, may
 * write a result, and returns true when it has answered. Tests that check notifications call
 * Settle between the setup and the input under test. Brushes and image lists lent to a control are
 * released after that control is destroyed.
 */
#include "fixture.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/imagelist.h"

namespace {

class BarTest : public ControlTest {};

// Keeps the order of arrival and drops the high word of wParam, which can carry a position, so
// that whole sequences of scroll codes can be compared.
std::vector<int> ScrollCodes(const std::vector<Sent>& sent) {
    std::vector<int> codes;
    for (const Sent& s : sent)
        codes.push_back(LowWord(s.wParam));
    return codes;
}

TEST_F(BarTest, ScrollBarClampsToRangeAndPage) {
    WindowHandle bar = Make(kScrollBarClass, SBS_VERT, 60, 10, 10, 16, 200);
    EXPECT_TRUE(SetScrollRange(bar, SB_CTL, 0, 255, true));
    // SetScrollPos answers with the previous position, here the initial 0, while 300 is cut to the
    // upper limit of 255.
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 300, true), 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 255);
    ScrollInfo info;
    // With SIF_PAGE alone in the mask the range stays 0 to 255. The new page by itself pulls the
    // position down from 255 to 255 - 15 = 240.
    info.mask = SIF_PAGE;
    info.page = 16;
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, info, true), 240); // max - (page - 1)
    SetScrollPos(bar, SB_CTL, -5, true);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
    int min = -1, max = -1;
    EXPECT_TRUE(GetScrollRange(bar, SB_CTL, &min, &max));
    EXPECT_EQ(max, 255);
    EXPECT_EQ(GetScrollPos(bar, 0), 0); // only control bars here
    // The parent is not a scroll bar, so SB_CTL has nothing to act on and the call reports
    // failure.
    EXPECT_FALSE(SetScrollRange(parent, SB_CTL, 0, 1, false));
}

TEST_F(BarTest, ScrollBarAsksAndTheParentMovesIt) {
    WindowHandle bar = Make(kScrollBarClass, SBS_VERT, 61, 10, 10, 16, 200);
    SetScrollRange(bar, SB_CTL, 0, 100, false);
    SetScrollPos(bar, SB_CTL, 50, false);
    Settle();
    Click(bar, Point{8, 195}); // the down arrow
    auto sent = Of(WM_VSCROLL);
    // front() and back() below need at least one element, so stop here if nothing arrived.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(ScrollCodes(sent).front(), SB_LINEDOWN);
    EXPECT_EQ(ScrollCodes(sent).back(), SB_ENDSCROLL);
    EXPECT_EQ(sent.front().lParam, LPARAM(bar));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50); // nobody moved it
    // Returning false leaves the message unanswered, so the hook adds the move as a side effect
    // and nothing more.
    g_ParentHook = [&](uint32_t message, WPARAM wParam, LPARAM, LRESULT*) {
        if (message == WM_VSCROLL && LowWord(wParam) == SB_LINEDOWN)
            SetScrollPos(bar, SB_CTL, GetScrollPos(bar, SB_CTL) + 5, true);
        return false;
    };
    Click(bar, Point{8, 195});
    // One click yields one SB_LINEDOWN, so 50 becomes 55. The closing SB_ENDSCROLL does not match
    // in the hook and moves nothing.
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 55);
}

TEST_F(BarTest, ScrollBarColourIsAskedOfTheParent) {
    // The bar paints with this brush but does not own it. It has to stay valid until the bar is
    // destroyed and the pending messages are pumped, hence the order at the end.
    BrushHandle red = CreateSolidBrush(MakeColour(255, 0, 0));
    int asked = 0;
    g_ParentHook = [&](uint32_t message, WPARAM, LPARAM, LRESULT* result) {
        if (message != WM_CTLCOLORSCROLLBAR) return false;
        ++asked;
        *result = LRESULT(red);
        return true;
    };
    WindowHandle bar = Make(kScrollBarClass, SBS_HORZ, 62, 10, 10, 200, 16);
    // Painting is what triggers the question, so force a repaint and let Pump deliver it.
    InvalidateRect(bar, nullptr, false);
    Pump();
    EXPECT_GT(asked, 0);
    DestroyWindow(bar);
    Pump();
    DeleteObject(red);
}

TEST_F(BarTest, TrackbarMovesItselfAndReports) {
    WindowHandle track = Make(kTrackbarClass, TBS_NOTICKS, 70, 10, 10, 200, 30);
    SendMessage(track, TBM_SETRANGE, 1, MakeLParam(0, 100));
    SendMessage(track, TBM_SETPAGESIZE, 0, 10);
    // 150 lies outside the range of 0 to 100 and is held at 100.
    SendMessage(track, TBM_SETPOS, 1, 150);
    EXPECT_EQ(SendMessage(track, TBM_GETPOS, 0, 0), 100);
    SendMessage(track, TBM_SETPOS, 1, 40);
    // Key presses go to the focused control, so the trackbar needs the focus before Key is used.
    SetFocus(track);
    Settle();
    EXPECT_TRUE(Of(WM_HSCROLL).empty()); // position messages do not report
    Key(VK_RIGHT);
    EXPECT_EQ(SendMessage(track, TBM_GETPOS, 0, 0), 41);
    auto sent = Of(WM_HSCROLL);
    // One key press reports twice: the move itself, then the end of tracking. The size must be
    // certain before indexing.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(LowWord(sent[0].wParam), TB_LINEDOWN);
    // The high word carries the position after the move: 40 plus one line step is 41.
    EXPECT_EQ(HighWord(sent[0].wParam), 41);
    EXPECT_EQ(LowWord(sent[1].wParam), TB_ENDTRACK);
    // Drop the reports of the first key so that index 0 below is the page key's own message.
    g_Sent.clear();
    Key(VK_NEXT);
    // Page Down adds the page size set above: 41 + 10 = 51.
    EXPECT_EQ(SendMessage(track, TBM_GETPOS, 0, 0), 51);
    EXPECT_EQ(LowWord(Of(WM_HSCROLL)[0].wParam), TB_PAGEDOWN);
}

TEST_F(BarTest, TrackbarChannelMapsPointsToValues) {
    WindowHandle track = Make(kTrackbarClass, TBS_AUTOTICKS, 71, 10, 10, 220, 40);
    SendMessage(track, TBM_SETRANGE, 1, MakeLParam(0, 100));
    SendMessage(track, TBM_SETTICFREQ, 50, 0);
    // A tick every 50 over 0 to 100 falls at 0, 50 and 100, which makes three.
    EXPECT_EQ(SendMessage(track, TBM_GETNUMTICS, 0, 0), 3);
    Rect channel, thumb;
    SendMessage(track, TBM_GETCHANNELRECT, 0, LPARAM(&channel));
    SendMessage(track, TBM_SETPOS, 1, 100);
    SendMessage(track, TBM_GETTHUMBRECT, 0, LPARAM(&thumb));
    ASSERT_GT(channel.right - channel.left, 100);
    // At the maximum the middle of the thumb, not its edge, sits on the channel's end. The
    // tolerance of 2 allows for rounding and for an odd thumb width.
    EXPECT_NEAR((thumb.left + thumb.right) / 2, channel.right, 2);
    SendMessage(track, TBM_SETPOS, 1, 0);
    SendMessage(track, TBM_GETTHUMBRECT, 0, LPARAM(&thumb));
    EXPECT_NEAR((thumb.left + thumb.right) / 2, channel.left, 2);
    // A page request the parent turns into a jump to the clicked value.
    g_ParentHook = [&](uint32_t message, WPARAM wParam, LPARAM, LRESULT*) {
        if (message == WM_HSCROLL && LowWord(wParam) == TB_PAGEDOWN)
            SendMessage(track, TBM_SETPOS, 1, 75);
        return false;
    };
    Settle();
    // The thumb is at 0, so a click to its right asks for a page down. Three quarters along the
    // channel stands for 75 in a range of 0 to 100. The position must still be 75 afterwards, so
    // the control may not add its own page step to what the hook has set.
    Click(track, Point{channel.left + (channel.right - channel.left) * 3 / 4, 20});
    EXPECT_EQ(SendMessage(track, TBM_GETPOS, 0, 0), 75);
}

TEST_F(BarTest, TrackbarWheelGoesThroughTheFocusedControl) {
    WindowHandle track = Make(kTrackbarClass, 0, 72, 10, 10, 200, 30);
    SendMessage(track, TBM_SETPOS, 1, 10);
    SetFocus(track);
    Settle();
    // One wheel notch. The checks below ask that the position changed and was reported, but not in
    // which direction or by how much.
    InjectWheel(track, Point{50, 15}, -WHEEL_DELTA, 0);
    Pump();
    EXPECT_NE(SendMessage(track, TBM_GETPOS, 0, 0), 10);
    EXPECT_FALSE(Of(WM_HSCROLL).empty());
}

TEST_F(BarTest, UpDownWithoutBuddyReportsDeltas) {
    WindowHandle spin = Make(kUpDownClass, UDS_ARROWKEYS, 80, 10, 10, 16, 30);
    std::vector<int> deltas;
    // The cast to UpDownNotify holds because the spin control is the one child here that sends
    // WM_NOTIFY. A second notifying control would need a check of the code first.
    g_ParentHook = [&](uint32_t message, WPARAM, LPARAM lParam, LRESULT*) {
        if (message == WM_NOTIFY) deltas.push_back(reinterpret_cast<UpDownNotify*>(lParam)->delta);
        return false;
    };
    Settle();
    Click(spin, Point{8, 4}); // the up arrow: towards the upper limit, 0 by default
    EXPECT_EQ(NotifyCodes(), std::vector<int>{UDN_DELTAPOS});
    // Each click also reaches the parent as a WM_VSCROLL pair, the new position and then the end
    // of the scroll.
    EXPECT_EQ(ScrollCodes(Of(WM_VSCROLL)), (std::vector<int>{SB_THUMBPOSITION, SB_ENDSCROLL}));
    // The control is 30 high, so y = 26 falls on the lower arrow.
    Click(spin, Point{8, 26});
    SetFocus(spin);
    Key(VK_UP);
    // Up arrow, down arrow, up key. Up counts as -1 because the default upper limit of 0 lies
    // below the lower one, so moving towards it decreases the value.
    EXPECT_EQ(deltas, (std::vector<int>{-1, 1, -1}));
}

TEST_F(BarTest, UpDownRangeBuddyAndRefusal) {
    // The edit has to be created just before the spin control, because UDS_AUTOBUDDY takes the
    // preceding window as the buddy.
    WindowHandle edit = Make(kEditClass, 0, 81, 10, 10, 60, 22);
    WindowHandle spin =
        Make(kUpDownClass, UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ALIGNRIGHT, 82, 0, 0, 16, 22);
    EXPECT_EQ(SendMessage(spin, UDM_GETBUDDY, 0, 0), LRESULT(edit));
    Rect editRect, spinRect;
    GetWindowRect(edit, &editRect);
    GetWindowRect(spin, &spinRect);
    EXPECT_EQ(editRect.right, spinRect.left);
    // The low word is the upper limit and the high word the lower one, so the range is 1 to 10.
    SendMessage(spin, UDM_SETRANGE, 0, MakeLParam(10, 1));
    // UDS_SETBUDDYINT makes the control write its position into the edit as text.
    SendMessage(spin, UDM_SETPOS, 0, MakeLParam(9, 0));
    EXPECT_EQ(Text(edit), "9");
    Settle();
    // The first click goes from 9 to 10, the second would go to 11 and is held.
    Click(spin, Point{8, 4});
    Click(spin, Point{8, 4});
    EXPECT_EQ(Text(edit), "10"); // held at the upper limit
    // This changes the edit alone. The spin control has to read the 3 back from its buddy's text,
    // since its own last position was 10.
    SetWindowText(edit, "3");
    g_ParentHook = [](uint32_t message, WPARAM, LPARAM, LRESULT* result) {
        *result = 1; // refuse every change
        return message == WM_NOTIFY;
    };
    Click(spin, Point{8, 4});
    // The position is in the low word; the high word of the answer is an error flag. Had the
    // refusal been ignored, this would be 4.
    EXPECT_EQ(LowWord(uintptr_t(SendMessage(spin, UDM_GETPOS, 0, 0))), 3);
    EXPECT_EQ(SendMessage(spin, UDM_GETRANGE, 0, 0), MakeLParam(10, 1));
}

TEST_F(BarTest, TabsChangeOnClickUnlessRefused) {
    WindowHandle tabs =
        Make(kTabControlClass, TCS_FIXEDWIDTH | TCS_FOCUSNEVER, 90, 10, 10, 300, 100);
    SendMessage(tabs, TCM_SETITEMSIZE, 0, MakeLParam(60, 20));
    char names[3][8] = {"one", "two", "three"};
    for (int i = 0; i < 3; ++i) {
        TabItem item;
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.text = names[i];
        item.param = 100 + i;
        EXPECT_EQ(SendMessage(tabs, TCM_INSERTITEM, WPARAM(i), LPARAM(&item)), i);
    }
    EXPECT_EQ(SendMessage(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
    // Nothing selected a tab, so the first one inserted became the current one.
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 0);
    Rect second;
    ASSERT_TRUE(SendMessage(tabs, TCM_GETITEMRECT, 1, LPARAM(&second)));
    // The width is exactly the 60 set above, whatever the text, because of TCS_FIXEDWIDTH.
    EXPECT_EQ(second.right - second.left, 60);
    TabHitTest hit;
    hit.pt = Point{second.left + 3, second.top + 3};
    EXPECT_EQ(SendMessage(tabs, TCM_HITTEST, 0, LPARAM(&hit)), 1);
    // Still inside the 300 x 100 control, but right of the three 60 wide tabs and below their 20
    // high row.
    hit.pt = Point{290, 90};
    EXPECT_EQ(SendMessage(tabs, TCM_HITTEST, 0, LPARAM(&hit)), -1);
    EXPECT_EQ(hit.flags, TCHT_NOWHERE);
    Settle();
    Click(tabs, hit.pt = Point{second.left + 3, second.top + 3});
    // TCN_SELCHANGING comes before the change and can stop it; TCN_SELCHANGE comes once it is
    // done.
    EXPECT_EQ(NotifyCodes(), (std::vector<int>{TCN_SELCHANGING, TCN_SELCHANGE}));
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 1);
    // TCS_FOCUSNEVER keeps the click from moving the focus to the tabs.
    EXPECT_NE(GetFocus(), tabs);
    // A result of 1 for TCN_SELCHANGING refuses the change. Other notifications are answered with
    // 0.
    g_ParentHook = [](uint32_t message, WPARAM, LPARAM lParam, LRESULT* result) {
        if (message != WM_NOTIFY) return false;
        *result = reinterpret_cast<NotifyHeader*>(lParam)->code == TCN_SELCHANGING;
        return true;
    };
    Click(tabs, Point{5, 5});
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 1);
    // TCM_SETCURSEL answers with the previous selection, or -1 for an index that does not exist.
    // So 7 gives -1 and leaves tab 1 current, which the next call returns.
    EXPECT_EQ(SendMessage(tabs, TCM_SETCURSEL, 7, 0), -1);
    EXPECT_EQ(SendMessage(tabs, TCM_SETCURSEL, 2, 0), 1);
    SendMessage(tabs, TCM_DELETEALLITEMS, 0, 0);
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), -1);
}

TEST_F(BarTest, OwnerDrawnTabsAreDrawnOneByOne) {
    std::vector<DrawItemInfo> drawn;
    g_ParentHook = [&](uint32_t message, WPARAM, LPARAM lParam, LRESULT* result) {
        if (message != WM_DRAWITEM) return false;
        // Store a copy: the structure belongs to the sender and is good only while the message is
        // being handled.
        drawn.push_back(*reinterpret_cast<DrawItemInfo*>(lParam));
        *result = 1;
        return true;
    };
    WindowHandle tabs = Make(kTabControlClass, TCS_OWNERDRAWFIXED, 91, 10, 10, 300, 100);
    for (int i = 0; i < 2; ++i) {
        TabItem item;
        item.mask = TCIF_PARAM;
        item.param = 7 + i;
        SendMessage(tabs, TCM_INSERTITEM, WPARAM(i), LPARAM(&item));
    }
    Pump();
    // A lower bound, because a tab may be painted more than once. It also guards the back() calls.
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_EQ(drawn.back().controlType, ODT_TAB);
    EXPECT_EQ(drawn.back().itemId, 0); // the selected tab is drawn last, on top
    EXPECT_EQ(drawn.back().itemState & ODS_SELECTED, ODS_SELECTED);
    // Tab 0 was inserted with param 7 + 0, and that value comes back as the item data.
    EXPECT_EQ(drawn.back().itemData, 7);
}

TEST_F(BarTest, TooltipAsksForItsTextAndFollowsThePointer) {
    WindowParams p;
    p.className = kTooltipClass;
    p.style = WS_POPUP | TTS_ALWAYSTIP;
    p.parent = parent;
    WindowHandle tip = CreateWindow(p);
    ASSERT_NE(tip, nullptr);
    ToolInfo tool;
    tool.window = parent;
    tool.id = 115;
    tool.rect = Rect{10, 10, 50, 50};
    // kTextCallback stands in for a fixed text and makes the tip ask the tool's window through
    // TTN_GETDISPINFO.
    tool.text = kTextCallback;
    EXPECT_EQ(SendMessage(tip, TTM_ADDTOOL, 0, LPARAM(&tool)), 1);
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    // Without an initial delay the tip shows while the relayed move is being handled, so the
    // checks need no timer and no Pump.
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
    int asked = 0;
    g_ParentHook = [&](uint32_t message, WPARAM, LPARAM lParam, LRESULT*) {
        if (message != WM_NOTIFY) return false;
        auto* request = reinterpret_cast<ToolTextRequest*>(lParam);
        if (request->header.code != TTN_GETDISPINFO) return false;
        ++asked;
        EXPECT_EQ(request->header.id, 115u);
        // The count in the text shows which request it came from, so a stale or repeated text
        // would be noticed.
        std::snprintf(request->buffer, sizeof request->buffer, "Colour %d", asked);
        return true;
    };
    // The tip judges by the relayed message, not by the real pointer: (20, 20) lies within the
    // tool's rectangle of 10 to 50.
    Message move{parent, WM_MOUSEMOVE, 0, MakeLParam(20, 20), 0, Point{}};
    SendMessage(tip, TTM_RELAYEVENT, 0, LPARAM(&move));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(Text(tip), "Colour 1");
    SendMessage(tip, TTM_RELAYEVENT, 0, LPARAM(&move)); // still over it: no new text
    EXPECT_EQ(asked, 1);
    Message away{parent, WM_MOUSEMOVE, 0, MakeLParam(200, 200), 0, Point{}};
    SendMessage(tip, TTM_RELAYEVENT, 0, LPARAM(&away));
    EXPECT_FALSE(IsWindowVisible(tip));
    // A wParam of 0 switches the tip off, so the same move that showed it before must now do
    // nothing.
    SendMessage(tip, TTM_ACTIVATE, 0, 0);
    SendMessage(tip, TTM_RELAYEVENT, 0, LPARAM(&move));
    EXPECT_FALSE(IsWindowVisible(tip));
    DestroyWindow(tip);
}

// The caller owns the returned bitmap and must delete it. Deleting the memory DC leaves the bitmap
// alive.
BitmapHandle TwoSquares() {
    // 8 x 4: a red square, then a green one whose left half is white (the mask colour).
    BitmapHandle bitmap = CreateCompatibleBitmap(nullptr, 8, 4);
    DcHandle dc = CreateMemoryDc(nullptr);
    SelectObject(dc, bitmap);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            SetPixelColour(dc, x, y,
                           x < 4   ? MakeColour(255, 0, 0)
                           : x < 6 ? MakeColour(255, 255, 255)
                                   : MakeColour(0, 255, 0));
    DeleteDc(dc);
    return bitmap;
}

TEST_F(BarTest, ImageListCutsAndDrawsWithTransparency) {
    ImageListHandle list = CreateImageList(4, 4, ILC_COLOR24 | ILC_MASK, 2, 2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(CreateImageList(0, 4, 0, 1, 1), nullptr);
    BitmapHandle picture = TwoSquares();
    // The answer is the index of the first image added. The picture is 8 wide and the images are 4
    // wide, so it is cut into two.
    EXPECT_EQ(AddMaskedToImageList(list, picture, MakeColour(255, 255, 255)), 0);
    EXPECT_EQ(GetImageCount(list), 2);
    BitmapHandle target = CreateCompatibleBitmap(nullptr, 10, 10);
    DcHandle dc = CreateMemoryDc(nullptr);
    SelectObject(dc, target);
    BrushHandle blue = CreateSolidBrush(MakeColour(0, 0, 255));
    FillRect(dc, Rect{0, 0, 10, 10}, blue);
    // Image 1 lands with its left edge at x = 2. Its two white columns fall on x = 2 and 3, where
    // the blue stays, and its green ones on x = 4 and 5.
    EXPECT_TRUE(DrawFromImageList(list, 1, dc, 2, 2, ILD_TRANSPARENT));
    EXPECT_EQ(GetPixelColour(dc, 2, 2), MakeColour(0, 0, 255)); // transparent
    EXPECT_EQ(GetPixelColour(dc, 4, 2), MakeColour(0, 255, 0));
    // Two images have the indexes 0 and 1, so 2 is out of range.
    EXPECT_FALSE(DrawFromImageList(list, 2, dc, 0, 0, ILD_NORMAL));
    // The DC goes first, because target is still selected into it.
    DeleteDc(dc);
    DeleteObject(blue);
    DeleteObject(target);
    DeleteObject(picture);

    // The hot spot (1, 1) is subtracted from each drag point, so a move to (120, 90) reports (119,
    // 89).
    EXPECT_TRUE(BeginImageDrag(list, 0, 1, 1));
    Point at;
    EXPECT_FALSE(GetImageDragPosition(&at)); // not entered yet
    EXPECT_TRUE(ImageDragEnter(nullptr, 100, 100));
    EXPECT_TRUE(ImageDragMove(120, 90));
    ASSERT_TRUE(GetImageDragPosition(&at));
    EXPECT_EQ(at.x, 119);
    EXPECT_EQ(at.y, 89);
    EndImageDrag();
    EXPECT_FALSE(ImageDragMove(0, 0));
    EXPECT_TRUE(DestroyImageList(list));
    // The handle is already gone, and a second destroy has to answer false instead of failing
    // hard.
    EXPECT_FALSE(DestroyImageList(list));
}

TEST_F(BarTest, ToolbarButtonsCommandCheckAndHide) {
    ImageListHandle list = CreateImageList(4, 4, ILC_COLOR24, 3, 1);
    BitmapHandle picture = TwoSquares();
    AddToImageList(list, picture, nullptr);
    WindowHandle bar = Make(kToolbarClass, TBSTYLE_FLAT, 100, 0, 0, 300, 30);
    // Tells the toolbar which size of button structure to expect, so it has to precede
    // TB_ADDBUTTONS.
    SendMessage(bar, TB_BUTTONSTRUCTSIZE, sizeof(ToolbarButton), 0);
    EXPECT_EQ(SendMessage(bar, TB_SETIMAGELIST, 0, LPARAM(list)), 0);
    // Members not set here keep the defaults of ToolbarButton. No state is given, and the buttons
    // can still be clicked.
    ToolbarButton buttons[3];
    buttons[0].command = 200;
    buttons[0].style = TBSTYLE_CHECK;
    buttons[1].image = 1;
    buttons[1].command = 201;
    buttons[2].command = 202;
    SendMessage(bar, TB_ADDBUTTONS, 3, LPARAM(buttons));
    EXPECT_EQ(SendMessage(bar, TB_BUTTONCOUNT, 0, 0), 3);
    Rect r;
    SendMessage(bar, TB_GETITEMRECT, 0, LPARAM(&r));
    Settle();
    Click(bar, Point{r.left + 3, r.top + 3});
    EXPECT_EQ(SendMessage(bar, TB_ISBUTTONCHECKED, 200, 0), 1);
    ASSERT_EQ(Commands(200).size(), 1u);
    // Hiding, enabling and the check state go by command id, while TB_GETITEMRECT goes by index.
    // Hence 200 here and 1 below for its neighbour.
    SendMessage(bar, TB_HIDEBUTTON, 200, 1);
    SendMessage(bar, TB_ENABLEBUTTON, 202, 0);
    SendMessage(bar, TB_GETITEMRECT, 1, LPARAM(&r));
    EXPECT_EQ(r.left, 2); // the hidden button takes no room
    Click(bar, Point{r.left + 3, r.top + 3});
    EXPECT_EQ(Commands(201).size(), 1u);
    // Hiding the first button moved the others, so each rectangle is fetched again before
    // clicking.
    SendMessage(bar, TB_GETITEMRECT, 2, LPARAM(&r));
    Click(bar, Point{r.left + 3, r.top + 3});
    EXPECT_TRUE(Commands(202).empty());
    // No button has the command 999, and -1 sets that apart from a state of 0.
    EXPECT_EQ(SendMessage(bar, TB_GETSTATE, 999, 0), -1);
    // The bar draws from the list, so it is destroyed before the list is.
    DestroyWindow(bar);
    DestroyImageList(list);
    DeleteObject(picture);
}

} // namespace
