#include "window_internal.h"

#include "platform/files.h"

namespace {

// Windows-1252 0x80..0x9F; 0 where the code page leaves the byte undefined.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

QString QStringFromWindowText(const char* text) {
    QString out;
    if (!text) return out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        char16_t c = *p >= 0x80 && *p < 0xA0 ? kHighControls[*p - 0x80] : char16_t(*p);
        out.append(QChar(c ? c : char16_t(*p)));
    }
    return out;
}

int WindowCharFromUnicode(char32_t c) {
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
    for (QChar ch : text) {
        int c = WindowCharFromUnicode(ch.unicode());
        out.push_back(c < 0 ? '?' : char(c));
    }
    return out;
}
