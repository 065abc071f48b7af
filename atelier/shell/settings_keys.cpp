/*
 * Moves settings between files and program variables, driven by tables of SettingKey entries.
 * ReadSection first gives the targets their defaults, then hands each line's value to the matching
 * key, whose form decides how the text is parsed and whether it can be refused. WriteSection goes
 * the other way through FormatValue. Targets are untyped pointers cast according to the form, so a
 * form that does not match its variable reads or writes the wrong bytes.
 */
#include "shell/settings_keys.h"

#include "shell/user_settings.h"

#include <cstdio>
#include <cstring>

void CopyText(char* target, size_t size, const char* text) {
    std::snprintf(target, size, "%s", text);
}

namespace {

// Defaults are in-memory values, not file texts, and are not checked against low and high. A
// kFormInverseBoolean default of 1 therefore corresponds to FALSE in the file, and a kFormFileType
// default already includes its "*.".
void SetDefault(const SettingKey& k) {
    switch (k.form) {
    case kFormText:
    case kFormFileType:
        CopyText(static_cast<char*>(k.target), k.size, k.text);
        return;
    case kFormByte:
        *static_cast<uint8_t*>(k.target) = uint8_t(k.number);
        return;
    case kFormColour:
        *static_cast<Colour*>(k.target) = Colour(k.number);
        return;
    case kFormBgr: {
        uint8_t* bgr = static_cast<uint8_t*>(k.target);
        bgr[0] = ColourBlue(Colour(k.number));
        bgr[1] = ColourGreen(Colour(k.number));
        bgr[2] = ColourRed(Colour(k.number));
        return;
    }
    default:
        *static_cast<int32_t*>(k.target) = k.number;
    }
}

// A number outside the key's bounds is refused; the key keeps what it had.
void TakeNumber(const SettingKey& k, int32_t n) {
    // Both bounds are allowed values: with 1 and 99, a 99 is stored and a 100 leaves the default
    // or an earlier accepted line in place.
    if (n < k.low || n > k.high) return;
    *static_cast<int32_t*>(k.target) = n;
}

// A text that does not fit its buffer is refused whole: a cut folder or name would point
// somewhere else.
void TakeText(const SettingKey& k, const std::string& text) {
    if (text.size() >= k.size) return;
    CopyText(static_cast<char*>(k.target), k.size, text.c_str());
}

void TakeValue(const SettingKey& k, const std::string& value) {
    const char* v = value.c_str();
    uint8_t rgb[3];
    switch (k.form) {
    case kFormInteger:
        return TakeNumber(k, ParseSettingsInteger(v));
    case kFormLowByte:
        // Masking comes before the bounds check: for a ruler unit limited to 1..3, 258 becomes 2
        // and is taken, while 256 becomes 0 and is refused.
        return TakeNumber(k, ParseSettingsInteger(v) & 0xFF);
    case kFormByte:
        *static_cast<uint8_t*>(k.target) = uint8_t(ParseSettingsInteger(v));
        return;
    case kFormNonZero:
        *static_cast<int32_t*>(k.target) = ParseSettingsInteger(v) != 0;
        return;
    case kFormBoolean:
        *static_cast<int32_t*>(k.target) = value == "TRUE";
        return;
    case kFormInverseBoolean:
        *static_cast<int32_t*>(k.target) = value != "TRUE";
        return;
    case kFormLineEnd:
        *static_cast<int32_t*>(k.target) = value == "Round";
        return;
    case kFormColour:
        ParseSettingsColour(v, rgb);
        *static_cast<Colour*>(k.target) = MakeColour(rgb[0], rgb[1], rgb[2]);
        return;
    case kFormBgr:
        ParseSettingsColour(v, rgb);
        for (int i = 0; i < 3; ++i)
            static_cast<uint8_t*>(k.target)[i] = rgb[2 - i];
        return;
    case kFormText:
        return TakeText(k, value);
    case kFormFileType:
        return TakeText(k, "*." + value);
    }
}

std::string FormatValue(const SettingKey& k) {
    char text[32];
    const uint8_t* bytes = static_cast<const uint8_t*>(k.target);
    const char* chars = static_cast<const char*>(k.target);
    switch (k.form) {
    case kFormByte:
        return std::to_string(bytes[0]);
    case kFormColour: {
        Colour c = *static_cast<const Colour*>(k.target);
        std::snprintf(text, sizeof text, "%d,%d,%d", ColourRed(c), ColourGreen(c), ColourBlue(c));
        return text;
    }
    case kFormBgr:
        std::snprintf(text, sizeof text, "%d,%d,%d", bytes[2], bytes[1], bytes[0]);
        return text;
    case kFormText:
        return std::string(chars, strnlen(chars, k.size));
    case kFormFileType: {
        std::string pattern(chars, strnlen(chars, k.size));
        return pattern.size() > 2 ? pattern.substr(2) : "";
    }
    default:
        break;
    }
    // Only forms with an int32_t target get this far; the others have returned above, as their
    // targets may be smaller than four bytes.
    int32_t n = *static_cast<const int32_t*>(k.target);
    if (k.form == kFormBoolean) return n ? "TRUE" : "FALSE";
    if (k.form == kFormInverseBoolean) return n ? "FALSE" : "TRUE";
    if (k.form == kFormLineEnd) return n == 1 ? "Round" : "Square";
    return std::to_string(n);
}

} // namespace

void ReadSection(const SettingsSection& section, const std::string& user) {
    for (size_t i = 0; i < section.keyCount; ++i)
        SetDefault(section.keys[i]);
    // Runs before the file is read, so a stored value can still replace what this hook sets.
    if (section.afterDefaults) section.afterDefaults();
    SettingsLines lines;
    ReadSectionFile(user, section.name, lines);
    std::string key, value;
    for (const std::string& line : lines) {
        if (!SplitSettingsLine(line, key, value)) continue;
        // The FileName line matches no key and is passed over. When a key occurs twice, the later
        // line wins if its value is accepted.
        for (size_t i = 0; i < section.keyCount; ++i) {
            if (key == section.keys[i].key) TakeValue(section.keys[i], value);
        }
    }
    if (section.afterRead) section.afterRead();
}

// The lines are built from the table alone, so a key no table knows, such as
// ColourCardsDirectoryName, is not among them.
int WriteSection(const SettingsSection& section, const std::string& user) {
    if (section.beforeWrite) section.beforeWrite();
    SettingsLines lines = {std::string("FileName=") + section.name};
    for (size_t i = 0; i < section.keyCount; ++i) {
        lines.push_back(std::string(section.keys[i].key) + "=" + FormatValue(section.keys[i]));
    }
    return WriteSectionFile(user, lines, 1);
}
