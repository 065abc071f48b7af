/*
 * Shows applied structures and library files in one sorted list and makes the picked one the
 * design's structure. Opening the window collects both kinds into a shared entry vector, sorts it
 * and sends it to the list box, after which a line number in the box is used directly as an index
 * into the vector. Painting and picking both start from that selection and branch on the entry's
 * data. A pick that succeeds re-renders the cloth.
 */
#include "weave/weave_structure_window.h"

#include "colour/area_window.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/shared_services.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "weave/weave_document.h"
#include "weave/weave_render.h"
#include "weave/weave_structure_file.h"
#include "weave/weave_structure_library.h"
#include "weave/weave_structure_preview.h"
#include "weave/weave_windows.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// One list line: the text shown, the node index (-1 for a library file) and the file's
// on-disk name, since the shown text may have lost characters the window's code page lacks.
struct StructureListEntry {
    std::string text;
    LPARAM data;
    std::string fileName;
};
// Must stay in step with the list box, line for line: changing or reordering it without refilling
// the box would make a selection refer to another structure.
std::vector<StructureListEntry> s_Entries;

Rect PreviewRect() {
    // Rounded down to a multiple of 3 so that only whole preview cells fit. At scale 1.1, 72
    // becomes 79 and then 78, and the left edge is (290 - 78) / 2 = 106.
    int width = 3 * (int(72 * g_UiScaleX) / 3), height = 3 * (int(72 * g_UiScaleY) / 3);
    int x = (int(264 * g_UiScaleX) - width) / 2, y = int(24 * g_UiScaleY);
    return {x, y, x + width, y + height};
}

WindowHandle StructureList(WindowHandle window) {
    return GetDialogItem(window, kStructureListId);
}

void AddEntries(WindowHandle list) {
    // Applied structures are collected before files, and the stable sort keeps them first where
    // the shown names are identical.
    std::stable_sort(s_Entries.begin(), s_Entries.end(), [](const auto& a, const auto& b) {
        return CompareStructureNames(a.text, b.text) < 0;
    });
    for (const StructureListEntry& e : s_Entries) {
        auto at = SendMessage(list, LB_ADDSTRING, 0, LPARAM(e.text.c_str()));
        // The item data goes to the line the box reports for the new string, while lookups here
        // read the data from s_Entries instead.
        SendMessage(list, LB_SETITEMDATA, WPARAM(at), e.data);
    }
}

void FillStructureList(WindowHandle list) {
    // The order matters: the first call empties the box and the entries, the second only appends,
    // and the third sorts and sends them all.
    ListSessionWeaveStructures(list);
    ListWeaveStructureFiles(list);
    AddEntries(list);
    SendMessage(list, LB_SELECTSTRING, WPARAM(-1), LPARAM(g_SelectedStructureName));
}

WindowHandle CreateStructureList(WindowHandle window) {
    WindowParams p;
    p.className = kListBoxClass;
    // LBS_SORT is left out because the box must keep the order of s_Entries. LBS_NOTIFY makes it
    // report selection changes to its parent.
    p.style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
    p.x = int(12 * g_UiScaleX), p.y = int(112 * g_UiScaleY);
    p.width = int(232 * g_UiScaleX), p.height = int(168 * g_UiScaleY);
    p.parent = window;
    p.id = kStructureListId;
    WindowHandle list = CreateWindow(p);
    if (list) SendMessage(list, WM_SETFONT, WPARAM(g_hUiFont), 1);
    return list;
}

const StructureListEntry* SelectedEntry(WindowHandle window) {
    auto at = SendMessage(StructureList(window), LB_GETCURSEL, 0, 0);
    // With nothing selected the box answers a negative value, which becomes null here. The pointer
    // is good only until s_Entries next changes.
    return at >= 0 && size_t(at) < s_Entries.size() ? &s_Entries[size_t(at)] : nullptr;
}

