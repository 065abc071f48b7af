#include "file/trailer_chain.h"

#include <cstring>
#include <unistd.h>

namespace {

// In the order the walk tests them.
const char* const kKnownMarkers[] = {
    kHeaderBlockMarker,          "Knit Information",      "Knit Stitch Header",
    "S1 Stitch Information",     "S2 Stitch Information", "S1 Stitch Information (1)",
    "S2 Stitch Information (1)", "Stitch Thumbnail",      "Print Stitch Information",
    "Weave Pattern Information", kWindowBlockMarker,
};

void PutInt32(uint8_t* at, int32_t value) {
    uint32_t v = uint32_t(value);
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
    at[2] = uint8_t(v >> 16);
    at[3] = uint8_t(v >> 24);
}

int32_t GetInt32(const uint8_t* at) {
    return int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 |
                   uint32_t(at[3]) << 24);
}

} // namespace

void EncodeTrailerRecord(const TrailerRecord* record, uint8_t bytes[kTrailerRecordSize]) {
    std::memset(bytes, 0, kTrailerRecordSize);
    size_t length = strnlen(record->marker, kTrailerMarkerSize - 1);
    std::memcpy(bytes, record->marker, length);
    PutInt32(bytes + 32, record->kind);
    PutInt32(bytes + 36, record->width);
    PutInt32(bytes + 40, record->height);
    PutInt32(bytes + 44, record->blockSize);
    bytes[48] = record->tag;
}

int DecodeTrailerRecord(const uint8_t bytes[kTrailerRecordSize], TrailerRecord* record) {
    if (!std::memchr(bytes, 0, kTrailerMarkerSize)) return 0;
    std::memcpy(record->marker, bytes, kTrailerMarkerSize);
    record->kind = GetInt32(bytes + 32);
    record->width = GetInt32(bytes + 36);
    record->height = GetInt32(bytes + 40);
    record->blockSize = GetInt32(bytes + 44);
    record->tag = bytes[48];
    return 1;
}

int IsKnownTrailerMarker(const char* marker) {
    for (const char* known : kKnownMarkers) {
        if (std::strcmp(marker, known) == 0) return 1;
    }
    return 0;
}

int FindTrailerBlock(ByteSource* source, const char* marker, TrailerRecord* record) {
    int64_t size = source->Size();
    int64_t stepBack = 0;
    uint8_t bytes[kTrailerRecordSize];
    for (;;) {
        if (size - stepBack < kTrailerRecordSize) return 0;
        if (!source->Seek(size - stepBack - kTrailerRecordSize)) return 0;
        if (source->Read(bytes, kTrailerRecordSize) != kTrailerRecordSize) return 0;
        if (!DecodeTrailerRecord(bytes, record) || !IsKnownTrailerMarker(record->marker)) return 0;
        int64_t blockSize = record->blockSize;
        if (blockSize < kTrailerRecordSize || stepBack + blockSize > size) return 0;
        if (std::strcmp(record->marker, marker) == 0)
            return source->Seek(size - stepBack - blockSize);
        stepBack += blockSize;
    }
}

FILE* OpenTrailerAppend(const char* path) {
    FILE* file = std::fopen(path, "r+b");
    if (!file) return nullptr;
    if (fseeko(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

int FinishTrailerAppend(FILE* file, const TrailerRecord* record) {
    uint8_t bytes[kTrailerRecordSize];
    EncodeTrailerRecord(record, bytes);
    int ok = std::fwrite(bytes, 1, kTrailerRecordSize, file) == size_t(kTrailerRecordSize);
    ok = std::fflush(file) == 0 && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    ok = !std::ferror(file) && ok;
    return std::fclose(file) == 0 && ok;
}
