// Internal: cursor and icon records, for the drawing code that draws icons.
#pragma once

#include "platform/types.h"

#include <QCursor>
#include <QImage>

struct CursorRecord {
    QCursor cursor;
    QImage image; // icons and image cursors; null for system shapes
    bool shared = true;
};
