/*
 * Prints one separation layer at its real size, spread over as many pages as it needs. The mask of
 * the chosen colours becomes a 24-bit picture, MeasureLayer converts frame pixels to printer
 * pixels, and the page loop moves an origin across the scaled picture. Each page is a print
 * document of its own, showing the part of the picture that falls on it and the registration marks
 * that touch that part. Neighbouring pages overlap, and the first page that fails ends the run.
 */
#include "colour/colour_separation.h"
#include "drawarea/image_buffers.h"
#include "file/print_job.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "shell/main_window.h"

#include "platform/bitmap.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/print.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The printed picture in device pixels, the page step and the registration marks.
struct LayerGeometry {
    int32_t pageWidth, pageHeight;
    double scaleX, scaleY;
    int32_t width, height; // the picture
    int32_t stepX, stepY;
    int32_t markWidth, markHeight, penWidth;
};

LayerGeometry MeasureLayer(DcHandle printer) {
    LayerGeometry g;
    g.pageWidth = GetDeviceCaps(printer, HORZRES);
    g.pageHeight = GetDeviceCaps(printer, VERTRES);
    double mmX = std::max(GetDeviceCaps(printer, HORZSIZE), 1);
    double mmY = std::max(GetDeviceCaps(printer, VERTSIZE), 1);
    // Printer pixels per frame pixel: 6000 pixels on 254 mm are 600 per inch, so a frame at
    // g_Resolution 300 gets scale 2. g_Resolution times the scale below is therefore the printer's
    // own pixels per inch.
    g.scaleX = g.pageWidth / (mmX / 25.4) / g_Resolution;
    g.scaleY = g.pageHeight / (mmY / 25.4) / g_Resolution;
    const Rect& f = g_FrameRect;
    g.width = int32_t((f.right - f.left) * g.scaleX);
    g.height = int32_t((f.bottom - f.top) * g.scaleY);
    // A page narrower than the overlap would never advance.
    g.stepX = std::max(int32_t(g.pageWidth - g_Resolution * g.scaleX * 6 / 25.4), 1);
    // The step is the page less 6 mm of overlap: 6000 pixels at 600 per inch lose 141.7 and give
    // 5858.
    g.stepY = std::max(int32_t(g.pageHeight - g_Resolution * g.scaleY * 6 / 25.4), 1);
    // Marks are 10 mm wide and high with lines of 0.3 mm: 236 and 7 pixels at 600 per inch. The
    // pen keeps at least one pixel on coarse printers.
    g.markWidth = int32_t(g_Resolution * g.scaleX * 10 / 25.4);
    g.markHeight = int32_t(g_Resolution * g.scaleY * 10 / 25.4);
    g.penWidth = int32_t(std::max(g_Resolution * g.scaleX * 0.3 / 25.4, 1.0));
    return g;
}

// The mask as a black-and-white 24-bit picture, rows bottom-up; null without memory.
uint8_t* MaskPicture(const uint8_t* mask, int32_t width, int32_t height, int32_t* stride) {
    *stride = (width * 3 + 3) / 4 * 4;
    auto* bits = static_cast<uint8_t*>(AllocQuiet(size_t(*stride) * size_t(height), 0));
    if (!bits) return nullptr;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = mask + size_t(y) * size_t(width);
        uint8_t* out = bits + size_t(y) * size_t(*stride);
        for (int32_t x = 0; x < width; ++x, out += 3)
            std::memset(out, in[x] ? 255 : 0, 3);
    }
    return bits;
}

// Rectangles that do not meet, or only touch, give all zeros, so callers can test for emptiness by
// width alone.
Rect Intersect(const Rect& a, const Rect& b) {
    Rect r = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
    return r.left < r.right && r.top < r.bottom ? r : Rect{0, 0, 0, 0};
}

// The frame part that the picture part shows, top-down frame coordinates.
Rect SourceOf(const Rect& part, const LayerGeometry& g) {
    const Rect& f = g_FrameRect;
    Rect s;
    s.left = int32_t(part.left / g.scaleX);
    // At the picture's edge the frame's own edge is used, because rounding down could drop the
    // last column: 333 pixels at scale 1.5 print 499 wide, and 499 / 1.5 gives only 332. The
    // bottom edge is treated alike.
    s.right = part.right == g.width ? f.right - f.left
                                    : s.left + int32_t((part.right - part.left) / g.scaleX);
    s.top = int32_t(part.top / g.scaleY);
    s.bottom = part.bottom == g.height ? f.bottom - f.top
                                       : s.top + int32_t((part.bottom - part.top) / g.scaleY);
    return s;
}

