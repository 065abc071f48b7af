#include "knit/shaded_rows.h"

#include "knit/run_breaks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

constexpr uint8_t kGuard = 0x5A;

// A cell against the shade table, on picture widths odd and even, every colour level against
// every picture value, all mask classes; the bytes between the cell's rows stay as they were.
TEST(ShadedRows, EqualTheShadeTableAndWriteOnlyTheCell) {
    BuildShadeTable();
    const int32_t widths[] = {1, 2, 3, 7, 8, 9, 10, 11, 16, 20, 21, 31};
    for (int32_t w : widths) {
        const int32_t h = 256 * 3 / w / 3 + 1; // every picture value at least once
        std::vector<uint8_t> pixels(size_t(w) * h * 3), mask(size_t(w) * h);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i * 7);
        for (size_t i = 0; i < mask.size(); ++i)
            mask[i] = uint8_t(i * 5 / 3 % 4);
        StitchPicture picture = {pixels.data(), mask.data(), w, h, {}};
        const int32_t stride = w * 3 + 5;
        int wrong = 0;
        for (uint32_t level = 0; level < 256; ++level) {
            uint32_t colour = level | (255 - level) << 8 | (level * 37 & 255) << 16;
            uint32_t below = (level * 11 & 255) | level << 8 | (255 - level) << 16;
            std::vector<uint8_t> cell(size_t(stride) * h, kGuard);
            ShadeTwoColourRows(picture, cell.data(), stride, colour, below);
            for (int32_t r = 0; r < h; ++r) {
                const uint8_t* out = cell.data() + size_t(r) * stride;
                for (int32_t x = 0; x < w * 3; ++x) {
                    uint8_t cls = mask[size_t(r) * w + x / 3];
                    uint32_t c = cls == kMaskStitch ? colour : below;
                    uint8_t value = pixels[(size_t(r) * w) * 3 + x];
                    wrong += out[x] != ShadeValue(uint8_t(c >> (8 * (x % 3))), value);
                }
                for (int32_t x = w * 3; x < stride; ++x)
                    wrong += out[x] != kGuard;
            }
        }
        EXPECT_EQ(wrong, 0) << "width " << w;
    }
}

// The single-colour split: a stitch pixel shaded at its place, a see-through
// pixel at its place in the cell above, and every other byte of both cells as it was.
TEST(ShadedRows, SplitWritesStitchAndSeeThroughPixelsToTheirCells) {
    BuildShadeTable();
    const int32_t widths[] = {1, 3, 7, 8, 9, 10, 11, 20, 21};
    for (int32_t w : widths) {
        const int32_t h = 5, stride = w * 3 + 7, maskOffset = h * stride;
        std::vector<uint8_t> pixels(size_t(w) * h * 3), mask(size_t(w) * h);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i * 13 + w);
        for (size_t i = 0; i < mask.size(); ++i)
            mask[i] = uint8_t((i * 7 + w) % 5 % 3);
        StitchPicture picture = {pixels.data(), mask.data(), w, h, {}};
        int wrong = 0;
        for (uint32_t colour : {0x000000u, 0xFFFFFFu, 0x10C080u, 0xFE0102u}) {
            std::vector<uint8_t> cells(size_t(stride) * h * 2, kGuard);
            ShadeSplitRows(picture, cells.data(), stride, maskOffset, colour);
            std::vector<uint8_t> expected(cells.size(), kGuard);
            for (int32_t r = 0; r < h; ++r)
                for (int32_t x = 0; x < w; ++x) {
                    size_t at = size_t(r) * stride + size_t(x) * 3;
                    if (mask[size_t(r) * w + x] != kMaskStitch) at += size_t(maskOffset);
                    for (int c = 0; c < 3; ++c)
                        expected[at + c] = ShadeValue(uint8_t(colour >> (8 * c)),
                                                      pixels[(size_t(r) * w + x) * 3 + c]);
                }
            for (size_t i = 0; i < cells.size(); ++i)
                wrong += cells[i] != expected[i];
        }
        EXPECT_EQ(wrong, 0) << "width " << w;
    }
}

