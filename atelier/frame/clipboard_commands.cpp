#include "frame/clipboard_commands.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "file/floating_image.h"
#include "file/floating_place.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "knit/knit_pattern_file.h"
#include "shell/command_records.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "tools/tool_protocol.h"

#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "platform/window.h"

namespace {

constexpr int kTextNoClipboardImage = 3;
constexpr int kTextClipboardRefused = 222;

void CopyFrameToClipboard() {
    const Rect& f = g_FrameRect;
    if (f.left == -1) {
        WarnNoFrame();
        return;
    }
    CursorHandle cursor = ShowWaitCursor();
    const uint8_t* bottom = g_ImageBits + ImagePixelIndex(f.left, f.bottom - 1) * kBytesPerPixel;
    int copied = PutClipboardImage(bottom, f.right - f.left, f.bottom - f.top,
                                   int64_t(g_ImageWidth) * kBytesPerPixel);
    SetCursor(cursor);
    if (!copied) ShowUiTextMessage(nullptr, MB_OK, kTextClipboardRefused, "");
}

// 1 when the clipboard's image is now the floating image.
int TakeClipboardImage() {
    if (!ClipboardHasImage()) {
        WarnUiText(kTextNoClipboardImage);
        return 0;
    }
    CursorHandle cursor = ShowWaitCursor();
    ImageBuffer picture;
    int result = GetClipboardImage(&picture);
    SetCursor(cursor);
    // An image beyond the kit's limit cannot be taken either.
    if (result != IMAGING_OK) {
        WarnUiText(kTextNoClipboardImage);
        return 0;
    }
    FreeFloatingImage(0);
    g_FloatBitmap = picture;
    g_FloatWidth = picture.width;
    g_FloatHeight = picture.height;
    g_FloatShapePlane = nullptr;
    // A picture from the clipboard brings no stitches: all jersey, with the current tension.
    if (KnitWorkMode()) MakeEmptyReadKnitPattern();
    return 1;
}

// A click before any move puts the picture at the click point, as the placement does.
void PutDownPicture(WindowHandle window, LPARAM lParam) {
    if (g_FloatPlaceRect.left == -1) {
        Point p = MouseImagePoint(window, lParam);
        g_FloatPlaceRect = PlaceFloatingRectAtDragPoint(p.x, p.y, g_FloatDragPoint);
    }
    const Rect& r = g_FloatPlaceRect;
    CommitFloatingImage(r.left, r.top, r.right, r.bottom);
    SendToMain(UM_COMMAND_END, 0, 0);
}

} // namespace

LRESULT PutClipProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_COMMAND_START) {
        CopyFrameToClipboard();
        SendToMain(UM_COMMAND_END, 0, 0);
        return 0;
    }
    if (message == UM_COMMAND_END) return 0;
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT GetClipProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_COMMAND_START) {
        if (!TakeClipboardImage()) {
            SendToolState(0, 1);
            SendToMain(UM_COMMAND_END, 0, 0);
            return 0;
        }
    } else if (message == WM_LBUTTONDOWN && g_ToolState == 1) {
        PutDownPicture(window, lParam);
        return 0;
    }
    // The floating picture follows the mouse, hangs from its drag point and ends as a Read's
    // does.
    return PlaceFloatingImageProc(window, message, wParam, lParam);
}
