#include "transform/smooth_frame.h"

#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"

#include "platform/cursor.h"

#include <algorithm>
#include <vector>

int32_t g_SmoothLevel = 1;

namespace {

// Column sums over at most nine rows, and window totals of at most 81 x 255, fit 16 bits.
void AddRow(uint16_t* sums, const uint8_t* row, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        sums[i] += row[i];
}

void SubtractRow(uint16_t* sums, const uint8_t* row, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        sums[i] -= row[i];
}

// Values [from, to) of a row whose windows lie wholly inside it, all with the divisor n. The
// level is a constant so that the window unrolls and the row runs in vector lanes. A total and
// n are exact in a float, and a quotient that is not whole lies at least 1/n below the next
// whole number, far beyond a float's rounding, so the truncated float quotient is the integer one.
template <int32_t kLevel>
void DivideWholeWindows(const uint16_t* sums, uint8_t* out, int32_t from, int32_t to, int32_t n) {
    float divisor = float(n);
    for (int32_t i = from; i < to; ++i) {
        uint16_t total = 0;
        for (int32_t k = -kLevel; k <= kLevel; ++k)
            total += sums[i + 3 * k];
        out[i] = uint8_t(float(total) / divisor);
    }
}

void DivideWholeWindows(const uint16_t* sums, uint8_t* out, int32_t from, int32_t to, int32_t level,
                        int32_t n) {
    switch (level) {
    case 1:
        return DivideWholeWindows<1>(sums, out, from, to, n);
    case 2:
        return DivideWholeWindows<2>(sums, out, from, to, n);
    case 3:
        return DivideWholeWindows<3>(sums, out, from, to, n);
    default:
        return DivideWholeWindows<4>(sums, out, from, to, n);
    }
}

// One row from its column sums; windows at the row's ends are cut to it.
void AverageRow(const uint16_t* sums, uint8_t* out, int32_t count, int32_t level, int32_t rowsIn) {
    int32_t first = std::min(level, count), end = std::max(count - level, first);
    DivideWholeWindows(sums, out, 3 * first, 3 * end, level, (2 * level + 1) * rowsIn);
    auto cutWindow = [&](int32_t x) {
        int32_t from = std::max(x - level, 0), to = std::min(x + level + 1, count);
        int32_t n = (to - from) * rowsIn;
        for (int c = 0; c < 3; ++c) {
            int32_t total = 0;
            for (int32_t k = from; k < to; ++k)
                total += sums[3 * k + c];
            out[3 * x + c] = uint8_t(total / n);
        }
    };
    for (int32_t x = 0; x < first; ++x)
        cutWindow(x);
    for (int32_t x = end; x < count; ++x)
        cutWindow(x);
}

} // namespace

void SmoothRect(const uint8_t* source, uint8_t* target, int32_t width, int32_t left, int32_t right,
                int32_t firstRow, int32_t endRow, int32_t level) {
    int32_t count = right - left;
    if (count <= 0 || endRow <= firstRow) return;
    size_t stride = size_t(width) * 3;
    auto rowAt = [&](const uint8_t* base, int32_t r) { return base + r * stride + left * 3; };
    int32_t values = count * 3;
    std::vector<uint16_t> sums(values, 0);
    for (int32_t r = firstRow; r <= std::min(firstRow + level, endRow - 1); ++r)
        AddRow(sums.data(), rowAt(source, r), values);
    for (int32_t r = firstRow; r < endRow; ++r) {
        int32_t rowsIn = std::min(r + level, endRow - 1) - std::max(r - level, firstRow) + 1;
        AverageRow(sums.data(), target + r * stride + left * 3, count, level, rowsIn);
        if (r + level + 1 < endRow) AddRow(sums.data(), rowAt(source, r + level + 1), values);
        if (r - level >= firstRow) SubtractRow(sums.data(), rowAt(source, r - level), values);
    }
}

int SmoothFrame() {
    const Rect& f = g_FrameRect;
    if (f.left == -1) return 0;
    int32_t left = std::max(f.left, 0), right = std::min(f.right, g_ImageWidth);
    int32_t top = std::max(f.top, 0), bottom = std::min(f.bottom, g_ImageHeight);
    if (right <= left || bottom <= top) return 0;
    CursorHandle cursor = ShowWaitCursor();
    for (int32_t y = top; y < bottom; ++y)
        SaveUndoRowSpan(&g_UndoRowSpans[y], left, right - 1, y);
    int32_t level = std::clamp(g_SmoothLevel, kMinSmoothLevel, kMaxSmoothLevel);
    SmoothRect(g_UndoBits, g_ImageBits, g_ImageWidth, left, right, g_ImageHeight - bottom,
               g_ImageHeight - top, level);
    SetCursor(cursor);
    return 1;
}
