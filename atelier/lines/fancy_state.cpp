/*
 * Holds the two commands' pictures and tool states and the constant records that tie each to its
 * procedures and settings. Routines reach all of it through the record they are given, so both
 * commands share one set of code.
 */
#include "lines/fancy_state.h"

#include "lines/fancy_tool.h"
#include "lines/line_settings.h"
#include "shell/alloc.h"

PatternLinePicture g_FancyLinePicture = {};
PatternLinePicture g_RibbonPicture = {};
PatternLineTool g_FancyLineTool = {
    1, 1, 1, 1, {0, 0}, {0, 0}, {-1, 0}, {-1, 0, 0, 0}, 1, 1, 0, 1, {0, 0}, {0, 0}, 0, 0, {}};
// Copies the starting values above, so it must stay below g_FancyLineTool: objects in one source
// file are initialised in order of definition.
PatternLineTool g_RibbonTool = g_FancyLineTool;

const PatternLineCommand g_FancyLineCommand = {
    &g_FancyLinePicture, &g_FancyLineTool,   FancyLinesSubCommands,     0,
    "FancyLines",        g_FancyLineInUse,   &g_FancyLineType,          g_FancyLinesPageLastUsed,
    FancyLinesProc,      FancyLineFrameProc, FancyLineOptionsPanelProc, 1414};
const PatternLineCommand g_RibbonCommand = {
    &g_RibbonPicture, &g_RibbonTool,   RibbonsSubCommands,     1,
    "Ribbons",        g_RibbonInUse,   &g_RibbonType,          g_RibbonsPageLastUsed,
    RibbonsProc,      RibbonFrameProc, RibbonOptionsPanelProc, 1417};

int PatternPictureLoaded(const PatternLinePicture& picture) {
    return picture.pixels && picture.width > 0 && picture.height > 0;
}

// Clearing the record after the frees leaves no stale pointers, and PatternPictureLoaded then
// answers 0.
void FreePatternPicture(PatternLinePicture* picture) {
    FreeBlock(picture->pixels);
    FreeBlock(picture->thumbnail);
    FreeBlock(picture->shape);
    *picture = {};
}

int32_t PatternLineDirection(const PatternLineCommand& command) {
    // Anything but a set horizontal record counts as vertical, the frame included.
    return command.subCommands[kPatternRecordHorizontal].state ? 2 : 1;
}

int32_t PatternLineType(const PatternLineCommand& command) {
    int32_t type = *command.settingsType;
    return type >= 1 && type <= 3 ? type : 1;
}

void SetPatternLineType(const PatternLineCommand& command, int32_t type) {
    *command.settingsType = type;
}
