/*
 * Runs the two picture galleries as a user would: folders of themes shown as tabs, pictures shown
 * as thumbnail buttons, and a choice that becomes the floating picture. The fixture points the
 * program folder at a temporary one, so each test builds its own library there before it opens the
 * dialog. RunGallery starts the command and runs the test's checks from a posted message while the
 * dialog is open; what the choice led to is checked after it returns. The last test looks at the
 * galleries delivered with the program instead.
 */
#include "file/galleries.h"

#include "file/file_thumbnail.h"
#include "file/floating_image.h"
#include "file/floating_place.h"
#include "file/galleries_browser.h"
#include "picture_files.h"
#include "shell/startup.h"
#include "shell/user_settings.h"

#include "platform/bars.h"
#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "platform/imaging.h"

#include "../frame/frame_fixture.h"

#include <filesystem>
#include <unistd.h>

namespace {

class GalleryTest : public FrameWindowTest {
  public:
    TempFolder program;
    std::string programBefore;

    void SetUp() override {
        FrameWindowTest::SetUp();
        // The program folder is a global, so the old value is kept for the teardown. The new one
        // ends with a slash.
        programBefore = g_ProgramDir;
        g_ProgramDir = program.path.string() + "/";
    }
    void TearDown() override {
        FreeFloatingImage(1);
        g_ProgramDir = programBefore;
        FrameWindowTest::TearDown();
    }

    // Creates the missing parents too and accepts a folder that exists, so a test may call it
    // again for the same theme with each picture. Returns the theme's path without a closing
    // slash.
    std::string Theme(const std::string& library, const std::string& theme) {
        std::filesystem::create_directories(program.path / library / theme);
        return (program.path / library / theme).string();
    }
    void AddPicture(const std::string& folder, const std::string& name,
                    const std::vector<uint8_t>& bytes) {
        WriteBytes(folder + "/" + name, std::string(bytes.begin(), bytes.end()));
    }

    // Runs `inDialog` inside the open gallery of the command.
    void RunGallery(WindowProc command, std::function<void(WindowHandle)> inDialog) {
        g_FrameTestPosted = [inDialog] {
            // Lets the messages already waiting be handled first, so that the checks meet a dialog
            // that is set up. A failed assertion in here leaves this function alone, and the test
            // goes on after RunGallery.
            DispatchPendingMessages(100);
            WindowHandle dialog = g_hGalleryDialog;
            ASSERT_NE(dialog, nullptr);
            inDialog(dialog);
            // Closes the gallery if the checks left it open, because StartTool returns only once
            // the dialog has ended. A check that chose a picture has closed it already.
            if (g_hGalleryDialog) SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        };
        // Has to be posted before the tool starts: StartTool is busy with the dialog, and the
        // dialog's own message loop is what delivers this message.
        PostMessage(parent, kRunPosted, 0, 0);
        StartTool(command);
        g_FrameTestPosted = nullptr;
    }

