// The single-colour cell drawer of the knit renderers that draw a window of cells in one call:
// DrawStitchCellPicture, with its unbordered, fully buffered case going straight to the split
// shading kernel chosen once per render instead of through the per-cell checks and dispatch.
#pragma once

#include "drawarea/draw_area.h"
#include "knit/shaded_rows.h"
#include "knit/stitch_cell.h"

#include <cstdint>

struct SplitCellDrawer {
    ShadeSplitKernel kernel;
    int unbordered;

    SplitCellDrawer() {
        int count = 0;
        const ShadeRowsKernelInfo* kernels = AvailableShadeRowsKernels(&count);
        kernel = kernels[count - 1].split;
        unbordered = g_GridState < 2 && g_GridState != 1;
    }

    // The see-through pixels land maskOffset on, in the cell above, when that lies in the buffer.
    void Draw(const StitchPicture* pic, uint8_t* cell, const uint8_t* end, int32_t stride,
              int32_t maskOffset, uint32_t colour) const {
        if (pic && unbordered && maskOffset >= int64_t(pic->height) * stride) {
            const uint8_t* last =
                cell + int64_t(pic->height - 1) * stride + int64_t(pic->width) * 3;
            if (end - last >= maskOffset) return kernel(*pic, cell, stride, maskOffset, colour);
        }
        DrawStitchCellPicture(pic, cell, end, stride, maskOffset, colour);
    }
};
