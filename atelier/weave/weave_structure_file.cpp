/*
 * Converts a weave structure grid to the bytes of a library file and back, and moves those bytes
 * to and from disk. Reading loads the file whole, checks its length against its own header and
 * only then fills the caller's grid; writing encodes everything in memory first and hands it over
 * in one call. The decoder and encoder share one layout, so a change to either needs the same
 * change in the other.
 */
#include "weave/weave_structure_file.h"

#include "shell/user_settings.h"

#include "platform/files.h"

#include <cstdio>
#include <cstring>

namespace {

int32_t ReadInt32(const uint8_t* p) {
    // Bytes are widened to unsigned before shifting, since a top byte of 0x80 or more would
    // overflow a signed int. Lowest byte first: 44, 1, 0, 0 gives 300.
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}

void PutInt32(std::vector<uint8_t>& out, int32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(uint32_t(value) >> (8 * i)));
}

} // namespace

int DecodeWeaveStructure(const uint8_t* bytes, int64_t size, WeaveStructureGrid* out) {
    if (size < 8 || size > kMaxWeaveStructureFileSize) return 0;
    int64_t width = ReadInt32(bytes), height = ReadInt32(bytes + 4);
    if (width < 1 || height < 1) return 0;
    // Beyond this the rows alone would pass the size limit, and the products below stay small.
    if (width > 4096 || height > kMaxWeaveStructureFileSize) return 0;
    int64_t rowBytes = width * width;
    // An exact match, so both short and overlong files are refused. A grid 4 wide and 3 high needs
    // 8 + 3 x 16 = 56 bytes.
    if (size != 8 + height * rowBytes) return 0;
    // The caller's grid is first touched here, after the last check, so a refusal leaves it as it
    // was.
    out->width = int32_t(width);
    out->height = int32_t(height);
    out->cells.resize(size_t(width * height));
    for (int64_t r = 0; r < height; ++r) {
        // Skips the header, the earlier rows and width - 1 copies. With width 4, row 1 starts at 8
        // + 16 = 24 and its last copy at 36.
        const uint8_t* lastCopy = bytes + 8 + r * rowBytes + (width - 1) * width;
        std::memcpy(&out->cells[size_t(r * width)], lastCopy, size_t(width));
    }
    return 1;
}

std::vector<uint8_t> EncodeWeaveStructure(const uint8_t* cells, int32_t width, int32_t height) {
    std::vector<uint8_t> out;
    out.reserve(8 + size_t(height) * size_t(width) * size_t(width));
    PutInt32(out, width);
    PutInt32(out, height);
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* row = cells + size_t(r) * size_t(width);
        for (int32_t copy = 0; copy < width; ++copy)
            out.insert(out.end(), row, row + width);
    }
    return out;
}

int ReadFileBytes(const char* path, int64_t maxSize, std::vector<uint8_t>* bytes) {
    FILE* file = OpenRegularFileForReading(path);
    if (!file) return 0;
    int ok = std::fseek(file, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(file) : -1;
    // A failed seek or ftell arrives as -1 and is caught by the size >= 0 test.
    ok = size >= 0 && size <= maxSize && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes->resize(size_t(size));
        // A short read counts as failure, though the vector has already been resized by then.
        ok = std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
    }
    std::fclose(file);
    return ok;
}

int ReadWeaveStructureFile(const char* path, WeaveStructureGrid* out) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, kMaxWeaveStructureFileSize, &bytes)) return 0;
    return DecodeWeaveStructure(bytes.data(), int64_t(bytes.size()), out);
}

int WriteWeaveStructureFile(const char* path, const uint8_t* cells, int32_t width, int32_t height) {
    std::vector<uint8_t> bytes = EncodeWeaveStructure(cells, width, height);
    return ReplaceFileContents(path, std::string(bytes.begin(), bytes.end()));
}

std::string WeaveLibraryFolder() {
    return g_ProgramDir + "weave/";
}

std::string WeaveStructurePath(const char* name) {
    return WeaveLibraryFolder() + name;
}
