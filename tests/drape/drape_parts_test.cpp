// Parts and the grid file: slots, the name rule, round trips and refused files.
#include "drape_fixture.h"

#include "drape/drape_grid_file.h"
#include "drape/drape_state.h"
#include "shell/alloc.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// Checks how a picture's parts are added, deleted, saved to a grid file and read back. MarkPart
// gives the parts differing values, so a block that lands in the wrong part shows up. GridFileTest
// keeps one good file in its bytes member, and its tests feed that file or patched copies through
// ReadWith. The state lives in shared globals, so a test either frees them first or counts on what
// its setup loaded. The remaining tests cover the part limits, the shown slots and the pattern
// thumbnails.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives part p recognisable blocks: a mask byte, edges, segments, a box and a base colour.
void MarkPart(int32_t p, int withGrid) {
    // Value and position both depend on p: part 0 gets 3 at byte 1, part 2 gets 5 at byte 3.
    g_DrapePartMask[p][size_t(p) + 1] = uint8_t(0x03 + p);
    g_DrapePartSpareRect[p] = {-1, p, p, p};
    g_DrapePartEdges[p].counts[0] = 2 + p;
    g_DrapePartEdges[p].points[0][1] = {10.5 + p, 3.25};
    g_DrapePartSegments[p].count = 1;
    g_DrapePartSegments[p].segments[0] = {};
    g_DrapePartSegments[p].segments[0].direction = 1;
    g_DrapePartSegments[p].segments[0].count = 2;
    g_DrapePartSegments[p].segments[0].points[1] = {4.0, 5.0 + p};
    g_DrapePartBox[p] = {1, 1, 5 + p, 4};
    g_DrapePartBaseColour[p][0] = uint8_t(20 * p + 1);
    if (!withGrid) return;
    g_DrapeGridColumns[p] = 2;
    g_DrapeGridRows[p] = 1;
    // A grid of 2 columns and 1 row has (2 + 1) * (1 + 1) = 6 corner points.
    g_DrapePartGrid[p] = static_cast<DrapePoint*>(AllocOrWarn(6 * sizeof(DrapePoint), 1));
    for (int i = 0; i < 6; ++i)
        g_DrapePartGrid[p][i] = {double(i), 0.5 * i};
}

// A grid file of three parts of a 12 x 9 picture, the second one with a 2 x 1 grid.
class GridFileTest : public DrapeTest {
  protected:
    void SetUp() override {
        DrapeTest::SetUp();
        LoadPicture(12, 9);
        PlanDrapeAnswers({});
        // LoadPicture already made part 0, so two more make three.
        ASSERT_EQ(AddDrapePart(), 1);
        ASSERT_EQ(AddDrapePart(), 1);
        for (int32_t p = 0; p < 3; ++p)
            MarkPart(p, p == 1);
        ASSERT_EQ(WriteGridFile(Path("dress.jpg")), 1);
        bytes = ReadAll(Path("dress_.jpg.grd"));
    }
    // Reads `file` as the grid file of a 12 x 9 dress.jpg; answers what ReadGridFile answers.
    int ReadWith(const std::string& file, int32_t w = 12, int32_t h = 9) {
        // The picture itself comes from memory; the path of dress.jpg serves to find the grid
        // file.
        WriteAll(Path("dress_.jpg.grd"), file);
        TestPicture p = MakeTestPicture(w, h);
        return ReadGridFile(p.buffer, Path("dress.jpg"));
    }
    std::string bytes;
};

// The kept extension gives dress.jpg and dress.png separate grid files, dress_.jpg.grd and
// dress_.png.grd. A dot in a folder name does not count as an extension.
TEST(DrapeGridFileName, KeepsTheExtensionBeforeGrd) {
    EXPECT_EQ(DrapeGridFileName("/a/b/dress.jpg"), "/a/b/dress_.jpg.grd");
    EXPECT_EQ(DrapeGridFileName("/a/b/dress"), "/a/b/dress.grd");
    EXPECT_EQ(DrapeGridFileName("/a.d/dress"), "/a.d/dress.grd");
}

