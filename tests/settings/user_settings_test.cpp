/*
 * Checks how per-user settings, the pointer to the current user and the line grid mask are read
 * from and written to disk. The tests lay out files below root, set global settings, call the code
 * and then compare exact bytes, folder listings and globals. State passes between calls through
 * globals such as g_UserName and g_RulerUnit, so a test often sets one to another value first to
 * show that the call changed it. Failures are provoked with FIFOs, folders in place of files,
 * read-only folders and a tiny mounted disk.
 */
#include "drawarea/image_buffers.h"
#include "fixture.h"
#include "read_only_folder.h"
#include "shell/line_grid_mask.h"

#include "drawarea/drawarea_settings.h"
#include "drawarea/undo.h"

#include <sys/mount.h>

#include <algorithm>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The section is both the value of the FileName line and the stem of the file on disk: "Ruler" is
// stored as Ruler.txt.
struct DefaultFile {
    const char* section;
    const char* bytes;
};

// Seventeen sections have default text. It is compared byte for byte, so line order, CRLF ends and
// empty values such as "LastPrinterName=" all count. The four backslashes written here are two in
// the file.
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

// A file system of two pages mounted over a folder, where the process may mount one: the
// only way to see a full disk.
struct SmallDisk {
    std::string path;
    bool mounted = false;
    explicit SmallDisk(const std::string& folder) : path(folder) {
        fs::create_directories(path);
        // Needs the right to mount; without it mounted stays false and the test skips itself.
        mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, "size=8k") == 0;
    }
    ~SmallDisk() {
        // Only a mount that succeeded is undone. MNT_DETACH takes the file system out of the tree
        // at once, even if something still holds it open.
        if (mounted) umount2(path.c_str(), MNT_DETACH);
    }
};

// Names keep the order ListFolder gives them, and the tests expect byte order: "Ruler.txt" comes
// before "filler" because capitals precede small letters. LIST_ALL includes folders.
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
    // The save writes the sections from memory, not from the default text: the folder grows from
    // 17 files to 19, and SystemSettings from 15 lines to 24.
    SaveAllSettings();
    EXPECT_EQ(Entries(UserPath("DefaultUser"), LIST_FILES).size(), 19u);
    std::string system = Section("SystemSettings");
    EXPECT_EQ(std::count(system.begin(), system.end(), '\n'), 24);
    EXPECT_EQ(system.find("ColourCardsDirectoryName"), std::string::npos);
}

// The saved file differs from the default in two ways, unit 3 instead of 2 and no HandKnit line.
// Its unchanged bytes show that the default text is neither written over it nor merged into it.
TEST_F(SettingsTest, DefaultTextNeverReplacesASavedFile) {
    PutSection("Ruler", "FileName=Ruler\r\nRulerUnit=3\r\n");
    WriteDefaultSettingsFiles();
    EXPECT_EQ(Section("Ruler"), "FileName=Ruler\r\nRulerUnit=3\r\n");
}

// Libraries and colour cards must reach both DefaultUser and the current user, while knit.sys goes
// to DefaultUser alone. pageGuides.txt lands in a folder of its own, and dskclip.brd is moved
// rather than copied, so its old path must be gone.
TEST_F(SettingsTest, StartUpFurnishesUsersFromTheProgramFolder) {
    Put(root + "clrcards", "cards");
    Put(root + "color_cards/bak/A", "backup A");
    Put(root + "color_cards/bak/counter", "1");
    for (const char* lib : {"pantSTY.lib", "pantSTY_1.lib", "pantBJC.lib", "syslib.cod"})
        Put(root + lib, lib);
    Put(root + "knit.sys", "knit");
    Put(root + "pageGuides.txt", "guides");
    Put(root + "dskclip.brd/clip1", "clip");
    // Has to be in place before StartUp, which takes the user from it. Ann has no folder yet at
    // this point.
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

// Ann lacks clrcards but has a backup A. The copy from DefaultUser goes file by file: it adds
// clrcards and backup B and leaves "own A" alone.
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

// The name is the first non-empty line, cut to 50 characters, with or without a line end. A
// missing or blank file, a name with a slash, ".." and the pointer file's own name fall back to
// DefaultUser, and that choice is written back.
TEST_F(SettingsTest, PointerFileNamesTheCurrentUser) {
    struct Case {
        const char* bytes; // null: no pointer file
        const char* user;
        bool rewritten;
    };
    // Both strings must outlive the table, which keeps only their c_str() pointers.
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
        // Each case starts without a Users folder, so the IsFolder check can pass only if this
        // call made the user's folder.
        fs::remove_all(root + "Users");
        if (c.bytes) Put(root + "Users/PointerToCurrentUser.txt", c.bytes);
        ReadCurrentUser();
        EXPECT_EQ(g_UserName, c.user) << (c.bytes ? c.bytes : "(none)");
        EXPECT_TRUE(IsFolder(UserPath(c.user).c_str())) << c.user;
        if (c.rewritten) {
            EXPECT_EQ(Bytes(root + "Users/PointerToCurrentUser.txt"), "DefaultUser\r\n");
        }
    }
    // "../outside" joined to Users/ would name a folder directly in root.
    EXPECT_FALSE(PathExists((root + "outside").c_str()));
    // The name ends at a zero byte, as every other reader's text does.
    Put(root + "Users/PointerToCurrentUser.txt", std::string("x\0y\r\n", 5));
    // The explicit length 5 carries the zero byte into the file; built from the literal alone, the
    // string would end after "x".
    ReadCurrentUser();
    EXPECT_EQ(g_UserName, "x");
}

