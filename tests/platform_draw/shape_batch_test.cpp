// Shapes drawn through one kept painter, and the areas each drawing operation reports.
#include "canvas.h"

#include "platform/font.h"
#include "platform/region.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr int kSize = 90;

// One way of placing logical coordinates on the canvas. Extents of 100 against 37 and 41 scale x
// by 0.37 and y by 0.41; 10 against 30 enlarges both three times.
struct Mapping {
    const char* name;
    int windowExtent, viewportExtentX, viewportExtentY; // 0: MM_TEXT
    WorldTransform world;
    int clip; // a clip rectangle across the middle
};

const Mapping kMappings[] = {
    {"one to one", 0, 0, 0, {}, 0},
    {"clipped", 0, 0, 0, {}, 1},
    {"zoomed out unevenly", 100, 37, 41, {}, 0},
    {"zoomed in", 10, 30, 30, {}, 1},
    {"turned", 0, 0, 0, {0.866f, 0.5f, -0.5f, 0.866f, 30, -10}, 0},
    {"mirrored", 0, 0, 0, {-1, 0, 0, 1, 85, 0}, 1},
};

// The map mode is set before the extents that it puts to use, and the clip comes last, so that its
// rectangle is taken in the mapped coordinates. Under the mirrored mapping x becomes 85 - x, and
// the clip's 5 to 70 falls on 15 to 80.
void ApplyMapping(DcHandle dc, const Mapping& m) {
    if (m.windowExtent) {
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtent(dc, m.windowExtent, m.windowExtent, nullptr);
        SetViewportExtent(dc, m.viewportExtentX, m.viewportExtentY, nullptr);
    }
    SetWorldTransform(dc, m.world);
    if (m.clip) IntersectClipRect(dc, 5, 20, 70, 60);
}

// The drawing operations the scenes are made of, each with its own pen, brush and mode.
using Operation = std::function<void(DcHandle)>;

// Runs draw with the given pen and brush selected. When hollow is set the brush colour is ignored,
// which is why such callers pass 0.
void WithTools(DcHandle dc, int penWidth, Colour pen, Colour brush, bool hollow,
               const Operation& draw) {
    // DeleteObject leaves the stock brush alone.
    Tools tools(dc, CreatePen(PS_SOLID, penWidth, pen),
                hollow ? GetStockObject(NULL_BRUSH) : CreateSolidBrush(brush));
    // The call has to come while tools is in scope, since it keeps the pen and brush in place.
    draw(dc);
}

// The colour bytes of the pixels, whatever the fourth bytes hold.
std::vector<uint8_t> ColourBytes(const uint8_t* bits) {
    std::vector<uint8_t> colours;
    // The buffer must hold kSize rows of kSize four-byte pixels without gaps: 32400 bytes are read
    // and 24300 kept.
    for (size_t i = 0; i < size_t(kSize) * kSize * 4; i += 4)
        colours.insert(colours.end(), bits + i, bits + i + 3);
    return colours;
}

