// The 24-bit PNG, byte for byte as saved files have always been. ImageMagick's coder writes an
// area of more than 256 colours as 8-bit RGB: the gamma and primaries of sRGB, a white
// background, the resolution, rows top first behind libpng's adaptive filters, deflated at
// level 7 with zlib's largest memory, in IDAT chunks of 32 kilobytes. Fewer colours it turns
// into a palette or grey of its own choosing, so those areas still go to it. The rows are taken
// from the top down, a batch at a time; the batches are held only until the 257th colour shows.
#include "encode_internal.h"
#include "platform/imaging.h"

#include <Magick++.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int kZlibLevel = 7;
constexpr int kZlibMemoryLevel = 9;
constexpr size_t kIdatBytes = 32768;
constexpr size_t kPutBytes = 1 << 20;
constexpr int32_t kPaletteColours = 256;

// The colours of an area, counted up to one beyond a palette's.
struct ColourSet {
    static constexpr uint32_t kSlots = 1024; // a power of two, well above 257
    static constexpr uint32_t kEmpty = 0xFFFFFFFF;
    uint32_t slots[kSlots];
    int32_t count = 0;
    ColourSet() { std::fill(slots, slots + kSlots, kEmpty); }
    void Add(uint32_t colour) {
        uint32_t at = (colour * 2654435761u) >> 22;
        while (slots[at] != colour) {
            if (slots[at] == kEmpty) {
                slots[at] = colour;
                ++count;
                return;
            }
            at = (at + 1) % kSlots;
        }
    }
};

bool HasMoreThanAPalette(const uint8_t* bgr, size_t pixels, ColourSet& seen) {
    uint32_t last = ColourSet::kEmpty;
    for (size_t i = 0; i < pixels && seen.count <= kPaletteColours; ++i, bgr += 3) {
        uint32_t colour = uint32_t(bgr[0]) | uint32_t(bgr[1]) << 8 | uint32_t(bgr[2]) << 16;
        if (colour != last) seen.Add(colour);
        last = colour;
    }
    return seen.count > kPaletteColours;
}

// The kit's rows from the top: rows [top, top + count) counted from the top row, into buffer
// top row first.
bool TakeRowsFromTop(const KitSaveRequest* request, int32_t top, int32_t count, uint8_t* buffer) {
    size_t rowBytes = size_t(request->width) * 3;
    int32_t first = request->height - top - count;
    if (!request->rows(buffer, first, count, int32_t(rowBytes), request->userData)) return false;
    for (int32_t i = 0; i < count / 2; ++i)
        std::swap_ranges(buffer + i * rowBytes, buffer + (i + 1) * rowBytes,
                         buffer + (count - 1 - i) * rowBytes);
    return true;
}

// The rows of an area held top row first, handed back to ImageMagick in the kit's order.
struct HeldRows {
    const std::vector<uint8_t>* rows;
    int32_t height;
};

int SupplyHeldRows(uint8_t* buffer, int32_t first, int32_t count, int32_t rowBytes, void* user) {
    const HeldRows* held = static_cast<const HeldRows*>(user);
    for (int32_t i = 0; i < count; ++i) {
        size_t top = size_t(held->height - 1 - (first + i));
        std::memcpy(buffer + size_t(i) * rowBytes, held->rows->data() + top * rowBytes,
                    size_t(rowBytes));
    }
    return 1;
}

int WriteThroughMagick(const KitSaveRequest* request, const std::vector<uint8_t>& rows,
                       PutBytes put, void* sink) {
    HeldRows held = {&rows, request->height};
    KitSaveRequest again = *request;
    again.rows = SupplyHeldRows;
    again.userData = &held;
    Magick::Blob blob;
    int result = EncodeWithMagick(&again, &blob);
    if (result != IMAGING_OK) return result;
    return put(static_cast<const char*>(blob.data()), blob.length(), 0, sink) ? IMAGING_OK
                                                                              : IMAGING_ERROR_OPEN;
}

// libpng's output, gathered into pieces of a megabyte for the sink. The pieces are reserved
// beforehand, so nothing is allocated inside libpng's calls.
struct PngOut {
    PutBytes put = nullptr;
    void* sink = nullptr;
    uint64_t at = 0;
    std::string pending;
    int failure = IMAGING_ERROR_OPEN; // what a refusal of libpng's means
};

bool FlushPending(PngOut* out) {
    if (out->pending.empty()) return true;
    if (!out->put(out->pending.data(), out->pending.size(), out->at, out->sink)) return false;
    out->at += out->pending.size();
    out->pending.clear();
    return true;
}

