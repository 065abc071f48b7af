// The desktop shell's "open" action, and a plain sleep.
#pragma once

#include <cstdint>

// Hands a file (or URL) to xdg-open, started directly without a shell and not waited for.
// Answers 1 when the opener was started; whether it found an application is its own affair.
int OpenWithDesktop(const char* path);

void SleepMilliseconds(uint32_t milliseconds);
