#include "platform/pixel_rows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kGuard = 0xA5;
constexpr size_t kGuardBytes = 32;

// Input bytes that end exactly at the buffer's end, `shift` bytes past its start, so that a
// kernel reading past its span is caught by the address checker.
struct Input {
    std::vector<uint8_t> bytes;
    size_t shift;
    uint8_t* data() { return bytes.data() + shift; }
};

Input MakeInput(size_t n, size_t shift, uint32_t seed) {
    Input in{std::vector<uint8_t>(shift + n), shift};
    uint32_t s = seed * 2654435761u + 1;
    for (uint8_t& b : in.bytes) {
        s = s * 1103515245u + 12345u;
        b = uint8_t(s >> 16);
    }
    return in;
}

// Marks in stretches of forty: none, all of them, then scattered, so that the wide steps meet
// every case.
Input MakeMarks(size_t n, size_t shift, uint8_t bits) {
    Input in = MakeInput(n, shift, 7);
    for (size_t i = 0; i < n; ++i) {
        uint8_t& m = in.data()[i];
        switch (i / 40 % 3) {
        case 0:
            m &= uint8_t(~bits);
            break;
        case 1:
            m |= bits;
            break;
        default:
            m = (m % 5 == 0) ? uint8_t(m | bits) : uint8_t(m & ~bits);
            break;
        }
    }
    return in;
}

// The kernel's output with guard bytes either side; the output starts `shift` bytes off a
// 32-byte boundary.
struct Output {
    std::vector<uint8_t> bytes;
    size_t shift;
    uint8_t* data() { return bytes.data() + kGuardBytes + shift; }
};

Output MakeOutput(size_t n, size_t shift) {
    Output out{std::vector<uint8_t>(2 * kGuardBytes + shift + n, kGuard), shift};
    return out;
}

Output MakeOutputFrom(size_t n, size_t shift, uint32_t seed) {
    Output out = MakeOutput(n, shift);
    Input in = MakeInput(n, 0, seed);
    if (n) std::memcpy(out.data(), in.data(), n);
    return out;
}

using Run = std::vector<uint8_t> (*)(const PixelRowKernels& k, size_t count, size_t shift);

std::vector<uint8_t> RunFill(const PixelRowKernels& k, size_t count, size_t shift) {
    Output out = MakeOutput(3 * count, shift);
    k.fill24(out.data(), count, 0x00C08040u + uint32_t(count));
    return out.bytes;
}

std::vector<uint8_t> RunCopy(const PixelRowKernels& k, size_t count, size_t shift) {
    // Long enough for the copies that bypass the caches.
    size_t bytes = 5 * count;
    Input src = MakeInput(bytes, (shift * 7) % 5, 1);
    Output out = MakeOutput(bytes, shift);
    k.copy(out.data(), src.data(), bytes);
    return out.bytes;
}

std::vector<uint8_t> RunCopyMarked(const PixelRowKernels& k, size_t count, size_t shift) {
    Input src = MakeInput(3 * count, shift % 3, 2);
    Input plane = MakeMarks(count, shift % 4, 0x24);
    Output out = MakeOutputFrom(3 * count, shift, 3);
    k.copyMarked24(out.data(), src.data(), plane.data(), 0x24, count);
    return out.bytes;
}

// Transparent pixels in the marks' stretches, and pixels one byte away from it among the rest.
std::vector<uint8_t> RunCopyOpaque(const PixelRowKernels& k, size_t count, size_t shift) {
    constexpr uint32_t kTransparent = 0x00302010u;
    Input src = MakeInput(3 * count, shift % 3, 19);
    Input marks = MakeMarks(count, 0, 0x01);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* p = src.data() + 3 * i;
        if (!(marks.data()[i] & 0x01) && i % 7 != 3) continue;
        p[0] = 0x10, p[1] = 0x20, p[2] = 0x30;
        if (!(marks.data()[i] & 0x01)) p[i % 3] ^= 0x01;
    }
    Output out = MakeOutputFrom(3 * count, shift, 20);
    k.copyOpaque24(out.data(), src.data(), count, 0xFF000000u | kTransparent);
    return out.bytes;
}

