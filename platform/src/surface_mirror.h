// Internal to the layer: deferred copies of one surface's area into another (surface pixels).
// Every path that reads or writes a surface's pixels calls SyncMirroredArea (PrepareSurface does)
// or SyncMirroredSurface first, so a mirror's target always reads as if copied at once.
#pragma once

#include "surface.h"

#include <QRect>

// `to`'s area is to hold `from`'s pixels there as they are now.
void MirrorSurfaceArea(Surface* from, Surface* to, const QRect& area);
// The copy of `area` is no longer wanted (its source is about to be drawn and mirrored again).
void ForgetMirroredSurfaceArea(Surface* from, Surface* to, const QRect& area);
// Makes the copies due in `area` of every mirror that has `surface` as source or target.
void SyncMirroredArea(Surface* surface, const QRect& area);
// Whether SyncMirroredArea would make any copy in `area`: a batch of draws whose bounds owe
// nothing skips the call per draw.
bool MirrorOwes(const Surface* surface, const QRect& area);
void SyncMirroredSurface(Surface* surface);
// A surface being freed leaves its mirrors.
void DropSurfaceMirrors(const Surface* surface);
