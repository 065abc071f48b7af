/*
 * Injects mouse, wheel and key input and checks the messages that come out. Many tests take them
 * from the queue with TakeQueued before anything is dispatched, and so see just what was queued;
 * where the window procedure has a part, they dispatch and read g_Log instead. Accelerator tables
 * and cursors follow at the end. Focus, capture and queued messages carry over from step to step
 * within a test, so the order of the steps matters.
 */
#include "fixture.h"

#include "platform/accel.h"
#include "platform/cursor.h"
#include "platform/input.h"
#include "platform/module.h"

#include <cstring>

namespace {

using InputTest = WindowTest;

bool Inject(WindowHandle w, InjectedMouse kind, uint32_t button, int x, int y, uint32_t flags) {
    return InjectMouse(w, kind, button, Point{x, y}, flags);
}

// Takes what is queued now without dispatching it.
std::vector<Message> TakeQueued(uint32_t first, uint32_t last) {
    std::vector<Message> out;
    Message m;
    // Removes what it returns; messages outside the range stay queued for a later call.
    while (PeekMessage(&m, nullptr, first, last, true))
        out.push_back(m);
    return out;
}

// Five injections leave three messages. The first three moves merge into one at the latest
// position, 8,9, but the press stands between it and the last move, which therefore stays
// separate. Merging across the press would lose where the button went down.
TEST_F(InputTest, MovesQueuedBehindMovesForTheSameWindowCoalesce) {
    Inject(top, InjectedMouse::Move, 0, 5, 5, 0);
    Inject(top, InjectedMouse::Move, 0, 6, 7, 0);
    Inject(top, InjectedMouse::Move, 0, 8, 9, 0);
    Inject(top, InjectedMouse::Down, MK_LBUTTON, 8, 9, MK_LBUTTON);
    Inject(top, InjectedMouse::Move, 0, 10, 11, MK_LBUTTON);
    auto got = TakeQueued(WM_MOUSEFIRST, WM_MOUSELAST);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(got[0].lParam, MakeLParam(8, 9));
    EXPECT_EQ(got[1].message, WM_LBUTTONDOWN);
    EXPECT_EQ(got[2].message, WM_MOUSEMOVE);
    EXPECT_EQ(got[2].wParam, MK_LBUTTON);
    // lParam holds client coordinates while pt holds screen coordinates, so the point is converted
    // before comparing.
    Point screen{10, 11};
    ClientToScreen(top, &screen);
    EXPECT_EQ(got[2].pt.x, screen.x);
    Inject(top, InjectedMouse::Up, MK_LBUTTON, 10, 11, 0);
    Settle();
}

// The flags must arrive unchanged in wParam. A double click on the plain window, whose class lacks
// CS_DBLCLKS, arrives as an ordinary press.
TEST_F(InputTest, ButtonsCarryKeyFlagsAndDoubleClicksNeedTheClassStyle) {
    WindowHandle plain = MakeChild(top, 1, 100, 100, 50, 50, kPlainClass);
    struct Case {
        WindowHandle window;
        InjectedMouse kind;
        uint32_t button;
        uint32_t flags;
        uint32_t expected;
    };
    // The flags give the state after the event: a press includes its own button and a release no
    // longer does.
    const Case cases[] = {
        {top, InjectedMouse::Down, MK_LBUTTON, MK_LBUTTON | MK_SHIFT, WM_LBUTTONDOWN},
        {top, InjectedMouse::Up, MK_LBUTTON, MK_SHIFT, WM_LBUTTONUP},
        {top, InjectedMouse::DoubleClick, MK_LBUTTON, MK_LBUTTON, WM_LBUTTONDBLCLK},
        {top, InjectedMouse::Down, MK_RBUTTON, MK_RBUTTON | MK_CONTROL, WM_RBUTTONDOWN},
        {top, InjectedMouse::DoubleClick, MK_RBUTTON, MK_RBUTTON, WM_RBUTTONDBLCLK},
        {top, InjectedMouse::Up, MK_MBUTTON, 0, WM_MBUTTONUP},
        {plain, InjectedMouse::DoubleClick, MK_LBUTTON, MK_LBUTTON, WM_LBUTTONDOWN},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Inject(c.window, c.kind, c.button, 3, 4, c.flags));
        auto got = TakeQueued(WM_MOUSEFIRST, WM_MOUSELAST);
        ASSERT_EQ(got.size(), 1u) << c.expected;
        EXPECT_EQ(got[0].window, c.window);
        EXPECT_EQ(got[0].message, c.expected);
        EXPECT_EQ(got[0].wParam, c.flags);
        EXPECT_EQ(got[0].lParam, MakeLParam(3, 4));
    }
}

