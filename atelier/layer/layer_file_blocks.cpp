/*
 * Moves picture streams and layer records between memory and the blocks of a layer file. The
 * imaging kit works on paths, so a stream passes through a temporary file on its way into or out
 * of a block. A pattern-layer block is the stream followed by the tail, and its trailer comes
 * last, which is why reading starts at the end of the file: FindNextBlock steps from trailer to
 * trailer, and ReadPatternLayerTail then takes the fixed-size parts in front of one.
 */
#include "layer/layer_file_blocks.h"

#include "drawarea/image_buffers.h"
#include "layer/layer_files.h"
#include "shell/user_settings.h"

#include "platform/files.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kCopyBlock = 1 << 20;
constexpr int32_t kHeaderTail = 4; // the bytes after the 1064-byte header, written as 0

// A fresh file for the kit to write or read a stream through; empty when none could be made.
std::string MakeStreamFile() {
    // mkstemp replaces the six X in place, so it needs a writable, terminated copy of the name.
    // The file exists, empty, on return, and the caller must remove it.
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) return "";
    std::string name = (folder / "atelier-layer-XXXXXX").string();
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    int fd = mkstemp(buffer.data());
    if (fd < 0) return "";
    close(fd);
    return buffer.data();
}

// Copies the whole file to fd; its length, or -1.
int64_t CopyFileToFd(const char* path, int fd) {
    FILE* in = OpenRegularFileForReading(path);
    if (!in) return -1;
    std::vector<uint8_t> block(kCopyBlock);
    int64_t total = 0;
    for (size_t n; (n = fread(block.data(), 1, block.size(), in)) > 0; total += int64_t(n)) {
        if (!WriteFileDescriptorFully(fd, block.data(), n)) {
            // The break skips the loop's own addition to `total`, so the -1 survives.
            total = -1;
            break;
        }
    }
    // fread also gives 0 on an error, which only ferror tells from the end of the file.
    if (ferror(in)) total = -1;
    fclose(in);
    return total;
}

// Answers 1 only when the whole range was copied; a range that runs past the end of `in` fails on
// the short read. A length of 2.5 MiB goes in steps of 1, 1 and 0.5 MiB.
int CopyRangeToFile(FILE* in, int64_t offset, int64_t length, const char* path) {
    FILE* out = std::fopen(path, "wb");
    if (!out) return 0;
    int ok = fseeko(in, offset, SEEK_SET) == 0;
    std::vector<uint8_t> block(kCopyBlock);
    while (ok && length > 0) {
        size_t want = size_t(std::min<int64_t>(length, int64_t(block.size())));
        ok = fread(block.data(), 1, want, in) == want && fwrite(block.data(), 1, want, out) == want;
        length -= int64_t(want);
    }
    // fclose comes first so that the file is closed even after a failure, and its result counts
    // because buffered bytes may only be written there.
    return std::fclose(out) == 0 && ok;
}

// The chain's markers and the two of the layer blocks.
int IsLayerFileMarker(const char* marker) {
    return IsKnownTrailerMarker(marker) || std::strcmp(marker, kPatternLayerMarker) == 0 ||
           std::strcmp(marker, kTempPatternLayerMarker) == 0;
}

} // namespace

int64_t WriteKitStream(int fd, const KitSaveRequest* request) {
    std::string stream = MakeStreamFile();
    if (stream.empty()) return -1;
    int64_t length = -1;
    if (SaveImageArea(stream.c_str(), request) == IMAGING_OK)
        length = CopyFileToFd(stream.c_str(), fd);
    RemoveFile(stream.c_str());
    return length;
}

// A failed copy is reported as IMAGING_ERROR_OPEN too. The stream file is removed whatever the
// outcome.
int ReadKitStream(FILE* file, int64_t offset, int64_t length, ImageBuffer* image,
                  ImagingRowCallback callback, void* user) {
    std::string stream = MakeStreamFile();
    if (stream.empty()) return IMAGING_ERROR_OPEN;
    int result = IMAGING_ERROR_OPEN;
    if (CopyRangeToFile(file, offset, length, stream.c_str()))
        result = LoadImageBgr24(stream.c_str(), image, callback, user);
    RemoveFile(stream.c_str());
    return result;
}

