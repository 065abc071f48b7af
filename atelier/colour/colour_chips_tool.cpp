/*
 * Carries the chip table from the start of the command to its placing in the image. Start collects
 * the colours, refuses a table that is too large, opens the grid and panel and builds the floating
 * table; mouse moves drag it, a left click commits it and asks for the command to end, and End
 * releases everything. Two command records share this path and differ only in whether colours come
 * from the frame or the current card. Whatever changes the table's look while it floats goes
 * through RebuildColourChipsFloat, which puts it back at the last known cursor point.
 */
#include "colour/colour_chips.h"
#include "colour/colour_state.h"
#include "colour/float_follow.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"
#include "file/floating_image.h"
#include "file/floating_place.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/program_texts.h"
#include "shell/ui_string.h"
#include "tools/text_tool.h"

#include "platform/font_dialog.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdlib>

SubCommandTable<3> PlaceColourChipsSubCommands;
SubCommandTable<3> PlaceColourChipsImportSubCommands;
CommandRecord g_PlaceColourChipsRecord = {863,
                                          0,
                                          nullptr,
                                          {},
                                          "PlaceColourChips",
                                          "PlaceColourChips",
                                          kKindTool,
                                          0,
                                          3,
                                          0,
                                          TableAction(PlaceColourChipsSubCommands)};
CommandRecord g_PlaceColourChipsImportRecord = {863,
                                                697,
                                                nullptr,
                                                {},
                                                "PlaceColourChips",
                                                "PlaceColourChips",
                                                kKindTool,
                                                0,
                                                3,
                                                0,
                                                TableAction(PlaceColourChipsImportSubCommands)};

namespace {

constexpr int kTextTooManyColours = 248;
constexpr int kNameRecord = 1, kRgbRecord = 2, kFontRecord = 3;
constexpr int kFontTemplate = 1542;
constexpr int32_t kFloating = 2;

// The label flags are shared by both variants, so button states are always written to both tables.
CommandRecord* const kTables[2] = {PlaceColourChipsSubCommands, PlaceColourChipsImportSubCommands};

void ShowFlagsOnButtons() {
    for (CommandRecord* t : kTables) {
        t[kNameRecord].state = g_ChipShowName;
        t[kRgbRecord].state = g_ChipShowRgb;
        t[kFontRecord].state = 0;
    }
}

void EndWithText(int text) {
    WarnUiText(text);
    SendToMain(UM_COMMAND_END, 0, 0);
}

// The two blocks come from different allocators: chipColours from AllocOrWarn and tablePixels from
// malloc. Each has to go back to its own.
void FreeChipList() {
    ColourChipList& l = g_ChipList;
    FreeBlock(l.chipColours);
    std::free(l.tablePixels);
    l.chipColours = nullptr, l.tablePixels = nullptr;
    l.chipCount = 0, l.fromCard = 0;
}

void Start(int fromCard) {
    // Only the frame variant needs a frame; left is -1 when there is none.
    if (!fromCard && g_FrameRect.left == -1) {
        WarnNoFrame();
        SendToMain(UM_COMMAND_END, 0, 0);
        return;
    }
    ColourChipList& l = g_ChipList;
    l.fromCard = fromCard;
    // Collecting appends behind chipCount, so a count left over would keep old chips.
    l.chipCount = 0;
    l.chipColours = static_cast<uint32_t*>(AllocOrWarn(kMaxChips * sizeof(uint32_t), 1));
    // Only the frame variant can fail here, on its 41st distinct colour.
    if (!CollectChipColours()) return EndWithText(kTextTooManyColours);
    // Starts zeroed so that a failed sizing with width still 0 means no chips. That case goes on
    // with an empty table, to which colours can be picked.
    ChipTableSize size = {};
    // A table larger than the image could neither float nor be put down.
    if (!ComputeChipTableSize(g_ChipColumns, g_ChipResizePercent, &size) && size.width > 0)
        return EndWithText(kOwnTextChipsTableTooLarge);
    ShowFlagsOnButtons();
    g_FloatDragPoint = 0;
    l.hChipSelection = RegisterImportColourSelectionClass(g_hMainWindow);
    SendToMain(UM_TOOL_STATE, MakeLParam(kFloating, 3), LPARAM(ColourChipsPanelProc));
    g_FloatSourceRect = BuildColourChipsTable();
    g_FloatShapePlane = nullptr;
    // Nothing is on screen yet, and PutDown commits nothing while left is -1.
    g_ChipsFloatRect.left = -1;
}

void End() {
    ColourChipList& l = g_ChipList;
    // The grid paints from the chip list, so its window goes before the list is freed.
    if (l.hChipSelection) DestroyWindow(l.hChipSelection);
    l.hChipSelection = nullptr;
    if (g_ToolState == kFloating) FreeFloatingImage(0);
    FreeChipList();
    SendToMain(UM_REDRAW_VIEW, 2, MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
}

Point ImagePoint(WindowHandle window, LPARAM lParam) {
    return WindowToImagePoint(window, PointX(lParam), PointY(lParam));
}

int TableExists() {
    return g_FloatBitmap.bits && g_FloatSourceRect.left != -1;
}

void MoveTable(WindowHandle window, Point p) {
    // Kept even when there is no table, so that one built later appears at the cursor.
    g_ChipsCursorPoint = p;
    if (TableExists()) FollowFloatToPoint(window, &g_ChipsFloatRect, p, g_FloatDragPoint, 1);
}

void PutDown() {
    const Rect& r = g_ChipsFloatRect;
    if (TableExists() && r.left != -1) CommitFloatingImage(r.left, r.top, r.right, r.bottom);
    // The click ends the command whether or not there was a table to commit.
    SendToMain(UM_COMMAND_END, 0, 0);
}

void NextDragPoint(WindowHandle window) {
    // Cycles through five drag points, 0 to 4 and back to 0. With the cursor outside the view, the
    // new point takes effect at the next move.
    g_FloatDragPoint = (g_FloatDragPoint + 1) % 5;
    Point p;
    if (CursorImagePointInside(window, &p)) MoveTable(window, p);
}

void PickColour(LPARAM lParam) {
    if (!lParam) return;
    // Tested before the lookup, so a full list beeps even for a colour it already holds. With room
    // left, such a colour changes nothing in the list.
    if (g_ChipList.chipCount >= kMaxChips) return Beep();
    // The message carries a pointer to a COLORREF, not the colour itself.
    AddChipColour(*reinterpret_cast<const uint32_t*>(lParam));
    if (g_ChipList.hChipSelection) InvalidateRect(g_ChipList.hChipSelection, nullptr, true);
    RebuildColourChipsFloat();
}

void ToggleFlag(int32_t* flag, int record) {
    *flag = !*flag;
    for (CommandRecord* t : kTables)
        t[record].state = *flag;
    RebuildColourChipsFloat();
}

} // namespace

// Needed after each change to columns, percentage, font, labels or chips. These changes come from
// panels and buttons, which give no image position, so the stored cursor point is used.
void RebuildColourChipsFloat() {
    Rect& shown = g_ChipsFloatRect;
    FreeFloatingImage(0);
    g_FloatSourceRect = BuildColourChipsTable();
    if (g_FloatSourceRect.left != -1) {
        FollowFloatToPoint(g_hDrawArea, &shown, g_ChipsCursorPoint, g_FloatDragPoint, 1);
        return;
    }
    // The old rectangle is still needed to take the table off the screen, so it is marked as none
    // only afterwards.
    HideFloatForPan(g_hDrawArea, shown);
    shown.left = -1;
}

LRESULT PlaceColourChipsProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        return Start(0), 0;
    case UM_COMMAND_END:
        return End(), 0;
    case WM_MOUSEMOVE:
        // While the right button is down the table stays hidden and moves are ignored; releasing
        // it shows the table again at the cursor.
        if (g_ToolState == kFloating && !(wParam & MK_RBUTTON))
            MoveTable(window, ImagePoint(window, lParam));
        return 0;
    case WM_RBUTTONDOWN:
        if (g_ToolState == kFloating && TableExists()) HideFloatForPan(window, g_ChipsFloatRect);
        return 0;
    case WM_RBUTTONUP:
        if (g_ToolState == kFloating) MoveTable(window, ImagePoint(window, lParam));
        return 0;
    case WM_LBUTTONDOWN:
        if (g_ToolState == kFloating) PutDown();
        return 0;
    case UM_COLOUR_PICKED:
        if (g_ToolState == kFloating) PickColour(lParam);
        return 0;
    case UM_TOOL_NEXT_POINT:
        return NextDragPoint(window), 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT PlaceColourChipsImportProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                   LPARAM lParam) {
    // Only the start differs, taking the colours from the card; every other message is handled as
    // in the frame variant.
    if (message == UM_COMMAND_START) return Start(1), 0;
    return PlaceColourChipsProc(window, message, wParam, lParam);
}

