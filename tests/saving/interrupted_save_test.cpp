// Saves stopped dead at each of their steps, as a kill stops them, and saves into a full or a
// read-only folder: the old file or the new one is whole in its place, the start-up after a
// kill removes what was left, and every failure is reported.
#include "interrupted_run.h"
#include "save_fixture.h"

#include "drape/drape_grid_file.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "file/save_area.h"
#include "file/save_command.h"
#include "file/save_engine.h"
#include "file/vector_metafile.h"
#include "frame/disk_clipboard.h"
#include "knit/knit_pattern_commands.h"
#include "knit/knit_planes.h"
#include "knit/knit_tension.h"
#include "knit/stitch_table.h"
#include "layer/layer_files.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"
#include "weave/weave_pattern_commands.h"

#include "platform/interrupted_saves.h"
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Plain text rather than an image, so a finished save gives other bytes and comparing contents
// tells old from new.
const std::string kOldBytes = "the old picture, whole";

std::string UiText(int number) {
    char text[8192];
    GetUiString(number, text, sizeof text);
    return text;
}

// Targets named through Design() lie in a folder of their own, so Restore can wipe it whole and a
// listing shows just the target and what a save left beside it.
struct InterruptedSave : SaveTest {
    void SetUp() override {
        SaveTest::SetUp();
        saves = folder / "designs";
        fs::create_directories(saves);
        // The 200 colours fit an 8-bit palette, so the 40 x 30 BMP needs 1200 bytes of pixels and
        // not 3600. The size-limit test counts on that: a true-colour picture would not fit below
        // its 3000 bytes.
        UseImage(40, 30, 200);
        DescribeFrame();
    }
    void TearDown() override {
        if (knit) {
            FreeStitchTable();
            FreeKnitPlanes();
            g_WorkMode = kWorkModeNormal;
        }
        // UsePaletteArea may have left these pointing at its table; they are cleared so that the
        // next test does not inherit it.
        g_SaveSourcePalette = nullptr;
        g_SavePaletteCount = 0;
        SaveTest::TearDown();
    }
    std::string Design(const std::string& name) const { return (saves / name).string(); }
    void UseKnitPlanes() {
        g_WorkMode = kWorkModeKnitS1;
        AllocKnitPlanes();
        BuildStitchTable();
        for (int64_t i = 0; i < int64_t(g_ImageWidth) * g_ImageHeight; ++i)
            g_KnitStitchPlane[i] = uint8_t(i % 2);
        knit = true;
    }
    // A one-byte area of two colours, as the colour separation hands it.
    void UsePaletteArea() {
        // Both buffers are static because the g_Save globals keep bare pointers to them after this
        // function returns. Entry 0 is black, entry 1 white, the other 254 are zero.
        static uint8_t palette[256 * 4] = {0, 0, 0, 0, 255, 255, 255, 0};
        static std::vector<uint8_t> mask;
        // The size comes from the area described before, so DescribeFrame must have run. The
        // address is taken only after assign, which may move the storage.
        mask.assign(size_t(g_SaveWidth) * size_t(g_SaveHeight), 0);
        for (size_t i = 0; i < mask.size(); ++i)
            mask[i] = uint8_t(i % 3 == 0);
        g_SaveBits = mask.data();
        g_SaveBytesPerPixel = 1;
        g_SaveStride = g_SaveWidth;
        g_SaveSourcePalette = palette;
        g_SavePaletteCount = 256;
    }
    // Back to the state before the save: the old file alone in its folder, nothing in Temp or
    // the trash.
    void Restore(const std::string& target, bool withOld) {
        fs::path home = fs::path(target).parent_path();
        // The whole folder goes, not just the target: a temporary left by the last kill would
        // otherwise count against the next one.
        fs::remove_all(home);
        fs::create_directories(home);
        fs::remove_all(g_ProgramDir + "Temp");
        fs::remove_all(folder / "data");
        if (withOld) WriteFileBytes(target, kOldBytes);
    }
    // The save run whole once, then killed at each of its steps: the target holds the old
    // bytes or the new ones, the start-up removes every leftover, and where the new file is in
    // place an old one that the save trashes is in the trash.
    void ExpectEachKillLeavesAWholeFile(const std::string& target, bool withOld, bool trashesOld,
                                        const std::function<void()>& save) {
        std::string name = fs::path(target).filename().string();
        std::string home = fs::path(target).parent_path().string();
        Restore(target, withOld);
        // This run is not killed. It yields the step names, and the file it leaves is read below
        // as the reference for the new bytes.
        std::vector<std::string> steps = SaveStepsOf(save);
        ASSERT_GE(steps.size(), 3u);
        EXPECT_TRUE(g_BoxTexts.empty());
        std::string newBytes = ReadFileBytes(target);
        ASSERT_NE(newBytes, kOldBytes);
        // Steps count from 1 and the names from 0: with five steps, `stop` runs from 1 to 5 and
        // the last trace names steps[4].
        for (size_t stop = 1; stop <= steps.size(); ++stop) {
            SCOPED_TRACE("killed at " + steps[stop - 1]);
            Restore(target, withOld);
            ASSERT_TRUE(RunKilledAtStep(save, int(stop)));
            // A missing target reads as empty, which is allowed as the old state only where there
            // was no old file. The match with `newBytes` needs a save that gives the same bytes
            // each time it runs.
            std::string now = fs::exists(target) ? ReadFileBytes(target) : "";
            bool isNew = now == newBytes;
            EXPECT_TRUE(isNew || now == (withOld ? kOldBytes : ""));
            // Stands for the next start-up. It comes after the target was read, so what the kill
            // itself left is judged before the clean-up touches the folder.
            RemoveInterruptedSaves();
            EXPECT_EQ(FolderEntries(home), fs::exists(target) ? std::vector<std::string>{name}
                                                              : std::vector<std::string>{});
            EXPECT_TRUE(FolderEntries(g_ProgramDir + "Temp").empty());
            // The trash is checked only when the new file is in place. With the old file still
            // there the count is left open, as the clean-up may have moved a backup into the
            // trash.
            if (isNew && withOld && trashesOld) {
                ASSERT_EQ(TrashCount(), 1);
                EXPECT_EQ(ReadFileBytes((TrashFiles() / name).string()), kOldBytes);
            }
        }
    }
    fs::path saves;
    // Set once the knit planes exist: it keeps the loops from allocating them twice and tells
    // TearDown to free them.
    bool knit = false;
};

