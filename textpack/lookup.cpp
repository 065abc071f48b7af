// The module's one export: a UI text by number. Numbers out of range give text 0.
#include "text_table.h"

__attribute__((visibility("default"))) char* SystemGetString(int number) {
    if (number < 0 || number >= kTextTableSize) number = 0;
    return const_cast<char*>(kTextTable[number]);
}
