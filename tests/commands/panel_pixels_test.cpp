// Every parameter panel, opened in the real main window the way the designer opens it (clicks
// on command, sub-command and mode buttons, in the Drawing Area and in the panel), shows on the
// screen each picture, text and cell it draws, whole and at its place inside the panel.
#include "../support/window_classes.h"
#include "shell_windows.h"

#include "colour/change_colour_tool.h"
#include "colour/colour_box_area.h"
#include "colour/colour_box_layout.h"
#include "colour/colour_chips.h"
#include "colour/colour_separation.h"
#include "colour/combo_tool.h"
#include "colour/extract_colours.h"
#include "colour/group_colours.h"
#include "colour/swap_colour.h"
#include "drape/drape_fill_scale_panel.h"
#include "drape/drape_grid_editor.h"
#include "file/floating_place.h"
#include "fill/colour_fill.h"
#include "fill/pattern_fill_tool.h"
#include "fill/pattern_map.h"
#include "fill/rotate_fill_tool.h"
#include "fill/texture.h"
#include "fill/texture_tool.h"
#include "frame/copy_move.h"
#include "frame/def_rect_win.h"
#include "frame/frame_messages.h"
#include "frame/frame_size_readout.h"
#include "frame/frame_state.h"
#include "frame/magic_wand.h"
#include "knit/convert_command.h"
#include "knit/knit_checks.h"
#include "knit/knit_insert.h"
#include "knit/knit_mode.h"
#include "knit/knit_print_command.h"
#include "knits2/knits2_mode.h"
#include "layer/vector_box_tools.h"
#include "layer/vector_line_tool.h"
#include "lines/fancy_library.h"
#include "lines/fancy_state.h"
#include "lines/fancy_tool.h"
#include "lines/line_settings.h"
#include "lines/stitch_panel.h"
#include "repeat/repeat_readout.h"
#include "repeat/repeat_tool.h"
#include "repeat/shift_origin.h"
#include "repeat/split_reform.h"
#include "shell/command_area.h"
#include "shell/command_records.h"
#include "shell/function_status_area.h"
#include "shell/main_window.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"
#include "shell/view_toggles.h"
#include "tools/air_brush_panels.h"
#include "tools/align_lines_tool.h"
#include "tools/colour_pen.h"
#include "tools/line_tool.h"
#include "tools/measure_units.h"
#include "tools/pen_width_panel.h"
#include "tools/shade.h"
#include "tools/size_readouts.h"
#include "transform/remove_dots_tool.h"
#include "transform/resize_readout.h"
#include "transform/rotate_tool.h"
#include "transform/smooth_tool.h"
#include "weave/weave_band_copy.h"
#include "weave/weave_band_geometry.h"
#include "weave/weave_band_list.h"
#include "weave/weave_card.h"
#include "weave/weave_copy_panel.h"
#include "weave/weave_windows.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/imaging.h"
#include "platform/module.h"
#include "platform/paint.h"
#include "platform/test_input.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

struct Mark {
    int x, y;
    Colour colour;
};

enum class Kind { Picture, ArrowPicture, Text, UiText, Box, Cells };
enum class Anchor {
    TopLeft,
    TopCentre,
    TopRight,
    BottomLeft,
    BottomRight,
    BottomCentre,
    BaselineCentre
};

// One thing a panel draws: a picture of the language module ("%d" is the screen size class),
// an arrow picture (language module at class 1, else the program's), a literal or module text
// in `ink` (in the UI font, or `face` or the UI font's face at `fontHeight` UI units, either
// maybe underlined) anchored at its place, or a one-pixel box outline of `colour` from (x, y)
// to (x2, y2), or cells whose every pixel `cells` gives in the host's coordinates from the
// panel rectangle. Places are in UI units from the panel's top-left, plus the width of
// `afterPicture` when given; `at` gives a place that depends on the panel's size instead.
// `anywhere` marks an element whose place lies off the panel at some screen size: it must
// show whole somewhere inside the panel.
struct Element {
    Kind kind;
    const char* name = nullptr;
    int x = 0, y = 0;
    int text = 0;
    int fontHeight = 0;
    const char* afterPicture = nullptr;
    bool underlined = false;
    Anchor anchor = Anchor::TopLeft;
    int x2 = 0, y2 = 0;
    Colour colour = 0;
    const char* face = nullptr;
    Colour ink = MakeColour(0, 0, 0);
    Point (*at)(const Rect& panel) = nullptr;
    bool anywhere = false;
    const char* tail = nullptr; // written right after the module text
    std::vector<Mark> (*cells)(const Rect& panel) = nullptr;
};

Element Picture(const char* name, int x, int y, const char* afterPicture = nullptr) {
    return {Kind::Picture, name, x, y, 0, 0, afterPicture};
}
Element Arrow(const char* base, int x, int y) {
    return {Kind::ArrowPicture, base, x, y};
}
Element UiText(int number, int x, int y, int fontHeight = 0) {
    return {Kind::UiText, nullptr, x, y, number, fontHeight};
}
Element Underlined(int number, int x, int y) {
    Element e = UiText(number, x, y);
    e.underlined = true;
    return e;
}
Element Text(const char* text, int x, int y, int fontHeight = 0) {
    return {Kind::Text, text, x, y, 0, fontHeight};
}
Element Anchored(Element e, Anchor anchor) {
    e.anchor = anchor;
    return e;
}
Element InFace(Element e, const char* face) {
    e.face = face;
    return e;
}
Element WithTail(Element e, const char* tail) {
    e.tail = tail;
    return e;
}
Element Anywhere(Element e) {
    e.anywhere = true;
    return e;
}
Element At(Element e, Point (*at)(const Rect& panel)) {
    e.at = at;
    return e;
}
// A read-out caption: underlined UI font, navy, its bottom centre at the place.
Element Caption(const char* text, int x, int y) {
    Element e = Anchored(Text(text, x, y), Anchor::BottomCentre);
    e.underlined = true;
    e.ink = MakeColour(0, 0, 128);
    return e;
}
Element Cells(const char* name, std::vector<Mark> (*cells)(const Rect& panel)) {
    Element e{Kind::Cells, name};
    e.cells = cells;
    return e;
}
Element Box(int x, int y, int x2, int y2, Colour colour) {
    Element e{Kind::Box};
    e.x = x, e.y = y, e.x2 = x2, e.y2 = y2, e.colour = colour;
    e.name = "box";
    return e;
}

