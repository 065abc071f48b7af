/*
 * Turns typed bytes into characters and the text tool's LogFont into usable fonts. Font creation
 * goes through SpecOf, which repacks a LogFont as the platform's FontSpec; the font dialog is
 * filled in the same way, and TakeSpec carries its result back into g_TextFont.
 * CollectDbcsCharacter keeps its state in two globals between calls, so the bytes of a character
 * must reach it one by one and in order.
 */
#include "tools/text_tool.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "shell/ui_string.h"

#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/font_dialog.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <cstring>

// Set between the two bytes of a double-byte character; during that time g_DbcsCharBuffer[0] holds
// the lead byte.
int32_t g_DbcsLeadPending = 0;
char g_DbcsCharBuffer[3] = {};

namespace {

constexpr int kFontTemplate = 1542;
constexpr int kShiftJisCharSet = 128;

// Labels of the font dialog's controls and the UI texts they take.
struct DialogLabel {
    int control;
    int text;
};
constexpr DialogLabel kFontDialogLabels[] = {
    {1088, 1195}, {1089, 1196}, {1090, 1197}, {1026, 1198}, {1038, 1199}, {1072, 1200},
    {1040, 1201}, {1041, 1202}, {1073, 1203}, {1092, 1204}, {IDOK, 1192}, {IDCANCEL, 1193},
};
constexpr int kFontDialogTitle = 1194;
// Text is always drawn in the current colour, so the colour choice is hidden.
constexpr int kFontColourControls[] = {1091, 1139};

// Under the Shift-JIS character set 0x83 opens a two-byte character, while 0xB1 lies between the
// two ranges and stands alone. Under other character sets each byte is a character of its own.
int IsDbcsLeadByte(uint32_t code) {
    if (g_UiCharSet != kShiftJisCharSet) return 0;
    return (code >= 0x81 && code <= 0x9F) || (code >= 0xE0 && code <= 0xFC);
}

FontSpec SpecOf(const LogFont& font) {
    FontSpec spec;
    spec.height = font.lfHeight;
    spec.width = font.lfWidth;
    spec.escapement = font.lfEscapement;
    spec.orientation = font.lfOrientation;
    spec.weight = font.lfWeight;
    spec.italic = font.lfItalic != 0;
    spec.underline = font.lfUnderline != 0;
    spec.strikeOut = font.lfStrikeOut != 0;
    spec.charSet = font.lfCharSet;
    std::memcpy(spec.face, font.lfFaceName, sizeof spec.face);
    // The copy takes a fixed number of bytes, so the last one is zeroed to end the name whatever
    // was in it.
    spec.face[sizeof spec.face - 1] = 0;
    return spec;
}

// The dialog's choice; the fields it does not show keep their values.
void TakeSpec(const FontSpec& spec, LogFont* font) {
    font->lfHeight = spec.height;
    font->lfWidth = spec.width;
    font->lfEscapement = spec.escapement;
    font->lfOrientation = spec.orientation;
    font->lfWeight = spec.weight;
    font->lfItalic = spec.italic;
    font->lfUnderline = spec.underline;
    font->lfStrikeOut = spec.strikeOut;
    font->lfCharSet = uint8_t(spec.charSet);
    std::memcpy(font->lfFaceName, spec.face, sizeof font->lfFaceName);
    font->lfFaceName[sizeof font->lfFaceName - 1] = 0;
}

} // namespace

// The caller owns the handle and must select it out of its context before deleting it.
FontHandle CreateTextFont(const LogFont& font) {
    return CreateFontFromSpec(SpecOf(font));
}

// Returns 0 while a character is incomplete and leaves `out` untouched. Bytes 0x83, 0x41 give 0
// and then 1 with 83 41 00 in `out`, which needs room for three bytes.
int CollectDbcsCharacter(WindowHandle, uint32_t code, char* out) {
    if (!g_DbcsLeadPending) {
        g_DbcsCharBuffer[0] = char(code);
        g_DbcsCharBuffer[1] = 0;
        if (IsDbcsLeadByte(code & 0xFF)) {
            g_DbcsLeadPending = 1;
            return 0;
        }
    } else {
        g_DbcsCharBuffer[1] = char(code);
        g_DbcsCharBuffer[2] = 0;
        g_DbcsLeadPending = 0;
    }
    std::memcpy(out, g_DbcsCharBuffer, sizeof g_DbcsCharBuffer);
    return 1;
}

// Returning 0 leaves the message to the dialog's own procedure as well, so its normal set-up still
// takes place.
intptr_t FontDialogHookProc(WindowHandle dialog, uint32_t message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return 0;
    char text[kMessageScratchOffset];
    for (const DialogLabel& label : kFontDialogLabels) {
        GetUiString(label.text, text, sizeof text);
        SetDialogItemText(dialog, label.control, text);
    }
    GetUiString(kFontDialogTitle, text, sizeof text);
    SetWindowText(dialog, text);
    for (int control : kFontColourControls)
        if (WindowHandle item = GetDialogItem(dialog, control)) ShowWindow(item, SW_HIDE);
    return 0;
}

// The common font dialog on the application's template; OK writes the choice into g_TextFont.
int RunTextFontDialog(uint32_t colour) {
    FontRequest r;
    r.owner = GetParent(g_hDrawArea);
    // The template, hook and size fields set below take effect through their flags here.
    // CF_EFFECTS brings in strikeout and underline together with the colour choice, which the hook
    // then hides.
    r.flags = CF_SCREENFONTS | CF_SHOWHELP | CF_ENABLEHOOK | CF_ENABLETEMPLATE |
              CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_LIMITSIZE;
    r.font = SpecOf(g_TextFont);
    r.colour = colour;
    r.minSize = 1;
    r.maxSize = MaxTextFontPoints();
    r.templateModule = g_hLanguageModule;
    r.templateId = kFontTemplate;
    r.hook = FontDialogHookProc;
    // Cancel or failure ends here with g_TextFont unchanged.
    if (!RunFontDialog(&r)) return 0;
    TakeSpec(r.font, &g_TextFont);
    return 1;
}

// The metrics are zeroed first, so a caller that ignores the result reads a height and ascent of 0
// after a failure.
int GetTextFontMetrics(const LogFont& font, TextMetrics* metrics) {
    *metrics = TextMetrics{};
    DcHandle dc = CreateMemoryDc(nullptr);
    FontHandle handle = CreateTextFont(font);
    int done = dc && handle;
    if (done) {
        GdiHandle previous = SelectObject(dc, handle);
        done = GetTextMetrics(dc, metrics);
        // A font must not be deleted while it is selected in a context.
        SelectObject(dc, previous);
    }
    // Either handle may exist without the other, so each is released on its own.
    if (handle) DeleteObject(handle);
    if (dc) DeleteDc(dc);
    return done;
}
