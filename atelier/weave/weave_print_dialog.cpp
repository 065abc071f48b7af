// The "Weave Printing Options" dialog: the print mode with its factors or size, the parts
// of the printout, the comment lines and the details font.
#include "colour/checked_text.h"
#include "drawarea/image_buffers.h"
#include "file/print_job.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/ui_string.h"
#include "tools/text_tool.h"
#include "weave/weave_band_commands.h"
#include "weave/weave_density_dialogs.h"
#include "weave/weave_document.h"
#include "weave/weave_place.h"
#include "weave/weave_print.h"

#include "platform/bars.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/font_dialog.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The mode radios are numbered in step with g_WeavePrint.mode, so radio 100 + n stands for mode n;
// OnCommand and EnableModeControls rely on that.
constexpr int kModeRadio = 100; // to 103
constexpr int kFactorEditH = 10055, kFactorEditV = 10056;
constexpr int kFactorSpinH = 50016, kFactorSpinV = 50018;
constexpr int kWidthEdit = 115, kHeightEdit = 116, kWidthSpin = 50020, kHeightSpin = 50022;
constexpr int kExtensionsCheck = 104, kStructureCheck = 114, kDetailsCheck = 105;
constexpr int kCommentsCheck = 106, kSelectFont = 109, kChangeUnit = 119;
constexpr int kCommentEdits[kWeavePrintCommentLines] = {10060, 110, 111, 112, 113};
constexpr int kTextInvalidInput = 5, kFontTemplate = 1542;
constexpr double kCmPerInch = 2.54, kInchesPerCm = 0.39370078740157477;
constexpr int32_t kMaxFactor = 100;
// These are two of the results of ComputeWeavePrintLayout: 0 closes the dialog with IDOK and 1
// leaves it open for another choice. Accept also handles 2, which closes it as cancelled, and
// gives the warning for other values.
constexpr int kLayoutGoOn = 0, kLayoutReselect = 1;

struct DialogText {
    int id;
    int text;
};

// Unit 1 is centimetres and other values count as inches. This concerns what the edits show, since
// userWidth and userHeight are stored in inches.
int IsCm() {
    return g_WeavePrint.sizeUnit == 1;
}

// The unit's own text is set into text 276, so the label has to be made again whenever sizeUnit
// changes.
void LabelSizeRadio(WindowHandle dialog) {
    char unit[64];
    GetUiString(IsCm() ? 94 : 270, unit, sizeof unit);
    std::string label = FormatUiText(276, {unit});
    SetDialogItemText(dialog, kModeRadio + 3, label.c_str());
}

// Reading stops at the first character that is not a digit: "12x" gives 12, and an empty edit
// gives 0. A number too long for the type becomes its largest or smallest value, which the range
// test in ReadSettings then refuses.
long long ReadInteger(WindowHandle dialog, int id) {
    char text[64] = {};
    GetDialogItemText(dialog, id, text, sizeof text);
    return std::strtoll(text, nullptr, 10);
}

