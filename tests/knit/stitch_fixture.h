// A knit image with its frame plane and undo level, the stitch table and a program folder of
// its own, for the stitch file, library and pattern tests that need no windows.
#pragma once

#include "../support/knit_image.h"
#include "knit_fixture.h"

#include "drawarea/draw_area.h"
#include "drawarea/undo.h"
#include "knit/knit_tension.h"
#include "knit/stitch_file.h"
#include "shell/user_settings.h"

#include <filesystem>
#include <string>

// Tests share one process and the code under test keeps its state in globals, so SetUp builds the
// image, planes and table anew and TearDown frees them and puts the settings back. A test that
// changes another global has to restore it itself.
class StitchImage : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/atelier-stitch-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = std::string(name) + "/";
        SetProgramDir(name);
        // The last column is 19 and the last row 15; the edge cases in the tests rely on this
        // size.
        UseImage(20, 16);
    }

    void UseImage(int32_t w, int32_t h) {
        g_WorkMode = kWorkModeKnitS1;
        ASSERT_EQ(AllocKnitImage(w, h), 1);
        BuildStitchTable();
        g_FrameRect = {-1, 0, 0, 0};
        // No stitch is chosen: with -1 the placement code gives no rectangle.
        g_CurrentStitch = -1;
    }

    void TearDown() override {
        FreeStitchTable();
        FreeKnitPlanes();
        FreeImageBuffers();
        g_WorkMode = kWorkModeNormal;
        g_KnitGauge = savedGauge;
        SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
        SetUndoCountSetting(kDefaultUndoCount);
        std::filesystem::remove_all(folder);
    }

    // The low byte of the colour goes first, so 0xFF sets the first channel in memory, which is
    // blue.
    void SetPixel(int32_t x, int32_t y, uint32_t bgr) {
        uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * 3;
        p[0] = uint8_t(bgr), p[1] = uint8_t(bgr >> 8), p[2] = uint8_t(bgr >> 16);
    }
    uint8_t& Stitch(int32_t x, int32_t y) { return g_KnitStitchPlane[KnitPlaneIndex(x, y)]; }
    // Two bytes belong to each pixel: the column within the stitch, then the row.
    uint8_t* Value(int32_t x, int32_t y) { return g_KnitValuePlane + 2 * KnitPlaneIndex(x, y); }

    std::string folder;
    // This is read when the fixture object is constructed, before SetUp runs, so it holds the
    // gauge from before the test.
    KnitTension savedGauge = g_KnitGauge;
};

// A stitch file of three pictures of one size and the header, written by the program's writers.
inline int WriteTestStitchFile(const std::string& path, int32_t stitches, int32_t rows, int32_t w,
                               int32_t h, const char* small = kS1StitchMarker,
                               const char* large = kS2StitchMarker, bool thumbnail = false) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    BitmapHandle b =
        MakeBitmap(w, h, [](int32_t x, int32_t y) { return uint32_t(x * 9 + y * 700); });
    // The order is part of the file's form: the pictures, then the header, then the thumbnail if
    // one is wanted. The first failed write skips the rest.
    int ok = WriteStitchBitmapBlock(nullptr, b, file, small) &&
             WriteStitchBitmapBlock(nullptr, b, file, large) &&
             WriteStitchBitmapBlock(nullptr, b, file, kPrintStitchMarker) &&
             WriteStitchHeaderBlock(file, stitches, rows);
    if (thumbnail) ok = ok && WriteStitchBitmapBlock(nullptr, b, file, kStitchThumbnailMarker);
    DeleteObject(b);
    // fclose stands first so that the file is closed even after a failed write; buffered bytes may
    // fail only here, so its result counts too.
    return std::fclose(file) == 0 && ok;
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
inline std::vector<uint8_t> FileBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    // An int keeps EOF apart from a byte of 0xFF.
    int c;
    while ((c = std::fgetc(file)) != EOF)
        bytes.push_back(uint8_t(c));
    std::fclose(file);
    return bytes;
}

inline void PutFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Reads four bytes, low byte first, whatever the machine's own order; at + 3 must lie inside the
// vector. The unsigned casts keep the top byte from being shifted into a sign bit.
inline int32_t GetI32(const std::vector<uint8_t>& b, size_t at) {
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                   uint32_t(b[at + 3]) << 24);
}
// Overwrites four bytes in place and does not grow the vector.
inline void PutI32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}
