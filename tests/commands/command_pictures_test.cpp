// The program's own button pictures of screen-size classes 2 and 3, the panes that draw
// them, and the hand cursor over buttons.
#include "../support/window_classes.h"
#include "shell/command_area.h"

#include "drawarea/undo.h"
#include "shell/command_records.h"
#include "shell/function_status_area.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

#include "platform/bitmap.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/module.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks that the button pictures for the two larger screen classes exist at their exact sizes,
// reach the screen unscaled, and that the hand cursor appears over buttons. Some tests read the
// picture resources alone, going through the command records to learn the names. Others create a
// Command Area under a plain parent and compare its pixels with the pictures. Setting the UI
// metrics selects the screen class, so it comes before the font and the area are created. Tests
// that change the metrics return them to 800 by 600 afterwards.
constexpr int kHandCursorResource = 101;

// Ties a screen class to a screen size that selects it and to the exact pixel sizes its pictures
// must have.
struct ClassSizes {
    int sizeClass;
    int screenWidth, screenHeight;
    Point button; // "<base>M<class>A" and "I"
    Point mouse;  // "LMBM<class>", "RMBM<class>"
};

const ClassSizes kClasses[] = {{2, 1024, 768, {24, 32}, {18, 26}},
                               {3, 1280, 1024, {32, 45}, {22, 32}}};

// A failed ASSERT leaves just this helper, so one missing picture does not keep the caller from
// checking the remaining names.
void ExpectProgramPicture(const std::string& name, Point size) {
    BitmapHandle bitmap = LoadBitmapResource(GetProgramModule(), name.c_str());
    ASSERT_NE(bitmap, nullptr) << name;
    BitmapInfo info;
    EXPECT_TRUE(GetBitmapInfo(bitmap, &info));
    EXPECT_EQ(info.width, size.x) << name;
    EXPECT_EQ(info.height, size.y) << name;
    DeleteObject(bitmap);
}

// The bases a record's buttons are drawn from, with whether they need the "I" picture.
void AddRecordBases(const CommandRecord& r, std::vector<std::pair<std::string, bool>>* bases) {
    if (!*r.nameUp && !*r.nameDown) return;
    // Toggles and grids have a separate picture for the inactive look. Other kinds may do without
    // one, as UpPicture falls back to the "A" picture.
    bool toggle = r.kind == kKindToggle || r.kind == kKindGrid;
    bases->push_back({r.nameUp, toggle});
    bases->push_back({r.nameDown, toggle});
    // A grid also has a picture for each of three levels, named by adding 1, 2 or 3 to the down
    // name, and needed only as "A".
    if (r.kind == kKindGrid)
        for (int level = 1; level <= 3; ++level)
            bases->push_back({r.nameDown + std::to_string(level), false});
}

// Collects the names from both normal cards, their sub-command tables and the undo buttons. A
// record whose up and down names are equal adds the same base twice, so the size of the list is
// not a count of distinct pictures.
std::vector<std::pair<std::string, bool>> NormalSetBases() {
    // The records must be filled before they are read, as no window is created here to do it.
    BuildCommandTable();
    std::vector<std::pair<std::string, bool>> bases;
    for (CommandRecord* card : {NormalCard1, NormalCard2}) {
        for (int p = 0; p < kCardRecords; ++p) {
            const CommandRecord& r = card[p];
            AddRecordBases(r, &bases);
            CommandRecord* table = SubCommandTableOf(r);
            // The bound is inclusive because entry 0 comes before the numbered sub-commands: a
            // subCount of 4 means reading entries 0 to 4. A record without a table gives null and
            // skips the loop.
            for (int i = 0; table && i <= r.subCount; ++i)
                AddRecordBases(table[i], &bases);
        }
    }
    // The undo buttons belong to no card, so the loop above does not meet them.
    for (const CommandRecord* r : {&UndoRecord, &Undo1Record, &Redo1Record})
        AddRecordBases(*r, &bases);
    return bases;
}

bool IsUndoBase(const std::string& base) {
    return base == "Undo" || base == "Undo1" || base == "Redo1";
}

