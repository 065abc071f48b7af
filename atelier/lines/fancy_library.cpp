/*
 * Gets a picture into a command's record and remembers where it came from. A path, whether chosen
 * in the browser, kept from before or found first in the library, goes through
 * ReadPatternPictureFile, which loads it into the shared floating image. SetPatternPicture copies
 * that image, adds a thumbnail and swaps the result in for the old picture. Only then is the path
 * stored as the one in use. The tool's thumbnail box must already have its size, because the
 * thumbnail is scaled to fit it.
 */
#include "lines/fancy_library.h"

#include "file/floating_image.h"
#include "file/galleries_browser.h"
#include "file/picture_copy.h"
#include "frame/frame_messages.h"
#include "lines/line_settings.h"
#include "shell/alloc.h"
#include "shell/private_messages.h"
#include "shell/user_settings.h"

#include "platform/files.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kThumbMargin = 6;
constexpr size_t kSettingsPathBytes = 260;
constexpr int kTabs = 200;
constexpr int kTextUnreadable = 33;

const GalleryBrowser kFancyLineLibrary = {"FancyLines",
                                          1414,
                                          kTabs,
                                          FancyLineLibraryDlgProc,
                                          g_FancyLinesPageLastUsed,
                                          sizeof g_FancyLinesPageLastUsed,
                                          1};
const GalleryBrowser kRibbonLibrary = {"Ribbons",
                                       1417,
                                       kTabs,
                                       RibbonLibraryDlgProc,
                                       g_RibbonsPageLastUsed,
                                       sizeof g_RibbonsPageLastUsed,
                                       0};

std::string LibraryFolder(const PatternLineCommand& c) {
    return g_ProgramDir + c.libraryFolder;
}

// The settings field holds 259 bytes; a longer path stays in use for this session only.
void KeepInUse(const PatternLineCommand& c, const std::string& path) {
    c.tool->inUse = path;
    // The strict comparison leaves room for the terminator: 259 characters copy 260 bytes. A
    // longer path leaves the earlier settings entry standing.
    if (path.size() < kSettingsPathBytes)
        std::memcpy(c.settingsInUse, path.c_str(), path.size() + 1);
}

} // namespace

int SetPatternPicture(const PatternLineCommand& c, const ImageBuffer& bitmap,
                      const uint8_t* shape) {
    // Everything is built in this local record, so an early return leaves the command's picture
    // untouched.
    PatternLinePicture p = {};
    p.pixels = CopyPictureBottomUp(bitmap);
    if (!p.pixels) return 0;
    p.width = bitmap.width, p.height = bitmap.height;
    size_t pixels = size_t(p.width) * size_t(p.height);
    if (c.ribbon && shape) {
        p.shape = static_cast<uint8_t*>(AllocOrWarn(pixels, 0));
        if (p.shape) std::memcpy(p.shape, shape, pixels);
    }
    const PatternLineTool& t = *c.tool;
    // The margin comes off both sides together: a box 72 wide allows a thumbnail of at most 66,
    // and the panel centres it with the same 6.
    FitPictureIntoBox(p.width, p.height, t.thumbBoxWidth - kThumbMargin,
                      t.thumbBoxHeight - kThumbMargin, &p.thumbWidth, &p.thumbHeight);
    p.thumbnail = static_cast<uint8_t*>(
        AllocOrWarn(size_t(PictureThumbStride(p.thumbWidth)) * size_t(p.thumbHeight), 0));
    // A missing shape counts as failure only when a ribbon was given one; without a plane the
    // picture covers its whole rectangle.
    if ((c.ribbon && shape && !p.shape) || !p.thumbnail) {
        FreePatternPicture(&p);
        return 0;
    }
    ScalePictureThumbnail(p.pixels, c.ribbon ? p.shape : nullptr, p.width, p.height, p.thumbnail,
                          p.thumbWidth, p.thumbHeight);
    // The old blocks go only after every allocation has succeeded. The assignment then hands the
    // new ones to the command's record, so p must not be freed here.
    FreePatternPicture(c.picture);
    *c.picture = p;
    return 1;
}

int ReadPatternPictureFile(const PatternLineCommand& c, const std::string& path, int warn) {
    // An empty path counts as unreadable without asking the loader. Other failures also answer 0,
    // but show no message from here.
    int result = path.empty() ? kLoadUnreadable : LoadFileToFloatingImage(path.c_str());
    if (warn && result == kLoadUnreadable) WarnUiText(kTextUnreadable);
    if (result != kLoadRead) return 0;
    int set = SetPatternPicture(c, g_FloatBitmap, c.ribbon ? g_FloatShapePlane : nullptr);
    // The picture now has its own copies, so the floating image is released whether or not the
    // copying succeeded.
    FreeFloatingImage(0);
    if (set) KeepInUse(c, path);
    return set;
}

// Linux lists a folder in no stable order, so the first category and file go by byte order.
std::string FindFirstPatternPicture(const PatternLineCommand& c) {
    // Looks into the first category only; when that holds no files the answer is empty.
    std::string library = LibraryFolder(c);
    std::vector<std::string> categories, files;
    ListFolder(library.c_str(), LIST_FOLDERS, categories);
    if (categories.empty()) return "";
    std::string category = library + "/" + categories.front();
    ListFolder(category.c_str(), LIST_FILES, files);
    if (files.empty()) return "";
    return category + "/" + files.front();
}

void LoadPatternInUse(const PatternLineCommand& c) {
    // A picture already loaded stays, so reopening the panel does not read the file again.
    if (PatternPictureLoaded(*c.picture)) return;
    if (c.tool->inUse.empty()) c.tool->inUse = c.settingsInUse;
    if (ReadPatternPictureFile(c, c.tool->inUse, 0)) return;
    // When this fallback reads, its path also replaces the one in use, in the tool and in the
    // settings. Both attempts stay silent.
    ReadPatternPictureFile(c, FindFirstPatternPicture(c), 0);
}

// A picture the reader cannot take gets the Read command's message and changes nothing.
void ChoosePatternPicture(const PatternLineCommand& c) {
    std::string path = RunGalleryBrowser(c.ribbon ? kRibbonLibrary : kFancyLineLibrary);
    if (!path.empty() && ReadPatternPictureFile(c, path, 1)) SendToMain(UM_PANEL_UPDATE, 1, 0);
}

// A dialog procedure has no parameter for the library, so each one binds its own browser record.
intptr_t FancyLineLibraryDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                 LPARAM lParam) {
    return GalleryBrowserDlgProc(kFancyLineLibrary, dialog, message, wParam, lParam);
}

intptr_t RibbonLibraryDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return GalleryBrowserDlgProc(kRibbonLibrary, dialog, message, wParam, lParam);
}
