// The token stream of the colour library files: tokens separated by runs of "," and line
// feeds (a carriage return belongs to its token), read from a whole file kept in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// 800 pages of two-colour chips fit in well under this; anything larger is no library.
constexpr size_t kMaxLibraryFileSize = 1 << 20;

struct LibraryTokens {
    const char* next;
    const char* end; // the first zero byte ends the text as it ends a C string
};

// The whole file from `offset` on, zero-terminated, in a block to free with FreeBlock; null
// when the file cannot be opened, is larger than kMaxLibraryFileSize or cannot be read.
char* ReadLibraryText(const char* path, long offset, size_t* size);
LibraryTokens StartLibraryTokens(const char* text, size_t size);
// 1 and the next token; 0 at the end of the text.
int NextLibraryToken(LibraryTokens* tokens, std::string_view* token);
// Leading blanks, an optional sign, then digits up to the first other character; the
// value modulo 256, so that any run of digits gives the byte a text-to-integer would store.
uint8_t LibraryTokenByte(std::string_view token);
// Red, green and blue from the next three tokens, stored Blue, Green, Red with the spare
// byte 0; 0 when one is missing.
int ParseRgbTriple(LibraryTokens* tokens, uint8_t colour[4]);