// Runs against a cell shaded and copied: runs of one cell and of several, widths even and odd,
// narrow and wide; nothing outside the runs' cells is written.
TEST(ShadedRows, RunsEqualACellShadedAndCopied) {
    BuildShadeTable();
    const int32_t widths[] = {1, 6, 7, 8, 10, 11, 16, 20, 21, 22, 24, 33};
    for (int32_t w : widths) {
        const int32_t h = 4, copies[] = {0, 1, 2, 5};
        std::vector<uint8_t> pixels(size_t(w) * h * 3), mask(size_t(w) * h);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i * 11 + w);
        for (size_t i = 0; i < mask.size(); ++i)
            mask[i] = uint8_t((i * 3 + w) % 4 % 3);
        StitchPicture picture = {pixels.data(), mask.data(), w, h, {}};
        const int32_t cellBytes = w * 3, stride = cellBytes * 12 + 9;
        std::vector<uint8_t> got(size_t(stride) * h, kGuard), want(got.size(), kGuard);
        // Runs side by side, the colours changing with each.
        std::vector<ShadeRun> runs;
        int32_t at = 0;
        for (int32_t c : copies) {
            uint32_t colour = 0x10E0F0u * uint32_t(c + 1), below = 0xFFFFFFu - colour;
            runs.push_back({&picture, got.data() + at * cellBytes, colour, below, c});
            ShadeTwoColourRows(picture, want.data() + at * cellBytes, stride, colour, below);
            for (int32_t r = 0; r < h; ++r)
                for (int32_t n = 1; n <= c; ++n)
                    std::memcpy(want.data() + size_t(r) * stride + (at + n) * cellBytes,
                                want.data() + size_t(r) * stride + at * cellBytes,
                                size_t(cellBytes));
            at += c + 1;
        }
        ShadeRuns(runs.data(), int32_t(runs.size()), stride);
        EXPECT_EQ(got, want) << "width " << w;
    }
}

// Runs read straight from an image row against the same runs shaded one by one: runs of one
// cell and of many, across a word of run bits and across the stretches shaded together, from a
// cell past the row's first, with and without a row below; nothing outside the stretch's cells
// is written.
TEST(ShadedRows, RowRunsEqualTheirRunsShadedOneByOne) {
    BuildShadeTable();
    // Runs from cell 3 to 75, one across bit 64; the cells after a run's first read otherwise,
    // as only the first one's colours count.
    const int32_t lengths[] = {1, 1, 3, 2, 1, 4, 1, 12, 1, 2, 30, 1, 5, 8};
    const int32_t first = 3, last = 75, h = 4;
    std::vector<uint8_t> colours(size_t(last) * 3, 0x11), belows(colours.size(), 0x22);
    std::vector<uint64_t> breaks(2, 0);
    breaks[1] |= uint64_t(1) << (last - 64);
    int32_t at = first;
    for (int32_t n : lengths) {
        breaks[size_t(at) / 64] |= uint64_t(1) << (at % 64);
        for (int c = 0; c < 3; ++c) {
            colours[size_t(at) * 3 + c] = uint8_t(at * 29 + c * 71);
            belows[size_t(at) * 3 + c] = uint8_t(at * 13 + c * 5 + 1);
        }
        at += n;
    }
    ASSERT_EQ(at, last);
    for (int32_t w : {1, 6, 8, 10, 16, 20, 22, 24, 33})
        for (const uint8_t* below : std::vector<const uint8_t*>{belows.data(), nullptr}) {
            std::vector<uint8_t> pixels(size_t(w) * h * 3), mask(size_t(w) * h);
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = uint8_t(i * 17 + w);
            for (size_t i = 0; i < mask.size(); ++i)
                mask[i] = uint8_t((i * 5 + w) % 3);
            StitchPicture picture = {pixels.data(), mask.data(), w, h, {}};
            const int32_t cellBytes = w * 3, stride = cellBytes * (last - first) + 7;
            std::vector<uint8_t> got(size_t(stride) * h, kGuard), want(got.size(), kGuard);
            std::vector<ShadeRun> runs;
            for (int32_t i = first; i < last;) {
                int32_t next = NextRunBreak(breaks.data(), i);
                auto word = [](const uint8_t* p) {
                    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
                };
                runs.push_back({&picture, want.data() + (i - first) * cellBytes,
                                word(&colours[size_t(i) * 3]),
                                below ? word(below + size_t(i) * 3) : 0, next - i - 1});
                i = next;
            }
            ShadeRuns(runs.data(), int32_t(runs.size()), stride);
            RowRuns row = {&picture,
                           got.data(),
                           &colours[first * 3],
                           below ? below + first * 3 : nullptr,
                           breaks.data(),
                           first,
                           last};
            ShadeRowRuns(row, stride);
            EXPECT_EQ(got, want) << "width " << w << " below " << !!below;
        }
}