// Each operation is a closure to be run later on any context. The outer lambdas capture by value,
// so they carry their own copies of the point arrays after this function returns. The inner ones
// may refer to those copies, because WithTools calls them before it returns.
std::vector<Operation> Operations() {
    const Colour green = MakeColour(0, 160, 40), grey = MakeColour(90, 90, 90);
    const Point zigzag[] = {{5, 5}, {40, 12}, {12, 30}, {60, 35}, {20, 70}};
    const Point star[] = {{45, 5}, {60, 60}, {10, 25}, {80, 25}, {30, 60}};
    const Point bezier[] = {{5, 80}, {30, 10}, {60, 90}, {85, 20}};
    std::vector<Operation> ops = {
        [=](DcHandle dc) {
            WithTools(dc, 3, kRed, kBlue, false, [](DcHandle d) { Ellipse(d, 10, 12, 70, 50); });
        },
        [=](DcHandle dc) {
            // This box reaches past the left and bottom edges of the canvas, so part of the
            // outline has to be cut off.
            WithTools(dc, 2, green, 0, true, [](DcHandle d) { Ellipse(d, -20, 40, 40, 100); });
        },
        [=](DcHandle dc) {
            WithTools(dc, 4, kBlue, grey, false, [](DcHandle d) { Rectangle(d, 30, 30, 88, 75); });
        },
        [=](DcHandle dc) {
            WithTools(dc, 1, kBlack, kRed, false, [](DcHandle d) { Rectangle(d, 3, 50, 40, 85); });
        },
        [=](DcHandle dc) {
            WithTools(dc, 2, kRed, 0, true, [&](DcHandle d) { Polyline(d, zigzag, 5); });
        },
        [=](DcHandle dc) {
            WithTools(dc, 1, green, 0, true, [&](DcHandle d) { Polyline(d, zigzag + 1, 4); });
        },
        [=](DcHandle dc) {
            WithTools(dc, 1, kBlue, green, false, [&](DcHandle d) {
                SetPolyFillMode(d, WINDING);
                Polygon(d, star, 5);
                // DrawScene runs the operations one after another without saving the context, so a
                // mode left set here would change the later ones. The XOR operation below puts its
                // mode back for the same reason.
                SetPolyFillMode(d, ALTERNATE);
            });
        },
        [=](DcHandle dc) {
            WithTools(dc, 3, grey, 0, true, [&](DcHandle d) { PolyBezier(d, bezier, 4); });
        },
        [=](DcHandle dc) {
            WithTools(dc, 1, kRed, kBlue, false, [&](DcHandle d) {
                BeginPath(d);
                Polyline(d, star, 5);
                CloseFigure(d);
                EndPath(d);
                StrokeAndFillPath(d);
            });
        },
        [=](DcHandle dc) {
            WithTools(dc, 5, kBlue, 0, true, [](DcHandle d) {
                MoveTo(d, 80, 5, nullptr);
                LineTo(d, 8, 88);
            });
        },
        [=](DcHandle dc) {
            WithTools(dc, 2, kRed, grey, false, [](DcHandle d) {
                SetRop2(d, R2_XORPEN);
                Ellipse(d, 25, 5, 75, 45);
                SetRop2(d, R2_COPYPEN);
            });
        },
        [=](DcHandle dc) {
            WithTools(dc, 2, green, kRed, false,
                      [](DcHandle d) { Pie(d, 40, 40, 88, 88, 88, 60, 60, 40); });
        },
        [=](DcHandle dc) {
            WithTools(dc, 1, kBlack, kBlue, false,
                      [](DcHandle d) { RoundRect(d, 50, 8, 85, 30, 10, 8); });
        },
        [=](DcHandle dc) {
            BrushHandle b = CreateSolidBrush(green);
            FillRect(dc, {60, 60, 80, 70}, b);
            DeleteObject(b);
        },
        [=](DcHandle dc) {
            SetTextColour(dc, kBlue);
            SetBackMode(dc, TRANSPARENT);
            TextOut(dc, 12, 40, "Ab", 2);
        },
        [=](DcHandle dc) { SetPixelColour(dc, 44, 44, kRed); },
    };
    return ops;
}

// Runs every operation on one context in a fixed order. The order shows in the result: later
// shapes cover earlier ones, and the XOR ellipse depends on the pixels already under it.
void DrawScene(DcHandle dc) {
    for (const Operation& op : Operations())
        op(dc);
    // After the text and the fill, which open painters of their own, shapes again.
    WithTools(dc, 3, kBlue, kRed, false, [](DcHandle d) { Ellipse(d, 50, 50, 85, 80); });
}

// Every scene, under every mapping, draws in a batch the pixels it draws without one.
TEST(ShapeBatch, DrawsThePixelsOfSeparatePainters) {
    for (const Mapping& m : kMappings) {
        SCOPED_TRACE(m.name);
        Canvas plain(kSize, kSize), batched(kSize, kSize);
        std::vector<uint8_t> blank = plain.Snapshot();
        ApplyMapping(plain.dc, m);
        ApplyMapping(batched.dc, m);
        DrawScene(plain.dc);
        BeginShapeBatch(batched.dc);
        DrawScene(batched.dc);
        EndShapeBatch(batched.dc);
        // Two blank canvases would also be equal, so the scene must have left a mark under this
        // mapping.
        ASSERT_NE(plain.Snapshot(), blank);
        EXPECT_EQ(batched.Snapshot(), plain.Snapshot());
    }
}

// The raw bits of a section of the given layout after the scene, drawn in a batch or not.
std::vector<uint8_t> SceneOnSection(int bitsPerPixel, int bottomUp, int batch) {
    uint8_t* bits = nullptr;
    // The sign of the height picks the row order: positive is bottom-up, negative top-down.
    BitmapHandle bitmap = CreateDibSection(kSize, bottomUp ? kSize : -kSize, bitsPerPixel, &bits);
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle old = SelectObject(dc, bitmap);
    if (batch) BeginShapeBatch(dc);
    DrawScene(dc);
    if (batch) EndShapeBatch(dc);
    // The bits belong to the bitmap, so they are copied before it is deleted. Whole rows are taken
    // by their stride, because 90 pixels at one bit each do not fill a whole number of bytes.
    std::vector<uint8_t> drawn(bits, bits + size_t(BitmapRowBytes(kSize, bitsPerPixel)) * kSize);
    SelectObject(dc, old);
    DeleteDc(dc);
    DeleteObject(bitmap);
    return drawn;
}

