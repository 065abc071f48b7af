// The key tables behind the settings sections: each key's form, global, default and bounds,
// and the generic reading and writing of a section from its table.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>
#include <string>

enum SettingForm {
    kFormInteger,        // int32_t
    kFormLowByte,        // int32_t keeping the low 8 bits
    kFormByte,           // uint8_t keeping the low 8 bits
    kFormNonZero,        // int32_t, any non-zero number stored as 1
    kFormBoolean,        // int32_t, exactly "TRUE" is 1
    kFormInverseBoolean, // int32_t, exactly "TRUE" is 0
    kFormLineEnd,        // int32_t, exactly "Round" is 1
    kFormColour,         // Colour, red in the low byte
    kFormBgr,            // uint8_t[3]: blue, green, red
    kFormText,           // char[size]
    kFormFileType,       // char[size] holding "*." and the stored extension
};

struct SettingKey {
    const char* key;
    SettingForm form;
    void* target;
    size_t size;      // bytes of a text target
    int32_t number;   // default of a number, flag or colour
    const char* text; // default of a text
    int32_t low;      // numbers outside low..high are refused
    int32_t high;
};

constexpr SettingKey IntegerKey(const char* key, int32_t* target, int32_t value,
                                int32_t low = INT32_MIN, int32_t high = INT32_MAX) {
    return {key, kFormInteger, target, 0, value, nullptr, low, high};
}
constexpr SettingKey FormKey(const char* key, SettingForm form, void* target, int32_t value) {
    return {key, form, target, 0, value, nullptr, INT32_MIN, INT32_MAX};
}
constexpr SettingKey RulerUnitKey(const char* key, int32_t* target, int32_t value) {
    return {key, kFormLowByte, target, 0, value, nullptr, 1, 3};
}
template <size_t N>
constexpr SettingKey TextKey(const char* key, char (&target)[N], const char* value,
                             SettingForm form = kFormText) {
    return {key, form, target, N, 0, value, INT32_MIN, INT32_MAX};
}

struct SettingsSection {
    const char* name;
    const SettingKey* keys;
    size_t keyCount;
    void (*afterDefaults)();
    void (*afterRead)();
    void (*beforeWrite)();
};

template <size_t N>
constexpr SettingsSection
MakeSection(const char* name, const SettingKey (&keys)[N], void (*afterDefaults)() = nullptr,
            void (*afterRead)() = nullptr, void (*beforeWrite)() = nullptr) {
    return {name, keys, N, afterDefaults, afterRead, beforeWrite};
}

// Sets every key to its default, reads the user's file over them, then runs the hooks.
void ReadSection(const SettingsSection& section, const std::string& user);
// Writes "FileName=" and the section name, then every key in table order; 1 when the file
// was replaced, 0 when the old one stays as it was.
int WriteSection(const SettingsSection& section, const std::string& user);
// Copies a text into a buffer of that size, cut to fit.
void CopyText(char* target, size_t size, const char* text);