// `bounds` goes into the record in place of the layer's own, so a caller can store other
// coordinates without touching the layer.
int WritePatternLayerTail(int fd, const LayerRecord& layer, Rect bounds, int32_t width,
                          int32_t height, const TrailerRecord& trailer) {
    LayerRecordFile record = {};
    record.kind = layer.kind;
    std::memcpy(record.name, layer.name, sizeof record.name);
    record.index = layer.index;
    record.shown = layer.shown;
    record.selected = layer.selected;
    record.bounds[0] = bounds.left;
    record.bounds[1] = bounds.top;
    record.bounds[2] = bounds.right;
    record.bounds[3] = bounds.bottom;
    record.objectCount = layer.objectCount;
    const Rect& o = layer.objectBounds;
    record.objectBounds[0] = o.left, record.objectBounds[1] = o.top;
    record.objectBounds[2] = o.right, record.objectBounds[3] = o.bottom;
    uint8_t header[sizeof(ImageInfoBlock) + kHeaderTail] = {};
    // A layer without its own info block borrows the image's; either way the copy gets this
    // picture's size. Rows count without padding: 101 x 10 pixels give 3030 bytes.
    ImageInfoBlock info = layer.info ? *layer.info : *g_ImageInfo;
    info.header.width = width;
    info.header.height = height;
    info.header.sizeImage = uint32_t(size_t(width) * size_t(height) * 3);
    std::memcpy(header, &info, sizeof info);
    uint8_t tail[kTrailerRecordSize];
    EncodeTrailerRecord(&trailer, tail);
    return WriteFileDescriptorFully(fd, &record, sizeof record) &&
           WriteFileDescriptorFully(fd, header, sizeof header) &&
           WriteFileDescriptorFully(fd, tail, sizeof tail);
}

// A block's size includes its trailer. In a file of 10000 bytes, a last block of 3000 has its
// trailer at 9852 and its payload at 7000, and the next call looks for a trailer ending at 7000.
int FindNextBlock(BlockWalk* walk, const char* marker, TrailerRecord* record, int64_t* payload) {
    while (walk->walked + kTrailerRecordSize <= walk->size) {
        int64_t end = walk->size - walk->walked;
        uint8_t bytes[kTrailerRecordSize];
        if (fseeko(walk->file, end - kTrailerRecordSize, SEEK_SET) != 0 ||
            fread(bytes, 1, sizeof bytes, walk->file) != sizeof bytes)
            return 0;
        if (!DecodeTrailerRecord(bytes, record) || !IsLayerFileMarker(record->marker)) return 0;
        // The lower limit makes each step move on, so the walk ends; the upper one keeps the
        // payload start from going below 0.
        if (record->blockSize < kTrailerRecordSize || record->blockSize > end) return 0;
        walk->walked += record->blockSize;
        if (std::strcmp(record->marker, marker) != 0) continue;
        *payload = end - record->blockSize;
        return 1;
    }
    return 0;
}

int ReadPatternLayerTail(FILE* file, int64_t blockEnd, LayerRecord* layer,
                         ImageInfoHeader* header) {
    LayerRecordFile record;
    uint8_t bytes[sizeof(ImageInfoBlock) + kHeaderTail];
    // The tail is found by its fixed sizes: 148 + 1068 + 200 bytes, so a block ending at 10000 has
    // its record at 8584. Both parts are read before the layer is touched, so a failure leaves it
    // and the header unchanged.
    int64_t at = blockEnd - kTrailerRecordSize - int64_t(sizeof bytes) - int64_t(sizeof record);
    if (at < 0 || fseeko(file, at, SEEK_SET) != 0 ||
        fread(&record, 1, sizeof record, file) != sizeof record ||
        fread(bytes, 1, sizeof bytes, file) != sizeof bytes)
        return 0;
    *layer = {};
    // The layer was just overwritten with an empty one, so buffers it owned must have been
    // released before the call. The object count and object bounds of the record are not taken
    // over.
    layer->kind = record.kind;
    std::memcpy(layer->name, record.name, sizeof layer->name);
    // The name comes from the file and may fill its field without a terminator.
    layer->name[kLayerNameSize - 1] = '\0';
    layer->index = record.index;
    layer->shown = record.shown;
    layer->selected = record.selected;
    layer->bounds = {record.bounds[0], record.bounds[1], record.bounds[2], record.bounds[3]};
    std::memcpy(header, bytes, sizeof *header);
    return 1;
}
