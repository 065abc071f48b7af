// The scanner's dialogs, the replace question of Save, the Split question, the weave cloth's
// Repeat Factor and the gallery, each ended by a real click on OK, on Cancel and on its close
// box, with what each answer did checked afterwards.
#include "../support/sane_test_backend.h"
#include "dialog_cases.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "file/floating_image.h"
#include "file/floating_place.h"
#include "file/galleries.h"
#include "file/save_preview.h"
#include "file/scan.h"
#include "frame/def_rect_win.h"
#include "frame/frame_state.h"
#include "knit/knit_tension.h"
#include "repeat/repeat_state.h"
#include "repeat/split_reform.h"
#include "shell/alloc.h"
#include "shell/command_area.h"
#include "shell/main_window.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/work_mode_switch.h"
#include "weave/weave_document.h"
#include "weave/weave_place.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/test_input.h"
#include "platform/window.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each test starts the program anew in the same process, so what a run keeps from its start
// (Split's question on, Scan Size's scale type) is put back as a start finds it.
class ScanFileRepeatDialogs : public RunningProgram {
  protected:
    void SetUp() override {
        g_AskRegisterBeforeSplit = 1;
        g_RepeatPosition = {-1, 0, 0, 0};
        g_ScanScaleNearest = 1;
        RunningProgram::SetUp();
    }
};

std::vector<char> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Width and height from a BMP's info header, as any reader of the format takes them; 0 x 0
// for a file that is no BMP.
struct BmpSize {
    int32_t width = 0, height = 0;
};
BmpSize ReadBmpSize(const fs::path& path) {
    std::vector<char> bytes = FileBytes(path);
    BmpSize size;
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') return size;
    std::memcpy(&size.width, bytes.data() + 18, 4);
    std::memcpy(&size.height, bytes.data() + 22, 4);
    if (size.height < 0) size.height = -size.height;
    return size;
}

WindowHandle TopDialogWith(int item, int without = 0) {
    WindowHandle d = TestTopDialog();
    return d && GetDialogItem(d, item) && !(without && GetDialogItem(d, without)) ? d : nullptr;
}

// ---- The scanner ------------------------------------------------------------------------

// Two virtual devices, each scanning black over `widthMm` x `heightMm` at the resolution the
// program asks for.
void ConfigureScanner(double widthMm, double heightMm) {
    static SaneTestBackend sane;
    std::ofstream(sane.folder + "/test.conf")
        << "number_of_devices 2\nmode Color\ndepth 8\nhand-scanner false\nthree-pass false\n"
           "test-picture \"Solid black\"\ntl_x 0.0\ntl_y 0.0\nbr_x "
        << widthMm << "\nbr_y " << heightMm << "\n";
}

// Pixels at the program's resolution of a side given in millimetres, as the backend counts.
int32_t ScannedPixels(double mm) {
    return int32_t(mm / 25.4 * g_Resolution);
}

bool IsBlack(int32_t x, int32_t y) {
    const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
    return (p[0] | p[1] | p[2]) == 0;
}

bool NothingScanned() {
    return g_FrameRect.left == -1 && !IsBlack(0, 0) && g_ScanBitmap.bits == nullptr;
}

constexpr int kSourceList = 1120;
constexpr double kScanWidthMm = 10.0, kScanHeightMm = 8.0;

void ClickScan() {
    ConfigureScanner(kScanWidthMm, kScanHeightMm);
    TestLater([] { ClickShown("ScanAcq"); });
}

// The second device, by a click on its row of the picker's list.
void ChooseSecondScanner() {
    WindowHandle list = GetDialogItem(TestTopDialog(), kSourceList);
    ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 2);
    char row[128] = "";
    SendMessage(list, LB_GETTEXT, 1, LPARAM(row));
    EXPECT_EQ(std::string(row).rfind("test:1", 0), 0u) << row;
    Rect r{};
    SendMessage(list, LB_GETITEMRECT, 1, LPARAM(&r));
    TestClick(list, Centre(r));
}

bool ScanPlacedAtTopLeft() {
    int32_t w = ScannedPixels(kScanWidthMm), h = ScannedPixels(kScanHeightMm);
    return g_FrameRect == Rect{0, 0, w, h} && IsBlack(0, 0) && IsBlack(w - 1, h - 1) &&
           !IsBlack(w, 0) && !IsBlack(0, h) && g_ScanBitmap.bits == nullptr;
}

