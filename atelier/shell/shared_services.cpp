/*
 * Holds two shared stores, a fixed array of modeless dialog handles and a heap table of colour
 * pairs, beside helpers without state of their own. The message loop offers messages to the
 * registered dialogs before its accelerators. The colour table is used in a fixed order: allocate,
 * add pairs, free; its count restarts at zero with each allocation.
 */
#include "shell/shared_services.h"

#include "colour/colour_entry.h"
#include "shell/alloc.h"

#include "platform/dialog.h"
#include "platform/loop.h"
#include "platform/messages.h"

#include <cmath>
#include <cstring>

WindowHandle g_ModelessDialogs[kModelessDialogSlots];
ColourRemapPair* g_ColourRemapPairs = nullptr;
int32_t g_ColourRemapCount = 0;

int RegisterModelessDialog(WindowHandle window) {
    for (WindowHandle& slot : g_ModelessDialogs) {
        if (slot) continue;
        slot = window;
        return 1;
    }
    return 0;
}

void UnregisterModelessDialog(WindowHandle window) {
    for (WindowHandle& slot : g_ModelessDialogs) {
        if (slot == window) slot = nullptr;
    }
}

int IsModelessDialogMessage(Message* message) {
    for (WindowHandle slot : g_ModelessDialogs) {
        if (slot && IsDialogMessage(slot, message)) return 1;
    }
    return 0;
}

int PollKeyPressed(int virtualKey) {
    Message m;
    while (PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, true)) {
        if (int(m.wParam) != virtualKey) continue;
        // The call ends right after posting, so it cannot take the same press out again.
        PostMessage(m.window, m.message, m.wParam, m.lParam);
        return 1;
    }
    return 0;
}

// Freeing first lets a second call replace the table without a leak; a negative capacity counts as
// zero.
void AllocColourRemapTable(int32_t capacity) {
    FreeColourRemapTable();
    size_t n = capacity > 0 ? size_t(capacity) : 0;
    g_ColourRemapPairs = static_cast<ColourRemapPair*>(AllocOrWarn(n * sizeof(ColourRemapPair), 0));
}

// Blue comes first in memory and ends in the high byte: {0x10, 0x20, 0x30} gives 0x00102030.
static uint32_t BgrToColourValue(const uint8_t* bgr) {
    return uint32_t(bgr[2]) | (uint32_t(bgr[1]) << 8) | (uint32_t(bgr[0]) << 16);
}

void SetColourRemapPair(const ColourEntry* entry) {
    if (!g_ColourRemapPairs) return;
    uint32_t from = BgrToColourValue(entry->screen);
    uint32_t to = BgrToColourValue(entry->printer);
    if (from == to) return;
    for (int32_t i = 0; i < g_ColourRemapCount; i++) {
        if (g_ColourRemapPairs[i].from != from) continue;
        g_ColourRemapPairs[i].to = to;
        return;
    }
    g_ColourRemapPairs[g_ColourRemapCount++] = {from, to};
}

void FreeColourRemapTable() {
    FreeBlock(g_ColourRemapPairs);
    g_ColourRemapPairs = nullptr;
    g_ColourRemapCount = 0;
}

void FitSizeIntoBox(int32_t* boxWidth, int32_t* boxHeight, int32_t pictureWidth,
                    int32_t pictureHeight) {
    if (*boxWidth >= pictureWidth && *boxHeight >= pictureHeight) {
        *boxWidth = pictureWidth;
        *boxHeight = pictureHeight;
        return;
    }
    // The tighter side decides: a 400 x 100 picture in a 200 x 100 box gives r = 0.5 and a box of
    // 200 x 50.
    double r = std::fmin(double(*boxWidth) / pictureWidth, double(*boxHeight) / pictureHeight);
    *boxWidth = int32_t(std::floor(pictureWidth * r + 0.5));
    *boxHeight = int32_t(std::floor(pictureHeight * r + 0.5));
}

static bool IsBlankOrDigit(char c) {
    return c == ' ' || (c >= '0' && c <= '9');
}

void StripLeadingNumber(const char* source, char* out) {
    const char* p = source;
    while (*p && IsBlankOrDigit(*p))
        p++;
    // memmove allows `out` to be the source itself; the extra byte is the terminator. "12 Red 3"
    // becomes "Red 3".
    std::memmove(out, p, std::strlen(p) + 1);
}