// A FIFO where a file should be would block the open until a writer came; every reader
// refuses it and what is not a regular file at once.
TEST_F(SettingsTest, ReadersRefuseWhatIsNotARegularFile) {
    StartUp();
    fs::remove(UserPath("DefaultUser", "Ruler.txt"));
    ASSERT_EQ(mkfifo(UserPath("DefaultUser", "Ruler.txt").c_str(), 0600), 0);
    fs::remove(UserPath("DefaultUser", "RulerForKnit.txt"));
    fs::create_directory(UserPath("DefaultUser", "RulerForKnit.txt"));
    // mkfifo fails on a name that exists, and StartUp has written the pointer file, so the FIFO is
    // made beside it and renamed over it.
    ASSERT_EQ(mkfifo((root + "Users/PointerToCurrentUser.txt.fifo").c_str(), 0600), 0);
    fs::rename(root + "Users/PointerToCurrentUser.txt.fifo",
               root + "Users/PointerToCurrentUser.txt");
    // Zero is neither default, so the 2 and the 1 below must come from the default text, used in
    // place of the two refused files.
    g_RulerUnit = g_KnitRulerUnit = 0;
    ReadAllSettings();
    EXPECT_EQ(g_RulerUnit, 2);
    EXPECT_EQ(g_KnitRulerUnit, 1);
    // Starts non-empty to show that a refused file also clears the list.
    SettingsLines lines = {"x"};
    EXPECT_EQ(ReadSettingsLines(UserPath("DefaultUser", "Ruler.txt"), lines), 0);
    EXPECT_TRUE(lines.empty());
    g_UserName = "Ann";
    ReadCurrentUser();
    EXPECT_EQ(g_UserName, "DefaultUser");

    SetProgramDir(root.c_str());
    // AllocAlignFlags sizes the arrays from the image, so the size is set first. A refused mask is
    // no error: the reader still answers 1 and the flags stay clear.
    g_ImageWidth = 3;
    g_ImageHeight = 2;
    AllocAlignFlags();
    ASSERT_EQ(mkfifo((root + "linegridmask.idx").c_str(), 0600), 0);
    EXPECT_EQ(ReadLineGridMask(), 1);
    EXPECT_EQ(g_AlignColumnFlags[0], 0);
    FreeAlignFlags();
}

// A save that cannot replace a file says so and leaves the file as it was; the other
// sections are still written.
TEST_F(SettingsTest, FailedSaveAnswersZeroAndKeepsTheOldFiles) {
    StartUp();
    fs::remove(UserPath("DefaultUser", "Ruler.txt"));
    // A file cannot replace a folder of the same name, so this blocks the save whatever rights the
    // process has.
    fs::create_directory(UserPath("DefaultUser", "Ruler.txt"));
    g_KnitRulerUnit = 3;
    EXPECT_EQ(WriteRulerSettings("DefaultUser"), 0);
    EXPECT_EQ(SaveAllSettings(), 0);
    EXPECT_EQ(Section("RulerForKnit"), "FileName=RulerForKnit\r\nRulerUnit=3\r\n");
    EXPECT_TRUE(IsFolder(UserPath("DefaultUser", "Ruler.txt").c_str()));
    fs::remove(UserPath("DefaultUser", "Ruler.txt"));
    EXPECT_EQ(SaveAllSettings(), 1);

    // The same listing is expected after the failed save, which also catches a temporary file left
    // behind. The unit is changed in memory so that a write that got through would show in the
    // bytes.
    std::vector<std::string> before = Entries(UserPath("DefaultUser"));
    std::string ruler = Section("Ruler");
    g_RulerUnit = 1;
    ReadOnlyFolder readOnly(UserPath("DefaultUser"));
    // A process with root's rights can write to a read-only folder all the same, and the rest of
    // the test would mean nothing there.
    if (!readOnly.Holds()) GTEST_SKIP() << "no read-only folder here";
    EXPECT_EQ(SaveAllSettings(), 0);
    EXPECT_EQ(Section("Ruler"), ruler);
    EXPECT_EQ(Entries(UserPath("DefaultUser")), before);
    ReadOnlyFolder readOnlyUsers(root + "Users/");
    EXPECT_EQ(WriteCurrentUser(), 0);
}

