/*
 * Checks the arithmetic of turning a copy with numbers alone: a pointer position or a typed text
 * becomes an angle, a target pixel is mapped back to its source, and a turned copy's bounds are
 * cut and placed. The functions share their state through the global g_RotationParams, so a test
 * sets the centres and the angle first, and placing relies on the bounds computed before it.
 * Copies and bounds include their last pixel, while g_FrameRect's right and bottom lie one beyond.
 */
#include "rotate_fixture.h"

#include <cmath>

namespace {

class RotateGeometryTest : public SmallImage {
  protected:
    void SetUp() override {
        SmallImage::SetUp();
        FreeImageBuffers();
        SetUpImage(60, 40, 3);
        g_RotationParams.definingCentre = {30, 20};
        g_RotationParams.dragPoint = 0;
        RotateCmdSubCommands[kRotateStepRecord].state = 0;
    }
    void TearDown() override {
        RotateCmdSubCommands[kRotateStepRecord].state = 0;
        g_FrameRect = {-1, 0, 0, 0};
        SmallImage::TearDown();
    }
    static void SetAngle(double degrees) {
        g_RotationParams.sin = std::sin(degrees * kRotateRadiansPerDegree);
        g_RotationParams.cos = std::cos(degrees * kRotateRadiansPerDegree);
    }
    // The pointer 1000 pixels from the defining centre at `degrees` clockwise from straight up.
    static void PointAt(double degrees) {
        const Point c = g_RotationParams.definingCentre;
        double a = degrees * M_PI / 180;
        // Screen rows grow downwards, hence the minus for y. At a distance of 1000, rounding to
        // whole pixels turns the angle by at most about 0.04 degrees, which the tolerance of 0.06
        // covers.
        ComputeRotationAngle(c.x + int32_t(std::lround(1000 * std::sin(a))),
                             c.y - int32_t(std::lround(1000 * std::cos(a))));
    }
};

TEST_F(RotateGeometryTest, ThePointersAngleIsClockwiseFromUpAndStepModeSnapsIt) {
    struct AngleCase {
        int step;
        double pointer;
        double angle;   // angleDegrees
        double rotated; // the angle sin and cos describe, -180 .. 180
    };
    // Step mode snaps to the nearest multiple of 15: 7 gives 0, 8 gives 15 and 187 gives 180.
    // angleDegrees counts from 0 upwards, so -8 snaps to -15 and reads 345.
    const AngleCase cases[] = {
        {0, 0, 0, 0},      {0, 90, 90, 90},    {0, 180, 180, 180}, {0, 270, 270, -90},
        {0, 30, 30, 30},   {1, 7, 0, 0},       {1, 8, 15, 15},     {1, -7, 0, 0},
        {1, -8, 345, -15}, {1, 100, 105, 105}, {1, 187, 180, 180}, {0, -45, 315, -45},
    };
    for (const AngleCase& c : cases) {
        RotateCmdSubCommands[kRotateStepRecord].state = c.step;
        PointAt(c.pointer);
        const RotationParams& p = g_RotationParams;
        EXPECT_NEAR(p.angleDegrees, c.angle, 0.06) << c.pointer << " step " << c.step;
        double rotated = std::atan2(p.sin, p.cos) * kRotateDegreesPerRadian;
        // The remainder treats full turns as equal, so 180 and -180 do not count as 360 apart.
        EXPECT_NEAR(std::remainder(rotated - c.rotated, 360), 0, 0.06)
            << c.pointer << " step " << c.step;
    }
}

TEST_F(RotateGeometryTest, ThePointerOnTheCentreKeepsThePreviousAngle) {
    PointAt(30);
    const RotationParams before = g_RotationParams;
    // From the centre itself the pointer gives no direction. The comparisons are exact because the
    // old values must stay untouched.
    ComputeRotationAngle(30, 20);
    EXPECT_EQ(g_RotationParams.sin, before.sin);
    EXPECT_EQ(g_RotationParams.cos, before.cos);
    EXPECT_EQ(g_RotationParams.angleDegrees, before.angleDegrees);
    EXPECT_FALSE(std::isnan(g_RotationParams.sin));
}

TEST_F(RotateGeometryTest, TypedAnglesDropTheirSignAndTakeOnlyTheLeadingNumber) {
    struct TypedCase {
        const char* text;
        int anticlockwise;
        double clockwise;
    };
    // Whole turns are dropped (400 gives 40). Anticlockwise is taken from 360, so 90 gives 270,
    // and a text without a number, read as 0, gives 360 rather than 0. Reading stops at the x of
    // 0x10 and the e of 1e5.
    const TypedCase cases[] = {
        {"-45", 0, 45},      {"400", 0, 40},   {"90", 1, 270},  {"12.5", 0, 12.5},
        {"720", 0, 0},       {"inf", 0, 0},    {"nan", 1, 360}, {"0x10", 0, 0},
        {"1e5", 0, 1},       {"30abc", 0, 30}, {"", 0, 0},      {"99999999", 0, 279},
        {" -1.5.5", 0, 1.5},
    };
    for (const TypedCase& c : cases)
        EXPECT_DOUBLE_EQ(TypedRotationAngle(c.text, c.anticlockwise), c.clockwise) << c.text;
}

TEST_F(RotateGeometryTest, TheInverseMappingShiftsEvenSizesAndTurnsTheTopRightAt90) {
    RotationParams& p = g_RotationParams;
    // An odd 5 x 3 frame at (10, 10): its centre is its middle pixel.
    g_FrameRect = {10, 10, 15, 13};
    p.sourceCentre = {12, 11};
    p.definingCentre = {32, 21};
    SetAngle(0);
    // The offset from the defining centre, (-2, -1), is added to the source centre (12, 11) and
    // gives (10, 10). Column 35 would read column 15, one past the frame, so the result there is
    // 0.
    ASSERT_EQ(RotateSourcePoint(30, 20), 1);
    EXPECT_EQ(p.lastSource, (Point{10, 10}));
    EXPECT_EQ(RotateSourcePoint(35, 20), 0);
    // Even 6 x 4 at (10, 10): the source centre lies one further right and down.
    g_FrameRect = {10, 10, 16, 14};
    p.sourceCentre = {13, 12};
    p.definingCentre = {32, 21}; // of the inclusive copy (30, 20, 35, 23)
    ASSERT_EQ(RotateSourcePoint(30, 20), 1);
    EXPECT_EQ(p.lastSource, (Point{11, 11}));
    EXPECT_EQ(RotateSourcePoint(35, 23), 0); // the last column shows the image underneath
    SetAngle(90);
    // Offset (1, 0) turned back by 90 degrees is (0, -1), so the source is (13, 11). The placed
    // variant measures the same offset from placingCentre.
    ASSERT_EQ(RotateSourcePoint(33, 21), 1);
    EXPECT_EQ(p.lastSource, (Point{13, 11}));
    p.placingCentre = {5, 5};
    ASSERT_EQ(RotateSourcePointPlaced(6, 5), 1);
    EXPECT_EQ(p.lastSource, (Point{13, 11}));
}

TEST_F(RotateGeometryTest, BoundsAreCutToTheImageAndDragPoint2HoldsTheTurnedBottomRight) {
    RotationParams& p = g_RotationParams;
    SetAngle(90);
    p.definingCentre = {2, 20};
    // A 9 x 3 copy turned upright on its centre near the left edge.
    Rect r = ComputeRotatedBounds({-2, 19, 6, 21});
    EXPECT_EQ(p.bounds, (Rect{1, 16, 3, 24}));
    EXPECT_EQ(r, (Rect{1, 16, 3, 24}));
    p.definingCentre = {0, 20};
    r = ComputeRotatedBounds({-4, 19, 4, 21});
    // p.bounds keeps the full turned size, even left of the image; the returned rectangle is the
    // one that is cut.
    EXPECT_EQ(p.bounds, (Rect{-1, 16, 1, 24}));
    EXPECT_EQ(r, (Rect{0, 16, 1, 24}));
    // The corner (right, bottom) turns to (left, bottom) at 90 degrees clockwise.
    EXPECT_EQ(p.corners[3], (Point{-1, 24}));
    p.dragPoint = 2;
    Rect placed = PlaceRotatedRectAtDragPoint(30, 30);
    EXPECT_EQ(p.placedTopLeft, (Point{31, 22}));
    EXPECT_EQ(placed, (Rect{31, 22, 33, 30}));
    EXPECT_EQ(p.placingCentre, (Point{32, 26}));
    // Centre drag point, pushed past the bottom-right corner: cut, never beyond the last pixel.
    p.dragPoint = 0;
    placed = PlaceRotatedRectAtDragPoint(59, 39);
    EXPECT_EQ(placed, (Rect{58, 35, 59, 39}));
    // With nothing left inside the image, left is -1.
    EXPECT_EQ(PlaceRotatedRectAtDragPoint(70, 60).left, -1);
}

TEST_F(RotateGeometryTest, OnePixelWideBoundsStayOneColumnInsteadOfPixelZero) {
    RotationParams& p = g_RotationParams;
    SetAngle(0);
    p.definingCentre = {30, 20};
    EXPECT_EQ(ComputeRotatedBounds({30, 18, 30, 22}), (Rect{30, 18, 30, 22}));
    SetAngle(180);
    EXPECT_EQ(ComputeRotatedBounds({30, 18, 30, 22}), (Rect{30, 18, 30, 22}));
    EXPECT_EQ(PlaceRotatedRectAtDragPoint(10, 10), (Rect{10, 8, 10, 12}));
}

TEST_F(RotateGeometryTest, TheRowWalkGivesTheDirectFormulasSources) {
    RotationParams& p = g_RotationParams;
    p.sourceCentre = {17, 9};
    for (double degrees : {0.0, 30.0, 45.0, 89.99, 90.0, 135.0, 180.0, 263.7, 330.0}) {
        SetAngle(degrees);
        for (int32_t y = -3; y < 45; y += 4) {
            const Point c = {31, 19};
            RotatedRowWalk walk(c, -50, y);
            // A walk that added up rounding errors would drift furthest at the end of a long row,
            // so x runs far beyond the image. Next moves on by one column per call, so it is
            // called once for each x.
            for (int32_t x = -50; x < 5000; ++x) {
                Point s = walk.Next();
                Point d = MapRotatedPoint(c, x, y);
                ASSERT_EQ(s, d) << degrees << " at " << x << "," << y;
            }
        }
    }
}

} // namespace
