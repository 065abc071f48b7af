// The open and save dialogs: a dialog of the layer listing one folder's files by type.
//
// Its controls, under their customary identifiers: 1152 the file-name edit, 1120 the
// file list, 1121 the folder list (".." first), 1136 the type list, 1137 the places list
// (the folder's ancestors), 1088 the current folder, 1 OK, 2 Cancel. A double click in
// the folder list, or OK with a folder name in 1152, changes the folder; OK with a
// pattern ("*.png") in 1152 lists by it; OK with a file name ends the dialog. A folder that
// cannot be read lists empty and the dialog stays usable.
//
// The application's template (OFN_ENABLETEMPLATE):
// - holding a 1152 control, it is the whole dialog (the classic layout): the standard
//   controls it holds are used, missing ones are simply absent; the hook sees the
//   dialog's messages before the layer does, and answering nonzero keeps the layer out.
// - otherwise it is a panel inside the dialog (a child dialog whose procedure is the
//   hook): a control 1119 in it marks the area where the standard controls go (the
//   panel is that much larger and 1119 itself is hidden); without 1119 the standard
//   controls sit below the panel. The panel's parent is the file dialog, to which the
//   hook sends CDM_* messages and whose controls it finds with GetDialogItem.
// The hook gets WM_INITDIALOG with lParam = the FileDialogRequest, then WM_NOTIFY with a
// FileDialogNotify: CDN_FOLDERCHANGE (also for the first listing), then CDN_INITDONE;
// later CDN_FOLDERCHANGE, CDN_TYPECHANGE, CDN_SELCHANGE, CDN_INCLUDEITEM (with
// OFN_ENABLEINCLUDENOTIFY, one per listed file of each listing) and CDN_FILEOK, which the hook
// refuses with SetDialogMessageResult(hook window, nonzero): the dialog stays open.
#pragma once

#include "platform/controls.h"
#include "platform/dialog.h"

constexpr uint32_t OFN_READONLY = 0x00000001;
constexpr uint32_t OFN_OVERWRITEPROMPT = 0x00000002; // save: ask before replacing a file
constexpr uint32_t OFN_HIDEREADONLY = 0x00000004;    // there is no read-only box anyway
constexpr uint32_t OFN_ENABLEHOOK = 0x00000020;
constexpr uint32_t OFN_ENABLETEMPLATE = 0x00000040;
constexpr uint32_t OFN_PATHMUSTEXIST = 0x00000800;
constexpr uint32_t OFN_FILEMUSTEXIST = 0x00001000; // open: refuse a name that is no file
constexpr uint32_t OFN_NONETWORKBUTTON = 0x00020000;
constexpr uint32_t OFN_EXPLORER = 0x00080000;
constexpr uint32_t OFN_ENABLEINCLUDENOTIFY = 0x00400000;

// Notification codes (NotifyHeader::code).
constexpr int CDN_INITDONE = -601;
constexpr int CDN_SELCHANGE = -602;
constexpr int CDN_FOLDERCHANGE = -603;
constexpr int CDN_FILEOK = -606;
constexpr int CDN_TYPECHANGE = -607;
constexpr int CDN_INCLUDEITEM = -608;

// Messages the hook sends to the file dialog. The GET ones copy into lParam (a buffer of
// wParam bytes, truncated) and answer the full length plus one.
constexpr uint32_t CDM_GETSPEC = 0x0400 + 100;        // the text of the file-name edit
constexpr uint32_t CDM_GETFILEPATH = 0x0400 + 101;    // the folder joined with that text
constexpr uint32_t CDM_GETFOLDERPATH = 0x0400 + 102;  // the folder listed now
constexpr uint32_t CDM_SETCONTROLTEXT = 0x0400 + 104; // wParam id, lParam text
constexpr uint32_t CDM_HIDECONTROL = 0x0400 + 105;    // wParam id
constexpr uint32_t CDM_SETDEFEXT = 0x0400 + 106;      // lParam extension without the dot

struct FileFilter {
    const char* description; // "BMP - Microsoft Windows Bitmap"
    const char* pattern;     // "*.bmp", or several: "*.jpg;*.jpeg"; letter case ignored
};

struct FileDialogRequest {
    WindowHandle owner = nullptr;
    uint32_t flags = 0;          // OFN_*
    const char* title = nullptr; // null: "Open" or "Save As"
    const FileFilter* filters = nullptr;
    int filterCount = 0;
    int filterIndex = 1; // in and out, counted from 1; out of range: the first
    // In: an initial name (with or without a folder; empty for none). Out on OK: the full
    // path chosen. Names that do not fit are refused (the dialog says so and stays).
    char* path = nullptr;
    int pathSize = 0;
    const char* initialFolder = nullptr;    // null or empty: the process's current folder
    const char* defaultExtension = nullptr; // added to a name without one, without dot
    ModuleHandle templateModule = nullptr;  // with OFN_ENABLETEMPLATE
    int templateId = 0;                     // used when templateName is null
    const char* templateName = nullptr;
    DialogProc hook = nullptr; // with OFN_ENABLEHOOK
    LPARAM hookData = 0;       // for the hook; the layer leaves it alone
};

// WM_NOTIFY of the hook. `item` is the listed file's name for CDN_INCLUDEITEM.
struct FileDialogNotify {
    NotifyHeader header; // from: the file dialog
    FileDialogRequest* request = nullptr;
    const char* item = nullptr;
};

// Answer true on OK (request->path and filterIndex filled), false on Cancel and when the
// dialog cannot be built (a missing template).
bool RunOpenFileDialog(FileDialogRequest* request);
bool RunSaveFileDialog(FileDialogRequest* request);
