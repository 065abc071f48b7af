/*
 * Drives the disk clipboard end to end: a frame is stored as a bitmap file under a temporary
 * program folder, listed in the browser dialog, selected, deleted or pasted back into the drawing.
 * The fixture points the program, home and data folders at that temporary place, so stored and
 * trashed files can be inspected on disk. The browser is modal, so a test hands its steps to
 * RunBrowser, which posts them to run inside the dialog's own loop. Answers to message boxes are
 * posted ahead in the same way. The sorting test needs no window and works on plain entries.
 */
#include "../support/window_classes.h"
#include "frame_fixture.h"

#include "file/floating_image.h"
#include "file/floating_place.h"
#include "frame/disk_clip_list.h"
#include "frame/disk_clipboard.h"
#include "shell/user_settings.h"

#include "platform/bars.h"
#include "platform/controls.h"

#include "../read/picture_files.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kAnswerYes = WM_USER + 950;

// Runs while a box is open, because the box's loop also dispatches messages posted to this window.
// The fixture's parent can answer only OK, hence a second window for Yes.
LRESULT YesAnswererProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == kAnswerYes) return AnswerMessageBox(IDYES);
    return DefWindowProc(window, message, wParam, lParam);
}

// Answers the next Yes/No box with Yes from inside its own loop.
void AnswerNextBoxYes() {
    // The window is kept between calls and made again if it no longer exists. The message must be
    // posted, not sent: the box opens only after this function has returned.
    static WindowHandle answerer = nullptr;
    if (!IsWindow(answerer)) answerer = CreateMessageWindow("DiskClipYesAnswerer", YesAnswererProc);
    PostMessage(answerer, kAnswerYes, 0, 0);
}

std::string BmpString(int32_t w, int32_t h) {
    std::vector<uint8_t> bytes = BmpBytes(w, h);
    return {bytes.begin(), bytes.end()};
}

// tm_mon counts from 0 and tm_year from 1900, so day 9, month 2 and year 126 become 090326 in an
// item's name.
std::tm At(int hour, int minute, int second) {
    std::tm t = {};
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_mday = 9;
    t.tm_mon = 2;
    t.tm_year = 126;
    return t;
}

class DiskClipboardTest : public FrameWindowTest {
  public:
    // Stands in for the program folder and the home folder at once; the data folder lies inside
    // it.
    TempFolder program;
    // Process-wide values saved by SetUp and put back by TearDown, so that other tests don't
    // inherit the temporary paths.
    std::string programBefore, userBefore, homeBefore, dataBefore;
    // Ends in a slash, so an item's name can be appended directly.
    std::string folder;

    void SetUp() override {
        FrameWindowTest::SetUp();
        programBefore = g_ProgramDir;
        userBefore = g_UserName;
        homeBefore = Getenv("HOME");
        dataBefore = Getenv("XDG_DATA_HOME");
        // The trash lies under the data home, so both variables must change before a test deletes
        // or replaces an item; otherwise the files would land in the real user's trash.
        setenv("HOME", program.path.c_str(), 1);
        setenv("XDG_DATA_HOME", (program / "data").c_str(), 1);
        SetProgramDir(program.path.c_str());
        g_UserName = "designer";
        folder = program / "Users/designer/dskclip.brd/";
    }
    void TearDown() override {
        // A test may end with an image still floating, as the one that loads a stored item back
        // does.
        FreeFloatingImage(1);
        g_ProgramDir = programBefore;
        g_UserName = userBefore;
        setenv("HOME", homeBefore.c_str(), 1);
        setenv("XDG_DATA_HOME", dataBefore.c_str(), 1);
        FrameWindowTest::TearDown();
    }
    static std::string Getenv(const char* name) {
        const char* value = getenv(name);
        // getenv answers null for an unset variable, and a std::string must not be built from
        // null.
        return value ? value : "";
    }

