#include "../support/frame_plane.h"
#include "transform/bend_geometry.h"
#include "transform/bend_render.h"

#include "../drawarea/fixture.h"
#include "drawarea/tool_preview.h"
#include "frame/frame_settings.h"
#include "shell/view_toggles.h"

#include <algorithm>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

using Map = int32_t (*)(int32_t, int32_t);

// The rule the previews' row kernels must match: one point at a time through the mapping.
Map g_PlainMap = nullptr;

void PlainBendRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    Bgr key = {ColourBlue(g_TransparentColour), ColourGreen(g_TransparentColour),
               ColourRed(g_TransparentColour)};
    const Rect& f = g_FrameRect;
    for (int32_t i = 0; i < count; ++i, out += 3) {
        Bgr c = ImagePixel(left + i, y);
        if (g_PlainMap(left + i, y)) {
            int32_t sx = g_BendSourceX, sy = g_BendSourceY;
            if (sx >= f.left && sx < f.right && sy >= f.top && sy < f.bottom &&
                (g_FramePlane[ImagePixelIndex(sx, sy)] & 0x01) &&
                !(g_TransparencyOn && ImagePixel(sx, sy) == key))
                c = ImagePixel(sx, sy);
        }
        out[0] = c.b;
        out[1] = c.g;
        out[2] = c.r;
    }
}

// The preview's rows as shown, without the stride's padding.
std::vector<uint8_t> ShownRows() {
    const ToolPreviewBuffer& p = g_ToolPreviewBuffer;
    std::vector<uint8_t> rows;
    for (int32_t k = 0; k < p.height; ++k) {
        const uint8_t* row = p.bits + size_t(k) * size_t(p.stride) * 3;
        rows.insert(rows.end(), row, row + size_t(p.width) * 3);
    }
    return rows;
}

// The preview's shown rows by the plain rule and by the bend's own render of r; both empty where
// the preview shows nothing.
struct PlainAndRendered {
    std::vector<uint8_t> plain, rendered;
};
PlainAndRendered RenderBothWays(const Rect& r, int circular) {
    Rect place;
    if (!RenderToolPreview(r, PlainBendRow, &place)) return {};
    PlainAndRendered both = {ShownRows(), {}};
    if (circular) {
        RenderCircularBend(nullptr, r);
    } else {
        RenderLinearBend(nullptr, r);
    }
    both.rendered = ShownRows();
    return both;
}

// Views of the random-bend tests: the image, views partly off it, one pixel and one row.
const Rect kRandomViews[] = {{0, 0, 120, 100}, {-9, -6, 50, 41}, {70, 55, 135, 112},
                             {33, 20, 61, 77}, {52, 47, 53, 48}, {-3, 61, 125, 62}};

// A random rectangular frame of up to maxWidth x maxHeight with a few holes and one pixel of the
// transparent colour, transparency on or off; answers the frame.
template <typename Below>
Rect SetRandomHoledFrame(Below& below, int32_t maxWidth, int32_t maxHeight) {
    int32_t width = 1 + below(maxWidth), height = 1 + below(maxHeight);
    Rect f = {below(g_ImageWidth - width + 1), below(g_ImageHeight - height + 1), 0, 0};
    f.right = f.left + width;
    f.bottom = f.top + height;
    SetRectangularFrame(f);
    for (int32_t h = below(6); h > 0; --h)
        g_FramePlane[ImagePixelIndex(f.left + below(width), f.top + below(height))] = 0;
    SetImagePixel(f.left + below(width), f.top + below(height), {0x30, 0x20, 0x10});
    g_TransparencyOn = below(2);
    return f;
}

// The preview of r shows what the plain rule gives in every random view at levels 1, 0 and 2.
testing::AssertionResult EveryViewShowsThePlainRule(const Rect& r, int circular,
                                                    const std::string& what) {
    for (const Rect& v : kRandomViews) {
        g_VisibleRect = v;
        for (int32_t level : {1, 0, 2}) {
            g_ZoomLevel = level;
            const PlainAndRendered both = RenderBothWays(r, circular);
            if (both.rendered != both.plain) {
                g_VisibleRect = {0, 0, g_ImageWidth, g_ImageHeight};
                return testing::AssertionFailure()
                       << what << " view " << v.left << " level " << level;
            }
        }
    }
    g_VisibleRect = {0, 0, g_ImageWidth, g_ImageHeight};
    return testing::AssertionSuccess();
}

