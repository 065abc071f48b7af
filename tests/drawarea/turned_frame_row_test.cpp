#include "drawarea/turned_frame_row.h"

#include "fixture.h"
#include "frame/frame_settings.h"
#include "shell/view_toggles.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr Rect kNoHole = {-1, 0, 0, 0};

class TurnedFrameRowTest : public SmallImage {
  protected:
    void SetUp() override {
        SmallImage::SetUp();
        FreeImageBuffers();
        SetUpImage(width_, height_, 1);
        PaintPointColours();
    }
    void TearDown() override {
        g_FrameRect = {-1, 0, 0, 0};
        g_TransparencyOn = 0;
        SmallImage::TearDown();
    }
    // Row y of kernel `lay` over a patterned row, with bytes past its end that must stay.
    static std::vector<uint8_t> Row(TurnedFrameRowKernel lay, const TurnTerms& t, Point c,
                                    int32_t left, int32_t y, int32_t count, const Rect& solid) {
        std::vector<uint8_t> under(size_t(count) * kBytesPerPixel + 64);
        for (size_t i = 0; i < under.size(); ++i)
            under[i] = uint8_t(0xA5 ^ i);
        std::vector<uint8_t> out(under.size(), 0x5A);
        lay(t, c, left, y, count, solid, under.data(), out.data());
        return out;
    }
    int32_t width_ = 70, height_ = 45;
};

struct FrameCase {
    const char* what;
    Rect frame;
    Rect hole;
    int keyed;
};

// The case's frame and transparency in force, the transparent colour that of the pixel at
// `keyAt`; answers the frame's centre, the turn's origin.
Point UseFrameCase(const FrameCase& f, Point keyAt) {
    SetHoledFrame(f.frame, f.hole);
    g_TransparencyOn = f.keyed;
    Bgr key = PointColour(keyAt.x, keyAt.y);
    g_TransparentColour = MakeColour(key.r, key.g, key.b);
    return {(f.frame.left + f.frame.right) / 2, (f.frame.top + f.frame.bottom) / 2};
}

TurnTerms TurnTermsOf(double degrees, Point origin) {
    double a = degrees * 0.017453292519444445;
    return {std::sin(a), std::cos(a), origin};
}

// Angles on and next to the right angles and those whose steps meet rounding edges.
const double kAngles[] = {0, 90, 180, 270, 89.99, 90.01, 30, -45, 179.5, 60, 12.3};

