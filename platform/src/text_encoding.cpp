// Windows-1252 (and, for character set 128, Shift-JIS) texts to Unicode.
#include "draw_internal.h"

#include "platform/font.h"

#include <QStringDecoder>

namespace {

// 0x80..0x9F differ from Latin-1; undefined codes keep their C1 value, as is customary.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t CharOf1252(uint8_t byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return char16_t(byte);
}

} // namespace

QString DecodeText(const char* text, int length, int charSet) {
    if (!text || length <= 0) return QString();
    if (charSet == SHIFTJIS_CHARSET) {
        QStringDecoder decoder("Shift_JIS");
        if (decoder.isValid()) return decoder.decode(QByteArrayView(text, length));
    }
    QString result(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        result[i] = QChar(CharOf1252(uint8_t(text[i])));
    return result;
}

QString DecodeChar(int code, int charSet) {
    if (code > 0xFF) {
        char pair[2] = {char(code >> 8), char(code & 0xFF)};
        return DecodeText(pair, 2, charSet);
    }
    char byte = char(code);
    return DecodeText(&byte, 1, charSet);
}