// A step of the designer's way to a panel after the click on its command button: a click on
// a sub-command button, a click or a move in the Drawing Area (its client coordinates), a click
// in the panel, in the Colour Box Area or in a window of the work mode, a move there, a click
// on another command's button, or a click on a button of a window the tool opened.
struct Step {
    enum Kind { Sub, Click, Move, Press, PanelClick, BoxClick, ClickOn, MoveOn, Command } kind;
    const char* sub = nullptr;
    Point at = {0, 0};
    WindowHandle* window = nullptr;
    int text = 0;
    Point (*inPanel)(const Rect& panel) = nullptr;
    Point (*inBox)() = nullptr;
    bool fromCloth = false; // at.x counted from where the cloth starts on the warp ruler
};
Step Sub(const char* name) {
    return {Step::Sub, name};
}
Step ClickAt(int x, int y) {
    return {Step::Click, nullptr, {x, y}};
}
Step MoveTo(int x, int y) {
    return {Step::Move, nullptr, {x, y}};
}
// A click in the panel, at a place found from the panel rectangle.
Step ClickInPanel(Point (*inPanel)(const Rect& panel)) {
    Step s{Step::PanelClick};
    s.inPanel = inPanel;
    return s;
}
Point Centre(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A click or a move in a window the work mode shows, or a click on another command's button.
Step ClickOnWindow(WindowHandle* window, Point at) {
    Step s{Step::ClickOn};
    s.window = window, s.at = at;
    return s;
}
Step MoveOnWindow(WindowHandle* window, Point at) {
    Step s{Step::MoveOn};
    s.window = window, s.at = at;
    return s;
}
// A click or move on the warp drag ruler x pixels into the cloth, which a small image puts
// past the ruler's start.
Step OnWarpRuler(Step::Kind kind, int32_t x) {
    Step s{kind};
    s.window = &g_hHorizontalWeaveDragRuler, s.at = {x, 4}, s.fromCloth = true;
    return s;
}
Step Command(const char* name) {
    return {Step::Command, name};
}
// A click in the Colour Box Area, where its layout put the button.
Step ClickInColourBox(Point (*inBox)()) {
    Step s{Step::BoxClick};
    s.inBox = inBox;
    return s;
}
// A click on the button with UI text `text` in the window the tool opened.
Step Press(WindowHandle* window, int text) {
    Step s{Step::Press};
    s.window = window;
    s.text = text;
    return s;
}

// A panel, the command button that starts its tool and the steps that bring the panel up, and
// what it draws. A command that no card holds is started by its record; without either the
// test installs the panel the way its tool does (state, then `laterState` with an update), for
// a tool that no click in this window reaches.
struct PanelCase {
    const char* name;
    const char* command;
    std::vector<Step> steps;
    WindowProc proc;
    std::vector<Element> elements;
    void (*prepare)() = nullptr;
    int laterState = 0;
    CommandRecord* record = nullptr;
    int32_t mode = kWorkModeNormal; // entered by its button first, left after the case
};

// What the panel host shows, row by row.
struct Screen {
    int width = 0, height = 0;
    std::vector<Colour> pixels;
    Colour At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Screen Shown(WindowHandle window) {
    Rect client;
    GetClientRect(window, &client);
    Screen s{client.right, client.bottom, {}};
    DcHandle dc = GetWindowDc(window);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            s.pixels.push_back(GetPixelColour(dc, x, y));
    ReleaseWindowDc(window, dc);
    return s;
}

std::string ExpandName(const char* pattern) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, int(g_ScreenSizeClass));
    return name;
}

BitmapHandle LoadElementPicture(const Element& e) {
    if (e.kind == Kind::ArrowPicture) {
        ModuleHandle module = g_ScreenSizeClass == 1 ? g_hLanguageModule : GetProgramModule();
        return LoadBitmapResource(module,
                                  (e.name + std::to_string(g_ScreenSizeClass) + "A").c_str());
    }
    return LoadBitmapResource(g_hLanguageModule, ExpandName(e.name).c_str());
}

// Every pixel of the picture, from its top-left.
std::vector<Mark> PictureMarks(const Element& e) {
    std::vector<Mark> marks;
    BitmapHandle picture = LoadElementPicture(e);
    if (!picture) return marks;
    BitmapInfo info;
    GetBitmapInfo(picture, &info);
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle old = SelectObject(dc, picture);
    for (int y = 0; y < info.height; ++y)
        for (int x = 0; x < info.width; ++x)
            marks.push_back({x, y, GetPixelColour(dc, x, y)});
    SelectObject(dc, old);
    DeleteDc(dc);
    DeleteObject(picture);
    return marks;
}

int PictureWidth(const char* pattern) {
    BitmapHandle picture = LoadBitmapResource(g_hLanguageModule, ExpandName(pattern).c_str());
    if (!picture) return 0;
    BitmapInfo info;
    GetBitmapInfo(picture, &info);
    DeleteObject(picture);
    return info.width;
}

// A face of its own (with the UI character set, as the panels' titles take it) or the UI font's.
FontHandle ElementFont(const Element& e) {
    FontSpec spec;
    if (e.face)
        std::snprintf(spec.face, sizeof spec.face, "%s", e.face);
    else
        GetFontSpec(g_hUiFont, &spec);
    spec.height = ScaleY(e.fontHeight);
    spec.underline = e.underlined;
    if (!e.face || e.underlined) spec.charSet = g_UiCharSet;
    return CreateFontFromSpec(spec);
}

uint32_t AlignOf(Anchor anchor) {
    if (anchor == Anchor::TopCentre) return TA_CENTER | TA_TOP;
    if (anchor == Anchor::TopRight) return TA_RIGHT | TA_TOP;
    if (anchor == Anchor::BaselineCentre) return TA_CENTER | TA_BASELINE;
    if (anchor == Anchor::BottomCentre) return TA_CENTER | TA_BOTTOM;
    if (anchor == Anchor::BottomRight) return TA_RIGHT | TA_BOTTOM;
    if (anchor == Anchor::BottomLeft) return TA_LEFT | TA_BOTTOM;
    return TA_LEFT | TA_TOP;
}

// The ink of the text drawn in black on the panel background, from its anchor point.
std::vector<Mark> TextMarks(const Element& e) {
    char text[256];
    if (e.kind == Kind::UiText) {
        GetUiString(e.text, text, sizeof text);
        if (e.tail) std::strncat(text, e.tail, sizeof text - std::strlen(text) - 1);
    } else
        std::snprintf(text, sizeof text, "%s", e.name);
    constexpr int kWidth = 800, kHeight = 120, kX = kWidth / 2, kY = kHeight / 2;
    uint8_t* bits = nullptr;
    BitmapHandle surface = CreateDibSection(kWidth, kHeight, 24, &bits);
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle oldSurface = SelectObject(dc, surface);
    BrushHandle ground = CreateSolidBrush(kUiBackground);
    FillRect(dc, {0, 0, kWidth, kHeight}, ground);
    DeleteObject(ground);
    FontHandle own = e.fontHeight   ? ElementFont(e)
                     : e.underlined ? CreateUnderlinedUiFont()
                                    : nullptr;
    GdiHandle oldFont = SelectObject(dc, own ? own : g_hUiFont);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, e.ink);
    SetTextAlign(dc, AlignOf(e.anchor));
    TextOut(dc, kX, kY, text, int(std::strlen(text)));
    std::vector<Mark> marks;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (Colour c = GetPixelColour(dc, x, y); c != kUiBackground)
                marks.push_back({x - kX, y - kY, c});
    SelectObject(dc, oldFont);
    if (own) DeleteObject(own);
    SelectObject(dc, oldSurface);
    DeleteDc(dc);
    DeleteObject(surface);
    return marks;
}