class BendRenderTest : public SmallImage {
  protected:
    void SetUp() override {
        SmallImage::SetUp();
        FreeImageBuffers();
        SetUpImage(60, 50, 3);
        g_TransparencyOn = 0;
        PaintPointColours();
        SetRectangularFrame({5, 4, 16, 12});
    }
    void TearDown() override {
        FreeToolPreviewBuffer();
        FreeBendBuffers();
        g_TransparencyOn = 0;
        g_FrameRect = {-1, 0, 0, 0};
        SmallImage::TearDown();
    }
    // The linear bend of a copy placed at (left, top), the mouse on row y.
    Rect FitLinear(int32_t left, int32_t top, int32_t y) {
        const Rect& f = g_FrameRect;
        g_BendPlacedRect = {left, top, left + f.right - f.left - 1, top + f.bottom - f.top - 1};
        return FitLinearBendArc(y);
    }
    Rect FitCircular() {
        g_BendCentreX = 30;
        g_BendCentreY = 25;
        g_BendInnerRadius = 9;
        g_BendOuterRadius = 9 + (g_FrameRect.bottom - g_FrameRect.top - 1);
        return FitCircularBendArc(40, 30);
    }
    // What the write must leave, from the image before it: every mapped pixel of r whose
    // source passes the rule shows the source, every other pixel stays.
    static std::vector<Bgr> Expected(const std::vector<Bgr>& before, Rect r, Map map) {
        std::vector<Bgr> out = before;
        Bgr key = {ColourBlue(g_TransparentColour), ColourGreen(g_TransparentColour),
                   ColourRed(g_TransparentColour)};
        for (int32_t y = r.top; y <= r.bottom; ++y) {
            for (int32_t x = r.left; x <= r.right; ++x) {
                if (!map(x, y)) continue;
                int32_t sx = g_BendSourceX, sy = g_BendSourceY;
                if (!(g_FramePlane[ImagePixelIndex(sx, sy)] & 0x01)) continue;
                Bgr s = before[size_t(sy) * g_ImageWidth + sx];
                if (g_TransparencyOn && s == key) continue;
                out[size_t(y) * g_ImageWidth + x] = s;
            }
        }
        return out;
    }
    static std::vector<Bgr> Pixels() {
        std::vector<Bgr> p;
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                p.push_back(ImagePixel(x, y));
        return p;
    }
    static std::vector<uint8_t> Bytes() {
        return {g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel};
    }
    // The linear previews' frame cases in turn, each bent to the mouse row and handed to check:
    // frames reaching the image's first and last rows and one inside, each with and without a hole
    // and transparency.
    template <typename Check>
    void ForEachLinearFrameCase(std::initializer_list<int32_t> mouseRows, Check check) {
        FreeImageBuffers();
        SetUpImage(230, 90, 3);
        const Rect frames[] = {{20, 20, 181, 45}, {69, 0, 230, 23}, {0, 67, 161, 90}};
        g_ViewClient = {0, 0, 600, 300};
        g_PlainMap = MapLinearBendPoint;
        for (const Rect& f : frames) {
            for (int holes = 0; holes < 2; ++holes) {
                for (int transparent = 0; transparent < 2; ++transparent) {
                    PaintPointColours();
                    SetRectangularFrame(f);
                    if (holes) g_FramePlane[ImagePixelIndex(f.left + 70, f.top + 3)] = 0;
                    g_TransparentColour = MakeColour(0x10, 0x20, 0x30);
                    SetImagePixel(f.left + 9, f.top + 5, {0x30, 0x20, 0x10});
                    g_TransparencyOn = transparent;
                    for (int32_t mouse : mouseRows) {
                        SCOPED_TRACE(testing::Message()
                                     << "frame " << f.left << " holes " << holes << " transparency "
                                     << transparent << " mouse " << mouse);
                        Rect r = FitLinear(50, 30, mouse);
                        ASSERT_NE(r.left, -1);
                        check(r);
                    }
                }
            }
        }
    }
};

