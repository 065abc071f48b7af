/*
 * Drives the RGB and CMYK levers as a user would, with presses, scroll messages, typed text and
 * Enter, then reads the current and previous colour entries. Both entries start as 0x112233, and a
 * lever is opened by starting RainbowProc, which hands over to CMYKLeverProc when the CMYK model
 * is on. Slider moves show in the current entry at once; OK and Cancel settle what the two entries
 * hold afterwards. The last test calls the conversion and scroll functions directly.
 */
#include "colour_tool_fixture.h"

#include "colour/colour_box_area.h"
#include "colour/colour_cards.h"
#include "colour/colour_convert.h"
#include "colour/colour_entry.h"
#include "colour/colour_settings.h"
#include "colour/colour_state.h"
#include "colour/rgb_glides.h"
#include "shell/program_texts.h"
#include "shell/shared_services.h"
#include "shell/user_settings.h"

#include "platform/controls.h"
#include "platform/input.h"
#include "platform/window.h"

#include <filesystem>

namespace {

struct RgbGlides : ColourToolTest {
    // A Colour Box Area over a program folder of its own, which holds no colour profiles.
    std::string root;
    void SetUp() override {
        // mkdtemp writes the finished name over the six X's, so this has to be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/atelier-glides-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        g_UserName = "Tester";
        UseNoProfiles();
        ASSERT_TRUE(MakeUserFolder(g_UserName));
        ColourToolTest::SetUp();
        ASSERT_NE(CreateColourBoxArea(main, 0, 300, 300, 504), nullptr);
        DispatchPendingMessages(1000);
        SetCurrent(0x112233); // red 0x33, green 0x22, blue 0x11 as a COLORREF
        // Both entries start equal, so a Previous() of 0x112233 later on is the colour from before
        // the command.
        g_PreviousColour = g_CurrentColourEntry;
    }
    void TearDown() override {
        ColourToolTest::TearDown();
        g_CmykColourModel = 0;
        std::filesystem::remove_all(root);
        g_UserName = kDefaultUserName;
        // The profile list is read again after the program folder is reset; otherwise it would
        // still come from the folder just deleted.
        SetProgramDir("");
        GetIccProfilePaths();
    }
    void UseNoProfiles() {
        SetProgramDir(root.c_str());
        GetIccProfilePaths();
    }
    // The casts keep the low byte of each shift: 0xC8000A gives red 10, green 0 and blue 200.
    static ColourEntry Entry(uint32_t colorref) {
        return LeverColourEntry(uint8_t(colorref), uint8_t(colorref >> 8), uint8_t(colorref >> 16),
                                nullptr);
    }
    void SetCurrent(uint32_t colorref) {
        ColourEntry e = Entry(colorref);
        // SendMessage returns after the window has handled the message, so the pointer to the
        // local entry holds for the whole call.
        SendMessage(main, UM_SET_CURRENT_COLOUR, 0, LPARAM(&e));
    }
    static uint32_t Current() { return EntryColourRef(g_CurrentColourEntry.screen); }
    static uint32_t Previous() { return EntryColourRef(g_PreviousColour.screen); }
    // Copied into the test's own program folder, so that the cards written stay there too.
    void UseShippedProfiles() {
        std::filesystem::path to = std::filesystem::path(root) / "colour profiles";
        std::filesystem::copy(std::filesystem::path(ATELIER_BIN_DIR) / "colour profiles", to);
        GetIccProfilePaths();
    }
    static void PressAt(WindowHandle lever, const Rect& r) {
        // Lighter and darker are rectangles in the lever's layout, so the press goes to the lever
        // window itself, at the middle of the rectangle.
        LPARAM at = MakeLParam((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessage(lever, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessage(lever, WM_LBUTTONUP, 0, at);
    }
    static std::string Text(WindowHandle lever, int id) {
        char text[16] = "";
        GetWindowText(FindChildById(lever, id), text, sizeof text);
        return text;
    }
    static void Type(WindowHandle lever, int id, const char* text) {
        // The focus moves first: the field left behind then deals with its own text, while the new
        // text waits until this field is left or Enter is pressed.
        SetFocus(FindChildById(lever, id));
        SetWindowText(FindChildById(lever, id), text);
    }
    // Enter as the message loop hands it to the modeless dialog with the focus.
    static void Enter(WindowHandle lever) {
        Message enter{GetFocus(), WM_KEYDOWN, VK_RETURN, 0, 0, Point{}};
        // True means that the dialog has consumed the key.
        ASSERT_TRUE(IsModelessDialogMessage(&enter));
        (void)lever;
    }
    void Slide(WindowHandle lever, int id, WPARAM code) {
        SendMessage(lever, WM_VSCROLL, code, LPARAM(FindChildById(lever, id)));
    }
};

TEST_F(RgbGlides, LighterAndDarkerStopAtTheLimitsAndTheColourFollows) {
    SetCurrent(0xC8000A); // red 10, green 0, blue 200
    StartTool(RainbowProc);
    ASSERT_NE(g_hRgbLever, nullptr);
    EXPECT_EQ(Text(g_hRgbLever, kRgbFields[0]), "10");
    // One channel at its limit holds back all three: red 10 and blue 200 could still go down, but
    // they stay because green cannot.
    PressAt(g_hRgbLever, g_RgbLeverLayout.darker);
    EXPECT_EQ(Current(), 0xC8000Au); // green already 0
    PressAt(g_hRgbLever, g_RgbLeverLayout.lighter);
    EXPECT_EQ(Current(), 0xC9010Bu);
    SendMessage(main, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(g_hRgbLever, nullptr);

    SetCurrent(0xFEFEFE);
    StartTool(RainbowProc);
    PressAt(g_hRgbLever, g_RgbLeverLayout.lighter);
    EXPECT_EQ(Current(), 0xFFFFFFu);
    PressAt(g_hRgbLever, g_RgbLeverLayout.lighter);
    EXPECT_EQ(Current(), 0xFFFFFFu);
    EXPECT_EQ(Text(g_hRgbLever, kRgbFields[2]), "255");
}

TEST_F(RgbGlides, TypedValuesAreClampedWhenTheFieldIsLeftAndEnterWalksTheFields) {
    StartTool(RainbowProc);
    Type(g_hRgbLever, kRgbFields[0], "300");
    Type(g_hRgbLever, kRgbFields[1], "x7"); // leaving red reads all three fields
    EXPECT_EQ(Current() & 0xFF, 255u);
    EXPECT_EQ(Text(g_hRgbLever, kRgbFields[0]), "255");
    Enter(g_hRgbLever);
    EXPECT_EQ(Current() >> 8 & 0xFF, 0u); // not a number counts 0
    EXPECT_EQ(GetFocus(), FindChildById(g_hRgbLever, kRgbFields[2]));
    Enter(g_hRgbLever);
    EXPECT_EQ(GetFocus(), FindChildById(g_hRgbLever, kRgbOk));
    Enter(g_hRgbLever); // Enter on OK presses it
    EXPECT_EQ(g_hRgbLever, nullptr);
    // Red is the clamped 300, green the unreadable x7, and blue the untouched 0x11.
    EXPECT_EQ(Current(), 0x1100FFu);
    EXPECT_EQ(Previous(), 0x112233u);
}

TEST_F(RgbGlides, OkKeepsTheColourBeforeTheCommandAsPreviousAndCancelRestoresIt) {
    StartTool(RainbowProc);
    for (int i = 0; i < 3; ++i)
        Slide(g_hRgbLever, kRgbSliders[0], SB_PAGEUP); // red up by 12
    Slide(g_hRgbLever, kRgbSliders[2], SB_LINEDOWN);   // blue down by 1
    // A page step counts 4, so red is 0x33 + 12 = 0x3F, and blue is 0x11 - 1 = 0x10.
    EXPECT_EQ(Current(), 0x10223Fu);
    std::strcpy(g_LastPrinterName, "Bubble");
    Press(g_hRgbLever, kRgbOk);
    EXPECT_EQ(Current(), 0x10223Fu);
    EXPECT_EQ(Previous(), 0x112233u);
    EXPECT_STREQ(g_CurrentColourEntry.printerName, "Bubble");
    // The printer name is a global, so it is emptied before the next command and the next test.
    g_LastPrinterName[0] = 0;

    StartTool(RainbowProc);
    Slide(g_hRgbLever, kRgbSliders[1], SB_PAGEDOWN);
    uint32_t picked = 0x00A0B0C0;
    Pick(picked); // a chip of the Colour Box Area moves the sliders
    EXPECT_EQ(Current(), 0xA0B0C0u);
    EXPECT_EQ(Text(g_hRgbLever, kRgbFields[0]), "192");
    Press(g_hRgbLever, kRgbCancel);
    EXPECT_EQ(Current(), 0x10223Fu);
    // After Cancel both entries hold the colour this second command started with; 0x112233 from
    // the first run is gone.
    EXPECT_EQ(Previous(), 0x10223Fu);
}

TEST_F(RgbGlides, WithoutProfilesTheCmykButtonSaysSoAndTheRgbLeverStays) {
    StartTool(RainbowProc);
    // The message box holds up the press until it is answered, so the press has to run inside
    // AnsweringBox, which returns the text of the box.
    std::string box = AnsweringBox([&] { Press(g_hRgbLever, kRgbToCmyk); });
    EXPECT_EQ(box, UiText(kOwnTextNoProfiles));
    EXPECT_NE(g_hRgbLever, nullptr);
    EXPECT_EQ(g_hCmykLever, nullptr);
    EXPECT_EQ(g_ToolProc, RainbowProc);
}

TEST_F(RgbGlides, TheCmykModelOpensTheCmykLeverWhoseFieldsNeedEnter) {
    UseShippedProfiles();
    g_CmykColourModel = 1;
    SetCurrent(0x000000);
    // Copied before the tool starts, because opening the lever already changes the current colour.
    ColourEntry before = g_CurrentColourEntry;
    StartTool(RainbowProc);
    ASSERT_NE(g_hCmykLever, nullptr);
    EXPECT_EQ(g_hRgbLever, nullptr);
    EXPECT_EQ(g_ToolProc, CMYKLeverProc);
    // Black lies outside the profile's gamut: the lever's first repaint moves it.
    EXPECT_NE(Current(), 0u);
    std::string cyan = Text(g_hCmykLever, kCmykFields[0]);
    Type(g_hCmykLever, kCmykFields[0], "150");
    // Magenta gets its own text back, so the only effect is that cyan loses the focus without
    // Enter.
    Type(g_hCmykLever, kCmykFields[1], Text(g_hCmykLever, kCmykFields[1]).c_str());
    EXPECT_EQ(Text(g_hCmykLever, kCmykFields[0]), cyan); // not confirmed: the slider's value

    Type(g_hCmykLever, kCmykFields[2], "0");
    Enter(g_hCmykLever);
    EXPECT_EQ(GetFocus(), FindChildById(g_hCmykLever, kCmykFields[3]));
    EXPECT_EQ(Text(g_hCmykLever, kCmykFields[2]), "0");
    // Enter has already put the focus on this field, so the text is set without Type. 250 is then
    // clamped to 100.
    SetWindowText(FindChildById(g_hCmykLever, kCmykFields[3]), "250");
    Enter(g_hCmykLever);
    EXPECT_EQ(GetFocus(), FindChildById(g_hCmykLever, kCmykOk));
    EXPECT_EQ(Text(g_hCmykLever, kCmykFields[3]), "100");

    // The RGB button shows the RGB lever with the colour of the moment, keeping the copy.
    uint32_t shown = Current();
    Press(g_hCmykLever, kCmykToRgb);
    ASSERT_NE(g_hRgbLever, nullptr);
    EXPECT_EQ(g_hCmykLever, nullptr);
    EXPECT_EQ(g_RgbLeverFromCmyk, 1);
    EXPECT_EQ(Current(), shown);
    Press(g_hRgbLever, kRgbCancel);
    // Cancel in the RGB lever goes back past the CMYK lever to the entry from before the command.
    // memcmp compares the whole entry, not just its screen colour.
    EXPECT_EQ(std::memcmp(&g_CurrentColourEntry, &before, sizeof before), 0);
    EXPECT_EQ(Previous(), 0u);
}

TEST_F(RgbGlides, APositionGoesToAByteAndBackToAPercentageLosingAUnit) {
    // Positions run against the percentage: position 1 is 99 %, which is 252.45 of 255 and becomes
    // 252. Going back, 252 of 255 is 98.8 % and is cut to 98.
    EXPECT_EQ(LeverPosToCmykByte(1), 252);
    EXPECT_EQ(CmykByteToPercent(252), 98);
    EXPECT_EQ(LeverScrollPosition(SB_PAGEDOWN, 98, 100), 100);
    // A thumb message carries its position in the high word, so the old position 3 plays no part.
    EXPECT_EQ(LeverScrollPosition(MakeWParam(SB_THUMBTRACK, 40), 3, 100), 40);
    EXPECT_EQ(LeverScrollPosition(SB_ENDSCROLL, 3, 100), 3);
}

} // namespace
