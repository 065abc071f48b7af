// The Knit Information block and the .knt side file: the bytes written for a frame, reading
// them back into the read planes, the side file's forms, damaged blocks and the stitch
// renumbering of a put-down.
#include "stitch_fixture.h"

#include "file/byte_source.h"
#include "file/floating_image.h"
#include "file/trailer_chain.h"
#include "knit/knit_pattern_file.h"

#include <cstring>

namespace {

// Writes the knit block of a frame to the end of a tiny file, then reads it back, damages it or
// replaces it by a .knt file next to it. Writing takes its data from the image planes, the frame,
// the gauge and the stitch table; reading fills separate read planes, a read tension and a read
// stitch table, sized to the floating image. A test therefore calls Float before it reads. Only
// MoveReadStitchesToTable brings read stitches into the table in use and renumbers the read plane
// to match.
struct KnitPatternFiles : StitchImage {
    void SetUp() override {
        StitchImage::SetUp();
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x) {
                // Alternates the two built-in stitches 0 and 1, so a shifted or flipped row is
                // noticed, and none of them needs an entry in the block.
                Stitch(x, y) = uint8_t((x + y) % 2);
                Value(x, y)[0] = uint8_t(x), Value(x, y)[1] = uint8_t(y);
            }
        path = folder + "pattern.bmp";
        PutFileBytes(path, {'B', 'M', 0, 0});
    }
    void TearDown() override {
        FreeReadKnitPattern();
        FreeImage(&g_FloatBitmap);
        StitchImage::TearDown();
    }

    // Makes a stitch by writing a file and reading it back, so that its record has real pictures,
    // 8 pixels per stitch and 5 per row. The table slot holds the record from then on.
    void AddStitchFromFile(int32_t slot, int32_t stitches, int32_t rows) {
        std::string file = folder + "s" + std::to_string(slot);
        ASSERT_EQ(WriteTestStitchFile(file, stitches, rows, 8 * stitches, 5 * rows), 1);
        auto* r = static_cast<StitchRecord*>(AllocOrWarn(sizeof(StitchRecord), 0));
        *r = ReadStitchFile(file.c_str(), kS1StitchMarker, kS2StitchMarker);
        ASSERT_EQ(r->state, kStitchLibrary);
        g_StitchTable[slot] = r;
    }

    // The floating image as a Read would leave it: w x h of black.
    void Float(int32_t w, int32_t h) {
        FreeImage(&g_FloatBitmap);
        ASSERT_EQ(CreateImageBgr24(&g_FloatBitmap, w, h, 1), IMAGING_OK);
    }

    std::vector<uint8_t> Payload() {
        std::vector<uint8_t> b = FileBytes(path);
        // The size at offset 44 of the closing record counts payload and record together, so the
        // payload is the last size bytes of the file without the record.
        int32_t size = GetI32(b, b.size() - kTrailerRecordSize + 44);
        return std::vector<uint8_t>(b.end() - size, b.end() - kTrailerRecordSize);
    }

    std::string path;
};

TEST_F(KnitPatternFiles, ATenByFourFrameWithTwoLibraryStitchesWritesBothEntriesInOrder) {
    AddStitchFromFile(5, 2, 1);
    AddStitchFromFile(2, 1, 2);
    g_FrameRect = {3, 2, 13, 6};
    Stitch(4, 3) = 5;
    Stitch(12, 5) = 2;
    g_KnitGauge.stitchesPerInch = 8.0;
    ASSERT_EQ(WriteKnitInformation(path.c_str()), 1);
    std::vector<uint8_t> b = FileBytes(path);
    size_t record = b.size() - kTrailerRecordSize;
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[record]), kKnitInformationMarker);
    EXPECT_EQ(GetI32(b, record + 32), 2);
    EXPECT_EQ(GetI32(b, record + 36), 10);
    EXPECT_EQ(GetI32(b, record + 40), 4);
    std::vector<uint8_t> p = Payload();
    EXPECT_EQ(GetI32(b, record + 44), int32_t(p.size()) + kTrailerRecordSize);
    EXPECT_EQ(GetI32(p, 0), 2);
    // The first stitch row is the frame's bottom row (image row 5); value rows follow at once.
    EXPECT_EQ(p[12 + 9], 2);
    // Image row 3 is the third row from the bottom, so cell (4, 3) lies at 2 * 10 + 1.
    EXPECT_EQ(p[12 + 2 * 10 + 1], 5);
    EXPECT_EQ(p[12 + 40], 3) << "column of (3, 5)";
    EXPECT_EQ(p[12 + 41], 5) << "row of (3, 5)";
    // After 12 bytes of header come 40 stitch bytes and 80 value bytes, so the tension starts at
    // 132. It takes 46 bytes, a name of 30 and two doubles, and is followed by the stitch count
    // and the entries.
    size_t tension = 12 + 3 * 40;
    EXPECT_EQ(std::memcmp(&p[tension], g_KnitGauge.name, 30), 0);
    EXPECT_EQ(GetI32(p, tension + 46), 2);
    // Entries follow the stitch index, not the order in which stitches were added: 5 was added
    // first.
    EXPECT_EQ(GetI32(p, tension + 50), 2) << "stitch 2 first";
    // Both stitches' pictures are 240 bytes of pixels: 8 x 10 and 16 x 5.
    size_t entry = 4 + 88 + 3 * size_t(kStitchDibInfoSize + 240);
    EXPECT_EQ(GetI32(p, tension + 50 + entry), 5);
    EXPECT_EQ(p.size(), tension + 50 + 2 * entry);
}

