// A small 32-bit top-down section selected into a memory context: drawing goes through
// the context, pixels are read straight from the bits.
#pragma once

#include "platform/bitmap.h"
#include "platform/draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

constexpr Colour kWhite = MakeColour(255, 255, 255);
constexpr Colour kBlack = MakeColour(0, 0, 0);
constexpr Colour kRed = MakeColour(255, 0, 0);
constexpr Colour kBlue = MakeColour(0, 0, 255);

struct Canvas {
    int width;
    int height;
    uint8_t* bits = nullptr;
    BitmapHandle bitmap = nullptr;
    DcHandle dc = nullptr;
    GdiHandle previous = nullptr;

    Canvas(int w, int h, Colour ground = kWhite) : width(w), height(h) {
        bitmap = CreateDibSection(w, -h, 32, &bits);
        dc = CreateMemoryDc(nullptr);
        previous = SelectObject(dc, bitmap);
        Fill(ground);
    }
    ~Canvas() {
        SelectObject(dc, previous);
        DeleteDc(dc);
        DeleteObject(bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void Fill(Colour c) {
        BrushHandle brush = CreateSolidBrush(c);
        FillRect(dc, {0, 0, width, height}, brush);
        DeleteObject(brush);
    }
    Colour At(int x, int y) const {
        const uint8_t* p = bits + (size_t(y) * width + x) * 4;
        return MakeColour(p[2], p[1], p[0]);
    }
    std::vector<uint8_t> Snapshot() const {
        return std::vector<uint8_t>(bits, bits + size_t(width) * height * 4);
    }
    // One character a pixel: '#' where the pixel is `ink`, '.' elsewhere; rows joined by '|'.
    std::string Picture(Colour ink) const {
        std::string s;
        for (int y = 0; y < height; ++y) {
            if (y) s += '|';
            for (int x = 0; x < width; ++x)
                s += At(x, y) == ink ? '#' : '.';
        }
        return s;
    }
    int Count(Colour c) const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += At(x, y) == c;
        return n;
    }
};

// Selects a pen and brush for the scope and frees them after.
struct Tools {
    DcHandle dc;
    GdiHandle pen, brush, oldPen, oldBrush;
    Tools(DcHandle d, GdiHandle p, GdiHandle b) : dc(d), pen(p), brush(b) {
        oldPen = SelectObject(dc, pen);
        oldBrush = SelectObject(dc, brush);
    }
    ~Tools() {
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
};
