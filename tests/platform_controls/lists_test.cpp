/*
 * Checks list boxes and combo boxes through the messages a program would send them. Tests fill a
 * control with strings or item data, then query it by message, click it or press keys, and look in
 * the parent's log for notifications. Selection, search and range errors are read from the return
 * values. The owner-drawn tests install a parent hook before creating the control, because the
 * parent is asked for item heights during creation.
 */
#include "fixture.h"

namespace {

class ListTest : public ControlTest {};

std::string ItemText(WindowHandle list, uint32_t getText, int index) {
    char buffer[128] = {};
    SendMessage(list, getText, WPARAM(index), LPARAM(buffer));
    return buffer;
}

TEST_F(ListTest, HiddenSortedListIsAStringContainer) {
    WindowParams p;
    p.className = kListBoxClass;
    p.style = WS_CHILD | LBS_SORT; // never shown
    p.parent = parent;
    p.id = 40;
    WindowHandle list = CreateWindow(p);
    for (const char* name : {"beta.bmp", "Alpha.bmp", "gamma.bmp", "alpha.bmp", "Beta2.bmp"})
        SendMessage(list, LB_ADDSTRING, 0, LPARAM(name));
    ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 5);
    // Sorting ignores case, so the two alphas compare equal and stay in the order they were added.
    // "beta.bmp" comes before "Beta2.bmp" because '.' sorts before '2'.
    const char* expected[] = {"Alpha.bmp", "alpha.bmp", "beta.bmp", "Beta2.bmp", "gamma.bmp"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ItemText(list, LB_GETTEXT, i), expected[i]);
    // Item 2 is "beta.bmp": eight characters, the terminator not counted.
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 2, 0), 8);
    // Five items have indexes 0 to 4, so 5 is the first one out of range.
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 5, LPARAM(expected)), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, WPARAM(-3), 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 9, 0), LB_ERR);
    // A successful delete returns the number of items left, here 5 - 1 = 4.
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 4);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(ListTest, FindingIgnoresCaseAndWrapsRound) {
    WindowHandle list = Make(kListBoxClass, 0, 41, 10, 10, 150, 100);
    for (const char* name : {"Red", "green", "Grey", "blue"})
        SendMessage(list, LB_ADDSTRING, 0, LPARAM(name));
    // The search begins at the item after the given index, so -1 starts at item 0 and finds
    // "green". Starting after 1 finds "Grey"; starting after 2 passes "blue" and "Red" before it
    // meets "green" again.
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, WPARAM(-1), LPARAM("gr")), 1);
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, 1, LPARAM("gr")), 2);
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, 2, LPARAM("GR")), 1); // wraps
    EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("BLUE")), 3);
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, WPARAM(-1), LPARAM("x")), LB_ERR);
    // Only the start of an item counts: "re" picks "Red" at 0, and the "re" inside "Grey" plays no
    // part.
    EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, WPARAM(-1), LPARAM("re")), 0);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
    // An index out of range does more than fail: it also drops the selection of item 0, as the
    // next query shows.
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 7, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListTest, UserSelectionNotifiesMessagesDoNot) {
    WindowHandle list = Make(kListBoxClass, LBS_NOTIFY | WS_BORDER, 42, 10, 10, 150, 100);
    for (const char* name : {"one", "two", "three"})
        SendMessage(list, LB_ADDSTRING, 0, LPARAM(name));
    SendMessage(list, LB_SETCURSEL, 0, 0);
    SendMessage(list, LB_SETITEMDATA, 1, 77);
    Settle();
    EXPECT_TRUE(Commands(42).empty());
    Rect item;
    ASSERT_EQ(SendMessage(list, LB_GETITEMRECT, 1, LPARAM(&item)), 0);
    // The item rectangle is in the list's own coordinates, as the click is; half way down keeps
    // the point off the neighbouring rows.
    Click(list, Point{item.left + 5, (item.top + item.bottom) / 2});
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 1, 0), 77);
    // Focus changes may add notifications of their own, so look for one matching code rather than
    // an exact count.
    bool selChange = false;
    for (const Sent& s : Commands(42))
        selChange |= s.code == LBN_SELCHANGE;
    EXPECT_TRUE(selChange);
    // Forget the click's notifications, so that the next match can only come from the key.
    g_Sent.clear();
    SetFocus(list);
    Key(VK_DOWN);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    selChange = false;
    for (const Sent& s : Commands(42))
        selChange |= s.code == LBN_SELCHANGE;
    EXPECT_TRUE(selChange);
}

