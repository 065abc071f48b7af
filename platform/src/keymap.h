// Internal: toolkit keys to virtual-key codes and back.
#pragma once

#include <QString>
#include <Qt>
#include <cstdint>

// 0 for keys without a virtual-key code.
int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
// The toolkit key and whether it is a keypad key; Qt::Key_unknown when there is none.
int QtKeyFromVirtualKey(int virtualKey, bool* keypad);
bool IsExtendedKey(int virtualKey);
// The text a key gives with the MK_SHIFT / MK_CONTROL state in `keyFlags`, as a keyboard
// reports it; empty for keys that give none.
QString KeyText(int virtualKey, uint32_t keyFlags);