// The outline's pixels from its top-left; the far corner is outside it.
std::vector<Mark> BoxMarks(const Element& e) {
    int w = ScaleX(e.x2) - ScaleX(e.x), h = ScaleY(e.y2) - ScaleY(e.y);
    std::vector<Mark> marks;
    for (int x = 0; x < w; ++x) {
        marks.push_back({x, 0, e.colour});
        marks.push_back({x, h - 1, e.colour});
    }
    for (int y = 1; y < h - 1; ++y) {
        marks.push_back({0, y, e.colour});
        marks.push_back({w - 1, y, e.colour});
    }
    return marks;
}

std::vector<Mark> MarksOf(const Element& e) {
    if (e.kind == Kind::Box) return BoxMarks(e);
    return e.kind == Kind::Picture || e.kind == Kind::ArrowPicture ? PictureMarks(e) : TextMarks(e);
}

using Covered = std::set<std::pair<int, int>>;

// All marks inside the panel and shown with their colours when drawn from (x, y), except where
// an element drawn later covers them.
bool ShownWholeAt(const Screen& s, const Rect& panel, const std::vector<Mark>& marks, int x, int y,
                  const Covered& covered = {}) {
    for (const Mark& m : marks) {
        int px = x + m.x, py = y + m.y;
        if (px < panel.left || px >= panel.right || py < panel.top || py >= panel.bottom)
            return false;
        if (s.At(px, py) != m.colour && !covered.count({px, py})) return false;
    }
    return true;
}

// Where the marks show whole inside the panel, or nothing.
std::optional<Point> FindShownWhole(const Screen& s, const Rect& panel,
                                    const std::vector<Mark>& marks) {
    for (int y = panel.top - 16; y < panel.bottom; ++y)
        for (int x = panel.left - 16; x < panel.right; ++x)
            if (ShownWholeAt(s, panel, marks, x, y)) return Point{x, y};
    return std::nullopt;
}

std::string Found(const std::optional<Point>& p) {
    return p ? "shown at " + std::to_string(p->x) + ", " + std::to_string(p->y)
             : "shown nowhere whole";
}

std::string Describe(const Element& e) {
    if (e.kind == Kind::UiText) return "text " + std::to_string(e.text);
    return e.name;
}

// The host's controls with the bevel ring their colour request draws 2 pixels outside them.
Covered ControlAreas(WindowHandle host) {
    Covered covered;
    EnumChildWindows(
        host,
        [](WindowHandle child, intptr_t context) {
            Rect r;
            GetWindowRect(child, &r);
            Point a = {r.left, r.top}, b = {r.right, r.bottom};
            ScreenToClient(GetParent(child), &a);
            ScreenToClient(GetParent(child), &b);
            for (int y = a.y - 2; y < b.y + 2; ++y)
                for (int x = a.x - 2; x < b.x + 2; ++x)
                    reinterpret_cast<Covered*>(context)->insert({x, y});
            return true;
        },
        intptr_t(&covered));
    return covered;
}

struct Placed {
    std::vector<Mark> marks;
    Point at;
};

Placed Place(const Rect& panel, const Element& e) {
    if (e.kind == Kind::Cells) return {e.cells(panel), {0, 0}};
    int x = panel.left + ScaleX(e.x) + (e.afterPicture ? PictureWidth(e.afterPicture) : 0);
    int y = panel.top + ScaleY(e.y);
    return {MarksOf(e), e.at ? e.at(panel) : Point{x, y}};
}

// Each element shows whole at its place (or, marked so, somewhere in the panel), in the order
// the panel draws them: a later element may draw over an earlier one, and a picture may hold
// a control (the angle fields sit inside the rotation arrows).
void ExpectShown(const Screen& s, const Rect& panel, const std::vector<Element>& elements,
                 const Covered& controls) {
    std::vector<Placed> placed;
    for (const Element& e : elements)
        placed.push_back(Place(panel, e));
    for (size_t i = 0; i < elements.size(); ++i) {
        SCOPED_TRACE(Describe(elements[i]));
        const Placed& p = placed[i];
        ASSERT_FALSE(p.marks.empty()) << "nothing to look for";
        bool picture = elements[i].kind == Kind::Picture || elements[i].kind == Kind::ArrowPicture;
        Covered covered = picture ? controls : Covered{};
        for (size_t j = i + 1; j < placed.size(); ++j)
            for (const Mark& m : placed[j].marks)
                covered.insert({placed[j].at.x + m.x, placed[j].at.y + m.y});
        if (elements[i].anywhere)
            EXPECT_TRUE(FindShownWhole(s, panel, p.marks));
        else
            EXPECT_TRUE(ShownWholeAt(s, panel, p.marks, p.at.x, p.at.y, covered))
                << "expected at " << p.at.x << ", " << p.at.y << "; "
                << Found(FindShownWhole(s, panel, p.marks));
    }
}

// The Colour Box Area reads the colour cards of a user in a program folder of its own.
struct PanelPixelsTest : ::testing::Test {
    static void SetUpTestSuite() {
        if (!g_hLanguageModule) g_hLanguageModule = LoadModule(TEXTPACK_PATH);
        EnsureWindowClass("PanelPixelsTestMain", MainWndProc);
    }
    static void TearDownTestSuite() { FreeLanguageModule(); }
    void SetUp() override {
        char name[] = "/tmp/atelier-panels-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        SetProgramDir((root + "/").c_str());
        g_UserName = "Tester";
        ASSERT_TRUE(MakeUserFolder(g_UserName));
    }
    void TearDown() override {
        std::filesystem::remove_all(root);
        g_UserName = kDefaultUserName;
    }
    std::string root;
};

constexpr const char* kDragPointKey = "ChgDragPointM%d";
constexpr const char* kTitleFace = "Times New Roman";

Element Title(int number, Point (*at)(const Rect&)) {
    Element e = Anchored(UiText(number, 0, 0, 14), Anchor::BaselineCentre);
    e.face = kTitleFace;
    e.underlined = true;
    return At(e, at);
}

// The spin arrows of a value row: up at (x, y), down 11 units below.
void AddArrows(std::vector<Element>& elements, int x, int y) {
    elements.push_back(Arrow("UPARROWHIGHM", x, y));
    elements.push_back(Arrow("DOWNARROWHIGHM", x, y + 11));
}

std::vector<Element> With(std::vector<Element> elements, int arrowX,
                          std::initializer_list<int> arrowYs) {
    for (int y : arrowYs)
        AddArrows(elements, arrowX, y);
    return elements;
}

// The title of a colour panel: centred, its baseline 20 units below the top.
Point StripTitle(const Rect& p) {
    return {p.left + (p.right - p.left) / 2, p.top + ScaleY(20)};
}

// Under a colour box whose centre lies `dx` units from the panel's middle.
Point UnderBox(const Rect& p, int dx) {
    return {p.left + (p.right - p.left) / 2 + ScaleX(dx), p.top + ScaleY(90) + ScaleY(5)};
}

Element BoxLabel(int number, Point (*at)(const Rect&)) {
    Element e = Anchored(UiText(number, 0, 0, 14), Anchor::TopCentre);
    e.face = kTitleFace;
    return At(e, at);
}