TEST_F(InputTest, MouseGoesToTheWindowUnderThePointerOrTheCapture) {
    WindowHandle a = MakeChild(top, 1, 0, 0, 100, 100);
    WindowHandle b = MakeChild(top, 2, 200, 0, 100, 100);
    WindowHandle disabled = MakeChild(top, 3, 0, 150, 50, 50, kTestClass, WS_VISIBLE | WS_DISABLED);
    Settle();
    // A disabled child leaves the click to its parent.
    Inject(disabled, InjectedMouse::Down, MK_LBUTTON, 1, 1, MK_LBUTTON);
    auto got = TakeQueued(WM_MOUSEFIRST, WM_MOUSELAST);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].window, top);
    // The child sits at 0,150 in top, so its point 1,1 becomes 1,151 once the parent gets the
    // click.
    EXPECT_EQ(got[0].lParam, MakeLParam(1, 151));
    Inject(disabled, InjectedMouse::Up, MK_LBUTTON, 1, 1, 0);
    // A disabled top-level window takes no mouse input at all.
    EnableWindow(top, false);
    // The child itself is enabled; the move is dropped because its top-level window is not.
    Inject(a, InjectedMouse::Move, 0, 1, 1, 0);
    EnableWindow(top, true);
    EXPECT_EQ(TakeQueued(WM_MOUSEFIRST, WM_MOUSELAST).size(), 1u); // the button up only

    // SetCapture answers the previous holder: none here, a when b takes over below.
    EXPECT_EQ(SetCapture(a), nullptr);
    Inject(b, InjectedMouse::Move, 0, 10, 20, 0);
    got = TakeQueued(WM_MOUSEFIRST, WM_MOUSELAST);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].window, a);
    // The pointer is over b, but a holds the capture, so the point is given relative to a: 200 +
    // 10 across and 20 down.
    EXPECT_EQ(got[0].lParam, MakeLParam(210, 20));
    g_Log.clear();
    EXPECT_EQ(SetCapture(b), a);
    // Found in the log with no dispatch in between, so the loser is told by a sent message. Its
    // lParam names the window that took the capture.
    ASSERT_EQ(Of(WM_CAPTURECHANGED, a).size(), 1u);
    EXPECT_EQ(Of(WM_CAPTURECHANGED, a)[0].lParam, LPARAM(b));
    Inject(a, InjectedMouse::Move, 0, 5, 5, 0);
    got = TakeQueued(WM_MOUSEFIRST, WM_MOUSELAST);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].lParam, MakeLParam(-195, 5)); // negative outside the capture window
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Of(WM_CAPTURECHANGED, b).size(), 1u);
    // With the capture released, the window under the pointer gets the move again.
    Inject(a, InjectedMouse::Move, 0, 6, 6, 0);
    got = TakeQueued(WM_MOUSEFIRST, WM_MOUSELAST);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].window, a);
    Point pos;
    // The cursor position follows the last injected move and comes in screen coordinates, hence
    // the conversion back to a.
    GetCursorPos(&pos);
    ScreenToClient(a, &pos);
    EXPECT_EQ(pos.x, 6);
    // The point 250,50 in top falls inside b, which starts at 200,0 and is 100 wide and high. The
    // lambda is there because ClientToScreen changes its point in place.
    EXPECT_EQ(WindowFromPoint([&] {
                  Point p{250, 50};
                  ClientToScreen(top, &p);
                  return p;
              }()),
              b);
}

