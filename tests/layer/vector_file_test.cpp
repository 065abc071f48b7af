// Vector image files: what Save in Vector Mode writes, what Read loads back into the loaded
// layer set, and the files it refuses as a whole.
#include "../support/window_classes.h"
#include "box_answer.h"
#include "layer_fixture.h"

#include "file/floating_image.h"
#include "frame/frame_state.h"
#include "layer/pattern_layer_block.h"
#include "layer/vector_file.h"
#include "layer/vector_render.h"
#include "shell/ui_string.h"

#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Saves a small scene from the frame, takes the bytes apart as a chain of blocks, and loads them
// back from memory into g_LoadedLayers. The chain is read from the end of the file, because each
// block ends in a record that gives its size. Other tests change the image or the base raster
// between saving and loading, spoil single fields, or make the save fail, and then check that no
// partial result is left. The loaded set is global and is freed after each test.
constexpr Bgr kRed = {0, 0, 255};
constexpr uint32_t kBlueRef = 0xFF0000; // a colour reference: red in the low byte

// One link of the chain. Its record takes the last kTrailerRecordSize bytes, so the record starts
// at start + size - kTrailerRecordSize.
struct Block {
    size_t start; // the payload's first byte
    size_t size;  // with the record
    std::string marker;
    int32_t kind;
    uint8_t tag;
};

