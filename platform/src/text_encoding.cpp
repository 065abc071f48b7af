// Windows-1252 (and, for character set 128, Shift-JIS) texts to Unicode; the names of
// files and folders among them are UTF-8.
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

// The length of the well-formed UTF-8 sequence of two to four bytes at text, else 0.
int Utf8SequenceLength(const uint8_t* text, int left) {
    int length = text[0] >= 0xF0 ? 4 : text[0] >= 0xE0 ? 3 : text[0] >= 0xC2 ? 2 : 0;
    if (length == 0 || length > left || text[0] > 0xF4) return 0;
    for (int i = 1; i < length; ++i)
        if ((text[i] & 0xC0) != 0x80) return 0;
    uint32_t code = text[0] & (0x7F >> length);
    for (int i = 1; i < length; ++i)
        code = code << 6 | (text[i] & 0x3F);
    bool shortest = code >= (length == 2 ? 0x80u : length == 3 ? 0x800u : 0x10000u);
    bool valid = code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return shortest && valid ? length : 0;
}

} // namespace

// A file name is UTF-8 and a text of the language module Windows-1252, and a message may join
// both; a well-formed UTF-8 sequence reads as its character, any other byte by the code page.
// The module's texts hold no such sequence, as its test checks.
QString DecodeText(const char* text, int length, int charSet) {
    if (!text || length <= 0) return QString();
    if (charSet == SHIFTJIS_CHARSET) {
        QStringDecoder decoder("Shift_JIS");
        if (decoder.isValid()) return decoder.decode(QByteArrayView(text, length));
    }
    QString result;
    result.reserve(length);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    for (int i = 0; i < length;) {
        int sequence = bytes[i] >= 0x80 ? Utf8SequenceLength(bytes + i, length - i) : 0;
        if (sequence) {
            result += QString::fromUtf8(text + i, sequence);
            i += sequence;
        } else {
            result += QChar(CharOf1252(bytes[i++]));
        }
    }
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
