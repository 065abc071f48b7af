/*
 * Checks helpers that the shell's windows share: fitting a size, stripping a number, the list of
 * modeless dialogs, the colour remap table, polling for a key, and the message box. The first four
 * are called directly and compared with expected values; the last two need a window and the
 * message queue. A message box keeps its caller waiting, so its answer is posted before the box
 * opens and is dispatched by the box's own loop. The dialog list and the remap table are globals,
 * and their tests leave them empty.
 */
#include "../support/window_classes.h"
#include "colour/colour_entry.h"
#include "shell/message_box.h"
#include "shell/shared_services.h"
#include "shell/ui_string.h"

#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

LRESULT SilentProc(WindowHandle w, uint32_t m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

WindowHandle MakeWindow() {
    EnsureWindowClass("ServicesTestWindow", SilentProc);
    WindowParams p;
    p.className = "ServicesTestWindow";
    p.width = 40;
    p.height = 30;
    return CreateWindow(p);
}

// Dispatches until the queue is empty, so that messages from creating a window do not mix with the
// keys a test posts.
void DrainQueue() {
    while (DispatchPendingMessages(100) > 0) {
    }
}

TEST(SharedServices, FitSizeIntoBoxShrinksTheBoxToThePicturesProportions) {
    struct Case {
        int boxW, boxH, pictureW, pictureH, outW, outH;
    } cases[] = {
        {100, 50, 84, 84, 50, 50},  {200, 300, 84, 84, 84, 84},       {42, 84, 84, 84, 42, 42},
        {84, 84, 100, 50, 84, 42},  {84, 84, 200, 300, 56, 84},       {84, 84, 84, 84, 84, 84},
        {40, 20, 10, 1000, 0, 20},  {220, 245, 4800, 3100, 220, 142}, {30, 40, 40, 40, 30, 30},
        {640, 480, 64, 48, 64, 48}, {200, 100, 640, 480, 133, 100}};
    for (const Case& c : cases) {
        int w = c.boxW, h = c.boxH;
        // The box shrinks on one side to the picture's proportions: 84x84 with a 200x300 picture
        // gives 84 * 200 / 300 = 56 wide. It never exceeds the picture, so 200x300 around 84x84
        // becomes 84x84. Fractions are dropped: 20 * 10 / 1000 gives width 0.
        FitSizeIntoBox(&w, &h, c.pictureW, c.pictureH);
        EXPECT_EQ(w, c.outW) << c.pictureW << "x" << c.pictureH;
        EXPECT_EQ(h, c.outH) << c.pictureW << "x" << c.pictureH;
    }
}

TEST(SharedServices, StripLeadingNumber) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"007 Bond 2", "Bond 2"}, {"12 34", ""}, {"", ""}, {"Plain", "Plain"}, {" 3x 4", "x 4"}};
    for (const Case& c : cases) {
        char out[32];
        // Digits and blanks go until the first other character; numbers further on stay. "007 Bond
        // 2" keeps its 2, while "12 34" leaves nothing.
        StripLeadingNumber(c.in, out);
        EXPECT_STREQ(out, c.out) << c.in;
    }
}

TEST(SharedServices, ModelessRegistryUsesSlotsPerRegistration) {
    // A made-up handle will do, as no window is involved. Registering it twice takes two slots.
    WindowHandle a = reinterpret_cast<WindowHandle>(0x10);
    ASSERT_EQ(RegisterModelessDialog(a), 1);
    ASSERT_EQ(RegisterModelessDialog(a), 1);
    int held = 0;
    for (WindowHandle slot : g_ModelessDialogs)
        held += slot == a;
    EXPECT_EQ(held, 2);
    // Starts at 2 because two slots are already taken.
    for (int i = 2; i < kModelessDialogSlots; i++)
        EXPECT_EQ(RegisterModelessDialog(a), 1);
    EXPECT_EQ(RegisterModelessDialog(a), 0) << "an eleventh window stays out";
    // One call clears all the slots that hold the handle.
    UnregisterModelessDialog(a);
    for (WindowHandle slot : g_ModelessDialogs)
        EXPECT_EQ(slot, nullptr);
}

TEST(SharedServices, ColourRemapReplacesThePairOfAScreenColour) {
    AllocColourRemapTable(4);
    ColourEntry e = {};
    e.screen[2] = 255; // red
    std::memcpy(e.printer, e.screen, 4);
    SetColourRemapPair(&e);
    EXPECT_EQ(g_ColourRemapCount, 0) << "equal colours add nothing";
    e.printer[0] = 10;
    // The first call adds a pair; the second has the same screen colour and replaces its target,
    // so the count stays 1.
    SetColourRemapPair(&e);
    e.printer[0] = 20;
    SetColourRemapPair(&e);
    ASSERT_EQ(g_ColourRemapCount, 1);
    EXPECT_EQ(g_ColourRemapPairs[0].from, 0x0000FFu);
    // Red is in the low byte and element 0 in the third: printer[0] = 20 is 0x14, which with red
    // 255 gives 0x1400FF.
    EXPECT_EQ(g_ColourRemapPairs[0].to, 0x1400FFu);
    FreeColourRemapTable();
    EXPECT_EQ(g_ColourRemapPairs, nullptr);
    SetColourRemapPair(&e); // no table: nothing happens
}

TEST(SharedServices, PollKeyPressedPostsEscBackAndDropsOtherKeys) {
    WindowHandle w = MakeWindow();
    DrainQueue();
    PostMessage(w, WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(PollKeyPressed(VK_ESCAPE), 0);
    Message m;
    // The last argument false only looks, without removing.
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, false)) << "other keys are gone";

    PostMessage(w, WM_KEYDOWN, 'B', 0);
    // The 7 marks this message, to show that it comes back with its parameters.
    PostMessage(w, WM_KEYDOWN, VK_ESCAPE, 7);
    EXPECT_EQ(PollKeyPressed(VK_ESCAPE), 1);
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, true));
    EXPECT_EQ(m.wParam, WPARAM(VK_ESCAPE));
    EXPECT_EQ(m.lParam, 7);
    EXPECT_EQ(m.window, w);
    // The Esc was taken out just above, so a second copy or the 'B' would show up here.
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, false));
    DestroyWindow(w);
}

constexpr uint32_t kPressOk = WM_USER + 500;

LRESULT AnsweringProc(WindowHandle w, uint32_t m, WPARAM wp, LPARAM lp) {
    if (m == kPressOk) return AnswerMessageBox(IDOK);
    return DefWindowProc(w, m, wp, lp);
}

TEST(MessageBox, EmptyTextShowsNothingAndLongArgumentsAreCut) {
    const char* empty = "";
    // No one is there to answer a box here: were one opened, the call would not return.
    EXPECT_EQ(ShowMessageBox(nullptr, MB_OK, nullptr, empty), 1);
    EXPECT_EQ(ShowMessageBox(nullptr, MB_OK, nullptr, "%s", ""), 1);

    WindowHandle helper = CreateMessageWindow("AnsweringWindow", AnsweringProc);
    PostMessage(helper, kPressOk, 0, 0); // dispatched by the box's own loop
    std::string huge(5000, 'x');
    EXPECT_EQ(ShowMessageBox(nullptr, MB_OK, nullptr, "File %s is too large", huge.c_str()), IDOK);
    // The text is cut to the rest of the buffer, less one byte for the terminator.
    EXPECT_EQ(std::strlen(g_MessageBuffer + kMessageScratchOffset),
              size_t(kMessageBufferSize - kMessageScratchOffset - 1));
    DestroyWindow(helper);
}

} // namespace