// Every kernel against the one-by-one walk, with and without a solid box of sources: frames
// inside the image and filling it to its edges, holes, the transparent colour, angles on and
// next to the right angles and those whose steps meet rounding edges, rows cut short, longer
// than a pass of the kernel and lying beyond the frame.
TEST_F(TurnedFrameRowTest, KernelsLayWhatTheWalkLays) {
    const FrameCase kFrames[] = {
        {"inside", {10, 8, 50, 37}, kNoHole, 0},
        {"the whole image", {0, 0, 70, 45}, kNoHole, 0},
        {"with a hole", {5, 4, 60, 40}, {20, 12, 31, 20}, 0},
        {"keyed", {5, 4, 60, 40}, kNoHole, 1},
        {"keyed with holes at the image edges", {0, 0, 70, 45}, {0, 40, 2, 44}, 1},
    };
    const Point kCentres[] = {{35, 22}, {3, 40}, {66, 2}};
    struct Span {
        int32_t left, count;
    };
    const Span kSpans[] = {{0, 70}, {3, 37}, {17, 1}, {-100, 300}};
    int kernels = 0;
    const TurnedFrameRowKernelInfo* k = AvailableTurnedFrameRowKernels(&kernels);
    int solidBoxes = 0;
    for (const FrameCase& f : kFrames) {
        const Point origin = UseFrameCase(f, {30, 20});
        for (double degrees : kAngles) {
            const TurnTerms t = TurnTermsOf(degrees, origin);
            for (Point c : kCentres) {
                for (Span s : kSpans) {
                    Rect targets = {s.left, 0, s.left + s.count, g_ImageHeight};
                    Rect solid = SolidTurnedSources(t, c, targets);
                    solidBoxes += solid.right > solid.left;
                    for (int32_t y = 0; y < g_ImageHeight; ++y) {
                        std::vector<uint8_t> want = Row(k[0].lay, t, c, s.left, y, s.count, {});
                        for (int i = 1; i < kernels; ++i) {
                            std::string what = std::string(k[i].name) + ", " + f.what + ", angle " +
                                               std::to_string(degrees) + ", centre " +
                                               std::to_string(c.x) + " " + std::to_string(c.y) +
                                               ", left " + std::to_string(s.left) + ", row " +
                                               std::to_string(y);
                            ASSERT_EQ(Row(k[i].lay, t, c, s.left, y, s.count, {}), want) << what;
                            ASSERT_EQ(Row(k[i].lay, t, c, s.left, y, s.count, solid), want)
                                << what << ", solid box";
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(solidBoxes, 0);
}

// The solid box covers the sources of the targets and holds only inside bytes; a hole under
// the sources leaves none.
TEST_F(TurnedFrameRowTest, SolidSourcesHoldOnlyInsideBytes) {
    const TurnTerms t = TurnTermsOf(30, {35, 22});
    const Rect targets = {30, 18, 40, 26};
    SetHoledFrame({5, 4, 60, 40}, {50, 30, 55, 35});
    Rect solid = SolidTurnedSources(t, {35, 22}, targets);
    ASSERT_LT(solid.left, solid.right);
    ASSERT_LT(solid.top, solid.bottom);
    for (int32_t y = targets.top; y < targets.bottom; ++y)
        for (int32_t x = targets.left; x < targets.right; ++x) {
            Point s = t.Map({35, 22}, x, y);
            EXPECT_TRUE(s.x >= solid.left && s.x < solid.right && s.y >= solid.top &&
                        s.y < solid.bottom)
                << x << " " << y;
        }
    for (int32_t y = solid.top; y < solid.bottom; ++y)
        for (int32_t x = solid.left; x < solid.right; ++x)
            ASSERT_TRUE(g_FramePlane[ImagePixelIndex(x, y)] & kFrameInside) << x << " " << y;
    SetHoledFrame({5, 4, 60, 40}, {34, 21, 35, 22});
    solid = SolidTurnedSources(t, {35, 22}, targets);
    EXPECT_FALSE(solid.left < solid.right && solid.top < solid.bottom);
}

// The blocks of the 1:1 view, which the kernels walk in tiles: an image larger than two tiles each
// way, so that some tiles' sources lie wholly in the solid box and others straddle the frame.
class TurnedFrameBlockTest : public TurnedFrameRowTest {
  protected:
    TurnedFrameBlockTest() { width_ = 150, height_ = 90; }
    // Block b of kernel `lay` with bytes past each row that must stay.
    static std::vector<uint8_t> Block(TurnedFrameBlockKernel lay, const TurnTerms& t, Point c,
                                      const Rect& b, const Rect& solid) {
        const int32_t stride = (b.right - b.left) * kBytesPerPixel + 13;
        std::vector<uint8_t> out(size_t(stride) * size_t(b.bottom - b.top), 0x5A);
        lay(t, c, b, solid, out.data(), stride);
        return out;
    }
    // The same laid row by row by the one-by-one walk over the image's rows.
    static std::vector<uint8_t> PlainBlock(TurnedFrameRowKernel lay, const TurnTerms& t, Point c,
                                           const Rect& b) {
        const int32_t count = b.right - b.left, stride = count * kBytesPerPixel + 13;
        std::vector<uint8_t> out(size_t(stride) * size_t(b.bottom - b.top), 0x5A);
        for (int32_t y = b.top; y < b.bottom; ++y)
            lay(t, c, b.left, y, count, {}, PixelAt(b.left, y),
                out.data() + size_t(b.bottom - 1 - y) * size_t(stride));
        return out;
    }
};

// Every kernel's blocks against the one-by-one walk's rows, with and without the solid box:
// blocks at the image's edges and inside it, of one row, of one column and of exactly one tile.
TEST_F(TurnedFrameBlockTest, KernelsLayWhatTheWalkLays) {
    const FrameCase kFrames[] = {
        {"inside", {10, 8, 130, 80}, kNoHole, 0},
        {"the whole image", {0, 0, 150, 90}, kNoHole, 0},
        {"with a hole", {5, 4, 140, 85}, {40, 30, 61, 50}, 0},
        {"keyed", {5, 4, 140, 85}, kNoHole, 1},
        {"keyed with holes at the image edges", {0, 0, 150, 90}, {0, 84, 3, 89}, 1},
    };
    const Point kCentres[] = {{75, 45}, {3, 80}, {140, 2}};
    const Rect kBlocks[] = {{0, 0, 150, 90}, {3, 2, 147, 87},  {5, 40, 146, 41},
                            {70, 0, 71, 90}, {60, 30, 90, 60}, {64, 32, 128, 64}};
    int kernels = 0;
    const TurnedFrameRowKernelInfo* k = AvailableTurnedFrameRowKernels(&kernels);
    int solidBoxes = 0;
    for (const FrameCase& f : kFrames) {
        const Point origin = UseFrameCase(f, {60, 40});
        for (double degrees : kAngles) {
            const TurnTerms t = TurnTermsOf(degrees, origin);
            for (Point c : kCentres) {
                for (const Rect& b : kBlocks) {
                    Rect solid = SolidTurnedSources(t, c, b);
                    solidBoxes += solid.right > solid.left;
                    std::vector<uint8_t> want = PlainBlock(k[0].lay, t, c, b);
                    for (int i = 0; i < kernels; ++i) {
                        std::string what = std::string(k[i].name) + ", " + f.what + ", angle " +
                                           std::to_string(degrees) + ", centre " +
                                           std::to_string(c.x) + " " + std::to_string(c.y) +
                                           ", block " + std::to_string(b.left) + " " +
                                           std::to_string(b.top) + " " + std::to_string(b.right) +
                                           " " + std::to_string(b.bottom);
                        ASSERT_EQ(Block(k[i].layBlock, t, c, b, {}), want) << what;
                        ASSERT_EQ(Block(k[i].layBlock, t, c, b, solid), want)
                            << what << ", solid box";
                    }
                }
            }
        }
    }
    EXPECT_GT(solidBoxes, 0);
}

// The scaled views' samples against the one-by-one walk's single pixels over the image's own:
// columns in order, backwards and repeated, more of them than one pass of the kernel takes.
TEST_F(TurnedFrameRowTest, SamplesLayWhatTheWalkLays) {
    const FrameCase kFrames[] = {
        {"with a hole", {5, 4, 60, 40}, {20, 12, 31, 20}, 0},
        {"keyed with holes at the image edges", {0, 0, 70, 45}, {0, 40, 2, 44}, 1},
        {"no frame", {-1, 0, 0, 0}, kNoHole, 0},
    };
    std::vector<uint32_t> columns;
    for (int32_t x = 0; x < 70; ++x)
        columns.push_back(uint32_t(x));
    for (int32_t x = 69; x >= 0; x -= 3)
        columns.push_back(uint32_t(x));
    while (columns.size() < 300)
        columns.push_back(uint32_t(columns.size() * 7 % 70));
    const Point kCentres[] = {{35, 22}, {66, 2}};
    int kernels = 0;
    const TurnedFrameRowKernelInfo* k = AvailableTurnedFrameRowKernels(&kernels);
    for (const FrameCase& f : kFrames) {
        const Point origin = f.frame.left == -1 ? Point{35, 22} : UseFrameCase(f, {30, 20});
        if (f.frame.left == -1) g_FrameRect = f.frame;
        for (double degrees : kAngles) {
            const TurnTerms t = TurnTermsOf(degrees, origin);
            for (Point c : kCentres) {
                for (int32_t y = 0; y < g_ImageHeight; ++y) {
                    std::vector<uint8_t> want(columns.size() * kBytesPerPixel);
                    for (size_t i = 0; i < columns.size(); ++i) {
                        const int32_t x = int32_t(columns[i]);
                        k[0].lay(t, c, x, y, 1, {}, PixelAt(x, y), want.data() + i * 3);
                    }
                    std::vector<uint8_t> got(want.size() + 16, 0x5A);
                    LayTurnedFrameSamples(t, c, columns.data(), int32_t(columns.size()), y,
                                          got.data());
                    ASSERT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + want.size()), want)
                        << f.what << ", angle " << degrees << ", centre " << c.x << " " << c.y
                        << ", row " << y;
                    ASSERT_EQ(std::vector<uint8_t>(got.begin() + want.size(), got.end()),
                              std::vector<uint8_t>(16, 0x5A));
                }
            }
        }
    }
}

// Blocks wider than the kernel's tiles and rows not a whole number of them: an image whose
// pixels all differ at this width.
class TurnedFrameWideBlockTest : public TurnedFrameBlockTest {
  protected:
    TurnedFrameWideBlockTest() { width_ = 600, height_ = 42; }
    void SetUp() override {
        TurnedFrameBlockTest::SetUp();
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                SetImagePixel(x, y, {uint8_t(x), uint8_t(x >> 8 | y << 2), uint8_t(y)});
    }
};

TEST_F(TurnedFrameWideBlockTest, KernelsLayWhatTheWalkLays) {
    const FrameCase kFrames[] = {
        {"inside", {10, 3, 590, 38}, kNoHole, 0},
        {"with a hole", {5, 2, 595, 40}, {250, 10, 270, 20}, 0},
        {"keyed", {0, 0, 600, 42}, kNoHole, 1},
    };
    const Point kCentres[] = {{300, 21}, {5, 38}};
    const Rect kBlocks[] = {{0, 0, 600, 42}, {1, 3, 599, 38}, {250, 5, 520, 30}};
    const double kTurns[] = {0, 90, 30, -45, 60, 12.3, 179.5};
    int kernels = 0;
    const TurnedFrameRowKernelInfo* k = AvailableTurnedFrameRowKernels(&kernels);
    for (const FrameCase& f : kFrames) {
        const Point origin = UseFrameCase(f, {300, 20});
        for (double degrees : kTurns) {
            const TurnTerms t = TurnTermsOf(degrees, origin);
            for (Point c : kCentres) {
                for (const Rect& b : kBlocks) {
                    const Rect solid = SolidTurnedSources(t, c, b);
                    const std::vector<uint8_t> want = PlainBlock(k[0].lay, t, c, b);
                    for (int i = 0; i < kernels; ++i) {
                        std::string what = std::string(k[i].name) + ", " + f.what + ", angle " +
                                           std::to_string(degrees) + ", centre " +
                                           std::to_string(c.x) + ", block " +
                                           std::to_string(b.left) + " " + std::to_string(b.top);
                        ASSERT_EQ(Block(k[i].layBlock, t, c, b, {}), want) << what;
                        ASSERT_EQ(Block(k[i].layBlock, t, c, b, solid), want)
                            << what << ", solid box";
                    }
                }
            }
        }
    }
}

// Random turns, those on and a hair beside the right angles and those whose sine is a half,
// where the steps' fractions sit on or next to rounding edges: every block and row the kernels
// lay over a frame with a hole and over a keyed one is the walk's.
TEST_F(TurnedFrameWideBlockTest, RandomTurnsLayWhatTheWalkLays) {
    std::vector<double> turns;
    for (double right : {0.0, 90.0, 180.0, 270.0})
        for (double beside : {0.0, 1e-9, -1e-9, 1e-4, -1e-4})
            turns.push_back(right + beside);
    for (double half : {30.0, 150.0, -30.0, 210.0})
        turns.push_back(half);
    std::mt19937 random(86);
    std::uniform_real_distribution<double> anyTurn(-360.0, 360.0);
    for (int i = 0; i < 24; ++i)
        turns.push_back(anyTurn(random));
    const FrameCase kFrames[] = {
        {"with a hole", {5, 2, 595, 40}, {250, 10, 270, 20}, 0},
        {"keyed", {0, 0, 600, 42}, kNoHole, 1},
    };
    const Rect kBlocks[] = {{0, 0, 600, 42}, {251, 5, 519, 30}};
    int kernels = 0;
    const TurnedFrameRowKernelInfo* k = AvailableTurnedFrameRowKernels(&kernels);
    for (const FrameCase& f : kFrames) {
        const Point origin = UseFrameCase(f, {300, 20});
        for (double degrees : turns) {
            const TurnTerms t = TurnTermsOf(degrees, origin);
            const Point c = {290, 17};
            for (const Rect& b : kBlocks) {
                const Rect solid = SolidTurnedSources(t, c, b);
                const std::vector<uint8_t> want = PlainBlock(k[0].lay, t, c, b);
                for (int i = 1; i < kernels; ++i) {
                    std::string what = std::string(k[i].name) + ", " + f.what + ", angle " +
                                       std::to_string(degrees) + ", block " +
                                       std::to_string(b.left) + " " + std::to_string(b.top);
                    ASSERT_EQ(Block(k[i].layBlock, t, c, b, {}), want) << what;
                    ASSERT_EQ(Block(k[i].layBlock, t, c, b, solid), want) << what << ", solid box";
                    ASSERT_EQ(PlainBlock(k[i].lay, t, c, b), want) << what << ", rows";
                }
            }
        }
    }
}

} // namespace
