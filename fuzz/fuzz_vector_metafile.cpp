// The vectorised metafile on random black-and-white images, frames and planes: the two walks
// of every contour agree, the file is written, every walk ends and no mark is left.
#include "support.h"

#include "drawarea/image_buffers.h"
#include "file/vector_metafile.h"
#include "frame/frame_state.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void CheckWalksAgree() {
    RegionBox box = MarkRegionBorders();
    if (box.minX >= g_ImageWidth) return;
    const Rect& f = g_FrameRect;
    for (int32_t y = f.top; y < f.bottom; ++y)
        for (int32_t x = f.left; x < f.right; ++x) {
            // Only marked pixels of the frame start a walk. Both walks from a pixel must give the
            // same vertices; sizes are compared first so that memcmp stays inside both lists.
            if (!(g_FramePlane[ImagePixelIndex(x, y)] & kBorderMark)) continue;
            std::vector<ContourVertex> clip = WalkContour(x, y, false);
            std::vector<ContourVertex> stroke = WalkContour(x, y, true);
            if (clip.size() != stroke.size() ||
                std::memcmp(clip.data(), stroke.data(), clip.size() * sizeof clip[0]))
                std::abort();
        }
    ClearContourMarks();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    int32_t width = 1 + data[0] % 32, height = 1 + data[1] % 32;
    // The plane has one row more than the image; the fill loop leaves that last row zero.
    std::vector<uint8_t> bits(size_t(width) * height * 3, 255), plane(size_t(width) * (height + 1));
    g_ImageWidth = width;
    g_ImageHeight = height;
    g_ImageBits = bits.data();
    g_FramePlane = plane.data();
    int32_t left = data[2] % width, top = data[3] % height;
    // Right and bottom are exclusive and never pass the image: width 10, left 7 and a byte of 5
    // give 7 + 1 + 5 % 3 = 10.
    g_FrameRect =
        Rect{left, top, left + 1 + data[4] % (width - left), top + 1 + data[5] % (height - top)};
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        // Pixels beyond the input take a fixed pattern, so a short input gives the same image each
        // time. Byte 43 makes a black pixel with plane value 21.
        uint8_t byte = 6 + i < size ? data[6 + i] : uint8_t(i * 37);
        if (byte & 1) std::memset(bits.data() + i * 3, 0, 3);
        plane[i] = byte >> 1 & 0x1F;
    }
    std::vector<uint8_t> before = plane;
    CheckWalksAgree();
    std::string path = FuzzFolder() + "vector.emf";
    WriteVectorizedMetafile(path.c_str());
    if (plane != before) std::abort();
    // The globals point into this call's vectors, which are about to be destroyed.
    g_ImageBits = nullptr;
    g_FramePlane = nullptr;
    return 0;
}
