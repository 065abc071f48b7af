// Internal: toolkit keys to virtual-key codes and back.
#pragma once

#include <Qt>

// 0 for keys without a virtual-key code.
int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
// The toolkit key and whether it is a keypad key; Qt::Key_unknown when there is none.
int QtKeyFromVirtualKey(int virtualKey, bool* keypad);
bool IsExtendedKey(int virtualKey);
