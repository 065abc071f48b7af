/*
 * Holds the built-in settings files of the default user as arrays of "Key=value" lines and writes
 * them out. Each array opens with a FileName line naming its section and is listed in
 * kDefaultTexts, over which WriteDefaultSettingsFiles loops. The texts are separate from the
 * defaults in the reader's key tables, so a value changed in one place does not change the other.
 */
#include "shell/settings_sections.h"

#include "shell/user_settings.h"

#include <cstddef>

namespace {

// The built-in texts written into DefaultUser. SystemSettings keeps a key no reader knows and
// an UndoCount that differs from the reader's default, as the installed files always had.
const char* const kSystemSettingsText[] = {
    "FileName=SystemSettings",
    "DrawingAreaSize=11\" x 17\" - Ledger Size",
    "DrawingAreaWidth=5100",
    "DrawingAreaHeight=3300",
    "DrawingAreaResolution=300",
    "UndoCount=3",
    "ColourCardsDirectoryName=c:\\\\pn48",
    "PrintoutGeneratedByPN=TRUE",
    "PrinterWithRIP=FALSE",
    "HideWindowsTaskbar=TRUE",
    "PenType=1",
    "PenWidth1=1",
    "PenWidth2=10",
    "PenWidth3=20",
    "PenWidth4=30",
};
// There is no DrawingAreaSize line here, so the reader keeps its own default name, "User-defined".
const char* const kSystemSettingsForKnitText[] = {"FileName=SystemSettingsForKnit", "TensionUnit=0",
                                                  "DrawingAreaWidth=1000",
                                                  "DrawingAreaHeight=1000"};
const char* const kDrawAreaUnitText[] = {"FileName=DrawAreaUnit", "DrawAreaUnit=0"};
// The reader parses BackgroundColour but puts white back after the read, so another value here
// would not change the colour a run starts with.
const char* const kBackgroundAndTransparencyText[] = {"FileName=BackgroundAndTransparency",
                                                      "BackgroundColour=255,255,255",
                                                      "TransparentColour=255,255,255"};
// File types are stored without the "*." that the reader puts in front: * becomes *.* and pcx
// becomes *.pcx.
const char* const kReadAndSaveText[] = {
    "FileName=ReadAndSave", "FileTypeForReading=*", "FileTypeForSaving=pcx",
    "DirectoryForReading=", "DirectoryForSaving=",  "SameDirectoryForReadAndSave=TRUE"};
const char* const kReadAndSaveForKnitText[] = {"FileName=ReadAndSaveForKnit",
                                               "DirectoryForReading=", "DirectoryForSaving="};
const char* const kReadAndSaveForWeaveText[] = {"FileName=ReadAndSaveForWeave",
                                                "DirectoryForReading=", "DirectoryForSaving="};
const char* const kReadAndSaveForDrapeText[] = {
    "FileName=ReadAndSaveForDrape",
    "DirectoryForReading=", "DirectoryForSaving=", "DirectoryForReadingPatternToFill="};
const char* const kWindowFrameColourText[] = {"FileName=WindowFrameColour",
                                              "WindowFrameColour=255,255,0"};
const char* const kStitchLineText[] = {"FileName=StitchLine", "NumberOfStitchLines=1",
                                       "StitchLength=6", "SkipLength=4",
                                       "DistanceBetweenStitchLines=5"};
const char* const kZigZagLineText[] = {"FileName=ZigZagLine", "SegmentWidth=5", "SegmentHeight=5"};
const char* const kKnitGraphPrintText[] = {"FileName=KnitGraphPrint", "HandKnit=TRUE",
                                           "ReversedGraphPrint=TRUE", "FullyFilledBox=FALSE",
                                           "GridColour=0,0,0"};
const char* const kKnitStitchLibraryText[] = {"FileName=KnitStitchLibrary",
                                              "LastUsedKnitStitchName="};
const char* const kFloatColourCheckText[] = {"FileName=FloatColourCheck", "MaxNumberOfColours=2",
                                             "MaxFloatNumber=5"};
const char* const kRulerText[] = {"FileName=Ruler", "RulerUnit=2", "HandKnit=TRUE"};
const char* const kRulerForKnitText[] = {"FileName=RulerForKnit", "RulerUnit=1"};
const char* const kUserColoursText[] = {"FileName=UserColours", "LastPrinterName="};

// Pointer and length together let arrays of different lengths stand in one table.
struct DefaultText {
    const char* const* lines;
    size_t count;
};

// N is taken from the array's type, so a line added to a text is counted without further edits; a
// plain pointer would not match this parameter.
template <size_t N> constexpr DefaultText Lines(const char* const (&lines)[N]) {
    return {lines, N};
}

// A text is written only if it is listed here. SystemSettingsForKnit1 and Text have no entry, so
// their starting values come from the key tables the reader uses.
const DefaultText kDefaultTexts[] = {
    Lines(kSystemSettingsText),
    Lines(kSystemSettingsForKnitText),
    Lines(kDrawAreaUnitText),
    Lines(kBackgroundAndTransparencyText),
    Lines(kReadAndSaveText),
    Lines(kReadAndSaveForKnitText),
    Lines(kReadAndSaveForWeaveText),
    Lines(kReadAndSaveForDrapeText),
    Lines(kWindowFrameColourText),
    Lines(kStitchLineText),
    Lines(kZigZagLineText),
    Lines(kKnitGraphPrintText),
    Lines(kKnitStitchLibraryText),
    Lines(kFloatColourCheckText),
    Lines(kRulerText),
    Lines(kRulerForKnitText),
    Lines(kUserColoursText),
};

} // namespace

void WriteDefaultSettingsFiles() {
    for (const DefaultText& text : kDefaultTexts) {
        // The range constructor copies the literals into the string list WriteSectionFile takes;
        // the section's name is passed only as the first of these lines.
        SettingsLines lines(text.lines, text.lines + text.count);
        WriteSectionFile(kDefaultUserName, lines, 0);
    }
    PrepareDefaultUserLibraries();
}
