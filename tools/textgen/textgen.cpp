// Generates the C++ text table of textpack from its data file.
//
// Data file: one entry per line, `<number> "<text>"`, numbers 0 to count-1 each exactly
// once; lines that are empty or start with '#' are ignored. Texts are UTF-8 in the file
// and Windows-1252 in the table. Escapes: \n \t \r \" \\ \xHH.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kTextCount = 1525;

[[noreturn]] void Fail(const std::string& file, int line, const std::string& why) {
    std::cerr << file << ":" << line << ": " << why << "\n";
    std::exit(1);
}

// Windows-1252 bytes 0x80..0x9F that stand for other code points.
std::optional<unsigned char> ToCp1252(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return (unsigned char)cp;
    static const std::map<uint32_t, unsigned char> high = {
        {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85},
        {0x2020, 0x86}, {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A},
        {0x2039, 0x8B}, {0x0152, 0x8C}, {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92},
        {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97},
        {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B}, {0x0153, 0x9C},
        {0x017E, 0x9E}, {0x0178, 0x9F}};
    auto it = high.find(cp);
    if (it == high.end()) return std::nullopt;
    return it->second;
}

// Decodes one UTF-8 sequence at s[i]; advances i.
std::optional<uint32_t> DecodeUtf8(const std::string& s, size_t& i) {
    unsigned char c = s[i];
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size() + (extra == 0)) return std::nullopt;
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = s[i + k];
        if ((cc & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += extra + 1;
    return cp;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string ParseText(const std::string& file, int line, const std::string& body) {
    std::string out;
    size_t i = 0;
    while (i < body.size()) {
        char c = body[i];
        if (c == '\\') {
            if (i + 1 >= body.size()) Fail(file, line, "dangling backslash");
            char e = body[i + 1];
            i += 2;
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case 'x': {
                int hi = i < body.size() ? HexDigit(body[i]) : -1;
                int lo = i + 1 < body.size() ? HexDigit(body[i + 1]) : -1;
                if (hi < 0 || lo < 0) Fail(file, line, "bad \\x escape");
                out += char(hi * 16 + lo);
                i += 2;
                break;
            }
            default:
                Fail(file, line, std::string("unknown escape \\") + e);
            }
            continue;
        }
        if (c == '"') Fail(file, line, "unescaped quote inside text");
        auto cp = DecodeUtf8(body, i);
        if (!cp) Fail(file, line, "invalid UTF-8");
        auto b = ToCp1252(*cp);
        if (!b) Fail(file, line, "character has no Windows-1252 byte");
        out += char(*b);
    }
    return out;
}

std::string CLiteral(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F && c != '?') {
            out += char(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: textgen <texts.txt> <out.cpp>\n";
        return 2;
    }
    std::string file = argv[1];
    std::ifstream in(file, std::ios::binary);
    if (!in) Fail(file, 0, "cannot open");
    std::vector<std::optional<std::string>> texts(kTextCount);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.empty() || raw[0] == '#') continue;
        size_t space = raw.find(' ');
        if (space == std::string::npos) Fail(file, lineNo, "expected <number> \"<text>\"");
        char* end = nullptr;
        long n = std::strtol(raw.c_str(), &end, 10);
        if (end != raw.c_str() + space || n < 0 || n >= kTextCount)
            Fail(file, lineNo, "bad text number");
        std::string rest = raw.substr(space + 1);
        if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"')
            Fail(file, lineNo, "text must be in double quotes");
        if (texts[n]) Fail(file, lineNo, "text " + std::to_string(n) + " given twice");
        texts[n] = ParseText(file, lineNo, rest.substr(1, rest.size() - 2));
    }
    for (int n = 0; n < kTextCount; ++n)
        if (!texts[n]) Fail(file, lineNo, "text " + std::to_string(n) + " missing");

    std::ostringstream out;
    out << "// Generated by textgen from texts.txt. Do not edit.\n"
        << "#include \"text_table.h\"\n\n"
        << "const char* const kTextTable[kTextTableSize] = {\n";
    for (int n = 0; n < kTextCount; ++n)
        out << "    " << CLiteral(*texts[n]) << ",\n";
    out << "};\n";
    std::ofstream o(argv[2], std::ios::binary);
    o << out.str();
    return o ? 0 : 1;
}
