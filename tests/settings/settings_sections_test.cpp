/*
 * Checks how settings travel between text files of Key=value lines and the program's global
 * variables. Some tests put a section file in place, call that section's reader and compare the
 * globals; others write the section back, or save everything at once, and compare the text. The
 * globals stay set between reads, so the tests start from the defaults the fixture loads, and a
 * reader must itself replace what an earlier read left behind.
 */
#include "fixture.h"

#include "colour/colour_settings.h"
#include "drawarea/draw_area.h"
#include "drawarea/drawarea_settings.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "file/file_settings.h"
#include "frame/frame_settings.h"
#include "knit/knit_settings.h"
#include "knits2/knits2_settings.h"
#include "lines/line_settings.h"
#include "tools/measure_units.h"
#include "tools/tool_settings.h"

#include <cstring>

namespace {

TEST_F(SettingsTest, ReaderToleratesTheFormsAFileMayTake) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* readDirectory;
        int32_t same;
    };
    // A line is split at the first '=' after its key, so DirectoryForReading=a=b=c gives a=b=c,
    // while '=' signs at the start of a line are passed over. An empty value is no value: after x,
    // an empty second line leaves x standing. Keys must match in case. Where same is 1, that is
    // the default which remains when no line sets the flag.
    const Case cases[] = {
        {"written form",
         "FileName=ReadAndSave\r\nDirectoryForReading=C:\\img\r\n"
         "SameDirectoryForReadAndSave=FALSE\r\n",
         "C:\\img", 0},
        {"other order",
         "SameDirectoryForReadAndSave=FALSE\r\nDirectoryForReading=C:\\img\r\n"
         "FileName=ReadAndSave\r\n",
         "C:\\img", 0},
        {"blank lines",
         "\r\n\r\nFileName=ReadAndSave\r\n\r\n\nDirectoryForReading=C:\\img\r\n\r\n"
         "SameDirectoryForReadAndSave=FALSE",
         "C:\\img", 0},
        {"LF only",
         "FileName=ReadAndSave\nDirectoryForReading=C:\\img\n"
         "SameDirectoryForReadAndSave=FALSE\n",
         "C:\\img", 0},
        {"CR only", "DirectoryForReading=C:\\img\rSameDirectoryForReadAndSave=FALSE", "C:\\img", 0},
        {"wrong case key", "directoryforreading=C:\\img\r\nSAMEDIRECTORYFORREADANDSAVE=FALSE\r\n",
         "", 1},
        {"later duplicate wins", "DirectoryForReading=first\r\nDirectoryForReading=second\r\n",
         "second", 1},
        {"empty value keeps", "DirectoryForReading=x\r\nDirectoryForReading=\r\n", "x", 1},
        {"'=' in a value", "DirectoryForReading=a=b=c\r\n", "a=b=c", 1},
        {"leading '=' skipped", "==DirectoryForReading=d\r\n", "d", 1},
        {"no '='", "DirectoryForReading\r\nSameDirectoryForReadAndSave\r\n", "", 1},
        {"unknown keys", "Other=1\r\nFileName=DirectoryForReading\r\n", "", 1},
        {"zero byte ends",
         std::string("DirectoryForReading=a\0\r\nSameDirectoryForReadAndSave="
                     "FALSE\r\n",
                     48),
         "a", 1},
    };
    for (const Case& c : cases) {
        // The cases share one test, so the reader must go back to its defaults each time: the file
        // with wrong-case keys has to give an empty directory although the case before it left
        // C:\img in the global.
        PutSection("ReadAndSave", c.bytes);
        ReadReadAndSaveSettings("DefaultUser");
        EXPECT_STREQ(g_ReadDirectory, c.readDirectory) << c.name;
        EXPECT_EQ(g_SameReadSaveDirectory, c.same) << c.name;
        EXPECT_STREQ(g_ReadFilePattern, "*.*") << c.name;
    }
}

