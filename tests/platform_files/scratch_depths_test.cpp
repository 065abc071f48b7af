/*
 * Saves two small generated images, one with a 12-colour palette and one in 24-bit colour, in each
 * of 18 formats, and has ImageMagick's identify read each file back. SaveImageArea gets the pixels
 * through the Rows callback, which finds its image through userData. Each save prints one line
 * with the return code and what identify said; the lines are there to be read, as no value is
 * checked.
 */
#include "platform/imaging.h"
#include "platform/imaging_save.h"
#include "temp_folder.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <vector>
namespace {
struct Src { std::vector<uint8_t> data; int bits; };
// The source rows are packed with no padding, so rowBytes has to be 40 for idx and 120 for rgb.
int Rows(uint8_t* buffer, int32_t first, int32_t count, int32_t rowBytes, void* user) {
    auto* s = static_cast<Src*>(user);
    std::memcpy(buffer, s->data.data() + size_t(first) * rowBytes, size_t(count) * rowBytes);
    return 1;
}
TEST(Scratch, Depths) {
    TempFolder folder;
    struct F { int code; const char* ext; int bits24; } fs[] = {
        {KIT_FORMAT_BMP,"bmp",24},{KIT_FORMAT_CAL,"cal",1},{KIT_FORMAT_EPS,"eps",8},{KIT_FORMAT_GIF,"gif",8},
        {KIT_FORMAT_JPG,"jpg",24},{KIT_FORMAT_MAC,"mac",1},{KIT_FORMAT_MSP,"msp",1},{KIT_FORMAT_OS2,"os2",24},
        {KIT_FORMAT_PCT,"pct",24},{KIT_FORMAT_PCX,"pcx",24},{KIT_FORMAT_PNG,"png",24},{KIT_FORMAT_PSD,"psd",24},
        {KIT_FORMAT_RAS,"ras",24},{KIT_FORMAT_TGA,"tga",24},{KIT_FORMAT_TIF,"tif",24},{KIT_FORMAT_WMF,"wmf",24},
        {KIT_FORMAT_WPG,"wpg",8},{KIT_FORMAT_PAT,"pat",24}};
    // Matched to fs by index, so both lists must keep the same order and length. Some names differ
    // from the extension: "os2" is read as bmp and "ras" as sun.
    const char* coder[] = {"bmp","cal","eps","gif","jpg","mac","msp","bmp","pict","pcx","png","psd","sun","tga","tiff","wmf","wpg","pat"};
    uint8_t pal[256*4] = {};
    // Four bytes an entry, the fourth left at 0. Entry 11 becomes 220, 90, 77.
    for (int k = 0; k < 12; ++k) { pal[4*k] = uint8_t(20*k); pal[4*k+1]=uint8_t(200-10*k); pal[4*k+2]=uint8_t(7*k); }
    Src idx{std::vector<uint8_t>(40*30), 8};
    for (size_t i = 0; i < idx.data.size(); ++i) idx.data[i] = uint8_t(i % 12);
    Src rgb{std::vector<uint8_t>(40*30*3), 24};
    for (size_t i = 0; i < rgb.data.size(); ++i) rgb.data[i] = uint8_t(i * 7);
    for (int area = 0; area < 2; ++area) {
        for (size_t i = 0; i < sizeof fs / sizeof fs[0]; ++i) {
            KitSaveRequest r; r.format = fs[i].code; r.width = 40; r.height = 30; r.resolution = 72;
            r.rows = Rows;
            if (area == 0) { r.areaBits = 8; r.palette = pal; r.paletteCount = 12; r.fileBits = 8; r.userData = &idx; }
            else { r.areaBits = 24; r.fileBits = fs[i].bits24; r.userData = &rgb; }
            std::string path = folder / (std::string("a.") + fs[i].ext);
            int res = SaveImageArea(path.c_str(), &r);
            // The prefix names the decoder outright, and 2>&1 puts identify's complaints into the
            // printed line too.
            std::string cmd = std::string("identify -format '%m type=%[type] depth=%z colors=%k class=%r' ") + coder[i] + ":" + path + " 2>&1";
            FILE* p = popen(cmd.c_str(), "r"); char buf[512] = ""; size_t n = fread(buf, 1, sizeof buf - 1, p); buf[n] = 0; pclose(p);
            printf("%s %s res=%d : %s\n", area == 0 ? "pal12" : "rgb", fs[i].ext, res, buf);
        }
    }
}
}
