/*
 * Stores the frame's stitches, values, tension and own stitch pictures as a block appended to an
 * image file, and reads them back. A read first makes planes the size of the floating bitmap, so
 * that bitmap must be loaded before. The block then fills them, or failing that a .knt file beside
 * the image. The results wait in the g_Read globals until MoveReadStitchesToTable gives the
 * stitches slots in the live table and renumbers the stitch plane to match.
 */
#include "knit/knit_pattern_file.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "file/byte_source.h"
#include "file/floating_image.h"
#include "file/trailer_chain.h"
#include "frame/frame_state.h"
#include "knit/knit_planes.h"
#include "knit/knit_tension.h"
#include "knit/stitch_file.h"
#include "knit/stitch_picture_grid.h"
#include "knits2/knits2_images.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/program_texts.h"

#include "platform/files.h"

#include <algorithm>
#include <cstring>
#include <vector>

// One byte a cell here and two in the value plane, both g_ReadKnitWidth by g_ReadKnitHeight cells.
// Both are null after FreeReadKnitPattern.
uint8_t* g_ReadKnitStitchPlane = nullptr;
uint8_t* g_ReadKnitValuePlane = nullptr;
int32_t g_ReadKnitWidth = 0;
int32_t g_ReadKnitHeight = 0;
// Indexed by the number a stitch has in the file, not by its later slot. A record belongs to this
// table until it is moved or freed.
StitchRecord* g_ReadStitchTable[kStitchSlots] = {};
ReadKnitTension g_ReadKnitTension = {};

