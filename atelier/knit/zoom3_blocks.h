// Zoom 3's blocks: each image pixel as four copies across three rows, written straight into
// all three.
#pragma once

#include <cstdint>

// `count` Blue-Green-Red pixels at `pixel` become 12 bytes each in every one of `rows`; reads
// only the 3 x count bytes at `pixel`, writes only the 12 x count bytes of each row.
void PutImageBlockRows(uint8_t* const rows[3], const uint8_t* pixel, int32_t count);
