/*
 * Runs the stitch library dialog in two forms, one that loads a stitch from a library page and one
 * that adds a stitch file to a page. Both go through one dialog procedure and share s_Dialog,
 * whose page, file names and scroll row decide what previews, labels and clicks refer to. After
 * the page folders change, the tabs must be refilled before a page is shown; showing a page
 * refills the names, resets the scroll and repaints. Loading ends with a record in g_StitchTable,
 * adding with three picture blocks and a header block in a file.
 */
#include "knit/stitch_library_dialog.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "file/byte_source.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "knit/convert_bitmap.h"
#include "knit/knit_settings.h"
#include "knit/knit_tension.h"
#include "knit/stitch_file.h"
#include "knit/stitch_library_folders.h"
#include "knit/stitch_table.h"
#include "knits2/knits2_images.h"
#include "shell/alloc.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/program_texts.h"
#include "shell/settings_keys.h"
#include "shell/settings_sections.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include "platform/bars.h"
#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/imaging.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Previews take the ids 10014..10025 and labels 10027..10038, with the scroll bar's 10026 between
// them. Preview k and label k stand for the same stitch.
constexpr int kTabs = 100, kFirstPreview = 10014, kFirstLabel = 10027, kPreviews = 12;
constexpr int kScrollBar = 10026, kNameList = 1120, kNameEdit = 1152;
constexpr int kStitchesEdit = 10070, kRowsEdit = 10071, kKnitImage = 1042;
constexpr int kFileEdits[3] = {10073, 10074, 10075};
constexpr int kPageEdit = 10078, kPageLabel = 10079;
constexpr int kCreateFolder = 10076, kDeleteFolder = 10077, kAdvanced = 10046;
constexpr int kTextOk = 1192, kTextCancel = 1193, kTextTitle = 1315;
constexpr int kTextLessButton = 1391, kTextAdvanced = 1392;
constexpr Colour kDialogGrey = MakeColour(233, 233, 233);
constexpr uint32_t kWarningStyle = MB_TASKMODAL | MB_ICONWARNING;

// Hidden when loading. Both forms use the same dialog template, so a control meant for adding
// alone must be listed here too.
const int kAddOnly[] = {10070, 10071, 1089,  1091,  1092,  1093, 1094, 10073,
                        10074, 10075, 10046, 10076, 10077, 1041, 1042};
const int kFileSourceControls[] = {1092, 1093, 1094, 10073, 10074, 10075};
const int kFrameSourceControls[] = {1041, 1042};

// `page` is an index into `pages`, `stitches` holds the file names of that page, and `scroll`
// counts rows of three previews, not stitches.
struct LibraryDialog {
    std::vector<std::string> pages;
    std::vector<std::string> stitches;
    int page = 0;
    int scroll = 0;
    int sourceMode = kStitchSourceFrame;
    bool adding = false;
    BrushHandle background = nullptr;
};

LibraryDialog s_Dialog;

std::string PageFolder() {
    // Without a page the folder is empty, which OkLoad and OkAdd test before they build a path
    // from it.
    if (s_Dialog.page < 0 || size_t(s_Dialog.page) >= s_Dialog.pages.size()) return "";
    return StitchLibraryFolder() + s_Dialog.pages[size_t(s_Dialog.page)] + "/";
}

std::string ItemText(WindowHandle dialog, int id) {
    char text[512] = {};
    GetDialogItemText(dialog, id, text, sizeof text);
    return FileNameFromWindowText(text);
}

void SetItemUiText(WindowHandle dialog, int id, int text) {
    char words[256];
    GetUiString(text, words, sizeof words);
    SetDialogItemText(dialog, id, words);
}

int ScrollLimit() {
    // The highest row that can stand at the top: 13 stitches give 12 / 3 = 4, which brings the
    // last one to the top row. The empty case is split off because size() - 1 would wrap around.
    return s_Dialog.stitches.empty() ? 0 : int(s_Dialog.stitches.size() - 1) / 3;
}

