/*
 * Moves the parts of the Draping picture between the global slot arrays and a grid file, which is
 * a part count followed by one raw record per part. Reading has two stages: the whole file is
 * first staged and checked in DrapeStagedPart objects, then the picture is replaced and the staged
 * masks and grids pass to the slots, so a refused file leaves the current picture alone. Writing
 * walks the slots through a writer callback. ReadPart and WritePart mirror each other, so a field
 * changed in one must change in the other and in kRecordFixedBytes.
 */
#include "drape/drape_grid_file.h"
#include "drape/drape_mask_draw.h"

#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/program_texts.h"
#include "shell/shared_services.h"
#include "shell/ui_metrics.h"
#include "shell/user_settings.h"

#include "platform/files.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "grid files are little-endian");

namespace {

// A part slot's thumbnail box in base units.
constexpr int32_t kSlotThumbWidth = 176, kSlotThumbHeight = 184;
constexpr int64_t kBaseColourBytes = 4 * DRAPE_MAX_PARTS;
// A record without its mask and grid: spare rectangle, edges, segments, box, base colours,
// columns.
constexpr int64_t kRecordFixedBytes = 16 + int64_t(sizeof(DrapeEdgeSet)) +
                                      int64_t(sizeof(DrapeSegmentSet)) + 16 + kBaseColourBytes + 4;
// The edge and segment structs go to disk as they lie in memory, so a changed field or limit would
// silently change the file format; this stops the build instead.
static_assert(kRecordFixedBytes == 54804);

int ReadBytes(ByteSource* s, void* out, int64_t count) {
    return s->Read(out, count) == count;
}

int ReadRect(ByteSource* s, Rect* r) {
    return ReadInt32(s, &r->left) && ReadInt32(s, &r->top) && ReadInt32(s, &r->right) &&
           ReadInt32(s, &r->bottom);
}

int FinitePoints(const DrapePoint* points, int64_t count) {
    for (int64_t i = 0; i < count; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return 0;
    return 1;
}

int InRange(int32_t v, int32_t low, int32_t high) {
    return v >= low && v <= high;
}

// Each count is tested before its points, since FinitePoints would otherwise run past the line's
// array on a bad count.
int ValidEdges(const DrapeEdgeSet& e) {
    for (int k = 0; k < 4; ++k)
        if (!InRange(e.counts[k], 0, DRAPE_POINTS_PER_LINE) ||
            !FinitePoints(e.points[k], e.counts[k]))
            return 0;
    return 1;
}

// Entries past the count are checked too: a started segment lies there, and the tools
// append to it.
int ValidSegments(const DrapeSegmentSet& s) {
    if (!InRange(s.count, 0, DRAPE_MAX_SEGMENTS)) return 0;
    for (const DrapeSegment& g : s.segments)
        if (!InRange(g.count, 0, DRAPE_POINTS_PER_LINE)) return 0;
    for (int32_t i = 0; i < s.count; ++i)
        if (!FinitePoints(s.segments[i].points, s.segments[i].count)) return 0;
    return 1;
}

int ValidBox(const Rect& b, int32_t width, int32_t height) {
    // A left of -1 marks a part without an Area, and the other three fields are then not looked
    // at. Otherwise the bounds are inclusive: in a picture 100 wide, right may be 99 but not 100,
    // and a one-pixel box has left equal to right.
    if (b.left == -1) return 1;
    return InRange(b.left, 0, width - 1) && InRange(b.right, b.left, width - 1) &&
           InRange(b.top, 0, height - 1) && InRange(b.bottom, b.top, height - 1);
}

int ReadGrid(ByteSource* s, DrapeStagedPart* p) {
    if (!ReadInt32(s, &p->columns)) return 0;
    // Zero columns ends the record: neither a row count nor points follow, and p->grid stays null.
    if (p->columns == 0) return 1;
    if (!InRange(p->columns, 1, DRAPE_MAX_GRID_CELLS) || !ReadInt32(s, &p->rows) ||
        !InRange(p->rows, 1, DRAPE_MAX_GRID_CELLS))
        return 0;
    // Grid points sit on the cell corners, so 2 columns and 3 rows give 3 * 4 = 12 points. The
    // range checks above keep this product and the allocation bounded.
    int64_t points = int64_t(p->columns + 1) * (p->rows + 1);
    p->grid = static_cast<DrapePoint*>(AllocQuiet(size_t(points) * sizeof(DrapePoint), 0));
    return p->grid && ReadBytes(s, p->grid, points * int64_t(sizeof(DrapePoint))) &&
           FinitePoints(p->grid, points);
}

int ReadPart(ByteSource* s, int64_t maskBytes, int32_t width, int32_t height, DrapeStagedPart* p) {
    p->mask = static_cast<uint8_t*>(AllocQuiet(size_t(maskBytes), 0));
    // The chain reads the fields in file order and stops at the first failure. A mask or grid
    // allocated by then stays in p, and StageDrapeGridFile frees it.
    return p->mask && ReadBytes(s, p->mask, maskBytes) && ReadRect(s, &p->spare) &&
           ReadBytes(s, &p->edges, sizeof p->edges) && ValidEdges(p->edges) &&
           ReadBytes(s, &p->segments, sizeof p->segments) && ValidSegments(p->segments) &&
           ReadRect(s, &p->box) && ValidBox(p->box, width, height) &&
           ReadBytes(s, p->baseColours, kBaseColourBytes) && ReadGrid(s, p);
}

// Moves a staged part into a slot: the slot takes over the mask and grid, and the staged pointers
// are cleared so that each block keeps one owner. The slot's former blocks are overwritten, not
// freed, so they must have been released before.
void PutPartInSlot(DrapeStagedPart& p, int32_t slot) {
    g_DrapePartMask[slot] = p.mask;
    ForgetDrawnMesh();
    g_DrapePartFill[slot] = nullptr;
    g_DrapePartSpareRect[slot] = p.spare;
    g_DrapePartEdges[slot] = p.edges;
    g_DrapePartSegments[slot] = p.segments;
    g_DrapePartBox[slot] = p.box;
    // Each record carries the base colours of its own slot and the slots after it.
    for (int32_t k = 0; slot + k < DRAPE_MAX_PARTS; ++k)
        std::memcpy(g_DrapePartBaseColour[slot + k], p.baseColours[k], 4);
    g_DrapePartGrid[slot] = p.grid;
    g_DrapeGridColumns[slot] = p.grid ? p.columns : 0;
    g_DrapeGridRows[slot] = p.grid ? p.rows : 0;
    p.mask = nullptr;
    p.grid = nullptr;
}

// 0 with the old picture and parts kept when the copy cannot be had.
int TakePicture(const ImageBuffer& picture) {
    uint8_t* copy = CopyBottomUpRows(picture.bits, picture.width, picture.height, picture.stride,
                                     picture.bottomUp);
    if (!copy) return 0;
    FreeDrapePicture();
    g_DrapePictureWidth = picture.width;
    g_DrapePictureHeight = picture.height;
    g_DrapePicture = copy;
    g_DrapeThumbWidth = ScaleX(kSlotThumbWidth);
    g_DrapeThumbHeight = ScaleY(kSlotThumbHeight);
    FitSizeIntoBox(&g_DrapeThumbWidth, &g_DrapeThumbHeight, picture.width, picture.height);
    g_DrapeFirstShownPart = 0;
    g_DrapeCurrentPart = 0;
    return 1;
}

void GiveOneEmptyPart() {
    g_DrapePartCount = 1;
    g_DrapePartMask[0] = AllocDrapeMask();
    g_DrapePartFill[0] = nullptr;
    g_DrapePartGrid[0] = nullptr;
    g_DrapeGridColumns[0] = g_DrapeGridRows[0] = 0;
    g_DrapePartSegments[0].count = 0;
    g_DrapePartBox[0] = {-1, -1, -1, -1};
}

// 1 = no grid file, 2 = the parts are staged, 0 = a grid file that does not fit.
int StageGridFileOf(const std::string& imagePath, const ImageBuffer& picture,
                    std::vector<DrapeStagedPart>* parts) {
    FILE* file = OpenRegularFileForReading(DrapeGridFileName(imagePath).c_str());
    // A null file, for whatever reason, is answered as no grid file, and ReadGridFile then starts
    // with one empty part.
    if (!file) return 1;
    FileByteSource source(file);
    int staged = StageDrapeGridFile(&source, picture.width, picture.height, parts);
    std::fclose(file);
    return staged ? 2 : 0;
}

int WriteAll(int fd, const void* bytes, size_t count) {
    return WriteFileDescriptorFully(fd, bytes, count);
}

int WritePart(int fd, int32_t p) {
    static const uint8_t kZeros[kBaseColourBytes] = {};
    size_t maskBytes = size_t(g_DrapePictureWidth) * size_t(g_DrapePictureHeight);
    // Part p stores the colours from slot p to the last and pads with p * 4 zero bytes, so the
    // block has the same length in each record: part 2 leaves out two slots and adds 8 zeros.
    int32_t slotsAfter = DRAPE_MAX_PARTS - p;
    // The grid pointer decides, not the stored column count: without a grid, 0 is written and the
    // record ends there, as ReadGrid expects.
    int32_t columns = g_DrapePartGrid[p] ? g_DrapeGridColumns[p] : 0;
    int ok = WriteAll(fd, g_DrapePartMask[p], maskBytes) &&
             WriteAll(fd, &g_DrapePartSpareRect[p], 16) &&
             WriteAll(fd, &g_DrapePartEdges[p], sizeof(DrapeEdgeSet)) &&
             WriteAll(fd, &g_DrapePartSegments[p], sizeof(DrapeSegmentSet)) &&
             WriteAll(fd, &g_DrapePartBox[p], 16) &&
             WriteAll(fd, g_DrapePartBaseColour[p], size_t(slotsAfter) * 4) &&
             WriteAll(fd, kZeros, size_t(p) * 4) && WriteAll(fd, &columns, 4);
    if (!ok || columns == 0) return ok;
    size_t points = size_t(columns + 1) * size_t(g_DrapeGridRows[p] + 1);
    return WriteAll(fd, &g_DrapeGridRows[p], 4) &&
           WriteAll(fd, g_DrapePartGrid[p], points * sizeof(DrapePoint));
}

int WriteParts(int fd, void*) {
    if (!WriteAll(fd, &g_DrapePartCount, 4)) return 0;
    for (int32_t p = 0; p < g_DrapePartCount; ++p)
        if (!WritePart(fd, p)) return 0;
    return 1;
}

} // namespace

std::string DrapeGridFileName(const std::string& imagePath) {
    size_t slash = imagePath.find_last_of('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = imagePath.find_last_of('.');
    // A dot before the last slash belongs to a folder: a.b/shirt becomes a.b/shirt.grd.
    if (dot == std::string::npos || dot < nameStart) return imagePath + ".grd";
    return imagePath.substr(0, dot) + "_" + imagePath.substr(dot) + ".grd";
}

int StageDrapeGridFile(ByteSource* source, int32_t width, int32_t height,
                       std::vector<DrapeStagedPart>* parts) {
    parts->clear();
    int64_t size = source->Size();
    int64_t maskBytes = int64_t(width) * height;
    int32_t count = 0;
    // The smallest possible length is tested before anything is allocated: one part of a 2 x 3
    // picture needs at least 4 + 6 + 54804 = 54814 bytes. The count is range-checked before it
    // enters the product.
    if (width < 1 || height < 1 || size < 0 || !ReadInt32(source, &count) ||
        !InRange(count, 1, DRAPE_MAX_PARTS) || size < 4 + count * (maskBytes + kRecordFixedBytes))
        return 0;
    parts->resize(size_t(count));
    for (DrapeStagedPart& p : *parts) {
        if (!ReadPart(source, maskBytes, width, height, &p)) {
            FreeDrapeStagedParts(parts);
            return 0;
        }
    }
    // Leftover bytes after the last record also refuse the file, since a file for another picture
    // size can pass the minimum length.
    if (source->Tell() != size) {
        FreeDrapeStagedParts(parts);
        return 0;
    }
    return 1;
}

void FreeDrapeStagedParts(std::vector<DrapeStagedPart>* parts) {
    for (DrapeStagedPart& p : *parts) {
        FreeBlock(p.mask);
        FreeBlock(p.grid);
    }
    parts->clear();
}

int ReadGridFile(const ImageBuffer& picture, const std::string& imagePath) {
    std::vector<DrapeStagedPart> parts;
    int staged = StageGridFileOf(imagePath, picture, &parts);
    if (!staged) {
        ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, kOwnTextBadGridFile,
                          DrapeGridFileName(imagePath));
        return 0;
    }
    if (!TakePicture(picture)) {
        FreeDrapeStagedParts(&parts);
        return 0;
    }
    if (staged == 1) {
        GiveOneEmptyPart();
    } else {
        // Ascending order matters: record 0 sets the base colours of all slots, then record 1
        // overwrites those from slot 1 on, so each loaded slot ends with the colours of its own
        // record.
        for (size_t i = 0; i < parts.size(); ++i)
            PutPartInSlot(parts[i], int32_t(i));
        g_DrapePartCount = int32_t(parts.size());
    }
    NoteDrapePartsChanged();
    return 1;
}

int WriteGridFile(const std::string& path) {
    std::string name = DrapeGridFileName(path);
    if (ReplaceFileByWriter(name, WriteParts, nullptr)) return 1;
    ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, kOwnTextGridNotWritten, name);
    return 0;
}
