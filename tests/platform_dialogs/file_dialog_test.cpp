/*
 * Runs the open and save dialogs on temporary folders and checks the chosen path, the filter
 * index, the notifications and the texts shown. The run call blocks, so the dialog is driven in
 * one of two ways: a hook reacts to WM_NOTIFY and posts messages, or steps queued with TestLater
 * before the run feed in keys and read the controls. Hooks are plain functions and leave their
 * findings in g_Log and g_Shown, which must be reset before a run. The control numbers recur
 * throughout: 1120 lists files, 1121 folders, 1136 is the type box, 1152 the name field and 1088
 * the folder text.
 */
#include "dialog_test_util.h"

#include "platform/file_dialog.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/test_input.h"
#include "platform/window.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t kActNow = WM_APP + 2;

// A new folder for one test, removed with its contents when the test ends. The files are empty,
// since the tests deal in names alone.
struct TempFolder {
    std::string path;
    TempFolder() {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/atelier-dlg-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
    void Touch(const char* name) const { fclose(fopen((path + "/" + name).c_str(), "w")); }
    void Folder(const char* name) const { mkdir((path + "/" + name).c_str(), 0755); }
};

// The order matters: filterIndex counts from 1 while the type box counts from 0, so "All Files" is
// item 1 in the box and filterIndex 2 in the request.
const FileFilter kFilters[] = {{"BMP - Microsoft Windows Bitmap", "*.bmp"},
                               {"*.* - All Files", "*.*"}};

// What the hooks saw during one run. The -1 in listedAtInit means not counted yet, which keeps it
// apart from a list that was counted and found empty.
struct HookLog {
    std::vector<int> codes;
    int listedAtInit = -1;
    int fileOks = 0;
    WindowHandle dialog = nullptr;
    std::string folderAtChange;
};
HookLog g_Log;

// Records the notification codes in order and refuses the first OK. The dialog is taken from the
// notification's header, not from the window argument, which is a panel inside the dialog when a
// template is used.
intptr_t RefuseOnceHook(WindowHandle window, uint32_t message, WPARAM, LPARAM lParam) {
    if (message != WM_NOTIFY) return 0;
    auto notify = reinterpret_cast<FileDialogNotify*>(lParam);
    WindowHandle dialog = notify->header.from;
    g_Log.codes.push_back(notify->header.code);
    switch (notify->header.code) {
    case CDN_INITDONE:
        g_Log.dialog = dialog;
        // Goes to the dialog and comes back through DriveHook once the loop runs, so the typing
        // starts after this notification has returned.
        PostMessage(dialog, kActNow, 0, 0);
        return 1;
    case CDN_FOLDERCHANGE: {
        char folder[512];
        SendMessage(dialog, CDM_GETFOLDERPATH, sizeof folder, LPARAM(folder));
        g_Log.folderAtChange = folder;
        // Keeps the count of the first folder shown; a later folder change does not overwrite it.
        if (g_Log.listedAtInit < 0)
            g_Log.listedAtInit = int(SendDialogItemMessage(dialog, 1120, LB_GETCOUNT, 0, 0));
        return 1;
    }
    case CDN_FILEOK:
        // The first OK is refused; the dialog must stay and take the second.
        if (++g_Log.fileOks == 1) {
            // This result is what refuses the name; returning 1 alone does not. The Enter queued
            // next brings a second OK, for which fileOks is 2 and no result is set, so the dialog
            // accepts it.
            SetDialogMessageResult(window, 1);
            PressKey(VK_RETURN);
        }
        return 1;
    }
    return 0;
}

// The classic-template test's hook drives the dialog once its loop runs.
intptr_t DriveHook(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == kActNow) {
        SetDialogItemText(window, 1152, "a.bmp");
        // Enter goes to the window with the focus, so the name field must have it before the key
        // is pressed.
        SetFocus(GetDialogItem(window, 1152));
        PressKey(VK_RETURN);
        return 1;
    }
    return RefuseOnceHook(window, message, wParam, lParam);
}

