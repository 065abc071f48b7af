// Internal to the layer: drawing contexts over surfaces, for the window code.
#pragma once

#include "platform/types.h"
#include "surface.h"

#include <QRegion>

// A context that draws on `surface` at once; `clip` (surface pixels) limits it, null
// meaning the whole surface. Each drawn rectangle is reported through surface->onDrawn.
DcHandle CreateSurfaceDc(Surface* surface, const QRegion* clip);
void DestroySurfaceDc(DcHandle dc);
// Places the context's device pixel (0, 0) at surface pixel `offset` (a whole-window
// context on a client surface, a band of a printer page).
void SetSurfaceDcOffset(DcHandle dc, QPoint offset);
// Replaces the surface clip (null: none), in surface pixels.
void SetSurfaceDcClip(DcHandle dc, const QRegion* clip);
// Pixels per inch that GetDeviceCaps reports (96 unless told).
void SetSurfaceDcResolution(DcHandle dc, int x, int y);
