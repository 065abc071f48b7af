// The alignment-line flags of each image column and row, kept in "linegridmask.idx" in the
// program folder: the column flags, then the row flags, one byte each, no header.
#pragma once

#include <cstdint>

// The flags keep the size they were allocated with: a new image size only reaches them
// through AllocAlignFlags, so a size changed in memory alone never makes the file's reader
// or writer go past their ends.
extern uint8_t* g_AlignColumnFlags; // g_AlignColumnCount bytes
extern uint8_t* g_AlignRowFlags;    // g_AlignRowCount bytes
extern int32_t g_AlignColumnCount;
extern int32_t g_AlignRowCount;

// Allocates the flags, zeroed, for g_ImageWidth columns and g_ImageHeight rows.
void AllocAlignFlags();
void FreeAlignFlags();
// A file whose length is not the flags' columns plus rows, or that is not a regular file, is
// left unread, so flags written for another image size never land on the wrong columns or
// rows. Always answers 1.
int ReadLineGridMask();
// Replaces the file through a temporary file, so an interrupted write leaves the old flags;
// 1 when the file holds the flags (or there are none to write), 0 when the old one stays.
int WriteLineGridMask();
// Removes the temporary file an interrupted WriteLineGridMask left in the program folder.
void RemoveInterruptedMaskSave();
