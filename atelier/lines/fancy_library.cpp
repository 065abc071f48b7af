#include "lines/fancy_library.h"

#include "file/floating_image.h"
#include "shell/alloc.h"
#include "shell/user_settings.h"

#include "platform/files.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kThumbMargin = 6;
constexpr size_t kSettingsPathBytes = 260;

// The picture's size shrunk to the box with its proportions kept; one that fits keeps its size.
void FitPictureIntoBox(int32_t w, int32_t h, int32_t boxW, int32_t boxH, int32_t* tw, int32_t* th) {
    boxW = std::max(boxW, 1), boxH = std::max(boxH, 1);
    if (w <= boxW && h <= boxH) {
        *tw = w, *th = h;
        return;
    }
    double scale = std::min(double(boxW) / w, double(boxH) / h);
    *tw = std::max(1, int32_t(w * scale));
    *th = std::max(1, int32_t(h * scale));
}

int32_t ThumbStride(int32_t tw) {
    return (tw / 8 + 1) * 8 * 3;
}

// Nearest sample with rounding; a Ribbon's pixels outside its shape turn white.
void ScaleThumbnail(PatternLinePicture& p, int ribbon) {
    int32_t tw = p.thumbWidth, th = p.thumbHeight;
    double columnStep = tw > 1 ? double(p.width - 1) / (tw - 1) : 0;
    double rowStep = th > 1 ? double(p.height - 1) / (th - 1) : 0;
    static const uint8_t kWhite[3] = {255, 255, 255};
    for (int32_t j = 0; j < th; ++j) {
        int32_t sy = std::min(int32_t(std::floor(j * rowStep + 0.5)), p.height - 1);
        uint8_t* out = p.thumbnail + size_t(j) * size_t(ThumbStride(tw));
        for (int32_t i = 0; i < tw; ++i) {
            int32_t sx = std::min(int32_t(std::floor(i * columnStep + 0.5)), p.width - 1);
            size_t index = size_t(sy) * size_t(p.width) + size_t(sx);
            int outside = ribbon && p.shape && !p.shape[index];
            std::memcpy(out + size_t(i) * 3, outside ? kWhite : p.pixels + index * 3, 3);
        }
    }
}

std::string LibraryFolder(const PatternLineCommand& c) {
    return g_ProgramDir + c.libraryFolder;
}

// The settings field holds 259 bytes; a longer path stays in use for this session only.
void KeepInUse(const PatternLineCommand& c, const std::string& path) {
    c.tool->inUse = path;
    if (path.size() < kSettingsPathBytes)
        std::memcpy(c.settingsInUse, path.c_str(), path.size() + 1);
}

} // namespace

int SetPatternPicture(const PatternLineCommand& c, const ImageBuffer& bitmap,
                      const uint8_t* shape) {
    int32_t w = bitmap.width, h = bitmap.height;
    if (w < 1 || h < 1 || !bitmap.bits) return 0;
    PatternLinePicture p = {};
    p.width = w, p.height = h;
    size_t pixels = size_t(w) * size_t(h);
    p.pixels = static_cast<uint8_t*>(AllocOrWarn(pixels * 3, 0));
    if (!p.pixels) return 0;
    for (int32_t i = 0; i < h; ++i) {
        int32_t source = bitmap.bottomUp ? i : h - 1 - i;
        std::memcpy(p.pixels + size_t(i) * size_t(w) * 3,
                    bitmap.bits + size_t(source) * size_t(bitmap.stride), size_t(w) * 3);
    }
    if (c.ribbon && shape) {
        p.shape = static_cast<uint8_t*>(AllocOrWarn(pixels, 0));
        if (p.shape) std::memcpy(p.shape, shape, pixels);
    }
    const PatternLineTool& t = *c.tool;
    FitPictureIntoBox(w, h, t.thumbBoxWidth - kThumbMargin, t.thumbBoxHeight - kThumbMargin,
                      &p.thumbWidth, &p.thumbHeight);
    p.thumbnail = static_cast<uint8_t*>(
        AllocOrWarn(size_t(ThumbStride(p.thumbWidth)) * size_t(p.thumbHeight), 0));
    if ((c.ribbon && shape && !p.shape) || !p.thumbnail) {
        FreePatternPicture(&p);
        return 0;
    }
    ScaleThumbnail(p, c.ribbon);
    FreePatternPicture(c.picture);
    *c.picture = p;
    return 1;
}

int ReadPatternPictureFile(const PatternLineCommand& c, const std::string& path) {
    if (path.empty() || LoadFileToFloatingImage(path.c_str()) != kLoadRead) return 0;
    int set = SetPatternPicture(c, g_FloatBitmap, c.ribbon ? g_FloatShapePlane : nullptr);
    FreeFloatingImage(0);
    if (set) KeepInUse(c, path);
    return set;
}

// Linux lists a folder in no stable order, so the first category and file go by byte order.
std::string FindFirstPatternPicture(const PatternLineCommand& c) {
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
    if (PatternPictureLoaded(*c.picture)) return;
    if (c.tool->inUse.empty()) c.tool->inUse = c.settingsInUse;
    if (ReadPatternPictureFile(c, c.tool->inUse)) return;
    ReadPatternPictureFile(c, FindFirstPatternPicture(c));
}

// The library browser is not built yet: until it is, Read In only answers with a beep.
void ChoosePatternPicture(const PatternLineCommand&) {
    Beep();
}