TEST_F(SettingsTest, OverLongFilesLinesAndValuesAreCutSafely) {
    std::string many;
    for (int i = 0; i < 49; ++i)
        many += "Filler=" + std::to_string(i) + "\r\n";
    many += "DirectoryForReading=line50\r\nDirectoryForSaving=line51\r\n";
    PutSection("ReadAndSave", many);
    ReadReadAndSaveSettings("DefaultUser");
    EXPECT_STREQ(g_ReadDirectory, "line50");
    EXPECT_STREQ(g_SaveDirectory, "");

    // The key and its '=' take 20 characters, so 1004 more make a line of 1024. Both long lines
    // are dropped whole, yet the short line after them is still read.
    PutSection("ReadAndSave", "DirectoryForReading=" + std::string(1004, 'a') + "\r\n" +
                                  "DirectoryForSaving=" + std::string(2000, 'b') + "\r\n" +
                                  "SameDirectoryForReadAndSave=FALSE\r\n");
    ReadReadAndSaveSettings("DefaultUser");
    EXPECT_STREQ(g_ReadDirectory, ""); // 1024 characters: not a line the format holds
    EXPECT_STREQ(g_SaveDirectory, "");
    EXPECT_EQ(g_SameReadSaveDirectory, 0);

    // 259 characters is the longest directory kept; 260 leave the global empty rather than holding
    // a shortened path. The file type has only 258, but with "*." in front the pattern would be
    // 260 long, so the default pattern stays.
    PutSection("ReadAndSave", "DirectoryForReading=" + std::string(259, 'c') + "\r\n" +
                                  "DirectoryForSaving=" + std::string(260, 'd') + "\r\n" +
                                  "FileTypeForSaving=" + std::string(258, 'e') + "\r\n");
    ReadReadAndSaveSettings("DefaultUser");
    EXPECT_EQ(std::strlen(g_ReadDirectory), 259u);
    EXPECT_STREQ(g_SaveDirectory, "");
    EXPECT_STREQ(g_SaveFilePattern, "*.pcx");
    PutSection("UserColours", "LastPrinterName=" + std::string(40, 'p') + "\r\n");
    ReadUserColoursSettings("DefaultUser");
    EXPECT_STREQ(g_LastPrinterName, "");
}

// One key line read into a section, then the section written back.
struct Conversion {
    const char* section;
    const char* line;
    const char* writtenLine;
};

// Each branch returns one comma expression: the reader runs first, then the writer, and the cast
// to void lets a void function return it. A section without a branch fails the test instead of
// passing unread.
void ReadAndWriteSection(const std::string& section) {
    const std::string user = g_UserName;
    if (section == "SystemSettings")
        return ReadSystemSettings(user), void(WriteSystemSettings(user));
    if (section == "Ruler") return ReadRulerSettings(user), void(WriteRulerSettings(user));
    if (section == "RulerForKnit")
        return ReadRulerForKnitSettings(user), void(WriteRulerForKnitSettings(user));
    if (section == "WindowFrameColour")
        return ReadWindowFrameColourSettings(user), void(WriteWindowFrameColourSettings(user));
    if (section == "ReadAndSave")
        return ReadReadAndSaveSettings(user), void(WriteReadAndSaveSettings(user));
    if (section == "KnitGraphPrint")
        return ReadKnitGraphPrintSettings(user), void(WriteKnitGraphPrintSettings(user));
    if (section == "Text") return ReadTextSettings(user), void(WriteTextSettings(user));
    FAIL() << section;
}