struct KillCase {
    const char* what;
    const char* name;
    bool oldFile;
    int asks;    // the replace question is answered
    int setting; // 0 a 24-bit frame, 1 the frame with knit planes, 2 a one-byte area
    int (*save)(const char* path);
};

// Fixes the second argument at 1 so that the call fits the one-path signature of the table's
// `save` column.
int SaveKnit(const char* path) {
    return SaveKnitPattern(path, 1);
}

// The rows run in this order in one test. The separation row leaves the one-byte area behind, so
// the row after it has to describe the frame again; the knit planes made for the third row stay
// until TearDown.
const KillCase kKillCases[] = {
    {"a new BMP", "new.bmp", false, 0, 0, SaveFrameByExtension},
    {"a BMP over an old one", "old.bmp", true, 1, 0, SaveFrameByExtension},
    {"a knit pattern over an old one", "pattern.bmp", true, 1, 1, SaveKnit},
    {"a separation layer over an old one", "layer_001.bmp", true, 0, 2, SaveFrameByExtension},
    {"a disk-clipboard copy over an old one", "clip.bmp", true, 0, 0, SaveFrameAsBmp},
};

TEST_F(InterruptedSave, KilledAtEachStepLeavesTheOldFileOrTheNewOneAndNothingAfterStartUp) {
    for (const KillCase& c : kKillCases) {
        SCOPED_TRACE(c.what);
        if (c.setting == 1 && !knit) UseKnitPlanes();
        if (c.setting == 2) UsePaletteArea();
        if (c.setting != 2) DescribeFrame();
        std::string target = Design(c.name);
        ExpectEachKillLeavesAWholeFile(target, c.oldFile, true, [&] {
            // Planned inside the lambda because it runs once whole and then in one child for each
            // step, and each run has to find its own answer waiting.
            if (c.asks) PlanAnswers({{IDOK}});
            c.save(target.c_str());
            FinishAnswers();
        });
    }
}

