// The resources of the real textpack.so: every template and picture the application asks for.
#include "platform/dialog_template.h"
#include "platform/module.h"
#include "platform/resource.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// What the fixture fixes for a control. Positions and styles are not in it, so the comparison does
// not cover them.
struct ExpectedControl {
    int id;
    std::string className;
    std::string text;
};

struct ExpectedDialog {
    std::string key; // number or name
    std::string caption;
    std::vector<ExpectedControl> controls;
};

// Takes what lies between the first and the last quote, so quotes inside the text stay and no
// escape is undone. With no quote, or just one, the result is empty.
std::string QuotedPart(const std::string& line) {
    size_t open = line.find('"');
    size_t close = line.rfind('"');
    return open == std::string::npos || close == open ? ""
                                                      : line.substr(open + 1, close - open - 1);
}

// Reads a list in which a line `DIALOG <key> "<caption>"` opens a dialog and the lines `<id>
// <class> "<text>"` after it are its controls, in order. END lines can be skipped because the next
// DIALOG line starts a new entry anyway.
std::vector<ExpectedDialog> ReadExpectedDialogs() {
    std::ifstream in(TEST_DATA_DIR "/textpack_dialogs_expected.txt");
    std::vector<ExpectedDialog> dialogs;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line == "END") continue;
        if (line.rfind("DIALOG ", 0) == 0) {
            // "DIALOG " is 7 characters long. In `DIALOG 109 "x"` the next blank is at 10, so the
            // key is the 3 characters from 7, "109".
            dialogs.push_back({line.substr(7, line.find(' ', 7) - 7), QuotedPart(line), {}});
            continue;
        }
        size_t space = line.find(' ');
        size_t second = line.find(' ', space + 1);
        // back() needs an entry, so a DIALOG line must come before the first control. In `1152
        // EDIT "a"` the blanks are at 4 and 9, which gives the class a length of 9 - 4 - 1 = 4.
        dialogs.back().controls.push_back({std::stoi(line.substr(0, space)),
                                           line.substr(space + 1, second - space - 1),
                                           QuotedPart(line)});
    }
    return dialogs;
}

// A file that cannot be opened gives an empty list, which the test's check of the count then
// reports.
std::vector<std::string> ReadPictureNames() {
    std::ifstream in(TEST_DATA_DIR "/textpack_picture_names.txt");
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') names.push_back(line);
    return names;
}

// The first character is enough to tell a key like 109 from one like KNITVIEW. The cast is needed
// because isdigit is undefined for negative char values.
bool IsNumber(const std::string& s) {
    return !s.empty() && std::isdigit((unsigned char)s[0]);
}