// The mark drawn in black on white into a picture of its box, then every black pixel
// inverts the page's pixel below: printers have no NOT drawing mode here.
void DrawRegistrationMark(DcHandle printer, Point c, const LayerGeometry& g) {
    // The box is one pen width larger on each side, so the thick line ends are not cut off.
    int w = g.markWidth + 2 * g.penWidth, h = g.markHeight + 2 * g.penWidth;
    Rect box = {c.x - w / 2, c.y - h / 2, c.x - w / 2 + w, c.y - h / 2 + h};
    uint8_t* bits = nullptr;
    // The negative height makes the rows run top-down, so row 0 of bits is the top of the box and
    // the copy below needs no flipping.
    BitmapHandle picture = CreateDibSection(w, -h, 24, &bits);
    if (!picture) return;
    DcHandle memory = CreateMemoryDc(nullptr);
    GdiHandle oldBitmap = SelectObject(memory, picture);
    FillRect(memory, {0, 0, w, h}, GdiHandle(GetStockObject(WHITE_BRUSH)));
    PenHandle pen = CreatePen(PS_SOLID, std::max(g.penWidth, 1), MakeColour(0, 0, 0));
    GdiHandle oldPen = SelectObject(memory, pen);
    GdiHandle oldBrush = SelectObject(memory, GetStockObject(NULL_BRUSH));
    int x = c.x - box.left, y = c.y - box.top;
    Ellipse(memory, x - g.markWidth / 4, y - g.markHeight / 4, x + g.markWidth / 4,
            y + g.markHeight / 4);
    MoveTo(memory, x - g.markWidth / 2, y, nullptr);
    LineTo(memory, x + g.markWidth / 2, y);
    MoveTo(memory, x, y - g.markHeight / 2, nullptr);
    LineTo(memory, x, y + g.markHeight / 2);
    SelectObject(memory, oldBrush);
    SelectObject(memory, oldPen);
    // The picture is taken out of the memory DC before that is deleted; its bits are still read
    // below.
    SelectObject(memory, oldBitmap);
    DeleteObject(pen);
    DeleteDc(memory);
    Rect page = {0, 0, g.pageWidth, g.pageHeight};
    // A mark near the page's edge can stick out: a box 250 wide around x = 118 starts at -7, so
    // copying begins at its column 7.
    Rect on = Intersect(box, page);
    PixelRows rows;
    if (on.right > on.left && OpenPixelRows(printer, on, &rows)) {
        int stride = (w * 3 + 3) / 4 * 4;
        for (int py = on.top; py < on.bottom; ++py) {
            // The mark is pure black or white, so one byte of each pixel decides. The XOR flips
            // the three colour bytes, which makes the mark white on black and black on white.
            const uint8_t* in = bits + size_t(py - box.top) * size_t(stride);
            uint32_t* out = rows.first + size_t(py - on.top) * size_t(rows.strideWords);
            for (int px = on.left; px < on.right; ++px)
                if (in[(px - box.left) * 3] < 128) out[px - on.left] ^= 0x00FFFFFF;
        }
        ClosePixelRows(printer, on);
    }
    // Deleted last, because bits belongs to the picture and goes with it.
    DeleteObject(picture);
}

// The two marks whose squares meet the page's part of the picture.
void DrawRegistrationMarks(DcHandle printer, const Rect& part, Point origin,
                           const LayerGeometry& g) {
    // One mark sits in the top left corner of the whole picture, the other in the bottom right. A
    // square lying in the overlap is drawn on both pages, which lets the sheets be aligned.
    const Rect squares[2] = {{0, 0, g.markWidth, g.markHeight},
                             {g.width - g.markWidth, g.height - g.markHeight, g.width, g.height}};
    for (const Rect& s : squares) {
        Rect met = Intersect(s, part);
        if (met.right <= met.left) continue;
        // Centres are moved from picture to page coordinates: 9882 on a page with origin 5858
        // lands at 4024.
        Point centre = {(s.left + s.right) / 2 - origin.x, (s.top + s.bottom) / 2 - origin.y};
        DrawRegistrationMark(printer, centre, g);
    }
}

// One page of the picture from origin; 0 after aborting the document.
int PrintLayerPage(DcHandle printer, const BgrBuffer& picture, Point origin,
                   const LayerGeometry& g) {
    std::string name = g_WindowTitle + "Print";
    // Without a started document there is nothing to abort; the later failures have to abort it.
    if (StartDocument(printer, name.c_str()) <= 0) return 0;
    if (StartPage(printer) <= 0) return AbortDocument(printer), 0;
    // The whole page is the one band.
    Rect band = {origin.x, origin.y, origin.x + g.pageWidth, origin.y + g.pageHeight};
    Rect part = Intersect(band, {0, 0, g.width, g.height});
    if (part.right > part.left) {
        Rect source = SourceOf(part, g);
        // The same part counted from the page's corner instead of the picture's.
        Rect dest = {part.left - origin.x, part.top - origin.y, part.right - origin.x,
                     part.bottom - origin.y};
        if (!StretchBgrBuffer(printer, dest, picture, &source)) return AbortDocument(printer), 0;
        // Drawn after the picture, because the marks invert the pixels they find on the page.
        DrawRegistrationMarks(printer, part, origin, g);
    }
    if (EndPage(printer) <= 0) return AbortDocument(printer), 0;
    return EndPrintDocument(printer);
}

} // namespace

int PrintSeparationLayer(DcHandle printer, const int32_t* selected) {
    CursorHandle cursor = ShowWaitCursor();
    const Rect& f = g_FrameRect;
    int32_t width = f.right - f.left, height = f.bottom - f.top, stride = 0;
    uint8_t* mask = BuildSeparationMask(selected);
    uint8_t* bits = mask ? MaskPicture(mask, width, height, &stride) : nullptr;
    FreeBlock(mask);
    // Without memory for mask or picture the loops do not run, and the result is 0.
    int printed = bits != nullptr;
    LayerGeometry g = MeasureLayer(printer);
    BgrBuffer picture;
    picture.bits = bits, picture.width = width, picture.height = height, picture.stride = stride;
    for (int32_t y0 = 0; printed;) {
        for (int32_t x0 = 0; printed;) {
            printed = PrintLayerPage(printer, picture, {x0, y0}, g);
            // Stops at the page that reaches the right edge: a picture 10000 wide on pages of 6000
            // with step 5858 needs origins 0 and 5858. Testing before the step means that even a
            // small picture gets its one page.
            if (x0 + g.pageWidth >= g.width) break;
            x0 += g.stepX;
        }
        if (y0 + g.pageHeight >= g.height) break;
        y0 += g.stepY;
    }
    FreeBlock(bits);
    SetCursor(cursor);
    return printed;
}
