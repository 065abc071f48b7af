/*
 * Builds dialogs from text templates, and from the templates stored in textpack, and checks how
 * they run, how their controls are reached and measured, and how the keyboard moves through them.
 * A template is parsed first, then run modally or created modeless with a small procedure that
 * stands in for an application's. Modal procedures post themselves a message at WM_INITDIALOG and
 * act when the loop delivers it, because the run call does not return to the test before the
 * dialog ends. Procedures are plain functions without captures, so tests share state with them
 * through g_Run, g_Chain and g_Commands. These must be set or cleared before the dialog gets its
 * messages.
 */
#include "../support/window_classes.h"
#include "dialog_test_util.h"

#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/msgbox.h"
#include "platform/resource.h"
#include "platform/resource_data.h"
#include "platform/test_input.h"
#include "platform/window.h"

#include <string>
#include <strings.h>
#include <vector>

namespace {

// Private message that a procedure posts to its own dialog. The owner tests below also use kActNow
// + 1 as a second step, so that value must stay free as well.
constexpr uint32_t kActNow = WM_APP + 1;

// The identifiers, the control order and the sizes are relied on below. Tab order follows the
// lines: 10055, 10056, 1024, 1, 2. The unit test maps SIZE 160 60 and the OK button's edges, 60
// and 60 + 40 = 100, so a change here must be carried over to it.
const char* const kAskTemplate = R"(DIALOG 900
CAPTION "Ask"
STYLE POPUP CAPTION SYSMENU MODALFRAME
FONT 8 "Helv"
SIZE 160 60
CONTROL 1088 STATIC "Name :" 4 4 40 9
CONTROL 10055 EDIT "" 48 4 100 12 TABSTOP BORDER
CONTROL 10056 EDIT "" 48 20 100 12 TABSTOP BORDER
CONTROL 1024 BUTTON "Other" 4 40 40 14 TABSTOP PUSHBUTTON
CONTROL 1 BUTTON "OK" 60 40 40 14 TABSTOP DEFPUSHBUTTON
CONTROL 2 BUTTON "Cancel" 110 40 40 14 TABSTOP PUSHBUTTON
END
)";

LRESULT PlainProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

// Makes sure the class exists before using it, so a test may call this several times. The caller
// owns the window and destroys it.
WindowHandle CreateTestWindow() {
    EnsureWindowClass("TestOwner", PlainProc);
    WindowParams p;
    p.className = "TestOwner";
    p.style = WS_POPUP | WS_VISIBLE;
    p.width = 800;
    p.height = 600;
    return CreateWindow(p);
}

// Answers 0 to whatever it gets, leaving the dialog to its default handling. It serves tests that
// look at a built dialog without driving it.
intptr_t Passive(WindowHandle, uint32_t, WPARAM, LPARAM) {
    return 0;
}

// What the modal test's procedure does once its loop runs.
enum class Action { Enter, Escape, ClickOther, Close };

// Input and findings of one modal run: the test sets the action, and EndOnCommand fills in the
// init parameter and the commands it received.
struct ModalRun {
    explicit ModalRun(Action a) : action(a) {}
    Action action;
    LPARAM initParam = 0;
    std::vector<int> commands;
};
// EndOnCommand reads this without a null check, so it must point to a live ModalRun for as long as
// a dialog with that procedure can get messages.
ModalRun* g_Run = nullptr;

// Ends the dialog the way a user would, by key, click or close request, and not through EndDialog.
// The result therefore has to travel through the platform's own translation into a WM_COMMAND
// before EndOnCommand sees it.
void Act(WindowHandle dialog) {
    switch (g_Run->action) {
    case Action::Enter:
        PressKey(VK_RETURN);
        break;
    case Action::Escape:
        PressKey(VK_ESCAPE);
        break;
    case Action::ClickOther: {
        WindowHandle button = GetDialogItem(dialog, 1024);
        InjectClick(button, Point{5, 5});
        break;
    }
    case Action::Close:
        PostMessage(dialog, WM_CLOSE, 0, 0);
        break;
    }
}