namespace {

constexpr int64_t kTensionFieldsSize = 30 + 8 + 8;
// A payload beyond this is no block the writer made from an image the program can hold.
constexpr int64_t kMaxPayload = int64_t(1) << 31;

int32_t I32(const uint8_t* p) {
    // The low byte comes first, so 2, 1, 0, 0 reads as 258. Building the value from bytes also
    // works at an unaligned address.
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}

double F64(const uint8_t* p) {
    double d;
    // The doubles follow a 30-byte name and may be unaligned, so they are copied out and not read
    // through a cast pointer.
    std::memcpy(&d, p, 8);
    return d;
}

// Reads the bytes of a payload one field at a time, never past its end.
struct PayloadReader {
    const uint8_t* p;
    int64_t left;
    const uint8_t* Take(int64_t n) {
        // A request that does not fit returns null and moves nothing, so callers must test the
        // pointer before using it.
        if (n < 0 || n > left) return nullptr;
        const uint8_t* at = p;
        p += n;
        left -= n;
        return at;
    }
};

int DecodeEntry(PayloadReader* r, int32_t version, KnitBlockStitch* s) {
    const uint8_t* index = r->Take(4);
    const uint8_t* record =
        r->Take(version == 1 ? kStitchEntryRecordSizeV1 : kStitchEntryRecordSize);
    if (!index || !record) return 0;
    // The fields used here lie at the same offsets in both record sizes: state at 0, name at 4,
    // stitches at 4 + 52 = 56, rows at 60.
    s->index = I32(index);
    s->state = I32(record);
    std::memcpy(s->name, record + 4, 52);
    s->name[51] = 0;
    s->stitches = I32(record + 56);
    s->rows = I32(record + 60);
    if (s->stitches < 1 || s->stitches > kMaxStitchCells || s->rows < 1 ||
        s->rows > kMaxStitchCells)
        return 0;
    for (DibPixels* d : {&s->small, &s->large, &s->print}) {
        int64_t used = 0;
        // The decoder reports how many bytes a picture took, and Take moves past them to the next
        // picture or entry.
        if (!DecodeStitchDib(r->p, r->left, d, &used) || !r->Take(used)) return 0;
    }
    return 1;
}

constexpr int64_t kBlockHeadSize = 12;

int IsKnownVersion(int32_t version) {
    return version == 1 || version == 2;
}

// Version, width and height; the planes of width x height must fit a payload of `size`.
int DecodeBlockHead(const uint8_t* head, int64_t size, KnitInformation* out) {
    out->version = I32(head);
    out->width = I32(head + 4);
    out->height = I32(head + 8);
    if (!IsKnownVersion(out->version)) return 0;
    if (out->width < 1 || out->height < 1) return 0;
    // The product is taken in 64 bits, since 65536 x 65536 would overflow 32. This tests one byte
    // a cell and keeps the callers' later sums small; they check the full three bytes a cell
    // themselves.
    return int64_t(out->width) * out->height <= size;
}

// What follows the planes: the tension, the count and the stitch entries.
int DecodeBlockTail(PayloadReader* r, KnitInformation* out) {
    const uint8_t* tension = r->Take(kTensionFieldsSize);
    const uint8_t* count = r->Take(4);
    if (!tension || !count) return 0;
    std::memcpy(out->tensionName, tension, 30);
    out->stitchesPerInch = F64(tension + 30);
    out->rowsPerInch = F64(tension + 38);
    int32_t n = I32(count);
    if (n < 0 || n > kStitchSlots - kStitchLibrary) return 0;
    bool seen[kStitchSlots] = {};
    out->stitches.resize(size_t(n));
    for (KnitBlockStitch& s : out->stitches) {
        if (!DecodeEntry(r, out->version, &s)) return 0;
        // Library stitches are never redefined by a file. A repeated index is refused, as the
        // second record would overwrite the first in g_ReadStitchTable and leak it.
        if (s.index < kStitchLibrary || s.index >= kStitchSlots || seen[s.index]) return 0;
        seen[s.index] = true;
    }
    return 1;
}

void FreeReadRecord(StitchRecord* record) {
    ReleaseStitchRecordParts(record);
    FreeBlock(record);
}

// Counts that nothing may divide by keep the current tension's.
void TakeTension(const char name[30], double spi, double rpi) {
    std::memset(g_ReadKnitTension.name, 0, sizeof g_ReadKnitTension.name);
    std::memcpy(g_ReadKnitTension.name, name, 30);
    if (IsUsableTensionCount(spi)) g_ReadKnitTension.stitchesPerInch = spi;
    if (IsUsableTensionCount(rpi)) g_ReadKnitTension.rowsPerInch = rpi;
}

StitchRecord* MakeReadRecord(const KnitBlockStitch& s) {
    auto* record = static_cast<StitchRecord*>(AllocOrWarn(sizeof(StitchRecord), 1));
    record->state = s.state;
    std::memcpy(record->name, s.name, sizeof record->name);
    record->stitches = s.stitches;
    record->rows = s.rows;
    record->smallBitmap = MakeDibBitmap(s.small);
    record->largeBitmap = MakeDibBitmap(s.large);
    record->printBitmap = MakeDibBitmap(s.print);
    // The two grids use cells of 8 x 5 and 20 x 13 pixels, so a stitch of 3 stitches by 2 rows
    // gets 24 x 10 and 60 x 26.
    BuildStitchPictureGrid(record, 1, 8, 5, 8 * s.stitches, 5 * s.rows);
    BuildStitchPictureGrid(record, 2, 20, 13, 20 * s.stitches, 13 * s.rows);
    return record;
}

// Reads `count` entries of `size` bytes a row into a row of `kept` entries, skipping the rest;
// rows as wide as the plane's come in one read.
int ReadCroppedRows(ByteSource* s, int32_t w, int32_t h, int32_t planeW, int32_t planeH,
                    int32_t size, uint8_t* plane) {
    // With 10 entries a row in the file and a plane 6 wide, 6 are read and 4 skipped. With 4 in
    // the file, the last 2 cells of each plane row keep what they held.
    int32_t kept = std::min(w, planeW);
    if (w == planeW) {
        int64_t bytes = int64_t(std::min(h, planeH)) * w * size;
        if (s->Read(plane, bytes) != bytes) return 0;
        // Surplus rows are skipped, not left unread, because the next part of the file starts
        // right after them.
        return h <= planeH || SkipBytes(s, int64_t(h - planeH) * w * size);
    }
    for (int32_t row = 0; row < h; ++row) {
        if (row >= planeH) return SkipBytes(s, int64_t(h - row) * w * size);
        uint8_t* to = plane + size_t(row) * size_t(planeW) * size_t(size);
        if (s->Read(to, int64_t(kept) * size) != int64_t(kept) * size) return 0;
        if (!SkipBytes(s, int64_t(w - kept) * size)) return 0;
    }
    return 1;
}

void ClearReadPlanes() {
    size_t n = size_t(g_ReadKnitWidth) * size_t(g_ReadKnitHeight);
    std::memset(g_ReadKnitStitchPlane, 0, n);
    std::memset(g_ReadKnitValuePlane, 0, 2 * n);
}

// The block's planes go from the file straight into the read planes, cropped; what follows
// them is read whole and decoded as DecodeKnitInformation decodes it. A block found unusable
// after its planes were read leaves the read planes cleared again.
int ReadBlockBody(ByteSource* source, int64_t size) {
    uint8_t head[kBlockHeadSize];
    KnitInformation k;
    if (size > kMaxPayload || source->Read(head, kBlockHeadSize) != kBlockHeadSize)
        return kKnitReadDamagedBlock;
    // A block of another version is passed over, as a later writer's would be: no damage.
    if (!IsKnownVersion(I32(head))) return kKnitReadNoBlock;
    if (!DecodeBlockHead(head, size, &k)) return kKnitReadDamagedBlock;
    int64_t cells = int64_t(k.width) * k.height;
    // A 10 x 4 block takes 12 + 3 x 40 = 132 bytes before its tail, so a payload of 200 leaves 68.
    // A negative rest means the planes cannot fit.
    int64_t rest = size - kBlockHeadSize - 3 * cells;
    if (rest < 0) return kKnitReadDamagedBlock;
    std::vector<uint8_t> tail(static_cast<size_t>(rest));
    PayloadReader r = {tail.data(), rest};
    // The parts are read in file order, and the chain stops at the first failure. Up to here only
    // the read planes have changed, so clearing them undoes everything.
    int ok = ReadCroppedRows(source, k.width, k.height, g_ReadKnitWidth, g_ReadKnitHeight, 1,
                             g_ReadKnitStitchPlane) &&
             ReadCroppedRows(source, k.width, k.height, g_ReadKnitWidth, g_ReadKnitHeight, 2,
                             g_ReadKnitValuePlane) &&
             source->Read(tail.data(), rest) == rest && DecodeBlockTail(&r, &k);
    if (!ok) {
        ClearReadPlanes();
        return kKnitReadDamagedBlock;
    }
    // Tension and stitch records are taken over only now that the whole block has decoded, so a
    // damaged one leaves neither half replaced.
    TakeTension(k.tensionName, k.stitchesPerInch, k.rowsPerInch);
    for (const KnitBlockStitch& s : k.stitches)
        g_ReadStitchTable[s.index] = MakeReadRecord(s);
    return kKnitReadFromBlock;
}

int ReadBlock(const char* path) {
    FILE* file = OpenRegularFileForReading(path);
    if (!file) return kKnitReadNoBlock;
    FileByteSource source(file);
    TrailerRecord record;
    int found = FindTrailerBlock(&source, kKnitInformationMarker, &record);
    // The stored block size includes the trailer record, which is taken off to get the payload
    // alone.
    int result = found ? ReadBlockBody(&source, int64_t(record.blockSize) - kTrailerRecordSize)
                       : kKnitReadNoBlock;
    std::fclose(file);
    return result;
}

void ReadSideFile(const char* path) {
    FILE* file = OpenRegularFileForReading(KntSideFilePath(path).c_str());
    if (!file) return;
    FileByteSource source(file);
    // The answer is not used: a side file that breaks off leaves whatever rows and tension were
    // read until then.
    DecodeKntFile(&source, g_ReadKnitWidth, g_ReadKnitHeight, g_ReadKnitStitchPlane,
                  g_ReadKnitValuePlane, &g_ReadKnitTension);
    std::fclose(file);
}

void CopyCurrentTension() {
    std::memset(g_ReadKnitTension.name, 0, sizeof g_ReadKnitTension.name);
    std::memcpy(g_ReadKnitTension.name, g_KnitGauge.name, kTensionNameLength);
    g_ReadKnitTension.stitchesPerInch = g_KnitGauge.stitchesPerInch;
    g_ReadKnitTension.rowsPerInch = g_KnitGauge.rowsPerInch;
}

void ReadKntTension(ByteSource* s, ReadKnitTension* t) {
    // A file that ends after its planes has no tension, and the one already in t stays.
    if (s->Tell() >= s->Size()) return;
    char name[30] = {};
    if (s->Read(name, 30) == 30) {
        std::memset(t->name, 0, sizeof t->name);
        std::memcpy(t->name, name, 30);
    } else {
        std::snprintf(t->name, sizeof t->name, "7");
    }
    double spi = 0, rpi = 0;
    // Each count falls back by itself, so a good first value survives a missing or unusable second
    // one.
    t->stitchesPerInch = s->Read(&spi, 8) == 8 && IsUsableTensionCount(spi) ? spi : 8.0;
    t->rowsPerInch = s->Read(&rpi, 8) == 8 && IsUsableTensionCount(rpi) ? rpi : 11.43;
}

// Gathers the block's bytes and hands them to the file in large pieces: a frame's rows are
// short, and a write per row costs a call each.
class BlockWriter {
  public:
    // Nothing is flushed on destruction. The owner must call Flush before anyone else writes to
    // the file or asks for its position, or bytes are lost or land out of order.
    explicit BlockWriter(FILE* file) : file_(file) { chunk_.reserve(kChunk); }

