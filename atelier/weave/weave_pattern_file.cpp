/*
 * Turns a weave design into file bytes and back. Decoding looks for a closing trailer first: if
 * one matches, the info block and trailer are cut off and the name kept, otherwise the whole input
 * counts as the body, and both forms then share DecodeBody. The result is built in a local pattern
 * and copied out after the last check. Encoding appends info block, body and trailer in that
 * order, because the trailer records the total length. The Put calls and the decoder's fixed
 * offsets describe the same layout and must change together.
 */
#include "weave/weave_pattern_file.h"

#include "file/trailer_chain.h"

#include <bit>
#include <cmath>
#include <cstring>

// Values are copied to and from the file with no byte swap, so another byte order would misread
// every number.
static_assert(std::endian::native == std::endian::little, "the file is little-endian");

namespace {

// Copied rather than cast because file offsets need not be aligned: the first double of the body
// sits at offset 12.
int32_t Int32At(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

double DoubleAt(const uint8_t* p) {
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void Put(std::vector<uint8_t>* out, const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

void PutInt32(std::vector<uint8_t>* out, int32_t v) {
    Put(out, &v, sizeof v);
}

void PutDouble(std::vector<uint8_t>* out, double v) {
    Put(out, &v, sizeof v);
}

int CountOk(int32_t count) {
    return count >= 0 && count <= kMaxWeaveBands;
}

// The density later divides a yarn count, so zero, NaN and infinity are refused here.
int DensityOk(double density) {
    return std::isfinite(density) && density > 0;
}

// Reads the yarns field in place by its offset in the record. A band of zero yarns passes.
int BandsOk(const uint8_t* bands, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        double yarns = DoubleAt(bands + size_t(i) * sizeof(WeaveBand) + offsetof(WeaveBand, yarns));
        if (!std::isfinite(yarns) || yarns < 0) return 0;
    }
    return 1;
}

int DecodeBody(const uint8_t* body, int64_t size, WeavePattern* p) {
    // The head is three int32 and four doubles, 12 + 32 = 44 bytes; the 8 more are the structure's
    // width and height.
    if (size < kWeaveBodyHeadSize + 8) return 0;
    p->unit = Int32At(body);
    p->warpCount = Int32At(body + 4);
    p->weftCount = Int32At(body + 8);
    // Counts are checked before they give an offset, since a negative one would point back into
    // the head.
    if (p->unit < 1 || p->unit > 3 || !CountOk(p->warpCount) || !CountOk(p->weftCount)) return 0;
    p->totalWarpYarns = DoubleAt(body + 12);
    p->totalWeftYarns = DoubleAt(body + 20);
    p->warpDensity = DoubleAt(body + 28);
    p->weftDensity = DoubleAt(body + 36);
    if (!DensityOk(p->warpDensity) || !DensityOk(p->weftDensity)) return 0;
    // With 2 warp and 3 weft bands of 32 bytes this is 160, so the structure size sits at 44 + 160
    // = 204 and the grid at 212.
    int64_t bands = int64_t(p->warpCount + p->weftCount) * int64_t(sizeof(WeaveBand));
    int64_t sizesAt = kWeaveBodyHeadSize + bands;
    if (size < sizesAt + 8) return 0;
    p->structureWidth = Int32At(body + sizesAt);
    p->structureHeight = Int32At(body + sizesAt + 4);
    if (p->structureWidth < 1 || p->structureHeight < 1) return 0;
    // One byte per cell and nothing left over: an 8 x 8 grid at 212 needs a body of exactly 276
    // bytes. The product is taken in 64 bits because two int32 sides can overflow.
    if (size - sizesAt - 8 != int64_t(p->structureWidth) * p->structureHeight) return 0;
    p->warpBands = body + kWeaveBodyHeadSize;
    p->weftBands = p->warpBands + size_t(p->warpCount) * sizeof(WeaveBand);
    p->grid = body + sizesAt + 8;
    return BandsOk(p->warpBands, p->warpCount) && BandsOk(p->weftBands, p->weftCount);
}

// The trailer must close the file and its block must be the whole file.
int IsFullForm(const uint8_t* bytes, int64_t size) {
    // Shorter input would put the trailer's address before the buffer. Answering 0 refuses nothing
    // yet; the bytes are then tried as the plain form.
    if (size < kWeaveInfoBlockSize + kTrailerRecordSize) return 0;
    TrailerRecord record;
    if (!DecodeTrailerRecord(bytes + size - kTrailerRecordSize, &record)) return 0;
    return std::strcmp(record.marker, kWeavePatternMarker) == 0 && record.kind == 1 &&
           record.blockSize == size;
}

// Drops the fraction, 1234.9 giving 1234. NaN fails both comparisons and becomes 0, like totals
// outside int32, whose conversion would be undefined.
int32_t TruncatedYarns(double total) {
    if (!(total > -2147483648.0 && total < 2147483648.0)) return 0;
    return int32_t(total);
}

// 32 name bytes and four int32 make the 48-byte block, with width at 36 and height at 40, where
// DecodeWeavePattern compares them.
void PutInfoBlock(std::vector<uint8_t>* out, const WeaveDocument& d) {
    char name[32] = {};
    CopyStructureName(name, d.structureName, sizeof d.structureName);
    Put(out, name, sizeof name);
    PutInt32(out, 0);
    PutInt32(out, d.structureWidth);
    PutInt32(out, d.structureHeight);
    PutInt32(out, 0);
}

void PutBody(std::vector<uint8_t>* out, const WeaveDocument& d) {
    PutInt32(out, d.unit);
    PutInt32(out, d.warpCount);
    PutInt32(out, d.weftCount);
    PutDouble(out, d.totalWarpYarns);
    PutDouble(out, d.totalWeftYarns);
    PutDouble(out, d.warpDensity);
    PutDouble(out, d.weftDensity);
    Put(out, d.warpBands, size_t(d.warpCount) * sizeof(WeaveBand));
    Put(out, d.weftBands, size_t(d.weftCount) * sizeof(WeaveBand));
    PutInt32(out, d.structureWidth);
    PutInt32(out, d.structureHeight);
    Put(out, d.structureGrid, size_t(d.structureWidth) * size_t(d.structureHeight));
}

} // namespace

void CopyStructureName(char out[32], const char* name, size_t size) {
    // If a two-byte character starts at index 30, the count stops at 31 with its second byte next,
    // and the back-off lowers it to 30.
    size_t length = 0;
    while (length < size && length < 31 && name[length])
        ++length;
    // Back off a character cut in two: a continuation byte where the cut falls.
    if (length < size && name[length] && (uint8_t(name[length]) & 0xC0) == 0x80)
        while (length > 0 && (uint8_t(name[length]) & 0xC0) == 0x80)
            --length;
    // Clearing all 32 bytes supplies the NUL and leaves no stray bytes to be written to a file.
    std::memset(out, 0, 32);
    std::memcpy(out, name, length);
}

int DecodeWeavePattern(const uint8_t* bytes, int64_t size, WeavePattern* pattern) {
    WeavePattern p = {};
    const uint8_t* body = bytes;
    int64_t bodySize = size;
    if (IsFullForm(bytes, size)) {
        p.hasName = 1;
        CopyStructureName(p.structureName, reinterpret_cast<const char*>(bytes), 32);
        body = bytes + kWeaveInfoBlockSize;
        bodySize = size - kWeaveInfoBlockSize - kTrailerRecordSize;
    }
    if (!DecodeBody(body, bodySize, &p)) return 0;
    // The full form stores the structure size twice, and the two must agree.
    if (p.hasName &&
        (Int32At(bytes + 36) != p.structureWidth || Int32At(bytes + 40) != p.structureHeight))
        return 0;
    *pattern = p;
    return 1;
}

std::vector<uint8_t> EncodeWeavePattern(const WeaveDocument& d) {
    std::vector<uint8_t> out;
    PutInfoBlock(&out, d);
    PutBody(&out, d);
    TrailerRecord record;
    std::strcpy(record.marker, kWeavePatternMarker);
    record.kind = 1;
    record.width = TruncatedYarns(d.totalWarpYarns);
    record.height = TruncatedYarns(d.totalWeftYarns);
    // Taken before the trailer is appended, so its own size is added to reach the whole-file
    // length IsFullForm expects.
    record.blockSize = int32_t(out.size()) + kTrailerRecordSize;
    uint8_t bytes[kTrailerRecordSize];
    EncodeTrailerRecord(&record, bytes);
    Put(&out, bytes, sizeof bytes);
    return out;
}