// The four rows of the dotted stitch layout: underlined labels and their arrows.
std::vector<Element> StitchRows() {
    std::vector<Element> rows;
    for (int r = 0; r < 4; ++r)
        rows.push_back(Underlined(126 + r, 15, 10 + 30 * r));
    for (int r = 0; r < 4; ++r)
        AddArrows(rows, 200, 8 + 30 * r);
    return rows;
}

// A design point of the repeat read-out, whose origin lies 20 units left of the panel.
Point RepeatPoint(const Rect& p, int u, int v) {
    int x0 = p.left - ScaleX(20);
    return {int(u * g_UiScaleX + x0), int(v * g_UiScaleY + p.top)};
}

Element RepeatTitle() {
    Element e = Anchored(Underlined(167, 0, 0), Anchor::BottomCentre);
    e.ink = MakeColour(0, 0, 128);
    return e;
}

// A 20 x 20 picture in use, so that the pattern line panels draw their thumbnail and hint.
void SetPatternPictures() {
    std::vector<uint8_t> bits(20 * 20 * 3, 90);
    ImageBuffer b;
    b.width = b.height = 20, b.bitsPerPixel = 24, b.stride = 60, b.bottomUp = 1;
    b.bits = bits.data();
    for (const PatternLineCommand* c : {&g_FancyLineCommand, &g_RibbonCommand})
        SetPatternPicture(*c, b, nullptr);
    b.bits = nullptr;
}

// Thumbnail box, arrow keys picture and hint of the pattern line panels (frame record off).
std::vector<Element> PatternLineHint() {
    auto line = [](int number, Point (*at)(const Rect&)) { return At(UiText(number, 0, 0), at); };
    return {At(Box(0, 0, 72, 88, MakeColour(0, 0, 0)),
               [](const Rect& p) {
                   return Point{5 + ScaleX(140), p.top + ScaleY(20)};
               }),
            Picture("FourArrowsM%d", 2, 68),
            line(1472,
                 [](const Rect& p) {
                     return Point{ScaleX(45), p.top + ScaleY(68) + ScaleY(2)};
                 }),
            line(1473,
                 [](const Rect& p) {
                     return Point{ScaleX(45), p.top + ScaleY(68) + ScaleY(13)};
                 }),
            line(1474, [](const Rect& p) {
                return Point{ScaleX(45), p.top + ScaleY(68) + ScaleY(24)};
            })};
}

// The shift or drop percent row: its label and the percent sign after the field.
std::vector<Element> PercentRow(int label) {
    return {UiText(label, 40, 30, 12), Text("%", 165, 30, 12)};
}

// The rotate fill placing panel with a shift or drop: the percent row with its arrows and
// the drag point picture.
std::vector<Element> RotateFillShiftRow(int label) {
    std::vector<Element> elements = PercentRow(label);
    elements.insert(elements.begin(), Picture(kDragPointKey, 10, 74));
    return With(elements, 160, {28});
}

// The line read-out's captions, drawn 15 units lower than the other read-outs'.
std::vector<Element> LineReadoutCaptions() {
    auto caption = [](const char* text, Point (*at)(const Rect&)) {
        return At(Caption(text, 0, 0), at);
    };
    return {caption("P i x e l s",
                    [](const Rect& p) {
                        return Point{p.left + ScaleX(42), p.top + ScaleY(15) + ScaleY(40)};
                    }),
            caption("I n c h", [](const Rect& p) {
                return Point{p.left + ScaleX(110), p.top + ScaleY(15) + ScaleY(40)};
            })};
}

// The caption of the grid editor's painted button in `Slot`: two columns of 116 x 24 units
// at 20 and 140, rows 28 units apart, the caption centred in it.
template <int Slot> Point GridButtonCaption(const Rect& p) {
    int left = ScaleX(Slot % 2 ? 140 : 20), top = ScaleY(28 * (Slot / 2));
    int right = left + ScaleX(116), bottom = top + ScaleY(24);
    return {p.left + (left + right) / 2, p.top + top + (bottom - top - g_UiFontHeight) / 2};
}

std::vector<Element> GridEditorButtons() {
    auto caption = [](int number, Point (*at)(const Rect&)) {
        return At(Anchored(UiText(number, 0, 0), Anchor::TopCentre), at);
    };
    return {caption(53, GridButtonCaption<0>), caption(54, GridButtonCaption<1>),
            caption(58, GridButtonCaption<2>), caption(55, GridButtonCaption<3>),
            caption(56, GridButtonCaption<4>), caption(57, GridButtonCaption<5>)};
}

// Three bands of colour across the frame that Define Frame draws, met left to right (Vector
// Mode gives the image way to an empty picture, so each case that needs them paints them).
constexpr Colour kBandColours[] = {MakeColour(200, 40, 30), MakeColour(40, 160, 60),
                                   MakeColour(50, 70, 210)};
constexpr int kBandEdges[] = {40, 61, 77, 100};

void PaintColourBands() {
    for (int band = 0; band < 3; ++band)
        for (int y = 0; y < g_ImageHeight; ++y)
            for (int x = kBandEdges[band]; x < kBandEdges[band + 1]; ++x) {
                uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * 3;
                Colour c = kBandColours[band];
                p[0] = uint8_t(ColourBlue(c)), p[1] = uint8_t(ColourGreen(c));
                p[2] = uint8_t(ColourRed(c));
            }
    RedrawViewInPlace();
}

// The edges of the cell from (x0, y0) to (x1, y1), both included: `light` along the top and
// left, `dark` along the right and bottom, without the corners, which either may draw.
void AddEdges(std::vector<Mark>& marks, int x0, int y0, int x1, int y1, Colour light, Colour dark) {
    for (int x = x0 + 1; x < x1; ++x) {
        marks.push_back({x, y0, light});
        marks.push_back({x, y1, dark});
    }
    for (int y = y0 + 1; y < y1; ++y) {
        marks.push_back({x0, y, light});
        marks.push_back({x1, y, dark});
    }
}

void AddFill(std::vector<Mark>& marks, int x0, int y0, int x1, int y1, Colour colour) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            marks.push_back({x, y, colour});
}

// Separation chips in nine columns and six rows from the window origin: the chip of a colour
// in the layer pressed in (black top and left, white right and bottom), the others raised, the
// colour inside from one pixel in, two pixels narrower and lower than the edges.
std::vector<Mark> SeparationChipCells(const Rect& p, std::initializer_list<bool> selected) {
    double sx = g_UiScaleX, sy = g_UiScaleY;
    double pitchX = (p.right - p.left - 3 * sx) / 9, pitchY = (p.bottom - p.top - 45 * sy) / 6;
    std::vector<Mark> marks;
    int i = 0;
    for (bool in : selected) {
        int x0 = int(4 * sx + pitchX * (i % 9)), y0 = int((i / 9) * pitchY + 24 * sy);
        int x1 = int(pitchX + x0 - 4 * sx), y1 = int(pitchY + y0 - 2 * sy);
        Colour black = MakeColour(0, 0, 0), white = MakeColour(255, 255, 255);
        AddEdges(marks, x0, y0, x1, y1, in ? black : white, in ? white : black);
        AddFill(marks, x0 + 1, y0 + 1, x1 - 2, y1 - 2, kBandColours[i]);
        ++i;
    }
    return marks;
}

