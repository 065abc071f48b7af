// What ImageMagick's coder writes for a save request, and a byte-for-byte comparison naming the
// first byte that differs: the reference of the tests of the kit's own writers.
#pragma once

#include "encode_internal.h"
#include "platform/imaging.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

inline std::string MagickBytes(const KitSaveRequest& request) {
    Magick::Blob blob;
    EXPECT_EQ(EncodeWithMagick(&request, &blob), IMAGING_OK);
    return std::string(static_cast<const char*>(blob.data()), blob.length());
}

inline void ExpectSameBytes(const std::string& file, const std::string& reference) {
    ASSERT_EQ(file.size(), reference.size());
    for (size_t i = 0; i < file.size(); ++i)
        ASSERT_EQ(uint8_t(file[i]), uint8_t(reference[i])) << "byte " << i;
}