    void Put(const void* bytes, size_t n) {
        const auto* p = static_cast<const uint8_t*>(bytes);
        // Held bytes go out first to keep the order. With 60000 held, 10000 more would pass 65536,
        // so the 60000 are written and the 10000 kept.
        if (chunk_.size() + n > kChunk) Flush();
        if (n >= kChunk) {
            // The write comes before the old ok_ in the test, so it is still tried after a
            // failure, while ok_ can never return to 1.
            ok_ = std::fwrite(p, 1, n, file_) == n && ok_;
            return;
        }
        chunk_.insert(chunk_.end(), p, p + n);
    }

    void PutInt32(int32_t v) {
        uint8_t b[4];
        // Low byte first, the order in which I32 reads it back.
        for (int i = 0; i < 4; ++i)
            b[i] = uint8_t(uint32_t(v) >> (8 * i));
        Put(b, 4);
    }

    // 1 when every byte so far reached the file.
    int Flush() {
        if (!chunk_.empty())
            ok_ = std::fwrite(chunk_.data(), 1, chunk_.size(), file_) == chunk_.size() && ok_;
        chunk_.clear();
        return ok_;
    }

  private:
    static constexpr size_t kChunk = size_t(64) << 10;
    FILE* file_;
    std::vector<uint8_t> chunk_;
    int ok_ = 1;
};

// The frame's planes, bottom row first, and the indices used.
void PutPlanes(BlockWriter* out, const Rect& f, bool used[kStitchSlots]) {
    int32_t w = f.right - f.left;
    // The frame's bottom is exclusive, hence the start at bottom - 1. The stitch plane is written
    // whole before the value plane, as the readers expect.
    for (int32_t y = f.bottom - 1; y >= f.top; --y) {
        const uint8_t* row = g_KnitStitchPlane + KnitPlaneIndex(f.left, y);
        out->Put(row, size_t(w));
        for (int32_t x = 0; x < w; ++x)
            used[row[x]] = true;
    }
    for (int32_t y = f.bottom - 1; y >= f.top; --y)
        out->Put(g_KnitValuePlane + 2 * KnitPlaneIndex(f.left, y), 2 * size_t(w));
}

void PutTension(BlockWriter* out) {
    char name[30] = {};
    std::memcpy(name, g_KnitGauge.name, 30);
    out->Put(name, 30);
    out->Put(&g_KnitGauge.stitchesPerInch, 8);
    out->Put(&g_KnitGauge.rowsPerInch, 8);
}

// The 88-byte record: state, name, stitches, rows, and six words of no meaning in a file.
void PutStitchRecord(BlockWriter* out, const StitchRecord& r) {
    const uint8_t unused[24] = {};
    out->PutInt32(r.state);
    out->Put(r.name, 52);
    out->PutInt32(r.stitches);
    out->PutInt32(r.rows);
    out->Put(unused, sizeof unused);
}

// Only stitches with their pictures can be written; an index of a free slot stays in the planes.
void KeepWritableStitches(bool used[kStitchSlots]) {
    for (int32_t i = 0; i < kStitchSlots; ++i) {
        const StitchRecord* r = g_StitchTable[i];
        // Library stitches drop out because every program has them under the same index; the rest
        // need a record and all three pictures, which WriteStitchEntries uses unchecked.
        used[i] = used[i] && i >= kStitchLibrary && r && r->smallBitmap && r->largeBitmap &&
                  r->printBitmap;
    }
}

int WriteStitchEntries(FILE* file, const bool used[kStitchSlots]) {
    for (int32_t i = kStitchLibrary; i < kStitchSlots; ++i) {
        if (!used[i]) continue;
        const StitchRecord* r = g_StitchTable[i];
        BlockWriter head(file);
        head.PutInt32(i);
        PutStitchRecord(&head, *r);
        // The pictures are written straight to the file, so the buffered index and record must be
        // out before them.
        if (!head.Flush()) return 0;
        for (BitmapHandle b : {r->smallBitmap, r->largeBitmap, r->printBitmap}) {
            int64_t size = 0;
            if (!WriteStitchDib(file, b, &size)) return 0;
        }
    }
    return 1;
}

} // namespace

