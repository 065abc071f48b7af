/*
 * Turns image pixels into colour entries, either one at a time under the cursor or as new cards
 * holding the distinct colours of an area. GetClrProc follows the pointer, keeps the last colour
 * in g_GetClrColour for the panel painter and sends a clicked colour to the main window. The area
 * commands go through ExtractColours, which counts first and stores only when the count is within
 * kMaxExtractedColours, so a refusal leaves the cards as they were. Counting and storing both mark
 * seen colours in a bit set keyed by PixelKey, which is how repeats are skipped.
 */
#include "colour/extract_colours.h"

#include "colour/change_colour_tool.h"
#include "colour/checked_text.h"
#include "colour/colour_cards.h"
#include "colour/colour_entry.h"
#include "colour/colour_panels.h"
#include "colour/colour_precision.h"
#include "colour/colour_settings.h"
#include "colour/edit_colour_cards.h"
#include "drawarea/image_buffers.h"
#include "fill/colour_set.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/shared_services.h"
#include "shell/ui_metrics.h"

#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>

uint32_t g_GetClrColour = 0;
// Taken once when the command starts, so the panel does not recount the frame at each repaint.
int32_t g_GetClrFrameColourCount = 0;

namespace {

constexpr int kTitleToBeSelected = 1133, kTextColourCount = 182, kTextTooManyColours = 1427;
constexpr int kPickCursor = 2;
constexpr int32_t kVisibleTabs = 8;

ColourEntry PickedEntry(uint32_t colour) {
    ColourEntry e = {};
    // The packed colour is split from the low byte up: 0x336699 gives 0x99, 0x66 and 0x33.
    SetEntryColour(e.screen, colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF);
    std::memcpy(e.printer, e.screen, sizeof e.printer);
    return e;
}

ColourEntry ExtractedEntry(const uint8_t* pixel) {
    ColourEntry e = {};
    e.flag = -1;
    e.screen[0] = pixel[0], e.screen[1] = pixel[1], e.screen[2] = pixel[2];
    std::memcpy(e.printer, e.screen, sizeof e.printer);
    CopyCardText(e.printerName, sizeof e.printerName, g_LastPrinterName);
    return e;
}

void RefreshColourBox() {
    ColourCardSet& set = g_ColourCards;
    if (set.currentCard < set.firstVisibleTab ||
        set.currentCard > set.firstVisibleTab + kVisibleTabs)
        set.firstVisibleTab = set.currentCard;
    SendToMain(UM_COLOURBOX_REPAINT, 0, 0);
}

// An area that is empty after clipping returns 0 before the bit set is allocated. plane and p
// advance together, one mask byte for each pixel, so both must start at the same pixel of the row.
int32_t CountColours(Rect r, bool framedOnly) {
    r = {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, g_ImageWidth),
         std::min(r.bottom, g_ImageHeight)};
    if (r.right <= r.left || r.bottom <= r.top) return 0;
    uint8_t* seen = AllocColourSetBits();
    int32_t count = 0;
    for (int32_t y = r.top; y < r.bottom; ++y) {
        const uint8_t* plane = g_FramePlane + ImagePixelIndex(r.left, y);
        const uint8_t* p = g_ImageBits + ImagePixelIndex(r.left, y) * kBytesPerPixel;
        for (int32_t x = r.left; x < r.right; ++x, ++plane, p += kBytesPerPixel) {
            if (framedOnly && !(*plane & kFrameInside)) continue;
            uint32_t key = PixelKey(p);
            if (!TestSetBit(key, seen)) SetSetBit(key, seen), ++count;
        }
    }
    FreeBlock(seen);
    return count;
}

// Stores every new colour of the rectangle into cards of 40, from the bottom row up; Esc,
// polled once a row, removes the card being filled.
void StoreColoursInCards(Rect r, bool framedOnly) {
    // r is not clipped here, so the caller must already have cut it to the image.
    uint8_t* seen = AllocColourSetBits();
    // The backup is requested before the first card is added, so that it holds the cards as they
    // were before the extraction.
    SendToMain(UM_COLOURBOX_BACKUP_CARDS, 0, 0);
    if (AppendDefaultColourCard()) {
        int32_t slot = 0;
        for (int32_t y = r.bottom - 1; y >= r.top; --y) {
            if (PollKeyPressed(VK_ESCAPE)) {
                // Cards filled before this one stay.
                DeleteResidentCard(g_ColourCards.cardCount - 1);
                break;
            }
            const uint8_t* plane = g_FramePlane + ImagePixelIndex(r.left, y);
            const uint8_t* p = g_ImageBits + ImagePixelIndex(r.left, y) * kBytesPerPixel;
            bool stopped = false;
            for (int32_t x = r.left; x < r.right && !stopped; ++x, ++plane, p += kBytesPerPixel) {
                uint32_t key = PixelKey(p);
                if ((framedOnly && !(*plane & kFrameInside)) || TestSetBit(key, seen)) continue;
                // A card is added only when another colour needs it, so exactly 40 colours make
                // one card. With 45, the 41st finds slot at 40, opens a second card and goes into
                // slot 0, and the last lands in slot 4.
                if (slot == kEntriesPerCard) {
                    RefreshColourBox();
                    if (!AppendDefaultColourCard()) {
                        stopped = true;
                        break;
                    }
                    slot = 0;
                }
                SetSetBit(key, seen);
                ColourEntry entry = ExtractedEntry(p);
                SendToMain(UM_COLOURBOX_STORE_COLOURS, MakeLParam(1, slot++), LPARAM(&entry));
            }
            if (stopped) break;
        }
    }
    RefreshColourBox();
    FreeBlock(seen);
}