    static std::string Text(WindowHandle dialog, int id) {
        char text[256] = "";
        GetDialogItemText(dialog, id, text, sizeof text);
        return text;
    }
    static std::string Title(WindowHandle dialog) {
        char text[256] = "";
        GetWindowText(dialog, text, sizeof text);
        return text;
    }
    static int TabCount(WindowHandle dialog) {
        return int(SendDialogItemMessage(dialog, 100, TCM_GETITEMCOUNT, 0, 0));
    }
    static int ScrollHigh(WindowHandle dialog) {
        // Both start at -1, so a scroll bar that did not answer can't be mistaken for one whose
        // highest position is 0.
        int low = -1, high = -1;
        SendDialogItemMessage(dialog, 10026, SBM_GETRANGE, WPARAM(&low), LPARAM(&high));
        return high;
    }
};

TEST_F(GalleryTest, EachThemeFolderIsATabAndTheSelectedOneIsListed) {
    AddPicture(Theme("Layouts", "Borders"), "b.bmp", BmpBytes(8, 6));
    AddPicture(Theme("Layouts", "Checks"), "c1.bmp", BmpBytes(8, 6));
    AddPicture(Theme("Layouts", "Checks"), "c2.bmp", BmpBytes(8, 6));
    // Neither this inner folder nor the loose picture below may appear: themes are the library's
    // direct subfolders, and pictures come from directly inside a theme. The empty Stripes folder
    // still gets its tab.
    Theme("Layouts", "Checks/deeper");
    Theme("Layouts", "Stripes");
    AddPicture(program.path / "Layouts", "loose.bmp", BmpBytes(8, 6));
    RunGallery(LayoutsProc, [](WindowHandle dialog) {
        EXPECT_EQ(Title(dialog), UiText(1416));
        EXPECT_EQ(TabCount(dialog), 3);
        EXPECT_EQ(SendDialogItemMessage(dialog, 100, TCM_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(Text(dialog, 10082), "Borders");
        EXPECT_EQ(Text(dialog, 10027), "b.bmp");
        EXPECT_EQ(Text(dialog, 10028), "");
        // Setting the selection by message doesn't make a tab control notify its parent, so the
        // change notification is built and sent by hand.
        SendDialogItemMessage(dialog, 100, TCM_SETCURSEL, 1, 0);
        NotifyHeader change;
        change.from = GetDialogItem(dialog, 100);
        change.id = 100;
        change.code = TCN_SELCHANGE;
        SendMessage(dialog, WM_NOTIFY, 100, LPARAM(&change));
        EXPECT_EQ(Text(dialog, 10082), "Checks");
        EXPECT_EQ(SendDialogItemMessage(dialog, 1120, LB_GETCOUNT, 0, 0), 2);
        // The second caption was empty under Borders; now it must show the second picture of the
        // new theme.
        EXPECT_EQ(Text(dialog, 10028), "c2.bmp");
    });
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_EQ(g_FloatBitmap.bits, nullptr);
}

TEST_F(GalleryTest, SevenPicturesScrollOverThreeRowsWithCaptionsWithoutNumbers) {
    std::string theme = Theme("LifeImages", "Flowers");
    AddPicture(theme, "12 Rose.bmp", BmpBytes(8, 6));
    for (int i = 1; i <= 6; ++i)
        AddPicture(theme, "p" + std::to_string(i) + ".bmp", BmpBytes(8, 6));
    RunGallery(LifeImagesProc, [](WindowHandle dialog) {
        EXPECT_EQ(Title(dialog), UiText(1413));
        // Seven pictures at three to a row make three rows, so the top row can be 0, 1 or 2.
        EXPECT_EQ(ScrollHigh(dialog), 2);
        // The number in front of the name is dropped from the caption; digits inside a name, as in
        // p6, stay.
        EXPECT_EQ(Text(dialog, 10027), "Rose.bmp");
        // Page down runs past the end and stops at the last row, which holds one picture.
        SendMessage(dialog, WM_VSCROLL, MakeWParam(SB_PAGEDOWN, 0), 0);
        EXPECT_EQ(SendDialogItemMessage(dialog, 10026, SBM_GETPOS, 0, 0), 2);
        // With row 2 on top the first cell shows picture 2 * 3 = 6 counted from 0. Rose is 0, so
        // that is p6.
        EXPECT_EQ(Text(dialog, 10027), "p6.bmp");
        EXPECT_EQ(Text(dialog, 10028), "");
        // A click on an empty cell must leave the name field empty.
        SendMessage(dialog, WM_COMMAND, MakeWParam(10028, STN_CLICKED), 0);
        EXPECT_EQ(Text(dialog, 1152), "");
        SendMessage(dialog, WM_VSCROLL, MakeWParam(SB_LINEUP, 0), 0);
        SendMessage(dialog, WM_COMMAND, MakeWParam(10014, BN_CLICKED), 0);
        // One line up puts row 1 on top, and its first cell is picture 3, which is p3.
        EXPECT_EQ(Text(dialog, 1152), "p3.bmp");
        // A name that is no file of the theme closes the gallery without reading.
        SetDialogItemText(dialog, 1152, "gone.bmp");
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(g_hGalleryDialog, nullptr);
    });
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_EQ(g_FloatBitmap.bits, nullptr);
}

// A button's picture as the dialog draws it into a memory bitmap at (3, 5), read back.
std::vector<Colour> DrawnButton(WindowHandle dialog, int id, int direct) {
    DcHandle dc = CreateMemoryDc(nullptr);
    uint8_t* bits = nullptr;
    BitmapHandle bitmap = CreateDibSection(120, 120, 32, &bits);
    GdiHandle old = SelectObject(dc, bitmap);
    // Blackens the whole bitmap first, so pixels that the drawing code leaves alone are the same
    // in both results.
    FillRect(dc, {0, 0, 120, 120}, BrushHandle(GetStockObject(BLACK_BRUSH)));
    DrawItemInfo item;
    item.controlType = ODT_BUTTON;
    item.controlId = id;
    item.control = GetDialogItem(dialog, id);
    item.dc = dc;
    GetClientRect(item.control, &item.rect);
    // Shifts the button off the origin, so code that painted at (0, 0) instead of at the given
    // rectangle would give a different result.
    item.rect = {item.rect.left + 3, item.rect.top + 5, item.rect.right + 3, item.rect.bottom + 5};
    if (direct) {
        ImageBuffer thumbnail;
        char name[256] = "";
        // The caption of a button has the button's id plus 13. It serves as the file name here,
        // which works just for pictures whose name has no leading number, since the caption would
        // lack it.
        GetDialogItemText(dialog, id + 13, name, sizeof name);
        std::string path = GallerySubFolder() + name;
        // The thumbnail is filled in when one is found and must then be freed here. Without one a
        // null pointer goes to the drawing function.
        int found = FindFileThumbnail(path.c_str(), &thumbnail);
        DrawThumbnailPicture(&item, 1, found ? &thumbnail : nullptr, g_hBackgroundBrush);
        if (found) FreeImage(&thumbnail);
    } else {
        // Asks the dialog to paint the button, as the system does for owner-drawn buttons.
        SendMessage(dialog, WM_DRAWITEM, WPARAM(id), LPARAM(&item));
    }
    std::vector<Colour> colours;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            colours.push_back(GetPixelColour(dc, x, y));
    // A bitmap can't be deleted while a device context holds it, so the old one is selected back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDc(dc);
    return colours;
}

TEST_F(GalleryTest, ARepaintedButtonLooksAsTheButtonDrawnAfresh) {
    std::string theme = Theme("LifeImages", "Flowers");
    AddPicture(theme, "a.bmp", BmpBytes(8, 6));
    // Has a picture's extension but no picture inside, which brings in the case of a button
    // without a thumbnail.
    WriteBytes(theme + "/b.bmp", "not a picture");
    RunGallery(LifeImagesProc, [](WindowHandle dialog) {
        for (int id : {10014, 10015}) {
            std::vector<Colour> fresh = DrawnButton(dialog, id, 1);
            EXPECT_EQ(DrawnButton(dialog, id, 0), fresh) << id;
            // The second request must give the same pixels again, whatever the dialog kept from
            // the first.
            EXPECT_EQ(DrawnButton(dialog, id, 0), fresh) << id << " repainted";
        }
    });
}

TEST_F(GalleryTest, ADoubleClickFloatsThePictureAndAClickPutsItDown) {
    std::string theme = Theme("LifeImages", "Flowers");
    AddPicture(theme, "a.bmp", BmpBytes(30, 20));
    AddPicture(theme, "b.bmp", BmpBytes(12, 6));
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    RunGallery(LifeImagesProc, [](WindowHandle dialog) {
        // Chooses the second button. The two pictures differ in size, so the frame's 12 x 6 shows
        // later that b.bmp was the one read.
        SendMessage(dialog, WM_COMMAND, MakeWParam(10015, BN_DOUBLECLICKED), 0);
    });
    EXPECT_EQ(g_LifeImagesChoice, "b.bmp");
    ASSERT_EQ(g_ToolProc, PlaceFloatingImageProc);
    // The command is still running: the gallery has closed, but the placement tool now waits for
    // the click.
    EXPECT_EQ(g_FrameTestCommandEnds, 0);
    // The document keeps its own name: the placement titles it with g_ReadFilePath.
    EXPECT_EQ(g_ReadFilePath.find("b.bmp"), std::string::npos);
    Click({60, 50});
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_EQ(g_FrameRect.right - g_FrameRect.left, 12);
    EXPECT_EQ(g_FrameRect.bottom - g_FrameRect.top, 6);
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    // Browsing and reading must not leave the process in another current folder.
    EXPECT_STREQ(before, after);
}

TEST_F(GalleryTest, APictureAsWideAsTheDrawingIsPutDownAtOnce) {
    // At 230 pixels the picture is wider than the 200-pixel drawing, so there is nowhere to move
    // it sideways. No click is sent; the frame must begin at column 0 and end at 200, the
    // drawing's edge.
    AddPicture(Theme("Layouts", "Pages"), "page.bmp", BmpBytes(230, 20));
    RunGallery(LayoutsProc, [](WindowHandle dialog) {
        SendMessage(dialog, WM_COMMAND, MakeWParam(10027, STN_DBLCLK), 0);
    });
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_EQ(g_FrameRect, (Rect{0, 0, 200, 20}));
    EXPECT_EQ(g_FloatBitmap.bits, nullptr);
}

TEST_F(GalleryTest, AMissingLibraryShowsNoTabsAndOkReadsNothing) {
    RunGallery(LayoutsProc, [](WindowHandle dialog) {
        EXPECT_EQ(TabCount(dialog), 0);
        EXPECT_EQ(ScrollHigh(dialog), 0);
        EXPECT_EQ(Text(dialog, 10082), "");
        // The typed name has no theme to belong to, so OK must end the command without a message
        // box.
        SetDialogItemText(dialog, 1152, "x.bmp");
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_EQ(g_FrameTestBoxes, 0);
    EXPECT_EQ(g_FloatBitmap.bits, nullptr);
}

TEST_F(GalleryTest, APictureNoReaderTakesIsReportedAndChangesNothing) {
    AddPicture(Theme("Layouts", "Pages"), "broken.bmp", {'B', 'M', 1, 2, 3});
    std::vector<uint8_t> image(g_ImageBits, g_ImageBits + ImagePixelCount() * 3);
    RunGallery(LayoutsProc, [this](WindowHandle dialog) {
        // The answer is queued before the double-click, because the message box that follows waits
        // for one and the test could not send it by then.
        PostMessage(parent, kAnswerBox, 0, 0);
        SendMessage(dialog, WM_COMMAND, MakeWParam(10014, BN_DOUBLECLICKED), 0);
    });
    // Handles what is still in the queue before the box count and text are read.
    DispatchPendingMessages(100);
    EXPECT_EQ(g_FrameTestBoxes, 1);
    EXPECT_EQ(g_FrameTestBoxText,
              "\"broken.bmp\" cannot be read: the file is damaged or cut short.");
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_EQ(0, std::memcmp(g_ImageBits, image.data(), image.size()));
}

} // namespace

namespace {

// Needs no window fixture, as it works on the delivered files directly. In each library it
// examines the first theme listed, and there each picture's thumbnail and the picture itself.
TEST(ShippedGalleries, EachLibraryHasAThemeOfPicturesWithThumbnails) {
    for (const char* library : {"Layouts", "LifeImages"}) {
        std::string folder = std::string(ATELIER_BIN_DIR) + "/" + library + "/";
        std::vector<std::string> themes;
        ASSERT_EQ(ListFolder(folder.c_str(), LIST_FOLDERS, themes), 1) << library;
        ASSERT_FALSE(themes.empty()) << library;
        std::vector<std::string> pictures;
        ListFolder((folder + themes[0]).c_str(), LIST_FILES, pictures);
        // Also catches a failed listing, whose result isn't checked above, since the list would
        // then be too short.
        ASSERT_GE(pictures.size(), 3u) << library;
        for (const std::string& name : pictures) {
            std::string path = folder + themes[0] + "/" + name;
            ImageBuffer thumbnail;
            ASSERT_EQ(FindFileThumbnail(path.c_str(), &thumbnail), 1) << path;
            // The longer side must be exactly 120 pixels; the shorter one follows from the
            // picture's proportions.
            EXPECT_EQ(std::max(thumbnail.width, thumbnail.height), 120) << path;
            FreeImage(&thumbnail);
            EXPECT_EQ(LoadFileToFloatingImage(path.c_str()), kLoadRead) << path;
            // The loop loads picture after picture into the same global, so it is emptied after
            // each.
            FreeFloatingImage(1);
        }
    }
}

} // namespace
