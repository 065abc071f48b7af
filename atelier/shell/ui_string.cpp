/*
 * Fetches the program's visible texts by number from a loadable language module and joins texts
 * stored in several entries. The module file is checked first, then loaded, and loading also
 * settles the character set from one of its texts. Lookups use the shared module handle. Module
 * texts pass through the tail of the shared message buffer, so a lookup overwrites whatever was
 * left there.
 */
#include "shell/ui_string.h"

#include "shell/program_texts.h"

#include "platform/dialog.h"
#include "platform/module.h"

#include <cstdio>
#include <cstring>
#include <string>

ModuleHandle g_hLanguageModule = nullptr;
char g_MessageBuffer[kMessageBufferSize];
int g_UiCharSet = 0;

namespace {

constexpr const char* kLanguageModuleFile = "textpack.so";
constexpr const char* kLookupSymbol = "_Z15SystemGetStringi"; // char* SystemGetString(int)
constexpr const char* kEmptyEntryText = "Cannot load message string\n(low memory?)";
constexpr int kBlankButtonText = 8;
constexpr char kContinued = 0x01;

using LookupFn = char* (*)(int);

// Appends what fits, always leaving out terminated.
void AppendBounded(char* out, size_t outSize, size_t& used, const char* text, size_t len) {
    // One byte is kept for the terminator, so outSize must be at least 1 and used at most outSize
    // - 1. With outSize 10 and used 7 the room is 2: a 5-byte text loses 3 bytes, used becomes 9
    // and the zero goes to out[9].
    size_t room = outSize - 1 - used;
    if (len > room) len = room;
    std::memmove(out + used, text, len);
    used += len;
    out[used] = '\0';
}

} // namespace

int CheckLanguageModule(const char* programFolder) {
    // No separator is added, so programFolder must already end in '/'.
    std::string path = std::string(programFolder) + kLanguageModuleFile;
    const char* reason = nullptr;
    switch (CheckModuleFile(path.c_str(), &reason)) {
    case MODULE_FILE_MISSING:
        std::fprintf(stderr,
                     "atelier: the language module %s is missing; texts and dialogs "
                     "will be empty\n",
                     path.c_str());
        return 1;
    case MODULE_FILE_DAMAGED:
        std::fprintf(stderr,
                     "atelier: the language module %s is damaged (%s); install it "
                     "again\n",
                     path.c_str(), reason ? reason : "unknown");
        return 0;
    }
    return 1;
}

void LoadLanguageModule() {
    std::string path = std::string(GetProgramFolder()) + kLanguageModuleFile;
    g_hLanguageModule = LoadModule(path.c_str());
    // The default outSize of 6144 stops this text short of the scratch area. An empty result
    // compares unequal and gives 0.
    GetUiString(7, g_MessageBuffer);
    g_UiCharSet = std::strcmp(g_MessageBuffer, "Japanese") == 0 ? 128 : 0;
}

void FreeLanguageModule() {
    FreeModule(g_hLanguageModule);
    g_hLanguageModule = nullptr;
}

void GetUiString(int number, char* out, size_t outSize) {
    if (!out || outSize == 0) return;
    out[0] = '\0';
    auto lookup = reinterpret_cast<LookupFn>(FindModuleSymbol(g_hLanguageModule, kLookupSymbol));
    if (!lookup || number == kBlankButtonText) return;
    // Without the module the program's own texts stay empty too, as every other text.
    if (const char* own = FindProgramText(number)) {
        size_t used = 0;
        AppendBounded(out, outSize, used, own, std::strlen(own));
        return;
    }

    char* scratch = g_MessageBuffer + kMessageScratchOffset;
    const size_t scratchSize = kMessageBufferSize - kMessageScratchOffset;
    size_t used = 0;
    // Entry 40 holding "ab\x01" and entry 41 holding "cd" give "abcd": the mark is dropped and the
    // next number is read until a piece ends without it.
    for (int n = number;; ++n) {
        // The piece goes through the scratch area, so `out` may be g_MessageBuffer itself.
        const char* text = lookup(n);
        std::strncpy(scratch, text ? text : "", scratchSize - 1);
        scratch[scratchSize - 1] = '\0';
        size_t len = std::strlen(scratch);
        if (len == 0) {
            // An empty piece discards the pieces gathered so far, so the message stands alone.
            used = 0;
            out[0] = '\0';
            AppendBounded(out, outSize, used, kEmptyEntryText, std::strlen(kEmptyEntryText));
            return;
        }
        if (scratch[len - 1] != kContinued) {
            AppendBounded(out, outSize, used, scratch, len);
            return;
        }
        AppendBounded(out, outSize, used, scratch, len - 1);
    }
}

void SetDialogItemUiText(WindowHandle dialog, int id, int number) {
    char text[kMessageScratchOffset];
    GetUiString(number, text, sizeof text);
    SetDialogItemText(dialog, id, text);
}
