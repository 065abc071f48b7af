// The colour-card reader on any bytes, in every layout it accepts, into a set that holds
// cards already: a refused file must leave them, an accepted one must replace them whole.
#include "support.h"

#include "colour/colour_card_file.h"
#include "shell/user_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int ready =
        (SetProgramDir(FuzzFolder().c_str()), g_UserName = "Fuzz", MakeUserFolder(g_UserName));
    if (!ready) return 0;
    std::string path = ColourCardPath("input.ccf");
    WriteFuzzFile(path, data, size);
    ColourCardSet set;
    InitColourCardSet(&set);
    AppendDefaultColourCard();
    set = g_ColourCards;
    InitColourCardSet(&g_ColourCards);
    for (int acceptOld = 0; acceptOld <= 1; ++acceptOld) {
        ReadColourCardFile(path.c_str(), &set, acceptOld, 0);
        if (set.cardCount < 1 || !GetColourCardNode(&set, set.currentCard) ||
            !GetColourCardNode(&set, set.firstVisibleTab))
            __builtin_trap();
    }
    FreeColourCards(&set);
    return 0;
}
