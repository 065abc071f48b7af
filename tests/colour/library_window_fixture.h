// A stand-in main window that records what the colour library windows send it, over a
// temporary user folder.
#pragma once

#include "../support/window_classes.h"
#include "card_fixture.h"
#include "shell_windows.h"

#include "colour/colour_entry.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"

#include "platform/input.h"
#include "platform/loop.h"
#include "platform/module.h"
#include "platform/window.h"

#include <utility>
#include <vector>

// The window procedure fills these and the tests read them; SetUp empties them, as they outlive a
// test.
inline std::vector<ColourEntry> s_pickedEntries;
inline int s_commandEnds = 0;

inline LRESULT LibraryMainProc(WindowHandle w, uint32_t m, WPARAM wp, LPARAM lp) {
    // The entry is copied during the message, so the sender's own need not last beyond it.
    if (m == UM_SET_CURRENT_COLOUR) return s_pickedEntries.push_back(*(ColourEntry*)lp), 0;
    if (m == UM_COMMAND_END) return ++s_commandEnds, 0;
    return DefWindowProc(w, m, wp, lp);
}

// The children of a window that reach outside its client area, by id.
inline bool NoteChildOutside(WindowHandle child, intptr_t context) {
    auto* found = reinterpret_cast<std::pair<WindowHandle, std::vector<int>*>*>(context);
    // Windows nested deeper have another parent and are passed over.
    if (GetParent(child) != found->first) return true;
    Rect client, r;
    GetClientRect(found->first, &client);
    // The client rectangle starts at 0, 0 while GetWindowRect gives screen coordinates, so the
    // client's corner is mapped to the screen first. With that corner at x = 100 and a width of
    // 300, a child ending at 400 is inside and one ending at 401 is not.
    Point origin{0, 0};
    ClientToScreen(found->first, &origin);
    GetWindowRect(child, &r);
    if (r.left < origin.x || r.top < origin.y || r.right > origin.x + client.right ||
        r.bottom > origin.y + client.bottom)
        found->second->push_back(GetWindowId(child));
    // True keeps the enumeration going, so that all the children outside are listed.
    return true;
}

inline std::vector<int> ChildrenOutside(WindowHandle window) {
    std::vector<int> outside;
    std::pair<WindowHandle, std::vector<int>*> context{window, &outside};
    EnumChildWindows(window, NoteChildOutside, intptr_t(&context));
    return outside;
}

// Touching edges count as inside.
inline bool Inside(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

struct LibraryWindowTest : CardFileTest {
    WindowHandle main = nullptr;
    WindowHandle savedMain = nullptr;

    void SetUp() override {
        CardFileTest::SetUp();
        if (!g_hLanguageModule) g_hLanguageModule = LoadModule(TEXTPACK_PATH); // the warnings
        // Sets the scale the tests start from, since ScaleX and ScaleY turn layout positions into
        // click points.
        SetUiMetrics(1024, 768);
        EnsureWindowClass("LibraryTestMain", LibraryMainProc);
        main =
            CreateWindow({"LibraryTestMain", "", WS_POPUP, 0, 0, 0, 100, 100, nullptr, 0, nullptr});
        savedMain = g_hMainWindow;
        g_hMainWindow = main;
        s_pickedEntries.clear();
        s_commandEnds = 0;
    }
    void TearDown() override {
        // The global is put back before the window it points to is destroyed.
        g_hMainWindow = savedMain;
        DestroyWindow(main);
        CardFileTest::TearDown();
    }
    static void Click(WindowHandle w, int x, int y) {
        SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(x, y));
        SendMessage(w, WM_LBUTTONUP, 0, MakeLParam(x, y));
    }
    // Enter in the field with the text typed; answers the boxes shown.
    static int EnterInField(WindowHandle w, int id, const char* text) {
        WindowHandle field = FindChildById(w, id);
        SetWindowText(field, text);
        SetFocus(field);
        int before = s_boxesAnswered;
        // Prepared before the command, because an open box holds up SendMessage until it is
        // answered. Command 1 is what Enter sends. The result counts the boxes answered, so 0
        // means that the text was accepted.
        AnswerNextBox();
        SendMessage(w, WM_COMMAND, 1, 0);
        DispatchPendingMessages(100);
        return s_boxesAnswered - before;
    }
};