TEST_F(BendRenderTest, WritingBendsTheFrameAndUndoesInOneStep) {
    struct WriteCase {
        const char* what;
        int circular;
        int32_t left, top, y; // the linear copy and mouse row
    };
    const WriteCase cases[] = {
        {"upward", 0, 30, 20, 25},
        {"downward", 0, 30, 20, 31},
        {"over the frame itself", 0, 7, 6, 10},
        {"around a circle", 1, 0, 0, 0},
    };
    for (const WriteCase& c : cases) {
        PaintPointColours();
        std::vector<uint8_t> bytes = Bytes();
        std::vector<Bgr> before = Pixels();
        Rect r = c.circular ? FitCircular() : FitLinear(c.left, c.top, c.y);
        ASSERT_NE(r.left, -1) << c.what;
        Map map = c.circular ? MapCircularBendPoint : MapLinearBendPoint;
        std::vector<Bgr> expected = Expected(before, r, map);
        ASSERT_EQ(c.circular ? ApplyCircularBend(r) : ApplyLinearBend(r), 1) << c.what;
        EXPECT_EQ(Pixels(), expected) << c.what;
        EXPECT_NE(Pixels(), before) << c.what;
        UndoRedo(0);
        EXPECT_EQ(Bytes(), bytes) << c.what;
    }
}

TEST_F(BendRenderTest, TransparentAndUnframedSourcePixelsLeaveTheImageVisible) {
    SetImagePixel(8, 11, {0x30, 0x20, 0x10});
    g_TransparentColour = MakeColour(0x10, 0x20, 0x30);
    g_TransparencyOn = 1;
    g_FramePlane[ImagePixelIndex(9, 11)] = 0;
    std::vector<Bgr> before = Pixels();
    Rect r = FitLinear(30, 20, 25);
    std::vector<Bgr> expected = Expected(before, r, MapLinearBendPoint);
    ASSERT_EQ(ApplyLinearBend(r), 1);
    EXPECT_EQ(Pixels(), expected);
    // The copy's columns 3 and 4 keep the image where their bottom pixel would land.
    int32_t arcRow = LinearBendArcRow(33);
    EXPECT_EQ(ImagePixel(33, arcRow), PointColour(33, arcRow));
    EXPECT_EQ(ImagePixel(34, LinearBendArcRow(34)), PointColour(34, LinearBendArcRow(34)));
    EXPECT_EQ(ImagePixel(35, LinearBendArcRow(35)), PointColour(10, 11));
}

TEST_F(BendRenderTest, ACentreOutsideTheImageWritesOnlyWhatLiesInside) {
    std::vector<uint8_t> before = Bytes();
    g_BendCentreX = -40;
    g_BendCentreY = 20;
    g_BendInnerRadius = 5;
    g_BendOuterRadius = 12;
    Rect box = FitCircularBendArc(-30, 20);
    EXPECT_LT(box.right, box.left);
    EXPECT_EQ(ApplyCircularBend(box), 1);
    EXPECT_EQ(Bytes(), before);
    // Half outside: the part inside is written.
    g_BendCentreX = 0;
    box = FitCircularBendArc(10, 20);
    EXPECT_EQ(box, (Rect{0, 8, 12, 32}));
    ASSERT_EQ(ApplyCircularBend(box), 1);
    ASSERT_EQ(MapCircularBendPoint(5, 20), 1);
    EXPECT_EQ(ImagePixel(5, 20), PointColour(g_BendSourceX, g_BendSourceY));
}

