/*
 * Translates between Qt keys and virtual-key codes, and gives the text a virtual key types.
 * Digits, letters and function keys are contiguous in both numberings and are mapped by offset,
 * while the rest goes through tables searched from the top. The keypad is handled first in
 * VirtualKeyFromQt, since Qt marks its keys by a modifier where virtual keys have codes of their
 * own. Several Qt keys share one virtual key, so a round trip can return a different Qt key.
 */
#include "keymap.h"

#include "platform/messages.h"

namespace {

struct KeyPair {
    int qt;
    int vk;
};

// The order matters for the way back: QtKeyFromVirtualKey takes the first row with the code, so
// VK_TAB gives Key_Tab and not Key_Backtab, and VK_OEM_1 gives Key_Semicolon and not Key_Colon.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
};

constexpr KeyPair kKeypadKeys[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},       {Qt::Key_Comma, VK_SEPARATOR},
    {Qt::Key_Minus, VK_SUBTRACT},    {Qt::Key_Period, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
};

// Shifted digits on a US keyboard give the digit's key.
constexpr KeyPair kShiftedDigits[] = {
    {Qt::Key_Exclam, '1'},    {Qt::Key_At, '2'},        {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},    {Qt::Key_Percent, '5'},   {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'}, {Qt::Key_ParenLeft, '9'}, {Qt::Key_ParenRight, '0'},
};

// Returning 0 for a missing key is unambiguous because no row holds the code 0.
int Lookup(const KeyPair* table, int count, int qtKey) {
    for (int i = 0; i < count; ++i)
        if (table[i].qt == qtKey) return table[i].vk;
    return 0;
}

} // namespace

int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
    bool keypad = modifiers & Qt::KeypadModifier;
    // Qt::Key_5 with the keypad modifier gives VK_NUMPAD5; without it the key falls through to
    // '5'.
    if (keypad && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return VK_NUMPAD0 + (qtKey - Qt::Key_0);
    // Keypad keys outside this table, such as Enter or the arrows, go on to the general tables
    // below.
    if (keypad)
        if (int vk = Lookup(kKeypadKeys, int(std::size(kKeypadKeys)), qtKey)) return vk;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + (qtKey - Qt::Key_F1);
    // The asterisk is Shift+8 on a US keyboard. The keypad's own has already returned VK_MULTIPLY,
    // so this must stay below the keypad lookup.
    if (qtKey == Qt::Key_Asterisk) return '8';
    if (int vk = Lookup(kShiftedDigits, int(std::size(kShiftedDigits)), qtKey)) return vk;
    return Lookup(kKeys, int(std::size(kKeys)), qtKey);
}

int QtKeyFromVirtualKey(int vk, bool* keypad) {
    *keypad = false;
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
    if (vk >= VK_F1 && vk <= VK_F1 + 23) return Qt::Key_F1 + (vk - VK_F1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
        *keypad = true;
        return Qt::Key_0 + (vk - VK_NUMPAD0);
    }
    // Searched before kKeys so that VK_ADD comes back as Key_Plus with keypad set, while
    // VK_OEM_PLUS finds the same Qt key further down with keypad false.
    for (const KeyPair& k : kKeypadKeys) {
        if (k.vk != vk) continue;
        *keypad = true;
        return k.qt;
    }
    for (const KeyPair& k : kKeys)
        if (k.vk == vk) return k.qt;
    return Qt::Key_unknown;
}

// The range VK_PRIOR to VK_DOWN is contiguous and covers paging, End, Home and the four arrows.
bool IsExtendedKey(int vk) {
    return (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE ||
           vk == VK_DIVIDE || vk == VK_NUMLOCK;
}

QString KeyText(int vk, uint32_t flags) {
    bool shift = flags & MK_SHIFT;
    if (vk >= 'A' && vk <= 'Z') {
        // Control turns a letter into its control character, whatever Shift says: 'A' gives 1 and
        // 'Z' gives 26.
        if (flags & MK_CONTROL) return QString(QChar(vk - 'A' + 1));
        return QString(QChar(shift ? vk : vk + ('a' - 'A')));
    }
    // A digit with Shift held skips this line, matches no case in the switch and yields an empty
    // string.
    if (vk >= '0' && vk <= '9' && !shift) return QString(QChar(vk));
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return QString(QChar('0' + vk - VK_NUMPAD0));
    switch (vk) {
    case VK_SPACE:
        return " ";
    case VK_RETURN:
        return "\r";
    case VK_ESCAPE:
        return "\x1b";
    case VK_BACK:
        return "\b";
    case VK_TAB:
        return "\t";
    case VK_ADD:
        return "+";
    case VK_SUBTRACT:
        return "-";
    case VK_MULTIPLY:
        return "*";
    case VK_DIVIDE:
        return "/";
    case VK_DECIMAL:
        return ".";
    case VK_OEM_PLUS:
        return shift ? "+" : "=";
    case VK_OEM_MINUS:
        return shift ? "_" : "-";
    case VK_OEM_COMMA:
        return ",";
    case VK_OEM_PERIOD:
        return ".";
    default:
        return QString();
    }
}
