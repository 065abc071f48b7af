#include "fill/texture.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "file/picture_copy.h"
#include "fill/texture_blend.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"

#include <algorithm>
#include <cstring>

TextureBuffer g_TextureBuffer = {};
int32_t g_TextureKeepPercent = 0;

namespace {

constexpr int kThumbMargin = 6;

// The texture row's deviation from the mean, byte for byte, as its positive and negative
// parts (the blend kernels' form), each continued cyclically past the row's end.
struct Deviation {
    uint8_t* raise;
    uint8_t* lower;
};

void DeviationRow(const uint8_t* textureRow, const int32_t* mean, const Deviation& out) {
    size_t bytes = size_t(g_TextureBuffer.width) * 3;
    for (size_t i = 0; i < bytes; i += 3)
        for (int c = 0; c < 3; ++c) {
            int32_t d = textureRow[i + c] - mean[c];
            out.raise[i + c] = uint8_t(d > 0 ? d : 0);
            out.lower[i + c] = uint8_t(d < 0 ? -d : 0);
        }
    for (size_t i = bytes; i < bytes + kTextureDeviationOverrun; ++i) {
        out.raise[i] = out.raise[i - bytes];
        out.lower[i] = out.lower[i - bytes];
    }
}

int WholeRowInside(const uint8_t* plane, int32_t width) {
    uint8_t all = kFrameInside;
    for (int32_t x = 0; x < width; ++x)
        all &= plane[x];
    return all != 0;
}

// The blend kernel over each run of inside pixels.
void BlendInsidePixels(uint8_t* pixel, const uint8_t* inside, const Deviation& d, int32_t count,
                       int32_t keep) {
    ForEachFramedRun(inside, count, [&](int32_t first, int32_t n) {
        size_t at = size_t(first) * 3;
        BlendTextureBytes(pixel + at, d.raise + at, d.lower + at, size_t(n) * 3, keep);
    });
}

// Saves a long row wholly inside the frame and blends it in one pass, when the row has no
// saved span yet (outside the knit modes, whose saver also keeps the stitch planes); 0 when
// the caller must save and blend it.
int SaveAndBlendWholeRow(int32_t y, const Rect& frame, const Deviation& d, int32_t keep) {
    RowSpanPair* entry = &g_UndoRowSpans[y];
    int32_t left = frame.left, right = frame.right - 1;
    size_t bytes = size_t(right - left + 1) * 3;
    if (KnitWorkMode() || entry->right1 != -1 || bytes < 4096 ||
        !ClampSpanToImage(&left, &right, y) || left != frame.left || right != frame.right - 1)
        return 0;
    WidenRowSpans(entry, left, right, y, SpanCopiedByCaller);
    size_t at = ImagePixelIndex(left, y) * 3;
    SaveAndBlendTextureBytes(g_ImageBits + at, g_UndoBits + at, d.raise, d.lower,
                             size_t(g_TextureBuffer.width) * 3, bytes, keep);
    return 1;
}

// One image row of the frame, saved for undo first, then blended one texture width at a time:
// every byte when the whole span is inside, else pixel by pixel.
void ApplyTextureRow(int32_t y, const Rect& frame, const Deviation& d, int32_t keep) {
    size_t first = ImagePixelIndex(frame.left, y);
    uint8_t* pixel = g_ImageBits + first * 3;
    const uint8_t* inside = g_FramePlane + first;
    int32_t width = frame.right - frame.left;
    int whole = WholeRowInside(inside, width);
    if (whole && SaveAndBlendWholeRow(y, frame, d, keep)) return;
    // Work modes 2 and 3: the knit twin of SaveUndoRowSpan also saves the stitch planes.
    SaveUndoRowSpan(&g_UndoRowSpans[y], frame.left, frame.right - 1, y);
    for (int32_t x = 0; x < width; x += g_TextureBuffer.width) {
        int32_t count = std::min(g_TextureBuffer.width, width - x);
        if (whole)
            BlendTextureBytes(pixel + size_t(x) * 3, d.raise, d.lower, size_t(count) * 3, keep);
        else
            BlendInsidePixels(pixel + size_t(x) * 3, inside + x, d, count, keep);
    }
}

// The next row's pixels and plane bytes are asked for while this row is worked on, so that
// the row walk does not wait for memory between its passes.
void PrefetchFrameRow(const Rect& frame, int32_t y) {
    size_t first = ImagePixelIndex(frame.left, y), width = size_t(frame.right - frame.left);
    const uint8_t* pixel = g_ImageBits + first * 3;
    const uint8_t* inside = g_FramePlane + first;
    for (size_t i = 0; i < width * 3; i += 64)
        __builtin_prefetch(pixel + i);
    for (size_t i = 0; i < width; i += 64)
        __builtin_prefetch(inside + i);
}

} // namespace

