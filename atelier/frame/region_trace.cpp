#include "frame/region_trace.h"

#include "drawarea/image_buffers.h"
#include "frame/frame_state.h"
#include "shell/shared_services.h"

#include "platform/messages.h"

#include <algorithm>

namespace {

// Polling pumps the toolkit, so it is done once every this many steps; Esc then stops the
// framing as it would at the step it was pressed.
constexpr int32_t kPollInterval = 4096;

struct Walk {
    RegionTest in;
    int pollEsc;
    int32_t sincePoll;
    int erase; // 1: the retrace of a hole's contour, which writes 0 and keeps no box
    Point start;
    Rect box; // inclusive
};

int Member(const Walk& w, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < g_ImageWidth && y < g_ImageHeight && w.in(x, y);
}

int Stopped(Walk& w) {
    if (!w.pollEsc || ++w.sincePoll < kPollInterval) return 0;
    w.sincePoll = 0;
    return PollKeyPressed(VK_ESCAPE);
}

void Visit(Walk& w, int32_t x, int32_t y, uint8_t mark) {
    uint8_t& b = g_FramePlane[ImagePixelIndex(x, y)];
    if (w.erase) {
        b = 0;
    } else {
        b |= mark;
        w.box = {std::min(w.box.left, x), std::min(w.box.top, y), std::max(w.box.right, x),
                 std::max(w.box.bottom, y)};
    }
    NoteFrameEdgePixel(x, y);
}

// Down the left side, right along the bottom, up the right side, left along the top, with the
// outside on the right hand. Answers 0 when Esc stopped it.
int WalkContour(Walk& w) {
    int32_t x = w.start.x, y = w.start.y, state = 1;
    w.box = {x, y, x, y};
    auto at = [&](int32_t a, int32_t b) { return a == w.start.x && b == w.start.y; };
    for (;;) {
        if (Stopped(w)) return 0;
        switch (state) {
        case 1:
            Visit(w, x, y, kFrameLeft);
            if (!Member(w, x, y + 1)) {
                state = 2;
            } else if (Member(w, x - 1, y + 1)) {
                --x, ++y, state = 4;
            } else if (at(x, y + 1)) {
                return 1;
            } else {
                ++y;
            }
            break;
        case 2:
            Visit(w, x, y, kFrameBottom);
            if (!Member(w, x + 1, y)) {
                state = 3;
            } else if (Member(w, x + 1, y + 1)) {
                if (at(x + 1, y + 1)) return 1;
                ++x, ++y, state = 1;
            } else {
                ++x;
            }
            break;
        case 3:
            Visit(w, x, y, kFrameRight);
            if (!Member(w, x, y - 1)) {
                state = 4;
            } else if (Member(w, x + 1, y - 1)) {
                ++x, --y, state = 2;
            } else {
                --y;
            }
            break;
        default:
            Visit(w, x, y, kFrameTop);
            if (Member(w, x - 1, y)) {
                if (Member(w, x - 1, y - 1)) {
                    --x, --y, state = 3;
                } else {
                    --x;
                }
            } else if (at(x, y)) {
                return 1;
            } else {
                state = 1;
            }
            break;
        }
    }
}

// The first left-edge or right-edge mark of the box, bottom row first, each row from the left;
// answers 1 when it is a left-edge mark.
int FindFirstEdgeMark(const Rect& box, Point* at) {
    for (int32_t y = box.bottom; y >= box.top; --y) {
        const uint8_t* row = g_FramePlane + ImagePixelIndex(0, y);
        for (int32_t x = box.left; x <= box.right; ++x) {
            if (!(row[x] & (kFrameLeft | kFrameRight))) continue;
            *at = {x, y};
            return (row[x] & kFrameLeft) != 0;
        }
    }
    *at = {box.left, box.bottom};
    return 1;
}

// Every byte from a left-edge mark up to the first right-edge mark gets 0x01 and keeps its
// edges and the region mark; holes lie inside, a bay open to the outside does not.
int FillBetweenEdgeMarks(Walk& w, const Rect& box) {
    for (int32_t y = box.top; y <= box.bottom; ++y) {
        w.sincePoll += box.right - box.left;
        if (Stopped(w)) return 0;
        uint8_t* row = g_FramePlane + ImagePixelIndex(0, y);
        for (int32_t x = box.left; x <= box.right; ++x) {
            if (!(row[x] & kFrameLeft)) continue;
            for (; x <= box.right; ++x) {
                uint8_t b = row[x];
                row[x] = uint8_t((b & 0x3E) | kFrameInside);
                if (b & kFrameRight) break;
            }
        }
    }
    return 1;
}

} // namespace

int FrameRegionAt(int32_t seedX, int32_t seedY, Rect* rect, RegionTest in, int pollEsc) {
    Walk w = {in, pollEsc, 0, 0, {seedX, seedY}, {}};
    for (;;) {
        int32_t x = seedX;
        while (x > 0 && Member(w, x - 1, seedY))
            --x;
        w.start = {x, seedY};
        w.erase = 0;
        if (!WalkContour(w)) return 0;
        Point next;
        if (FindFirstEdgeMark(w.box, &next)) break;
        // The walk went around a hole: take it back and start from the mark found.
        Rect box = w.box;
        w.erase = 1;
        if (!WalkContour(w)) return 0;
        w.box = box;
        seedX = next.x;
        seedY = next.y;
    }
    if (!FillBetweenEdgeMarks(w, w.box)) return 0;
    *rect = {w.box.left, w.box.top, w.box.right + 1, w.box.bottom + 1};
    return 1;
}
