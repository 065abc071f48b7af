// The reader of the drawing file and the yarn-dyed texture file, two formats of the program's
// own that it no longer writes: a signature, then a chain of typed records holding an
// optional small preview and an 8-bit image, raw or imploded.
#pragma once

#include "file/byte_source.h"

#include <platform/imaging.h>

#include <cstdint>

// Status codes every step leaves in the reader.
constexpr uint16_t DRAWING_STATUS_SHORT_READ = 504;
constexpr uint16_t DRAWING_STATUS_BAD_OFFSET = 544;
constexpr uint16_t DRAWING_STATUS_NO_POSITION = 552;
constexpr uint16_t DRAWING_STATUS_NO_SIGNATURE = 1016;
constexpr uint16_t DRAWING_STATUS_NO_IMAGE = 1040;
constexpr uint16_t DRAWING_STATUS_NO_MEMORY = 1088;
constexpr uint16_t DRAWING_STATUS_OK = 1216;
constexpr uint16_t DRAWING_STATUS_STOPPED = 1224;

constexpr int32_t DRAWING_RECORD_END = 0;
constexpr int32_t DRAWING_RECORD_PREVIEW = 1;
constexpr int32_t DRAWING_RECORD_IMAGE = 3;
constexpr int32_t DRAWING_RECORD_TEXTURE_IMAGE = 4;

constexpr char DRAWING_FILE_SIGNATURE[] = "This is a HuewardStudio Drawing File";
constexpr char YARN_DYED_TEXTURE_SIGNATURE[] = "This is a HuewardStudio Yarn-Dyed Texture File";

constexpr int32_t kDrawingImageHeaderSize = 2328;
constexpr int32_t kDrawingPreviewSide = 84;

// Called after each stored row with the picture's row count; answers 1 to stop the reading.
typedef int (*DrawingRowPoll)(int32_t rows);

// Polls Esc between rows and moves the Status Area's progress on by one row.
int PollDrawingRowWithProgress(int32_t rows);

// 1 when the picture of the file's image record is now a 24-bit bottom-up image; also 1, with
// *stopped set to 1 and the image empty, when the poll stopped the reading. 0 when the source
// is no drawing or texture file or reading failed; *status then says why.
int ReadDrawingFile(ByteSource* source, ImageBuffer* image, DrawingRowPoll poll, int* stopped,
                    uint16_t* status);
// The file's preview as a 24-bit image of at most 84 x 84 pixels, its lower-left part;
// 0 when the file has no readable preview.
int ReadDrawingFileThumbnail(ByteSource* source, ImageBuffer* image);
