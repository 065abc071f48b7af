// The "Knit Print" command of both knit modes: its eight option sub-commands, its panel with
// the scale-down field, and Enter (or OK), which prints the graph or the image.
#pragma once

#include "knit/knit_print_layout.h"
#include "shell/command_records.h"

#include "platform/types.h"

#include <cstdint>

// The head record "Print" and the eight sub-commands; their states are the options.
extern SubCommandTable<8> KnitPrintSubCommands;
void FillKnitPrintSubCommands(CommandRecord* table);

enum KnitPrintOptionRecord {
    kKnitImagePrint = 1,
    kKnitGraphPrint,
    kKnitColourPrint,
    kKnitBWPrint,
    kKnitLifeSizePrint,
    kKnit1PagePrint,
    kScaleDownOutput,
    kOutputToFile,
};
int32_t KnitPrintOption(int record);

// The scale-down divisor, 1..99, kept for the run.
extern int32_t g_KnitPrintScale;
// A custom printout size in inches, from the frame whenever the panel opens.
extern double g_KnitPrintCustomWidth;
extern double g_KnitPrintCustomHeight;
// The size flags no sub-command sets: cleared on every start.
extern int32_t g_KnitPrintTwoByTwo;
extern int32_t g_KnitPrintCustom;
// 1 while Output To File runs, and until the next Enter.
extern int32_t g_KnitPrintToFile;

KnitSizeOptions CurrentKnitSizeOptions();

LRESULT KnitPrintProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT KnitPrintPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintKnitPrintPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                         int bottom);
void KnitImagePrintCmd();
void KnitGraphPrintCmd();
void KnitColourPrintCmd();
void KnitBWPrintCmd();
void KnitLifeSizePrintCmd();
void Knit1PagePrintCmd();
void ScaleDownOutputCmd();
void OutputToFileCmd();
