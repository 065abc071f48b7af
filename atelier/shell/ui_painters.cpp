/*
 * Paints the shell's controls straight into a device context the caller supplies. Shapes are built
 * from one-pixel polylines and solid fills whose pens and brushes live for a single call. The
 * button painters fill and place their content first and finish with the frame, which overpaints
 * the content's edges. Captions use the shared UI font and height, and arrow pictures depend on
 * the screen size class and the language module, so those globals must be set up before painting
 * starts.
 */
#include "shell/ui_painters.h"

#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/module.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <cstdio>
#include <cstring>

namespace {

// Drawn text is staged from this offset of g_MessageBuffer up to kMessageScratchOffset; bytes
// outside that span are not written.
constexpr int kDrawOffset = 2048;
constexpr int kMaxDrawnPart = 2047;
// The mangled name encodes the int parameter but not the return type, so LookupFn has to be kept
// in step with the module by hand.
constexpr const char* kLookupSymbol = "_Z15SystemGetStringi";

using LookupFn = char* (*)(int);

// Polyline leaves out its final point, so callers end a line one pixel beyond the last one they
// want painted. The old pen goes back before the new one is deleted, because a selected pen must
// not be destroyed.
void DrawLine(DcHandle dc, Colour colour, const Point* points, int count) {
    PenHandle pen = CreatePen(PS_SOLID, 1, colour);
    GdiHandle old = SelectObject(dc, pen);
    Polyline(dc, points, count);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void FillWith(DcHandle dc, const Rect& rect, Colour colour) {
    BrushHandle brush = CreateSolidBrush(colour);
    FillRect(dc, rect, brush);
    DeleteObject(brush);
}

// Light on the top and left, dark on the bottom and right, `inset` pixels in.
void DrawBevelRing(DcHandle dc, const Rect& r, int inset, Colour light, Colour dark) {
    // Right and bottom are exclusive in a Rect, hence the extra -1: for a rect from 0 to 20 with
    // inset 2, l is 2 and rt is 17.
    int l = r.left + inset, t = r.top + inset, rt = r.right - 1 - inset, b = r.bottom - 1 - inset;
    Point lightEdge[3] = {{l, b}, {l, t}, {rt + 1, t}};
    Point darkEdge[3] = {{l, b}, {rt, b}, {rt, t - 1}};
    DrawLine(dc, light, lightEdge, 3);
    // Drawn second, so the dark line takes the bottom-left and top-right corners that both lines
    // cover.
    DrawLine(dc, dark, darkEdge, 3);
}

void DrawArrowBitmap(DcHandle dc, int x, int y, ModuleHandle instance, const char* base) {
    char name[40];
    // The size class is part of the resource name: base "UPARROWHIGHM" at class 2 gives
    // "UPARROWHIGHM2A". A new class therefore needs its own set of pictures.
    std::snprintf(name, sizeof name, "%s%dA", base, g_ScreenSizeClass);
    // Class 1 pictures are loaded from the language module and the passed instance is ignored; the
    // other classes use the instance.
    ModuleHandle module = g_ScreenSizeClass == 1 ? g_hLanguageModule : instance;
    BitmapHandle bitmap = LoadBitmapResource(module, name);
    if (!bitmap) return;
    BitmapInfo info;
    GetBitmapInfo(bitmap, &info);
    DcHandle mem = CreateMemoryDc(dc);
    GdiHandle old = SelectObject(mem, bitmap);
    BitBlt(dc, x, y, info.width, info.height, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDc(mem);
    DeleteObject(bitmap);
}

} // namespace

// Looks the text up in the language module on every call and draws nothing if the symbol or the
// text is missing. The copy overwrites the staging part of g_MessageBuffer, so callers must not
// keep data there.
void DrawUiStringAt(DcHandle dc, int x, int y, int number, int lineStep) {
    auto lookup = reinterpret_cast<LookupFn>(FindModuleSymbol(g_hLanguageModule, kLookupSymbol));
    if (!lookup) return;
    const char* source = lookup(number);
    if (!source || !*source) return;
    char* text = g_MessageBuffer + kDrawOffset;
    std::snprintf(text, kMessageScratchOffset - kDrawOffset, "%s", source);
    int oldMode = SetBackMode(dc, TRANSPARENT);
    // Empty lines still advance y: "A\n\nB" from y 100 with step 12 puts A at 100 and B at 124. A
    // line longer than kMaxDrawnPart is cut, and the next one still starts after its newline.
    for (const char* part = text; *part;) {
        const char* end = std::strchr(part, '\n');
        int length = int(end ? end - part : std::strlen(part));
        TextOut(dc, x, y, part, length < kMaxDrawnPart ? length : kMaxDrawnPart);
        if (!end) break;
        y += lineStep;
        part = end + 1;
    }
    SetBackMode(dc, oldMode);
}

void DrawBevelRect(DcHandle dc, const Rect& r, int sunken) {
    Colour first = sunken ? kBevelShadow : MakeColour(255, 255, 255);
    Colour second = sunken ? MakeColour(255, 255, 255) : kBevelShadow;
    Point leftTop[3] = {{r.left, r.bottom - 1}, {r.left, r.top}, {r.right, r.top}};
    // Starts one pixel below the top and stops short of the left edge, so the top-right and
    // bottom-left corners keep the first colour.
    Point rightBottom[3] = {
        {r.right - 1, r.top + 1}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    DrawLine(dc, first, leftTop, 3);
    DrawLine(dc, second, rightBottom, 3);
}

// Paints the outermost pixel ring and the rings at insets 2 and 3. The ring at inset 1 is left as
// it was, so it shows whatever the caller had there.
void DrawButtonFrame(DcHandle dc, const Rect& r, int pressed) {
    BrushHandle frame = CreateSolidBrush(kButtonFrame);
    FrameRect(dc, r, frame);
    DeleteObject(frame);
    Colour outerLight = MakeColour(253, 253, 253), outerDark = MakeColour(183, 185, 189);
    Colour innerLight = MakeColour(204, 205, 211), innerDark = MakeColour(194, 196, 200);
    if (pressed) {
        DrawBevelRing(dc, r, 2, outerDark, outerLight);
        DrawBevelRing(dc, r, 3, innerDark, innerLight);
        return;
    }
    DrawBevelRing(dc, r, 2, outerLight, outerDark);
    DrawBevelRing(dc, r, 3, innerLight, innerDark);
}

void DrawButtonFace(DcHandle dc, const Rect& r, const char* caption, Colour textColour,
                    int pressed) {
    FillWith(dc, {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, kUiBackground);
    int shift = pressed ? 1 : 0;
    GdiHandle oldFont = SelectObject(dc, g_hUiFont);
    Colour oldColour = SetTextColour(dc, textColour);
    int oldMode = SetBackMode(dc, TRANSPARENT);
    uint32_t oldAlign = SetTextAlign(dc, TA_CENTER | TA_TOP);
    // Centres by g_UiFontHeight, not by measured text: an 80 by 24 button at the origin with
    // height 12 anchors the text at (40, 6), or (41, 7) when pressed.
    TextOut(dc, (r.left + r.right) / 2 + shift,
            r.top + (r.bottom - r.top - g_UiFontHeight) / 2 + shift, caption,
            int(std::strlen(caption)));
    SetTextAlign(dc, oldAlign);
    SetBackMode(dc, oldMode);
    SetTextColour(dc, oldColour);
    if (oldFont) SelectObject(dc, oldFont);
    DrawButtonFrame(dc, r, pressed);
}

// One side of the picture inside the inner area: centred at its size, or stretched.
static void PlaceSide(int start, int inner, int natural, int* at, int* size) {
    // Each axis is decided separately, so proportions can change. With 30 pixels available, a side
    // of 20 is offset by 5 and kept, while a side of 40 is squeezed to 30.
    if (natural < inner) {
        *at = start + (inner - natural) / 2;
        *size = natural;
        return;
    }
    *at = start;
    *size = inner;
}

void DrawScaledBitmap(DcHandle dc, const Rect& r, BitmapHandle bitmap, int pressed) {
    Colour face = pressed ? kPressedFace : kUiBackground;
    BitmapHandle picture = ReplaceBitmapColour(bitmap, kPictureFace, face, dc);
    // Pixels already in the normal background colour must also take the pressed face, which needs
    // a second pass and a second copy.
    if (pressed && picture) {
        BitmapHandle second = ReplaceBitmapColour(picture, kUiBackground, face, dc);
        DeleteObject(picture);
        picture = second;
    }
    // The top, right and bottom of this area overlap the bevel ring at inset 3, so the frame has
    // to be drawn last.
    Rect inner = {r.left + 4, r.top + 3, r.right - 3, r.bottom - 3};
    FillWith(dc, inner, face);
    BitmapInfo info;
    if (picture && GetBitmapInfo(picture, &info)) {
        int x, y, w, h;
        PlaceSide(inner.left, inner.right - inner.left, info.width, &x, &w);
        PlaceSide(inner.top, inner.bottom - inner.top, info.height, &y, &h);
        DcHandle mem = CreateMemoryDc(dc);
        GdiHandle old = SelectObject(mem, picture);
        StretchBlt(dc, x, y, w, h, mem, 0, 0, info.width, info.height, SRCCOPY);
        SelectObject(mem, old);
        DeleteDc(mem);
    }
    if (picture) DeleteObject(picture);
    // The bitmap is deleted even when recolouring failed; the face and frame are still painted in
    // that case.
    if (bitmap) DeleteObject(bitmap);
    DrawButtonFrame(dc, r, pressed);
}

// Colour keeps red in the low byte while a 32-bit DIB pixel keeps blue there, so the two are
// swapped: (215, 216, 222) becomes 0x00D7D8DE.
static uint32_t PixelOf(Colour c) {
    return uint32_t(ColourBlue(c)) | (uint32_t(ColourGreen(c)) << 8) |
           (uint32_t(ColourRed(c)) << 16);
}

BitmapHandle ReplaceBitmapColour(BitmapHandle bitmap, Colour from, Colour to, DcHandle dc) {
    BitmapInfo info;
    if (!bitmap || !GetBitmapInfo(bitmap, &info)) return nullptr;
    BitmapHandle placeholder = nullptr;
    GdiHandle selected = nullptr;
    // Pixels should not be read from a bitmap while it is selected into a context. Selecting a 1
    // by 1 placeholder reveals what dc held; if that was this bitmap, the placeholder stays in
    // until the pixels are read, otherwise the swap is undone at once.
    if (dc) {
        placeholder = CreateCompatibleBitmap(nullptr, 1, 1);
        selected = SelectObject(dc, placeholder);
        if (selected != bitmap) {
            SelectObject(dc, selected);
            DeleteObject(placeholder);
            placeholder = nullptr;
        }
    }
    uint8_t* bits = nullptr;
    BitmapHandle copy = CreateDibSection(info.width, info.height, 32, &bits);
    int64_t size = int64_t(BitmapRowBytes(info.width, 32)) * info.height;
    bool ok = copy && GetBitmapPixels(bitmap, 32, true, bits, size);
    if (placeholder) {
        SelectObject(dc, bitmap);
        DeleteObject(placeholder);
    }
    if (!ok) {
        if (copy) DeleteObject(copy);
        return nullptr;
    }
    uint32_t fromPixel = PixelOf(from), toPixel = PixelOf(to);
    uint32_t* p = reinterpret_cast<uint32_t*>(bits);
    // Rows of 32-bit pixels have no padding, so one flat loop covers the image. The top byte is
    // ignored when comparing and becomes 0 in replaced pixels.
    for (int64_t i = 0, n = size / 4; i < n; i++) {
        if ((p[i] & 0xFFFFFF) == fromPixel) p[i] = toPixel;
    }
    return copy;
}

void DrawCardTab(DcHandle dc, const Rect& r, const char* caption, int selected) {
    FillWith(dc, r, kUiBackground);
    int w = r.right - r.left;
    // The slanted sides take a quarter of the width each: a 40-pixel tab at 0 has its top edge
    // from 9 to 30.
    Point corners[5] = {{r.left, r.bottom - 1},
                        {r.left + w / 4 - 1, r.top},
                        {r.left + 3 * w / 4, r.top},
                        {r.right - 1, r.bottom - 1},
                        {r.left, r.bottom - 1}};
    // The fifth point closes the base line; a selected tab omits it and stays open at the bottom.
    DrawLine(dc, MakeColour(0, 0, 0), corners, selected ? 4 : 5);
    GdiHandle oldFont = SelectObject(dc, g_hUiFont);
    Colour oldColour =
        SetTextColour(dc, selected ? MakeColour(255, 0, 0) : MakeColour(128, 128, 128));
    int oldMode = SetBackMode(dc, TRANSPARENT);
    uint32_t oldAlign = SetTextAlign(dc, TA_CENTER | TA_TOP);
    TextOut(dc, (corners[1].x + corners[2].x) / 2, r.top + 1, caption, int(std::strlen(caption)));
    SetTextAlign(dc, oldAlign);
    SetBackMode(dc, oldMode);
    SetTextColour(dc, oldColour);
    if (oldFont) SelectObject(dc, oldFont);
}

// A raised ring at inset 1 around a sunken ring at inset 3 gives a ridge; the pixels between them
// are not painted.
void DrawPanelFrame(DcHandle dc, const Rect& r) {
    Colour white = MakeColour(255, 255, 255);
    int l = r.left, t = r.top, rt = r.right, b = r.bottom;
    Point outerLight[3] = {{l + 1, b - 3}, {l + 1, t + 1}, {rt - 3, t + 1}};
    Point outerDark[3] = {{l + 1, b - 2}, {rt - 2, b - 2}, {rt - 2, t + 1}};
    Point innerDark[3] = {{l + 3, b - 4}, {l + 3, t + 3}, {rt - 4, t + 3}};
    Point innerLight[3] = {{l + 3, b - 4}, {rt - 4, b - 4}, {rt - 4, t + 3}};
    DrawLine(dc, white, outerLight, 3);
    DrawLine(dc, kBevelShadow, outerDark, 3);
    DrawLine(dc, kBevelShadow, innerDark, 3);
    DrawLine(dc, white, innerLight, 3);
}

void DrawUpArrowBitmap(DcHandle dc, int x, int y, ModuleHandle instance, int pressed) {
    DrawArrowBitmap(dc, x, y, instance, pressed ? "UPARROWLOWM" : "UPARROWHIGHM");
}

void DrawLUpArrowBitmap(DcHandle dc, int x, int y, ModuleHandle instance, int pressed) {
    DrawArrowBitmap(dc, x, y, instance, pressed ? "LUPARROWLOWM" : "LUPARROWHIGHM");
}

void DrawDownArrowBitmap(DcHandle dc, int x, int y, ModuleHandle instance, int pressed) {
    DrawArrowBitmap(dc, x, y, instance, pressed ? "DOWNARROWLOWM" : "DOWNARROWHIGHM");
}

void DrawLDownArrowBitmap(DcHandle dc, int x, int y, ModuleHandle instance, int pressed) {
    DrawArrowBitmap(dc, x, y, instance, pressed ? "LDOWNARROWLOWM" : "LDOWNARROWHIGHM");
}

// The bevel lies outside the edit field, so it goes through the panel's own context, after the
// field's screen corners are converted to panel coordinates. The wParam context belongs to the
// field and only receives its colours.
LRESULT ColourPanelEdit(WindowHandle panel, WPARAM wParam, LPARAM lParam) {
    Rect r;
    WindowHandle box = reinterpret_cast<WindowHandle>(lParam);
    if (box && GetWindowRect(box, &r)) {
        Point a = {r.left, r.top}, b = {r.right, r.bottom};
        ScreenToClient(panel, &a);
        ScreenToClient(panel, &b);
        if (DcHandle dc = GetWindowDc(panel)) {
            DrawBevelRect(dc, {a.x - 2, a.y - 2, b.x + 2, b.y + 2}, 1);
            ReleaseWindowDc(panel, dc);
        }
    }
    SetTextColour(DcHandle(wParam), MakeColour(0, 0, 0));
    SetBackColour(DcHandle(wParam), kUiBackground);
    // The system paints the field's background with this brush and does not take ownership, so the
    // shared brush must outlive the panel.
    return LRESULT(g_hBackgroundBrush);
}
