#include "dialog_test_util.h"

#include "platform/file_dialog.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/window.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t kActNow = WM_APP + 2;

struct TempFolder {
    std::string path;
    TempFolder() {
        char pattern[] = "/tmp/atelier-dlg-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
    void Touch(const char* name) const { fclose(fopen((path + "/" + name).c_str(), "w")); }
    void Folder(const char* name) const { mkdir((path + "/" + name).c_str(), 0755); }
};

const FileFilter kFilters[] = {{"BMP - Microsoft Windows Bitmap", "*.bmp"},
                               {"*.* - All Files", "*.*"}};

struct HookLog {
    std::vector<int> codes;
    int listedAtInit = -1;
    int fileOks = 0;
    WindowHandle dialog = nullptr;
    std::string folderAtChange;
};
HookLog g_Log;

intptr_t RefuseOnceHook(WindowHandle window, uint32_t message, WPARAM, LPARAM lParam) {
    if (message != WM_NOTIFY) return 0;
    auto notify = reinterpret_cast<FileDialogNotify*>(lParam);
    WindowHandle dialog = notify->header.from;
    g_Log.codes.push_back(notify->header.code);
    switch (notify->header.code) {
    case CDN_INITDONE:
        g_Log.dialog = dialog;
        PostMessage(dialog, kActNow, 0, 0);
        return 1;
    case CDN_FOLDERCHANGE: {
        char folder[512];
        SendMessage(dialog, CDM_GETFOLDERPATH, sizeof folder, LPARAM(folder));
        g_Log.folderAtChange = folder;
        if (g_Log.listedAtInit < 0)
            g_Log.listedAtInit = int(SendDialogItemMessage(dialog, 1120, LB_GETCOUNT, 0, 0));
        return 1;
    }
    case CDN_FILEOK:
        // The first OK is refused; the dialog must stay and take the second.
        if (++g_Log.fileOks == 1) {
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
        SetFocus(GetDialogItem(window, 1152));
        PressKey(VK_RETURN);
        return 1;
    }
    return RefuseOnceHook(window, message, wParam, lParam);
}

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
    ASSERT_GE(g_Log.codes.size(), 2u);
    EXPECT_EQ(g_Log.codes[0], CDN_FOLDERCHANGE);
    EXPECT_EQ(g_Log.codes[1], CDN_INITDONE);
    EXPECT_EQ(r.filterIndex, 1);
}

// The application's panel template with its placeholder, as the thumbnail dialogs use it.
intptr_t PanelHook(WindowHandle panel, uint32_t message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto request = reinterpret_cast<FileDialogRequest*>(lParam);
        EXPECT_EQ(request->hookData, 99);
        EXPECT_TRUE(GetDialogItem(panel, 10014));
        return 1;
    }
    if (message == kActNow) return 0;
    if (message == WM_NOTIFY && reinterpret_cast<NotifyHeader*>(lParam)->code == CDN_INITDONE) {
        WindowHandle dialog = GetParent(panel);
        EXPECT_TRUE(IsWindowVisible(GetDialogItem(panel, 10014)) || !IsWindowVisible(dialog));
        // Pick the type "All Files", then the file through the list's double click.
        SendDialogItemMessage(dialog, 1136, CB_SETCURSEL, 1, 0);
        SendMessage(dialog, WM_COMMAND, MakeWParam(1136, CBN_SELCHANGE), 0);
        int count = int(SendDialogItemMessage(dialog, 1120, LB_GETCOUNT, 0, 0));
        EXPECT_EQ(count, 3);
        SendDialogItemMessage(dialog, 1120, LB_SETCURSEL, 2, 0); // c.png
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
    EXPECT_EQ(g_Log.listedAtInit, 0);
    EXPECT_EQ(g_Log.folderAtChange, "/nonexistent/atelier-folder");
    EXPECT_STREQ(path, "");
}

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
    FileDialogRequest noBuffer;
    EXPECT_FALSE(RunOpenFileDialog(&noBuffer));
    FreeModule(textpack);
}

} // namespace
