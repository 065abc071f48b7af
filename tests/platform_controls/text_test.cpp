/*
 * Checks static texts, buttons and edit fields: what they draw, what they store and what they
 * report to the parent. Drawing is compared as grabbed pixels, and typing is injected as keys so
 * that it takes the same path as a user's. The last test instead asks several kinds of control
 * which keys they want from a dialog. Tests usually call Settle after setting the focus, so that
 * only later notifications are examined.
 */
#include "fixture.h"

#include "platform/test_grab.h"

namespace {

// What the toolkit shows of the window, row by row.
std::vector<Colour> Shown(WindowHandle window) {
    // Pixels of the client area only, so equal windows at different places in the parent compare
    // equal.
    TestPixels pixels;
    EXPECT_TRUE(TestGrabClient(window, &pixels));
    return pixels.colours;
}

class TextTest : public ControlTest {};

// An '&' before a space marks no letter: a static text and a button show it as written, as
// "&&" does ("Cross & Arrow" of the Keyboard Shortcuts, not "Cross _Arrow").
TEST_F(TextTest, AnAmpersandBeforeASpaceShowsAsWritten) {
    struct Case {
        const char* cls;
        uint32_t style;
    } cases[] = {{kStaticClass, SS_LEFT}, {kButtonClass, BS_PUSHBUTTON}};
    for (const Case& c : cases) {
        // The three windows share size, class and style, so a difference in pixels can only come
        // from the text.
        WindowHandle spaced = Make(c.cls, c.style, 30, 10, 10, 200, 20, "Cross & Arrow");
        WindowHandle doubled = Make(c.cls, c.style, 31, 10, 40, 200, 20, "Cross && Arrow");
        WindowHandle plain = Make(c.cls, c.style, 33, 10, 100, 200, 20, "Cross Arrow");
        Settle();
        EXPECT_EQ(Shown(spaced), Shown(doubled)) << c.cls;
        // Guards the comparison above: two blank windows would also be equal, but they would match
        // this one as well.
        EXPECT_NE(Shown(spaced), Shown(plain)) << c.cls;
        EXPECT_EQ(Text(spaced), "Cross & Arrow") << c.cls;
        // The next class is tested at the same positions, so these windows must be gone first.
        for (WindowHandle w : {spaced, doubled, plain})
            DestroyWindow(w);
    }
}

TEST_F(TextTest, NotifyStaticReportsClicksOthersLetThemThrough) {
    WindowHandle label = Make(kStaticClass, SS_NOTIFY, 20, 10, 10, 100, 20, "Caption");
    WindowHandle quiet = Make(kStaticClass, SS_LEFT, 21, 10, 40, 100, 20, "Quiet");
    Settle();
    Click(label, Point{5, 5});
    // Injected as a double click alone, it adds one STN_DBLCLK to the STN_CLICKED of the click
    // before it: two commands in all.
    InjectMouse(label, InjectedMouse::DoubleClick, MK_LBUTTON, Point{5, 5}, MK_LBUTTON);
    Click(quiet, Point{5, 5});
    auto sent = Commands(20);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, STN_CLICKED);
    EXPECT_EQ(sent[1].code, STN_DBLCLK);
    EXPECT_TRUE(Commands(21).empty());
    EXPECT_NE(GetFocus(), label); // statics never take the focus
    EXPECT_EQ(Text(quiet), "Quiet");
}

TEST_F(TextTest, TypingGoesThroughMessagesIntoTheEdit) {
    WindowHandle edit = Make(kEditClass, WS_BORDER, 30, 10, 10, 120, 22);
    SetFocus(edit);
    Settle();
    Type("Ab1");
    EXPECT_EQ(Text(edit), "Ab1");
    Key(VK_BACK);
    EXPECT_EQ(Text(edit), "Ab");
    bool changed = false;
    for (const Sent& s : Commands(30))
        changed |= s.code == EN_CHANGE;
    EXPECT_TRUE(changed);
}

TEST_F(TextTest, LimitStopsTypingAndReports) {
    WindowHandle edit = Make(kEditClass, 0, 31, 10, 10, 120, 22);
    SendMessage(edit, EM_LIMITTEXT, 4, 0);
    EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 4);
    SetFocus(edit);
    Settle();
    // The first four digits fill the field; "5" and "6" are each refused with their own
    // EN_MAXTEXT, hence the count of 2.
    Type("123456");
    EXPECT_EQ(Text(edit), "1234");
    int maxText = 0;
    for (const Sent& s : Commands(31))
        maxText += s.code == EN_MAXTEXT;
    EXPECT_EQ(maxText, 2);
}

TEST_F(TextTest, NumberEditRefusesLettersButNumbersRoundTrip) {
    WindowHandle edit = Make(kEditClass, ES_NUMBER, 32, 10, 10, 120, 22);
    SetFocus(edit);
    Settle();
    Type("4x2");
    EXPECT_EQ(Text(edit), "42");
    bool ok = false;
    EXPECT_EQ(GetControlInt(edit, &ok, false), 42);
    EXPECT_TRUE(ok);
    // ES_NUMBER filters typing only, so text set by the program may hold a minus sign. The last
    // argument asks for signed numbers.
    SetControlInt(edit, -17, true);
    EXPECT_EQ(GetControlInt(edit, &ok, true), -17);
    SetWindowText(edit, "abc");
    // Text that is no number also reads as 0, so only the flag tells it from a real zero.
    EXPECT_EQ(GetControlInt(edit, &ok, true), 0);
    EXPECT_FALSE(ok);
}

