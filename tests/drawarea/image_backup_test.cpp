/*
 * Checks that a rectangle of the working image can be backed up, painted over and brought back,
 * either by a restore or by an undo step, and that clearing flag bits in the frame plane stays
 * inside its rectangle. Each test starts from a 40 x 50 image in which every pixel has its own
 * colour, so a misplaced pixel shows.
 */
#include "fixture.h"

#include "drawarea/image_backup.h"

namespace {

class ImageBackup : public SmallImage {
  protected:
    void SetUp() override {
        SmallImage::SetUp();
        // The size is refused while buffers exist, so the 8 x 6 set from the base has to go first.
        FreeImageBuffers();
        SetUpImage(40, 50, 3);
        PaintPointColours();
    }

    void PaintRect(int32_t left, int32_t top, int32_t right, int32_t bottom, Bgr c) {
        for (int32_t y = top; y < bottom; ++y) {
            for (int32_t x = left; x < right; ++x)
                SetImagePixel(x, y, c);
        }
    }

    bool ShowsPointColours() {
        for (int32_t y = 0; y < g_ImageHeight; ++y) {
            for (int32_t x = 0; x < g_ImageWidth; ++x) {
                if (!(ImagePixel(x, y) == PointColour(x, y))) return false;
            }
        }
        return true;
    }
};

TEST_F(ImageBackup, RestoreBringsBackEveryAttempt) {
    BackupImageRect(10, 20, 30, 40);
    // The second round shows that a restore does not use up the backup.
    for (uint8_t attempt = 1; attempt <= 2; ++attempt) {
        PaintRect(10, 20, 30, 40, {attempt, attempt, attempt});
        g_OverlayMode = 2;
        RestoreImageRect(10, 20, 30, 40);
        EXPECT_TRUE(ShowsPointColours()) << "attempt " << int(attempt);
        EXPECT_EQ(g_OverlayMode, 1);
    }
}

TEST_F(ImageBackup, UndoTakesBackChangesSinceTheBackup) {
    BackupImageRect(10, 20, 30, 40);
    PaintRect(12, 22, 28, 38, {9, 9, 9});
    // No snapshot is taken here, so the backup itself must have left an undo step.
    UndoRedo(0);
    EXPECT_TRUE(ShowsPointColours());
}

TEST_F(ImageBackup, ClearMaskFlagBitsKeepsTheFrameMarks) {
    uint8_t* plane = g_FramePlane;
    for (int32_t y = 0; y < 50; ++y) {
        for (int32_t x = 0; x < 40; ++x)
            plane[ImagePixelIndex(x, y)] = (x & 1) ? 0xFF : 0x21;
    }
    ClearMaskFlagBits(3, 4, 37, 9); // 34 columns: words and a remainder
    for (int32_t y = 0; y < 50; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            uint8_t original = (x & 1) ? 0xFF : 0x21;
            bool inside = x >= 3 && x < 37 && y >= 4 && y < 9;
            // The top three bits go and the low five stay: 0xFF becomes 0x1F, 0x21 becomes 0x01.
            uint8_t expected = inside ? ((x & 1) ? 0x1F : 0x01) : original;
            ASSERT_EQ(plane[ImagePixelIndex(x, y)], expected) << x << "," << y;
        }
    }
    ClearMaskFlagBits(5, 5, 5, 9);
    ClearMaskFlagBits(-20, -20, -1, -1);
    EXPECT_EQ(plane[ImagePixelIndex(0, 0)], 0x21);
}

} // namespace