// In Knit S1 the picker's Select leads on to the Scan Size dialog.
void OpenScanSize() {
    ClickScan();
    TestLater([] { TestClick(GetDialogItem(TestTopDialog(), IDOK)); },
              [] { return TopDialogWith(kSourceList) != nullptr; });
    TestLater([] {}, [] { return TopDialogWith(40122) != nullptr; });
}

std::string FieldText(int id) {
    char text[64] = "";
    GetDialogItemText(TestTopDialog(), id, text, sizeof text);
    return text;
}

constexpr int kScaleSmooth = 40126;

// The scan's own size in inches at the gauge, replaced by 2 x 1 inches, scaled smoothly.
void TypeScanSize() {
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.2f",
                  ScannedPixels(kScanWidthMm) / g_KnitGauge.stitchesPerInch);
    EXPECT_EQ(FieldText(40122), expected);
    std::snprintf(expected, sizeof expected, "%.2f",
                  ScannedPixels(kScanHeightMm) / g_KnitGauge.rowsPerInch);
    EXPECT_EQ(FieldText(40123), expected);
    RetypeInto(40122, "2");
    RetypeInto(40123, "1");
    TestClick(GetDialogItem(TestTopDialog(), kScaleSmooth));
}

bool ScanPlacedAtTypedSize() {
    int32_t w = int32_t(2 * g_KnitGauge.stitchesPerInch), h = int32_t(g_KnitGauge.rowsPerInch);
    return g_ScanTargetWidth == w && g_ScanTargetHeight == h && g_ScanScaleNearest == 0 &&
           g_FrameRect == Rect{0, 0, w, h} && IsBlack(0, 0) && IsBlack(w - 1, h - 1) &&
           g_ScanBitmap.bits == nullptr;
}

const DialogCase kScanner = {
    "Select Source", ClickScan,          IDOK, IDCANCEL, 0, ChooseSecondScanner,
    nullptr,         ScanPlacedAtTopLeft};
const DialogCase kScanSize = {"Scan Size",     OpenScanSize, IDOK,    IDCANCEL,
                              kWorkModeKnitS1, TypeScanSize, nullptr, ScanPlacedAtTypedSize};

// Cancel and the close box come first: each leaves the image as it was for the next.
void EndScanDialogEveryWay(const DialogCase& c, WindowHandle main) {
    for (WayOut way : {WayOut::Cancel, WayOut::CloseBox}) {
        EndDialogOneWay(c, way, main);
        if (c.mode) SwitchWorkMode(g_hCommandArea, c.mode);
        EXPECT_TRUE(NothingScanned()) << c.name << ", way " << int(way);
        if (c.mode) SwitchWorkMode(g_hCommandArea, kWorkModeNormal);
    }
    EndDialogOneWay(c, WayOut::Ok, main);
}

TEST_F(ScanFileRepeatDialogs, TheScannerPickerScansFromTheDeviceClickedAndUndoTakesItAway) {
    ASSERT_TRUE(NothingScanned());
    EndScanDialogEveryWay(kScanner, main);
    TestLater([] { TestKey('Z', MK_CONTROL); });
    EXPECT_TRUE(RunUntil(NothingScanned));
}

