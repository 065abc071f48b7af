/*
 * Copies a UI text in one pass while filling its placeholders, so a '%' inside a value is not
 * expanded: "%d of %s" with "3" and "A%d" gives "3 of A%d".
 */
#include "colour/checked_text.h"

#include "shell/ui_string.h"

std::string FormatUiText(int number, std::initializer_list<std::string> values) {
    char text[kMessageScratchOffset];
    GetUiString(number, text, sizeof text);
    std::string out;
    const std::string* next = values.begin();
    for (const char* p = text; *p; ++p) {
        if (p[0] != '%' || (p[1] != 'd' && p[1] != 's' && p[1] != '%')) {
            out += *p;
            continue;
        }
        ++p;
        if (*p == '%')
            out += '%';
        else if (next != values.end())
            out += *next++;
    }
    return out;
}