std::vector<uint8_t> RunCopySelected(const PixelRowKernels& k, size_t count, size_t shift) {
    Input src = MakeInput(4 * count, 0, 4), select = MakeInput(4 * count, 0, 5);
    for (size_t i = 0; i < 4 * count; ++i)
        select.data()[i] = (select.data()[i] & 1) ? 0xFF : 0; // whole bytes, as the callers have
    Output out = MakeOutputFrom(4 * count, 4 * shift, 6);
    k.copySelected(reinterpret_cast<uint32_t*>(out.data()),
                   reinterpret_cast<const uint32_t*>(src.data()),
                   reinterpret_cast<const uint32_t*>(select.data()), count);
    return out.bytes;
}

std::vector<uint8_t> RunBlend(const PixelRowKernels& k, size_t count, size_t shift) {
    Input a = MakeInput(3 * count, shift % 3, 8), b = MakeInput(3 * count, 1, 9);
    Output out = MakeOutput(3 * count, shift);
    for (int32_t weight : {0, 1, 37, 50, 99, 100}) {
        k.blend(out.data(), a.data(), b.data(), 3 * count, weight);
        k.blend(b.data(), a.data(), b.data(), 3 * count, weight); // in place
        if (count) std::memcpy(out.data(), b.data(), 3 * count / 2);
    }
    return out.bytes;
}

// The source has one byte past its last pixel, which a gather may read as part of a word.
std::vector<uint8_t> RunGather(const PixelRowKernels& k, size_t count, size_t shift) {
    Input src = MakeInput(3 * (2 * count + 1) + 1, 0, 10);
    std::vector<int32_t> offsets(count);
    for (size_t i = 0; i < count; ++i)
        offsets[i] = int32_t(3 * ((i * 7919 + shift) % (2 * count + 1)));
    Output out = MakeOutput(3 * count, shift);
    k.gather24(out.data(), src.data(), offsets.data(), count);
    return out.bytes;
}

// Lines in every direction from a start near a whole point, stepping by exact and by random
// fractions, so that some steps land within the margin of a whole number and others do not,
// and lines that stay just inside and just outside the margin (64) on either side; the
// answers follow the offsets.
std::vector<uint8_t> RunLineOffsets(const PixelRowKernels& k, size_t count, size_t shift) {
    struct Line {
        int32_t u, v, du, dv;
    };
    constexpr int32_t kOne = 1 << kLineFractionBits;
    // Steps small enough that count of them stay within the 32 bits.
    const int32_t step = int32_t(0x60000000 / int64_t(count + 1)), odd = step | 0x11;
    const Line kLines[] = {
        {kOne / 2, kOne / 2, kOne, 0},
        {kOne / 2, 3 * kOne + 5, 0, -kOne},
        {kOne - 3, 2, odd, -odd / 3},
        {-7 * kOne + 9, kOne / 3, -odd / 2, odd},
        {kOne / 2, -kOne / 2, step, step / 7},
        {0, 0, -(kOne / 4), kOne / 8},
        {2 * kOne - 65, kOne / 2, 0, 0},
        {2 * kOne - 64, kOne / 2, 0, 0},
        {kOne / 2, 3 * kOne + 63, 0, 0},
        {kOne / 2, 3 * kOne + 64, 0, 0},
        {kOne - 100, kOne / 2 + 100, kOne, -kOne},
    };
    Output out = MakeOutput(4 * count * std::size(kLines), 4 * shift);
    std::vector<uint8_t> near;
    int32_t* offsets = reinterpret_cast<int32_t*>(out.data());
    for (const Line& l : kLines) {
        const bool bounded = std::abs(int64_t(l.du)) * int64_t(count + 1) < 0x70000000;
        if (!bounded) continue;
        near.push_back(uint8_t(k.lineOffsets24(offsets, count, l.u, l.v, l.du, l.dv, 5103, 64)));
        offsets += count;
    }
    std::vector<uint8_t> answer = out.bytes;
    answer.insert(answer.begin(), near.begin(), near.end());
    return answer;
}

std::vector<uint8_t> RunSpread(const PixelRowKernels& k, size_t count, size_t shift) {
    Input src = MakeInput(3 * count, shift % 5, 11);
    Output out = MakeOutput(4 * count, 4 * shift);
    k.spread24(reinterpret_cast<uint32_t*>(out.data()), src.data(), count, 0xFF000000u);
    return out.bytes;
}

std::vector<uint8_t> RunPack(const PixelRowKernels& k, size_t count, size_t shift) {
    Input src = MakeInput(4 * count, 4 * (shift % 3), 12);
    Output out = MakeOutput(3 * count, shift);
    k.pack24(out.data(), reinterpret_cast<const uint32_t*>(src.data()), count);
    return out.bytes;
}

