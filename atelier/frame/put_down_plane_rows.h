// A copy's plane bytes for a source row and a target row that is not one of the frame's rows,
// in one pass over both, so that the put-down reads each plane row once.
#pragma once

#include <cstddef>
#include <cstdint>

// The target's marks into targetSaved, the source bytes (whole into sourceSaved) onto the
// target, and the frame lifted off the source: count bytes of each. 1 when every source byte
// lay inside the frame.
int CarryPlaneRow(uint8_t* source, uint8_t* sourceSaved, uint8_t* target, uint8_t* targetSaved,
                  size_t count);