// The preview shows what the write leaves, at every level, and changes nothing.
TEST_F(BendRenderTest, PreviewsMatchTheWrittenResultAtEveryLevel) {
    g_ViewClient = {0, 0, 130, 110};
    for (int circular = 0; circular < 2; ++circular) {
        for (int32_t level = -1; level <= 5; ++level) {
            for (int grid = 0; grid < 2; ++grid) {
                g_ZoomLevel = level;
                g_GridState = grid;
                PaintPointColours();
                Rect r = circular ? FitCircular() : FitLinear(30, 20, 25);
                std::vector<uint8_t> image = Bytes();
                if (circular) {
                    RenderCircularBend(nullptr, r);
                } else {
                    RenderLinearBend(nullptr, r);
                }
                ASSERT_EQ(Bytes(), image);
                const ToolPreviewBuffer p = g_ToolPreviewBuffer;
                std::vector<uint8_t> shown(p.bits, p.bits + size_t(p.stride) * p.height * 3);
                ASSERT_EQ(circular ? ApplyCircularBend(r) : ApplyLinearBend(r), 1);
                std::vector<uint8_t> plane(g_FramePlane, g_FramePlane + ImagePixelCount());
                // No frame outline in the reference render.
                std::memset(g_FramePlane, 0, ImagePixelCount());
                Rect place;
                ASSERT_EQ(RenderImageRect({r.left, r.top, r.right + 1, r.bottom + 1}, &place), 1);
                std::copy(plane.begin(), plane.end(), g_FramePlane);
                const DisplayBuffer& d = g_DisplayBuffer;
                ASSERT_EQ(d.width, p.width) << level;
                ASSERT_EQ(d.height, p.height) << level;
                for (int32_t row = 0; row < d.height; ++row) {
                    const uint8_t* a = shown.data() + size_t(row) * p.stride * 3;
                    const uint8_t* b = d.bits + size_t(row) * d.stride * 3;
                    ASSERT_EQ(std::memcmp(a, b, size_t(d.width) * 3), 0)
                        << "circular " << circular << " level " << level << " grid " << grid
                        << " row " << row;
                }
                UndoRedo(0);
            }
        }
    }
    g_GridState = 0;
}

// The row kernels against the plain rule: both bulges, the circle's half, other side and whole
// ring, with transparency and a hole in the frame, at every level, the view cutting them.
TEST_F(BendRenderTest, PreviewKernelsMatchThePlainRuleAtEveryLevelAndClip) {
    struct KernelCase {
        const char* what;
        int circular;
        int32_t a, b, c; // the linear copy and mouse row, or the circle's mouse
    };
    const KernelCase cases[] = {
        {"upward", 0, 30, 20, 25},       {"downward", 0, 30, 20, 31},
        {"over the frame", 0, 7, 6, 10}, {"half circle", 1, 40, 30, 0},
        {"mouse left", 1, 18, 20, 0},    {"full circle", 1, 30, 25 + 16, 0},
    };
    const Rect views[] = {{0, 0, 60, 50}, {33, 22, 50, 40}, {0, 0, 35, 27}, {21, 13, 39, 38}};
    g_ViewClient = {0, 0, 130, 110};
    SetImagePixel(8, 11, {0x30, 0x20, 0x10});
    g_TransparentColour = MakeColour(0x10, 0x20, 0x30);
    g_FramePlane[ImagePixelIndex(9, 11)] = 0;
    g_FramePlane[ImagePixelIndex(12, 6)] = 0;
    for (const KernelCase& c : cases) {
        Rect r;
        if (c.circular) {
            FitCircular();
            r = FitCircularBendArc(c.a, c.b);
            g_PlainMap = MapCircularBendPoint;
        } else {
            r = FitLinear(c.a, c.b, c.c);
            g_PlainMap = MapLinearBendPoint;
        }
        for (int transparent = 0; transparent < 2; ++transparent) {
            g_TransparencyOn = transparent;
            for (const Rect& v : views) {
                g_VisibleRect = v;
                for (int32_t level = -1; level <= 5; ++level) {
                    g_ZoomLevel = level;
                    const PlainAndRendered both = RenderBothWays(r, c.circular);
                    ASSERT_EQ(both.rendered, both.plain)
                        << c.what << " transparency " << transparent << " view " << v.left
                        << " level " << level;
                }
            }
        }
    }
    g_VisibleRect = {0, 0, g_ImageWidth, g_ImageHeight};
}

