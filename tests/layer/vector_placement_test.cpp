// Placing a read vector file: where the objects go, how the read raster meets the base
// raster, and that cancelling frees what was read.
#include "layer_fixture.h"

#include "drawarea/undo.h"
#include "file/floating_image.h"
#include "file/floating_place.h"
#include "frame/frame_state.h"
#include "layer/pattern_layer_block.h"
#include "layer/vector_file.h"
#include "layer/vector_placement.h"
#include "shell/command_records.h"
#include "shell/private_messages.h"
#include "shell/view_toggles.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Sends a small drawing through a real file: SaveAndClear saves a frame of it, empties the live
// layers and reads the file into g_LoadedLayers, from where PlaceReadLayers or the placing command
// takes over. The tests then compare the live object list and both rasters with what was saved.
// Colours are told apart on purpose: white is the transparent colour, green the base before
// placing, black a cleared pixel.
constexpr Bgr kRed = {0, 0, 255};
constexpr Bgr kWhite = {255, 255, 255};
constexpr Bgr kGreen = {0, 255, 0};
constexpr Bgr kBlack = {0, 0, 0};

class VectorPlacementTest : public LayerTest {
  protected:
    void SetUp() override {
        SetUpImage(400, 460);
        savedTransparent = g_TransparentColour;
        savedTransparency = g_TransparencyOn;
        g_TransparentColour = 0xFFFFFF;
        AllocFramePlane();
        // The count is set before the levels are allocated from it; TearDown frees them before it
        // restores the default.
        SetUndoCountSetting(1);
        AllocUndoLevels();
        EnterVectorMode();
        // The process id keeps test processes that run side by side off each other's file.
        path = fs::temp_directory_path() / ("vector_place_" + std::to_string(getpid()) + ".bmp");
    }
    void TearDown() override {
        FreeLoadedLayers();
        fs::remove(path);
        FreeUndoLevels();
        SetUndoCountSetting(kDefaultUndoCount);
        g_TransparencyOn = savedTransparency;
        g_FrameRect = {-1, -1, -1, -1};
        LayerTest::TearDown();
    }
    LayerRecord& Objects() { return g_LayerTable[kObjectLayerSlot]; }
    uint8_t* Base() { return g_LayerTable[kBaseLayerSlot].bits; }
    // Right and bottom are exclusive, as in the frame rectangle.
    void FillBase(int32_t left, int32_t top, int32_t right, int32_t bottom, Bgr c) {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                SetPixel(Base(), x, y, c);
    }
    // Saves the frame (100, 50)-(150, 90): a white base with one red pixel at (110, 60) and
    // one box; then empties the drawing again.
    void SaveAndClear(int withRaster = 1) {
        FillBase(100, 50, 150, 90, kWhite);
        SetPixel(Base(), 110, 60, kRed);
        // The colour word holds red in its low byte, so 0xFF0000 is blue, read back as Bgr {255,
        // 0, 0}.
        AddBox(&Objects(), kObjectRect, {105, 55, 120, 70}, 0xFF0000, 1);
        SetFrameRect(100, 50, 150, 90);
        MarkFrameBorder(100, 50, 150, 90);
        // Bounds that do not meet the frame at (100, 50) keep the base raster out of the file.
        // They are put back right after the save, since placing needs the whole base again.
        if (!withRaster) g_LayerTable[kBaseLayerSlot].bounds = {0, 0, 10, 10};
        ASSERT_EQ(SaveVectorImageFile(path.c_str()), 1);
        g_LayerTable[kBaseLayerSlot].bounds = {0, 0, g_ImageWidth, g_ImageHeight};
        FreeObjectList(&Objects());
        // List() starts at head->next, so the emptied layer needs a new head at once.
        NewObjectList(&Objects());
        FillBase(0, 0, g_ImageWidth, g_ImageHeight, kGreen);
        ASSERT_EQ(LoadVectorImageFile(path.c_str()), kLoadRead);
    }
    std::vector<VectorObject*> List() {
        std::vector<VectorObject*> all;
        for (VectorObject* o = Objects().head->next; o; o = o->next)
            all.push_back(o);
        return all;
    }