// Copies the bytes instead of casting the pointer, since fields may lie at unaligned offsets. The
// range isn't checked: at + 4 must not pass the end.
int32_t IntAt(const std::string& bytes, size_t at) {
    int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

void PutIntAt(std::string& bytes, size_t at, int32_t v) {
    std::memcpy(bytes.data() + at, &v, 4);
}

// The chain from the end, last block first.
std::vector<Block> WalkBlocks(const std::string& bytes) {
    // Starts at the end of the file and steps back by the size stored at offset 44 of each record,
    // which includes the record itself. The walk ends when less than a record is left or the size
    // can't be right. A size of 0 would otherwise repeat the same block for ever, and a negative
    // one turns into a huge size_t that exceeds end.
    std::vector<Block> blocks;
    size_t end = bytes.size();
    while (end >= size_t(kTrailerRecordSize)) {
        size_t record = end - kTrailerRecordSize;
        size_t size = size_t(IntAt(bytes, record + 44));
        if (size < size_t(kTrailerRecordSize) || size > end) break;
        blocks.push_back({end - size, size, std::string(bytes.data() + record),
                          IntAt(bytes, record + 32), uint8_t(bytes[record + 48])});
        end -= size;
    }
    return blocks;
}

// A file that can't be opened gives an empty string, which is why the callers check the content.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Loads from memory, so a spoiled variant needs no file of its own. The bytes outlive the call,
// and the source lives just as long as the load.
int LoadBytes(const std::string& bytes) {
    MemoryByteSource source(reinterpret_cast<const uint8_t*>(bytes.data()), int64_t(bytes.size()));
    return LoadVectorImageSource(&source);
}

// True when no record holds a header, pixels or an object list and the shape plane is gone too; a
// refused load must leave the set like this.
bool SetIsEmpty() {
    for (const LayerRecord& l : g_LoadedLayers.records)
        if (l.info || l.bits || l.head) return false;
    return g_FloatShapePlane == nullptr;
}

int32_t NodeCount(const VectorObject* text) {
    return static_cast<const TextData*>(text->data)->nodeCount;
}

// Accepts a record without a list, which gives an empty result, and skips the sentinel head.
std::vector<const VectorObject*> ListOf(const LayerRecord& l) {
    std::vector<const VectorObject*> all;
    for (const VectorObject* o = l.head ? l.head->next : nullptr; o; o = o->next)
        all.push_back(o);
    return all;
}

class VectorFileTest : public LayerTest {
  protected:
    void SetUp() override {
        SetUpImage(200, 120);
        savedTransparent = g_TransparentColour;
        AllocFramePlane();
        EnterVectorMode();
        // The process id in the name keeps test runs at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("vector_file_" + std::to_string(getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        FreeLoadedLayers();
        fs::remove_all(folder);
        g_FrameRect = {-1, -1, -1, -1};
        LayerTest::TearDown();
    }
    LayerRecord& Objects() { return g_LayerTable[kObjectLayerSlot]; }
    LayerRecord& Base() { return g_LayerTable[kBaseLayerSlot]; }
    // The frame lives in two places, the rectangle and the border marked in the frame plane, and
    // both are set here so that they agree.
    void Frame(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        SetFrameRect(left, top, right, bottom);
        MarkFrameBorder(left, top, right, bottom);
    }
    // The frame (100, 50)-(150, 90) over a red base pixel, a box inside, a line half in,
    // a box outside and a 12-character text inside.
    void DrawScene() {
        SetPixel(Base().bits, 110, 60, kRed);
        AddBox(&Objects(), kObjectRect, {105, 55, 120, 70}, kBlueRef, 1);
        AddLine(&Objects(), {140, 80}, {170, 80}, kBlueRef);
        AddBox(&Objects(), kObjectEllipse, {10, 10, 30, 30}, kBlueRef, 0);
        VectorObject* text = AddText(&Objects(), 12, kBlueRef);
        // The text is moved into the frame by its transform; its glyph nodes stay as AddText made
        // them.
        text->transform.dx = 100, text->transform.dy = 60;
        Frame(100, 50, 150, 90);
    }
    std::string SaveScene() {
        DrawScene();
        fs::path path = folder / "scene.bmp";
        // EXPECT is used because a fatal assertion can't stand in a function that returns a value.
        EXPECT_EQ(SaveVectorImageFile(path.c_str()), 1);
        return ReadBytes(path);
    }

    fs::path folder;
};

TEST_F(VectorFileTest, SavedFileIsTheBlockChainAndReadsBack) {
    DrawScene();
    // Noted before the save, which writes a selection of the objects and must leave the live list
    // and its bounds alone.
    Rect liveBounds = Objects().objectBounds;
    int32_t liveCount = Objects().objectCount;
    fs::path path = folder / "scene.bmp";
    ASSERT_EQ(SaveVectorImageFile(path.c_str()), 1);
    std::string bytes = ReadBytes(path);
    // No image data before the first block: the raster block's PCX stream starts the file.
    ASSERT_FALSE(bytes.empty());
    // A PCX header begins with the byte 0x0A.
    EXPECT_EQ(uint8_t(bytes[0]), 0x0A);
    std::vector<Block> blocks = WalkBlocks(bytes);
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].marker, kWindowBlockMarker);
    EXPECT_EQ(blocks[1].marker, kHeaderBlockMarker);
    EXPECT_EQ(blocks[1].kind, -24);
    EXPECT_EQ(blocks[2].marker, kPatternLayerMarker);
    EXPECT_EQ(blocks[2].tag, 'v');
    EXPECT_EQ(blocks[3].tag, 'b');
    EXPECT_EQ(blocks[3].start, 0u);
    // Thumbnail: a 50 x 40 frame fits the box as it is; rows padded to 50 / 8 * 8 + 8 pixels.
    EXPECT_EQ(blocks[1].size, size_t(kTrailerRecordSize + 56 * 40 * 3));
    // The frame corner precedes the object block's record; the live layer is unchanged.
    size_t objectRecord = blocks[2].start + blocks[2].size - kPatternBlockTail;
    // The corner is stored in the eight bytes before the object record, x first and then y.
    EXPECT_EQ(IntAt(bytes, objectRecord - 8), 100);
    EXPECT_EQ(IntAt(bytes, objectRecord - 4), 50);
    // Offset 108 of the object record holds the number of objects: three of the four, since the
    // ellipse at (10, 10)-(30, 30) misses the frame.
    EXPECT_EQ(IntAt(bytes, objectRecord + 108), 3);
    EXPECT_EQ(Objects().objectCount, liveCount);
    EXPECT_EQ(Objects().objectBounds.left, liveBounds.left);
    EXPECT_EQ(Objects().objectBounds.right, liveBounds.right);

    ASSERT_EQ(LoadBytes(bytes), kLoadRead);
    EXPECT_EQ(g_LoadedLayers.loaded, 2);
    // The loaded size is the frame's: 150 - 100 = 50 and 90 - 50 = 40.
    EXPECT_EQ(g_LoadedLayers.width, 50);
    EXPECT_EQ(g_LoadedLayers.height, 40);
    const LayerRecord& objects = g_LoadedLayers.records[kObjectLayerSlot];
    const LayerRecord& raster = g_LoadedLayers.records[kBaseLayerSlot];
    EXPECT_EQ(objects.kind, kLayerObjects);
    EXPECT_EQ(objects.savedFrameCorner.x, 100);
    EXPECT_EQ(objects.savedFrameCorner.y, 50);
    std::vector<const VectorObject*> read = ListOf(objects);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0]->type, kObjectRect);
    // The line half inside the frame comes back whole.
    const auto* line = static_cast<const LineData*>(read[1]->data);
    // Points keep their image coordinates in the file; the saved corner is what relates them to
    // the frame.
    EXPECT_EQ(line->points[0].x, 140);
    EXPECT_EQ(line->points[1].x, 170);
    EXPECT_EQ(read[2]->type, kObjectText);
    // Each of the 12 characters takes five glyph nodes.
    EXPECT_EQ(NodeCount(read[2]), 12 * 5);
    EXPECT_EQ(read[2]->transform.dx, 100);
    // The objects' raster is drawn relative to the saved corner: the box's edge at (105, 55).
    Bgr edge;
    std::memcpy(&edge, objects.bits + (size_t(39 - 5) * 50 + 5) * 3, 3);
    // Rows are stored bottom up without padding. (105, 55) less the corner (100, 50) is (5, 5), so
    // the pixel is in stored row 39 - 5 = 34, at byte (34 * 50 + 5) * 3 = 5115. The colour
    // reference 0xFF0000 becomes blue in the first of the three bytes.
    EXPECT_EQ(edge, (Bgr{255, 0, 0}));
    EXPECT_EQ(raster.kind, kLayerRaster);
    EXPECT_EQ(raster.bounds.right, 50);
    Bgr red;
    // The pixel set at (110, 60) is (10, 10) in the frame, so it is in stored row 29.
    std::memcpy(&red, raster.bits + (size_t(39 - 10) * 50 + 10) * 3, 3);
    EXPECT_EQ(red, kRed);
}