std::vector<Mark> FirstChipInTheLayer(const Rect& p) {
    return SeparationChipCells(p, {true, false, false});
}
std::vector<Mark> TwoChipsInTheLayer(const Rect& p) {
    return SeparationChipCells(p, {true, true, false});
}

Point SeparationChipCentre(const Rect& p, int i) {
    double sx = g_UiScaleX, sy = g_UiScaleY;
    double pitchX = (p.right - p.left - 3 * sx) / 9, pitchY = (p.bottom - p.top - 45 * sy) / 6;
    int x0 = int(4 * sx + pitchX * (i % 9)), y0 = int((i / 9) * pitchY + 24 * sy);
    return {x0 + int(pitchX / 2), y0 + int(pitchY / 2)};
}

// Selected group colours in ten columns and six rows: a black outline, the colour inside.
std::vector<Mark> GroupColourCells(const Rect& p) {
    double sx = g_UiScaleX, sy = g_UiScaleY;
    double w = (p.right - p.left - 3 * sx) / 10, v = (p.bottom - p.top - 45 * sy) / 6;
    std::vector<Mark> marks;
    for (int i = 0; i < 2; ++i) {
        int x0 = int(4 * sx + (i % 10) * w), y0 = int((i / 10) * v + 24 * sy);
        int x1 = int(w + x0 - 4 * sx), y1 = int(v + y0 - 2 * sy);
        Colour black = MakeColour(0, 0, 0);
        AddEdges(marks, x0, y0, x1, y1, black, black);
        AddFill(marks, x0 + 1, y0 + 1, x1 - 1, y1 - 1, kBandColours[i]);
    }
    return marks;
}

// No card holds Split's button either; its record is filled as the card builder fills others.
// The designer's setting not to be asked to register the repeat position first.
CommandRecord s_SplitRecord = {};
void FillSplit() {
    FillSplitRecord(&s_SplitRecord);
    g_AskRegisterBeforeSplit = 0;
}

// No card holds the separation command, so nothing else fills its sub-command table.
void PrepareSeparation() {
    FillColourSeparationSubCommands(ColourSeparationSubCommands);
    PaintColourBands();
}

// A 2 x 2 texture, so that the Apply Texture panel shows its box, thumbnail and percent sign.
void SetTexture() {
    std::vector<uint8_t> bits(2 * 2 * 3, 0);
    for (size_t i = 2; i < bits.size(); i += 3)
        bits[i] = 255;
    ImageBuffer b;
    b.width = b.height = 2, b.bitsPerPixel = 24, b.stride = 6, b.bottomUp = 0;
    b.bits = bits.data();
    SetTextureFromBitmap(b);
    b.bits = nullptr;
}

// The texture's box: a black outline around white, from (x0, top + 5), box-sized, left of the
// trackbar's 70 pixels.
std::vector<Mark> TextureBoxCells(const Rect& p) {
    int width = int(72 * g_UiScaleX), height = int(88 * g_UiScaleY);
    int x0 = (p.right - 70 - width - p.left) / 2, y0 = p.top + 5;
    int x1 = x0 + width - 1, y1 = y0 + height - 1;
    std::vector<Mark> marks;
    Colour black = MakeColour(0, 0, 0), white = MakeColour(255, 255, 255);
    AddEdges(marks, x0, y0, x1, y1, black, black);
    AddEdges(marks, x0 + 1, y0 + 1, x1 - 1, y1 - 1, white, white);
    return marks;
}