void RepaintPreviews(WindowHandle dialog) {
    WindowHandle bar = GetDialogItem(dialog, kScrollBar);
    SetScrollRange(bar, SB_CTL, 0, ScrollLimit(), true);
    SetScrollPos(bar, SB_CTL, s_Dialog.scroll, true);
    for (int k = 0; k < kPreviews; ++k) {
        // At scroll 2, preview 4 shows stitch 2 * 3 + 4 = 10. Places past the last stitch get an
        // empty label.
        size_t index = size_t(s_Dialog.scroll) * 3 + size_t(k);
        std::string label = index < s_Dialog.stitches.size() ? s_Dialog.stitches[index] : "";
        size_t dot = label.find_last_of('.');
        if (dot != std::string::npos && dot > 0) label = label.substr(0, dot);
        SetDialogItemText(dialog, kFirstLabel + k, WindowTextFromFileName(label.c_str()).c_str());
        InvalidateRect(GetDialogItem(dialog, kFirstPreview + k), nullptr, true);
    }
}

// Rereads the pages and rebuilds the tabs but selects none, so callers go on to ShowPage, which
// also brings s_Dialog.page back into range.
void FillStitchPageTabs(WindowHandle dialog) {
    s_Dialog.pages = ListStitchLibraryPages();
    WindowHandle tabs = GetDialogItem(dialog, kTabs);
    SendMessage(tabs, TCM_DELETEALLITEMS, 0, 0);
    for (size_t i = 0; i < s_Dialog.pages.size(); ++i) {
        std::string text = WindowTextFromFileName(s_Dialog.pages[i].c_str());
        TabItem item;
        item.mask = TCIF_TEXT;
        item.text = text.data();
        SendMessage(tabs, TCM_INSERTITEM, WPARAM(i), LPARAM(&item));
    }
}

void FillStitchPageList(WindowHandle dialog) {
    s_Dialog.stitches.clear();
    // False when the library has no pages: SelectStitchPage then leaves the page at 0 with nothing
    // to index. The list box filled below is hidden; the previews work from s_Dialog.stitches.
    if (s_Dialog.page < int(s_Dialog.pages.size()))
        s_Dialog.stitches = ListPageStitches(s_Dialog.pages[size_t(s_Dialog.page)]);
    SendDialogItemMessage(dialog, kNameList, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : s_Dialog.stitches)
        SendDialogItemMessage(dialog, kNameList, LB_ADDSTRING, 0,
                              LPARAM(WindowTextFromFileName(name.c_str()).c_str()));
}

void SelectStitchPage(WindowHandle dialog, int page) {
    int last = int(s_Dialog.pages.size()) - 1;
    // Clamps to the existing pages. With none, `last` is -1 and the page still becomes 0, which is
    // why the name below is taken only when `last` is 0 or more.
    s_Dialog.page = std::max(0, std::min(page, last));
    SendDialogItemMessage(dialog, kTabs, TCM_SETCURSEL, WPARAM(s_Dialog.page), 0);
    std::string name = last >= 0 ? s_Dialog.pages[size_t(s_Dialog.page)] : "";
    std::string shown = WindowTextFromFileName(name.c_str());
    SetDialogItemText(dialog, kPageEdit, shown.c_str());
    SetDialogItemText(dialog, kPageLabel, shown.c_str());
}

// The order matters: the list is read for the page just selected, and the scroll goes back to 0
// before painting, since the old row may lie beyond the new page's stitches.
void ShowPage(WindowHandle dialog, int page) {
    SelectStitchPage(dialog, page);
    FillStitchPageList(dialog);
    s_Dialog.scroll = 0;
    RepaintPreviews(dialog);
}

