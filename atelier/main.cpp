// atelier: prepares the layer, starts the program and runs its message loop.
#include "shell/splash.h"
#include "shell/startup.h"
#include "shell/ui_string.h"

#include "platform/app.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/module.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The command line as one text, the arguments joined by blanks.
std::string CommandLineText(int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; i++) {
        if (i > 1) text += ' ';
        text += argv[i];
    }
    return text;
}

// ATELIER_EXIT_AFTER_FIRST_PAINT=1, for the start-up benchmark: once the main window's first
// paint is on the screen, "first paint" goes to standard output and the program closes.
void ExitAfterFirstPaintIfAsked(WindowHandle main) {
    const char* asked = std::getenv("ATELIER_EXIT_AFTER_FIRST_PAINT");
    if (!asked || std::strcmp(asked, "1") != 0) return;
    DispatchPendingMessages(100); // the toolkit puts the painted surfaces on the screen
    std::puts("first paint");
    std::fflush(stdout);
    PostMessage(main, WM_CLOSE, 0, 0);
}

} // namespace

int main(int argc, char** argv) {
    if (!CheckLanguageModule(GetProgramFolder())) return 1;
    ReadSplashPictureAhead(GetProgramFolder());
    if (!PlatformInit(argc, argv)) {
        std::fputs("atelier: no display; set DISPLAY or WAYLAND_DISPLAY, or start it under "
                   "xvfb-run\n",
                   stderr);
        return 1;
    }
    std::string commandLine = CommandLineText(argc, argv);
    int code = 0;
    if (WindowHandle main =
            StartAtelier(GetProgramFolder(), kSplashMilliseconds, commandLine.c_str())) {
        ExitAfterFirstPaintIfAsked(main);
        code = RunMessageLoop();
    }
    PlatformShutdown();
    return code;
}
