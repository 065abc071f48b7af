/*
 * Keeps the registered window classes in one table for the whole program, keyed by lower-case name
 * so that lookups ignore case. Registration puts a record there once, and the other functions
 * reach it through FindClassRecord or through a live window's `cls`. The table owns the records,
 * so pointers to them hold only until FreeClassRecords empties it.
 */
#include "window_internal.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

std::map<std::string, std::unique_ptr<WindowClassRecord>> g_Classes; // by lower-case name

std::string LowerCase(const char* name) {
    std::string s(name);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

} // namespace

WindowClassRecord* FindClassRecord(const char* name) {
    if (!name) return nullptr;
    auto it = g_Classes.find(LowerCase(name));
    return it == g_Classes.end() ? nullptr : it->second.get();
}

bool RegisterWindowClass(const WindowClass& cls) {
    if (!cls.name || !*cls.name || !cls.proc) return false;
    if (FindClassRecord(cls.name)) return false;
    auto record = std::make_unique<WindowClassRecord>();
    record->name = cls.name;
    record->info = cls;
    // The caller's string may go away after the call, so the stored info points at the record's
    // own copy. The record stays put on the heap while its unique_ptr moves into the map, which
    // keeps this pointer good.
    record->info.name = record->name.c_str();
    g_Classes.emplace(LowerCase(cls.name), std::move(record));
    return true;
}

bool GetWindowClassInfo(const char* name, WindowClass* out) {
    WindowClassRecord* record = FindClassRecord(name);
    if (!record || !out) return false;
    *out = record->info;
    return true;
}

int GetWindowClassName(WindowHandle window, char* buffer, int size) {
    if (!IsLiveWindow(window) || !buffer || size <= 0) return 0;
    const std::string& name = window->cls->name;
    // One place is kept for the terminator: a name of 6 letters in a buffer of 4 is cut to 3, and
    // 3 is returned.
    int n = std::min(int(name.size()), size - 1);
    std::copy_n(name.data(), n, buffer);
    buffer[n] = '\0';
    return n;
}

CursorHandle SetWindowClassCursor(WindowHandle window, CursorHandle cursor) {
    if (!IsLiveWindow(window)) return nullptr;
    CursorHandle previous = window->cls->info.cursor;
    // The cursor lies in the class record, so the change reaches the other windows that share the
    // class too.
    window->cls->info.cursor = cursor;
    return previous;
}

void FreeClassRecords() {
    g_Classes.clear();
}
