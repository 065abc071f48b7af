#include "lines/stitch_styles.h"

#include "lines/line_settings.h"
#include "lines/stitch_dotted.h"

namespace {

// Styles 1 to 11 draw nothing until their figures are built.
void NoStitchPass(WindowHandle, int32_t, int32_t, int32_t, int32_t, RowSpanPair*) {}

constexpr StitchStyle Unbuilt(int32_t nameText) {
    return {nameText, NoStitchPass, NoStitchPass, NoStitchPass};
}

const StitchStyle* CurrentStyle() {
    if (g_StitchStyle < 0 || g_StitchStyle >= kStitchStyleCount) return nullptr;
    return &kStitchStyles[g_StitchStyle];
}

} // namespace

const StitchStyle kStitchStyles[kStitchStyleCount] = {
    {1118, PreviewDottedLine, EraseDottedLinePreview, CommitDottedLine},
    Unbuilt(1119), // Zigzag
    Unbuilt(1120), // Interlock
    Unbuilt(1121), // Overlock 3-Thread A
    Unbuilt(1122), // Overlock 3-Thread B
    Unbuilt(1123), // Overlock 4-Thread A
    Unbuilt(1124), // Overlock 4-Thread B
    Unbuilt(1125), // Overlock 5-Thread A
    Unbuilt(1126), // Overlock 5-Thread B
    Unbuilt(1127), // Flatlock
    Unbuilt(1128), // Whip
    Unbuilt(1129), // Picot Edge
};

void PreviewStitchLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       RowSpanPair* spans) {
    if (const StitchStyle* s = CurrentStyle()) s->preview(window, x1, y1, x2, y2, spans);
}

void EraseStitchLinePreview(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            RowSpanPair* spans) {
    if (const StitchStyle* s = CurrentStyle()) s->erase(window, x1, y1, x2, y2, spans);
}

void CommitStitchLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      RowSpanPair* spans) {
    if (const StitchStyle* s = CurrentStyle()) s->commit(window, x1, y1, x2, y2, spans);
}
