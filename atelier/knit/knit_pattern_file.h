// Knit pattern files: the Knit Information block that a saved knit pattern carries after its
// image (stitch and value planes of the frame, the tension, the library stitches used, with
// their pictures), the older .knt side file, and the read pattern that floats beside the
// floating image until it is put down.
#pragma once

#include "knit/stitch_dib.h"
#include "knit/stitch_table.h"

#include <cstdint>
#include <string>
#include <vector>

struct ByteSource;

constexpr char kKnitInformationMarker[] = "Knit Information";
constexpr int32_t kKnitInformationVersion = 2;
constexpr int32_t kStitchEntryRecordSize = 88;
constexpr int32_t kStitchEntryRecordSizeV1 = 6220;

struct ReadKnitTension {
    char name[31]; // the 30-byte field as held, and room for a terminator
    double stitchesPerInch;
    double rowsPerInch;
};

// The read planes, in the image's row order, always of the floating image's size.
extern uint8_t* g_ReadKnitStitchPlane;
extern uint8_t* g_ReadKnitValuePlane; // two bytes an entry: column, row
extern int32_t g_ReadKnitWidth;
extern int32_t g_ReadKnitHeight;
extern StitchRecord* g_ReadStitchTable[kStitchSlots];
extern ReadKnitTension g_ReadKnitTension;

// One library stitch of a block, decoded.
struct KnitBlockStitch {
    int32_t index;
    int32_t state;
    char name[52];
    int32_t stitches;
    int32_t rows;
    DibPixels small, large, print;
};

// A Knit Information payload taken apart; planes bottom row first, width x height.
struct KnitInformation {
    int32_t version = 0;
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* stitchRows = nullptr; // inside the payload
    const uint8_t* valueRows = nullptr;
    char tensionName[30] = {};
    double stitchesPerInch = 0;
    double rowsPerInch = 0;
    std::vector<KnitBlockStitch> stitches;
};

// 1 when the payload is one to use: version 1 or 2, lengths that add up inside it, at most
// 254 stitches with new indices 2..255, each of 1..256 stitches and rows and three sound
// pictures. 0 otherwise: the block counts as missing.
int DecodeKnitInformation(const uint8_t* payload, int64_t size, KnitInformation* out);
// The .knt side file cropped into planes of planeWidth x planeHeight (zero where the file has
// nothing); the tension fields it holds go into *tension. 0 when it holds no planes.
int DecodeKntFile(ByteSource* source, int32_t planeWidth, int32_t planeHeight, uint8_t* stitch,
                  uint8_t* value, ReadKnitTension* tension);

// Appends the block for g_FrameRect to the file just saved; 1 when all of it was written.
int WriteKnitInformation(const char* path);
// What ReadKnitInformation found.
constexpr int kKnitReadFromBlock = 0;
constexpr int kKnitReadNoBlock = 1; // none, or one of a version no reader knows
// A block of a known version whose parts do not add up: read as if there were none.
constexpr int kKnitReadDamagedBlock = 2;
// Fills the read pattern for the file just loaded into the floating image: from its block,
// else from its side file, else all jersey with the current tension.
int ReadKnitInformation(const char* path);
// The designer's word on a damaged block: the picture comes in without it.
void WarnDamagedKnitInformation(const char* path);
// Zero-filled planes of the floating image's size, no stitches, the current tension: the
// read pattern of a picture that brings no knit part.
void MakeEmptyReadKnitPattern();
// Releases the read planes and the read stitches; a second call does nothing.
void FreeReadKnitPattern();
// Moves the read stitches into free slots of g_StitchTable and renumbers the read stitch
// plane; stitches that find no slot become jersey.
void MoveReadStitchesToTable();
// The knit composite of the floating image (inclusive rectangle); withKnit also adopts the read
// tension and moves the read stitches into the table first.
void KnitCompositeFloatingImage(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                int32_t withKnit);
// <folder><name>.knt for an image path.
std::string KntSideFilePath(const std::string& imagePath);