// Turns the first button command into the dialog's result. For Action::ClickOther the low word of
// wParam is 1024; it is recorded, handed to EndDialog, and comes back from the modal run as 1024.
intptr_t EndOnCommand(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        g_Run->initParam = lParam;
        // Posted and not called directly: the message waits in the queue until the modal loop
        // takes it, so the input is injected after initialisation has returned.
        PostMessage(dialog, kActNow, 0, 0);
        return 1;
    case kActNow:
        Act(dialog);
        return 1;
    case WM_COMMAND:
        // Controls report other events through WM_COMMAND too, with their code in the high word.
        // Without this test a notice from the edit 10055 could end the dialog with 10055 as its
        // result.
        if (HighWord(wParam) != BN_CLICKED) return 0;
        g_Run->commands.push_back(LowWord(wParam));
        EndDialog(dialog, LowWord(wParam));
        return 1;
    }
    return 0;
}

// One way to leave the dialog and the value the modal run must return for it.
struct ModalCase {
    Action action;
    intptr_t result;
};

// Runs the same parsed template four times, with a fresh ModalRun for each. Exactly one command
// per run is expected, so neither a key nor a close request may be reported twice. WM_CLOSE has to
// arrive as an IDCANCEL command, since the procedure has no case of its own for it.
TEST(ModalDialog, EndsWithTheCommandOfEnterEscOrAButton) {
    DialogTemplate t = ParseOrFail(kAskTemplate);
    const ModalCase cases[] = {{Action::Enter, IDOK},
                               {Action::Escape, IDCANCEL},
                               {Action::ClickOther, 1024},
                               {Action::Close, IDCANCEL}};
    for (const ModalCase& c : cases) {
        ModalRun run(c.action);
        g_Run = &run;
        EXPECT_EQ(RunModalDialogFromTemplate(t, nullptr, EndOnCommand, 77), c.result);
        // The last argument of the run must reach the procedure unchanged as the lParam of
        // WM_INITDIALOG.
        EXPECT_EQ(run.initParam, 77);
        EXPECT_EQ(run.commands.size(), 1u);
    }
    // The last ModalRun died with the loop body, so the pointer must not outlive it.
    g_Run = nullptr;
}

TEST(ModalDialog, DisablesTheOwnerWhileItRuns) {
    DialogTemplate t = ParseOrFail(kAskTemplate);
    WindowHandle owner = CreateTestWindow();
    ASSERT_TRUE(owner);
    // The static function of a local struct cannot see the test's variables. It finds the owner
    // through GetParent and reports through the dialog's result: 200 if the owner was disabled
    // during the run, 100 if it was still enabled.
    struct Probe {
        static intptr_t Proc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
            if (message == WM_INITDIALOG) PostMessage(dialog, kActNow, 0, 0);
            if (message == kActNow) {
                bool ownerEnabled = IsWindowEnabled(GetParent(dialog));
                EndDialog(dialog, ownerEnabled ? 100 : 200);
            }
            (void)wParam;
            (void)lParam;
            return 0;
        }
    };
    EXPECT_EQ(RunModalDialogFromTemplate(t, owner, Probe::Proc, 0), 200);
    // The run must give the owner back, otherwise the application would stay locked after its
    // first dialog.
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

// A main window, a popup it owns and a dialog run over the popup, as a dialog opened from a
// settings window is; plus a window of its own.
struct OwnedChain {
    // Members are initialised in this order, before the constructor's body. The popup starts as
    // null and is created in the body, where main already exists to be its parent.
    WindowHandle main = CreateTestWindow();
    WindowHandle popup = nullptr;
    WindowHandle other = CreateTestWindow();
    OwnedChain() {
        WindowParams p;
        p.className = "TestOwner";
        p.style = WS_POPUP | WS_VISIBLE;
        p.width = p.height = 200;
        p.parent = main;
        popup = CreateWindow(p);
    }
    ~OwnedChain() {
        // Destroying a window takes the windows it owns along, and a test may already have closed
        // main. The IsWindow check keeps the destructor from destroying a handle twice.
        for (WindowHandle w : {other, popup, main})
            if (IsWindow(w)) DestroyWindow(w);
    }
};
// Gives the static procedures of the next two tests access to the test's windows.
OwnedChain* g_Chain = nullptr;

