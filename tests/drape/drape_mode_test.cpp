// The mode through its windows: entering from card 2, the manager's buttons, the views, the
// ways out and Acquire.
#include "drape_mode_fixture.h"

#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_state.h"
#include "shell/command_records.h"
#include "shell/program_texts.h"

namespace {

constexpr int kRead = 1, kCreate = 2, kSave = 9, kAcquire = 10, kViewAll = 8, kViewSingle = 7;
constexpr int kYes = 1024, kNoJustExit = 1025, kCancel = 1026;

TEST_F(DrapeModeTest, ReadCreateViewAllAndLeaveWithoutSaving) {
    EnterDraping();
    EXPECT_EQ(g_CurrentCommand, &NormalCard2[22]);
    EXPECT_TRUE(IsWindowVisible(g_DrapeWindow));
    char caption[32];
    GetWindowText(g_DrapeWindow, caption, sizeof caption);
    EXPECT_STREQ(caption, "Draping");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "drape"));
    ReadPicture("shirt.bmp", 40, 30);
    EXPECT_EQ(g_DrapePartCount, 1);
    EXPECT_EQ(g_DrapePictureWidth, 40);
    ClickButton(kCreate);
    EXPECT_EQ(g_DrapePartCount, 2);
    EXPECT_EQ(g_DrapeCurrentPart, 1);
    ClickButton(kViewAll);
    EXPECT_FALSE(IsWindowVisible(g_DrapeWindow));
    EXPECT_EQ(g_OverlayMode, 5);
    EXPECT_EQ(g_OverlayBits, g_DrapeComposite);
    EXPECT_EQ(g_OverlayMask, g_DrapePartMask[0]);
    EXPECT_EQ(g_OverlayRect, (Rect{0, 0, 40, 30}));
    EXPECT_EQ(g_ToolState, 13);
    // Esc steps back to the manager, then asks before leaving.
    PressEsc();
    EXPECT_TRUE(IsWindowVisible(g_DrapeWindow));
    EXPECT_EQ(g_OverlayMode, 1);
    EXPECT_EQ(g_DrapeManagerState, 0);
    PressEsc({{kNoJustExit, nullptr, 1}});
    EXPECT_EQ(g_DrapeWindow, nullptr);
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    EXPECT_EQ(g_DrapePicture, nullptr);
}

TEST_F(DrapeModeTest, OtherCommandsAndKeysAreRefusedWhileTheModeRuns) {
    EnterDraping();
    EXPECT_EQ(SendMessage(g_hDrawArea, UM_COMMAND_END, 1, 0), 1);
    EXPECT_EQ(g_ToolProc(g_hDrawArea, UM_QUERY_INTERRUPT, 0, 0), -1);
    EXPECT_EQ(g_ToolProc(g_hDrawArea, UM_UNDO, 0, 0), -1);
    ClickAt(g_hCommandArea, Centre(NormalCard2[8].rect));
    EXPECT_EQ(g_CurrentCommand, &NormalCard2[22]);
    // Without a picture Esc closes at once, without a question.
    PressEsc();
    EXPECT_EQ(g_DrapeWindow, nullptr);
}

TEST_F(DrapeModeTest, TheExitQuestionKeepsTheModeUnlessTheWorkIsSavedOrDropped) {
    EnterDraping();
    ReadPicture("shirt.bmp", 20, 10);
    PressEsc({{kCancel, nullptr, 1}});
    ASSERT_TRUE(IsWindow(g_DrapeWindow));
    // Yes, then the save dialog cancelled.
    PressEsc({{kYes, nullptr, 1}, {IDCANCEL, nullptr, 1}});
    ASSERT_TRUE(IsWindow(g_DrapeWindow));
    // Yes, then a name no format writes: the save fails, says so, and the mode stays.
    std::string bad = Path("shirt.mpt");
    PressEsc({{kYes, nullptr, 1}, {IDOK, bad.c_str(), 1}, {IDOK}});
    ASSERT_TRUE(IsWindow(g_DrapeWindow));
    EXPECT_EQ(g_DrapeBoxTexts, std::vector<std::string>{UiText(kOwnTextNoFileType)});
    EXPECT_NE(g_DrapePicture, nullptr);
    EXPECT_FALSE(std::filesystem::exists(Path("shirt_.mpt.grd")));
    // Yes and a saved picture close the mode.
    std::strcpy(g_SaveFilePattern, "*.png");
    std::string good = Path("saved");
    PressEsc({{kYes, nullptr, 1}, {IDOK, good.c_str(), 1}});
    EXPECT_EQ(g_DrapeWindow, nullptr);
    EXPECT_TRUE(std::filesystem::exists(Path("saved.png")));
    EXPECT_TRUE(std::filesystem::exists(Path("saved_.png.grd")));
}

