/*
 * Runs the knit print command and its options panel. The on/off choices live as states in
 * KnitPrintSubCommands and the sizes in globals; CurrentKnitSizeOptions gathers both into one
 * value. Starting the command needs a frame, resets the choices and hands over the panel
 * procedure, which builds the fields when the panel opens. The OK button stores the fields and
 * then sends character 13 to the draw area, the key that KnitPrintProc answers by printing the
 * graph or the image.
 */
#include "knit/knit_print_command.h"

#include "drawarea/draw_area.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "knit/knit_graph_dialog.h"
#include "knit/knit_print_file.h"
#include "knit/knit_print_printer.h"
#include "knit/knit_tension.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "tools/pen_width_panel.h"
#include "tools/tool_protocol.h"
#include "transform/smooth_spin_field.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

SubCommandTable<8> KnitPrintSubCommands;
int32_t g_KnitPrintScale = 5;
double g_KnitPrintCustomWidth = 0;
double g_KnitPrintCustomHeight = 0;
int32_t g_KnitPrintTwoByTwo = 0;
int32_t g_KnitPrintCustom = 0;
int32_t g_KnitPrintToFile = 0;

namespace {

constexpr int kOkButton = 101, kWidthField = 102, kHeightField = 103, kScaleField = 104;
constexpr int kTextScaleTo = 267;

SpinField s_ScaleSpin = {kScaleField, 145, 28, 39, 1, 99, &g_KnitPrintScale, 101, 0, 0};

struct OptionRecord {
    int32_t tip, help;
    const char* name;
    void (*handler)();
};
// Entry i fills record i + 1, because record 0 is the Print command itself; OutputToFile, the last
// entry, lands in record 8. The order here therefore decides which record an option index reaches.
const OptionRecord kOptions[8] = {
    {997, 541, "KNITIMAGEPRINT", KnitImagePrintCmd},
    {998, 542, "KNITGRAPHPRINT", KnitGraphPrintCmd},
    {1000, 544, "KNITCOLOURPRINT", KnitColourPrintCmd},
    {1001, 545, "KNITBWPRINT", KnitBWPrintCmd},
    {1002, 546, "KNITLIFESIZEPRINT", KnitLifeSizePrintCmd},
    {1004, 548, "KNIT1PAGEPRINT", Knit1PagePrintCmd},
    {1357, 1358, "ScaleDownOutput", ScaleDownOutputCmd},
    {1347, 1348, "OutputToFile", OutputToFileCmd},
};

CommandRecord& Option(int record) {
    return KnitPrintSubCommands[record];
}

// The off list is applied last, so a record named in both lists ends up off.
void SetOptions(std::initializer_list<int> on, std::initializer_list<int> off) {
    for (int r : on)
        Option(r).state = 1;
    for (int r : off)
        Option(r).state = 0;
}

WindowHandle Panel() {
    return g_hFunctionStatusArea;
}

// Width and height are hidden in either case; only the scale field follows the argument. The whole
// panel is erased and repainted because the labels and arrows are painted on it and would
// otherwise stay behind. Option handlers can call this with no panel open.
void ShowSizeFields(bool scale) {
    WindowHandle panel = Panel();
    if (!panel) return;
    ShowDialogItem(panel, kWidthField, false);
    ShowDialogItem(panel, kHeightField, false);
    ShowDialogItem(panel, kScaleField, scale);
    InvalidateRect(panel, nullptr, true);
}

// Picks one choice from each exclusive group: image, colour and one page. The scale is left alone,
// so the last one used comes back the next time the command starts.
void ResetOptions() {
    SetOptions(
        {kKnitImagePrint, kKnitColourPrint, kKnit1PagePrint},
        {kKnitGraphPrint, kKnitBWPrint, kKnitLifeSizePrint, kScaleDownOutput, kOutputToFile});
    g_KnitPrintTwoByTwo = 0;
    g_KnitPrintCustom = 0;
}

void SetFieldText(WindowHandle panel, int id, const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    SetDialogItemText(panel, id, text);
}

// Width and height are shown to three decimals, so 16.66667 appears as 16.667, and the next
// TakeFields stores that rounded number.
void ShowFields(WindowHandle panel) {
    SetFieldText(panel, kWidthField, "%-.3f", g_KnitPrintCustomWidth);
    SetFieldText(panel, kHeightField, "%-.3f", g_KnitPrintCustomHeight);
    ShowSpinValue(panel, s_ScaleSpin);
}

WindowHandle CreateField(WindowHandle panel, int id, int x, int y, int w) {
    Rect c;
    GetClientRect(panel, &c);
    WindowParams p;
    p.className = kEditClass;
    // Without WS_VISIBLE the field starts hidden, which matches the options just after
    // ResetOptions; ShowSizeFields reveals the scale field later.
    p.style = WS_CHILD | WS_TABSTOP;
    p.x = c.left + ScaleX(x), p.y = c.top + ScaleY(y), p.width = ScaleX(w), p.height = ScaleY(14);
    p.parent = panel;
    p.id = id;
    WindowHandle field = CreateWindow(p);
    if (field) SendMessage(field, WM_SETFONT, WPARAM(g_hUiFont), 1);
    return field;
}

void CreateOkButton(WindowHandle panel) {
    Rect c;
    GetClientRect(panel, &c);
    char text[32];
    GetUiString(1192, text, sizeof text);
    WindowParams p;
    p.className = kButtonClass;
    p.text = text;
    p.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    p.width = ScaleX(40), p.height = g_UiFontHeight + 4;
    p.x = c.left + (c.right - c.left - p.width) / 2;
    p.y = c.bottom - ScaleY(30) - g_UiFontHeight;
    p.parent = panel;
    p.id = kOkButton;
    WindowHandle button = CreateWindow(p);
    if (button) SendMessage(button, WM_SETFONT, WPARAM(g_hUiFont), 1);
}

void OpenPanel(WindowHandle panel) {
    const Rect& f = g_FrameRect;
    // The frame's size in inches: 100 stitches across at 5 stitches per inch give 20. Sizes typed
    // in an earlier run are replaced each time the panel opens.
    g_KnitPrintCustomWidth = (f.right - f.left) / g_KnitGauge.stitchesPerInch;
    g_KnitPrintCustomHeight = (f.bottom - f.top) / g_KnitGauge.rowsPerInch;
    CreateField(panel, kWidthField, 75, 15, 50);
    CreateField(panel, kHeightField, 75, 45, 50);
    WindowHandle scale = CreateField(panel, kScaleField, 120, 30, 20);
    // Two characters are enough for the largest scale, 99.
    if (scale) SendMessage(scale, EM_LIMITTEXT, 2, 0);
    ShowFields(panel);
    CreateOkButton(panel);
    s_ScaleSpin.pressed = 0;
    SendToMain(UM_SET_PANEL_PAINTER, 0, LPARAM(PaintKnitPrintPanel));
    SetFocus(panel);
}

// strtod leaves end at the start of the text when it finds no number, so an empty or unreadable
// field keeps the old value, while "12abc" gives 12.
double FieldDouble(WindowHandle panel, int id, double old) {
    char text[32] = "";
    GetDialogItemText(panel, id, text, sizeof text);
    char* end = nullptr;
    double v = std::strtod(text, &end);
    return end != text ? v : old;
}

// The fields as Enter prints with them: the scale only when it is 1 to 99.
void TakeFields(WindowHandle panel) {
    g_KnitPrintCustomWidth = FieldDouble(panel, kWidthField, g_KnitPrintCustomWidth);
    g_KnitPrintCustomHeight = FieldDouble(panel, kHeightField, g_KnitPrintCustomHeight);
    TakeSpinFieldText(panel, s_ScaleSpin);
    // Writes the accepted values back, so that the panel shows the numbers the print will use.
    ShowFields(panel);
}

void OnPanelCommand(WindowHandle panel, WPARAM wParam) {
    int id = LowWord(wParam);
    if (id == kOkButton || id == IDOK) {
        // A button also sends notifications other than clicks, and those must not print. IDOK is
        // let through whatever its high word holds.
        if (id == kOkButton && HighWord(wParam) != BN_CLICKED) return;
        TakeFields(panel);
        SendMessage(g_hDrawArea, WM_CHAR, 13, 0);
    } else if (id == IDCANCEL) {
        // Puts the stored values back over whatever was typed before the command ends.
        ShowFields(panel);
        SendToMain(UM_COMMAND_END, 0, 0);
    }
}

void OnEnter() {
    // Enter does not print to a file, so a flag that is still set is cleared before either print
    // starts.
    g_KnitPrintToFile = 0;
    if (KnitPrintOption(kKnitGraphPrint))
        RunGraphPrintDialog(0);
    else if (KnitPrintOption(kKnitImagePrint))
        KnitImagePrint();
}

// Leaves its alignment set in the device context; the painter sets it back once the last text is
// drawn.
void DrawText12(DcHandle dc, int x, int y, uint32_t align, const char* text) {
    SetTextAlign(dc, align);
    TextOut(dc, x, y, text, int(std::strlen(text)));
}

} // namespace

void FillKnitPrintSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[0], 934, 478, "Print", "Print", kKindImmediate, 0, 0, 0,
                     ToolAction(KnitPrintProc));
    for (int i = 0; i < 8; ++i) {
        const OptionRecord& o = kOptions[i];
        SetCommandRecord(&t[i + 1], o.tip, o.help, o.name, o.name, kKindImmediate, 0, 0, 0,
                         HandlerAction(o.handler));
    }
    // ResetOptions writes through KnitPrintSubCommands and not through t, and runs last so that
    // filling the records cannot undo its states.
    ResetOptions();
}

int32_t KnitPrintOption(int record) {
    return Option(record).state;
}

// Life size has no member of its own: its handler turns off one page, two by two, custom and scale
// down, and that combination stands for it.
KnitSizeOptions CurrentKnitSizeOptions() {
    return {KnitPrintOption(kKnit1PagePrint),
            g_KnitPrintTwoByTwo,
            g_KnitPrintCustom,
            KnitPrintOption(kScaleDownOutput),
            g_KnitPrintScale,
            g_KnitPrintCustomWidth,
            g_KnitPrintCustomHeight};
}

// Image and graph exclude each other, as colour and black-and-white do below; neither pair touches
// the size options.
void KnitImagePrintCmd() {
    SetOptions({kKnitImagePrint}, {kKnitGraphPrint});
}
void KnitGraphPrintCmd() {
    SetOptions({kKnitGraphPrint}, {kKnitImagePrint});
}
void KnitColourPrintCmd() {
    SetOptions({kKnitColourPrint}, {kKnitBWPrint});
}
void KnitBWPrintCmd() {
    SetOptions({kKnitBWPrint}, {kKnitColourPrint});
}

