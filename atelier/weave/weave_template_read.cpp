/*
 * Cuts two strips from a picture, one along its top and one down its left side, for the dummy
 * rulers to show. The picture comes from the framed part of the image, a file, the clipboard or a
 * disk clip, and each source ends up in the same strip maker through a function that yields one
 * row at a time, top row first. Each command clears its own button state on every way out. The
 * strips are copies, so a source can be freed as soon as they are made.
 */
#include "weave/weave_template_read.h"

#include "drawarea/image_buffers.h"
#include "file/floating_image.h"
#include "file/read_command.h"
#include "frame/disk_clipboard.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "weave/weave_template_strip.h"
#include "weave/weave_windows.h"

#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "platform/file_dialog.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>
#include <vector>

SubCommandTable<4> g_ReadTemplateSubCommands;

namespace {

constexpr int kTextNoClipboardPicture = 3, kTextUnreadable = 33;
constexpr int kPathSize = 300;

struct FrameArea {
    int32_t left, top;
};

// Row y counts down from the area's top, and the address returned is already at its left edge, so
// the caller needs no column offset.
const uint8_t* ImageRow(const void* picture, int32_t y) {
    const FrameArea* a = static_cast<const FrameArea*>(picture);
    return g_ImageBits + ImagePixelIndex(a->left, a->top + y) * kBytesPerPixel;
}

const uint8_t* BitmapRow(const void* picture, int32_t y) {
    const ImageBuffer* b = static_cast<const ImageBuffer*>(picture);
    // For a bottom-up bitmap 100 rows high, picture row 0 is stored row 99.
    int32_t row = b->bottomUp ? b->height - 1 - y : y;
    return b->bits + size_t(row) * size_t(b->stride);
}

// A strip of `rows` rows, `columns` wide, from the picture's column `first` on; rows
// bottom-up, as the dummy rulers read them.
uint8_t* CopyStrip(const uint8_t* (*rowOf)(const void*, int32_t), const void* picture,
                   int32_t columns, int32_t rows) {
    // Rows are packed at three bytes a pixel with no padding, whatever the source's stride.
    size_t stride = size_t(columns) * 3;
    uint8_t* strip = static_cast<uint8_t*>(AllocOrWarn(stride * size_t(rows) + 10, 0));
    if (!strip) return nullptr;
    // Picture rows arrive top first and are stored from the end: of 20 rows, row 0 lands in slot
    // 19.
    for (int32_t y = 0; y < rows; ++y)
        std::memcpy(strip + size_t(rows - 1 - y) * stride, rowOf(picture, y), stride);
    return strip;
}

void RepaintDummyRulers() {
    for (WindowHandle w : {g_hHorizontalWeaveDummyRuler, g_hVerticalWeaveDummyRuler})
        if (w) InvalidateRect(w, nullptr, true);
}

void ClearOwnState(int index) {
    g_ReadTemplateSubCommands[index].state = 0;
}

void UseFloatingImage() {
    // The strips must be copied out before the floating image, which holds the pixels, is freed.
    LoadTemplateStrips(g_FloatBitmap);
    FreeFloatingImage(0);
}

void LoadFileAsTemplate(const char* path) {
    int result = LoadFileToFloatingImage(path);
    // Only an unreadable file brings a warning here; any other result but success ends silently.
    // The floating image is freed in each case.
    if (result == kLoadRead) return UseFloatingImage();
    if (result == kLoadUnreadable) WarnUiText(kTextUnreadable);
    FreeFloatingImage(0);
}

void EnableWindowIfAny(WindowHandle window) {
    if (window) EnableWindow(window, true);
}

} // namespace

int32_t TemplateStripLimit() {
    return int32_t(20 * g_UiScaleX);
}

// The horizontal strip keeps the full width and the first rows, the vertical one the full height
// and the first columns. At scale 1 a 640 x 480 picture gives 640 x 20 and 20 x 480. Answers 1
// only when both could be allocated.
int MakeTemplateStrips(const uint8_t* (*rowOf)(const void*, int32_t), const void* picture,
                       int32_t width, int32_t height) {
    // Checked before the old strips are freed, so an empty area leaves the current template in
    // place.
    if (width < 1 || height < 1) return 0;
    FreeWeaveTemplateStrips();
    // Keeps at least one row and column even if the scaled limit comes out as 0.
    int32_t limit = std::max(TemplateStripLimit(), 1);
    int32_t rows = std::min(height, limit), columns = std::min(width, limit);
    g_WeaveTemplateStripH = CopyStrip(rowOf, picture, width, rows);
    g_WeaveTemplateStripV = CopyStrip(rowOf, picture, columns, height);
    // Each strip's sizes are set only if that strip exists; one may succeed without the other.
    if (g_WeaveTemplateStripH) g_TemplateWidth = width, g_TemplateStripRows = rows;
    if (g_WeaveTemplateStripV) g_TemplateStripColumns = columns, g_TemplateHeight = height;
    RepaintDummyRulers();
    return g_WeaveTemplateStripH && g_WeaveTemplateStripV;
}