// Every start within the marks, so that each step of the sweep finds the first mark.
std::vector<uint8_t> RunFindMarked(const PixelRowKernels& k, size_t count, size_t shift) {
    Input marks = MakeMarks(count, shift, 0x10);
    std::vector<uint8_t> found;
    for (size_t from = 0; from <= count; from += 1 + from / 8) {
        size_t at = k.findMarked(marks.data() + from, count - from, 0x10);
        found.insert(found.end(), reinterpret_cast<uint8_t*>(&at),
                     reinterpret_cast<uint8_t*>(&at) + sizeof at);
    }
    return found;
}

std::vector<uint8_t> RunShade(const PixelRowKernels& k, size_t count, size_t shift) {
    Input table = MakeInput(256, 0, 13), src = MakeInput(3 * count, shift % 7, 14);
    Output out = MakeOutput(3 * count, shift);
    k.shade(out.data(), src.data(), 3 * count, table.data());
    k.shade(src.data(), src.data(), 3 * count, table.data()); // in place
    if (count) std::memcpy(out.data(), src.data(), count);
    return out.bytes;
}

// Picks of whole bytes, as a picture's classes give them, and of mixed bits.
std::vector<uint8_t> RunShadePicked(const PixelRowKernels& k, size_t count, size_t shift) {
    const size_t bytes = 3 * count;
    Input own = MakeInput(bytes, shift % 3, 15), under = MakeInput(bytes, 1, 16);
    Input picks = MakeInput(bytes, shift % 5, 17), values = MakeInput(bytes, 2, 18);
    for (size_t i = 0; i < bytes / 2; ++i)
        picks.data()[i] = (picks.data()[i] & 1) ? 0xFF : 0;
    Output out = MakeOutput(bytes, shift);
    k.shadePicked(out.data(), own.data(), under.data(), picks.data(), values.data(), bytes);
    return out.bytes;
}

struct KernelCase {
    const char* name;
    Run run;
    bool guarded; // the answer is an output buffer with guard bytes either side
};

const KernelCase kCases[] = {
    {"fill24", RunFill, true},
    {"copy", RunCopy, true},
    {"copyMarked24", RunCopyMarked, true},
    {"copyOpaque24", RunCopyOpaque, true},
    {"copySelected", RunCopySelected, true},
    {"blend", RunBlend, true},
    {"gather24", RunGather, true},
    {"lineOffsets24", RunLineOffsets, false},
    {"spread24", RunSpread, true},
    {"pack24", RunPack, true},
    {"findMarked", RunFindMarked, false},
    {"shade", RunShade, true},
    {"shadePicked", RunShadePicked, true},
};

// Every form of every kernel against the plain one: empty spans, the tails each step width
// leaves, outputs off every alignment; nothing written outside the span.
TEST(PixelRowKernels, EveryFormMatchesThePlainOne) {
    const size_t counts[] = {0,  1,  2,  3,  7,  8,  11, 12, 15, 16,  17,  31,
                             32, 33, 43, 63, 64, 65, 95, 96, 97, 130, 1283};
    int available = 0;
    const PixelRowKernels* kernels = AvailablePixelRowKernels(&available);
    ASSERT_GE(available, 1);
    EXPECT_STREQ(kernels[0].name, "plain");
    EXPECT_EQ(&ChosenPixelRowKernels(), &kernels[available - 1]);
    for (const KernelCase& c : kCases) {
        for (size_t count : counts) {
            for (size_t shift : {0, 1, 2, 3, 5, 13, 31}) {
                std::vector<uint8_t> plain = c.run(kernels[0], count, shift);
                if (c.guarded) {
                    for (size_t i = 0; i < kGuardBytes + shift; ++i)
                        ASSERT_EQ(plain[i], kGuard) << c.name << " count " << count;
                    for (size_t i = plain.size() - kGuardBytes; i < plain.size(); ++i)
                        ASSERT_EQ(plain[i], kGuard) << c.name << " count " << count;
                }
                for (int k = 1; k < available; ++k)
                    EXPECT_EQ(c.run(kernels[k], count, shift), plain)
                        << kernels[k].name << " " << c.name << " count " << count << " shift "
                        << shift;
            }
        }
    }
}

