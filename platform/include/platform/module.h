// Modules: the running program and shared libraries loaded by file name.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>

struct ResourceDirectory;

// The folder of the running executable, ending in '/'.
const char* GetProgramFolder();

// 1 when the bytes are a shared library of this machine's ELF class and byte order whose
// program headers, segments and dynamic table all lie inside them, so that the system
// loader can map it without faulting; else 0 with a short reason in *reason (when given).
int CheckElfImage(const uint8_t* bytes, size_t size, const char** reason);

enum ModuleFileState {
    MODULE_FILE_SOUND = 0,
    MODULE_FILE_MISSING = 1,
    MODULE_FILE_DAMAGED = 2, // unreadable, not a regular file, or failing CheckElfImage
};
// Reads the file at path and checks it; *reason (when given) says what is wrong.
int CheckModuleFile(const char* path, const char** reason);

// Loads a shared library by path once its file is sound; null when it is missing, damaged
// or refused by the loader.
ModuleHandle LoadModule(const char* path);
// Looks up an exported symbol afresh; null when the module or the symbol is missing.
void* FindModuleSymbol(ModuleHandle module, const char* name);
void FreeModule(ModuleHandle module);

// The running program itself (its linked-in resources).
ModuleHandle GetProgramModule();

// The module's resource directory; null when it carries none.
const ResourceDirectory* GetModuleResources(ModuleHandle module);