int DecodeKnitInformation(const uint8_t* payload, int64_t size, KnitInformation* out) {
    PayloadReader r = {payload, size};
    const uint8_t* head = r.Take(kBlockHeadSize);
    if (!head || !DecodeBlockHead(head, size, out)) return 0;
    int64_t cells = int64_t(out->width) * out->height;
    // These point into the payload and are not copies, so the payload must outlive the result.
    // Unlike in ReadBlockBody, the planes are not cropped.
    out->stitchRows = r.Take(cells);
    out->valueRows = r.Take(2 * cells);
    if (!out->stitchRows || !out->valueRows) return 0;
    return DecodeBlockTail(&r, out);
}

int DecodeKntFile(ByteSource* source, int32_t planeWidth, int32_t planeHeight, uint8_t* stitch,
                  uint8_t* value, ReadKnitTension* tension) {
    int32_t first = 0, w = 0, h = 0;
    if (!ReadInt32(source, &first)) return 0;
    // A first number of 0 or less marks the newer form, with the width next and a value plane
    // after the stitches. So 0, 120, 80 and 120, 80 both mean 120 x 80, the second without values.
    bool newForm = first <= 0;
    if (newForm && !ReadInt32(source, &w)) return 0;
    if (!newForm) w = first;
    if (!ReadInt32(source, &h) || w < 0 || h < 0) return 0;
    // A plane that breaks off still answers 1: the rows read so far are kept and the tension stays
    // as it was.
    if (!ReadCroppedRows(source, w, h, planeWidth, planeHeight, 1, stitch)) return 1;
    if (newForm && !ReadCroppedRows(source, w, h, planeWidth, planeHeight, 2, value)) return 1;
    ReadKntTension(source, tension);
    return 1;
}

