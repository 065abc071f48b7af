// The program's own windows open above the full-screen main window and stay there when the
// main window takes the focus back, as it does after every command.
#include "running_program.h"

#include "colour/colour_finder.h"
#include "colour/system_colours_window.h"
#include "drape/drape_manager.h"
#include "drawarea/draw_area.h"
#include "repeat/repeat_view.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"

#include "platform/input.h"
#include "platform/messages.h"
#include "platform/test_input.h"
#include "platform/window.h"

namespace {

using WindowsAboveOwner = RunningProgram;

// One window under test. The handle that open returns is what the test checks, while close may
// ignore its argument and work through the program's own global or procedure.
struct OwnedWindowCase {
    const char* name;
    WindowHandle (*open)();
    void (*close)(WindowHandle window);
};

void CloseByDestroying(WindowHandle window) {
    DestroyWindow(window);
}

const OwnedWindowCase kWindows[] = {
    {"System Colours",
     [] {
         SystemLibraryCmd();
         return g_hLibraryWindow;
     },
     [](WindowHandle) {
         // The global is cleared along with the window, so it does not keep a destroyed handle
         // into later code.
         DestroyWindow(g_hLibraryWindow);
         g_hLibraryWindow = nullptr;
     }},
    {"Colour Finder",
     [] {
         // Opening and closing go through the same procedure, told apart by the start and end
         // messages, so close needs no handle.
         ColourFinderProc(g_hMainWindow, UM_COMMAND_START, 0, 0);
         return g_hColourFinder;
     },
     [](WindowHandle) { ColourFinderProc(g_hMainWindow, UM_COMMAND_END, 0, 0); }},
    {"Repeated View",
     [] {
         ShowRepeatedViewWindow(g_hDrawArea, 0);
         return g_hRepeatArea;
     },
     CloseByDestroying},
    {"Draping manager", [] { return CreateMap3DManagerWindow(g_hMainWindow); }, CloseByDestroying},
};

// Midpoint in screen coordinates: left 100 and right 300 give x = 200.
Point CentreOf(WindowHandle window) {
    Rect r;
    GetWindowRect(window, &r);
    return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST_F(WindowsAboveOwner, EachOpensAboveTheMainWindowAndStaysAboveWhenItIsActivated) {
    for (const OwnedWindowCase& c : kWindows) {
        WindowHandle window = nullptr;
        bool shownAbove = false, keptAbove = false;
        TestLater([&] {
            window = c.open();
            // A null window stops here, before its rectangle is asked for.
            shownAbove = window && TestTopLevelAt(CentreOf(window)) == window;
            SetFocus(g_hDrawArea); // the main window active again
        });
        // Looked at in a later step than the focus change, and before close destroys the window.
        TestLater([&] {
            keptAbove = IsWindow(window) && TestTopLevelAt(CentreOf(window)) == window;
            if (IsWindow(window)) c.close(window);
        });
        // The window test matters: before the first step the handle is null, which IsWindow also
        // rejects, and the wait would end at once.
        EXPECT_TRUE(RunUntil([&] { return !IsWindow(window) && window; })) << c.name;
        EXPECT_TRUE(shownAbove) << c.name;
        EXPECT_TRUE(keptAbove) << c.name;
    }
}

} // namespace
