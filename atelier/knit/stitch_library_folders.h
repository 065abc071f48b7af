// The page folders of the Knit S1 stitch library under <program folder>knit_stitch/: typed
// names are checked, pages sort without regard to letter case, and deleting a page closes
// the gap in one-digit page names.
#pragma once

#include <string>
#include <vector>

// <program folder>knit_stitch/
std::string StitchLibraryFolder();
// Not empty, no '/' or '\', not "." or "..", under 52 bytes: a name that stays one entry of
// its folder and fits a stitch record.
int IsValidStitchName(const char* name);
// Sorted by name without regard to letter case.
std::vector<std::string> ListStitchLibraryPages();
// The plain files of a page, sorted the same way.
std::vector<std::string> ListPageStitches(const std::string& page);
// Makes a new page; 0 for a refused name or a folder that could not be made.
int CreateStitchPage(const char* name);
// Renames the page; 0 for a refused name, a name already taken or a failed rename.
int RenameStitchPage(const std::string& page, const char* name);
// Moves the page to the trash. A later page whose name is one digit takes the digit below
// when no page has that name, so pages 1, 2, 3 without 1 become 1, 2.
int DeleteStitchPage(const std::string& page);