void CreateTabs(WindowHandle dialog) {
    Rect r{6, 6, 181, 21};
    // Turns dialog units into pixels, which CreateWindow expects.
    MapDialogRect(dialog, &r);
    WindowParams p;
    p.className = kTabControlClass;
    p.style = WS_CHILD | WS_VISIBLE | TCS_OWNERDRAWFIXED | TCS_FIXEDWIDTH | TCS_FOCUSNEVER;
    p.x = r.left, p.y = r.top, p.width = r.right - r.left, p.height = r.bottom - r.top;
    p.parent = dialog;
    p.id = kTabs;
    WindowHandle tabs = CreateWindow(p);
    DcHandle dc = GetWindowDc(dialog);
    Size w = {};
    GetTextExtent(dc, "W", 1, &w);
    ReleaseWindowDc(dialog, dc);
    SendMessage(tabs, TCM_SETMINTABWIDTH, 0, LPARAM(w.cx + 2));
    // Width goes in the low word and height in the high word. A "W" of 10 x 16 pixels gives tabs
    // of 12 x 18, narrow because they carry a page number and not its name.
    SendMessage(tabs, TCM_SETITEMSIZE, 0, LPARAM((w.cx + 2) | (w.cy + 2) << 16));
}

void ShowSourceMode(WindowHandle dialog) {
    // Shows one group of source controls and hides the other, so it has to run after each change
    // of sourceMode.
    bool files = s_Dialog.sourceMode == kStitchSourceFiles;
    for (int id : kFileSourceControls)
        ShowDialogItem(dialog, id, files);
    for (int id : kFrameSourceControls)
        ShowDialogItem(dialog, id, !files);
    SetItemUiText(dialog, kAdvanced, files ? kTextLessButton : kTextAdvanced);
}

void OpenDialog(WindowHandle dialog, bool adding) {
    // s_Dialog outlives the dialog, so what an earlier run left is cleared first. The brush is
    // made after that, or the reset would lose its handle.
    s_Dialog = {};
    s_Dialog.adding = adding;
    s_Dialog.background = CreateSolidBrush(kDialogGrey);
    CreateTabs(dialog);
    FillStitchPageTabs(dialog);
    for (int id : {kNameList, 1121, 1136, 1137})
        ShowDialogItem(dialog, id, false);
    SetItemUiText(dialog, IDOK, kTextOk);
    SetItemUiText(dialog, IDCANCEL, kTextCancel);
    char title[128];
    GetUiString(kTextTitle, title, sizeof title);
    SetWindowText(dialog, title);
    for (int k = 0; k < kPreviews; ++k)
        SendDialogItemMessage(dialog, kFirstLabel + k, WM_SETFONT, WPARAM(g_hUiFont), 0);
    if (adding) {
        ShowDialogItem(dialog, kPageLabel, false);
        SendDialogItemMessage(dialog, kKnitImage, BM_SETCHECK, BST_CHECKED, 0);
        ShowSourceMode(dialog);
    } else {
        for (int id : kAddOnly)
            ShowDialogItem(dialog, id, false);
        ShowDialogItem(dialog, kPageEdit, false);
    }
    ShowPage(dialog, 0);
    SetFocus(GetDialogItem(dialog, kNameEdit));
}

// --- Previews ----------------------------------------------------------------------------