// The vector kernels against the plain rule, previews and in-place writes: frames reaching the
// image's last pixel (a four-byte read there would run past the pixels) and its first one (so
// would the plane read ending there), holes in them, transparency, and views cutting the rows to
// lengths around the eight-pixel step.
TEST_F(BendRenderTest, VectorKernelsMatchThePlainRuleAtImageEdgesAndRunLengths) {
    FreeImageBuffers();
    SetUpImage(90, 60, 3);
    const Rect frames[] = {{20, 20, 61, 33}, {49, 0, 90, 13}, {0, 47, 41, 60}};
    struct ShapeCase {
        int circular;
        int32_t a, b; // the linear mouse row, or the circle's mouse
    };
    const ShapeCase shapes[] = {{0, 36, 0}, {0, 48, 0}, {1, 45, 46}, {1, 60, 30}};
    const int32_t lengths[] = {7, 8, 9, 15, 16, 17, 23, 25, 59};
    g_ViewClient = {0, 0, 200, 140};
    for (const Rect& f : frames) {
        for (int holes = 0; holes < 2; ++holes) {
            for (int transparent = 0; transparent < 2; ++transparent) {
                PaintPointColours();
                SetRectangularFrame(f);
                if (holes) {
                    for (Point h : {Point{f.left, f.top}, Point{f.right - 1, f.top},
                                    Point{f.left + 2, f.bottom - 1}, Point{f.left + 17, f.top + 6}})
                        g_FramePlane[ImagePixelIndex(h.x, h.y)] = 0;
                }
                g_TransparentColour = MakeColour(0x10, 0x20, 0x30);
                SetImagePixel(f.left + 9, f.top + 5, {0x30, 0x20, 0x10});
                g_TransparencyOn = transparent;
                for (const ShapeCase& c : shapes) {
                    Rect r;
                    if (c.circular) {
                        g_BendCentreX = 45;
                        g_BendCentreY = 30;
                        g_BendInnerRadius = 4;
                        g_BendOuterRadius = 4 + (f.bottom - f.top - 1);
                        r = FitCircularBendArc(c.a, c.b);
                        g_PlainMap = MapCircularBendPoint;
                    } else {
                        r = FitLinear(30, 30, c.a);
                        g_PlainMap = MapLinearBendPoint;
                    }
                    ASSERT_NE(r.left, -1);
                    std::string what = "frame " + std::to_string(f.left) + " holes " +
                                       std::to_string(holes) + " transparency " +
                                       std::to_string(transparent) + " shape " +
                                       std::to_string(c.circular) + " " + std::to_string(c.a);
                    for (int32_t level = 1; level <= 2; ++level) {
                        g_ZoomLevel = level;
                        for (int32_t n : lengths) {
                            g_VisibleRect = {31, 0, 31 + n, 60};
                            const PlainAndRendered both = RenderBothWays(r, c.circular);
                            ASSERT_EQ(both.rendered, both.plain)
                                << what << " level " << level << " length " << n;
                        }
                    }
                    g_VisibleRect = {0, 0, g_ImageWidth, g_ImageHeight};
                    std::vector<Bgr> before = Pixels();
                    Map map = c.circular ? MapCircularBendPoint : MapLinearBendPoint;
                    std::vector<Bgr> expected = Expected(before, r, map);
                    ASSERT_EQ(c.circular ? ApplyCircularBend(r) : ApplyLinearBend(r), 1);
                    ASSERT_EQ(Pixels(), expected) << what;
                    UndoRedo(0);
                }
            }
        }
    }
}

// The linear preview's run copies against the plain rule over spans long enough for them:
// frames reaching the image's last pixels (whole copies would read past them) and its first
// ones, holes and transparency (which keep the eight-pixel kernel), both bulges, and views whose
// spans end on every remainder of the runs and the copy's width.
TEST_F(BendRenderTest, LinearRunCopiesMatchThePlainRuleOverLongSpans) {
    const Rect views[] = {{0, 0, 230, 90},  {40, 0, 104, 90},  {41, 10, 106, 70},
                          {60, 0, 163, 90}, {100, 5, 230, 80}, {0, 0, 71, 90}};
    ForEachLinearFrameCase({40, 50, 88}, [&](const Rect& r) {
        for (const Rect& v : views) {
            g_VisibleRect = v;
            for (int32_t level = 1; level <= 2; ++level) {
                g_ZoomLevel = level;
                const PlainAndRendered both = RenderBothWays(r, 0);
                ASSERT_EQ(both.rendered, both.plain)
                    << "view " << v.left << "-" << v.right << " level " << level;
            }
        }
    });
    g_VisibleRect = {0, 0, g_ImageWidth, g_ImageHeight};
}