// PNG stores numbers with the most significant byte first: the bytes 00 00 00 16 (hex) give 22.
// The first byte is widened before the shift, since as an int a value of 0x80 or more would reach
// the sign bit.
uint32_t BigEndian(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The module is loaded once for the suite and shared by its tests, so a test must not free it.
class TextpackResources : public testing::Test {
  protected:
    static void SetUpTestSuite() { s_module = LoadModule(TEXTPACK_PATH); }
    static void TearDownTestSuite() {
        FreeModule(s_module);
        s_module = nullptr;
    }
    // A module that did not load stops each test here, before its body runs.
    void SetUp() override { ASSERT_NE(s_module, nullptr) << TEXTPACK_PATH; }
    static ModuleHandle s_module;
};

ModuleHandle TextpackResources::s_module = nullptr;

TEST_F(TextpackResources, EveryTemplateHoldsExactlyItsControls) {
    std::vector<ExpectedDialog> expected = ReadExpectedDialogs();
    // The count catches a fixture that is missing or cut short; with an empty list the loop below
    // would pass without checking anything.
    ASSERT_EQ(expected.size(), 48u);
    for (const ExpectedDialog& want : expected) {
        SCOPED_TRACE(want.key);
        DialogTemplate t;
        char error[128];
        // LoadDialogTemplate is called with a number or with a name, depending on the key.
        bool loaded =
            IsNumber(want.key)
                ? LoadDialogTemplate(s_module, std::stoi(want.key), &t, error, sizeof error)
                : LoadDialogTemplate(s_module, want.key.c_str(), &t, error, sizeof error);
        ASSERT_TRUE(loaded) << error;
        EXPECT_EQ(t.caption, want.caption);
        // The loop indexes both lists by position, so it may only run when their lengths agree.
        ASSERT_EQ(t.controls.size(), want.controls.size());
        for (size_t i = 0; i < want.controls.size(); ++i) {
            EXPECT_EQ(t.controls[i].id, want.controls[i].id) << "control " << i;
            EXPECT_EQ(t.controls[i].className, want.controls[i].className) << "control " << i;
            EXPECT_EQ(t.controls[i].text, want.controls[i].text) << "control " << i;
        }
    }
}

TEST_F(TextpackResources, TemplatesAreFoundWithoutRegardToCaseAndMissingOnesFail) {
    DialogTemplate t;
    char error[128];
    EXPECT_TRUE(LoadDialogTemplate(s_module, "layerDlg", &t, error, sizeof error)) << error;
    // The template reports the name in its own spelling, not in the one asked for.
    EXPECT_EQ(t.name, "LAYERDLG");
    EXPECT_FALSE(LoadDialogTemplate(s_module, 999, &t, error, sizeof error));
    EXPECT_STREQ(error, "no such dialog template");
    EXPECT_FALSE(LoadDialogTemplate(s_module, "NOSUCHDIALOG", &t, error, sizeof error));
    EXPECT_FALSE(LoadDialogTemplate(s_module, nullptr, &t, error, sizeof error));
    EXPECT_FALSE(LoadDialogTemplate(nullptr, 100, &t, error, sizeof error));
}

TEST_F(TextpackResources, EveryPictureNameResolvesInAnyCase) {
    std::vector<std::string> names = ReadPictureNames();
    // As with the dialogs, the count keeps an empty or shortened list from passing unnoticed.
    ASSERT_EQ(names.size(), 407u);
    for (const std::string& name : names) {
        EXPECT_NE(FindResourceByName(s_module, kResourcePicture, name.c_str()), nullptr) << name;
        std::string lower = name;
        for (char& c : lower)
            c = char(std::tolower((unsigned char)c));
        EXPECT_NE(FindResourceByName(s_module, kResourcePicture, lower.c_str()), nullptr) << lower;
    }
    // A command record's base name in its own spelling, as the button painters build it.
    EXPECT_NE(FindResourceByName(s_module, kResourcePicture, "DefRectWinM1A"), nullptr);
}

TEST_F(TextpackResources, MissingNamesKindsAndModulesGiveNull) {
    EXPECT_EQ(FindResourceByName(s_module, kResourcePicture, "DEFRECTWINM0A"), nullptr);
    // This is the beginning of an existing name, DEFRECTWINM1A, so it shows that the whole name
    // has to match.
    EXPECT_EQ(FindResourceByName(s_module, kResourcePicture, "DEFRECTWINM1"), nullptr);
    EXPECT_EQ(FindResourceByName(s_module, kResourcePicture, ""), nullptr);
    EXPECT_EQ(FindResourceByName(s_module, kResourcePicture, nullptr), nullptr);
    // The name exists, but as a picture: a lookup looks only among resources of the kind asked
    // for.
    EXPECT_EQ(FindResourceByName(s_module, kResourceDialog, "DEFRECTWINM1A"), nullptr);
    EXPECT_EQ(FindResourceById(s_module, kResourcePicture, 100), nullptr);
    EXPECT_EQ(FindResourceById(s_module, kResourceDialog, -1), nullptr);
    EXPECT_EQ(FindResourceByName(nullptr, kResourcePicture, "READM1A"), nullptr);
}

// PNG signature, then the IHDR chunk with the width and height of the picture's shape.
TEST_F(TextpackResources, PicturesArePngsOfTheirShapesSize) {
    struct SizeCase {
        const char* name;
        uint32_t width;
        uint32_t height;
    };
    const SizeCase cases[] = {{"READM1A", 22, 26},       {"GRIDONM1I", 22, 26},
                              {"VMODEM3A", 32, 45},      {"COLOURCARDADDM2A", 24, 32},
                              {"FOURARROWSM1", 32, 32},  {"ROTATECLOCKWISEM3", 52, 52},
                              {"LMBM1", 14, 20},         {"STITCHLINE12", 96, 16},
                              {"KNITVIEWZOOM0", 22, 20}, {"EYED", 32, 20}};
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ResourceEntry* e = FindResourceByName(s_module, kResourcePicture, c.name);
        ASSERT_NE(e, nullptr);
        // The checks below read up to offset 23: 8 bytes of signature, 4 of chunk length, 4 of
        // chunk type, then 4 each of width and height.
        ASSERT_GE(e->size, 24u);
        EXPECT_EQ(memcmp(e->data, signature, sizeof signature), 0);
        EXPECT_EQ(memcmp(e->data + 12, "IHDR", 4), 0);
        EXPECT_EQ(BigEndian(e->data + 16), c.width);
        EXPECT_EQ(BigEndian(e->data + 20), c.height);
    }
}

TEST_F(TextpackResources, ToggleStatesAndUpDownPicturesDiffer) {
    const char* pairs[][2] = {{"GRIDONM1A", "GRIDONM1I"},
                              {"SUPIMPOFFM1A", "SUPIMPOFFM1I"},
                              {"EYEU", "EYED"},
                              {"GRIDONM1A", "GRIDOFFM1A"}};
    for (auto& pair : pairs) {
        const ResourceEntry* a = FindResourceByName(s_module, kResourcePicture, pair[0]);
        const ResourceEntry* b = FindResourceByName(s_module, kResourcePicture, pair[1]);
        ASSERT_TRUE(a && b) << pair[0];
        // Pictures count as equal only when both size and bytes agree. The size is compared first,
        // so memcmp does not read past the end of the shorter one.
        EXPECT_FALSE(a->size == b->size && memcmp(a->data, b->data, a->size) == 0) << pair[0];
    }
}

TEST_F(TextpackResources, ZoomMenuListsItsItems) {
    const ResourceEntry* menu = FindResourceByName(s_module, kResourceMenu, "zoomPrecntMenu");
    ASSERT_NE(menu, nullptr);
    // Built from pointer and length, so the data need not end in a NUL.
    std::string text(reinterpret_cast<const char*>(menu->data), menu->size);
    EXPECT_NE(text.find("ITEM 40129 \"F\""), std::string::npos);
    EXPECT_NE(text.find("ITEM 40130 \"10 %\""), std::string::npos);
    // The numbers rise with the zoom: from 40130 for 10 % to 40138 for 90 % there are eight steps
    // of 10 %.
    EXPECT_NE(text.find("ITEM 40138 \"90 %\""), std::string::npos);
}

} // namespace
