// Through the main window in Knit S2: Copy to Disk Clipboard from its card keeps the frame's
// knit part in the item, where the paste finds it again.
#include "knit_fixture.h"
#include "knit_window_fixture.h"

#include "drawarea/draw_area.h"
#include "file/byte_source.h"
#include "file/floating_image.h"
#include "file/trailer_chain.h"
#include "frame/disk_clipboard.h"
#include "frame/frame_state.h"
#include "knit/knit_command_set.h"
#include "knit/knit_pattern_file.h"
#include "knit/knit_planes.h"

#include "platform/files.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Runs a disk clipboard save through the main window's messages and reads the saved item back. The
// test enters the work mode, fills the knit planes under a frame, sends the card's own record,
// then checks the one file written, first for its trailer block and then through the loader. The
// mode record sits on this helper's stack, so pending messages are dispatched before it returns.
void EnterWorkMode(int32_t mode) {
    CommandRecord r = {};
    SetCommandRecord(&r, 1403, 0, "Mode", "Mode", kKindWorkMode, 0, 0, 0, ModeAction(mode));
    SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(&r));
    DispatchPendingMessages(1000);
}

TEST_F(KnitWindow, KnitS2sDiskClipboardItemCarriesTheFramesKnitInformation) {
    EnterWorkMode(kWorkModeKnitS2);
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS2);
    for (int32_t y = 2; y < 5; ++y)
        for (int32_t x = 3; x < 7; ++x) {
            // Each cell stores its own coordinates as its value, so a shifted, swapped or flipped
            // cell would show in the read-back.
            size_t i = KnitPlaneIndex(x, y);
            g_KnitStitchPlane[i] = 1;
            g_KnitValuePlane[i * 2] = uint8_t(x), g_KnitValuePlane[i * 2 + 1] = uint8_t(y);
        }
    // Right and bottom are exclusive: columns 3 to 6 and rows 2 to 4, just the cells filled above.
    SetFrameRect(3, 2, 7, 5);
    CommandRecord* button = nullptr;
    for (int p = 0; p < kCardRecords; ++p)
        if (std::string(KnitS2Card1[p].nameUp) == "SaveDiskClip") button = &KnitS2Card1[p];
    ASSERT_NE(button, nullptr);
    SendMessage(main, UM_COMMAND_START, 0, LPARAM(button));
    DispatchPendingMessages(1000);

    std::vector<std::string> items;
    ListFolder(DiskClipboardFolder().c_str(), LIST_FILES, items);
    ASSERT_EQ(items.size(), 1u);
    std::string path = DiskClipboardFolder() + items[0];
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    FileByteSource source(file);
    TrailerRecord record;
    // A failed EXPECT carries on, so the file is still closed.
    EXPECT_EQ(FindTrailerBlock(&source, kKnitInformationMarker, &record), 1);
    std::fclose(file);
    // Read back as the paste reads it: the frame's stitches and cells, bottom row first.
    ASSERT_EQ(LoadFileToFloatingImage(path.c_str()), kLoadRead);
    ReadKnitInformation(path.c_str());
    ASSERT_EQ(g_ReadKnitWidth, 4);
    ASSERT_EQ(g_ReadKnitHeight, 3);
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t x = 0; x < 4; ++x) {
            size_t at = size_t(row) * 4 + size_t(x);
            EXPECT_EQ(g_ReadKnitStitchPlane[at], 1);
            EXPECT_EQ(g_ReadKnitValuePlane[at * 2], 3 + x);
            // Row 0 is the frame's bottom row, 4, so index 0 holds (3, 4) and index 11 holds (6,
            // 2).
            EXPECT_EQ(g_ReadKnitValuePlane[at * 2 + 1], 4 - row);
        }
    FreeFloatingImage(1);
}

} // namespace
