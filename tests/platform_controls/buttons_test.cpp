/*
 * Checks push buttons, check boxes, radio buttons and owner-drawn buttons through injected mouse
 * and key input and through direct messages. The results are read from two sides: the control's
 * own answers, such as BM_GETCHECK, and the WM_COMMAND notifications that Commands returns for a
 * control id. Where the parent has to act, g_ParentHook plays its part and returns true for
 * messages it has answered. Fonts, brushes and bitmaps handed to a button stay the test's property
 * and are deleted after the button is destroyed.
 */
#include "fixture.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/font.h"

namespace {

class ButtonTest : public ControlTest {};

TEST_F(ButtonTest, ClickSendsClickedWithTheId) {
    WindowHandle button = Make(kButtonClass, BS_PUSHBUTTON, 11, 10, 10, 80, 24, "OK");
    Settle();
    Click(button, Point{40, 12});
    auto sent = Commands(11);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, BN_CLICKED);
    EXPECT_EQ(sent[0].lParam, LPARAM(button));
    EXPECT_EQ(GetFocus(), button); // a click gives the button the focus
}

// The button goes inside its own click handling; its widgets must still go cleanly, at the
// latest when the platform shuts down.
TEST_F(ButtonTest, AButtonDestroyedByItsOwnClickGoesCleanly) {
    WindowHandle button = Make(kButtonClass, BS_PUSHBUTTON, 11, 10, 10, 80, 24, "OK");
    Settle();
    // The button is captured by value, since the hook runs while the click is still being handled
    // inside that same button.
    g_ParentHook = [button](uint32_t message, WPARAM wParam, LPARAM, LRESULT* result) {
        if (message != WM_COMMAND || LowWord(wParam) != 11) return false;
        DestroyWindow(button);
        *result = 0;
        return true;
    };
    Click(button, Point{40, 12});
    // The hook holds the handle of a window that is gone, so it is removed before anything else
    // can reach it.
    g_ParentHook = nullptr;
    EXPECT_FALSE(IsWindow(button));
}

TEST_F(ButtonTest, ClickOutsideTheButtonAfterPressingDoesNotClick) {
    WindowHandle button = Make(kButtonClass, BS_PUSHBUTTON, 11, 10, 10, 80, 24, "OK");
    Settle();
    InjectMouse(button, InjectedMouse::Down, MK_LBUTTON, Point{40, 12}, MK_LBUTTON);
    // Released at (200, 200), well outside the 80 x 24 button, which must cancel the press.
    InjectMouse(button, InjectedMouse::Up, MK_LBUTTON, Point{200, 200}, 0);
    Pump();
    EXPECT_TRUE(Commands(11).empty());
}

TEST_F(ButtonTest, AutomaticRadiosCheckOneInTheirGroupOnly) {
    // WS_GROUP opens a new group that lasts until the next control with that style. So a and b
    // belong together, and c starts a group of its own.
    WindowHandle a = Make(kButtonClass, BS_AUTORADIOBUTTON | WS_GROUP, 1, 10, 10, 80, 20, "a");
    WindowHandle b = Make(kButtonClass, BS_AUTORADIOBUTTON, 2, 10, 30, 80, 20, "b");
    WindowHandle c = Make(kButtonClass, BS_AUTORADIOBUTTON | WS_GROUP, 3, 10, 50, 80, 20, "c");
    SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(c, BM_SETCHECK, BST_CHECKED, 0);
    Settle();
    EXPECT_TRUE(g_Sent.empty()); // BM_SETCHECK never notifies
    Click(b, Point{5, 10});
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
    // c keeps its check because the click on b clears others in the same group and no further.
    EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
    EXPECT_EQ(Commands(2).size(), 1u);
}

