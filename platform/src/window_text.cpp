/*
 * Converts between the layer's Windows-1252 texts, Qt strings and UTF-8 file names. QString is the
 * middle form: both file name functions go through it, and WindowTextFromQString does the encoding
 * with WindowCharFromUnicode one character at a time.
 */
#include "draw_internal.h"
#include "window_internal.h"

#include "platform/files.h"
#include "platform/font.h"

#include <cstring>

namespace {

// Windows-1252 0x80..0x9F; 0 where the code page leaves the byte undefined.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

QString QStringFromWindowText(const char* text) {
    return text ? DecodeText(text, int(strlen(text)), ANSI_CHARSET) : QString();
}

int WindowCharFromUnicode(char32_t c) {
    // Outside 0x80 to 0x9F a code page byte equals its Unicode value. The rest is searched in the
    // table: U+2019 stands at index 18 and gives 0x92, while U+0081 is found nowhere and gives -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] && kHighControls[i] == c) return 0x80 + i;
    return -1;
}

std::string WindowTextFromFileName(const char* name) {
    return WindowTextFromQString(QString::fromUtf8(name ? name : ""));
}

std::string FileNameFromWindowText(const char* text) {
    return QStringFromWindowText(text).toStdString();
}

std::string WindowTextFromQString(const QString& text) {
    std::string out;
    out.reserve(size_t(text.size()));
    // A character the code page lacks, as in a file name, goes as UTF-8, which reads back so.
    for (char32_t ch : text.toStdU32String()) {
        // The result can mix both encodings: U+00E9 goes out as the single byte 0xE9, U+0142 as
        // the two bytes 0xC5 0x82.
        int c = WindowCharFromUnicode(ch);
        if (c >= 0)
            out.push_back(char(c));
        else
            out += QString::fromUcs4(&ch, 1).toStdString();
    }
    return out;
}

QString KeepSpacedAmpersands(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] != u'&') continue;
        // A pair already doubled is copied whole, so its second '&' is not judged by the space
        // after it: "A && B" stays as it is, and "A & B" becomes "A && B".
        if (i + 1 < text.size() && text[i + 1] == u'&')
            out += text[++i];
        else if (i + 1 == text.size() || text[i + 1] == u' ')
            out += u'&';
    }
    return out;
}