// The name "a.bmp" is entered without a folder and has to come back joined to the initial folder.
// Two OKs are counted, one refused and one accepted.
TEST(FileDialog, OpenListsByTypeAndTheHookRefusesOkOnce) {
    TempFolder temp;
    temp.Touch("a.bmp");
    temp.Touch("B.BMP");
    temp.Touch("c.png");
    temp.Folder("sub");
    char path[300] = "";
    FileDialogRequest r;
    r.flags = OFN_ENABLEHOOK | OFN_FILEMUSTEXIST;
    r.filters = kFilters;
    r.filterCount = 2;
    r.path = path;
    r.pathSize = sizeof path;
    r.initialFolder = temp.path.c_str();
    r.hook = DriveHook;
    g_Log = HookLog{};
    ASSERT_TRUE(RunOpenFileDialog(&r));
    EXPECT_EQ(std::string(path), temp.path + "/a.bmp");
    EXPECT_EQ(g_Log.fileOks, 2);
    EXPECT_EQ(g_Log.listedAtInit, 2); // a.bmp and B.BMP, letter case ignored
    EXPECT_EQ(g_Log.folderAtChange, temp.path);
    // Guards the two indexed reads that follow.
    ASSERT_GE(g_Log.codes.size(), 2u);
    // The folder is reported before initialisation is done, so a hook must be ready for
    // CDN_FOLDERCHANGE without having seen CDN_INITDONE.
    EXPECT_EQ(g_Log.codes[0], CDN_FOLDERCHANGE);
    EXPECT_EQ(g_Log.codes[1], CDN_INITDONE);
    EXPECT_EQ(r.filterIndex, 1);
}

// The application's panel template with its placeholder, as the thumbnail dialogs use it.
intptr_t PanelHook(WindowHandle panel, uint32_t message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // The panel's WM_INITDIALOG hands over the request itself, which is how a hook gets at its
        // hookData.
        auto request = reinterpret_cast<FileDialogRequest*>(lParam);
        EXPECT_EQ(request->hookData, 99);
        EXPECT_TRUE(GetDialogItem(panel, 10014));
        return 1;
    }
    if (message == kActNow) return 0;
    if (message == WM_NOTIFY && reinterpret_cast<NotifyHeader*>(lParam)->code == CDN_INITDONE) {
        // Here the hook's window is the application's panel, and the controls of the file dialog
        // belong to its parent.
        WindowHandle dialog = GetParent(panel);
        // The placeholder has to be visible if the dialog is; before the dialog is shown, there is
        // nothing to check.
        EXPECT_TRUE(IsWindowVisible(GetDialogItem(panel, 10014)) || !IsWindowVisible(dialog));
        // Pick the type "All Files", then the file through the list's double click.
        SendDialogItemMessage(dialog, 1136, CB_SETCURSEL, 1, 0);
        // Setting the selection from code sends no notification, so the one a user's choice would
        // cause is sent by hand. It makes the dialog list the folder again with the new filter.
        SendMessage(dialog, WM_COMMAND, MakeWParam(1136, CBN_SELCHANGE), 0);
        int count = int(SendDialogItemMessage(dialog, 1120, LB_GETCOUNT, 0, 0));
        EXPECT_EQ(count, 3);
        SendDialogItemMessage(dialog, 1120, LB_SETCURSEL, 2, 0); // c.png
        // Posted, because the double click accepts the file and ends the dialog; this way the
        // present notification returns first.
        PostMessage(dialog, WM_COMMAND, MakeWParam(1120, LBN_DBLCLK), 0);
        return 1;
    }
    return 0;
}

TEST(FileDialog, SaveWithTheApplicationsPanelTemplate) {
    ModuleHandle textpack = LoadModule(TEXTPACK_PATH);
    ASSERT_TRUE(textpack);
    TempFolder temp;
    temp.Touch("a.bmp");
    temp.Touch("B.BMP");
    temp.Touch("c.png");
    char path[300] = "";
    FileDialogRequest r;
    // OFN_ENABLETEMPLATE makes the dialog take templateName from templateModule, so the module
    // must stay loaded until the run is over. c.png already exists, but OFN_OVERWRITEPROMPT is not
    // set and no question has to be answered.
    r.flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY;
    r.filters = kFilters;
    r.filterCount = 2;
    r.path = path;
    r.pathSize = sizeof path;
    r.initialFolder = temp.path.c_str();
    r.templateModule = textpack;
    r.templateName = "FILEOPENDIALOG";
    r.hook = PanelHook;
    r.hookData = 99;
    ASSERT_TRUE(RunSaveFileDialog(&r));
    EXPECT_EQ(std::string(path), temp.path + "/c.png");
    EXPECT_EQ(r.filterIndex, 2);
    FreeModule(textpack);
}

// Notes what the dialog shows at the first folder change, then cancels. Escape waits for the
// posted kActNow, so that it is pressed from the running loop and not from within the
// notification.
intptr_t CancelAtOnce(WindowHandle window, uint32_t message, WPARAM, LPARAM lParam) {
    if (message == kActNow) {
        PressKey(VK_ESCAPE);
        return 1;
    }
    if (message != WM_NOTIFY) return 0;
    auto notify = reinterpret_cast<FileDialogNotify*>(lParam);
    WindowHandle dialog = notify->header.from;
    if (notify->header.code == CDN_FOLDERCHANGE) {
        g_Log.listedAtInit = int(SendDialogItemMessage(dialog, 1120, LB_GETCOUNT, 0, 0));
        char folder[512];
        GetDialogItemText(dialog, 1088, folder, sizeof folder);
        g_Log.folderAtChange = folder;
        PostMessage(window, kActNow, 0, 0);
    }
    return 1;
}

