/*
 * Builds an Enhanced Metafile (EMF) picture in memory and writes it to disk in one go. Drawing
 * calls append binary records to the recorder's string and raise its record count; strokes and
 * pictures also widen the bounds. CloseMetafile puts a header with the final size, count and
 * bounds in front and an end record behind, then frees the recorder. A path is begun, filled with
 * moves and lines and ended before it is stroked or selected as the clip.
 */
#include "platform/metafile.h"

#include "file_write.h"
#include "platform/imaging.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr uint32_t EMR_HEADER = 1;
constexpr uint32_t EMR_EOF = 14;
constexpr uint32_t EMR_MOVETOEX = 27;
constexpr uint32_t EMR_SELECTOBJECT = 37;
constexpr uint32_t EMR_LINETO = 54;
constexpr uint32_t EMR_BEGINPATH = 59;
constexpr uint32_t EMR_ENDPATH = 60;
constexpr uint32_t EMR_STROKEPATH = 64;
constexpr uint32_t EMR_SELECTCLIPPATH = 67;
constexpr uint32_t EMR_EXTSELECTCLIPRGN = 75;
constexpr uint32_t EMR_BITBLT = 76;
constexpr uint32_t kSignature = 0x464D4520; // " EMF"
// The high bit marks a stock object, so no pen has to be created and the header can do with one
// handle.
constexpr uint32_t kBlackPen = 0x80000007;
constexpr uint32_t kSourceCopy = 0x00CC0020;
// The reference device: a screen of 96 dots an inch.
constexpr int32_t kScreenWidth = 1920, kScreenHeight = 1080;
// At 96 dots an inch, 1920 pixels are 20 inches or 508 mm, and 1080 are 285.75 mm, rounded to 286.
constexpr int32_t kScreenWidthMm = 508, kScreenHeightMm = 286;

// Low byte first on every host: kSignature goes out as 20 45 4D 46.
void Put32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char(value >> shift & 0xFF));
}

void PutRecordHead(std::string& out, uint32_t type, uint32_t size) {
    Put32(out, type);
    Put32(out, size);
}

} // namespace

// The count must rise by one with each record appended, as the header states it. Both boxes
// include their edges and start inverted, with left greater than right, which means empty.
struct MetafileRecorder {
    std::string path;
    std::u16string description;
    std::string records;
    uint32_t count = 0;
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    int32_t pathLeft = INT32_MAX, pathTop = INT32_MAX, pathRight = INT32_MIN,
            pathBottom = INT32_MIN;

