// Colour replacement in the image: one colour in the frame, a marked group in the frame, or
// one colour over the whole image. Colours are COLORREF values 0x00BBGGRR, -1 not chosen; a
// pixel matches on its three bytes exactly.
#pragma once

#include "drawarea/undo.h"

#include <cstdint>

extern uint32_t g_ChangeFromColour;
extern uint32_t g_ChangeToColour;
// The multi-to-single target, shared with the Colour Pen.
extern uint32_t g_ChangeTargetColour;

// Every framed pixel (plane bit 0x01) of the from-colour gets the to-colour; rows saved in
// `spans` first.
void ReplaceColourInFrame(RowSpanPair* spans);
// Every pixel of the frame rectangle with plane bit 0x20 gets the target, while the
// selection list holds a colour.
void ReplaceMarkedPixels(RowSpanPair* spans);
// Every pixel of exactly fromColour becomes toColour (COLORREF values) over the whole image,
// as one undo step; equal colours change nothing and take no undo step.
void ReplaceColourInImage(uint32_t fromColour, uint32_t toColour);

// The Blue, Green, Red bytes of a COLORREF.
struct PixelBytes {
    uint8_t b, g, r;
};
inline PixelBytes ToPixelBytes(uint32_t colorref) {
    return {uint8_t(colorref >> 16), uint8_t(colorref >> 8), uint8_t(colorref)};
}
inline bool PixelIs(const uint8_t* p, PixelBytes c) {
    return p[0] == c.b && p[1] == c.g && p[2] == c.r;
}
inline void PutPixel(uint8_t* p, PixelBytes c) {
    p[0] = c.b, p[1] = c.g, p[2] = c.r;
}
