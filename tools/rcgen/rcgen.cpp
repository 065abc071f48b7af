// Compiles resource manifests into a C++ source that defines a module's resource directory.
//
// Usage: rcgen <output.cpp> <depfile> <manifest>...
// Manifest lines: `<kind> <id-or-name> <file> [hotX hotY]`; kinds picture, cursor, icon,
// menu, dialog, accelerators. A decimal id makes a numbered entry, anything else a named
// one. Relative files are found beside their manifest. Empty lines and '#' lines are
// ignored. File bytes are embedded verbatim, followed by one NUL that the size leaves out,
// so text resources can be read as C strings.
#include "platform/resource_data.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
    uint32_t kind = 0;
    int32_t id = -1;
    std::string name;
    std::string path;
    int32_t hotX = 0;
    int32_t hotY = 0;
};

constexpr size_t kMaxResourceBytes = 64u << 20;

[[noreturn]] void Fail(const std::string& where, const std::string& why) {
    std::cerr << where << ": " << why << "\n";
    std::exit(1);
}

bool ParseKind(const std::string& word, uint32_t* kind) {
    static const std::map<std::string, uint32_t> kinds = {
        {"picture", kResourcePicture}, {"cursor", kResourceCursor},
        {"icon", kResourceIcon},       {"menu", kResourceMenu},
        {"dialog", kResourceDialog},   {"accelerators", kResourceAccelerators}};
    auto it = kinds.find(word);
    if (it == kinds.end()) return false;
    *kind = it->second;
    return true;
}

bool ParseNumber(const std::string& word, int32_t* value) {
    if (word.empty() || word.size() > 9) return false;
    size_t start = word[0] == '-' ? 1 : 0;
    if (start == word.size()) return false;
    for (size_t i = start; i < word.size(); ++i)
        if (!std::isdigit((unsigned char)word[i])) return false;
    *value = std::atoi(word.c_str());
    return true;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string Upper(std::string s) {
    for (char& c : s)
        c = char(std::toupper((unsigned char)c));
    return s;
}

Entry ParseLine(const std::string& line, const std::string& folder, const std::string& where) {
    std::istringstream in(line);
    std::string kindWord, key, file, extra;
    in >> kindWord >> key >> file;
    if (file.empty()) Fail(where, "expected <kind> <id-or-name> <file>");
    Entry e;
    if (!ParseKind(kindWord, &e.kind)) Fail(where, "unknown kind '" + kindWord + "'");
    if (!ParseNumber(key, &e.id)) {
        e.id = -1;
        e.name = key;
    } else if (e.id < 0) {
        Fail(where, "negative id");
    }
    e.path = file[0] == '/' ? file : folder + file;
    std::string hx, hy;
    if (in >> hx) {
        if (!(in >> hy) || !ParseNumber(hx, &e.hotX) || !ParseNumber(hy, &e.hotY))
            Fail(where, "hot spot must be two numbers");
        if (e.kind != kResourceCursor) Fail(where, "only cursors have a hot spot");
    }
    if (in >> extra) Fail(where, "unexpected '" + extra + "'");
    return e;
}

void ReadManifest(const std::string& manifest, std::vector<Entry>* entries) {
    std::ifstream in(manifest);
    if (!in) Fail(manifest, "cannot open");
    std::string folder = FolderOf(manifest);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        entries->push_back(ParseLine(line, folder, manifest + ":" + std::to_string(number)));
    }
}

std::string KeyOf(const Entry& e) {
    return std::to_string(e.kind) + (e.name.empty() ? "#" + std::to_string(e.id) : Upper(e.name));
}

void CheckUnique(const std::vector<Entry>& entries) {
    std::map<std::string, const Entry*> seen;
    for (const Entry& e : entries) {
        auto [it, added] = seen.emplace(KeyOf(e), &e);
        if (!added)
            Fail(e.path, "duplicate resource " + (e.name.empty() ? std::to_string(e.id) : e.name));
    }
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(path, "cannot open");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string data = bytes.str();
    if (data.size() > kMaxResourceBytes) Fail(path, "too large");
    return data;
}

void WriteBytes(std::ostream& out, size_t index, const std::string& data) {
    out << "alignas(4) const unsigned char kData" << index << "[] = {";
    for (size_t i = 0; i < data.size(); ++i) {
        if (i % 24 == 0) out << "\n";
        out << unsigned((unsigned char)data[i]) << ",";
    }
    out << "0};\n";
}

std::string Quoted(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

void WriteSource(const std::string& output, const std::vector<Entry>& entries,
                 const std::vector<std::string>& blobs) {
    std::ofstream out(output, std::ios::binary);
    if (!out) Fail(output, "cannot write");
    out << "// Generated by rcgen; do not edit.\n#include \"platform/resource_data.h\"\n\n";
    out << "namespace {\n";
    for (size_t i = 0; i < blobs.size(); ++i)
        WriteBytes(out, i, blobs[i]);
    out << "const ResourceEntry kEntries[] = {\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        out << "    {" << e.kind << ", " << e.id << ", "
            << (e.name.empty() ? "nullptr" : Quoted(e.name)) << ", kData" << i << ", "
            << blobs[i].size() << ", " << e.hotX << ", " << e.hotY << "},\n";
    }
    if (entries.empty()) out << "    {0, -1, nullptr, nullptr, 0, 0, 0},\n";
    out << "};\n} // namespace\n\n";
    // Default visibility: a module built with hidden visibility must still let the loader
    // find its directory by name.
    out << "extern \"C\" {\n__attribute__((visibility(\"default\"))) extern const "
           "ResourceDirectory g_ModuleResources;\n}\n";
    out << "const ResourceDirectory g_ModuleResources = {" << entries.size() << ", kEntries};\n";
    if (!out) Fail(output, "write failed");
}

void WriteDepfile(const std::string& depfile, const std::string& output,
                  const std::vector<std::string>& inputs) {
    std::ofstream out(depfile);
    out << output << ":";
    for (const std::string& path : inputs) {
        out << " \\\n ";
        for (char c : path) {
            if (c == ' ' || c == '$' || c == '#') out << '\\';
            out << c;
        }
    }
    out << "\n";
    if (!out) Fail(depfile, "write failed");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) Fail("rcgen", "usage: rcgen <output.cpp> <depfile> <manifest>...");
    std::vector<Entry> entries;
    std::vector<std::string> inputs;
    for (int i = 3; i < argc; ++i) {
        ReadManifest(argv[i], &entries);
        inputs.push_back(argv[i]);
    }
    CheckUnique(entries);
    std::vector<std::string> blobs;
    for (const Entry& e : entries) {
        blobs.push_back(ReadBytes(e.path));
        inputs.push_back(e.path);
    }
    WriteSource(argv[1], entries, blobs);
    WriteDepfile(argv[2], argv[1], inputs);
    return 0;
}
