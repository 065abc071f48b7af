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

constexpr int kMaxWindowPixels = (2 * kMaxSmoothLevel + 1) * (2 * kMaxSmoothLevel + 1);

// floor(2^32 / n) + 1: (sum * r) >> 32 is sum / n exactly for every sum below 2^32 / n, and a
// window's sum is at most 81 x 255.
struct Reciprocals {
    uint64_t of[kMaxWindowPixels + 1];
    Reciprocals() {
        of[0] = 0;
        for (int n = 1; n <= kMaxWindowPixels; ++n)
            of[n] = (uint64_t(1) << 32) / uint64_t(n) + 1;
    }
};
const Reciprocals kReciprocals;

void AddRow(uint32_t* sums, const uint8_t* row, int32_t count, int sign) {
    if (sign > 0) {
        for (int32_t i = 0; i < count; ++i)
            sums[i] += row[i];
    } else {
        for (int32_t i = 0; i < count; ++i)
            sums[i] -= row[i];
    }
}

// One row from its column sums: a running sum across the row, window cut to [0, count).
void AverageRow(const uint32_t* sums, uint8_t* out, int32_t count, int32_t level, int32_t rowsIn) {
    uint32_t s[3] = {0, 0, 0};
    int32_t last = std::min(level, count - 1);
    for (int32_t i = 0; i <= last; ++i)
        for (int c = 0; c < 3; ++c)
            s[c] += sums[3 * i + c];
    for (int32_t x = 0; x < count; ++x) {
        int32_t colsIn = std::min(x + level, count - 1) - std::max(x - level, 0) + 1;
        uint64_t r = kReciprocals.of[colsIn * rowsIn];
        for (int c = 0; c < 3; ++c)
            out[3 * x + c] = uint8_t((s[c] * r) >> 32);
        int32_t enter = x + level + 1, leave = x - level;
        if (enter < count)
            for (int c = 0; c < 3; ++c)
                s[c] += sums[3 * enter + c];
        if (leave >= 0)
            for (int c = 0; c < 3; ++c)
                s[c] -= sums[3 * leave + c];
    }
}

} // namespace

void SmoothRect(const uint8_t* source, uint8_t* target, int32_t width, int32_t left, int32_t right,
                int32_t firstRow, int32_t endRow, int32_t level) {
    int32_t count = right - left;
    if (count <= 0 || endRow <= firstRow) return;
    size_t stride = size_t(width) * 3;
    auto rowAt = [&](const uint8_t* base, int32_t r) { return base + r * stride + left * 3; };
    auto targetRow = [&](int32_t r) { return target + r * stride + left * 3; };
    std::vector<uint32_t> sums(size_t(count) * 3, 0);
    std::vector<uint8_t> out(size_t(count) * 3);
    int32_t values = count * 3;
    for (int32_t r = firstRow; r <= std::min(firstRow + level, endRow - 1); ++r)
        AddRow(sums.data(), rowAt(source, r), values, 1);
    for (int32_t r = firstRow; r < endRow; ++r) {
        int32_t rowsIn = std::min(r + level, endRow - 1) - std::max(r - level, firstRow) + 1;
        AverageRow(sums.data(), out.data(), count, level, rowsIn);
        std::copy(out.begin(), out.end(), targetRow(r));
        if (r + level + 1 < endRow) AddRow(sums.data(), rowAt(source, r + level + 1), values, 1);
        if (r - level >= firstRow) AddRow(sums.data(), rowAt(source, r - level), values, -1);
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