TEST_F(SettingsTest, ValuesConvertByTheirForm) {
    // The ruler unit, Italic and the colour parts keep their low byte: 258 is 256 + 2 and gives 2,
    // and 256,-1,7,9 becomes 0,255,7 with the fourth part ignored. A ruler unit of 256 leaves 0,
    // which is replaced by 2. RibbonType is limited to 2147483647 instead. TRUE and Round count
    // only in exactly that spelling. The height -24 is 18 points at 96 pixels per inch: 18 * 96 /
    // 72.
    const Conversion cases[] = {
        {"Ruler", "RulerUnit=258", "RulerUnit=2"},
        {"Ruler", "RulerUnit=256", "RulerUnit=2"},
        {"RulerForKnit", "RulerUnit=259", "RulerUnit=3"},
        {"SystemSettings", "ColourType=7", "ColourType=1"},
        {"SystemSettings", "ColourType=abc", "ColourType=0"},
        {"SystemSettings", "LineEndType=round", "LineEndType=Square"},
        {"SystemSettings", "LineEndType=Round", "LineEndType=Round"},
        {"SystemSettings", "PrintoutGeneratedByPN=true", "PrintoutGeneratedByPN=FALSE"},
        {"SystemSettings", "PrinterWithRIP=TRUE", "PrinterWithRIP=TRUE"},
        {"SystemSettings", "HideWindowsTaskbar=Yes", "HideWindowsTaskbar=FALSE"},
        {"SystemSettings", "PenWidth2=  +42px", "PenWidth2=42"},
        {"SystemSettings", "RibbonType=-7", "RibbonType=-7"},
        {"SystemSettings", "RibbonType=99999999999", "RibbonType=2147483647"},
        {"SystemSettings", "RibbonType=x", "RibbonType=0"},
        {"WindowFrameColour", "WindowFrameColour=255,0", "WindowFrameColour=255,0,0"},
        {"WindowFrameColour", "WindowFrameColour=256,-1,7,9", "WindowFrameColour=0,255,7"},
        {"ReadAndSave", "FileTypeForReading=*", "FileTypeForReading=*"},
        {"ReadAndSave", "FileTypeForReading=bmp", "FileTypeForReading=bmp"},
        {"KnitGraphPrint", "GridColour=10,20", "GridColour=10,20,0"},
        {"Text", "Italic=257", "Italic=1"},
        {"Text", "FaceName=Times New Roman", "FaceName=Times New Roman"},
        // Sizes from 1 point to the image's smaller side are kept, others give 18 points.
        {"Text", "Height=-40", "Height=-40"},
        {"Text", "Height=-999999", "Height=-24"},
        {"Text", "Height=0", "Height=-24"},
    };
    for (const Conversion& c : cases) {
        PutSection(c.section, std::string(c.line) + "\r\n");
        ReadAndWriteSection(c.section);
        // The line breaks on both sides make the whole line match, so ColourType=1 would not be
        // found in ColourType=12. A key on the first line of the file has no break before it and
        // could not be checked this way.
        EXPECT_NE(Section(c.section).find(std::string("\r\n") + c.writtenLine + "\r\n"),
                  std::string::npos)
            << c.line << "\n"
            << Section(c.section);
    }
}

TEST_F(SettingsTest, ValuesLandInTheirGlobals) {
    PutSection("ReadAndSave", "FileTypeForReading=*\r\nFileTypeForSaving=bmp\r\n");
    ReadReadAndSaveSettings("DefaultUser");
    // The file holds the bare type and the global a pattern, so * becomes *.* and bmp becomes
    // *.bmp.
    EXPECT_STREQ(g_ReadFilePattern, "*.*");
    EXPECT_STREQ(g_SaveFilePattern, "*.bmp");
    PutSection("WindowFrameColour", "WindowFrameColour=1,2,3\r\n");
    ReadWindowFrameColourSettings("DefaultUser");
    EXPECT_EQ(g_FrameColour, MakeColour(1, 2, 3));
    PutSection("KnitGraphPrint", "GridColour=1,2,3\r\n");
    ReadKnitGraphPrintSettings("DefaultUser");
    EXPECT_EQ(g_GraphGridColour[0], 3); // blue first
    EXPECT_EQ(g_GraphGridColour[2], 1);
    PutSection("SystemSettings", "PrintoutGeneratedByPN=TRUE\r\nPrinterWithRIP=FALSE\r\n");
    ReadSystemSettings("DefaultUser");
    // Key and global run opposite ways here: TRUE for PrintoutGeneratedByPN gives 0, and FALSE for
    // PrinterWithRIP gives 1.
    EXPECT_EQ(g_PrintInStrips, 0);
    EXPECT_EQ(g_PrintDibPages, 1);
    // The stored background is read over but every run starts on white.
    PutSection("BackgroundAndTransparency",
               "BackgroundColour=1,2,3\r\nTransparentColour=4,5,6\r\n");
    ReadBackgroundAndTransparencySettings("DefaultUser");
    EXPECT_EQ(g_BackgroundColour, MakeColour(255, 255, 255));
    EXPECT_EQ(g_TransparentColour, MakeColour(4, 5, 6));
}

TEST_F(SettingsTest, MissingKeysTakeTheReadersDefaults) {
    PutSection("SystemSettings", "FileName=SystemSettings\r\nUndoCount=5\r\n");
    ReadSystemSettings("DefaultUser");
    EXPECT_EQ(g_UndoCountSetting, 5);
    // Only the case of the UndoCount key differs from the file above. The count must fall to the
    // default 1 and not stay at the 5 that the first read left.
    PutSection("SystemSettings", "FileName=SystemSettings\r\nundocount=5\r\n");
    ReadSystemSettings("DefaultUser");
    EXPECT_EQ(g_UndoCountSetting, 1);
    EXPECT_EQ(g_UndoLevels, 1);
    EXPECT_STREQ(g_DrawingAreaSizeName, "11\" x 17\" - Ledger Size");
    EXPECT_EQ(g_LineEndsRounded, 1);

    // 18 points at 120 pixels per inch are 18 * 120 / 72 = 30, and at 96 they are 24. The minus
    // sign in lfHeight asks for the character height, not the cell height.
    g_ScreenPixelsPerInch = 120;
    ReadTextSettings("DefaultUser");
    EXPECT_EQ(g_TextFont.lfHeight, -30);
    g_ScreenPixelsPerInch = 96;
    ReadTextSettings("DefaultUser");
    EXPECT_EQ(g_TextFont.lfHeight, -24);
    EXPECT_STREQ(g_TextFont.lfFaceName, "Arial");
}