const std::vector<PanelCase>& Panels() {
    static const std::vector<PanelCase> panels = {
        {"pen width", "PENCIL", {}, PenWidthPanelProc, With({}, 175, {22, 45, 68, 91})},
        {"remove dots", "RemoveDots", {}, RemoveDotsPanelProc,
         With({UiText(151, 40, 30, 12)}, 165, {28})},
        {"smooth", "Smooth", {}, SmoothPanelProc, With({UiText(158, 40, 30, 12)}, 155, {28})},
        {"rotate angle",
         "RotateCmd", {ClickAt(150, 100)}, RotateAnglePanelProc,
         {Picture("RotateAnticlockwiseM%d", 20, 30),
          Picture("RotateClockwiseM%d", 90, 30, "RotateAnticlockwiseM%d"),
          At(Anchored(Text("-", 0, 0, 12), Anchor::TopRight),
             [](const Rect& p) {
                 return Point{p.left + ScaleX(48) - 5, p.top + ScaleY(46)};
             }),
          At(Anchored(Text("+", 0, 0, 12), Anchor::TopRight),
             [](const Rect& p) {
                 int wa = PictureWidth("RotateAnticlockwiseM%d"),
                     wc = PictureWidth("RotateClockwiseM%d");
                 return Point{p.left + ScaleX(90) + wa + wc - ScaleX(53) - 5, p.top + ScaleY(46)};
             })}},
        {"copy blend percent",
         "Copy", {}, BlendPercentPanelProc,
         {Picture(kDragPointKey, 10, 74),
          At(Text("%", 0, 0, 12),
             [](const Rect& p) {
                 int width = p.right - p.left;
                 return Point{p.left + ScaleX(10) + (width - ScaleX(10) - ScaleX(20)) / 2 +
                                  ScaleX(20) + 5,
                              p.top + ScaleY(45) + 3};
             })}},
        {"copy centring",
         "Copy", {Sub("Center")}, CentringPanelProc,
         {Picture(kDragPointKey, 10, 74), UiText(252, 85, 10), UiText(250, 85, 30),
          UiText(251, 85, 50)}},
        {"magic wand", "MagicWand", {}, MagicWandOptionsProc,
         With({Underlined(194, 20, 30), Underlined(195, 20, 53)}, 175, {25, 48})},
        {"drag point", "RotateCmd", {ClickAt(150, 100), ClickAt(200, 60)},
         DragPointIndicatorProc, {Picture(kDragPointKey, 10, 74)}},
        {"pattern fill", "PFill", {}, PFillPanelProc,
         With({Picture(kDragPointKey, 10, 74), Underlined(225, 20, 30)}, 175, {28})},
        {"group by number", "ClrGP", {Sub("GROUPBYNUMBER")}, GroupNumberPanelProc,
         {Underlined(131, 20, 30)}},
        {"group colours",
         "ClrGP", {}, GroupColoursPanelProc,
         {Title(32,
                [](const Rect& p) {
                    return Point{p.left + (p.right - p.left) / 2, p.top + ScaleY(20)};
                })}},
        {"insert stitch", "InsertStitch", {}, InsertStitchPanelProc,
         With({Underlined(202, 5, 30)}, 160, {25}), nullptr, 0, nullptr, kWorkModeKnitS1},
        {"convert", "CONVERTKNIT", {}, ConvertKnitPanelProc,
         With({InFace(Anchored(UiText(267, 110, 30, 11), Anchor::TopRight), "TIMES NEW ROMAN")},
              145, {28}), nullptr, 0, nullptr, kWorkModeKnitS1},
        {"float colour check", "FloatColourCheck", {}, FloatColourCheckPanelProc,
         With({UiText(172, 20, 10)}, 155, {5}), nullptr, 0, nullptr, kWorkModeKnitS1},
        {"spray brush", "AirBrush", {}, SprayBrushPanelProc,
         With({UiText(107, 40, 30, 12), UiText(123, 40, 60, 12)}, 145, {28, 58})},
        {"linear brush", "AirBrush", {Sub("BrushL")}, LinearBrushPanelProc,
         With({UiText(116, 20, 30, 12), UiText(117, 20, 60, 12)}, 155, {28, 58})},
        {"circular brush", "AirBrush", {Sub("BrushC")}, CircularBrushPanelProc,
         With({UiText(116, 20, 30, 12), UiText(117, 20, 60, 12), UiText(284, 20, 90, 12)}, 155,
              {28, 58, 88})},
        {"frame size",
         "DefRectWin", {ClickAt(40, 40)}, FrameSizeReadoutWndProc,
         {Box(60, 43, 97, 82, MakeColour(128, 128, 0)),
          Box(152, 43, 189, 82, MakeColour(128, 128, 0)), Caption("P i x e l s", 77, 36),
          Caption("I n c h", 169, 36)}},
        {"circle",
         "DrawCircle", {Sub("DrawCircleN"), ClickAt(150, 100)}, CircleReadoutPanelProc,
         {Caption("P i x e l s", 83, 36), Caption("I n c h", 158, 36)}},
        {"ellipse",
         "DrawCircle", {Sub("DrawEllipseN"), ClickAt(150, 100)}, EllipseReadoutPanelProc,
         {Caption("P i x e l s", 86, 30), Caption("I n c h", 177, 30)}},
        {"rectangle",
         "DrawRect", {ClickAt(150, 100)}, RectangleReadoutPanelProc,
         {Caption("P i x e l s", 77, 36), Caption("I n c h", 169, 36)}},
        {"vector circle",
         "DrawCircle", {Sub("DrawCircleN"), ClickAt(150, 100)}, VectorCircleReadoutPanelProc,
         {Caption("P i x e l s", 83, 36), Caption("I n c h", 158, 36)}, nullptr, 0, nullptr,
         kWorkModeVector},
        {"vector ellipse",
         "DrawCircle", {Sub("DrawEllipseN"), ClickAt(150, 100)}, VectorEllipseReadoutPanelProc,
         {Caption("P i x e l s", 86, 30), Caption("I n c h", 177, 30)}, nullptr, 0, nullptr,
         kWorkModeVector},
        {"shade",
         "Shade", {}, ShadePanelProc,
         {Title(115,
                [](const Rect& p) {
                    return Point{p.left + (p.right - p.left) / 2, p.top + ScaleY(20)};
                })}},
        {"alignment", "MeasurementLines", {}, AlignmentReadoutPanelProc,
         {Caption("I n c h", 119, 36)}},
        {"resize",
         "Resize", {Sub("DragSides")}, ResizePanelProc,
         {At(Caption("% of Original", 0, 0),
             [](const Rect& p) {
                 int x0 = int(p.left - 12 * g_UiScaleX);
                 return Point{int(x0 + 73 * g_UiScaleX), int(p.top + 32 * g_UiScaleY)};
             })}},
        {"repeat factors",
         "Repeat", {Sub("ReptTile"), MoveTo(135, 115)}, RepeatPanelProc,
         {Anywhere(At(RepeatTitle(), [](const Rect& p) { return RepeatPoint(p, 57, 33); })),
          Anywhere(At(Anchored(Text("2.00", 0, 0), Anchor::TopCentre),
                      [](const Rect& p) { return RepeatPoint(p, 64, 86); })),
          Anywhere(At(Anchored(Text("2.00", 0, 0), Anchor::BottomRight),
                      [](const Rect& p) { return RepeatPoint(p, 40, 70); }))},
         [] { g_RepeatDropShiftMode = 0; }},
        {"change colour",
         "ChgClr", {}, ChangeColourPanelProc,
         {Title(11, StripTitle), BoxLabel(12, [](const Rect& p) { return UnderBox(p, -40); }),
          BoxLabel(13, [](const Rect& p) { return UnderBox(p, 40); })}},
        {"drop repeat factors",
         "Repeat", {Sub("HorizontalShift")}, DropRepeatPanelProc,
         {At(RepeatTitle(),
             [](const Rect& p) {
                 return Point{int(57 * g_UiScaleX + p.left), int(53 * g_UiScaleY + p.top)};
             })}},
        {"colour to be selected", nullptr,
         {ClickInColourBox([] { return Centre(g_GetClrRecord.rect); })},
         ColourToBeSelectedPanelProc, {Title(1133, StripTitle)}},
        {"swap colours", "SwpClr", {}, SwapColourPanelProc, {Title(105, StripTitle)}},
        {"colour pen",
         "ChgCBP", {}, ColourPenPanelProc,
         {Title(25, StripTitle), BoxLabel(12, [](const Rect& p) { return UnderBox(p, -40); }),
          BoxLabel(13, [](const Rect& p) { return UnderBox(p, 40); })}},
        {"fill colour", "CFill", {}, FillColourReadoutProc, {Title(31, StripTitle)}},
        {"top stitch", "Dotline", {}, TopStitchPanelProc, StitchRows(), [] { g_StitchStyle = 0; }},
        {"stitch curve", "Dotline", {Sub("SwitchToDotCurve")}, StitchCurvePanelProc, StitchRows()},
        // No command sets the custom size, so its labels are looked at with the flag set.
        {"knit print",
         nullptr, {}, KnitPrintPanelProc,
         {Text("Width :", 15, 15, 12), Text("Height :", 15, 45, 12), Text("inches", 135, 15, 12),
          Text("inches", 135, 45, 12)},
         [] {
             g_FrameRect = {10, 10, 60, 40};
             g_KnitPrintCustom = 1;
         }},
        {"knit print scaled down", "KnitPrint", {Sub("ScaleDownOutput")}, KnitPrintPanelProc,
         With({Anchored(UiText(267, 110, 30, 12), Anchor::TopRight)}, 145, {28}), nullptr, 0,
         nullptr, kWorkModeKnitS1},
        {"weave copy", "Copy", {}, WeaveCopyPanelProc,
         With({Picture(kDragPointKey, 10, 74), Text("Repeat Factor : 3", 77, 20)}, 160, {18}),
         [] { g_WeaveRepeatFactor = 3; }, 0, nullptr, kWorkModeWeaving},
        {"weave reflect copy", "YARNINSERT",
         // A warp band inserted and widened on the drag ruler, then chosen as the copied range.
         {OnWarpRuler(Step::ClickOn, 2), OnWarpRuler(Step::MoveOn, 40),
          OnWarpRuler(Step::ClickOn, 40), Command("Copy"), OnWarpRuler(Step::ClickOn, 10),
          OnWarpRuler(Step::ClickOn, 12), Sub("WeaveReflectCopy")},
         WeaveReflectCopyPanelProc,
         With({Picture(kDragPointKey, 10, 74), Text("Repeat Factor : 3", 77, 20),
               UiText(1145, 85, 50), UiText(1146, 85, 70)},
              160, {18}),
         [] { g_WeaveRepeatFactor = 3; }, 0, nullptr, kWorkModeWeaving},
        // Draping's panels need a picture read through the manager's dialogs first; the
        // drape tests reach them by their clicks.
        {"drape fill scale",
         nullptr, {}, DrapeFillScalePanelProc,
         {WithTail(Underlined(1343, 40, 10), " %"), WithTail(Underlined(184, 40, 35), " %"),
          WithTail(Underlined(183, 40, 60), " %"), UiText(1390, 25, 80)}},
        // From the Colour Box Area's chips picture the command refuses this window's small
        // image: the chips table would be larger than it.
        {"colour chips", nullptr, {}, ColourChipsPanelProc,
         With({Underlined(224, 20, 30), Underlined(225, 20, 53), Picture(kDragPointKey, 10, 74)},
              175, {25, 48})},
        {"combo store",
         "CLRCOM", {}, ComboPanelProc,
         {At(InFace(Anchored(UiText(121, 0, 0, 14), Anchor::BottomLeft), kTitleFace),
             [](const Rect& p) {
                 return Point{p.left + ScaleX(15), ScaleY(24)};
             })}, nullptr, 0, nullptr, kWorkModeKnitS1},
        {"rotate fill angle", "RotateFillCmd", {ClickAt(150, 100)}, RotateFillPanelProc,
         {UiText(153, 20, 30)}},
        {"fancy lines", "FancyLines", {}, FancyLineOptionsPanelProc, PatternLineHint(),
         SetPatternPictures},
        {"ribbons", "Ribbons", {}, RibbonOptionsPanelProc, PatternLineHint(), SetPatternPictures},
        {"split shift", nullptr, {Sub("HorizontalShift")}, SplitPanelProc, PercentRow(181),
         FillSplit, 0, &s_SplitRecord},
        {"split drop", nullptr, {Sub("HalfDrop")}, SplitPanelProc, PercentRow(132), FillSplit, 0,
         &s_SplitRecord},
        // Nothing installs this panel; it is drawn as its strip's toggles would have it.
        {"shift origin shift", nullptr, {}, ShiftOriginPanelProc, PercentRow(181),
         [] { ShiftOriginSubCommands[kOriginShift].state = 1; }},
        {"shift origin drop", nullptr, {}, ShiftOriginPanelProc, PercentRow(132),
         [] {
             ShiftOriginSubCommands[kOriginShift].state = 0;
             ShiftOriginSubCommands[kOriginDrop].state = 1;
         }},
        {"rotate fill shift", "RotateFillCmd",
         {ClickAt(150, 100), ClickAt(200, 60), Sub("HorizontalShift")}, RotateFillShiftPanelProc,
         RotateFillShiftRow(181),
         [] { ShiftOriginSubCommands[kOriginDrop].state = 0; }},
        {"rotate fill drop", "RotateFillCmd",
         {ClickAt(150, 100), ClickAt(200, 60), Sub("HalfDrop")}, RotateFillShiftPanelProc,
         RotateFillShiftRow(132)},
        {"drape grid editor", nullptr, {}, DrapeGridEditorProc, GridEditorButtons(),
         [] { g_PatternShiftMode = 0; }},
        {"line type", "DrawLine", {ClickAt(150, 100)}, LineTypePanelProc, LineReadoutCaptions()},
        {"vector line", "DrawLine", {ClickAt(150, 100)}, VectorLineReadoutPanelProc,
         LineReadoutCaptions(), nullptr, 0, nullptr, kWorkModeVector},
        {"group colour cells",
         "ClrGP",
         {ClickAt(65, 70), ClickAt(90, 70)},
         GroupColoursPanelProc,
         {Cells("cells", GroupColourCells)},
         PaintColourBands},
        {"separation chips",
         nullptr,
         {},
         SeparationPanelProc,
         {Cells("chips", FirstChipInTheLayer)},
         PrepareSeparation,
         0,
         &g_ColourSeparationRecord},
        {"separation chip clicked",
         nullptr,
         {ClickInPanel([](const Rect& p) { return SeparationChipCentre(p, 1); })},
         SeparationPanelProc,
         {Cells("chips", TwoChipsInTheLayer)},
         PrepareSeparation,
         0,
         &g_ColourSeparationRecord},
        {"apply texture",
         "Texture",
         {},
         TexturePanelProc,
         {Cells("box", TextureBoxCells),
          At(Text("%", 0, 0, 12),
             [](const Rect& p) {
                 return Point{p.right + ScaleX(15) + ScaleX(20) - 80,
                              (p.top + p.bottom) / 2 - ScaleY(8) + 3};
             })},
         SetTexture},
        {"colour to change to", "ChgClr",
         {Sub("MultiToSingle"), ClickAt(80, 70), ClickAt(120, 100), Press(&g_hColourSetDialog, 119),
          MoveTo(100, 80)},
         ColourToChangeToPanelProc, {Title(14, StripTitle)}},
    };
    return panels;
}

