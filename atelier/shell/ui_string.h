// UI texts from the language module, with the continuation rule.
#pragma once

#include "platform/types.h"

constexpr int kMessageBufferSize = 8192;
constexpr int kMessageScratchOffset = 6144;

extern ModuleHandle g_hLanguageModule;
// 8192-byte shared text buffer: texts at 0, drawing at 2048, formatting and scratch at 6144.
extern char g_MessageBuffer[kMessageBufferSize];
// Character set of every UI font: 128 when the module's language is "Japanese", else 0.
extern int g_UiCharSet;

// Loads "textpack.so" from the program folder; a missing module leaves texts empty.
void LoadLanguageModule();
void FreeLanguageModule();

// Fills out (at least outSize bytes) with text `number` as shown, continuation resolved.
void GetUiString(int number, char* out, size_t outSize = kMessageScratchOffset);