std::string KntSideFilePath(const std::string& imagePath) {
    size_t slash = imagePath.find_last_of('/');
    size_t dot = imagePath.find_last_of('.');
    // A dot in a folder name does not count: "/a.b/pic" becomes "/a.b/pic.knt", while "/a/pic.png"
    // becomes "/a/pic.knt".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return imagePath + ".knt";
    return imagePath.substr(0, dot) + ".knt";
}

int WriteKnitInformation(const char* path) {
    const Rect& f = g_FrameRect;
    if (f.left < 0 || !g_KnitStitchPlane) return 0;
    int32_t w = f.right - f.left, h = f.bottom - f.top;
    FILE* file = OpenTrailerAppend(path);
    if (!file) return 0;
    off_t start = ftello(file);
    BlockWriter head(file);
    head.PutInt32(kKnitInformationVersion);
    head.PutInt32(w);
    head.PutInt32(h);
    bool used[kStitchSlots] = {};
    PutPlanes(&head, f, used);
    PutTension(&head);
    KeepWritableStitches(used);
    // Counted after KeepWritableStitches, so the number matches the entries that follow; a reader
    // would otherwise run past the last one.
    head.PutInt32(int32_t(std::count(used + kStitchLibrary, used + kStitchSlots, true)));
    int ok = head.Flush() && WriteStitchEntries(file, used);
    // The position is right only because the writers have flushed; the payload is all that was
    // written since start.
    int64_t payload = int64_t(ftello(file) - start);
    TrailerRecord record;
    std::strncpy(record.marker, kKnitInformationMarker, kTrailerMarkerSize - 1);
    record.kind = 2;
    record.width = w;
    record.height = h;
    record.blockSize = int32_t(std::min<int64_t>(payload + kTrailerRecordSize, INT32_MAX));
    ok = payload + kTrailerRecordSize <= INT32_MAX && ok;
    // FinishTrailerAppend stands first so that it runs even when an earlier step failed; the
    // failure still decides the answer.
    return FinishTrailerAppend(file, &record) && ok;
}

