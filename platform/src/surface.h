// Internal to the layer: the retained pixel surface that drawing contexts paint on.
// Window surfaces, memory bitmaps and (later) printer pages all are Surfaces.
#pragma once

#include <QImage>
#include <QRect>

struct Surface {
    QImage image; // QImage::Format_RGB32 unless the owner says otherwise
    // Called after drawing changed `area` (surface pixels); a window surface schedules
    // the screen update from it. May be null.
    void (*onDrawn)(void* owner, const QRect& area) = nullptr;
    void* owner = nullptr;
    Surface() = default;
    Surface(const Surface&) = default;
    Surface& operator=(const Surface&) = default;
    ~Surface(); // leaves the mirrors it is part of (surface_mirror.cpp)
};
