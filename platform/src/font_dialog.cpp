// The font dialog over the installed fonts (QFontDatabase).
#include "platform/font_dialog.h"

#include "dialog_internal.h"
#include "draw_internal.h"

#include "platform/app.h"
#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// These ids are the CONTROL numbers in kBaseTemplate, and the code reaches the controls only by
// number. A template supplied by the application has to use the same ids for its controls to be
// filled and read.
constexpr int kFamilyList = 1136;
constexpr int kStyleList = 1137;
constexpr int kSizeList = 1138;
constexpr int kStrikeOut = 1040;
constexpr int kUnderline = 1041;
constexpr int kEffectsGroup = 1072;
constexpr int kColourLabel = 1091;
constexpr int kColourList = 1139;
constexpr int kSample = 1092;
constexpr int kApply = 1026;
constexpr int kHelp = 1038;

// The list styles matter to the code. The style and colour lists carry no SORT, so a row number
// there is also an index into FontDialogState::styles or kColours. The family list is sorted and
// is therefore read by text. Family and size are DROPDOWN, so typed text has to be checked, while
// style and colour can only be picked.
constexpr const char* kBaseTemplate = R"(DIALOG FontDialogBase
CAPTION "Font"
STYLE POPUP CAPTION SYSMENU MODALFRAME
FONT 8 "Helv"
SIZE 264 166
CONTROL 1088 STATIC "&Font:" 6 3 94 9
CONTROL 1136 COMBOBOX "" 6 13 94 14 TABSTOP DROPDOWN SORT
CONTROL 1089 STATIC "Font St&yle:" 108 3 64 9
CONTROL 1137 COMBOBOX "" 108 13 64 14 TABSTOP DROPDOWNLIST
CONTROL 1090 STATIC "&Size:" 179 3 30 9
CONTROL 1138 COMBOBOX "" 179 13 32 14 TABSTOP DROPDOWN
CONTROL 1 BUTTON "OK" 218 6 40 14 TABSTOP DEFPUSHBUTTON
CONTROL 2 BUTTON "Cancel" 218 23 40 14 TABSTOP PUSHBUTTON
CONTROL 1026 BUTTON "&Apply" 218 40 40 14 TABSTOP PUSHBUTTON
CONTROL 1038 BUTTON "&Help" 218 57 40 14 TABSTOP PUSHBUTTON
CONTROL 1072 BUTTON "Effects" 6 42 84 64 GROUPBOX
CONTROL 1040 BUTTON "Stri&keout" 10 54 49 10 TABSTOP AUTOCHECKBOX
CONTROL 1041 BUTTON "&Underline" 10 68 51 10 TABSTOP AUTOCHECKBOX
CONTROL 1091 STATIC "&Color:" 10 82 30 9
CONTROL 1139 COMBOBOX "" 10 92 74 14 TABSTOP DROPDOWNLIST
CONTROL 1073 BUTTON "Sample" 98 72 160 49 GROUPBOX
CONTROL 1092 STATIC "AaBbYyZz" 104 82 149 37 CTEXT NOPREFIX
CONTROL 1093 STATIC "" 6 130 252 30 NOPREFIX
END
)";

struct NamedColour {
    const char* name;
    Colour colour;
};
// The position in this table is the row in the colour list: FillColours adds the names in this
// order and Accept turns the selected row back into a colour. Black has to stay first, because row
// 0 is also what a colour outside the table shows as.
const NamedColour kColours[] = {
    {"Black", MakeColour(0, 0, 0)},        {"Maroon", MakeColour(128, 0, 0)},
    {"Green", MakeColour(0, 128, 0)},      {"Olive", MakeColour(128, 128, 0)},
    {"Navy", MakeColour(0, 0, 128)},       {"Purple", MakeColour(128, 0, 128)},
    {"Teal", MakeColour(0, 128, 128)},     {"Gray", MakeColour(128, 128, 128)},
    {"Silver", MakeColour(192, 192, 192)}, {"Red", MakeColour(255, 0, 0)},
    {"Lime", MakeColour(0, 255, 0)},       {"Yellow", MakeColour(255, 255, 0)},
    {"Blue", MakeColour(0, 0, 255)},       {"Fuchsia", MakeColour(255, 0, 255)},
    {"Aqua", MakeColour(0, 255, 255)},     {"White", MakeColour(255, 255, 255)},
};
constexpr int kColourCount = int(sizeof kColours / sizeof kColours[0]);