void Check(WindowHandle dialog, int id, int on) {
    SendDialogItemMessage(dialog, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// An id without a control in the template is passed over.
void EnableItems(WindowHandle dialog, const int* ids, int count, bool enable) {
    for (int i = 0; i < count; ++i)
        if (WindowHandle item = GetDialogItem(dialog, ids[i])) EnableWindow(item, enable);
}

// Factors can be edited in mode 2 and sizes in mode 3; modes 0 and 1 leave both groups disabled.
// The radios are set from the mode here, which keeps exactly one of them checked for modes 0 to 3.
void EnableModeControls(WindowHandle dialog) {
    static const int kFactors[] = {kFactorEditH, kFactorEditV, kFactorSpinH, kFactorSpinV};
    static const int kSizes[] = {kWidthEdit, kHeightEdit, kWidthSpin, kHeightSpin};
    EnableItems(dialog, kFactors, 4, g_WeavePrint.mode == 2);
    EnableItems(dialog, kSizes, 4, g_WeavePrint.mode == 3);
    for (int i = 0; i < 4; ++i)
        Check(dialog, kModeRadio + i, g_WeavePrint.mode == i);
}

void EnableComments(WindowHandle dialog) {
    EnableItems(dialog, kCommentEdits, kWeavePrintCommentLines, g_WeavePrint.comments != 0);
}

// Densities are yarns per inch, so yarns divided by density is the size of one repeat in inches:
// 600 yarns at 60 per inch show as 10, or as 25.4 in centimetres.
void ShowOverallSize(WindowHandle dialog) {
    const WeaveDocument& d = g_WeaveDocument;
    double scale = IsCm() ? kCmPerInch : 1;
    WriteDialogReal(dialog, kWidthEdit, d.totalWarpYarns / d.warpDensity * scale);
    WriteDialogReal(dialog, kHeightEdit, d.totalWeftYarns / d.weftDensity * scale);
}

// The mode, unit and check boxes show what g_WeavePrint holds from before, but the factors return
// to 1, the size to one repeat and the comment edits to empty at each opening.
void OpenSettings(WindowHandle dialog) {
    static const DialogText kTexts[] = {{kModeRadio, 255},
                                        {kModeRadio + 1, 256},
                                        {kModeRadio + 2, 257},
                                        {kExtensionsCheck, 258},
                                        {kStructureCheck, 266},
                                        {kDetailsCheck, 259},
                                        {kCommentsCheck, 260},
                                        {kSelectFont, 261},
                                        {107, 1317},
                                        {108, 1318},
                                        {117, 277},
                                        {118, 278},
                                        {kChangeUnit, 279},
                                        {IDOK, 1192},
                                        {IDCANCEL, 1193}};
    char caption[256];
    GetUiString(262, caption, sizeof caption);
    SetWindowText(dialog, caption);
    for (const DialogText& t : kTexts)
        SetDialogItemUiText(dialog, t.id, t.text);
    LabelSizeRadio(dialog);
    g_WeaveRepeatFactorH = g_WeaveRepeatFactorV = 1;
    SetDialogItemText(dialog, kFactorEditH, "1");
    SetDialogItemText(dialog, kFactorEditV, "1");
    ShowOverallSize(dialog);
    Check(dialog, kExtensionsCheck, g_WeavePrint.bandExtensions);
    Check(dialog, kStructureCheck, g_WeavePrint.weaveStructure);
    Check(dialog, kDetailsCheck, g_WeavePrint.bandDetails);
    Check(dialog, kCommentsCheck, g_WeavePrint.comments);
    for (int id : kCommentEdits) {
        // The limit does not count the terminating zero, which is why ReadSettings passes a buffer
        // size one larger.
        SendDialogItemMessage(dialog, id, EM_LIMITTEXT, kWeavePrintCommentLength, 0);
        SetDialogItemText(dialog, id, "");
    }
    EnableModeControls(dialog);
    EnableComments(dialog);
}

// Factors step as whole numbers from 1 to kMaxFactor; sizes step by 1 in the unit shown, with 1 as
// the floor and no upper limit. With a factor of 100, a delta of -1 is a step of +1, and 101 is
// clamped back to 100.
void StepEdit(WindowHandle dialog, int spin, int delta) {
    // The up arrow reports a negative step: the up-down range runs from 100 down to 0.
    int step = -delta;
    if (spin == kFactorSpinH || spin == kFactorSpinV) {
        int edit = spin == kFactorSpinH ? kFactorEditH : kFactorEditV;
        long long v = std::clamp<long long>(ReadInteger(dialog, edit) + step, 1, kMaxFactor);
        SetDialogItemText(dialog, edit, std::to_string(v).c_str());
        return;
    }
    int edit = spin == kWidthSpin ? kWidthEdit : kHeightEdit;
    WriteDialogReal(dialog, edit, std::max(1.0, ReadDialogReal(dialog, edit) + step));
}

// The factor has to be chosen before sizeUnit is switched, because IsCm reads that field; the
// label comes last so that it names the new unit. A width of 10 inches becomes 25.4, and the edits
// are converted from what they hold, typed values included.
void ChangeUnit(WindowHandle dialog) {
    double factor = IsCm() ? kInchesPerCm : kCmPerInch;
    g_WeavePrint.sizeUnit = IsCm() ? 2 : 1;
    WriteDialogReal(dialog, kWidthEdit, ReadDialogReal(dialog, kWidthEdit) * factor);
    WriteDialogReal(dialog, kHeightEdit, ReadDialogReal(dialog, kHeightEdit) * factor);
    LabelSizeRadio(dialog);
}

void SelectDetailsFont(WindowHandle dialog) {
    FontRequest r;
    r.owner = dialog;
    r.flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE |
              CF_ENABLETEMPLATE | CF_ENABLEHOOK;
    r.font = g_WeavePrint.detailsFont;
    r.minSize = 1;
    // The shorter image side bounds the font size, and the outer maximum keeps the upper limit
    // from falling below minSize when there is no image.
    r.maxSize = std::max(1, std::min(g_ImageWidth, g_ImageHeight));
    r.templateModule = g_hLanguageModule;
    r.templateId = kFontTemplate;
    r.hook = FontDialogHookProc;
    // The settings keep their font unless the font dialog succeeds.
    if (RunFontDialog(&r)) g_WeavePrint.detailsFont = r.font;
}

void WarnInvalid(WindowHandle dialog) {
    char text[256];
    GetUiString(kTextInvalidInput, text, sizeof text);
    // The text is passed as an argument and not as the format, so a percent sign in it prints as
    // it stands.
    ShowMessageBox(dialog, MB_OK | MB_ICONWARNING, nullptr, "%s", text);
}

// The dialog's values into the settings; 0 after the warning when one is refused.
int ReadSettings(WindowHandle dialog) {
    // With comments switched off, the lines already in the settings stay as they were.
    if (g_WeavePrint.comments)
        for (int i = 0; i < kWeavePrintCommentLines; ++i)
            GetDialogItemText(dialog, kCommentEdits[i], g_WeavePrint.commentLines[i],
                              kWeavePrintCommentLength + 1);
    if (g_WeavePrint.mode == 2) {
        long long h = ReadInteger(dialog, kFactorEditH), v = ReadInteger(dialog, kFactorEditV);
        // The range test makes the casts to int32_t exact. kMaxFactor limits the arrows and not
        // typing, so a typed 250 is accepted here.
        if (h < 0 || v < 0 || h > INT32_MAX || v > INT32_MAX) return WarnInvalid(dialog), 0;
        g_WeaveRepeatFactorH = int32_t(h);
        g_WeaveRepeatFactorV = int32_t(v);
    }
    if (g_WeavePrint.mode == 3) {
        double toInch = IsCm() ? kInchesPerCm : 1;
        double w = ReadDialogReal(dialog, kWidthEdit) * toInch,
               h = ReadDialogReal(dialog, kHeightEdit) * toInch;
        // The test is written as a negated "good" condition so that NaN, for which each comparison
        // is false, is refused together with zero, negative and infinite sizes.
        if (!(w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h)))
            return WarnInvalid(dialog), 0;
        g_WeavePrint.userWidth = w;
        g_WeavePrint.userHeight = h;
    }
    return 1;
}

// The settings must be read first, as the layout is computed from g_WeavePrint and the repeat
// factors. A refused value or a printout that is too large gives the warning and leaves the dialog
// open with its entries.
void Accept(WindowHandle dialog) {
    if (!ReadSettings(dialog)) return;
    int result = ComputeWeavePrintLayout(g_PrinterDC, dialog);
    if (result == kLayoutReselect) return;
    if (result == kLayoutGoOn) return (void)EndDialog(dialog, IDOK);
    if (result == 2) return (void)EndDialog(dialog, 0);
    WarnInvalid(dialog);
}

// Each change goes straight into g_WeavePrint and the control is then set from it, so the two
// agree whatever the button did by itself. Cancelling later does not take these changes back; the
// factors, sizes and comment lines wait for IDOK.
void OnCommand(WindowHandle dialog, int id) {
    WeavePrintSettings& s = g_WeavePrint;
    if (id >= kModeRadio && id <= kModeRadio + 3) {
        s.mode = id - kModeRadio;
        return EnableModeControls(dialog);
    }
    switch (id) {
    case kExtensionsCheck:
        s.bandExtensions = !s.bandExtensions;
        return Check(dialog, id, s.bandExtensions);
    case kStructureCheck:
        s.weaveStructure = !s.weaveStructure;
        return Check(dialog, id, s.weaveStructure);
    case kDetailsCheck:
        s.bandDetails = !s.bandDetails;
        return Check(dialog, id, s.bandDetails);
    case kCommentsCheck:
        s.comments = !s.comments;
        Check(dialog, id, s.comments);
        return EnableComments(dialog);
    case kSelectFont:
        return SelectDetailsFont(dialog);
    case kChangeUnit:
        return ChangeUnit(dialog);
    case IDOK:
        return Accept(dialog);
    case IDCANCEL:
        EndDialog(dialog, 0);
        return;
    }
}

} // namespace

intptr_t WeavePrintSettingDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                  LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OpenSettings(dialog);
        return 1;
    case WM_COMMAND:
        // The low word is the control's id; the notification code in the high word is not looked
        // at.
        OnCommand(dialog, LowWord(wParam));
        return 1;
    case WM_NOTIFY: {
        const UpDownNotify* n = reinterpret_cast<const UpDownNotify*>(lParam);
        if (n->header.code != UDN_DELTAPOS) return 0;
        StepEdit(dialog, int(n->header.id), n->delta);
        // The edit shows the stepped value; the control must not write its own position.
        SetDialogMessageResult(dialog, 1);
        return 1;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        // For the colour messages a dialog procedure returns the brush itself, not through the
        // message result as above.
        return WeaveDialogColours(wParam);
    }
    return 0;
}