    // Returns a copy, so it can be compared after the drawing has changed. Rows follow each other
    // without padding: 200 x 150 pixels of 3 bytes are 90000 bytes.
    std::vector<uint8_t> Pixels() const {
        return {g_ImageBits, g_ImageBits + size_t(g_ImageWidth) * g_ImageHeight * kBytesPerPixel};
    }
    std::vector<std::string> Items() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified; sorting lets tests compare with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> Trashed() const {
        std::vector<std::string> names;
        // With an error code a missing trash folder gives an empty list instead of an exception.
        // Items() has no such guard and needs the folder to exist.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(program / "data/Trash/files", error))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A stored item `age` seconds older than the newest.
    void AddItem(const std::string& name, int age, const std::string& bytes = "BM") {
        fs::create_directories(folder);
        WriteBytes(folder + name, bytes);
        // Set after the write, which would itself stamp the file with the current time. A negative
        // age puts the item in the future: -10 is ten seconds newer than now.
        fs::last_write_time(folder + name,
                            fs::file_time_type::clock::now() - std::chrono::seconds(age));
    }
    // The frame's shape travels in the item's window block.
    void StoreFrame(Rect frame, const std::tm& when) {
        // Right and bottom are exclusive: {10, 20, 14, 23} marks 4 x 3 pixels. Both the rectangle
        // and the plane's inside bits are set before saving.
        g_FrameRect = frame;
        for (int32_t y = frame.top; y < frame.bottom; ++y)
            for (int32_t x = frame.left; x < frame.right; ++x)
                g_FramePlane[ImagePixelIndex(x, y)] |= kFrameInside;
        ASSERT_EQ(SaveFrameToDiskClip(when), 1);
    }

    // Runs `inBrowser` inside the open browser of Paste from Disk Clipboard.
    void RunBrowser(std::function<void(WindowHandle)> inBrowser) {
        // Takes its own copy of inBrowser and runs later, from the parent's kRunPosted case.
        g_FrameTestPosted = [inBrowser] {
            DispatchPendingMessages(100);
            WindowHandle dialog = g_hDiskClipDialog;
            ASSERT_NE(dialog, nullptr);
            inBrowser(dialog);
            // A paste may already have closed the dialog; one still open is cancelled, or
            // StartTool would never return.
            if (IsWindow(dialog) && g_hDiskClipDialog) SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        };
        // Posted before the tool starts, because StartTool returns only when the dialog has
        // closed. The dialog's loop then delivers the message.
        PostMessage(parent, kRunPosted, 0, 0);
        StartTool(ReadDiskClipProc);
        g_FrameTestPosted = nullptr;
    }

    static std::string Text(WindowHandle dialog, int id) {
        char text[256] = "";
        GetDialogItemText(dialog, id, text, sizeof text);
        return text;
    }
    // The highest scroll position, one less than the number of positions. It stays -1 if the
    // control writes no range.
    static int ScrollHigh(WindowHandle dialog) {
        int low = -1, high = -1;
        SendDialogItemMessage(dialog, 10026, SBM_GETRANGE, WPARAM(&low), LPARAM(&high));
        return high;
    }
    static bool PasteShown(WindowHandle dialog) {
        return IsWindowVisible(GetDialogItem(dialog, IDOK));
    }
    // Sends the command of button 10014 + slot while the modifier keys are injected as held. Ctrl
    // goes down first and up last, so the flags passed with Shift still include Ctrl when both are
    // held.
    static void ClickSlot(WindowHandle dialog, int slot, uint32_t keys = 0) {
        if (keys & MK_CONTROL) InjectKey(VK_CONTROL, true, MK_CONTROL);
        if (keys & MK_SHIFT) InjectKey(VK_SHIFT, true, keys);
        SendMessage(dialog, WM_COMMAND, MakeWParam(10014 + slot, BN_CLICKED), 0);
        if (keys & MK_SHIFT) InjectKey(VK_SHIFT, false, keys & MK_CONTROL);
        if (keys & MK_CONTROL) InjectKey(VK_CONTROL, false, 0);
    }
    // Indices count through the whole list, newest first; they equal slot numbers only while the
    // list is scrolled to the top.
    static std::vector<int> Selected() {
        std::vector<int> selected;
        for (int32_t i = 0; i < DiskClipCount(); ++i)
            if (IsDiskClipSelected(i)) selected.push_back(i);
        return selected;
    }
};

TEST_F(DiskClipboardTest, ACopyIsNamedByItsTimeAndASecondInTheSameSecondReplacesIt) {
    EXPECT_EQ(DiskClipName(At(13, 4, 5)), "130405_090326.bmp");
    StoreFrame({10, 20, 14, 23}, At(13, 4, 5));
    // Changes the drawing between two saves with the same name, so the bytes read back below prove
    // that the second file is the one kept.
    SetPixel(10, 20, 1, 2, 3);
    StoreFrame({10, 20, 14, 23}, At(13, 4, 5));
    EXPECT_EQ(Items(), std::vector<std::string>{"130405_090326.bmp"});
    // The replaced file is moved to the trash, not overwritten.
    EXPECT_EQ(Trashed(), std::vector<std::string>{"130405_090326.bmp"});
    ASSERT_EQ(LoadFileToFloatingImage((folder + "130405_090326.bmp").c_str()), kLoadRead);
    EXPECT_EQ(g_FloatWidth, 4);
    EXPECT_EQ(g_FloatHeight, 3);
    const uint8_t* top = FloatRow(0);
    EXPECT_EQ(std::vector<uint8_t>(top, top + 3), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(DiskClipboardTest, CopyWithoutAFrameWarnsAndAFailedSaveIsReported) {
    EXPECT_EQ(AnsweringBoxes([&] { StartTool(SaveDiskClipProc); }), 1);
    EXPECT_EQ(g_FrameTestBoxText, UiText(1));
    // The warning comes before anything is written: not even the folder is made.
    EXPECT_FALSE(fs::exists(folder));
    // A file where the folder belongs: nothing can be stored, and the designer is told.
    fs::create_directories(program / "Users/designer");
    WriteBytes(program / "Users/designer/dskclip.brd", "not a folder");
    g_FrameRect = {0, 0, 5, 5};
    EXPECT_EQ(AnsweringBoxes([&] { StartTool(SaveDiskClipProc); }), 1);
    EXPECT_EQ(g_FrameTestBoxText, UiText(1367));
    // The warning and the failed save each end the command, so the tool doesn't stay current after
    // either.
    EXPECT_EQ(g_FrameTestCommandEnds, 2);
}

TEST(DiskClipSort, NewestFirstThenLaterSecondsThenListOrder) {
    struct Case {
        std::vector<DiskClipEntry> given;
        std::vector<std::string> sorted;
    };
    // The number is the item's time. With 100001_x and 100059_x both at 5, the names decide and 59
    // goes first; p, q and r tie completely and keep their order; time 0 sorts last.
    const Case cases[] = {
        {{{"a", 1}, {"b", 3}, {"c", 2}}, {"b", "c", "a"}},
        {{{"100001_x", 5}, {"100059_x", 5}, {"100030_x", 9}}, {"100030_x", "100059_x", "100001_x"}},
        {{{"p", 4}, {"q", 4}, {"r", 4}}, {"p", "q", "r"}},
        {{{"unreadable", 0}, {"120000_x", 7}}, {"120000_x", "unreadable"}},
    };
    for (const Case& c : cases) {
        std::vector<DiskClipEntry> entries = c.given;
        SortNewestFirst(entries);
        std::vector<std::string> names;
        for (const DiskClipEntry& e : entries)
            names.push_back(e.name);
        EXPECT_EQ(names, c.sorted);
    }
}

TEST_F(DiskClipboardTest, FourteenItemsScrollOverFivePositionsNewestFirst) {
    // Item i is 100 - i seconds old, so the last one made, 100023, is the newest and leads the
    // list.
    for (int i = 0; i < 14; ++i)
        AddItem("1000" + std::to_string(10 + i) + "_090326.bmp", 100 - i);
    // Newer than all the bitmaps, yet neither counted nor shown.
    AddItem("notes.txt", 0);
    RunBrowser([](WindowHandle dialog) {
        EXPECT_EQ(DiskClipCount(), 14);
        EXPECT_EQ(Text(dialog, 10027), "100023_090326");
        // A scroll step moves three items: 14 items fill five rows, giving positions 0 to 4.
        EXPECT_EQ(ScrollHigh(dialog), 4);
        EXPECT_FALSE(PasteShown(dialog));
        SendMessage(dialog, WM_VSCROLL, MakeWParam(SB_PAGEDOWN, 0), 0);
        EXPECT_EQ(SendDialogItemMessage(dialog, 10026, SBM_GETPOS, 0, 0), 4);
        // Position 4 starts at index 4 * 3 = 12. Only indices 12 and 13 remain, so the third label
        // is empty.
        EXPECT_EQ(Text(dialog, 10027), "100011_090326");
        EXPECT_EQ(Text(dialog, 10028), "100010_090326");
        EXPECT_EQ(Text(dialog, 10029), "");
        SendMessage(dialog, WM_VSCROLL, MakeWParam(SB_LINEUP, 0), 0);
        // The line up leads to 3; the thumb position 9 is then held to the highest, 4.
        SendMessage(dialog, WM_VSCROLL, MakeWParam(SB_THUMBPOSITION, 9), 0);
        EXPECT_EQ(SendDialogItemMessage(dialog, 10026, SBM_GETPOS, 0, 0), 4);
        // An empty slot takes no click.
        ClickSlot(dialog, 2);
        EXPECT_TRUE(Selected().empty());
    });
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    // Closing the browser also empties the list.
    EXPECT_EQ(DiskClipCount(), 0);
}

TEST_F(DiskClipboardTest, ClicksSelectOneToggleAndSelectRangesFromTheNamedEntry) {
    // Newest first, index 0 is 100015 and index 5 is 100010; the item at index n is therefore
    // 1000(15 - n).
    for (int i = 0; i < 6; ++i)
        AddItem("1000" + std::to_string(10 + i) + "_090326.bmp", 10 - i);
    RunBrowser([](WindowHandle dialog) {
        // Nothing named yet: a range starts at the first entry.
        ClickSlot(dialog, 2, MK_SHIFT);
        EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
        // Paste shows only for exactly one selected item; here there are three.
        EXPECT_FALSE(PasteShown(dialog));
        ClickSlot(dialog, 4);
        EXPECT_EQ(Selected(), std::vector<int>{4});
        EXPECT_EQ(Text(dialog, 1152), "100011_090326.bmp");
        EXPECT_TRUE(PasteShown(dialog));
        ClickSlot(dialog, 1, MK_CONTROL);
        EXPECT_EQ(Selected(), (std::vector<int>{1, 4}));
        EXPECT_FALSE(PasteShown(dialog));
        // Takes index 4 out of the selection but still names it in the field, which the next range
        // relies on.
        ClickSlot(dialog, 4, MK_CONTROL);
        EXPECT_EQ(Selected(), std::vector<int>{1});
        EXPECT_TRUE(PasteShown(dialog));
        // The anchor is the entry named in the field: the one Ctrl+clicked last.
        ClickSlot(dialog, 3, MK_SHIFT);
        EXPECT_EQ(Selected(), (std::vector<int>{3, 4}));
        ClickSlot(dialog, 5);
        ClickSlot(dialog, 0, MK_SHIFT | MK_CONTROL);
        EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
        ClickSlot(dialog, 1);
        // Typing a name moves the anchor to index 3 without touching the selection {1}. Shift with
        // Ctrl then adds 3 to 5 to it, where Shift alone would replace it.
        SetDialogItemText(dialog, 1152, "100012_090326.bmp");
        ClickSlot(dialog, 5, MK_SHIFT | MK_CONTROL);
        EXPECT_EQ(Selected(), (std::vector<int>{1, 3, 4, 5}));
    });
}

TEST_F(DiskClipboardTest, DeleteSendsTheSelectedItemsAndTheirSideCarsToTheTrash) {
    AddItem("100010_090326.bmp", 3);
    AddItem("100011_090326.bmp", 2);
    AddItem("100012_090326.bmp", 1);
    // A side-car's name has an underscore for the item's dot, and its extension is matched in
    // either case.
    WriteBytes(folder + "100011_090326_bmp.HDR", "side-car");
    WriteBytes(folder + "100012_090326_bmp.hdr", "side-car");
    RunBrowser([](WindowHandle dialog) {
        SendMessage(dialog, WM_COMMAND, 10044, 0); // nothing selected: no question
        ClickSlot(dialog, 0);
        ClickSlot(dialog, 1, MK_CONTROL);
        // Posted before the command, which doesn't return until the question is answered.
        AnswerNextBoxYes();
        SendMessage(dialog, WM_COMMAND, 10044, 0);
        EXPECT_EQ(DiskClipCount(), 1);
        EXPECT_TRUE(Selected().empty());
        EXPECT_EQ(Text(dialog, 1152), "");
        // The remaining oldest item moves up into the first slot.
        EXPECT_EQ(Text(dialog, 10027), "100010_090326");
        EXPECT_FALSE(PasteShown(dialog));
    });
    EXPECT_EQ(Items(), std::vector<std::string>{"100010_090326.bmp"});
    EXPECT_EQ(Trashed(), (std::vector<std::string>{"100011_090326.bmp", "100011_090326_bmp.HDR",
                                                   "100012_090326.bmp", "100012_090326_bmp.hdr"}));
}

TEST_F(DiskClipboardTest, ADoubleClickedSmallItemIsPlacedAndAClickPutsItDown) {
    StoreFrame({10, 20, 22, 26}, At(9, 0, 0));
    std::vector<uint8_t> before = Pixels();
    // Clears the frame, so the size checked at the end can come only from the placed item.
    g_FrameRect = {-1, -1, -1, -1};
    RunBrowser([](WindowHandle dialog) {
        // A name that is gone keeps the browser open.
        SetDialogItemText(dialog, 1152, "gone.bmp");
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(g_hDiskClipDialog, dialog);
        // The label under a thumbnail takes a double click just as the thumbnail's button does.
        SendMessage(dialog, WM_COMMAND, MakeWParam(10027, STN_DBLCLK), 0);
    });
    ASSERT_EQ(g_ToolProc, PlaceFloatingImageProc);
    // The browser has closed but the command goes on: the placing tool took over and ends it with
    // the click.
    EXPECT_EQ(g_FrameTestCommandEnds, 0);
    Mouse(WM_MOUSEMOVE, {60, 50});
    Click({60, 50});
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_EQ(g_FrameRect.right - g_FrameRect.left, 12);
    EXPECT_EQ(g_FrameRect.bottom - g_FrameRect.top, 6);
    const uint8_t* from = &before[ImagePixelIndex(10, 20) * kBytesPerPixel];
    const uint8_t* to = g_ImageBits + ImagePixelIndex(g_FrameRect.left, g_FrameRect.top) * 3;
    EXPECT_TRUE(std::equal(from, from + 3, to));
}

TEST_F(DiskClipboardTest, AnItemAsLargeAsTheDrawingIsPutDownAtOnceAWiderLowerOneIsPlaced) {
    StoreFrame({0, 0, 200, 150}, At(9, 0, 0));
    std::vector<uint8_t> whole = Pixels();
    // Overwrites the drawing, so that equality with the saved pixels proves the paste wrote them
    // all.
    std::fill(g_ImageBits, g_ImageBits + whole.size(), uint8_t(9));
    RunBrowser([](WindowHandle dialog) {
        SendMessage(dialog, WM_COMMAND, MakeWParam(10014, BN_DOUBLECLICKED), 0);
    });
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_EQ(Pixels(), whole);
    EXPECT_EQ(g_FrameRect, (Rect{0, 0, 200, 150}));
    EXPECT_EQ(g_FloatBitmap.bits, nullptr);

    // 230 x 20 is wider than the 200 x 150 drawing but lower, so it doesn't cover it and must be
    // placed by hand.
    AddItem("wide.bmp", -10, BmpString(230, 20)); // newest
    RunBrowser([](WindowHandle dialog) {
        SendMessage(dialog, WM_COMMAND, MakeWParam(10014, BN_DOUBLECLICKED), 0);
    });
    EXPECT_EQ(g_ToolProc, PlaceFloatingImageProc);
    // Ends the placing tool, which is still waiting for a click.
    SendMessage(parent, UM_COMMAND_END, 0, 0);
}

TEST_F(DiskClipboardTest, ADamagedItemShowsNotAvailableAndPastedIsReportedAndChangesNothing) {
    // Begins like a bitmap but stops after five bytes, so it is listed by name and fails only when
    // read.
    AddItem("100010_090326.bmp", 0, "BM\x01\x02\x03");
    std::vector<uint8_t> before = Pixels();
    RunBrowser([this](WindowHandle dialog) {
        DispatchPendingMessages(100); // the thumbnail paints "N.A."
        EXPECT_EQ(Text(dialog, 10027), "100010_090326");
        // Must already be waiting when the paste opens its error box.
        PostMessage(parent, kAnswerBox, 0, 0);
        SendMessage(dialog, WM_COMMAND, MakeWParam(10014, BN_DOUBLECLICKED), 0);
    });
    DispatchPendingMessages(100);
    EXPECT_EQ(g_FrameTestBoxes, 1);
    EXPECT_NE(g_FrameTestBoxText.find("100010_090326.bmp"), std::string::npos);
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_EQ(Pixels(), before);
}

TEST_F(DiskClipboardTest, AnEmptyFolderShowsNothingAndPasteAndDeleteDoNothing) {
    RunBrowser([](WindowHandle dialog) {
        EXPECT_EQ(DiskClipCount(), 0);
        EXPECT_EQ(ScrollHigh(dialog), 0);
        EXPECT_EQ(Text(dialog, 10027), "");
        SendMessage(dialog, WM_COMMAND, 10044, 0);
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(g_hDiskClipDialog, dialog);
    });
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_EQ(g_FrameTestBoxes, 0);
    // The test never made this folder; opening the browser did.
    EXPECT_TRUE(fs::is_directory(folder));
}

} // namespace
