// Sending and posting messages, the one message queue, and message loops.
//
// Input and posted messages wait in one queue in arrival order. Getting or peeking takes
// the first queued message that passes the filter; when none does, WM_QUIT (after
// PostQuitMessage), then WM_TIMER for a due timer, then WM_PAINT for a visible window
// with an invalid area. A filter passes a message when its window is the filter window
// or one of its descendants (or the filter window is null) and its identifier lies in
// [first, last] (or both are 0).
#pragma once

#include "platform/types.h"

// Calls the window's procedure at once and answers its result; re-entrant. 0 for a null
// or destroyed window.
LRESULT SendMessage(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Appends to the queue; false for a destroyed window. A null window posts a message that
// GetMessage answers with and DispatchMessage ignores.
bool PostMessage(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Waits (letting the toolkit process its events) until a message passes the filter.
// Answers false for WM_QUIT, whose wParam is the exit code.
bool GetMessage(Message* out, WindowHandle window, uint32_t first, uint32_t last);
// Processes pending toolkit events once without waiting, then looks. With remove false
// the message stays where it is.
bool PeekMessage(Message* out, WindowHandle window, uint32_t first, uint32_t last, bool remove);
// Waits until a message is available or the time has passed; answers whether one is.
bool WaitMessage(int timeoutMs);
// Turns WM_KEYDOWN / WM_SYSKEYDOWN into WM_CHAR / WM_SYSCHAR, placed first in the queue,
// when the key gives a character. Answers whether it did.
bool TranslateMessage(const Message* message);
// Calls the procedure of the message's window; 0 for a null or destroyed window.
LRESULT DispatchMessage(const Message* message);

// Dispatches whatever is available now (queued, due timers, paints) without waiting,
// at most maxMessages; answers how many were dispatched. Tests and long operations use it.
int DispatchPendingMessages(int maxMessages);

// A modal loop: disables the owner's top-level window (when it is enabled), dispatches
// messages until *done becomes true, re-enables the owner and gives the focus back to the
// window that had it. `filter`, when set, sees each message first and answers true when
// it dealt with it (dialog keys). Answers false when WM_QUIT ended the loop; the quit is
// posted again for the outer loop.
using ModalFilter = bool (*)(Message* message, void* context);
bool RunModalLoop(WindowHandle owner, const bool* done, ModalFilter filter, void* context);