// Lives on the stack of RunFontDialog for one modal run. `styles` runs parallel to the rows of the
// style list, so the two are only ever rebuilt together, in FillStyles. `sample` is owned here:
// UpdateSample deletes the font it replaces and RunFontDialog deletes the last one.
struct FontDialogState {
    FontRequest* request = nullptr;
    WindowHandle dialog = nullptr;
    std::vector<std::string> styles; // of the family shown
    FontHandle sample = nullptr;
};

// Only WM_INITDIALOG brings the state along in its lParam. For later messages, and for
// GetFontDialogSelection, this pointer is the way to find it.
FontDialogState* g_Current = nullptr; // font dialogs are modal and never nested

// The flag alone is not enough: with a null hook pointer the dialog runs as if no hook had been
// asked for.
bool HasHook(const FontDialogState* s) {
    return (s->request->flags & CF_ENABLEHOOK) && s->request->hook;
}

// Family names are as long as the fonts make them.
std::string ItemText(WindowHandle dialog, int id) {
    // The length is asked for first so that no fixed buffer can cut a name short. A 5 character
    // name gets 6 bytes, the last for the terminator, and the resize then drops whatever lies from
    // the terminator on.
    int length = int(SendDialogItemMessage(dialog, id, WM_GETTEXTLENGTH, 0, 0));
    if (length <= 0) return "";
    std::string text(size_t(length) + 1, '\0');
    GetDialogItemText(dialog, id, text.data(), length + 1);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// CB_GETLBTEXT takes no buffer size, so the buffer must be sized from CB_GETLBTEXTLEN beforehand.
// A row that does not exist reports a negative length and gives an empty string.
std::string ListItemText(WindowHandle dialog, int id, int index) {
    int length = int(SendDialogItemMessage(dialog, id, CB_GETLBTEXTLEN, WPARAM(index), 0));
    if (length <= 0) return "";
    std::string text(size_t(length) + 1, '\0');
    SendDialogItemMessage(dialog, id, CB_GETLBTEXT, WPARAM(index), LPARAM(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

// The installed family of that name (letter case ignored), or empty.
std::string InstalledFamily(const std::string& name) {
    // The result is the database's own spelling, not the one passed in, so a family typed in lower
    // case comes back the way the system lists it.
    for (const QString& family : QFontDatabase::families()) {
        QByteArray bytes = family.toUtf8();
        if (strcasecmp(bytes.constData(), name.c_str()) == 0) return bytes.constData();
    }
    return "";
}

// Without CF_LIMITSIZE the accepted range is 1 to 1638 points; with it, the request's limits
// count, both ends included. `points` is written only on success.
bool ReadSize(FontDialogState* s, int* points) {
    const FontRequest* r = s->request;
    bool ok = false;
    int value = GetDialogItemInt(s->dialog, kSizeList, &ok, false);
    int low = (r->flags & CF_LIMITSIZE) ? r->minSize : 1;
    int high = (r->flags & CF_LIMITSIZE) ? r->maxSize : 1638;
    if (!ok || value < low || value > high) return false;
    *points = value;
    return true;
}

bool IsChecked(WindowHandle dialog, int id) {
    return SendDialogItemMessage(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Reads the controls afresh on each call, so the sample, the accepted result and
// GetFontDialogSelection agree. It fails on an unknown family or a size out of range, and then
// leaves `font` and `points` untouched.
bool ReadSelection(FontDialogState* s, FontSpec* font, int* points) {
    std::string typed = ItemText(s->dialog, kFamilyList);
    std::string family = InstalledFamily(typed);
    // The face the application started from stays acceptable even when the system only
    // has a stand-in for it.
    if (family.empty() && !typed.empty() && strcasecmp(typed.c_str(), s->request->font.face) == 0)
        family = typed;
    if (family.empty() || !ReadSize(s, points)) return false;
    *font = FontSpec{};
    snprintf(font->face, sizeof font->face, "%s", family.c_str());
    // Adding 36, half of 72, rounds to the nearest pixel: 12 points at 96 pixels per inch is
    // -(1152 + 36) / 72 = -16. ShowInitialFont does the reverse, and 16 pixels become 12 points
    // again.
    font->height = -((*points) * GetScreenPixelsPerInch().cy + 36) / 72;
    // With no style selected, weight and italic keep the defaults of a fresh FontSpec.
    int index = int(SendDialogItemMessage(s->dialog, kStyleList, CB_GETCURSEL, 0, 0));
    if (index >= 0 && index < int(s->styles.size())) {
        QString qFamily = QString::fromUtf8(family.c_str());
        QString style = QString::fromUtf8(s->styles[index].c_str());
        font->weight = QFontDatabase::weight(qFamily, style);
        font->italic = QFontDatabase::italic(qFamily, style);
    }
    // QFontDatabase::weight answers -1 for a family and style it does not know, which must not
    // reach the caller as a weight.
    font->weight = font->weight > 0 ? font->weight : FW_NORMAL;
    font->underline = IsChecked(s->dialog, kUnderline);
    font->strikeOut = IsChecked(s->dialog, kStrikeOut);
    // The character set has no control in the dialog, so it is carried over from the request.
    // Fields not set in this method keep their FontSpec defaults.
    font->charSet = s->request->font.charSet;
    return true;
}

// While a family or size is half typed the selection cannot be read, and the previous sample
// simply stays.
void UpdateSample(FontDialogState* s) {
    FontSpec font;
    int points = 0;
    if (!ReadSelection(s, &font, &points)) return;
    FontHandle sample = CreateFontFromSpec(font);
    if (!sample) return;
    // The control gets the new font before the old one is deleted, so it never holds the handle of
    // a deleted font.
    SendDialogItemMessage(s->dialog, kSample, WM_SETFONT, WPARAM(sample), 1);
    if (s->sample) DeleteObject(s->sample);
    s->sample = sample;
}

// The family is the installed one listed, which for a face of the design is not the face
// asked for.
int StyleIndexFor(const FontDialogState* s, const std::string& installed, const FontSpec& font) {
    // Picks the first style that agrees on both bold and italic. Weights are only compared by
    // which side of FW_BOLD (700) they fall on, so a font of weight 600 matches a regular style.
    // If nothing agrees, the first row is taken.
    QString family = QString::fromUtf8(installed.c_str());
    for (int i = 0; i < int(s->styles.size()); ++i) {
        QString style = QString::fromUtf8(s->styles[i].c_str());
        bool bold = QFontDatabase::weight(family, style) >= FW_BOLD;
        if (bold == (font.weight >= FW_BOLD) && QFontDatabase::italic(family, style) == font.italic)
            return i;
    }
    return 0;
}

// Clears and refills the vector and the list in step, which keeps row i and styles[i] the same
// style. `font` only decides which row ends up selected.
void FillStyles(FontDialogState* s, const std::string& family, const FontSpec& font) {
    s->styles.clear();
    SendDialogItemMessage(s->dialog, kStyleList, CB_RESETCONTENT, 0, 0);
    for (const QString& style : QFontDatabase::styles(QString::fromUtf8(family.c_str()))) {
        s->styles.push_back(style.toUtf8().constData());
        SendDialogItemMessage(s->dialog, kStyleList, CB_ADDSTRING, 0,
                              LPARAM(s->styles.back().c_str()));
    }
    SendDialogItemMessage(s->dialog, kStyleList, CB_SETCURSEL, StyleIndexFor(s, family, font), 0);
}

void FillFamilies(FontDialogState* s) {
    for (const QString& family : QFontDatabase::families()) {
        QByteArray name = family.toUtf8();
        SendDialogItemMessage(s->dialog, kFamilyList, CB_ADDSTRING, 0, LPARAM(name.constData()));
    }
}

// The list only offers the standard sizes within the limits. Other sizes can still be typed, and
// ReadSize checks them against the same limits.
void FillSizes(FontDialogState* s) {
    const FontRequest* r = s->request;
    for (int size : QFontDatabase::standardSizes()) {
        if ((r->flags & CF_LIMITSIZE) && (size < r->minSize || size > r->maxSize)) continue;
        char text[16];
        snprintf(text, sizeof text, "%d", size);
        SendDialogItemMessage(s->dialog, kSizeList, CB_ADDSTRING, 0, LPARAM(text));
    }
}

// A request colour that is not in the table selects row 0, Black, and with CF_EFFECTS that is the
// colour Accept then returns unless another is picked.
void FillColours(FontDialogState* s) {
    int chosen = 0;
    for (int i = 0; i < kColourCount; ++i) {
        SendDialogItemMessage(s->dialog, kColourList, CB_ADDSTRING, 0, LPARAM(kColours[i].name));
        if (kColours[i].colour == s->request->colour) chosen = i;
    }
    SendDialogItemMessage(s->dialog, kColourList, CB_SETCURSEL, chosen, 0);
}

// Hidden controls still exist and are still read. Without CF_EFFECTS the two check boxes keep what
// ShowInitialFont set, so underline and strikeout of the initial font pass through unchanged.
void ShowOptionalControls(FontDialogState* s) {
    uint32_t flags = s->request->flags;
    bool effects = flags & CF_EFFECTS;
    for (int id : {kEffectsGroup, kStrikeOut, kUnderline, kColourLabel, kColourList})
        ShowDialogItem(s->dialog, id, effects);
    ShowDialogItem(s->dialog, kApply, flags & CF_APPLY);
    ShowDialogItem(s->dialog, kHelp, flags & CF_SHOWHELP);
}

void ShowInitialFont(FontDialogState* s) {
    const FontRequest* r = s->request;
    FontSpec font = (r->flags & CF_INITTOLOGFONTSTRUCT) ? r->font : FontSpec{};
    if (!font.face[0]) snprintf(font.face, sizeof font.face, "%s", "Liberation Sans");
    // A height of either sign is taken as a pixel count, and 0 means 13 pixels.
    int pixels = font.height < 0 ? -font.height : (font.height ? font.height : 13);
    // Adding half the resolution rounds to the nearest point: 13 pixels at 96 per inch is (936 +
    // 48) / 96 = 10.
    int points = (pixels * 72 + GetScreenPixelsPerInch().cy / 2) / GetScreenPixelsPerInch().cy;
    // std::clamp needs the lower limit not to exceed the upper one; RunFontDialog has turned such
    // requests away.
    if (r->flags & CF_LIMITSIZE) points = std::clamp(points, r->minSize, r->maxSize);
    std::string family = InstalledFamily(font.face);
    // A face of the design shows as the installed family that draws it.
    if (family.empty()) family = InstalledFamily(InstalledFace(font.face).toUtf8().constData());
    // If no installed family is found, the face is shown under its own name. ReadSelection accepts
    // it as long as it is the face in the request.
    SetDialogItemText(s->dialog, kFamilyList, family.empty() ? font.face : family.c_str());
    FillStyles(s, family.empty() ? font.face : family, font);
    SetDialogItemInt(s->dialog, kSizeList, points, false);
    SendDialogItemMessage(s->dialog, kUnderline, BM_SETCHECK, font.underline ? BST_CHECKED : 0, 0);
    SendDialogItemMessage(s->dialog, kStrikeOut, BM_SETCHECK, font.strikeOut ? BST_CHECKED : 0, 0);
}

intptr_t Start(WindowHandle dialog, FontDialogState* s) {
    // Has to come first, since the helpers below send to s->dialog. Until it is set,
    // FontDialogProc answers other messages with 0.
    s->dialog = dialog;
    FillFamilies(s);
    FillSizes(s);
    FillColours(s);
    ShowOptionalControls(s);
    ShowInitialFont(s);
    UpdateSample(s);
    // The hook sees WM_INITDIALOG after the controls are filled, so changes it makes to them are
    // not overwritten. It gets the request, not the internal state, and its answer becomes the
    // answer to the message.
    if (!HasHook(s)) return 1;
    return s->request->hook(dialog, WM_INITDIALOG, 0, LPARAM(s->request));
}

// The request is written only after the whole selection has been read. On a bad entry the user
// gets a message and the dialog stays open.
void Accept(FontDialogState* s) {
    FontRequest* r = s->request;
    FontSpec font;
    int points = 0;
    if (!ReadSelection(s, &font, &points)) {
        char text[96];
        if (r->flags & CF_LIMITSIZE)
            snprintf(text, sizeof text, "Choose an installed font and a size of %d to %d points.",
                     r->minSize, r->maxSize);
        else
            snprintf(text, sizeof text, "Choose an installed font and a size in points.");
        ShowMessageBox(s->dialog, text, "Font", MB_OK | MB_ICONWARNING);
        return;
    }
    r->font = font;
    // The request counts in tenths of a point, so 12 points are stored as 120.
    r->pointSize = points * 10;
    int colour = int(SendDialogItemMessage(s->dialog, kColourList, CB_GETCURSEL, 0, 0));
    if ((r->flags & CF_EFFECTS) && colour >= 0 && colour < kColourCount)
        r->colour = kColours[colour].colour;
    EndDialog(s->dialog, IDOK);
}

void FamilyChanged(FontDialogState* s) {
    // The row picked in the list comes first; the edit text is used only when no row yields a
    // name. A name that is not installed, such as a half typed one, leaves styles and sample as
    // they are.
    int index = int(SendDialogItemMessage(s->dialog, kFamilyList, CB_GETCURSEL, 0, 0));
    std::string family = index >= 0 ? ListItemText(s->dialog, kFamilyList, index) : "";
    if (family.empty()) family = InstalledFamily(ItemText(s->dialog, kFamilyList));
    if (family.empty()) return;
    FontSpec font;
    // Must run before FillStyles clears the styles it reads, so that bold and italic can carry
    // over to the new family. If it fails, the default FontSpec is used. `index` has done its work
    // by now and only receives the points.
    ReadSelection(s, &font, &index);
    FillStyles(s, family, font);
    UpdateSample(s);
}

// The ids of Apply, Help and the colour list fall through to 0. The first two are left to the
// hook, and the colour is not read until Accept, as the sample does not show it.
intptr_t HandleCommand(FontDialogState* s, int id, int code) {
    switch (id) {
    case IDOK:
        Accept(s);
        return 1;
    case IDCANCEL:
        return EndDialog(s->dialog, IDCANCEL);
    case kFamilyList:
        if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) FamilyChanged(s);
        return 1;
    case kStyleList:
    case kSizeList:
    case kStrikeOut:
    case kUnderline:
        UpdateSample(s);
        return 1;
    }
    return 0;
}

intptr_t FontDialogProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return Start(dialog, reinterpret_cast<FontDialogState*>(lParam));
    FontDialogState* s = g_Current;
    if (!s || s->dialog != dialog) return 0;
    // The hook goes before the dialog's own handling, so a non-zero answer swallows the message,
    // even the command of the OK button.
    if (HasHook(s) && s->request->hook(dialog, message, wParam, lParam)) return 1;
    if (message == WM_COMMAND) return HandleCommand(s, LowWord(wParam), HighWord(wParam));
    return 0;
}

// With CF_ENABLETEMPLATE the application's template replaces the built-in one, and a name takes
// precedence over an id. If it cannot be loaded the dialog does not open; there is no fallback to
// the built-in layout.
bool LoadTemplate(const FontRequest* r, DialogTemplate* out) {
    if (!(r->flags & CF_ENABLETEMPLATE)) return ParseBuiltInTemplate(kBaseTemplate, out);
    char error[160];
    bool loaded =
        r->templateName
            ? LoadDialogTemplate(r->templateModule, r->templateName, out, error, sizeof error)
            : LoadDialogTemplate(r->templateModule, r->templateId, out, error, sizeof error);
    if (!loaded) fprintf(stderr, "font dialog template: %s\n", error);
    return loaded;
}

} // namespace

// Returns true only for OK; after Cancel the dialog's own code has left the request as it was. A
// second call while a dialog is open is refused, because g_Current can hold only one state.
bool RunFontDialog(FontRequest* request) {
    if (!request || g_Current) return false;
    if ((request->flags & CF_LIMITSIZE) && request->minSize > request->maxSize) return false;
    DialogTemplate t;
    if (!LoadTemplate(request, &t)) return false;
    FontDialogState state;
    state.request = request;
    g_Current = &state;
    intptr_t result = RunModalDialogFromTemplate(t, request->owner, FontDialogProc, LPARAM(&state));
    // Cleared before `state` goes out of scope, so nothing can reach it through the pointer
    // afterwards.
    g_Current = nullptr;
    if (state.sample) DeleteObject(state.sample);
    return result == IDOK;
}

// Lets a hook read the current choice while the dialog is open, without changing the request. It
// answers only for the handle of the running dialog. `pointSize` may be null and is given in
// tenths of a point.
bool GetFontDialogSelection(WindowHandle dialog, FontSpec* font, int* pointSize) {
    FontDialogState* s = g_Current;
    if (!s || s->dialog != dialog || !font) return false;
    int points = 0;
    if (!ReadSelection(s, font, &points)) return false;
    if (pointSize) *pointSize = points * 10;
    return true;
}