// The dialog is owned by the popup, not by main, so main and the unrelated window show that
// disabling reaches beyond the direct owner. Two posted steps drive it: kActNow opens a message
// box, and kActNow + 1 answers it and looks at the windows.
TEST(ModalDialog, DisablesEveryOtherTopLevelWindowForItsWholeRun) {
    DialogTemplate t = ParseOrFail(kAskTemplate);
    OwnedChain chain;
    g_Chain = &chain;
    struct Probe {
        static intptr_t Proc(WindowHandle dialog, uint32_t message, WPARAM, LPARAM) {
            if (message == WM_INITDIALOG) PostMessage(dialog, kActNow, 0, 0);
            if (message != kActNow) return 0;
            // A message box inside the run gives back only what it disabled itself.
            PostMessage(dialog, kActNow + 1, 0, 0);
            ShowMessageBox(g_Chain->main, "inner", nullptr, MB_OK);
            return 0;
        }
    };
    struct Answer {
        static intptr_t Proc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
            // Handles the second step alone and leaves WM_INITDIALOG and kActNow to Probe.
            if (message != kActNow + 1) return Probe::Proc(dialog, message, wParam, lParam);
            AnswerMessageBox(IDOK);
            int enabled = 0;
            for (WindowHandle w : {g_Chain->main, g_Chain->popup, g_Chain->other})
                enabled += IsWindowEnabled(w);
            // Packs the finding into the result: 100 plus the number of enabled windows among the
            // three, or -1 if the dialog itself is disabled. The expected 100 means the dialog can
            // be used again and none of the others can; 101 would mean that closing the box gave
            // one back too early.
            EndDialog(dialog, IsWindowEnabled(dialog) ? 100 + enabled : -1);
            return 0;
        }
    };
    EXPECT_EQ(RunModalDialogFromTemplate(t, chain.popup, Answer::Proc, 0), 100);
    // Once the outer run is over, the windows it disabled must be enabled again, the unrelated one
    // included.
    for (WindowHandle w : {chain.main, chain.popup, chain.other})
        EXPECT_TRUE(IsWindowEnabled(w));
    g_Chain = nullptr;
}

// Main passes WM_CLOSE to DefWindowProc, which destroys it, and with it go the popup and the
// dialog the popup owns. The run must notice that its dialog is gone and return, though nobody
// called EndDialog.
TEST(ModalDialog, DestroyedWithItsOwnersItsRunEndsAsCancelled) {
    DialogTemplate t = ParseOrFail(kAskTemplate);
    OwnedChain chain;
    g_Chain = &chain;
    struct Probe {
        static intptr_t Proc(WindowHandle dialog, uint32_t message, WPARAM, LPARAM) {
            // A posted close still reaches a disabled window; it takes the owned windows along.
            if (message == WM_INITDIALOG) PostMessage(g_Chain->main, WM_CLOSE, 0, 0);
            (void)dialog;
            // No path here calls EndDialog, so the IDCANCEL expected below has to come from the
            // run itself.
            return 0;
        }
    };
    EXPECT_EQ(RunModalDialogFromTemplate(t, chain.popup, Probe::Proc, 0), IDCANCEL);
    EXPECT_FALSE(IsWindow(chain.main));
    EXPECT_FALSE(IsWindow(chain.popup));
    // This window does not belong to the destroyed chain. It must be enabled again even though the
    // dialog and its owner no longer exist.
    EXPECT_TRUE(IsWindowEnabled(chain.other));
    g_Chain = nullptr;
}

TEST(ModalDialog, FromATextpackTemplate) {
    ModuleHandle textpack = LoadModule(TEXTPACK_PATH);
    ASSERT_TRUE(textpack);
    DialogTemplate probe;
    char error[160];
    // A trial load, so that a textpack without template 124 skips the test instead of failing it.
    if (!LoadDialogTemplate(textpack, 124, &probe, error, sizeof error))
        GTEST_SKIP() << "textpack carries no template 124 yet: " << error;
    ModalRun run(Action::Enter);
    g_Run = &run;
    EXPECT_EQ(RunModalDialog(textpack, 124, nullptr, EndOnCommand, 5), IDOK);
    // Assigning a fresh ModalRun also clears the commands and the parameter of the first run.
    // g_Run stays valid because the object keeps its address.
    run = ModalRun(Action::Escape);
    EXPECT_EQ(RunModalDialog(textpack, 124, nullptr, EndOnCommand, 5), IDCANCEL);
    g_Run = nullptr;
    FreeModule(textpack);
}

