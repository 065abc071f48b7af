#include "knit/knit_insert_undo.h"

#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "knit/knit_planes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kPlanes = 3; // colour, stitch, value
constexpr size_t kCellBytes[kPlanes] = {kBytesPerPixel, 1, 2};
constexpr size_t kRecordCellBytes = kBytesPerPixel + 1 + 2;

struct ShiftRecord {
    int kept;
    int inserted; // 1 while the image shows the insertion
    int32_t x, right, top, bottom, count;
    // The buffers the record belongs to: a record outlives none of them.
    uint8_t* planes[kPlanes];
    uint8_t* undo[kPlanes];
    RowSpanPair* spans;
    int32_t width, height;
};

ShiftRecord s_Record = {};
// Per row, each plane's count cells in turn; one row of scratch after the rows.
uint8_t* s_Columns = nullptr;
size_t s_ColumnsCapacity = 0;

ShiftRecord CurrentBuffers() {
    ShiftRecord r = {};
    r.planes[0] = g_ImageBits, r.planes[1] = g_KnitStitchPlane, r.planes[2] = g_KnitValuePlane;
    r.undo[0] = g_UndoBits, r.undo[1] = g_KnitStitchPlaneUndo, r.undo[2] = g_KnitValuePlaneUndo;
    r.spans = g_UndoRowSpans;
    r.width = g_ImageWidth, r.height = g_ImageHeight;
    return r;
}

bool SameBuffers(const ShiftRecord& a, const ShiftRecord& b) {
    return std::equal(a.planes, a.planes + kPlanes, b.planes) &&
           std::equal(a.undo, a.undo + kPlanes, b.undo) && a.spans == b.spans &&
           a.width == b.width && a.height == b.height;
}

bool BuffersReady(const ShiftRecord& r) {
    return std::all_of(r.planes, r.planes + kPlanes, [](uint8_t* p) { return p; }) &&
           std::all_of(r.undo, r.undo + kPlanes, [](uint8_t* p) { return p; }) && r.spans;
}

// The kept record, if its buffers are still the level's.
bool RecordValid() {
    if (!s_Record.kept) return false;
    if (SameBuffers(s_Record, CurrentBuffers())) return true;
    s_Record.kept = 0;
    return false;
}

int ReserveColumns(size_t bytes) {
    if (bytes <= s_ColumnsCapacity) return 1;
    void* grown = std::realloc(s_Columns, bytes);
    if (!grown) return 0;
    s_Columns = static_cast<uint8_t*>(grown);
    s_ColumnsCapacity = bytes;
    return 1;
}

size_t RecordRowBytes() {
    return size_t(s_Record.count) * kRecordCellBytes;
}

// Plane p's cells of image row y from column x, and their part of the record's row.
struct RowPart {
    uint8_t* cells;
    uint8_t* undo;
    uint8_t* kept;
    uint8_t* scratch;
    size_t cell;
};

template <typename F> void ForEachRowPart(F f) {
    const ShiftRecord& r = s_Record;
    size_t rowBytes = RecordRowBytes();
    uint8_t* scratch = s_Columns + size_t(r.bottom - r.top) * rowBytes;
    // Bottom-up rows: the walk goes up the buffers.
    for (int32_t y = r.bottom - 1; y >= r.top; --y) {
        size_t at = ImagePixelIndex(r.x, y);
        uint8_t* kept = s_Columns + size_t(y - r.top) * rowBytes;
        size_t offset = 0;
        for (int p = 0; p < kPlanes; ++p) {
            size_t cell = kCellBytes[p];
            f(RowPart{r.planes[p] + at * cell, r.undo[p] + at * cell, kept + offset,
                      scratch + offset, cell},
              p, y);
            offset += size_t(r.count) * cell;
        }
    }
}

// Moved and exchanged bytes of one plane's row: `moved` of them shift, `count` are exchanged.
struct RowBytes {
    size_t moved, count;
};

RowBytes BytesOf(const RowPart& part) {
    const ShiftRecord& r = s_Record;
    return {size_t(r.right - r.x - r.count) * part.cell, size_t(r.count) * part.cell};
}

// The row shifts right: the record's cells come in at x, those pushed past the edge go into it.
void PushRight(const RowPart& part) {
    RowBytes n = BytesOf(part);
    std::memcpy(part.scratch, part.cells + n.moved, n.count);
    std::memmove(part.cells + n.count, part.cells, n.moved);
    std::memcpy(part.cells, part.kept, n.count);
    std::memcpy(part.kept, part.scratch, n.count);
}

// The row shifts back left: the record's cells come in at the edge, those at x go into it.
void PullLeft(const RowPart& part) {
    RowBytes n = BytesOf(part);
    std::memcpy(part.scratch, part.cells, n.count);
    std::memmove(part.cells, part.cells + n.count, n.moved);
    std::memcpy(part.cells + n.moved, part.kept, n.count);
    std::memcpy(part.kept, part.scratch, n.count);
}

// What the ordinary record would hold: the image's other side of the insertion.
void WriteUndoCopy(const RowPart& part) {
    RowBytes n = BytesOf(part);
    if (s_Record.inserted) {
        std::memcpy(part.undo, part.cells + n.count, n.moved);
        std::memcpy(part.undo + n.moved, part.kept, n.count);
    } else {
        std::memcpy(part.undo, part.kept, n.count);
        std::memcpy(part.undo + n.count, part.cells, n.moved);
    }
}

} // namespace

int InsertColumnsWithShiftRecord(int32_t x, int32_t right, int32_t top, int32_t bottom,
                                 int32_t count, uint8_t stitch) {
    ShiftRecord r = CurrentBuffers();
    s_Record.kept = 0;
    if (!BuffersReady(r)) return 0;
    r.x = std::max(x, 0), r.right = std::min(right, g_ImageWidth);
    r.top = std::max(top, 0), r.bottom = std::min(bottom, g_ImageHeight);
    r.count = std::min(count, r.right - r.x);
    if (r.count < 1 || r.bottom <= r.top) return 1;
    size_t rows = size_t(r.bottom - r.top) + 1;
    if (!ReserveColumns(rows * size_t(r.count) * kRecordCellBytes)) return 0;
    r.kept = 1, r.inserted = 1;
    s_Record = r;
    const uint8_t fresh[kPlanes] = {0, stitch, 0};
    ForEachRowPart([&](const RowPart& part, int p, int32_t) {
        RowBytes n = BytesOf(part);
        std::memcpy(part.kept, part.cells + n.moved, n.count);
        std::memmove(part.cells + n.count, part.cells, n.moved);
        std::memset(part.cells, fresh[p], n.count);
    });
    return 1;
}

int ExchangeShiftRecord() {
    if (!RecordValid()) return 0;
    if (s_Record.inserted)
        ForEachRowPart([](const RowPart& part, int, int32_t) { PullLeft(part); });
    else
        ForEachRowPart([](const RowPart& part, int, int32_t) { PushRight(part); });
    s_Record.inserted = !s_Record.inserted;
    return 1;
}

void ExpandShiftRecord() {
    if (!RecordValid()) return;
    ForEachRowPart([](const RowPart& part, int p, int32_t y) {
        WriteUndoCopy(part);
        if (p == 0) g_UndoRowSpans[y] = {s_Record.x, s_Record.right - 1, g_ImageWidth + 1, -1};
    });
    s_Record.kept = 0;
}

void DropShiftRecord() {
    s_Record.kept = 0;
}

void FreeShiftRecord() {
    s_Record.kept = 0;
    std::free(s_Columns);
    s_Columns = nullptr;
    s_ColumnsCapacity = 0;
}
