// The page guide lists: text files of lines name-width,height,orientation (inches;
// orientation 1 portrait, anything else landscape; "***" for no name), each ended by CR LF.
#pragma once

#include <string>
#include <vector>

using PageGuideLines = std::vector<std::string>;

// The lines of a list file, split at every CR and LF, empty lines skipped; a file that
// cannot be opened gives none. The whole file is read: no line or count limit.
PageGuideLines ReadPageGuideList(const std::string& path);
// `Users/<user>/pageGuides/<listName>.txt`, replaced through a temporary file; the folders
// are made when missing. 0 when it could not be written (the old file stays).
int WritePageGuideList(const std::string& user, const char* listName, const PageGuideLines& lines);
std::string PageGuideListPath(const std::string& user, const char* listName);

enum PageGuideField { kGuideName, kGuideWidth, kGuideHeight, kGuideOrientation };
// The field as the line holds it, empty when missing; the name "***" reads as empty.
std::string GetPageGuideField(const std::string& line, PageGuideField field);

// 1 when `line` begins with `prefix`, without regard to case.
int BeginsWithIgnoringCase(const std::string& line, const std::string& prefix);
// Puts every shipped line that no entry begins with at the top, in reverse file order.
void MergeProgramPageGuides(PageGuideLines* all, const PageGuideLines& shipped);
// Drops every entry that begins with the line.
void RemoveFromRecentPageGuides(PageGuideLines* recent, const std::string& line);

// A choice from a list: the guide's size in image pixels at `resolution`, turned to the
// orientation ("1" portrait: never wider than high; else never higher than wide), and the
// line kept as the last used one (without orientation) and for the recent list (with it).
struct PageGuideChoice {
    int width;
    int height;
    std::string lastUsed;
    std::string recentLine;
};
PageGuideChoice ChoosePageGuide(const std::string& entry, bool portrait, int resolution);
// The line of a guide of the frame's size; "***" for an empty or blank name.
std::string PageGuideLineOfFrame(const std::string& name, int frameWidth, int frameHeight,
                                 int resolution);