// Small turns are saved up until they make a step of 120. Here 50 + 50 gives nothing yet, and the
// third 50 brings 150: one step goes out and 30 is left.
TEST_F(InputTest, WheelAddsUpToStepsAndGoesToTheFocus) {
    WindowHandle focus = MakeChild(top, 1, 0, 0, 50, 50);
    SetFocus(focus);
    Settle();
    InjectWheel(top, Point{300, 200}, 50, 0);
    InjectWheel(top, Point{300, 200}, 50, 0);
    EXPECT_TRUE(TakeQueued(WM_MOUSEWHEEL, WM_MOUSEWHEEL).empty());
    InjectWheel(top, Point{300, 200}, 50, MK_CONTROL);
    auto got = TakeQueued(WM_MOUSEWHEEL, WM_MOUSEWHEEL);
    ASSERT_EQ(got.size(), 1u);
    // The pointer at 300,200 is well outside this 50 by 50 child, which gets the wheel only
    // because it has the focus.
    EXPECT_EQ(got[0].window, focus);
    // The turn is in the high word and the keys in the low one. The cast to int16_t keeps the
    // sign, which the -240 below depends on.
    EXPECT_EQ(int16_t(HighWord(got[0].wParam)), 120);
    EXPECT_EQ(LowWord(got[0].wParam), MK_CONTROL);
    Point screen{300, 200};
    ClientToScreen(top, &screen);
    EXPECT_EQ(got[0].lParam, MakeLParam(screen.x, screen.y));
    InjectWheel(top, Point{300, 200}, -240, 0); // turning back forgets the 30 left over
    got = TakeQueued(WM_MOUSEWHEEL, WM_MOUSEWHEEL);
    // Two steps in one turn come as a single message. Had the 30 been kept, the sum would be -210,
    // which is less than two full steps.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(int16_t(HighWord(got[0].wParam)), -240);
}

TEST_F(InputTest, KeysBecomeVirtualKeysAndTranslateToCharacters) {
    WindowHandle focus = MakeChild(top, 1, 0, 0, 50, 50);
    SetFocus(focus);
    Settle();
    struct Case {
        int vk;
        uint32_t flags;
        int character; // 0: none
    };
    // 'A' is the same key in the first two cases; only the shift flag decides the letter. Escape
    // and Return do give characters, while Delete, F1 and the arrow give none.
    const Case cases[] = {
        {'A', MK_SHIFT, 'A'},   {'A', 0, 'a'},     {VK_ESCAPE, 0, 0x1B},
        {VK_ADD, 0, '+'},       {VK_F1, 0, 0},     {VK_LEFT, 0, 0},
        {VK_RETURN, 0, '\r'},   {'5', 0, '5'},     {VK_NUMPAD0 + 3, 0, '3'},
        {VK_OEM_MINUS, 0, '-'}, {VK_DELETE, 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(InjectKey(c.vk, true, c.flags));
        // A negative key state means the key is down. It is read before the release below.
        if (c.flags & MK_SHIFT) {
            EXPECT_LT(GetKeyState(VK_SHIFT), 0);
        }
        // The release is queued before the press is translated. WM_CHAR must still come out ahead
        // of WM_KEYUP, as the checks below require.
        InjectKey(c.vk, false, c.flags);
        Message down;
        ASSERT_TRUE(PeekMessage(&down, nullptr, WM_KEYDOWN, WM_KEYDOWN, true)) << c.vk;
        EXPECT_EQ(down.window, focus);
        EXPECT_EQ(int(down.wParam), c.vk);
        EXPECT_EQ(TranslateMessage(&down), c.character != 0) << c.vk;
        Message next;
        ASSERT_TRUE(PeekMessage(&next, nullptr, 0, 0, true));
        if (c.character) {
            EXPECT_EQ(next.message, WM_CHAR);
            EXPECT_EQ(int(next.wParam), c.character);
            ASSERT_TRUE(PeekMessage(&next, nullptr, 0, 0, true));
        }
        EXPECT_EQ(next.message, WM_KEYUP);
        // Bit 31 of lParam marks a key going up.
        EXPECT_TRUE(next.lParam & (LPARAM(1) << 31));
    }
    // Shift was only a flag on the first case, so it must not still count as held after the later
    // ones.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);

    // With no focus window the key goes to the active window instead, as WM_SYSKEYDOWN rather than
    // WM_KEYDOWN.
    SetFocus(nullptr);
    InjectKey(VK_ESCAPE, true, 0);
    Message m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_KEYDOWN, WM_SYSKEYDOWN, true));
    EXPECT_EQ(m.message, WM_SYSKEYDOWN);
    EXPECT_EQ(m.window, GetActiveWindow());
    InjectKey(VK_ESCAPE, false, 0);
    Settle();
}

