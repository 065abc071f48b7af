/*
 * Reads and writes the text lists of page guides, picks fields out of their lines and turns a
 * chosen line into pixel sizes. The lines stay plain strings throughout: ReadPageGuideList splits
 * the file, GetPageGuideField cuts out a field on demand, and ChoosePageGuide and
 * PageGuideLineOfFrame compose new lines in the same form. Merging and removing compare lines as
 * prefixes, so a line without an orientation matches the same guide stored with one. Nothing is
 * remembered between calls.
 */
#include "file/page_guide_list.h"

#include "shell/user_settings.h"

#include "platform/files.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

constexpr const char* kNoName = "***";

// The next run of characters that are not `delimiter`, from `at`; leading delimiters skipped.
std::string NextRun(const std::string& line, size_t* at, char delimiter) {
    // Skipping leading delimiters makes an empty field vanish instead of reading as empty: in
    // "A-,5,1" the width is "5" and the height "1".
    size_t start = line.find_first_not_of(delimiter, *at);
    if (start == std::string::npos) {
        *at = line.size();
        return "";
    }
    size_t end = line.find(delimiter, start);
    if (end == std::string::npos) end = line.size();
    *at = end < line.size() ? end + 1 : end;
    return line.substr(start, end - start);
}

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Image pixels of a size in inches from a list file; what is not a positive size is 0, and a
// size past any image stops at the largest number.
int PixelsOfInches(const std::string& inches, int resolution) {
    // atof stops at the first character that is no part of a number, so "8.5in" at 300 gives 2550.
    double pixels = std::atof(inches.c_str()) * resolution;
    // Written as a negated test so that a NaN, which compares false with everything, also ends as
    // 0.
    if (!(pixels > 0)) return 0;
    // The limit is tested before the cast because converting a double beyond the int range is
    // undefined.
    return pixels >= double(INT32_MAX) ? INT32_MAX : int(pixels);
}

} // namespace

PageGuideLines ReadPageGuideList(const std::string& path) {
    PageGuideLines lines;
    FILE* file = OpenRegularFileForReading(path.c_str());
    if (!file) return lines;
    std::string line;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        if (c != '\r' && c != '\n') {
            line += char(c);
            continue;
        }
        // The LF of a CR LF pair arrives here with the line already empty, so the pair ends one
        // line, not two.
        if (!line.empty()) lines.push_back(std::move(line));
        // A moved-from string has no promised content; it must be emptied before it collects the
        // next line.
        line.clear();
    }
    // Keeps a last line that has no line end.
    if (!line.empty()) lines.push_back(std::move(line));
    std::fclose(file);
    return lines;
}

std::string PageGuideListPath(const std::string& user, const char* listName) {
    return UserFolderPath(user) + "pageGuides/" + listName + ".txt";
}

int WritePageGuideList(const std::string& user, const char* listName, const PageGuideLines& lines) {
    if (!MakeUserFolder(user)) return 0;
    std::string folder = UserFolderPath(user) + "pageGuides";
    if (!IsFolder(folder.c_str()) && !CreateFolder(folder.c_str())) return 0;
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return ReplaceFileContents(PageGuideListPath(user, listName), bytes);
}

std::string GetPageGuideField(const std::string& line, PageGuideField field) {
    size_t at = 0;
    std::string value = NextRun(line, &at, '-');
    if (field == kGuideName) return value == kNoName ? "" : value;
    // Walks the comma fields in enum order: for kGuideHeight, "A-8,10,1" yields "8" and then "10".
    for (int f = kGuideWidth; f <= field; ++f)
        value = NextRun(line, &at, ',');
    return value;
}

int BeginsWithIgnoringCase(const std::string& line, const std::string& prefix) {
    if (prefix.size() > line.size()) return 0;
    for (size_t i = 0; i < prefix.size(); ++i) {
        // tolower takes unsigned char values; a plain char above 127 may be negative.
        if (std::tolower(uint8_t(line[i])) != std::tolower(uint8_t(prefix[i]))) return 0;
    }
    return 1;
}

void MergeProgramPageGuides(PageGuideLines* all, const PageGuideLines& shipped) {
    for (const std::string& guide : shipped) {
        bool present = false;
        for (const std::string& entry : *all)
            present = present || BeginsWithIgnoringCase(entry, guide);
        // The added guide is part of the list searched for the next one, so a repeated shipped
        // line goes in once.
        if (!present) all->insert(all->begin(), guide);
    }
}

void RemoveFromRecentPageGuides(PageGuideLines* recent, const std::string& line) {
    std::erase_if(*recent, [&](const std::string& e) { return BeginsWithIgnoringCase(e, line); });
}

PageGuideChoice ChoosePageGuide(const std::string& entry, bool portrait, int resolution) {
    std::string name = GetPageGuideField(entry, kGuideName);
    std::string width = GetPageGuideField(entry, kGuideWidth);
    std::string height = GetPageGuideField(entry, kGuideHeight);
    PageGuideChoice c;
    // The size is carried over as text, not rebuilt from pixels, so no digits are lost by
    // rounding.
    c.lastUsed = (name.empty() ? kNoName : name) + "-" + width + "," + height;
    c.width = PixelsOfInches(width, resolution);
    c.height = PixelsOfInches(height, resolution);
    c.recentLine = c.lastUsed + (portrait ? ",1" : ",2");
    // 8.5 x 11 at 100 is 850 x 1100; landscape swaps it to 1100 x 850. Only the pixels turn, the
    // texts keep the entry's order.
    if (portrait ? c.width > c.height : c.width < c.height) std::swap(c.width, c.height);
    return c;
}

std::string PageGuideLineOfFrame(const std::string& name, int frameWidth, int frameHeight,
                                 int resolution) {
    std::string trimmed = Trimmed(name);
    double width = double(frameWidth) / resolution;
    double height = double(frameHeight) / resolution;
    char line[512];
    // Three significant digits are kept: 3508 pixels at 300 are 11.693 inches, written "11.7". A
    // square frame counts as portrait.
    std::snprintf(line, sizeof line, "%s-%.3g,%.3g,%d", trimmed.empty() ? kNoName : trimmed.c_str(),
                  width, height, width > height ? 2 : 1);
    return line;
}
