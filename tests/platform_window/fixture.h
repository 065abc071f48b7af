// Real windows on the offscreen platform, with a procedure that records every message.
#pragma once

#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

struct Logged {
    WindowHandle window;
    uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
};

// Answers true when it handled the message (its result in *result).
using MessageHook = std::function<bool(WindowHandle, uint32_t, WPARAM, LPARAM, LRESULT*)>;

extern std::vector<Logged> g_Log;
extern MessageHook g_Hook;

constexpr Colour kTestBackground = MakeColour(200, 201, 202);
constexpr const char* kTestClass = "TestWindow";   // CS_DBLCLKS, kTestBackground
constexpr const char* kPlainClass = "PlainWindow"; // no double clicks, no background
constexpr const char* kOwnDcClass = "OwnDcWindow"; // CS_OWNDC | CS_HREDRAW, white

LRESULT RecordingProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    WindowHandle MakeTop(int x, int y, int width, int height,
                         uint32_t style = WS_POPUP | WS_VISIBLE, const char* cls = kTestClass,
                         WindowHandle owner = nullptr);
    WindowHandle MakeChild(WindowHandle parent, int id, int x, int y, int width, int height,
                           const char* cls = kTestClass, uint32_t style = WS_VISIBLE);
    // Dispatches everything available now, then forgets what was logged.
    void Settle();
    // Messages of one kind (for one window, when given) in the order they arrived.
    std::vector<Logged> Of(uint32_t message, WindowHandle window = nullptr) const;
    // Pumps the real loop until the predicate holds; false after `rounds` waits.
    bool PumpUntil(const std::function<bool()>& done, int rounds = 200);

    WindowHandle top = nullptr;
    std::vector<WindowHandle> made;
};
