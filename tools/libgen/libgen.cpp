// Writes the libraries that come with the program into the program folder, through the
// program's own writers: the colour cards a new designer starts with, the common weave
// structures and a few Knit S2 stitch pages.
//
// Usage: libgen <resources folder> <program folder>
// The stitch pictures are put together from the built-in jersey and reverse cell pictures
// of the resources folder.
#include "colour/colour_card_file.h"
#include "colour/colour_cards.h"
#include "knit/stitch_dib.h"
#include "knit/stitch_file.h"
#include "weave/weave_structure_file.h"

#include "platform/bitmap.h"
#include "platform/draw.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Ends the process with status 1 and never returns, so callers pass no error back. std::exit
// doesn't unwind the stack, and files already written stay on disk.
[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "libgen: %s\n", why.c_str());
    std::exit(1);
}

// Colour cards.

struct NamedColour {
    const char* name;
    int red, green, blue;
};

struct CardSource {
    const char* name;
    // Chips fill the card's entries in this order from index 0; a chip at index kEntriesPerCard or
    // beyond would not be written.
    std::vector<NamedColour> chips;
};

const CardSource kCards[] = {
    {"Primaries & Secondaries",
     {{"Red", 255, 0, 0},
      {"Orange", 255, 128, 0},
      {"Yellow", 255, 255, 0},
      {"Chartreuse", 128, 255, 0},
      {"Green", 0, 255, 0},
      {"Spring Green", 0, 255, 128},
      {"Cyan", 0, 255, 255},
      {"Azure", 0, 128, 255},
      {"Blue", 0, 0, 255},
      {"Violet", 128, 0, 255},
      {"Magenta", 255, 0, 255},
      {"Rose", 255, 0, 128}}},
    {"Greys",
     {{"White", 255, 255, 255},
      {"Grey 10%", 230, 230, 230},
      {"Grey 20%", 204, 204, 204},
      {"Grey 30%", 179, 179, 179},
      {"Grey 40%", 153, 153, 153},
      {"Grey 50%", 128, 128, 128},
      {"Grey 60%", 102, 102, 102},
      {"Grey 70%", 77, 77, 77},
      {"Grey 80%", 51, 51, 51},
      {"Grey 90%", 26, 26, 26},
      {"Black", 0, 0, 0}}},
    {"Textile Neutrals",
     {{"Ivory", 255, 255, 240},
      {"Ecru", 240, 234, 214},
      {"Linen", 250, 240, 230},
      {"Oatmeal", 227, 216, 190},
      {"Sand", 194, 178, 128},
      {"Stone", 173, 165, 135},
      {"Khaki", 195, 176, 145},
      {"Greige", 190, 180, 165},
      {"Mushroom", 185, 170, 150},
      {"Camel", 193, 154, 107},
      {"Taupe", 72, 60, 50},
      {"Chocolate", 90, 60, 40},
      {"Charcoal", 54, 69, 79},
      {"Navy", 0, 0, 128}}},
};

// Builds the whole set in memory first, one card per source linked behind the one before, and then
// writes it as a single file.
void WriteColourCards(const std::string& folder) {
    ColourCardSet set;
    InitColourCardSet(&set);
    // Null for the first card, as nothing precedes it; afterwards the card linked last.
    ColourCard* previous = nullptr;
    for (const CardSource& source : kCards) {
        ColourCard* card = AllocColourCard();
        if (!card) Fail("no memory for a card");
        CopyCardText(card->name, sizeof card->name, source.name);
        // Runs over the card's entries rather than the chips, so that the unused ones are set too.
        // Greys has 11 chips: indexes 0 to 10 take a colour and those from 11 on are made empty.
        for (int i = 0; i < kEntriesPerCard; ++i) {
            ColourEntry* e = &card->entries[i];
            if (i >= int(source.chips.size())) {
                MakeEmptyColourEntry(e);
                continue;
            }
            const NamedColour& c = source.chips[size_t(i)];
            CopyCardText(e->name, sizeof e->name, c.name);
            SetEntryColour(e->screen, c.red, c.green, c.blue);
            // The printer colour starts out as a copy of the screen colour, so SetEntryColour has
            // to come first.
            std::memcpy(e->printer, e->screen, sizeof e->printer);
        }
        LinkColourCard(&set, card, previous);
        previous = card;
        ++set.cardCount;
    }
    std::string path = folder + "clrcards";
    int written = WriteColourCardFile(path.c_str(), &set);
    // The result is held in a variable so that the cards are freed whether or not the write
    // worked, before Fail can end the process.
    FreeColourCards(&set);
    if (!written) Fail("cannot write " + path);
}