TEST_F(ScanFileRepeatDialogs, ScanSizeResizesTheScanToTheTypedSizeAtTheKnitGauge) {
    EndScanDialogEveryWay(kScanSize, main);
    // The knit image the scan changed is parked: closing asks, and Yes stays to save it.
    bool answered = false;
    TestLater([&] { answered = TestClickMessageBoxButton(IDYES); }, TestMessageBoxOpen);
    PostMessage(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(RunUntil([&] { return answered && !TestMessageBoxOpen(); }));
    EXPECT_TRUE(IsWindow(main));
    // The scale type clicked stays for the next scan of the run.
    bool cancelled = false;
    SwitchWorkMode(g_hCommandArea, kWorkModeKnitS1);
    OpenScanSize();
    TestLater([&] {
        WindowHandle d = TestTopDialog();
        EXPECT_EQ(SendDialogItemMessage(d, kScaleSmooth, BM_GETCHECK, 0, 0), BST_CHECKED);
        cancelled = TestClick(GetDialogItem(d, IDCANCEL));
    });
    EXPECT_TRUE(RunUntil([&] { return cancelled && !TestTopDialog(); }));
    SwitchWorkMode(g_hCommandArea, kWorkModeNormal);
}

// A work-mode switch frees the undo levels: back in Knit S1, Ctrl+Z finds no step to take back,
// neither the scanned pixels nor the frame the scan made.
TEST_F(ScanFileRepeatDialogs, AKnitScanStaysWholeAfterATripToTheNormalModeAndCtrlZ) {
    EndDialogOneWay(kScanSize, WayOut::Ok, main);
    ASSERT_EQ(g_WorkMode, kWorkModeNormal);
    TestLater([] { TestClick(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[1])); });
    TestLater([] { ClickShown("KNIT1MODE"); });
    ASSERT_TRUE(RunUntil([] { return g_WorkMode == kWorkModeKnitS1; }));
    ASSERT_TRUE(ScanPlacedAtTypedSize());
    bool served = false;
    TestLater([] { TestKey('Z', MK_CONTROL); });
    TestLater([&] { served = true; });
    EXPECT_TRUE(RunUntil([&] { return served; }));
    EXPECT_TRUE(ScanPlacedAtTypedSize()) << "frame left " << g_FrameRect.left;
}

// ---- The replace question of Save --------------------------------------------------------

std::string g_Existing;

// A frame, Save, Go Ahead With Save, then the name of a file that exists and the file
// dialog's OK.
void OpenReplaceQuestion() {
    MakeFrame();
    TestLater([] { RunningProgram::ClickCommand("Save"); },
              [] { return g_ToolProc != DefRectWinProc; });
    TestLater([] { TestClick(GetDialogItem(TestTopDialog(), kGoAheadButtonId)); },
              [] { return TopDialogWith(kGoAheadButtonId) != nullptr; });
    TestLater([] { TypeInto(1152, g_Existing.c_str()); },
              [] { return TopDialogWith(1152, kGoAheadButtonId) != nullptr; });
    TestLater([] { TestClick(GetDialogItem(TestTopDialog(), IDOK)); });
    TestLater([] {}, [] { return TopDialogWith(1088, 1152) != nullptr; });
}

bool ExistingFileIsTheFrame() {
    BmpSize size = ReadBmpSize(g_Existing);
    return size.width == g_FrameRect.right - g_FrameRect.left &&
           size.height == g_FrameRect.bottom - g_FrameRect.top;
}

TEST_F(ScanFileRepeatDialogs, TheReplaceQuestionKeepsOrReplacesTheFileOnDisk) {
    PrepareDialogFolder(dir);
    g_Existing = g_Folder + "/motif.bmp";
    fs::copy_file(fs::path(g_Folder) / "white.bmp", g_Existing);
    const std::vector<char> original = FileBytes(g_Existing);
    const DialogCase replace = {
        "File already exists", OpenReplaceQuestion, IDOK, IDCANCEL, 0, nullptr, nullptr,
        ExistingFileIsTheFrame};
    for (WayOut way : {WayOut::Cancel, WayOut::CloseBox}) {
        EndDialogOneWay(replace, way, main);
        EXPECT_EQ(FileBytes(g_Existing), original) << "way " << int(way);
    }
    EndDialogOneWay(replace, WayOut::Ok, main);
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(g_Folder))
        left.push_back(entry.path().filename());
    EXPECT_EQ(left.size(), 2u) << "only white.bmp and motif.bmp, no temporary left beside";
    // The old file's backup has gone to the trash, none is kept beside the program.
    for (const auto& entry : fs::directory_iterator(dir / "Temp"))
        EXPECT_EQ(entry.path().filename().string().rfind("backup.", 0), std::string::npos)
            << entry.path();
}

// ---- Split's question: register the frame as the repeat position? ----------------------

constexpr int kDoNotAskBox = 1040;

// No card carries Split, so its record is started as a card's click starts a tool.
void StartSplit() {
    static CommandRecord split = {};
    FillSplitRecord(&split);
    PostMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(&split));
}

void OpenRegisterQuestion() {
    MakeFrame();
    TestLater(StartSplit, [] { return g_ToolProc != DefRectWinProc; });
}