void ExtractColours(Rect r, bool framedOnly, const char* areaName) {
    r = {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, g_ImageWidth),
         std::min(r.bottom, g_ImageHeight)};
    CursorHandle cursor = ShowWaitCursor();
    // The counters take the frame or image rectangle themselves and ignore r, so r has to agree
    // with framedOnly. A count of exactly 200 still passes and fills 5 cards of 40.
    int32_t n = framedOnly ? CountFrameColours() : CountImageColours();
    if (n > kMaxExtractedColours) {
        std::string text =
            FormatUiText(kTextTooManyColours, {areaName, std::to_string(n), areaName});
        ShowMessageBox(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, nullptr, "%s", text.c_str());
    } else {
        StoreColoursInCards(r, framedOnly);
    }
    SetCursor(cursor);
}

} // namespace

int32_t CountFrameColours() {
    return g_FrameRect.left == -1 ? 0 : CountColours(g_FrameRect, true);
}

int32_t CountImageColours() {
    return CountColours({0, 0, g_ImageWidth, g_ImageHeight}, false);
}

LRESULT GetClrProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START: {
        const Rect& f = g_FrameRect;
        // Counted before the panel is announced, since its painter reads the count.
        g_GetClrFrameColourCount = CountFramedColoursInRect(f.left, f.top, f.right, f.bottom);
        SendToMain(UM_SET_TOOL_CURSOR, kPickCursor, 0);
        SendToMain(UM_TOOL_STATE, MakeLParam(1, 3), LPARAM(ColourToBeSelectedPanelProc));
        return 0;
    }
    case WM_MOUSEMOVE: {
        uint32_t colour = ColourUnderCursor(window, lParam);
        // Leaving when the colour is unchanged saves a panel update for each move within one flat
        // area.
        if (g_ToolState != 1 || colour == kInvalidColour || colour == g_GetClrColour) return 0;
        g_GetClrColour = colour;
        SendToMain(UM_PANEL_UPDATE, 0, 0);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        // The colour is read again at the click point, not taken from the last move.
        uint32_t colour = ColourUnderCursor(window, lParam);
        if (g_ToolState != 1 || colour == kInvalidColour) return 0;
        ColourEntry entry = PickedEntry(colour);
        SendToMain(UM_SET_CURRENT_COLOUR, 0, LPARAM(&entry));
        return 0;
    }
    case UM_COMMAND_END:
        SendToMain(UM_SET_TOOL_CURSOR, 0, 0);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT ColourToBeSelectedPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                    LPARAM lParam) {
    return ColourPanelProc(window, message, wParam, lParam, PaintColourToBeSelectedPanel);
}

void PaintColourToBeSelectedPanel(WindowHandle, DcHandle dc, int left, int top, int right,
                                  int bottom) {
    Rect strip = {left, top, right, bottom};
    if (g_GetClrFrameColourCount > 0) {
        std::string text =
            FormatUiText(kTextColourCount, {std::to_string(g_GetClrFrameColourCount)});
        DrawPanelText(dc, left + (right - left) / 2, top + ScaleY(110), text.c_str());
    }
    PaintOneColourPanel(dc, strip, kTitleToBeSelected, g_GetClrColour);
}

// The whole job runs inside UM_COMMAND_START, and UM_COMMAND_END is sent afterwards whether there
// was no frame, too many colours, an Esc or a full extraction.
LRESULT SuckRectProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    if (g_FrameRect.left == -1)
        WarnNoFrame();
    else
        ExtractColours(g_FrameRect, true, "Framed Area");
    SendToMain(UM_COMMAND_END, 0, 0);
    return 0;
}

LRESULT SuckFullImageProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    // With framedOnly false the frame mask is not consulted, so counting and storing cover the
    // same pixels.
    ExtractColours({0, 0, g_ImageWidth, g_ImageHeight}, false, "Drawing Area");
    SendToMain(UM_COMMAND_END, 0, 0);
    return 0;
}
