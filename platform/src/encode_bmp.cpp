// The 24-bit Windows bitmap, byte for byte as saved files have always been: a 14-byte file
// header, the 124-byte version 5 information header (Red, Green, Blue and alpha masks, the sRGB
// colour space, the rendering intent for pictures), then the rows bottom first, each padded to
// four bytes. The kit's rows come bottom first already, so they go out in the callback's order.
#include "encode_internal.h"
#include "platform/imaging.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 124;
constexpr uint32_t kPixelsAt = kFileHeaderBytes + kInfoHeaderBytes;
constexpr uint32_t kSrgbSpace = 0x73524742; // "sRGB"
constexpr uint32_t kIntentImages = 4;
constexpr uint32_t kEndpointAndGammaBytes = 36 + 12;

// Truncated, as the files saved so far have it.
uint32_t PixelsPerMetre(int32_t resolution) {
    return resolution > 0 ? uint32_t(100.0 * resolution / 2.54) : 0;
}

void PutHeaders(std::string& out, const KitSaveRequest* request, uint32_t imageBytes) {
    out = "BM";
    PutLe32(out, kPixelsAt + imageBytes);
    PutLe32(out, 0);
    PutLe32(out, kPixelsAt);
    PutLe32(out, kInfoHeaderBytes);
    PutLe32(out, uint32_t(request->width));
    PutLe32(out, uint32_t(request->height)); // positive: bottom row first
    PutLe16(out, 1);
    PutLe16(out, 24);
    PutLe32(out, 0); // uncompressed
    PutLe32(out, imageBytes);
    PutLe32(out, PixelsPerMetre(request->resolution));
    PutLe32(out, PixelsPerMetre(request->resolution));
    PutLe32(out, 0); // colours used
    PutLe32(out, 0); // colours important
    for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        PutLe32(out, mask);
    PutLe32(out, kSrgbSpace);
    out.append(kEndpointAndGammaBytes, '\0');
    PutLe32(out, kIntentImages);
    for (int i = 0; i < 3; ++i)
        PutLe32(out, 0); // no profile, reserved
}

} // namespace

uint64_t Bmp24FileBytes(const KitSaveRequest* request) {
    uint64_t rowBytes = (uint64_t(request->width) * 3 + 3) / 4 * 4;
    return kPixelsAt + rowBytes * uint64_t(request->height);
}

int EncodeBmp24(const KitSaveRequest* request, PutBytes put, void* sink) {
    uint64_t fileBytes = Bmp24FileBytes(request);
    if (fileBytes > 0xFFFFFFFFu) return IMAGING_ERROR_TOO_LARGE;
    size_t pixelBytes = size_t(request->width) * 3;
    size_t rowBytes = (pixelBytes + 3) / 4 * 4;
    std::string chunk;
    chunk.reserve(kPixelsAt + rowBytes * kKitSaveRowBatch);
    PutHeaders(chunk, request, uint32_t(fileBytes - kPixelsAt));
    const std::string padding(rowBytes - pixelBytes, '\0');
    std::vector<uint8_t> batch(pixelBytes * kKitSaveRowBatch);
    uint64_t at = 0;
    for (int32_t first = 0; first < request->height; first += kKitSaveRowBatch) {
        int32_t count = std::min(kKitSaveRowBatch, request->height - first);
        if (!request->rows(batch.data(), first, count, int32_t(pixelBytes), request->userData))
            return IMAGING_ERROR_ARGUMENT;
        for (int32_t i = 0; i < count; ++i) {
            chunk.append(reinterpret_cast<const char*>(batch.data()) + i * pixelBytes, pixelBytes);
            chunk += padding;
        }
        if (!put(chunk.data(), chunk.size(), at, sink)) return IMAGING_ERROR_OPEN;
        at += chunk.size();
        chunk.clear();
    }
    return IMAGING_OK;
}
