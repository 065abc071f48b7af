// The vectorised metafile of black regions, read back by a small parser of its records.
#include "file/vector_metafile.h"

#include "save_fixture.h"

#include "drawarea/image_buffers.h"
#include "frame/frame_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kMoveTo = 27, kLineTo = 54, kBeginPath = 59, kStrokePath = 64;
constexpr uint32_t kSelectClipPath = 67, kBitBlt = 76;

// Builds the value from the highest byte down, so the bytes 1, 2, 0, 0 give 513 on any host. The
// cast to uint8_t keeps bytes of 128 and more from being sign-extended over the higher ones.
uint32_t Le32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uint8_t(s[at + size_t(i)]);
    return v;
}

struct ParsedMetafile {
    std::vector<uint32_t> types;
    // The points of each path, in order.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> paths;
    int Count(uint32_t type) const {
        int n = 0;
        for (uint32_t t : types)
            n += t == type;
        return n;
    }
};

// Walks the records by their own sizes; each starts with a type and a size of 4 bytes, and the
// size counts the whole record.
ParsedMetafile Parse(const std::string& bytes) {
    ParsedMetafile parsed;
    EXPECT_EQ(Le32(bytes, 0), 1u);
    EXPECT_EQ(Le32(bytes, 40), 0x464D4520u);
    EXPECT_EQ(Le32(bytes, 48), bytes.size());
    for (size_t at = 0; at + 8 <= bytes.size();) {
        uint32_t type = Le32(bytes, at), size = Le32(bytes, at + 4);
        // A size below 8 would not cover the type and size fields, and 0 would hold the loop in
        // place for ever; one that runs past the end would lead the reads outside the bytes.
        if (size < 8 || at + size > bytes.size()) {
            ADD_FAILURE() << "bad record size";
            break;
        }
        parsed.types.push_back(type);
        if (type == kBeginPath) parsed.paths.emplace_back();
        if ((type == kMoveTo || type == kLineTo) && !parsed.paths.empty())
            parsed.paths.back().push_back(
                {int32_t(Le32(bytes, at + 8)), int32_t(Le32(bytes, at + 12))});
        at += size;
    }
    EXPECT_EQ(parsed.types.back(), 14u);
    return parsed;
}

class MetafileTest : public SaveTest {
  protected:
    void WhiteImage(int32_t width, int32_t height) {
        UseImage(width, height, 1);
        std::memset(g_ImageBits, 255, size_t(width) * height * 3);
    }
    void Black(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                std::memset(g_ImageBits + ImagePixelIndex(x, y) * 3, 0, 3);
    }
    void White(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                std::memset(g_ImageBits + ImagePixelIndex(x, y) * 3, 255, 3);
    }
    ParsedMetafile Write() {
        // UseImage filled the plane with 0x01, and the writer has to hand it back that way,
        // whatever it marked in between.
        EXPECT_EQ(WriteVectorizedMetafile(Path("v.emf").c_str()), 1);
        for (int64_t i = 0; i < int64_t(g_ImageWidth) * g_ImageHeight; ++i)
            EXPECT_EQ(g_FramePlane[i], 0x01) << "mark left at " << i;
        return Parse(ReadFileBytes(Path("v.emf")));
    }
};

// A set drops order and repeats, so a test does not depend on the starting corner or on a closing
// point given twice.
std::set<std::pair<int32_t, int32_t>>
PointsOf(const std::vector<std::pair<int32_t, int32_t>>& path) {
    return {path.begin(), path.end()};
}

TEST_F(MetafileTest, BlackRectangleGivesOneClipAndItsFourSides) {
    WhiteImage(10, 8);
    Black(3, 2, 7, 6);
    ParsedMetafile emf = Write();
    EXPECT_EQ(emf.Count(kSelectClipPath), 1);
    EXPECT_EQ(emf.Count(kStrokePath), 1);
    EXPECT_EQ(emf.Count(kBitBlt), 1);
    ASSERT_EQ(emf.paths.size(), 2u);
    // Corners lie on the outermost black pixels, hence 6 and 5 and not the exclusive edges 7 and 6
    // given to Black.
    std::set<std::pair<int32_t, int32_t>> corners = {{3, 2}, {6, 2}, {6, 5}, {3, 5}};
    EXPECT_EQ(PointsOf(emf.paths[1]), corners);
    std::string bytes = ReadFileBytes(Path("v.emf"));
    // The length 12 is given because the text PN48 has a zero after each character, where a C
    // string would end. The literal is split so that the \0 and the 4 after it are not read as one
    // octal escape.
    EXPECT_NE(bytes.find(std::string("P\0N\0"
                                     "4\0"
                                     "8\0\0\0\0\0",
                                     12)),
              std::string::npos);
}

