/*
 * Opens modal dialogs in the running program and ends them with simulated mouse and key input.
 * Most helpers only queue steps with TestLater, some with a condition to wait for; the steps run
 * in queue order once the program's loop turns, for instance in RunUntil. EndDialogOneWay ties
 * this together: it opens a dialog, queues the choice and the click, runs the loop until the
 * dialog has gone and then brings the program back to its normal state for the next row. Files go
 * to g_Folder, so PrepareDialogFolder has to run first.
 */
#include "dialog_cases.h"

#include "drawarea/draw_area.h"
#include "frame/def_rect_win.h"
#include "shell/command_records.h"
#include "shell/function_status_area.h"
#include "shell/main_window.h"
#include "shell/panes.h"
#include "shell/work_mode_switch.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/test_input.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::string g_Folder;

namespace {

const char* WayName(WayOut way) {
    return way == WayOut::Ok ? "OK" : way == WayOut::Cancel ? "Cancel" : "close box";
}

// A white picture for the Read dialog, large enough for the frames later rows make on it.
void WriteWhiteBmp(const fs::path& path) {
    // A row takes 128 * 3 = 384 bytes, already a multiple of 4, so the BMP needs no row padding.
    // The file comes to 54 + 49152 = 49206 bytes.
    constexpr int kSide = 128, kRowBytes = kSide * 3;
    constexpr int kPixelBytes = kSide * kRowBytes, kFileBytes = 54 + kPixelBytes;
    unsigned char header[54] = {'B', 'M'};
    // Stores four bytes, lowest first, as BMP headers need. Fields not put here stay zero from the
    // initializer.
    auto put = [&](int at, int value) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = uint8_t(value >> (8 * i));
    };
    put(2, kFileBytes);
    put(10, 54);
    put(14, 40);
    put(18, kSide);
    put(22, kSide);
    put(26, 1 | 24 << 16); // one plane, 24 bits
    put(34, kPixelBytes);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    std::string white(kPixelBytes, '\xff');
    out.write(white.data(), white.size());
}

} // namespace

void EndDialogOneWay(const DialogCase& c, WayOut way, WindowHandle main) {
    // Here -1 stands for the close box, which has no item id, while 0 means the dialog lacks that
    // way out and the row is skipped.
    int button = way == WayOut::Ok ? c.ok : way == WayOut::Cancel ? c.cancel : -1;
    if (button == 0) return;
    std::string what = std::string(c.name) + ", " + WayName(way);
    bool clicked = false;
    WindowHandle dialog = nullptr;
    // The card with the command has to be shown before open can click on it.
    if (c.mode) SwitchWorkMode(g_hCommandArea, c.mode);
    c.open();
    auto shown = [] { return TestTopDialog() != nullptr; };
    // Queued ahead of the closing click, so the choice is made before OK is pressed.
    if (way == WayOut::Ok && c.choose) TestLater(c.choose, shown);
    TestLater(
        [&] {
            dialog = TestTopDialog();
            Rect r;
            GetWindowRect(dialog, &r);
            // The topmost window at the dialog's centre must be the dialog itself; one hidden
            // behind the main window would not get the click.
            EXPECT_EQ(TestTopLevelAt(Centre(r)), dialog) << what << ": under its owner";
            clicked =
                button < 0 ? TestClickCloseBox(dialog) : TestClick(GetDialogItem(dialog, button));
        },
        shown);
    // Both conditions count: before the click step has run, dialog is still null and its
    // visibility says nothing. The steps also write to locals of this function, so it must wait
    // for them.
    EXPECT_TRUE(RunningProgram::RunUntil([&] { return clicked && !IsWindowVisible(dialog); }))
        << what;
    EXPECT_EQ(TestTopDialog(), nullptr) << what;
    // A modal dialog disables its owner, and the main window must be enabled again or it would
    // take no more clicks.
    EXPECT_TRUE(IsWindowEnabled(main)) << what;
    // The command goes on after its dialog has gone.
    if (way == WayOut::Ok && c.writes) {
        auto written = [&] { return fs::exists(fs::path(g_Folder) / c.writes); };
        EXPECT_TRUE(RunningProgram::RunUntil(written)) << what;
    }
    if (way == WayOut::Ok && c.done) {
        EXPECT_TRUE(RunningProgram::RunUntil(c.done)) << what;
    }
    SendMessage(main, WM_COMMAND, 40015, 0); // Esc: whatever the command left running
    if (c.mode) SwitchWorkMode(g_hCommandArea, kWorkModeNormal);
    RunningProgram::ExpectTheNextClickAnswered();
}