void DrawNotAvailable(DcHandle dc, Rect r) {
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 128));
    DrawText(dc, "N.A.", 4, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void DrawStitchPicture(DcHandle dc, const Rect& r, const DibPixels& pixels) {
    int w = pixels.width, h = pixels.height;
    // Leaves 7 pixels free on each side, and at least 1 pixel of room in a very small button.
    int roomW = std::max(r.right - r.left - 14, 1), roomH = std::max(r.bottom - r.top - 14, 1);
    if (w > roomW || h > roomH) {
        // The tighter side sets the scale, and pictures are never enlarged. In a 100 x 100 button
        // the room is 86 x 86: a 172 x 43 picture gets f = 0.5 and becomes 86 x 21, placed at x 7,
        // y 39. The lower limit of 1 keeps a thin picture from vanishing.
        double f = std::min(double(roomW) / w, double(roomH) / h);
        w = std::max(int(w * f), 1);
        h = std::max(int(h * f), 1);
    }
    int x = r.left + (r.right - r.left - w) / 2, y = r.top + (r.bottom - r.top - h) / 2;
    DrawBevelRect(dc, {x - 1, y - 1, x + w + 1, y + h + 1}, 1);
    BgrBuffer buffer;
    buffer.bits = pixels.rows.data();
    buffer.width = pixels.width;
    buffer.height = pixels.height;
    buffer.stride = BitmapRowBytes(pixels.width, 24);
    StretchBgrBuffer(dc, {x, y, x + w, y + h}, buffer, nullptr);
}

// Reads the file anew each time a preview is painted, and only its small picture, so nothing is
// cached that could go stale.
int ReadPreviewPicture(const std::string& path, DibPixels* pixels) {
    FILE* file = OpenRegularFileForReading(path.c_str());
    if (!file) return 0;
    FileByteSource source(file);
    int found = DecodeStitchBlock(&source, kS1StitchMarker, pixels);
    std::fclose(file);
    return found;
}

void DrawStitchPreviewButton(const DrawItemInfo& item) {
    int k = item.controlId - kFirstPreview;
    size_t index = size_t(s_Dialog.scroll) * 3 + size_t(k);
    Rect r = item.rect;
    // Cleared before the range check, so a button past the last stitch loses the picture it showed
    // before scrolling.
    FillRect(item.dc, r, GetStockObject(LTGRAY_BRUSH));
    if (index >= s_Dialog.stitches.size()) return;
    DibPixels pixels;
    if (ReadPreviewPicture(PageFolder() + s_Dialog.stitches[index], &pixels))
        DrawStitchPicture(item.dc, r, pixels);
    else
        DrawNotAvailable(item.dc, r);
    // Bevel and frame come last, so they lie over the picture.
    DrawBevelRect(item.dc, r, 0);
    FrameRect(item.dc, r, GetStockObject(BLACK_BRUSH));
}

void DrawPageTab(const DrawItemInfo& item) {
    BrushHandle brush = CreateSolidBrush(kDialogGrey);
    FillRect(item.dc, item.rect, brush);
    DeleteObject(brush);
    char number[16];
    // Tabs show their number counted from 1; the page's name appears in the page label or edit
    // box.
    std::snprintf(number, sizeof number, "%d", item.itemId + 1);
    Rect r = item.rect;
    SetBackMode(item.dc, TRANSPARENT);
    SetTextColour(item.dc, MakeColour(0, 0, 0));
    DrawText(item.dc, number, int(std::strlen(number)), &r, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
}

// --- Choosing ----------------------------------------------------------------------------

void PickPreview(WindowHandle dialog, int k, bool accept) {
    size_t index = size_t(s_Dialog.scroll) * 3 + size_t(k);
    if (index >= s_Dialog.stitches.size()) return;
    // Puts in the stored file name, not the label without extension, because OkLoad looks for this
    // text among the real files.
    SetDialogItemText(dialog, kNameEdit,
                      WindowTextFromFileName(s_Dialog.stitches[index].c_str()).c_str());
    // A double click goes through the same command as the OK button, so the same checks apply.
    if (accept) SendMessage(dialog, WM_COMMAND, IDOK, 0);
}

void Scroll(WindowHandle dialog, int code, int position) {
    int next = s_Dialog.scroll;
    if (code == SB_LINEUP) next -= 1;
    if (code == SB_LINEDOWN) next += 1;
    // A page is four rows, which is all twelve previews.
    if (code == SB_PAGEUP) next -= 4;
    if (code == SB_PAGEDOWN) next += 4;
    if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) next = position;
    // Paging up from row 2 gives -2 and lands on 0. When the row stays the same, the return below
    // saves repainting, and so rereading, the previews.
    next = std::max(0, std::min(next, ScrollLimit()));
    if (next == s_Dialog.scroll) return;
    s_Dialog.scroll = next;
    RepaintPreviews(dialog);
}

LRESULT LabelColour(WindowHandle dialog, WPARAM wParam, LPARAM lParam) {
    DcHandle dc = reinterpret_cast<DcHandle>(wParam);
    int id = GetWindowId(reinterpret_cast<WindowHandle>(lParam));
    char label[128] = {}, typed[128] = {};
    GetDialogItemText(dialog, id, label, sizeof label);
    GetDialogItemText(dialog, kNameEdit, typed, sizeof typed);
    // Marks the label that matches the name box. Empty labels are left out, or an empty name box
    // would match them.
    bool chosen = id >= kFirstLabel && id < kFirstLabel + kPreviews && label[0] &&
                  NamesEqualIgnoringCase(label, typed);
    SetTextColour(dc, chosen ? MakeColour(0, 0, 255) : MakeColour(0, 0, 0));
    SetBackColour(dc, kDialogGrey);
    // The dialog goes on using the returned brush, so it has to live until WM_DESTROY.
    return LRESULT(s_Dialog.background);
}

// --- Loading -----------------------------------------------------------------------------

void OkLoad(WindowHandle dialog) {
    std::string typed = ItemText(dialog, kNameEdit), real;
    std::string folder = PageFolder();
    // The typed name may differ in case from the file; `real` receives the spelling on disk, which
    // is used from here on. A failed check closes the dialog as cancelled.
    if (folder.empty() || !IsValidStitchName(typed.c_str()) ||
        !FindNameIgnoringCase(folder.c_str(), typed.c_str(), real) ||
        !IsPlainFile((folder + real).c_str())) {
        EndDialog(dialog, IDCANCEL);
        return;
    }
    LoadStitchFromPage(s_Dialog.pages[size_t(s_Dialog.page)].c_str(), real.c_str());
    EndDialog(dialog, IDOK);
}

// --- Adding ------------------------------------------------------------------------------

struct NewStitch {
    // Null in places 1 and 2 means that picture 0 serves there too. The shared handle must not be
    // stored more than once, since FreeNewStitch deletes what it finds in each place.
    BitmapHandle pictures[3] = {};
    int32_t stitches = 0, rows = 0;
};

void FreeNewStitch(NewStitch* s) {
    for (BitmapHandle& b : s->pictures) {
        if (b) DeleteObject(b);
        b = nullptr;
    }
}

BitmapHandle BitmapOfImage(const ImageBuffer& image) {
    uint8_t* bits = nullptr;
    BitmapHandle bitmap =
        CreateDibSection(image.width, image.bottomUp ? image.height : -image.height, 24, &bits);
    if (!bitmap) return nullptr;
    int64_t stride = BitmapRowBytes(image.width, 24);
    // Copied row by row because the image's stride may differ from the section's.
    for (int32_t y = 0; y < image.height; ++y)
        std::memcpy(bits + y * stride, image.bits + int64_t(y) * image.stride,
                    size_t(image.width) * 3);
    return bitmap;
}

// The framed pixels as they are.
BitmapHandle FramedPixels() {
    const Rect& f = g_FrameRect;
    int32_t w = f.right - f.left, h = f.bottom - f.top;
    uint8_t* bits = nullptr;
    BitmapHandle bitmap = CreateDibSection(w, h, 24, &bits);
    if (!bitmap) return nullptr;
    int64_t stride = BitmapRowBytes(w, 24);
    for (int32_t r = 0; r < h; ++r) {
        // Section row 0 is the bottom row of the frame, whose right and bottom edges are
        // exclusive: for top 10 and bottom 14, rows 13 down to 10 are copied.
        int32_t y = f.bottom - 1 - r;
        std::memcpy(bits + r * stride, g_ImageBits + ImagePixelIndex(f.left, y) * 3, size_t(w) * 3);
    }
    return bitmap;
}

// The frame drawn as knitted fabric at full size.
BitmapHandle RenderedFrame() {
    // The conversion reads its scale from a global, so the user's value is kept here and put back
    // before the failure check, whatever the outcome. The side limit passed is the largest a
    // stitch file may have when it is read.
    int32_t scale = g_ConvertScale;
    g_ConvertScale = 1;
    ImageBuffer image;
    int made = ConvertKnitToBitmap(&image, kStitchDibMaxSide, kStitchDibMaxSide, 0);
    g_ConvertScale = scale;
    if (!made) return nullptr;
    BitmapHandle bitmap = BitmapOfImage(image);
    // The bitmap has its own copy of the pixels, so the image can go.
    FreeImage(&image);
    return bitmap;
}

int PicturesFromFrame(WindowHandle dialog, NewStitch* s) {
    // A negative left edge means that no frame is set.
    if (g_FrameRect.left < 0) {
        WarnNoFrame();
        return 0;
    }
    bool knit = SendDialogItemMessage(dialog, kKnitImage, BM_GETCHECK, 0, 0) == BST_CHECKED;
    BitmapHandle picture = knit ? RenderedFrame() : FramedPixels();
    if (!picture) return 0;
    // The one picture serves all three blocks.
    s->pictures[0] = picture;
    return 1;
}

int PicturesFromFiles(WindowHandle dialog, NewStitch* s) {
    // All three files are needed. On a failure, the pictures made so far stay in `s`, and OkAdd
    // frees them.
    for (int i = 0; i < 3; ++i) {
        std::string path = ItemText(dialog, kFileEdits[i]);
        ImageBuffer image;
        if (path.empty() || LoadImageBgr24(path.c_str(), &image) != IMAGING_OK) {
            ShowUiTextMessage(dialog, kWarningStyle, kOwnTextStitchPictureUnreadable, path);
            return 0;
        }
        s->pictures[i] = BitmapOfImage(image);
        FreeImage(&image);
        if (!s->pictures[i]) return 0;
    }
    return 1;
}

int WriteNewStitch(int fd, void* context) {
    const NewStitch* s = static_cast<const NewStitch*>(context);
    // The stream gets a duplicate, so that fclose closes only the copy and the caller's descriptor
    // stays open.
    int copy = dup(fd);
    FILE* file = copy >= 0 ? fdopen(copy, "wb") : nullptr;
    if (!file) return 0;
    const char* markers[3] = {kS1StitchMarker, kS2StitchMarker, kPrintStitchMarker};
    int ok = 1;
    // The markers follow the order of the pictures and of the three file boxes: small, large,
    // print. The first failed block ends the loop.
    for (int i = 0; i < 3 && ok; ++i)
        ok = WriteStitchBitmapBlock(nullptr, s->pictures[i] ? s->pictures[i] : s->pictures[0], file,
                                    markers[i]);
    ok = ok && WriteStitchHeaderBlock(file, s->stitches, s->rows);
    // Buffered bytes may go out only in fclose, so its result counts as part of writing. It stands
    // first in the condition so that the stream is closed even after a failed block.
    return std::fclose(file) == 0 && ok;
}

int ReadCount(WindowHandle dialog, int id, int32_t* value) {
    bool ok = false;
    int v = GetDialogItemInt(dialog, id, &ok, true);
    // The same range DecodeStitchFile accepts, so a larger count cannot produce a file that the
    // reader refuses. `value` stays as it was on failure.
    if (!ok || v < 1 || v > kMaxStitchCells) return 0;
    *value = v;
    return 1;
}

void OkAdd(WindowHandle dialog) {
    NewStitch s;
    std::string name = ItemText(dialog, kNameEdit), folder = PageFolder();
    // Bad input only beeps and leaves the dialog open, so the user can correct it.
    if (folder.empty() || !IsValidStitchName(name.c_str()) ||
        !ReadCount(dialog, kStitchesEdit, &s.stitches) || !ReadCount(dialog, kRowsEdit, &s.rows))
        return Beep();
    int made = s_Dialog.sourceMode == kStitchSourceFiles ? PicturesFromFiles(dialog, &s)
                                                         : PicturesFromFrame(dialog, &s);
    std::string path = folder + name;
    // Closes the dialog only once the file is written. When the pictures failed, neither branch
    // runs and the dialog stays open; the pictures are freed in each case.
    if (made && !ReplaceFileByWriter(path, WriteNewStitch, &s))
        ShowUiTextMessage(dialog, kWarningStyle, kOwnTextStitchNotWritten, path);
    else if (made)
        EndDialog(dialog, IDOK);
    FreeNewStitch(&s);
}

void CreatePageFolder(WindowHandle dialog) {
    // PageNameDlgProc writes up to 200 bytes through this pointer, so the two sizes must be
    // changed together.
    char name[200] = {};
    if (RunModalDialog(g_hLanguageModule, kStitchPageNameTemplate, dialog, PageNameDlgProc,
                       LPARAM(name)) != IDOK)
        return;
    if (!CreateStitchPage(FileNameFromWindowText(name).c_str())) return Beep();
    FillStitchPageTabs(dialog);
    ShowPage(dialog, int(s_Dialog.pages.size()) - 1);
}

void DeletePageFolder(WindowHandle dialog) {
    if (s_Dialog.pages.empty()) return;
    DeleteStitchPage(s_Dialog.pages[size_t(s_Dialog.page)]);
    FillStitchPageTabs(dialog);
    // The same index now stands for the page that followed. After deleting the last of 4 pages,
    // index 3 is clamped to 2.
    ShowPage(dialog, s_Dialog.page);
}

void RenamePage(WindowHandle dialog) {
    if (s_Dialog.pages.empty()) return;
    std::string name = ItemText(dialog, kPageEdit);
    if (!RenameStitchPage(s_Dialog.pages[size_t(s_Dialog.page)], name.c_str())) return Beep();
    FillStitchPageTabs(dialog);
    // A new name can move the page within the list, so it is searched for again. If it is not
    // found, the index equals the page count and is clamped to the last page.
    auto at = std::find(s_Dialog.pages.begin(), s_Dialog.pages.end(), name);
    ShowPage(dialog, int(at - s_Dialog.pages.begin()));
}

void OnOk(WindowHandle dialog) {
    if (!s_Dialog.adding) return OkLoad(dialog);
    // Return pressed in the page name box also arrives as IDOK, so the focus tells renaming a page
    // from adding a stitch.
    if (GetFocus() == GetDialogItem(dialog, kPageEdit)) return RenamePage(dialog);
    OkAdd(dialog);
}

void OnCommand(WindowHandle dialog, WPARAM wParam) {
    int id = LowWord(wParam), code = HighWord(wParam);
    if (id >= kFirstPreview && id < kFirstPreview + kPreviews)
        return PickPreview(dialog, id - kFirstPreview, code == BN_DOUBLECLICKED);
    if (id >= kFirstLabel && id < kFirstLabel + kPreviews)
        return PickPreview(dialog, id - kFirstLabel, code == STN_DBLCLK);
    // The chosen label depends on the typed name, so the labels are repainted at each change and
    // LabelColour decides again.
    if (id == kNameEdit && code == EN_CHANGE) {
        for (int k = 0; k < kPreviews; ++k)
            InvalidateRect(GetDialogItem(dialog, kFirstLabel + k), nullptr, true);
        return;
    }
    if (id == IDOK) return OnOk(dialog);
    if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return;
    }
    // The commands below belong to the adding form.
    if (!s_Dialog.adding) return;
    if (id == kCreateFolder) return CreatePageFolder(dialog);
    if (id == kDeleteFolder) return DeletePageFolder(dialog);
    if (id == kAdvanced) {
        s_Dialog.sourceMode =
            s_Dialog.sourceMode == kStitchSourceFrame ? kStitchSourceFiles : kStitchSourceFrame;
        ShowSourceMode(dialog);
    }
}