// A row of lone cells, each its own run as in a noisy picture, against each cell shaded alone:
// of the zoom's five rows and of others.
TEST(ShadedRows, RowOfLoneCellsEqualsEachCellShaded) {
    BuildShadeTable();
    const int32_t cells = 70;
    std::vector<uint8_t> colours(size_t(cells) * 3), belows(colours.size());
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = uint8_t(i * 37 + 5), belows[i] = uint8_t(i * 19 + 3);
    std::vector<uint64_t> breaks(2, ~uint64_t(0));
    for (int32_t w : {6, 8, 10})
        for (int32_t h : {3, 5, 6}) {
            std::vector<uint8_t> pixels(size_t(w) * h * 3), mask(size_t(w) * h);
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = uint8_t(i * 23 + h);
            for (size_t i = 0; i < mask.size(); ++i)
                mask[i] = uint8_t((i * 7 + w) % 3);
            StitchPicture picture = {pixels.data(), mask.data(), w, h, {}};
            const int32_t cellBytes = w * 3, stride = cellBytes * cells + 5;
            std::vector<uint8_t> got(size_t(stride) * h, kGuard), want(got.size(), kGuard);
            for (int32_t i = 0; i < cells; ++i) {
                const uint8_t* c = &colours[size_t(i) * 3];
                const uint8_t* b = &belows[size_t(i) * 3];
                ShadeTwoColourRows(picture, want.data() + i * cellBytes, stride,
                                   uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16,
                                   uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16);
            }
            RowRuns row = {&picture,      got.data(), colours.data(), belows.data(),
                           breaks.data(), 0,          cells};
            ShadeRowRuns(row, stride);
            EXPECT_EQ(got, want) << w << " x " << h;
        }
}

// A row of cells of one picture in their own colours, read a word apart from interleaved
// records, against each cell shaded alone: rows of one cell to several stretches, short last
// stretches.
TEST(ShadedRows, CellRowEqualsEachCellShaded) {
    BuildShadeTable();
    const int32_t step = 2, most = 29;
    std::vector<uint32_t> words(size_t(most) * step * 2);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = uint32_t(i * 0x35A7C1u + 0x1234u) & 0xFFFFFFu;
    const uint32_t* colours = words.data();
    const uint32_t* belows = words.data() + 1;
    for (int32_t w : {3, 4, 6, 8, 10, 11})
        for (int32_t h : {3, 5})
            for (int32_t cells : {1, 2, 3, 4, 5, 7, 9, 13, most}) {
                std::vector<uint8_t> pixels(size_t(w) * h * 3), mask(size_t(w) * h);
                for (size_t i = 0; i < pixels.size(); ++i)
                    pixels[i] = uint8_t(i * 29 + w + h);
                for (size_t i = 0; i < mask.size(); ++i)
                    mask[i] = uint8_t((i * 5 + h) % 3);
                StitchPicture picture = {pixels.data(), mask.data(), w, h, {}};
                const int32_t cellBytes = w * 3, stride = cellBytes * (cells + 1) + 3;
                std::vector<uint8_t> got(size_t(stride) * h, kGuard), want(got.size(), kGuard);
                for (int32_t i = 0; i < cells; ++i)
                    ShadeTwoColourRows(picture, want.data() + i * cellBytes, stride,
                                       colours[i * step], belows[i * step]);
                CellRow row = {&picture, got.data(), colours, belows, step, cells};
                ShadeCellRow(row, stride);
                EXPECT_EQ(got, want) << w << " x " << h << ", " << cells << " cells";
            }
}

