/*
 * Ties each settings section to the variables it fills: a key table per section, the section
 * objects built from the tables, and thin Read and Write functions for single sections. Reading
 * SystemSettings collects size, resolution and undo count in file-local variables, and a hook then
 * applies them together through the drawing area's setters. Two knit modes have image sizes of
 * their own, so saving may exchange the live size with a kept one around a write. ReadAllSettings
 * and SaveAllSettings run through the three size sections and then kPlainSections, using
 * g_UserName.
 */
#include "shell/settings_sections.h"

#include "colour/colour_settings.h"
#include "drape/drape_settings.h"
#include "drawarea/draw_area.h"
#include "drawarea/drawarea_settings.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "file/file_settings.h"
#include "frame/frame_settings.h"
#include "knit/knit_settings.h"
#include "knits2/knits2_settings.h"
#include "lines/line_settings.h"
#include "shell/settings_bounds.h"
#include "shell/settings_keys.h"
#include "shell/user_settings.h"
#include "tools/measure_units.h"
#include "tools/tool_settings.h"
#include "weave/weave_settings.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

int32_t g_HideTaskbar = 1;
int32_t g_ScreenPixelsPerInch = 96;
// In a knit mode these hold the normal mode's size and name, which WriteNormalModeSystemSettings
// stores in place of the live ones. The name is 52 bytes long because ExchangeImageSize swaps
// whole arrays and accepts only that length.
int32_t g_NormalModeWidth = kDefaultImageWidth;
int32_t g_NormalModeHeight = kDefaultImageHeight;
char g_NormalModeSizeName[52] = "11\" x 17\" - Ledger Size";
// Set when the last SystemSettings read refused the stored size, and cleared by the next read or
// once the start-up report has used it. The width and height below are meaningful only while it is
// 1.
int32_t g_StoredSizeRefused = 0;
int32_t g_RefusedStoredWidth = 0;
int32_t g_RefusedStoredHeight = 0;

