// Layer files: the blocks from the highest slot down cut to the frame, read back in ascending
// order; the overwrite through a verified backup; hostile files refused whole; and the
// placement that puts a read file down.
#include "layered_fixture.h"

#include "file/byte_source.h"
#include "file/trailer_chain.h"
#include "frame/copy_move.h"
#include "layer/layer_files.h"
#include "layer/layered_placement.h"
#include "shell/private_messages.h"
#include "shell/user_settings.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

class LayerFilesTest : public LayeredTest {
  protected:
    fs::path folder;
    void SetUp() override {
        LayeredTest::SetUp();
        char templ[] = "/tmp/atelier-lyr-XXXXXX";
        folder = mkdtemp(templ);
        fs::create_directories(folder / "program");
        SetProgramDir((folder / "program").c_str());
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    }
    void TearDown() override {
        FreeLoadedLayerSet(&g_LoadedLayers);
        unsetenv("XDG_DATA_HOME");
        std::error_code ec;
        fs::remove_all(folder, ec);
        LayeredTest::TearDown();
    }
    std::string Path(const char* name) const { return (folder / name).string(); }
    static void Save(const std::string& path) {
        char pattern[] = "*.lyr";
        SaveLayerFile(path.c_str(), pattern);
    }
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The tags of the file's pattern-layer blocks, walking from the end.
    static std::vector<int> BlockTags(const std::string& path) {
        std::vector<int> tags;
        FILE* file = std::fopen(path.c_str(), "rb");
        FileByteSource source(file);
        LoadedLayerSet set = {};
        TrailerRecord r;
        int64_t offset = 0;
        while (FindTrailerBlockFrom(&source, kPatternLayerMarker, &r, &offset, &set) ==
               kBlockRead) {
            tags.push_back(r.tag);
            ++set.nextSlot;
        }
        FreeLoadedLayerSet(&set);
        std::fclose(file);
        return tags;
    }
};

TEST_F(LayerFilesTest, ShownLayersInTheFrameAreWrittenFromTheTopSlotAndReadBackInOrder) {
    PaintLayer(0, {5, 5, 15, 15}, kRed); // reaches out of the frame
    PaintLayer(2, {20, 20, 24, 22}, kBlue);
    PaintLayer(3, {0, 0, 3, 3}, kGreen); // outside the frame
    PaintLayer(4, {20, 20, 22, 22}, kGreen);
    g_LayerTable[4].shown = 0; // hidden: no block
    Frame({10, 10, 30, 30});
    // The active base layer holds the image's bits, so it always has a block.
    Save(Path("set.lyr"));
    EXPECT_EQ(BlockTags(Path("set.lyr")), (std::vector<int>{0, 2, 5}));
    ASSERT_EQ(LoadLayerFile(Path("set.lyr").c_str()), 0);
    const LoadedLayerSet& set = g_LoadedLayers;
    ASSERT_EQ(set.loaded, 3);
    EXPECT_EQ(set.records[0].index, 0);
    EXPECT_EQ(set.records[0].bounds, (Rect{0, 0, 5, 5})); // cut to the frame, frame-relative
    EXPECT_EQ(set.records[1].index, 2);
    EXPECT_EQ(set.records[1].bounds, (Rect{10, 10, 14, 12}));
    EXPECT_EQ(set.width, 20);
    // Put down at (40, 5): each loaded layer lands on its own layer.
    g_CopyTargetRect = {40, 5, 59, 24};
    g_ToolProc = PlaceLayerFileProc;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
    PutDownLayerFile(40, 5, 59, 24);
    EXPECT_EQ(LayerAt(0, 40, 5), kRed);
    EXPECT_EQ(LayerAt(0, 45, 5), kEmpty);
    EXPECT_EQ(LayerAt(2, 50, 15), kBlue);
    EXPECT_EQ(g_FrameRect, (Rect{40, 5, 60, 25}));
    EXPECT_EQ(g_ActiveLayer, kLayeredBaseSlot); // the last layer written
}

TEST_F(LayerFilesTest, AFileWithNoLayerInTheFrameHoldsOnlyItsThumbnailAndFrame) {
    g_LayerTable[kLayeredBaseSlot].shown = 0;
    // A frame that fits the box gives a thumbnail of its own size, wide or tall alike.
    for (Rect frame : {Rect{10, 10, 30, 30}, Rect{10, 10, 40, 22}, Rect{10, 5, 22, 35}}) {
        SCOPED_TRACE(frame.right);
        Frame(frame);
        Save(Path("empty.lyr"));
        std::string bytes = Bytes(Path("empty.lyr"));
        size_t w = size_t(frame.right - frame.left), h = size_t(frame.bottom - frame.top);
        // The thumbnail's rows and record, then the 16-byte frame and its record.
        EXPECT_EQ(bytes.size(), w * h * 3 + 148 + 16 + 148);
        EXPECT_EQ(ReadLayerWindowRect(Path("empty.lyr").c_str()), frame);
        EXPECT_EQ(LoadLayerFile(Path("empty.lyr").c_str()), 0);
        EXPECT_EQ(g_LoadedLayers.loaded, 0);
        std::remove(Path("empty.lyr").c_str());
    }
}