// A row of cells in each colour level against a picture of every value, against the shade
// table: the row's own working of the shade holds for each level and value.
TEST(ShadedRows, CellRowEqualsTheShadeTableForEveryLevelAndValue) {
    BuildShadeTable();
    const int32_t w = 8, h = 11, cells = 256; // 264 picture bytes a cell
    std::vector<uint8_t> pixels(size_t(w) * h * 3), mask(size_t(w) * h);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i);
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = uint8_t(i * 7 / 3 % 3);
    StitchPicture picture = {pixels.data(), mask.data(), w, h, {}};
    std::vector<uint32_t> colours(size_t(cells) * 2);
    for (uint32_t level = 0; level < uint32_t(cells); ++level) {
        colours[level * 2] = level | (255 - level) << 8 | (level * 89 & 255) << 16;
        colours[level * 2 + 1] = (level * 41 & 255) | level << 8 | (255 - level) << 16;
    }
    const int32_t cellBytes = w * 3, stride = cellBytes * cells;
    std::vector<uint8_t> got(size_t(stride) * h, kGuard);
    CellRow row = {&picture, got.data(), colours.data(), colours.data() + 1, 2, cells};
    ShadeCellRow(row, stride);
    int wrong = 0;
    for (int32_t i = 0; i < cells; ++i)
        for (int32_t r = 0; r < h; ++r)
            for (int32_t x = 0; x < cellBytes; ++x) {
                const uint32_t c =
                    colours[size_t(i) * 2 + (mask[size_t(r * w + x / 3)] != kMaskStitch)];
                const uint8_t value = pixels[size_t(r * cellBytes + x)];
                wrong += got[size_t(r) * stride + size_t(i * cellBytes + x)] !=
                         ShadeValue(uint8_t(c >> (8 * (x % 3))), value);
            }
    EXPECT_EQ(wrong, 0);
}

// Words of colours, as the cell-row test lays them.
std::vector<uint32_t> RecordColours(int32_t count) {
    std::vector<uint32_t> words(static_cast<size_t>(count));
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = uint32_t(i * 0x35A7C1u + 0x1234u) & 0xFFFFFFu;
    return words;
}

