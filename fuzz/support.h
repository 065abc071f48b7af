// Helpers shared by the fuzz targets: most readers take a path, so an input becomes a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A folder of this process that lives until it exits, ending in '/'.
const std::string& FuzzFolder();
// Writes the input as the file at path (folders made as needed); 1 when it is in place.
int WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size);