// Life size, one page and scale down form one group of three, so each handler switches the other
// two off.
void KnitLifeSizePrintCmd() {
    SetOptions({kKnitLifeSizePrint}, {kKnit1PagePrint, kScaleDownOutput});
    g_KnitPrintTwoByTwo = g_KnitPrintCustom = 0;
    ShowSizeFields(false);
}

void Knit1PagePrintCmd() {
    SetOptions({kKnit1PagePrint}, {kKnitLifeSizePrint, kScaleDownOutput});
    g_KnitPrintTwoByTwo = g_KnitPrintCustom = 0;
    ShowSizeFields(false);
}

void ScaleDownOutputCmd() {
    SetOptions({kScaleDownOutput}, {kKnit1PagePrint, kKnitLifeSizePrint});
    ShowSizeFields(true);
}

void OutputToFileCmd() {
    if (WindowHandle panel = Panel()) {
        // Takes a scale that is typed but not yet confirmed, since this path does not go through
        // TakeFields. The number is then shown again as it was accepted.
        TakeSpinFieldText(panel, s_ScaleSpin);
        ShowSpinValue(panel, s_ScaleSpin);
    }
    RunOutputToFile();
    // Output to file is an action rather than a lasting choice, so its state is cleared once the
    // run returns.
    Option(kOutputToFile).state = 0;
}

