// Knit print layouts: the printout size of a framed knit design for each size option, its
// cut into page tiles, and the page sizes and file names of Output To File.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <vector>

// The printout of the last layout, in target pixels (a graph with its margins).
extern int32_t g_KnitPrintWidth;
extern int32_t g_KnitPrintHeight;

// A printer's pixels per inch and printable page, or the paper and resolution of the files.
struct KnitPrintTarget {
    int32_t dpiX;
    int32_t dpiY;
    int32_t pageWidth;
    int32_t pageHeight;
};

struct GraphLayout {
    int32_t width; // the whole printout, margins included
    int32_t height;
    int32_t mx; // margins: half an inch on every side
    int32_t my;
    double cw; // target pixels per stitch and per row
    double ch;
};

// Image layouts, no margins. A fitted printout is never enlarged.
void ImageLifeSize(const KnitPrintTarget& t, double spi, double rpi, int32_t W, int32_t H,
                   int32_t* w, int32_t* h);
void FitImageToPages(const KnitPrintTarget& t, double spi, double rpi, int32_t W, int32_t H,
                     int32_t n, int32_t m, int32_t* w, int32_t* h);
void FitImageToInches(const KnitPrintTarget& t, double spi, double rpi, int32_t W, int32_t H,
                      double wi, double hi, int32_t* w, int32_t* h);
// Graph layouts.
GraphLayout FitGraphToPages(const KnitPrintTarget& t, double spi, double rpi, int32_t W, int32_t H,
                            int32_t n, int32_t m);
GraphLayout GraphToInches(const KnitPrintTarget& t, int32_t W, int32_t H, double wi, double hi);
GraphLayout GraphLifeSize(const KnitPrintTarget& t, double spi, double rpi, int32_t W, int32_t H);

// The size options of the Knit Print command, in their order of precedence.
struct KnitSizeOptions {
    int32_t fitToOnePage;
    int32_t twoByTwoPages;
    int32_t custom; // printer only
    int32_t scaleDown;
    int32_t scale; // the Scale Down divisor, 1..99
    double customWidth, customHeight;
};
// The layouts of the current frame and tension for the options; forFile skips the 2 x 2 and
// custom sizes. Both set g_KnitPrintWidth and g_KnitPrintHeight. 0 when the tension or the
// frame gives no size.
int LayOutKnitImage(const KnitPrintTarget& t, const KnitSizeOptions& o, int forFile);
int LayOutKnitGraph(const KnitPrintTarget& t, const KnitSizeOptions& o, int forFile,
                    GraphLayout* out);

// One page tile of the printout; row and page counted from 1.
struct KnitPageTile {
    Rect rect; // printout pixels, right and bottom exclusive
    int32_t row;
    int32_t page;
};
// Page rows in steps of the page height from printout row 0, pages rightwards from column 0;
// the last of each cut to what remains.
std::vector<KnitPageTile> KnitPageTiles(int32_t width, int32_t height, int32_t pageWidth,
                                        int32_t pageHeight);
int32_t KnitPagesPerRow(int32_t width, int32_t pageWidth);

// Output To File's papers, in their list order.
struct OutputPaper {
    const char* name;
    double width; // inches
    double height;
};
constexpr int kOutputPaperCount = 5;
extern const OutputPaper kOutputPapers[kOutputPaperCount];
// The paper of that exact name; -1 for none.
int FindOutputPaper(const char* name);
// trunc(resolution x inches) each way.
void OutputPageSize(int32_t resolution, int paper, int32_t* width, int32_t* height);
// 1 when a page of that paper at that resolution fits the platform's bitmaps.
int OutputResolutionFits(int32_t resolution, int paper);
// The kit's quality factor of a JPEG quality: 2 at 100, 252 at 1, 255 at 0.
int32_t KitQualityFactor(int32_t quality);
// "<folder and base name> Row r- p of n<extension>".
void KnitPageFileName(const char* path, int32_t row, int32_t page, int32_t pagesPerRow, char* out,
                      size_t outSize);