TEST_F(GridFileTest, ThreePartsComeBackWithTheirBlocksAndNoFills) {
    const int64_t mask = 12 * 9;
    // The part count takes 4 bytes, then come three records of mask plus 54804 bytes, and the row
    // count and six 16-byte points of the one grid: 4 + 3 * 54912 + 4 + 96 = 164840. A part
    // without a grid stores its column count but no rows.
    EXPECT_EQ(int64_t(bytes.size()), 4 + 3 * (mask + 54804) + 4 + 6 * 16);
    // Without this the values checked below could be the ones SetUp left in the globals.
    FreeDrapePicture();
    ASSERT_EQ(ReadWith(bytes), 1);
    ASSERT_EQ(g_DrapePartCount, 3);
    EXPECT_EQ(g_DrapePictureWidth, 12);
    for (int32_t p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(g_DrapePartMask[p][size_t(p) + 1], 0x03 + p);
        EXPECT_EQ(g_DrapePartMask[p][0], 0);
        EXPECT_EQ(g_DrapePartSpareRect[p], (Rect{-1, p, p, p}));
        EXPECT_EQ(g_DrapePartEdges[p].counts[0], 2 + p);
        EXPECT_EQ(g_DrapePartEdges[p].points[0][1].x, 10.5 + p);
        EXPECT_EQ(g_DrapePartSegments[p].segments[0].points[1].y, 5.0 + p);
        EXPECT_EQ(g_DrapePartBox[p], (Rect{1, 1, 5 + p, 4}));
        EXPECT_EQ(g_DrapePartBaseColour[p][0], 20 * p + 1);
        EXPECT_EQ(g_DrapePartFill[p], nullptr);
        EXPECT_EQ(g_DrapePartGrid[p] != nullptr, p == 1);
    }
    EXPECT_EQ(g_DrapeGridColumns[1], 2);
    EXPECT_EQ(g_DrapeGridRows[1], 1);
    EXPECT_EQ(g_DrapePartGrid[1][5].y, 2.5);
    EXPECT_EQ(g_DrapeCurrentPart, 0);
}

TEST_F(GridFileTest, APictureWithoutGridFileGetsOneEmptyPart) {
    TestPicture p = MakeTestPicture(5, 4);
    // A name without extension leads to dress.grd, which does not exist, although SetUp wrote
    // dress_.jpg.grd beside it.
    ASSERT_EQ(ReadGridFile(p.buffer, Path("dress")), 1);
    EXPECT_EQ(g_DrapePartCount, 1);
    EXPECT_EQ(g_DrapePartBox[0].left, -1);
    EXPECT_EQ(g_DrapePartGrid[0], nullptr);
    EXPECT_EQ(g_DrapePartSegments[0].count, 0);
    // The picture's top row is the buffer's last row.
    EXPECT_EQ(g_DrapePicture[size_t(3) * 5 * 3 + 3], 1);
    // Rows of the loaded picture have no padding, 15 bytes for 5 pixels, so the index above is row
    // 3, pixel 1. Byte 1 here is the green of the first stored pixel, from picture row 3.
    EXPECT_EQ(g_DrapePicture[1], 3);
}

// The string is taken by value, so the caller's good file stays good. Nothing checks the offset:
// at + 4 must not exceed the size.
std::string With(std::string bytes, size_t at, int32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
    return bytes;
}

// The reader has to check the whole file before it touches the globals; filling them as it went
// would damage the earlier parts when an error comes late, such as a missing last byte.
TEST_F(GridFileTest, ABadGridFileIsRefusedWholeAndNothingChanges) {
    const size_t mask = 12 * 9, record = mask + 54804;
    const size_t part1 = 4 + record; // the gridded part
    const size_t columns1 = part1 + mask + 54800;
    // In a record the mask is followed by a 16-byte rectangle, 6416 bytes of edges, 48248 of
    // segments and the box. The segments begin with their count and 4 bytes of padding, then
    // segment 0, whose own count is its second field, hence + 8 + 4. The box's right side is at +
    // 8, and 12 is one past the last column, 11.
    const size_t edges0 = 4 + mask + 16, segments0 = edges0 + 6416;
    struct Case {
        const char* what;
        std::string file;
        int32_t w = 12, h = 9;
    } cases[] = {
        {"count 0", With(bytes, 0, 0)},
        {"count 27", With(bytes, 0, 27)},
        {"count -1", With(bytes, 0, -1)},
        {"huge columns", With(bytes, columns1, 0x40000000)},
        {"negative rows", With(bytes, columns1 + 4, -2)},
        {"34 columns", With(bytes, columns1, 34)},
        {"edge of 500 points", With(bytes, edges0, 500)},
        {"31 segments", With(bytes, segments0, 31)},
        {"segment of 101 points", With(bytes, segments0 + 8 + 4, 101)},
        {"box past the picture", With(bytes, edges0 + 6416 + 48248 + 8, 12)},
        {"truncated", bytes.substr(0, bytes.size() - 1)},
        {"a byte too many", bytes + "x"},
        {"empty", ""},
        {"another picture size", bytes, 8, 8},
        {"a wider picture", bytes, 13, 9},
    };
    // The last two cases pass good bytes with a wrong picture size. A 13 x 9 picture expects 117
    // mask bytes instead of 108, so the blocks after the first mask are sought 9 bytes too late.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlanDrapeAnswers({{IDOK}});
        EXPECT_EQ(ReadWith(c.file, c.w, c.h), 0);
        EXPECT_EQ(FinishDrapeAnswers(), 1);
        ASSERT_EQ(g_DrapeBoxTexts.size(), 1u);
        EXPECT_NE(g_DrapeBoxTexts[0].find("dress_.jpg.grd"), std::string::npos);
        // The picture and parts read before stay as they were.
        EXPECT_EQ(g_DrapePartCount, 3);
        EXPECT_EQ(g_DrapePictureWidth, 12);
    }
    // Stays refused when nothing was loaded before: no parts, no picture.
    FreeDrapePicture();
    PlanDrapeAnswers({{IDOK}});
    EXPECT_EQ(ReadWith(With(bytes, 0, 27)), 0);
    EXPECT_EQ(g_DrapePartCount, 0);
    EXPECT_EQ(g_DrapePicture, nullptr);
}