TEST_F(ListTest, MultipleSelection) {
    WindowHandle list = Make(kListBoxClass, LBS_MULTIPLESEL, 43, 10, 10, 150, 100);
    for (const char* name : {"a", "b", "c", "d"})
        SendMessage(list, LB_ADDSTRING, 0, LPARAM(name));
    // A multiple-selection list has no single current item to set, so this message is refused;
    // LB_SETSEL takes the state in wParam and the index in lParam.
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 1, 0), LB_ERR);
    SendMessage(list, LB_SETSEL, 1, 1);
    SendMessage(list, LB_SETSEL, 1, 3);
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 2);
    int items[4] = {};
    EXPECT_EQ(SendMessage(list, LB_GETSELITEMS, 4, LPARAM(items)), 2);
    EXPECT_EQ(items[0], 1);
    EXPECT_EQ(items[1], 3);
    // Index -1 applies the state to the whole list, so this clears both selected items at once.
    SendMessage(list, LB_SETSEL, 0, -1);
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessage(list, LB_SETSEL, 1, 9), LB_ERR);
}

TEST_F(ListTest, OwnerDrawnListMeasuresAndKeepsData) {
    std::vector<MeasureItemInfo> measured;
    int drawnItems = 0;
    // Must be in place before Make: the list asks for its item height while it is being created,
    // and a later hook would miss the question.
    g_ParentHook = [&](uint32_t message, WPARAM, LPARAM lParam, LRESULT* result) {
        if (message == WM_MEASUREITEM) {
            auto* info = reinterpret_cast<MeasureItemInfo*>(lParam);
            // Copied before the height is changed, so the test sees the request as the list sent
            // it.
            measured.push_back(*info);
            info->itemHeight = 30;
        }
        if (message == WM_DRAWITEM) ++drawnItems;
        *result = 1;
        // For other messages the result set above is ignored, since ParentProc uses it only when
        // the hook answers true.
        return message == WM_MEASUREITEM || message == WM_DRAWITEM;
    };
    WindowHandle list = Make(kListBoxClass, LBS_OWNERDRAWFIXED, 44, 10, 10, 150, 120);
    ASSERT_EQ(measured.size(), 1u);
    EXPECT_EQ(measured[0].controlType, ODT_LISTBOX);
    EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 30);
    SendMessage(list, LB_ADDSTRING, 0, 1234); // without LBS_HASSTRINGS: item data
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 0, 0), 1234);
    LPARAM data = 0;
    // With no string to copy, the list writes the item's value into the buffer and returns the
    // size of that value instead of a text length.
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 0, LPARAM(&data)), LRESULT(sizeof data));
    EXPECT_EQ(data, 1234);
    // Painting is what sends WM_DRAWITEM, so force a repaint and let it run before counting.
    InvalidateRect(list, nullptr, false);
    Pump();
    EXPECT_GT(drawnItems, 0);
}

TEST_F(ListTest, DropDownListSelectsByPrefixAndReportsUserChoices) {
    WindowHandle combo = Make(kComboBoxClass, CBS_DROPDOWNLIST, 50, 10, 10, 150, 200);
    for (const char* unit : {"Inches", "Centimetres", "Pixels"})
        SendMessage(combo, CB_ADDSTRING, 0, LPARAM(unit));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR); // adding never selects
    // A prefix in either case is enough: "cent" finds "Centimetres" at 1, and the field then shows
    // the whole item.
    EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, WPARAM(-1), LPARAM("cent")), 1);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Text(combo), "Centimetres");
    EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, WPARAM(-1), LPARAM("mm")), CB_ERR);
    // Like the list box, a bad index fails and leaves nothing selected, although item 1 was
    // selected before.
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 5, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 9, LPARAM(nullptr)), CB_ERR);
    EXPECT_EQ(ItemText(combo, CB_GETLBTEXT, 2), "Pixels");
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    SetFocus(combo);
    Settle();
    EXPECT_TRUE(Commands(50).empty());
    // Down moves the selection from 0 to 1 without opening the list. Settle has already dropped
    // the messages caused by taking the focus, so exactly one notification is expected.
    Key(VK_DOWN);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    ASSERT_EQ(Commands(50).size(), 1u);
    EXPECT_EQ(Commands(50)[0].code, CBN_SELCHANGE);
}

