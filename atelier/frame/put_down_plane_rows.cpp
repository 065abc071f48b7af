/*
 * Carries one row of plane bytes from source to target; both old rows are saved as it goes, so the
 * two must not overlap.
 */
#include "frame/put_down_plane_rows.h"

#include "frame/frame_state.h"

int CarryPlaneRow(uint8_t* source, uint8_t* sourceSaved, uint8_t* target, uint8_t* targetSaved,
                  size_t count) {
    uint8_t inside = kFrameInside;
    for (size_t i = 0; i < count; ++i) {
        uint8_t m = source[i];
        targetSaved[i] = target[i] & kFrameMarkBits;
        target[i] = m;
        sourceSaved[i] = m;
        // A byte with the inside bit drops to 0, edge marks included; one without it stays as it
        // was.
        source[i] = (m & kFrameInside) ? 0 : m;
        inside &= m;
    }
    return inside != 0;
}