// Weave structures: rows top first, 1 where the weft lies on top.

struct Structure {
    // Doubles as the file name inside the weave folder.
    const char* name;
    int32_t width, height;
    // Exactly width * height characters with no separators; the literals of the rows join into one
    // string. '1' becomes 1 and any other character 0.
    const char* cells;
};

// In the twills each row moves one thread to the right of the row above, wrapping round. In satin5
// the step is two: the raised cells are in columns 0, 2, 4, 1 and 3.
const Structure kStructures[] = {
    {"plain", 2, 2,
     "10"
     "01"},
    {"twill22", 4, 4,
     "1100"
     "0110"
     "0011"
     "1001"},
    {"twill31", 4, 4,
     "1000"
     "0100"
     "0010"
     "0001"},
    {"satin5", 5, 5,
     "10000"
     "00100"
     "00001"
     "01000"
     "00010"},
    {"basket", 4, 4,
     "1100"
     "1100"
     "0011"
     "0011"},
    {"hopsack", 6, 6,
     "111000"
     "111000"
     "111000"
     "000111"
     "000111"
     "000111"},
    {"herringbone", 8, 4,
     "11000011"
     "01100110"
     "00111100"
     "10011001"},
};

void WriteWeaveStructures(const std::string& folder) {
    QDir().mkpath(QString::fromStdString(folder));
    for (const Structure& s : kStructures) {
        std::vector<uint8_t> cells;
        for (const char* c = s.cells; *c; ++c)
            cells.push_back(*c == '1');
        // Catches a row typed too long or too short: herringbone, 8 by 4, needs 32 cells. Only the
        // total is compared, not the single rows.
        if (int64_t(cells.size()) != int64_t(s.width) * s.height)
            Fail(std::string("bad ") + s.name);
        std::string path = folder + s.name;
        if (!WriteWeaveStructureFile(path.c_str(), cells.data(), s.width, s.height))
            Fail("cannot write " + path);
    }
}

// Stitch pages: every stitch a grid of jersey (J) and reverse (R) cells, top row first.

struct CellPictures {
    QImage small[2], large[2], print[2]; // [0] jersey, [1] reverse
};

struct PageStitch {
    const char* file; // "row R C <name>": its button on the page
    int32_t stitches, rows;
    // Read row by row, so it must hold stitches * rows letters; Compose indexes it without a
    // check. Any letter but R draws jersey.
    const char* cells;
};

struct StitchPage {
    const char* folder;
    std::vector<PageStitch> stitches;
};

// Basketweave splits into rows of four: JJRR, JJRR, RRJJ, RRJJ.
const StitchPage kPages[] = {
    {"Basic",
     {{"row 1 1 Jersey", 1, 1, "J"},
      {"row 1 2 Reverse", 1, 1, "R"},
      {"row 1 3 Garter", 1, 2, "JR"},
      {"row 1 4 Moss", 2, 2, "JRRJ"}}},
    {"Ribs and Blocks",
     {{"row 1 1 Rib 1x1", 2, 1, "JR"},
      {"row 1 2 Rib 2x2", 4, 1, "JJRR"},
      {"row 1 3 Rib 3x1", 4, 1, "JJJR"},
      {"row 2 1 Basketweave", 4, 4, "JJRRJJRRRRJJRRJJ"}}},
};

// Whatever format the file has, the result has three bytes per pixel in the order red, green,
// blue, which ToDib relies on.
QImage LoadCell(const std::string& resources, const char* name) {
    QImage image(QString::fromStdString(resources + name));
    if (image.isNull()) Fail(std::string("cannot read ") + name);
    return image.convertToFormat(QImage::Format_RGB888);
}

