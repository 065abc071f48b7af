// The Read command on a fresh program folder, opened by a click on its button: the type shown
// is "*.* - All Files" and the dialog lists every file of the folder.
#include "drawarea/image_buffers.h"
#include "file/file_dialog_hook.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/startup.h"
#include "shell/ui_string.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/test_input.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(ReadFirstOpen, AllFilesIsTheTypeAndListsEveryFile) {
    // The process id keeps test runs at the same time apart; what an earlier run with the same id
    // left is removed first.
    fs::path dir = fs::temp_directory_path() / ("atelier-read-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "pictures");
    for (const char* name : {"a.bmp", "b.png", "c.tif"})
        std::ofstream(dir / "pictures" / name) << "x";
    fs::path before = fs::current_path();
    fs::current_path(dir / "pictures"); // no folder remembered yet: the dialog starts here
    WindowHandle main = StartAtelier((dir.string() + "/").c_str(), 0, "");
    ASSERT_NE(main, nullptr);
    g_hLanguageModule = LoadModule(TEXTPACK_PATH);
    // Start-up's own messages are dispatched until none is left, so the click below meets a
    // settled window.
    while (DispatchPendingMessages(100) > 0) {
    }
    // The record is needed for its rectangle: the click goes to the middle, so left 10 and right
    // 50 would give x = 30.
    const CommandRecord* read = nullptr;
    for (const CommandRecord& r : NormalCard1)
        if (std::strcmp(r.nameUp, "Read") == 0) read = &r;
    ASSERT_NE(read, nullptr);

    std::string type;
    // -1 cannot be mistaken for a count, so a dialog that was never looked at fails the check
    // below.
    LRESULT listed = -1;
    bool closed = false;
    // The steps are only queued here and run inside TestRunLoopUntil. This one copies the pointer;
    // the later ones write to locals by reference, which outlive the loop.
    TestLater([read] {
        TestClick(g_hCommandArea, Point{(read->rect.left + read->rect.right) / 2,
                                        (read->rect.top + read->rect.bottom) / 2});
    });
    // The dialog runs while the click is still being handled, so this step carries a condition: it
    // waits until the dialog is there, reads it, and cancels it.
    TestLater(
        [&] {
            WindowHandle dialog = TestTopDialog();
            char text[128] = "";
            GetDialogItemText(dialog, 1136, text, sizeof text);
            type = text;
            listed = SendDialogItemMessage(dialog, 1120, LB_GETCOUNT, 0, 0);
            TestClick(GetDialogItem(dialog, IDCANCEL));
        },
        [] { return g_hThumbnailDialog && TestTopDialog(); });
    TestLater([&] { closed = TestTopDialog() == nullptr; });
    EXPECT_TRUE(TestRunLoopUntil([&] { return closed; }));
    EXPECT_TRUE(TestInputFinished());
    EXPECT_EQ(type, "*.* - All Files");
    // The three files have three different extensions, so a type that covers a single format would
    // list fewer.
    EXPECT_EQ(listed, 3);

    g_ImageChanged = 0;
    PostMessage(main, WM_CLOSE, 0, 0);
    RunMessageLoop();
    // The current folder belongs to the whole process, so it is put back before the temporary one
    // is deleted.
    fs::current_path(before);
    fs::remove_all(dir);
}

} // namespace