// A size that cannot be used is remembered for the start-up notice; an UndoCount the undo
// ring could hold reads as the most the window offers.
TEST_F(SettingsTest, OutOfBoundsValuesFallBackToTheDefaults) {
    struct Case {
        const char* lines;
        int32_t width, height, resolution, undo, refused;
    };
    // A size is judged as a pair: 999 x 4000 is refused whole and both sides become 5100 x 3300,
    // which at 300 pixels per inch is 17 x 11 inches. The refused column is 1 only where a stored
    // size was turned down, so rows with just a resolution or a count have 0. Counts of 11 and 100
    // read as 10, while 0 and 101 give the default 1.
    const Case cases[] = {
        {"DrawingAreaWidth=1000\r\nDrawingAreaHeight=1000\r\nDrawingAreaResolution=11\r\n"
         "UndoCount=10",
         1000, 1000, 11, 10, 0},
        {"DrawingAreaWidth=999\r\nDrawingAreaHeight=4000", 5100, 3300, 300, 1, 1},
        {"DrawingAreaWidth=4000\r\nDrawingAreaHeight=0", 5100, 3300, 300, 1, 1},
        {"DrawingAreaWidth=-5\r\nDrawingAreaHeight=-5", 5100, 3300, 300, 1, 1},
        {"DrawingAreaWidth=99999\r\nDrawingAreaHeight=99999", 5100, 3300, 300, 1, 1},
        {"DrawingAreaWidth=100000\r\nDrawingAreaHeight=1000", 5100, 3300, 300, 1, 1},
        {"DrawingAreaResolution=10\r\nUndoCount=0", 5100, 3300, 300, 1, 0},
        {"DrawingAreaResolution=0\r\nUndoCount=11", 5100, 3300, 300, 10, 0},
        {"UndoCount=100", 5100, 3300, 300, 10, 0},
        {"UndoCount=101", 5100, 3300, 300, 1, 0},
        {"UndoCount=-1\r\nUndoCount=4", 5100, 3300, 300, 4, 0},
    };
    for (const Case& c : cases) {
        PutSection("SystemSettings", std::string(c.lines) + "\r\n");
        ReadSystemSettings("DefaultUser");
        EXPECT_EQ(g_ImageWidth, c.width) << c.lines;
        EXPECT_EQ(g_ImageHeight, c.height) << c.lines;
        EXPECT_EQ(g_Resolution, c.resolution) << c.lines;
        EXPECT_EQ(g_UndoCountSetting, c.undo) << c.lines;
        EXPECT_EQ(g_UndoLevels, c.undo) << c.lines;
        EXPECT_EQ(g_StoredSizeRefused, c.refused) << c.lines;
    }
    // The two numbers differ, so a swap of width and height would show.
    PutSection("SystemSettings", "DrawingAreaWidth=99999\r\nDrawingAreaHeight=99998\r\n");
    ReadSystemSettings("DefaultUser");
    EXPECT_EQ(g_RefusedStoredWidth, 99999);
    EXPECT_EQ(g_RefusedStoredHeight, 99998);

    PutSection("SystemSettings", "PenType=5\r\nPenWidth1=0\r\nPenWidth4=100\r\n");
    ReadSystemSettings("DefaultUser");
    EXPECT_EQ(g_PenType, 1);
    EXPECT_EQ(g_PenWidthPresets[0], 1);
    EXPECT_EQ(g_PenWidthPresets[3], 30);
    // Here too the size is replaced as a pair: 500 x 2000 gives 1000 x 1000.
    PutSection("SystemSettingsForKnit",
               "TensionUnit=11\r\nDrawingAreaWidth=500\r\nDrawingAreaHeight=2000\r\n");
    ReadSystemSettingsForKnit("DefaultUser");
    EXPECT_EQ(g_TensionUnit, 0);
    EXPECT_EQ(g_KnitS1Width, 1000);
    EXPECT_EQ(g_KnitS1Height, 1000);
    // These keys are judged one by one: the skip length 99 is kept although the other two values
    // are replaced by 1 and 6.
    PutSection("StitchLine", "NumberOfStitchLines=6\r\nStitchLength=0\r\nSkipLength=99\r\n");
    ReadStitchLineSettings("DefaultUser");
    EXPECT_EQ(g_StitchTracks, 1);
    EXPECT_EQ(g_StitchLength, 6);
    EXPECT_EQ(g_SkipLength, 99);
    PutSection("DrawAreaUnit", "DrawAreaUnit=4\r\n");
    ReadDrawAreaUnitSettings("DefaultUser");
    EXPECT_EQ(g_MeasureUnit, 0);
}

