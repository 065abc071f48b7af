/*
 * Shows the settings window, lets the user edit size, resolution, undo count, printing flags and
 * user, and applies them on OK. SysSettingProc opens it on UM_COMMAND_START and destroys it on
 * UM_COMMAND_END. LayoutSystemSettingsWindow scales the kControls table into rectangles, which
 * must exist before WM_CREATE builds the controls and fills them from the globals. Edits stay in
 * the controls until OnOk copies them into a Choice and checks it. From there a different user
 * leads to SwitchUser, which can end the program; otherwise ApplySize and WriteSettings update the
 * globals and store them.
 */
#include "shell/system_settings_window.h"

#include "colour/colour_settings.h"
#include "drawarea/draw_area.h"
#include "drawarea/drawarea_settings.h"
#include "drawarea/image_buffers.h"
#include "drawarea/main_window_layout.h"
#include "drawarea/undo.h"
#include "file/file_settings.h"
#include "knit/knit_planes.h"
#include "knit/knit_settings.h"
#include "knit/stitch_table.h"
#include "knits2/knits2_images.h"
#include "knits2/knits2_settings.h"
#include "platform/bars.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "repeat/repeat_management.h"
#include "shell/line_grid_mask.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/program_texts.h"
#include "shell/settings_bounds.h"
#include "shell/settings_notices.h"
#include "shell/settings_sections.h"
#include "shell/shared_services.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

// Sizes in inches, portrait. The order matters twice: the list index is used as the index into
// this table, and the stored name is looked up by prefix, so 8" x 8" has to stand before its "plus
// work space" variant or the longer entry would be chosen for it. "User-defined" must stay last.
const DrawingAreaSizePreset g_DrawingAreaSizePresets[kDrawingAreaSizePresetCount] = {
    {"8\" x 8\"", 8, 8},
    {"8\" x 8\" plus work space", 16, 10},
    {"8\" x 10\"", 8, 10},
    {"8.5\" x 11\" - Letter Size", 8.5, 11},
    {"8.25\" x 11.625\" - A4", 8.25, 11.625},
    {"12\" x 12\"", 12, 12},
    {"12\" x 12\" plus work space", 20, 14},
    {"11\" x 17\" - Ledger Size", 11, 17},
    {"13\" x 19\" - Super B", 13, 19},
    {"15\" x 25\"", 15, 25},
    {"20\" x 25\"", 20, 25},
    {"User-defined", 0, 0},
};

WindowHandle g_hSystemSettingsWnd = nullptr;
// The value of g_HideTaskbar when the window was filled. OnOk compares against it to decide
// whether the main window needs a new layout.
int32_t g_HideTaskbarAtOpen = 0;

