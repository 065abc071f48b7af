// A visible parent window on the offscreen platform that records what its controls send
// and lets a test answer them.
#pragma once

#include "platform/bars.h"
#include "platform/controls.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

struct Sent {
    uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
    int code = 0; // WM_COMMAND: the notification; WM_NOTIFY: the header's code
};

// Answers true when it handled the message (its result in *result).
using ParentHook = std::function<bool(uint32_t, WPARAM, LPARAM, LRESULT*)>;

class ControlTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    WindowHandle Make(const char* cls, uint32_t style, int id, int x, int y, int width, int height,
                      const char* text = "");
    // Dispatches what is queued and lets the toolkit paint, then forgets what was sent.
    void Settle();
    void Pump();
    std::vector<Sent> Commands(int id) const; // WM_COMMAND codes from control `id`
    std::vector<Sent> Of(uint32_t message) const;
    std::vector<int> NotifyCodes() const;
    void Click(WindowHandle control, Point at);
    void Key(int virtualKey);
    void Type(const char* text);
    std::string Text(WindowHandle control);

    WindowHandle parent = nullptr;
};

extern std::vector<Sent> g_Sent;
extern ParentHook g_ParentHook;