int LoadTemplateStrips(const ImageBuffer& bitmap) {
    // The copying assumes three bytes a pixel, so other depths are refused rather than converted.
    if (!bitmap.bits || bitmap.bitsPerPixel != 24) return 0;
    return MakeTemplateStrips(BitmapRow, &bitmap, bitmap.width, bitmap.height);
}

LRESULT ReadTemplateProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        if (g_hWeaveStatus) ShowWindow(g_hWeaveStatus, SW_HIDE);
        SendToMain(UM_TOOL_STATE, MakeWParam(1, 1), 0);
        return 0;
    case UM_COMMAND_END:
        if (g_hWeaveStatus) ShowWindow(g_hWeaveStatus, SW_SHOW);
        // Each ruler may be absent, hence the null check in the helper.
        EnableWindowIfAny(g_hHorizontalWeavePourRuler);
        EnableWindowIfAny(g_hVerticalWeaveDragRuler);
        EnableWindowIfAny(g_hVerticalWeavePourRuler);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void TextureReadFrameCmd() {
    const Rect& f = g_FrameRect;
    // A left edge of -1 stands for no frame at all.
    if (f.left == -1) {
        WarnNoFrame();
        return ClearOwnState(1);
    }
    // The frame may reach past the image, so it is clipped to it. With left -5 and right 50 the
    // area starts at 0 and is 50 wide; a frame wholly outside gives a width or height below 1,
    // which MakeTemplateStrips refuses.
    FrameArea area = {std::max(f.left, 0), std::max(f.top, 0)};
    int32_t width = std::min(f.right, g_ImageWidth) - area.left;
    int32_t height = std::min(f.bottom, g_ImageHeight) - area.top;
    MakeTemplateStrips(ImageRow, &area, width, height);
    ClearOwnState(1);
}

void TextureReadFileCmd() {
    std::vector<char> path(kPathSize, '\0');
    FileDialogRequest r;
    r.owner = g_hMainWindow;
    r.flags = OFN_HIDEREADONLY;
    r.title = "Read Fabric Effect";
    r.filters = kReadFilters;
    r.filterCount = kReadFilterCount;
    r.path = path.data();
    r.pathSize = int(path.size());
    if (RunOpenFileDialog(&r)) LoadFileAsTemplate(path.data());
    // Reached after a cancelled dialog too, so the button doesn't stay pressed.
    ClearOwnState(2);
}

void TextureReadClipboardCmd() {
    if (!ClipboardHasImage()) {
        WarnUiText(kTextNoClipboardPicture);
        return ClearOwnState(3);
    }
    CursorHandle previous = ShowWaitCursor();
    ImageBuffer picture;
    if (GetClipboardImage(&picture) == IMAGING_OK)
        LoadTemplateStrips(picture);
    else
        WarnUiText(kTextNoClipboardPicture);
    // Both outcomes pass through here, so the picture is released and the earlier cursor restored
    // after a failure as well.
    FreeImage(&picture);
    SetCursor(previous);
    ClearOwnState(3);
}

void TextureReadDiskClipCmd() {
    std::vector<char> path(kPathSize, '\0');
    if (ChooseDiskClipFile(path.data(), int(path.size()))) LoadFileAsTemplate(path.data());
    ClearOwnState(4);
}

void FillReadTemplateSubCommands() {
    struct Sub {
        int32_t tip;
        CommandHandler handler;
    };
    static const Sub kSubs[] = {{1164, TextureReadFrameCmd},
                                {1165, TextureReadFileCmd},
                                {1166, TextureReadClipboardCmd},
                                {1167, TextureReadDiskClipCmd}};
    // The order of kSubs is fixed by the slots: entry i goes to 1 + i, and each handler clears
    // that same number, so the file command, at i = 1, clears 2.
    for (int i = 0; i < 4; ++i)
        SetCommandRecord(&g_ReadTemplateSubCommands[1 + i], kSubs[i].tip, 0, "TEXTURE_READ",
                         "TEXTURE_READ", kKindImmediate, 0, 0, 0, HandlerAction(kSubs[i].handler));
}
