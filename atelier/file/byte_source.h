// Plain byte sources for the readers of the program's own formats: a file or a memory buffer
// behind one small interface, so the readers can be driven from a buffer without any toolkit.
#pragma once

#include <cstdint>
#include <cstdio>

struct ByteSource {
    virtual ~ByteSource() = default;
    // Total size in bytes; -1 when it is unknown.
    virtual int64_t Size() = 0;
    // 1 when the position is inside [0, Size()].
    virtual int Seek(int64_t position) = 0;
    virtual int64_t Tell() = 0;
    // Reads up to count bytes at the position and moves past them; answers the bytes read.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
};

struct MemoryByteSource : ByteSource {
    MemoryByteSource(const uint8_t* bytes, int64_t size) : bytes(bytes), size(size) {}
    int64_t Size() override;
    int Seek(int64_t position) override;
    int64_t Tell() override;
    int64_t Read(void* buffer, int64_t count) override;

    const uint8_t* bytes;
    int64_t size;
    int64_t position = 0;
};

// Reads an open file; the caller opens and closes it.
struct FileByteSource : ByteSource {
    explicit FileByteSource(FILE* file) : file(file) {}
    int64_t Size() override;
    int Seek(int64_t position) override;
    int64_t Tell() override;
    int64_t Read(void* buffer, int64_t count) override;

    FILE* file;
};

// Little-endian values; 1 when all their bytes were there.
int ReadInt32(ByteSource* source, int32_t* value);
// Two bytes as a signed value widened to 32 bits.
int ReadInt16(ByteSource* source, int32_t* value);
int ReadInt16Pair(ByteSource* source, int32_t* first, int32_t* second);
// Moves count bytes on; 0 when that would leave the source.
int SkipBytes(ByteSource* source, int64_t count);
