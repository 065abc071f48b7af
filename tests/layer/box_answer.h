// Presses a chosen button (IDOK, IDCANCEL, IDYES, IDNO) in the next message box from inside
// its own loop, counting the boxes answered.
#pragma once

#include "../support/window_classes.h"
#include "shell/private_messages.h"

#include "platform/input.h"
#include "platform/loop.h"
#include "platform/window.h"

#include <string>

inline int s_boxAnswers = 0;
inline std::string s_lastBoxText;

inline constexpr uint32_t kAnswerWith = WM_USER + 720;

inline LRESULT BoxAnswerWithProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                 LPARAM lParam) {
    if (message != kAnswerWith) return DefWindowProc(window, message, wParam, lParam);
    char text[8192] = {};
    if (ReadMessageBoxText(text, sizeof text)) s_lastBoxText = text;
    s_boxAnswers += AnswerMessageBox(int(wParam));
    return 0;
}

inline void AnswerNextBoxWith(int answer) {
    static WindowHandle answerer = nullptr;
    if (!IsWindow(answerer))
        answerer = CreateMessageWindow("LayerTestBoxAnswerer", BoxAnswerWithProc);
    PostMessage(answerer, kAnswerWith, WPARAM(answer), 0);
}
