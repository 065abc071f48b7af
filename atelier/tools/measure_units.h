// The measurement unit of the size read-outs and rulers, and the conversion of pixel counts
// (stitches in the knit modes) into it.
#pragma once

#include <cstddef>
#include <cstdint>

// 0 inch, 1 centimetre, 2 millimetre, 3 pixels.
extern int32_t g_MeasureUnit;

// Pixels (stitches) per inch across and down: the knit gauge in work modes 2 and 3, else the
// resolution.
double CountPerInchX();
double CountPerInchY();
// A pixel count in the unit, as the unit's format writes it ("%.2lf" inches, "%.1lf" cm,
// "%.lf" mm and pixels).
void FormatUnitValue(char* out, size_t size, double pixels, double perInch);
// The unit's value of a length given in inches (the Line read-out's diagonal).
double InchesInUnit(double inches);
void FormatUnitNumber(char* out, size_t size, double value);
// "P i x e l s", or "S t i t c h e s" in the knit modes.
const char* PixelCaption();
// The unit's caption; null for a unit outside 0..3.
const char* UnitCaption();

// The "ChangeUnit" sub-command: the next unit, and the read-out repainted.
void ChangeUnitCmd();