intptr_t LibraryDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam,
                        bool adding) {
    switch (message) {
    case WM_INITDIALOG:
        OpenDialog(dialog, adding);
        // Returning 0 tells the dialog manager to leave the focus on the name box, where
        // OpenDialog put it.
        return 0;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DrawItemInfo*>(lParam);
        if (item.controlType == ODT_TAB)
            DrawPageTab(item);
        else if (item.controlId >= kFirstPreview && item.controlId < kFirstPreview + kPreviews)
            DrawStitchPreviewButton(item);
        return 1;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
        // This notice comes after the tab has changed, so the current selection is already the new
        // page.
        if (header->id == uintptr_t(kTabs) && header->code == TCN_SELCHANGE)
            ShowPage(dialog, int(SendDialogItemMessage(dialog, kTabs, TCM_GETCURSEL, 0, 0)));
        return 0;
    }
    case WM_VSCROLL:
        Scroll(dialog, LowWord(wParam), HighWord(wParam));
        return 0;
    case WM_CTLCOLORSTATIC:
        return LabelColour(dialog, wParam, lParam);
    case WM_COMMAND:
        OnCommand(dialog, wParam);
        return 1;
    case WM_DESTROY:
        if (s_Dialog.background) DeleteObject(s_Dialog.background);
        s_Dialog.background = nullptr;
        return 0;
    }
    return 0;
}

} // namespace