    void Widen(int32_t x, int32_t y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    void WidenPath(int32_t x, int32_t y) {
        pathLeft = std::min(pathLeft, x);
        pathTop = std::min(pathTop, y);
        pathRight = std::max(pathRight, x);
        pathBottom = std::max(pathBottom, y);
    }
    void Simple(uint32_t type) {
        PutRecordHead(records, type, 8);
        ++count;
    }
    // The size is 8 bytes of head and two coordinates of 4. The point widens the path's box only;
    // the picture's box follows when the path is stroked, so a path used just for clipping does
    // not enlarge the picture.
    void Point(uint32_t type, int32_t x, int32_t y) {
        PutRecordHead(records, type, 16);
        Put32(records, uint32_t(x));
        Put32(records, uint32_t(y));
        ++count;
        WidenPath(x, y);
    }
    void Bounds(int32_t l, int32_t t, int32_t r, int32_t b) {
        for (int32_t v : {l, t, r, b})
            Put32(records, uint32_t(v));
    }
};

// Returns null for a missing path or lack of memory. The drawing functions use the pointer
// untested, so the caller checks it here. The path is not opened before CloseMetafile.
MetafileRecorder* CreateMetafile(const char* path, const char* description) {
    if (!path || !*path) return nullptr;
    MetafileRecorder* recorder = new (std::nothrow) MetafileRecorder;
    if (!recorder) return nullptr;
    recorder->path = path;
    // Going through uint8_t keeps high bytes from being sign-extended: 0xE9 becomes U+00E9.
    for (const char* c = description ? description : ""; *c; ++c)
        recorder->description.push_back(char16_t(uint8_t(*c)));
    recorder->description.append(2, u'\0'); // the picture's name is empty
    return recorder;
}

void MetafileBeginPath(MetafileRecorder* recorder) {
    // Emptied here so that a stroke's bounds cover only the points added since this call.
    recorder->pathLeft = recorder->pathTop = INT32_MAX;
    recorder->pathRight = recorder->pathBottom = INT32_MIN;
    recorder->Simple(EMR_BEGINPATH);
}

void MetafileEndPath(MetafileRecorder* recorder) {
    recorder->Simple(EMR_ENDPATH);
}

void MetafileMoveTo(MetafileRecorder* recorder, int32_t x, int32_t y) {
    recorder->Point(EMR_MOVETOEX, x, y);
}

void MetafileLineTo(MetafileRecorder* recorder, int32_t x, int32_t y) {
    recorder->Point(EMR_LINETO, x, y);
}

void MetafileSelectClipPath(MetafileRecorder* recorder, int mode) {
    PutRecordHead(recorder->records, EMR_SELECTCLIPPATH, 12);
    Put32(recorder->records, uint32_t(mode));
    ++recorder->count;
}

// Copy mode without a region resets the clip, so later records draw unclipped.
void MetafileRemoveClip(MetafileRecorder* recorder) {
    PutRecordHead(recorder->records, EMR_EXTSELECTCLIPRGN, 16);
    Put32(recorder->records, 0); // no region data
    Put32(recorder->records, RGN_COPY);
    ++recorder->count;
}

// Rows of 3-byte pixels are read stride bytes apart; a negative stride steps backwards through
// memory. The positive height in the bitmap header means bottom-up, so the first row read is shown
// lowest. An empty size records nothing.
void MetafileCopyPicture(MetafileRecorder* recorder, int32_t x, int32_t y, int32_t width,
                         int32_t height, const uint8_t* bits, int32_t stride) {
    if (width < 1 || height < 1) return;
    // Bitmap rows are padded to a multiple of 4: a width of 5 gives 15 bytes, padded to 16. Two
    // such rows make 32, and the record 100 + 40 + 32 = 172 bytes.
    uint32_t rowBytes = (uint32_t(width) * 3 + 3) & ~3u;
    uint32_t bitsSize = rowBytes * uint32_t(height);
    constexpr uint32_t kFixed = 100, kInfo = 40;
    std::string& out = recorder->records;
    PutRecordHead(out, EMR_BITBLT, kFixed + kInfo + bitsSize);
    // The edges are inclusive: x 10 with width 5 ends at 14.
    recorder->Bounds(x, y, x + width - 1, y + height - 1);
    for (int32_t v : {x, y, width, height})
        Put32(out, uint32_t(v));
    Put32(out, kSourceCopy);
    Put32(out, 0); // source x
    Put32(out, 0); // source y
    const float identity[6] = {1, 0, 0, 1, 0, 0};
    out.append(reinterpret_cast<const char*>(identity), sizeof identity);
    Put32(out, 0); // background colour
    Put32(out, 0); // RGB colours
    // Offset and size of the bitmap header, then of the pixels, counted from the start of the
    // record.
    for (uint32_t v : {kFixed, kInfo, kFixed + kInfo, bitsSize})
        Put32(out, v);
    for (uint32_t v : {kInfo, uint32_t(width), uint32_t(height)})
        Put32(out, v);
    Put32(out, 1 | 24u << 16); // planes, bits
    for (uint32_t v : {0u, bitsSize, 0u, 0u, 0u, 0u})
        Put32(out, v);
    for (int32_t row = 0; row < height; ++row) {
        out.append(reinterpret_cast<const char*>(bits + int64_t(row) * stride), size_t(width) * 3);
        out.append(rowBytes - uint32_t(width) * 3, '\0');
    }
    ++recorder->count;
    recorder->Widen(x, y);
    recorder->Widen(x + width - 1, y + height - 1);
}

void MetafileStrokePath(MetafileRecorder* recorder) {
    std::string& out = recorder->records;
    PutRecordHead(out, EMR_SELECTOBJECT, 12);
    Put32(out, kBlackPen);
    PutRecordHead(out, EMR_STROKEPATH, 24);
    recorder->Bounds(recorder->pathLeft, recorder->pathTop, recorder->pathRight,
                     recorder->pathBottom);
    recorder->count += 2;
    // A path without points still has inverted limits, and merging them would stretch the
    // picture's box to the ends of the integer range.
    if (recorder->pathLeft <= recorder->pathRight) {
        recorder->Widen(recorder->pathLeft, recorder->pathTop);
        recorder->Widen(recorder->pathRight, recorder->pathBottom);
    }
}

namespace {

// The description is padded to a multiple of 4 after the 88 fixed bytes: "abc" with its two NULs
// is 10 bytes, padded to 12, for a size of 100.
std::string HeaderRecord(const MetafileRecorder& recorder, uint32_t totalBytes, uint32_t records) {
    uint32_t descriptionBytes = uint32_t(recorder.description.size() * 2);
    uint32_t size = 88 + ((descriptionBytes + 3) & ~3u);
    int32_t l = recorder.left, t = recorder.top, r = recorder.right, b = recorder.bottom;
    // Nothing was painted, so the inverted limits are replaced by zeros.
    if (l > r) l = t = r = b = 0;
    std::string out;
    PutRecordHead(out, EMR_HEADER, size);
    for (int32_t v : {l, t, r, b})
        Put32(out, uint32_t(v));
    // The frame in hundredths of a millimetre, right and bottom inclusive.
    auto hundredths = [](int32_t pixels) { return int32_t(int64_t(pixels) * 2540 / 96); };
    // One is added because the pixel at r is itself covered: bounds from 0 to 95 span 96 pixels,
    // one inch, or 2540 hundredths.
    for (int32_t v : {hundredths(l), hundredths(t), hundredths(r + 1), hundredths(b + 1)})
        Put32(out, uint32_t(v));
    Put32(out, kSignature);
    Put32(out, 0x10000);
    Put32(out, totalBytes);
    Put32(out, records);
    Put32(out, 1); // one handle (the table's own), no reserved bits
    Put32(out, uint32_t(recorder.description.size()));
    Put32(out, 88);
    Put32(out, 0); // no palette
    for (int32_t v : {kScreenWidth, kScreenHeight, kScreenWidthMm, kScreenHeightMm})
        Put32(out, uint32_t(v));
    out.append(reinterpret_cast<const char*>(recorder.description.data()), descriptionBytes);
    out.append(size - 88 - descriptionBytes, '\0');
    return out;
}

} // namespace

// Frees the recorder even when writing fails, so the pointer must not be used afterwards. Returns
// 1 only if the file was written.
int CloseMetafile(MetafileRecorder* recorder) {
    if (!recorder) return 0;
    std::string eof;
    PutRecordHead(eof, EMR_EOF, 20);
    Put32(eof, 0);
    Put32(eof, 16);
    Put32(eof, 20);
    // The header is built twice, since it must state the total that includes itself. Its size
    // depends on the description alone, so zeros serve for the first pass.
    uint32_t headerSize = uint32_t(HeaderRecord(*recorder, 0, 0).size());
    uint32_t total = headerSize + uint32_t(recorder->records.size() + eof.size());
    // The two extra records are the header and the end record, which the recorder does not count.
    std::string bytes = HeaderRecord(*recorder, total, recorder->count + 2);
    bytes += recorder->records;
    bytes += eof;
    int ok = WriteFileWhole(recorder->path.c_str(), bytes.data(), bytes.size()) == IMAGING_OK;
    delete recorder;
    return ok;
}
