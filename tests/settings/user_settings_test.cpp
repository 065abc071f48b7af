#include "fixture.h"

#include "drawarea/drawarea_settings.h"
#include "drawarea/undo.h"

#include <algorithm>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct DefaultFile {
    const char* section;
    const char* bytes;
};

const DefaultFile kDefaultFiles[] = {
    {"SystemSettings",
     "FileName=SystemSettings\r\nDrawingAreaSize=11\" x 17\" - Ledger Size\r\n"
     "DrawingAreaWidth=5100\r\nDrawingAreaHeight=3300\r\nDrawingAreaResolution=300\r\n"
     "UndoCount=3\r\nColourCardsDirectoryName=c:\\\\pn48\r\nPrintoutGeneratedByPN=TRUE\r\n"
     "PrinterWithRIP=FALSE\r\nHideWindowsTaskbar=TRUE\r\nPenType=1\r\nPenWidth1=1\r\n"
     "PenWidth2=10\r\nPenWidth3=20\r\nPenWidth4=30\r\n"},
    {"SystemSettingsForKnit", "FileName=SystemSettingsForKnit\r\nTensionUnit=0\r\n"
                              "DrawingAreaWidth=1000\r\nDrawingAreaHeight=1000\r\n"},
    {"DrawAreaUnit", "FileName=DrawAreaUnit\r\nDrawAreaUnit=0\r\n"},
    {"BackgroundAndTransparency",
     "FileName=BackgroundAndTransparency\r\n"
     "BackgroundColour=255,255,255\r\nTransparentColour=255,255,255\r\n"},
    {"ReadAndSave", "FileName=ReadAndSave\r\nFileTypeForReading=*\r\nFileTypeForSaving=pcx\r\n"
                    "DirectoryForReading=\r\nDirectoryForSaving=\r\n"
                    "SameDirectoryForReadAndSave=TRUE\r\n"},
    {"ReadAndSaveForKnit",
     "FileName=ReadAndSaveForKnit\r\nDirectoryForReading=\r\nDirectoryForSaving=\r\n"},
    {"ReadAndSaveForWeave",
     "FileName=ReadAndSaveForWeave\r\nDirectoryForReading=\r\nDirectoryForSaving=\r\n"},
    {"ReadAndSaveForDrape", "FileName=ReadAndSaveForDrape\r\nDirectoryForReading=\r\n"
                            "DirectoryForSaving=\r\nDirectoryForReadingPatternToFill=\r\n"},
    {"WindowFrameColour", "FileName=WindowFrameColour\r\nWindowFrameColour=255,255,0\r\n"},
    {"StitchLine", "FileName=StitchLine\r\nNumberOfStitchLines=1\r\nStitchLength=6\r\n"
                   "SkipLength=4\r\nDistanceBetweenStitchLines=5\r\n"},
    {"ZigZagLine", "FileName=ZigZagLine\r\nSegmentWidth=5\r\nSegmentHeight=5\r\n"},
    {"KnitGraphPrint", "FileName=KnitGraphPrint\r\nHandKnit=TRUE\r\nReversedGraphPrint=TRUE\r\n"
                       "FullyFilledBox=FALSE\r\nGridColour=0,0,0\r\n"},
    {"KnitStitchLibrary", "FileName=KnitStitchLibrary\r\nLastUsedKnitStitchName=\r\n"},
    {"FloatColourCheck",
     "FileName=FloatColourCheck\r\nMaxNumberOfColours=2\r\nMaxFloatNumber=5\r\n"},
    {"Ruler", "FileName=Ruler\r\nRulerUnit=2\r\nHandKnit=TRUE\r\n"},
    {"RulerForKnit", "FileName=RulerForKnit\r\nRulerUnit=1\r\n"},
    {"UserColours", "FileName=UserColours\r\nLastPrinterName=\r\n"},
};

std::vector<std::string> Entries(const std::string& folder, ListKind kind = LIST_ALL) {
    std::vector<std::string> names;
    ListFolder(folder.c_str(), kind, names);
    return names;
}

TEST_F(SettingsTest, FirstStartWritesPointerAndDefaultFilesByteForByte) {
    StartUp();
    EXPECT_EQ(g_UserName, "DefaultUser");
    EXPECT_EQ(Bytes(root + "Users/PointerToCurrentUser.txt"), "DefaultUser\r\n");
    std::vector<std::string> expected;
    for (const DefaultFile& file : kDefaultFiles) {
        EXPECT_EQ(Section(file.section), file.bytes) << file.section;
        expected.push_back(std::string(file.section) + ".txt");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(UserPath("DefaultUser"), LIST_FILES), expected);
    // The default text's undo count is used; its unknown key is dropped by the first write.
    EXPECT_EQ(g_UndoCountSetting, 3);
    SaveAllSettings();
    EXPECT_EQ(Entries(UserPath("DefaultUser"), LIST_FILES).size(), 19u);
    std::string system = Section("SystemSettings");
    EXPECT_EQ(std::count(system.begin(), system.end(), '\n'), 24);
    EXPECT_EQ(system.find("ColourCardsDirectoryName"), std::string::npos);
}