LRESULT KnitPrintProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        // A left edge of -1 means that there is no frame and so nothing to print; the command
        // warns and ends itself before any panel opens.
        if (g_FrameRect.left == -1) {
            WarnNoFrame();
            SendToMain(UM_COMMAND_END, 0, 0);
            return 0;
        }
        // Must come before the panel opens, because its fields are created hidden on the
        // assumption that scale down is off.
        ResetOptions();
        SendToolState(1, 3, LPARAM(KnitPrintPanelProc));
        return 0;
    case UM_COMMAND_END:
        // OpenPanel moved the focus to the panel, so it goes back to the draw area here.
        if (g_hDrawArea) SetFocus(g_hDrawArea);
        return 0;
    case WM_CHAR:
        if (wParam != 13) return -1;
        OnEnter();
        return 0;
    case UM_TOOL_KEY:
        if (wParam != VK_RETURN) return -1;
        OnEnter();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT KnitPrintPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        OpenPanel(window);
        return 0;
    case WM_COMMAND:
        OnPanelCommand(window, wParam);
        return 0;
    case WM_LBUTTONDOWN:
        // The arrows are painted only with scale down on, so a click at their place counts only
        // then.
        if (KnitPrintOption(kScaleDownOutput))
            SpinArrowDown(window, s_ScaleSpin, {PointX(lParam), PointY(lParam)});
        return 0;
    case WM_TIMER:
        if (wParam == s_ScaleSpin.timerId) SpinArrowTimer(window, s_ScaleSpin);
        return 0;
    case WM_LBUTTONUP:
    // Closing the panel while an arrow is held counts as letting the button go.
    case UM_PANEL_CLOSE:
        SpinArrowUp(window, s_ScaleSpin);
        return 0;
    case UM_PANEL_UPDATE:
        InvalidateRect(window, nullptr, true);
        return 0;
    case WM_CTLCOLOREDIT:
        return ColourToolPanelEdit(window, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void PaintKnitPrintPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                         int bottom) {
    FontSpec spec;
    GetFontSpec(g_hUiFont, &spec);
    // Starts from the user interface font and changes only its height and character set.
    spec.height = ScaleY(12);
    spec.charSet = g_UiCharSet;
    FontHandle font = CreateFontFromSpec(spec);
    GdiHandle previous = SelectObject(dc, font);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    if (g_KnitPrintCustom) {
        DrawText12(dc, left + ScaleX(15), top + ScaleY(15), TA_TOP | TA_LEFT, "Width :");
        DrawText12(dc, left + ScaleX(15), top + ScaleY(45), TA_TOP | TA_LEFT, "Height :");
        DrawText12(dc, left + ScaleX(135), top + ScaleY(15), TA_TOP | TA_LEFT, "inches");
        DrawText12(dc, left + ScaleX(135), top + ScaleY(45), TA_TOP | TA_LEFT, "inches");
    }
    if (KnitPrintOption(kScaleDownOutput)) {
        char text[64];
        GetUiString(kTextScaleTo, text, sizeof text);
        // Right-aligned at 110, so a text of any length ends just before the scale field, which
        // starts at 120.
        DrawText12(dc, left + ScaleX(110), top + ScaleY(30), TA_TOP | TA_RIGHT, text);
        DrawSpinArrows(dc, left, top, s_ScaleSpin);
    }
    SetTextAlign(dc, TA_TOP | TA_LEFT);
    // The old font goes back first, because a font must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, previous);
    DeleteObject(font);
    // Keeps later drawing in this device context off the panel. It has to follow the text and
    // arrows, which would be clipped away too.
    ExcludeClipRect(dc, left, top, right, bottom);
    if (KnitPrintOption(kScaleDownOutput)) ShowSpinValue(window, s_ScaleSpin);
}
