// A weave structure library file: width and height, then each row's width bytes stored width
// times over (the last copy is the one that counts). Checked whole in memory, so a refused file
// never reaches the design.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Larger library files are refused before they are read.
constexpr int64_t kMaxWeaveStructureFileSize = 16 * 1024 * 1024;

// A structure grid with its size: width x height cells, top row first, 1 = weft on top.
struct WeaveStructureGrid {
    std::vector<uint8_t> cells;
    int32_t width = 0;
    int32_t height = 0;
};

// 1 when the bytes are a sound structure file: width, height >= 1 and a length of exactly
// 8 + height x width x width bytes.
int DecodeWeaveStructure(const uint8_t* bytes, int64_t size, WeaveStructureGrid* out);
// The file of a width x height grid (each row written width times).
std::vector<uint8_t> EncodeWeaveStructure(const uint8_t* cells, int32_t width, int32_t height);
// The whole of a regular file of at most maxSize bytes; 0 when it cannot be read or is larger.
int ReadFileBytes(const char* path, int64_t maxSize, std::vector<uint8_t>* bytes);
// Reads and checks a structure file anywhere on disk.
int ReadWeaveStructureFile(const char* path, WeaveStructureGrid* out);
// Writes the structure file through a temporary file renamed over the target; 1 on success.
int WriteWeaveStructureFile(const char* path, const uint8_t* cells, int32_t width, int32_t height);
// The library folder, "weave/" in the program folder, and a structure's file in it.
std::string WeaveLibraryFolder();
std::string WeaveStructurePath(const char* name);