TEST_F(DrapeModeTest, SaveUnderAllFilesAppendsNothing) {
    EnterDraping();
    ReadPicture("shirt.bmp", 20, 10);
    std::strcpy(g_SaveFilePattern, "*.*");
    std::string plain = Path("plain");
    ClickButton(kSave, {{IDOK, plain.c_str(), 1}, {IDOK}});
    EXPECT_EQ(g_DrapeBoxTexts, std::vector<std::string>{UiText(kOwnTextNoFileType)});
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().rfind("plain", 0), std::string::npos);
    // The typed extension chooses the format; the picture and its grid file read back.
    std::string typed = Path("typed.bmp");
    ClickButton(kSave, {{IDOK, typed.c_str(), 1}});
    EXPECT_EQ(g_DrapeManagerState, 0);
    ClickButton(kCreate);
    ClickButton(kRead, {{IDOK, typed.c_str(), 1}, {IDOK}});
    EXPECT_EQ(g_DrapeBoxTexts, std::vector<std::string>{UiText(70)});
    EXPECT_EQ(g_DrapePartCount, 1);
    EXPECT_EQ(g_DrapePictureWidth, 20);
}

TEST_F(DrapeModeTest, ReadRefusesAnUnreadableFileAndCancelKeepsThePicture) {
    EnterDraping();
    ReadPicture("shirt.bmp", 20, 10);
    ClickButton(kCreate);
    std::string broken = Path("broken.bmp");
    std::ofstream(broken) << "not a picture";
    ClickButton(kRead, {{IDOK, broken.c_str(), 1}, {IDOK}});
    EXPECT_EQ(g_DrapeBoxTexts, std::vector<std::string>{UiText(33)});
    std::string other = Path("other.bmp");
    WriteTestBmp(other, 8, 8);
    ClickButton(kRead, {{IDOK, other.c_str(), 1}, {IDCANCEL}});
    EXPECT_EQ(g_DrapePartCount, 2);
    EXPECT_EQ(g_DrapePictureWidth, 20);
}

class AcquireTest : public DrapeModeTest {
  protected:
    void SetUp() override {
        imageWidth = 1000, imageHeight = 700;
        DrapeModeTest::SetUp();
    }
    // The image pixel (x, y) holds the picture's pixel (x, y) of the test pattern.
    void ExpectPictureAt(int32_t x, int32_t y) {
        const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * 3;
        EXPECT_EQ(p[0], uint8_t(x)) << x << "," << y;
        EXPECT_EQ(p[1], uint8_t(y)) << x << "," << y;
        EXPECT_EQ(p[2], 7) << x << "," << y;
    }
};

TEST_F(AcquireTest, ASmallerPictureIsCopiedWholeAndFramedWithUndo) {
    EnterDraping();
    ReadPicture("small.bmp", 800, 600);
    ClickButton(kAcquire, {{kNoJustExit, nullptr, 1}});
    EXPECT_EQ(g_DrapeWindow, nullptr);
    EXPECT_EQ(g_FrameRect, (Rect{0, 0, 800, 600}));
    ExpectPictureAt(0, 0);
    ExpectPictureAt(799, 599);
    EXPECT_EQ(g_ImageBits[ImagePixelIndex(800, 0) * 3 + 2], 255); // the white beside it
    EXPECT_TRUE(g_FramePlane[ImagePixelIndex(0, 0)] & 0x10);
    UndoRedo(0);
    EXPECT_EQ(g_ImageBits[ImagePixelIndex(0, 0) * 3 + 2], 255);
}

TEST_F(AcquireTest, ALargerPictureAsksAndCopiesItsBottomLeftPart) {
    EnterDraping();
    ReadPicture("large.bmp", 1100, 750);
    // Cancel keeps the mode and the image.
    ClickButton(kAcquire, {{IDCANCEL}});
    ASSERT_TRUE(IsWindow(g_DrapeWindow));
    EXPECT_EQ(g_DrapeBoxTexts, std::vector<std::string>{UiText(73)});
    EXPECT_EQ(g_ImageBits[2], 255);
    ClickButton(kAcquire, {{IDOK}, {kNoJustExit, nullptr, 1}});
    EXPECT_EQ(g_FrameRect, (Rect{0, 0, 1000, 700}));
    // The picture's bottom row lands on the image's row 699: picture row 749.
    const uint8_t* p = g_ImageBits + ImagePixelIndex(0, 699) * 3;
    EXPECT_EQ(p[1], uint8_t(749));
    p = g_ImageBits + ImagePixelIndex(999, 0) * 3;
    EXPECT_EQ(p[0], uint8_t(999));
    EXPECT_EQ(p[1], uint8_t(50));
}

