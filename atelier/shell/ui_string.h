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

// Checks "textpack.so" in the program folder before anything loads it and says on stderr
// what is wrong with it. A missing module leaves texts empty and answers 1; a damaged one
// answers 0, since loading it would fault inside the system loader.
int CheckLanguageModule(const char* programFolder);
// Loads "textpack.so" from the program folder; a missing module leaves texts empty.
void LoadLanguageModule();
void FreeLanguageModule();

// Fills out (at least outSize bytes) with text `number` as shown, continuation resolved; the
// program's own texts (shell/program_texts.h) too. Without the module every text is empty.
void GetUiString(int number, char* out, size_t outSize = kMessageScratchOffset);
// Shows UI text `number` in the dialog item `id`.
void SetDialogItemUiText(WindowHandle dialog, int id, int number);