TEST_F(GridFileTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
    // The grid file's name is taken by a folder: the new file cannot replace it.
    std::filesystem::create_directory(Path("taken_.jpg.grd"));
    PlanDrapeAnswers({{IDOK}});
    EXPECT_EQ(WriteGridFile(Path("taken.jpg")), 0);
    EXPECT_EQ(FinishDrapeAnswers(), 1);
    EXPECT_TRUE(std::filesystem::is_directory(Path("taken_.jpg.grd")));
    PlanDrapeAnswers({{IDOK}});
    // This folder does not exist, so no file can be created in it.
    EXPECT_EQ(WriteGridFile(Path("missing/dress.jpg")), 0);
    EXPECT_EQ(FinishDrapeAnswers(), 1);
    // Nothing half-written is left beside the file.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".grd."), std::string::npos);
}

TEST_F(DrapeTest, DeletingBOfABCKeepsAAndCWithTheirBlocks) {
    LoadPicture(6, 4);
    ASSERT_EQ(AddDrapePart(), 1);
    ASSERT_EQ(AddDrapePart(), 1);
    for (int32_t p = 0; p < 3; ++p)
        MarkPart(p, p == 2);
    // The mask pointer moves down with its part instead of being copied; slot 2 must then be null,
    // or two slots would hold the same block.
    uint8_t* maskC = g_DrapePartMask[2];
    g_DrapeCurrentPart = 1;
    ASSERT_EQ(DeleteDrapePart(), 1);
    EXPECT_EQ(g_DrapePartCount, 2);
    EXPECT_EQ(g_DrapePartMask[1], maskC);
    EXPECT_EQ(g_DrapePartMask[2], nullptr);
    EXPECT_EQ(g_DrapePartBox[1], (Rect{1, 1, 7, 4}));
    EXPECT_EQ(g_DrapePartBaseColour[1][0], 41);
    EXPECT_EQ(g_DrapeGridColumns[1], 2);
    EXPECT_EQ(g_DrapePartBox[0], (Rect{1, 1, 5, 4}));
    EXPECT_EQ(g_DrapeCurrentPart, 1);
    // Deleting the last part makes the new last part current.
    ASSERT_EQ(DeleteDrapePart(), 1);
    EXPECT_EQ(g_DrapeCurrentPart, 0);
    EXPECT_EQ(g_DrapePartCount, 1);
}

TEST_F(DrapeTest, CreateAndDeleteRefuseAtTheLimitsWithTheirMessages) {
    PlanDrapeAnswers({{IDOK}, {IDOK}});
    EXPECT_EQ(AddDrapePart(), 0);
    EXPECT_EQ(DeleteDrapePart(), 0);
    LoadPicture(4, 3);
    // Planning starts the list of box texts anew, so the check below sees just this one.
    PlanDrapeAnswers({{IDOK}});
    EXPECT_EQ(DeleteDrapePart(), 0);
    EXPECT_EQ(FinishDrapeAnswers(), 1);
    EXPECT_EQ(g_DrapeBoxTexts, std::vector<std::string>{UiText(62)});
    // The first shown part moves from 0 to 4, 8 and so on up to 24, where the slots also take in
    // part 25, the last.
    for (int i = 1; i < DRAPE_MAX_PARTS; ++i)
        ASSERT_EQ(AddDrapePart(), 1);
    // Each part outside the four shown slots became the first shown.
    EXPECT_EQ(g_DrapeFirstShownPart, 24);
    PlanDrapeAnswers({{IDOK}});
    EXPECT_EQ(AddDrapePart(), 0);
    EXPECT_EQ(g_DrapePartCount, 26);
    EXPECT_EQ(g_DrapeBoxTexts, std::vector<std::string>{UiText(61)});
}

