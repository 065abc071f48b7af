// Basic types shared by every interface of the platform layer.
// Handles are opaque pointers to records of the layer; no toolkit type appears here.
#pragma once

#include <cstddef>
#include <cstdint>

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// A colour as the design holds it: red in the low byte, then green, then blue.
using Colour = uint32_t;

constexpr Colour MakeColour(uint8_t r, uint8_t g, uint8_t b) {
    return Colour(r) | (Colour(g) << 8) | (Colour(b) << 16);
}
constexpr uint8_t ColourRed(Colour c) {
    return uint8_t(c);
}
constexpr uint8_t ColourGreen(Colour c) {
    return uint8_t(c >> 8);
}
constexpr uint8_t ColourBlue(Colour c) {
    return uint8_t(c >> 16);
}

constexpr uint16_t LowWord(uintptr_t v) {
    return uint16_t(v & 0xFFFF);
}
constexpr uint16_t HighWord(uintptr_t v) {
    return uint16_t((v >> 16) & 0xFFFF);
}
constexpr LPARAM MakeLParam(int lo, int hi) {
    return LPARAM(uint32_t((uint32_t(hi) << 16) | (uint32_t(lo) & 0xFFFF)));
}
constexpr WPARAM MakeWParam(int lo, int hi) {
    return WPARAM(uint32_t((uint32_t(hi) << 16) | (uint32_t(lo) & 0xFFFF)));
}
// Signed coordinates packed in an LPARAM (mouse messages).
constexpr int PointX(LPARAM v) {
    return int16_t(uint16_t(v & 0xFFFF));
}
constexpr int PointY(LPARAM v) {
    return int16_t(uint16_t((v >> 16) & 0xFFFF));
}

struct Point {
    int32_t x = 0;
    int32_t y = 0;
};

struct Size {
    int32_t cx = 0;
    int32_t cy = 0;
};

// Right and bottom are exclusive.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool operator==(const Rect&) const = default;
};

// Right and bottom are exclusive.
constexpr bool PointInRect(const Rect& r, Point p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

struct WindowRecord;
struct DrawContext;
struct GdiObject;
struct CursorRecord;
struct ModuleRecord;
struct AccelTable;
struct MenuRecord;

using WindowHandle = WindowRecord*;
using DcHandle = DrawContext*;
using GdiHandle = GdiObject*; // pens, brushes, fonts, bitmaps, regions
using BitmapHandle = GdiObject*;
using PenHandle = GdiObject*;
using BrushHandle = GdiObject*;
using FontHandle = GdiObject*;
using RegionHandle = GdiObject*;
using CursorHandle = CursorRecord*;
using IconHandle = CursorRecord*;
using ModuleHandle = ModuleRecord*;
using AccelHandle = AccelTable*;
using MenuHandle = MenuRecord*;

using WindowProc = LRESULT (*)(WindowHandle, uint32_t message, WPARAM, LPARAM);

struct Message {
    WindowHandle window = nullptr;
    uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    uint32_t time = 0;
    Point pt;
};
