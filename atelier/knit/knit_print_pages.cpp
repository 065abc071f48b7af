/*
 * Renders single page tiles of a knit printout and sends them to a printer; the file output uses
 * the same two tile renderers. Graph pages are drawn into a DIB section that passes from tile to
 * tile through s_SparePage: RenderGraphTile takes it, FreeKnitPagePicture puts it back and
 * ReleaseSparePagePicture ends the cycle. Image pages get a new buffer each, which the caller
 * frees.
 */
#include "knit/knit_print_pages.h"

#include "file/print_page.h"
#include "frame/frame_state.h"
#include "knit/convert_bitmap.h"
#include "knit/knit_tension.h"

#include "platform/bitmap.h"
#include "platform/draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int32_t g_KnitPrintOffsetX = 0;
int32_t g_KnitPrintOffsetY = 0;

namespace {

// The picture of the page last freed: the next page of the same size takes it instead of
// fresh memory, so a printout's pages share one picture rather than each paying for the
// pages of memory its picture first touches.
KnitPagePicture s_SparePage;

bool TakeSparePage(KnitPagePicture* out, int32_t w, int32_t h) {
    if (!s_SparePage.section || s_SparePage.view.width != w || s_SparePage.view.height != h)
        return false;
    *out = s_SparePage;
    // The section has one owner at a time; without this the spare and the page would both delete
    // it.
    s_SparePage = {};
    return true;
}

bool MakePagePicture(KnitPagePicture* out, int32_t w, int32_t h) {
    uint8_t* bits = nullptr;
    out->section = CreateDibSection(w, h, 24, &bits);
    if (!out->section) return false;
    ImageBuffer& v = out->view;
    v.width = w, v.height = h, v.bitsPerPixel = 24, v.bottomUp = 1;
    v.stride = BitmapRowBytes(w, 24);
    // The view only borrows the section's memory and is invalid once the section is deleted.
    v.bits = bits;
    return true;
}

} // namespace

int RenderGraphTile(KnitPagePicture* out, const Rect& tile, const GraphLayout& g,
                    const GraphPageStyle& s) {
    int32_t w = tile.right - tile.left, h = tile.bottom - tile.top;
    if (!TakeSparePage(out, w, h) && !MakePagePicture(out, w, h)) return 0;
    out->view.xResolution = out->view.yResolution = 0;
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle old = SelectObject(dc, out->section);
    RenderGraphPage(dc, &out->view, tile, g, s);
    // A bitmap must not be selected into a DC when it is deleted, so the section is taken out
    // here.
    SelectObject(dc, old);
    DeleteDc(dc);
    return 1;
}

void FreeKnitPagePicture(KnitPagePicture* picture) {
    if (!picture->section) return;
    // At most one spare is kept, so the old one is deleted before its place is taken.
    ReleaseSparePagePicture();
    s_SparePage = *picture;
    *picture = {};
}

void ReleaseSparePagePicture() {
    if (s_SparePage.section) DeleteObject(s_SparePage.section);
    s_SparePage = {};
}

int RenderImagePrintTile(ImageBuffer* out, const KnitPrintTarget& t, int32_t w, int32_t h,
                         const Rect& tile) {
    const Rect& f = g_FrameRect;
    int32_t W = f.right - f.left, H = f.bottom - f.top, w0 = 0, h0 = 0;
    ImageLifeSize(t, g_KnitGauge.stitchesPerInch, g_KnitGauge.rowsPerInch, W, H, &w0, &h0);
    double P = w0, Q = h0;
    // Life size 3000 x 2000 on a 1500 x 1200 printout: the ratios are 0.5 and 0.6, so the design
    // becomes 1500 x 1000 and keeps its aspect.
    if (w0 > w || h0 > h) {
        double s = std::min(double(w) / w0, double(h) / h0);
        P = std::floor(w0 * s + 0.5);
        Q = std::floor(h0 * s + 0.5);
    }
    if (CreateImageBgr24(out, tile.right - tile.left, tile.bottom - tile.top, 1) != IMAGING_OK)
        return 0;
    // White first, so what the row renderer leaves untouched stays blank. A design shrunk below
    // one pixel gives a white page and still counts as success.
    std::memset(out->bits, 255, size_t(out->stride) * size_t(out->height));
    if (P >= 1 && Q >= 1) RenderImagePrintRows(out, int32_t(P), int32_t(Q), tile.left, tile.top);
    return 1;
}

int PrintGraphPages(DcHandle printer, const KnitPrintTarget& t, const GraphLayout& g,
                    const GraphPageStyle& s) {
    for (const KnitPageTile& tile : KnitPageTiles(g.width, g.height, t.pageWidth, t.pageHeight)) {
        KnitPagePicture page;
        if (!RenderGraphTile(&page, tile.rect, g, s)) return 0;
        int printed = PrintBitmapPage(printer, &page.view, page.view.width, page.view.height,
                                      g_KnitPrintOffsetX, g_KnitPrintOffsetY);
        FreeKnitPagePicture(&page);
        // The picture just freed has become the spare, so it is released before leaving early.
        if (!printed) return ReleaseSparePagePicture(), 0;
    }
    ReleaseSparePagePicture();
    return 1;
}

int PrintImagePages(DcHandle printer, const KnitPrintTarget& t, int32_t w, int32_t h) {
    for (const KnitPageTile& tile : KnitPageTiles(w, h, t.pageWidth, t.pageHeight)) {
        ImageBuffer page;
        if (!RenderImagePrintTile(&page, t, w, h, tile.rect)) return 0;
        int printed = PrintBitmapPage(printer, &page, page.width, page.height, g_KnitPrintOffsetX,
                                      g_KnitPrintOffsetY);
        FreeImage(&page);
        if (!printed) return 0;
    }
    return 1;
}