TEST_F(KnitPatternFiles, OnlyBuiltInStitchesGiveCountZeroAndReadBackRowForRow) {
    g_FrameRect = {1, 1, 11, 5};
    std::memcpy(g_KnitGauge.name, "Fine                          ", 30);
    g_KnitGauge.stitchesPerInch = 9.5, g_KnitGauge.rowsPerInch = 12.25;
    ASSERT_EQ(WriteKnitInformation(path.c_str()), 1);
    std::vector<uint8_t> p = Payload();
    EXPECT_EQ(GetI32(p, 12 + 3 * 40 + 46), 0);
    EXPECT_EQ(p.size(), size_t(12 + 3 * 40 + 50));

    // Changes the current gauge after writing, so the values expected below can only come from the
    // block.
    g_KnitGauge.stitchesPerInch = 8.0, g_KnitGauge.rowsPerInch = 11.43;
    Float(10, 4);
    EXPECT_EQ(ReadKnitInformation(path.c_str()), kKnitReadFromBlock);
    ASSERT_EQ(g_ReadKnitWidth, 10);
    ASSERT_EQ(g_ReadKnitHeight, 4);
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t x = 0; x < 10; ++x) {
            // Read planes are stored bottom row first as well: the frame's top row, i = 0, is row
            // 3 of the plane.
            size_t at = size_t(3 - i) * 10 + size_t(x);
            EXPECT_EQ(g_ReadKnitStitchPlane[at], Stitch(1 + x, 1 + i));
            EXPECT_EQ(g_ReadKnitValuePlane[2 * at], 1 + x);
            EXPECT_EQ(g_ReadKnitValuePlane[2 * at + 1], 1 + i);
        }
    EXPECT_EQ(g_ReadKnitTension.stitchesPerInch, 9.5);
    EXPECT_EQ(g_ReadKnitTension.rowsPerInch, 12.25);
    // The name fills its 30 bytes with blanks, so only the first four characters are compared.
    EXPECT_EQ(std::strncmp(g_ReadKnitTension.name, "Fine", 4), 0);
}

TEST_F(KnitPatternFiles, ReadStitchesKeepTheirFileIndexWithTheirPictures) {
    AddStitchFromFile(5, 2, 1);
    g_FrameRect = {0, 0, 4, 2};
    Stitch(1, 1) = 5;
    ASSERT_EQ(WriteKnitInformation(path.c_str()), 1);
    Float(4, 2);
    ReadKnitInformation(path.c_str());
    ASSERT_NE(g_ReadStitchTable[5], nullptr);
    EXPECT_EQ(g_ReadStitchTable[5]->state, kStitchLibrary);
    EXPECT_EQ(g_ReadStitchTable[5]->stitches, 2);
    EXPECT_NE(g_ReadStitchTable[5]->smallPictures, nullptr);
    EXPECT_NE(g_ReadStitchTable[5]->printBitmap, nullptr);
    EXPECT_EQ(g_ReadStitchTable[5]->printPictures, nullptr);
    FreeReadKnitPattern();
    // The second call must find nothing left to free, which requires the first to clear the
    // pointers.
    FreeReadKnitPattern();
    EXPECT_EQ(g_ReadStitchTable[5], nullptr);
}

