/*
 * Reads a colour library file into memory and cuts it into tokens and colour bytes.
 * ReadLibraryText supplies the block, StartLibraryTokens sets the range, and NextLibraryToken
 * moves through it. Tokens are views into that block, so it must outlive them.
 */
#include "colour/library_tokens.h"

#include "shell/alloc.h"

#include "platform/files.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

int IsSeparator(char c) {
    return c == ',' || c == '\n';
}

// Leaves the file positioned at offset, ready for reading. A 100-byte file with offset 20 gives
// 80; an offset past the end gives -1.
long FileSizeFrom(FILE* file, long offset) {
    if (fseek(file, 0, SEEK_END) != 0) return -1;
    long size = ftell(file);
    if (size < offset || fseek(file, offset, SEEK_SET) != 0) return -1;
    return size - offset;
}

} // namespace

char* ReadLibraryText(const char* path, long offset, size_t* size) {
    FILE* file = OpenRegularFileForReading(path);
    if (!file) return nullptr;
    long length = FileSizeFrom(file, offset);
    char* text = nullptr;
    if (length >= 0 && size_t(length) <= kMaxLibraryFileSize) {
        text = static_cast<char*>(AllocOrWarn(size_t(length) + 1, 1));
        if (text && fread(text, 1, size_t(length), file) != size_t(length)) {
            FreeBlock(text);
            text = nullptr;
        }
    }
    fclose(file);
    // The size is written only on success.
    if (text) *size = size_t(length);
    return text;
}

LibraryTokens StartLibraryTokens(const char* text, size_t size) {
    const char* zero = static_cast<const char*>(memchr(text, 0, size));
    return {text, zero ? zero : text + size};
}

// Skips a whole run of separators first, so "12,,34" gives 12 and 34 and no empty token.
int NextLibraryToken(LibraryTokens* tokens, std::string_view* token) {
    const char* p = tokens->next;
    while (p < tokens->end && IsSeparator(*p))
        ++p;
    if (p == tokens->end) {
        tokens->next = p;
        return 0;
    }
    const char* start = p;
    while (p < tokens->end && !IsSeparator(*p))
        ++p;
    *token = std::string_view(start, size_t(p - start));
    tokens->next = p;
    return 1;
}

uint8_t LibraryTokenByte(std::string_view token) {
    size_t i = 0;
    while (i < token.size() && isspace(static_cast<unsigned char>(token[i])))
        ++i;
    int negative = 0;
    if (i < token.size() && (token[i] == '-' || token[i] == '+')) negative = token[i++] == '-';
    uint8_t value = 0;
    // Wrapping at each digit gives the same byte as wrapping once at the end: "300" becomes 300 -
    // 256 = 44, and "-1" becomes 255. A token without digits gives 0.
    for (; i < token.size() && isdigit(static_cast<unsigned char>(token[i])); ++i)
        value = uint8_t(value * 10 + (token[i] - '0'));
    return negative ? uint8_t(-value) : value;
}

int ParseRgbTriple(LibraryTokens* tokens, uint8_t colour[4]) {
    std::string_view token;
    // "10,20,30" is stored as 30, 20, 10. When a token is missing, the channels read so far are
    // already overwritten.
    for (int channel = 2; channel >= 0; --channel) {
        if (!NextLibraryToken(tokens, &token)) return 0;
        colour[channel] = LibraryTokenByte(token);
    }
    colour[3] = 0;
    return 1;
}