TEST_F(ButtonTest, CheckBoxesFollowTheirType) {
    struct Case {
        uint32_t style;
        std::vector<LRESULT> afterClicks;
    };
    // Each list gives the check state expected after each successive click, so the three-state box
    // is followed through a full round.
    const Case cases[] = {
        {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED}},
        {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
        {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED}}, // the parent decides
        {BS_PUSHBUTTON, {0, 0}},
    };
    for (const Case& c : cases) {
        WindowHandle box = Make(kButtonClass, c.style, 5, 10, 10, 100, 20, "box");
        Settle();
        for (LRESULT expected : c.afterClicks) {
            SendMessage(box, BM_CLICK, 0, 0);
            // The style is printed in hex on failure, as the loop would not otherwise tell which
            // case went wrong.
            EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), expected) << std::hex << c.style;
        }
        // Every click notifies once, even when the state does not change. Id 5 is reused, so
        // notifications from the previous case must not carry over into this count.
        EXPECT_EQ(Commands(5).size(), c.afterClicks.size());
        DestroyWindow(box);
    }
}

TEST_F(ButtonTest, SpaceOnTheFocusedButtonClicksIt) {
    WindowHandle button = Make(kButtonClass, BS_AUTOCHECKBOX, 7, 10, 10, 80, 24, "x");
    SetFocus(button);
    Settle();
    Key(VK_SPACE);
    EXPECT_EQ(Commands(7).size(), 1u);
    EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
}

TEST_F(ButtonTest, NotifyStyleReportsFocusAndDoubleClicks) {
    WindowHandle plain = Make(kButtonClass, BS_RADIOBUTTON, 8, 10, 10, 80, 20, "p");
    WindowHandle notify = Make(kButtonClass, BS_PUSHBUTTON | BS_NOTIFY, 9, 10, 40, 80, 20, "n");
    Settle();
    SetFocus(plain);
    SetFocus(notify);
    // Taking the focus away altogether is what makes the second button report BN_KILLFOCUS.
    SetFocus(nullptr);
    Pump();
    // Without BS_NOTIFY a button keeps quiet about gaining and losing the focus.
    EXPECT_TRUE(Commands(8).empty());
    auto codes = Commands(9);
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0].code, BN_SETFOCUS);
    EXPECT_EQ(codes[1].code, BN_KILLFOCUS);
    g_Sent.clear();
    // A radio button reports double clicks even without BS_NOTIFY.
    InjectMouse(plain, InjectedMouse::DoubleClick, MK_LBUTTON, Point{5, 5}, MK_LBUTTON);
    Pump();
    ASSERT_EQ(Commands(8).size(), 1u);
    EXPECT_EQ(Commands(8)[0].code, BN_DOUBLECLICKED);
}

TEST_F(ButtonTest, OwnerDrawnButtonIsDrawnByTheParent) {
    std::vector<DrawItemInfo> drawn;
    // Starts as a colour that cannot be mistaken for red, so the check at the end fails if the
    // hook never ran.
    Colour seen = kInvalidColour;
    g_ParentHook = [&](uint32_t message, WPARAM, LPARAM lParam, LRESULT* result) {
        if (message != WM_DRAWITEM) return false;
        auto* info = reinterpret_cast<DrawItemInfo*>(lParam);
        drawn.push_back(*info);
        BrushHandle red = CreateSolidBrush(MakeColour(255, 0, 0));
        FillRect(info->dc, info->rect, red);
        DeleteObject(red);
        // Read the pixel back here, because the DC is valid only while the message is being
        // handled.
        seen = GetPixelColour(info->dc, 3, 3);
        *result = 1;
        return true;
    };
    WindowHandle button = Make(kButtonClass, BS_OWNERDRAW, 12, 10, 10, 60, 30);
    InvalidateRect(button, nullptr, false);
    Pump();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().controlType, ODT_BUTTON);
    EXPECT_EQ(drawn.back().controlId, 12);
    EXPECT_EQ(drawn.back().control, button);
    // The rectangle is relative to the button itself, so its right and bottom equal the size of 60
    // x 30 and ignore the position.
    EXPECT_EQ(drawn.back().rect.right, 60);
    EXPECT_EQ(drawn.back().rect.bottom, 30);
    EXPECT_EQ(seen, MakeColour(255, 0, 0));
    g_Sent.clear();
    InjectMouse(button, InjectedMouse::DoubleClick, MK_LBUTTON, Point{5, 5}, MK_LBUTTON);
    Pump();
    ASSERT_EQ(Commands(12).size(), 1u);
    EXPECT_EQ(Commands(12)[0].code, BN_DOUBLECLICKED);
}