namespace {

// The image size, resolution and undo count pass through these so that they reach the
// image buffers only through their setters, checked together.
int32_t s_Width = kDefaultImageWidth;
int32_t s_Height = kDefaultImageHeight;
int32_t s_Resolution = kDefaultResolution;
int32_t s_UndoCount = 1;

// Runs after each read of SystemSettings. The undo count is cut first because the memory check
// depends on it: a stored 50 passes the key's bounds of 1..100 and becomes 10, whereas 150 was
// already refused there and left the default 1.
void ApplySystemSettingsSize() {
    // More levels than the window offers were once storable; the most it offers is meant.
    s_UndoCount = std::min(s_UndoCount, kMaxUndoCount);
    // Without this, a refusal from an earlier read would still be reported after a good one.
    g_StoredSizeRefused = 0;
    // The setter is tried only when the check passes, and its own refusal is treated like a failed
    // check. Both refused numbers are kept for the message before the default size goes in.
    if (!DrawingAreaSizeAcceptable(s_Width, s_Height, s_UndoCount) ||
        !SetDrawingAreaSize(s_Width, s_Height)) {
        g_StoredSizeRefused = 1;
        g_RefusedStoredWidth = s_Width;
        g_RefusedStoredHeight = s_Height;
        SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    }
    if (!SetDrawingAreaResolution(s_Resolution)) SetDrawingAreaResolution(kDefaultResolution);
    SetUndoCountSetting(s_UndoCount);
}

// Runs before each write of SystemSettings, since its key table points at the s_ variables and not
// at the image's own. Without it the file would get the values from the last read. Taking them
// this late also lets WriteWithImageSize exchange the size beforehand.
void TakeSystemSettingsSize() {
    s_Width = g_ImageWidth;
    s_Height = g_ImageHeight;
    s_Resolution = g_Resolution;
    s_UndoCount = g_UndoCountSetting;
}

// One bad side resets both: 900 x 2000 has a side under kMinDrawingAreaSide and becomes 1000 x
// 1000. The check uses a single undo level, not the stored undo count.
void CheckKnitS1Size() {
    if (DrawingAreaSizeAcceptable(g_KnitS1Width, g_KnitS1Height, 1)) return;
    g_KnitS1Width = 1000;
    g_KnitS1Height = 1000;
}

void CheckKnitS2Size() {
    if (DrawingAreaSizeAcceptable(g_KnitS2Width, g_KnitS2Height, 1)) return;
    g_KnitS2Width = 1000;
    g_KnitS2Height = 1000;
}

// The stored background colour is parsed but every run starts on white.
void StartOnWhiteBackground() {
    g_BackgroundColour = MakeColour(255, 255, 255);
}

// Replaces the table's fixed -24, which is 18 points at 96 pixels per inch (18 * 96 / 72 = 24),
// with the height for the actual screen. g_ScreenPixelsPerInch must therefore be set before the
// Text section is read.
void SetTextFontDefaultHeight() {
    g_TextFont.lfHeight = TextFontDefaultHeight(g_ScreenPixelsPerInch);
}

// A stored size the font dialog would not offer falls back to the 18-point default.
void CheckTextFontHeight() {
    if (!TextFontHeightAcceptable(g_TextFont.lfHeight, g_ScreenPixelsPerInch))
        SetTextFontDefaultHeight();
}

// Table order is the order of lines in the written file. Width and height carry no bounds here, so
// an unusable number reaches ApplySystemSettingsSize and can be reported instead of being dropped
// quietly. Two flags are stored reversed: PrintoutGeneratedByPN=TRUE gives g_PrintInStrips 0, and
// PrinterWithRIP=FALSE gives g_PrintDibPages 1.
const SettingKey kSystemSettingsKeys[] = {
    TextKey("DrawingAreaSize", g_DrawingAreaSizeName, "11\" x 17\" - Ledger Size"),
    IntegerKey("DrawingAreaWidth", &s_Width, kDefaultImageWidth),
    IntegerKey("DrawingAreaHeight", &s_Height, kDefaultImageHeight),
    IntegerKey("DrawingAreaResolution", &s_Resolution, kDefaultResolution, kMinResolution,
               kMaxResolution),
    IntegerKey("UndoCount", &s_UndoCount, 1, kMinUndoCount, kMaxStoredUndoCount),
    FormKey("PrintoutGeneratedByPN", kFormInverseBoolean, &g_PrintInStrips, 0),
    FormKey("PrinterWithRIP", kFormInverseBoolean, &g_PrintDibPages, 1),
    FormKey("HideWindowsTaskbar", kFormBoolean, &g_HideTaskbar, 1),
    FormKey("ColourType", kFormNonZero, &g_CmykColourModel, 0),
    IntegerKey("PenType", &g_PenType, 1, 1, kPenPresetCount),
    IntegerKey("PenWidth1", &g_PenWidthPresets[0], 1, 1, 99),
    IntegerKey("PenWidth2", &g_PenWidthPresets[1], 10, 1, 99),
    IntegerKey("PenWidth3", &g_PenWidthPresets[2], 20, 1, 99),
    IntegerKey("PenWidth4", &g_PenWidthPresets[3], 30, 1, 99),
    TextKey("RibbonInUse", g_RibbonInUse, ""),
    IntegerKey("RibbonType", &g_RibbonType, 1),
    TextKey("RibbonsPageLastUsed", g_RibbonsPageLastUsed, ""),
    TextKey("FancyLineInUse", g_FancyLineInUse, ""),
    IntegerKey("FancyLineType", &g_FancyLineType, 1),
    TextKey("FancyLinesPageLastUsed", g_FancyLinesPageLastUsed, ""),
    FormKey("LineEndType", kFormLineEnd, &g_LineEndsRounded, 1),
    TextKey("PageGuideLastUsed", g_PageGuideLastUsed, ""),
    FormKey("AlignmentLinesShown", kFormBoolean, &g_AlignLinesOn, 1),
};

// The key names shared with SystemSettings do not clash, as each section is read under its own
// name and matched only against its own table.
const SettingKey kSystemSettingsForKnitKeys[] = {
    TextKey("DrawingAreaSize", g_KnitS1SizeName, "User-defined"),
    IntegerKey("TensionUnit", &g_TensionUnit, 0, 0, 10),
    IntegerKey("DrawingAreaWidth", &g_KnitS1Width, 1000),
    IntegerKey("DrawingAreaHeight", &g_KnitS1Height, 1000),
};

// The numbering is shifted: SystemSettingsForKnit1 keeps the S2 size, while the S1 size is in
// SystemSettingsForKnit.
const SettingKey kSystemSettingsForKnit1Keys[] = {
    TextKey("DrawingAreaSize", g_KnitS2SizeName, "User-defined"),
    IntegerKey("DrawingAreaWidth", &g_KnitS2Width, 1000),
    IntegerKey("DrawingAreaHeight", &g_KnitS2Height, 1000),
};

const SettingKey kDrawAreaUnitKeys[] = {
    IntegerKey("DrawAreaUnit", &g_MeasureUnit, 0, 0, 3),
};

const SettingKey kBackgroundAndTransparencyKeys[] = {
    FormKey("BackgroundColour", kFormColour, &g_BackgroundColour, MakeColour(255, 255, 255)),
    FormKey("TransparentColour", kFormColour, &g_TransparentColour, MakeColour(255, 255, 255)),
};

const SettingKey kReadAndSaveKeys[] = {
    TextKey("FileTypeForReading", g_ReadFilePattern, "*.*", kFormFileType),
    TextKey("FileTypeForSaving", g_SaveFilePattern, "*.pcx", kFormFileType),
    TextKey("DirectoryForReading", g_ReadDirectory, ""),
    TextKey("DirectoryForSaving", g_SaveDirectory, ""),
    FormKey("SameDirectoryForReadAndSave", kFormBoolean, &g_SameReadSaveDirectory, 1),
};

const SettingKey kReadAndSaveForKnitKeys[] = {
    TextKey("DirectoryForReading", g_KnitReadDirectory, ""),
    TextKey("DirectoryForSaving", g_KnitSaveDirectory, ""),
};

const SettingKey kReadAndSaveForWeaveKeys[] = {
    TextKey("DirectoryForReading", g_WeaveReadDirectory, ""),
    TextKey("DirectoryForSaving", g_WeaveSaveDirectory, ""),
};

const SettingKey kReadAndSaveForDrapeKeys[] = {
    TextKey("DirectoryForReading", g_DrapeReadDirectory, ""),
    TextKey("DirectoryForSaving", g_DrapeSaveDirectory, ""),
    TextKey("DirectoryForReadingPatternToFill", g_DrapePatternDirectory, ""),
};

const SettingKey kWindowFrameColourKeys[] = {
    FormKey("WindowFrameColour", kFormColour, &g_FrameColour, MakeColour(255, 255, 0)),
};

const SettingKey kStitchLineKeys[] = {
    IntegerKey("NumberOfStitchLines", &g_StitchTracks, 1, 1, 5),
    IntegerKey("StitchLength", &g_StitchLength, 6, 1, 99),
    IntegerKey("SkipLength", &g_SkipLength, 4, 1, 99),
    IntegerKey("DistanceBetweenStitchLines", &g_StitchSpacing, 5, 1, 99),
};

const SettingKey kZigZagLineKeys[] = {
    IntegerKey("SegmentWidth", &g_ZigZagSegmentWidth, 5, 1, 99),
    IntegerKey("SegmentHeight", &g_ZigZagSegmentHeight, 5, 1, 99),
};

// GridColour is the one key kept as three bytes in blue, green, red order, so a file value of
// 10,20,30 is held as 30, 20, 10.
const SettingKey kKnitGraphPrintKeys[] = {
    FormKey("HandKnit", kFormBoolean, &g_GraphHandKnit, 1),
    FormKey("ReversedGraphPrint", kFormBoolean, &g_GraphReversed, 1),
    FormKey("FullyFilledBox", kFormBoolean, &g_GraphFilledSquares, 0),
    FormKey("GridColour", kFormBgr, g_GraphGridColour, 0),
};

const SettingKey kKnitStitchLibraryKeys[] = {
    TextKey("LastUsedKnitStitchName", g_LastUsedKnitStitchName, ""),
};

const SettingKey kFloatColourCheckKeys[] = {
    IntegerKey("MaxNumberOfColours", &g_MaxNumberOfColours, 2, 1, 99),
    IntegerKey("MaxFloatNumber", &g_MaxFloatNumber, 5, 1, 99),
};

const SettingKey kRulerKeys[] = {
    RulerUnitKey("RulerUnit", &g_RulerUnit, 2),
    FormKey("HandKnit", kFormBoolean, &g_RulerHandKnit, 1),
};

const SettingKey kRulerForKnitKeys[] = {
    RulerUnitKey("RulerUnit", &g_KnitRulerUnit, 1),
};

const SettingKey kUserColoursKeys[] = {
    TextKey("LastPrinterName", g_LastPrinterName, ""),
};

// The style and character set fields are single bytes and need kFormByte: a four-byte store would
// run over the fields after them. The height default given here is replaced by
// SetTextFontDefaultHeight before the file is read.
const SettingKey kTextKeys[] = {
    IntegerKey("Height", &g_TextFont.lfHeight, -24),
    IntegerKey("Width", &g_TextFont.lfWidth, 0),
    IntegerKey("Escapement", &g_TextFont.lfEscapement, 0),
    IntegerKey("Orientation", &g_TextFont.lfOrientation, 0),
    IntegerKey("Weight", &g_TextFont.lfWeight, 400),
    FormKey("Italic", kFormByte, &g_TextFont.lfItalic, 0),
    FormKey("Underline", kFormByte, &g_TextFont.lfUnderline, 0),
    FormKey("StrikeOut", kFormByte, &g_TextFont.lfStrikeOut, 0),
    FormKey("CharSet", kFormByte, &g_TextFont.lfCharSet, 0),
    FormKey("OutPrecision", kFormByte, &g_TextFont.lfOutPrecision, 0),
    FormKey("ClipPrecision", kFormByte, &g_TextFont.lfClipPrecision, 0),
    FormKey("Quality", kFormByte, &g_TextFont.lfQuality, 0),
    FormKey("PitchAndFamily", kFormByte, &g_TextFont.lfPitchAndFamily, 0),
    TextKey("FaceName", g_TextFont.lfFaceName, "Arial"),
};

// The hooks are positional: after defaults, after reading, before writing. This is the only
// section with a before-write hook, because its size keys do not point at the live variables.
const SettingsSection kSystemSettings =
    MakeSection("SystemSettings", kSystemSettingsKeys, nullptr, ApplySystemSettingsSize,
                TakeSystemSettingsSize);
const SettingsSection kSystemSettingsForKnit =
    MakeSection("SystemSettingsForKnit", kSystemSettingsForKnitKeys, nullptr, CheckKnitS1Size);
const SettingsSection kSystemSettingsForKnit1 =
    MakeSection("SystemSettingsForKnit1", kSystemSettingsForKnit1Keys, nullptr, CheckKnitS2Size);
const SettingsSection kDrawAreaUnit = MakeSection("DrawAreaUnit", kDrawAreaUnitKeys);
const SettingsSection kBackgroundAndTransparency = MakeSection(
    "BackgroundAndTransparency", kBackgroundAndTransparencyKeys, nullptr, StartOnWhiteBackground);
const SettingsSection kReadAndSave = MakeSection("ReadAndSave", kReadAndSaveKeys);
const SettingsSection kReadAndSaveForKnit =
    MakeSection("ReadAndSaveForKnit", kReadAndSaveForKnitKeys);
const SettingsSection kReadAndSaveForWeave =
    MakeSection("ReadAndSaveForWeave", kReadAndSaveForWeaveKeys);
const SettingsSection kReadAndSaveForDrape =
    MakeSection("ReadAndSaveForDrape", kReadAndSaveForDrapeKeys);
const SettingsSection kWindowFrameColour = MakeSection("WindowFrameColour", kWindowFrameColourKeys);
const SettingsSection kStitchLine = MakeSection("StitchLine", kStitchLineKeys);
const SettingsSection kZigZagLine = MakeSection("ZigZagLine", kZigZagLineKeys);
const SettingsSection kKnitGraphPrint = MakeSection("KnitGraphPrint", kKnitGraphPrintKeys);
const SettingsSection kKnitStitchLibrary = MakeSection("KnitStitchLibrary", kKnitStitchLibraryKeys);
const SettingsSection kFloatColourCheck = MakeSection("FloatColourCheck", kFloatColourCheckKeys);
const SettingsSection kRuler = MakeSection("Ruler", kRulerKeys);
const SettingsSection kRulerForKnit = MakeSection("RulerForKnit", kRulerForKnitKeys);
const SettingsSection kUserColours = MakeSection("UserColours", kUserColoursKeys);
// The only section with an after-defaults hook; the height check after reading covers whatever the
// file put in its place.
const SettingsSection kText =
    MakeSection("Text", kTextKeys, SetTextFontDefaultHeight, CheckTextFontHeight);

int InKnitMode() {
    return g_WorkMode == kWorkModeKnitS1 || g_WorkMode == kWorkModeKnitS2;
}

// Exchanges the image's size and size name with a kept set, around a write that must store
// the other set; exchanging again restores both.
void ExchangeImageSize(int32_t* width, int32_t* height, char (&name)[52]) {
    // Only the variables change places and the image buffers are not resized here, so nothing that
    // relies on the two agreeing may run until the second exchange.
    std::swap(g_ImageWidth, *width);
    std::swap(g_ImageHeight, *height);
    std::swap(g_DrawingAreaSizeName, name);
}

// One exchange serves both kinds of section. With the normal set, g_ImageWidth takes the kept
// size, which TakeSystemSettingsSize then picks up; with a knit set, the knit variables take the
// live size and the table writes them directly. For example, a live 1200 x 1500 and a kept normal
// 5100 x 3300 put 5100 x 3300 into SystemSettings.
int WriteWithImageSize(const SettingsSection& section, const std::string& user, int32_t* width,
                       int32_t* height, char (&name)[52]) {
    ExchangeImageSize(width, height, name);
    int written = WriteSection(section, user);
    // Runs whether or not the write succeeded, or the live image would be left with the other
    // mode's size.
    ExchangeImageSize(width, height, name);
    return written;
}

} // namespace

