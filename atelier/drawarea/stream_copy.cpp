/*
 * Hands the copy on unchanged to the platform's cache-bypassing row copy.
 */
#include "drawarea/stream_copy.h"

#include "platform/pixel_rows.h"

void CopyBypassingCaches(uint8_t* to, const uint8_t* from, size_t bytes) {
    CopyRowBypassingCaches(to, from, bytes);
}