// The plain forms themselves, on a few pixels worked by hand.
TEST(PixelRowKernels, PlainFormsGiveTheDefinedBytes) {
    int available = 0;
    const PixelRowKernels& plain = AvailablePixelRowKernels(&available)[0];
    uint8_t row[9] = {};
    plain.fill24(row, 3, 0x00332211u);
    EXPECT_EQ(std::vector<uint8_t>(row, row + 9),
              (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x11, 0x22, 0x33, 0x11, 0x22, 0x33}));

    const uint8_t a[3] = {0, 200, 255}, b[3] = {100, 0, 255};
    uint8_t blended[3];
    plain.blend(blended, a, b, 3, 30);
    EXPECT_EQ(std::vector<uint8_t>(blended, blended + 3), (std::vector<uint8_t>{30, 140, 255}));

    const uint8_t src[6] = {1, 2, 3, 4, 5, 6}, plane[2] = {0x01, 0x02};
    uint8_t dst[6] = {9, 9, 9, 9, 9, 9};
    plain.copyMarked24(dst, src, plane, 0x02, 2);
    EXPECT_EQ(std::vector<uint8_t>(dst, dst + 6), (std::vector<uint8_t>{9, 9, 9, 4, 5, 6}));

    const uint8_t layer[9] = {1, 2, 3, 4, 5, 6, 1, 2, 4};
    uint8_t below[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
    plain.copyOpaque24(below, layer, 3, 0x00030201u);
    EXPECT_EQ(std::vector<uint8_t>(below, below + 9),
              (std::vector<uint8_t>{9, 9, 9, 4, 5, 6, 1, 2, 4}));

    uint32_t words[2];
    plain.spread24(words, src, 2, 0xFF000000u);
    EXPECT_EQ(words[0], 0xFF030201u);
    EXPECT_EQ(words[1], 0xFF060504u);
    uint8_t packed[6];
    plain.pack24(packed, words, 2);
    EXPECT_EQ(std::vector<uint8_t>(packed, packed + 6), std::vector<uint8_t>(src, src + 6));

    // ⌊k × P / 255⌋, k from own where the pick bits are set.
    const uint8_t own[4] = {255, 128, 0xF0, 7}, under[4] = {0, 10, 0x0F, 200};
    const uint8_t picks[4] = {0xFF, 0x00, 0xF0, 0x00}, values[4] = {77, 255, 255, 128};
    uint8_t shaded[4];
    plain.shadePicked(shaded, own, under, picks, values, 4);
    EXPECT_EQ(std::vector<uint8_t>(shaded, shaded + 4), (std::vector<uint8_t>{77, 10, 255, 100}));

    const uint8_t marks[5] = {0x01, 0x04, 0x00, 0x06, 0x02};
    EXPECT_EQ(plain.findMarked(marks, 5, 0x02), 3u);
    EXPECT_EQ(plain.findMarked(marks, 3, 0x02), 3u);
    EXPECT_EQ(plain.findMarked(marks, 0, 0x02), 0u);
}

// A line worked by hand: u from 0.5 by 1.25, v from 2.5 by -0.5 over rows 10 pixels wide; the
// second step's v and the third's u are whole numbers, so the answer is 1. The gather reads
// pixels as words, so its source has a byte past its last pixel.
TEST(PixelRowKernels, PlainLineOffsetsAndGatherGiveTheDefinedBytes) {
    int available = 0;
    const PixelRowKernels& plain = AvailablePixelRowKernels(&available)[0];
    constexpr int32_t kHalf = 1 << (kLineFractionBits - 1), kQuarter = kHalf / 2;
    int32_t offsets[3];
    EXPECT_EQ(plain.lineOffsets24(offsets, 3, kHalf, 5 * kHalf, 5 * kQuarter, -kHalf, 10, 64), 1);
    EXPECT_EQ(std::vector<int32_t>(offsets, offsets + 3), (std::vector<int32_t>{-60, -57, -21}));
    EXPECT_EQ(plain.lineOffsets24(offsets, 1, kHalf, kHalf, 0, 0, 10, 64), 0);

    const uint8_t src[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    const int32_t from[3] = {6, 0, 3};
    uint8_t dst[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE};
    plain.gather24(dst, src, from, 3);
    EXPECT_EQ(std::vector<uint8_t>(dst, dst + 10),
              (std::vector<uint8_t>{7, 8, 9, 1, 2, 3, 4, 5, 6, 0xEE}));
}

} // namespace