TEST_F(InputTest, AcceleratorsTurnKeysIntoCommands) {
    AccelHandle table = LoadAcceleratorTable(GetProgramModule(), 104);
    ASSERT_TRUE(table);
    EXPECT_EQ(LoadAcceleratorTable(GetProgramModule(), 104), table); // shared
    EXPECT_EQ(LoadAcceleratorTable(GetProgramModule(), 999), nullptr);
    SetFocus(top);
    Settle();
    struct Case {
        int vk;
        uint32_t flags;
        int command; // 0: none, the key goes on
    };
    // Modifiers have to match exactly: F1 is a command but Shift+F1 is not. The two 50040 cases
    // are different keys that both type '+', and the command is tied to that character.
    const Case cases[] = {
        {VK_F1, 0, 40024},
        {VK_F1, MK_SHIFT, 0},
        {VK_ESCAPE, 0, 40015},
        {'A', MK_CONTROL, 40011},
        {'A', 0, 0},
        {VK_ADD, 0, 50040},
        {VK_OEM_PLUS, MK_SHIFT, 50040},
    };
    for (const Case& c : cases) {
        InjectKey(c.vk, true, c.flags);
        // Cleared after the key is queued but before the loop runs, so the log holds only what
        // this case dispatches.
        g_Log.clear();
        // The loop as the application runs it: accelerators first, then translate.
        Message m;
        while (PeekMessage(&m, nullptr, 0, 0, true)) {
            // A key or character that matches is used up here and is neither translated nor
            // dispatched.
            if (TranslateAcceleratorMessage(top, table, &m)) continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        InjectKey(c.vk, false, c.flags);
        auto commands = Of(WM_COMMAND, top);
        // Cases without a command skip the Settle below, so their key release waits for the next
        // case's loop. That does no harm, as the checks look only at key presses, characters and
        // commands.
        if (!c.command) {
            EXPECT_TRUE(commands.empty()) << c.vk;
            EXPECT_FALSE(Of(WM_KEYDOWN, top).empty());
            continue;
        }
        ASSERT_EQ(commands.size(), 1u) << c.vk;
        EXPECT_EQ(LowWord(commands[0].wParam), c.command);
        // A 1 in the high word marks a command that came from an accelerator; a menu would give 0.
        EXPECT_EQ(HighWord(commands[0].wParam), 1);
        bool charKey = c.vk == VK_ADD || c.vk == VK_OEM_PLUS;
        // A virtual-key command replaces the key; a character command the character.
        EXPECT_EQ(Of(WM_KEYDOWN, top).empty(), !charKey) << c.vk;
        // Empty either way: a virtual-key match stops the key before translation, and a character
        // match uses up the WM_CHAR itself.
        EXPECT_TRUE(Of(WM_CHAR, top).empty());
        Settle();
    }
}

TEST_F(InputTest, MalformedAcceleratorTextIsRefusedWithTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Lines count from 1, and one bad line refuses the whole table even after a good one. The
    // command 70000 is too big for the 16-bit word that carries it in WM_COMMAND. The bare number
    // 112 is refused here but accepted below, where VIRTKEY is given.
    const Case cases[] = {
        {"VK_F1, 1, VIRTKEY\nVK_NOPE, 2, VIRTKEY\n", "line 2: unknown key"},
        {"VK_F1, 70000, VIRTKEY", "line 1: bad command"},
        {"\"x\", 3, SHIFT", "line 1: SHIFT and CONTROL need VIRTKEY"},
        {"VK_F2, 3, CTRL, VIRTKEY", "line 1: unknown flag"},
        {"VK_F2", "line 1: want <key>, <command>[, <flag>]..."},
        {"112, 3", "line 1: a character key must be quoted"},
    };
    for (const Case& c : cases) {
        char error[80];
        EXPECT_EQ(ParseAcceleratorTable(c.text, std::strlen(c.text), error, sizeof error), nullptr);
        EXPECT_STREQ(error, c.error);
    }
    const char* good = "# only a comment\n\n112, 5, VIRTKEY\n";
    // Comment and blank lines are skipped, and a caller that doesn't want the error text may pass
    // a null buffer of size 0.
    AccelHandle table = ParseAcceleratorTable(good, std::strlen(good), nullptr, 0);
    EXPECT_TRUE(table);
    DestroyAcceleratorTable(table);
}

// Loading the same cursor twice gives the same handle. A shared one can't be destroyed by its
// user, while one made from bit planes can, once.
TEST_F(InputTest, CursorsLoadShareAndFollowTheClass) {
    CursorHandle arrow = LoadSystemCursor(IDC_ARROW);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(LoadSystemCursor(IDC_ARROW), arrow);
    EXPECT_EQ(LoadSystemCursor(12345), nullptr);
    CursorHandle can = LoadCursorResource(GetProgramModule(), 100);
    ASSERT_TRUE(can);
    EXPECT_EQ(LoadCursorResource(GetProgramModule(), 100), can);
    EXPECT_EQ(LoadCursorResource(GetProgramModule(), 101), nullptr); // not an image
    EXPECT_EQ(LoadCursorResource(GetProgramModule(), 102), nullptr);
    EXPECT_FALSE(DestroyCursor(can));

    // One bit a pixel: 32 pixels make 4 bytes a row, for 32 rows. An AND plane of ones with an XOR
    // plane of zeros leaves the screen as it is, so the cursor is invisible.
    uint8_t andPlane[32 * 4], xorPlane[32 * 4];
    std::memset(andPlane, 0xFF, sizeof andPlane);
    std::memset(xorPlane, 0, sizeof xorPlane);
    CursorHandle blank = CreateMonochromeCursor(32, 32, Point{0, 0}, andPlane, xorPlane);
    ASSERT_TRUE(blank);
    EXPECT_EQ(CreateMonochromeCursor(30, 32, Point{}, andPlane, xorPlane), nullptr);
    EXPECT_EQ(CreateMonochromeCursor(0, 32, Point{}, andPlane, xorPlane), nullptr);

    SetWindowClassCursor(top, can);
    // Makes the current cursor differ from the class cursor, so that finding can below proves the
    // move changed it.
    SetCursor(blank);
    Inject(top, InjectedMouse::Move, 0, 20, 20, 0);
    Settle(); // taking the move sends WM_SETCURSOR; the default sets the class cursor
    EXPECT_EQ(GetCursor(), can);
    EXPECT_EQ(SetCursor(arrow), can);
    // By now arrow is the current cursor and the class has none, so neither cursor made or loaded
    // here is still in use by the window.
    SetWindowClassCursor(top, nullptr);
    EXPECT_TRUE(DestroyCursor(blank));
    EXPECT_FALSE(DestroyCursor(blank));
}

} // namespace