TEST_F(KnitPatternFiles, DamagedBlocksCountAsMissingAndTheSideFileIsRead) {
    AddStitchFromFile(2, 1, 1);
    g_FrameRect = {0, 0, 4, 2};
    Stitch(0, 0) = 2;
    ASSERT_EQ(WriteKnitInformation(path.c_str()), 1);
    const std::vector<uint8_t> good = Payload();
    // The frame has 4 x 2 = 8 cells, so the stitch count lies at 12 + 24 + 46 = 82 and the only
    // entry at 86.
    size_t count = 12 + 3 * 8 + 46, entry = count + 4;
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&, size_t count, size_t entry);
    } cases[] = {
        {"version 3", [](std::vector<uint8_t>& p, size_t, size_t) { PutI32(p, 0, 3); }},
        {"truncated", [](std::vector<uint8_t>& p, size_t, size_t) { p.resize(p.size() - 10); }},
        {"index 300", [](std::vector<uint8_t>& p, size_t, size_t e) { PutI32(p, e, 300); }},
        {"index 1", [](std::vector<uint8_t>& p, size_t, size_t e) { PutI32(p, e, 1); }},
        {"W x H beyond the block",
         [](std::vector<uint8_t>& p, size_t, size_t) { PutI32(p, 4, 1 << 20); }},
        {"negative height", [](std::vector<uint8_t>& p, size_t, size_t) { PutI32(p, 8, -2); }},
        {"count 255", [](std::vector<uint8_t>& p, size_t c, size_t) { PutI32(p, c, 255); }},
        {"count past the entries",
         [](std::vector<uint8_t>& p, size_t c, size_t) { PutI32(p, c, 2); }},
        {"stitch of 0 columns",
         [](std::vector<uint8_t>& p, size_t, size_t e) { PutI32(p, e + 4 + 56, 0); }},
    };
    // Each case damages its own copy of a good payload. The undamaged payload must decode
    // afterwards, which shows that the refusals come from the damage.
    for (const Case& c : cases) {
        std::vector<uint8_t> payload = good;
        c.damage(payload, count, entry);
        KnitInformation k;
        EXPECT_EQ(DecodeKnitInformation(payload.data(), int64_t(payload.size()), &k), 0) << c.what;
    }
    KnitInformation k;
    ASSERT_EQ(DecodeKnitInformation(good.data(), int64_t(good.size()), &k), 1);

    // Damaged blocks in a file, found before or after the planes were read: the side file
    // gives the planes instead, and nothing of the block's planes stays.
    const std::vector<uint8_t> goodFile = FileBytes(path);
    // The payload's start in the file, found from the size in the closing record of 148 bytes.
    // Adding entry gives the place of the stitch index.
    const size_t start = goodFile.size() - size_t(GetI32(goodFile, goodFile.size() - 148 + 44));
    std::vector<uint8_t> knt(12, 0);
    // A first number of 0, like the -1 used in the cropping test, stands before width and height,
    // and value words follow the stitches. This side file is 2 x 1 cells, smaller than the 4 x 2
    // floating image.
    PutI32(knt, 0, 0), PutI32(knt, 4, 2), PutI32(knt, 8, 1);
    knt.insert(knt.end(), {7, 9, 1, 2, 3, 4});
    PutFileBytes(folder + "pattern.knt", knt);
    for (size_t at : {start, start + entry}) {
        std::vector<uint8_t> file = goodFile;
        // Version 3 is turned down at once and counts as no block. Index 300 comes up only after
        // the planes have been read, so those must be dropped before the side file fills them.
        PutI32(file, at, at == start ? 3 : 300);
        PutFileBytes(path, file);
        Float(4, 2);
        // Only a block of a version the reader knows can be damaged.
        EXPECT_EQ(ReadKnitInformation(path.c_str()),
                  at == start ? kKnitReadNoBlock : kKnitReadDamagedBlock);
        EXPECT_EQ(g_ReadStitchTable[2], nullptr) << at - start;
        EXPECT_EQ(g_ReadKnitStitchPlane[0], 7);
        EXPECT_EQ(g_ReadKnitStitchPlane[1], 9);
        EXPECT_EQ(g_ReadKnitStitchPlane[2], 0) << "beyond the file's width";
        EXPECT_EQ(g_ReadKnitStitchPlane[4], 0) << "beyond the file's height";
        EXPECT_EQ(g_ReadKnitValuePlane[3], 4);
        EXPECT_EQ(g_ReadKnitValuePlane[10], 0);
    }
}