void Serve() {
    DispatchPendingMessages(1000);
}

// The record of the installed command set and the card that holds it.
struct Placement {
    CommandRecord* record = nullptr;
    int card = 0;
};

Placement FindShownSetRecord(const char* name) {
    for (int card = 0; card < g_CardCount; ++card) {
        CommandRecord* records = g_CommandSet->cards[card].records;
        for (int i = 0; i < kCardRecords; ++i)
            if (std::strcmp(records[i].nameUp, name) == 0) return {&records[i], card};
    }
    return {};
}

void ClickRecord(const Placement& at) {
    if (g_CurrentCard != at.card) {
        ASSERT_TRUE(TestClick(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[at.card])));
        Serve();
    }
    ASSERT_TRUE(TestClick(g_hCommandArea, Centre(at.record->rect)));
    Serve();
}

// The button of a command of the installed set, on the card that holds it, as the designer
// clicks it.
void ClickCommandButton(const char* name) {
    Placement at = FindShownSetRecord(name);
    ASSERT_NE(at.record, nullptr) << name;
    ClickRecord(at);
}

// The normal set's button of a work mode, and the way back: the mode's own Bitmap Mode button,
// or Weaving's way back to the normal set.
void EnterWorkMode(int32_t mode) {
    for (int card = 0; card < kNormalCardCount; ++card)
        for (int i = 0; i < kCardRecords; ++i) {
            CommandRecord& r = NormalCommandSet.cards[card].records[i];
            if (r.kind == kKindWorkMode && int32_t(r.action) == mode) {
                g_ImageChanged = 0; // Vector Mode asks before it clears a changed image
                ClickRecord({&r, card});
                ASSERT_EQ(g_WorkMode, mode);
                return;
            }
        }
    FAIL() << "no button for work mode " << mode;
}

