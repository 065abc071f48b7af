// Internal to the layer: drawing contexts over surfaces, for the window code.
#pragma once

#include "platform/types.h"
#include "surface.h"

#include <QRegion>

// A context that draws on `surface` at once; `clip` (surface pixels) limits it, null
// meaning the whole surface. Each drawn rectangle is reported through surface->onDrawn.
DcHandle CreateSurfaceDc(Surface* surface, const QRegion* clip);
void DestroySurfaceDc(DcHandle dc);