TEST_F(ListTest, ComboKeepsItsFieldHeightAndTheWindowsBelowTakeClicks) {
    WindowHandle combo = Make(kComboBoxClass, CBS_DROPDOWNLIST, 51, 10, 10, 150, 200);
    WindowHandle below = Make(kButtonClass, BS_PUSHBUTTON, 52, 10, 60, 80, 24, "below");
    Settle();
    // The button covers y 60 to 84. A combo as tall as the 200 asked for would reach from 10 to
    // 210 and lie over this point, so the hit test shows that the closed combo takes up only its
    // field.
    Point inside{20, 75};
    ClientToScreen(parent, &inside);
    EXPECT_EQ(WindowFromPoint(inside), below);
    Rect r;
    GetWindowRect(combo, &r);
    EXPECT_LT(r.bottom - r.top, 50);
    // Resizing must follow the same rule as creation: the height asked for is that of the dropped
    // list, not of the field.
    MoveWindow(combo, 10, 10, 150, 300); // the dropped height again
    GetWindowRect(combo, &r);
    EXPECT_LT(r.bottom - r.top, 50);
}

TEST_F(ListTest, EditableComboReportsTypingAndSortsCaseBlind) {
    WindowHandle combo = Make(kComboBoxClass, CBS_DROPDOWN | CBS_SORT, 53, 10, 10, 150, 200);
    for (const char* name : {"b", "A", "c"})
        SendMessage(combo, CB_ADDSTRING, 0, LPARAM(name));
    // Compared by character code, "A" would come first in any case; the search for "C" below is
    // what ignores case, finding "c" at 2.
    EXPECT_EQ(ItemText(combo, CB_GETLBTEXT, 0), "A");
    EXPECT_EQ(SendMessage(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("C")), 2);
    SetFocus(combo);
    Settle();
    Type("zz");
    EXPECT_EQ(Text(combo), "zz");
    bool editChange = false;
    for (const Sent& s : Commands(53))
        editChange |= s.code == CBN_EDITCHANGE;
    EXPECT_TRUE(editChange);
}

TEST_F(ListTest, OwnerDrawnComboMeasuresAndDrawsItsField) {
    std::vector<int> measuredItems;
    std::vector<DrawItemInfo> drawn;
    g_ParentHook = [&](uint32_t message, WPARAM, LPARAM lParam, LRESULT* result) {
        if (message == WM_MEASUREITEM) {
            auto* info = reinterpret_cast<MeasureItemInfo*>(lParam);
            measuredItems.push_back(info->itemId);
            info->itemHeight = 20;
        }
        if (message == WM_DRAWITEM) drawn.push_back(*reinterpret_cast<DrawItemInfo*>(lParam));
        *result = 1;
        return message == WM_MEASUREITEM || message == WM_DRAWITEM;
    };
    WindowHandle combo =
        Make(kComboBoxClass, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 54, 10, 10, 150, 200);
    // The combo asks twice during creation: item -1 stands for the field and item 0 for the rows
    // of the list.
    EXPECT_EQ(measuredItems, (std::vector<int>{-1, 0}));
    Rect r;
    GetWindowRect(combo, &r);
    // The hook's 20 for the field plus 6 for the frame gives 26.
    EXPECT_EQ(r.bottom - r.top, 26); // the field and its frame
    // Without a string style the lParam is kept as plain item data, so 41 is a value and not a
    // pointer.
    SendMessage(combo, CB_ADDSTRING, 0, 41);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 0, 0), 41);
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    InvalidateRect(combo, nullptr, false);
    Pump();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().controlType, ODT_COMBOBOX);
    EXPECT_EQ(drawn.back().itemId, 0);
    EXPECT_EQ(drawn.back().itemData, 41);
    // This flag tells the parent that it is painting the field, not a row of the dropped list.
    EXPECT_TRUE(drawn.back().itemState & ODS_COMBOBOXEDIT);
}

} // namespace