TEST_F(SettingsTest, DefaultTextNeverReplacesASavedFile) {
    PutSection("Ruler", "FileName=Ruler\r\nRulerUnit=3\r\n");
    WriteDefaultSettingsFiles();
    EXPECT_EQ(Section("Ruler"), "FileName=Ruler\r\nRulerUnit=3\r\n");
}

TEST_F(SettingsTest, StartUpFurnishesUsersFromTheProgramFolder) {
    Put(root + "clrcards", "cards");
    Put(root + "color_cards/bak/A", "backup A");
    Put(root + "color_cards/bak/counter", "1");
    for (const char* lib : {"pantSTY.lib", "pantSTY_1.lib", "pantBJC.lib", "syslib.cod"})
        Put(root + lib, lib);
    Put(root + "knit.sys", "knit");
    Put(root + "pageGuides.txt", "guides");
    Put(root + "dskclip.brd/clip1", "clip");
    Put(root + "Users/PointerToCurrentUser.txt", "Ann\r\n");
    StartUp();

    EXPECT_EQ(g_UserName, "Ann");
    EXPECT_EQ(Bytes(UserPath("DefaultUser", "dskclip.brd/clip1")), "clip");
    EXPECT_FALSE(PathExists((root + "dskclip.brd").c_str()));
    EXPECT_EQ(Bytes(UserPath("DefaultUser", "knit.sys")), "knit");
    EXPECT_EQ(Bytes(UserPath("DefaultUser", "pageGuides/pageGuides.txt")), "guides");
    for (const char* user : {"DefaultUser", "Ann"}) {
        EXPECT_EQ(Bytes(UserPath(user, "clrcards")), "cards") << user;
        EXPECT_EQ(Bytes(UserPath(user, "color_cards/bak/A")), "backup A") << user;
        EXPECT_EQ(Bytes(UserPath(user, "syslib.cod")), "syslib.cod") << user;
        EXPECT_EQ(Bytes(UserPath(user, "pantSTY_1.lib")), "pantSTY_1.lib") << user;
    }
    // The new user got each section from DefaultUser as it was read.
    EXPECT_EQ(Section("Ruler"), "FileName=Ruler\r\nRulerUnit=2\r\nHandKnit=TRUE\r\n");
    EXPECT_FALSE(PathExists(UserPath("Ann", "knit.sys").c_str()));
}

TEST_F(SettingsTest, UserWithoutColourCardsKeepsTheirBackups) {
    Put(UserPath("DefaultUser", "clrcards"), "cards");
    Put(UserPath("DefaultUser", "color_cards/bak/A"), "default A");
    Put(UserPath("DefaultUser", "color_cards/bak/B"), "default B");
    Put(UserPath("Ann", "color_cards/bak/A"), "own A");
    g_UserName = "Ann";
    PrepareUserLibraries();
    EXPECT_EQ(Bytes(UserPath("Ann", "clrcards")), "cards");
    EXPECT_EQ(Bytes(UserPath("Ann", "color_cards/bak/A")), "own A");
    EXPECT_EQ(Bytes(UserPath("Ann", "color_cards/bak/B")), "default B");
}

TEST_F(SettingsTest, PointerFileNamesTheCurrentUser) {
    struct Case {
        const char* bytes; // null: no pointer file
        const char* user;
        bool rewritten;
    };
    const std::string fifty(50, 'n');
    const std::string sixty = std::string(60, 'n') + "\r\n";
    const Case cases[] = {
        {"Ann\r\n", "Ann", false},
        {"\r\n\nBob\r\nCarl\r\n", "Bob", false},
        {"Dora", "Dora", false},
        {sixty.c_str(), fifty.c_str(), false},
        {"the doe", "the doe", false},
        {nullptr, "DefaultUser", true},
        {"", "DefaultUser", true},
        {"\r\n\r\n", "DefaultUser", true},
        {"../outside\r\n", "DefaultUser", true},
        {"a/b\r\n", "DefaultUser", true},
        {"..\r\n", "DefaultUser", true},
        {"PointerToCurrentUser.txt\r\n", "DefaultUser", true},
    };
    for (const Case& c : cases) {
        fs::remove_all(root + "Users");
        if (c.bytes) Put(root + "Users/PointerToCurrentUser.txt", c.bytes);
        ReadCurrentUser();
        EXPECT_EQ(g_UserName, c.user) << (c.bytes ? c.bytes : "(none)");
        EXPECT_TRUE(IsFolder(UserPath(c.user).c_str())) << c.user;
        if (c.rewritten) {
            EXPECT_EQ(Bytes(root + "Users/PointerToCurrentUser.txt"), "DefaultUser\r\n");
        }
    }
    EXPECT_FALSE(PathExists((root + "outside").c_str()));
}