TEST_F(DrapeTest, CreatingTheFifthPartShowsItFirst) {
    LoadPicture(4, 3);
    for (int i = 0; i < 3; ++i)
        AddDrapePart();
    EXPECT_EQ(g_DrapeFirstShownPart, 0);
    AddDrapePart();
    EXPECT_EQ(g_DrapeFirstShownPart, 4);
    EXPECT_EQ(g_DrapeCurrentPart, 4);
}

TEST_F(DrapeTest, PatternThumbnailsScaleNearestNeighbour) {
    TestPicture p = MakeTestPicture(300, 20);
    ASSERT_EQ(LoadDrapePattern(p.buffer.bits, 300, 20, p.buffer.stride, 0), 1);
    EXPECT_EQ(g_DrapePatternWidth, 300);
    // Bottom-up: row 0 is the picture's bottom row.
    EXPECT_EQ(g_DrapePattern[1], 19);
    ASSERT_NE(g_DrapePatternThumb.bits, nullptr);
    ASSERT_NE(g_DrapePatternThumb2.bits, nullptr);
    const DrapeThumb& t = g_DrapePatternThumb;
    // The thumbnail's last column and top row come from the pattern's last column and top row.
    size_t stride = size_t(DrapeThumbStride(t.width)) * 3;
    const uint8_t* topRight = t.bits + stride * size_t(t.height - 1) + size_t(t.width - 1) * 3;
    // The x value wraps in a byte: 299 - 256 = 43.
    EXPECT_EQ(topRight[0], uint8_t(299));
    EXPECT_EQ(topRight[1], 0);
    EXPECT_EQ(t.bits[1], 19);
}

// A part slot's picture and the pattern boxes keep the picture's proportions: a landscape
// stays landscape in the portrait slot, a square pattern stays square; a small one keeps its
// size.
TEST_F(DrapeTest, SlotAndPatternThumbnailsKeepThePicturesProportions) {
    const struct {
        int32_t width, height;
    } pictures[] = {{480, 310}, {40, 40}, {30, 300}, {20, 10}};
    for (auto c : pictures) {
        SCOPED_TRACE(c.width);
        LoadPicture(c.width, c.height);
        int32_t boxWidth = ScaleX(176), boxHeight = ScaleY(184);
        // The 1.0 keeps a small picture from being enlarged. In a box of exactly 176 x 184, a 480
        // x 310 picture would get the scale 176 / 480 = 0.367 and so a thumbnail of 176 x 114.
        double scale = std::min({double(boxWidth) / c.width, double(boxHeight) / c.height, 1.0});
        EXPECT_EQ(g_DrapeThumbWidth, int32_t(std::floor(c.width * scale + 0.5)));
        EXPECT_EQ(g_DrapeThumbHeight, int32_t(std::floor(c.height * scale + 0.5)));
        TestPicture p = MakeTestPicture(c.width, c.height);
        ASSERT_EQ(LoadDrapePattern(p.buffer.bits, c.width, c.height, p.buffer.stride, 0), 1);
        for (const DrapeThumb* t : {&g_DrapePatternThumb, &g_DrapePatternThumb2}) {
            ASSERT_GT(t->height, 0);
            double ratio = double(t->width) / t->height, wanted = double(c.width) / c.height;
            // Rounding shifts the sides by fractions of a pixel, which weighs more the lower the
            // thumbnail is; the tolerance allows about two pixels on either side.
            EXPECT_NEAR(ratio, wanted, wanted * 2.0 / t->height + 2.0 / t->height);
            EXPECT_LE(t->width, c.width);
        }
    }
}

TEST_F(DrapeTest, APatternMemoryCannotHoldIsReportedAndTheOldOneKept) {
    TestPicture p = MakeTestPicture(30, 20);
    ASSERT_EQ(LoadDrapePattern(p.buffer.bits, 30, 20, p.buffer.stride, 0), 1);
    const uint8_t* kept = g_DrapePattern;
    PlanDrapeAnswers({{IDOK}});
    // The buffer holds just 30 x 20 pixels, so the call has to fail before it reads that many.
    EXPECT_EQ(LoadDrapePattern(p.buffer.bits, INT32_MAX, INT32_MAX, INT32_MAX, 0), 0);
    EXPECT_EQ(FinishDrapeAnswers(), 1);
    EXPECT_EQ(g_DrapeBoxTexts, std::vector<std::string>{"memory error,please restart you PC!"});
    // The same pointer shows that the old pattern is not given up before the new memory is there.
    EXPECT_EQ(g_DrapePattern, kept);
    EXPECT_EQ(g_DrapePatternWidth, 30);
    EXPECT_EQ(g_DrapePatternHeight, 20);
}

} // namespace
