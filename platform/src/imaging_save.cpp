/*
 * Turns a save request into the bytes of a picture file, in memory, at the offset of an open
 * descriptor, or under a path. Requests are checked first; 24-bit BMP, TIFF and PNG are then
 * written piece by piece through a PutBytes sink, the kit's other encoders work on a gathered
 * SaveArea, and the rest goes to ImageMagick. A save to a path encodes everything before it
 * touches the file, and then goes through a temporary.
 */
#include "platform/imaging_save.h"

#include "encode_internal.h"
#include "file_write.h"
#include "platform/imaging.h"
#include "platform/interrupted_saves.h"

#include <Magick++.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// These formats go to the kit's encoders at any depth; a new one also needs its case in EncodeOwn.
bool IsOwnFormat(int32_t format) {
    switch (format) {
    case KIT_FORMAT_MSP:
    case KIT_FORMAT_MAC:
    case KIT_FORMAT_WPG:
    case KIT_FORMAT_WMF:
    case KIT_FORMAT_EPS:
    case KIT_FORMAT_PAT:
        return true;
    }
    return false;
}

bool IsOneBitFormat(int32_t format) {
    return format == KIT_FORMAT_MAC || format == KIT_FORMAT_MSP || format == KIT_FORMAT_CAL;
}

bool IsKnownFormat(int32_t format) {
    switch (format) {
    case KIT_FORMAT_PCX:
    case KIT_FORMAT_GIF:
    case KIT_FORMAT_TIF:
    case KIT_FORMAT_TGA:
    case KIT_FORMAT_BMP:
    case KIT_FORMAT_JPG:
    case KIT_FORMAT_CAL:
    case KIT_FORMAT_RAS:
    case KIT_FORMAT_PCT:
    case KIT_FORMAT_OS2:
    case KIT_FORMAT_PNG:
    case KIT_FORMAT_PSD:
        return true;
    }
    return IsOwnFormat(format);
}

// Later steps rely on what is checked here: a callback, a known format, 8 or 24 bits, a palette of
// 1 to 256 entries for 8 bits, and sides of at least 1.
int CheckRequest(const KitSaveRequest* request) {
    if (!request || !request->rows || !IsKnownFormat(request->format))
        return IMAGING_ERROR_ARGUMENT;
    if (request->areaBits != 24 && request->areaBits != 8) return IMAGING_ERROR_ARGUMENT;
    if (request->areaBits == 8 &&
        (!request->palette || request->paletteCount < 1 || request->paletteCount > 256))
        return IMAGING_ERROR_ARGUMENT;
    if (request->width < 1 || request->height < 1) return IMAGING_ERROR_ARGUMENT;
    // The product is taken in 64 bits and counts three bytes a pixel even for an 8-bit area, so
    // one limit serves both depths.
    if (request->width > kImagingMaxSide || request->height > kImagingMaxSide ||
        int64_t(request->width) * request->height * 3 > kImagingMaxBytes)
        return IMAGING_ERROR_TOO_LARGE;
    if (request->format == KIT_FORMAT_MAC &&
        (request->width > kMacPaintWidth || request->height > kMacPaintHeight))
        return IMAGING_ERROR_TOO_LARGE;
    return IMAGING_OK;
}

// Both the area and the file must have 8 bits; a 24-bit area saved with 8 bits needs its colours
// reduced and does not count.
bool IsOwnPaletteSave(const KitSaveRequest* request) {
    return request->areaBits == 8 && request->fileBits == 8 &&
           HasOwnPaletteEncoder(request->format);
}

// ImageMagick's Sun raster writer leaves the rows' padding out of the stated length, and its
// reader then drops the last rows of an odd-width picture.
bool IsOwnSunRasterSave(const KitSaveRequest* request) {
    return request->format == KIT_FORMAT_RAS && request->fileBits == 24;
}

struct StreamedWriter {
    uint64_t (*fileBytes)(const KitSaveRequest* request); // null where not known before
    int (*write)(const KitSaveRequest* request, PutBytes put, void* sink);
};

// Answers null unless area and file both have 24 bits, so callers use it as the test for streaming
// too. The writers are static, so the pointer stays valid.
const StreamedWriter* StreamedWriterFor(const KitSaveRequest* request) {
    static const StreamedWriter kBmp = {Bmp24FileBytes, EncodeBmp24};
    static const StreamedWriter kTiff = {Tiff24FileBytes, EncodeTiff24};
    static const StreamedWriter kPng = {nullptr, EncodePng24};
    if (request->areaBits != 24 || request->fileBits != 24) return nullptr;
    if (request->format == KIT_FORMAT_BMP) return &kBmp;
    if (request->format == KIT_FORMAT_TIF) return &kTiff;
    if (request->format == KIT_FORMAT_PNG) return &kPng;
    return nullptr;
}

