// The pictures of Fancy Lines and Ribbons: the libraries beside the program, the picture in use
// and its thumbnail.
#pragma once

#include "lines/fancy_state.h"

#include "platform/imaging.h"

#include <string>

// Copies a bitmap (and a Ribbon's shape plane, null for none) into the command's picture and
// builds its thumbnail; 0 when memory ran out (the old picture is kept).
int SetPatternPicture(const PatternLineCommand& command, const ImageBuffer& bitmap,
                      const uint8_t* shape);
// Reads a library file through the floating image into the command's picture; 1 on success.
// With `warn`, a file no reader takes gets the Read command's message.
int ReadPatternPictureFile(const PatternLineCommand& command, const std::string& path, int warn);
// The first picture of the library in folder byte order, or an empty string.
std::string FindFirstPatternPicture(const PatternLineCommand& command);
// The picture in use, else the library's first picture; nothing when neither reads.
void LoadPatternInUse(const PatternLineCommand& command);
// Runs the library browser and reads the chosen picture in.
void ChoosePatternPicture(const PatternLineCommand& command);
intptr_t FancyLineLibraryDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                 LPARAM lParam);
intptr_t RibbonLibraryDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);
