/*
 * Drives the read command from the tool call to the finished picture. The fixture points the
 * global read settings at a temporary folder, and each test writes its pictures there before the
 * dialog lists them. ReadThroughDialog queues a callback, starts ReadProc, and the callback then
 * works inside the modal dialog until it closes. What follows is read from globals: the tool now
 * running, the floating bitmap, the frame rectangle, the image bytes and the fixture's counters of
 * ended commands and boxes.
 */
#include "file/read_command.h"

#include "file/file_dialog_hook.h"
#include "file/file_settings.h"
#include "file/floating_image.h"
#include "file/floating_place.h"
#include "knit/knit_pattern_commands.h"
#include "picture_files.h"

#include "platform/test_input.h"

#include "../frame/frame_fixture.h"

namespace {

TEST(ReadFilter, TheRememberedPatternChoosesTheTypeWhateverItsCase) {
    EXPECT_EQ(ReadFilterIndex("*.tif"), 30);
    EXPECT_EQ(ReadFilterIndex("*.TIF"), 30);
    EXPECT_EQ(ReadFilterIndex("*.*"), 1);
    EXPECT_EQ(ReadFilterIndex("*.jpeg"), 2);
    // The index counts from 1 and the table from 0, so type 30 is entry 29.
    EXPECT_STREQ(kReadFilters[29].description, "TIF - Tagged Image File");
    // The kit refuses PostScript, so EPS is not offered.
    EXPECT_EQ(ReadFilterIndex("*.eps"), 2);
}

TEST(ThumbnailScroll, TheLastPositionShowsTheLastThreeRows) {
    // Each pair is a file count and the highest scroll row. The numbers fit four thumbnails to a
    // row: 13 files fill 4 rows and 4 - 3 = 1, while 25 files fill 7 rows and give 4. Up to 12
    // files fit without scrolling.
    const int32_t cases[][2] = {{0, 0}, {1, 0}, {12, 0}, {13, 1}, {16, 1}, {17, 2}, {25, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(ThumbnailScrollLimit(c[0]), c[1]) << c[0] << " files";
}

class ReadCommandTest : public FrameWindowTest {
  public:
    TempFolder folder;
    std::string saveBefore;

    void SetUp() override {
        FrameWindowTest::SetUp();
        std::snprintf(g_ReadDirectory, sizeof g_ReadDirectory, "%s", folder.path.c_str());
        std::snprintf(g_ReadFilePattern, sizeof g_ReadFilePattern, "*.*");
        // The save folder starts empty, so a test that finds the read folder in it afterwards
        // knows that the command put it there.
        g_SaveDirectory[0] = 0;
        g_SameReadSaveDirectory = 1;
    }
    void TearDown() override {
        // A failed ASSERT leaves a test early with its picture still floating, so the bitmap is
        // released here and not in the tests.
        FreeFloatingImage(1);
        g_ReadDirectory[0] = g_SaveDirectory[0] = 0;
        std::snprintf(g_ReadFilePattern, sizeof g_ReadFilePattern, "*.*");
        FrameWindowTest::TearDown();
    }

    // Runs `inDialog` inside the open dialog once it has listed its folder, then opens `name`.
    void ReadThroughDialog(const std::string& name, std::function<void(WindowHandle)> inDialog) {
        // Name and callback are captured by value. The callback itself may refer to the test's
        // locals, which stay alive because StartTool returns only after the dialog has closed.
        g_FrameTestPosted = [name, inDialog, this] {
            DispatchPendingMessages(100); // the listing's one refresh
            WindowHandle dialog = GetParent(g_hThumbnailDialog);
            if (inDialog) inDialog(dialog);
            // With an empty name the callback has to close the dialog itself, otherwise the modal
            // loop goes on.
            if (name.empty()) return;
            PostMessage(parent, kAnswerBox, 0, 0); // for a box after the dialog
            SetDialogItemText(dialog, 1152, name.c_str());
            SendMessage(dialog, WM_COMMAND, IDOK, 0);
        };
        // Posted before the tool starts: StartTool blocks in the dialog's loop, and that loop is
        // what delivers the message.
        PostMessage(parent, kRunPosted, 0, 0);
        StartTool(ReadProc);
        // Drops the stored callback, whose references to the test's locals would dangle later.
        g_FrameTestPosted = nullptr;
    }
};

TEST_F(ReadCommandTest, ASmallerPictureFloatsUntilAClickPutsItDownAndUndoTakesItBack) {
    // Thirteen files, p10.bmp to p22.bmp, are one more than twelve thumbnails show, so the scroll
    // range ends at 1. Each has its own width, 8 to 20, which tells later which one was opened.
    for (int i = 0; i < 13; ++i)
        WritePicture(folder, "p" + std::to_string(10 + i) + ".bmp", BmpBytes(8 + i, 6));
    // A file outside the pattern, which must not raise the listed count above 13.
    WritePicture(folder, "note.txt", {'x'});
    std::snprintf(g_ReadFilePattern, sizeof g_ReadFilePattern, "*.BMP");
    std::vector<uint8_t> image(g_ImageBits, g_ImageBits + ImagePixelCount() * 3);
    std::string picked;
    ReadThroughDialog("", [&](WindowHandle dialog) {
        WindowHandle panel = g_hThumbnailDialog;
        EXPECT_EQ(g_ListedFileNames.size(), 13u);
        int low = -1, high = -1;
        SendDialogItemMessage(panel, 10026, SBM_GETRANGE, WPARAM(&low), LPARAM(&high));
        EXPECT_EQ(high, 1);
        // The thumb dragged to row 3 stays at the range's end.
        SendMessage(panel, WM_VSCROLL, MakeWParam(SB_THUMBPOSITION, 3), 0);
        EXPECT_EQ(g_ThumbnailScrollRow, 1);
        // A click on a caption names the file; a double click on a thumbnail opens it.
        SendMessage(panel, WM_COMMAND, MakeWParam(10027 + 1, STN_CLICKED), 0);
        char name[256];
        GetDialogItemText(dialog, 1152, name, sizeof name);
        // Scrolled down by one row of four, caption 1 stands for file 4 + 1 = 5, and p10.bmp is
        // file 0.
        EXPECT_STREQ(name, "p15.bmp");
        // The first thumbnail of the same row is file 4, p14.bmp. The path is kept because the
        // list is emptied when the dialog closes.
        picked = g_ListedFileNames[4];
        SendMessage(panel, WM_COMMAND, MakeWParam(10014, BN_DOUBLECLICKED), 0);
    });
    EXPECT_EQ(g_ReadFilePath, picked);
    EXPECT_EQ(std::string(g_ReadFilePattern), "*.bmp");
    EXPECT_EQ(std::string(g_SaveDirectory), folder.path);
    ASSERT_EQ(g_ToolProc, PlaceFloatingImageProc);
    // The command is still running while the picture floats; only the click that puts it down ends
    // it.
    EXPECT_EQ(g_FrameTestCommandEnds, 0);
    Mouse(WM_MOUSEMOVE, {60, 50});
    // Moves on to the next drag point, so the mouse move is repeated to place the picture by that
    // point before the click.
    SendMessage(area, UM_TOOL_NEXT_POINT, 0, 0);
    Mouse(WM_MOUSEMOVE, {60, 50});
    // With the bottom-left pixel at (60, 50) the picture spans 60 to 60 + 12 = 72 across, and its
    // exclusive bottom edge is 51, so the top is 51 - 6 = 45.
    Click({60, 50});
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    // Drag point 1 holds the bottom-left pixel; p14.bmp is 12 x 6.
    EXPECT_EQ(g_FrameRect, (Rect{60, 45, 72, 51}));
    UndoRedo(0);
    EXPECT_EQ(0, std::memcmp(g_ImageBits, image.data(), image.size()));
}

TEST_F(ReadCommandTest, APictureAsWideAsTheDrawingIsPutDownAtOnceAndCut) {
    // 30 pixels wider than the 200 of the drawing, so there is nowhere to move it sideways.
    WritePicture(folder, "wide.bmp", BmpBytes(230, 20));
    ReadThroughDialog("wide.bmp", nullptr);
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_EQ(g_FrameRect, (Rect{0, 0, 200, 20}));
    EXPECT_EQ(g_FloatBitmap.bits, nullptr);
    uint8_t p[3];
    // The last column kept and the last row: blue 199 * 7 + 1 = 1394, which is 114 in a byte,
    // green 211, red 221. A picture shrunk to fit would show a column from further right here.
    PatternPixel(199, 19, p);
    EXPECT_EQ(0, std::memcmp(g_ImageBits + ImagePixelIndex(199, 19) * 3, p, 3));
}

TEST_F(ReadCommandTest, AFileNoReaderTakesIsReportedAndChangesNothing) {
    // The signature is right but the file ends after 5 bytes, well inside the 54 bytes of headers.
    WritePicture(folder, "broken.bmp", {'B', 'M', 1, 2, 3});
    std::vector<uint8_t> image(g_ImageBits, g_ImageBits + ImagePixelCount() * 3);
    ReadThroughDialog("broken.bmp", nullptr);
    DispatchPendingMessages(100);
    EXPECT_EQ(g_FrameTestBoxes, 1);
    EXPECT_EQ(g_FrameTestBoxText,
              "\"broken.bmp\" cannot be read: the file is damaged or cut short.");
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_EQ(0, std::memcmp(g_ImageBits, image.data(), image.size()));
}

// Read Knit Pattern reports an unreadable file as the Read does.
TEST_F(ReadCommandTest, ReadKnitPatternNamesAnUnreadableFileAndWhatIsWrong) {
    std::string path = WritePicture(folder, "cut.bmp", {'B', 'M', 1, 2, 3});
    // The inner check is the return value 0 for a failed read, the outer one the single box shown
    // on the way.
    EXPECT_EQ(AnsweringBoxes([&] { EXPECT_EQ(ReadKnitPattern(path.c_str()), 0); }), 1);
    EXPECT_EQ(g_FrameTestBoxText, "\"cut.bmp\" cannot be read: the file is damaged or cut short.");
    EXPECT_EQ(g_FloatBitmap.bits, nullptr);
}

TEST_F(ReadCommandTest, CancelKeepsTheFolderAndType) {
    std::snprintf(g_ReadFilePattern, sizeof g_ReadFilePattern, "*.TIF");
    ReadThroughDialog("",
                      [](WindowHandle dialog) { SendMessage(dialog, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    // The pattern comes back in lower case even after Cancel, so the type is kept but not its
    // spelling.
    EXPECT_EQ(std::string(g_ReadFilePattern), "*.tif");
    EXPECT_EQ(std::string(g_SaveDirectory), folder.path);
    EXPECT_TRUE(g_ListedFileNames.empty());
}

// Screen rectangles of the shown standard controls of the dialog, outside its panel.
std::vector<Rect> StandardControlRects(WindowHandle dialog) {
    std::vector<Rect> rects;
    for (int id : {1152, 1120, 1121, 1136, 1137, 1088, IDOK, IDCANCEL}) {
        WindowHandle control = FindChildById(dialog, id);
        // Hidden controls cover nothing, and an id the dialog lacks is passed over.
        if (!control || !(GetWindowStyle(control) & WS_VISIBLE)) continue;
        Rect r;
        GetWindowRect(control, &r);
        rects.push_back(r);
    }
    return rects;
}

// The first open lists every file under "*.* - All Files"; a type chosen from the list with the
// mouse and the keys rebuilds the thumbnails, also when the new type lists nothing; and no
// standard control of the dialog lies over a thumbnail.
TEST_F(ReadCommandTest, TheThumbnailsFollowTheTypeChosenAndLieClearOfTheDialogsControls) {
    WritePicture(folder, "a.bmp", BmpBytes(8, 6));
    // The two escaped bytes are a UTF-8 e with an acute accent. The content is a BMP under a .png
    // name, as the listing is expected to go by name.
    WritePicture(folder, "ros\xC3\xA9 motif.png", BmpBytes(8, 6));
    std::vector<size_t> listed;
    std::string utf8Path;
    int overlaps = 0;
    auto typeList = [] { return GetDialogItem(TestTopDialog(), 1136); };
    // Opens the type list with a click, then moves down `steps` entries and takes that one.
    auto chooseType = [&](int steps) {
        TestLater([&] {
            // Counted before the click, so the number belongs to the type chosen before this one.
            listed.push_back(g_ListedFileNames.size());
            TestClick(typeList());
        });
        // Steps is captured by value, since chooseType has returned by the time this step runs.
        TestLater([steps] {
            for (int i = 0; i < steps; ++i)
                TestKey(VK_DOWN);
            TestKey(VK_RETURN);
        });
    };
    TestLater(
        [&] {
            for (const std::string& path : g_ListedFileNames)
                if (path.find(".png") != std::string::npos) utf8Path = path;
        },
        [] { return g_hThumbnailDialog && TestTopDialog(); });
    // Position of the pattern counted from 0. "*.*" is entry 0, so the position is also the number
    // of Down presses from there.
    auto filterIndex = [](const char* pattern) {
        int i = 0;
        while (i < kReadFilterCount && std::strcmp(kReadFilters[i].pattern, pattern) != 0)
            ++i;
        return i;
    };
    chooseType(filterIndex("*.png"));                        // from "*.* - All Files" to PNG
    chooseType(filterIndex("*.tga") - filterIndex("*.png")); // to TGA: nothing
    TestLater([&] {
        listed.push_back(g_ListedFileNames.size());
        WindowHandle dialog = TestTopDialog();
        // These ids take in the 12 thumbnails, the scroll bar 10026 and the 12 captions from
        // 10027.
        for (int id = 10014; id <= 10038; ++id) {
            Rect thumb;
            GetWindowRect(FindChildById(g_hThumbnailDialog, id), &thumb);
            for (const Rect& r : StandardControlRects(dialog))
                overlaps += thumb.left < r.right && r.left < thumb.right && thumb.top < r.bottom &&
                            r.top < thumb.bottom;
        }
        TestClick(GetDialogItem(dialog, IDCANCEL));
    });
    // Blocks until the last step clicks Cancel, which is why all steps are queued beforehand.
    StartTool(ReadProc);
    EXPECT_TRUE(TestInputFinished());
    // Two files under all types, one under PNG, none under TGA.
    EXPECT_EQ(listed, (std::vector<size_t>{2, 1, 0}));
    EXPECT_EQ(utf8Path, folder.path.string() + "/ros\xC3\xA9 motif.png");
    EXPECT_EQ(overlaps, 0);
}

TEST_F(ReadCommandTest, AListingsBurstOfItemsRebuildsTheThumbnailsOnce) {
    FileDialogNotify notify;
    notify.header.code = CDN_INCLUDEITEM;
    for (int i = 0; i < 5; ++i)
        FileOpenDialogDlgProc(parent, WM_NOTIFY, 0, LPARAM(&notify));
    Message m;
    int queued = 0;
    // Takes out only refresh messages, so others in the queue do not distort the count.
    while (PeekMessage(&m, parent, UM_FILEDIALOG_REFRESH, UM_FILEDIALOG_REFRESH, true))
        ++queued;
    EXPECT_EQ(queued, 1);
}

TEST_F(ReadCommandTest, TheCommandLinePictureFloatsAndPutsTheDefaultToolBack) {
    std::string path = WritePicture(folder, "start.bmp", BmpBytes(10, 8));
    OpenCommandLineFile(path.c_str());
    ASSERT_EQ(g_ToolProc, PlaceFloatingImageProc);
    EXPECT_EQ(g_PlacingWithoutCommand, 1);
    Click({50, 50});
    // Without a change of drag point the picture hangs by its middle: 50 - 10 / 2 = 45 and 50 - 8
    // / 2 = 46.
    EXPECT_EQ(g_FrameRect, (Rect{45, 46, 55, 54}));
    // No command was running, so putting the picture down resets to the default tool and does not
    // count as a command's end.
    EXPECT_EQ(g_FrameTestCommandResets, 1);
    EXPECT_EQ(g_PlacingWithoutCommand, 0);
    EXPECT_EQ(g_ToolProc, g_DefaultToolProc);
}

} // namespace