// Rows of cells where some cells keep their see-through pixels, several rows a call, against
// each cell shaded whole or at its stitch pixels alone: cells each in colours of their own, and
// in fours of one colour whose kind changes within.
TEST(ShadedRows, MaskedCellRowsWriteStitchOnlyCellsAtTheirStitchPixels) {
    BuildShadeTable();
    const int32_t step = 2, most = 70;
    const uint64_t stitchOnly[2] = {0x9C5A0000F0F1ull, 0x2Dull}; // across a word's end too
    for (int alike : {0, 1})
        for (int32_t w : {3, 4, 8, 11})
            for (int32_t cells : {1, 5, 9, most / 2}) {
                const int32_t h = 5;
                std::vector<uint8_t> pixels(size_t(w) * h * 3), mask(size_t(w) * h);
                for (size_t i = 0; i < pixels.size(); ++i)
                    pixels[i] = uint8_t(i * 29 + w);
                for (size_t i = 0; i < mask.size(); ++i)
                    mask[i] = uint8_t((i * 5 + 1) % 3);
                StitchPicture picture = {pixels.data(), mask.data(), w, h, {}};
                std::vector<uint32_t> words = RecordColours(most * step * 2);
                for (size_t i = 0; alike && i < words.size(); ++i)
                    words[i] = words[i / (4 * step) * (4 * step) + i % step];
                // Two rows of `cells` side by side, the second's cells from bit `cells` on.
                const int32_t cellBytes = w * 3, stride = cellBytes * (2 * cells + 1) + 3;
                std::vector<uint8_t> got(size_t(stride) * h);
                for (size_t i = 0; i < got.size(); ++i)
                    got[i] = uint8_t(i * 3 + 1);
                std::vector<uint8_t> want = got, whole(got.size());
                for (int32_t i = 0; i < 2 * cells; ++i) {
                    const uint32_t colour = words[size_t(i) * step];
                    const uint32_t below = words[size_t(i) * step + 1];
                    ShadeTwoColourRows(picture, whole.data() + i * cellBytes, stride, colour,
                                       below);
                    const int only = int(stitchOnly[i / 64] >> (i % 64) & 1);
                    for (int32_t r = 0; r < h; ++r)
                        for (int32_t x = 0; x < cellBytes; ++x) {
                            size_t at = size_t(r) * stride + size_t(i * cellBytes + x);
                            if (!only || mask[size_t(r * w + x / 3)] == kMaskStitch)
                                want[at] = whole[at];
                        }
                }
                MaskedCellRow rows[2];
                for (int32_t n = 0; n < 2; ++n) {
                    const size_t first = size_t(n * cells);
                    rows[n] = {{&picture, got.data() + first * cellBytes, &words[first * step],
                                &words[first * step + 1], step, cells},
                               stitchOnly,
                               n * cells};
                }
                ShadeMaskedCellRows(rows, 2, stride);
                EXPECT_EQ(got, want) << "width " << w << ", " << cells << " cells, alike " << alike;
            }
}

// Rows of several pictures in one call, as a row of cells of several stitches passes them: of
// one width and two heights in turn, then of other widths. The call writes what the rows
// write one at a time.
TEST(ShadedRows, MaskedCellRowsOfSeveralPicturesEqualEachRowAlone) {
    BuildShadeTable();
    const struct { int32_t w, h; } sizes[] = {{8, 5}, {8, 5}, {8, 3}, {4, 5}, {11, 5}};
    const int32_t step = 2;
    const std::vector<uint32_t> words = RecordColours(300 * step);
    const uint64_t stitchOnly[5] = {0x9C5A0000F0F1ull, 0x2Dull, 0x1248ull, 0, ~0ull};
    std::vector<std::vector<uint8_t>> pixels, masks;
    std::vector<StitchPicture> pictures;
    for (int32_t p = 0; p < 5; ++p) {
        const auto [w, h] = sizes[p];
        pixels.emplace_back(size_t(w) * h * 3), masks.emplace_back(size_t(w) * h);
        for (size_t i = 0; i < pixels[p].size(); ++i)
            pixels[p][i] = uint8_t(i * 29 + p * 41);
        for (size_t i = 0; i < masks[p].size(); ++i)
            masks[p][i] = uint8_t((i * 5 + p) % 3);
    }
    for (int32_t p = 0; p < 5; ++p)
        pictures.push_back({pixels[p].data(), masks[p].data(), sizes[p].w, sizes[p].h, {}});
    // Rows left to right: picture, cells; the heights' rows below each other's start.
    const struct {
        int32_t picture, cells;
    } order[] = {{0, 12}, {1, 1}, {0, 9}, {2, 3}, {1, 8}, {0, 17},
                 {3, 6},  {4, 4}, {0, 2}, {1, 1}, {0, 7}};
    constexpr int32_t kRows = int32_t(std::size(order));
    int32_t total = 0;
    for (const auto& o : order)
        total += o.cells;
    const int32_t stride = 11 * 3 * total + 7, height = 5;
    std::vector<uint8_t> got(size_t(stride) * height);
    for (size_t i = 0; i < got.size(); ++i)
        got[i] = uint8_t(i * 3 + 1);
    std::vector<uint8_t> want = got;
    MaskedCellRow rows[kRows];
    size_t at = 0;
    for (int32_t r = 0, first = 0; r < kRows; first += order[r++].cells) {
        const int32_t p = order[r].picture;
        rows[r] = {{&pictures[size_t(p)], got.data() + at, &words[size_t(first) * step],
                    &words[size_t(first) * step + 1], step, order[r].cells},
                   stitchOnly,
                   first};
        at += size_t(order[r].cells) * size_t(sizes[p].w) * 3;
    }
    for (int32_t r = 0; r < kRows; ++r) {
        MaskedCellRow one = rows[r];
        one.row.cell = want.data() + (rows[r].row.cell - got.data());
        ShadeMaskedCellRows(&one, 1, stride);
    }
    ShadeMaskedCellRows(rows, kRows, stride);
    EXPECT_EQ(got, want);
}