// Still answers after the dialog has closed: s_Dialog keeps its values until the next one opens.
int StitchDialogPage() {
    return s_Dialog.page;
}

int StitchDialogSourceMode() {
    return s_Dialog.sourceMode;
}

int LoadStitchFromPage(const char* page, const char* name) {
    char key[52];
    // The table knows stitches by name without extension, cut to 51 bytes, so the search needs the
    // same form.
    StitchNameOfPath(name, key);
    // Saved before loading, so the name is remembered even if the file then fails.
    std::snprintf(g_LastUsedKnitStitchName, sizeof g_LastUsedKnitStitchName, "%s", name);
    WriteKnitStitchLibrarySettings(g_UserName);
    // A stitch already in the table is chosen again without reading its file.
    int32_t slot = FindStitchByName(key);
    if (slot >= 0) {
        g_CurrentStitch = slot;
        return 1;
    }
    slot = FindFreeStitchSlot();
    // A full table leaves the current stitch as it was, whereas a file that cannot be read, below,
    // leaves none chosen.
    if (slot < 0) return 0;
    std::string path = StitchLibraryFolder() + page + "/" + name;
    StitchRecord record = ReadStitchFile(path.c_str(), kS1StitchMarker, kS2StitchMarker);
    if (record.state == kStitchUnusable) {
        g_CurrentStitch = -1;
        return 0;
    }
    // The copy takes over the bitmaps and grids along with the fields, so the local record must
    // not be released.
    auto* kept = static_cast<StitchRecord*>(AllocOrWarn(sizeof(StitchRecord), 0));
    *kept = record;
    g_StitchTable[slot] = kept;
    g_CurrentStitch = slot;
    // Comes after the slot is filled, since the builder is given only the slot number.
    if (g_WorkMode == kWorkModeKnitS2) BuildKnitS2StitchImages(slot);
    return 1;
}

