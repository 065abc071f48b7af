// Modules: the running program and shared libraries loaded by file name.
#pragma once

#include "platform/types.h"

struct ResourceDirectory;

// The folder of the running executable, ending in '/'.
const char* GetProgramFolder();

// Loads a shared library by path; null when it cannot be loaded.
ModuleHandle LoadModule(const char* path);
// Looks up an exported symbol afresh; null when the module or the symbol is missing.
void* FindModuleSymbol(ModuleHandle module, const char* name);
void FreeModule(ModuleHandle module);

// The running program itself (its linked-in resources).
ModuleHandle GetProgramModule();

// The module's resource directory; null when it carries none.
const ResourceDirectory* GetModuleResources(ModuleHandle module);
