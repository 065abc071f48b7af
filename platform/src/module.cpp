#include "platform/module.h"

#include "platform/resource_data.h"

#include <dlfcn.h>
#include <limits.h>
#include <string>
#include <unistd.h>

struct ModuleRecord {
    void* handle; // dlopen handle; null for the program itself
};

// The program's own resources; weak so that binaries without resources still link.
extern "C" const ResourceDirectory g_ModuleResources __attribute__((weak));

namespace {

ModuleRecord g_ProgramModule{nullptr};

std::string ReadProgramFolder() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "./";
    std::string s(path, size_t(n));
    size_t slash = s.rfind('/');
    return slash == std::string::npos ? "./" : s.substr(0, slash + 1);
}

} // namespace

const char* GetProgramFolder() {
    static const std::string folder = ReadProgramFolder();
    return folder.c_str();
}

ModuleHandle LoadModule(const char* path) {
    if (!path) return nullptr;
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    return new ModuleRecord{handle};
}

void* FindModuleSymbol(ModuleHandle module, const char* name) {
    if (!module || !module->handle || !name) return nullptr;
    return dlsym(module->handle, name);
}

void FreeModule(ModuleHandle module) {
    if (!module || module == &g_ProgramModule) return;
    dlclose(module->handle);
    delete module;
}

ModuleHandle GetProgramModule() {
    return &g_ProgramModule;
}

const ResourceDirectory* GetModuleResources(ModuleHandle module) {
    if (!module) return nullptr;
    if (module == &g_ProgramModule) return &g_ModuleResources ? &g_ModuleResources : nullptr;
    return static_cast<const ResourceDirectory*>(
        FindModuleSymbol(module, RESOURCE_DIRECTORY_SYMBOL));
}
