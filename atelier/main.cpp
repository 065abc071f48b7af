// atelier: start-up. For now it binds the language module and reads its language name.
#include "shell/ui_string.h"

#include <cstdio>

int main() {
    LoadLanguageModule();
    GetUiString(7, g_MessageBuffer);
    std::printf("atelier: language \"%s\"\n", g_MessageBuffer);
    FreeLanguageModule();
    return 0;
}