void LeaveWorkMode() {
    if (g_WorkMode == kWorkModeWeaving) {
        ASSERT_TRUE(TestClick(g_hCommandArea, Centre(WeavingCard[6].rect)));
        Serve();
    } else {
        ClickCommandButton("BITMAPMODE");
    }
    ASSERT_EQ(g_WorkMode, kWorkModeNormal);
    // Each case enters its knit mode afresh.
    FreeKnitMode1Image();
    FreeKnitMode2Image();
}

void ClickSubCommand(const char* name) {
    Rect client;
    GetClientRect(g_hFunctionStatusArea, &client);
    for (int i = 0; i < g_SubCommandCount; ++i) {
        if (std::strcmp(g_SubCommands[i].nameUp, name) != 0) continue;
        ASSERT_TRUE(TestClick(g_hFunctionStatusArea, Centre(GetSubCommandButtonRect(client, i))));
        Serve();
        return;
    }
    FAIL() << "no sub-command " << name;
}

WindowHandle ChildWithText(WindowHandle parent, int text) {
    struct Search {
        char wanted[256];
        WindowHandle found = nullptr;
    } search;
    GetUiString(text, search.wanted, sizeof search.wanted);
    EnumChildWindows(
        parent,
        [](WindowHandle child, intptr_t context) {
            auto* s = reinterpret_cast<Search*>(context);
            char shown[256];
            GetWindowText(child, shown, sizeof shown);
            if (std::strcmp(shown, s->wanted) == 0) s->found = child;
            return !s->found;
        },
        intptr_t(&search));
    return search.found;
}

Point OnWindowPoint(const Step& step) {
    if (!step.fromCloth) return step.at;
    Rect ruler;
    GetClientRect(*step.window, &ruler);
    int64_t start = ImageIndexToRulerPixel(kWarpList, 0, ruler.right);
    return {step.at.x + int32_t(std::max<int64_t>(start, 0)), step.at.y};
}

void Take(const Step& step) {
    switch (step.kind) {
    case Step::Sub:
        return ClickSubCommand(step.sub);
    case Step::Click:
        ASSERT_TRUE(TestClick(g_hDrawArea, step.at));
        break;
    case Step::Move:
        ASSERT_TRUE(TestMove(g_hDrawArea, step.at));
        break;
    case Step::Press:
        ASSERT_TRUE(TestClick(ChildWithText(*step.window, step.text)));
        break;
    case Step::ClickOn:
        ASSERT_TRUE(TestClick(*step.window, OnWindowPoint(step)));
        break;
    case Step::MoveOn:
        ASSERT_TRUE(TestMove(*step.window, OnWindowPoint(step)));
        break;
    case Step::Command:
        return ClickCommandButton(step.sub);
    case Step::BoxClick:
        ASSERT_TRUE(TestClick(g_hColourBoxArea, step.inBox()));
        break;
    case Step::PanelClick: {
        Rect panel = {0, 0, 0, 0};
        SendMessage(g_hFunctionStatusArea, UM_PANEL_RECT, 0, LPARAM(&panel));
        ASSERT_TRUE(TestClick(g_hFunctionStatusArea, step.inPanel(panel)));
        break;
    }
    }
    Serve();
}

// A frame drawn with Define Frame's two clicks, as every framed command needs.
void DefineFrame() {
    ClickCommandButton("DefRectWin");
    for (Point corner : {Point{60, 50}, Point{120, 100}}) {
        ASSERT_TRUE(TestClick(g_hDrawArea, corner));
        Serve();
    }
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    Serve();
    ASSERT_NE(g_FrameRect.left, -1);
}

// The designer's way to the panel, or its tool's own installation where no click reaches it.
void OpenPanel(const PanelCase& c) {
    if (c.record) {
        SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(c.record));
        Serve();
    } else if (c.command) {
        ClickCommandButton(c.command);
    } else if (c.steps.empty()) {
        SendMessage(g_hDrawArea, UM_TOOL_STATE, MakeWParam(1, 3), LPARAM(c.proc));
        if (c.laterState) {
            SendMessage(g_hDrawArea, UM_TOOL_STATE, MakeWParam(c.laterState, 2), 0);
            SendMessage(g_hMainWindow, UM_PANEL_UPDATE, 0, 0);
        }
        Serve();
        return;
    }
    for (const Step& step : c.steps)
        Take(step);
}

TEST_F(PanelPixelsTest, EveryPanelShowsWhatItDrawsWholeAtItsPlace) {
    g_hInstance = GetProgramModule();
    g_MeasureUnit = 0;
    for (Size screen : {Size{1280, 1024}, Size{1024, 768}}) {
        SCOPED_TRACE(std::to_string(screen.cx) + " x " + std::to_string(screen.cy));
        SetUiMetrics(screen.cx, screen.cy);
        CreateMainUiFont();
        ASSERT_EQ(AllocTestImage(200, 150, 1), 1);
        WindowHandle main = CreateMainWithPanes("PanelPixelsTestMain");
        ASSERT_NE(main, nullptr);
        ASSERT_NE(CreateColourBoxArea(main, 0, 300, 300, 504), nullptr);
        Serve();
        for (const PanelCase& c : Panels()) {
            SCOPED_TRACE(c.name);
            if (c.mode != kWorkModeNormal) EnterWorkMode(c.mode);
            // Weaving works on its yarn bands, without a frame.
            bool clicked = c.record || c.command || !c.steps.empty();
            bool framed = clicked && !(c.command && std::strcmp(c.command, "DefRectWin") == 0) &&
                          c.mode != kWorkModeWeaving;
            if (framed) DefineFrame();
            if (c.prepare) c.prepare();
            OpenPanel(c);
            ASSERT_EQ(g_PanelProc, c.proc) << "the way did not open the panel";
            Rect panel = {0, 0, 0, 0};
            SendMessage(g_hFunctionStatusArea, UM_PANEL_RECT, 0, LPARAM(&panel));
            Screen s = Shown(g_hFunctionStatusArea);
            ExpectShown(s, panel, c.elements, ControlAreas(g_hFunctionStatusArea));
            if (clicked)
                SendMessage(main, UM_COMMAND_END, 0, 0);
            else
                SendMessage(g_hDrawArea, UM_TOOL_STATE, MakeWParam(1, 1), 0);
            Serve();
            if (c.mode != kWorkModeNormal) LeaveWorkMode();
        }
        ResetViewToggles();
        DestroyMainWithPanes(main);
        FreeTestImage();
        DeleteMainUiFont();
    }
    SetUiMetrics(1024, 768);
    g_hInstance = nullptr;
    g_DefRectFirstCorner = {-1, 0};
    g_KnitPrintCustom = 0;
    g_WeaveRepeatFactor = 1;
    g_FrameRect = {-1, -1, -1, -1};
    g_RepeatRect = {-1, -1, -1, -1};
    g_PatternShiftMode = 0;
    g_AskRegisterBeforeSplit = 1;
    FreePatternPicture(&g_FancyLinePicture);
    FreePatternPicture(&g_RibbonPicture);
    FreeTexture();
}

} // namespace
