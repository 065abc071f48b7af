/*
 * Takes colours out of the weave in two ways. GetClrWeaveProc is a tool that follows the pointer,
 * showing the cloth colour under it and making it current on a click. SuckFullDAProc runs once,
 * walking the weft and warp bands and storing their distinct colours on freshly appended cards.
 * Both describe a colour to the main window as a ColourEntry built by EntryOf.
 */
#include "weave/weave_colour_pick.h"

#include "colour/colour_cards.h"
#include "colour/colour_settings.h"
#include "colour/extract_colours.h"
#include "drawarea/view_geometry.h"
#include "fill/colour_set.h"
#include "frame/frame_messages.h"
#include "shell/alloc.h"
#include "shell/command_records.h"
#include "shell/private_messages.h"
#include "weave/weave_band_copy.h"
#include "weave/weave_document.h"
#include "weave/weave_render.h"
#include "weave/weave_rulers.h"
#include "weave/weave_windows.h"

#include "platform/messages.h"
#include "platform/window.h"

#include <cstring>

namespace {

constexpr int kPickCursor = 2;
constexpr int32_t kVisibleTabs = 9;

Colour ClothColourAt(WindowHandle window, LPARAM lParam) {
    Point p = WindowToImagePoint(window, PointX(lParam), PointY(lParam));
    return GetWeaveClothPixel(p.x, p.y);
}

ColourEntry EntryOf(Colour colour, int32_t flag, const char* printerName) {
    ColourEntry e = {};
    e.flag = flag;
    SetEntryColour(e.screen, colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF);
    // The printer colour starts as a copy of the screen colour.
    std::memcpy(e.printer, e.screen, sizeof e.printer);
    CopyCardText(e.printerName, sizeof e.printerName, printerName);
    return e;
}

// Stores one band colour at the next free place; 0 when no further card could be appended.
int StoreBandColour(uint32_t colour, uint8_t* seen, int32_t* slot) {
    uint32_t key = ColourSetKey(colour);
    // A colour already stored counts as success, so the walk goes on without using up a place.
    if (TestSetBit(key, seen)) return 1;
    // Tested only once a new colour needs a place, so a number of colours that exactly fills a
    // card does not add an empty one after it.
    if (*slot == kEntriesPerCard) {
        if (!AppendDefaultColourCard()) return 0;
        *slot = 0;
    }
    SetSetBit(key, seen);
    ColourEntry entry = EntryOf(colour, -1, g_LastPrinterName);
    SendToMain(UM_COLOURBOX_STORE_COLOURS, MakeLParam(1, (*slot)++), LPARAM(&entry));
    return 1;
}

int StoreListColours(const WeaveBand* bands, int32_t count, uint8_t* seen, int32_t* slot) {
    for (int32_t i = 0; i < count; ++i)
        if (!StoreBandColour(bands[i].colour, seen, slot)) return 0;
    return 1;
}

void ShowFirstNewCard(int32_t card) {
    ColourCardSet& set = g_ColourCards;
    set.currentCard = card;
    // The tabs scroll only when the card is out of view: with first tab 3, cards 3 to 11 are
    // visible, and card 12 becomes the first tab itself.
    if (card < set.firstVisibleTab || card >= set.firstVisibleTab + kVisibleTabs)
        set.firstVisibleTab = card;
    SendToMain(UM_COLOURBOX_REPAINT, 0, 0);
}

void ExtractBandColours() {
    uint8_t* seen = AllocColourSetBits();
    if (!seen) return;
    // Read before the append, so the old count is the index of the first new card.
    int32_t firstNew = g_ColourCards.cardCount;
    if (AppendDefaultColourCard()) {
        SendToMain(UM_COLOURBOX_BACKUP_CARDS, 0, 0);
        const WeaveDocument& d = g_WeaveDocument;
        int32_t slot = 0;
        // Both lists share seen and slot: a colour used in weft and warp is stored once, and the
        // warp carries on at the place where the weft stopped. If a card cannot be appended the
        // walk ends, but the colours stored so far stay and their first card is still shown.
        if (StoreListColours(d.weftBands, d.weftCount, seen, &slot))
            StoreListColours(d.warpBands, d.warpCount, seen, &slot);
        ShowFirstNewCard(firstNew);
    }
    FreeBlock(seen);
}

} // namespace

LRESULT GetClrWeaveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        // The status window is hidden while picking and comes back at UM_COMMAND_END, which also
        // resets the cursor and the mode flag set here.
        ShowWeaveStatusWindow(0);
        g_GetClrFrameColourCount = 0;
        SendToMain(UM_SET_TOOL_CURSOR, kPickCursor, 0);
        SendToMain(UM_TOOL_STATE, MakeWParam(1, 3), LPARAM(ColourToBeSelectedPanelProc));
        g_WeaveGetColourMode = 1;
        return 0;
    case WM_MOUSEMOVE: {
        if (g_ToolState != 1) return 0;
        Colour colour = ClothColourAt(window, lParam);
        // Moving within one colour stops here, which saves a panel update for every mouse message.
        if (colour == g_GetClrColour) return 0;
        g_GetClrColour = colour;
        SendToMain(UM_PANEL_UPDATE, 0, 0);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        if (g_ToolState != 1) return 0;
        ColourEntry entry = EntryOf(ClothColourAt(window, lParam), 0, "");
        SendToMain(UM_SET_CURRENT_COLOUR, 0, LPARAM(&entry));
        return 0;
    }
    case UM_COMMAND_END:
        SendToMain(UM_SET_TOOL_CURSOR, 0, 0);
        ShowWeaveStatusWindow(1);
        g_WeaveGetColourMode = 0;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT SuckFullDAProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    ExtractBandColours();
    // The work is finished at the start message, so the command ends itself instead of waiting for
    // mouse input.
    SendToMain(UM_COMMAND_END, 0, 0);
    return 0;
}
