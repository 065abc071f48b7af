// The save formats chosen by a file name's extension.
#pragma once

#include <cstdint>

enum SaveWriter {
    SAVE_WRITER_KIT = 0,
    SAVE_WRITER_METAFILE = 1, // ".WMF": always 24 bits
};

struct SaveFormatRow {
    const char* extension; // upper case, with its dot
    int32_t writer;
    int32_t formatCode; // the kit's
    int32_t bitsPerPixel;
    int32_t palette; // 1: an area of at most 256 colours is written with a palette
};

// The row of the name's extension, compared exactly after upper-casing; null for none.
const SaveFormatRow* FindSaveFormat(const char* path);