// A modal run that cannot start returns -1, which differs from the button identifiers used as
// results; a modeless creation returns null. g_Run is null here, so EndOnCommand must not be
// called at all: it would dereference that pointer at WM_INITDIALOG.
TEST(ModalDialog, MissingTemplateOrProcedureFails) {
    ModuleHandle textpack = LoadModule(TEXTPACK_PATH);
    ASSERT_TRUE(textpack);
    EXPECT_EQ(RunModalDialog(textpack, 31999, nullptr, EndOnCommand, 0), -1);
    EXPECT_EQ(RunModalDialogByName(textpack, "NOSUCHDIALOG", nullptr, EndOnCommand, 0), -1);
    EXPECT_EQ(CreateModelessDialog(textpack, 31999, nullptr, EndOnCommand, 0), nullptr);
    // The template is valid in this call, so the null procedure alone must cause the failure.
    EXPECT_EQ(RunModalDialogFromTemplate(ParseOrFail(kAskTemplate), nullptr, nullptr, 0), -1);
    FreeModule(textpack);
}

// Builds the same template twice, with the style word put in for %s. Without NOFAILCREATE the
// unknown class of control 5 makes the whole creation fail. With it the dialog appears without
// control 5, and control 6, which comes later in the template, must still be built.
TEST(ModalDialog, UnknownControlClassFailsUnlessNoFailCreate) {
    const char* text = R"(DIALOG 901
STYLE POPUP %s
FONT 8 "Helv"
SIZE 50 20
CONTROL 5 NoSuchClass "" 0 0 10 10
CONTROL 6 BUTTON "b" 20 0 10 10
END
)";
    // snprintf cuts a longer text off without an error. The filled template takes about 130
    // characters, so there is room, but a longer one needs a larger buffer.
    char buffer[256];
    snprintf(buffer, sizeof buffer, text, "");
    EXPECT_EQ(CreateDialogFromTemplate(ParseOrFail(buffer), nullptr, Passive, 0), nullptr);
    snprintf(buffer, sizeof buffer, text, "NOFAILCREATE");
    WindowHandle dialog = CreateDialogFromTemplate(ParseOrFail(buffer), nullptr, Passive, 0);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(GetDialogItem(dialog, 6));
    EXPECT_FALSE(GetDialogItem(dialog, 5));
    DestroyWindow(dialog);
}

// Destroys the window while the platform is still inside the call that delivered the message.
// After DestroyWindow it just returns and uses the handle no further.
intptr_t DestroyOnCommand(WindowHandle dialog, uint32_t message, WPARAM, LPARAM) {
    if (message != WM_COMMAND) return 0;
    DestroyWindow(dialog);
    return 1;
}

// A modeless dialog that closes itself from its own procedure (its Cancel button).
TEST(ModelessDialog, DestroysItselfFromItsProcedure) {
    WindowHandle dialog =
        CreateDialogFromTemplate(ParseOrFail(kAskTemplate), nullptr, DestroyOnCommand, 0);
    ASSERT_TRUE(dialog);
    // The procedure's 1 must still come back through SendMessage, although the window was gone
    // before the procedure returned.
    EXPECT_EQ(SendMessage(dialog, WM_COMMAND, IDCANCEL, 0), 1);
    EXPECT_FALSE(IsWindow(dialog));
}

// ---- Controls by identifier -----------------------------------------------------------