// The program's other files: each is replaced through a temporary beside it.
TEST_F(InterruptedSave, OtherWritersKilledAtEachStepLeaveTheOldFileOrTheNewOne) {
    // Restore clears the parent folder of the target that is due, so the Ruler.txt row wipes this
    // user folder, dskclip.brd included, and makes it again empty. A row must not rely on files
    // left by an earlier one.
    ASSERT_TRUE(MakeUserFolder(g_UserName));
    std::string user = UserFolderPath(g_UserName);
    std::tm when = {};
    // tm_mon counts from 0 and tm_year from 1900. The time is fixed because the target's name and
    // the save both derive from it and have to agree.
    when.tm_hour = 10, when.tm_mday = 2, when.tm_mon = 3, when.tm_year = 126;
    // `target` must be the path that `save` really writes. The drape grid and the disk clipboard
    // ignore the argument and work out their own path, so their targets are built with
    // DrapeGridFileName and DiskClipName.
    struct Case {
        const char* what;
        std::string target;
        int asks;
        bool trashesOld;
        std::function<void(const std::string&)> save;
    } cases[] = {
        {"a layer file", Design("layers.LYR"), 1, true,
         [](const std::string& path) {
             char pattern[] = "*.LYR";
             SaveLayerFile(path.c_str(), pattern);
         }},
        {"a drape grid", DrapeGridFileName(Design("drape.BMP")), 0, false,
         [this](const std::string&) { WriteGridFile(Design("drape.BMP")); }},
        {"the disk clipboard", user + "dskclip.brd/" + DiskClipName(when), 0, true,
         [when](const std::string&) { SaveFrameToDiskClip(when); }},
        {"knit.sys", KnitSysPath(), 0, false,
         [](const std::string& path) { WriteKnitSysFile(path, {}); }},
        {"a weave pattern", Design("cloth.wve"), 0, false,
         [](const std::string& path) { SaveWeavePatternFile(path.c_str()); }},
        {"a settings file", user + "Ruler.txt", 0, false,
         [](const std::string& path) {
             WriteSettingsLines(path, {"FileName=Ruler", "Unit=2"});
         }},
        {"a vectorised metafile", Design("outline.emf"), 0, false,
         [](const std::string& path) { WriteVectorizedMetafile(path.c_str()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DescribeFrame();
        // Each row starts with an old file. Just the layer file and the disk clipboard are
        // expected to trash it; for the other five the trash is not looked at.
        ExpectEachKillLeavesAWholeFile(c.target, true, c.trashesOld, [&] {
            if (c.asks) PlanAnswers({{IDOK}});
            c.save(c.target);
            FinishAnswers();
        });
    }
}

TEST_F(InterruptedSave, StartUpRemovesOnlyTheProgramsOwnTemporaries) {
    std::string target = Design("mine.bmp");
    Restore(target, true);
    // At step 4 the save has made its temporary and its backup but not yet replaced the target;
    // the counts and the old bytes checked below depend on that. If the order of the steps
    // changes, this number has to follow.
    ASSERT_TRUE(RunKilledAtStep(
        [&] {
            PlanAnswers({{IDOK}});
            SaveFrameByExtension(target.c_str());
        },
        4));
    // The designer's own files, some named like temporaries, in the same folder.
    for (const char* name : {"mine.bmp.backup", "mine.bmp.abc123", "notes.txt.ZZ99zz"})
        WriteFileBytes(Design(name), "the designer's");
    std::vector<std::string> before = FolderEntries(saves.string());
    ASSERT_EQ(before.size(), 5u);           // the three, the old file and the save's temporary
    EXPECT_EQ(RemoveInterruptedSaves(), 2); // the temporary, and the backup to the trash
    EXPECT_EQ(FolderEntries(saves.string()),
              (std::vector<std::string>{"mine.bmp", "mine.bmp.abc123", "mine.bmp.backup",
                                        "notes.txt.ZZ99zz"}));
    EXPECT_EQ(ReadFileBytes(target), kOldBytes);
}

// The layer's own whole-file writes note their temporaries as the program's savers do.
TEST_F(InterruptedSave, StartUpRemovesATemporaryOfTheLayersWritesAndSparesALookAlike) {
    std::string target = Design("outline.emf");
    Restore(target, false);
    // There is no old file to back up, so a kill at the first step leaves the temporary alone in
    // the folder.
    ASSERT_TRUE(RunKilledAtStep([&] { WriteVectorizedMetafile(target.c_str()); }, 1));
    std::vector<std::string> left = FolderEntries(saves.string());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind("outline.emf.", 0), 0u);
    WriteFileBytes(Design("outline.emf.abc123"), "the designer's");
    EXPECT_EQ(RemoveInterruptedSaves(), 1);
    EXPECT_EQ(FolderEntries(saves.string()), std::vector<std::string>{"outline.emf.abc123"});
    EXPECT_TRUE(FolderEntries(g_ProgramDir + "Temp").empty());
}

// Two instances of the program may share the program folder: a save still running in the
// other one is its own.
TEST_F(InterruptedSave, StartUpLeavesTheSaveOfAnotherRunningInstance) {
    std::string target = Design("busy.bmp");
    // Through this pipe the child tells that its temporary exists. The parent's read blocks until
    // then, so the first clean-up cannot come too early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t other = fork();
    if (other == 0) {
        SaveTemporary temporary;
        char made = char(CreateSaveTemporary(target, &temporary));
        // pause keeps the owner of the temporary alive until the parent kills it. _exit leaves
        // without running the exit handlers inherited from the test program.
        if (write(ready[1], &made, 1) == 1) pause();
        _exit(0);
    }
    char made = 0;
    ASSERT_EQ(read(ready[0], &made, 1), 1);
    ASSERT_EQ(made, 1);
    EXPECT_EQ(RemoveInterruptedSaves(), 0);
    EXPECT_EQ(FolderEntries(saves.string()).size(), 1u);
    kill(other, SIGKILL);
    // kill returns at once, so the parent waits until the child is really gone; the clean-up
    // spares the file of a running owner.
    waitpid(other, nullptr, 0);
    EXPECT_EQ(RemoveInterruptedSaves(), 1);
    EXPECT_TRUE(FolderEntries(saves.string()).empty());
    EXPECT_TRUE(FolderEntries(g_ProgramDir + "Temp").empty());
    close(ready[0]);
    close(ready[1]);
}

struct FailedCase {
    const char* what;
    const char* name;
    bool oldFile;
    int setting;
    int text;
};

// The expected message follows the kind of save: 1367 for a new file, 1375 where an old one was to
// be replaced, and 97 for the one-byte area although it has an old file too.
const FailedCase kFailedCases[] = {
    {"a new BMP", "new.bmp", false, 0, 1367},
    {"a BMP over an old one", "old.bmp", true, 0, 1375},
    {"a knit pattern over an old one", "pattern.bmp", true, 1, 1375},
    {"a separation layer over an old one", "layer_001.bmp", true, 2, 97},
};

// Plans IDOK for the replace question and 0 for the failure message. A new file and a separation
// layer raise no question, so they get the 0 alone. The save's own answer is returned, 0 for a
// failure.
int SaveCase(const FailedCase& c, const std::string& target) {
    if (c.oldFile && c.setting != 2)
        PlanAnswers({{IDOK}, {0}});
    else
        PlanAnswers({{0}});
    int saved = c.setting == 1 ? SaveKnit(target.c_str()) : SaveFrameByExtension(target.c_str());
    FinishAnswers();
    return saved;
}

// Room for the picture (about 2300 bytes) but not for its blocks.
TEST_F(InterruptedSave, FullFolderReportsTheFailureAndKeepsTheOldFile) {
    for (const FailedCase& c : kFailedCases) {
        SCOPED_TRACE(c.what);
        if (c.setting == 1 && !knit) UseKnitPlanes();
        if (c.setting == 2) UsePaletteArea();
        std::string target = Design(c.name);
        Restore(target, c.oldFile);
        int saved = -1;
        std::vector<std::string> texts =
            RunWithFileSizeLimit([&] { return SaveCase(c, target); }, 3000, &saved);
        EXPECT_EQ(saved, 0);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], UiText(c.text));
        EXPECT_EQ(FolderEntries(saves.string()),
                  c.oldFile ? std::vector<std::string>{c.name} : std::vector<std::string>{});
        if (c.oldFile) {
            EXPECT_EQ(ReadFileBytes(target), kOldBytes);
        }
        // No clean-up ran before this check: a save that fails, unlike a killed one, has to take
        // its own leftovers away.
        EXPECT_TRUE(FolderEntries(g_ProgramDir + "Temp").empty());
        EXPECT_EQ(TrashCount(), 0);
    }
}

