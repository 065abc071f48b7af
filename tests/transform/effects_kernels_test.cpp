/*
 * Checks the emboss, mosaic and posterize kernels on tiny grey pictures whose results can be
 * worked out by hand. GreyPicture turns rows of numbers into a 24-bit image, lets a kernel change
 * it in place, and reads the rows back in the same order for comparison. A second test passes
 * out-of-range values and empty images, expecting an error code and untouched pixels.
 */
#include "platform/imaging.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A picture of grey pixels, given top row first, stored bottom-up.
struct GreyPicture {
    ImageBuffer image;
    // Needs at least one row, and rows as long as the first, because the width is taken from
    // rows[0].
    explicit GreyPicture(const std::vector<std::vector<uint8_t>>& rows) {
        int32_t h = int32_t(rows.size()), w = int32_t(rows[0].size());
        // EXPECT is used because ASSERT returns from its function, which a constructor does not
        // allow.
        EXPECT_EQ(CreateImageBgr24(&image, w, h, 1), IMAGING_OK);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    Row(y)[x * 3 + c] = rows[y][x];
    }
    ~GreyPicture() { FreeImage(&image); }
    // Flips the row order: with height 2, y 0 is the second row in memory and y 1 the first.
    uint8_t* Row(int32_t y) { return image.bits + int64_t(image.height - 1 - y) * image.stride; }
    std::vector<std::vector<uint8_t>> Greys() {
        std::vector<std::vector<uint8_t>> out(image.height);
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x)
                out[y].push_back(Row(y)[x * 3]);
        // One channel stands for the pixel, so a kernel that changed the other two differently
        // would go unnoticed here.
        return out;
    }
};

using Rows = std::vector<std::vector<uint8_t>>;

TEST(ImageEffects, EmbossMosaicAndPosterizeGiveTheirDefinedPixels) {
    struct EffectCase {
        const char* what;
        int (*effect)(ImageBuffer*, int32_t);
        int32_t value;
        Rows in, out;
    };
    // Emboss 250 turns the step from 10 to 50 into 128 + 100 = 228, and the step from 200 to 100
    // into 128 - 250, held at 0. Mosaic 2 averages 0, 1, 2 and 4 to 1.75, giving 2, and the cut
    // tile of 7 and 8 to 7.5, giving 8.
    const EffectCase cases[] = {
        // 128 + depth % of the step from the pixel above; the top row is flat.
        {"emboss 100", EmbossImage, 100, {{10, 200}, {50, 100}}, {{128, 128}, {168, 28}}},
        {"emboss 250", EmbossImage, 250, {{10, 200}, {50, 100}}, {{128, 128}, {228, 0}}},
        {"emboss 0", EmbossImage, 0, {{10, 200}, {50, 100}}, {{128, 128}, {128, 128}}},
        // Tiles from the top-left, cut at the edges, each its rounded mean.
        {"mosaic 2",
         MosaicImage,
         2,
         {{0, 1, 9}, {2, 4, 9}, {7, 8, 0}},
         {{2, 2, 9}, {2, 2, 9}, {8, 8, 0}}},
        {"mosaic 1", MosaicImage, 1, {{5, 6}}, {{5, 6}}},
        {"posterize 2", PosterizeImage, 2, {{0, 127, 128, 255}}, {{0, 0, 255, 255}}},
        {"posterize 3", PosterizeImage, 3, {{0, 63, 64, 191, 192}}, {{0, 0, 128, 128, 255}}},
    };
    for (const EffectCase& c : cases) {
        GreyPicture p(c.in);
        ASSERT_EQ(c.effect(&p.image, c.value), IMAGING_OK) << c.what;
        EXPECT_EQ(p.Greys(), c.out) << c.what;
    }
}

TEST(ImageEffects, ValuesOutsideTheLimitsChangeNothing) {
    GreyPicture p({{10, 200}});
    EXPECT_EQ(EmbossImage(&p.image, 1001), IMAGING_ERROR_ARGUMENT);
    EXPECT_EQ(MosaicImage(&p.image, 0), IMAGING_ERROR_ARGUMENT);
    EXPECT_EQ(PosterizeImage(&p.image, 65), IMAGING_ERROR_ARGUMENT);
    EXPECT_EQ(p.Greys(), (Rows{{10, 200}}));
    ImageBuffer copy;
    ASSERT_EQ(CopyImageBuffer(&copy, p.image), IMAGING_OK);
    // The copy must own separate memory, since both images are freed on their own.
    EXPECT_NE(copy.bits, p.image.bits);
    EXPECT_EQ(copy.bits[3], 200);
    FreeImage(&copy);
    ImageBuffer none;
    EXPECT_EQ(CopyImageBuffer(&copy, none), IMAGING_ERROR_ARGUMENT);
    EXPECT_EQ(CreateImageBgr24(&copy, 0, 5, 1), IMAGING_ERROR_ARGUMENT);
    // A refused creation leaves no pixels behind, so there is nothing to free.
    EXPECT_EQ(copy.bits, nullptr);
}

} // namespace