// The 1:1 linear preview takes rows eight at a time where all of a row's runs lie in the frame:
// views whose heights leave every remainder of eight, whose rows start and stop inside the part
// where the runs leave the frame, over frames at the image's first and last rows (the lowest rows
// read furthest on), holed and transparent ones keeping the row kernels.
TEST_F(BendRenderTest, LinearRowsEightAtATimeMatchThePlainRule) {
    const int32_t tops[] = {0, 21, 30, 47, 61};
    ForEachLinearFrameCase({40, 88}, [&](const Rect& r) {
        g_ZoomLevel = 1;
        for (int32_t top : tops) {
            for (int32_t height = 1; height <= 17; ++height) {
                g_VisibleRect = {35, top, 230, top + height};
                const PlainAndRendered both = RenderBothWays(r, 0);
                ASSERT_EQ(both.rendered, both.plain) << "rows " << top << "+" << height;
            }
        }
    });
    g_VisibleRect = {0, 0, g_ImageWidth, g_ImageHeight};
}

} // namespace

// The previews test the frame's shape only where the shown part reads it: a single hole in any
// frame row or column, under views that cut the bent copy at its centre, its edges, inside the
// ring and across it, must show as the plain rule shows it.
TEST_F(BendRenderTest, PreviewsHonourAHoleWhereverTheShownPartReadsIt) {
    FreeImageBuffers();
    SetUpImage(230, 90, 3);
    const Rect f = {20, 20, 181, 29};
    // The last four lie across the ring or the arc, so that they read only some of its rows.
    const Rect views[] = {{0, 0, 230, 90},    {90, 0, 140, 90},   {50, 35, 120, 60},
                          {100, 40, 130, 50}, {110, 18, 121, 23}, {135, 40, 141, 51},
                          {136, 43, 140, 48}};
    g_ViewClient = {0, 0, 600, 300};
    g_ZoomLevel = 1;
    PaintPointColours();
    for (int circular = 0; circular < 2; ++circular) {
        for (int32_t y = f.top; y < f.bottom; ++y) {
            for (int32_t x = f.left; x < f.right; x += 7) {
                SetRectangularFrame(f);
                g_FramePlane[ImagePixelIndex(x, y)] = 0;
                Rect r;
                if (circular) {
                    g_BendCentreX = 115;
                    g_BendCentreY = 45;
                    g_BendInnerRadius = 20;
                    g_BendOuterRadius = 20 + (f.bottom - f.top - 1);
                    r = FitCircularBendArc(115, 89);
                    g_PlainMap = MapCircularBendPoint;
                } else {
                    r = FitLinear(30, 40, 60);
                    g_PlainMap = MapLinearBendPoint;
                }
                for (const Rect& v : views) {
                    g_VisibleRect = v;
                    const PlainAndRendered both = RenderBothWays(r, circular);
                    ASSERT_EQ(both.rendered, both.plain) << "circular " << circular << " hole " << x
                                                         << "," << y << " view " << v.left;
                }
            }
        }
    }
    g_VisibleRect = {0, 0, g_ImageWidth, g_ImageHeight};
}