// Bytes may come in any order: a put past the end grows the string, with zeros in a gap, and one
// inside it overwrites what is there.
bool PutInString(const char* bytes, size_t size, uint64_t offset, void* sink) {
    std::string& out = *static_cast<std::string*>(sink);
    if (out.size() < offset + size) out.resize(offset + size);
    std::memcpy(out.data() + offset, bytes, size);
    return true;
}

// A file the caller holds open, its bytes placed after those already before its offset.
struct FileSink {
    int fd;
    off_t start;
    uint64_t end = 0; // beyond the last byte placed
};

// A pwrite may take only part of the bytes, so the loop goes on from where it stopped. The
// descriptor's own offset does not move, which keeps start valid for each later put.
bool PutInFile(const char* bytes, size_t size, uint64_t offset, void* sink) {
    FileSink* file = static_cast<FileSink*>(sink);
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(file->fd, bytes + done, size - done, file->start + off_t(offset + done));
        if (n <= 0) break;
        done += size_t(n);
    }
    // Takes the maximum because a later put may fill in bytes before the end.
    file->end = std::max(file->end, offset + done);
    return done == size;
}

bool WriteFully(int fd, const char* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, bytes + done, size - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    return done == size;
}

int EncodeOwn(const KitSaveRequest* request, std::string& out) {
    if (const StreamedWriter* writer = StreamedWriterFor(request)) {
        uint64_t size = writer->fileBytes ? writer->fileBytes(request) : 0;
        // Reserving spares the string its regrowth; an unknown size counts as 0 and reserves
        // nothing.
        if (size <= 0xFFFFFFFFu) out.reserve(size_t(size));
        return writer->write(request, PutInString, &out);
    }
    SaveArea area;
    int result = GatherSaveArea(request, &area);
    if (result != IMAGING_OK) return result;
    // The palette and Sun raster tests come before the switch, so an 8-bit save of a format with a
    // palette encoder does not reach its general one.
    if (IsOwnPaletteSave(request)) return EncodePaletteFile(request->format, area, out);
    if (IsOwnSunRasterSave(request)) return EncodeSunRaster24(area, out);
    switch (request->format) {
    case KIT_FORMAT_MSP:
        return EncodeMsp(area, out);
    case KIT_FORMAT_MAC:
        return EncodeMacPaint(area, out);
    case KIT_FORMAT_WPG:
        return EncodeWpg(area, out);
    case KIT_FORMAT_WMF:
        return EncodeWmf(area, out);
    case KIT_FORMAT_EPS:
        return EncodeEps(area, out);
    }
    // PAT is what remains of IsOwnFormat's list after the cases above.
    return EncodePat(area, out);
}

} // namespace

// Collects the callback's rows in batches and stores them in reverse order: with a height of 100,
// its row 0 lands in row 99 of the area and its row 99 in row 0. A callback that answers 0 ends
// the save with IMAGING_ERROR_ARGUMENT.
int GatherSaveArea(const KitSaveRequest* request, SaveArea* area) {
    area->width = request->width;
    area->height = request->height;
    area->bits = request->areaBits;
    area->resolution = request->resolution;
    int32_t rowBytes = request->width * (request->areaBits / 8);
    try {
        area->pixels.resize(size_t(rowBytes) * size_t(request->height));
    } catch (const std::bad_alloc&) {
        return IMAGING_ERROR_NO_MEMORY;
    }
    std::vector<uint8_t> batch(size_t(rowBytes) * kKitSaveRowBatch);
    for (int32_t first = 0; first < request->height; first += kKitSaveRowBatch) {
        // The last batch may be shorter than the others.
        int32_t count = std::min(kKitSaveRowBatch, request->height - first);
        if (!request->rows(batch.data(), first, count, rowBytes, request->userData))
            return IMAGING_ERROR_ARGUMENT;
        for (int32_t i = 0; i < count; ++i) {
            int64_t top = int64_t(request->height) - 1 - (first + i);
            std::memcpy(area->pixels.data() + top * rowBytes, batch.data() + int64_t(i) * rowBytes,
                        size_t(rowBytes));
        }
    }
    if (request->areaBits == 8) {
        area->paletteCount = request->paletteCount;
        std::memcpy(area->palette, request->palette, size_t(request->paletteCount) * 4);
        // Indexes beyond the palette become 0, so the encoders can look up each pixel without a
        // check.
        for (uint8_t& index : area->pixels)
            if (index >= request->paletteCount) index = 0;
    }
    return IMAGING_OK;
}

