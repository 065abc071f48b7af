// Message boxes and the beep. Texts are Windows-1252.
#pragma once

#include "platform/types.h"

constexpr uint32_t MB_OK = 0x00000000;
constexpr uint32_t MB_OKCANCEL = 0x00000001;
constexpr uint32_t MB_YESNOCANCEL = 0x00000003;
constexpr uint32_t MB_YESNO = 0x00000004;
constexpr uint32_t MB_ICONERROR = 0x00000010;
constexpr uint32_t MB_ICONQUESTION = 0x00000020;
constexpr uint32_t MB_ICONWARNING = 0x00000030;
constexpr uint32_t MB_ICONEXCLAMATION = 0x00000030;
constexpr uint32_t MB_ICONINFORMATION = 0x00000040;
constexpr uint32_t MB_APPLMODAL = 0x00000000;
constexpr uint32_t MB_TASKMODAL = 0x00002000; // with no owner: every top-level is disabled

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Modal to the owner (null: to nothing, or to every top-level window with MB_TASKMODAL);
// timers and paints go on meanwhile; the focus goes back where it was. Answers IDOK,
// IDCANCEL, IDYES or IDNO; 0 when the layer is not running. A null caption shows "Error".
int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t flags);
void Beep();
// The beeps sounded since start: a beep leaves no other trace to check a refusal by.
int BeepCount();
