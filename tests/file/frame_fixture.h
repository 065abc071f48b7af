// A small image with an irregular frame for the window block tests, kept apart from the
// imaging headers that the thumbnail tests include.
#pragma once

#include <cstddef>
#include <cstdint>

// A 10 x 8 image whose frame (2, 1)-(7, 5) is inside apart from one byte, with scratch bits
// on some bytes.
void UseIrregularTestFrame();
void DropTestFrame();
uint8_t& TestPlaneByte(int32_t x, int32_t y);
