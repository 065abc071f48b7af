/*
 * Finds a resource in a module's directory by name or by number, scanning the entries in order and
 * returning a pointer to the first match, not a copy. Null covers a missing directory, an unusable
 * key and no match.
 */
#include "platform/resource.h"

#include "platform/module.h"

namespace {

// ASCII only, whatever the locale: resource names are plain ASCII.
bool SameNameIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char ca = (*a >= 'a' && *a <= 'z') ? char(*a - 32) : *a;
        char cb = (*b >= 'a' && *b <= 'z') ? char(*b - 32) : *b;
        if (ca != cb) return false;
        // Both names end here together; AB against ABC has already failed above.
        if (!ca) return true;
    }
}

} // namespace

const ResourceEntry* FindResourceByName(ModuleHandle module, ResourceKind kind, const char* name) {
    const ResourceDirectory* directory = GetModuleResources(module);
    if (!directory || !name) return nullptr;
    for (uint32_t i = 0; i < directory->count; ++i) {
        const ResourceEntry& e = directory->entries[i];
        if (e.kind == kind && e.name && SameNameIgnoringCase(e.name, name)) return &e;
    }
    return nullptr;
}

const ResourceEntry* FindResourceById(ModuleHandle module, ResourceKind kind, int id) {
    const ResourceDirectory* directory = GetModuleResources(module);
    if (!directory || id < 0) return nullptr;
    for (uint32_t i = 0; i < directory->count; ++i) {
        const ResourceEntry& e = directory->entries[i];
        // Named entries are skipped, even if their id is equal.
        if (e.kind == kind && !e.name && e.id == id) return &e;
    }
    return nullptr;
}