bool Registered() {
    return g_RepeatPosition == g_FrameRect && g_SplitFrame == g_FrameRect &&
           g_AskRegisterBeforeSplit == 0;
}

bool NotRegistered() {
    return g_RepeatPosition.left == -1 && g_SplitFrame == g_FrameRect;
}

const DialogCase kRegister = {"Register Repeat Position",
                              OpenRegisterQuestion,
                              IDOK,
                              IDCANCEL,
                              0,
                              nullptr,
                              nullptr,
                              Registered};

// No and the close box leave the frame unregistered and ask again; Yes registers it.
TEST_F(ScanFileRepeatDialogs, SplitsRegisterQuestionRegistersOnlyOnYes) {
    for (WayOut way : {WayOut::Cancel, WayOut::CloseBox}) {
        EndDialogOneWay(kRegister, way, main);
        EXPECT_TRUE(NotRegistered()) << "way " << int(way);
        EXPECT_EQ(g_AskRegisterBeforeSplit, 1) << "way " << int(way);
    }
    EndDialogOneWay(kRegister, WayOut::Ok, main);
}

TEST_F(ScanFileRepeatDialogs, NoWithDoNotAskAgainSplitsTheFrameWithoutAskingNextTime) {
    bool clicked = false;
    OpenRegisterQuestion();
    TestLater([] { TestClick(GetDialogItem(TestTopDialog(), kDoNotAskBox)); },
              [] { return TopDialogWith(kDoNotAskBox) != nullptr; });
    TestLater([&] { clicked = TestClick(GetDialogItem(TestTopDialog(), IDCANCEL)); });
    EXPECT_TRUE(RunUntil([&] { return clicked && !TestTopDialog(); }));
    EXPECT_TRUE(NotRegistered());
    EXPECT_EQ(g_AskRegisterBeforeSplit, 0);
    SendMessage(main, WM_COMMAND, 40015, 0);
    g_SplitFrame = {-1, 0, 0, 0};
    TestLater(StartSplit);
    EXPECT_TRUE(RunUntil([] { return g_ToolProc == SplitProc; }));
    EXPECT_EQ(TestTopDialog(), nullptr);
    EXPECT_TRUE(NotRegistered());
    SendMessage(main, WM_COMMAND, 40015, 0);
    ExpectTheNextClickAnswered();
}

// ---- Weaving: Repeat Factor of the cloth placed in the Drawing Area -------------------

void WriteBands(WeaveBand* table, int32_t* count, std::initializer_list<WeaveBand> bands) {
    std::memset(table, 0, sizeof(WeaveBand) * kMaxWeaveBands);
    int32_t n = 0;
    for (const WeaveBand& b : bands)
        table[n++] = b;
    *count = n;
}

// Warp and weft bands drawn: the document state the command needs, written here rather than
// drawn with the band rulers, which are no part of these dialogs.
void DrawTwoBandCloth() {
    WeaveDocument& d = g_WeaveDocument;
    WriteBands(d.warpBands, &d.warpCount, {{0x0000FF, 0, 10, {}}, {0xFF0000, 0, 5, {}}});
    WriteBands(d.weftBands, &d.weftCount, {{0xFFFFFF, 0, 8, {}}});
    d.warpDensity = d.weftDensity = 80;
    static const uint8_t kTwill[] = {1, 0, 0, 1};
    FreeBlock(d.structureGrid);
    d.structureGrid = static_cast<uint8_t*>(AllocQuiet(sizeof kTwill, 0));
    std::memcpy(d.structureGrid, kTwill, sizeof kTwill);
    d.structureWidth = d.structureHeight = 2;
}

constexpr int kFactorAcross = 10055, kFactorDown = 10056;

void OpenRepeatFactor() {
    DrawTwoBandCloth();
    TestLater([] { ClickShown("YARNTOBITMAP"); });
}

bool ClothFloatsTwiceAcross() {
    int32_t w = 0, h = 0;
    return g_ToolProc == PlaceWeaveRepeatProc && g_WeaveRepeatFactorH == 2 &&
           g_WeaveRepeatFactorV == 1 && WeaveRepeatClothSize(2, 1, &w, &h) &&
           g_FloatBitmap.width == w && g_FloatBitmap.height == h;
}

