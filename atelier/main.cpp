// atelier: prepares the layer, starts the program and runs its message loop.
#include "shell/startup.h"
#include "shell/ui_string.h"

#include "platform/app.h"
#include "platform/module.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kSplashMilliseconds = 2000;

// The command line as one text, the arguments joined by blanks.
std::string CommandLineText(int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; i++) {
        if (i > 1) text += ' ';
        text += argv[i];
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (!CheckLanguageModule(GetProgramFolder())) return 1;
    if (!PlatformInit(argc, argv)) {
        std::fputs("atelier: no display; set DISPLAY or WAYLAND_DISPLAY, or start it under "
                   "xvfb-run\n",
                   stderr);
        return 1;
    }
    std::string commandLine = CommandLineText(argc, argv);
    int code = 0;
    if (StartAtelier(GetProgramFolder(), kSplashMilliseconds, commandLine.c_str()))
        code = RunMessageLoop();
    PlatformShutdown();
    return code;
}
