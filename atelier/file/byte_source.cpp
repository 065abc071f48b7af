/*
 * Walks bytes held in memory or in a stdio file by the same rules: a seek beyond the ends answers
 * 0, and a read near the end answers fewer bytes than asked. The integer readers build on Read and
 * turn such a short read into a 0 answer.
 */
#include "file/byte_source.h"

#include <cstring>

int64_t MemoryByteSource::Size() {
    return size;
}

int MemoryByteSource::Seek(int64_t to) {
    if (to < 0 || to > size) return 0;
    position = to;
    return 1;
}

int64_t MemoryByteSource::Tell() {
    return position;
}

int64_t MemoryByteSource::Read(void* buffer, int64_t count) {
    if (count <= 0) return 0;
    // Cut to what is left: at position 6 of 10 bytes, a request for 8 copies 4.
    int64_t n = count < size - position ? count : size - position;
    if (n <= 0) return 0;
    std::memcpy(buffer, bytes + position, size_t(n));
    position += n;
    return n;
}

int64_t FileByteSource::Size() {
    // Measuring the size moves the file position, so the old one is noted and put back.
    off_t here = ftello(file);
    if (here < 0 || fseeko(file, 0, SEEK_END) != 0) return -1;
    off_t end = ftello(file);
    if (fseeko(file, here, SEEK_SET) != 0) return -1;
    return end;
}

int FileByteSource::Seek(int64_t to) {
    int64_t size = Size();
    if (to < 0 || size < 0 || to > size) return 0;
    return fseeko(file, off_t(to), SEEK_SET) == 0;
}

int64_t FileByteSource::Tell() {
    return ftello(file);
}

int64_t FileByteSource::Read(void* buffer, int64_t count) {
    if (count <= 0) return 0;
    return int64_t(fread(buffer, 1, size_t(count), file));
}

int ReadInt32(ByteSource* source, int32_t* value) {
    uint8_t b[4];
    if (source->Read(b, 4) != 4) return 0;
    *value =
        int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return 1;
}

// The bytes FE FF join to 0xFFFE, which the int16_t cast turns into -2.
int ReadInt16(ByteSource* source, int32_t* value) {
    uint8_t b[2];
    if (source->Read(b, 2) != 2) return 0;
    *value = int16_t(uint16_t(b[0] | b[1] << 8));
    return 1;
}

int ReadInt16Pair(ByteSource* source, int32_t* first, int32_t* second) {
    return ReadInt16(source, first) && ReadInt16(source, second);
}

int SkipBytes(ByteSource* source, int64_t count) {
    if (count < 0) return 0;
    return source->Seek(source->Tell() + count);
}