CellPictures LoadCellPictures(const std::string& resources) {
    CellPictures c;
    c.small[0] = LoadCell(resources, "knitJersey4.bmp");
    c.small[1] = LoadCell(resources, "knitReverse4.bmp");
    c.large[0] = LoadCell(resources, "knitJersey5.bmp");
    c.large[1] = LoadCell(resources, "knitReverse5.bmp");
    c.print[0] = LoadCell(resources, "knitPrint132.bmp");
    c.print[1] = LoadCell(resources, "knitPrint140.bmp");
    return c;
}

// Lays the cells out edge to edge. Rib 2x2 gives a picture four cells wide and one high; in Moss,
// row 1, column 0 is letter 1 * 2 + 0 = 2, an R.
QImage Compose(const QImage cell[2], const PageStitch& s) {
    // The jersey picture sets the cell size; each cell drawn is scaled to it, so a reverse picture
    // of another size still fits the grid.
    int w = cell[0].width(), h = cell[0].height();
    QImage out(w * s.stitches, h * s.rows, QImage::Format_RGB888);
    QPainter painter(&out);
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.stitches; ++c)
            painter.drawImage(c * w, r * h, cell[s.cells[r * s.stitches + c] == 'R'].scaled(w, h));
    return out;
}

// The picture as the 24-bit bottom-up rows of a stitch file's bitmap.
DibPixels ToDib(const QImage& image) {
    DibPixels d;
    d.width = image.width();
    d.height = image.height();
    int stride = BitmapRowBytes(d.width, 24);
    // Bytes of a row beyond 3 * width are not written below and stay zero.
    d.rows.assign(size_t(stride) * size_t(d.height), 0);
    for (int y = 0; y < d.height; ++y) {
        const uchar* from = image.constScanLine(d.height - 1 - y);
        uint8_t* to = d.rows.data() + size_t(y) * size_t(stride);
        for (int x = 0; x < d.width; ++x) {
            // Swaps red and blue, since the bitmap stores blue first: 255, 128, 0 becomes 0, 128,
            // 255.
            to[3 * x] = from[3 * x + 2];
            to[3 * x + 1] = from[3 * x + 1];
            to[3 * x + 2] = from[3 * x];
        }
    }
    return d;
}

// Returns 0 if the bitmap can't be made or the block can't be written. The bitmap lives just for
// this call and is deleted in either case.
int WriteBlock(FILE* file, const QImage& image, const char* marker) {
    BitmapHandle bitmap = MakeDibBitmap(ToDib(image));
    if (!bitmap) return 0;
    int written = WriteStitchBitmapBlock(nullptr, bitmap, file, marker);
    DeleteObject(bitmap);
    return written;
}

void WriteStitchPages(const std::string& resources, const std::string& bank) {
    CellPictures cells = LoadCellPictures(resources);
    for (const StitchPage& page : kPages) {
        std::string folder = bank + page.folder + "/";
        QDir().mkpath(QString::fromStdString(folder));
        for (const PageStitch& s : page.stitches) {
            std::string path = folder + s.file;
            FILE* file = std::fopen(path.c_str(), "wb");
            if (!file) Fail("cannot create " + path);
            // Composed once because it is written twice, as the S2 picture and as the thumbnail.
            QImage large = Compose(cells.large, s);
            // The blocks go out in this order, each behind the one before. The first that fails
            // stops the chain, so later ones are not attempted.
            int ok = WriteBlock(file, Compose(cells.small, s), kS1PageStitchMarker) &&
                     WriteBlock(file, large, kS2PageStitchMarker) &&
                     WriteBlock(file, Compose(cells.print, s), kPrintStitchMarker) &&
                     WriteStitchHeaderBlock(file, s.stitches, s.rows) &&
                     WriteBlock(file, large, kStitchThumbnailMarker);
            // fclose is tested first so that the file is closed even after a failed block. Its own
            // result counts as well, since buffered data may reach the disk only then.
            if (std::fclose(file) != 0 || !ok) Fail("cannot write " + path);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) Fail("usage: libgen <resources folder> <program folder>");
    QGuiApplication app(argc, argv);
    // The slash is added here because the functions below join folder and file name by plain
    // concatenation.
    std::string resources = std::string(argv[1]) + "/";
    std::string program = std::string(argv[2]) + "/";
    WriteColourCards(program);
    WriteWeaveStructures(program + "weave/");
    WriteStitchPages(resources, program + "stitchbank/");
    return 0;
}
