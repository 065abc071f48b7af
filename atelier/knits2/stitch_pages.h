// The stitch pages of Knit S2 mode: one page per folder of the stitch bank, each a card of
// 49 buttons that the Command Area shows after the mode's command cards.
#pragma once

#include "shell/command_records.h"

#include "platform/types.h"

#include <cstdint>
#include <string>
#include <vector>

// A button that holds a stitch has in `nameUp` its thumbnail's bitmap handle as decimal text
// (empty: no stitch there) and in `nameDown` the decimal index of its stitch file's path in
// g_StitchFilePaths. The page owns the thumbnails.
struct StitchPage {
    std::string folder;
    CommandRecord records[kCardRecords];
};

// In the order of their folder names, without regard to letter case; the index is the page.
extern std::vector<StitchPage> g_StitchPages;
// The full paths of the stitch files of the page filled last.
extern std::vector<std::string> g_StitchFilePaths;
// The first page whose tab follows the command cards' tabs.
extern int32_t g_TabFirstPage;

// Replaces the pages by blank ones for these folders and shows the tabs from the first page.
void SetStitchPageFolders(std::vector<std::string> folders);
// Releases every page with its thumbnails, and the path list.
void FreeStitchPages();

int StitchPageCount();
// Null when there is no such page.
StitchPage* FindStitchPage(int page);
// Null when the index is not one of the path list.
const char* StitchFilePath(int index);
// The button's thumbnail, null when it holds no stitch.
BitmapHandle StitchThumbnail(const CommandRecord& record);
// The button's index into the path list, -1 when it has none.
int StitchPathIndex(const CommandRecord& record);

// Places the 49 buttons of every page in the card grid from (left, top) to right; answers
// the row height.
int LayoutStitchPageButtons(int left, int top, int right);
// Fills a page's buttons afresh from its folder: its old thumbnails go, the path list is
// emptied, and every file named "row R C <name>" (R, C in 1..7) with a thumbnail takes button
// (R - 1) x 7 + (C - 1), starting the Knit S2 Fill Stitch tool.
void LoadStitchLibraryPage(int page);
// The pages for the folders of <program folder>stitchbank/, on every entry into Knit S2.
void BuildStitchLibraryPages();
// The button of a page file's name, -1 for a name that belongs on no button.
int StitchPageButtonOfName(const std::string& name);
// The file's "Stitch Thumbnail" picture fitted into width x height (a smaller one keeps its
// size), centred on light grey; null when the file has no readable thumbnail.
BitmapHandle ReadStitchThumbnail(const char* path, int width, int height);
// Makes the page stitch current, reading it into a free slot unless a stitch of its name is
// there already; a full table changes nothing, an unreadable file leaves no current stitch.
void LoadLibraryStitch(const char* path);
// The thumbnail inside a light grey border with the button frame of the record's state, or
// plain light grey when the button holds no stitch.
void DrawStitchPageButton(DcHandle dc, const CommandRecord& record);