void MakeEmptyReadKnitPattern() {
    FreeReadKnitPattern();
    CopyCurrentTension();
    int32_t w = std::max(g_FloatBitmap.width, 0), h = std::max(g_FloatBitmap.height, 0);
    // An empty bitmap gives n = 0, but 1 and 2 bytes are still asked for, so a plane pointer can
    // show that a pattern exists.
    size_t n = size_t(w) * size_t(h);
    // They live from the read to the composite: heap blocks, warm when a read follows a read.
    g_ReadKnitStitchPlane = static_cast<uint8_t*>(AllocTransientOrWarn(std::max<size_t>(n, 1), 1));
    g_ReadKnitValuePlane =
        static_cast<uint8_t*>(AllocTransientOrWarn(std::max<size_t>(2 * n, 2), 1));
    g_ReadKnitWidth = w;
    g_ReadKnitHeight = h;
}

int ReadKnitInformation(const char* path) {
    MakeEmptyReadKnitPattern();
    int result = ReadBlock(path);
    // Tried after a damaged block too: its planes were cleared and the current tension is still in
    // place, so the side file starts from a clean state.
    if (result != kKnitReadFromBlock) ReadSideFile(path);
    if (g_WorkMode == kWorkModeKnitS2) BuildKnitS2ReadStitchImages();
    return result;
}

void WarnDamagedKnitInformation(const char* path) {
    const char* slash = std::strrchr(path, '/');
    ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, kOwnTextKnitInformationDamaged,
                      slash ? slash + 1 : path);
}

void FreeReadKnitPattern() {
    if (g_WorkMode == kWorkModeKnitS2) FreeKnitS2ReadStitchImages();
    FreeBlock(g_ReadKnitStitchPlane);
    FreeBlock(g_ReadKnitValuePlane);
    g_ReadKnitStitchPlane = nullptr;
    g_ReadKnitValuePlane = nullptr;
    g_ReadKnitWidth = g_ReadKnitHeight = 0;
    for (StitchRecord*& record : g_ReadStitchTable) {
        if (record) FreeReadRecord(record);
        record = nullptr;
    }
}

void MoveReadStitchesToTable() {
    size_t n = size_t(g_ReadKnitWidth) * size_t(g_ReadKnitHeight);
    if (!g_ReadKnitStitchPlane) return;
    // Each read index maps to its new slot once, so the plane is renumbered in one pass.
    uint8_t renumbered[256];
    // Starting from identity leaves library stitches, and indices that came without a record, as
    // they are.
    for (int i = 0; i < 256; ++i)
        renumbered[i] = uint8_t(i);
    for (int32_t i = kStitchLibrary; i < kStitchSlots; ++i) {
        if (!g_ReadStitchTable[i]) continue;
        int32_t slot = FindFreeStitchSlot();
        if (slot < 0) {
            // With no slot free the cells become plain jersey. The record stays in the read table,
            // where FreeReadKnitPattern releases it.
            renumbered[i] = kStitchJersey;
            continue;
        }
        g_StitchTable[slot] = g_ReadStitchTable[i];
        // The live table owns the record now; clearing the old pointer keeps FreeReadKnitPattern
        // from freeing it.
        g_ReadStitchTable[i] = nullptr;
        if (g_WorkMode == kWorkModeKnitS2) {
            g_KnitS2StitchImages[slot] = g_KnitS2ReadStitchImages[i];
            g_KnitS2ReadStitchImages[i] = nullptr;
        }
        renumbered[i] = uint8_t(slot);
    }
    // Looking each cell up once matters because new slots may equal other read indices: if a
    // became b and b became c, replacing them in turn could carry a on to c.
    for (size_t k = 0; k < n; ++k)
        g_ReadKnitStitchPlane[k] = renumbered[g_ReadKnitStitchPlane[k]];
}