TEST(DialogItems, TextsNumbersAndMissingIdentifiers) {
    WindowHandle dialog = CreateDialogFromTemplate(ParseOrFail(kAskTemplate), nullptr, Passive, 0);
    ASSERT_TRUE(dialog);
    // A text, how it is to be read, and the expected outcome. Where ok is false, the value must be
    // 0.
    struct IntCase {
        const char* text;
        bool isSigned;
        bool ok;
        int value;
    };
    // Blanks around a number are accepted. A minus sign fails for an unsigned read, as do trailing
    // letters and an empty text. 99999999999 is beyond the 32-bit maximum of 2147483647 and must
    // be refused, not wrapped.
    const IntCase cases[] = {{" 42 ", false, true, 42}, {"-5", true, true, -5},
                             {"-5", false, false, 0},   {"12ab", true, false, 0},
                             {"", true, false, 0},      {"99999999999", true, false, 0}};
    for (const IntCase& c : cases) {
        ASSERT_TRUE(SetDialogItemText(dialog, 10055, c.text));
        // Starts as the opposite of the expected flag, so a call that leaves it untouched fails
        // the check.
        bool ok = !c.ok;
        EXPECT_EQ(GetDialogItemInt(dialog, 10055, &ok, c.isSigned), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    EXPECT_TRUE(SetDialogItemInt(dialog, 10056, -17, true));
    char text[16];
    // The count leaves out the terminating zero: "-17" gives 3.
    EXPECT_EQ(GetDialogItemText(dialog, 10056, text, sizeof text), 3);
    EXPECT_STREQ(text, "-17");

    EXPECT_EQ(GetDialogItem(dialog, 4242), nullptr);
    EXPECT_EQ(SendDialogItemMessage(dialog, 4242, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_FALSE(SetDialogItemText(dialog, 4242, "x"));
    // Starts as true, so the missing control has to set it to false.
    bool ok = true;
    EXPECT_EQ(GetDialogItemInt(dialog, 4242, &ok, true), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(GetDialogItemText(dialog, 4242, text, sizeof text), 0);
    // The buffer still held "-17" from the read above; a missing control must empty it and not
    // leave the old text.
    EXPECT_STREQ(text, "");
    DestroyWindow(dialog);
}

// A horizontal unit is a quarter of the dialog font's average letter, measured over the 52
// letters and not rounded to whole pixels; a vertical one an eighth of its height.
TEST(DialogItems, DialogUnitsFollowTheFont) {
    WindowHandle dialog = CreateDialogFromTemplate(ParseOrFail(kAskTemplate), nullptr, Passive, 0);
    ASSERT_TRUE(dialog);
    DcHandle dc = CreateMemoryDc(nullptr);
    // Takes the font from the OK button, so the test measures with the font the dialog really gave
    // its controls. It has to be selected before the extent and the metrics are read.
    SelectObject(dc, FontHandle(SendMessage(GetDialogItem(dialog, 1), WM_GETFONT, 0, 0)));
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    Size sample;
    ASSERT_TRUE(GetTextExtent(dc, letters, 52, &sample));
    TextMetrics metrics;
    ASSERT_TRUE(GetTextMetrics(dc, &metrics));
    DeleteDc(dc);
    // 208 is 52 letters times 4 units. If the letters measure 300 pixels, 160 units give 160 * 300
    // / 208 = 230. Rounding the average letter to 6 pixels first would give 240.
    auto across = [&](int units) { return units * sample.cx / 208; };
    auto down = [&](int units) { return units * metrics.height / 8; };
    Size units = GetDialogBaseUnits(dialog);
    // Here the average is rounded to whole pixels; 26 is half of 52. For 300 pixels, 326 / 52
    // gives 6. Code that needs exact positions should use MapDialogRect, not this value.
    EXPECT_EQ(units.cx, (sample.cx + 26) / 52);
    EXPECT_EQ(units.cy, metrics.height);
    Rect r{4, 8, 44, 24};
    ASSERT_TRUE(MapDialogRect(dialog, &r));
    EXPECT_EQ(r.left, across(4));
    EXPECT_EQ(r.top, down(8));
    EXPECT_EQ(r.right, across(44));
    EXPECT_EQ(r.bottom, down(24));
    Rect client;
    GetClientRect(dialog, &client);
    // The template's SIZE describes the client area, so the frame and caption come on top of it.
    EXPECT_EQ(client.right, across(160));
    EXPECT_EQ(client.bottom, down(60));
    Rect button;
    GetWindowRect(GetDialogItem(dialog, 1), &button);
    // The width is the difference of two mapped edges, not a mapped width. With 300 pixels for the
    // letters, the edges 100 and 60 map to 144 and 86, a width of 58, while 40 units mapped alone
    // give 57.
    EXPECT_EQ(button.right - button.left, across(100) - across(60));
    // The template marks control 1 as DEFPUSHBUTTON, and that has to make it the default.
    EXPECT_EQ(GetDialogDefaultId(dialog), IDOK);
    DestroyWindow(dialog);
}

// Room a button's text does not get: the push button's frame (two pixels a side), the box of a
// check or radio.
constexpr int kPushButtonFrame = 4;
constexpr int kCheckMark = 20;

// Pixels to add to a text's width before comparing it with the control. Other classes, such as
// statics, give their whole width to the text and get 0. Class names are compared without regard
// to letter case.
int TextRoom(const ControlTemplate& c) {
    if (strcasecmp(c.className.c_str(), "BUTTON") != 0) return 0;
    for (const char* mark : {"CHECKBOX", "AUTOCHECKBOX", "RADIOBUTTON", "AUTORADIOBUTTON"})
        if (HasStyle(c.styles, mark)) return kCheckMark;
    return kPushButtonFrame;
}

// One line of text: no wrapping static of two lines or more, no multi-line button.
bool IsOneLineText(const ControlTemplate& c) {
    bool button = strcasecmp(c.className.c_str(), "BUTTON") == 0;
    if (!button && strcasecmp(c.className.c_str(), "STATIC") != 0) return false;
    if (c.text.empty() || c.text.find('\n') != std::string::npos) return false;
    if (HasStyle(c.styles, "GROUPBOX") || HasStyle(c.styles, "MULTILINE")) return false;
    // Heights are in dialog units, and a line of the font is 8 units high. From 16 units on there
    // is room for two lines, so the text may wrap and its full width proves nothing.
    return c.cy < 16;
}

// The templates are laid out for the design's dialog face; the units come from the
// substitute's own letters, so that every one-line text fits its control.
TEST(DialogItems, TextpackTextsFitTheirControls) {
    ModuleHandle textpack = LoadModule(TEXTPACK_PATH);
    ASSERT_TRUE(textpack);
    const ResourceDirectory* resources = GetModuleResources(textpack);
    ASSERT_TRUE(resources);
    WindowHandle owner = CreateTestWindow();
    DcHandle dc = CreateMemoryDc(nullptr);
    // Counts the texts really compared. Without it the test would pass even if the filters below
    // skipped everything.
    int checked = 0;
    for (uint32_t i = 0; i < resources->count; ++i) {
        const ResourceEntry& entry = resources->entries[i];
        if (entry.kind != kResourceDialog) continue;
        DialogTemplate t;
        char error[160];
        ASSERT_TRUE(ParseDialogTemplate(reinterpret_cast<const char*>(entry.data), entry.size, &t,
                                        error, sizeof error))
            << error;
        // Entries carry either a name or a number; the label tells in a failure message which
        // template was meant.
        std::string name = entry.name ? entry.name : std::to_string(entry.id);
        WindowHandle dialog = CreateDialogFromTemplate(t, owner, Passive, 0);
        ASSERT_TRUE(dialog) << name;
        for (const ControlTemplate& c : t.controls) {
            if (!IsOneLineText(c)) continue;
            WindowHandle control = GetDialogItem(dialog, c.id);
            // A missing control is passed over here; the template test at the end of the file
            // reports those.
            if (!control) continue;
            // The font is asked of each control in turn, and selected before its text is measured.
            SelectObject(dc, FontHandle(SendMessage(control, WM_GETFONT, 0, 0)));
            Size extent;
            GetTextExtent(dc, c.text.data(), int(c.text.size()), &extent);
            Rect r;
            GetClientRect(control, &r);
            // A client rectangle starts at 0, so its right edge is the width available.
            EXPECT_LE(extent.cx + TextRoom(c), r.right) << name << " " << c.id << " " << c.text;
            ++checked;
        }
        DestroyWindow(dialog);
    }
    EXPECT_GT(checked, 100);
    DeleteDc(dc);
    DestroyWindow(owner);
    FreeModule(textpack);
}

// ---- Modeless dialogs and plain windows -----------------------------------------------

std::vector<int> g_Commands;

// Notes the clicked identifiers in order and leaves the dialog open, so that several keys can be
// tested in one go.
intptr_t RecordCommands(WindowHandle, uint32_t message, WPARAM wParam, LPARAM) {
    if (message != WM_COMMAND || HighWord(wParam) != BN_CLICKED) return 0;
    g_Commands.push_back(LowWord(wParam));
    return 1;
}

// The counterpart of RecordCommands for a window without a dialog procedure. It records into the
// same list, then lets DefWindowProc handle the message as well.
LRESULT PlainPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HighWord(wParam) == BN_CLICKED)
        g_Commands.push_back(LowWord(wParam));
    return DefWindowProc(window, message, wParam, lParam);
}

// Without WS_TABSTOP the Tab key would pass the field over, and the identifier is what lets
// GetDialogItem find it in a plain window. The parent destroys it along with itself.
WindowHandle AddEdit(WindowHandle parent, int id, int y) {
    WindowParams p;
    p.className = kEditClass;
    p.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER;
    p.x = 4;
    p.y = y;
    p.width = 80;
    p.height = 20;
    p.parent = parent;
    p.id = id;
    return CreateWindow(p);
}

// Has edits with the same identifiers as the Ask template, so one test can treat both windows
// alike. It has no buttons: the commands expected for Enter and Esc must come from the key
// handling itself.
WindowHandle CreatePlainPanel() {
    EnsureWindowClass("TestPlainPanel", PlainPanelProc, MakeColour(215, 216, 222));
    WindowParams p;
    p.className = "TestPlainPanel";
    p.style = WS_POPUP | WS_VISIBLE;
    p.x = 50;
    p.y = 50;
    p.width = 200;
    p.height = 100;
    WindowHandle panel = CreateWindow(p);
    AddEdit(panel, 10055, 4);
    AddEdit(panel, 10056, 30);
    return panel;
}

WindowHandle CreateModelessAsk() {
    WindowHandle dialog =
        CreateDialogFromTemplate(ParseOrFail(kAskTemplate), nullptr, RecordCommands, 0);
    // The template's STYLE line does not name VISIBLE, so the dialog is shown here.
    ShowWindow(dialog, SW_SHOW);
    return dialog;
}

TEST(DialogKeyboard, TabEnterAndEscInModelessDialogsAndPlainWindows) {
    // The list creates both windows before the first pass begins. The panel therefore already
    // exists while the dialog is tested, and each pass has to activate its own window.
    for (WindowHandle window : {CreateModelessAsk(), CreatePlainPanel()}) {
        ASSERT_TRUE(window);
        SetActiveWindow(window);
        // Works off what creation and activation left in the queue before the focus is set for the
        // test.
        PumpThrough(window);
        WindowHandle first = GetDialogItem(window, 10055);
        WindowHandle second = GetDialogItem(window, 10056);
        ASSERT_TRUE(first && second);
        SetFocus(first);
        PressKey(VK_TAB);
        PumpThrough(window);
        EXPECT_EQ(GetFocus(), second);
        PressKey(VK_TAB, MK_SHIFT);
        PumpThrough(window);
        EXPECT_EQ(GetFocus(), first);

        // The list is shared by both windows and by other tests, so it is emptied before the keys
        // under test.
        g_Commands.clear();
        PressKey(VK_RETURN);
        PressKey(VK_ESCAPE);
        PumpThrough(window);
        // Both keys were queued before the pump ran, so this checks the order as well as the
        // identifiers.
        EXPECT_EQ(g_Commands, (std::vector<int>{IDOK, IDCANCEL}));
        DestroyWindow(window);
    }
}

TEST(DialogKeyboard, TabOrderWrapsAndSkipsHiddenAndDisabled) {
    WindowHandle dialog = CreateModelessAsk();
    ASSERT_TRUE(dialog);
    WindowHandle edit2 = GetDialogItem(dialog, 10056);
    WindowHandle cancel = GetDialogItem(dialog, IDCANCEL);
    WindowHandle edit1 = GetDialogItem(dialog, 10055);
    // Without a starting control the search begins at the first tab stop. Going forward from the
    // last one, or back from the first, it wraps around.
    EXPECT_EQ(GetNextTabStop(dialog, nullptr, false), edit1);
    EXPECT_EQ(GetNextTabStop(dialog, cancel, false), edit1);
    EXPECT_EQ(GetNextTabStop(dialog, edit1, true), cancel);
    ShowDialogItem(dialog, 1024, false);
    EnableDialogItem(dialog, IDOK, false);
    // With 1024 hidden and OK disabled, the next stop after the second edit is Cancel.
    EXPECT_EQ(GetNextTabStop(dialog, edit2, false), cancel);
    // Enter with a disabled default button does nothing.
    g_Commands.clear();
    SetFocus(edit1);
    PressKey(VK_RETURN);
    PumpThrough(dialog);
    EXPECT_TRUE(g_Commands.empty());
    DestroyWindow(dialog);
}

// PumpThrough dispatches just the messages that IsDialogMessage turns down. A true here would
// swallow Enter meant for the panel's edit. A null dialog must turn the message down too, so that
// a loop may ask before a dialog exists.
TEST(DialogKeyboard, MessagesOfOtherWindowsAreLeft) {
    WindowHandle dialog = CreateModelessAsk();
    WindowHandle panel = CreatePlainPanel();
    Message m;
    m.window = GetDialogItem(panel, 10055);
    m.message = WM_KEYDOWN;
    m.wParam = VK_RETURN;
    EXPECT_FALSE(IsDialogMessage(dialog, &m));
    EXPECT_FALSE(IsDialogMessage(nullptr, &m));
    DestroyWindow(panel);
    DestroyWindow(dialog);
}

// ---- Every template of textpack -------------------------------------------------------

void ExpectEveryControl(const DialogTemplate& t, WindowHandle dialog, const std::string& what) {
    for (const ControlTemplate& c : t.controls) {
        // Controls with -1 have no identifier of their own to be looked up by.
        if (c.id == -1) continue;
        WindowHandle control = GetDialogItem(dialog, c.id);
        ASSERT_TRUE(control) << what << " control " << c.id;
        char className[64];
        GetWindowClassName(control, className, sizeof className);
        EXPECT_EQ(strcasecmp(className, c.className.c_str()), 0)
            << what << " control " << c.id << " is " << className;
    }
}

// Goes through LoadDialogTemplate by name or number, as an application does, where the text-fit
// test parses the entries' data directly.
TEST(TextpackTemplates, EachBuildsWithEveryControlUnderItsIdentifier) {
    ModuleHandle textpack = LoadModule(TEXTPACK_PATH);
    ASSERT_TRUE(textpack);
    const ResourceDirectory* directory = GetModuleResources(textpack);
    int built = 0;
    WindowHandle owner = CreateTestWindow();
    // A missing directory ends the loop before its first pass. built then stays 0 and the test is
    // skipped after its cleanup.
    for (uint32_t i = 0; directory && i < directory->count; ++i) {
        const ResourceEntry& e = directory->entries[i];
        if (e.kind != kResourceDialog) continue;
        DialogTemplate t;
        char error[160];
        bool loaded = e.name ? LoadDialogTemplate(textpack, e.name, &t, error, sizeof error)
                             : LoadDialogTemplate(textpack, e.id, &t, error, sizeof error);
        std::string what = e.name ? e.name : std::to_string(e.id);
        ASSERT_TRUE(loaded) << what << ": " << error;
        WindowHandle dialog = CreateDialogFromTemplate(t, owner, Passive, 0);
        ASSERT_TRUE(dialog) << what;
        ExpectEveryControl(t, dialog, what);
        DestroyWindow(dialog);
        ++built;
    }
    DestroyWindow(owner);
    FreeModule(textpack);
    if (built == 0) GTEST_SKIP() << "textpack carries no dialog templates yet";
}

} // namespace