TEST_F(DrapeModeTest, LettersAndSlotsPickParts) {
    EnterDraping();
    ReadPicture("shirt.bmp", 20, 10);
    for (int i = 0; i < 4; ++i)
        ClickButton(kCreate);
    ASSERT_EQ(g_DrapePartCount, 5);
    EXPECT_EQ(g_DrapeFirstShownPart, 4);
    ClickAt(g_DrapeWindow, Centre(g_DrapeLayout.letters[2]));
    EXPECT_EQ(g_DrapeCurrentPart, 2);
    EXPECT_EQ(g_DrapeFirstShownPart, 2);
    // The fourth slot shows no part: a click there, on an unused letter or left of the strip
    // changes nothing.
    ClickAt(g_DrapeWindow, Centre(g_DrapeLayout.slots[3]));
    ClickAt(g_DrapeWindow, Centre(g_DrapeLayout.letters[7]));
    Rect a = g_DrapeLayout.letters[0];
    ClickAt(g_DrapeWindow, {a.left - 8, (a.top + a.bottom) / 2});
    EXPECT_EQ(g_DrapeCurrentPart, 2);
    EXPECT_EQ(g_DrapeFirstShownPart, 2);
    ClickAt(g_DrapeWindow, Centre(g_DrapeLayout.slots[1]));
    EXPECT_EQ(g_DrapeCurrentPart, 3);
    // View Single shows the current part's mask.
    ClickButton(kViewSingle);
    EXPECT_EQ(g_OverlayMask, g_DrapePartMask[3]);
    PressEsc();
}

TEST_F(DrapeModeTest, ButtonsThatNeedAPictureSaySo) {
    EnterDraping();
    for (int n : {2, 3, 4, 6, 7, 8, 9, 10}) {
        ClickButton(n, {{IDOK}});
        EXPECT_EQ(g_DrapeBoxTexts, std::vector<std::string>{UiText(60)}) << n;
    }
    ReadPicture("shirt.bmp", 20, 10);
    ClickButton(6, {{IDOK}});
    EXPECT_EQ(g_DrapeBoxTexts, std::vector<std::string>{UiText(67)});
    g_DrapePartBox[0] = {1, 1, 5, 5};
    ClickButton(6, {{IDOK}});
    EXPECT_EQ(g_DrapeBoxTexts, std::vector<std::string>{UiText(68)});
}

TEST_F(DrapeModeTest, ReadPatternAndTheDeliveredBitmapsReachTheEngagedButton) {
    EnterDraping();
    std::string path = Path("fabric.bmp");
    WriteTestBmp(path, 30, 12);
    ClickButton(5, {{IDOK, path.c_str(), 1}});
    ASSERT_NE(g_DrapePattern, nullptr);
    EXPECT_EQ(g_DrapePatternWidth, 30);
    EXPECT_NE(g_DrapePatternThumb.bits, nullptr);
    // A bitmap delivered while no button is engaged is ignored; with Read Pattern engaged it
    // becomes the pattern and the button is released.
    TestPicture other = MakeTestPicture(7, 5);
    SendMessage(g_hMainWindow, UM_DRAPING_1059, 0, LPARAM(&other.buffer));
    EXPECT_EQ(g_DrapePatternWidth, 30);
    g_DrapeManagerState = 5;
    SendMessage(g_hMainWindow, UM_DRAPING_1059, 0, LPARAM(&other.buffer));
    EXPECT_EQ(g_DrapePatternWidth, 7);
    EXPECT_EQ(g_DrapeManagerState, 0);
    // A saved path delivered with status 1 gets its grid file.
    LoadPicture(6, 4);
    std::string saved = Path("delivered.png");
    SendMessage(g_hMainWindow, UM_DRAPING_1061, 1, LPARAM(saved.c_str()));
    EXPECT_TRUE(std::filesystem::exists(Path("delivered_.png.grd")));
}

} // namespace