void ReadSystemSettings(const std::string& user) {
    ReadSection(kSystemSettings, user);
}
// Stores the live image size whatever the mode, so in a knit mode it would put the knit size into
// SystemSettings; WriteNormalModeSystemSettings avoids that.
int WriteSystemSettings(const std::string& user) {
    return WriteSection(kSystemSettings, user);
}
void ReadSystemSettingsForKnit(const std::string& user) {
    ReadSection(kSystemSettingsForKnit, user);
}
// Stores the kept S1 variables, which need not match the live image while S1 is the current mode;
// SaveAllSettings exchanges them in that case.
int WriteSystemSettingsForKnit(const std::string& user) {
    return WriteSection(kSystemSettingsForKnit, user);
}
void ReadSystemSettingsForKnit1(const std::string& user) {
    ReadSection(kSystemSettingsForKnit1, user);
}
int WriteSystemSettingsForKnit1(const std::string& user) {
    return WriteSection(kSystemSettingsForKnit1, user);
}
void ReadDrawAreaUnitSettings(const std::string& user) {
    ReadSection(kDrawAreaUnit, user);
}
int WriteDrawAreaUnitSettings(const std::string& user) {
    return WriteSection(kDrawAreaUnit, user);
}
void ReadBackgroundAndTransparencySettings(const std::string& user) {
    ReadSection(kBackgroundAndTransparency, user);
}
int WriteBackgroundAndTransparencySettings(const std::string& user) {
    return WriteSection(kBackgroundAndTransparency, user);
}
void ReadReadAndSaveSettings(const std::string& user) {
    ReadSection(kReadAndSave, user);
}
int WriteReadAndSaveSettings(const std::string& user) {
    return WriteSection(kReadAndSave, user);
}
void ReadReadAndSaveForKnitSettings(const std::string& user) {
    ReadSection(kReadAndSaveForKnit, user);
}
int WriteReadAndSaveForKnitSettings(const std::string& user) {
    return WriteSection(kReadAndSaveForKnit, user);
}
void ReadReadAndSaveForWeaveSettings(const std::string& user) {
    ReadSection(kReadAndSaveForWeave, user);
}
int WriteReadAndSaveForWeaveSettings(const std::string& user) {
    return WriteSection(kReadAndSaveForWeave, user);
}
void ReadReadAndSaveForDrapeSettings(const std::string& user) {
    ReadSection(kReadAndSaveForDrape, user);
}
int WriteReadAndSaveForDrapeSettings(const std::string& user) {
    return WriteSection(kReadAndSaveForDrape, user);
}
void ReadWindowFrameColourSettings(const std::string& user) {
    ReadSection(kWindowFrameColour, user);
}
int WriteWindowFrameColourSettings(const std::string& user) {
    return WriteSection(kWindowFrameColour, user);
}
void ReadStitchLineSettings(const std::string& user) {
    ReadSection(kStitchLine, user);
}
int WriteStitchLineSettings(const std::string& user) {
    return WriteSection(kStitchLine, user);
}
void ReadZigZagLineSettings(const std::string& user) {
    ReadSection(kZigZagLine, user);
}
int WriteZigZagLineSettings(const std::string& user) {
    return WriteSection(kZigZagLine, user);
}
void ReadKnitGraphPrintSettings(const std::string& user) {
    ReadSection(kKnitGraphPrint, user);
}
int WriteKnitGraphPrintSettings(const std::string& user) {
    return WriteSection(kKnitGraphPrint, user);
}
void ReadKnitStitchLibrarySettings(const std::string& user) {
    ReadSection(kKnitStitchLibrary, user);
}
int WriteKnitStitchLibrarySettings(const std::string& user) {
    return WriteSection(kKnitStitchLibrary, user);
}
void ReadFloatColourCheckSettings(const std::string& user) {
    ReadSection(kFloatColourCheck, user);
}
int WriteFloatColourCheckSettings(const std::string& user) {
    return WriteSection(kFloatColourCheck, user);
}
void ReadRulerSettings(const std::string& user) {
    ReadSection(kRuler, user);
}
int WriteRulerSettings(const std::string& user) {
    return WriteSection(kRuler, user);
}
void ReadRulerForKnitSettings(const std::string& user) {
    ReadSection(kRulerForKnit, user);
}
int WriteRulerForKnitSettings(const std::string& user) {
    return WriteSection(kRulerForKnit, user);
}
void ReadUserColoursSettings(const std::string& user) {
    ReadSection(kUserColours, user);
}
int WriteUserColoursSettings(const std::string& user) {
    return WriteSection(kUserColours, user);
}
void ReadTextSettings(const std::string& user) {
    ReadSection(kText, user);
}
int WriteTextSettings(const std::string& user) {
    return WriteSection(kText, user);
}