// Sections that keep their own bits beside the toolkit's picture get the same bits too.
TEST(ShapeBatch, DrawsTheSameBitsOnSectionsOfEveryLayout) {
    for (int bitsPerPixel : {1, 24, 32})
        for (int bottomUp : {0, 1}) {
            SCOPED_TRACE(testing::Message() << bitsPerPixel << " bits, bottom-up " << bottomUp);
            EXPECT_EQ(SceneOnSection(bitsPerPixel, bottomUp, 1),
                      SceneOnSection(bitsPerPixel, bottomUp, 0));
        }
}

// The batch's painter follows its context to another bitmap, and a bitmap deleted while the
// painter is open on it, or the context deleted inside the batch, leave nothing dangling.
TEST(ShapeBatch, FollowsTheContextAcrossBitmapsAndOutlivesNone) {
    // The first section is drawn on as created, without a fill, so its expected picture starts
    // from black. The second is filled white before its scene and is compared with the white
    // canvas.
    Canvas onBlack(kSize, kSize, kBlack), onWhite(kSize, kSize);
    DrawScene(onBlack.dc);
    DrawScene(onWhite.dc);
    uint8_t *firstBits = nullptr, *secondBits = nullptr;
    BitmapHandle first = CreateDibSection(kSize, -kSize, 32, &firstBits);
    BitmapHandle second = CreateDibSection(kSize, -kSize, 32, &secondBits);
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle old = SelectObject(dc, first);
    BeginShapeBatch(dc);
    DrawScene(dc);
    // The batch is still open here, so the drawing must already have reached the section's own
    // bits.
    EXPECT_EQ(ColourBytes(firstBits), ColourBytes(onBlack.bits));
    SelectObject(dc, second);
    // The context has moved on to the second bitmap, but no shape has been drawn there yet, so the
    // deletion comes before the batch has had a shape to draw on the new one.
    DeleteObject(first);
    BrushHandle white = CreateSolidBrush(kWhite);
    FillRect(dc, {0, 0, kSize, kSize}, white);
    DeleteObject(white);
    DrawScene(dc);
    EXPECT_EQ(ColourBytes(secondBits), ColourBytes(onWhite.bits));
    SelectObject(dc, old);
    // The batch is deliberately left without an EndShapeBatch call: deleting the context has to
    // finish it.
    DeleteDc(dc);
    DeleteObject(second);
}

// Collects the areas reported for a context. Take is static so that it can serve as a plain
// callback, and it finds its collector through the owner pointer, which must therefore be a
// Reports that outlives the registration.
struct Reports {
    std::vector<Rect> areas;
    static void Take(void* owner, const Rect& area) {
        static_cast<Reports*>(owner)->areas.push_back(area);
    }
    // True when at least one area holds the pixel. Right and bottom edges are outside, so an area
    // from 0 to 5 holds x = 4 but not 5.
    bool Holds(int x, int y) const {
        for (const Rect& r : areas)
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
        return false;
    }
};

// Under every mapping each operation reports areas that hold every pixel it changed, in a
// batch or not; the report goes on across saved states and stops when the proc is unset.
TEST(DrawnAreaProc, EachOperationReportsAnAreaHoldingEveryPixelItChanged) {
    for (const Mapping& m : kMappings)
        for (int batch : {0, 1}) {
            SCOPED_TRACE(m.name + std::string(batch ? " in a batch" : ""));
            Canvas c(kSize, kSize);
            ApplyMapping(c.dc, m);
            Reports reports;
            SetDrawnAreaProc(c.dc, Reports::Take, &reports);
            if (batch) BeginShapeBatch(c.dc);
            // An operation that changes nothing passes the pixel check without testing anything,
            // as can happen when the mapping moves it out of view or the clip hides it. This count
            // makes sure that more than five of the sixteen did change the canvas.
            int changing = 0;
            std::vector<Operation> ops = Operations();
            for (size_t i = 0; i < ops.size(); ++i) {
                std::vector<uint8_t> before = c.Snapshot();
                // Earlier areas are dropped, so a pixel can be covered only by what this operation
                // reports.
                reports.areas.clear();
                int saved = SaveDc(c.dc);
                ops[i](c.dc);
                RestoreDc(c.dc, saved);
                std::vector<uint8_t> after = c.Snapshot();
                changing += before != after;
                for (int y = 0; y < kSize; ++y)
                    for (int x = 0; x < kSize; ++x) {
                        size_t at = (size_t(y) * kSize + x) * 4;
                        // Only the three colour bytes count as a change; a difference in the
                        // fourth byte alone needs no report.
                        if (std::memcmp(&before[at], &after[at], 3) == 0) continue;
                        ASSERT_TRUE(reports.Holds(x, y))
                            << "operation " << i << " at " << x << ", " << y;
                    }
            }
            if (batch) EndShapeBatch(c.dc);
            EXPECT_GT(changing, 5);
            SetDrawnAreaProc(c.dc, nullptr, &reports);
            reports.areas.clear();
            c.Fill(kRed);
            EXPECT_TRUE(reports.areas.empty());
        }
}

} // namespace