TEST_F(KnitPatternFiles, SideFilesAreCroppedIntoTheFloatingImage) {
    struct Case {
        const char* what;
        bool newForm;
        int32_t w, h;
    } cases[] = {
        {"new, wider", true, 6, 2}, {"new, taller", true, 3, 5}, {"old, wider", false, 5, 1}};
    for (const Case& c : cases) {
        std::vector<uint8_t> knt;
        auto put = [&](int32_t v) {
            knt.resize(knt.size() + 4);
            PutI32(knt, knt.size() - 4, v);
        };
        // The new form starts with -1 and has value words after its stitches. The old form starts
        // with its width and has none, so its values read as 0.
        if (c.newForm) put(-1);
        put(c.w), put(c.h);
        for (int32_t i = 0; i < c.w * c.h; ++i)
            knt.push_back(uint8_t(10 + i));
        if (c.newForm)
            for (int32_t i = 0; i < c.w * c.h; ++i)
                knt.push_back(uint8_t(100 + i)), knt.push_back(uint8_t(200 - i));
        char name[30] = "Cropped";
        // The tension follows the planes at the file's own size. A reader that skipped only the
        // cropped part would take plane bytes for the name and the doubles.
        knt.insert(knt.end(), name, name + 30);
        double spi = 6.5, rpi = 9.25;
        knt.insert(knt.end(), reinterpret_cast<uint8_t*>(&spi),
                   reinterpret_cast<uint8_t*>(&spi) + 8);
        knt.insert(knt.end(), reinterpret_cast<uint8_t*>(&rpi),
                   reinterpret_cast<uint8_t*>(&rpi) + 8);
        PutFileBytes(folder + "pattern.knt", knt);
        Float(3, 2);
        ReadKnitInformation(path.c_str());
        ASSERT_EQ(g_ReadKnitWidth, 3) << c.what;
        for (int32_t row = 0; row < 2; ++row)
            for (int32_t x = 0; x < 3; ++x) {
                bool inFile = x < c.w && row < c.h;
                size_t at = size_t(row) * 3 + size_t(x);
                // The row step is the file's width, not the image's: in the 6 x 2 file the cell at
                // row 1, column 2 holds 10 + 6 + 2 = 18. Cells the file does not reach stay 0.
                EXPECT_EQ(g_ReadKnitStitchPlane[at], inFile ? 10 + row * c.w + x : 0) << c.what;
                int value = inFile && c.newForm ? 100 + row * c.w + x : 0;
                EXPECT_EQ(g_ReadKnitValuePlane[2 * at], value) << c.what;
            }
        EXPECT_EQ(g_ReadKnitTension.stitchesPerInch, 6.5) << c.what;
        EXPECT_EQ(g_ReadKnitTension.rowsPerInch, 9.25) << c.what;
        EXPECT_STREQ(g_ReadKnitTension.name, "Cropped") << c.what;
    }
}

TEST_F(KnitPatternFiles, WithoutBlockOrSideFileThePatternIsJerseyAtTheCurrentTension) {
    // The pattern has no tension of its own here, so this value has to turn up in the read
    // tension.
    g_KnitGauge.stitchesPerInch = 7.0;
    Float(5, 3);
    ReadKnitInformation(path.c_str());
    ASSERT_EQ(g_ReadKnitWidth, 5);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(g_ReadKnitStitchPlane[i], 0);
    EXPECT_EQ(g_ReadKnitTension.stitchesPerInch, 7.0);
}

// In the second case 5 becomes 6 and 6 becomes 7. Replacing one index after the other over the
// whole plane would turn the first pixel into 6 and then into 7, so each pixel must be renumbered
// once from its old index. With a full table library stitches become jersey, while the built-in 1
// stays.
TEST_F(KnitPatternFiles, ReadStitchesTakeFreeSlotsAndEachPixelIsRenumberedOnce) {
    struct Case {
        const char* what;
        int32_t usedSlots;                   // slots 0 .. usedSlots - 1 taken
        std::vector<uint8_t> read, expected; // one pixel each
    } cases[] = {
        {"7 into a table of 0..4", 5, {7, 0, 7}, {5, 0, 5}},
        {"5 and 6 into a table of 0..5", 6, {5, 6, 5}, {6, 7, 6}},
        {"a full table lays jersey", kStitchSlots, {5, 1, 6}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        FreeStitchTable();
        BuildStitchTable();
        // Slots below kStitchLibrary belong to the built-in stitches that BuildStitchTable sets
        // up, so only the rest are filled here.
        for (int32_t s = kStitchLibrary; s < c.usedSlots; ++s)
            AddLibraryStitch(s, 1, 1, ("used" + std::to_string(s)).c_str());
        Float(3, 1);
        MakeEmptyReadKnitPattern();
        std::memcpy(g_ReadKnitStitchPlane, c.read.data(), 3);
        for (uint8_t index : c.read)
            if (index >= kStitchLibrary && !g_ReadStitchTable[index]) {
                g_ReadStitchTable[index] =
                    static_cast<StitchRecord*>(AllocOrWarn(sizeof(StitchRecord), 1));
                g_ReadStitchTable[index]->state = kStitchLibrary;
                g_ReadStitchTable[index]->stitches = g_ReadStitchTable[index]->rows = 1;
            }
        MoveReadStitchesToTable();
        EXPECT_EQ(std::vector<uint8_t>(g_ReadKnitStitchPlane, g_ReadKnitStitchPlane + 3),
                  c.expected)
            << c.what;
        FreeReadKnitPattern();
    }
}

} // namespace