// A cell's copies across a run are exactly the copies.
TEST(ShadedRows, RepeatCellWritesOnlyTheCopies) {
    for (int32_t cellBytes : {3, 18, 21, 24, 30, 33, 60, 64, 66, 72, 75})
        for (int32_t copies : {1, 2, 3, 7}) {
            const int32_t h = 3, stride = cellBytes * (copies + 1) + 5;
            std::vector<uint8_t> got(size_t(stride) * h, kGuard);
            for (int32_t r = 0; r < h; ++r)
                for (int32_t x = 0; x < cellBytes; ++x)
                    got[size_t(r) * stride + x] = uint8_t(r * 31 + x);
            std::vector<uint8_t> want = got;
            for (int32_t r = 0; r < h; ++r)
                for (int32_t n = 1; n <= copies; ++n)
                    std::memcpy(want.data() + size_t(r) * stride + n * cellBytes,
                                want.data() + size_t(r) * stride, size_t(cellBytes));
            RepeatCellAcross(got.data(), cellBytes, h, stride, copies);
            EXPECT_EQ(got, want) << "cell " << cellBytes << " copies " << copies;
        }
}

// A picture drawn again in the same memory, as the pair pictures of a grid are, and more
// pictures in turn than are kept laid: each row of cells shows the picture as it is now.
TEST(ShadedRows, PicturesChangedInPlaceShadeAsTheyAreNow) {
    BuildShadeTable();
    const int32_t w = 8, h = 5, cells = 40, cellBytes = w * 3, stride = cellBytes * cells;
    std::vector<uint8_t> pixels(size_t(w) * h * 3), mask(size_t(w) * h);
    StitchPicture picture = {pixels.data(), mask.data(), w, h, {}};
    const std::vector<uint32_t> colours = RecordColours(2 * cells);
    for (int32_t round = 0; round < 7; ++round) {
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i * 13 + round * 71);
        for (size_t i = 0; i < mask.size(); ++i)
            mask[i] = uint8_t((i + size_t(round)) % 3);
        std::vector<uint8_t> got(size_t(stride) * h, kGuard);
        CellRow row = {&picture, got.data(), colours.data(), colours.data() + 1, 2, cells};
        ShadeCellRow(row, stride);
        int wrong = 0;
        for (int32_t i = 0; i < cells; ++i)
            for (int32_t r = 0; r < h; ++r)
                for (int32_t x = 0; x < cellBytes; ++x) {
                    const uint32_t c =
                        colours[size_t(i) * 2 + (mask[size_t(r * w + x / 3)] != kMaskStitch)];
                    wrong +=
                        got[size_t(r) * stride + size_t(i * cellBytes + x)] !=
                        ShadeValue(uint8_t(c >> (8 * (x % 3))), pixels[size_t(r * cellBytes + x)]);
                }
        EXPECT_EQ(wrong, 0) << "round " << round;
    }
}

} // namespace
