// The twelve stitch styles of Top Stitch and the three pass dispatchers that run the passes of
// the style in g_StitchStyle.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"

#include <cstdint>

constexpr int32_t kStitchStyleCount = 12;

using StitchPass = void (*)(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            RowSpanPair* spans);

struct StitchStyle {
    int32_t nameText; // UI text of the style's name
    StitchPass preview, erase, commit;
};

extern const StitchStyle kStitchStyles[kStitchStyleCount];

// A style outside 0 to 11 does nothing.
void PreviewStitchLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       RowSpanPair* spans);
void EraseStitchLinePreview(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            RowSpanPair* spans);
void CommitStitchLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      RowSpanPair* spans);