// Only the size and size name are exchanged; resolution and undo count are written as they
// currently are.
int WriteNormalModeSystemSettings(const std::string& user) {
    if (!InKnitMode()) return WriteSystemSettings(user);
    return WriteWithImageSize(kSystemSettings, user, &g_NormalModeWidth, &g_NormalModeHeight,
                              g_NormalModeSizeName);
}

// The sections after the three image-size sections, in reading and writing order.
const SettingsSection* const kPlainSections[] = {
    &kDrawAreaUnit,
    &kBackgroundAndTransparency,
    &kReadAndSave,
    &kReadAndSaveForKnit,
    &kReadAndSaveForWeave,
    &kReadAndSaveForDrape,
    &kWindowFrameColour,
    &kStitchLine,
    &kZigZagLine,
    &kKnitGraphPrint,
    &kKnitStitchLibrary,
    &kFloatColourCheck,
    &kRuler,
    &kText,
    &kRulerForKnit,
    &kUserColours,
};

// Covers the folder of each listed user, not only the current one, and expects each section's file
// to be its name plus ".txt". A new plain section has to be in kPlainSections to be cleaned up
// here and to be read and saved with the rest.
void RemoveInterruptedSettingsSaves() {
    RemoveInterruptedReplacements(UsersFolder(), kPointerFileName);
    const SettingsSection* const sizeSections[] = {&kSystemSettings, &kSystemSettingsForKnit,
                                                   &kSystemSettingsForKnit1};
    std::vector<std::string> users;
    ListUsers(users);
    for (const std::string& user : users) {
        std::string folder = UserFolderPath(user);
        // A user without a folder path is skipped; going on would look for the files under an
        // empty path.
        if (folder.empty()) continue;
        for (const SettingsSection* section : sizeSections)
            RemoveInterruptedReplacements(folder, (std::string(section->name) + ".txt").c_str());
        for (const SettingsSection* section : kPlainSections)
            RemoveInterruptedReplacements(folder, (std::string(section->name) + ".txt").c_str());
    }
}

