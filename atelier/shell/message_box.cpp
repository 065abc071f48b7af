/*
 * Formats a message into the shared buffer from kMessageScratchOffset on and shows it in a box; UI
 * texts get their "%s" marks filled first and then go in as the argument of "%s".
 */
#include "shell/message_box.h"

#include "shell/ui_string.h"

#include "platform/window.h"

#include <cstdarg>
#include <cstdio>

int ShowMessageBox(WindowHandle owner, uint32_t style, const char* caption, const char* format,
                   ...) {
    if (!format || !*format) return 1;
    char* text = g_MessageBuffer + kMessageScratchOffset;
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, kMessageBufferSize - kMessageScratchOffset, format, args);
    va_end(args);
    if (!*text) return 1;
    WindowHandle focus = GetFocus();
    int answer = ShowMessageBox(owner, text, caption ? caption : " ", style);
    // The window that had the focus gets it back, unless it was destroyed while the box was up.
    if (focus && IsWindow(focus)) SetFocus(focus);
    return answer;
}

int ShowUiTextMessage(WindowHandle owner, uint32_t style, int text, const std::string& insert) {
    return ShowMessageBox(owner, style, nullptr, "%s", UiTextWithInserts(text, {insert}).c_str());
}

std::string UiTextWithInserts(int text, std::initializer_list<std::string> inserts) {
    char format[kMessageScratchOffset];
    GetUiString(text, format, sizeof format);
    std::string message = format;
    size_t at = 0;
    for (const std::string& insert : inserts) {
        at = message.find("%s", at);
        // Inserts left over once the marks run out are dropped.
        if (at == std::string::npos) break;
        message.replace(at, 2, insert);
        // The search resumes behind the insert, so a "%s" within a folder name is not taken for
        // the next mark.
        at += insert.size();
    }
    return message;
}