void PrepareDialogFolder(const fs::path& dir) {
    g_Folder = (dir / "files").string();
    // The folder must exist before the picture is written, because an ofstream creates no
    // directories.
    fs::create_directories(g_Folder);
    WriteWhiteBmp(fs::path(g_Folder) / "white.bmp");
}

void EndEachDialogEveryWay(std::span<const DialogCase> cases, WindowHandle main) {
    for (const DialogCase& c : cases)
        for (WayOut way : {WayOut::Ok, WayOut::Cancel, WayOut::CloseBox})
            EndDialogOneWay(c, way, main);
}

// Without a window manager the keys follow the pointer onto the disabled main window after a
// click there; they still reach the dialog.
void CancelEachDialogByEscAfterAClickOutside(std::span<const DialogCase> cases) {
    for (const DialogCase& c : cases) {
        // Esc reaches a dialog as IDCANCEL, so a dialog whose Cancel has another id, or none, is
        // left out.
        if (c.cancel != IDCANCEL) continue;
        bool pressed = false;
        WindowHandle dialog = nullptr;
        if (c.mode) SwitchWorkMode(g_hCommandArea, c.mode);
        c.open();
        TestLater(
            [&] {
                dialog = TestTopDialog();
                TestClick(g_hDrawArea, Point{10, 10});
            },
            [] { return TestTopDialog() != nullptr; });
        // A step of its own, so that the click outside has been dealt with before the key is sent.
        TestLater([&] { pressed = TestKeyAt(g_hMainWindow, VK_ESCAPE); });
        EXPECT_TRUE(RunningProgram::RunUntil([&] { return pressed && !IsWindowVisible(dialog); }))
            << c.name;
        SendMessage(g_hMainWindow, WM_COMMAND, 40015, 0);
        if (c.mode) SwitchWorkMode(g_hCommandArea, kWorkModeNormal);
    }
}

void ClickShown(const char* name) {
    // Without a shown card, or with no record of that name, nothing is clicked and no failure is
    // raised here; the caller notices that nothing opened.
    CommandCard* card = ShownCommandCard();
    for (int i = 0; card && i < kCardRecords; ++i) {
        const Rect& r = card->records[i].rect;
        if (std::strcmp(card->records[i].nameUp, name) == 0) TestClick(g_hCommandArea, Centre(r));
    }
}