void ShowColourNameCmd() {
    ToggleFlag(&g_ChipShowName, kNameRecord);
}

void ShowRgbValueCmd() {
    ToggleFlag(&g_ChipShowRgb, kRgbRecord);
}

void ColourChipsSelectFontCmd() {
    FontRequest request;
    request.owner = g_hMainWindow;
    request.flags = CF_INITTOLOGFONTSTRUCT | CF_SCREENFONTS | CF_SHOWHELP | CF_EFFECTS |
                    CF_ENABLEHOOK | CF_ENABLETEMPLATE | CF_LIMITSIZE;
    request.font = g_ChipFont;
    // g_CurrentColour is in blue, green, red order, hence the reversed indices.
    request.colour = MakeColour(g_CurrentColour[2], g_CurrentColour[1], g_CurrentColour[0]);
    request.minSize = 1;
    // The size limit is the image's shorter side, but at least 1 so that it never drops below
    // minSize.
    request.maxSize = std::max(1, std::min(g_ImageWidth, g_ImageHeight));
    request.templateModule = g_hLanguageModule;
    request.templateId = kFontTemplate;
    request.hook = FontDialogHookProc;
    // Cancelling keeps the old font. Only the font is taken back from the request, not its colour.
    if (RunFontDialog(&request)) g_ChipFont = request.font;
    for (CommandRecord* t : kTables)
        t[kFontRecord].state = 0;
    RebuildColourChipsFloat();
}

// Record 0 is the tool itself, run by the window procedure passed as head. The others must sit at
// kNameRecord, kRgbRecord and kFontRecord, because the button states are written through those
// indices.
void FillPlaceColourChipsSubCommands(CommandRecord* t, WindowProc head) {
    SetCommandRecord(&t[0], 863, 0, "PlaceColourChips", "PlaceColourChips", kKindImmediate, 0, 0, 0,
                     ToolAction(head));
    SetCommandRecord(&t[kNameRecord], 866, 0, "ShowColourName", "ShowColourName", kKindSelfToggling,
                     1, 0, 0, HandlerAction(ShowColourNameCmd));
    SetCommandRecord(&t[kRgbRecord], 865, 0, "GROUPBYNUMBER", "GROUPBYNUMBER", kKindSelfToggling, 1,
                     0, 0, HandlerAction(ShowRgbValueCmd));
    SetCommandRecord(&t[kFontRecord], 1066, 0, "SelectFont", "SelectFont", kKindImmediate, 0, 0, 0,
                     HandlerAction(ColourChipsSelectFontCmd));
}