void FreeTexture() {
    FreeBlock(g_TextureBuffer.pixels);
    FreeBlock(g_TextureBuffer.thumbnail);
    g_TextureBuffer.pixels = g_TextureBuffer.thumbnail = nullptr;
    g_TextureBuffer.width = g_TextureBuffer.height = 0;
    g_TextureBuffer.thumbWidth = g_TextureBuffer.thumbHeight = 0;
}

int SetTextureFromBitmap(const ImageBuffer& bitmap) {
    TextureBuffer& t = g_TextureBuffer;
    uint8_t* pixels = CopyPictureBottomUp(bitmap);
    if (!pixels) return 0;
    int32_t tw = 0, th = 0;
    FitPictureIntoBox(bitmap.width, bitmap.height, t.boxWidth - kThumbMargin,
                      t.boxHeight - kThumbMargin, &tw, &th);
    auto* thumbnail =
        static_cast<uint8_t*>(AllocOrWarn(size_t(PictureThumbStride(tw)) * size_t(th), 0));
    if (!thumbnail) {
        FreeBlock(pixels);
        return 0;
    }
    ScaleTextureThumbnail(pixels, thumbnail, bitmap.width, bitmap.height, tw, th);
    FreeTexture();
    t.pixels = pixels, t.width = bitmap.width, t.height = bitmap.height;
    t.thumbnail = thumbnail, t.thumbWidth = tw, t.thumbHeight = th;
    return 1;
}

void ScaleTextureThumbnail(const uint8_t* source, uint8_t* thumbnail, int32_t sourceWidth,
                           int32_t sourceHeight, int32_t thumbWidth, int32_t thumbHeight) {
    ScalePictureThumbnail(source, nullptr, sourceWidth, sourceHeight, thumbnail, thumbWidth,
                          thumbHeight);
}

uint32_t TextureMeanColour() {
    const TextureBuffer& t = g_TextureBuffer;
    uint64_t pixels = uint64_t(t.width) * uint64_t(t.height);
    if (!t.pixels || pixels == 0) return 0;
    uint64_t sum[3] = {0, 0, 0};
    const uint8_t* p = t.pixels;
    for (uint64_t i = 0; i < pixels; ++i, p += 3) {
        sum[0] += p[0];
        sum[1] += p[1];
        sum[2] += p[2];
    }
    return uint32_t(sum[2] / pixels) << 16 | uint32_t(sum[1] / pixels) << 8 |
           uint32_t(sum[0] / pixels);
}

uint64_t WrapTexturePoint(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right,
                          int32_t bottom) {
    int64_t w = int64_t(right) - left + 1, h = int64_t(bottom) - top + 1;
    int64_t tx = x >= left ? (int64_t(x) - left) % w : right - (int64_t(right) - x) % w - left;
    int64_t ty = y >= top ? (int64_t(y) - top) % h : bottom - (int64_t(bottom) - y) % h - top;
    return uint64_t(uint32_t(tx)) | uint64_t(uint32_t(ty)) << 32;
}

void ApplyTextureToFrame(uint32_t meanColour) {
    const TextureBuffer& t = g_TextureBuffer;
    const Rect& frame = g_FrameRect;
    if (!t.pixels || t.width < 1 || t.height < 1 || frame.left < 0 || frame.right <= frame.left)
        return;
    const int32_t mean[3] = {int32_t(meanColour & 0xFF), int32_t(meanColour >> 8 & 0xFF),
                             int32_t(meanColour >> 16 & 0xFF)};
    int32_t keep = std::clamp(g_TextureKeepPercent, 0, 100);
    size_t rowBytes = size_t(t.width) * 3, partBytes = rowBytes + kTextureDeviationOverrun;
    // A texture shorter than the frame repeats down it: each of its rows' deviation is made
    // once. A taller one is used a row at a time, each row at most once.
    int32_t kept = t.height < frame.bottom - frame.top ? t.height : 1;
    auto* parts = static_cast<uint8_t*>(AllocOrWarn(partBytes * 2 * size_t(kept), 0));
    if (!parts) return;
    auto deviationOf = [&](int32_t slot) {
        return Deviation{parts + partBytes * 2 * size_t(slot),
                         parts + partBytes * (2 * size_t(slot) + 1)};
    };
    auto textureRow = [&](int32_t ty) { return t.pixels + size_t(t.height - 1 - ty) * rowBytes; };
    for (int32_t ty = 0; kept > 1 && ty < kept; ++ty)
        DeviationRow(textureRow(ty), mean, deviationOf(ty));
    for (int32_t y = frame.bottom - 1; y >= frame.top; --y) {
        if (y > frame.top) PrefetchFrameRow(frame, y - 1);
        uint64_t wrapped = WrapTexturePoint(frame.left, y, frame.left, frame.top,
                                            frame.left + t.width - 1, frame.top + t.height - 1);
        int32_t ty = int32_t(wrapped >> 32);
        if (kept == 1) DeviationRow(textureRow(ty), mean, deviationOf(0));
        ApplyTextureRow(y, frame, deviationOf(kept > 1 ? ty : 0), keep);
    }
    FreeBlock(parts);
}