intptr_t LoadStitchDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return LibraryDlgProc(dialog, message, wParam, lParam, false);
}

intptr_t AddStitchDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return LibraryDlgProc(dialog, message, wParam, lParam, true);
}

intptr_t PageNameDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Keeps the caller's buffer for the OK command. On cancel it is left untouched, and the
        // result 0 tells CreatePageFolder to stop.
        SetWindowUserData(dialog, lParam);
        SetFocus(GetDialogItem(dialog, kNameEdit));
        return 0;
    }
    if (message != WM_COMMAND) return 0;
    if (LowWord(wParam) == IDOK) {
        char* buffer = reinterpret_cast<char*>(GetWindowUserData(dialog));
        if (buffer) GetDialogItemText(dialog, kNameEdit, buffer, 200);
        EndDialog(dialog, IDOK);
    } else if (LowWord(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
    }
    return 1;
}

void StitchStructureProc() {
    RunModalDialog(g_hLanguageModule, kStitchStructureTemplate, g_hMainWindow, LoadStitchDlgProc,
                   0);
    // Once the dialog has closed, sets the state of this command's own record among the first
    // three back to 0. The count is tested before indexing, as there may be fewer than three.
    for (int i = 1; i <= 3; ++i)
        if (g_SubCommands && g_SubCommandCount >= i &&
            g_SubCommands[i - 1].action == HandlerAction(StitchStructureProc))
            g_SubCommands[i - 1].state = 0;
}

LRESULT StitchLibraryProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_COMMAND_END) return 0;
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    RunModalDialog(g_hLanguageModule, kStitchStructureTemplate, g_hMainWindow, AddStitchDlgProc, 0);
    // The dialog is modal, so the command is already over here and reports its own end.
    SendToMain(UM_COMMAND_END, 0, 0);
    return 0;
}
