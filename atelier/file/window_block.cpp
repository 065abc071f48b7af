/*
 * Saves the shape of the frame as a trailer block and reads such a block back into a WindowShape.
 * A full rectangle is described by its sizes alone, while another shape also has its plane bytes
 * written, row by row, before the record goes to FinishTrailerAppend. The reader checks the sizes
 * before it allocates, and the shape it fills owns its marks until FreeWindowShape.
 */
#include "file/window_block.h"

#include "drawarea/image_buffers.h"
#include "file/save_area.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"

#include <cstdio>
#include <cstring>

namespace {

// Blocks of a fixed length: the compiler turns their loop into vector code even at -O2.
constexpr int32_t kInsideBlockBytes = 64;

// ANDs the bytes into one mask, so a single byte without the inside bit leaves 0. The mask is
// tested only between blocks: 150 bytes take two blocks of 64 and then 22 single steps. A count of
// 0 answers true.
bool IsEveryByteInside(const uint8_t* plane, int32_t count) {
    uint8_t all = kFrameInside;
    int32_t x = 0;
    for (; all && x + kInsideBlockBytes <= count; x += kInsideBlockBytes) {
        for (int32_t i = 0; i < kInsideBlockBytes; i++)
            all &= plane[x + i];
    }
    for (; x < count; x++)
        all &= plane[x];
    return all != 0;
}

} // namespace

int IsFrameRectangular() {
    int32_t width = g_FrameRect.right - g_FrameRect.left;
    for (int32_t y = g_FrameRect.top; y < g_FrameRect.bottom; y++) {
        if (!IsEveryByteInside(g_FramePlane + ImagePixelIndex(g_FrameRect.left, y), width))
            return 0;
    }
    return 1;
}

int AppendWindowBlock(const char* path) {
    int whole = g_SaveWholePicture;
    if (!whole && (g_FrameRect.left < 0 || !g_FramePlane)) return 0;
    FILE* file = OpenTrailerAppend(path);
    if (!file) return 0;
    int32_t width = whole ? g_SaveWidth : g_FrameRect.right - g_FrameRect.left;
    int32_t height = whole ? g_SaveHeight : g_FrameRect.bottom - g_FrameRect.top;
    TrailerRecord record;
    std::strcpy(record.marker, kWindowBlockMarker);
    record.kind = WINDOW_KIND_RECT;
    record.width = width;
    record.height = height;
    record.blockSize = kTrailerRecordSize;
    int ok = 1;
    // The short circuit keeps a whole-picture save away from the frame plane, which may be null
    // there.
    if (!whole && !IsFrameRectangular()) {
        record.kind = WINDOW_KIND_ROWS;
        record.blockSize = int32_t(int64_t(width) * height + kTrailerRecordSize);
        for (int32_t y = g_FrameRect.bottom - 1; ok && y >= g_FrameRect.top; y--) {
            const uint8_t* plane = g_FramePlane + ImagePixelIndex(g_FrameRect.left, y);
            ok = std::fwrite(plane, 1, size_t(width), file) == size_t(width);
        }
    }
    // FinishTrailerAppend stands first so that it runs even after a failed row write; `ok` still
    // turns the answer into 0.
    return FinishTrailerAppend(file, &record) && ok;
}

int ReadWindowBlock(ByteSource* source, WindowShape* shape) {
    *shape = WindowShape{};
    TrailerRecord record;
    if (!FindTrailerBlock(source, kWindowBlockMarker, &record)) return 0;
    if (record.width < 1 || record.height < 1) return 0;
    int64_t bytes = int64_t(record.width) * record.height;
    if (record.kind == WINDOW_KIND_ROWS) {
        // The declared block size includes the record, so only the rest can be payload. The
        // product is 64-bit because 65536 x 65536 would wrap to 0 in 32 bits.
        if (bytes > int64_t(record.blockSize) - kTrailerRecordSize ||
            uint64_t(bytes) > kMaxImageBytes)
            return 0;
        uint8_t* marks = static_cast<uint8_t*>(AllocQuiet(size_t(bytes), 0));
        if (!marks) return 0;
        if (source->Read(marks, bytes) != bytes) {
            FreeBlock(marks);
            return 0;
        }
        for (int64_t i = 0; i < bytes; i++)
            marks[i] &= kFrameMarkBits;
        shape->marks = marks;
    } else if (record.kind != WINDOW_KIND_RECT) {
        return 0;
    }
    shape->kind = record.kind;
    shape->width = record.width;
    shape->height = record.height;
    return 1;
}

// A rectangular shape has null marks, so FreeBlock must accept null.
void FreeWindowShape(WindowShape* shape) {
    FreeBlock(shape->marks);
    *shape = WindowShape{};
}