TEST_F(MetafileTest, RingsGiveOneClipAndAStrokePerOutline) {
    WhiteImage(16, 16);
    Black(2, 2, 12, 12);
    // The hole leaves a band two pixels wide, with two strokes for its outer and inner outlines;
    // the band of one pixel further down gets a single stroke.
    White(4, 4, 10, 10);
    ParsedMetafile thick = Write();
    EXPECT_EQ(thick.Count(kSelectClipPath), 1);
    EXPECT_EQ(thick.Count(kStrokePath), 2);

    WhiteImage(16, 16);
    Black(2, 2, 12, 12);
    White(3, 3, 11, 11);
    ParsedMetafile thin = Write();
    EXPECT_EQ(thin.Count(kSelectClipPath), 1);
    EXPECT_EQ(thin.Count(kStrokePath), 1);
}

TEST_F(MetafileTest, RegionCutByTheFrameIsOutlinedAlongItsEdge) {
    WhiteImage(10, 8);
    Black(0, 0, 10, 8);
    // The whole image is black, so the outline can only follow the frame: its exclusive edges 6
    // and 5 give corners at 5 and 4.
    g_FrameRect = Rect{2, 1, 6, 5};
    ParsedMetafile emf = Write();
    ASSERT_EQ(emf.paths.size(), 2u);
    std::set<std::pair<int32_t, int32_t>> corners = {{2, 1}, {5, 1}, {5, 4}, {2, 4}};
    EXPECT_EQ(PointsOf(emf.paths[1]), corners);
}

TEST_F(MetafileTest, DiagonalLineIsOneSegmentOutAndOneBack) {
    WhiteImage(10, 10);
    for (int i = 1; i < 7; ++i)
        Black(i, i, i + 1, i + 1);
    ParsedMetafile emf = Write();
    ASSERT_EQ(emf.paths.size(), 2u);
    // The set folds the way back onto the way out, leaving the two end pixels.
    std::set<std::pair<int32_t, int32_t>> ends = {{1, 1}, {6, 6}};
    EXPECT_EQ(PointsOf(emf.paths[1]), ends);
}

TEST_F(MetafileTest, NoPureBlackWritesNoFile) {
    WhiteImage(10, 8);
    Black(2, 2, 5, 5);
    g_ImageBits[ImagePixelIndex(2, 2) * 3 + 2] = 1; // near black
    for (int32_t y = 2; y < 5; ++y)
        for (int32_t x = 2; x < 5; ++x)
            g_ImageBits[ImagePixelIndex(x, y) * 3 + 2] = 1;
    EXPECT_EQ(WriteVectorizedMetafile(Path("none.emf").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("none.emf")));
}

TEST(PolylineSimplification, DistancesAndRuns) {
    EXPECT_DOUBLE_EQ(PointSegmentDistance({0, 0}, {10, 0}, {5, 3}), 3);
    // This point lies past the end of the segment, so its distance is taken to (10, 0): 3 across
    // and 4 up give 5. The next segment has no length and counts as a point.
    EXPECT_DOUBLE_EQ(PointSegmentDistance({0, 0}, {10, 0}, {13, 4}), 5);
    EXPECT_DOUBLE_EQ(PointSegmentDistance({2, 2}, {2, 2}, {5, 6}), 5);
    ContourVertex straight[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    ContourVertex bent[] = {{0, 0}, {1, 1}, {2, 0}};
    EXPECT_TRUE(RunWithinHalfPixel(straight, 4));
    // The middle vertex is 1 pixel off the line from first to last, over the half allowed; a
    // single vertex has no such line to leave.
    EXPECT_FALSE(RunWithinHalfPixel(bent, 3));
    EXPECT_TRUE(RunWithinHalfPixel(bent, 1));
}

} // namespace