// What an interrupted save left beside a settings, pointer or mask file goes at start-up;
// anything else of a like name stays.
TEST_F(SettingsTest, StartUpRemovesTheTemporariesOfInterruptedSaves) {
    StartUp();
    // Each is a known file name, in whatever case, followed by a dot and six letters or digits.
    const char* stale[] = {"Users/PointerToCurrentUser.txt.aB3xY9",
                           "Users/DefaultUser/SystemSettings.txt.Q1w2E3",
                           "Users/Ann/ruler.TXT.zzzzzz", "linegridmask.idx.K9k9K9"};
    // Each misses the pattern in one way: "bak" has three characters, Notes.txt is no section
    // file, "ab-123" has a hyphen, and clrcards is no settings file.
    const char* kept[] = {"Users/DefaultUser/SystemSettings.txt.bak",
                          "Users/DefaultUser/Notes.txt.Q1w2E3",
                          "Users/DefaultUser/Ruler.txt.ab-123", "Users/Ann/clrcards.A1b2C3"};
    for (const char* name : stale)
        Put(root + name, "half");
    for (const char* name : kept)
        Put(root + name, "mine");
    // "Folder" has six letters, so this name fits the pattern; it stays because it is a folder.
    fs::create_directories(root + "Users/DefaultUser/Ruler.txt.Folder");
    RemoveInterruptedSettingsSaves();
    RemoveInterruptedMaskSave();
    for (const char* name : stale)
        EXPECT_FALSE(PathExists((root + name).c_str())) << name;
    for (const char* name : kept)
        EXPECT_EQ(Bytes(root + name), "mine") << name;
    EXPECT_TRUE(IsFolder((root + "Users/DefaultUser/Ruler.txt.Folder").c_str()));
}

// The flags keep the size they were made with when the image size changes in memory alone,
// and the mask file is replaced whole, or not at all.
TEST_F(SettingsTest, LineGridMaskKeepsTheFlagsOwnSize) {
    g_ImageWidth = 4;
    g_ImageHeight = 3;
    AllocAlignFlags();
    g_AlignColumnFlags[3] = 1;
    g_AlignRowFlags[2] = 1;
    // The arrays already hold 4 and 3 flags. A writer that went by the image size would produce
    // 7000 bytes instead of 7.
    g_ImageWidth = 4000;
    g_ImageHeight = 3000;
    ASSERT_EQ(WriteLineGridMask(), 1);
    // Column flags come first, one byte each, then row flags: column 3 is byte 3, and row 2 is
    // byte 4 + 2 = 6. The length is given because the literal begins with a zero byte.
    EXPECT_EQ(Bytes(root + "linegridmask.idx"), std::string("\0\0\0\1\0\0\1", 7));
    // Cleared in memory so that the 1 read back can only come from the file.
    g_AlignColumnFlags[3] = 0;
    EXPECT_EQ(ReadLineGridMask(), 1);
    EXPECT_EQ(g_AlignColumnFlags[3], 1);

    fs::remove(root + "linegridmask.idx");
    fs::create_directory(root + "linegridmask.idx");
    EXPECT_EQ(WriteLineGridMask(), 0);
    fs::remove(root + "linegridmask.idx");
    Put(root + "linegridmask.idx", "old");
    ReadOnlyFolder readOnly(root);
    // A condition rather than a skip, since the flags still have to be freed below.
    if (readOnly.Holds()) {
        EXPECT_EQ(WriteLineGridMask(), 0);
        EXPECT_EQ(Bytes(root + "linegridmask.idx"), "old");
    }
    FreeAlignFlags();
    EXPECT_EQ(g_AlignColumnCount, 0);
}

// The folder's spelling wins over the pointer's: "ANN" selects the existing Ann. Where the file
// system tells case apart, a second folder would show up in the listing.
TEST_F(SettingsTest, PointerFileMatchesAnExistingUserWithoutRegardToCase) {
    fs::create_directories(UserPath("Ann"));
    Put(root + "Users/PointerToCurrentUser.txt", "ANN\r\n");
    ReadCurrentUser();
    EXPECT_EQ(g_UserName, "Ann");
    EXPECT_EQ(Entries(root + "Users"),
              (std::vector<std::string>{"Ann", "PointerToCurrentUser.txt"}));
}