TEST_F(SettingsTest, WritingTwiceGivesIdenticalBytes) {
    StartUp();
    // These values differ from the defaults, so the round trip also shows that changed settings
    // survive it.
    std::strcpy(g_ReadDirectory, "/home/ann/images");
    g_FrameColour = MakeColour(10, 20, 30);
    g_TextFont.lfItalic = 1;
    SaveAllSettings();
    std::vector<std::string> first;
    std::vector<std::string> names;
    // The names come from the folder itself, so each file found there after the first save is
    // compared, without a fixed list to keep up to date.
    ListFolder(UserPath("DefaultUser").c_str(), LIST_FILES, names);
    for (const std::string& name : names)
        first.push_back(Bytes(UserPath("DefaultUser", name)));
    ReadAllSettings();
    SaveAllSettings();
    for (size_t i = 0; i < names.size(); ++i) {
        std::string bytes = Bytes(UserPath("DefaultUser", names[i]));
        EXPECT_EQ(bytes, first[i]) << names[i];
        EXPECT_EQ(bytes.rfind("FileName=", 0), 0u) << names[i];
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << names[i];
    }
    EXPECT_EQ(Section("Text"),
              "FileName=Text\r\nHeight=-24\r\nWidth=0\r\nEscapement=0\r\nOrientation=0\r\n"
              "Weight=400\r\nItalic=1\r\nUnderline=0\r\nStrikeOut=0\r\nCharSet=0\r\n"
              "OutPrecision=0\r\nClipPrecision=0\r\nQuality=0\r\nPitchAndFamily=0\r\n"
              "FaceName=Arial\r\n");
}

// Different widths tell three sources apart: 4000 for the normal mode, 1200 for the current image
// and 1300 for the second knit mode. SystemSettings has to get 4000 in both knit modes, while 1200
// goes only to the file of the mode in use.
TEST_F(SettingsTest, KnitModeSavesTheNormalSizeIntoSystemSettings) {
    g_NormalModeWidth = 4000;
    g_NormalModeHeight = 3000;
    std::strcpy(g_NormalModeSizeName, "User-defined");
    ASSERT_EQ(SetDrawingAreaSize(1200, 1100), 1);
    std::strcpy(g_DrawingAreaSizeName, "Knit size");
    g_KnitS2Width = 1300;
    for (int mode : {kWorkModeKnitS1, kWorkModeKnitS2}) {
        g_WorkMode = mode;
        SaveAllSettings();
        std::string system = Section("SystemSettings");
        EXPECT_NE(system.find("\r\nDrawingAreaSize=User-defined\r\nDrawingAreaWidth=4000\r\n"
                              "DrawingAreaHeight=3000\r\n"),
                  std::string::npos)
            << mode;
        std::string image = "DrawingAreaWidth=1200\r\nDrawingAreaHeight=1100\r\n";
        std::string knit1 = Section("SystemSettingsForKnit");
        std::string knit2 = Section("SystemSettingsForKnit1");
        // Comparing the search result with the mode checks both ways: the image size must be in
        // the active mode's file and absent from the other.
        EXPECT_EQ(knit1.find(image) != std::string::npos, mode == kWorkModeKnitS1);
        EXPECT_EQ(knit2.find(image) != std::string::npos, mode == kWorkModeKnitS2);
        EXPECT_EQ(knit2.find("DrawingAreaWidth=1300") != std::string::npos,
                  mode == kWorkModeKnitS1);
        // Saving must leave the current image size and the stored knit sizes as they were; the
        // second round of the loop starts from them.
        EXPECT_EQ(g_ImageWidth, 1200);
        EXPECT_STREQ(g_DrawingAreaSizeName, "Knit size");
        EXPECT_EQ(g_KnitS1Width, 1000);
        EXPECT_EQ(g_KnitS2Width, 1300);
    }
}

} // namespace