// g_UserName must be set first. The work mode plays no part: both knit sizes are read into their
// kept variables, and only the SystemSettings size reaches the image.
void ReadAllSettings() {
    ReadSection(kSystemSettings, g_UserName);
    ReadSection(kSystemSettingsForKnit, g_UserName);
    ReadSection(kSystemSettingsForKnit1, g_UserName);
    for (const SettingsSection* section : kPlainSections)
        ReadSection(*section, g_UserName);
}

// Each write returns 1 or 0 and &= evaluates its right side even after a failure, so one failed
// section does not stop the rest; the answer is 1 only if all succeeded. In S2 mode, for instance,
// SystemSettings gets the normal size by exchange, SystemSettingsForKnit its kept variables, and
// SystemSettingsForKnit1 the live size by exchange.
int SaveAllSettings() {
    int all = WriteNormalModeSystemSettings(g_UserName);
    if (g_WorkMode == kWorkModeKnitS1) {
        all &= WriteWithImageSize(kSystemSettingsForKnit, g_UserName, &g_KnitS1Width,
                                  &g_KnitS1Height, g_KnitS1SizeName);
    } else {
        all &= WriteSystemSettingsForKnit(g_UserName);
    }
    if (g_WorkMode == kWorkModeKnitS2) {
        all &= WriteWithImageSize(kSystemSettingsForKnit1, g_UserName, &g_KnitS2Width,
                                  &g_KnitS2Height, g_KnitS2SizeName);
    } else {
        all &= WriteSystemSettingsForKnit1(g_UserName);
    }
    for (const SettingsSection* section : kPlainSections)
        all &= WriteSection(*section, g_UserName);
    return all;
}
