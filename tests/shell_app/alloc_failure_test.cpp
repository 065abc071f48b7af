// A failed allocation in a running program: the message is shown, everything is shut
// down in order, and the process ends without handing null to the caller.
#include "../support/window_classes.h"
#include "shell/alloc.h"
#include "shell/startup.h"

#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kAnswerBox = WM_USER + 603;

LRESULT AnswerProc(WindowHandle w, uint32_t m, WPARAM wp, LPARAM lp) {
    if (m != kAnswerBox) return DefWindowProc(w, m, wp, lp);
    if (AnswerMessageBox(IDOK)) std::fputs("box answered\n", stderr);
    return 0;
}

void FailAnAllocationWhileRunning(const fs::path& dir) {
    if (!StartAtelier((dir.string() + "/").c_str(), 0, "")) return;
    WindowHandle answerer = CreateMessageWindow("AllocFailureAnswerer", AnswerProc);
    PostMessage(answerer, kAnswerBox, 0, 0);
    void* block = AllocOrWarn(SIZE_MAX - 2, 1);
    std::fprintf(stderr, "returned %p\n", block);
}

TEST(AllocFailureDeathTest, ShowsTheMessageShutsDownAndExitsWithOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test's child runs this body again in a process of its own: it finds the folder
    // through the environment; a folder of its own keeps concurrent runs apart.
    const char* given = std::getenv("ATELIER_ALLOC_FAILURE_DIR");
    fs::path dir;
    if (given) {
        dir = given;
    } else {
        std::string templ = (fs::temp_directory_path() / "atelier-alloc-failure-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
        setenv("ATELIER_ALLOC_FAILURE_DIR", templ.c_str(), 1);
    }
    EXPECT_EXIT(FailAnAllocationWhileRunning(dir), testing::ExitedWithCode(1),
                "memory error,please restart you PC!\n(.|\n)*box answered");
    // ShutDown ran: it writes the alignment-line masks.
    EXPECT_TRUE(fs::exists(dir / "linegridmask.idx"));
    unsetenv("ATELIER_ALLOC_FAILURE_DIR");
    fs::remove_all(dir);
}

} // namespace
