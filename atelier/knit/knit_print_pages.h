// The page tiles of a knit printout as 24-bit pictures, and the walks that send them to the
// printer page by page.
#pragma once

#include "knit/knit_graph_page.h"
#include "knit/knit_print_layout.h"

#include "platform/imaging.h"
#include "platform/types.h"

#include <cstdint>

// A rendered page: a 24-bit bottom-up section and a view of its pixels.
struct KnitPagePicture {
    BitmapHandle section = nullptr;
    ImageBuffer view; // does not own its bits
};
// The graph tile; 0 when the section cannot be made.
int RenderGraphTile(KnitPagePicture* out, const Rect& tile, const GraphLayout& g,
                    const GraphPageStyle& s);
// The picture is kept for the next page of its size until ReleaseSparePagePicture, which
// the end of every printout or file output calls.
void FreeKnitPagePicture(KnitPagePicture* picture);
void ReleaseSparePagePicture();

// The image tile (rows counted from the bottom of the picture) of a w x h printout; the print
// pictures must be built (BuildKnitPrintPictures). 1 or 0 when memory is short.
int RenderImagePrintTile(ImageBuffer* out, const KnitPrintTarget& t, int32_t w, int32_t h,
                         const Rect& tile);

// Every tile of the printout to the printer at (g_KnitPrintOffsetX, g_KnitPrintOffsetY),
// each on its own page. 0 when the printer refused a page.
int PrintGraphPages(DcHandle printer, const KnitPrintTarget& t, const GraphLayout& g,
                    const GraphPageStyle& s);
int PrintImagePages(DcHandle printer, const KnitPrintTarget& t, int32_t w, int32_t h);

extern int32_t g_KnitPrintOffsetX;
extern int32_t g_KnitPrintOffsetY;