    fs::path path;
    int32_t savedTransparency = 0;
};

TEST_F(VectorPlacementTest, ObjectsMoveByThePlacementLessTheSavedCorner) {
    SaveAndClear();
    // The corners given here are inclusive: 300 to 349 is the saved width of 50, and the frame's
    // exclusive bottom becomes 440.
    PlaceReadLayers(300, 400, 349, 439);
    std::vector<VectorObject*> placed = List();
    ASSERT_EQ(placed.size(), 1u);
    // 300 - 100 = 200 and 400 - 50 = 350: the move is kept in the transform.
    EXPECT_EQ(placed[0]->transform.dx, 200);
    EXPECT_EQ(placed[0]->transform.dy, 350);
    EXPECT_EQ(g_FrameRect.left, 300);
    EXPECT_EQ(g_FrameRect.bottom, 440);
    // The read records are consumed, and the objects are drawn at their new place.
    EXPECT_EQ(g_LoadedLayers.records[kObjectLayerSlot].head, nullptr);
    // The box's corner (105, 55) plus (200, 350).
    EXPECT_EQ(PixelAt(Objects().bits, 305, 405), (Bgr{255, 0, 0}));
    EXPECT_EQ(PixelAt(Objects().bits, 310, 440), kBlack);
    EXPECT_EQ(g_LayerCount, 0);
    EXPECT_EQ(g_ActiveLayer, kBaseLayerSlot);
}

TEST_F(VectorPlacementTest, TransparencyDecidesWhatTheReadRasterLeavesOfTheBase) {
    struct Case {
        int32_t transparency;
        Bgr besideRed;
    };
    // The saved white is never copied. With transparency on the green base stays there; with it
    // off the area was cleared first, so black is left.
    for (Case c : {Case{1, kGreen}, Case{0, kBlack}}) {
        SCOPED_TRACE(c.transparency);
        SaveAndClear();
        g_TransparencyOn = c.transparency;
        PlaceReadLayers(10, 20, 59, 59);
        // The red pixel was saved 10 right of and 10 below the frame's corner, so placing at (10,
        // 20) puts it at (20, 30).
        EXPECT_EQ(PixelAt(Base(), 20, 30), kRed);
        EXPECT_EQ(PixelAt(Base(), 21, 30), c.besideRed);
        // One column left of the placed area, untouched in both cases.
        EXPECT_EQ(PixelAt(Base(), 9, 30), kGreen);
        FreeLoadedLayers();
    }
}

TEST_F(VectorPlacementTest, AFileWithOnlyObjectsLeavesTheBaseAlone) {
    SaveAndClear(0);
    EXPECT_EQ(g_LoadedLayers.loaded, 1);
    // With transparency off the frame's pixels would be cleared first, file or no raster.
    g_TransparencyOn = 1;
    PlaceReadLayers(10, 20, 59, 59);
    // A file with a raster would have put its red pixel here.
    EXPECT_EQ(PixelAt(Base(), 20, 30), kGreen);
    EXPECT_EQ(List().size(), 1u);
}

TEST_F(VectorPlacementTest, EndingBeforeAClickFreesWhatWasReadAndChangesNothing) {
    SaveAndClear();
    PlaceFloatingImageVectorProc(nullptr, UM_COMMAND_START, 0, 0);
    // The source rectangle starts at zero and has the saved frame's size: 150 - 100 by 90 - 50.
    EXPECT_EQ(g_FloatSourceRect.right, 50);
    EXPECT_EQ(g_FloatSourceRect.bottom, 40);
    // Marks the tool as busy, so that the end arrives during a placement that has had no click.
    g_ToolState = 1;
    PlaceFloatingImageVectorProc(nullptr, UM_COMMAND_END, 0, 0);
    g_ToolState = 0;
    for (const LayerRecord& l : g_LoadedLayers.records)
        EXPECT_TRUE(!l.info && !l.bits && !l.head);
    EXPECT_EQ(g_FloatShapePlane, nullptr);
    EXPECT_TRUE(List().empty());
    // Green from the refill, not the red that was saved at this point.
    EXPECT_EQ(PixelAt(Base(), 110, 60), kGreen);
}

} // namespace