// Builds each resource name from base, class and state. For class 2, DrawLine becomes DrawLineM2A
// and must be 24 by 32, while LMBM2 must be 18 by 26.
TEST(CommandPictures, EveryNormalSetPictureExistsAtClassesTwoAndThreeWithItsSize) {
    std::vector<std::pair<std::string, bool>> bases = NormalSetBases();
    // Guards against a list that came out empty or short, with which the loops below would pass
    // while checking next to nothing.
    ASSERT_GT(bases.size(), 100u);
    for (const ClassSizes& c : kClasses) {
        std::string suffix = "M" + std::to_string(c.sizeClass);
        for (const auto& [base, toggle] : bases) {
            if (IsUndoBase(base)) continue; // sized for their own buttons, below
            ExpectProgramPicture(base + suffix + "A", c.button);
            if (toggle) ExpectProgramPicture(base + suffix + "I", c.button);
        }
        ExpectProgramPicture("LMB" + suffix, c.mouse);
        ExpectProgramPicture("RMB" + suffix, c.mouse);
    }
}

// The Colour Box Area draws its small buttons from the program's pictures at every class,
// the smallest screens too.
TEST(CommandPictures, TheColourBoxSmallButtonsExistAtEveryClass) {
    for (const char* base :
         {"TABSCROLLLEFT", "TABSCROLLRIGHT", "CREATECOLOURCARD", "DECPENW", "INCPENW"}) {
        // Starts at class 1, which kClasses leaves out, and checks only that the pictures load,
        // not their size.
        for (int sizeClass = 1; sizeClass <= 3; ++sizeClass) {
            std::string name = base + std::string("M") + std::to_string(sizeClass) + "A";
            EXPECT_NE(LoadBitmapResource(GetProgramModule(), name.c_str()), nullptr) << name;
        }
    }
}

// The window's pixels in the inner area of the button drawn in `rect` are the picture's
// own, one for one, its light grey shown as the UI background: drawn at its size, unscaled.
// The frame's inner bevel covers the area's top and bottom rows and its right column.
void ExpectUnscaledPicture(WindowHandle window, const Rect& rect, const std::string& name) {
    BitmapHandle picture = LoadBitmapResource(GetProgramModule(), name.c_str());
    ASSERT_NE(picture, nullptr) << name;
    BitmapInfo info;
    ASSERT_TRUE(GetBitmapInfo(picture, &info));
    Rect face = CommandButtonFace(rect);
    // The margins take 7 pixels from the face's width and 6 from its height. A class 2 picture of
    // 24 by 32 therefore needs a face of 31 by 38, and any other face fails the two size checks.
    Rect inner = {face.left + 4, face.top + 3, face.right - 3, face.bottom - 3};
    EXPECT_EQ(info.width, inner.right - inner.left) << name;
    EXPECT_EQ(info.height, inner.bottom - inner.top) << name;
    DcHandle dc = GetWindowDc(window);
    DcHandle mem = CreateMemoryDc(dc);
    GdiHandle old = SelectObject(mem, picture);
    int differing = 0;
    // For a 24 by 32 picture this compares rows 1 to 30 and columns 0 to 22, leaving out what the
    // bevel covers.
    for (int y = 1; y < info.height - 1; ++y)
        for (int x = 0; x < info.width - 1; ++x) {
            Colour c = GetPixelColour(mem, x, y);
            Colour shown = c == kPictureFace ? kUiBackground : c;
            // Mismatches are added up instead of stopping at the first, so a failure tells a stray
            // pixel from a wholly wrong picture.
            differing += GetPixelColour(dc, inner.left + x, inner.top + y) != shown;
        }
    EXPECT_EQ(differing, 0) << name;
    // A bitmap cannot be deleted while it is selected into a device context, so the old object
    // goes back first.
    SelectObject(mem, old);
    DeleteObject(picture);
    DeleteDc(mem);
    ReleaseWindowDc(window, dc);
}

// The picture an up button shows: its "I" picture, else the "A" one of the down name.
std::string UpPicture(const CommandRecord& r, const std::string& suffix) {
    // The picture is loaded just to learn whether it exists, then released. If DrawLineM2I is
    // missing, the answer is DrawLineM2A, built from the down name.
    std::string up = r.nameUp + suffix + "I";
    BitmapHandle b = LoadBitmapResource(GetProgramModule(), up.c_str());
    if (!b) return r.nameDown + suffix + "A";
    DeleteObject(b);
    return up;
}

