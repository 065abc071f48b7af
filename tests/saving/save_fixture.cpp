/*
 * Sets up and takes down the state a save test runs in, and plays the user's part when a save
 * opens modal windows. PlanAnswers stores the answers and posts a message to its own window; that
 * window's procedure answers whatever is open, moves on to the next answer and posts the message
 * again, so it keeps running inside a modal window's message loop. FinishAnswers ends that chain
 * and reports whether the plan was used up.
 */
#include "save_fixture.h"
#include "../support/window_classes.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "file/save_area.h"
#include "frame/frame_state.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/window.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

std::vector<std::string> g_BoxTexts;

namespace {

constexpr uint32_t kAnswer = WM_USER + 700;
std::vector<PlannedAnswer> s_planned;
size_t s_next = 0;
int s_idle = 0;
WindowHandle s_answerer = nullptr;

// A message box is looked for first and answered OK, whatever the planned entry says. False means
// no window was open yet, so the caller keeps the same entry. The caller must have checked that
// s_next is in range.
bool AnswerOpenWindow() {
    char text[8192];
    if (ReadMessageBoxText(text, sizeof text)) {
        g_BoxTexts.push_back(text);
        AnswerMessageBox(IDOK);
        return true;
    }
    WindowHandle dialog = GetActiveWindow();
    if (!dialog || !IsDialog(dialog)) return false;
    const PlannedAnswer& answer = s_planned[s_next];
    // The name goes in before the button, since the button may close the dialog.
    if (answer.nameText) SetDialogItemText(dialog, 1152, answer.nameText);
    SendMessage(dialog, WM_COMMAND, WPARAM(answer.dialogButton), 0);
    return true;
}

LRESULT AnswererProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != kAnswer) return DefWindowProc(window, message, wParam, lParam);
    if (s_next >= s_planned.size()) return 0;
    if (AnswerOpenWindow()) {
        ++s_next;
        s_idle = 0;
    } else if (++s_idle > 100000) {
        // Without this limit the message would be posted for ever when a planned window does not
        // open.
        return 0;
    }
    PostMessage(s_answerer, kAnswer, 0, 0);
    return 0;
}

} // namespace

void PlanAnswers(std::vector<PlannedAnswer> answers) {
    if (!s_answerer) s_answerer = CreateMessageWindow("SaveTestAnswerer", AnswererProc);
    s_planned = std::move(answers);
    s_next = 0;
    s_idle = 0;
    g_BoxTexts.clear();
    PostMessage(s_answerer, kAnswer, 0, 0);
}

int FinishAnswers() {
    int all = s_next == s_planned.size();
    s_planned.clear();
    s_next = 0;
    // A message still in the queue now meets an empty plan and is not posted again, so it cannot
    // use up the next plan's entries.
    DispatchPendingMessages(1000);
    return all;
}

void SaveTest::SetUp() {
    if (!g_hLanguageModule) g_hLanguageModule = LoadModule(TEXTPACK_PATH);
    char templ[] = "/tmp/atelier-save-XXXXXX";
    folder = mkdtemp(templ);
    SetProgramDir((folder / "program").c_str());
    std::filesystem::create_directories(folder / "program");
    const char* home = getenv("HOME");
    const char* data = getenv("XDG_DATA_HOME");
    savedHome = home ? home : "";
    savedDataHome = data ? data : "";
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    g_WorkMode = kWorkModeNormal;
    g_BoxTexts.clear();
}

void SaveTest::TearDown() {
    FinishAnswers();
    setenv("HOME", savedHome.c_str(), 1);
    setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
    FreeImageBuffers();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    // DescribeFrame may have pointed this into the buffers just freed.
    g_SaveBits = nullptr;
}

void SaveTest::UseImage(int32_t width, int32_t height, int32_t colours) {
    FreeImageBuffers();
    ASSERT_TRUE(SetDrawingAreaSize(width, height));
    AllocImageBuffers();
    AllocFramePlane();
    for (int64_t i = 0; i < int64_t(width) * height; ++i) {
        // The colours repeat in order, low byte first: with 300 colours, pixel 299 gets the bytes
        // 43, 1, 0.
        uint32_t colour = uint32_t(i % colours);
        uint8_t* pixel = g_ImageBits + i * 3;
        pixel[0] = uint8_t(colour);
        pixel[1] = uint8_t(colour >> 8);
        pixel[2] = uint8_t(colour >> 16);
    }
    g_FrameRect = Rect{0, 0, width, height};
    for (int64_t i = 0; i < int64_t(width) * height; ++i)
        g_FramePlane[i] = 0x01;
}

void SaveTest::DescribeFrame() {
    g_SaveBytesPerPixel = 3;
    g_SaveStride = g_ImageWidth;
    g_SaveWidth = g_FrameRect.right - g_FrameRect.left;
    g_SaveHeight = g_FrameRect.bottom - g_FrameRect.top;
    // Rows are stored bottom up, so the first saved pixel is the frame's lowest left one: in a 10
    // x 8 image with the frame 2, 1, 6, 5 it is pixel 2 + 10 * 3 = 32, at byte 96.
    g_SaveBits = g_ImageBits + 3 * (g_FrameRect.left +
                                    int64_t(g_ImageWidth) * (g_ImageHeight - g_FrameRect.bottom));
}

int SaveTest::TrashCount() const {
    std::error_code ec;
    if (!std::filesystem::exists(TrashFiles(), ec)) return 0;
    int count = 0;
    for (auto& entry : std::filesystem::directory_iterator(TrashFiles()))
        count += entry.exists();
    return count;
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