void WritePng(png_structp png, png_bytep bytes, png_size_t size) {
    PngOut* out = static_cast<PngOut*>(png_get_io_ptr(png));
    out->pending.append(reinterpret_cast<const char*>(bytes), size);
    if (out->pending.size() < kPutBytes) return;
    bool flushed = false;
    try {
        flushed = FlushPending(out);
    } catch (const std::bad_alloc&) {
        out->failure = IMAGING_ERROR_NO_MEMORY;
    }
    if (!flushed) png_error(png, "write failed");
}

void FlushPng(png_structp) {}

[[noreturn]] void StopPng(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void IgnorePngWarning(png_structp, png_const_charp) {}

// Each libpng call below returns here through its jump buffer when libpng refuses or the
// sink fails; nothing with a destructor lives in these frames.
bool StartPng(png_structp png, png_infop info, const KitSaveRequest* request) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, png_uint_32(request->width), png_uint_32(request->height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_gAMA_fixed(png, info, 45455);
    png_set_cHRM_fixed(png, info, 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000);
    png_color_16 white = {};
    white.red = white.green = white.blue = 255;
    png_set_bKGD(png, info, &white);
    if (request->resolution > 0) {
        png_uint_32 perMetre = png_uint_32(100.0 * request->resolution / 2.54);
        png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    }
    png_set_compression_level(png, kZlibLevel);
    png_set_compression_mem_level(png, kZlibMemoryLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_compression_buffer_size(png, kIdatBytes);
    png_write_info(png, info);
    png_set_bgr(png);
    return true;
}

bool PutRowsPng(png_structp png, const uint8_t* rows, int32_t count, size_t rowBytes) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (int32_t i = 0; i < count; ++i)
        png_write_row(png, rows + size_t(i) * rowBytes);
    return true;
}

bool EndPng(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_end(png, info);
    return true;
}

// The rows already held, then the rest a batch at a time.
int WriteRgbPng(const KitSaveRequest* request, std::vector<uint8_t>& batch, int32_t heldRows,
                PngOut* out) {
    size_t rowBytes = size_t(request->width) * 3;
    batch.resize(std::max(batch.size(), rowBytes * kKitSaveRowBatch));
    out->pending.reserve(kPutBytes + 2 * kIdatBytes);
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, StopPng, IgnorePngWarning);
    if (!png) return IMAGING_ERROR_NO_MEMORY;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return IMAGING_ERROR_NO_MEMORY;
    }
    png_set_write_fn(png, out, WritePng, FlushPng);
    int result = IMAGING_OK;
    if (!StartPng(png, info, request) || !PutRowsPng(png, batch.data(), heldRows, rowBytes))
        result = out->failure;
    for (int32_t top = heldRows; result == IMAGING_OK && top < request->height;
         top += kKitSaveRowBatch) {
        int32_t count = std::min(kKitSaveRowBatch, request->height - top);
        if (!TakeRowsFromTop(request, top, count, batch.data()))
            result = IMAGING_ERROR_ARGUMENT;
        else if (!PutRowsPng(png, batch.data(), count, rowBytes))
            result = out->failure;
    }
    if (result == IMAGING_OK && !EndPng(png, info)) result = out->failure;
    png_destroy_write_struct(&png, &info);
    if (result == IMAGING_OK && !FlushPending(out)) result = IMAGING_ERROR_OPEN;
    return result;
}

} // namespace

int EncodePng24(const KitSaveRequest* request, PutBytes put, void* sink) {
    size_t rowBytes = size_t(request->width) * 3;
    std::vector<uint8_t> held;
    ColourSet seen;
    int32_t heldRows = 0;
    bool manyColours = false;
    while (!manyColours && heldRows < request->height) {
        int32_t count = std::min(kKitSaveRowBatch, request->height - heldRows);
        held.resize((size_t(heldRows) + size_t(count)) * rowBytes);
        uint8_t* rows = held.data() + size_t(heldRows) * rowBytes;
        if (!TakeRowsFromTop(request, heldRows, count, rows)) return IMAGING_ERROR_ARGUMENT;
        manyColours = HasMoreThanAPalette(rows, size_t(count) * size_t(request->width), seen);
        heldRows += count;
    }
    if (!manyColours) return WriteThroughMagick(request, held, put, sink);
    PngOut out;
    out.put = put;
    out.sink = sink;
    return WriteRgbPng(request, held, heldRows, &out);
}