TEST_F(VectorFileTest, FrameMissingTheBaseRasterWritesNoRasterBlock) {
    DrawScene();
    // A base raster that covers only the image's top-left corner.
    FreeBlock(Base().bits == g_ImageBits ? nullptr : Base().bits);
    Base().bits = static_cast<uint8_t*>(AllocOrWarn(20 * 20 * 3, 1));
    // These bounds end at (20, 20) and don't reach the frame, which starts at (100, 50). The save
    // therefore leaves out the raster block and three blocks remain.
    Base().bounds = {0, 0, 20, 20};
    fs::path path = folder / "objects.pcx";
    ASSERT_EQ(SaveVectorImageFile(path.c_str()), 1);
    std::string bytes = ReadBytes(path);
    EXPECT_EQ(WalkBlocks(bytes).size(), 3u);
    ASSERT_EQ(LoadBytes(bytes), kLoadRead);
    EXPECT_EQ(g_LoadedLayers.loaded, 1);
    EXPECT_EQ(ListOf(g_LoadedLayers.records[kObjectLayerSlot]).size(), 3u);
    EXPECT_EQ(g_LoadedLayers.records[kBaseLayerSlot].bits, nullptr);
    FreeBlock(Base().bits);
    // The test allocated this raster itself, so it frees it and clears the pointer before the
    // fixture's teardown can meet a stale one.
    Base().bits = nullptr;
}