TEST_F(SettingsTest, PointerFileMatchesAnExistingUserWithoutRegardToCase) {
    fs::create_directories(UserPath("Ann"));
    Put(root + "Users/PointerToCurrentUser.txt", "ANN\r\n");
    ReadCurrentUser();
    EXPECT_EQ(g_UserName, "Ann");
    EXPECT_EQ(Entries(root + "Users"),
              (std::vector<std::string>{"Ann", "PointerToCurrentUser.txt"}));
}

TEST_F(SettingsTest, WritingLeavesNoTemporaryFiles) {
    SaveAllSettings();
    SaveAllSettings();
    WriteCurrentUser();
    EXPECT_EQ(Entries(UserPath("DefaultUser")).size(), 19u);
    EXPECT_EQ(Entries(root + "Users").size(), 2u);
}

TEST_F(SettingsTest, SectionFileIsFoundWithoutRegardToCase) {
    Put(UserPath("DefaultUser", "rulerforknit.TXT"), "FileName=RulerForKnit\r\nRulerUnit=3\r\n");
    ReadRulerForKnitSettings("DefaultUser");
    EXPECT_EQ(g_KnitRulerUnit, 3);
    WriteRulerForKnitSettings("defaultuser");
    EXPECT_EQ(Entries(UserPath("DefaultUser")), std::vector<std::string>{"rulerforknit.TXT"});
}

TEST_F(SettingsTest, SectionWriterRefusesUnsafeNames) {
    EXPECT_EQ(WriteSectionFile("DefaultUser", {"FileName=../Escaped"}, 1), 0);
    EXPECT_EQ(WriteSectionFile("../Users", {"FileName=Ruler"}, 1), 0);
    EXPECT_EQ(WriteSectionFile("DefaultUser", {"RulerUnit=2"}, 1), 0);
    EXPECT_FALSE(PathExists((root + "Users/Escaped.txt").c_str()));
    EXPECT_FALSE(PathExists((root + "Ruler.txt").c_str()));
}

TEST_F(SettingsTest, NewUserNamesAreChecked) {
    fs::create_directories(UserPath("DefaultUser"));
    Put(root + "Users/PointerToCurrentUser.txt", "DefaultUser\r\n");
    struct Case {
        std::string name;
        int text;
    };
    const Case cases[] = {
        {"Ann", 0},
        {std::string(50, 'x'), 0},
        {"defaultUSER", kTextUserExists},
        {"", kTextInvalidInput},
        {std::string(51, 'x'), kTextInvalidInput},
        {".", kTextInvalidInput},
        {"..", kTextInvalidInput},
        {"../Ann", kTextInvalidInput},
        {"a/b", kTextInvalidInput},
        {"a\\b", kTextInvalidInput},
        {"tab\there", kTextInvalidInput},
        {"pointertocurrentuser.txt", kTextInvalidInput},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckNewUserName(c.name.c_str()), c.text) << c.name;
}

TEST_F(SettingsTest, NewUserGetsTheSettingsAndFilesOfTheCurrentOne) {
    Put(UserPath("DefaultUser", "clrcards"), "cards");
    Put(UserPath("DefaultUser", "color_cards/bak/A"), "backup");
    Put(UserPath("DefaultUser", "pantBJC.lib"), "bjc");
    Put(UserPath("DefaultUser", "pageGuides/pageGuides.txt"), "guides");
    Put(UserPath("DefaultUser", "pageGuides/recentlyUsedPageGuides.txt"), "recent");
    g_RulerUnit = 3;
    int text = -1;
    ASSERT_EQ(CreateNewUser("Ann", &text), 1);
    EXPECT_EQ(text, 0);
    EXPECT_EQ(g_UserName, "DefaultUser");
    std::vector<std::string> files;
    ListFolder(UserPath("Ann").c_str(), LIST_FILES, files);
    EXPECT_EQ(files.size(), 19u + 2u);
    EXPECT_EQ(Bytes(UserPath("Ann", "Ruler.txt")),
              "FileName=Ruler\r\nRulerUnit=3\r\nHandKnit=TRUE\r\n");
    EXPECT_EQ(Bytes(UserPath("Ann", "clrcards")), "cards");
    EXPECT_EQ(Bytes(UserPath("Ann", "color_cards/bak/A")), "backup");
    EXPECT_EQ(Bytes(UserPath("Ann", "pantBJC.lib")), "bjc");
    EXPECT_EQ(Bytes(UserPath("Ann", "pageGuides/recentlyUsedPageGuides.txt")), "recent");

    EXPECT_EQ(CreateNewUser("ANN", &text), 0);
    EXPECT_EQ(text, kTextUserExists);
    EXPECT_EQ(CreateNewUser("../Bob", &text), 0);
    EXPECT_EQ(text, kTextInvalidInput);
    EXPECT_FALSE(PathExists((root + "Bob").c_str()));
    EXPECT_EQ(g_UserName, "DefaultUser");
}

} // namespace