// The first save creates the files and the second replaces them. Users then holds just the
// DefaultUser folder and the pointer file; a leftover temporary would raise one of the counts.
TEST_F(SettingsTest, WritingLeavesNoTemporaryFiles) {
    SaveAllSettings();
    SaveAllSettings();
    WriteCurrentUser();
    EXPECT_EQ(Entries(UserPath("DefaultUser")).size(), 19u);
    EXPECT_EQ(Entries(root + "Users").size(), 2u);
}

// Reader and writer both match an existing name before making a new one. Even for "defaultuser"
// the write lands in the same folder and file, which keeps its old spelling.
TEST_F(SettingsTest, SectionFileIsFoundWithoutRegardToCase) {
    Put(UserPath("DefaultUser", "rulerforknit.TXT"), "FileName=RulerForKnit\r\nRulerUnit=3\r\n");
    ReadRulerForKnitSettings("DefaultUser");
    EXPECT_EQ(g_KnitRulerUnit, 3);
    WriteRulerForKnitSettings("defaultuser");
    EXPECT_EQ(Entries(UserPath("DefaultUser")), std::vector<std::string>{"rulerforknit.TXT"});
}

// The file name is taken from the FileName line, so "../Escaped" would end up as
// Users/Escaped.txt. A user name with a path in it and a section without a FileName line are
// refused too.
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
    // Fifty characters pass and 51 fail, the same limit at which the pointer reader cuts. A name
    // differing from an existing user only in case counts as taken, and the pointer file's name is
    // refused because that file lives among the user folders.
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
    // Set in memory and not saved, so the 3 in Ann's Ruler.txt shows that a new user gets the live
    // settings, not a copy of the current user's section files.
    g_RulerUnit = 3;
    int text = -1;
    ASSERT_EQ(CreateNewUser("Ann", &text), 1);
    EXPECT_EQ(text, 0);
    EXPECT_EQ(g_UserName, "DefaultUser");
    std::vector<std::string> files;
    ListFolder(UserPath("Ann").c_str(), LIST_FILES, files);
    // The two extra files are clrcards and pantBJC.lib; color_cards and pageGuides are folders,
    // which LIST_FILES leaves out.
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

// On a full disk a save fails with the old file whole, and a new user whose sections do not
// all fit is removed again.
TEST_F(SettingsTest, FullDiskKeepsOldFilesAndCreatesNoHalfUser) {
    // Mounted before anything is put into Users, since a mount hides what the folder held.
    SmallDisk disk(root + "Users");
    if (!disk.mounted) GTEST_SKIP() << "cannot mount a small file system here";
    Put(UserPath("DefaultUser", "Ruler.txt"), "FileName=Ruler\r\nRulerUnit=3\r\n");
    // A tmpfs file with content takes at least one page, so Ruler.txt and filler use up both and
    // the new text has nowhere to go.
    Put(UserPath("DefaultUser", "filler"), "x");
    g_RulerUnit = 1;
    EXPECT_EQ(WriteRulerSettings("DefaultUser"), 0);
    EXPECT_EQ(Section("Ruler"), "FileName=Ruler\r\nRulerUnit=3\r\n");
    EXPECT_EQ(Entries(UserPath("DefaultUser")), (std::vector<std::string>{"Ruler.txt", "filler"}));
    // One page is free again, enough for a single section file but not for 19, so the creation
    // fails partway and has to remove its own folder.
    fs::remove(UserPath("DefaultUser", "filler"));
    int text = -1;
    EXPECT_EQ(CreateNewUser("Ann", &text), 0);
    EXPECT_EQ(text, kOwnTextUserNotCreated);
    EXPECT_FALSE(PathExists(UserPath("Ann").c_str()));
    EXPECT_EQ(g_UserName, "DefaultUser");
}

// A Users folder that takes no new folder is a failure of the folder, not of the name.
TEST_F(SettingsTest, NewUserThatCannotBeWrittenIsNotCreated) {
    StartUp();
    int text = -1;
    {
        // The inner block ends the read-only state before remove_all, which has to delete inside
        // Users.
        ReadOnlyFolder readOnly(root + "Users/");
        if (readOnly.Holds()) {
            EXPECT_EQ(CreateNewUser("Ann", &text), 0);
            EXPECT_EQ(text, kOwnTextUserNotCreated);
            EXPECT_FALSE(PathExists(UserPath("Ann").c_str()));
        }
    }
    fs::remove_all(root + "Users");
    // With a plain file named Users no user folder can be made below it, whatever rights the
    // process has.
    Put(root + "Users", "a file");
    text = -1;
    EXPECT_EQ(CreateNewUser("Bob", &text), 0);
    EXPECT_EQ(text, kOwnTextUserNotCreated);
    EXPECT_EQ(g_UserName, "DefaultUser");
}

} // namespace
