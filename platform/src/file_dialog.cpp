// The open and save dialogs: built from the layer's own layout or the application's
// template, listing one folder through files.h.
#include "platform/file_dialog.h"

#include "dialog_internal.h"

#include "platform/files.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fnmatch.h>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// The numbers here must agree with those in kBaseTemplate, since the code reaches the controls by
// id alone. An application template that contains kNameEdit is taken as a complete dialog; in any
// other, kPlaceholder is looked for.
constexpr int kNameEdit = 1152;
constexpr int kFileList = 1120;
constexpr int kFolderList = 1121;
constexpr int kTypeList = 1136;
constexpr int kPlacesList = 1137;
constexpr int kFolderLabel = 1088;
constexpr int kPlaceholder = 1119;

// The standard controls, laid out to fill the application's 1119 placeholder.
constexpr const char* kBaseTemplate = R"(DIALOG FileDialogBase
CAPTION "Open"
STYLE POPUP CAPTION SYSMENU MODALFRAME
FONT 8 "Helv"
SIZE 285 117
CONTROL 1090 STATIC "File &Name:" 5 4 120 9
CONTROL 1152 EDIT "" 5 14 120 12 TABSTOP BORDER AUTOHSCROLL
CONTROL 1120 LISTBOX "" 5 30 120 58 TABSTOP BORDER VSCROLL NOTIFY
CONTROL 1089 STATIC "List Files of &Type:" 5 91 120 9
CONTROL 1136 COMBOBOX "" 5 101 120 14 TABSTOP DROPDOWNLIST
CONTROL 1088 STATIC "" 132 4 100 9 NOPREFIX
CONTROL 1121 LISTBOX "" 132 14 100 74 TABSTOP BORDER VSCROLL NOTIFY
CONTROL 1091 STATIC "Dri&ves:" 132 91 100 9
CONTROL 1137 COMBOBOX "" 132 101 100 14 TABSTOP DROPDOWNLIST
CONTROL 1 BUTTON "OK" 238 4 42 14 TABSTOP DEFPUSHBUTTON
CONTROL 2 BUTTON "Cancel" 238 22 42 14 TABSTOP PUSHBUTTON
END
)";

// One run's state, living on RunFileDialog's stack while the modal dialog is up. The request and
// the panel template are borrowed, not copied.
struct FileDialogState {
    FileDialogRequest* request = nullptr;
    bool save = false;
    const DialogTemplate* panelTemplate = nullptr; // the application's panel, if any
    WindowHandle dialog = nullptr;
    WindowHandle hookWindow = nullptr; // the panel, or the dialog itself
    // Absolute and normalised by NormalFolder, so "/" is the one value that ends in a slash;
    // JoinPath and FillPlaces rely on that.
    std::string folder;
    std::string typedPattern; // a pattern typed into 1152 replaces the type's
    // While this is empty no extension is added, not even the one in the chosen type's pattern.
    std::string defaultExtension;
    // These three lists keep the order in which their entries went into the controls, and a
    // selected row's index is used directly as an index here. A control that sorted its rows
    // itself would make the wrong entry open.
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::vector<std::string> places;
};

std::unordered_map<WindowHandle, FileDialogState*> g_FileDialogs;

FileDialogState* StateOf(WindowHandle dialog) {
    auto it = g_FileDialogs.find(dialog);
    return it == g_FileDialogs.end() ? nullptr : it->second;
}

// ---- Paths and patterns ---------------------------------------------------------------

std::string CurrentFolder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "/";
}

// An absolute folder without "." and ".." parts and without a trailing '/'.
std::string NormalFolder(const std::string& folder) {
    // A relative folder is taken from the process's current directory, not from the folder being
    // shown. The work is on the text alone, without resolving links: "/a/./b/../c/" leaves the
    // parts a and c and gives "/a/c".
    std::string path = folder.empty() || folder[0] != '/' ? CurrentFolder() + "/" + folder : folder;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    return result.empty() ? "/" : result;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    return folder == "/" ? "/" + name : folder + "/" + name;
}

bool HasWildcard(const std::string& text) {
    return text.find_first_of("*?") != std::string::npos;
}