// The circular previews and write skip the points beyond the ring and the arc's end without
// mapping them: random rings (whole-pixel as the tool makes them, and fractional ones that take
// the point formula), arcs at random and at the half and full circle, frames with holes and
// transparency, views partly off the image, of one pixel and of one row, and boxes reaching
// past the ring must show and write what the plain rule gives.
TEST_F(BendRenderTest, CircularBendsMatchThePlainRuleOnRandomRingsArcsAndViews) {
    FreeImageBuffers();
    SetUpImage(120, 100, 3);
    std::mt19937 random(86);
    auto below = [&random](int32_t n) { return int32_t(random() % uint32_t(n)); };
    g_ViewClient = {0, 0, 400, 350};
    g_TransparentColour = MakeColour(0x10, 0x20, 0x30);
    g_PlainMap = MapCircularBendPoint;
    for (int32_t n = 0; n < 300; ++n) {
        PaintPointColours();
        const Rect f = SetRandomHoledFrame(below, 70, 30);
        const int32_t height = f.bottom - f.top;
        int fractional = n % 4 == 3;
        g_BendCentreX = below(140) - 10 + (fractional ? 0.5 : 0);
        g_BendCentreY = below(120) - 10 + (fractional ? 0.25 : 0);
        g_BendInnerRadius = below(40) + (fractional ? 0.75 : 0);
        g_BendOuterRadius = g_BendInnerRadius + (height - 1);
        // Every fifth arc a half circle either side, then a full circle, then at random.
        int32_t cx = int32_t(g_BendCentreX), cy = int32_t(g_BendCentreY), reach = 30 + below(60);
        Point mouse = {cx - 80 + below(161), cy - 80 + below(161)};
        if (n % 5 == 0) mouse = {n % 10 ? cx + reach : cx - reach, cy};
        if (n % 5 == 1) mouse = {cx, cy + reach};
        Rect r = FitCircularBendArc(mouse.x, mouse.y);
        if (r.left > r.right || r.top > r.bottom) continue;
        // Every other box reaches past the ring on every side.
        if (n % 2) r = {r.left - 4, r.top - 3, r.right + 5, r.bottom + 2};
        std::string what = "case " + std::to_string(n) + " centre " + std::to_string(cx) + "," +
                           std::to_string(cy) + " mouse " + std::to_string(mouse.x) + "," +
                           std::to_string(mouse.y);
        ASSERT_TRUE(EveryViewShowsThePlainRule(r, 1, what));
        Rect box = {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, g_ImageWidth - 1),
                    std::min(r.bottom, g_ImageHeight - 1)};
        std::vector<Bgr> expected = Expected(Pixels(), box, MapCircularBendPoint);
        ASSERT_EQ(ApplyCircularBend(box), 1);
        ASSERT_EQ(Pixels(), expected) << what;
        UndoRedo(0);
    }
    g_TransparencyOn = 0;
}

// The linear previews and write against the plain rule on random bends: copies placed anywhere,
// partly off the image, bulging either way, over frames with holes and transparency, under views
// partly off the image, of one pixel and of one row, at 1:1 and the other levels.
TEST_F(BendRenderTest, LinearBendsMatchThePlainRuleOnRandomCopiesAndViews) {
    FreeImageBuffers();
    SetUpImage(120, 100, 3);
    std::mt19937 random(86);
    auto below = [&random](int32_t n) { return int32_t(random() % uint32_t(n)); };
    g_ViewClient = {0, 0, 400, 350};
    g_TransparentColour = MakeColour(0x10, 0x20, 0x30);
    g_PlainMap = MapLinearBendPoint;
    for (int32_t n = 0; n < 300; ++n) {
        PaintPointColours();
        const Rect f = SetRandomHoledFrame(below, 90, 40);
        const int32_t height = f.bottom - f.top;
        int32_t left = below(140) - 30, top = below(120) - 20;
        Rect r = FitLinear(left, top, top - 30 + below(height + 60));
        if (r.left == -1) continue;
        std::string what = "case " + std::to_string(n) + " copy " + std::to_string(left) + "," +
                           std::to_string(top);
        ASSERT_TRUE(EveryViewShowsThePlainRule(r, 0, what));
        Rect box = {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, g_ImageWidth - 1),
                    std::min(r.bottom, g_ImageHeight - 1)};
        if (box.left > box.right || box.top > box.bottom) continue;
        std::vector<Bgr> expected = Expected(Pixels(), box, MapLinearBendPoint);
        ASSERT_EQ(ApplyLinearBend(box), 1);
        ASSERT_EQ(Pixels(), expected) << what;
        UndoRedo(0);
    }
    g_TransparencyOn = 0;
}
