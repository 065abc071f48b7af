/*
 * Runs one pass of the stitch style picked in g_StitchStyle: preview, erase or commit.
 * CurrentStyle turns the setting into a table entry on each call, and the dispatcher passes
 * window, end points and spans on unchanged. Nothing here remembers which style drew a preview, so
 * a line must be erased before g_StitchStyle changes.
 */
#include "lines/stitch_styles.h"

#include "lines/line_settings.h"
#include "lines/stitch_dotted.h"
#include "lines/stitch_flatlock.h"
#include "lines/stitch_overlock.h"
#include "lines/stitch_zigzag.h"

namespace {

const StitchStyle* CurrentStyle() {
    // Tested here for all three dispatchers, before the value is used as an index.
    if (g_StitchStyle < 0 || g_StitchStyle >= kStitchStyleCount) return nullptr;
    return &kStitchStyles[g_StitchStyle];
}

} // namespace

// Indexed by g_StitchStyle, so the order of the rows gives the setting its meaning: 0 is dotted,
// 11 picot edge. A new row needs kStitchStyleCount raised with it.
const StitchStyle kStitchStyles[kStitchStyleCount] = {
    {1118, PreviewDottedLine, EraseDottedLinePreview, CommitDottedLine},
    {1119, PreviewZigzagLine, EraseZigzagLinePreview, CommitZigzagLine},
    {1120, PreviewInterlockLine, EraseInterlockLinePreview, CommitInterlockLine},
    {1121, PreviewOverlock3ALine, EraseOverlock3ALinePreview, CommitOverlock3ALine},
    {1122, PreviewOverlock3BLine, EraseOverlock3BLinePreview, CommitOverlock3BLine},
    {1123, PreviewOverlock4ALine, EraseOverlock4ALinePreview, CommitOverlock4ALine},
    {1124, PreviewOverlock4BLine, EraseOverlock4BLinePreview, CommitOverlock4BLine},
    {1125, PreviewOverlock5ALine, EraseOverlock5ALinePreview, CommitOverlock5ALine},
    {1126, PreviewOverlock5BLine, EraseOverlock5BLinePreview, CommitOverlock5BLine},
    {1127, PreviewFlatlockLine, EraseFlatlockLinePreview, CommitFlatlockLine},
    {1128, PreviewWhipLine, EraseWhipLinePreview, CommitWhipLine},
    {1129, PreviewPicotEdgeLine, ErasePicotEdgeLinePreview, CommitPicotEdgeLine},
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