// Low byte first, so 0x1234 gives 34 12; bits above the sixteenth are dropped.
void PutLe16(std::string& out, uint32_t value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char(value >> 8 & 0xFF));
}

void PutLe32(std::string& out, uint32_t value) {
    PutLe16(out, value & 0xFFFF);
    PutLe16(out, value >> 16);
}

// High byte first, so 0x12345678 gives 12 34 56 78, where PutLe32 gives 78 56 34 12.
void PutBe32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char(value >> shift & 0xFF));
}

// Leaves bytes empty on every error, also when an encoder had already put part of the file there.
int EncodeImageArea(const KitSaveRequest* request, std::string* bytes) {
    bytes->clear();
    int result = CheckRequest(request);
    if (result != IMAGING_OK) return result;
    KitSaveRequest asked = *request;
    // Done on a copy, as the request belongs to the caller, and before the tests below: with
    // fileBits at 1 these formats can no longer match the palette encoders.
    if (IsOneBitFormat(asked.format)) asked.fileBits = 1;
    try {
        if (IsOwnFormat(asked.format) || IsOwnPaletteSave(&asked) || IsOwnSunRasterSave(&asked) ||
            StreamedWriterFor(&asked)) {
            result = EncodeOwn(&asked, *bytes);
        } else {
            Magick::Blob blob;
            result = EncodeWithMagick(&asked, &blob);
            if (result == IMAGING_OK)
                bytes->assign(static_cast<const char*>(blob.data()), blob.length());
        }
    } catch (const std::bad_alloc&) {
        result = IMAGING_ERROR_NO_MEMORY;
    }
    if (result != IMAGING_OK) bytes->clear();
    return result;
}

// Writes from the descriptor's current offset, so a picture can follow other data in the same
// file. On an error part of it may already be written.
int WriteImageArea(int fd, const KitSaveRequest* request) {
    int result = CheckRequest(request);
    if (result != IMAGING_OK) return result;
    if (const StreamedWriter* writer = StreamedWriterFor(request)) {
        FileSink file = {fd, lseek(fd, 0, SEEK_CUR)};
        // The streamed formats place bytes by offset and so need a descriptor that can seek; a
        // pipe fails here.
        if (file.start < 0) return IMAGING_ERROR_OPEN;
        try {
            result = writer->write(request, PutInFile, &file);
        } catch (const std::bad_alloc&) {
            return IMAGING_ERROR_NO_MEMORY;
        }
        // The offset ends after the file, as a plain write of it would leave it.
        if (result == IMAGING_OK && lseek(fd, file.start + off_t(file.end), SEEK_SET) < 0)
            return IMAGING_ERROR_OPEN;
        return result;
    }
    std::string bytes;
    result = EncodeImageArea(request, &bytes);
    if (result != IMAGING_OK) return result;
    return WriteFully(fd, bytes.data(), bytes.size()) ? IMAGING_OK : IMAGING_ERROR_OPEN;
}

// Encoding comes first, so a request that cannot be encoded leaves an existing file as it was.
int SaveImageArea(const char* path, const KitSaveRequest* request) {
    if (!path || !*path) return IMAGING_ERROR_ARGUMENT;
    std::string bytes;
    int result = EncodeImageArea(request, &bytes);
    if (result != IMAGING_OK) return result;
    return WriteFileWhole(path, bytes.data(), bytes.size());
}

// A file that is there must be writable: its protection is the designer's, and a rename would
// pass it by. The new file keeps the old one's permissions.
int WriteFileWhole(const char* path, const void* data, size_t size) {
    struct stat old;
    // A path where stat finds nothing is a new file and passes; a directory or a device is
    // refused.
    if (stat(path, &old) == 0 && (!S_ISREG(old.st_mode) || access(path, W_OK) != 0))
        return IMAGING_ERROR_OPEN;
    SaveTemporary temporary;
    if (!CreateSaveTemporary(path, &temporary)) return IMAGING_ERROR_OPEN;
    // The data goes to the temporary, so a full disk costs only that and not the old file.
    if (!WriteFully(temporary.fd, static_cast<const char*>(data), size)) {
        DiscardSaveTemporary(&temporary);
        return IMAGING_ERROR_OPEN;
    }
    return PutSaveTemporaryInPlace(&temporary, path) ? IMAGING_OK : IMAGING_ERROR_OPEN;
}
