/*
 * Finds the table row for a file name by cutting off its extension, upper-casing it and comparing
 * it with the table's entries in turn.
 */
#include "file/save_formats.h"

#include <platform/imaging_save.h>

#include <cctype>
#include <cstring>
#include <string>

namespace {

// Extensions are matched whole, so ".jpeg" finds no row although ".jpg" does. They must be stored
// in upper case to be found.
const SaveFormatRow kSaveFormatTable[] = {
    {".BMP", SAVE_WRITER_KIT, KIT_FORMAT_BMP, 24, 1},
    {".CAL", SAVE_WRITER_KIT, KIT_FORMAT_CAL, 1, 1},
    {".EPS", SAVE_WRITER_KIT, KIT_FORMAT_EPS, 8, 1},
    {".GIF", SAVE_WRITER_KIT, KIT_FORMAT_GIF, 8, 1},
    {".JPG", SAVE_WRITER_KIT, KIT_FORMAT_JPG, 24, 0},
    {".MAC", SAVE_WRITER_KIT, KIT_FORMAT_MAC, 1, 1},
    {".MSP", SAVE_WRITER_KIT, KIT_FORMAT_MSP, 1, 1},
    {".OS2", SAVE_WRITER_KIT, KIT_FORMAT_OS2, 24, 1},
    {".PCT", SAVE_WRITER_KIT, KIT_FORMAT_PCT, 24, 1},
    {".PCX", SAVE_WRITER_KIT, KIT_FORMAT_PCX, 24, 0},
    {".PNG", SAVE_WRITER_KIT, KIT_FORMAT_PNG, 24, 1},
    {".PSD", SAVE_WRITER_KIT, KIT_FORMAT_PSD, 24, 1},
    {".RAS", SAVE_WRITER_KIT, KIT_FORMAT_RAS, 24, 1},
    {".TGA", SAVE_WRITER_KIT, KIT_FORMAT_TGA, 24, 1},
    {".TIF", SAVE_WRITER_KIT, KIT_FORMAT_TIF, 24, 1},
    {".WMF", SAVE_WRITER_METAFILE, KIT_FORMAT_WMF, 24, 0},
    {".WPG", SAVE_WRITER_KIT, KIT_FORMAT_WPG, 8, 1},
    {".PAT", SAVE_WRITER_KIT, KIT_FORMAT_PAT, 24, 1},
};

// The extension starts at the last dot of the last path element.
std::string UpperExtension(const char* path) {
    // The folder part is cut first, so a dot in it does not count: "/a.b/pic" has no extension,
    // and the empty string matches no row.
    const char* name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    const char* dot = std::strrchr(name, '.');
    std::string extension = dot ? dot : "";
    for (char& c : extension)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return extension;
}

} // namespace

// The pointer leads into the constant table, so it stays valid and must not be freed.
const SaveFormatRow* FindSaveFormat(const char* path) {
    std::string extension = UpperExtension(path);
    for (const SaveFormatRow& row : kSaveFormatTable)
        if (extension == row.extension) return &row;
    return nullptr;
}