// Root writes through a folder's mode, so there a read-only bind mount stands in for it.
bool MakeReadOnly(const fs::path& dir, bool* mounted) {
    *mounted = false;
    chmod(dir.c_str(), 0555);
    // Tells whether the mode alone is enough. Root is still granted writing here, and then the
    // mount is needed.
    if (access(dir.c_str(), W_OK) != 0) return true;
    if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    // Linux ignores the read-only flag when a bind mount is made, so a second call sets it by
    // remounting. If that fails, the first mount is taken off again and `mounted` stays false.
    if (mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        umount(dir.c_str());
        return false;
    }
    *mounted = true;
    return true;
}

TEST_F(InterruptedSave, ReadOnlyFolderReportsTheFailureAndKeepsTheOldFile) {
    for (const FailedCase& c : kFailedCases) {
        SCOPED_TRACE(c.what);
        if (c.setting == 1 && !knit) UseKnitPlanes();
        if (c.setting == 2) UsePaletteArea();
        std::string target = Design(c.name);
        Restore(target, c.oldFile);
        bool mounted = false;
        if (!MakeReadOnly(saves, &mounted)) {
            chmod(saves.c_str(), 0755);
            GTEST_SKIP() << "the folder cannot be made read-only for this user (root without "
                            "the right to mount)";
        }
        int saved = SaveCase(c, target);
        // Undone before the checks, since a failed ASSERT leaves the test at once. The mount goes
        // first, because chmod fails on a read-only one.
        if (mounted) umount(saves.c_str());
        chmod(saves.c_str(), 0755);
        EXPECT_EQ(saved, 0);
        ASSERT_EQ(g_BoxTexts.size(), 1u);
        EXPECT_EQ(g_BoxTexts[0], UiText(c.text));
        EXPECT_EQ(FolderEntries(saves.string()),
                  c.oldFile ? std::vector<std::string>{c.name} : std::vector<std::string>{});
        if (c.oldFile) {
            EXPECT_EQ(ReadFileBytes(target), kOldBytes);
        }
        EXPECT_TRUE(FolderEntries(g_ProgramDir + "Temp").empty());
        EXPECT_EQ(TrashCount(), 0);
    }
}