// Repeats the whole setup for each class: metrics, font, parent and area are made, every named
// card button and the undo buttons are compared, and all is taken down again before the next size.
TEST(CommandPictures, AtEachLayoutEveryCardAndUndoPictureIsDrawnAtItsInnerAreasSize) {
    EnsureWindowClass("CommandPicturesLayoutParent", DefWindowProc);
    if (!g_hLanguageModule) g_hLanguageModule = LoadModule(TEXTPACK_PATH);
    for (const ClassSizes& c : kClasses) {
        SCOPED_TRACE(c.screenWidth);
        SetUiMetrics(c.screenWidth, c.screenHeight);
        ASSERT_EQ(g_ScreenSizeClass, c.sizeClass);
        CreateMainUiFont();
        // The Command Area's width at this screen size is 256 units.
        Rect panes = ComputePaneRects({0, 0, c.screenWidth, c.screenHeight}).commandArea;
        // Confirms that the real pane layout gives the same width as the area created below, so
        // that the sizes tested are those of the program.
        ASSERT_EQ(panes.right - panes.left, ScaleX(256));
        WindowHandle parent =
            CreatePaneParent("CommandPicturesLayoutParent", ScaleX(256), ScaleY(530));
        ASSERT_NE(CreateCommandArea(parent, 0, 0, ScaleX(256), ScaleY(530)), nullptr);
        std::string suffix = "M" + std::to_string(c.sizeClass);
        for (int card = 0; card < g_CardCount; ++card) {
            // The card is switched by its global rather than by a click, so the area must be
            // invalidated and painted before its pixels are read.
            g_CurrentCard = card;
            InvalidateRect(g_hCommandArea, nullptr, true);
            UpdateWindow(g_hCommandArea);
            for (int p = 0; p < kCardRecords; ++p) {
                const CommandRecord& r = g_CommandSet->cards[card].records[p];
                // Positions without an up name have no picture to compare.
                if (*r.nameUp) ExpectUnscaledPicture(g_hCommandArea, r.rect, UpPicture(r, suffix));
            }
        }
        const CommandAreaLayout& l = g_CommandAreaLayout;
        int32_t levels = g_UndoLevels;
        // One undo level shows the single Undo button, and two or more show the Undo1 and Redo1
        // pair, so 1 and 3 cover both layouts.
        for (int32_t undoLevels : {1, 3}) {
            g_UndoLevels = undoLevels;
            InvalidateRect(g_hCommandArea, nullptr, true);
            UpdateWindow(g_hCommandArea);
            if (undoLevels < 2)
                ExpectUnscaledPicture(g_hCommandArea, l.undoButton, "Undo" + suffix + "A");
            if (undoLevels >= 2) {
                ExpectUnscaledPicture(g_hCommandArea, l.undo1Button, "Undo1" + suffix + "A");
                ExpectUnscaledPicture(g_hCommandArea, l.redo1Button, "Redo1" + suffix + "A");
            }
        }
        g_UndoLevels = levels;
        g_CurrentCard = 0;
        // Destroying the parent destroys the Command Area with it.
        DestroyWindow(parent);
        // Prepared pictures are kept between repaints, so those of this class are dropped before
        // the next class is set up.
        FreeButtonPictures();
        DeleteMainUiFont();
    }
    SetUiMetrics(800, 600);
    FreeLanguageModule();
}

// A Command Area on a screen of the class's size, under a plain parent window.
struct ClassTwoArea : ::testing::Test {
    WindowHandle parent = nullptr;

    static void SetUpTestSuite() {
        if (!g_hLanguageModule) g_hLanguageModule = LoadModule(TEXTPACK_PATH);
        EnsureWindowClass("CommandPicturesParent", DefWindowProc);
    }
    static void TearDownTestSuite() { FreeLanguageModule(); }

    void SetUp() override {
        ASSERT_NE(g_hLanguageModule, nullptr);
        // Must precede the font, the parent and the area, which all take their scale from the
        // metrics.
        SetUiMetrics(1024, 768);
        ASSERT_EQ(g_ScreenSizeClass, 2);
        CreateMainUiFont();
        parent = CreatePaneParent("CommandPicturesParent", ScaleX(256), ScaleY(530));
        ASSERT_NE(parent, nullptr);
        ASSERT_NE(CreateCommandArea(parent, 0, 0, ScaleX(256), ScaleY(530)), nullptr);
        ASSERT_NE(g_hFunctionStatusArea, nullptr);
        // Lets the first painting finish, so that the tests read finished pixels.
        DispatchPendingMessages(1000);
    }