void PickStructure(WindowHandle window) {
    const StructureListEntry* e = SelectedEntry(window);
    if (!e) return;
    // The preview is repainted at once, before the slower loading and cloth rendering; it depends
    // on the selection alone, not on the design.
    InvalidateRect(window, nullptr, false);
    UpdateWindow(window);
    // Remembered even if loading then fails. Longer names are cut to 99 characters and the
    // terminator.
    std::snprintf(g_SelectedStructureName, sizeof g_SelectedStructureName, "%s", e->text.c_str());
    // Files are opened by their on-disk name, not the shown text. Both branches answer 0 when the
    // design was left alone, which spares a render.
    int changed = e->data == -1 ? LoadWeaveStructureFile(e->fileName.c_str(), 0)
                                : SelectSessionWeaveStructure(int32_t(e->data));
    if (changed) RenderWeaveClothAndRefresh();
}

void PaintStructureWindow(WindowHandle window, DcHandle dc) {
    Rect client;
    GetClientRect(window, &client);
    DrawPanelFrame(dc, client);
    DrawWeaveStructurePreview(window, dc);
}

} // namespace

int ListSessionWeaveStructures(WindowHandle list) {
    if (list) SendMessage(list, LB_RESETCONTENT, 0, 0);
    // Done even when list is null, so old entries can't linger beside the new ones.
    s_Entries.clear();
    int count = 0;
    // Numbers follow the list's own order, the same count WeaveStructureNodeAt walks by, so they
    // still find the right node after sorting.
    for (const WeaveStructureNode* n = g_WeaveStructureList; n; n = n->next)
        s_Entries.push_back({n->name, LPARAM(count++), ""});
    return count;
}

void ListWeaveStructureFiles(WindowHandle) {
    for (const std::string& name : ListWeaveLibraryNames())
        s_Entries.push_back({WindowTextFromFileName(name.c_str()), -1, name});
}

void DrawSessionStructurePreview(WindowHandle, DcHandle dc, int32_t index) {
    const WeaveStructureNode* node = WeaveStructureNodeAt(index);
    if (!node) return;
    Rect r = PreviewRect();
    DrawStructurePreviewSquare(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, node->grid,
                               node->width, node->height);
}

void DrawWeaveStructurePreview(WindowHandle window, DcHandle dc) {
    const StructureListEntry* e = SelectedEntry(window);
    if (!e) return;
    if (e->data != -1) return DrawSessionStructurePreview(window, dc, int32_t(e->data));
    WeaveStructureGrid grid;
    // The file is read afresh on each paint; if it has gone or is refused, the square is simply
    // not drawn.
    if (!ReadWeaveStructureFile(WeaveStructurePath(e->fileName.c_str()).c_str(), &grid)) return;
    Rect r = PreviewRect();
    DrawStructurePreviewSquare(dc, r.left, r.top, r.right - r.left, r.bottom - r.top,
                               grid.cells.data(), grid.width, grid.height);
}

WindowHandle CreateWeaveStructureWindow(WindowHandle owner) {
    return CreateLowerAreaWindow(owner, "WeaveStructure", WeaveStructureWndProc);
}

LRESULT WeaveStructureWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        RegisterModelessDialog(window);
        // A list that could not be created is left unfilled, and the window still opens.
        if (WindowHandle list = CreateStructureList(window)) FillStructureList(list);
        return 0;
    case WM_DESTROY:
        UnregisterModelessDialog(window);
        // Clearing is possible here because the entries own only strings and indexes; the nodes
        // belong to the structure library and stay.
        s_Entries.clear();
        return 0;
    case WM_PAINT:
        return PaintWithPainter(window, PaintStructureWindow);
    case WM_COMMAND:
        // The low word names the control and the high word what happened; other notifications from
        // the list are ignored.
        if (LowWord(wParam) == kStructureListId && HighWord(wParam) == LBN_SELCHANGE)
            PickStructure(window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT YarnLibraryProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        g_hWeaveStructureWindow = CreateWeaveStructureWindow(g_hMainWindow);
        return 0;
    case UM_COMMAND_END:
        if (g_hWeaveStructureWindow) DestroyWindow(g_hWeaveStructureWindow);
        // Reset so that a later end message can't destroy the same window twice.
        g_hWeaveStructureWindow = nullptr;
        if (g_hWeaveStatus) InvalidateRect(g_hWeaveStatus, nullptr, true);
        return 0;
    case UM_UNDO:
        // Without an undo copy the exchange does nothing, and Undo is refused either way.
        SwapWeaveUndo();
        return -1;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