// Two saves of files of the same name from two folders, both killed once the backup is made.
TEST_F(InterruptedSave, BackupsOfSameNamedFilesNeverMeet) {
    fs::create_directories(saves / "a");
    fs::create_directories(saves / "b");
    for (const char* name : {"a/same.bmp", "b/same.bmp"}) {
        WriteFileBytes(Design(name), std::string("old of ") + name);
        ASSERT_TRUE(RunKilledAtStep(
            [&] {
                PlanAnswers({{IDOK}});
                SaveFrameByExtension(Design(name).c_str());
            },
            1));
    }
    // A backup keeps its file's name inside a backup.* folder of its own, which lets two same.bmp
    // exist side by side. The contents are sorted because the folder names do not tell which save
    // they belong to.
    std::vector<std::string> kept;
    for (const std::string& entry : FolderEntries(g_ProgramDir + "Temp"))
        if (entry.rfind("backup.", 0) == 0)
            kept.push_back(ReadFileBytes(g_ProgramDir + "Temp/" + entry + "/same.bmp"));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"old of a/same.bmp", "old of b/same.bmp"}));
    RemoveInterruptedSaves();
    EXPECT_TRUE(FolderEntries(g_ProgramDir + "Temp").empty());
    EXPECT_EQ(TrashCount(), 2);
}

// ImageMagick compares the header's file size with the file, blocks included.
TEST_F(InterruptedSave, BitmapsOpenInImageMagickWithoutComplaint) {
    if (std::system("command -v identify > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick's identify is not installed";
    for (const char* name : {"few.bmp", "few.os2"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(SaveFrameByExtension(Design(name).c_str()), 1);
        // identify can answer 0 and still print a warning, so its error output goes to a file that
        // must stay empty.
        std::string command =
            "identify '" + Design(name) + "' > /dev/null 2> '" + Design("errors.txt") + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(ReadFileBytes(Design("errors.txt")), "");
    }
    UseImage(40, 30, 5000);
    DescribeFrame();
    ASSERT_EQ(SaveFrameByExtension(Design("many.bmp").c_str()), 1);
    EXPECT_EQ(std::system(("identify '" + Design("many.bmp") + "' > /dev/null 2>&1").c_str()), 0);
    std::string bytes = ReadFileBytes(Design("many.bmp"));
    // The header keeps the file size at offset 2, low byte first: 0E 12 00 00 means 14 + 18 * 256
    // = 4622. The uint8_t casts stop bytes of 128 and more from turning negative, and the last one
    // is widened so that its shift by 24 cannot overflow an int.
    uint32_t stored = uint8_t(bytes[2]) | uint8_t(bytes[3]) << 8 | uint8_t(bytes[4]) << 16 |
                      uint32_t(uint8_t(bytes[5])) << 24;
    EXPECT_EQ(stored, bytes.size());
}

} // namespace
