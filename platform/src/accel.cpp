/*
 * Turns the text of an accelerator resource into a table of keys and commands, then tests key
 * messages against it and sends WM_COMMAND for a match. Loading finds a resource entry, parses its
 * text line by line and keeps the table in one map, so later loads of that entry get the same
 * pointer. That map owns the loaded tables, while a table parsed directly from text belongs to its
 * caller. Translation only reads a table and takes its entries in the order of the text.
 */
#include "window_internal.h"

#include "platform/accel.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/resource.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>

namespace {

constexpr uint8_t kVirtKey = 0x01;
constexpr uint8_t kShift = 0x04;
constexpr uint8_t kControl = 0x08;
constexpr uint8_t kAlt = 0x10;

// The key is a virtual-key code when flags holds kVirtKey, otherwise a character code; Matches
// compares it with wParam either way.
struct AccelEntry {
    uint8_t flags;
    int key;
    int command;
};

} // namespace

struct AccelTable {
    std::vector<AccelEntry> entries;
};

namespace {

struct NamedKey {
    const char* name;
    int vk;
};

// Names are matched exactly, case included. The function keys are absent because ParseKey works
// them out from their number.
constexpr NamedKey kKeyNames[] = {
    {"VK_BACK", VK_BACK},
    {"VK_TAB", VK_TAB},
    {"VK_RETURN", VK_RETURN},
    {"VK_SHIFT", VK_SHIFT},
    {"VK_CONTROL", VK_CONTROL},
    {"VK_MENU", VK_MENU},
    {"VK_PAUSE", VK_PAUSE},
    {"VK_ESCAPE", VK_ESCAPE},
    {"VK_SPACE", VK_SPACE},
    {"VK_PRIOR", VK_PRIOR},
    {"VK_NEXT", VK_NEXT},
    {"VK_END", VK_END},
    {"VK_HOME", VK_HOME},
    {"VK_LEFT", VK_LEFT},
    {"VK_UP", VK_UP},
    {"VK_RIGHT", VK_RIGHT},
    {"VK_DOWN", VK_DOWN},
    {"VK_INSERT", VK_INSERT},
    {"VK_DELETE", VK_DELETE},
    {"VK_HELP", VK_HELP},
    {"VK_MULTIPLY", VK_MULTIPLY},
    {"VK_ADD", VK_ADD},
    {"VK_SEPARATOR", VK_SEPARATOR},
    {"VK_SUBTRACT", VK_SUBTRACT},
    {"VK_DECIMAL", VK_DECIMAL},
    {"VK_DIVIDE", VK_DIVIDE},
    {"VK_OEM_PLUS", VK_OEM_PLUS},
    {"VK_OEM_MINUS", VK_OEM_MINUS},
    {"VK_OEM_COMMA", VK_OEM_COMMA},
    {"VK_OEM_PERIOD", VK_OEM_PERIOD},
};

struct NamedFlag {
    const char* name;
    uint8_t flag;
};

// ASCII and NOINVERT carry no bit: they are accepted so that a line using them parses, but they
// change nothing in the entry.
constexpr NamedFlag kFlagNames[] = {
    {"VIRTKEY", kVirtKey}, {"ASCII", 0},  {"SHIFT", kShift},
    {"CONTROL", kControl}, {"ALT", kAlt}, {"NOINVERT", 0},
};

// Keyed by the entry's address, so an entry must stay at that address for as long as its table is
// kept here.
std::map<const ResourceEntry*, std::unique_ptr<AccelTable>> g_Loaded;

// Stripping '\r' lets text with CRLF line ends parse, since getline removes only the '\n'. A blank
// string finds no first character and gives an empty result.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Accepts 0 to max and leaves *out alone on failure. The whole string must be used up, so "12x"
// fails, and a number too large for long saturates and then fails the max test.
bool ParseNumber(const std::string& s, int max, int* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end || v < 0 || v > max) return false;
    *out = int(v);
    return true;
}

// A key is kept as its text until the flags say whether it names a character or a key.
bool ParseKey(const std::string& s, bool* quoted, int* key) {
    *quoted = s.size() == 3 && s.front() == '"' && s.back() == '"';
    if (*quoted) {
        *key = (unsigned char)s[1];
        return true;
    }
    // "VK_F12" leaves "12" after the prefix and gives VK_F1 + 11. Numbers outside 1 to 24 fall
    // through to the lookups below and fail there.
    if (s.size() >= 4 && s[0] == 'V' && s[1] == 'K' && s[2] == '_' && s[3] == 'F') {
        int n = 0;
        if (ParseNumber(s.substr(4), 24, &n) && n >= 1) {
            *key = VK_F1 + n - 1;
            return true;
        }
    }
    for (const NamedKey& k : kKeyNames) {
        if (s != k.name) continue;
        *key = k.vk;
        return true;
    }
    // A bare number is taken as a key code. It isn't marked as quoted, so ParseEntry accepts it
    // only together with VIRTKEY.
    return ParseNumber(s, 255, key);
}