TEST(FileDialog, AFolderThatCannotBeReadListsEmptyAndCancels) {
    char path[64] = "";
    FileDialogRequest r;
    r.flags = OFN_ENABLEHOOK;
    r.path = path;
    r.pathSize = sizeof path;
    r.initialFolder = "/nonexistent/atelier-folder";
    r.hook = CancelAtOnce;
    g_Log = HookLog{};
    EXPECT_FALSE(RunOpenFileDialog(&r));
    // 0 and not the initial -1: the notification did arrive and the list was counted as empty.
    EXPECT_EQ(g_Log.listedAtInit, 0);
    EXPECT_EQ(g_Log.folderAtChange, "/nonexistent/atelier-folder");
    // A cancelled dialog leaves the caller's buffer as it was.
    EXPECT_STREQ(path, "");
}

// The name field as a file dialog's: it starts with the focus and the offered name selected,
// so that a folder typed over it, and Enter, open that folder instead of running on from the
// old name into a refusal. Typed and entered through the toolkit's input path.
TEST(FileDialog, AFolderTypedOverTheOfferedNameOpensIt) {
    TempFolder temp;
    temp.Touch("softwaves.png");
    temp.Folder("designs");
    // The buffer works both ways: the name offered goes in here, and the chosen path would come
    // out.
    char path[300] = "softwaves.png";
    FileDialogRequest r;
    r.filters = kFilters;
    r.filterCount = 2;
    r.path = path;
    r.pathSize = sizeof path;
    r.initialFolder = temp.path.c_str();
    // The steps below capture these by reference. That holds because they run inside
    // RunSaveFileDialog, while this function is still active; TestInputFinished then confirms that
    // no step is left over.
    std::string selected, typed, folder, name;
    auto dialogShown = [] { return TestTopDialog() != nullptr; };
    TestLater(
        [&] {
            WindowHandle field = GetDialogItem(TestTopDialog(), 1152);
            EXPECT_EQ(GetFocus(), field);
            int start = 0, end = 0;
            SendMessage(field, EM_GETSEL, WPARAM(&start), LPARAM(&end));
            char text[256];
            GetWindowText(field, text, sizeof text);
            // The selection is a start and an end position. With the whole name selected they are
            // 0 and 13, and the substring is "softwaves.png".
            selected = std::string(text).substr(start, end - start);
            TestType("designs");
        },
        dialogShown);
    // A step of its own, so that the typed characters have reached the field before it is read.
    TestLater([&] {
        char text[256];
        GetDialogItemText(TestTopDialog(), 1152, text, sizeof text);
        typed = text;
        // A name run on from the old one would be refused by a box over the dialog.
        TestKey(typed == "designs" ? VK_RETURN : VK_ESCAPE);
    });
    TestLater([&] {
        WindowHandle dialog = TestTopDialog();
        // If the step before pressed Escape, the dialog is already gone. folder then stays empty
        // and the check after the run fails, instead of this step working on a null window.
        if (!dialog) return;
        char text[512];
        SendMessage(dialog, CDM_GETFOLDERPATH, sizeof text, LPARAM(text));
        folder = text;
        GetDialogItemText(dialog, 1152, text, sizeof text);
        name = text;
        // Opening a folder does not end the dialog, so it is cancelled here and the run returns
        // false.
        TestKey(VK_ESCAPE);
    });
    EXPECT_FALSE(RunSaveFileDialog(&r));
    EXPECT_TRUE(TestInputFinished());
    EXPECT_EQ(selected, "softwaves.png");
    EXPECT_EQ(typed, "designs");
    EXPECT_EQ(folder, temp.path + "/designs");
    EXPECT_EQ(name, "");
}

// File and folder names are UTF-8: listed, shown and chosen as the file system spells them.
struct ShownNames {
    std::string file, folder, label;
};
ShownNames g_Shown;

// Looks a name up in a list and returns the text the list holds for it, or an empty string if it
// is absent. The start index -1 searches from the first item. The name goes in as UTF-8 and the
// text comes back in the code page of the window texts.
std::string ItemText(WindowHandle dialog, int list, const char* name) {
    int index =
        int(SendDialogItemMessage(dialog, list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name)));
    if (index < 0) return "";
    char text[256] = "";
    SendDialogItemMessage(dialog, list, LB_GETTEXT, WPARAM(index), LPARAM(text));
    return text;
}

