// Reads and answers the next message box from inside its own loop.
#pragma once

#include "../support/window_classes.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <string>

// Holds the text of the last box read; ReadNextBox empties it first, so it stays empty if no box
// text could be read.
inline std::string s_boxText;

inline constexpr uint32_t kReadBox = WM_USER + 720;

inline LRESULT BoxReaderProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != kReadBox) return DefWindowProc(window, message, wParam, lParam);
    char text[512];
    if (ReadMessageBoxText(text, sizeof text)) s_boxText = text;
    return AnswerMessageBox(IDOK);
}

// Call before the step that opens the box: the message is only posted, so it waits until a loop
// dispatches it.
inline void ReadNextBox() {
    static WindowHandle reader = nullptr;
    if (!IsWindow(reader)) reader = CreateMessageWindow("TransformBoxReader", BoxReaderProc);
    s_boxText.clear();
    PostMessage(reader, kReadBox, 0, 0);
}
