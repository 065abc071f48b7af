// The alignment-line flags of each image column and row, kept in "linegridmask.idx" in the
// program folder: the column flags, then the row flags, one byte each, no header.
#pragma once

#include <cstdint>

extern uint8_t* g_AlignColumnFlags; // g_ImageWidth bytes
extern uint8_t* g_AlignRowFlags;    // g_ImageHeight bytes

void AllocAlignFlags();
void FreeAlignFlags();
// A file whose length is not the current image's width plus height is left unread, so
// flags written for another image size never land on the wrong columns or rows.
int ReadLineGridMask();
int WriteLineGridMask();
