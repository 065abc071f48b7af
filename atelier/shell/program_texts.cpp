/*
 * Keeps the program's own messages in a constant table and hands them out by number. The link
 * between a number and its text is position alone: the enum in the header counts up from
 * kProgramTextBase, and the strings must follow in the same order. A new text therefore needs an
 * enumerator before kProgramTextEnd and a string at the same place here. Neighbouring literals
 * without a comma join into one text, so a lost comma still compiles, moves each later text down
 * one number and leaves a null pointer in the last slot. A string too many does not compile.
 */
#include "shell/program_texts.h"

namespace {

// In the order of the numbers; the bytes are Windows-1252, as the module's texts are.
const char* const kProgramTexts[kProgramTextEnd - kProgramTextBase] = {
    "Weaving",
    "Opens the Weaving mode: plaids and stripes are designed there from warp and weft bands and "
    "shown as woven cloth.",
    "Knit S1 Mode",
    "Opens the Knit S1 mode: the drawing is shown as knitted stitches, one stitch to a pixel, with "
    "the knit commands on its cards.",
    "Knit S2 Mode",
    "Opens the Knit S2 mode: the drawing is shown as knitted stitches, one stitch to a pixel, with "
    "the knit commands on its cards.",
    "Vector Mode",
    "Draws lines, curves, rectangles, circles and text as objects above a base picture; Bitmap "
    "Mode returns to the ordinary drawing.",
    "The colour profiles of the program folder cannot be read.\n\nColours can be edited as RGB "
    "only.",
    "The color chips table would be larger than the image.\n\nChoose fewer columns or a smaller "
    "size.",
    "The User Manual cannot be found !\n\nIt belongs in the folder \"manual\" of the program "
    "folder. Please install it there again.",
    "The User Manual cannot be shown !\n\nNo program to show PDF files has been found. Please "
    "install a PDF viewer and try again.",
    "The image %s cannot be read.\n\nThe file may be damaged. The drawing is unchanged.",
    "The effect could not be prepared: not enough memory. The image is unchanged.",
    "The colours could not be reduced: %s.\n\nThe area is shown unreduced.",
    "Your settings could not be saved in the folder\n%s\n\nThe folder may be write-protected or "
    "the disk may be full. The settings saved before are kept.",
    "The new user cannot be created in the folder\n%s\n\nThe folder may be write-protected or the "
    "disk may be full.",
    "Settings cannot be saved in the folder\n%s\n\nThe folder is write-protected. Quillora runs, "
    "but the changes you make to your settings will be lost when you close it.",
    "The drawing area size stored in your settings (%s) cannot be used on this "
    "computer.\n\nQuillora starts with the standard size instead.",
    "Too Many Points !",
    "This is not a curve segment !",
    "The stitch file\n%s\ncould not be written. Nothing was added to the library.",
    "The picture file\n%s\ncould not be read. Nothing was added to the library.",
    "Knit print pages cannot be written in this file type:\n%s\nChoose one of the types in the "
    "list.",
    "The page file\n%s\ncould not be written. The pages after it were not written.",
    "The grid file\n%s\ndoes not belong to this picture or is damaged. Nothing was read.",
    "The grid file could not be written:\n%s",
    "Choose a file type, or type the file name with its extension.",
    "The layer file name is too long:\n%s\n\nChoose a shorter name or folder.",
    "F1 = Map Next Edge",
    "Vector information will be included in this operation! Do you want to continue?",
    "The layer file cannot be read: %s",
    "There is no picture to repeat: the library is empty or its pictures cannot be read.\n\nPut "
    "pictures into the library folder %s and choose one with Read In.",
    "Vector Mode starts on an empty base picture: the current image gives way to it, and the "
    "changes made since it was last saved are lost.\n\nClick Yes to return and save your work, "
    "or No to discard the changes and enter Vector Mode.",
    "\"%s\" cannot be read: the file is damaged or cut short.",
    "\"%s\" is too large to read%s, not damaged.\n\nThe program reads pictures of at most %s x "
    "%s pixels and %s million pixels in all.",
    "\"%s\" cannot be read: there is not enough memory for it.",
    "\"%s\" cannot be opened: check that you may read it.",
    "\"%s\" is not a picture the program reads.",
    "The frame is too large for a MacPaint file: it is %s pixels, and a MacPaint picture holds "
    "at most %s.\n\nNothing was written.",
    "The colour card file\n%s\nis cut short: %s of its %s cards are read, and what is missing "
    "of the last one is left empty.",
    "The colour card file\n%s\ncannot be read. It is left as it is until the cards are "
    "changed; a copy of it is kept in color_cards/bak.",
    "The colour cards could not be saved in the folder\n%s\n\nThe file there still holds the "
    "cards as they were before this change. Please check that the disk is not full and that "
    "the folder may be written.",
    "Invalid settings!\n\nA draw area of %s pixels is larger than one image may be: at most "
    "99999 pixels a side and 4 GB of pixels.",
    "Invalid settings!\n\nA draw area of %s pixels with %s undo levels needs %s MB, more than "
    "the %s MB of memory of this computer.",
    "The knit information stored in \"%s\" is damaged and cannot be read.\n\nThe picture is "
    "read without it: as jersey at the current tension, or with the stitches of its .knt side "
    "file where there is one.",
};

} // namespace

// The result points into the constant table: it stays valid for the whole run and must be neither
// freed nor written to. Texts come back as they stand, with their %s places unfilled, so whoever
// formats one must pass as many strings as it has places, in their order, and numbers already
// turned into text. kOwnTextPictureTooLarge, for one, has five.
const char* FindProgramText(int number) {
    // The upper bound is exclusive because kProgramTextEnd is one past the last text. With 46
    // texts from 10000, 10045 is the last number answered; 9999 and 10046 both give nullptr.
    // Without this test the subtraction below would index outside the table.
    if (number < kProgramTextBase || number >= kProgramTextEnd) return nullptr;
    // Subtracting the base turns the number into a table index: kOwnTextTooManyPoints is 10019, so
    // it reads entry 19, "Too Many Points !".
    return kProgramTexts[number - kProgramTextBase];
}
