// An enhanced-metafile recorder: paths of lines, clipping to a path, a 24-bit picture copied
// through the clip, and paths stroked with the black pen, written as the metafile's own
// records when it is closed. Coordinates are logical units of one pixel.
#pragma once

#include <cstdint>

struct MetafileRecorder;

constexpr int RGN_OR = 2;
constexpr int RGN_COPY = 5;

// Records nothing yet; the file is written by CloseMetafile. The description is the
// application's name, stored with an empty picture name after it. Null without memory.
MetafileRecorder* CreateMetafile(const char* path, const char* description);
void MetafileBeginPath(MetafileRecorder* recorder);
void MetafileEndPath(MetafileRecorder* recorder);
void MetafileMoveTo(MetafileRecorder* recorder, int32_t x, int32_t y);
void MetafileLineTo(MetafileRecorder* recorder, int32_t x, int32_t y);
// The path just ended becomes the clip region (RGN_COPY) or joins it (RGN_OR).
void MetafileSelectClipPath(MetafileRecorder* recorder, int mode);
// No clip region any more.
void MetafileRemoveClip(MetafileRecorder* recorder);
// Copies a 24-bit Blue-Green-Red picture, bottom row first, rows stride bytes apart, with
// its top-left corner at (x, y).
void MetafileCopyPicture(MetafileRecorder* recorder, int32_t x, int32_t y, int32_t width,
                         int32_t height, const uint8_t* bits, int32_t stride);
// Selects the stock black pen and strokes the path just ended.
void MetafileStrokePath(MetafileRecorder* recorder);
// Writes the file whole (through a temporary file) and frees the recorder; 1 when written.
int CloseMetafile(MetafileRecorder* recorder);
