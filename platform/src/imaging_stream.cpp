/*
 * Encodes a request through ImageMagick in memory and writes the result to an open stream; the
 * length stays 0 unless all the bytes were taken.
 */
#include "platform/imaging_stream.h"

#include "encode_internal.h"

#include <Magick++.h>

int WriteImageStream(FILE* file, const KitSaveRequest* request, int64_t* length) {
    *length = 0;
    if (!file || !request || !request->rows) return IMAGING_ERROR_ARGUMENT;
    Magick::Blob blob;
    int result = EncodeWithMagick(request, &blob);
    if (result != IMAGING_OK) return result;
    if (std::fwrite(blob.data(), 1, blob.length(), file) != blob.length())
        return IMAGING_ERROR_OPEN;
    *length = int64_t(blob.length());
    return IMAGING_OK;
}