    void TearDown() override {
        DestroyWindow(parent);
        DeleteMainUiFont();
        SetUiMetrics(800, 600);
    }

    // The window's pixels in `rect` equal the picture drawn by the button painter there.
    static bool ShowsPicture(WindowHandle window, const Rect& rect, const char* name,
                             ModuleHandle module) {
        // Draws the expected picture off screen at the rectangle's size and compares pixel by
        // pixel. Using the program's own painter gives both sides the same scaling and colour
        // changes, so a difference means another picture.
        int width = rect.right - rect.left, height = rect.bottom - rect.top;
        DcHandle dc = GetWindowDc(window);
        DcHandle mem = CreateMemoryDc(dc);
        // Made compatible with the window's context, not the memory one, since a new memory
        // context holds a monochrome bitmap and would yield one without colours.
        BitmapHandle expected = CreateCompatibleBitmap(dc, width, height);
        GdiHandle old = SelectObject(mem, expected);
        DrawScaledBitmap(mem, {0, 0, width, height}, LoadBitmapResource(module, name), 0);
        bool same = true;
        // The flag is part of both loop conditions, so the first mismatch ends the whole
        // comparison.
        for (int y = 0; y < height && same; ++y)
            for (int x = 0; x < width && same; ++x)
                same = GetPixelColour(dc, rect.left + x, rect.top + y) == GetPixelColour(mem, x, y);
        SelectObject(mem, old);
        DeleteObject(expected);
        DeleteDc(mem);
        ReleaseWindowDc(window, dc);
        return same;
    }

    // Moves twice: the class cursor a move sets is the one the next move shows, and a move
    // to where the pointer already is arrives as none.
    static CursorHandle CursorAfterMoves(WindowHandle window, Point p) {
        // The first move goes one pixel to the right of the point, so both positions should lie on
        // the same button or background for the result to be meaningful.
        for (Point at : {Point{p.x + 1, p.y}, p}) {
            InjectMouse(window, InjectedMouse::Move, 0, at, 0);
            DispatchPendingMessages(1000);
        }
        return GetCursor();
    }
};

// Static, because the Function Status Area is given a pointer to the records and may paint from
// them after ShowStrip has returned. Entry 0 stays unused, as shown sub-commands start at entry 1.
CommandRecord s_strip[3];

// Two sub-commands: one drawn from the program, one whose larger pictures only the
// language module has.
void ShowStrip() {
    SetCommandRecord(&s_strip[1], 840, 0, "DrawLine", "DrawLine", kKindImmediate, 0, 0, 0, 0);
    SetCommandRecord(&s_strip[2], 840, 0, "ColourCardAdd", "ColourCardAdd", kKindImmediate, 0, 0, 0,
                     0);
    // The first parameter is the number of buttons to show. The tests later send 0 with no table
    // to take the strip away again.
    SendMessage(g_hFunctionStatusArea, UM_SUBCOMMANDS_SHOW, 2, LPARAM(s_strip));
}

TEST_F(ClassTwoArea, ButtonsShowTheClassTwoPicturesNotTheStretchedClassOneOnes) {
    ShowStrip();
    Rect strip;
    GetClientRect(g_hFunctionStatusArea, &strip);
    struct {
        WindowHandle window;
        Rect rect;
        const char* base; // all are up: the missing "I" picture falls back to "A"
        ModuleHandle module;
    } cases[] = {
        {g_hCommandArea, NormalCard1[7].rect, "PENCIL", GetProgramModule()},
        {g_hFunctionStatusArea, GetSubCommandButtonRect(strip, 0), "DRAWLINE", GetProgramModule()},
        {g_hFunctionStatusArea, GetSubCommandButtonRect(strip, 1), "COLOURCARDADD",
         g_hLanguageModule},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        // For PENCIL the window must match PENCILM2A and must not match the language module's
        // PENCILM1A stretched to the same face, which would look similar but coarser.
        std::string own = std::string(c.base) + "M2A", small = std::string(c.base) + "M1A";
        Rect face = CommandButtonFace(c.rect);
        EXPECT_TRUE(ShowsPicture(c.window, face, own.c_str(), c.module));
        EXPECT_FALSE(ShowsPicture(c.window, face, small.c_str(), g_hLanguageModule));
    }
    SendMessage(g_hFunctionStatusArea, UM_SUBCOMMANDS_SHOW, 0, 0);
}

