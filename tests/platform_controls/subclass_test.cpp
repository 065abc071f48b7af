/*
 * Checks that window classes derived from the standard controls get messages before the standard
 * procedure does. Subclass copies a standard class, swaps in a procedure of the tests and returns
 * the original, which the replacement calls for whatever it does not swallow. SetUp must therefore
 * store the originals before a test creates a window of a derived class. Two of the procedures
 * also log what they see in one shared list.
 */
#include "fixture.h"

namespace {

WindowProc g_TrackbarProc = nullptr;
WindowProc g_EditProc = nullptr;
WindowProc g_ComboProc = nullptr;
std::vector<uint32_t> g_SubclassSaw;

// As the application's: keys are its own, focus goes back where it came from.
LRESULT UserTrackbarProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    g_SubclassSaw.push_back(message);
    if (message == WM_KEYDOWN) return 0;
    // wParam is the window that lost the focus. When it is null there is nowhere to send the focus
    // back to, so the message goes on and the trackbar keeps it.
    if (message == WM_SETFOCUS && wParam) {
        SetFocus(reinterpret_cast<WindowHandle>(wParam));
        return 0;
    }
    return g_TrackbarProc(window, message, wParam, lParam);
}

LRESULT UserEditProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    g_SubclassSaw.push_back(message);
    return g_EditProc(window, message, wParam, lParam);
}

LRESULT UserComboProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEWHEEL) return 0;
    return g_ComboProc(window, message, wParam, lParam);
}

// Starts from the standard class's own description, so all but the name and procedure carry over.
// The original is read from the standard class, which is never altered, so repeated calls from
// SetUp return the same procedure.
WindowProc Subclass(const char* standard, const char* name, WindowProc proc) {
    WindowClass cls;
    EXPECT_TRUE(GetWindowClassInfo(standard, &cls));
    WindowProc original = cls.proc;
    cls.name = name;
    cls.proc = proc;
    RegisterWindowClass(cls); // a second registration fails harmlessly
    return original;
}

class SubclassTest : public ControlTest {
  protected:
    void SetUp() override {
        ControlTest::SetUp();
        g_TrackbarProc = Subclass(kTrackbarClass, "UserTrackbar", UserTrackbarProc);
        g_EditProc = Subclass(kEditClass, "UserEdit", UserEditProc);
        g_ComboProc = Subclass(kComboBoxClass, "UserComboBox", UserComboProc);
        g_SubclassSaw.clear();
    }
};

TEST_F(SubclassTest, FocusAndKeysReachTheApplicationsProcedureFirst) {
    WindowHandle track = Make("UserTrackbar", 0, 105, 10, 10, 200, 30);
    ASSERT_NE(track, nullptr);
    SendMessage(track, TBM_SETRANGE, 1, MakeLParam(0, 100));
    SendMessage(track, TBM_SETPOS, 1, 30);
    EXPECT_EQ(SendMessage(track, TBM_GETPOS, 0, 0), 30); // passed on: standard behaviour
    WindowHandle edit = Make("UserEdit", 0, 106, 10, 50, 100, 22);
    SetFocus(edit);
    Settle();
    // A click gives the trackbar the focus, which it hands straight back.
    Click(track, Point{5, 15});
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_NE(std::find(g_SubclassSaw.begin(), g_SubclassSaw.end(), WM_SETFOCUS),
              g_SubclassSaw.end());
    // Start afresh, so that the key messages found below come from the typing.
    g_SubclassSaw.clear();
    Type("ok");
    EXPECT_EQ(Text(edit), "ok");
    EXPECT_NE(std::find(g_SubclassSaw.begin(), g_SubclassSaw.end(), WM_KEYDOWN),
              g_SubclassSaw.end());
    EXPECT_NE(std::find(g_SubclassSaw.begin(), g_SubclassSaw.end(), WM_CHAR), g_SubclassSaw.end());
}

TEST_F(SubclassTest, SwallowedKeysNeverReachTheStandardTrackbar) {
    WindowHandle track = Make("UserTrackbar", 0, 107, 10, 10, 200, 30);
    SendMessage(track, TBM_SETPOS, 1, 30);
    // Drop the focus first, so that the trackbar receives WM_SETFOCUS with a null previous window
    // and does not hand it back.
    SetFocus(nullptr);
    SetFocus(track); // from no window: it keeps the focus
    Settle();
    ASSERT_EQ(GetFocus(), track);
    Key(VK_RIGHT);
    EXPECT_EQ(SendMessage(track, TBM_GETPOS, 0, 0), 30);
    // A scroll that moves the thumb would carry another code, so only the end-of-tracking one is
    // allowed.
    for (const Sent& s : Of(WM_HSCROLL))
        EXPECT_EQ(LowWord(s.wParam), TB_ENDTRACK);  // key up passes
    // Calling past the subclass moves 30 to 31, which shows that the key does work and that the
    // subclass alone held it back.
    g_TrackbarProc(track, WM_KEYDOWN, VK_RIGHT, 0); // the standard procedure moves it
    EXPECT_EQ(SendMessage(track, TBM_GETPOS, 0, 0), 31);
}

TEST_F(SubclassTest, ComboBoxWheelIsSwallowed) {
    WindowHandle combo = Make("UserComboBox", CBS_DROPDOWNLIST, 108, 10, 10, 150, 200);
    for (const char* s : {"a", "b", "c"})
        SendMessage(combo, CB_ADDSTRING, 0, LPARAM(s));
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    SetFocus(combo);
    Settle();
    // A negative delta turns the wheel towards the user, which would select the next item.
    InjectWheel(combo, Point{10, 10}, -WHEEL_DELTA, 0);
    Pump();
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(Commands(108).empty());
    // The wheel delta travels in the high word of wParam. Sent straight to the standard procedure,
    // the same turn moves the selection from 1 to 2.
    g_ComboProc(combo, WM_MOUSEWHEEL, MakeWParam(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
}

} // namespace