TEST_F(ButtonTest, BitmapImageIsKeptAndAnswered) {
    WindowHandle button = Make(kButtonClass, BS_PUSHBUTTON | BS_BITMAP, 13, 10, 10, 40, 40);
    BitmapHandle first = CreateCompatibleBitmap(nullptr, 16, 16);
    BitmapHandle second = CreateCompatibleBitmap(nullptr, 16, 16);
    // BM_SETIMAGE answers with the image it replaces: none the first time, then the first bitmap.
    // The button does not delete the old one, so both are deleted below.
    EXPECT_EQ(SendMessage(button, BM_SETIMAGE, IMAGE_BITMAP, LPARAM(first)), 0);
    EXPECT_EQ(SendMessage(button, BM_SETIMAGE, IMAGE_BITMAP, LPARAM(second)), LPARAM(first));
    EXPECT_EQ(SendMessage(button, BM_GETIMAGE, IMAGE_BITMAP, 0), LPARAM(second));
    Pump();
    DestroyWindow(button);
    DeleteObject(first);
    DeleteObject(second);
}

TEST_F(ButtonTest, TextAndMessagesToMissingControls) {
    WindowHandle button = Make(kButtonClass, BS_PUSHBUTTON, 14, 10, 10, 80, 24, "Start");
    EXPECT_EQ(Text(button), "Start");
    SetWindowText(button, "Stop");
    EXPECT_EQ(Text(button), "Stop");
    DestroyWindow(button);
    // A destroyed handle and a null one are both answered with 0, so callers need not check that a
    // control still exists.
    EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(SendMessage(nullptr, BM_CLICK, 0, 0), 0);
}

TEST_F(ButtonTest, DisabledButtonsIgnoreClicksAndKeepTheirFont) {
    WindowHandle button = Make(kButtonClass, BS_PUSHBUTTON | WS_DISABLED, 16, 10, 10, 80, 24, "x");
    // A negative height asks for the height of the characters and not of the whole line cell.
    FontHandle font = CreateSimpleFont(-11, "MS Sans Serif");
    SendMessage(button, WM_SETFONT, WPARAM(font), 1);
    EXPECT_EQ(SendMessage(button, WM_GETFONT, 0, 0), LRESULT(font));
    Settle();
    Click(button, Point{10, 10});
    EXPECT_TRUE(Commands(16).empty());
    // A disabled button must neither send a command nor take the focus.
    EXPECT_NE(GetFocus(), button);
    EnableWindow(button, true);
    // The same click as before now counts, which shows that the disabled state was what blocked
    // it.
    Click(button, Point{10, 10});
    EXPECT_EQ(Commands(16).size(), 1u);
    DestroyWindow(button);
    Pump();
    DeleteObject(font);
}

TEST_F(ButtonTest, ParentColoursAreAskedWhenPainting) {
    BrushHandle grey = CreateSolidBrush(MakeColour(233, 233, 233));
    int asked = 0;
    g_ParentHook = [&](uint32_t message, WPARAM wParam, LPARAM, LRESULT* result) {
        // A check box asks with WM_CTLCOLORSTATIC. wParam is the DC it will draw with, so the text
        // colour is set there, and the returned brush fills the background.
        if (message != WM_CTLCOLORSTATIC) return false;
        ++asked;
        SetTextColour(reinterpret_cast<DcHandle>(wParam), MakeColour(0, 0, 255));
        *result = LRESULT(grey);
        return true;
    };
    WindowHandle box = Make(kButtonClass, BS_AUTOCHECKBOX, 15, 10, 10, 100, 20, "coloured");
    InvalidateRect(box, nullptr, false);
    Pump();
    EXPECT_GT(asked, 0);
    DestroyWindow(box);
    // Let any remaining paint messages finish before the brush they might use is deleted.
    Pump();
    DeleteObject(grey);
}

} // namespace
