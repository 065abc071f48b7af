/*
 * Loads shared libraries, finds symbols in them and gives access to the resource directories that
 * they or the program carry. LoadModule first has the file read whole into memory and its ELF
 * structure checked, and calls dlopen on it only when that check passes. A loaded module is a heap
 * record that belongs to the caller until FreeModule; the program's own module is a static record
 * that FreeModule leaves alone.
 */
#include "platform/module.h"

#include "platform/files.h"
#include "platform/resource_data.h"

#include <dlfcn.h>
#include <limits.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

struct ModuleRecord {
    void* handle; // dlopen handle; null for the program itself
};

// The program's own resources; weak so that binaries without resources still link.
extern "C" const ResourceDirectory g_ModuleResources __attribute__((weak));

namespace {

ModuleRecord g_ProgramModule{nullptr};

// Far above any library of the program; a larger file is not read into memory.
constexpr off_t kMaxModuleFileBytes = off_t(1) << 30;

int ReadModuleFile(const char* path, std::vector<uint8_t>& bytes, const char** reason) {
    FILE* file = OpenRegularFileForReading(path);
    if (!file) {
        bool exists = PathExists(path);
        *reason = exists ? "not a readable regular file" : "missing";
        return exists ? MODULE_FILE_DAMAGED : MODULE_FILE_MISSING;
    }
    struct stat st;
    int state = MODULE_FILE_SOUND;
    if (fstat(fileno(file), &st) != 0 || st.st_size > kMaxModuleFileBytes) {
        *reason = "unreadable or too large";
        state = MODULE_FILE_DAMAGED;
    } else {
        bytes.resize(size_t(st.st_size));
        if (fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            *reason = "cannot be read whole";
            state = MODULE_FILE_DAMAGED;
        }
    }
    fclose(file);
    return state;
}

std::string ReadProgramFolder() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "./";
    std::string s(path, size_t(n));
    size_t slash = s.rfind('/');
    // The slash is kept so that a file name can be appended: /opt/app/tool gives /opt/app/.
    return slash == std::string::npos ? "./" : s.substr(0, slash + 1);
}

} // namespace

const char* GetProgramFolder() {
    static const std::string folder = ReadProgramFolder();
    return folder.c_str();
}

int CheckModuleFile(const char* path, const char** reason) {
    const char* why = nullptr;
    std::vector<uint8_t> bytes;
    int state = ReadModuleFile(path, bytes, &why);
    if (state == MODULE_FILE_SOUND && !CheckElfImage(bytes.data(), bytes.size(), &why))
        state = MODULE_FILE_DAMAGED;
    if (reason) *reason = why;
    return state;
}

ModuleHandle LoadModule(const char* path) {
    if (!path || CheckModuleFile(path, nullptr) != MODULE_FILE_SOUND) return nullptr;
    // RTLD_NOW makes an unresolved symbol fail the load here instead of a later call; RTLD_LOCAL
    // keeps the library's symbols from resolving those of libraries loaded later.
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    return new ModuleRecord{handle};
}

void* FindModuleSymbol(ModuleHandle module, const char* name) {
    // The program's record has a null handle, so a lookup by name in it gives null.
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
    // The weak symbol has a null address when no resources were linked in.
    if (module == &g_ProgramModule) return &g_ModuleResources ? &g_ModuleResources : nullptr;
    return static_cast<const ResourceDirectory*>(
        FindModuleSymbol(module, RESOURCE_DIRECTORY_SYMBOL));
}
