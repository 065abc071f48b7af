// The Draping data model: the garment picture, its 26 part slots with their masks, edges,
// segments, boxes, base colours and grids, the fill pattern and the draped picture.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int32_t DRAPE_MAX_PARTS = 26;
constexpr int32_t DRAPE_POINTS_PER_LINE = 100;
constexpr int32_t DRAPE_MAX_SEGMENTS = 30;
constexpr int32_t DRAPE_MAX_GRID_CELLS = 33;

// Picture pixels counted from the picture's top-left corner.
struct DrapePoint {
    double x;
    double y;
};

// The four edges of a basic shape; an edge is the polyline of its first counts[e] points.
struct DrapeEdgeSet {
    int32_t counts[4];
    DrapePoint points[4][DRAPE_POINTS_PER_LINE];
};

// direction 1 runs from edge 0 to edge 2 (shapes the rows), 0 from edge 3 to edge 1.
struct DrapeSegment {
    int32_t direction;
    int32_t count;
    DrapePoint points[DRAPE_POINTS_PER_LINE];
};

struct DrapeSegmentSet {
    int32_t count;
    int32_t reserved;
    DrapeSegment segments[DRAPE_MAX_SEGMENTS];
};

// The grid file stores these as they lie in memory.
static_assert(sizeof(DrapeEdgeSet) == 6416);
static_assert(sizeof(DrapeSegment) == 1608);
static_assert(sizeof(DrapeSegmentSet) == 48248);

// Part mask bits.
constexpr uint8_t kDrapeMaskOutline = 0x01;
constexpr uint8_t kDrapeMaskInside = 0x02;
constexpr uint8_t kDrapeMaskMesh = 0x04;

// The picture: Blue, Green, Red, rows bottom-up, stride width x 3; null when none is loaded.
extern uint8_t* g_DrapePicture;
extern int32_t g_DrapePictureWidth;
extern int32_t g_DrapePictureHeight;
// The picture fitted into a part slot's thumbnail box.
extern int32_t g_DrapeThumbWidth;
extern int32_t g_DrapeThumbHeight;
// The picture with the parts' fills composited; null when not built.
extern uint8_t* g_DrapeComposite;

// Parts 0 .. g_DrapePartCount - 1 are in use; 0 parts means no picture.
extern int32_t g_DrapePartCount;
extern int32_t g_DrapeCurrentPart;
extern int32_t g_DrapeFirstShownPart;
// One byte per picture pixel in the picture's row order.
extern uint8_t* g_DrapePartMask[DRAPE_MAX_PARTS];
// The mapped pattern over the part box, rows bottom-up; null until filled.
extern uint8_t* g_DrapePartFill[DRAPE_MAX_PARTS];
extern Rect g_DrapePartSpareRect[DRAPE_MAX_PARTS];
extern DrapeEdgeSet g_DrapePartEdges[DRAPE_MAX_PARTS];
extern DrapeSegmentSet g_DrapePartSegments[DRAPE_MAX_PARTS];
// Inclusive, picture pixels from the top; left -1 = no Area yet.
extern Rect g_DrapePartBox[DRAPE_MAX_PARTS];
// Blue, Green, Red, 0: the colour taken off when the fill is composited.
extern uint8_t g_DrapePartBaseColour[DRAPE_MAX_PARTS][4];
// (columns + 1) x (rows + 1) points, row-major; null = no grid.
extern DrapePoint* g_DrapePartGrid[DRAPE_MAX_PARTS];
extern int32_t g_DrapeGridColumns[DRAPE_MAX_PARTS];
extern int32_t g_DrapeGridRows[DRAPE_MAX_PARTS];

// The fill pattern: 24-bit rows bottom-up without padding; null when none is loaded.
extern uint8_t* g_DrapePattern;
extern int32_t g_DrapePatternWidth;
extern int32_t g_DrapePatternHeight;

// A 24-bit thumbnail, rows bottom-up and (width / 8 + 1) x 8 pixels long.
struct DrapeThumb {
    uint8_t* bits;
    int32_t width;
    int32_t height;
};
// The pattern scaled for the manager's pattern box and for the fill window's.
extern DrapeThumb g_DrapePatternThumb;
extern DrapeThumb g_DrapePatternThumb2;

// Fill settings read by the pattern fetch and blend helpers.
// 0 .. 100: percent of the garment picture that shows through the pattern.
extern int32_t g_DrapeTransparency;
extern int32_t g_DrapeDropOn;
extern double g_DrapeDropPercent;
extern int32_t g_DrapeShiftOn;
extern double g_DrapeShiftPercent;
// "Smoothen After Re-Size".
extern int32_t g_DrapeSmoothen;

// No picture, no parts, no pattern; frees nothing.
void ResetDrapeState();
// 1 after adding a part, 0 after a message.
int AddDrapePart();
// Deletes the current part; 1, or 0 after a message.
int DeleteDrapePart();
// The picture, the draped picture and every part's mask, fill and grid.
void FreeDrapePicture();
// Picture-sized byte buffers.
uint8_t* AllocDrapeMask();
// Makes the picture (any row order, stride >= width x 3) the fill pattern with its thumbnails;
// 0 with the old pattern kept when memory runs out.
int LoadDrapePattern(const uint8_t* bits, int32_t width, int32_t height, int32_t stride,
                     int32_t bottomUp);
void FreeDrapePattern();
// The picture copied row by row into a new bottom-up buffer without padding; null after the
// memory message when the buffer cannot be had.
uint8_t* CopyBottomUpRows(const uint8_t* bits, int32_t width, int32_t height, int32_t stride,
                          int32_t bottomUp);
// Nearest-neighbour scaling of a 24-bit bottom-up source into a thumbnail's padded rows.
void ScaleDrapeThumbnail(const uint8_t* source, uint8_t* destination, int32_t sourceWidth,
                         int32_t sourceHeight, int32_t destinationWidth, int32_t destinationHeight);
int32_t DrapeThumbStride(int32_t width);
// A thumbnail of the source fitted into the box; bits null when the box is empty.
DrapeThumb MakeDrapeThumb(const uint8_t* source, int32_t width, int32_t height, int32_t boxWidth,
                          int32_t boxHeight);
void FreeDrapeThumb(DrapeThumb* thumb);
// The draped picture built anew in its buffer: the picture with every part's fill (all parts
// when `part` is -1, else that part alone).
void BuildDrapeComposite(int32_t part);
void FreeDrapeComposite();
// Something shown in the part slots changed: their cached thumbnails are dropped.
void NoteDrapePartsChanged();
extern int32_t g_DrapePartsGeneration;