TEST_F(LayerFilesTest, ReplacingGoesThroughAVerifiedBackupAndEveryFailureKeepsTheOldFile) {
    PaintLayer(0, {10, 10, 12, 12}, kRed);
    Frame({10, 10, 20, 20});
    Put(Path("old.lyr"), "old layers");
    AnswerLayeredBoxes(1, IDCANCEL); // "No, Just Exit"
    Save(Path("old.lyr"));
    EXPECT_EQ(Bytes(Path("old.lyr")), "old layers");

    Put((folder / "program" / "Temp").string(), "a file where the folder belongs");
    AnswerLayeredBoxes(2, IDOK);
    Save(Path("old.lyr"));
    DispatchPendingMessages(100);
    ASSERT_EQ(s_layeredBoxes.size(), 1u);
    EXPECT_EQ(s_layeredBoxes[0], UiText(1371));
    EXPECT_EQ(Bytes(Path("old.lyr")), "old layers");
    fs::remove(folder / "program" / "Temp");

    // Files may not grow past 1000 bytes: the backup is made, the new file cannot be.
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = {1000, saved.rlim_max};
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    AnswerLayeredBoxes(2, IDOK);
    Save(Path("old.lyr"));
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    DispatchPendingMessages(100);
    ASSERT_EQ(s_layeredBoxes.size(), 1u);
    EXPECT_EQ(s_layeredBoxes[0], UiText(1375));
    EXPECT_EQ(Bytes(Path("old.lyr")), "old layers");

    AnswerLayeredBoxes(1, IDOK);
    Save(Path("old.lyr"));
    DispatchPendingMessages(100);
    EXPECT_TRUE(s_layeredBoxes.empty());
    EXPECT_EQ(BlockTags(Path("old.lyr")), (std::vector<int>{0, 5}));
    EXPECT_FALSE(fs::exists(folder / "program" / "Temp" / "old.lyr")); // sent to the trash
}

TEST_F(LayerFilesTest, HostileFilesAreRefusedWholeAndPlaceNothing) {
    g_LayerTable[kLayeredBaseSlot].shown = 0;
    PaintLayer(0, {10, 10, 12, 12}, kRed);
    Frame({10, 10, 20, 20});
    Save(Path("good.lyr"));
    const std::string good = Bytes(Path("good.lyr"));
    // The one block's tail: record at -1416 - 164 - thumbnail, counted from its trailer.
    size_t thumbnail = 10 * 10 * 3 + 148, frame = 16 + 148;
    size_t blockEnd = good.size() - thumbnail - frame;
    size_t record = blockEnd - 1416, header = record + 200;
    auto patched = [&](size_t at, int32_t value) {
        std::string b = good;
        std::memcpy(b.data() + at, &value, 4);
        return b;
    };
    std::string thirteen = good.substr(0, blockEnd);
    std::string block = good.substr(0, blockEnd);
    for (int i = 0; i < 12; ++i)
        thirteen += block;
    thirteen += good.substr(blockEnd);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"index beyond the table", patched(record + 56, 12)},
        {"negative left", patched(record + 76, -1)},
        {"header wider than its bounds", patched(header + 4, 3)},
        {"block size below its tail", patched(blockEnd - 148 + 44, 1000)},
        {"more than 12 blocks", thirteen},
    };
    for (const Case& c : cases) {
        Put(Path("bad.lyr"), c.bytes);
        AnswerLayeredBoxes(1);
        EXPECT_EQ(LoadLayerFile(Path("bad.lyr").c_str()), 1) << c.name;
        DispatchPendingMessages(100);
        EXPECT_EQ(g_LoadedLayers.loaded, 0) << c.name;
        EXPECT_EQ(s_layeredBoxes.size(), 1u) << c.name;
    }
    // A frame block of the wrong size reads as no frame.
    std::string shortFrame = good;
    std::memcpy(shortFrame.data() + shortFrame.size() - 148 + 44, "\xA0\0\0\0", 4);
    Put(Path("frame.lyr"), shortFrame);
    EXPECT_EQ(ReadLayerWindowRect(Path("frame.lyr").c_str()), (Rect{0, 0, 0, 0}));
}

TEST_F(LayerFilesTest, APlacementAsLargeAsTheImageIsPutDownAtOnce) {
    PaintLayer(1, {0, 0, kWidth, kHeight}, kBlue);
    PaintLayer(0, {0, 0, 2, 2}, kRed);
    Frame({0, 0, kWidth, kHeight});
    g_LayerTable[kLayeredBaseSlot].shown = 0;
    Save(Path("all.lyr"));
    ASSERT_EQ(LoadLayerFile(Path("all.lyr").c_str()), 0);
    ASSERT_EQ(g_LoadedLayers.loaded, 2);
    g_LoadedLayers.records[0].index = 9; // beyond the layers in use: neither shown nor written
    PaintLayer(0, {0, 0, 2, 2}, kGreen);
    g_ToolProc = PlaceLayerFileProc;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
    DispatchPendingMessages(100);
    EXPECT_EQ(LayerAt(0, 0, 0), kGreen);
    EXPECT_EQ(LayerAt(1, 30, 20), kBlue);
    EXPECT_EQ(g_FrameRect, (Rect{0, 0, kWidth, kHeight}));
}

} // namespace