TEST_F(TextTest, SelectionAndReplacement) {
    WindowHandle edit = Make(kEditClass, 0, 33, 10, 10, 120, 22, "hello world");
    // An end of -1 means the end of the text: 11 for "hello world".
    SendMessage(edit, EM_SETSEL, 0, -1);
    int start = -1, end = -1;
    SendMessage(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 11);
    // Characters 6 up to 11 are "world", and the replacement takes the place of just those.
    SendMessage(edit, EM_SETSEL, 6, 11);
    SendMessage(edit, EM_REPLACESEL, 0, LPARAM("there"));
    EXPECT_EQ(Text(edit), "hello there");
    SendMessage(edit, EM_SETSEL, 3, 100); // past the end: to the end
    // The result packs the start into the low word and the end into the high word; the end has
    // been cut from 100 to 11.
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MakeLParam(3, 11));
}

TEST_F(TextTest, FocusChangesReachTheParent) {
    WindowHandle first = Make(kEditClass, 0, 34, 10, 10, 120, 22);
    WindowHandle second = Make(kEditClass, 0, 35, 10, 40, 120, 22);
    SetFocus(first);
    Settle();
    Click(second, Point{5, 5});
    // Settle dropped the first field's own focus notification, so losing the focus is the one
    // command left.
    ASSERT_EQ(Commands(34).size(), 1u);
    EXPECT_EQ(Commands(34)[0].code, EN_KILLFOCUS);
    ASSERT_FALSE(Commands(35).empty());
    EXPECT_EQ(Commands(35)[0].code, EN_SETFOCUS);
    EXPECT_EQ(GetFocus(), second);
}

TEST_F(TextTest, ReadOnlyEditKeepsItsText) {
    WindowHandle edit = Make(kEditClass, ES_READONLY, 36, 10, 10, 120, 22, "fixed");
    SetFocus(edit);
    Settle();
    Type("x");
    EXPECT_EQ(Text(edit), "fixed");
    // Clearing the flag brings typing back: the earlier "x" was lost, while "y" is added.
    SendMessage(edit, EM_SETREADONLY, 0, 0);
    Type("y");
    EXPECT_EQ(Text(edit), "fixedy");
}

TEST_F(TextTest, MultiLineTextKeepsItsLineEnds) {
    WindowHandle edit = Make(kEditClass, ES_MULTILINE, 37, 10, 10, 200, 80);
    SetWindowText(edit, "one\r\ntwo\r\nthree");
    EXPECT_EQ(Text(edit), "one\r\ntwo\r\nthree");
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 2, 0), 10);
    // Takes a character index, not a line number: 10 lies in "three", which is 5 long.
    EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, 10, 0), 5);
    // EM_GETLINE reads the buffer's size from its first 16 bits, so that must be stored before the
    // call; the text then overwrites it.
    char line[16] = {};
    *reinterpret_cast<uint16_t*>(line) = sizeof line;
    EXPECT_EQ(SendMessage(edit, EM_GETLINE, 1, LPARAM(line)), 3);
    // The copied line need not end in a terminator, so the string is built from the returned
    // length.
    EXPECT_EQ(std::string(line, 3), "two");
    // 5 + 5 + 5 = 15, line ends included.
    EXPECT_EQ(GetWindowTextLength(edit), 15);
}

} // namespace

#include "platform/dialog.h"

namespace {

TEST_F(TextTest, ControlsTellTheDialogWhichKeysTheyWant) {
    struct Case {
        const char* cls;
        uint32_t style;
        uint32_t code;
    };
    // Expected codes must match exactly, not just contain the flags, so an extra flag fails as
    // well.
    const Case cases[] = {
        {kButtonClass, BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {kButtonClass, BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {kButtonClass, BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {kButtonClass, BS_AUTOCHECKBOX, DLGC_BUTTON},
        {kStaticClass, SS_LEFT, DLGC_STATIC},
        {kEditClass, 0, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS},
        {kListBoxClass, 0, DLGC_WANTARROWS | DLGC_WANTCHARS},
        {kTrackbarClass, 0, DLGC_WANTARROWS},
    };
    for (const Case& c : cases) {
        WindowHandle control = Make(c.cls, c.style, 60, 10, 10, 80, 24);
        EXPECT_EQ(SendMessage(control, WM_GETDLGCODE, 0, 0), LRESULT(c.code)) << c.cls;
        DestroyWindow(control);
    }
    WindowHandle multi = Make(kEditClass, ES_MULTILINE, 61, 10, 10, 80, 60);
    // A dialog passes the pending key along with its question. Without ES_WANTRETURN a multi-line
    // edit leaves Enter to the dialog's default button, yet it claims the arrow key for moving the
    // caret.
    Message enter{multi, WM_KEYDOWN, VK_RETURN, 0, 0, Point{}};
    Message left{multi, WM_KEYDOWN, VK_LEFT, 0, 0, Point{}};
    EXPECT_FALSE(SendMessage(multi, WM_GETDLGCODE, VK_RETURN, LPARAM(&enter)) & DLGC_WANTALLKEYS);
    EXPECT_TRUE(SendMessage(multi, WM_GETDLGCODE, VK_LEFT, LPARAM(&left)) & DLGC_WANTALLKEYS);
}

} // namespace