TEST_F(ClassTwoArea, TheMousePictureIsTheClassTwoOneAtItsOwnSize) {
    const CommandAreaLayout& l = g_CommandAreaLayout;
    Point size = kClasses[0].mouse;
    // The layout point is the picture's top right corner, so the rectangle reaches 18 pixels to
    // the left and 26 down. With x at 100 it covers columns 82 to 99.
    Rect at = {l.leftPicture.x - size.x, l.leftPicture.y, l.leftPicture.x,
               l.leftPicture.y + size.y};
    BitmapHandle picture = LoadBitmapResource(GetProgramModule(), "LMBM2");
    ASSERT_NE(picture, nullptr);
    DcHandle dc = GetWindowDc(g_hCommandArea);
    DcHandle mem = CreateMemoryDc(dc);
    GdiHandle old = SelectObject(mem, picture);
    int differing = 0;
    // Compares the raw pixels over the whole picture, with no colour replaced and no edge left
    // out, since this picture has no button frame around it.
    for (int y = 0; y < at.bottom - at.top; ++y)
        for (int x = 0; x < at.right - at.left; ++x)
            differing += GetPixelColour(dc, at.left + x, at.top + y) != GetPixelColour(mem, x, y);
    EXPECT_EQ(differing, 0);
    SelectObject(mem, old);
    DeleteObject(picture);
    DeleteDc(mem);
    ReleaseWindowDc(g_hCommandArea, dc);
}

TEST_F(ClassTwoArea, TheHandShowsOverButtonsAndTheArrowElsewhere) {
    CursorHandle hand = LoadCursorResource(GetProgramModule(), kHandCursorResource);
    CursorHandle arrow = LoadSystemCursor(IDC_ARROW);
    ASSERT_NE(hand, nullptr);
    // Compares handles, so it relies on loading the same cursor resource again giving the same
    // handle.
    ASSERT_EQ(CommandAreaButtonCursor(), hand);
    ShowStrip();
    Rect strip;
    GetClientRect(g_hFunctionStatusArea, &strip);
    // The rectangle of a button follows from its index alone, so index 2 gives a place for a third
    // button although only two are shown. The arrow is expected there.
    Rect sub = GetSubCommandButtonRect(strip, 0), unshown = GetSubCommandButtonRect(strip, 2);
    const CommandAreaLayout& l = g_CommandAreaLayout;
    const Rect& pencil = NormalCard1[7].rect;
    const Rect& blank = NormalCard1[5].rect; // an empty position is background
    struct {
        const char* where;
        WindowHandle window;
        Point p;
        CursorHandle expected;
    } cases[] = {
        {"command button", g_hCommandArea, {pencil.left + 3, pencil.top + 3}, hand},
        {"blank position", g_hCommandArea, {blank.left + 3, blank.top + 3}, arrow},
        {"EXIT", g_hCommandArea, {l.exitButton.left + 2, l.exitButton.top + 2}, hand},
        {"card tab", g_hCommandArea, {l.tabs[1].left + 5, l.tabs[1].top + 5}, hand},
        {"background", g_hCommandArea, {ScaleX(200), ScaleY(210)}, arrow},
        {"sub-command", g_hFunctionStatusArea, {sub.left + 2, sub.top + 2}, hand},
        {"unshown sub-command", g_hFunctionStatusArea, {unshown.left + 2, unshown.top + 2}, arrow},
        {"panel area", g_hFunctionStatusArea, {5, 5}, arrow},
    };
    // Each place is reached by real pointer moves, and its label names the failing case.
    for (const auto& c : cases)
        EXPECT_EQ(CursorAfterMoves(c.window, c.p), c.expected) << c.where;
    SendMessage(g_hFunctionStatusArea, UM_SUBCOMMANDS_SHOW, 0, 0);
}

} // namespace
