/*
 * Runs the whole program inside the test process on a scratch copy of its data. SetUp starts it
 * and keeps its window in `main`; tests click and wait through RunUntil; TearDown closes the
 * window and deletes the copy.
 */
#include "running_program.h"

#include "drawarea/image_buffers.h"
#include "shell/main_window.h"
#include "shell/panes.h"
#include "shell/startup.h"

#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/test_input.h"
#include "platform/window.h"

#include <cstring>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

void RunningProgram::SetUp() {
    // The process id separates test processes running at once; tests within one process reuse the
    // path, so leftovers go first.
    dir = fs::temp_directory_path() / ("atelier-real-input-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(PROGRAM_DATA_DIR, dir, fs::copy_options::recursive);
    main = StartAtelier((dir.string() + "/").c_str(), 0, "");
    ASSERT_NE(main, nullptr);
    DispatchPendingMessages(1000);
}

void RunningProgram::TearDown() {
    EXPECT_TRUE(TestInputFinished());
    if (IsWindow(main)) {
        // A changed image can make closing ask a question, which nothing here would answer.
        g_ImageChanged = 0;
        PostMessage(main, WM_CLOSE, 0, 0);
        RunMessageLoop();
    }
    fs::remove_all(dir);
}

bool RunningProgram::ClickCommand(const char* name) {
    CommandRecord* r = FindNormalRecord(name);
    if (!r) return false;
    Point centre{(r->rect.left + r->rect.right) / 2, (r->rect.top + r->rect.bottom) / 2};
    return TestClick(g_hCommandArea, centre);
}

bool RunningProgram::RunUntil(const std::function<bool()>& done) {
    bool ok = TestRunLoopUntil(done, DispatchLoopMessage);
    // Reaching `done` with test input still pending also counts as failure.
    return TestInputFinished() && ok;
}

namespace {

// The toggle on the card shown: card 2 holds card 1's toggles in the same places.
CommandRecord* ShownToggle(const char* name) {
    CommandCard* card = ShownCommandCard();
    for (int i = 0; card && i < kCardRecords; ++i)
        if (std::strcmp(card->records[i].nameUp, name) == 0) return &card->records[i];
    return FindNormalRecord(name);
}

} // namespace

void RunningProgram::ExpectTheNextClickAnswered() {
    CommandRecord* toggle = ShownToggle("CrossCursorOff");
    ASSERT_NE(toggle, nullptr);
    int32_t before = toggle->state;
    for (int i = 0; i < 2; ++i) {
        // ClickCommand aims at the Normal record's place, where the watched toggle also lies on
        // card 2.
        TestLater([] { ClickCommand("CrossCursorOff"); });
        EXPECT_TRUE(RunUntil([&] { return toggle->state != before; })) << "click " << i + 1;
        // The second wait compares with the turned state.
        before = toggle->state;
    }
}
