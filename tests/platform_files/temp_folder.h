// A fresh folder under /tmp for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct TempFolder {
    std::filesystem::path path;

    TempFolder() {
        // mkdtemp writes the final name over the X's, so this has to be a writable array.
        char templ[] = "/tmp/atelier-files-XXXXXX";
        path = mkdtemp(templ);
    }
    ~TempFolder() {
        // With an error code remove_all reports failure instead of throwing, which in a destructor
        // would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written before the
    // caller goes on.
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