namespace {

constexpr const char* kClassName = "ChangeSettings";
// Index 11 of the twelve rows above. Smaller indices stand for a real size in inches.
constexpr int kUserDefined = kDrawingAreaSizePresetCount - 1;
constexpr int kNewUserTemplate = 124;
constexpr int kNewUserLabel = 1088;
constexpr int kNewUserName = 10055;
// Bytes without the closing zero; OnNewUserOk adds one to it for its buffer.
constexpr int kMaxNewUserName = 199;

// UI texts.
constexpr int kTextUndoTooSmall = 287;
constexpr int kTextInvalidSettings = 103;
constexpr int kTextRestartForUser = 1342;
constexpr int kTextSizeErasesImage = 104;
constexpr int kTextSaveChanges = 40;
// The kControls table writes this number, and those of OK and Cancel, as plain literals, so a
// change here has to be repeated there.
constexpr int kTextCreateNewUser = 1339;
constexpr int kTextUserName = 1340;
constexpr int kTextOk = 149;
constexpr int kTextCancel = 150;

// CreateControls builds the controls for both work modes and hides those that do not belong to the
// current one.
enum Visibility { kAlways, kNormalOnly, kKnitOnly };

struct ControlSpec {
    int id;
    const char* className;
    uint32_t style;
    int text;                // UI text number, 0: none
    int x, y, width, height; // design units; height 0: the UI font height
    Visibility shown;
};

constexpr uint32_t kTab = WS_TABSTOP;
// There is no sorting style, so entries keep the order in which they are added, and the size and
// tension lists rely on that. For a combo box the height in the table includes the dropped-down
// list, which is why it is far larger than the closed field.
constexpr uint32_t kList = CBS_DROPDOWNLIST | WS_VSCROLL;

// In creation (and Tab) order.
const ControlSpec kControls[] = {
    {kSettingsSizeList, kComboBoxClass, kList, 0, 130, 15, 150, 200, kAlways},
    {kSettingsWidthField, kEditClass, kTab | ES_AUTOHSCROLL, 0, 130, 44, 30, 0, kAlways},
    {kSettingsHeightField, kEditClass, kTab | ES_AUTOHSCROLL, 0, 130, 69, 30, 0, kAlways},
    {kSettingsResolutionField, kEditClass, kTab | ES_AUTOHSCROLL, 0, 130, 94, 30, 0, kNormalOnly},
    {kSettingsUndoField, kEditClass, kTab | ES_AUTOHSCROLL, 0, 130, 119, 30, 0, kNormalOnly},
    {kSettingsUndoArrows, kUpDownClass, 0, 0, 166, 117, 11, 19, kNormalOnly},
    {kSettingsUserList, kComboBoxClass, kList, 0, 20, 235, 240, 100, kNormalOnly},
    {kSettingsNewUser, kButtonClass, kTab | BS_PUSHBUTTON, 1339, 270, 234, 100, 22, kAlways},
    {kSettingsTensionList, kComboBoxClass, kList, 0, 130, 94, 120, 200, kKnitOnly},
    {kSettingsOk, kButtonClass, kTab | BS_PUSHBUTTON, 149, 85, 273, 100, 17, kAlways},
    {kSettingsCancel, kButtonClass, kTab | BS_PUSHBUTTON, 150, 215, 273, 100, 17, kAlways},
    {kSettingsRecalculate, kButtonClass, kTab | BS_PUSHBUTTON, 295, 29, 168, 160, 20, kNormalOnly},
    {kSettingsPortrait, kButtonClass, kTab | WS_GROUP | BS_AUTORADIOBUTTON, 238, 234, 46, 160, 0,
     kAlways},
    {kSettingsLandscape, kButtonClass, kTab | BS_AUTORADIOBUTTON, 239, 234, 60, 160, 0, kAlways},
    {kSettingsByProgram, kButtonClass, kTab | BS_RADIOBUTTON, 240, 234, 85, 160, 0, kNormalOnly},
    {kSettingsByDriver, kButtonClass, kTab | BS_RADIOBUTTON, 241, 234, 99, 160, 0, kNormalOnly},
    {kSettingsRipPrinter, kButtonClass, kTab | BS_RADIOBUTTON, 242, 234, 139, 160, 0, kNormalOnly},
    {kSettingsNormalPrinter, kButtonClass, kTab | BS_RADIOBUTTON, 243, 234, 124, 160, 0,
     kNormalOnly},
    {kSettingsHideTaskbar, kButtonClass, kTab | BS_RADIOBUTTON, 253, 234, 166, 160, 0, kNormalOnly},
    {kSettingsRgb, kButtonClass, kTab | WS_GROUP | BS_AUTORADIOBUTTON, 1388, 234, 198, 160, 0,
     kNormalOnly},
    {kSettingsCmyk, kButtonClass, kTab | BS_AUTORADIOBUTTON, 1389, 234, 212, 160, 0, kNormalOnly},
};
// The rectangles below run parallel to kControls: index i means the same control in both.
constexpr int kControlCount = int(sizeof kControls / sizeof kControls[0]);

// The scaled layout of one opening.
Rect s_controlRects[kControlCount];
// LayoutSystemSettingsWindow writes this and the control rectangles. Width and height are taken as
// right minus left and bottom minus top.
Rect s_windowRect;

WindowHandle Item(WindowHandle window, int id) {
    return FindChildById(window, id);
}

int FieldInt(WindowHandle window, int id) {
    return GetControlInt(Item(window, id), nullptr, true);
}

void SetFieldInt(WindowHandle window, int id, int value) {
    SetControlInt(Item(window, id), value, true);
}

bool Checked(WindowHandle window, int id) {
    return SendMessage(Item(window, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetCheck(WindowHandle window, int id, bool on) {
    SendMessage(Item(window, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Gives -1 when no entry is selected, so callers test for a negative index before using it.
int SelectedPreset(WindowHandle window) {
    return int(SendMessage(Item(window, kSettingsSizeList), CB_GETCURSEL, 0, 0));
}

// True for indices 0 to 10. Both "User-defined" and an empty selection give false, which leaves
// the width and height to the user.
bool PresetChosen(WindowHandle window) {
    int preset = SelectedPreset(window);
    return preset >= 0 && preset < kUserDefined;
}

// Gives an empty string for no selection or an index the list refuses. The buffer has one byte
// more than the reported length for the closing zero, and the string is then cut at the first zero
// so that its size matches its text.
std::string ListText(WindowHandle list, int index) {
    if (index < 0) return "";
    int length = int(SendMessage(list, CB_GETLBTEXTLEN, WPARAM(index), 0));
    if (length < 0) return "";
    std::string text(size_t(length) + 1, '\0');
    SendMessage(list, CB_GETLBTEXT, WPARAM(index), LPARAM(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

// The list shows the folder names in the window's code page; the folder is the name on disk.
std::string SelectedUser(WindowHandle window) {
    WindowHandle list = Item(window, kSettingsUserList);
    return FileNameFromWindowText(
        ListText(list, int(SendMessage(list, CB_GETCURSEL, 0, 0))).c_str());
}

// Returns the button pressed, which callers compare with IDYES or IDNO. The text passes through
// "%s" so that a percent sign in it is not read as a format. g_MessageBuffer is shared, and its
// earlier content is lost.
int Warn(WindowHandle owner, uint32_t buttons, int text) {
    GetUiString(text, g_MessageBuffer);
    return ShowMessageBox(owner, MB_ICONWARNING | MB_TASKMODAL | buttons, nullptr, "%s",
                          g_MessageBuffer);
}

// Writes the preset's pixel size for the resolution field into the width and height fields.
void WritePresetSize(WindowHandle window, int landscape) {
    // The resolution comes from the field and not from g_Resolution, so an edit that is not yet
    // applied counts. With no preset chosen both fields stay as they are.
    int32_t w, h;
    if (!PresetPixelSize(SelectedPreset(window), FieldInt(window, kSettingsResolutionField),
                         landscape, &w, &h))
        return;
    SetFieldInt(window, kSettingsWidthField, w);
    SetFieldInt(window, kSettingsHeightField, h);
}

// Needed after a change of resolution or orientation, since the pixel size of a preset depends on
// both. A user-defined size is left alone.
void RewriteForOrientation(WindowHandle window) {
    if (PresetChosen(window)) WritePresetSize(window, Checked(window, kSettingsLandscape));
}

// A preset writes its portrait size and checks Portrait; "User-defined" frees the fields.
void ApplySizeChoice(WindowHandle window) {
    bool preset = PresetChosen(window);
    EnableWindow(Item(window, kSettingsWidthField), !preset);
    EnableWindow(Item(window, kSettingsHeightField), !preset);
    EnableWindow(Item(window, kSettingsPortrait), preset);
    EnableWindow(Item(window, kSettingsLandscape), preset);
    // For "User-defined" both buttons end up unchecked as well as disabled.
    SetCheck(window, kSettingsPortrait, preset);
    SetCheck(window, kSettingsLandscape, false);
    if (preset) WritePresetSize(window, 0);
}

// A change of 0 just brings a typed number back into range; the arrows pass their step. A step up
// from kMaxUndoCount leaves the field at kMaxUndoCount.
void ClampUndoField(WindowHandle window, int change) {
    int count =
        std::clamp(FieldInt(window, kSettingsUndoField) + change, kMinUndoCount, kMaxUndoCount);
    SetFieldInt(window, kSettingsUndoField, count);
}

// Sets both buttons explicitly, because several of the pairs use plain radio buttons that do not
// change their own state.
void CheckPair(WindowHandle window, int on, int off) {
    SetCheck(window, on, true);
    SetCheck(window, off, false);
}

// Reads s_controlRects, so the layout must have run before. The controls of the other work mode
// are hidden but do exist: in knit mode ReadChoice still reads resolution and undo count from
// their hidden fields.
void CreateControls(WindowHandle window) {
    for (int i = 0; i < kControlCount; ++i) {
        const ControlSpec& c = kControls[i];
        char text[256] = "";
        if (c.text) GetUiString(c.text, text, sizeof text);
        WindowParams p;
        p.className = c.className;
        p.text = text;
        p.style = WS_CHILD | WS_VISIBLE | c.style;
        p.x = s_controlRects[i].left;
        p.y = s_controlRects[i].top;
        p.width = s_controlRects[i].right - s_controlRects[i].left;
        p.height = s_controlRects[i].bottom - s_controlRects[i].top;
        p.parent = window;
        p.id = c.id;
        WindowHandle control = CreateWindow(p);
        // A control that could not be created is skipped and the rest of the window is still
        // built.
        if (!control) continue;
        SendMessage(control, WM_SETFONT, WPARAM(g_hUiFont), 0);
        bool knit = KnitWorkMode();
        if ((c.shown == kNormalOnly && knit) || (c.shown == kKnitOnly && !knit))
            ShowWindow(control, SW_HIDE);
    }
}

// The list's own search matches prefixes and ignores case: "bob" would choose "Bobby", and OK
// would then switch users.
void SelectExactUser(WindowHandle users) {
    // The names are compared as folder names, after conversion from the window's code page. When
    // none matches, the list keeps its selection as it was.
    int count = int(SendMessage(users, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (FileNameFromWindowText(ListText(users, i).c_str()) != g_UserName) continue;
        SendMessage(users, CB_SETCURSEL, WPARAM(i), 0);
        return;
    }
}

void FillLists(WindowHandle window) {
    WindowHandle sizes = Item(window, kSettingsSizeList);
    for (const DrawingAreaSizePreset& p : g_DrawingAreaSizePresets)
        SendMessage(sizes, CB_ADDSTRING, 0, LPARAM(p.name));
    // WPARAM(-1) starts the search at the first entry. The match is by prefix, for which the order
    // of the preset table matters.
    SendMessage(sizes, CB_SELECTSTRING, WPARAM(-1), LPARAM(g_DrawingAreaSizeName));
    WindowHandle users = Item(window, kSettingsUserList);
    std::vector<std::string> names;
    ListUsers(names);
    for (const std::string& n : names) {
        // A name that is not UTF-8 would lead back to no folder: it is not offered.
        std::string shown = WindowTextFromFileName(n.c_str());
        if (FileNameFromWindowText(shown.c_str()) == n)
            SendMessage(users, CB_ADDSTRING, 0, LPARAM(shown.c_str()));
    }
    SelectExactUser(users);
    WindowHandle tension = Item(window, kSettingsTensionList);
    SendMessage(tension, CB_ADDSTRING, 0, LPARAM("Per 1 inch"));
    for (int cm = 1; cm <= 10; ++cm) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "Per %d cm", cm);
        SendMessage(tension, CB_ADDSTRING, 0, LPARAM(entry));
    }
    // The entry's index is the stored unit: 0 is "Per 1 inch" and 1 to 10 are that many
    // centimetres. Adding an entry in front would change the meaning of stored values.
    SendMessage(tension, CB_SETCURSEL, WPARAM(g_TensionUnit), 0);
}

// Copies the current globals into the controls. The size list must be filled and selected
// beforehand, since the enabled state and the orientation follow from the chosen preset.
void ShowValues(WindowHandle window) {
    for (int id : {kSettingsWidthField, kSettingsHeightField})
        SendMessage(Item(window, id), EM_LIMITTEXT, 5, 0);
    SendMessage(Item(window, kSettingsUndoField), EM_LIMITTEXT, 4, 0);
    SetFieldInt(window, kSettingsWidthField, g_ImageWidth);
    SetFieldInt(window, kSettingsHeightField, g_ImageHeight);
    SetFieldInt(window, kSettingsResolutionField, g_Resolution);
    SetFieldInt(window, kSettingsUndoField, g_UndoCountSetting);
    WindowHandle arrows = Item(window, kSettingsUndoArrows);
    // The low word of the range is the upper limit and the high word the lower one, hence the
    // maximum first.
    SendMessage(arrows, UDM_SETRANGE, 0, MakeLParam(kMaxUndoCount, kMinUndoCount));
    SendMessage(arrows, UDM_SETPOS, 0, g_UndoCountSetting);
    bool preset = PresetChosen(window);
    EnableWindow(Item(window, kSettingsWidthField), !preset);
    EnableWindow(Item(window, kSettingsHeightField), !preset);
    EnableWindow(Item(window, kSettingsPortrait), preset);
    EnableWindow(Item(window, kSettingsLandscape), preset);
    int32_t w = 0, h = 0;
    // The orientation is not stored but worked out from the width. For Letter at a resolution of
    // 300 the portrait width is 2550: an image 2550 wide checks Portrait, and another width checks
    // Landscape. A square preset whose width matches counts as portrait.
    bool portrait =
        PresetPixelSize(SelectedPreset(window), g_Resolution, 0, &w, &h) && w == g_ImageWidth;
    SetCheck(window, kSettingsPortrait, preset && portrait);
    SetCheck(window, kSettingsLandscape, preset && !portrait);
    // g_PrintInStrips stands for printing by the driver and g_PrintDibPages for a normal printer;
    // TakeButtonFlags turns the buttons back into the same values.
    CheckPair(window, g_PrintInStrips ? kSettingsByDriver : kSettingsByProgram,
              g_PrintInStrips ? kSettingsByProgram : kSettingsByDriver);
    CheckPair(window, g_PrintDibPages ? kSettingsNormalPrinter : kSettingsRipPrinter,
              g_PrintDibPages ? kSettingsRipPrinter : kSettingsNormalPrinter);
    SetCheck(window, kSettingsHideTaskbar, g_HideTaskbar == 1);
    g_HideTaskbarAtOpen = g_HideTaskbar;
    CheckPair(window, g_CmykColourModel ? kSettingsCmyk : kSettingsRgb,
              g_CmykColourModel ? kSettingsRgb : kSettingsCmyk);
}

// The stored SystemSettings of the user chosen in the list.
void ShowUserSettings(WindowHandle window) {
    // Changes the controls alone; the globals of the current user stay untouched until OK. Keys
    // that are not listed are ignored, and a key absent from the file leaves its control with the
    // value already shown.
    SettingsLines lines;
    ReadSectionFile(SelectedUser(window), "SystemSettings", lines);
    for (const std::string& line : lines) {
        std::string key, value;
        if (!SplitSettingsLine(line, key, value)) continue;
        int number = ParseSettingsInteger(value.c_str());
        bool isTrue = value == "TRUE";
        if (key == "DrawingAreaSize")
            SendMessage(Item(window, kSettingsSizeList), CB_SELECTSTRING, WPARAM(-1),
                        LPARAM(value.c_str()));
        else if (key == "DrawingAreaWidth")
            SetFieldInt(window, kSettingsWidthField, number);
        else if (key == "DrawingAreaHeight")
            SetFieldInt(window, kSettingsHeightField, number);
        else if (key == "DrawingAreaResolution")
            SetFieldInt(window, kSettingsResolutionField, number);
        else if (key == "UndoCount")
            SetFieldInt(window, kSettingsUndoField, number);
        else if (key == "PrintoutGeneratedByPN")
            CheckPair(window, isTrue ? kSettingsByProgram : kSettingsByDriver,
                      isTrue ? kSettingsByDriver : kSettingsByProgram);
        else if (key == "PrinterWithRIP")
            CheckPair(window, isTrue ? kSettingsRipPrinter : kSettingsNormalPrinter,
                      isTrue ? kSettingsNormalPrinter : kSettingsRipPrinter);
        else if (key == "HideWindowsTaskbar")
            SetCheck(window, kSettingsHideTaskbar, isTrue);
    }
    // Has to run after the loop, because it needs both the size name and the resolution, in
    // whichever order the lines came. Selecting an entry by message raises no CBN_SELCHANGE, so
    // the call is made here. For a preset it replaces the width and height read from the file with
    // the computed ones.
    ApplySizeChoice(window);
}

// The order is fixed: lists need their controls, and ShowValues needs the selected preset. The
// registration is undone in WM_DESTROY.
int OnCreate(WindowHandle window) {
    CreateControls(window);
    FillLists(window);
    ShowValues(window);
    RegisterModelessDialog(window);
    return 0;
}

// ---- Painting ---------------------------------------------------------------------------

void DrawGroupMark(DcHandle dc, const char* letter, int y, int circleTop) {
    GdiHandle oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    GdiHandle oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Ellipse(dc, ScaleX(211), ScaleY(circleTop), ScaleX(228), ScaleY(circleTop + 17));
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    // TA_BOTTOM makes y the lower edge of the letter. The alignment returns to left and top
    // afterwards, because the same DC goes on to draw the labels and the estimate.
    SetTextAlign(dc, TA_CENTER | TA_BOTTOM);
    TextOut(dc, ScaleX(219), ScaleY(y), letter, 1);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
}

// Works from the fields as they stand, not from the applied settings. That is why OnCommand and
// OnNotify invalidate the window after an edit: the repaint is what recalculates the figure.
void PaintEstimate(WindowHandle window, DcHandle dc) {
    DrawUiStringAt(dc, ScaleX(39), ScaleY(152), 102, 0);
    int64_t mb = MemoryRequirementMB("True Colour", FieldInt(window, kSettingsWidthField),
                                     FieldInt(window, kSettingsHeightField),
                                     FieldInt(window, kSettingsUndoField));
    char text[32];
    int n = std::snprintf(text, sizeof text, "%d MB", int(mb));
    TextOut(dc, ScaleX(147), ScaleY(152), text, n);
    PenHandle dotted = CreatePen(PS_DOT, 1, MakeColour(0, 0, 255));
    GdiHandle oldPen = SelectObject(dc, dotted);
    GdiHandle oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, ScaleX(21), ScaleY(144), ScaleX(197), ScaleY(194));
    // The dotted pen is taken out of the DC before it is deleted, as a selected pen cannot be
    // freed.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(dotted);
}

void PaintFieldBevels(WindowHandle window, DcHandle dc) {
    for (int i = 0; i < kControlCount; ++i) {
        // This compares pointers and not characters, so a row of the table has to use kEditClass
        // itself to get a bevel.
        if (kControls[i].className != kEditClass) continue;
        // Fields hidden for the current work mode get no bevel, otherwise an empty frame would
        // remain in their place.
        if (!IsWindowVisible(Item(window, kControls[i].id))) continue;
        // The bevel is drawn 2 pixels outside the control, on the window's own surface.
        Rect r = s_controlRects[i];
        DrawBevelRect(dc, {r.left - 2, r.top - 2, r.right + 2, r.bottom + 2}, 1);
    }
}

void OnPaint(WindowHandle window) {
    PaintInfo info;
    DcHandle dc = BeginPaint(window, &info);
    Rect client;
    GetClientRect(window, &client);
    // The whole client area is filled on each paint, so the callers of InvalidateRect ask for no
    // separate erasing. The labels can then be drawn transparently without old text showing
    // through.
    FillRect(dc, client, g_hBackgroundBrush);
    GdiHandle oldFont = SelectObject(dc, g_hUiFont);
    SetTextColour(dc, MakeColour(0, 0, 0));
    SetBackColour(dc, kUiBackground);
    SetBackMode(dc, TRANSPARENT);
    int x = ScaleX(20);
    DrawUiStringAt(dc, x, ScaleY(15), 101, 0);
    DrawUiStringAt(dc, x, ScaleY(44), 98, 0);
    DrawUiStringAt(dc, x, ScaleY(69), 99, 0);
    DrawUiStringAt(dc, ScaleX(165), ScaleY(44), 92, 0);
    DrawUiStringAt(dc, ScaleX(165), ScaleY(69), 92, 0);
    DrawGroupMark(dc, "A", 65, 51);
    // The labels depend on the work mode in the same way as the controls. In knit mode the row at
    // 94 belongs to the tension list instead of the resolution, and the estimate and marks B to E
    // are left out.
    if (KnitWorkMode()) {
        DrawUiStringAt(dc, x, ScaleY(94), 1325, 0);
    } else {
        DrawUiStringAt(dc, x, ScaleY(94), 100, 0);
        DrawUiStringAt(dc, x, ScaleY(119), 285, 0);
        DrawUiStringAt(dc, ScaleX(165), ScaleY(94), 156, 0);
        PaintEstimate(window, dc);
        DrawGroupMark(dc, "B", 104, 90);
        DrawGroupMark(dc, "C", 143, 129);
        DrawGroupMark(dc, "D", 178, 164);
        DrawGroupMark(dc, "E", 217, 203);
    }
    PaintFieldBevels(window, dc);
    SelectObject(dc, oldFont);
    EndPaint(window, &info);
}

// The returned brush fills the control's background, while the text colours are set on the
// control's own DC. An enabled edit field becomes white; a disabled one gets no brush from here,
// and labels and buttons take the window's background.
LRESULT ControlColours(uint32_t message, WPARAM wParam, LPARAM lParam) {
    DcHandle dc = DcHandle(wParam);
    SetTextColour(dc, MakeColour(0, 0, 0));
    if (message == WM_CTLCOLOREDIT) {
        WindowHandle field = WindowHandle(lParam);
        if (!IsWindowEnabled(field)) return 0;
        SetBackColour(dc, MakeColour(255, 255, 255));
        return LRESULT(GetStockObject(WHITE_BRUSH));
    }
    SetBackColour(dc, kUiBackground);
    return LRESULT(g_hBackgroundBrush);
}

// ---- OK ---------------------------------------------------------------------------------

struct Choice {
    // A copy of the controls' content by value, so it stays valid after the window has been
    // destroyed. Width and height are pixels.
    int32_t width, height, resolution, undo;
    std::string sizeName;
    // The folder name on disk, not the text shown in the list. It is empty when no user is
    // selected, which OnOk treats as no change of user.
    std::string user;
};

Choice ReadChoice(WindowHandle window) {
    Choice c;
    c.width = FieldInt(window, kSettingsWidthField);
    c.height = FieldInt(window, kSettingsHeightField);
    c.resolution = FieldInt(window, kSettingsResolutionField);
    c.undo = FieldInt(window, kSettingsUndoField);
    WindowHandle sizes = Item(window, kSettingsSizeList);
    int preset = SelectedPreset(window);
    // Without a selection the present size name is kept, so that an unknown stored name is not
    // overwritten with an empty one.
    c.sizeName = preset >= 0 ? ListText(sizes, preset) : std::string(g_DrawingAreaSizeName);
    c.user = SelectedUser(window);
    return c;
}

void TakeSizeName(const std::string& name) {
    std::snprintf(g_DrawingAreaSizeName, sizeof g_DrawingAreaSizeName, "%s", name.c_str());
}

// The first two flags are stored the other way round from their buttons: "by program" gives
// g_PrintInStrips 0 and the RIP button gives g_PrintDibPages 0. The colour model is not taken
// here; OnOk reads it separately.
void TakeButtonFlags(WindowHandle window) {
    g_PrintInStrips = Checked(window, kSettingsByProgram) ? 0 : 1;
    g_PrintDibPages = Checked(window, kSettingsRipPrinter) ? 0 : 1;
    g_HideTaskbar = Checked(window, kSettingsHideTaskbar) ? 1 : 0;
}

void RedrawView(int left, int top) {
    SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2, MakeLParam(left, top));
}

// Yes to the restart question (and, with unsaved changes, No to saving them first) ends the
// program and stores the values for the chosen user. False leaves the window open.
bool SwitchUser(WindowHandle window, const Choice& c) {
    if (Warn(g_hMainWindow, MB_YESNO, kTextRestartForUser) != IDYES) return false;
    if (g_ImageChanged && Warn(g_hMainWindow, MB_YESNO, kTextSaveChanges) != IDNO) return false;
    // Kept so that the name can be put back if the pointer file cannot be written. Up to that
    // point no other setting has changed.
    std::string previous = g_UserName;
    g_UserName = c.user;
    // Without the pointer file the next start would not know the user: nothing is applied.
    if (!WriteCurrentUser()) {
        g_UserName = previous;
        ReportSettingsNotSaved(g_hMainWindow, UsersFolder());
        return false;
    }
    TakeSizeName(c.sizeName);
    // The chosen user's size is stored now, while a failure can still be told; the image
    // keeps its buffers' size in memory, since the message lets the Drawing Area paint.
    int32_t width = g_ImageWidth, height = g_ImageHeight;
    int32_t resolution = g_Resolution, undo = g_UndoCountSetting;
    g_ImageWidth = c.width;
    g_ImageHeight = c.height;
    g_Resolution = c.resolution;
    g_UndoCountSetting = c.undo;
    // The buttons must be read before UM_COMMAND_END is sent below, since that message is the one
    // that closes this window. Unlike the four numbers, the flags are not put back after writing.
    TakeButtonFlags(window);
    int written = WriteSystemSettings(g_UserName);
    g_ImageWidth = width;
    g_ImageHeight = height;
    g_Resolution = resolution;
    g_UndoCountSetting = undo;
    // A failure is reported but does not stop the switch, because the pointer file already names
    // the new user.
    if (!written) ReportSettingsNotSaved(g_hMainWindow, UserFolderPath(g_UserName));
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    // The shut-down frees the image set, so the stored size can pass the image's setters,
    // and nothing still allocated is read with the new size.
    if (g_hMainWindow) DestroyWindow(g_hMainWindow);
    SetDrawingAreaSize(c.width, c.height);
    SetDrawingAreaResolution(c.resolution);
    SetUndoCountSetting(c.undo);
    return true;
}

// Changes the pixel size of the image. The buffers are freed under the old size, then the size is
// set, then the new ones are allocated; setting it earlier would free or read them with the wrong
// dimensions. Callers must have checked the choice, as no refusal is handled here.
void ReallocateImage(const Choice& c) {
    TakeSizeName(c.sizeName);
    DropRepeatRegistration();
    bool knit = KnitWorkMode();
    if (knit) {
        // The stitch images exist for this one knit mode, so freeing and building them are tied to
        // the same test. They are built last, after the planes and the stitch table.
        if (g_WorkMode == kWorkModeKnitS2) FreeKnitS2StitchImages();
        FreeModeImageBuffers();
        FreeKnitPlanes();
    } else {
        FreeImageBuffers();
    }
    // OK has checked the size with the setters' own bounds, and the set is freed now.
    SetDrawingAreaSize(c.width, c.height);
    SetDrawingAreaResolution(c.resolution);
    if (knit) {
        AllocModeImageBuffers();
        AllocFramePlane();
        AllocKnitPlanes();
        BuildStitchTable();
        // The stitch table has just been rebuilt, so the selection starts again at its first
        // entry.
        g_CurrentStitch = 0;
        if (g_WorkMode == kWorkModeKnitS2) BuildKnitS2FixedStitchImages();
    } else {
        AllocImageBuffers();
        AllocFramePlane();
        FreeAlignFlags();
        AllocAlignFlags();
    }
    g_UndoCountSetting = c.undo;
    SetUndoCount(c.undo);
    // The view returns to the top left corner, since the old scroll position may lie outside the
    // new image.
    RedrawView(0, 0);
}

// With the same pixel size the buffers stay. A new resolution alone changes how the pixels are
// measured, so it is set, and the view is redrawn at its present position. When the resolution is
// the same too, the function returns without taking over the size name.
void ApplySize(const Choice& c) {
    if (c.width == g_ImageWidth && c.height == g_ImageHeight) {
        if (c.resolution == g_Resolution) return;
        TakeSizeName(c.sizeName);
        SetDrawingAreaResolution(c.resolution);
        RedrawView(g_VisibleRect.left, g_VisibleRect.top);
        return;
    }
    if (Warn(g_hMainWindow, MB_YESNO, kTextSizeErasesImage) == IDYES) return;
    ReallocateImage(c);
}

// Stores the globals, which must already hold the new values. Both knit modes keep a size and size
// name of their own, so these are copied first and then written by the functions for that mode.
// The tension list is read here, hence the call has to come before the window is closed.
void WriteSettings(WindowHandle window) {
    if (g_WorkMode == kWorkModeKnitS1) {
        g_TensionUnit =
            int32_t(SendMessage(Item(window, kSettingsTensionList), CB_GETCURSEL, 0, 0));
        g_KnitS1Width = g_ImageWidth;
        g_KnitS1Height = g_ImageHeight;
        std::snprintf(g_KnitS1SizeName, sizeof g_KnitS1SizeName, "%s", g_DrawingAreaSizeName);
        WriteNormalModeSystemSettings(g_UserName);
        WriteSystemSettingsForKnit(g_UserName);
        return;
    }
    if (g_WorkMode == kWorkModeKnitS2) {
        g_KnitS2Width = g_ImageWidth;
        g_KnitS2Height = g_ImageHeight;
        std::snprintf(g_KnitS2SizeName, sizeof g_KnitS2SizeName, "%s", g_DrawingAreaSizeName);
        WriteNormalModeSystemSettings(g_UserName);
        WriteSystemSettingsForKnit1(g_UserName);
        return;
    }
    // Outside the two knit modes one call stores the settings.
    WriteSystemSettings(g_UserName);
}

// The bounds of the fields, and what the image buffers and the machine can hold, before
// anything is freed: a refused size must never end the program.
int32_t UndoLevelsOf(const Choice& c) {
    // Knit modes are checked with a single level, whatever the hidden undo field holds. The check
    // and the warning both use this, so the figures in a message match those that led to the
    // refusal.
    return KnitWorkMode() ? 1 : c.undo;
}

// Both limits of the resolution are themselves allowed. The size check also takes the undo levels,
// because they count towards the memory needed.
bool ChoiceAcceptable(const Choice& c) {
    if (c.resolution < kMinResolution || c.resolution > kMaxResolution) return false;
    return DrawingAreaSizeAcceptable(c.width, c.height, UndoLevelsOf(c));
}

// Text 103 speaks of sizes too small; a size too large says what it is past.
void WarnInvalidChoice(const Choice& c) {
    // Asks for the size check again to learn the reason. The two reasons for too large a size get
    // their own text with the size inserted; a size too small or a resolution out of range leaves
    // the text empty and falls through to the general warning.
    int32_t levels = UndoLevelsOf(c);
    int answer = DrawingAreaSizeCheck(c.width, c.height, levels);
    std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
    std::string text;
    if (answer == SIZE_PAST_IMAGE_LIMIT)
        text = UiTextWithInserts(kOwnTextDrawAreaPastLimit, {size});
    if (answer == SIZE_PAST_MEMORY)
        text = UiTextWithInserts(
            kOwnTextDrawAreaPastMemory,
            {size, std::to_string(levels),
             std::to_string(MemoryRequirementMB("True Colour", c.width, c.height, levels)),
             std::to_string(PhysicalMemoryMB())});
    if (!text.empty()) {
        ShowMessageBox(g_hMainWindow, MB_OK | MB_ICONWARNING | MB_TASKMODAL, nullptr, "%s",
                       text.c_str());
        return;
    }
    Warn(g_hMainWindow, MB_OK, kTextInvalidSettings);
}

void OnOk(WindowHandle window) {
    // Takes the focus from a field still being edited. Its EN_KILLFOCUS handler then clamps the
    // undo count or rewrites the preset size, so ReadChoice sees the final numbers.
    SetFocus(window);
    Choice c = ReadChoice(window);
    if (c.undo < kMinUndoCount) {
        Warn(g_hMainWindow, MB_OK, kTextUndoTooSmall);
        return;
    }
    // This check precedes both paths below, so neither a new image nor another user's file is
    // given a refused size.
    if (!ChoiceAcceptable(c)) {
        WarnInvalidChoice(c);
        return;
    }
    // Another user does not get the size applied to the present image: SwitchUser stores the
    // choice for that user, and nothing after this block runs. If the user declines, the settings
    // window stays open.
    if (!c.user.empty() && c.user != g_UserName) {
        SwitchUser(window, c);
        return;
    }
    ApplySize(c);
    if (c.undo != g_UndoLevels) {
        g_UndoCountSetting = c.undo;
        SetUndoCount(c.undo);
    }
    TakeButtonFlags(window);
    // The new layout is needed just when the flag differs from the one found at opening.
    if (g_HideTaskbar != g_HideTaskbarAtOpen) RelayoutMainWindow();
    g_CmykColourModel = Checked(window, kSettingsRgb) ? 0 : 1;
    // Comes after the globals have been set and before the message that closes the window, as it
    // reads from both.
    WriteSettings(window);
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
}

// Enter: rewrite the preset size, then move the focus along the fields or press the button.
void OnEnter(WindowHandle window) {
    RewriteForOrientation(window);
    WindowHandle focus = GetFocus();
    // The id is 0 unless the focus is on a direct child of this window, and then none of the tests
    // below applies.
    int id = focus && GetParent(focus) == window ? GetWindowId(focus) : 0;
    // The id was read once, so moving the focus here does not set off the next test: one press of
    // Enter goes one step along width, height, resolution and OK.
    if (id == kSettingsWidthField) SetFocus(Item(window, kSettingsHeightField));
    if (id == kSettingsHeightField) SetFocus(Item(window, kSettingsResolutionField));
    if (id == kSettingsResolutionField) SetFocus(Item(window, kSettingsOk));
    if (id == kSettingsOk) OnOk(window);
    if (id == kSettingsCancel) SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
}

// ---- New user ---------------------------------------------------------------------------

bool UserListed(WindowHandle window, const char* name) {
    // Upper and lower case count as equal, so "bob" is refused when "Bob" is listed. Both sides
    // are window text, so no conversion to a folder name is needed.
    WindowHandle list = Item(window, kSettingsUserList);
    int count = int(SendMessage(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (strcasecmp(ListText(list, i).c_str(), name) == 0) return true;
    return false;
}

void SetItemUiText(WindowHandle dialog, int id, int text) {
    char buffer[256];
    GetUiString(text, buffer, sizeof buffer);
    // An id of 0 stands for the dialog itself and sets its title.
    if (id)
        SetDialogItemText(dialog, id, buffer);
    else
        SetWindowText(dialog, buffer);
}

// Relies on the settings window being the dialog's parent, as OnCommand passes it. On each refusal
// the dialog stays open so that the name can be corrected.
void OnNewUserOk(WindowHandle dialog) {
    char name[kMaxNewUserName + 1] = "";
    GetDialogItemText(dialog, kNewUserName, name, sizeof name);
    WindowHandle settings = GetParent(dialog);
    if (UserListed(settings, name)) {
        Warn(dialog, MB_OK, kTextUserExists);
        return;
    }
    int refusal = 0;
    // The user is created under the folder name, while the list further down receives the text as
    // typed. A refusal of 0 on failure means that no specific reason was given, and the general
    // text is used.
    if (!CreateNewUser(FileNameFromWindowText(name).c_str(), &refusal)) {
        if (refusal == kOwnTextUserNotCreated)
            ShowUiTextMessage(dialog, MB_ICONWARNING | MB_TASKMODAL | MB_OK, refusal,
                              UsersFolder());
        else
            Warn(dialog, MB_OK, refusal ? refusal : kTextInvalidInput);
        return;
    }
    WindowHandle list = Item(settings, kSettingsUserList);
    int index = int(SendMessage(list, CB_ADDSTRING, 0, LPARAM(name)));
    // Selecting by message raises no CBN_SELCHANGE, so the values already in the settings window
    // stay. The next OK then finds a user other than the current one and goes through SwitchUser
    // with these values.
    SendMessage(list, CB_SETCURSEL, WPARAM(index), 0);
    EndDialog(dialog, IDOK);
}

LRESULT OnCommand(WindowHandle window, int id, int code) {
    switch (id) {
    // IDOK is what Enter sends and may just move the focus; the OK button has its own id and goes
    // straight to OnOk.
    case IDOK:
        OnEnter(window);
        break;
    case IDCANCEL:
    case kSettingsCancel:
        SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
        break;
    case kSettingsOk:
        OnOk(window);
        break;
    case kSettingsSizeList:
        if (code == CBN_SELCHANGE) ApplySizeChoice(window);
        break;
    case kSettingsUserList:
        if (code == CBN_SELCHANGE) ShowUserSettings(window);
        break;
    case kSettingsPortrait:
    case kSettingsLandscape:
        if (code != BN_CLICKED) break;
        // These are automatic radio buttons, already switched when BN_CLICKED arrives, so the new
        // orientation can be read directly.
        RewriteForOrientation(window);
        InvalidateRect(window, nullptr, false);
        break;
    case kSettingsByProgram:
    case kSettingsByDriver:
        // These buttons do not switch by themselves, so the clicked one is checked and its partner
        // cleared here.
        CheckPair(window, id, id == kSettingsByProgram ? kSettingsByDriver : kSettingsByProgram);
        break;
    case kSettingsRipPrinter:
    case kSettingsNormalPrinter:
        CheckPair(window, id,
                  id == kSettingsRipPrinter ? kSettingsNormalPrinter : kSettingsRipPrinter);
        break;
    case kSettingsRgb:
    case kSettingsCmyk:
        CheckPair(window, id, id == kSettingsRgb ? kSettingsCmyk : kSettingsRgb);
        break;
    case kSettingsHideTaskbar:
        // A single radio button used as a switch: it does not change its own state, and this line
        // turns it on and off.
        SetCheck(window, id, !Checked(window, id));
        break;
    case kSettingsRecalculate:
        // Repainting is enough, because PaintEstimate computes the figure from the fields.
        InvalidateRect(window, nullptr, false);
        break;
    case kSettingsNewUser:
        RunModalDialog(g_hLanguageModule, kNewUserTemplate, window, NewUserDlgProc, 0);
        break;
    case kSettingsResolutionField:
    case kSettingsUndoField:
    case kSettingsWidthField:
    case kSettingsHeightField:
        // Reacts when a field is left, not on each typed character, so a half-typed number is
        // neither clamped nor used for a preset.
        if (code != EN_KILLFOCUS) break;
        if (id == kSettingsResolutionField) RewriteForOrientation(window);
        if (id == kSettingsUndoField) ClampUndoField(window, 0);
        InvalidateRect(window, nullptr, false);
        break;
    }
    return 0;
}

// The arrows are not tied to the field, so the step is added to the number in the field, which may
// have been typed. Returning 0 lets the control carry out its own step as well.
LRESULT OnNotify(WindowHandle window, LPARAM lParam) {
    const UpDownNotify* n = reinterpret_cast<const UpDownNotify*>(lParam);
    if (n->header.code != UDN_DELTAPOS || int(n->header.id) != kSettingsUndoArrows) return 0;
    ClampUndoField(window, n->delta);
    InvalidateRect(window, nullptr, false);
    return 0;
}

} // namespace

// Gives 1 and the size in pixels, or 0 with both outputs untouched for "User-defined" and indices
// out of range. Letter at 300 gives 2550 x 3300, or 3300 x 2550 with landscape. Part pixels are
// dropped: A4 at 150 comes to 1237.5 x 1743.75 and gives 1237 x 1743.
int PresetPixelSize(int index, int32_t resolution, int landscape, int32_t* width, int32_t* height) {
    if (index < 0 || index >= kUserDefined) return 0;
    const DrawingAreaSizePreset& p = g_DrawingAreaSizePresets[index];
    int32_t first = int32_t(resolution * p.widthInches);
    int32_t second = int32_t(resolution * p.heightInches);
    *width = landscape ? second : first;
    *height = landscape ? first : second;
    return 1;
}

void LayoutSystemSettingsWindow() {
    bool knit = KnitWorkMode();
    for (int i = 0; i < kControlCount; ++i) {
        const ControlSpec& c = kControls[i];
        int y = c.y;
        // Knit mode shows fewer rows, so OK and Cancel move up from 273 to 157 and the window
        // below is 221 units high instead of 337.
        if (knit && (c.id == kSettingsOk || c.id == kSettingsCancel)) y = 157;
        int width = ScaleX(c.width);
        // Takes the place of the width in the table, scaling a unit of 30 first and then
        // multiplying.
        if (c.id == kSettingsTensionList) width = 4 * ScaleX(30);
        int height = c.height ? ScaleY(c.height) : g_UiFontHeight;
        int left = ScaleX(c.x), top = ScaleY(y);
        s_controlRects[i] = {left, top, left + width, top + height};
    }
    int left = ScaleX(215), top = ScaleY(280);
    s_windowRect = {left, top, left + ScaleX(400), top + ScaleY(knit ? 221 : 337)};
}

WindowHandle CreateSystemSettingsWindow(WindowHandle mainWindow) {
    WindowClass cls;
    cls.name = kClassName;
    cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cls.proc = SystemSettingsWndProc;
    cls.cursor = LoadSystemCursor(IDC_ARROW);
    cls.background = kUiBackground;
    RegisterWindowClass(cls);
    // Must come before CreateWindow: WM_CREATE arrives during that call, and CreateControls then
    // reads the rectangles. Running it at each opening also picks up the current work mode.
    LayoutSystemSettingsWindow();
    WindowParams p;
    p.className = kClassName;
    p.text = "System Settings";
    p.style = WS_POPUP | WS_CAPTION | WS_THICKFRAME;
    p.x = s_windowRect.left;
    p.y = s_windowRect.top;
    p.width = s_windowRect.right - s_windowRect.left;
    p.height = s_windowRect.bottom - s_windowRect.top;
    p.parent = mainWindow;
    WindowHandle window = CreateWindow(p);
    if (!window) return nullptr;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    return window;
}

LRESULT SystemSettingsWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return OnCreate(window);
    case WM_PAINT:
        OnPaint(window);
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return ControlColours(message, wParam, lParam);
    case WM_COMMAND:
        return OnCommand(window, LowWord(wParam), HighWord(wParam));
    case WM_NOTIFY:
        return OnNotify(window, lParam);
    case WM_DESTROY:
        UnregisterModelessDialog(window);
        // Compares first, so that destroying an older window does not clear the handle of a newer
        // one.
        if (g_hSystemSettingsWnd == window) g_hSystemSettingsWnd = nullptr;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT SysSettingProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_COMMAND_START) {
        // The settings window is given the parent of the receiving window as its own. On failure
        // the handle becomes null, and a later UM_COMMAND_END finds nothing to destroy.
        g_hSystemSettingsWnd = CreateSystemSettingsWindow(GetParent(window));
        return 0;
    }
    if (message == UM_COMMAND_END) {
        // The end message may also arrive when no window is open, hence the test. DestroyWindow
        // runs the WM_DESTROY handler before it returns.
        if (g_hSystemSettingsWnd) DestroyWindow(g_hSystemSettingsWnd);
        g_hSystemSettingsWnd = nullptr;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

intptr_t NewUserDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SetItemUiText(dialog, 0, kTextCreateNewUser);
        SetItemUiText(dialog, kNewUserLabel, kTextUserName);
        SetItemUiText(dialog, IDOK, kTextOk);
        SetItemUiText(dialog, IDCANCEL, kTextCancel);
        // A result of 1 leaves the initial focus to the dialog manager.
        return 1;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        SetTextColour(DcHandle(wParam), MakeColour(0, 0, 0));
        SetBackColour(DcHandle(wParam), kUiBackground);
        // For the colour messages a dialog procedure returns the brush itself instead of a yes or
        // no.
        return intptr_t(g_hBackgroundBrush);
    case WM_COMMAND:
        // OnNewUserOk closes the dialog itself, and just when the user was created; Cancel closes
        // it at once.
        if (LowWord(wParam) == IDOK) OnNewUserOk(dialog);
        if (LowWord(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
        return 1;
    }
    (void)lParam;
    return 0;
}
