/*
 * Runs Explode over hand-made and encoder-made streams and compares both its result code and the
 * bytes it delivers. ExplodeString ties the pieces together: a Source hands out the stream through
 * ReadChunk, a Sink gathers the output through WriteAll, and that output is copied back even after
 * a failure, so a test can see what came out before the error. A Source remembers its read
 * position, so every run needs a fresh one.
 */
#include "implode_encoder.h"
#include "platform/explode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Source {
    std::string bytes;
    size_t chunk = 0; // 0: all at once
    size_t at = 0;
};

unsigned ReadChunk(void* context, const unsigned char** bytes) {
    Source& s = *static_cast<Source*>(context);
    size_t n = s.bytes.size() - s.at;
    // Ten bytes in chunks of 3 go out as 3, 3, 3 and 1. The next call returns 0, which is how the
    // reader reports the end of its input.
    if (s.chunk && n > s.chunk) n = s.chunk;
    *bytes = reinterpret_cast<const unsigned char*>(s.bytes.data() + s.at);
    s.at += n;
    return unsigned(n);
}

struct Sink {
    std::string bytes;
    size_t stopAfter = SIZE_MAX;
};

int WriteAll(void* context, const unsigned char* bytes, unsigned count) {
    Sink& s = *static_cast<Sink*>(context);
    s.bytes.append(reinterpret_cast<const char*>(bytes), count);
    // Zero asks Explode to stop. The bytes are stored before the comparison, so the piece that
    // reaches stopAfter is still kept.
    return s.bytes.size() < s.stopAfter;
}

int ExplodeString(const std::string& stream, std::string* out, size_t chunk = 0) {
    Source source{stream, chunk};
    Sink sink;
    int result = Explode(ReadChunk, &source, WriteAll, &sink);
    *out = sink.bytes;
    return result;
}

std::string Bytes(std::initializer_list<unsigned char> list) {
    return std::string(list.begin(), list.end());
}

// Text with repeats near and far, every byte value, and runs longer than one copy.
std::string Sample(size_t size) {
    std::string text;
    for (size_t i = 0; text.size() < size; ++i) {
        text += "The quick brown fox jumps over the lazy dog. ";
        text += char(i * 37);
        if (i % 7 == 0) text += std::string(600, char('a' + i % 26));
        if (i % 5 == 0) text += text.substr(text.size() / 3, 40);
    }
    text.resize(size);
    return text;
}

TEST(Explode, PublishedExampleStream) {
    std::string out;
    // The stream holds the literals A and I, then a copy of 11 bytes from distance 2. The copy
    // overlaps its own output, which gives 2 + 11 = 13 bytes.
    EXPECT_EQ(ExplodeString(Bytes({0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f}), &out),
              EXPLODE_OK);
    EXPECT_EQ(out, "AIAIAIAIAIAIA");
}

TEST(Explode, EveryCodingAndDictionaryRoundTrips) {
    const std::string text = Sample(20000);
    for (int coded = 0; coded <= 1; ++coded) {
        for (int dictionaryBits = 4; dictionaryBits <= 6; ++dictionaryBits) {
            SCOPED_TRACE(testing::Message() << "coded " << coded << " bits " << dictionaryBits);
            std::string stream = implode_test::Implode(text, coded, dictionaryBits);
            // An uncoded literal costs 9 bits, so with coded 0 only a stream that really uses
            // copies can get below half the text.
            EXPECT_LT(stream.size(), text.size() / 2);
            std::string whole, bytewise;
            EXPECT_EQ(ExplodeString(stream, &whole), EXPLODE_OK);
            EXPECT_EQ(whole, text);
            EXPECT_EQ(ExplodeString(stream, &bytewise, 1), EXPLODE_OK);
            EXPECT_EQ(bytewise, text);
        }
    }
}

TEST(Explode, CodedLiteralsCoverEveryByteValue) {
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += char(c);
    std::string out;
    EXPECT_EQ(ExplodeString(implode_test::Implode(all, 1, 4, false), &out, 3), EXPLODE_OK);
    EXPECT_EQ(out, all);
}

TEST(Explode, FarthestDistanceOfEachDictionary) {
    for (int dictionaryBits = 4; dictionaryBits <= 6; ++dictionaryBits) {
        // This is 1024, 2048 or 4096 for 4, 5 or 6 bits. The text is made exactly that long, so
        // the first copy reaches back to its very first byte.
        const unsigned far = 64u << dictionaryBits;
        std::string text = Sample(far);
        implode_test::BitWriter w;
        w.Put(0, 8);
        w.Put(unsigned(dictionaryBits), 8);
        for (unsigned char c : text) {
            w.Put(0, 1);
            w.Put(c, 8);
        }
        implode_test::PutCopy(w, 5, far, dictionaryBits);
        // A copy of two bytes carries just two low distance bits in this format, so 64 * 4 = 256
        // is its limit whatever the dictionary.
        implode_test::PutCopy(w, 2, 256, dictionaryBits);
        w.Put(1, 1);
        implode_test::PutLength(w, 519);
        std::string out;
        EXPECT_EQ(ExplodeString(w.Finish(), &out), EXPLODE_OK);
        std::string expected = text + text.substr(0, 5);
        expected += expected.substr(expected.size() - 256, 2);
        EXPECT_EQ(out, expected);
    }
}

TEST(Explode, BrokenStreamsEndWithTheirCode) {
    std::string out;
    EXPECT_EQ(ExplodeString("", &out), EXPLODE_INPUT_ENDED);
    EXPECT_EQ(ExplodeString(Bytes({0x00}), &out), EXPLODE_INPUT_ENDED);
    EXPECT_EQ(ExplodeString(Bytes({0x02, 0x04, 0x00}), &out), EXPLODE_BAD_LITERAL_CODING);
    EXPECT_EQ(ExplodeString(Bytes({0x00, 0x03, 0x00}), &out), EXPLODE_BAD_DICTIONARY);
    EXPECT_EQ(ExplodeString(Bytes({0x00, 0x07, 0x00}), &out), EXPLODE_BAD_DICTIONARY);

    // A copy as the very first symbol reaches before the start.
    implode_test::BitWriter w;
    w.Put(0, 8);
    w.Put(4, 8);
    implode_test::PutCopy(w, 3, 1, 4);
    EXPECT_EQ(ExplodeString(w.Finish(), &out), EXPLODE_DISTANCE_TOO_FAR);
    EXPECT_EQ(out, "");

    // Every cut of a good stream before its end code ends early, in every chunking.
    std::string stream = implode_test::Implode(Sample(3000), 1, 5);
    for (size_t cut = 0; cut + 1 < stream.size(); cut += 7) {
        EXPECT_EQ(ExplodeString(stream.substr(0, cut), &out), EXPLODE_INPUT_ENDED) << cut;
        EXPECT_EQ(ExplodeString(stream.substr(0, cut), &out, 1), EXPLODE_INPUT_ENDED) << cut;
    }
}

TEST(Explode, WriterCanStop) {
    std::string text = Sample(10000);
    Source source{implode_test::Implode(text, 0, 6)};
    Sink sink;
    sink.stopAfter = 4096;
    EXPECT_EQ(Explode(ReadChunk, &source, WriteAll, &sink), EXPLODE_STOPPED_BY_WRITER);
    // Equality needs the output to arrive in pieces that add up to exactly 4096, with no further
    // write after the refusal.
    EXPECT_EQ(sink.bytes, text.substr(0, 4096));
}

} // namespace
