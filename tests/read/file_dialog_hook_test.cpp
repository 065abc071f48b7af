/*
 * Tests where a picture's thumbnail is looked up and how the save dialog treats the JPEG type. The
 * thumbnail test writes small files into a temporary folder and tells the sources apart by their
 * first blue byte. The dialog test runs the real save dialog with the hook and template, and works
 * its controls from a callback posted beforehand, because RunSaveFileDialog does not return until
 * the dialog closes.
 */
#include "file/file_dialog_hook.h"

#include "file/file_settings.h"
#include "file/file_thumbnail.h"
#include "file/trailer_blocks.h"
#include "picture_files.h"

#include "../frame/frame_fixture.h"

namespace {

// A 2 x 2 thumbnail of kind -22: four pixels of the colour, then its record.
std::vector<uint8_t> HeaderBlock(uint8_t blue) {
    std::vector<uint8_t> v;
    for (int i = 0; i < 4; ++i)
        v.insert(v.end(), {blue, 2, 3});
    TrailerRecord r;
    std::strcpy(r.marker, kHeaderBlockMarker);
    r.kind = THUMB_KIND_24;
    r.width = r.height = 2;
    // The size counts the pixels and the record together, here 4 * 3 = 12 bytes plus
    // kTrailerRecordSize. The record comes last, after its pixels.
    r.blockSize = int32_t(v.size()) + kTrailerRecordSize;
    uint8_t bytes[kTrailerRecordSize];
    EncodeTrailerRecord(&r, bytes);
    v.insert(v.end(), bytes, bytes + kTrailerRecordSize);
    return v;
}

TEST(FileThumbnail, TheHeaderBlockComesFirstThenTheSideCarAndThumbsDbHasNone) {
    TempFolder folder;
    std::vector<uint8_t> withBlock = BmpBytes(4, 4);
    std::vector<uint8_t> block = HeaderBlock(9);
    withBlock.insert(withBlock.end(), block.begin(), block.end());
    ImageBuffer t;
    ASSERT_EQ(FindFileThumbnail(WritePicture(folder, "a.bmp", withBlock).c_str(), &t), 1);
    EXPECT_EQ(t.width, 2);
    EXPECT_EQ(t.bits[0], 9);
    FreeImage(&t);
    // A side-car: kind, width and height, then the payload.
    std::vector<uint8_t> sideCar;
    PutLe(sideCar, uint32_t(THUMB_KIND_24), 4);
    PutLe(sideCar, 2, 4);
    PutLe(sideCar, 2, 4);
    for (int i = 0; i < 4; ++i)
        sideCar.insert(sideCar.end(), {7, 2, 3});
    // The side-car's name is the picture's with the dot turned into an underscore, plus .HDR.
    WritePicture(folder, "b_bmp.HDR", sideCar);
    ASSERT_EQ(FindFileThumbnail(WritePicture(folder, "b.bmp", BmpBytes(4, 4)).c_str(), &t), 1);
    EXPECT_EQ(t.bits[0], 7);
    FreeImage(&t);
    WritePicture(folder, "Thumbs_db.HDR", sideCar);
    // This file has both a header block and a side-car, so the 0 comes from its name alone; c.bmp
    // below has neither.
    EXPECT_EQ(FindFileThumbnail(WritePicture(folder, "Thumbs.db", withBlock).c_str(), &t), 0);
    EXPECT_EQ(FindFileThumbnail(WritePicture(folder, "c.bmp", BmpBytes(4, 4)).c_str(), &t), 0);
}

const FileFilter kSaveTypes[] = {{"BMP - Microsoft Windows Bitmap", "*.bmp"},
                                 {kJpegTypeText, "*.jpg"}};

class SaveDialogTest : public FrameWindowTest {
  public:
    TempFolder folder;
};

TEST_F(SaveDialogTest, TheJpegTypeShowsTheQualityFieldAndRefusesQualitiesOutsideOneToHundred) {
    char path[512] = "pattern.bmp";
    FileDialogParams params;
    params.dialogKind = kFileDialogSave;
    params.filterTable = kSaveTypes;
    params.filterCount = 2;
    FileDialogRequest r;
    r.owner = parent;
    r.flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY;
    r.filters = kSaveTypes;
    r.filterCount = 2;
    r.path = path;
    r.pathSize = sizeof path;
    r.initialFolder = folder.path.c_str();
    r.templateModule = g_hLanguageModule;
    r.templateName = "FILEOPENDIALOG";
    r.hook = FileOpenDialogDlgProc;
    // The hook gets params by address, so it has to outlive the dialog.
    r.hookData = LPARAM(&params);
    g_FileDialogReading = 0;
    std::string shownQuality, renamed;
    int refusals = 0;
    // Runs from the dialog's own message loop, through the kRunPosted message posted below.
    g_FrameTestPosted = [&] {
        // The template's controls, such as the quality field 1153, are on the panel; the type
        // list, the file name and OK belong to its parent.
        WindowHandle panel = g_hThumbnailDialog, dialog = GetParent(panel);
        EXPECT_FALSE(IsWindowVisible(GetDialogItem(panel, 1153)));
        SendDialogItemMessage(dialog, 1136, CB_SETCURSEL, 1, 0);
        // CB_SETCURSEL does not notify the dialog, so the change is announced by hand; it shows
        // the quality field and renames the file.
        SendMessage(dialog, WM_COMMAND, MakeWParam(1136, CBN_SELCHANGE),
                    LPARAM(GetDialogItem(dialog, 1136)));
        char text[256];
        GetDialogItemText(panel, 1153, text, sizeof text);
        shownQuality = text;
        GetDialogItemText(dialog, 1152, text, sizeof text);
        renamed = text;
        // The nearest values outside 1 to 100. Each must open one box and leave the dialog up.
        for (const char* typed : {"0", "101"}) {
            SetDialogItemText(panel, 1153, typed);
            int before = g_FrameTestBoxes;
            // Posted first, because the SendMessage below does not return while the refusal's box
            // is open.
            PostMessage(parent, kAnswerBox, 0, 0);
            SendMessage(dialog, WM_COMMAND, IDOK, 0);
            DispatchPendingMessages(100);
            refusals += g_FrameTestBoxes - before;
        }
        SetDialogItemText(panel, 1153, "75");
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    };
    PostMessage(parent, kRunPosted, 0, 0);
    EXPECT_TRUE(RunSaveFileDialog(&r));
    g_FrameTestPosted = nullptr;
    g_FileDialogReading = 1;
    EXPECT_EQ(shownQuality, "100");
    EXPECT_EQ(renamed, "pattern.jpg");
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(g_FrameTestBoxText, UiText(91));
    EXPECT_EQ(g_FileDialogParams.jpegQuality, 75);
    EXPECT_EQ(std::string(path), folder / "pattern.jpg");
    EXPECT_EQ(std::string(g_SaveDirectory), folder.path);
    // The directory is a global that would otherwise still name this test's temporary folder.
    g_SaveDirectory[0] = 0;
}

} // namespace
