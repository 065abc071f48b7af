// The Draping manager: the mode's control window with its eleven buttons, four part slots,
// lettered part strip and pattern box, driving reading, parts, views, saving and Acquire.
#pragma once

#include "drape/drape_state.h"

#include "platform/types.h"

#include <cstdint>

extern WindowHandle g_DrapeWindow;
// The engaged button (1 Read … 10 Acquire), 0 at rest.
extern int32_t g_DrapeManagerState;

constexpr int kDrapeButtonCount = 11;
constexpr int kDrapeSlotCount = 4;

// The manager's layout in client pixels, computed from the base units at the UI scale.
struct DrapeLayout {
    Rect buttons[kDrapeButtonCount + 1]; // 1 .. 11
    Rect slots[kDrapeSlotCount];
    Rect captions[kDrapeSlotCount];
    Rect thumbBoxes[kDrapeSlotCount];
    Rect letters[DRAPE_MAX_PARTS];
    Rect patternBox;
};
extern DrapeLayout g_DrapeLayout;

void LayoutDrapeWindows();
// Registers "Map3DManager" and creates the "Draping" popup owned by `parent`.
WindowHandle CreateMap3DManagerWindow(WindowHandle parent);
LRESULT Map3DManagerWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

void PaintDrapeManagerButton(DcHandle dc, int n);
void PaintDrapePartList(DcHandle dc);
void PaintDrapePartSlot(DcHandle dc, int32_t part);
void PaintDrapePatternBox(DcHandle dc);
// Part p's Area outline traced in blue onto a thumbnail of the picture (rows bottom-up, padded).
void TraceDrapePartOutline(uint8_t* thumb, int32_t part, int32_t thumbWidth, int32_t thumbHeight);
// The cached slot thumbnails released.
void FreeDrapeSlotThumbs();

// Read and Read Pattern: the open dialog, then the picture with its grid file or the pattern.
void ReadDrapePictureCmd();
void ReadDrapePatternCmd();
// 1 when no picture is loaded or the designer agrees that the loaded one is replaced.
int ConfirmPictureReplaced();
// The Save button and the Yes of leaving the mode: 1 only when the picture and its grid file
// were both written; 0 after a cancelled dialog or a failure already reported.
int SaveDrapePicture();
// Acquire's copy: the draped picture's bottom-left w x h block into the image's top-left corner.
void CopyDrapedPictureIntoImage(int32_t w, int32_t h);