intptr_t Utf8NamesHook(WindowHandle, uint32_t message, WPARAM, LPARAM lParam) {
    if (message != WM_NOTIFY) return 0;
    auto notify = reinterpret_cast<FileDialogNotify*>(lParam);
    if (notify->header.code != CDN_INITDONE) return 0;
    WindowHandle dialog = notify->header.from;
    SendDialogItemMessage(dialog, 1120, LB_SETCURSEL, 0, 0);
    // Sent by hand because LB_SETCURSEL sends no notification; this is what puts the selected file
    // into the name field read next.
    SendMessage(dialog, WM_COMMAND, MakeWParam(1120, LBN_SELCHANGE), 0);
    char text[256];
    GetDialogItemText(dialog, 1152, text, sizeof text);
    g_Shown.file = text;
    g_Shown.folder = ItemText(dialog, 1121, "my designs \xC3\xB1\xC3\xA9");
    // Posted, so that the dialog accepts the name after this hook has returned.
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
    return 0;
}

TEST(FileDialog, Utf8NamesAreListedAndChosenAsTheyAreSpelt) {
    TempFolder temp;
    temp.Folder("my designs \xC3\xB1\xC3\xA9");
    temp.Touch("ros\xC3\xA9 motif.png");
    char path[300] = "";
    FileDialogRequest r;
    r.flags = OFN_ENABLEHOOK | OFN_FILEMUSTEXIST;
    // Skips the first filter: the file is a .png and would not be listed under *.bmp.
    r.filters = kFilters + 1;
    r.filterCount = 1;
    r.path = path;
    r.pathSize = sizeof path;
    r.initialFolder = temp.path.c_str();
    r.hook = Utf8NamesHook;
    g_Shown = ShownNames{};
    ASSERT_TRUE(RunOpenFileDialog(&r));
    EXPECT_EQ(std::string(path), temp.path + "/ros\xC3\xA9 motif.png");
    // Read back from the controls, the names are the window texts of the code page: the
    // characters shown are the file system's.
    EXPECT_EQ(g_Shown.file, "ros\xE9 motif.png");
    EXPECT_EQ(g_Shown.folder, "my designs \xF1\xE9");
}

// The box that refuses a name in a missing folder names the folders with their own characters.
TEST(FileDialog, TheRefusalNamesAUtf8FolderWithItsCharacters) {
    TempFolder temp;
    temp.Folder("my designs \xC3\xB1\xC3\xA9");
    // This folder exists; the name typed below adds the subfolder "missing", which does not.
    std::string folder = temp.path + "/my designs \xC3\xB1\xC3\xA9";
    char path[300] = "";
    FileDialogRequest r;
    r.filters = kFilters;
    r.filterCount = 2;
    r.path = path;
    r.pathSize = sizeof path;
    r.initialFolder = folder.c_str();
    std::string shown;
    TestLater([] { TestType("missing/a.bmp"); }, [] { return TestTopDialog() != nullptr; });
    TestLater([] { TestKey(VK_RETURN); });
    // Waits until a message box can be read, since the refusal appears some time after Enter.
    // Clicking OK closes the box and leaves the save dialog open for the last step.
    TestLater(
        [&] {
            char text[1024] = "";
            ReadMessageBoxText(text, sizeof text);
            shown = text;
            TestClickMessageBoxButton(IDOK);
        },
        [] {
            // Only the return value counts here, so a tiny buffer will do.
            char text[8];
            return ReadMessageBoxText(text, sizeof text);
        });
    // The refused name did not end the dialog. Without this Escape the run would go on waiting.
    TestLater([] { TestKey(VK_ESCAPE); });
    EXPECT_FALSE(RunSaveFileDialog(&r));
    EXPECT_TRUE(TestInputFinished());
    // Read back in the code page of the window texts: the characters shown are the folder's.
    EXPECT_EQ(shown, temp.path + "/my designs \xF1\xE9/missing\nThe folder does not exist.");
}

// Both requests have to fail before a dialog opens. No input is queued here, so a dialog that did
// open would wait with nobody to close it.
TEST(FileDialog, MissingTemplateOrBufferFails) {
    ModuleHandle textpack = LoadModule(TEXTPACK_PATH);
    char path[64] = "";
    FileDialogRequest r;
    r.flags = OFN_ENABLETEMPLATE;
    r.path = path;
    r.pathSize = sizeof path;
    r.templateModule = textpack;
    r.templateName = "NOSUCHTEMPLATE";
    EXPECT_FALSE(RunOpenFileDialog(&r));
    // A request left at its defaults, with no buffer for the path to be returned in.
    FileDialogRequest noBuffer;
    EXPECT_FALSE(RunOpenFileDialog(&noBuffer));
    FreeModule(textpack);
}

} // namespace