const DialogCase kRepeatFactor[] = {
    {"Repeat Factor", OpenRepeatFactor, IDOK, IDCANCEL, kWorkModeWeaving,
     [] { RetypeInto(kFactorAcross, "2"); }, nullptr, ClothFloatsTwiceAcross},
};

TEST_F(ScanFileRepeatDialogs, RepeatFactorFloatsTheClothAtTheTypedFactors) {
    EndEachDialogEveryWay(kRepeatFactor, main);
}

// A factor of 0 is refused with a warning over the dialog, which stays for a better one.
TEST_F(ScanFileRepeatDialogs, RepeatFactorRefusesZeroAndStays) {
    bool cancelled = false;
    WindowHandle dialog = nullptr;
    SwitchWorkMode(g_hCommandArea, kWorkModeWeaving);
    OpenRepeatFactor();
    TestLater(
        [&] {
            dialog = TestTopDialog();
            RetypeInto(kFactorDown, "0");
        },
        [] { return TopDialogWith(kFactorDown) != nullptr; });
    TestLater([&] { TestClick(GetDialogItem(dialog, IDOK)); });
    TestLater([] { TestClickMessageBoxButton(IDOK); }, TestMessageBoxOpen);
    TestLater(
        [&] {
            EXPECT_TRUE(IsWindowVisible(dialog));
            cancelled = TestClick(GetDialogItem(dialog, IDCANCEL));
        },
        [] { return !TestMessageBoxOpen(); });
    EXPECT_TRUE(RunUntil([&] { return cancelled && !IsWindowVisible(dialog); }));
    EXPECT_NE(g_ToolProc, PlaceWeaveRepeatProc);
    SwitchWorkMode(g_hCommandArea, kWorkModeNormal);
    ExpectTheNextClickAnswered();
}

// ---- The Layouts gallery ------------------------------------------------------------------

constexpr int kFirstThumbnail = 10014;

std::string g_FolderBefore;

void OpenLayouts() {
    g_FolderBefore = fs::current_path().string();
    TestLater([] { RunningProgram::ClickCommand("Layouts"); });
}

// The first thumbnail's picture floats under the mouse, and the process's folder is back.
bool FirstLayoutFloats() {
    return g_ToolProc == PlaceFloatingImageProc && g_LayoutsChoice == "01 Plain Frame.png" &&
           g_FloatWidth == 240 && g_FloatHeight == 180 &&
           fs::current_path().string() == g_FolderBefore;
}

const DialogCase kGallery[] = {
    {"Layouts", OpenLayouts, IDOK, IDCANCEL, 0,
     [] { TestClick(GetDialogItem(TestTopDialog(), kFirstThumbnail)); }, nullptr,
     FirstLayoutFloats},
};

TEST_F(ScanFileRepeatDialogs, TheGalleryPlacesTheChosenPictureOnOk) {
    EndEachDialogEveryWay(kGallery, main);
    EXPECT_EQ(fs::current_path().string(), g_FolderBefore);
}

TEST_F(ScanFileRepeatDialogs, OkWithNoThumbnailChosenReadsNothing) {
    const DialogCase unchosen = {"Layouts, nothing chosen", OpenLayouts, IDOK, IDCANCEL};
    EndDialogOneWay(unchosen, WayOut::Ok, main);
    EXPECT_NE(g_ToolProc, PlaceFloatingImageProc);
    EXPECT_EQ(g_FloatBitmap.bits, nullptr);
    EXPECT_EQ(fs::current_path().string(), g_FolderBefore);
}

TEST_F(ScanFileRepeatDialogs, ADoubleClickOnAThumbnailClosesTheGalleryAndPlacesIt) {
    WindowHandle dialog = nullptr;
    OpenLayouts();
    TestLater(
        [&] {
            dialog = TestTopDialog();
            TestDoubleClick(GetDialogItem(dialog, kFirstThumbnail), Point{10, 10});
        },
        [] { return TopDialogWith(kFirstThumbnail) != nullptr; });
    EXPECT_TRUE(
        RunUntil([&] { return dialog && !IsWindowVisible(dialog) && FirstLayoutFloats(); }));
    SendMessage(main, WM_COMMAND, 40015, 0);
    ExpectTheNextClickAnswered();
}

} // namespace
