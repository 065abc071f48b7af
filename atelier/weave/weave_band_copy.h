// The band Copy command: a range of bands chosen on a ruler is copied, then pasted, repeated and
// optionally mirrored, at a band boundary of the same list or (Reflect Copy) of the other one.
// The rulers route their mouse here while Copy or Delete Band(s) runs.
#pragma once

#include "shell/command_records.h"
#include "weave/weave_document.h"

#include "platform/types.h"

#include <cstdint>

extern int32_t g_WeaveCopyMode;   // the band Copy command runs
extern int32_t g_WeaveDeleteMode; // Delete Band(s) runs
extern int32_t g_WeaveRangeSide;  // list of the chosen range: -1 none, 0 warp, 1 weft
extern int32_t g_WeaveMarkSide;   // drag ruler showing the marks while no side is chosen
extern int32_t g_WeaveCopyState;  // 0 nothing chosen, 1 range start chosen, 2 source taken
extern int32_t g_WeaveRangeStart; // band indices of the range, either order; -1 none
extern int32_t g_WeaveRangeEnd;
extern int32_t g_WeaveLastCopyStart; // the last copy's range and list, for Last Copy
extern int32_t g_WeaveLastCopyEnd;
extern int32_t g_WeaveLastCopySide;
extern int32_t g_WeaveRepeatFactor; // 1 to 10
extern int32_t g_WeaveMaintainSize; // Reflect Copy: 1 keep the width in inches, 0 the yarns
extern SubCommandTable<4> g_CopyWeaveSubCommands;

LRESULT CopyWeaveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void CopyMirrWeaveCmd();
void WeaveReflectCopyCmd();
void ContinueWeaveCopyWeaveCmd();
void WeaveLastCopyCmd();
void FillCopyWeaveSubCommands();
// The sub-commands' states: Mirror, Reflect Copy, Carry On.
int WeaveMirrorOn();
int WeaveReflectOn();
int WeaveCarryOnOn();

// WeaveStatus is hidden while Copy or Delete Band(s) runs.
void ShowWeaveStatusWindow(int show);
// The band under a ruler's client point, the list's count beyond the last band.
int32_t BandUnderRulerPoint(int side, Point p);
// Side 0 the warp (horizontal rulers), 1 the weft; `p` is the ruler's client point.
void ChooseCopyRangeClick(int side, WindowHandle ruler, Point p);
void HoverCopyRange(int side, WindowHandle ruler, Point p);
void DeleteBandClick(int side, WindowHandle ruler, Point p);
void HoverDeleteRange(int side, WindowHandle ruler, Point p);
// UM_WEAVE_DROP: 1 when the copied bands were pasted at p.
int PasteCopyAtCursor(int side, WindowHandle ruler, Point p);

// The list a paste goes into: the range's own, or the other one with Reflect Copy.
int WeaveCopyTargetSide();
// A copied band's yarns as the target list takes them.
double ConvertedCopyYarns(const WeaveBand& band);
// Copies bands first..last of the range's list into a new copy buffer; 1 on success.
int StoreBandsInCopyBuffer(int32_t first, int32_t last);
// Inserts the copy buffer, repeated and mirrored as set, at `boundary` of the target list;
// 0 and no change when the list would pass 1000 bands.
int InsertCopiedBands(int side, int32_t boundary);
