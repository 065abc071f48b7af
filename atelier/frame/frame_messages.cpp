/*
 * Sends the frame tools' redraw requests and warnings through the Drawing Area or its parent, the
 * main window. Without a Drawing Area the messages are dropped, while a warning still appears,
 * without an owner.
 */
#include "frame/frame_messages.h"

#include "drawarea/draw_area.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"

#include "platform/cursor.h"
#include "platform/loop.h"
#include "platform/window.h"

LRESULT SendToMain(uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (!g_hDrawArea) return 0;
    return SendMessage(GetParent(g_hDrawArea), message, wParam, lParam);
}

void RedrawViewInPlace() {
    SendToMain(UM_REDRAW_VIEW, 2, MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
}

void RedrawDrawAreaInPlace() {
    if (!g_hDrawArea) return;
    SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
}

void WarnUiText(int number) {
    char text[kMessageScratchOffset];
    GetUiString(number, text, sizeof text);
    WindowHandle owner = g_hDrawArea ? GetParent(g_hDrawArea) : nullptr;
    // The text goes in as an argument, so a percent sign in it is not taken for a format.
    ShowMessageBox(owner, MB_TASKMODAL | MB_ICONWARNING, nullptr, "%s", text);
}

void WarnNoFrame() {
    WarnUiText(1);
}

CursorHandle ShowWaitCursor() {
    return SetCursor(LoadSystemCursor(IDC_WAIT));
}
