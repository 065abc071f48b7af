// Fancy Lines and Ribbons: one design with two instances. Each command has its own picture,
// tool state, sub-command table and settings; the code paths differ only in the pixel rule,
// the shape and the thumbnail background, so every routine takes the command's record.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>
#include <string>

// The picture a command repeats, upright as read: W columns, H rows, rows bottom-up, packed.
struct PatternLinePicture {
    uint8_t* pixels;
    int32_t width;
    int32_t height;
    uint8_t* thumbnail; // bottom-up, rows of (thumbWidth / 8 + 1) * 8 pixels
    int32_t thumbWidth;
    int32_t thumbHeight;
    uint8_t* shape; // Ribbons: one byte a pixel, 0 outside; null covers the whole rectangle
};

// All coordinates are image points; rectangles inclusive, left -1 for none.
struct PatternLineTool {
    int32_t cornerMode; // 1 cut at 45 degrees, 2 square
    int32_t repeatMode; // 1 free, 2 whole repeats only
    int32_t mirror;     // 1 or 2, Left and Right keys
    int32_t flip;       // 1 or 2, Up and Down keys
    Point start, end;
    Point anchor; // x -1: none
    Rect rect;
    int32_t undoPending;
    int32_t frameUndoPending;
    int32_t switching;
    int32_t savedState;
    Point frameFirst, frameSecond;
    int32_t thumbBoxWidth, thumbBoxHeight;
    // Built as a string: a path longer than the settings field still works for the session.
    std::string inUse;
};

constexpr int kPatternRecordReadIn = 1, kPatternRecordVertical = 2, kPatternRecordHorizontal = 3,
              kPatternRecordFrame = 4;

struct PatternLineCommand {
    PatternLinePicture* picture;
    PatternLineTool* tool;
    CommandRecord* subCommands; // head record first
    int ribbon;
    const char* libraryFolder; // under g_ProgramDir
    char* settingsInUse;       // the 260-byte settings fields
    int32_t* settingsType;
    char* settingsPageLastUsed;
    WindowProc lineProc;
    WindowProc frameProc;
    WindowProc panelProc;
    int32_t titleText;
};

extern PatternLinePicture g_FancyLinePicture;
extern PatternLinePicture g_RibbonPicture;
extern PatternLineTool g_FancyLineTool;
extern PatternLineTool g_RibbonTool;
extern SubCommandTable<4> FancyLinesSubCommands;
extern SubCommandTable<4> RibbonsSubCommands;
extern const PatternLineCommand g_FancyLineCommand;
extern const PatternLineCommand g_RibbonCommand;

// 1 when the picture has pixels to repeat.
int PatternPictureLoaded(const PatternLinePicture& picture);
void FreePatternPicture(PatternLinePicture* picture);
// The line kind last chosen, kept in the settings: 1 vertical, 2 horizontal, 3 frame; any
// other stored value reads as 1.
int32_t PatternLineType(const PatternLineCommand& command);
void SetPatternLineType(const PatternLineCommand& command, int32_t type);
// The direction the tools draw, from the kind records' states: 1 vertical, 2 horizontal.
int32_t PatternLineDirection(const PatternLineCommand& command);