// One matching piece of the ';' list is enough, and case is ignored: "Logo.PNG" fails the first
// piece of "*.bmp;*.png" but passes the second. Empty pieces are skipped, so an empty list matches
// nothing.
bool MatchesPatterns(const std::string& name, const std::string& patterns) {
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        std::string pattern = patterns.substr(start, end - start);
        // "*.*" customarily means every file, also those without a dot.
        if (pattern == "*.*") pattern = "*";
        if (!pattern.empty() && fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

const FileFilter* CurrentFilter(const FileDialogState* s) {
    const FileDialogRequest* r = s->request;
    if (!r->filters || r->filterCount <= 0) return nullptr;
    // filterIndex counts from 1. RunFileDialog sets an out-of-range value to 1 and PickedType
    // stores the row plus one, so the subtraction starts from a valid number.
    return &r->filters[r->filterIndex - 1];
}

std::string CurrentPatterns(const FileDialogState* s) {
    if (!s->typedPattern.empty()) return s->typedPattern;
    const FileFilter* filter = CurrentFilter(s);
    return filter && filter->pattern ? filter->pattern : "*";
}

// The extension a saved name without one gets: the type's own, else the default one.
std::string ExtensionToAdd(const FileDialogState* s) {
    if (s->defaultExtension.empty()) return "";
    std::string patterns = CurrentPatterns(s);
    std::string first = patterns.substr(0, patterns.find(';'));
    // With "*.jpg;*.jpeg" the first pattern leaves "jpg". "*.*" leaves "*", which is itself a
    // wildcard, so the default extension is used instead. The type's extension comes back without
    // its dot, which AcceptPath adds.
    if (first.size() > 2 && first.compare(0, 2, "*.") == 0 && !HasWildcard(first.substr(2)))
        return first.substr(2);
    return s->defaultExtension;
}

// ---- Talking to the hook --------------------------------------------------------------

LRESULT Notify(FileDialogState* s, int code, const char* item) {
    // Without a hook the answer is 0, which AcceptPath takes as consent. With a classic template
    // hookWindow is the dialog itself, so the notification reaches the hook by way of
    // FileDialogProc.
    if (!s->hookWindow || !(s->request->flags & OFN_ENABLEHOOK)) return 0;
    FileDialogNotify notify;
    notify.header.from = s->dialog;
    notify.header.code = code;
    notify.request = s->request;
    notify.item = item;
    return SendMessage(s->hookWindow, WM_NOTIFY, 0, LPARAM(&notify));
}

// Copies as much as fits but returns the full length with the terminator, so a caller can tell
// that its buffer was too small, or pass null to ask for the size. "/a/b.c" with size 4 stores
// "/a/" and returns 7.
LRESULT CopyOut(const std::string& text, WPARAM size, LPARAM buffer) {
    auto out = reinterpret_cast<char*>(buffer);
    if (out && size > 0) {
        size_t n = std::min(text.size(), size_t(size) - 1);
        memcpy(out, text.data(), n);
        out[n] = 0;
    }
    return LRESULT(text.size() + 1);
}

// The name in the field as the file system spells it.
std::string NameText(WindowHandle dialog) {
    char text[4096];
    GetDialogItemText(dialog, kNameEdit, text, sizeof text);
    std::string name = FileNameFromWindowText(text);
    size_t first = name.find_first_not_of(' ');
    size_t last = name.find_last_not_of(' ');
    // A field holding nothing but spaces counts as empty, which makes PressOk fall back on the
    // selected file. Inner spaces are kept.
    return first == std::string::npos ? "" : name.substr(first, last - first + 1);
}

// ---- Listing --------------------------------------------------------------------------

void FillPlaces(FileDialogState* s) {
    s->places.clear();
    s->places.push_back("/");
    // Starting at 1 skips the leading slash: "/home/a/b" has given "/", "/home" and "/home/a" by
    // the end of the loop, and the folder itself is appended after it. The last row is therefore
    // the current folder, the one selected below.
    for (size_t i = 1; i < s->folder.size(); ++i)
        if (s->folder[i] == '/') s->places.push_back(s->folder.substr(0, i));
    if (s->folder != "/") s->places.push_back(s->folder);
    SendDialogItemMessage(s->dialog, kPlacesList, CB_RESETCONTENT, 0, 0);
    for (const std::string& place : s->places)
        SendDialogItemMessage(s->dialog, kPlacesList, CB_ADDSTRING, 0, LPARAM(place.c_str()));
    SendDialogItemMessage(s->dialog, kPlacesList, CB_SETCURSEL, s->places.size() - 1, 0);
}

void FillList(WindowHandle dialog, int id, const std::vector<std::string>& names) {
    SendDialogItemMessage(dialog, id, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : names)
        SendDialogItemMessage(dialog, id, LB_ADDSTRING, 0, LPARAM(name.c_str()));
}

void ListFiles(FileDialogState* s) {
    std::vector<std::string> all;
    ListFolder(s->folder.c_str(), LIST_FILES, all);
    std::sort(all.begin(), all.end(), LessIgnoringCase);
    std::string patterns = CurrentPatterns(s);
    s->files.clear();
    for (const std::string& name : all) {
        if (name[0] == '.' || !MatchesPatterns(name, patterns)) continue;
        if (s->request->flags & OFN_ENABLEINCLUDENOTIFY) Notify(s, CDN_INCLUDEITEM, name.c_str());
        s->files.push_back(name);
    }
    FillList(s->dialog, kFileList, s->files);
}

void ListFolders(FileDialogState* s) {
    std::vector<std::string> all;
    ListFolder(s->folder.c_str(), LIST_FOLDERS, all);
    std::sort(all.begin(), all.end(), LessIgnoringCase);
    s->folders.clear();
    // The directory iterator skips "..", so it is added by hand. From "/a/b" PickedFolder joins it
    // to "/a/b/..", which NormalFolder reduces to "/a". The root has no parent to offer.
    if (s->folder != "/") s->folders.push_back("..");
    for (const std::string& name : all)
        if (name[0] != '.') s->folders.push_back(name);
    FillList(s->dialog, kFolderList, s->folders);
}

void Relist(FileDialogState* s) {
    ListFolders(s);
    ListFiles(s);
}

void ChangeFolder(FileDialogState* s, const std::string& folder) {
    // The argument may refer to s->folder or to an element of s->places, which FillPlaces clears,
    // so it must not be read after this line.
    s->folder = NormalFolder(folder);
    SetDialogItemText(s->dialog, kFolderLabel, s->folder.c_str());
    FillPlaces(s);
    Relist(s);
    Notify(s, CDN_FOLDERCHANGE, nullptr);
}

// ---- OK -------------------------------------------------------------------------------

bool Refuse(FileDialogState* s, const std::string& text) {
    ShowMessageBox(s->dialog, text.c_str(), s->save ? "Save As" : "Open", MB_OK | MB_ICONWARNING);
    return false;
}

bool HasExtension(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // The dot must come after the first character of the last part: "/a/.profile" and "/a.b/c"
    // have no extension, while "/a/b." counts as having one and is left as typed.
    return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

// The extension is added first so that the checks see the final name. r->path is written once they
// have passed, and a false return leaves the dialog open for another try.
bool AcceptPath(FileDialogState* s, std::string path) {
    FileDialogRequest* r = s->request;
    if (s->save && !HasExtension(path) && !ExtensionToAdd(s).empty())
        path += "." + ExtensionToAdd(s);
    std::string folder = path.substr(0, path.rfind('/'));
    if (!IsFolder(folder.empty() ? "/" : folder.c_str()))
        return Refuse(s, folder + "\nThe folder does not exist.");
    if (!s->save && (r->flags & OFN_FILEMUSTEXIST) && !IsPlainFile(path.c_str()))
        return Refuse(s, path + "\nFile not found.");
    // pathSize includes the terminator: with 260, a path of 259 bytes fits and one of 260 is
    // refused.
    if (int(path.size()) >= r->pathSize) return Refuse(s, path + "\nThe file name is too long.");
    if (s->save && (r->flags & OFN_OVERWRITEPROMPT) && PathExists(path.c_str())) {
        std::string question = path + " already exists.\nDo you want to replace it?";
        if (ShowMessageBox(s->dialog, question.c_str(), "Save As", MB_YESNO | MB_ICONWARNING) !=
            IDYES)
            return false;
    }
    memcpy(r->path, path.c_str(), path.size() + 1);
    // The hook has the last word and can already read the result in r->path. A nonzero answer
    // keeps the dialog open.
    return Notify(s, CDN_FILEOK, nullptr) == 0;
}

// An empty field falls back on the selected file, a pattern filters the list, a folder is opened,
// and what remains goes to AcceptPath. The folder test has to come before that, or typing ".."
// would be treated as a file name.
void PressOk(FileDialogState* s) {
    std::string name = NameText(s->dialog);
    if (name.empty()) {
        int index = int(SendDialogItemMessage(s->dialog, kFileList, LB_GETCURSEL, 0, 0));
        if (index < 0 || index >= int(s->files.size())) return;
        name = s->files[index];
    }
    if (HasWildcard(name)) {
        s->typedPattern = name;
        ListFiles(s);
        return;
    }
    std::string path = JoinPath(s->folder, name);
    if (IsFolder(path.c_str())) {
        // The name was relative to the old folder; left in the field, it would be looked up inside
        // the new one at the next OK.
        SetDialogItemText(s->dialog, kNameEdit, "");
        ChangeFolder(s, path);
        return;
    }
    if (AcceptPath(s, path)) EndDialog(s->dialog, IDOK);
}

// ---- Commands -------------------------------------------------------------------------

void PickedFile(FileDialogState* s, bool open) {
    int index = int(SendDialogItemMessage(s->dialog, kFileList, LB_GETCURSEL, 0, 0));
    if (index < 0 || index >= int(s->files.size())) return;
    // The field is filled before the notification and before PressOk, since both CDM_GETSPEC and
    // PressOk read the name from it.
    SetDialogItemText(s->dialog, kNameEdit, s->files[index].c_str());
    Notify(s, CDN_SELCHANGE, nullptr);
    if (open) PressOk(s);
}

void PickedFolder(FileDialogState* s) {
    int index = int(SendDialogItemMessage(s->dialog, kFolderList, LB_GETCURSEL, 0, 0));
    if (index < 0 || index >= int(s->folders.size())) return;
    ChangeFolder(s, JoinPath(s->folder, s->folders[index]));
}

void PickedPlace(FileDialogState* s) {
    int index = int(SendDialogItemMessage(s->dialog, kPlacesList, CB_GETCURSEL, 0, 0));
    if (index < 0 || index >= int(s->places.size())) return;
    ChangeFolder(s, s->places[index]);
}

void PickedType(FileDialogState* s) {
    int index = int(SendDialogItemMessage(s->dialog, kTypeList, CB_GETCURSEL, 0, 0));
    if (index < 0 || index >= s->request->filterCount) return;
    s->request->filterIndex = index + 1;
    // Left in place, an earlier typed pattern would go on overriding the type just chosen.
    s->typedPattern.clear();
    ListFiles(s);
    Notify(s, CDN_TYPECHANGE, nullptr);
}

bool HandleCommand(FileDialogState* s, int id, int code) {
    switch (id) {
    case IDOK:
        PressOk(s);
        return true;
    case IDCANCEL:
        EndDialog(s->dialog, IDCANCEL);
        return true;
    case kFileList:
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK) PickedFile(s, code == LBN_DBLCLK);
        return true;
    case kFolderList:
        if (code == LBN_DBLCLK) PickedFolder(s);
        return true;
    case kPlacesList:
        if (code == CBN_SELCHANGE) PickedPlace(s);
        return true;
    case kTypeList:
        if (code == CBN_SELCHANGE) PickedType(s);
        return true;
    }
    return false;
}

bool HandleRequest(FileDialogState* s, uint32_t message, WPARAM wParam, LPARAM lParam) {
    LRESULT answer = 0;
    switch (message) {
    case CDM_GETSPEC:
        answer = CopyOut(NameText(s->dialog), wParam, lParam);
        break;
    case CDM_GETFILEPATH:
        answer = CopyOut(JoinPath(s->folder, NameText(s->dialog)), wParam, lParam);
        break;
    case CDM_GETFOLDERPATH:
        answer = CopyOut(s->folder, wParam, lParam);
        break;
    case CDM_SETCONTROLTEXT:
        answer = SetDialogItemText(s->dialog, int(wParam), reinterpret_cast<const char*>(lParam));
        break;
    case CDM_HIDECONTROL:
        answer = ShowDialogItem(s->dialog, int(wParam), false);
        break;
    case CDM_SETDEFEXT:
        s->defaultExtension = lParam ? reinterpret_cast<const char*>(lParam) : "";
        answer = 1;
        break;
    default:
        return false;
    }
    // The dialog procedure's return value says only that the message was handled, so the answer
    // travels separately through the dialog's message result.
    SetDialogMessageResult(s->dialog, answer);
    return true;
}

// ---- Start ----------------------------------------------------------------------------

void FillTypes(FileDialogState* s) {
    FileDialogRequest* r = s->request;
    // A filter without a description still gets a row, since row i must stand for filters[i].
    for (int i = 0; i < r->filterCount; ++i)
        SendDialogItemMessage(s->dialog, kTypeList, CB_ADDSTRING, 0,
                              LPARAM(r->filters[i].description ? r->filters[i].description : ""));
    SendDialogItemMessage(s->dialog, kTypeList, CB_SETCURSEL, r->filterIndex - 1, 0);
}

// The folder and name to start with: a folder in the initial name wins.
void StartingPlace(FileDialogState* s, std::string* folder, std::string* name) {
    FileDialogRequest* r = s->request;
    *name = r->path ? std::string(r->path, strnlen(r->path, size_t(r->pathSize))) : "";
    *folder = r->initialFolder && *r->initialFolder ? r->initialFolder : CurrentFolder();
    size_t slash = name->rfind('/');
    if (slash == std::string::npos || HasWildcard(name->substr(0, slash))) return;
    *folder = slash == 0 ? "/" : name->substr(0, slash);
    *name = name->substr(slash + 1);
}

void CreatePanel(FileDialogState* s) {
    DialogTemplate panel = *s->panelTemplate;
    panel.styles = {"CHILD", "VISIBLE", "CONTROL"};
    s->hookWindow =
        CreateDialogFromTemplate(panel, s->dialog, s->request->hook, LPARAM(s->request));
    // Without a panel hookWindow stays null, so Notify leaves the hook out and the dialog runs on
    // with the standard controls.
    if (!s->hookWindow) return;
    // The standard controls lie over the placeholder, so the panel goes under them.
    ShowDialogItem(s->hookWindow, kPlaceholder, false);
    SetWindowPos(s->hookWindow, kPlaceAtBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The name field starts with the focus and its text selected, so that what the designer types
// replaces the name offered instead of running on from it.
bool FocusNameField(FileDialogState* s) {
    WindowHandle field = GetDialogItem(s->dialog, kNameEdit);
    if (!field || !(GetWindowStyle(field) & WS_VISIBLE)) return false;
    SetFocus(field);
    SendMessage(field, EM_SETSEL, 0, -1);
    return true;
}

intptr_t Start(WindowHandle dialog, FileDialogState* s) {
    s->dialog = dialog;
    // Registered before the controls or the hook are touched, because FileDialogProc ignores
    // messages for a dialog that is not in the map.
    g_FileDialogs[dialog] = s;
    if (s->request->defaultExtension) s->defaultExtension = s->request->defaultExtension;
    std::string folder, name;
    StartingPlace(s, &folder, &name);
    FillTypes(s);
    SetDialogItemText(dialog, kNameEdit, HasWildcard(name) ? "" : name.c_str());
    if (HasWildcard(name)) s->typedPattern = name;
    // Set before the hook first runs, so that CDM_GETFOLDERPATH has an answer. The listing waits
    // for ChangeFolder below, when hookWindow is known and the hook can receive the notifications
    // of the first listing.
    s->folder = NormalFolder(folder);
    SetDialogItemText(dialog, kFolderLabel, s->folder.c_str());
    intptr_t focus = 1;
    if (s->request->flags & OFN_ENABLEHOOK) {
        if (s->panelTemplate)
            CreatePanel(s);
        else
            s->hookWindow = dialog;
        if (s->hookWindow == dialog)
            focus = s->request->hook(dialog, WM_INITDIALOG, 0, LPARAM(s->request));
    }
    ChangeFolder(s, s->folder);
    Notify(s, CDN_INITDONE, nullptr);
    // Returning 0 tells the dialog manager that the focus is already set. If the name field is
    // hidden, the classic hook's answer is returned, or 1 without one.
    return FocusNameField(s) ? 0 : focus;
}

intptr_t FileDialogProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return Start(dialog, reinterpret_cast<FileDialogState*>(lParam));
    FileDialogState* s = StateOf(dialog);
    if (!s) return 0;
    // Handled ahead of the classic hook, which therefore does not see this message. The entry must
    // go before RunFileDialog returns, since the state it points to ends there.
    if (message == WM_NCDESTROY) {
        g_FileDialogs.erase(dialog);
        return 0;
    }
    // A classic template's hook sees the dialog's messages first.
    bool classicHook = s->hookWindow == dialog && (s->request->flags & OFN_ENABLEHOOK);
    if (classicHook && s->request->hook(dialog, message, wParam, lParam)) return 1;
    if (message == WM_COMMAND) return HandleCommand(s, LowWord(wParam), HighWord(wParam));
    return HandleRequest(s, message, wParam, lParam);
}

// ---- Templates ------------------------------------------------------------------------

bool LoadApplicationTemplate(const FileDialogRequest* r, DialogTemplate* out) {
    char error[160];
    bool loaded =
        r->templateName
            ? LoadDialogTemplate(r->templateModule, r->templateName, out, error, sizeof error)
            : LoadDialogTemplate(r->templateModule, r->templateId, out, error, sizeof error);
    if (!loaded) fprintf(stderr, "file dialog template: %s\n", error);
    return loaded;
}

void Shift(std::vector<ControlTemplate>* controls, int dx, int dy) {
    for (ControlTemplate& c : *controls) {
        c.x += dx;
        c.y += dy;
    }
}

// The dialog around a panel: the standard controls over its placeholder, or below it.
DialogTemplate Surround(const DialogTemplate& base, const DialogTemplate& panel) {
    DialogTemplate whole = base;
    // Dialog units are measured by the font, so the dialog and the panel must share one for the
    // placeholder's coordinates to mean the same place in both.
    whole.fontPoints = panel.fontPoints;
    whole.fontFace = panel.fontFace;
    const ControlTemplate* place = FindControlTemplate(panel, kPlaceholder);
    // Without a placeholder, a panel of 300 by 200 puts the standard controls at y 200 and makes
    // the dialog 300 by 317. With a placeholder at 10, 40 they fit inside and the dialog stays 300
    // by 200.
    int dx = place ? place->x : 0;
    int dy = place ? place->y : panel.cy;
    Shift(&whole.controls, dx, dy);
    whole.cx = std::max(panel.cx, dx + base.cx);
    whole.cy = std::max(panel.cy, dy + base.cy);
    return whole;
}

// Without OFN_ENABLETEMPLATE the built-in layout is the dialog. A loaded template with its own
// name field becomes the whole dialog; any other becomes a panel with the standard controls added
// around it. In that last case hasPanel is true, and the panel must outlive the dialog.
bool BuildTemplates(const FileDialogRequest* r, DialogTemplate* whole, DialogTemplate* panel,
                    bool* hasPanel) {
    DialogTemplate base;
    if (!ParseBuiltInTemplate(kBaseTemplate, &base)) return false;
    *hasPanel = false;
    if (!(r->flags & OFN_ENABLETEMPLATE)) {
        *whole = base;
        return true;
    }
    if (!LoadApplicationTemplate(r, panel)) return false;
    if (FindControlTemplate(*panel, kNameEdit)) {
        *whole = *panel;
        return true;
    }
    *hasPanel = true;
    *whole = Surround(base, *panel);
    return true;
}

bool RunFileDialog(FileDialogRequest* r, bool save) {
    if (!r || !r->path || r->pathSize <= 0) return false;
    // Start calls the hook without testing it, so the flag without a hook is refused here.
    if ((r->flags & OFN_ENABLEHOOK) && !r->hook) return false;
    if (r->filterIndex < 1 || r->filterIndex > r->filterCount) r->filterIndex = 1;
    DialogTemplate whole, panel;
    bool hasPanel = false;
    if (!BuildTemplates(r, &whole, &panel, &hasPanel)) return false;
    whole.caption = r->title ? r->title : (save ? "Save As" : "Open");
    FileDialogState state;
    state.request = r;
    state.save = save;
    state.panelTemplate = hasPanel ? &panel : nullptr;
    return RunModalDialogFromTemplate(whole, r->owner, FileDialogProc, LPARAM(&state)) == IDOK;
}

} // namespace

bool RunOpenFileDialog(FileDialogRequest* request) {
    return RunFileDialog(request, false);
}
bool RunSaveFileDialog(FileDialogRequest* request) {
    return RunFileDialog(request, true);
}
