/*
 * Writes the finished file's length into the header of a BMP or OS2 file; other formats pass
 * through unchanged.
 */
#include "file/saved_file_fixups.h"

#include "platform/imaging_save.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

constexpr long kBitmapFileSizeOffset = 2;

// A bitmap file header's size field is the length of the file, which readers compare with
// the file they hold.
int SetBitmapFileSize(const char* path) {
    struct stat info;
    // The field has 32 bits, so a longer file fails here.
    if (stat(path, &info) != 0 || info.st_size > int64_t(UINT32_MAX)) return 0;
    FILE* file = std::fopen(path, "r+b");
    if (!file) return 0;
    // Stored low byte first: 70000 is 0x11170 and goes out as 70 11 01 00 in hexadecimal.
    uint32_t size = uint32_t(info.st_size);
    const unsigned char bytes[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16),
                                    uint8_t(size >> 24)};
    unsigned char magic[2] = {};
    int ok = std::fread(magic, 1, 2, file) == 2 && magic[0] == 'B' && magic[1] == 'M' &&
             std::fseek(file, kBitmapFileSizeOffset, SEEK_SET) == 0 &&
             std::fwrite(bytes, 1, sizeof bytes, file) == sizeof bytes;
    // Closing comes first so that it happens after a failure too, and a late write error still
    // counts.
    return std::fclose(file) == 0 && ok;
}

} // namespace

int FixUpSavedFile(const char* path, int32_t format) {
    switch (format) {
    case KIT_FORMAT_BMP:
    case KIT_FORMAT_OS2:
        return SetBitmapFileSize(path);
    }
    return 1;
}