TEST_F(VectorFileTest, RasterLargerThanTheImageIsCutToIt) {
    std::string bytes = SaveScene();
    // The scene was saved from a 200 x 120 image. The layers are reset and the image replaced by a
    // 30 x 20 one before loading, so the stored 50 x 40 raster is too large both ways.
    ResetLayerTable();
    FreeImageBuffers();
    SetUpImage(30, 20);
    ASSERT_EQ(LoadBytes(bytes), kLoadRead);
    const LayerRecord& raster = g_LoadedLayers.records[kBaseLayerSlot];
    EXPECT_EQ(raster.bounds.right, 30);
    EXPECT_EQ(raster.bounds.bottom, 20);
    EXPECT_EQ(raster.info->header.width, 30);
    EXPECT_EQ(LoadedPlacementWidth(), 30);
    // The red pixel at (10, 10) of the frame survives the cut, in its top rows.
    Bgr red;
    // The cut keeps the top left part. With 20 rows of 30 pixels, frame row 10 is stored row 19 -
    // 10 = 9, at byte (9 * 30 + 10) * 3 = 840.
    std::memcpy(&red, raster.bits + (size_t(19 - 10) * 30 + 10) * 3, 3);
    EXPECT_EQ(red, kRed);
}

// Each case spoils one field of a saved file; every one is refused whole, nothing kept.
TEST_F(VectorFileTest, UnsoundFilesAreRefusedWhole) {
    const std::string saved = SaveScene();
    const std::vector<Block> blocks = WalkBlocks(saved);
    // The chain runs from the end of the file, so the object block is the third found and the
    // raster block the fourth.
    const Block& objects = blocks[2];
    const Block& raster = blocks[3];
    size_t objectTrailer = objects.start + objects.size - kTrailerRecordSize;
    size_t rasterRecord = raster.start + raster.size - kPatternBlockTail;
    size_t rasterHeader = rasterRecord + 200;
    // The text is the third object: box node and data, line node and data, then its node.
    size_t textNode = objects.start + (52 + 68) + (52 + 4860);
    struct Case {
        const char* what;
        // The offsets arrive in the order of the call below: object trailer, raster record, raster
        // header, text node, first object node. They share one type, so the compiler won't notice
        // a swap.
        void (*spoil)(std::string&, size_t, size_t, size_t, size_t, size_t);
    };
    // In the count cases, t - 1268 is the start of the object record, whose offset 108 holds the
    // object count.
    const Case cases[] = {
        {"a third pattern-layer block",
         [](std::string& b, size_t, size_t, size_t, size_t, size_t) {
             // The extra block is a sound copy of the object block. Put at the front of the file,
             // it is the last one met when reading from the end.
             std::vector<Block> chain = WalkBlocks(b);
             b.insert(0, b.substr(chain[2].start, chain[2].size));
         }},
        {"block size 0",
         [](std::string& b, size_t t, size_t, size_t, size_t, size_t) { PutIntAt(b, t + 44, 0); }},
        {"block size below 148", [](std::string& b, size_t t, size_t, size_t, size_t,
                                    size_t) { PutIntAt(b, t + 44, 100); }},
        {"block size past the file", [](std::string& b, size_t t, size_t, size_t, size_t,
                                        size_t) { PutIntAt(b, t + 44, 1 << 30); }},
        {"pattern block below its tail", [](std::string& b, size_t t, size_t, size_t, size_t,
                                            size_t) { PutIntAt(b, t + 44, 1000); }},
        {"block kind 7",
         [](std::string& b, size_t t, size_t, size_t, size_t, size_t) { PutIntAt(b, t + 32, 7); }},
        {"stream narrower than its header",
         [](std::string& b, size_t, size_t r, size_t h, size_t, size_t) {
             // The header width and the right bound both become 49, so they agree with each other
             // and only the stream, still 50 wide, contradicts them.
             PutIntAt(b, h + 4, 49);
             PutIntAt(b, r + 84, 49);
         }},
        {"negative raster bounds",
         [](std::string& b, size_t, size_t r, size_t, size_t, size_t) {
             // Left and right move together, from 0 and 50 to -5 and 45, so the width stays right
             // and the negative edge is the one thing wrong.
             PutIntAt(b, r + 76, -5);
             PutIntAt(b, r + 84, 45);
         }},
        {"raster beyond the image",
         [](std::string& b, size_t, size_t r, size_t, size_t, size_t) {
             // The width is again 50, but the raster now starts at column 400 of an image 200
             // wide.
             PutIntAt(b, r + 76, 400);
             PutIntAt(b, r + 84, 450);
         }},
        {"object count beyond the bytes", [](std::string& b, size_t t, size_t, size_t, size_t,
                                             size_t) { PutIntAt(b, t - 1268 + 108, 1 << 28); }},
        {"one object more than stored", [](std::string& b, size_t t, size_t, size_t, size_t,
                                           size_t) { PutIntAt(b, t - 1268 + 108, 4); }},
        {"glyph node count beyond the bytes",
         [](std::string& b, size_t, size_t, size_t, size_t text, size_t) {
             // The text's data follows its 52-byte node, and the glyph node count is at offset 44
             // of that data.
             PutIntAt(b, text + 52 + 44, 1 << 26);
         }},
        {"node type 9", [](std::string& b, size_t, size_t, size_t, size_t,
                           size_t first) { PutIntAt(b, first, 9); }},
        {"not a vector file", [](std::string& b, size_t, size_t, size_t, size_t,
                                 size_t) { b = std::string(4000, 'x'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils a fresh copy, so the changes don't add up.
        std::string bytes = saved;
        c.spoil(bytes, objectTrailer, rasterRecord, rasterHeader, textNode, objects.start);
        EXPECT_EQ(LoadBytes(bytes), kLoadUnreadable);
        EXPECT_TRUE(SetIsEmpty());
    }
}

TEST_F(VectorFileTest, FailedSaveKeepsTheOldFileAndSays1367) {
    if (!g_hLanguageModule) g_hLanguageModule = LoadModule(TEXTPACK_PATH);
    ASSERT_NE(g_hLanguageModule, nullptr);
    DrawScene();
    // A folder where the file should go: the finished file cannot take its place.
    fs::path occupied = folder / "taken.bmp";
    // The inner folder makes the target a non-empty directory, which a finished file can't replace
    // by renaming.
    fs::create_directories(occupied / "inside");
    s_boxAnswers = 0;
    // Arranged before the save, which would otherwise wait at its message box.
    AnswerNextBoxWith(IDOK);
    EXPECT_EQ(SaveVectorImageFile(occupied.c_str()), 0);
    EXPECT_EQ(s_boxAnswers, 1);
    EXPECT_TRUE(fs::is_directory(occupied / "inside"));
    // No temporary file is left beside it.
    int files = 0;
    // Looks at the folder itself, not below it, so a temporary file left next to the target would
    // be counted.
    for (const auto& entry : fs::directory_iterator(folder))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 0);
}

TEST_F(VectorFileTest, EscDuringTheRasterLeavesTheOldFileWithoutAMessage) {
    DrawScene();
    fs::path path = folder / "kept.bmp";
    { std::ofstream(path) << "old"; }
    WindowHandle keys = CreateMessageWindow("VectorFileKeys", DefWindowProc);
    // The key press is already queued when the save starts. The window exists to give the message
    // a receiver.
    PostMessage(keys, WM_KEYDOWN, VK_ESCAPE, 0);
    s_boxAnswers = 0;
    // A cancelled save returns 0 just as a failed one does; the difference is that no box appears.
    EXPECT_EQ(SaveVectorImageFile(path.c_str()), 0);
    Message m;
    // Removes key messages that are still queued, so they can't cancel something in a later test.
    while (PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, true)) {
    }
    DestroyWindow(keys);
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(s_boxAnswers, 0);
}

} // namespace