// Returns null on success, otherwise a string literal saying what is wrong, which the caller need
// not free. The entry may be partly filled after a failure.
const char* ParseEntry(const std::string& line, AccelEntry* entry) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ',');)
        fields.push_back(Trim(field));
    if (fields.size() < 2) return "want <key>, <command>[, <flag>]...";
    bool quoted = false;
    if (!ParseKey(fields[0], &quoted, &entry->key)) return "unknown key";
    if (!ParseNumber(fields[1], 65535, &entry->command)) return "bad command";
    entry->flags = 0;
    for (size_t i = 2; i < fields.size(); ++i) {
        const NamedFlag* found = nullptr;
        for (const NamedFlag& f : kFlagNames)
            if (fields[i] == f.name) found = &f;
        if (!found) return "unknown flag";
        entry->flags |= found->flag;
    }
    // VIRTKEY may stand anywhere among the flags, so the key can be judged only once all of them
    // have been read.
    bool virt = entry->flags & kVirtKey;
    if (!virt && !quoted) return "a character key must be quoted";
    if (!virt && (entry->flags & (kShift | kControl))) return "SHIFT and CONTROL need VIRTKEY";
    // Letter keys have the codes of their capitals: "a" with VIRTKEY becomes 65, the value a
    // key-down message carries.
    if (virt && quoted) entry->key = std::toupper(entry->key);
    return nullptr;
}

// A virtual-key entry needs the exact state of all three modifiers, so an entry for Ctrl+S does
// not fire while Shift is held too. Both key-down messages are tested because keys pressed with
// Alt arrive as WM_SYSKEYDOWN.
bool Matches(const AccelEntry& e, const Message& m) {
    if (e.flags & kVirtKey) {
        if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
        if (int(m.wParam) != e.key) return false;
        bool shift = GetKeyState(VK_SHIFT) < 0;
        bool control = GetKeyState(VK_CONTROL) < 0;
        bool alt = GetKeyState(VK_MENU) < 0;
        return shift == bool(e.flags & kShift) && control == bool(e.flags & kControl) &&
               alt == bool(e.flags & kAlt);
    }
    // For a character entry Alt is told by the message itself. Shift has already shaped the
    // character, so "a" and "A" are different entries.
    uint32_t wanted = e.flags & kAlt ? WM_SYSCHAR : WM_CHAR;
    return m.message == wanted && int(m.wParam) == e.key;
}

// A failed parse is not remembered, so the next load of that entry parses it again. The error text
// is dropped and the caller sees only null.
AccelHandle FromEntry(const ResourceEntry* entry) {
    if (!entry) return nullptr;
    auto it = g_Loaded.find(entry);
    if (it != g_Loaded.end()) return it->second.get();
    char error[128];
    AccelHandle table = ParseAcceleratorTable(reinterpret_cast<const char*>(entry->data),
                                              entry->size, error, sizeof error);
    if (!table) return nullptr;
    g_Loaded.emplace(entry, std::unique_ptr<AccelTable>(table));
    return table;
}

} // namespace

AccelHandle ParseAcceleratorTable(const char* text, size_t size, char* error, size_t errorSize) {
    if (error && errorSize) error[0] = '\0';
    if (!text) return nullptr;
    auto table = std::make_unique<AccelTable>();
    std::stringstream in(std::string(text, size));
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank and '#' lines are skipped, so that the number in an error matches
        // the text.
        ++lineNumber;
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        AccelEntry entry{};
        if (const char* why = ParseEntry(line, &entry)) {
            if (error && errorSize) std::snprintf(error, errorSize, "line %d: %s", lineNumber, why);
            return nullptr;
        }
        table->entries.push_back(entry);
    }
    return table.release();
}

AccelHandle LoadAcceleratorTable(ModuleHandle module, int id) {
    return FromEntry(FindResourceById(module, kResourceAccelerators, id));
}

AccelHandle LoadAcceleratorTableByName(ModuleHandle module, const char* name) {
    return FromEntry(FindResourceByName(module, kResourceAccelerators, name));
}

// A loaded table may be shared by several callers and is owned by g_Loaded, so it is left alone
// here; deleting it would leave the map with a dangling pointer.
void DestroyAcceleratorTable(AccelHandle table) {
    for (const auto& [entry, loaded] : g_Loaded)
        if (loaded.get() == table) return;
    delete table;
}

// The first matching entry wins, and true means the message was used up, whatever the window
// answered. The table is not touched after SendMessage returns.
bool TranslateAcceleratorMessage(WindowHandle window, AccelHandle table, const Message* message) {
    if (!table || !message || !IsWindow(window)) return false;
    for (const AccelEntry& e : table->entries) {
        if (!Matches(e, *message)) continue;
        SendMessage(window, WM_COMMAND, MakeWParam(e.command, 1), 0);
        return true;
    }
    return false;
}

// Handles from the two load functions dangle after this; tables that callers parsed themselves are
// unaffected.
void FreeAcceleratorTables() {
    g_Loaded.clear();
}