Point Centre(const Rect& r) {
    // Halves are cut off by the integer division: 20 and 61 give 40.
    return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void TypeInto(int field, const char* text) {
    // The click only gives the field the focus; text already in it stays, unlike with RetypeIn.
    TestClick(GetDialogItem(TestTopDialog(), field));
    TestType(text);
}

void RetypeIn(WindowHandle control, const char* text) {
    TestClick(control);
    // From the end of the text, 40 Backspaces clear up to 40 characters; those left over do
    // nothing in an empty field.
    TestKey(VK_END);
    for (int i = 0; i < 40; ++i)
        TestKey(VK_BACK);
    TestType(text);
}

void RetypeInto(int field, const char* text) {
    RetypeIn(GetDialogItem(TestTopDialog(), field), text);
}

void ClickSubCommand(const char* name) {
    Rect client;
    // The button rectangles are worked out from the strip's client area, the same coordinates the
    // click uses.
    GetClientRect(g_hFunctionStatusArea, &client);
    for (int i = 0; i < g_SubCommandCount; ++i)
        if (std::strcmp(g_SubCommands[i].nameUp, name) == 0)
            TestClick(g_hFunctionStatusArea, Centre(GetSubCommandButtonRect(client, i)));
}

void FrameFromTo(Point from, Point to) {
    // Each click waits for the state it depends on: the first for the frame tool to be running,
    // the second for tool state 2 after the first corner. The points are captured by value because
    // the steps run after this function returns.
    TestLater([] { RunningProgram::ClickCommand("DefRectWin"); });
    TestLater([from] { TestClick(g_hDrawArea, from); },
              [] { return g_ToolProc == DefRectWinProc; });
    TestLater([to] { TestClick(g_hDrawArea, to); }, [] { return g_ToolState == 2; });
}

void MakeFrame() {
    FrameFromTo({20, 20}, {60, 50});
}

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // If the file did not open, nothing is inserted and the result is an empty string.
    bytes << in.rdbuf();
    return bytes.str();
}

int PdfPages(const std::string& path) {
    std::string command = "pdfinfo '" + path + "' 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return -1;
    int pages = -1;
    char line[512];
    // Lines that do not match leave pages as it is, so it stays -1 unless a page count turns up.
    while (std::fgets(line, sizeof line, out))
        std::sscanf(line, "Pages: %d", &pages);
    // popen succeeds even when the shell cannot find pdfinfo, so only the exit status tells; a
    // failed run gives -1 whatever was printed.
    return pclose(out) == 0 ? pages : -1;
}

bool DialogWith(int item) {
    WindowHandle d = TestTopDialog();
    return d && GetDialogItem(d, item);
}

std::string ChosenPrinter(WindowHandle dialog) {
    int index = int(SendDialogItemMessage(dialog, kPrinterList, CB_GETCURSEL, 0, 0));
    char text[256] = "";
    // With nothing selected the index is -1, the text is not fetched and the answer is empty.
    if (index >= 0) SendDialogItemMessage(dialog, kPrinterList, CB_GETLBTEXT, index, LPARAM(text));
    return text;
}

void ChoosePdfEntry() {
    TestLater([] { TestClick(GetDialogItem(TestTopDialog(), kPrinterList)); },
              [] { return DialogWith(kPrinterList); });
    // A second step, so that the keys come after the click that drops the list.
    TestLater([] {
        TestKey(VK_END);
        TestKey(VK_RETURN);
    });
}

void ClickOkOnPdfEntry() {
    TestLater([] {
        WindowHandle dialog = TestTopDialog();
        bool pdf = ChosenPrinter(dialog) == "PDF file";
        EXPECT_TRUE(pdf) << "chosen: " << ChosenPrinter(dialog);
        // Cancel closes the dialog on a wrong entry too, so the loop does not stay in it after the
        // failed check.
        TestClick(GetDialogItem(dialog, pdf ? IDOK : IDCANCEL));
    });
}

void PrintToPdf(const std::string& pdf, const char* copies) {
    ChoosePdfEntry();
    // Only the pointer is captured, so the text must live until the step runs, as a string literal
    // does; pdf is copied into its steps.
    if (copies) TestLater([copies] { RetypeInto(kCopiesField, copies); });
    ClickOkOnPdfEntry();
    // The print dialog may still be on top, so the step waits for a dialog that has a name field
    // but no printer list.
    TestLater([pdf] { TestType(pdf.c_str()); },
              [] { return DialogWith(kFileNameField) && !DialogWith(kPrinterList); });
    // Reads the field one step after the typing, since the keys are served only once the typing
    // step has ended.
    TestLater([pdf] {
        WindowHandle dialog = TestTopDialog();
        char typed[1024] = "";
        GetDialogItemText(dialog, kFileNameField, typed, sizeof typed);
        EXPECT_EQ(typed, pdf);
        TestClick(GetDialogItem(dialog, IDOK));
    });
}
